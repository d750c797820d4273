// The edition's settings file: what it names replaces the settings, what it leaves out keeps its
// value, a broken file changes nothing, and an edition key left empty becomes the build's region.
#include "Game/Assets/GameSettings.h"
#include "Game/Bootstrap/GameSettingsFile.h"
#include "Game/Config/RegionSettings.h"
#include "Game/Foundation/Notices.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Game;

namespace
{
class GameSettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        folder = std::filesystem::path(NewTestFolder("game-settings"));
        std::filesystem::create_directories(folder);
        found = {GameSettings::serverAddress, GameSettings::serverPath, GameSettings::editionKey, GameSettings::storeUrl,
                 GameSettings::contactAddress};
        Reset();
    }
    void TearDown() override
    {
        // The settings as the test found them: the start-up tests build their addresses from them.
        GameSettings::serverAddress = found[0];
        GameSettings::serverPath = found[1];
        GameSettings::editionKey = found[2];
        GameSettings::storeUrl = found[3];
        GameSettings::contactAddress = found[4];
        BuildConfig::ResetForTests();
        BundleManager::GetHooks().storeAddress = nullptr;
        std::filesystem::remove_all(folder);
    }
    static void Reset()
    {
        GameSettings::serverAddress = "old-address";
        GameSettings::serverPath = "old-path";
        GameSettings::editionKey = "old-key";
        GameSettings::storeUrl.clear();
        GameSettings::contactAddress.clear();
    }
    std::string Write(const std::string& text)
    {
        const std::string path = (folder / GameSettingsFile::kFileName).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Settings()
    {
        return GameSettings::serverAddress + "|" + GameSettings::serverPath + "|" + GameSettings::editionKey + "|" +
               GameSettings::storeUrl + "|" + GameSettings::contactAddress;
    }
    std::filesystem::path folder;
    std::array<std::string, 5> found;
};

TEST_F(GameSettingsFileTest, NamedMembersReplaceTheSettingsAndABrokenFileChangesNothing)
{
    struct Case
    {
        const char* text; // null: no file
        bool loaded;
        const char* settings;
    };
    const Case cases[] = {
        {nullptr, true, "old-address|old-path|old-key||"},
        {R"({"serverAddress": "127.0.0.1:8080", "serverPath": "content", "editionKey": "hk", "storeUrl": "https://store.invalid/app", "contactAddress": "help@edition.invalid"})",
         true, "127.0.0.1:8080|content|hk|https://store.invalid/app|help@edition.invalid"},
        {"\xEF\xBB\xBF{\"editionKey\": \"tw\", \"other\": 3}", true, "old-address|old-path|tw||"},
        {R"({"serverPath": null})", true, "old-address|old-path|old-key||"},
        {R"({"serverAddress": "a", "editionKey": 7})", false, "old-address|old-path|old-key||"},
        {R"([{"editionKey": "hk"}])", false, "old-address|old-path|old-key||"},
        {R"({"editionKey": "hk")", false, "old-address|old-path|old-key||"},
        {"", false, "old-address|old-path|old-key||"},
    };
    for (const Case& c : cases)
    {
        Reset();
        std::filesystem::remove(folder / GameSettingsFile::kFileName);
        const std::string path = c.text != nullptr ? Write(c.text) : (folder / GameSettingsFile::kFileName).string();
        EXPECT_EQ(GameSettingsFile::Load(path), c.loaded) << (c.text ? c.text : "(no file)");
        EXPECT_EQ(Settings(), c.settings) << (c.text ? c.text : "(no file)");
    }
}

TEST_F(GameSettingsFileTest, AnEmptyEditionKeyBecomesTheRegionAndTheStorePageReachesTheDialogs)
{
    BuildConfig::Configure(2, 3, {}, 9);
    Write(R"({"editionKey": "", "storeUrl": "https://store.invalid/app"})");
    GameSettingsFile::LoadFromFolder(folder.string());
    EXPECT_EQ(GameSettings::editionKey, "HK");
    ASSERT_NE(BundleManager::GetHooks().storeAddress.Get(), nullptr);
    EXPECT_EQ(BundleManager::GetHooks().storeAddress->ToUtf8(), "https://store.invalid/app");

    // A key the file gives is kept; without a region nothing is invented.
    Write(R"({"editionKey": "zv"})");
    GameSettingsFile::LoadFromFolder(folder.string());
    EXPECT_EQ(GameSettings::editionKey, "zv");
    BuildConfig::ResetForTests();
    GameSettings::editionKey.clear();
    std::filesystem::remove(folder / GameSettingsFile::kFileName);
    GameSettingsFile::LoadFromFolder(folder.string());
    EXPECT_EQ(GameSettings::editionKey, "");
}
} // namespace
