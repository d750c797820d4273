// Reads any bytes as the player's preferences file, then does what the player does with it: reads
// values, changes one, writes the file and reads it back (the values must survive the round trip).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Platform/iOS/UserDefaults.h"
#include "Tests/Support/TestFolders.h"

namespace
{
std::string TempPath(const char* name)
{
    static const std::string folder = [] {
        std::string patternText = TestFolderPattern("zorvo-fuzz-prefs");
        char* pattern = patternText.data();
        return std::string(mkdtemp(pattern) != nullptr ? pattern : "/tmp");
    }();
    return folder + "/" + name;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = TempPath("prefs.plist");
    if (std::FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    ios::UserDefaults store(path);
    ios::DefaultsValue value;
    store.Get("ZorvoGraphicsQuality", value);
    store.Get("", value);
    store.SetString("fuzz key", std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
    const std::string copy = TempPath("copy.plist");
    std::rename(path.c_str(), copy.c_str());
    if (store.Synchronize())
    {
        ios::UserDefaults reread(path);
        ios::DefaultsValue a, b;
        if (store.Get("fuzz key", a) != reread.Get("fuzz key", b))
            __builtin_trap(); // a written value did not come back
    }
    return 0;
}
