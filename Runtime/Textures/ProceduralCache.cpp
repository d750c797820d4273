#include "Runtime/Textures/ProceduralCache.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Serialization/Hash128.h"
#include "Runtime/Utilities/AtomicFile.h"

namespace
{
constexpr size_t kProceduralCacheHeader = 12;
ProceduralDiskCache* gProceduralDiskCache = nullptr;
} // namespace

ProceduralDiskCache* GetProceduralDiskCache() { return gProceduralDiskCache; }
void SetProceduralDiskCache(ProceduralDiskCache* cache) { gProceduralDiskCache = cache; }

std::string ProceduralCacheFolderName(const Hash128& hash)
{
    std::string name;
    char digits[4];
    for (uint8_t byte : hash.bytes)
    {
        std::snprintf(digits, sizeof(digits), "%03u", unsigned(byte));
        name += digits;
    }
    return name;
}

std::string ProceduralCacheFileName(uint32_t graphUID) { return std::to_string(graphUID) + ".cache"; }

std::vector<uint8_t> EncodeProceduralCacheFile(const ProceduralCacheEntry& entry)
{
    std::vector<uint8_t> out(kProceduralCacheHeader + entry.pixels.size());
    const uint32_t size = uint32_t(entry.pixels.size());
    const uint8_t header[kProceduralCacheHeader] = {uint8_t(entry.width),  uint8_t(entry.width >> 8),
                                                    uint8_t(entry.height), uint8_t(entry.height >> 8),
                                                    entry.pixelFormat,     entry.channelOrder,
                                                    entry.mipCount,        0,
                                                    uint8_t(size),         uint8_t(size >> 8),
                                                    uint8_t(size >> 16),   uint8_t(size >> 24)};
    std::memcpy(out.data(), header, kProceduralCacheHeader);
    if (!entry.pixels.empty())
        std::memcpy(out.data() + kProceduralCacheHeader, entry.pixels.data(), entry.pixels.size());
    return out;
}

bool DecodeProceduralCacheFile(const uint8_t* bytes, size_t size, ProceduralCacheEntry& entry)
{
    if (bytes == nullptr || size < kProceduralCacheHeader)
        return false;
    const int32_t dataSize = int32_t(uint32_t(bytes[8]) | uint32_t(bytes[9]) << 8 | uint32_t(bytes[10]) << 16 |
                                     uint32_t(bytes[11]) << 24);
    if (dataSize < 0 || uint64_t(dataSize) + kProceduralCacheHeader != size)
        return false;
    entry.width = uint16_t(bytes[0] | bytes[1] << 8);
    entry.height = uint16_t(bytes[2] | bytes[3] << 8);
    entry.pixelFormat = bytes[4];
    entry.channelOrder = bytes[5];
    entry.mipCount = bytes[6];
    entry.pixels.assign(bytes + kProceduralCacheHeader, bytes + size);
    return true;
}

bool ReadProceduralCacheFile(const std::string& path, ProceduralCacheEntry& entry)
{
    // A write of this file cut short left its temporary file; the file itself is whole or absent.
    RemoveStaleTemporaryFiles(path);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (!failed && DecodeProceduralCacheFile(bytes.data(), bytes.size(), entry))
        return true;
    std::remove(path.c_str());
    return false;
}

bool WriteProceduralCacheFile(const std::string& path, const ProceduralCacheEntry& entry)
{
    const std::vector<uint8_t> bytes = EncodeProceduralCacheFile(entry);
    // Written beside the file and renamed over it: a killed write never leaves half a file.
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}
