// Reads any bytes as the bundle catalogue's JSON text; a catalogue that reads is written out and
// read again, and must come back the same.
#include <cstdint>
#include <string>

#include "Game/Foundation/BundleCatalog.h"
#include "Platform/Managed/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        Game::BundleCatalog catalog = Game::BundleCatalog::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
        const std::string text = Game::BundleCatalog::ToText(catalog);
        Game::BundleCatalog again = Game::BundleCatalog::Parse(text, "fuzz");
        if (again.Entries() != catalog.Entries() || again.version != catalog.version)
            __builtin_trap(); // the written catalogue reads differently
    }
    catch (const System::ManagedException&)
    {
        // Bad JSON is refused with the managed exception the loader catches.
    }
    return 0;
}
