// gi-bake-tool <folder> [--quad ox,oy,oz:ux,uy,uz:vx,vy,vz]... [--box cx,cy,cz:ex,ey,ez]... [--probe x,y,z]...
//              [--elements N] [--seed N]
// Bakes the scene's quads and boxes into one realtime-GI system (and its probes into one probe set) and
// writes their GI data files into the folder.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Tools/GIBake/GIBaker.h"

namespace
{
bool ParseVector(const std::string& text, Vector3f& out)
{
    float v[3];
    char c1 = 0, c2 = 0;
    std::istringstream in(text);
    if (!(in >> v[0] >> c1 >> v[1] >> c2 >> v[2]) || c1 != ',' || c2 != ',')
        return false;
    out = Vector3f(v[0], v[1], v[2]);
    return true;
}

bool ParseVectors(const std::string& text, std::vector<Vector3f>& out, size_t count)
{
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ':'))
    {
        Vector3f v;
        if (!ParseVector(part, v))
            return false;
        out.push_back(v);
    }
    return out.size() == count;
}

int Usage()
{
    std::fprintf(stderr, "usage: gi-bake-tool <folder> [--quad o:u:v] [--box centre:extent] [--probe x,y,z] [--elements N] [--seed N]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string folder = argv[1];
    GIBakeScene scene;
    for (int i = 2; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const std::string value = argv[++i];
        std::vector<Vector3f> v;
        if (option == "--quad" && ParseVectors(value, v, 3))
            scene.renderers.push_back(MakeGIBakeQuad({v[0], v[1], v[2]}));
        else if (option == "--box" && ParseVectors(value, v, 2))
            scene.renderers.push_back(MakeGIBakeBox(v[0], v[1]));
        else if (option == "--probe" && ParseVectors(value, v, 1))
            scene.probes.push_back(v[0]);
        else if (option == "--elements")
            scene.elementsPerSide = std::atoi(value.c_str());
        else if (option == "--seed")
            scene.seed = std::strtoull(value.c_str(), nullptr, 10);
        else
        {
            std::fprintf(stderr, "error: bad option %s %s\n", option.c_str(), value.c_str());
            return Usage();
        }
    }
    GIBakeResult result;
    std::string error;
    if (!BakeGIScene(scene, folder, result, error))
    {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu renderers, %d elements, %d links, %zu probes (%d probe links), output %dx%d\n", folder.c_str(), scene.renderers.size(),
                result.elementCount, result.linkCount, scene.probes.size(), result.probeLinkCount, result.outputWidth, result.outputHeight);
    auto hex = [](const Hash128& h) {
        std::string text;
        char digits[3];
        for (uint8_t b : h.bytes)
        {
            std::snprintf(digits, sizeof(digits), "%02x", b);
            text += digits;
        }
        return text;
    };
    std::printf("system %s, data %s, probe set %s\n", hex(result.inputSystemHash).c_str(), hex(result.radiositySystemHash).c_str(),
                hex(result.probeSetHash).c_str());
    return 0;
}
