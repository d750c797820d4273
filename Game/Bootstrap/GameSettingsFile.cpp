#include "Game/Bootstrap/GameSettingsFile.h"

#include "Game/Assets/GameSettings.h"
#include "Game/Config/RegionSettings.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Game/Foundation/Notices.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace Game
{
using namespace System;

namespace
{
void SettingsFileError(const std::string& path, const char* reason)
{
    ZorvoEngine::Debug::LogError(Ref<Object>(String::New("Game settings file " + path + ": " + reason).Get()));
}

struct SettingsFileValue
{
    const char* name;
    std::string* target;
};
} // namespace

bool GameSettingsFile::Load(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return true;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
    {
        SettingsFileError(path, "cannot be read");
        return false;
    }
    const SettingsFileValue values[] = {
        {"serverAddress", &GameSettings::serverAddress},
        {"serverPath", &GameSettings::serverPath},
        {"editionKey", &GameSettings::editionKey},
        {"storeUrl", &GameSettings::storeUrl},
        {"contactAddress", &GameSettings::contactAddress},
        {"assetBundles", &GameSettings::assetBundles},
    };
    std::string read[std::size(values)];
    bool present[std::size(values)] = {};
    try
    {
        // The table reader takes arrays: the file's object becomes the one element of an array
        // (after its byte-order mark, if any), and anything that is not exactly one value fails.
        size_t start = 0;
        if (bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xEF && static_cast<uint8_t>(bytes[1]) == 0xBB &&
            static_cast<uint8_t>(bytes[2]) == 0xBF)
            start = 3;
        const std::string wrapped = "[\n" + std::string(bytes.begin() + std::ptrdiff_t(start), bytes.end()) + "\n]";
        JsonDocument document(reinterpret_cast<const uint8_t*>(wrapped.data()), wrapped.size());
        if (document.Root().Length() != 1)
            throw std::runtime_error("not one value");
        const JsonNode root = document.Root().At(0);
        root.RequireObject();
        for (size_t i = 0; i < std::size(values); ++i)
        {
            JsonNode member;
            if (!root.Member(values[i].name, member) || member.IsNull())
                continue;
            Ref<String> text = member.Text();
            read[i] = text.Get() != nullptr ? text->ToUtf8() : std::string();
            present[i] = true;
        }
    }
    catch (...)
    {
        SettingsFileError(path, "is not a JSON object of texts");
        return false;
    }
    for (size_t i = 0; i < std::size(values); ++i)
        if (present[i])
            *values[i].target = read[i];
    return true;
}

void GameSettingsFile::ApplyDefaults()
{
    if (!GameSettings::editionKey.empty())
        return;
    switch (BuildConfig::Region())
    {
    case 1: GameSettings::editionKey = "TW"; break;
    case 2: GameSettings::editionKey = "HK"; break;
    case 4: GameSettings::editionKey = "CN"; break;
    case 5: GameSettings::editionKey = "TH"; break;
    default: break;
    }
}

void GameSettingsFile::LoadFromFolder(const std::string& folder)
{
    if (!folder.empty())
        Load((std::filesystem::path(folder) / kFileName).string());
    ApplyDefaults();
    if (!GameSettings::storeUrl.empty())
        BundleManager::GetHooks().storeAddress = String::New(GameSettings::storeUrl);
}
} // namespace Game
