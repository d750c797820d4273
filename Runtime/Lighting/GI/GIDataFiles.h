#pragma once
// The precomputed realtime-GI data of a scene: one file per system (or probe set) and kind, named
// after the system's hash, read through a windowed stream over an open file into the objects the
// realtime-GI kit works on.

#include <cstdint>
#include <string>

#include "Platform/Enlighten/EnlightenData.h"
#include "Runtime/Serialization/Hash128.h"

class FileAccessor;

// The kit's stream over an open file (not owned): reads are served from a 4096-byte window of the
// file where they fit. The first failed read or write leaves the stream failed for good.
class ZorvoGeoStream : public Geo::IGeoStream
{
public:
    explicit ZorvoGeoStream(FileAccessor& accessor) : m_Accessor(accessor) {}
    ~ZorvoGeoStream() override;
    size_t Write(const void* source, size_t elementSize, size_t count) override;
    size_t Read(void* destination, size_t elementSize, size_t count) override;
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsEof() const override { return false; }
    bool IsOk() const override { return m_Ok; }
    // Writes out what the window holds of written bytes.
    bool FlushWritten();

private:
    static constexpr uint64_t kWindowSize = 4096;
    FileAccessor& m_Accessor;
    bool m_Ok = true;
    bool m_Dirty = false;
    uint64_t m_Position = 0;
    uint64_t m_WindowStart = 0;
    uint64_t m_WindowFill = 0;
    uint8_t m_Window[kWindowSize];
};

// A system's normal texture: width x height 32-bit texels behind a 16-byte head, in one kit block.
struct RadiosityNormalTexture
{
    int32_t width;
    int32_t height;
    uint32_t* texels;
};
static_assert(sizeof(RadiosityNormalTexture) == 16, "the head of a normal texture is 16 bytes");

// A system's chart index per texel, row by row (no data for an empty map).
struct ChartMap
{
    int32_t* data;
    int32_t width;
    int32_t height;
    static ChartMap* Create(int32_t width, int32_t height);
    static void Destroy(ChartMap* map);
};

RadiosityNormalTexture* ReadRadiosityNormalTexture(Geo::IGeoStream& stream);
void FreeRadiosityNormalTexture(RadiosityNormalTexture* texture);
bool ReadChartMap(ChartMap& map, Geo::IGeoStream& stream);

// "0a/0a1b...ff.iws.neo": the first byte's two hex digits as a folder, the 32 digits, the extension
// ("iws", "rsc" and "rpc" followed by the platform suffix).
std::string GIDataFileName(const Hash128& hash, const char* extension);
// The suffix of a precompute platform: "neo" for -1 and 5, "ref" 0, "sse" 1, "ps3" 3, else "nil".
const char* GIPlatformSuffix(int platform);
// Opens folder/name for reading; an "archive:/" folder that lacks it is retried in the "Lightmaps"
// folder two levels up. Logs "Failed opening GI file: '<name>'." unless quiet.
bool OpenGIDataFile(FileAccessor& accessor, const std::string& folder, const std::string& name, bool quiet);

// Loaders, one per kind: true with the object (null after a quiet failed read), false when the file
// could not be opened or (not quiet) read.
bool LoadGIDataFile(Enlighten::InputWorkspace*& out, const std::string& folder, const Hash128& hash, int platform, bool quiet);
bool LoadGIDataFile(Enlighten::RadSystemCore*& out, const std::string& folder, const Hash128& hash, int platform, bool quiet);
bool LoadGIDataFile(Enlighten::RadProbeSetCore*& out, const std::string& folder, const Hash128& hash, int platform, bool quiet);
bool LoadGIDataFile(Enlighten::TextureAlbedoWorkspaceMaterialData*& out, const std::string& folder, const Hash128& hash, int platform, bool quiet);
// "vis": the raw visibility buffer.
bool LoadGIVisibilityFile(void*& out, const std::string& folder, const Hash128& hash, bool quiet);
bool LoadGIDataFile(RadiosityNormalTexture*& out, const std::string& folder, const Hash128& hash, int platform, bool quiet);
bool LoadGIDataFile(ChartMap*& out, const std::string& folder, const Hash128& hash, int platform, bool quiet);
