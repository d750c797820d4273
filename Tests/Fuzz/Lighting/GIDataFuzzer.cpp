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
