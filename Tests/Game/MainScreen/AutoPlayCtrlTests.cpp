// The activity's auto-play frame by frame: which state each frame's scene and battle pick, what the
// states' steps start, and the waits the choice leaves alone.

#include "Game/Characters/ActorModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/TaskStepRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/AutoPlayCtrl.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/SceneHud/Win51Window.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Scene/TaskMarkerTracker.h"
#include "Game/UI/Hub/EventHub.h"
#include "Tests/Support/GameBattle/RecordingBattleWindow.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Text.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using Lines = std::vector<std::string>;

// What one frame shows the auto-play.
struct Frame
{
    uint8_t phase = 0;
    bool sequence = false;
    bool playing = false;
    bool walking = false;
    bool ready = true;
    bool battleRunning = false;
};

class RunningBattle final : public BattleScreenServices
{
public:
    bool running = false;
    bool IsBattleRunning() override { return running; }
    uint8_t GetBattleResult() override { return 0; }
    BattleSwitches GetBattleSwitches() override { return BattleSwitches::Defaults(); }
    uint32_t GetStageKey() override { return 0; }
    int32_t GetBattleKind() override { return 0; }
    void ForceEndBattle(uint8_t, uint8_t) override {}
    void StopSceneRoutine() override {}
    void RequestStageBattle(uint32_t) override {}
    BattleUnitRecord BuildTeamFighter(uint8_t, uint8_t, const RoleRecord&) override { return BattleUnitRecord::Create(); }
    uint8_t GetSceneMode() override { return 0; }
    void RestorePreviousMode() override {}
    void ReleasePooledModels() override {}
};

class AutoPlayCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ReplySink::ResetSeams();
        Mod19Sub1Ctrl::Release();
        savedGates = GetGateHooks();
        GetGateHooks().PlayerActorReady = [] { return true; };
        SetBattleScreenServices(&battle);
        AutoPlayCtrl::Hooks& h = AutoPlayCtrl::GetHooks();
        h.battlePhase = [this] { return frame.phase; };
        h.battleAuto = [this] { return battleAuto; };
        h.hasEffectSequence = [this] { return frame.sequence; };
        h.sequencePlaying = [this] { return frame.playing; };
        h.playerWalking = [this] { return frame.walking; };
        h.sceneReady = [this] { return frame.ready; };
        h.sceneUnitsBusy = [this] { return unitsBusy; };
        ui.windows[51] = System::New<System::Object>();
    }
    void TearDown() override
    {
        AutoPlayCtrl::Release();
        Mod19Sub1Ctrl::Release();
        AutoPlayCtrl::GetHooks() = {};
        GetGateHooks() = savedGates;
        SetBattleScreenServices(nullptr);
        ReplySink::ResetSeams();
    }
    AutoPlayCtrl* StartActive()
    {
        Mod19Sub1Ctrl::Instance()->SetActivityId(7);
        AutoPlayCtrl* ctrl = AutoPlayCtrl::Instance();
        ctrl->SetAutoPlay(true);
        ReplySink::Take();
        return ctrl;
    }
    // Runs the frames in order; answers the state after each.
    std::vector<int32_t> Run(AutoPlayCtrl* ctrl, const std::vector<Frame>& frames)
    {
        std::vector<int32_t> states;
        for (const Frame& f : frames)
        {
            frame = f;
            battle.running = f.battleRunning;
            ctrl->Tick();
            states.push_back(ctrl->GetStateIndex());
        }
        return states;
    }

    RecordingGameUi ui;
    RunningBattle battle;
    GateHooks savedGates;
    Frame frame;
    bool battleAuto = false;
    bool unitsBusy = false;
};

TEST_F(AutoPlayCtrlTest, WithoutAnActiveActivityTheFlagGoesOffAndTheMachineRests)
{
    AutoPlayCtrl* ctrl = AutoPlayCtrl::Instance();
    EXPECT_EQ(ctrl->GetStateIndex(), -1);
    ctrl->autoPlay = 1;
    ctrl->Tick();
    EXPECT_EQ(ctrl->autoPlay, 0);
    EXPECT_EQ(ctrl->GetStateIndex(), 0);
    EXPECT_TRUE(ReplySink::LinesOf("MainMenuView", "StartNextTask").empty());

    // Switching it on without an activity stores nothing either.
    ctrl->SetAutoPlay(true);
    EXPECT_EQ(ctrl->autoPlay, 0);
}

TEST_F(AutoPlayCtrlTest, SwitchingTheFlagShowsTheIndicatorAndLeavesTheState)
{
    Mod19Sub1Ctrl::Instance()->SetActivityId(7);
    AutoPlayCtrl* ctrl = AutoPlayCtrl::Instance();
    ctrl->ChangeState(4);
    ctrl->SetAutoPlay(true);
    ctrl->SetAutoPlay(false);
    EXPECT_EQ(ReplySink::LinesOf("MainMenuView", "ShowAutoIndicator"),
              (Lines{"MainMenuView.ShowAutoIndicator(true)", "MainMenuView.ShowAutoIndicator(false)"}));
    EXPECT_EQ(ctrl->GetStateIndex(), 4);
    // Window 51 gone: no indicator.
    ui.windows.erase(51);
    ctrl->SetAutoPlay(true);
    EXPECT_EQ(ReplySink::LinesOf("MainMenuView", "ShowAutoIndicator").size(), 2u);
}

// Window 51's auto button: the menu asks the auto-play for the other state and keeps what it took,
// whose indicator the window shows; without an active activity the auto-play stays off and every
// tap says why.
TEST_F(AutoPlayCtrlTest, Window51sAutoButtonSwitchesTheAutoPlayAndShowsItsIndicator)
{
    const System::Ref<ZorvoEngine::GameObject> root = System::New<ZorvoEngine::GameObject>(System::String::New("Wn051"));
    const System::Ref<Win51Window> w = root->AddComponent<Win51Window>();
    w->autoIndicator = System::New<ZorvoEngine::GameObject>(System::String::New("AutoIndicator"));
    w->OnInit();
    EXPECT_EQ(MainMenuView::Find(), static_cast<MainMenuView*>(w.Get()));
    EXPECT_FALSE(w->autoIndicator->get_activeSelf());
    AutoPlayCtrl* ctrl = AutoPlayCtrl::Instance();
    ui.messages.clear();
    w->OnAutoClicked();
    EXPECT_FALSE(w->GetAutoPlay());
    EXPECT_EQ(ctrl->autoPlay, 0);
    EXPECT_FALSE(w->autoIndicator->get_activeSelf());
    w->OnAutoClicked();
    EXPECT_EQ(ui.messages.size(), 2u) << "a tap outside an activity said nothing";
    Mod19Sub1Ctrl::Instance()->SetActivityId(7);
    w->OnAutoClicked();
    EXPECT_EQ(ctrl->autoPlay, 1);
    EXPECT_TRUE(w->autoIndicator->get_activeSelf());
    w->OnAutoClicked();
    EXPECT_EQ(ctrl->autoPlay, 0);
    EXPECT_FALSE(w->autoIndicator->get_activeSelf());
    // The window's calls reach it, not the recorder.
    EXPECT_TRUE(ReplySink::LinesOf("MainMenuView", "ShowAutoIndicator").empty());
    w->OnDestroy();
    EXPECT_NE(MainMenuView::Find(), static_cast<MainMenuView*>(w.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(w->autoIndicator.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(root.Get()));
}

TEST_F(AutoPlayCtrlTest, EachFrameFollowsTheSceneAndTheSeekStartsATask)
{
    AutoPlayCtrl* ctrl = StartActive();
    Frame idle;
    Frame walk;
    walk.walking = true;
    Frame heldSequence;
    heldSequence.sequence = true;
    // Idle: seek starts a task and moves to 3 for the rest of the frame; walking waits in 3; a held
    // sequence that does not play yet stays in 4; idle again seeks.
    EXPECT_EQ(Run(ctrl, {idle, walk, walk, heldSequence, idle}), (std::vector<int32_t>{3, 3, 3, 4, 3}));
    EXPECT_EQ(ReplySink::LinesOf("MainMenuView", "StartNextTask").size(), 2u);

    // No window 51, or the scene refusing an action: seek stays in 2 and starts nothing.
    ReplySink::Take();
    ui.windows.erase(51);
    EXPECT_EQ(Run(ctrl, {idle}), (std::vector<int32_t>{2}));
    ui.windows[51] = System::New<System::Object>();
    GetGateHooks().PlayerActorReady = [] { return false; };
    EXPECT_EQ(Run(ctrl, {idle}), (std::vector<int32_t>{2}));
    EXPECT_TRUE(ReplySink::LinesOf("MainMenuView", "StartNextTask").empty());
}

TEST_F(AutoPlayCtrlTest, AnEffectSequenceIsWaitedForUntilNothingPlays)
{
    AutoPlayCtrl* ctrl = StartActive();
    Frame playing;
    playing.sequence = true;
    playing.playing = true;
    Frame flagOnly;
    flagOnly.playing = true;
    Frame battle;
    battle.phase = 2;
    battle.sequence = true;
    Frame idle;
    // 4 sees it playing and goes to 5; 5 holds while a sequence is held or the flag is set, whatever
    // the battle's phase, and hands over to 2 (whose seek then runs on the next frame's choice).
    EXPECT_EQ(Run(ctrl, {playing, playing, flagOnly, battle, idle, idle}), (std::vector<int32_t>{5, 5, 5, 5, 2, 3}));
}

TEST_F(AutoPlayCtrlTest, ABattleIsSwitchedToAutoOnceAndWaitedForUntilItEnds)
{
    AutoPlayCtrl* ctrl = StartActive();
    RecordingBattleWindow window;
    ui.shown.insert(11);
    Frame command;
    command.phase = 2;
    command.battleRunning = true;
    Frame otherPhase = command;
    otherPhase.phase = 3;
    Frame over;
    EXPECT_EQ(Run(ctrl, {command, otherPhase, command, over, over}), (std::vector<int32_t>{8, 8, 8, 2, 3}));
    EXPECT_EQ(ReplySink::LinesOf("Win11View", "OnAutoClicked").size(), 1u);

    // The battle already on auto: 6 waits without pressing; the player switching auto off sends 8.
    ReplySink::Take();
    battleAuto = true;
    EXPECT_EQ(Run(ctrl, {command, command}), (std::vector<int32_t>{6, 6}));
    ctrl->OnBattleAutoOff();
    EXPECT_EQ(Run(ctrl, {command}), (std::vector<int32_t>{8}));
    EXPECT_TRUE(ReplySink::LinesOf("Win11View", "OnAutoClicked").empty());

    // The battle window not shown: 6 waits.
    ctrl->ChangeState(0);
    battleAuto = false;
    ui.shown.erase(11);
    EXPECT_EQ(Run(ctrl, {command}), (std::vector<int32_t>{6}));
}

TEST_F(AutoPlayCtrlTest, TheSceneHandOffWaitsForTheSceneToGoAndComeBack)
{
    AutoPlayCtrl* ctrl = StartActive();
    Run(ctrl, {Frame{}});
    EventHub::Instance()->DispatchStateCode(5);
    EXPECT_EQ(ctrl->GetStateIndex(), 9);
    Frame ready;
    Frame leaving;
    leaving.ready = false;
    Frame walking = leaving;
    walking.walking = true;
    // 9 holds while the scene is ready, goes to 10 once it is not; 10 holds (a walk does not pull it
    // out) until the scene is ready again.
    EXPECT_EQ(Run(ctrl, {ready, leaving, walking, ready, ready}), (std::vector<int32_t>{9, 10, 10, 2, 3}));

    // Other codes, or the flag off, change nothing.
    EventHub::Instance()->DispatchStateCode(6);
    EXPECT_EQ(ctrl->GetStateIndex(), 3);
    ctrl->SetAutoPlay(false);
    EventHub::Instance()->DispatchStateCode(5);
    EXPECT_EQ(ctrl->GetStateIndex(), 3);
}

TEST_F(AutoPlayCtrlTest, AMovementOtherThanATaskWalkEndsAutoPlay)
{
    AutoPlayCtrl* ctrl = StartActive();
    EventHub::Instance()->DispatchMoveCode(3);
    EXPECT_EQ(ctrl->autoPlay, 1);
    EventHub::Instance()->DispatchMoveCode(1);
    EXPECT_EQ(ctrl->autoPlay, 0);
    EXPECT_EQ(ReplySink::LinesOf("MainMenuView", "ShowAutoIndicator"), (Lines{"MainMenuView.ShowAutoIndicator(false)"}));
}

TEST_F(AutoPlayCtrlTest, BusySceneUnitsTheFlagOffOrTheActivitysBattleEndStopTheFrame)
{
    AutoPlayCtrl* ctrl = StartActive();
    ctrl->ChangeState(0);
    unitsBusy = true;
    EXPECT_EQ(Run(ctrl, {Frame{}}), (std::vector<int32_t>{0}));
    unitsBusy = false;
    Mod19Sub1Ctrl::Instance()->battleEnded = true;
    EXPECT_EQ(Run(ctrl, {Frame{}}), (std::vector<int32_t>{0}));
    EXPECT_EQ(ctrl->autoPlay, 0);
    // An index without a state leaves the current one.
    ctrl->ChangeState(4);
    ctrl->ChangeState(11);
    EXPECT_EQ(ctrl->GetStateIndex(), 4);
}

// Window 51's own texts and its next scene task: the level (text 160383) and the point total; the
// seek step walks the character to the unit the active task's step marks, as a task's walk that
// keeps the auto-play on; without an open task nothing walks.
TEST_F(AutoPlayCtrlTest, Window51ShowsTheLevelAndPointsAndItsNextTaskWalksToTheMarkedUnit)
{
    constexpr uint16_t kScene = 12;
    TextRow level = NewRecord<TextRow>();
    level.id = Win51Window::kLevelText;
    level.text = System::String::New(u"Level %112&0%");
    ConfigTables::BuildTextTable(System::Array<TextRow>::From({level}));
    TaskMarkerEntry marker{};
    marker.sceneId = kScene;
    marker.target = 3u << 16 | TaskMarkerEntry::kTargetUnit;
    TaskStepRow step = NewRecord<TaskStepRow>();
    step.markerCount = 1;
    step.markers = System::Array<TaskMarkerEntry>::From({marker});
    TaskStepTableRow task = NewRecord<TaskStepTableRow>();
    task.id = 5;
    task.doneFlag = 900;
    task.stepCount = 1;
    task.steps = System::Array<TaskStepRow>::From({step});
    ConfigTables::FillTaskStepRows(System::Array<TaskStepTableRow>::From({task}));
    HomeSceneManager::Instance()->sceneId = kScene;
    SceneUnitManager::Instance()->units[3] = SceneUnit::FromRow(3);
    SceneUnitManager::Instance()->units[3]->SetPosition(4, 0, 6);
    PlayerData* player = PlayerData::Instance();
    player->ResetRoles();
    player->SetMainRoleLevel(17);
    player->SetGroupValue(2500);
    const SceneHooks savedScene = PlayerData::Scene();
    std::vector<std::string> moves;
    SceneHooks& scene = PlayerData::Scene();
    scene.PlayerActorHasModel = [] { return true; };
    scene.CurrentSceneId = [] { return kScene; };
    scene.FindTarget = [](uint8_t type, uint16_t id, uint32_t, float& x, float& z) {
        return type == 1 && SceneUnitManager::Instance()->GetUnitPosition(id, x, z) ? 1 : -1;
    };
    scene.MoveTo = [&](uint16_t sceneId, float x, float z, float range, std::function<void(bool)>) {
        moves.push_back(std::to_string(sceneId) + " " + std::to_string(int(x)) + " " + std::to_string(int(z)) + " " +
                        std::to_string(range));
    };

    const System::Ref<ZorvoEngine::GameObject> root = System::New<ZorvoEngine::GameObject>(System::String::New("Wn051"));
    const System::Ref<Win51Window> w = root->AddComponent<Win51Window>();
    w->levelText = System::New<ZorvoEngine::GameObject>(System::String::New("Level"))->AddComponent<ZorvoEngine::UI::Text>();
    w->pointsText = System::New<ZorvoEngine::GameObject>(System::String::New("Points"))->AddComponent<ZorvoEngine::UI::Text>();
    w->OnInit();
    w->OnShow(true);
    EXPECT_EQ(w->levelText->get_text()->ToUtf8(), "Level 17");
    EXPECT_EQ(w->pointsText->get_text()->ToUtf8(), "2500");

    AutoPlayCtrl* ctrl = StartActive();
    TaskMarkerTracker::Instance();
    // Not started yet: the seek finds nothing to walk to.
    EXPECT_EQ(Run(ctrl, {Frame{}}), (std::vector<int32_t>{3}));
    EXPECT_TRUE(moves.empty());
    CounterEntry active{};
    active.Id = 5;
    active.Value = 1;
    player->SetCounterEntry(0, active);
    EXPECT_EQ(Run(ctrl, {Frame{}}), (std::vector<int32_t>{3}));
    EXPECT_EQ(moves, (Lines{"12 4 6 " + std::to_string(PlayerData::kWalkRange)}));
    EXPECT_EQ(ctrl->autoPlay, 1);
    // The recorder heard nothing: the window took the call.
    EXPECT_TRUE(ReplySink::LinesOf("MainMenuView", "StartNextTask").empty());

    w->OnDestroy();
    PlayerData::Scene() = savedScene;
    TaskMarkerTracker::Release();
    SceneUnitManager::Release();
    HomeSceneManager::Release();
    PlayerData::Release();
    ConfigTables::FillTaskStepRows(nullptr);
    ConfigTables::ResetTablesForTests();
    for (auto* o : {w->levelText->get_gameObject().Get(), w->pointsText->get_gameObject().Get(),
                    static_cast<ZorvoEngine::GameObject*>(root.Get())})
        ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(o));
}
} // namespace
} // namespace Game
