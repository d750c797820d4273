// The entry behaviour: the edition set up on wake, the engine's clock driving routine deadlines,
// the start-up routine started on start and again through the restart notice.
#include "Game/Assets/GameSettings.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Battle/BattleScene.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Module15Lists/MainLinkCtrl.h"
#include "Game/PlayerGroup/HandlerTableCtrl.h"
#include "Game/Player/PlayerHooks.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Scene/UnitEntryIndex.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetSource.h"
#include "ScriptingAPI/Network/NetworkBindings.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Game/Bootstrap/ChannelServices.h"
#include "Game/Bootstrap/GameEntry.h"
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Config/RegionSettings.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/Notices.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/ScenePrefabPoolHolder.h"
#include "Game/Scene/SelectionMarker.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/NativeDialogPlugin.h"
#include "Game/Login/ServerFolders.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/PlayerRecords.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <filesystem>

using namespace Game;
using System::Ref;

namespace
{
double gEntryTestTime = 0;
double EntryTestTime() { return gEntryTestTime; }

Ref<System::IEnumerator> EntryTestForever()
{
    for (;;)
        co_yield nullptr;
}

Ref<System::IEnumerator> EntryTestStartup(int* runs)
{
    ++*runs;
    co_return;
}

// Wake installs the engine's asset source and folders where no source is installed; the tests
// that wake the entry behaviour leave the source as they found it, so that later tests do not load
// through the engine's.
struct KeepAssetSource
{
    AssetSource* found = AssetSource::IsInstalled() ? &AssetSource::Get() : nullptr;
    ~KeepAssetSource()
    {
        if ((AssetSource::IsInstalled() ? &AssetSource::Get() : nullptr) == found)
            return;
        AssetSource::Install(found);
        AssetMgr::ResetForTests();
        PathUtil::ClearFolder();
    }
};

// The entry behaviour's wake changes the screen's sleep time: the player always has a screen.
void EntryTestEnsureScreen()
{
    if (GetScreenManagerPtr() == nullptr)
        SetScreenManager(new ScreenManagerHeadless(1024, 768));
}

// The tables and the player data as at start, the player's hooks empty.
void EntryTestFreshTablesAndPlayer()
{
    ConfigTables::ResetForTests();
    PlayerData::Release();
    PlayerData::Hooks() = PlayerHooks{};
}

TEST(GameEntry, WakeSetsUpTheEditionAndStartRunsTheStartupRoutine)
{
    KeepAssetSource keep;
    EntryTestEnsureScreen();
    BuildConfig::ResetForTests();
    int runs = 0;
    GameEntry::SetStartupRoutine([&runs] { return EntryTestStartup(&runs); });
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("Entry"));
    go->AddComponent<GameEntry>();
    EXPECT_TRUE(BuildConfig::IsInitialised());
    BehaviourTest::Frames(3);
    EXPECT_EQ(runs, 1);
    // Start hooked the notifications: one handler on the token event, however often it ran.
    EXPECT_EQ(NativeDialogPlugin::Get().HandlerCount(NativeDialogEvent::RemoteRegistrationSucceeded), 1);
    // The notice that restarts start-up runs the routine again.
    BundleManager::Restart();
    BehaviourTest::Frames(2);
    EXPECT_EQ(runs, 2);
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
    BehaviourTest::Frame();
    GameEntry::SetStartupRoutine(nullptr);
}

// Wake records the screen size and the UI scale (reference width over screen width); without a
// screen width the UI scale keeps its value instead of becoming infinite.
TEST(GameEntry, WakeRecordsTheScreenSizeAndTheUiScale)
{
    KeepAssetSource keep;
    BuildConfig::ResetForTests();
    GameEntry::SetStartupRoutine([] { return EntryTestForever(); });
    GameEntry::SetUiReferenceWidthSource([] { return 1600.0f; });
    SetScreenManager(new ScreenManagerHeadless(1280, 720));
    ConfigTables::SetUiScale(0.0f);
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("Entry"));
    go->AddComponent<GameEntry>();
    EXPECT_FLOAT_EQ(ConfigTables::GetScreenWidth(), 1280.0f);
    EXPECT_FLOAT_EQ(ConfigTables::GetHalfScreenWidth(), 640.0f);
    EXPECT_FLOAT_EQ(ConfigTables::GetScreenHeight(), 720.0f);
    EXPECT_FLOAT_EQ(ConfigTables::GetHalfScreenHeight(), 360.0f);
    EXPECT_FLOAT_EQ(ConfigTables::GetUiScale(), 1.25f);
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
    BehaviourTest::Frame();

    SetScreenManager(new ScreenManagerHeadless(0, 0));
    GameEntry::RecordScreenValues();
    EXPECT_FLOAT_EQ(ConfigTables::GetScreenWidth(), 0.0f);
    EXPECT_FLOAT_EQ(ConfigTables::GetUiScale(), 1.25f);
    // No UI reference: the scale is left alone.
    GameEntry::SetUiReferenceWidthSource(nullptr);
    SetScreenManager(new ScreenManagerHeadless(1024, 768));
    GameEntry::RecordScreenValues();
    EXPECT_FLOAT_EQ(ConfigTables::GetScreenWidth(), 1024.0f);
    EXPECT_FLOAT_EQ(ConfigTables::GetUiScale(), 1.25f);
    GameEntry::SetStartupRoutine(nullptr);
}

TEST(GameEntry, RoutineDeadlinesRunOnTheEngineClock)
{
    GameClock::Source* previous = GameClock::CurrentSource();
    GameClock::SetSource(nullptr);
    ASSERT_TRUE(GameClock::InstallEngineClock());

    SetPlatformTimeQuery(&EntryTestTime);
    auto* time = static_cast<TimeManager*>(CreateGameManagerFromCode(ClassID_TimeManager));
    SetManagerInSlot(kTimeManager, time);
    gEntryTestTime = 100.0;
    time->ResetTime(true);
    auto frame = [&](double dt) {
        gEntryTestTime += dt;
        time->Update();
        BehaviourTest::Frame(dt);
    };
    frame(0.02);
    const float start = GameClock::Time();
    EndState end = EndState::Finished;
    bool done = false;
    CoroutineMgr::Start(EntryTestForever(), [&](CoroutineEx&, EndState s) {
        end = s;
        done = true;
    }, 0.5f);
    for (int i = 0; i < 20 && !done; ++i)
        frame(0.1);
    EXPECT_TRUE(done);
    EXPECT_EQ(end, EndState::TimedOut);
    EXPECT_GT(GameClock::Time(), start + 0.45f);
    EXPECT_GT(GameClock::RealTime(), 0.5f);
    EXPECT_NEAR(GameClock::DeltaTime(), 0.1f, 1e-4f);

    SetManagerInSlot(kTimeManager, nullptr);
    GameClock::SetSource(previous);
}

// The start-up sequence over the test asset source: the update check reads the packaged catalogue.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::filesystem::path(NewTestFolder("startup"));
        std::filesystem::remove_all(root);
        PathUtil::SetFolders((root / "packaged").string(), (root / "persistent").string(), "http://127.0.0.1/");
        LoadingTest::TheSource().Clear();
        // As in the player: assets come from the resources.
        LoadingTest::TheSource().usesBundles = false;
        AssetSource::Install(&LoadingTest::TheSource());
        AssetMgr::ResetForTests();
        BundleManager::SetStatus(0);
        StartupState::ResetForTests();
        GameEntry::SetNoNetworkAddress("no address");
        previousQuit = BundleManager::GetHooks().quit;
        previousRestart = BundleManager::GetHooks().restartStartup;
        BundleManager::GetHooks().quit = [this] { ++quits; };
        BundleManager::GetHooks().restartStartup = [] { GameEntry::RestartStartup(); };
        GameEntry::SetStartupRoutine(nullptr);
        // The resource server's folder list names this edition's folder, at the download base.
        GameSettings::serverAddress.clear();
        GameSettings::serverPath.clear();
        GameSettings::editionKey = "test";
        ServeFolderList(R"([{"key": "test", "folder": "v1"}])");
        LoadingTest::ServeCurrentPatchList("http://127.0.0.1/v1/");
    }
    void ServeFolderList(const std::string& json)
    {
        LoadingTest::TheSource().served[std::string("http://127.0.0.1/") + PathUtil::kFolderListFile] = LoadingTest::Body(json);
    }
    void TearDown() override
    {
        BehaviourTest::Frames(2);
        BundleManager::GetHooks().quit = previousQuit;
        BundleManager::GetHooks().restartStartup = previousRestart;
        GameEntry::SetNoNetworkAddress(GameEntry::kNoNetworkAddress);
        AssetSource::Install(nullptr);
        LoadingTest::TheSource().usesBundles = true;
        AssetMgr::ResetForTests();
        BundleManager::SetStatus(0);
        StartupState::ResetForTests();
        SoundMgr::muteUntilLogin = false;
        GameSettings::editionKey.clear();
        PathUtil::ClearFolder();
        std::filesystem::remove_all(root);
    }
    void PackageCatalogue()
    {
        BundleCatalog catalog;
        catalog.Add("ServerList", BundleCatalogEntry("", "Tables/ServerList", "tables", 1, 10));
        LoadingTest::TheSource().served[PathUtil::PackagedFileUrl(BundleFiles::kCatalogFile)] =
            LoadingTest::Body(PathUtil::Encipher(BundleCatalog::ToText(catalog)));
    }
    // Runs the start-up sequence to its end.
    static bool RunStartup()
    {
        CoroutineHandle run = CoroutineMgr::Start(GameEntry::CreateStartupRoutine());
        for (int i = 0; i < 200 && run.IsRunning(); ++i)
            BehaviourTest::Frame();
        return !run.IsRunning();
    }

    std::filesystem::path root;
    RecordingGameUi ui;
    std::function<void()> previousQuit;
    std::function<void()> previousRestart;
    int quits = 0;
};

TEST_F(StartupTest, AFailedUpdateCheckEndsStartupAndARetryGoesOnToTheLoginWindow)
{
    using Event = RecordingGameUi::WindowEvent;
    ASSERT_TRUE(RunStartup());
    // No packaged catalogue: the update fails, its notice shows, and start-up stops at stage 3.
    EXPECT_EQ(StartupState::loadStage, 3);
    EXPECT_TRUE(StartupState::preloaded);
    EXPECT_FALSE(StartupState::textsPending) << "the windows loaded meanwhile no longer wait for the texts";
    EXPECT_EQ(ui.CountEvents(Event::kOpen, kWindowLoading), 1);
    EXPECT_EQ(ui.CountEvents(Event::kOpen, kWindowLogin), 0);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    // Sounds stay off until the login window is up.
    EXPECT_TRUE(SoundMgr::muteUntilLogin);

    // The notice's button retries once the catalogue is there; the waiting window is not opened
    // again.
    PackageCatalogue();
    ui.PressDialogButton();
    for (int i = 0; i < 200 && StartupState::loadStage != 11; ++i)
        BehaviourTest::Frame();
    BehaviourTest::Frames(2);
    EXPECT_EQ(StartupState::loadStage, 11);
    EXPECT_FALSE(StartupState::textsPending);
    EXPECT_EQ(BundleManager::Status(), 0);
    EXPECT_EQ(ui.CountEvents(Event::kOpen, kWindowLoading), 1);
    EXPECT_EQ(ui.CountEvents(Event::kClose, kWindowLoading), 1);
    EXPECT_EQ(ui.CountEvents(Event::kOpen, kWindowLogin), 1);
    EXPECT_EQ(ui.dialogs.size(), 1u);
    EXPECT_FALSE(SoundMgr::muteUntilLogin);
}

// The last step makes the home-scene manager, the selection marker and the pool holder, and hands
// the start-up options to the window-56 controller and the home scene.
TEST_F(StartupTest, TheLastStepMakesTheSceneObjectsAndHandsOnTheOptions)
{
    ReplySink::ResetSeams();
    PackageCatalogue();
    StartupState::option2 = 1;
    StartupState::option3 = 5;
    ASSERT_TRUE(RunStartup());
    EXPECT_EQ(StartupState::loadStage, 11);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, kWindowLogin), 1);
    EXPECT_TRUE(HomeSceneManager::HasInstance());
    EXPECT_EQ(HomeSceneManager::Instance()->startOption, 5);
    EXPECT_EQ(Win56Ctrl::Instance()->option, 1);
    EXPECT_FALSE(IsDead(SelectionMarker::Instance()->marker.Get()));
    EXPECT_TRUE(ScenePrefabPoolHolder::HasInstance());
    ReplySink::ResetSeams();
}

// The HK edition's channel services wait for the remote region settings before the folder list is
// fetched; the other editions' fetch nothing.
TEST_F(StartupTest, TheHongKongChannelServicesFetchTheRemoteSettingsFirst)
{
    PackageCatalogue();
    const std::string remote = "http://127.0.0.1/region.json";
    LoadingTest::TheSource().served[remote] = LoadingTest::Body(R"([{"value": "https://hk.example.invalid/from-server"}])");
    for (int32_t region : {2, 1})
    {
        SCOPED_TRACE(region);
        LoadingTest::TheSource().requested.clear();
        BuildConfig::ResetForTests();
        BuildConfig::Configure(region, 3, {}, 9);
        ChannelServices::ResetForTests();
        ChannelServices::Init();
        BuildConfig::Configure(1, 3, {}, 9); // the service stays the one chosen first
        ChannelServices::Init();
        BuildConfig::Configure(region, 3, {}, 9);
        RemoteRegionSettingsHK::SetRemoteAddress(remote);
        ASSERT_TRUE(RunStartup());
        EXPECT_EQ(StartupState::loadStage, 11);
        const std::vector<std::string>& requested = LoadingTest::TheSource().requested;
        auto at = [&](const std::string& prefix) {
            return std::find_if(requested.begin(), requested.end(), [&](const std::string& url) { return url.rfind(prefix, 0) == 0; });
        };
        ASSERT_NE(at("http://127.0.0.1/folders.json"), requested.end());
        if (region == 2)
        {
            EXPECT_EQ(ChannelServices::Current(), ChannelServices::Kind::HK);
            ASSERT_NE(at(remote), requested.end());
            EXPECT_LT(at(remote), at("http://127.0.0.1/folders.json"));
            EXPECT_EQ(BuildConfig::PeekCurrent()->S6()->ToUtf8(), "https://hk.example.invalid/from-server");
        }
        else
        {
            EXPECT_EQ(ChannelServices::Current(), ChannelServices::Kind::TW);
            EXPECT_EQ(at(remote), requested.end());
        }
    }
    ChannelServices::ResetForTests();
    BuildConfig::ResetForTests();
}

Ref<System::IEnumerator> StartupTestNothingToLoad() { co_return; }

// The dialogs load first of all, so that the first failure shows; a retry finds them there.
TEST_F(StartupTest, TheDialogsAreThereBeforeAnythingCanFail)
{
    std::vector<size_t> dialogsShownAtLoad;
    StartupUi::LoadDialogs = [&] {
        dialogsShownAtLoad.push_back(ui.dialogs.size());
        return StartupTestNothingToLoad();
    };
    LoadingTest::TheSource().served.erase(std::string("http://127.0.0.1/") + PathUtil::kFolderListFile);
    ASSERT_TRUE(RunStartup());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "The server list could not be downloaded. Please check the connection and try again.");
    EXPECT_EQ(dialogsShownAtLoad, std::vector<size_t>{0});
    ui.PressDialogButton();
    BehaviourTest::Frames(5);
    EXPECT_EQ(dialogsShownAtLoad.size(), 1u) << "the retry finds the dialogs there";
    StartupUi::LoadDialogs = nullptr;
}

Ref<System::IEnumerator> StartupTestLeaveMap(int* left)
{
    co_yield nullptr;
    co_yield nullptr;
    co_yield nullptr;
    ++*left;
}

// The disconnection notice's button starts the login again: the map is left first (the next login
// enters it anew), then every window closes and the login window opens.
TEST_F(StartupTest, TheLoginAgainLeavesTheMapBeforeTheLoginWindowOpens)
{
    using Event = RecordingGameUi::WindowEvent;
    int left = 0;
    LoginCtrl::SetLoginSceneChange([&] { return StartupTestLeaveMap(&left); });
    LoginCtrl::Instance()->Init();
    SettingsStore::StartLogin();
    BehaviourTest::Frame();
    EXPECT_EQ(left, 0);
    EXPECT_EQ(ui.CountEvents(Event::kOpen, kWindowLogin), 0) << "the login window waits for the map to be left";
    BehaviourTest::Frames(10);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(ui.CountEvents(Event::kOpen, kWindowLogin), 1);
    LoginCtrl::SetLoginSceneChange(nullptr);
}

TEST_F(StartupTest, WithoutANetworkNothingRunsAfterTheCheckAndTheNoticeQuits)
{
    using Event = RecordingGameUi::WindowEvent;
    PackageCatalogue();
    // The address this machine reports counts as "no network".
    GameEntry::SetNoNetworkAddress(ZorvoEngine::Network::get_player().get_ipAddress()->ToUtf8());
    ASSERT_TRUE(RunStartup());
    EXPECT_EQ(StartupState::loadStage, 0);
    EXPECT_EQ(ui.CountEvents(Event::kOpen, kWindowLogin), 0);
    EXPECT_TRUE(LoadingTest::TheSource().requested.empty());
    EXPECT_FALSE(SoundMgr::muteUntilLogin);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "The network cannot be reached.");
    ui.PressDialogButton();
    EXPECT_EQ(quits, 1);
}
} // namespace

namespace
{
// Runs a routine of the game to its end.
bool StartupTestRun(const Ref<System::IEnumerator>& routine)
{
    CoroutineHandle run = CoroutineMgr::Start(routine);
    for (int i = 0; i < 200 && run.IsRunning(); ++i)
        BehaviourTest::Frame();
    return !run.IsRunning();
}

// The folder list: the first folder of the edition's key is chosen and downloads go below it; the
// recheck passes when any element of the key names that folder, and otherwise ends the session.
TEST_F(StartupTest, TheFolderListChoosesTheEditionsFolderAndTheRecheckHoldsTheServerToIt)
{
    ServeFolderList(R"([{"key": "other", "folder": "x"}, {"key": "test", "folder": "v1"}, {"key": "test", "folder": "v2"}])");
    BundleManager::SetStatus(5);
    ASSERT_TRUE(StartupTestRun(ServerFolders::CreateFolderListRoutine()));
    EXPECT_EQ(AppFlow::HasFailed(), 0);
    EXPECT_EQ(PathUtil::FolderName(), "v1");
    EXPECT_EQ(PathUtil::DownloadBaseUrl(), "http://127.0.0.1/v1/");
    ASSERT_FALSE(LoadingTest::TheSource().requested.empty());
    EXPECT_EQ(LoadingTest::TheSource().requested.back().rfind("http://127.0.0.1/folders.json?t=", 0), 0u);
    EXPECT_TRUE(ui.dialogs.empty());

    int continued = 0;
    ServeFolderList(R"([{"key": "test", "folder": "v2"}, {"key": "test", "folder": "v1"}])");
    ASSERT_TRUE(StartupTestRun(ServerFolders::CreateFolderRecheckRoutine([&] { ++continued; })));
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(ui.dialogs.empty());

    LoginCtrl::Instance()->SetLoginState(true);
    for (const char* list : std::initializer_list<const char*>{R"([{"key": "test", "folder": "v2"}])", "[]"})
    {
        ui.Clear();
        ServeFolderList(list);
        ASSERT_TRUE(StartupTestRun(ServerFolders::CreateFolderRecheckRoutine([&] { ++continued; })));
        EXPECT_EQ(continued, 1);
        EXPECT_FALSE(LoginCtrl::Instance()->GetLoginState());
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].body, "The game has been updated. Please start it again.");
        ui.PressDialogButton();
    }
    EXPECT_EQ(quits, 2);
    // A list that cannot be had or read is no version change: the connection-error notice, and the
    // player logs in again.
    for (const char* list : std::initializer_list<const char*>{"{not json", nullptr})
    {
        ui.Clear();
        if (list != nullptr)
            ServeFolderList(list);
        else
            LoadingTest::TheSource().served.clear();
        ASSERT_TRUE(StartupTestRun(ServerFolders::CreateFolderRecheckRoutine([&] { ++continued; })));
        EXPECT_EQ(continued, 1);
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_NE(ui.dialogs[0].body, "The game has been updated. Please start it again.");
    }
    EXPECT_EQ(quits, 2);
}

// Start-up stops after a folder list that cannot be used: no folder for the edition (the store
// dialog, failure 1), no list (the retry dialog) and a malformed list (no dialog); the update
// check never starts.
TEST_F(StartupTest, AFolderListThatCannotBeUsedStopsTheStartup)
{
    struct Case
    {
        const char* name;
        const char* list; // null: not served
        int32_t failure;
        const char* dialog; // null: none
    } cases[] = {
        {"no folder for the edition", R"([{"key": "other", "folder": "x"}])", 1,
         "A new version of the game is available. Please update to continue."},
        {"no list", nullptr, AppFlow::kFolderListFailed,
         "The server list could not be downloaded. Please check the connection and try again."},
        {"malformed list", "[{\"key\": ", AppFlow::kFolderListFailed, nullptr},
    };
    PackageCatalogue();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ui.Clear();
        StartupState::ResetForTests();
        LoadingTest::TheSource().served.erase(std::string("http://127.0.0.1/") + PathUtil::kFolderListFile);
        if (c.list != nullptr)
            ServeFolderList(c.list);
        ASSERT_TRUE(RunStartup());
        EXPECT_EQ(AppFlow::HasFailed(), c.failure);
        EXPECT_EQ(StartupState::loadStage, 0);
        EXPECT_EQ(PathUtil::FolderName(), "");
        if (c.dialog != nullptr)
        {
            ASSERT_EQ(ui.dialogs.size(), 1u);
            EXPECT_EQ(ui.dialogs[0].body, c.dialog);
        }
        else
            EXPECT_TRUE(ui.dialogs.empty());
    }

    // The retry of the list dialog goes on to the login window once the list is there.
    ui.Clear();
    StartupState::ResetForTests();
    LoadingTest::TheSource().served.erase(std::string("http://127.0.0.1/") + PathUtil::kFolderListFile);
    ASSERT_TRUE(RunStartup());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    ServeFolderList(R"([{"key": "test", "folder": "v1"}])");
    ui.PressDialogButton();
    for (int i = 0; i < 200 && StartupState::loadStage != 11; ++i)
        BehaviourTest::Frame();
    BehaviourTest::Frames(2);
    EXPECT_EQ(StartupState::loadStage, 11);
    EXPECT_EQ(AppFlow::HasFailed(), 0);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, kWindowLogin), 1);
}
} // namespace

// After wake the player state's collection answers come from the collection over the tables; the
// login builds the owned entries from the tables and the player's flags, the logout forgets them.
TEST(GameEntry, WakeHandsThePlayerStateTheCollectionAnswersAndLoginFillsIt)
{
    KeepAssetSource keep;
    EntryTestEnsureScreen();
    BuildConfig::ResetForTests();
    EntryTestFreshTablesAndPlayer();
    Win127Ctrl::ResetForTests();
    GameEntry::SetStartupRoutine([] { return EntryTestForever(); });
    ConfigTables::BuildWin127Table(StoreTest::Rows<Win127Row>("Win127Row", R"([
        {"id":1,"flagId":501,"stages":[{"points":10,"count":1},{"points":20,"count":2},{"points":30,"count":3},{"points":40,"count":4}]},
        {"id":2,"flagId":502,"stages":[{"points":10,"count":1},{"points":20,"count":2},{"points":30,"count":3},{"points":40,"count":4}]}])"));
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("Entry"));
    go->AddComponent<GameEntry>();
    PlayerHooks& hooks = PlayerData::Hooks();
    ASSERT_TRUE(hooks.IsEntryOpen && hooks.CountMarkedEntries && hooks.GetEntryTier && hooks.CollectedEntries);

    PlayerData::Instance()->SetFlag(501);
    LoginCtrl::Instance()->OnLoginSuccess(NewRecord<PlayerProfile>());
    Win127Ctrl::SetEntryValue(1, 35); // level 2 of entry 1: 1 + 2 points
    EXPECT_TRUE(hooks.IsEntryOpen(1));
    EXPECT_FALSE(hooks.IsEntryOpen(2));
    EXPECT_EQ(hooks.GetEntryTier(1), 2);
    EXPECT_EQ(hooks.CountMarkedEntries(), 3);
    EXPECT_EQ(Win127Ctrl::Instance()->OwnedEntries(), std::vector<uint8_t>{1});
    EXPECT_TRUE(Win127Ctrl::IsInitialised());

    LoginCtrl::Instance()->Logout(false);
    EXPECT_TRUE(Win127Ctrl::Instance()->OwnedEntries().empty());
    EXPECT_FALSE(Win127Ctrl::IsInitialised());
    EXPECT_EQ(hooks.GetEntryTier(1), 0);

    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
    BehaviourTest::Frame();
    GameEntry::SetStartupRoutine(nullptr);
    Win127Ctrl::ResetForTests();
    PlayerData::Release();
    PlayerData::Hooks() = PlayerHooks{};
    ConfigTables::Hooks() = TableHooks();
    ConfigTables::ResetForTests();
}

// The return to the login screen resets every feature controller it names: after wake each has its
// reset, whether or not its controller has been made yet, so none is left with the last account's
// state.
TEST(GameEntry, AfterWakeEveryControllerTheLoginResetsHasItsReset)
{
    KeepAssetSource keep;
    EntryTestEnsureScreen();
    BuildConfig::ResetForTests();
    GameEntry::SetStartupRoutine([] { return EntryTestForever(); });
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("Entry"));
    go->AddComponent<GameEntry>();
    for (const std::string& name : LoginCtrl::ResetOrder())
        EXPECT_TRUE(AccountResets::IsRegistered(name)) << name;
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
    BehaviourTest::Frame();
    GameEntry::SetStartupRoutine(nullptr);
    PlayerData::Release();
    PlayerData::Hooks() = PlayerHooks{};
    ConfigTables::Hooks() = TableHooks();
}

// After wake the player state's and the tables' calls reach the controllers they name: the bag
// window's controller takes a worn record off and clears its staging, the option controller loads
// the role whose detail is worked out, the battle tells its last result, the guide map starts on its
// map before flag 1996, the logout resets the scene and link controllers, and the handler table and
// the list-entry index take their tables' rows.
TEST(GameEntry, AfterWakeThePlayerStateAndTheTablesReachTheControllersTheirCallsName)
{
    KeepAssetSource keep;
    EntryTestEnsureScreen();
    BuildConfig::ResetForTests();
    EntryTestFreshTablesAndPlayer();
    PlayerData::Scene() = SceneHooks{};
    GameEntry::SetStartupRoutine([] { return EntryTestForever(); });
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("Entry"));
    go->AddComponent<GameEntry>();
    PlayerHooks& hooks = PlayerData::Hooks();
    SceneHooks& scene = PlayerData::Scene();
    PlayerData* player = PlayerData::Instance();

    // Role 1 wears the record of bag slot 0 (a sword) at position 0.
    ConfigTables::BuildItemTable(StoreTest::Rows<ItemRow>("ItemRow", R"([{"id":1001,"kind":101}])"));
    RoleRecord role = NewRecord<RoleRecord>();
    role.roleId = 101;
    role.level = 12;
    player->SetRole(1, role, false);
    RoleDetailRecord detail = NewRecord<RoleDetailRecord>();
    for (uint16_t& slot : *detail.equipSlots)
        slot = 0xFFFF;
    detail.equipSlots->Data()[0] = 0;
    player->SetRoleDetail(1, detail);
    EquipRecord worn = PlayerData::DefaultEquipRecord();
    worn.itemId = 1001;
    worn.holder = 1;
    player->SetEquipRecord(0, worn);
    hooks.HandleUnequip(0, 1, 0);
    EXPECT_EQ(player->GetEquipRecord(0).holder, 255);
    Win71Ctrl::Instance()->equipEditFlag = true;
    hooks.ClearRoleLists();
    EXPECT_TRUE(Win71Ctrl::Instance()->GetAllSlotChanges().empty());
    EXPECT_FALSE(Win71Ctrl::Instance()->equipEditFlag);

    hooks.SelectOptionRole(1);
    EXPECT_EQ(Mod4Sub23Ctrl::Instance()->role.roleId, 101);
    EXPECT_EQ(hooks.LastBattleResult(), BattleScene::HasInstance() ? BattleScene::Instance()->result : 0);
    BattleScene::Instance()->result = 2;
    EXPECT_EQ(hooks.LastBattleResult(), 2);
    BattleScene::Instance()->ResetForTests();

    const struct
    {
        uint16_t sceneId;
        bool flag1996;
        bool intro;
    } intros[] = {{999, false, true}, {999, true, false}, {998, false, false}};
    for (const auto& c : intros)
    {
        if (c.flag1996)
            player->SetFlag(1996);
        else
            player->ClearFlag(1996);
        EXPECT_EQ(scene.HomeIntroShouldStart(c.sceneId), c.intro) << c.sceneId << " " << c.flag1996;
    }
    EXPECT_TRUE(scene.HomeIntroStart.Installed());

    MainLinkCtrl::Instance()->SetMapLink(5, 2);
    Mod19Sub1Ctrl::Instance()->SetPendingId(9);
    player->ResetForLogout();
    MainLinkCtrl::MapLink link;
    EXPECT_FALSE(MainLinkCtrl::Instance()->TryGetMapLink(link));
    EXPECT_EQ(Mod19Sub1Ctrl::Instance()->pendingId, 0u);

    ConfigTables::BuildHandlerTable(StoreTest::Rows<Mod10Row>("Mod10Row", R"([{"id":3,"category":1,"handlerCode":4002}])"));
    ASSERT_EQ(HandlerTableCtrl::Instance()->GetRecords().size(), 1u);
    EXPECT_EQ(HandlerTableCtrl::Instance()->GetByKind(4000).size(), 1u);
    UnitEntryIndex::Instance()->Clear();
    ConfigTables::BuildUnitEntryTable(StoreTest::Rows<ListEntryRow>(
        "ListEntryRow", R"([{"header":{"id":7},"groupCount":1,"groups":[{"actionCount":1,"actions":[{"refId":310}]}]}])"));
    ASSERT_EQ(UnitEntryIndex::Instance()->EntriesNaming(310).size(), 1u);
    EXPECT_EQ(UnitEntryIndex::Instance()->EntriesNaming(310)[0]->Id, 7);

    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
    BehaviourTest::Frame();
    GameEntry::SetStartupRoutine(nullptr);
    HandlerTableCtrl::Release();
    UnitEntryIndex::Release();
    MainLinkCtrl::Release();
    Mod19Sub1Ctrl::Release();
    Mod4Sub23Ctrl::Release();
    Win71Ctrl::Release();
    PlayerData::Release();
    PlayerData::Hooks() = PlayerHooks{};
    PlayerData::Scene() = SceneHooks{};
    ConfigTables::Hooks() = TableHooks();
    ConfigTables::ResetForTests();
}

namespace
{
struct ClockTicks final : IEventListener<ThrottledRecord>
{
    std::vector<System::DateTime> times;
    void OnEvent(const ThrottledRecord& value) override { times.push_back(value.serverTime); }
};
} // namespace

// Every frame once logged in the server clock goes to the hub, which passes it on about twice a
// second; before the login nothing is sent.
TEST(GameEntry, TheServerClockReachesTheHubOnlyOnceLoggedIn)
{
    KeepAssetSource keep;
    EntryTestEnsureScreen();
    BuildConfig::ResetForTests();
    EventHub::Release();
    ClockTicks ticks;
    EventHub::Instance()->AddThrottledRecordListener(&ticks);
    GameEntry::SetStartupRoutine([] { return EntryTestForever(); });
    LoginCtrl::Instance()->SetLoginState(false);
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("Entry"));
    Ref<GameEntry> entry = go->AddComponent<GameEntry>();
    for (int i = 0; i < 20; ++i)
        BehaviourTest::Frame(0.1);
    EXPECT_TRUE(ticks.times.empty());
    EXPECT_EQ(EventHub::Instance()->ThrottleTimer(), 0.0f);
    // The timed features only run once logged in, each frame against the server time.
    Mod4Sub40Ctrl::Release();
    BadgeCheckerRegistry::ResetForTests();
    // A run whose step has long ended asks for the step on the first frame in the game. The run looks
    // at the seconds of the time past its step's end, so the end lies half a minute off a whole minute
    // before the clock: a fixed date would give 0 seconds once a minute.
    Mod4Sub40Ctrl* run = Mod4Sub40Ctrl::Instance();
    run->running = true;
    run->endDate = ConfigTables::GetServerTime().AddDays(-1).AddSeconds(-30);

    LoginCtrl::Instance()->SetLoginState(true);
    for (int i = 0; i < 20; ++i)
        BehaviourTest::Frame(0.1);
    EXPECT_GE(ticks.times.size(), 1u);
    EXPECT_LE(ticks.times.size(), 4u);
    EXPECT_NE(entry->serverClock.get_Ticks(), 0);
    EXPECT_TRUE(run->stepRequested);
    // Before any checker is registered each tick only moves the badge poll's due time on by 2 s.
    EXPECT_EQ(BadgeCheckerRegistry::NextPollTicks(), 20 * 2 * System::TimeSpan::TicksPerSecond);
    EXPECT_FALSE(BadgeCheckerRegistry::IsRegistered());

    LoginCtrl::Instance()->SetLoginState(false);
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
    BehaviourTest::Frame();
    GameEntry::SetStartupRoutine(nullptr);
    EventHub::Release();
}

namespace
{
// Records when a routine's frame goes, as a routine's scope guards do.
struct EntryTestGuard
{
    std::vector<std::string>* ended;
    std::string name;
    ~EntryTestGuard() { ended->push_back(name); }
};

Ref<System::IEnumerator> EntryTestParked(Ref<WaitGate> gate, std::vector<std::string>* ended)
{
    EntryTestGuard guard{ended, "inner"};
    co_yield gate;
}

Ref<System::IEnumerator> EntryTestOuter(Ref<WaitGate> gate, std::vector<std::string>* ended)
{
    EntryTestGuard guard{ended, "outer"};
    co_yield EntryTestParked(gate, ended);
}

Ref<System::IEnumerator> EntryTestTicking(std::vector<std::string>* ended, int* steps)
{
    EntryTestGuard guard{ended, "ticking"};
    for (;;)
    {
        ++*steps;
        co_yield nullptr;
    }
}
} // namespace

TEST(GameEntry, TheQuitEndsTheRoutinesStillWaitingAndLetsTheRunnerGo)
{
    KeepAssetSource keep;
    GameEntry::SetStartupRoutine([] { return EntryTestForever(); });
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("Entry"));
    go->AddComponent<GameEntry>();
    BehaviourTest::Frame(0.1);

    std::vector<std::string> ended;
    int steps = 0, handled = 0;
    Ref<WaitGate> gate = System::New<WaitGate>();
    CoroutineMgr::Start(EntryTestOuter(gate, &ended), [&](CoroutineEx&, EndState) { ++handled; });
    CoroutineMgr::Start(EntryTestTicking(&ended, &steps));
    BehaviourTest::Frames(3);
    ASSERT_TRUE(ended.empty());
    ASSERT_EQ(gate->Count(), 1);
    ASSERT_GT(CoroutineMgr::PooledCount() + CoroutineMgr::RunningCount(), 2);

    go->SendMessage(System::String::New("OnApplicationQuit"), nullptr, 1);
    // Every frame went at the quit, the nested one's too; no handler ran on the way out, and
    // nothing of the runner is left for the static destructors.
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ(ended, (std::vector<std::string>{"inner", "outer", "ticking"}));
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(gate->Count(), 0);
    EXPECT_FALSE(CoroutineMgr::HasInstance());
    EXPECT_EQ(CoroutineMgr::PooledCount(), 0);
    const int stepsAtQuit = steps;
    BehaviourTest::Frames(2);
    EXPECT_EQ(steps, stepsAtQuit);

    // A routine started afterwards gets a new runner and runs.
    int after = 0;
    CoroutineHandle next = CoroutineMgr::Start(EntryTestTicking(&ended, &after));
    BehaviourTest::Frames(2);
    EXPECT_GE(after, 2);
    next.Stop();
    BehaviourTest::Frames(2);
    EXPECT_EQ(ended.back(), "ticking");
    EXPECT_EQ(CoroutineMgr::RunningCount(), 0);

    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
    BehaviourTest::Frame();
    GameEntry::SetStartupRoutine(nullptr);
}
