// occlusion-bake: bakes occlusion data for the occlusion kit and asks it what a camera sees.
//   occlusion-bake write <scene.txt> <out.bytes>
//   occlusion-bake fixture two-rooms|corridor <cells> <out.bytes>
//   occlusion-bake query <data.bytes> --eye x,y,z --look x,y,z [--closed <portal>]... [--jobs <n>]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Umbra/UmbraQuery.h"
#include "Platform/Umbra/UmbraTome.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Tools/CommandLine/ToolCommands.h"
#include "Tools/OcclusionBake/OcclusionBaker.h"

namespace
{
bool ReadFile(const char* path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

int WriteData(const OcclusionBakeScene& scene, const char* path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!BakeOcclusionData(scene, bytes, error))
    {
        std::fprintf(stderr, "bake failed: %s\n", error.c_str());
        return 1;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file)
    {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    std::printf("wrote %s: %zu cells, %zu portals, %zu objects, %zu bytes\n", path, scene.cells.size(), scene.portals.size(),
                scene.objects.size(), bytes.size());
    return 0;
}

bool ParseVector(const char* text, float out[3])
{
    return std::sscanf(text, "%f,%f,%f", &out[0], &out[1], &out[2]) == 3;
}

void PrintList(const char* name, const std::vector<int32_t>& list)
{
    std::printf("%s:", name);
    for (int32_t i : list)
        std::printf(" %d", i);
    std::printf("\n");
}

// The command lines: each returns 2 for a line it cannot use.
int Query(int argc, char** argv)
{
    std::string bytes;
    if (!ReadFile(argv[2], bytes))
    {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    float eye[3] = {0, 1.5f, 1}, look[3] = {0, 1.5f, 2};
    std::vector<int> closed;
    int jobs = 1;
    for (int i = 3; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--eye") == 0 && ParseVector(argv[i + 1], eye))
            continue;
        if (std::strcmp(argv[i], "--look") == 0 && ParseVector(argv[i + 1], look))
            continue;
        if (std::strcmp(argv[i], "--closed") == 0)
            closed.push_back(std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--jobs") == 0)
            jobs = std::atoi(argv[i + 1]);
        else
            return 2;
    }
    Umbra::MemInputStream stream(bytes.data(), bytes.size());
    Umbra::Tome* tome = Umbra::LoadTome(stream, kMemTempAlloc);
    const Umbra::TomeStatus check = Umbra::CheckTome(tome, bytes.size());
    if (check != Umbra::kTomeOk)
    {
        std::fprintf(stderr, "the data is refused (status %d)\n", int(check));
        Umbra::FreeTome(tome, kMemTempAlloc);
        return 1;
    }
    std::vector<uint32_t> states((tome->header.portalCount + 31) / 32 + 1, 0xFFFFFFFFu);
    for (int portal : closed)
        if (portal >= 0 && uint32_t(portal) < tome->header.portalCount)
            states[size_t(portal) >> 5] &= ~(1u << (portal & 31));
    const Umbra::CameraDesc camera = MakeOcclusionCamera(eye, look, 60, 1, 0.3f, 1000);
    std::vector<int32_t> objects, cells;
    const Umbra::QueryStatus status = RunOcclusionQuery(*tome, states.data(), camera, jobs, objects, cells);
    Umbra::FreeTome(tome, kMemTempAlloc);
    if (status != Umbra::kQueryOk)
    {
        std::printf("query status %d: occlusion culling is off for this camera\n", int(status));
        return 0;
    }
    PrintList("visible cells", cells);
    PrintList("visible objects", objects);
    return 0;
}

int Write(int, char** argv)
{
    std::string text, error;
    OcclusionBakeScene scene;
    if (!ReadFile(argv[2], text) || !ParseOcclusionScene(text, scene, error))
    {
        std::fprintf(stderr, "cannot read the scene %s %s\n", argv[2], error.c_str());
        return 1;
    }
    return WriteData(scene, argv[3]);
}

int Fixture(int, char** argv)
{
    if (std::strcmp(argv[2], "two-rooms") == 0)
        return WriteData(MakeTwoRoomsOcclusionScene(), argv[4]);
    if (std::strcmp(argv[2], "corridor") == 0)
        return WriteData(MakeCorridorOcclusionScene(std::atoi(argv[3])), argv[4]);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    static constexpr ToolCommands::Command kCommands[] = {
        {"write", 4, 4, Write, "<scene.txt> <out.bytes>"},
        {"fixture", 5, 5, Fixture, "two-rooms|corridor <cells> <out.bytes>"},
        {"query", 3, 0, Query, "<data.bytes> --eye x,y,z --look x,y,z [--closed <portal>]... [--jobs <n>]"},
    };
    return ToolCommands::Run("occlusion-bake", argc, argv, kCommands);
}
