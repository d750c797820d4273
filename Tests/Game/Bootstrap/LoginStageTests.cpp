// Window 102's stage: a side switch moves the figure not selected, then the selected one, locks
// input for 4.5 s of server time, takes a side queued while busy at its midpoint, and a clear
// during a switch completes it before the stage is reset. The object kinds of the switch and of the
// window's choices play on the figures' animators. The login window's backdrop: a stop during its
// load, and the loading window in front of the panel until it pops in.
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Bootstrap/LoginStages/LoginStages.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/ScriptAnimatorParams.h"
#include "Platform/Tween/Ease.h"
#include "Runtime/Animation/Animation.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Characters/FigureControllerFixture.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Game/UI/GameUi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using Game::IntroStage;
using System::Ref;
using ZorvoEngine::Animator;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

const bool gStageAnimationRegistered = BehaviourTest::AddClassRegistration(&RegisterAnimationClasses);

Ref<Animator> Figure(const Ref<GameObject>& stage, const char* name, const FigureControllerFixture& controller)
{
    Ref<GameObject> figure = System::New<GameObject>(System::String::New(name));
    figure->get_transform()->SetParent(stage->get_transform(), false);
    Ref<Animator> animator = figure->AddComponent<Animator>();
    animator->set_runtimeAnimatorController(controller.Script());
    return animator;
}

// Whether a trigger of the figure's animator is set (kinds 5 and 6 set TriggerA and TriggerB).
bool Triggered(const Ref<Animator>& figure, const char* trigger) { return FigureControllerFixture::GetBool(figure, trigger); }

TEST(IntroStageTest, ASwitchMovesTheFiguresInTurnLocksInputTakesAQueuedSideAtItsMidpointAndAClearCompletesIt)
{
    BehaviourTest::StartEngine();
    Tweening::Tweens::ResetForTests();
    Game::ReplySink::Clear();
    Ref<IntroStage> stage = IntroStage::Instance();
    stage->Clear();
    // The stage as its load leaves it: an instance and the three figures.
    stage->instance = System::New<GameObject>(System::String::New("Stage"));
    FigureControllerFixture controller;
    stage->figureC = Figure(stage->instance, "C", controller);
    stage->figureA = Figure(stage->instance, "A", controller);
    stage->figureB = Figure(stage->instance, "B", controller);
    const Ref<Animator> a = stage->figureA;
    const Ref<Animator> b = stage->figureB;
    const auto linear = static_cast<int32_t>(Tweening::Ease::Linear);
    stage->SetSwitchParams(linear, linear, Vector3{1, 0, 0}, Vector3{0, 0, 1}, 0.5f, 0.75f);
    stage->queuedSide = IntroStage::kNoSide;

    stage->SelectSide(0);
    EXPECT_EQ(stage->currentSide, 0);
    EXPECT_TRUE(stage->busy);
    EXPECT_TRUE(stage->inputLocked);
    const double lock = stage->lockUntil.Subtract(Game::ConfigTables::GetServerTime()).get_TotalSeconds();
    EXPECT_NEAR(lock, 4.5, 0.1) << "the lock does not follow the switch's duration";
    // Kind 5 on the figure not selected.
    EXPECT_TRUE(Triggered(b, "TriggerA"));
    EXPECT_FALSE(Triggered(a, "TriggerA"));
    stage->SelectSide(1); // busy: nothing
    EXPECT_EQ(stage->currentSide, 0);
    stage->SelectSide(0); // the current side: nothing
    stage->queuedSide = 1;

    // First the figure not selected (B) moves to positionA, then the selected one (A) to positionB.
    Tweening::Tweens::Update(0.5f);
    EXPECT_NEAR(stage->figureB->get_transform()->get_localPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(stage->figureA->get_transform()->get_localPosition().z, 0.0f, 1e-4f);
    EXPECT_FALSE(Triggered(a, "TriggerB")) << "kind 6 waits for the second move's end";
    // The midpoint (0.75 s): no longer busy, and the queued side starts its own switch.
    Tweening::Tweens::Update(0.3f);
    EXPECT_EQ(stage->currentSide, 1);
    EXPECT_TRUE(stage->busy);
    ASSERT_TRUE(stage->tween);
    // The first switch runs to its end: the selected figure takes kind 6 once it has moved.
    Tweening::Tweens::Update(0.25f);
    EXPECT_TRUE(Triggered(a, "TriggerB"));

    // A clear completes the running switch (its callbacks run) and resets the stage.
    stage->queuedSide = IntroStage::kNoSide;
    // An object without an animator of its own drives the first one below it; none does nothing.
    Game::GameUtil::SetObjectLayerByKind(stage->instance, 12);
    EXPECT_EQ(stage->figureC->GetInteger(System::String::New("Variant")), 4);
    Game::GameUtil::SetObjectLayerByKind(nullptr, 12);
    // The window's choices give the selected figure (B) a pose.
    stage->SetSelectedLayerKind(10);
    EXPECT_EQ(b->GetInteger(System::String::New("Variant")), 2);
    EXPECT_EQ(a->GetInteger(System::String::New("Variant")), 0);
    const Ref<Tweening::Sequence> running = stage->tween;
    stage->Clear();
    EXPECT_TRUE(running->IsComplete()) << "the running switch was completed";
    EXPECT_FALSE(stage->busy);
    EXPECT_EQ(stage->currentSide, IntroStage::kNoSide);
    EXPECT_FALSE(stage->loadStarted);
    EXPECT_FALSE(stage->figureA);
    EXPECT_FALSE(stage->figureC);
    EXPECT_FALSE(stage->IsLoaded());
    stage->SelectSide(0); // not loaded: nothing
    EXPECT_EQ(stage->currentSide, IntroStage::kNoSide);
    BehaviourTest::Frame();
    Tweening::Tweens::ResetForTests();
    Game::ReplySink::Clear();
}

// Counts the backdrop loads that reach the asset source.
class CountingSource final : public LoadingTest::Source
{
public:
    Ref<ZorvoEngine::Object> LoadResource(const std::string& path, System::ClassInfo* type) override
    {
        ++loads;
        return Source::LoadResource(path, type);
    }
    int loads = 0;
};

// The backdrop's load waits some frames for the catalogue. A stop during it (the login reset, the
// role window) drops what the load brings: nothing shows behind a login window that has gone. A
// start after the stop takes the running load on instead of beginning a second one beside it, and
// once the dropped load has ended a start loads afresh.
TEST(LoginBackdropTest, AStopDuringTheLoadDropsItsResultAndAStartAfterItTakesTheRunningLoadOn)
{
    using Game::LoginBackdrop;
    BehaviourTest::StartEngine();
    Tweening::Tweens::ResetForTests();
    const std::string root = LoadingTest::NewGameFolders("backdrop");
    CountingSource source;
    LoadingTest::InstallWithoutBundles(source);
    LoadingTest::ServePackagedAssets(source, {LoginBackdrop::kBackdropPrefab});
    for (auto& [url, served] : source.served)
        served.polls = 10;
    source.resources[std::string("res/") + LoginBackdrop::kBackdropPrefab] = "Backdrop";
    const Ref<LoginBackdrop> backdrop = LoginBackdrop::Instance();
    backdrop->Stop();
    const auto shown = [&] { return backdrop->CachedTransform()->get_childCount(); };
    struct Case
    {
        const char* name;
        bool startAgain;
        int loads;
        int shown;
    };
    for (const Case& c : {Case{"a stop", false, 1, 0}, Case{"a stop, then a start", true, 1, 1}})
    {
        LoadingTest::InstallWithoutBundles(source); // the catalogue is read again: the load waits
        source.loads = 0;
        backdrop->Start();
        BehaviourTest::Frames(3);
        ASSERT_TRUE(backdrop->loaded) << c.name;
        ASSERT_EQ(source.loads, 0) << c.name << ": the load did not wait";
        backdrop->Stop();
        if (c.startAgain)
            backdrop->Start();
        BehaviourTest::Frames(20);
        EXPECT_EQ(source.loads, c.loads) << c.name;
        EXPECT_EQ(shown(), c.shown) << c.name;
        EXPECT_EQ(!IsDead(backdrop->instance.Get()), c.shown == 1) << c.name;
        EXPECT_EQ(bool(backdrop->loaded), c.shown == 1) << c.name;
        EXPECT_EQ(backdrop->tween.Get() != nullptr, c.shown == 1) << c.name << ": the pop-in";

        backdrop->Stop();
        BehaviourTest::Frames(2);
        backdrop->Start();
        BehaviourTest::Frames(5);
        EXPECT_EQ(source.loads, c.loads + 1) << c.name;
        EXPECT_EQ(shown(), 1) << c.name << ": a start after the load";
        backdrop->Stop();
        BehaviourTest::Frames(2);
    }
    Game::CoroutineMgr::StopAll();
    Tweening::Tweens::ResetForTests();
    LoadingTest::Uninstall();
    std::filesystem::remove_all(root);
}
// From the login window's showing until its panel pops in, the loading window stands in front: the
// seconds the panel waits (and the backdrop's load) show the loading screen, never the backdrop's
// empty colour. A loading window already up (the start-up's, or the map's on the way back to the
// login) is kept, not opened again; the login closed before the pop-in takes it along.
TEST(LoginBackdropTest, TheLoadingWindowCoversThePanelUntilItPopsInOrTheLoginGoes)
{
    using Game::LoginBackdrop;
    BehaviourTest::StartEngine();
    Tweening::Tweens::ResetForTests();
    const std::string root = LoadingTest::NewGameFolders("backdrop-cover");
    CountingSource source;
    LoadingTest::InstallWithoutBundles(source);
    LoadingTest::ServePackagedAssets(source, {LoginBackdrop::kBackdropPrefab});
    source.resources[std::string("res/") + LoginBackdrop::kBackdropPrefab] = "Backdrop";
    RecordingGameUi ui;
    const Ref<LoginBackdrop> backdrop = LoginBackdrop::Instance();
    backdrop->Stop();
    struct Case
    {
        const char* name;
        bool loadingUp;  // the loading window shows when the login window does
        bool loginGoes;  // the login window closes before the pop-in
    };
    for (const Case& c : {Case{"a fresh login", false, false}, Case{"the loading window up", true, false},
                          Case{"the login gone first", false, true}})
    {
        if (c.loadingUp)
            ui.Open(Game::kWindowLoading, {});
        const int opens = ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, Game::kWindowLoading);
        backdrop->Start();
        EXPECT_TRUE(ui.IsShown(Game::kWindowLoading)) << c.name;
        EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, Game::kWindowLoading), opens + (c.loadingUp ? 0 : 1)) << c.name;
        // The backdrop loads and the panel waits its three seconds behind the loading window.
        BehaviourTest::Frames(5);
        Tweening::Tweens::Update(2.8f);
        EXPECT_TRUE(ui.IsShown(Game::kWindowLoading)) << c.name << ": 2.8 s on";
        EXPECT_TRUE(backdrop->Covering()) << c.name;
        if (c.loginGoes)
        {
            backdrop->Uncover();
            EXPECT_FALSE(ui.IsShown(Game::kWindowLoading)) << c.name;
            // A map entry's loading window opened after the login went is not the backdrop's.
            ui.Open(Game::kWindowLoading, {});
        }
        Tweening::Tweens::Update(0.3f);
        EXPECT_EQ(ui.IsShown(Game::kWindowLoading), c.loginGoes) << c.name << ": the panel popped in";
        EXPECT_FALSE(backdrop->Covering()) << c.name;
        ui.Close(Game::kWindowLoading);
        backdrop->Stop();
        BehaviourTest::Frames(2);
    }
    Game::CoroutineMgr::StopAll();
    Tweening::Tweens::ResetForTests();
    LoadingTest::Uninstall();
    std::filesystem::remove_all(root);
}
} // namespace
