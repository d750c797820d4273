// Writes seed files for WebStreamFuzzer into the folder given as the argument.
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/WebStream/WebStreamWriter.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 1;
    }
    std::string folder = argv[1];
    std::vector<WebStreamEntry> entries = {{"CAB-seed", std::string(3000, 'a') + "bundle"}, {"sub/b.bin", "bytes"}, {"empty", ""}};
    struct Seed
    {
        const char* name;
        bool compressed;
        uint32_t version;
        bool endMarker;
    } seeds[] = {
        {"lzma-v3", true, 3, false},
        {"lzma-v2-eopm", true, 2, true},
        {"raw-v3", false, 3, false},
        {"raw-v1", false, 1, false},
    };
    for (const Seed& s : seeds)
    {
        WebStreamOptions options;
        options.compressed = s.compressed;
        options.streamVersion = s.version;
        options.endMarker = s.endMarker;
        options.dictionarySize = 1u << 16;
        if (!WriteWebStreamFile(folder + "/" + s.name, entries, options))
            return 1;
    }
    return 0;
}
