// The game's own settings texts read at start-up: the edition's settings file (game-settings.json,
// read from a file) when the input's first byte is even, the downloaded region settings text of
// the HK edition when it is odd. A file that is no object of texts changes nothing; a region text
// that is no array of records is refused with a managed exception.

#include "Game/Assets/GameSettings.h"
#include "Game/Bootstrap/GameSettingsFile.h"
#include "Game/Config/RegionSettings.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/Support/TestFolders.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        std::string patternText = TestFolderPattern("zorvo-game-files-fuzz");
        char* pattern = patternText.data();
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        // A refused file is logged through the engine's log.
        ZorvoEngine::RegisterAllInternalCalls();
        static const std::string folder = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        return folder + "/" + Game::GameSettingsFile::kFileName;
    }();
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0)
    {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(text.data(), std::streamsize(text.size()));
        }
        const std::string before = Game::GameSettings::serverAddress + '\n' + Game::GameSettings::storeUrl;
        if (!Game::GameSettingsFile::Load(path) &&
            Game::GameSettings::serverAddress + '\n' + Game::GameSettings::storeUrl != before)
            std::abort();
        return 0;
    }
    System::Ref<Game::RemoteRegionSettingsHK> settings = System::New<Game::RemoteRegionSettingsHK>();
    try
    {
        settings->TakeDownloadedText(text);
    }
    catch (const System::ManagedException&)
    {
    }
    return 0;
}
