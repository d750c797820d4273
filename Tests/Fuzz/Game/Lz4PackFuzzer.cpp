// LZ4 chunk streams and packs: the first byte picks the path. Packs are extracted into a
// temporary root; nothing may appear outside it.

#include "Game/Foundation/Lz4Stream.h"
#include "Game/Foundation/Pack.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"
#include "Tests/Support/TestFolders.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game;
    if (size < 1)
        return 0;
    static std::filesystem::path base = [] {
        ZorvoEngine::RegisterShellServiceInternalCalls();
        std::string patternText = TestFolderPattern("zorvo-packfuzz");
        char* pattern = patternText.data();
        const char* made = ::mkdtemp(pattern);
        if (!made)
            std::abort();
        std::filesystem::create_directories(std::filesystem::path(made) / "root");
        static std::string keep = made;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(keep, ec);
        });
        return std::filesystem::path(made);
    }();
    if (data[0] & 1)
    {
        std::vector<uint8_t> out;
        Lz4Stream::Decompress(data + 1, size - 1, out, nullptr, 8u << 20);
        return 0;
    }
    const std::filesystem::path root = base / "root";
    Lz4PackReceiver r;
    try
    {
        r.Extract(data + 1, size - 1, root.string());
    }
    catch (const System::ManagedException&)
    {
    }
    for (const auto& e : std::filesystem::directory_iterator(base))
        if (e.path() != root)
            std::abort(); // something was written beside the root
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return 0;
}
