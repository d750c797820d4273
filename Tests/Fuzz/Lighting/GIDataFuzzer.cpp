// Reads any bytes as one kind of realtime-GI data file (the first byte picks the kind, the second the
// block mask): the four kit formats, visibility, normal textures and chart maps, through the same
// readers the loaders run, over a stream that fails past the end as a file does.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/Enlighten/EnlightenData.h"
#include "Runtime/Lighting/GI/GIDataFiles.h"

namespace
{
class GIFuzzStream : public Geo::IGeoStream
{
public:
    GIFuzzStream(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    size_t Write(const void*, size_t, size_t) override { return 0; }
    size_t Read(void* destination, size_t elementSize, size_t count) override
    {
        const uint64_t total = uint64_t(elementSize) * count;
        if (total == 0 || !m_Ok)
            return 0;
        if (m_Position > m_Size || total > m_Size - m_Position)
        {
            m_Ok = false;
            return 0;
        }
        std::memcpy(destination, m_Data + m_Position, size_t(total));
        m_Position += total;
        return count;
    }
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsEof() const override { return false; }
    bool IsOk() const override { return m_Ok; }

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Position = 0;
    bool m_Ok = true;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Geo::AnsiAllocator allocator;
    Geo::SetAllocator(&allocator);
    if (size < 2)
        return 0;
    const uint32_t mask = data[1] == 0xFF ? 0xFFFFFFFFu : data[1];
    GIFuzzStream stream(data + 2, size - 2);
    switch (data[0] % 7)
    {
    case 0:
        Enlighten::FreeInputWorkspace(Enlighten::ReadInputWorkspace(stream, mask));
        break;
    case 1:
        if (Enlighten::RadSystemCore* core = Enlighten::ReadRadSystemCore(stream, mask))
        {
            int32_t width = 0, height = 0;
            Enlighten::GetTextureAlbedoSize(core, width, height);
            Enlighten::FreeRadSystemCore(core);
        }
        break;
    case 2:
        Enlighten::FreeRadProbeSetCore(Enlighten::ReadRadProbeSetCore(stream, mask));
        break;
    case 3:
        Enlighten::FreeTextureAlbedoWorkspace(Enlighten::ReadTextureAlbedoWorkspace(stream, mask));
        break;
    case 4:
        Geo::GeoFree(Enlighten::ReadPrecomputedVisibility(stream));
        break;
    case 5:
        if (RadiosityNormalTexture* texture = ReadRadiosityNormalTexture(stream))
        {
            // Every texel the head promises is there.
            volatile uint32_t sum = 0;
            for (int64_t i = 0; i < int64_t(texture->width) * texture->height; ++i)
                sum = sum + texture->texels[i];
            FreeRadiosityNormalTexture(texture);
        }
        break;
    default:
    {
        ChartMap* map = ChartMap::Create(0, 0);
        if (ReadChartMap(*map, stream) && map->data != nullptr)
        {
            volatile int32_t sum = 0;
            for (int64_t i = 0; i < int64_t(map->width) * map->height; ++i)
                sum = sum + map->data[i];
        }
        ChartMap::Destroy(map);
        break;
    }
    }
    return 0;
}

#ifdef GI_DATA_SEEDS
// The seed writer: the data files the GI baker writes for a box on a floor with probes, each behind
// the kind byte of its reader and the mask of every block, each run through the harness once.
#include "Tests/Support/TestFolders.h"
#include "Tools/GIBake/GIBaker.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::string folder = SeedFiles::FolderArgument(argc, argv);
    if (folder.empty())
        return 2;
    const std::string baked = NewTestFolder("gi-seeds");
    GIBakeScene scene;
    scene.renderers.push_back(MakeGIBakeQuad({Vector3f(-4, 0, -4), Vector3f(8, 0, 0), Vector3f(0, 0, 8)}));
    scene.renderers.push_back(MakeGIBakeBox(Vector3f(0, 1, 0), Vector3f(1, 1, 1)));
    scene.probes = {Vector3f(-2, 1, -2), Vector3f(2, 1, -2), Vector3f(-2, 1, 2), Vector3f(2, 3, 2)};
    scene.elementsPerSide = 2;
    GIBakeResult result;
    std::string error;
    if (baked.empty() || !BakeGIScene(scene, baked, result, error))
    {
        std::fprintf(stderr, "the bake failed: %s\n", error.c_str());
        return 1;
    }
    const std::map<std::string, uint8_t> kinds = {{".iws", 0}, {".rsc", 1}, {".rpc", 2}, {".taw", 3},
                                                  {".vis", 4}, {".rnt", 5}, {".ecm", 6}};
    int written = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(baked))
    {
        // "<hash>.<kind>", with the platform's suffix after the kind for the kit's own formats.
        const std::string name = entry.path().filename().string();
        const size_t dot = name.find('.');
        const auto kind = dot == std::string::npos ? kinds.end() : kinds.find(name.substr(dot, 4));
        if (!entry.is_regular_file() || kind == kinds.end())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> seed{kind->second, 0xFF};
        seed.insert(seed.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!SeedFiles::Write(folder, kind->first.substr(1), seed))
            return 1;
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        ++written;
    }
    std::filesystem::remove_all(baked);
    if (written != int(kinds.size()))
    {
        std::fprintf(stderr, "the bake wrote %d of the %zu kinds\n", written, kinds.size());
        return 1;
    }
    return 0;
}
#endif
