// lightprobe-tool: writes light-probe assets and queries them.
//   lightprobe-tool write <out> (--cube S | --grid NX,NY,NZ:S | --point x,y,z ...) [--centre x,y,z]
//                [--jitter SEED:AMOUNT] [--left r,g,b] [--right r,g,b] [--big-endian]
//     Probes: the corners of a cube of side S, a grid of NX x NY x NZ probes S apart, or given
//     points; all moved by the centre; grid probes (not the grid's corners) moved randomly by up to
//     AMOUNT. Each probe's light is constant over directions, from the left colour at the smallest x
//     to the right colour at the largest (linear in x).
//   lightprobe-tool query <file> x,y,z ...
//     The interpolated constant term (red, green, blue) at each point.
// Written files hold one LightProbes object in the serialized file format, with type trees.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Tools/CommandLine/ToolCommands.h"
#include "Tools/LightProbeBake/LightProbeBaker.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace
{
bool ParseFloats(const std::string& text, std::vector<float>& out)
{
    out.clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
    {
        char* end = nullptr;
        const float v = std::strtof(item.c_str(), &end);
        if (end == item.c_str() || *end != '\0' || !std::isfinite(v))
            return false;
        out.push_back(v);
    }
    return !out.empty();
}

bool ParseVector(const std::string& text, Vector3f& out)
{
    std::vector<float> f;
    if (!ParseFloats(text, f) || f.size() != 3)
        return false;
    out = Vector3f(f[0], f[1], f[2]);
    return true;
}

int Write(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::string out = argv[2];
    std::vector<Vector3f> positions;
    Vector3f centre(0, 0, 0), left(1, 1, 1), right(1, 1, 1);
    bool bigEndian = false;
    unsigned seed = 0;
    float jitter = 0.0f;
    std::vector<bool> movable;
    for (int i = 3; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        std::vector<float> f;
        if (arg == "--cube" && ParseFloats(value, f) && f.size() == 1 && f[0] > 0)
        {
            ++i;
            const float h = f[0] * 0.5f;
            for (int k = 0; k < 8; ++k)
            {
                positions.push_back(Vector3f(k & 1 ? h : -h, k & 2 ? h : -h, k & 4 ? h : -h));
                movable.push_back(false);
            }
        }
        else if (arg == "--grid")
        {
            ++i;
            const size_t colon = value.find(':');
            std::vector<float> counts, spacing;
            if (colon == std::string::npos || !ParseFloats(value.substr(0, colon), counts) || counts.size() != 3 ||
                !ParseFloats(value.substr(colon + 1), spacing) || spacing.size() != 1 || !(spacing[0] > 0))
                return 2;
            const int n[3] = {int(counts[0]), int(counts[1]), int(counts[2])};
            if (n[0] < 2 || n[1] < 2 || n[2] < 2 || n[0] * n[1] * n[2] > 100000)
                return 2;
            for (int z = 0; z < n[2]; ++z)
                for (int y = 0; y < n[1]; ++y)
                    for (int x = 0; x < n[0]; ++x)
                    {
                        positions.push_back(Vector3f(float(x) - 0.5f * float(n[0] - 1), float(y) - 0.5f * float(n[1] - 1),
                                                     float(z) - 0.5f * float(n[2] - 1)) *
                                            spacing[0]);
                        const bool corner = (x == 0 || x == n[0] - 1) && (y == 0 || y == n[1] - 1) && (z == 0 || z == n[2] - 1);
                        movable.push_back(!corner);
                    }
        }
        else if (arg == "--point")
        {
            ++i;
            Vector3f p;
            if (!ParseVector(value, p))
                return 2;
            positions.push_back(p);
            movable.push_back(false);
        }
        else if (arg == "--centre" && ParseVector(value, centre))
            ++i;
        else if (arg == "--left" && ParseVector(value, left))
            ++i;
        else if (arg == "--right" && ParseVector(value, right))
            ++i;
        else if (arg == "--jitter")
        {
            ++i;
            const size_t colon = value.find(':');
            std::vector<float> amount;
            if (colon == std::string::npos || !ParseFloats(value.substr(colon + 1), amount) || amount.size() != 1 || amount[0] < 0)
                return 2;
            seed = unsigned(std::strtoul(value.substr(0, colon).c_str(), nullptr, 10));
            jitter = amount[0];
        }
        else if (arg == "--big-endian")
            bigEndian = true;
        else
            return 2;
    }
    if (positions.empty())
        return 2;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> offset(-jitter, jitter);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        if (jitter > 0 && movable[i])
            positions[i] += Vector3f(offset(random), offset(random), offset(random));
        positions[i] += centre;
    }

    LightProbesFileRecord record;
    record.name = "LightProbes";
    LightProbeBakeResult result;
    std::string error;
    if (!BakeLightProbeCells(positions, record.data, result, error))
    {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    float minX = positions[0].x, maxX = positions[0].x;
    for (const Vector3f& p : positions)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    for (const Vector3f& p : positions)
    {
        const float s = maxX > minX ? (p.x - minX) / (maxX - minX) : 0.0f;
        const Vector3f c = left * (1.0f - s) + right * s;
        record.coefficients.push_back(StoredSphericalHarmonicsL2(ConstantProbeLighting(c.x, c.y, c.z)));
    }
    SerializedFileWriter writer(15, bigEndian);
    writer.AddObject(1, int16_t(ClassID_LightProbes), record, ClassID_LightProbes);
    const std::vector<uint8_t> bytes = writer.Finish();
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file)
    {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %zu probes, %d cells, %d outer cells (%d flat cells dropped)\n", out.c_str(), positions.size(), result.innerCells,
                result.outerCells, result.flatCellsDropped);
    return 0;
}

int Query(int argc, char** argv)
{
    EngineStartup startup;
    startup.registerClasses = {&RegisterLightProbesClass};
    StartEngine(startup);
    if (GetFileSystemPointer() == nullptr)
        CreateFileSystem();
    CreatePersistentManager();
    const std::string path = argv[2];
    PersistentManager& pm = GetPersistentManager();
    std::vector<int> ids;
    pm.InsertPathName(path, true);
    pm.LoadFileCompletely(path, nullptr, ids, kLoadFileDefault);
    pm.LoadAndIntegrateAllPending();
    const LightProbes* probes = nullptr;
    for (int id : ids)
        if ((probes = dynamic_object_cast<LightProbes>(DerefInstanceID(id))) != nullptr)
            break;
    if (probes == nullptr)
    {
        std::printf("error: %s holds no light probes\n", path.c_str());
        return 1;
    }
    int cell = -1;
    for (int i = 3; i < argc; ++i)
    {
        Vector3f p;
        if (!ParseVector(argv[i], p))
            return 2;
        float weights[4];
        float ray = 0.0f;
        SphericalHarmonicsL2 sh;
        probes->GetInterpolatedProbe(p, cell, weights, ray, sh, 1.0f);
        auto clean = [](float v) { return std::fabs(v) < 5e-5f ? 0.0f : v; };
        std::printf("(%g %g %g): %.4g %.4g %.4g in cell %d\n", p.x, p.y, p.z, clean(sh.sh[0]), clean(sh.sh[9]), clean(sh.sh[18]), cell);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    static constexpr ToolCommands::Command kCommands[] = {
        {"write", 3, 0, Write,
         "<out> (--cube S | --grid NX,NY,NZ:S | --point x,y,z ...) [--centre x,y,z]\n"
         "                      [--jitter SEED:AMOUNT] [--left r,g,b] [--right r,g,b] [--big-endian]"},
        {"query", 4, 0, Query, "<file> x,y,z ..."},
    };
    return ToolCommands::Run("lightprobe-tool", argc, argv, kCommands);
}
