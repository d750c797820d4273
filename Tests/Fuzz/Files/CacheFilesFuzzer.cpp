// Reads any bytes as one of the download cache's own files: the first byte picks a procedural
// output file (decoded, and re-encoded when it decodes) or a cache folder's information file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Textures/ProceduralCache.h"
#include "Runtime/WebStream/DiskCache.h"
#include "Tests/Support/TestFolders.h"

namespace
{
const std::string& Folder()
{
    static const std::string folder = [] {
        CreateFileSystem();
        std::string patternText = TestFolderPattern("zorvo-fuzz-cache");
        char* pattern = patternText.data();
        return std::string(mkdtemp(pattern) != nullptr ? pattern : "/tmp");
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t kind = data[0];
    ++data;
    --size;
    if (kind & 1)
    {
        ProceduralCacheEntry entry;
        if (DecodeProceduralCacheFile(data, size, entry))
        {
            const std::vector<uint8_t> again = EncodeProceduralCacheFile(entry);
            ProceduralCacheEntry reread;
            if (!DecodeProceduralCacheFile(again.data(), again.size(), reread) || reread.pixels != entry.pixels)
                __builtin_trap(); // a decoded entry did not survive its own encoding
        }
        return 0;
    }
    const std::string path = Folder() + "/__info";
    if (std::FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    uint64_t time = 0;
    std::vector<std::string> names;
    ReadEntryInfo(Folder(), &time, &names);
    return 0;
}
