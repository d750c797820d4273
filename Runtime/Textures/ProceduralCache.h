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

// The engine's disk cache as the procedural outputs use it: one folder per entry name, listed in the
// folder's index, with size accounting and least-recently-used eviction behind Reserve. Installed by
// the shell; without one nothing is cached.
class ProceduralDiskCache
{
public:
    virtual ~ProceduralDiskCache() = default;
    // The full path of the entry's folder, made with its parents when create is set; empty when
    // there is no cache or the folder cannot be made.
    virtual std::string GetFolder(const std::string& name, bool create) = 0;
    // The file names the folder's index lists; false when there is no index that reads.
    virtual bool ReadFolderIndex(const std::string& folder, uint64_t* time, std::vector<std::string>* names) = 0;
    // Writes the index with the current time; its length (0 on failure).
    virtual size_t WriteFolderIndex(const std::string& folder, const std::vector<std::string>& names) = 0;
    // The folder was used at that time (seconds).
    virtual void Touch(const std::string& folder, uint64_t time) = 0;
    // Room for that many more bytes, evicting the least recently used folders; false when there
    // cannot be.
    virtual bool Reserve(uint64_t bytes) = 0;
    // Accounts the folder's size again after files were written into it.
    virtual void UpdateFolderSize(const std::string& folder) = 0;
    // A file written into a folder is not to be backed up with the device.
    virtual void ExcludeFromBackup(const std::string& path) = 0;
    // Deletes the folder and forgets it.
    virtual void DeleteFolder(const std::string& folder) = 0;
    virtual uint64_t Now() = 0;
};
ProceduralDiskCache* GetProceduralDiskCache();
void SetProceduralDiskCache(ProceduralDiskCache* cache);
