#pragma once
// Files of the procedural-output disk cache: one folder per material state hash, one file per output.
// A file is a 12-byte header (level-0 width and height as u16, the kit's pixel format and the byte
// after it, the mip count, a reserved byte, the signed pixel data size as i32) and the pixel data.

#include <cstdint>
#include <string>
#include <vector>

struct Hash128;

struct ProceduralCacheEntry
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelFormat = 0;
    uint8_t channelOrder = 0;
    uint8_t mipCount = 0;
    std::vector<uint8_t> pixels;
};

// The folder name of a hash: each byte as a three-digit decimal number, in byte order.
std::string ProceduralCacheFolderName(const Hash128& hash);
// The file name of an output: "<graph UID>.cache".
std::string ProceduralCacheFileName(uint32_t graphUID);
std::vector<uint8_t> EncodeProceduralCacheFile(const ProceduralCacheEntry& entry);
// False for bytes shorter than the header or whose length is not the data size plus 12.
bool DecodeProceduralCacheFile(const uint8_t* bytes, size_t size, ProceduralCacheEntry& entry);
// Reads a cache file; a file that cannot be read or does not decode is deleted and reads as a miss.
bool ReadProceduralCacheFile(const std::string& path, ProceduralCacheEntry& entry);
// Writes a cache file; a file that cannot be written completely is deleted.
bool WriteProceduralCacheFile(const std::string& path, const ProceduralCacheEntry& entry);
