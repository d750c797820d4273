// The player started on a data folder whose first scene carries the game's entry behaviour: the
// game starts, runs its start-up sequence to the login window and logs in to the test game server
// over loopback; quitting logs out.

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Player/ZorvoMain.h"
#include "Classes/Zorvo/AppController.h"
#include "Game/Bootstrap/GameEntry.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/Notices.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Loading/EngineAssetSource.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Platform/iOS/Folders.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "ScriptingAPI/Bindings/TextAssetBindings.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SampleScripts.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tools/WebStream/AssetBundleFileWriter.h"
#include "Tools/WebStream/WebStreamWriter.h"
#include "Game/Assets/GameSettings.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"
#include "Tools/TestGameServer/TestGameServer.h"
#include "Tools/TestGameServer/ContentServer.h"
#include "Tools/TestGameServer/Scenario.h"
#include "Tools/GameSample/GameSample.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Bootstrap/MapSwitch.h"
#include "Game/Scene/HomeSceneManager.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <gtest/gtest.h>

#include "Tests/Support/FreshProcess.h"
#include "Tests/Support/TestFolders.h"
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Tools::ByteWriter;
using Tools::Bytes;
using Tools::TestGameServer;

Bytes GamePlayerLoginReply(uint32_t id, const std::string& name)
{
    ByteWriter w;
    w.U8(1).U16(1).I32(-1).Raw(TestGameServer::SampleProfile(id, name));
    w.U16(0).U8(0).F64(46000.5).U16(2).U16(3);
    return TestGameServer::Frame(1, 71, w);
}

volatile std::sig_atomic_t gGamePlayerStop = 0;
RecordingGameUi* gGamePlayerUi = nullptr;
bool gGamePlayerLoginStarted = false;
int gGamePlayerFrames = 0;
bool gGamePlayerLoadStarted = false;
bool gGamePlayerLoaded = false;
// The objects of the game's first scene found by name once the map is ready.
std::vector<std::string> gGamePlayerSceneObjects;
// Whether the physics settings keep the scene's characters (layer 9) apart from each other and
// from the scenery (layer 0), as read when the map was entered.
bool gGamePlayerCharactersMeet = true;
bool gGamePlayerCharactersMeetScenery = false;
std::string gGamePlayerText;
PlayerLoopHook gGamePlayerPreviousHook = nullptr;

// Starts the real player on the data folder with the sample and game scripts, the frame hook called
// every frame, and runs it until the hook stops it (at most 900 frames). The engine's data folder is
// "Data" under the working folder, so the run happens in root.
void GamePlayerRun(const std::string& root, const std::string& data, PlayerLoopHook frame)
{
    const char* argv[] = {"player", "-batchmode"};
    RegisterSampleScripts();
    Game::RegisterGameScripts();
    ZorvoProcessEntry(2, argv);
    EngineSetDataFolder(data);
    ios::SetBundlePath(root);
    gGamePlayerPreviousHook = GetPlayerLoopCallbacks().imguiRender;
    GetPlayerLoopCallbacks().imguiRender = frame;
    char previousFolder[4096];
    ASSERT_NE(getcwd(previousFolder, sizeof(previousFolder)), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    ZorvoAppController controller;
    ZorvoRunOptions options;
    options.frames = 900;
    options.stop = &gGamePlayerStop;
    EXPECT_EQ(ZorvoRunApplication(controller, options), 0);
    GetPlayerLoopCallbacks().imguiRender = gGamePlayerPreviousHook;
    ASSERT_EQ(chdir(previousFolder), 0);
}

// Once a frame: what the login window's button would do once the window is shown, and the end of
// the run once the player is in the game.
void GamePlayerFrame()
{
    if (gGamePlayerPreviousHook != nullptr)
        gGamePlayerPreviousHook();
    ++gGamePlayerFrames;
    if (!gGamePlayerLoginStarted && gGamePlayerUi->IsShown(Game::kWindowLogin))
    {
        gGamePlayerLoginStarted = true;
        Game::LoginCtrl::Instance()->LoginWithAccount("alice", "secret");
        // A load by name goes through the catalogue to the player's resources.
        gGamePlayerLoadStarted = true;
        Game::ResourceLoader::Load<ZorvoEngine::TextAsset>("ServerList", [](const System::Ref<ZorvoEngine::Object>& asset) {
            gGamePlayerLoaded = true;
            if (auto text = System::As<ZorvoEngine::TextAsset>(asset); text.Get() != nullptr)
                gGamePlayerText = text->get_text()->ToUtf8();
        });
    }
    if (gGamePlayerLoaded && Game::LoginCtrl::HasInstance() && Game::LoginCtrl::Instance()->GetLoginState())
        gGamePlayerStop = 1;
}

// The sample's version lists and packs served under the edition folder's address (ending in "/"):
// a new device's start-up runs the full pass and extracts both packs.
void GamePlayerServePatch(LoopbackHttpServer& web, const std::string& root, const std::string& folderPath)
{
    GameSampleOptions patch;
    patch.contentFolder = root + "/PatchContent";
    patch.editionFolder = "edition";
    std::string error;
    ASSERT_TRUE(WriteGameSamplePatch(patch, &error)) << error;
    const std::filesystem::path edition = std::filesystem::path(patch.contentFolder) / patch.editionFolder;
    for (const auto& file : std::filesystem::recursive_directory_iterator(edition))
        if (file.is_regular_file())
        {
            std::ifstream in(file.path(), std::ios::binary);
            web.AddFile(folderPath + std::filesystem::relative(file.path(), edition).generic_string(),
                        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        }
}

TEST(GamePlayer, TheFirstSceneStartsTheGameWhichLogsInOverLoopback)
{
    // The player and the game start once in a process: every case runs in a child of its own.
    ZORVO_RUN_IN_CHILD_PROCESS();
    const std::string root = NewTestFolder("zorvo-game-player");
    const std::string data = root + "/Data";
    SampleDataOptions sample;
    sample.gameEntry = true;
    sample.quitAfterSeconds = 600.0f;
    sample.textResources.push_back({"tables/serverlist", "ServerList", "1,One,127.0.0.1"});
    ASSERT_TRUE(WriteSampleDataFolder(data, sample));
    // The packaged bundle catalogue, enciphered, in the data's package folder.
    Game::BundleCatalog catalog;
    catalog.Put("ServerList", Game::BundleCatalogEntry("ServerList", "tables/serverlist", "tables", 1, 10));
    std::filesystem::create_directories(data + "/Raw");
    {
        std::ofstream out(data + "/Raw/bundles.json", std::ios::binary);
        out << Game::PathUtil::Encipher(Game::BundleCatalog::ToText(catalog));
    }
    ios::SetApplicationHome(root + "/home");

    // The resource server's folder list names this edition's folder.
    LoopbackHttpServer web;
    web.AddFile("/content/folders.json", R"([{"key": "test", "folder": "game"}])");
    ASSERT_NO_FATAL_FAILURE(GamePlayerServePatch(web, root, "/content/game/"));
    Game::PathUtil::SetFolders("unset", root + "/persistent", web.URL("/content/"));
    Game::GameSettings::editionKey = "test";

    TestGameServer server;
    ASSERT_TRUE(server.Start(0));
    server.SetReply(1, 71, {GamePlayerLoginReply(10001, "Zhao")});
    Game::NetManager::SetLoginPort(server.Port());
    Game::ConfigTables::SetServerList({{1, "One", "127.0.0.1"}});
    Game::PlayerData::Instance()->SetServerId(1);
    RecordingGameUi ui;
    gGamePlayerUi = &ui;
    // Whatever address this machine reports, the game counts it as a network.
    Game::GameEntry::SetNoNetworkAddress("no address");

    ASSERT_NO_FATAL_FAILURE(GamePlayerRun(root, data, &GamePlayerFrame));

    // The entry behaviour ran: the engine's asset source is the game's, start-up reached its end
    // and opened the login window.
    EXPECT_EQ(&Game::AssetSource::Get(), &Game::EngineAssetSource::Shared());
    EXPECT_EQ(Game::StartupState::loadStage, 11);
    EXPECT_EQ(Game::BundleManager::Status(), 0) << Game::PathUtil::PackagedFolder() << " " << Game::PathUtil::PersistentFolder();
    for (const RecordingGameUi::Dialog& dialog : ui.dialogs)
        ADD_FAILURE() << "dialog: " << dialog.body;
    EXPECT_EQ(Game::GameEntry::StartupRuns(), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, Game::kWindowLogin), 1);
    // The text asset came from the player's resources through the engine's asset source.
    EXPECT_TRUE(gGamePlayerLoaded);
    EXPECT_EQ(gGamePlayerText, "1,One,127.0.0.1");
    // The login went to the test server and its reply was taken.
    EXPECT_TRUE(gGamePlayerLoginStarted);
    EXPECT_EQ(server.CountReceived(1, 71), 1);
    EXPECT_EQ(Game::PlayerData::Instance()->GetPlayerId(), 10001u);
    EXPECT_EQ(Game::PlayerData::Instance()->GetPlayerName()->ToUtf8(), "Zhao");
    // Quitting logged the player out.
    for (int i = 0; i < 200 && server.CountReceived(1, 9) == 0; ++i)
        usleep(5000);
    EXPECT_EQ(server.CountReceived(1, 9), 1);
    EXPECT_LT(gGamePlayerFrames, 900);
    server.Stop();
    std::filesystem::remove_all(root);
}

// A bundle holding one text asset, "assets/config/kingdoms.txt", as the content builder writes it.
std::string GamePlayerBundle()
{
    SerializedFileWriter writer(15, false);
    AssetBundleFileContent content;
    content.name = "config";
    content.bundleName = "config";
    content.entries.push_back({"assets/config/kingdoms.txt", 2, {2}});
    content.mainAsset = 2;
    content.mainAssetPreload = {2};
    AddAssetBundleObject(writer, content);
    SceneRecords::TextAssetRecord text;
    text.name = "kingdoms";
    text.script = "Wei,Shu,Wu";
    writer.AddObject(2, int16_t(ClassID_TextAsset), text, ClassID_TextAsset);
    const std::vector<uint8_t> file = writer.Finish();
    return BuildWebStream({{"CAB-config", std::string(file.begin(), file.end())}});
}

void GamePlayerBundleFrame()
{
    if (gGamePlayerPreviousHook != nullptr)
        gGamePlayerPreviousHook();
    ++gGamePlayerFrames;
    if (!gGamePlayerLoadStarted && gGamePlayerUi->IsShown(Game::kWindowLogin))
    {
        gGamePlayerLoadStarted = true;
        Game::ResourceLoader::Load<ZorvoEngine::TextAsset>("Kingdoms", [](const System::Ref<ZorvoEngine::Object>& asset) {
            gGamePlayerLoaded = true;
            if (auto text = System::As<ZorvoEngine::TextAsset>(asset); text.Get() != nullptr)
                gGamePlayerText = text->get_text()->ToUtf8();
        });
    }
    if (gGamePlayerLoaded)
        gGamePlayerStop = 1;
}

TEST(GamePlayer, BundlesAreDownloadedKeptOnTheDeviceAndLoadedFrom)
{
    // The player and the game start once in a process: every case runs in a child of its own.
    ZORVO_RUN_IN_CHILD_PROCESS();
    const std::string root = NewTestFolder("zorvo-game-bundles");
    const std::string data = root + "/Data";
    SampleDataOptions sample;
    sample.gameEntry = true;
    sample.quitAfterSeconds = 600.0f;
    ASSERT_TRUE(WriteSampleDataFolder(data, sample));
    ios::SetApplicationHome(root + "/home");
    Game::BundleCatalog catalog;
    catalog.Put("Kingdoms", Game::BundleCatalogEntry("Kingdoms", "config/kingdoms", "config", 3, 100));
    std::filesystem::create_directories(data + "/Raw");
    {
        std::ofstream out(data + "/Raw/bundles.json", std::ios::binary);
        out << Game::PathUtil::Encipher(Game::BundleCatalog::ToText(catalog));
    }
    // The download server has the bundle (and no catalogue of its own).
    LoopbackHttpServer web;
    web.AddFile("/content/folders.json", R"([{"key": "test", "folder": "game"}])");
    web.AddFile("/content/game/config.bundle", GamePlayerBundle());
    ASSERT_NO_FATAL_FAILURE(GamePlayerServePatch(web, root, "/content/game/"));
    Game::GameSettings::editionKey = "test";
    std::filesystem::create_directories(root + "/persistent");
    Game::PathUtil::SetFolders("unset", root + "/persistent", web.URL("/content/"));
    Game::EngineAssetSource::Shared().SetUsesBundles(true);
    RecordingGameUi ui;
    gGamePlayerUi = &ui;
    Game::GameEntry::SetNoNetworkAddress("no address");

    ASSERT_NO_FATAL_FAILURE(GamePlayerRun(root, data, &GamePlayerBundleFrame));

    EXPECT_EQ(Game::BundleManager::Status(), 0);
    EXPECT_EQ(Game::StartupState::loadStage, 11);
    // The update fetched the changed bundle once and kept it, with the catalogue, on the device.
    int bundleRequests = 0;
    for (const CapturedHttpRequest& request : web.Requests())
        bundleRequests += request.path == "/content/game/config.bundle";
    EXPECT_EQ(bundleRequests, 1);
    // Kept in the player's persistent data folder: Documents under the application's home.
    EXPECT_EQ(Game::PathUtil::PersistentFolder(), root + "/home/Documents");
    EXPECT_TRUE(std::filesystem::is_regular_file(root + "/home/Documents/config.bundle"));
    // The load read the device's copy of the bundle and took the asset from it.
    EXPECT_TRUE(gGamePlayerLoaded);
    EXPECT_EQ(gGamePlayerText, "Wei,Shu,Wu");
    EXPECT_LT(gGamePlayerFrames, 900);
    std::filesystem::remove_all(root);
}

void GamePlayerSettingsFrame()
{
    if (gGamePlayerPreviousHook != nullptr)
        gGamePlayerPreviousHook();
    ++gGamePlayerFrames;
    if (gGamePlayerUi->IsShown(Game::kWindowLogin) || !gGamePlayerUi->dialogs.empty())
        gGamePlayerStop = 1;
}

TEST(GamePlayer, TheSettingsFileNamesTheResourceServerAndTheEditionSoStartUpReachesTheLogin)
{
    // The player and the game start once in a process: every case runs in a child of its own.
    ZORVO_RUN_IN_CHILD_PROCESS();
    const std::string root = NewTestFolder("zorvo-game-settings");
    const std::string data = root + "/Data";
    // Nothing set beforehand: the resource server and the edition come from the data folder only.
    Game::GameSettings::serverAddress.clear();
    Game::GameSettings::serverPath.clear();
    Game::GameSettings::editionKey.clear();
    LoopbackHttpServer web;
    web.AddFile("/content/folders.json", R"([{"key": "other", "folder": "elsewhere"}, {"key": "zv-test", "folder": "game"}])");
    ASSERT_NO_FATAL_FAILURE(GamePlayerServePatch(web, root, "/content/game/"));
    const std::string base = web.URL("/");
    SampleDataOptions sample;
    sample.gameEntry = true;
    sample.quitAfterSeconds = 600.0f;
    sample.gameSettings.write = true;
    sample.gameSettings.serverAddress = base.substr(std::string("http://").size(), base.size() - 8);
    sample.gameSettings.serverPath = "content";
    sample.gameSettings.editionKey = "zv-test";
    ASSERT_TRUE(WriteSampleDataFolder(data, sample));
    Game::BundleCatalog catalog;
    catalog.Put("ServerList", Game::BundleCatalogEntry("ServerList", "tables/serverlist", "tables", 1, 10));
    {
        std::ofstream out(data + "/Raw/bundles.json", std::ios::binary);
        out << Game::PathUtil::Encipher(Game::BundleCatalog::ToText(catalog));
    }
    ios::SetApplicationHome(root + "/home");
    std::filesystem::create_directories(root + "/persistent");
    Game::PathUtil::SetFolders("unset", root + "/persistent", "");
    RecordingGameUi ui;
    gGamePlayerUi = &ui;
    Game::GameEntry::SetNoNetworkAddress("no address");

    ASSERT_NO_FATAL_FAILURE(GamePlayerRun(root, data, &GamePlayerSettingsFrame));

    EXPECT_EQ(Game::GameSettings::editionKey, "zv-test");
    EXPECT_EQ(Game::PathUtil::ServerRoot(), base + "content/");
    EXPECT_EQ(Game::PathUtil::FolderName(), "game");
    for (const RecordingGameUi::Dialog& dialog : ui.dialogs)
        ADD_FAILURE() << "dialog: " << dialog.body;
    EXPECT_EQ(Game::StartupState::loadStage, 11);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, Game::kWindowLogin), 1);
    int folderListRequests = 0;
    for (const CapturedHttpRequest& request : web.Requests())
        folderListRequests += request.path == "/content/folders.json";
    EXPECT_EQ(folderListRequests, 1);
    EXPECT_LT(gGamePlayerFrames, 900);
    std::filesystem::remove_all(root);
}

// Once a frame for the game sample: quick start once the login window is shown (on the first
// listed server, as the login window picks it), and the end of the run once the map is ready.
void GamePlayerSampleFrame()
{
    if (gGamePlayerPreviousHook != nullptr)
        gGamePlayerPreviousHook();
    ++gGamePlayerFrames;
    if (!gGamePlayerLoginStarted && gGamePlayerUi->IsShown(Game::kWindowLogin))
    {
        gGamePlayerLoginStarted = true;
        const std::vector<Game::LoginServer>& servers = Game::ConfigTables::GetServerList();
        if (Game::ConfigTables::FindServer(Game::PlayerData::Instance()->GetServerId()) == nullptr && !servers.empty())
            Game::PlayerData::Instance()->SetServerId(servers.front().id);
        Game::LoginCtrl::Instance()->QuickStart();
    }
    // The entry's last step has run (the scene itself is ready once the map's actors have arrived).
    if (gGamePlayerLoginStarted && Game::HomeSceneManager::HasInstance() && Game::HomeSceneManager::Instance()->GetSceneId() == 101 &&
        Game::StartupState::loadStage == 11 && Game::HomeSceneManager::Instance()->switchStepsDone == Game::MapSwitch::kEntrySteps &&
        gGamePlayerStop == 0)
    {
        // The first scene's own objects and the engine sample's plain-scene objects, whichever stand.
        for (const char* name : {"Main", "Main Camera", "GameEntry", "Quad", "Badge", "Sprite", "Sun", "Lit", "Floor", "Gate",
                                 "FallingBox", "Fountain", "Puff", "ShadowWall", "ShadowCube", "Beacon", "Speaker"})
            if (ZorvoEngine::GameObject::Find(System::String::New(name)).Get() != nullptr)
                gGamePlayerSceneObjects.push_back(name);
        gGamePlayerCharactersMeet = !GetPhysicsManager().GetIgnoreLayerCollision(9, 9);
        gGamePlayerCharactersMeetScenery = !GetPhysicsManager().GetIgnoreLayerCollision(9, 0);
        gGamePlayerStop = 1;
    }
}

// The game sample of `scripts/run --game`, against the test game server playing its scenario and
// serving its resource folder: start-up downloads the sample bundle, the login window opens, the
// run logs in by quick start, the server moves the player into map 101, the entry is reported back
// with (2, 2) and the run ends once the map is ready.
TEST(GamePlayer, TheGameSampleLogsInByQuickStartAndEntersTheServersMap)
{
    // The player and the game start once in a process: every case runs in a child of its own.
    ZORVO_RUN_IN_CHILD_PROCESS();
    gGamePlayerSceneObjects.clear();
    const std::string root = NewTestFolder("zorvo-game-sample");
    Tools::Scenario scenario;
    std::string error;
    {
        std::ifstream in(GAME_SAMPLE_SCENARIO);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(Tools::Scenario::Parse(text, scenario, error)) << error;
    }
    TestGameServer server;
    Tools::ApplyScenario(server, scenario);
    ASSERT_TRUE(server.Start(0));
    std::ostringstream contentErrors;
    ASSERT_TRUE(Tools::WriteContentFolder(root + "/Content", "CN", "cn", {"127.0.0.1:" + std::to_string(server.Port())}, 1,
                                          contentErrors))
        << contentErrors.str();
    Tools::ContentServer content;
    ASSERT_TRUE(content.Start(root + "/Content"));
    GameSampleOptions sample;
    sample.dataFolder = root + "/Data";
    sample.contentFolder = root + "/Content";
    sample.serverAddress = "127.0.0.1:" + std::to_string(content.Port());
    // The device holds an earlier install, one file behind the patch list, in the player's persistent
    // data folder (Documents under the application's home).
    sample.deviceFolder = root + "/home/Documents";
    ASSERT_TRUE(WriteGameSample(sample, &error)) << error;
    ios::SetApplicationHome(root + "/home");
    RecordingGameUi ui;
    gGamePlayerUi = &ui;
    Game::GameEntry::SetNoNetworkAddress("no address");

    ASSERT_NO_FATAL_FAILURE(GamePlayerRun(root, root + "/Data", &GamePlayerSampleFrame));

    for (const RecordingGameUi::Dialog& dialog : ui.dialogs)
        ADD_FAILURE() << "dialog: " << dialog.body;
    const std::string persistent = Game::PathUtil::PersistentFolder();
    EXPECT_EQ(persistent, root + "/home/Documents");
    // The bundle came from the resource folder and is kept on the device.
    EXPECT_EQ(Game::BundleManager::Status(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(persistent + "/" + kGameSampleBundle + ".bundle")) << persistent;
    // The patch pass fetched the one changed file and the device's list now is the patch list's.
    {
        std::ifstream patched(persistent + "/Data/" + kGameSamplePatchedFile + ".bytes");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(patched), {}), "Patched notice: the kingdoms await.");
        EXPECT_FALSE(std::filesystem::exists(persistent + "/Data/" + kGameSampleSteadyFile + ".bytes"));
        const Game::BundleCatalog local = Game::BundleCatalog::Load(persistent + "/" + Game::VersionFiles::kVersionList);
        EXPECT_EQ(local.version, kGameSampleListVersion);
        EXPECT_EQ(Game::AssetMgr::Current()->m_PassFilesDone, 1);
    }
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, Game::kWindowLogin), 1);
    // Quick start, the login of the issued account, the map entry and its report.
    EXPECT_EQ(server.CountReceived(1, 80), 1);
    EXPECT_EQ(Game::PlayerData::Instance()->GetPlayerId(), 10001u);
    EXPECT_EQ(server.CountReceived(2, 2), 1);
    EXPECT_EQ(Game::HomeSceneManager::Instance()->GetSceneId(), 101);
    EXPECT_EQ(Game::HomeSceneManager::Instance()->switchStepsDone, Game::MapSwitch::kEntrySteps);
    EXPECT_EQ(Game::StartupState::loadStage, 11);
    // The first scene holds its driver, its camera and the game's entry, nothing of the engine sample
    // (whose falling box would land in the map's triggers).
    EXPECT_EQ(gGamePlayerSceneObjects, (std::vector<std::string>{"Main", "Main Camera", "GameEntry"}));
    // The characters pass each other and meet the scenery.
    EXPECT_FALSE(gGamePlayerCharactersMeet);
    EXPECT_TRUE(gGamePlayerCharactersMeetScenery);
    // The run reached the map well before the frame limit.
    EXPECT_LT(gGamePlayerFrames, 900);
    content.Stop();
    server.Stop();
    std::filesystem::remove_all(root);
}
} // namespace
