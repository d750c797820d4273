#pragma once
// The edition's settings file, "game-settings.json" in the folder shipped with the application: a
// JSON object whose text members "serverAddress", "serverPath", "editionKey", "storeUrl", "contactAddress" and
// "assetBundles" fill the game settings at start-up. Members the file does not name keep their value; without a file
// nothing changes. An edition key still empty afterwards becomes the build's region ("TW", "HK",
// "CN", "TH"); no server address means no resource server beyond the download base already set.

#include <string>

namespace Game
{
class GameSettingsFile
{
public:
    static constexpr const char* kFileName = "game-settings.json";

    // Reads the file; false (with an error logged) when it exists but is no JSON object of texts,
    // and then nothing is changed. A missing file answers true.
    static bool Load(const std::string& path);
    // Fills what is still empty from the build configuration.
    static void ApplyDefaults();
    // The folder's file, then the defaults; hands the store address to the update dialogs.
    static void LoadFromFolder(const std::string& folder);
};
} // namespace Game
