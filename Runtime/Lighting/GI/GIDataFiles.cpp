#include "Runtime/Lighting/GI/GIDataFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

// ---- Stream ----

ZorvoGeoStream::~ZorvoGeoStream()
{
    // Written bytes still in the window reach the file; the accessor stays open for its owner.
    if (m_Dirty)
        FlushWritten();
}

bool ZorvoGeoStream::FlushWritten()
{
    if (!m_Dirty || m_WindowFill == 0)
    {
        m_Dirty = false;
        return true;
    }
    uint64_t written = 0;
    const bool ok = m_Accessor.WriteAt(m_WindowStart, m_WindowFill, m_Window, &written) && written == m_WindowFill;
    m_Dirty = false;
    if (!ok)
        m_Ok = false;
    return ok;
}

size_t ZorvoGeoStream::Read(void* destination, size_t elementSize, size_t count)
{
    const uint64_t total = uint64_t(elementSize) * count;
    if (total == 0 || !m_Ok)
        return 0;
    const bool inside = m_Position >= m_WindowStart && m_Position + total <= m_WindowStart + m_WindowFill;
    if (!inside)
    {
        const uint64_t page = m_Position / kWindowSize * kWindowSize;
        if (m_Position + total <= page + kWindowSize)
        {
            if (m_Dirty && !FlushWritten())
                return 0;
            uint64_t got = 0;
            if (!m_Accessor.ReadAt(page, kWindowSize, m_Window, &got))
            {
                m_WindowFill = 0;
                m_Ok = false;
                return 0;
            }
            m_WindowStart = page;
            m_WindowFill = got;
        }
    }
    if (m_Position >= m_WindowStart && m_Position + total <= m_WindowStart + m_WindowFill)
        std::memcpy(destination, m_Window + (m_Position - m_WindowStart), size_t(total));
    else
    {
        // Across a page boundary or past the end of the file: straight from the file.
        uint64_t got = 0;
        if (!m_Accessor.ReadAt(m_Position, total, destination, &got) || got < total)
        {
            m_Ok = false;
            return size_t(got / elementSize);
        }
    }
    m_Position += total;
    return size_t(total / elementSize);
}

size_t ZorvoGeoStream::Write(const void* source, size_t elementSize, size_t count)
{
    const uint64_t total = uint64_t(elementSize) * count;
    if (!m_Ok)
        return 0;
    if (m_Position < m_WindowStart || m_Position + total > m_WindowStart + kWindowSize || m_Position > m_WindowStart + m_WindowFill)
    {
        if (!FlushWritten())
            return 0;
        m_WindowFill = 0;
        m_WindowStart = m_Position;
    }
    if (m_Position + total <= m_WindowStart + kWindowSize && m_Position <= m_WindowStart + m_WindowFill)
    {
        std::memcpy(m_Window + (m_Position - m_WindowStart), source, size_t(total));
        m_WindowFill = std::max(m_WindowFill, m_Position + total - m_WindowStart);
        m_Dirty = true;
        m_Position += total;
        return count;
    }
    uint64_t written = 0;
    if (!m_Accessor.WriteAt(m_Position, total, source, &written) || written != total)
    {
        m_Ok = false;
        return 0;
    }
    m_Position += total;
    return count;
}

// ---- Normal textures and chart maps ----

RadiosityNormalTexture* ReadRadiosityNormalTexture(Geo::IGeoStream& stream)
{
    int32_t width = 0, height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return nullptr;
    const int64_t texels = int64_t(width) * int64_t(height);
    if (width < 0 || height < 0 || !Geo::StreamHasBytes(stream, uint64_t(texels) * 4))
        return nullptr;
    void* memory = Geo::GeoAlloc(size_t(texels) * 4 + sizeof(RadiosityNormalTexture), 16, "RadiosityNormalTexture");
    if (memory == nullptr)
        return nullptr;
    RadiosityNormalTexture* texture = static_cast<RadiosityNormalTexture*>(memory);
    texture->width = width;
    texture->height = height;
    texture->texels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory) + sizeof(RadiosityNormalTexture));
    if (texels > 0 && stream.Read(texture->texels, 4, size_t(texels)) != size_t(texels))
    {
        Geo::GeoFree(memory);
        return nullptr;
    }
    return texture;
}

void FreeRadiosityNormalTexture(RadiosityNormalTexture* texture)
{
    Geo::GeoFree(texture);
}

ChartMap* ChartMap::Create(int32_t width, int32_t height)
{
    ChartMap* map = static_cast<ChartMap*>(ZORVO_MALLOC_ALIGNED(kMemGI, sizeof(ChartMap), 16));
    map->data = nullptr;
    map->width = width;
    map->height = height;
    const int64_t count = int64_t(width) * int64_t(height);
    if (width > 0 && height > 0)
        map->data = static_cast<int32_t*>(ZORVO_MALLOC_ALIGNED(kMemGI, size_t(count) * 4, 16));
    return map;
}

void ChartMap::Destroy(ChartMap* map)
{
    if (map == nullptr)
        return;
    if (map->data != nullptr)
        ZORVO_FREE(kMemGI, map->data);
    ZORVO_FREE(kMemGI, map);
}

bool ReadChartMap(ChartMap& map, Geo::IGeoStream& stream)
{
    int32_t width = 0, height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return false;
    if (map.data != nullptr)
        ZORVO_FREE(kMemGI, map.data);
    map.data = nullptr;
    map.width = width;
    map.height = height;
    const int64_t count = int64_t(width) * int64_t(height);
    if (width <= 0 || height <= 0)
        return true; // an empty map
    if (!Geo::StreamHasBytes(stream, uint64_t(count) * 4))
        return false;
    map.data = static_cast<int32_t*>(ZORVO_MALLOC_ALIGNED(kMemGI, size_t(count) * 4, 16));
    return stream.Read(map.data, 4, size_t(count)) == size_t(count);
}

// ---- Names and opening ----

const char* GIPlatformSuffix(int platform)
{
    switch (platform)
    {
    case -1:
    case 5:
        return "neo";
    case 0:
        return "ref";
    case 1:
        return "sse";
    case 3:
        return "ps3";
    default:
        return "nil";
    }
}

std::string GIDataFileName(const Hash128& hash, const char* extension)
{
    char digits[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(digits + 2 * i, 3, "%02hhx", hash.bytes[i]);
    std::string name = std::string(digits, 2) + "/" + digits + "." + extension;
    if (std::strcmp(extension, "iws") == 0 || std::strcmp(extension, "rsc") == 0 || std::strcmp(extension, "rpc") == 0)
        name += std::string(".") + GIPlatformSuffix(-1);
    return name;
}

namespace
{
bool OpenGIPath(FileAccessor& accessor, const std::string& folder, const std::string& name)
{
    std::string path = folder + "/" + name;
    FileSystem& files = GetFileSystem();
    if (!files.IsAbsolutePath(folder.c_str()))
        path = files.ToAbsolutePath(path.c_str());
    return accessor.Open(FileSystemEntry(path), kFileOpenRead, 3);
}

std::string WithoutLastComponent(std::string path)
{
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void LogGIError(const char* format, const std::string& name)
{
    // Realtime-GI messages carry no file name.
    LogMessage(FormatString(format, name.c_str()).c_str(), 0, "", 0, kModeError, 0);
}

// Opens the file of the hash and kind and runs the reader on it.
template<class T, class Reader>
bool LoadWith(T*& out, const std::string& folder, const Hash128& hash, const char* extension, bool quiet, Reader read)
{
    out = nullptr;
    const std::string name = GIDataFileName(hash, extension);
    FileAccessor accessor;
    if (!OpenGIDataFile(accessor, folder, name, quiet))
        return false;
    {
        ZorvoGeoStream stream(accessor);
        out = read(stream);
    }
    accessor.Close();
    if (out != nullptr)
        return true;
    if (quiet)
        return true;
    LogGIError("Failed reading from: '%s'.\n", name);
    return false;
}
} // namespace

bool OpenGIDataFile(FileAccessor& accessor, const std::string& folder, const std::string& name, bool quiet)
{
    if (OpenGIPath(accessor, folder, name))
        return true;
    if (folder.rfind("archive:/", 0) == 0)
    {
        const std::string lightmaps = WithoutLastComponent(WithoutLastComponent(folder)) + "/" + "Lightmaps";
        if (OpenGIPath(accessor, lightmaps, name))
            return true;
    }
    if (!quiet)
        LogGIError("Failed opening GI file: '%s'.\n", name);
    return false;
}

bool LoadGIDataFile(Enlighten::InputWorkspace*& out, const std::string& folder, const Hash128& hash, int, bool quiet)
{
    return LoadWith(out, folder, hash, "iws", quiet, [](Geo::IGeoStream& s) { return Enlighten::ReadInputWorkspace(s, 4); });
}

bool LoadGIDataFile(Enlighten::RadSystemCore*& out, const std::string& folder, const Hash128& hash, int, bool quiet)
{
    return LoadWith(out, folder, hash, "rsc", quiet, [](Geo::IGeoStream& s) { return Enlighten::ReadRadSystemCore(s, 0); });
}

bool LoadGIDataFile(Enlighten::RadProbeSetCore*& out, const std::string& folder, const Hash128& hash, int, bool quiet)
{
    return LoadWith(out, folder, hash, "rpc", quiet, [](Geo::IGeoStream& s) { return Enlighten::ReadRadProbeSetCore(s, 0xFFFFFFFFu); });
}

bool LoadGIDataFile(Enlighten::TextureAlbedoWorkspaceMaterialData*& out, const std::string& folder, const Hash128& hash, int, bool quiet)
{
    return LoadWith(out, folder, hash, "taw", quiet, [](Geo::IGeoStream& s) { return Enlighten::ReadTextureAlbedoWorkspace(s, 1); });
}

bool LoadGIVisibilityFile(void*& out, const std::string& folder, const Hash128& hash, bool quiet)
{
    return LoadWith(out, folder, hash, "vis", quiet, [](Geo::IGeoStream& s) { return Enlighten::ReadPrecomputedVisibility(s); });
}

bool LoadGIDataFile(RadiosityNormalTexture*& out, const std::string& folder, const Hash128& hash, int, bool quiet)
{
    return LoadWith(out, folder, hash, "rnt", quiet, [](Geo::IGeoStream& s) { return ReadRadiosityNormalTexture(s); });
}

bool LoadGIDataFile(ChartMap*& out, const std::string& folder, const Hash128& hash, int, bool quiet)
{
    return LoadWith(out, folder, hash, "ecm", quiet, [](Geo::IGeoStream& s) -> ChartMap* {
        ChartMap* map = ChartMap::Create(0, 0);
        if (ReadChartMap(*map, s))
            return map;
        ChartMap::Destroy(map);
        return nullptr;
    });
}
