// Map switching against the test game server over loopback: a full entry reports (2, 2) after six
// steps, the same map and line only moves the player, leaving tears down to scene mode 0, and the
// start-up option makes an entry end at once.
#include "Game/Battle/BattleScripts.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Records/Record.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneObjectManager.h"
#include "Game/Scene/ScenePlacer.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Bootstrap/MapSwitch.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/MainScreen/Win34Ctrl.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module3/Mod3Sub60Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Module15Lists/MainLinkCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneEnvironment.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Hub/EventHub.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Game;

namespace
{
struct SceneEvents final : IEventListener<StateCode>
{
    std::vector<int32_t> codes;
    void OnEvent(const StateCode& code) override { codes.push_back(static_cast<int32_t>(code)); }
};

// Counts the battle effect system's resets.
struct CountingScripts final : IBattleScripts
{
    void StartScript(ZorvoEngine::GameObject*, int32_t, int32_t, uint8_t, int32_t) override {}
    bool IsScriptRunning() const override { return false; }
    void Reset() override { ++resets; }
    int32_t resets = 0;
};
CountingScripts* gCountingScripts = nullptr;

class MapSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        ReplySink::ResetSeams();
        StartupState::ResetForTests();
        // The entries load nothing from an asset source: none is left from an earlier test.
        AssetSource::Install(nullptr);
        AssetMgr::ResetForTests();
        ASSERT_TRUE(server.Start(0));
        NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
        ASSERT_TRUE(server.WaitForConnections(1, 2000));
        EventHub::Release();
        EventHub::Instance()->AddStateCodeListener(&events);
        MapSwitch::OnMapReady() = [this](uint16_t id) { ready.push_back(id); };
    }
    void TearDown() override
    {
        MapSwitch::OnMapReady() = nullptr;
        NetManager::Shutdown();
        BehaviourTest::Frames(2);
        server.Stop();
        EventHub::Release();
        HomeSceneManager::Release();
        Mod3Sub60Ctrl::Release();
        ReplySink::ResetSeams();
        StartupState::ResetForTests();
    }
    // Runs an entry to its end.
    static bool Enter(uint16_t map, uint8_t line, uint32_t value, bool force)
    {
        CoroutineHandle run = CoroutineMgr::Start(MapSwitch::CreateMapEntryRoutine(map, line, value, force, 3.0f, 4.0f));
        for (int i = 0; i < 100 && run.IsRunning(); ++i)
            BehaviourTest::Frame();
        return !run.IsRunning();
    }
    // Waits until the server has seen n map-entry reports; false after about two seconds.
    bool WaitForDone(int n)
    {
        for (int i = 0; i < 400 && server.CountReceived(2, 2) < n; ++i)
            usleep(5000);
        return server.CountReceived(2, 2) >= n;
    }

    Tools::TestGameServer server;
    RecordingGameUi ui;
    SceneEvents events;
    std::vector<uint16_t> ready;
};
} // namespace

TEST_F(MapSwitchTest, AFullEntryLoadsInSixStepsAndReportsBack)
{
    using Event = RecordingGameUi::WindowEvent;
    ui.Open(MapSwitch::kWindowMapPanel, {});
    ASSERT_TRUE(Enter(20, 1, 12345, false));
    ASSERT_TRUE(WaitForDone(1));
    HomeSceneManager* home = HomeSceneManager::Instance();
    EXPECT_EQ(home->GetSceneId(), 20);
    EXPECT_EQ(home->currentLine, 1);
    // The main link names the map and its line for the guide.
    MainLinkCtrl::MapLink link;
    ASSERT_TRUE(MainLinkCtrl::Instance()->TryGetMapLink(link));
    EXPECT_EQ(link.mapId, 20);
    EXPECT_EQ(link.stage, 1);
    EXPECT_EQ(home->GetSceneMode(), 2);
    EXPECT_EQ(home->placementValue, 12u);
    EXPECT_FLOAT_EQ(home->GetSwitchProgress(), 1.0f);
    EXPECT_EQ(home->switchStepsDone, 6);
    // Ready only once the map's actors have arrived.
    EXPECT_FALSE(home->IsSceneReady());
    EXPECT_EQ(StartupState::loadStage, 11);
    EXPECT_FALSE(ui.IsShown(MapSwitch::kWindowMapPanel));
    EXPECT_EQ(ui.CountEvents(Event::kOpen, kWindowLoading), 1);
    // The old map is left (5) before the new one is entered (1); the main window comes up.
    EXPECT_EQ(events.codes, (std::vector<int32_t>{5, 1}));
    EXPECT_EQ(ui.CountEvents(Event::kNavigate, kWindowMain), 1);
    EXPECT_EQ(ready, std::vector<uint16_t>{20});
    // The actors of the map arrive after the entry's last step: the wait ends and the map panel opens.
    EXPECT_TRUE(ui.IsShown(kWindowLoading));
    SceneActorManager::Instance()->LoadActorList({});
    EXPECT_TRUE(home->IsSceneReady());
    EXPECT_FALSE(ui.IsShown(kWindowLoading));
    EXPECT_TRUE(ui.IsShown(MapSwitch::kWindowMapPanel));
}

// The first entry after start-up enters the module-10 feature when the player has a group value;
// later entries do not.
TEST_F(MapSwitchTest, TheFirstEntryEntersTheGroupFeatureOfAPlayerWithAGroupValue)
{
    HomeSceneManager* home = HomeSceneManager::Instance();
    for (const uint32_t value : {0u, 7u})
    {
        SCOPED_TRACE(value);
        // Entering for a member of a group sets the controller's open-on-members mode (1).
        Mod10Ctrl::Release();
        PlayerData::Instance()->SetGroupId(5);
        home->pendingModuleEntry = true;
        PlayerData::Instance()->SetGroupValue(value);
        MapSwitch::AfterMapEntry();
        EXPECT_EQ(Mod10Ctrl::Instance()->GetOpenOnMembers(), value != 0 ? 1 : 0);
        EXPECT_FALSE(home->pendingModuleEntry);
        Mod10Ctrl::Release();
        MapSwitch::AfterMapEntry();
        EXPECT_EQ(Mod10Ctrl::Instance()->GetOpenOnMembers(), 0) << "only once";
    }
    // The next account's first entry is a first entry again: the return to the login screen's reset
    // of the home scene makes the entry pending, and forgets the lines and slots the account had.
    home->SetFlagList(3, {true, false, true});
    home->currentLine = 2;
    home->slotEntries[4] = 77;
    AccountResets::RunInOrder({"HomeSceneManager"});
    EXPECT_TRUE(home->pendingModuleEntry);
    EXPECT_FALSE(home->hasLineFlags);
    EXPECT_EQ(home->lineCount, 0);
    EXPECT_EQ(home->currentLine, 0);
    EXPECT_EQ(home->GetSlotEntry(5), 0u);
    MapSwitch::AfterMapEntry();
    EXPECT_EQ(Mod10Ctrl::Instance()->GetOpenOnMembers(), 1);
    PlayerData::Instance()->SetGroupId(0);
    Mod10Ctrl::Release();
}

// A main window that is loaded already takes the new map's scene mode and its map panels instead
// of being navigated to.
TEST_F(MapSwitchTest, ALoadedMainWindowIsRefreshedAfterTheEntry)
{
    using Event = RecordingGameUi::WindowEvent;
    ui.windows[kWindowMain] = System::New<System::Object>();
    ASSERT_TRUE(Enter(20, 1, 0, false));
    ASSERT_TRUE(WaitForDone(1));
    EXPECT_EQ(ui.CountEvents(Event::kNavigate, kWindowMain), 0);
    EXPECT_EQ(ReplySink::LinesOf("MainWindow"),
              (std::vector<std::string>{"MainWindow.RefreshSceneMode()", "MainWindow.UpdateSceneView(true)"}));
}

TEST_F(MapSwitchTest, TheSameMapAndLineOnlyMovesThePlayerUnlessForcedOrOnAnotherLine)
{
    using Event = RecordingGameUi::WindowEvent;
    ASSERT_TRUE(Enter(20, 1, 0, false));
    ASSERT_TRUE(WaitForDone(1));
    struct Case
    {
        const char* name;
        uint8_t line;
        bool force;
        int reports;
    };
    const Case cases[] = {
        {"same line, not forced: a move", 1, false, 1},
        {"forced: a full entry", 1, true, 2},
        {"another line: a full entry", 2, false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int waitWindows = ui.CountEvents(Event::kOpen, kWindowLoading);
        const size_t readyBefore = ready.size();
        ASSERT_TRUE(Enter(20, c.line, 4294967295u, c.force));
        const bool full = c.reports > 1;
        if (full)
            ASSERT_TRUE(WaitForDone(c.reports));
        else
            usleep(50000);
        EXPECT_EQ(server.CountReceived(2, 2), c.reports);
        EXPECT_EQ(ui.CountEvents(Event::kOpen, kWindowLoading), waitWindows + (full ? 1 : 0));
        EXPECT_EQ(ready.size(), readyBefore + (full ? 1 : 0));
        EXPECT_EQ(HomeSceneManager::Instance()->placementValue, 0u);
        EXPECT_EQ(StartupState::loadStage, 11);
    }
}

TEST_F(MapSwitchTest, LeavingTearsDownToSceneModeZeroAndClosesTheWaitWindow)
{
    ASSERT_TRUE(Enter(20, 1, 0, false));
    ASSERT_TRUE(WaitForDone(1));
    events.codes.clear();
    ReplySink::Clear();
    int32_t stageResets = 0;
    MapSwitch::resetLoginStages = [&] { ++stageResets; };
    Win34Ctrl::Instance()->SetResult({RewardEntry{8, 3}}, 1);
    Mod3Sub60Ctrl::Instance()->loaded = true;
    Mod3Sub60Ctrl::Instance()->countsReady = true;
    // A leave in the game (a map entry the server sends); on the way back to the login, below.
    LoginCtrl::Instance()->SetLoginState(true);
    const bool entered = Enter(0, 0, 0, false);
    LoginCtrl::Instance()->SetLoginState(false);
    ASSERT_TRUE(entered);
    MapSwitch::resetLoginStages = nullptr;
    HomeSceneManager* home = HomeSceneManager::Instance();
    // The leave step reset the login stages and the features that keep map state; the map's
    // environment forgot its scene.
    EXPECT_EQ(stageResets, 1);
    EXPECT_EQ(Win34Ctrl::Instance()->GetRewardCount(), 0);
    EXPECT_FALSE(Mod3Sub60Ctrl::Instance()->loaded);
    EXPECT_FALSE(Mod3Sub60Ctrl::Instance()->countsReady);
    ASSERT_TRUE(home->GetMainEnvironment());
    EXPECT_EQ(home->GetMainEnvironment()->GetSceneId(), 0);
    EXPECT_EQ(home->GetSceneId(), 0);
    MainLinkCtrl::MapLink link;
    EXPECT_FALSE(MainLinkCtrl::Instance()->TryGetMapLink(link));
    EXPECT_EQ(home->GetSceneMode(), 0);
    EXPECT_EQ(home->switchStepsTotal, 1);
    EXPECT_EQ(home->switchStepsDone, 1);
    EXPECT_FALSE(home->IsSceneReady());
    EXPECT_EQ(StartupState::loadStage, 11);
    EXPECT_FALSE(ui.IsShown(kWindowLoading));
    EXPECT_EQ(events.codes, std::vector<int32_t>{5});
    usleep(50000);
    EXPECT_EQ(server.CountReceived(2, 2), 1);
}

// On the way back to the login the loading window stays up once the map is left: the login window's
// backdrop takes it over, so that the game's windows never show over the emptied scene.
TEST_F(MapSwitchTest, LeavingOnTheWayBackToTheLoginKeepsTheLoadingWindowUp)
{
    ASSERT_TRUE(Enter(20, 1, 0, false));
    ASSERT_TRUE(WaitForDone(1));
    ASSERT_FALSE(LoginCtrl::Instance()->GetLoginState());
    ASSERT_TRUE(Enter(0, 0, 0, false));
    EXPECT_EQ(HomeSceneManager::Instance()->GetSceneMode(), 0);
    EXPECT_TRUE(ui.IsShown(kWindowLoading));
    ui.Close(kWindowLoading);
}

// The leave step clears the scene's services: the registered scene objects are destroyed, the placed
// effects end, the model slots are freed, the model caches emptied and the effect sequences reset.
TEST_F(MapSwitchTest, LeavingClearsTheScenesObjectsPlacementsModelSlotsCachesAndSequences)
{
    ASSERT_TRUE(Enter(20, 1, 0, false));
    ASSERT_TRUE(WaitForDone(1));
    const Ref<ZorvoEngine::GameObject> object = System::New<ZorvoEngine::GameObject>(System::String::New("SceneObject7"));
    SceneObjectManagerA::Instance()->Register(7, object);
    EXPECT_EQ(SceneObjectManagerA::Instance()->GetById(7).Get(), object.Get());
    ScenePlacementRow placed = NewRecord<ScenePlacementRow>();
    placed.id = 4031;
    ScenePlacer::Instance()->PlaceAll({placed});
    ASSERT_EQ(ScenePlacer::Instance()->Placed().size(), 1u);
    const Ref<EffectData> effect = ScenePlacer::Instance()->Placed()[0];
    GameObjectPool::GetEntry(3)->inUse = true;
    CharacterModelManager::PartCache()["parts/leave-test"] = object;
    CountingScripts scripts;
    gCountingScripts = &scripts;
    BattleScripts::Install([]() -> IBattleScripts* { return gCountingScripts; });

    ASSERT_TRUE(Enter(0, 0, 0, false));
    BattleScripts::Install(nullptr);
    gCountingScripts = nullptr;
    EXPECT_EQ(SceneObjectManagerA::Instance()->Count(), 0);
    EXPECT_TRUE(ScenePlacer::Instance()->Placed().empty());
    EXPECT_FALSE(effect->IsLive()) << "the placed effect ended (and was freed)";
    EXPECT_FALSE(GameObjectPool::GetEntry(3)->inUse);
    EXPECT_TRUE(CharacterModelManager::PartCache().empty());
    EXPECT_EQ(scripts.resets, 1);
    BehaviourTest::Frame();
    EXPECT_TRUE(object == nullptr) << "the scene object was destroyed";
}

// The placer puts one looping scene effect at each row's ground point; rows without an id place
// nothing, and clearing ends them.
TEST(ScenePlacerTest, EachRowWithAnIdPlacesALoopingSceneEffectAtItsGroundPoint)
{
    BehaviourTest::StartEngine();
    ScenePlacer::Release();
    ScenePlacementRow none = NewRecord<ScenePlacementRow>();
    ScenePlacementRow row = NewRecord<ScenePlacementRow>();
    row.id = 4031;
    row.pair1.first = 1500;
    row.pair1.second = -2250;
    ScenePlacer::Instance()->PlaceAll({none, row});
    ASSERT_EQ(ScenePlacer::Instance()->Placed().size(), 1u);
    const Ref<EffectData> effect = ScenePlacer::Instance()->Placed()[0];
    EXPECT_EQ(effect->kind, ScenePlacer::kEffectKind);
    EXPECT_EQ(effect->effectId, 4031);
    EXPECT_TRUE(effect->HasFlag(EffectData::kLoop));
    EXPECT_FLOAT_EQ(effect->positionOffset.x, 1.5f);
    EXPECT_FLOAT_EQ(effect->positionOffset.y, 0.0f);
    EXPECT_FLOAT_EQ(effect->positionOffset.z, -2.25f);
    ScenePlacer::Instance()->ClearObjects();
    EXPECT_TRUE(ScenePlacer::Instance()->Placed().empty());
    EXPECT_TRUE(effect->IsFinished());
    BehaviourTest::Frame();
    ScenePlacer::Release();
}

TEST_F(MapSwitchTest, TheStartupOptionEndsAnEntryAtOnce)
{
    Win56Ctrl::Instance()->option = 1;
    ASSERT_TRUE(Enter(20, 1, 0, false));
    EXPECT_EQ(HomeSceneManager::Instance()->GetSceneId(), 0);
    EXPECT_EQ(StartupState::loadStage, 0);
    EXPECT_TRUE(ready.empty());
    EXPECT_TRUE(ui.events.empty());
}

TEST(MapSwitchPlacement, TheValueIsKeptInThousandsAndAllOnesGivesZero)
{
    EXPECT_EQ(MapSwitch::PlacementValue(12345), 12u);
    EXPECT_EQ(MapSwitch::PlacementValue(999), 0u);
    EXPECT_EQ(MapSwitch::PlacementValue(4294967295u), 0u);
    EXPECT_EQ(MapSwitch::PlacementValue(4294967294u), 4294967u);
}

// The map's lines: a line outside the map's count or the current one only shows its text; another
// asks the server with (2, 17); the line list is asked with (2, 18).
TEST_F(MapSwitchTest, ALineSwitchIsCheckedBeforeTheServerIsAsked)
{
    HomeSceneManager* home = HomeSceneManager::Instance();
    home->lineCount = 3;
    home->currentLine = 2;
    struct Case
    {
        int32_t line;
        int32_t text; // 0: the request goes out
    };
    const Case cases[] = {{0, HomeSceneManager::kTextNoSuchLine},
                          {4, HomeSceneManager::kTextNoSuchLine},
                          {2, HomeSceneManager::kTextSameLine},
                          {3, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        ui.messages.clear();
        home->SwitchLine(c.line);
        if (c.text != 0)
        {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, Game::GameText::GetText(c.text)->ToUtf8());
        }
        else
            EXPECT_TRUE(ui.messages.empty());
    }
    home->QueryLines();
    for (int i = 0; i < 400 && (server.CountReceived(2, 17) < 1 || server.CountReceived(2, 18) < 1); ++i)
        usleep(5000);
    ASSERT_EQ(server.CountReceived(2, 17), 1);
    EXPECT_EQ(server.CountReceived(2, 18), 1);
    for (const Tools::ReceivedFrame& frame : server.Received())
        if (frame.main == 2 && frame.sub == 17)
        {
            EXPECT_EQ(frame.payload, Tools::Bytes{3});
        }
}

// Slots 1-10 keep their value in the entry's second half; others are ignored and read as zero.
TEST_F(MapSwitchTest, TheTenSlotsTakeValuesOnlyForTheirNumbers)
{
    HomeSceneManager* home = HomeSceneManager::Instance();
    for (int32_t slot = 1; slot <= 10; ++slot)
        home->slotEntries[slot - 1] = 0x00050005u;
    home->ClearSceneValues();
    for (int32_t slot = 0; slot <= 11; ++slot)
        EXPECT_EQ(home->GetSlotEntry(slot), 0u) << slot;
    home->slotEntries[2] = 0x0000AAAAu;
    home->SetSceneValue(3, 7);
    home->SetSceneValue(0, 9);
    home->SetSceneValue(11, 9);
    home->SetSceneValue(10, 0xFFFF);
    EXPECT_EQ(home->GetSlotEntry(3), 0x0007AAAAu);
    EXPECT_EQ(home->GetSlotEntry(10), 0xFFFF0000u);
    EXPECT_EQ(home->GetSlotEntry(0), 0u);
    EXPECT_EQ(home->GetSlotEntry(11), 0u);
}

TEST_F(MapSwitchTest, LeavingTheWorldResetsItsFeaturesAndAsksTheServerForItsFlags)
{
    int32_t battleResets = 0;
    HomeSceneManager::Battle().resetBattle = [&] { ++battleResets; };
    ui.Open(HomeSceneManager::kWindowScript, {});
    PlayerData::Instance()->SetStepByte(0, 0x35);
    HomeSceneManager::Instance()->ExitWorld();
    HomeSceneManager::Battle().resetBattle = nullptr;
    EXPECT_EQ(battleResets, 1);
    EXPECT_EQ(PlayerData::Instance()->GetStep(1, 1), 0) << "the step table is cleared";
    EXPECT_FALSE(ui.IsShown(HomeSceneManager::kWindowScript));
    EXPECT_EQ(ReplySink::LinesOf("Win56Ctrl"), std::vector<std::string>{"Win56Ctrl.Reset()"});
    for (int i = 0; i < 400 && server.CountReceived(1, 68) < 1; ++i)
        usleep(5000);
    EXPECT_EQ(server.CountReceived(1, 68), 1);
}

TEST_F(MapSwitchTest, TheGuideMapStartsWithTheCameraAtItsPlaceAndWindow62)
{
    EXPECT_TRUE(GuideMapStart::IsGuideMap(999));
    EXPECT_FALSE(GuideMapStart::IsGuideMap(998));
    HomeSceneManager* home = HomeSceneManager::Instance();
    const Ref<TouchCameraCtrl> camera = home->GetTouchCamera();
    ASSERT_FALSE(IsDead(camera.Get()));
    camera->SetFollowEnabled(true);
    // The player's model loses its flag.
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    const Ref<ZorvoEngine::GameObject> body = System::New<ZorvoEngine::GameObject>(System::String::New("PlayerModel"));
    const Ref<ActorModel> model = body->AddComponent<ActorModel>();
    model->modelFlag = 1;
    const Ref<ActorModel> previous = player->GetModel();
    player->SetModelRaw(model);
    GuideMapStart::PlaceForGuide();
    player->SetModelRaw(previous);
    EXPECT_EQ(model->modelFlag, 0);
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(body.Get()));
    EXPECT_FALSE(camera->IsFollowEnabled());
    const ZorvoEngine::Vector3 at = camera->get_transform()->get_position();
    EXPECT_NEAR(at.x, 74.09f, 1e-4f);
    EXPECT_NEAR(at.y, 0.93f, 1e-4f);
    EXPECT_NEAR(at.z, 68.69f, 1e-4f);
    EXPECT_TRUE(ui.IsShown(GuideMapStart::kWindowGuide));
    // Once the guide is done the map is an ordinary one.
    PlayerData::Instance()->SetFlag(1996);
    EXPECT_FALSE(GuideMapStart::IsGuideMap(999));
    PlayerData::Instance()->ClearFlag(1996);
}
