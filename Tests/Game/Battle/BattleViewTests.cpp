// The presentation of battle units: the battle window's bars, deaths on screen, target markers, the
// moves onto, off and back to a place, and the flow's poses, walk-in, notice, markers, camera and
// stand points.

#include "BattleTestSupport.h"

#include "Game/Battle/BattleFlow.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Player/ScreenManager.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleSequence.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Characters/ActionPlayer.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/Battle/BattleSetup.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ConfigRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/UnitSpawner.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace Game
{
namespace
{
using BattleTest::Fixture;
using BattleTest::Place;
using System::Ref;
using Game::EffectData;
using System::String;
using ZorvoEngine::Vector3;

// The model animator as the models will install it: every call written down; the arrival and death
// animations end only when the test says so.
struct AnimatorLog
{
    std::vector<std::string> calls;
    std::vector<std::function<void()>> pendingEnds;
    bool holdEnds = true;

    void Install()
    {
        BattleModelAnimator& a = BattleUnitView::ModelAnimator();
        a.playState = [this](ZorvoEngine::GameObject&, int32_t s) { calls.push_back("state" + std::to_string(s)); };
        a.setPose = [this](ZorvoEngine::GameObject&, int32_t p) { calls.push_back("pose" + std::to_string(p)); };
        a.playArrival = [this](ZorvoEngine::GameObject&, std::function<void()> done) { End("arrival", std::move(done)); };
        a.playDeath = [this](ZorvoEngine::GameObject&, std::function<void()> done) { End("death", std::move(done)); };
    }
    void End(const char* what, std::function<void()> done)
    {
        calls.push_back(what);
        if (!done)
            return;
        if (holdEnds)
            pendingEnds.push_back(std::move(done));
        else
            done();
    }
    void FinishAll()
    {
        std::vector<std::function<void()>> ends = std::move(pendingEnds);
        pendingEnds.clear();
        for (auto& e : ends)
            e();
    }
    std::string Take()
    {
        std::string s;
        for (const std::string& c : calls)
            s += (s.empty() ? "" : " ") + c;
        calls.clear();
        return s;
    }
};

class BattleViewTest : public Fixture
{
protected:
    using Keys = std::vector<EffectTest::EffectSpawns::Key>;
    EffectTest::EffectSpawns spawns;
    void SetUp() override
    {
        Fixture::SetUp();
        Tweening::Tweens::ResetForTests();
        SetGameUi(&ui);
        animator.Install();
    }
    void TearDown() override
    {
        BattleUnitView::ModelAnimator() = BattleModelAnimator{};
        Tweening::Tweens::ResetForTests();
        SetGameUi(nullptr);
        ReplySink::ResetSeams();
        Fixture::TearDown();
    }
    void OpenBattleWindow() { window.emplace(); }
    std::vector<std::string> WindowCalls()
    {
        std::vector<std::string> lines = ReplySink::LinesOf("Win11View");
        ReplySink::Clear();
        return lines;
    }
    // Steps the tween kit through the seconds in 50 ms frames.
    static void Run(float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            Tweening::Tweens::Update(0.05f);
    }
    static Vector3 At(const BattleUnit& u) { return u.view->GetModelPosition(); }
    static Vector3 PlaceOf(uint8_t side, uint8_t slot) { return BattleScene::Instance()->GetUnitPosition(side, slot); }
    static void ExpectNear(Vector3 a, Vector3 b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    BattleScene* scene() { return BattleScene::Instance().Get(); }
    BattleFlow* flow() { return BattleFlow::Instance().Get(); }

    RecordingGameUi ui;
    std::optional<RecordingBattleWindow> window;
    AnimatorLog animator;
};

TEST_F(BattleViewTest, BarsAndPanelsReachTheBattleWindowOnlyForOwnUnits)
{
    BattleUnit& own = Place(0, 2, 1000, 250);
    BattleUnit& other = Place(1, 4, 1000, 1000);
    own.view->energy = 12000; // a full bar, never more
    own.view->RefreshHpBars();
    EXPECT_TRUE(WindowCalls().empty()) << "no window, no calls";

    OpenBattleWindow();
    own.view->RefreshHpBars();
    own.view->RefreshEnergyBar();
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"Win11View.SetCardHp(3, 0.25)", "Win11View.AnimateUnitHp(3, \"\", 0.25)",
                                                        "Win11View.SetCardEnergy(3, 1)"}));
    other.view->RefreshHpBars();
    other.view->RefreshEnergyBar();
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"Win11View.AnimateUnitHp(14, \"\", 1)"}));

    // Removal switches the own panel off and closes the inspected frame that shows the unit.
    window->selectedUnit = 14;
    other.view->Remove();
    own.view->Remove();
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"Win11View.HideUnitPanel()", "Win11View.DisableCard(3)"}));
    EXPECT_FALSE(own.view->HasLiveModel());
    EXPECT_FALSE(own.view->visible);
}

TEST_F(BattleViewTest, AUnitAtZeroDiesOnScreenOnceItsDeathAnimationEnds)
{
    struct Case
    {
        const char* name;
        uint32_t hp;
        bool withoutDeathAnim;
        bool marker;
        bool dead;
        bool removedAtOnce;
        const char* animation;
        std::vector<std::string> window;
    };
    const Case cases[] = {
        {"alive: back to standing", 400, false, true, false, false, "state1", {}},
        {"low: the weak stance", 300, false, false, false, false, "state2", {}},
        {"dies with its animation", 0, false, true, true, false, "death", {"Win11View.AddPlaceMarker(0, 5)"}},
        {"removed without animation", 0, true, false, true, true, "", {}},
    };
    OpenBattleWindow();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BattleUnit& u = Place(0, 5, 1000, 1000);
        u.view->slotMarkerOnExit = c.marker;
        u.view->removeWithoutDeathAnim = c.withoutDeathAnim;
        u.data.State.Hp = static_cast<int32_t>(c.hp);
        WindowCalls();
        animator.Take();
        EXPECT_EQ(u.view->SyncHpAndCheckDeath(), c.dead);
        EXPECT_EQ(u.view->hp, c.hp);
        EXPECT_EQ(animator.Take(), c.animation);
        std::vector<std::string> window = WindowCalls();
        if (c.removedAtOnce || c.dead)
            window.erase(std::remove(window.begin(), window.end(), "Win11View.DisableCard(6)"), window.end());
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(u.view->HasLiveModel(), !c.removedAtOnce);
        animator.FinishAll();
        EXPECT_EQ(u.view->HasLiveModel(), !c.dead);
    }
}

TEST_F(BattleViewTest, DeathAfterAnActionShiftsTheMarkedPositions)
{
    BattleUnit& u = Place(1, 0, 1000, 1000);
    flow()->markedPositions = {3, 5};
    EXPECT_FALSE(u.view->CheckDeathAfterAction());
    EXPECT_EQ(flow()->markedPositions, (std::vector<uint8_t>{3, 5}));

    u.view->hp = 0;
    u.view->removeWithoutDeathAnim = true; // not consulted here: the animation plays
    EXPECT_TRUE(u.view->CheckDeathAfterAction());
    EXPECT_TRUE(u.view->dead);
    EXPECT_EQ(flow()->markedPositions, (std::vector<uint8_t>{2, 4}));
    EXPECT_EQ(animator.Take(), "death");
    EXPECT_TRUE(u.view->HasLiveModel());
    animator.FinishAll();
    EXPECT_FALSE(u.view->HasLiveModel());
}

TEST_F(BattleViewTest, ADeathEndingAfterAResetLeavesTheNewModelAlone)
{
    BattleUnit& u = Place(0, 1, 1000, 1000);
    u.view->hp = 0;
    u.view->CheckDeathAfterAction();
    Ref<ZorvoEngine::GameObject> next = System::New<ZorvoEngine::GameObject>(String::New("Next"));
    u.view->SetModel(next);
    animator.FinishAll();
    EXPECT_EQ(u.view->GetModel().Get(), next.Get());

    // The same object given again (as the battle actor pool hands models back) is left alone too.
    u.view->hp = 0;
    u.view->CheckDeathAfterAction();
    u.view->Reset();
    u.view->SetModel(next);
    u.view->SetModelShown(true);
    animator.FinishAll();
    EXPECT_EQ(u.view->GetModel().Get(), next.Get());
    EXPECT_TRUE(u.view->IsShown());
}

TEST_F(BattleViewTest, TheTargetMarkerIsOneEffectPerSideUnderTheModel)
{
    BattleUnit& own = Place(0, 0);
    BattleUnit& other = Place(1, 0);
    own.view->ShowTargetMarker();
    own.view->ShowTargetMarker(); // the first is stopped
    other.view->ShowTargetMarker();
    EXPECT_EQ(spawns.keys, (Keys{{2, 4044}, {2, 4044}, {2, 4045}}));
    EXPECT_TRUE(spawns.records[0]->IsFinished()) << "the first is stopped";
    ASSERT_TRUE(own.view->markerEffect);
    const Ref<EffectData> marker = own.view->markerEffect;
    EXPECT_TRUE(marker->HasFlag(EffectData::kLoop));
    EXPECT_EQ(marker->parent.Get(), own.view->GetModel()->get_transform().Get());
    ASSERT_TRUE(marker->instance);
    EXPECT_EQ(marker->instance->get_transform()->get_parent().Get(), own.view->GetModel()->get_transform().Get());
    own.view->HideTargetMarker();
    EXPECT_FALSE(own.view->markerEffect);
    EXPECT_TRUE(marker->IsFinished());
    other.view->Remove(); // removal hides it
    EXPECT_FALSE(other.view->markerEffect);
}

TEST_F(BattleViewTest, ClearingTheSelectionDropsMarkersAndLeavesTheHeadBarsRedAndHidden)
{
    BattleUnit& own = Place(0, 0, 200, 50);
    BattleUnit& other = Place(1, 2);
    std::vector<Ref<HeadDisplay>> heads;
    for (BattleUnit* unit : {&own, &other})
    {
        const Ref<ZorvoEngine::GameObject> model = unit->view->GetModel();
        const Ref<ActorModel> actor = model->AddComponent<ActorModel>();
        unit->view->SetModel(model);
        heads.push_back(HeadDisplayManager::Create(Ref<ZorvoEngine::Component>(actor.Get())));
        ASSERT_TRUE(heads.back());
        actor->headDisplay = heads.back();
        ASSERT_EQ(unit->view->GetHeadDisplay(), heads.back());
    }
    own.view->ShowTargetMarker();
    own.view->ShowHpBar(true);
    ASSERT_TRUE(heads[0]->barRoot->get_gameObject()->get_activeSelf());

    scene()->ResetUnitViews();
    EXPECT_FALSE(own.view->markerEffect);
    for (const Ref<HeadDisplay>& head : heads)
    {
        EXPECT_EQ(head->barFill->get_color(), (ZorvoEngine::Color{1, 0, 0, 1}));
        EXPECT_FALSE(head->barRoot->get_gameObject()->get_activeSelf());
    }
    // The next hit shows the bar in that colour.
    own.view->hp = 20;
    own.view->RefreshHpBars();
    EXPECT_TRUE(heads[0]->barRoot->get_gameObject()->get_activeSelf());
    EXPECT_EQ(heads[0]->barFill->get_color(), (ZorvoEngine::Color{1, 0, 0, 1}));

    for (const Ref<HeadDisplay>& head : heads)
        HeadDisplayManager::Release(head);
    HeadDisplayManager::ResetForTests();
}

TEST_F(BattleViewTest, TheStandingPoseFollowsTheHitPointsAndClearsTheTurn)
{
    struct Case
    {
        uint32_t maxHp, hp;
        const char* state;
    };
    const Case cases[] = {{0, 0, "state1"}, {1000, 300, "state2"}, {1000, 310, "state1"}, {1000, 1, "state2"}};
    BattleUnit& u = Place(0, 0);
    for (const Case& c : cases)
    {
        u.view->maxHp = c.maxHp;
        u.view->hp = c.hp;
        u.view->GetModel()->get_transform()->set_localEulerAngles(Vector3{0, 90, 0});
        u.view->ResetPose();
        EXPECT_EQ(animator.Take(), c.state) << c.maxHp << " " << c.hp;
        ExpectNear(u.view->GetModel()->get_transform()->get_localEulerAngles(), Vector3{0, 0, 0});
    }
    u.view->Remove();
    u.view->ResetPose(); // no model: nothing
    EXPECT_EQ(animator.Take(), "");
}

TEST_F(BattleViewTest, MoveToWalksOverHalfTheSpeedAndEndsWithTheArrivalPose)
{
    BattleUnit& u = Place(0, 3);
    scene()->arrivalEffect = true;
    u.data.State.Value6 = 1; // the unit's arrival byte
    u.view->MoveTo(5, 2, 0, 4);
    EXPECT_TRUE(u.view->moving);
    EXPECT_EQ(animator.Take(), "state5");
    Run(0.2f);
    EXPECT_LT(At(u).z, 4.0f);
    Run(0.2f); // speed 0.8 x 0.5
    ExpectNear(At(u), Vector3{2, 0, 4});
    EXPECT_EQ(animator.Take(), "arrival");
    EXPECT_TRUE(u.view->moving) << "moving until the arrival pose ends";
    // The flash: at the model's world place, at the flow's rate, for speed x 2 seconds.
    ASSERT_FALSE(spawns.keys.empty());
    EXPECT_EQ(spawns.keys.back(), (EffectTest::EffectSpawns::Key{2, 4033}));
    const Ref<EffectData> flash = spawns.records.back();
    EXPECT_TRUE(flash->HasFlag(EffectData::kWorldOffset));
    ExpectNear(flash->positionOffset, u.view->GetModel()->get_transform()->get_position());
    EXPECT_FLOAT_EQ(flash->speed, 1.0f / 0.8f);
    EXPECT_EQ(flash->parent.Get(), u.view->GetModel()->get_transform().Get());
    animator.FinishAll();
    EXPECT_FALSE(u.view->moving);

    // Without the arrival byte no flash.
    const size_t effects = spawns.keys.size();
    u.data.State.Value6 = 0;
    u.view->MoveTo(4, 0, 0, 0);
    Run(0.4f);
    EXPECT_EQ(spawns.keys.size(), effects);
}

TEST_F(BattleViewTest, ReturnHomeTakesTheUnitsNumbersThenRemovesDiesOrWalksBack)
{
    OpenBattleWindow();
    BattleUnit& u = Place(0, 4, 1000, 1000);
    u.view->GetModel()->get_transform()->set_position(PlaceOf(0, 4));
    u.view->hitCount = 3;
    u.data.State.Hp = 500;
    u.data.State.Energy = 5000;
    u.view->ReturnHome();
    EXPECT_EQ(u.view->hitCount, 0);
    EXPECT_EQ(u.view->hp, 500u);
    EXPECT_EQ(u.view->energy, 5000);
    EXPECT_EQ(Tweening::Tweens::ActiveCount(), 0) << "already on its place";
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"Win11View.SetCardHp(5, 0.5)", "Win11View.AnimateUnitHp(5, \"\", 0.5)",
                                                        "Win11View.SetCardEnergy(5, 0.5)"}));

    u.view->GetModel()->get_transform()->set_position(PlaceOf(0, 4) + Vector3{0, 0, 3});
    u.view->ReturnHome();
    ExpectNear(u.view->homePosition, PlaceOf(0, 4));
    Run(0.4f);
    ExpectNear(At(u), PlaceOf(0, 4));

    u.view->leaving = true; // leaves even with hit points
    u.view->ReturnHome();
    EXPECT_FALSE(u.view->HasLiveModel());
    EXPECT_FALSE(u.view->dead);
}

// A model placed under its anchor starts behind its own side's line, facing the other side: the two
// sides start apart, each looking at the other.
TEST_F(BattleViewTest, EachSidesModelsStartBehindTheirOwnLineFacingTheOtherSide)
{
    const Ref<BattleStage> stage = scene()->sceneSlots;
    stage->CreateLoadRoutine()->MoveNext();
    for (uint8_t side = 0; side < 2; ++side)
    {
        BattleUnit& u = Place(side, 4, 1000, 1000);
        scene()->PlaceUnitModel(System::String::New("model"), u.view->GetModel(), stage->GetAnchorTransform(side, 4));
        const Ref<ZorvoEngine::Transform> model = u.view->GetModel()->get_transform();
        const float towardsOther = side == 0 ? 1.0f : -1.0f;
        // Behind the line: further from the other side than the place.
        EXPECT_LT((model->get_position().z - PlaceOf(side, 4).z) * towardsOther, -1.0f) << "side " << int(side);
        EXPECT_NEAR(model->get_forward().z, towardsOther, 1e-4f) << "side " << int(side);
        model->SetParent(nullptr, true);
    }
}

// A battle backdrop's special objects line up under the loaded stage, 90 units apart and shown; a
// dead one is passed over and keeps its place in the line; before the stage loads nothing moves.
TEST_F(BattleViewTest, ABackdropsPiecesLineUpUnderTheStageNinetyUnitsApart)
{
    const Ref<BattleStage> stage = scene()->sceneSlots;
    std::vector<Ref<ZorvoEngine::GameObject>> pieces;
    for (int i = 0; i < 3; ++i)
    {
        pieces.push_back(System::New<ZorvoEngine::GameObject>(System::String::New("Piece" + std::to_string(i))));
        pieces.back()->SetActive(false);
    }
    if (IsDead(stage->stage.Get()))
    {
        stage->LineUpPieces(pieces);
        EXPECT_TRUE(IsDead(pieces[0]->get_transform()->get_parent().Get()));
        EXPECT_FALSE(pieces[0]->get_activeSelf());
    }
    stage->CreateLoadRoutine()->MoveNext();
    ASSERT_FALSE(IsDead(stage->stage.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(pieces[1].Get()));
    stage->LineUpPieces(pieces);
    for (int i : {0, 2})
    {
        EXPECT_EQ(pieces[i]->get_transform()->get_parent().Get(), stage->stage->get_transform().Get()) << i;
        EXPECT_EQ(pieces[i]->get_transform()->get_localPosition().z, 90.0f * float(i)) << i;
        EXPECT_TRUE(pieces[i]->get_activeSelf()) << i;
        pieces[i]->get_transform()->SetParent(nullptr, false);
    }
}

TEST_F(BattleViewTest, AModelOnItsAnchorsPointIsHomeAndOneOffItWalksBackToThePlace)
{
    BattleUnit& u = Place(0, 4, 1000, 1000);
    u.data.State.Hp = 1000;
    const Ref<BattleStage> stage = scene()->sceneSlots;
    stage->CreateLoadRoutine()->MoveNext(); // the anchors are made before the first wait
    const Ref<ZorvoEngine::GameObject> anchor = stage->GetAnchor(0, 4);
    ASSERT_TRUE(anchor);
    // A turned and shifted stage: the place's world point is no plain offset.
    stage->root->get_transform()->set_localEulerAngles(Vector3{0, 30, 0});
    stage->stage->get_transform()->set_localPosition(Vector3{0.3f, 0, -22.5f});
    const Ref<ZorvoEngine::Transform> model = u.view->GetModel()->get_transform();
    model->SetParent(anchor->get_transform(), false);
    struct Case
    {
        Vector3 local;
        bool walks;
    };
    for (const Case& c : {Case{{0, 0, 0}, false}, Case{{0, 0, 3}, true}, Case{{0.001f, 0, 0}, true}, Case{{0, 0, 0}, false}})
    {
        model->set_localPosition(c.local);
        u.view->ReturnHome();
        EXPECT_EQ(Tweening::Tweens::ActiveCount() > 0, c.walks) << c.local.x << " " << c.local.z;
        Run(0.4f);
        ExpectNear(At(u), PlaceOf(0, 4));
    }
    EXPECT_TRUE(u.view->StandsOnAnchor());
    // Off its anchor the positions decide: on the place's point it is home, elsewhere it walks.
    model->SetParent(nullptr, true);
    EXPECT_FALSE(u.view->StandsOnAnchor());
    u.view->ReturnHome();
    EXPECT_EQ(Tweening::Tweens::ActiveCount(), 0);
    model->set_position(PlaceOf(0, 4) + Vector3{1, 0, 0});
    u.view->ReturnHome();
    EXPECT_GT(Tweening::Tweens::ActiveCount(), 0);
    Run(0.4f);
    ExpectNear(At(u), PlaceOf(0, 4));
    stage->root->get_transform()->set_localEulerAngles(Vector3{0, 0, 0});
    stage->stage->get_transform()->set_localPosition(Vector3{0, 0, 0});
}

TEST_F(BattleViewTest, EntrancesComeFromTheEntryOffsetAndExitsLeaveAlongIt)
{
    const Vector3 place = PlaceOf(0, 1);
    BattleUnit& a = Place(0, 1);
    a.view->PlayEntrance(2); // put there at once
    ExpectNear(At(a), place);

    a.view->PlayEntrance(3); // dropped from ten above
    ExpectNear(At(a), place + Vector3{0, 10, 0});
    Run(1.0f);
    ExpectNear(At(a), Vector3{place.x, 0, place.z});

    animator.Take();
    a.view->PlayEntrance(1);
    EXPECT_EQ(animator.Take(), "state4");
    Run(0.4f);
    ExpectNear(At(a), place);
    EXPECT_EQ(animator.Take(), "state1") << "kind 1 ends standing";

    // Exits: side 0 along +offset, side 1 along -offset; both end in a reset.
    const Vector3 offset = scene()->modelOffset;
    for (uint8_t side : {0, 1})
    {
        BattleUnit& u = Place(side, 7);
        const Vector3 from = PlaceOf(side, 7) + Vector3{0, 0, 1};
        u.view->GetModel()->get_transform()->set_position(from);
        Ref<ZorvoEngine::GameObject> model = u.view->GetModel();
        u.view->PlayExit(0);
        Run(0.4f);
        ExpectNear(model->get_transform()->get_position(), from + offset * (side == 1 ? -1.0f : 1.0f));
        EXPECT_FALSE(u.view->HasLiveModel());
        EXPECT_EQ(u.view->maxHp, 0u);
    }
    BattleUnit& gone = Place(1, 8);
    gone.view->Remove();
    gone.view->PlayExit(2); // no model: just the reset
    EXPECT_EQ(gone.view->maxHp, 0u);
}

TEST_F(BattleViewTest, QueuedEntrancesAndExitsPlayTogetherOnce)
{
    BattleUnit& a = Place(0, 0);
    BattleUnit& b = Place(0, 1);
    flow()->FlushEntryMoves(); // nothing queued
    flow()->QueueEntryMove(a.view, 0);
    flow()->QueueEntryMove(b.view, 2);
    flow()->QueueEntryMove(a.view, 2); // a view queued again takes the later kind
    flow()->FlushEntryMoves();
    ExpectNear(At(a), PlaceOf(0, 0));
    ExpectNear(At(b), PlaceOf(0, 1));
    EXPECT_TRUE(flow()->entryMoves.empty());

    flow()->QueueExitMove(b.view, 2);
    flow()->FlushExitMoves();
    EXPECT_FALSE(b.view->HasLiveModel());
    flow()->FlushExitMoves();
    EXPECT_TRUE(a.view->HasLiveModel());
}

TEST_F(BattleViewTest, PosesOfASideSkipLeavingAndEmptyUnits)
{
    struct Case
    {
        int32_t kind;
        const char* calls;
    };
    const Case cases[] = {{0, "pose0 state1"}, {1, "pose0 state1"}, {2, ""}, {3, ""}, {4, "state4"},
                          {5, ""},            {6, "arrival"},      {7, ""}};
    Place(1, 0);
    Place(1, 1).view->leaving = true;
    Place(1, 2).view->maxHp = 0;
    Place(0, 0); // the other side
    for (const Case& c : cases)
    {
        flow()->PlayPoseForSide(1, c.kind);
        EXPECT_EQ(animator.Take(), c.calls) << c.kind;
    }
    flow()->ResetPosesForSide(1);
    EXPECT_EQ(animator.Take(), "state1 state1 state1") << "every present unit, leaving or not";
}

TEST_F(BattleViewTest, TheWalkInWaitsForEachWalkerInPlaceOrder)
{
    animator.holdEnds = false;
    BattleUnit& a = Place(0, 2);
    BattleUnit& b = Place(0, 6);
    BattleUnit& away = Place(0, 4);
    away.view->leaving = true;
    Ref<System::IEnumerator> walk = flow()->CreateWalkInRoutine(0, 5);
    ASSERT_TRUE(walk->MoveNext()) << "waits for the first walker";
    EXPECT_TRUE(a.view->moving);
    EXPECT_TRUE(b.view->moving);
    EXPECT_FALSE(away.view->moving);
    Ref<System::IEnumerator> wait = System::As<System::IEnumerator>(walk->get_Current());
    ASSERT_TRUE(wait);
    EXPECT_TRUE(wait->MoveNext());
    Run(0.4f);
    EXPECT_FALSE(wait->MoveNext());
    ASSERT_TRUE(walk->MoveNext()); // the second walker, already there
    wait = System::As<System::IEnumerator>(walk->get_Current());
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_FALSE(walk->MoveNext());
    ExpectNear(At(a), PlaceOf(0, 2));
    ExpectNear(At(b), PlaceOf(0, 6));
    ExpectNear(At(away), Vector3{0, 0, 0});
}

TEST_F(BattleViewTest, TheOpeningWalksBothSidesInFromBehindTheirLinesBeforeTheFirstTurn)
{
    // Spawned models stand behind their own lines (the entry offset under their anchors): the
    // opening brings every eligible unit of both sides to its place at once and ends when all stand.
    BattleUnit& own = Place(0, 1);
    BattleUnit& other = Place(1, 4);
    BattleUnit& away = Place(1, 7);
    away.view->leaving = true;
    const Vector3 behind = scene()->modelOffset;
    own.view->GetModel()->get_transform()->set_position(PlaceOf(0, 1) + behind);
    other.view->GetModel()->get_transform()->set_position(PlaceOf(1, 4) - behind);
    away.view->GetModel()->get_transform()->set_position(PlaceOf(1, 7) - behind);
    Ref<System::IEnumerator> opening = flow()->CreateOpeningWalkInRoutine(5);
    ASSERT_TRUE(opening->MoveNext()) << "waits for the walkers";
    EXPECT_TRUE(own.view->moving);
    EXPECT_TRUE(other.view->moving);
    EXPECT_FALSE(away.view->moving);
    EXPECT_EQ(animator.Take(), "state5 state5");
    Ref<System::IEnumerator> wait = System::As<System::IEnumerator>(opening->get_Current());
    ASSERT_TRUE(wait);
    Run(0.4f);
    EXPECT_EQ(animator.Take(), "arrival arrival");
    EXPECT_TRUE(wait->MoveNext()) << "the arrival poses still play";
    animator.FinishAll();
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_FALSE(opening->MoveNext());
    ExpectNear(At(own), PlaceOf(0, 1));
    ExpectNear(At(other), PlaceOf(1, 4));
    ExpectNear(At(away), PlaceOf(1, 7) - behind);

    // A walker whose model goes away on the way does not hold the battle up; a field without
    // walkers opens at once.
    own.view->GetModel()->get_transform()->set_position(PlaceOf(0, 1) + behind);
    opening = flow()->CreateOpeningWalkInRoutine(5);
    ASSERT_TRUE(opening->MoveNext());
    wait = System::As<System::IEnumerator>(opening->get_Current());
    own.view->Remove();
    other.view->Remove();
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_FALSE(opening->MoveNext());
    EXPECT_FALSE(flow()->CreateOpeningWalkInRoutine(5)->MoveNext());
}

TEST_F(BattleViewTest, TheOpeningNoticeNamesBothPartiesInMoveOrder)
{
    ConfigTables::SetTextTable(ConfigTables::TextTable::New());
    ConfigTables::GetTextTable()->Add(21741, String::New("%112&0% against %112&1%"));
    PlayerData::Instance()->SetPlayerName(String::New("Me"));
    struct Case
    {
        const char* opponent;
        bool firstMove;
        bool partyMemberNotFirst;
        const char* notice;
    };
    const Case cases[] = {
        {"", true, false, nullptr},
        {"Them", true, false, "Me against Them"},
        {"Them", false, false, "Them against Me"},
        {"Them", true, true, nullptr},
    };
    for (const Case& c : cases)
    {
        ui.messages.clear();
        scene()->SetOpponentName(String::New(c.opponent));
        scene()->firstMoveSide = c.firstMove;
        Mod7Ctrl* party = Mod7Ctrl::Instance();
        party->Active = c.partyMemberNotFirst;
        party->State = c.partyMemberNotFirst ? 1 : 0;
        party->Members.at(0).Value0 = c.partyMemberNotFirst ? 99 : 0; // the player's id is 0
        flow()->opening = true;
        flow()->ShowOpeningNotice();
        EXPECT_FALSE(flow()->opening);
        if (!c.notice)
        {
            EXPECT_TRUE(ui.messages.empty()) << c.opponent;
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.notice);
        EXPECT_EQ(ui.messages[0].type, kMessageNotice);
    }
}

TEST_F(BattleViewTest, MarkersAreMadeOnceAndHiddenAtTheEnd)
{
    scene()->ShowMarkers();
    scene()->ShowMarkers();
    EXPECT_EQ(spawns.keys, (Keys{{2, 4036}, {2, 4037}}));
    ASSERT_TRUE(scene()->markerA && scene()->markerB);
    ExpectNear(scene()->markerA->instance->get_transform()->get_localPosition(), Vector3{0, 0, 5});
    ExpectNear(scene()->markerB->instance->get_transform()->get_localPosition(), Vector3{0, 0, -5});
    EXPECT_TRUE(scene()->markerA->HasFlag(EffectData::kLoop));
    scene()->HideMarkers();
    EXPECT_TRUE(scene()->markerA->HasFlag(EffectData::kStopped));
    EXPECT_FALSE(scene()->markerB->instance->get_activeSelf());
    scene()->ShowMarkers();
    EXPECT_FALSE(scene()->markerA->HasFlag(EffectData::kStopped));
    EXPECT_TRUE(scene()->markerA->instance->get_activeSelf());
    EXPECT_EQ(spawns.keys.size(), 2u);
}

TEST_F(BattleViewTest, CameraShakesTakeTheKindsDefaultsAndResetsGoToTheBattlePosition)
{
    Ref<CameraController> camera = HomeSceneManager::Instance()->GetCameraController();
    camera->shakes.clear();
    camera->moves.clear();
    flow()->ShakeCamera(2, true, 0);
    flow()->ShakeCamera(2, false, 1.5f);
    flow()->ShakeCamera(4, false, 1.0f); // no such kind
    ASSERT_EQ(camera->shakes.size(), 2u);
    ExpectNear(camera->shakes[0], Vector3{60, 0.5f, 0.4f});
    ExpectNear(camera->shakes[1], Vector3{60, 1.5f, 0.4f});
    flow()->ResetCamera();
    ASSERT_EQ(camera->moves.size(), 1u);
    ExpectNear(camera->moves[0].position, scene()->cameraBase);
    EXPECT_FLOAT_EQ(camera->moves[0].seconds, 0.8f * 0.2f);
    // A long battle keeps only the latest records, the newest last.
    for (size_t i = 0; i < 3 * CameraController::kRecordsKept; ++i)
    {
        camera->MoveTo(Vector3{static_cast<float>(i), 0, 0}, 1.0f);
        flow()->ShakeCamera(2, false, static_cast<float>(i + 1));
    }
    EXPECT_LE(camera->moves.size(), CameraController::kRecordsKept);
    EXPECT_LE(camera->shakes.size(), CameraController::kRecordsKept);
    EXPECT_FLOAT_EQ(camera->moves.back().position.x, 3.0f * CameraController::kRecordsKept - 1);
    EXPECT_FLOAT_EQ(camera->shakes.back().y, 3.0f * CameraController::kRecordsKept);
}

// Texts and markers stand where the home scene's camera shows their unit: a point at the centre of
// its view is the canvas's centre, a point to its right lies right of it, a unit's screen point is
// its place's canvas point, and a camera that is not the scene's changes nothing.
TEST_F(BattleViewTest, CanvasPointsComeFromTheHomeScenesCamera)
{
    const float width = ConfigTables::GetScreenWidth(), height = ConfigTables::GetScreenHeight(), scale = ConfigTables::GetUiScale();
    // The cameras see a screen of their own.
    const bool ownScreen = GetScreenManagerPtr() == nullptr;
    if (ownScreen)
        SetScreenManager(new ScreenManagerHeadless(1024, 768));
    ConfigTables::SetScreenWidth(1024);
    ConfigTables::SetScreenHeight(768);
    ConfigTables::SetUiScale(1.0f);
    Ref<HomeSceneManager> home = HomeSceneManager::Instance();
    home->CreateCameraController();
    const Ref<ZorvoEngine::Camera> camera = home->GetCamera();
    ASSERT_TRUE(camera);
    Ref<ZorvoEngine::GameObject> other = System::New<ZorvoEngine::GameObject>(String::New("OtherCamera"));
    other->AddComponent<ZorvoEngine::Camera>();
    other->get_transform()->set_position(Vector3{500, 500, 500});
    const Ref<ZorvoEngine::Transform> lens = camera->get_transform();
    Ref<ZorvoEngine::GameObject> probe = System::New<ZorvoEngine::GameObject>(String::New("Probe"));
    const Ref<ZorvoEngine::Transform> at = probe->get_transform();
    at->set_position(lens->TransformPoint(Vector3{0, 0, 10}));
    ExpectNear(BattleScene::WorldToCanvasPoint(at), Vector3{0, 0, 0});
    at->set_position(lens->TransformPoint(Vector3{2, 0, 10}));
    EXPECT_GT(BattleScene::WorldToCanvasPoint(at).x, 10.0f);
    at->set_position(scene()->GetUnitPosition(1, 4));
    ExpectNear(scene()->GetUnitScreenPoint(1, 4), BattleScene::WorldToCanvasPoint(at));
    EXPECT_EQ(BattleScene::WorldToCanvasPoint(nullptr).x, 0.0f);
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(probe.Get()));
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(other.Get()));
    ConfigTables::SetScreenWidth(width);
    ConfigTables::SetScreenHeight(height);
    ConfigTables::SetUiScale(scale);
    if (ownScreen)
        ReleaseScreenManager();
}

// A model's head display lies on a screen-space layer: with the battle's placement it stands at the
// canvas point of its head anchor, unturned, and follows the model as it moves.
TEST_F(BattleViewTest, HeadDisplaysStandAtTheCanvasPointsOfTheirAnchors)
{
    const float width = ConfigTables::GetScreenWidth(), height = ConfigTables::GetScreenHeight(), scale = ConfigTables::GetUiScale();
    const bool ownScreen = GetScreenManagerPtr() == nullptr;
    if (ownScreen)
        SetScreenManager(new ScreenManagerHeadless(1024, 768));
    ConfigTables::SetScreenWidth(1024);
    ConfigTables::SetScreenHeight(768);
    ConfigTables::SetUiScale(1.0f);
    Ref<HomeSceneManager> home = HomeSceneManager::Instance();
    home->CreateCameraController();
    const Ref<ZorvoEngine::Camera> camera = home->GetCamera();
    ASSERT_TRUE(camera);
    InstallHeadDisplayPlacement();

    Ref<ZorvoEngine::GameObject> object = System::New<ZorvoEngine::GameObject>(String::New("Figure"));
    Ref<ActorModel> model = object->AddComponent<ActorModel>();
    model->headAnchor = System::New<ZorvoEngine::GameObject>(String::New("HeadAnchor"));
    model->headAnchor->get_transform()->SetParent(object->get_transform(), false);
    model->headAnchor->get_transform()->set_localPosition(Vector3{0, 2, 0});
    const Ref<HeadDisplay> head = HeadDisplayManager::Create(Ref<ZorvoEngine::Component>(model.Get()));
    ASSERT_TRUE(head);
    const Ref<ZorvoEngine::Transform> lens = camera->get_transform();
    for (const Vector3 local : {Vector3{0, 0, 12}, Vector3{3, -1, 10}})
    {
        object->get_transform()->set_position(lens->TransformPoint(local));
        head->FollowTarget();
        const Vector3 expected = BattleScene::WorldToCanvasPoint(model->headAnchor->get_transform());
        ExpectNear(head->get_transform()->get_localPosition(), expected);
        const Vector3 turned = head->get_transform()->get_localEulerAngles();
        EXPECT_NEAR(turned.x + turned.y + turned.z, 0.0f, 1e-3f);
    }
    // Well inside the view, not at the anchor's world coordinates.
    EXPECT_LT(std::abs(head->get_transform()->get_localPosition().x), 512.0f);
    EXPECT_GT(head->get_transform()->get_localPosition().x, 10.0f);

    HeadDisplay::CanvasPoints() = nullptr;
    HeadDisplayManager::Release(head);
    HeadDisplayManager::ResetForTests();
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(object.Get()));
    ConfigTables::SetScreenWidth(width);
    ConfigTables::SetScreenHeight(height);
    ConfigTables::SetUiScale(scale);
    if (ownScreen)
        ReleaseScreenManager();
}

TEST_F(BattleViewTest, WithTheHomeScenesCameraRigTheMovesAndShakesArePlayedOnIt)
{
    Ref<HomeSceneManager> home = HomeSceneManager::Instance();
    home->CreateCameraController();
    const Ref<TouchCameraCtrl> rig = home->GetTouchCamera();
    ASSERT_TRUE(rig);
    ASSERT_TRUE(rig->GetCamera());
    const Ref<ZorvoEngine::Transform> lens = rig->GetCamera()->get_transform();
    const Vector3 rest = lens->get_localPosition();

    // A shake moves the rig's camera about where it stands, within the kind's strength (kind 2:
    // vibrato 60, strength 0.4 units), and ends there.
    flow()->ShakeCamera(2, false, 0.5f);
    float farthest = 0;
    for (int i = 0; i < 10; ++i)
    {
        Tweening::Tweens::Update(0.01f);
        const Vector3 p = lens->get_localPosition();
        farthest = std::max({farthest, std::abs(p.x - rest.x), std::abs(p.y - rest.y)});
        EXPECT_NEAR(p.z, rest.z, 1e-5f);
    }
    EXPECT_GT(farthest, 0.05f);
    EXPECT_LE(farthest, 0.4f + 1e-4f);
    Run(0.5f);
    ExpectNear(lens->get_localPosition(), rest);

    // The reset tweens the rig to the battle's camera point; a stop ends a move where it stands.
    const Ref<CameraController> camera = home->GetCameraController();
    camera->moves.clear();
    flow()->ResetCamera();
    Run(0.2f);
    ExpectNear(rig->CachedTransform()->get_position(), scene()->cameraBase);
    ASSERT_EQ(camera->moves.size(), 1u);
    // Once the rig stands still there, a reset moves nothing and records nothing.
    const Vector3 at = rig->CachedTransform()->get_position(), base = scene()->cameraBase;
    const bool atBase = at.x == base.x && at.y == base.y && at.z == base.z;
    EXPECT_TRUE(atBase);
    flow()->ResetCamera();
    EXPECT_EQ(camera->moves.size(), atBase ? 1u : 2u);
    EXPECT_EQ(Tweening::TweenIsActive(rig->GetTween()), !atBase);
    rig->CachedTransform()->set_position(Vector3{0, 0, 0});
    home->GetCameraController()->MoveTo(Vector3{10, 0, 0}, 1.0f);
    Run(0.5f);
    home->GetCameraController()->Restore();
    const Vector3 stopped = rig->CachedTransform()->get_position();
    EXPECT_GT(stopped.x, 0.0f);
    EXPECT_LT(stopped.x, 10.0f);
    Run(0.5f);
    ExpectNear(rig->CachedTransform()->get_position(), stopped);

    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(rig->get_gameObject().Get()));
    home->cameraController = nullptr;
}

TEST_F(BattleViewTest, TheFlowAttachesUnderTheBattleManagerWhereItStands)
{
    const Ref<ZorvoEngine::Transform> flowAt = flow()->CachedTransform();
    const Ref<ZorvoEngine::Transform> sceneAt = scene()->CachedTransform();
    const Ref<ZorvoEngine::Transform> before = flowAt->get_parent();
    sceneAt->set_position(Vector3{5, 0, 0});
    flowAt->set_position(Vector3{1, 2, 3});
    flow()->AttachToScene();
    EXPECT_EQ(flowAt->get_parent().Get(), sceneAt.Get());
    ExpectNear(flowAt->get_position(), Vector3{1, 2, 3});
    ExpectNear(flowAt->get_localPosition(), Vector3{-4, 2, 3});
    flowAt->SetParent(before, true);
    sceneAt->set_position(Vector3{0, 0, 0});
}

TEST_F(BattleViewTest, TheStandPointOfAnActionByKindSideAndCombo)
{
    BattleUnit& actor = Place(0, 1);
    BattleUnit& ownTarget = Place(0, 5);
    BattleUnit& enemy = Place(1, 5);
    actor.view->reach = 1.5f;
    ownTarget.view->radius = 0.5f;
    enemy.view->radius = 0.5f;
    ExpectNear(flow()->GetActionPosition(0, 0, actor.view, enemy.view, 1), PlaceOf(0, 1));
    ExpectNear(flow()->GetActionPosition(1, 0, actor.view, enemy.view, 1), scene()->GetCentrePosition());
    ExpectNear(flow()->GetActionPosition(2, 0, actor.view, enemy.view, 1), PlaceOf(1, 5) + Vector3{0, 0, -2});
    ExpectNear(flow()->GetActionPosition(2, 0, actor.view, ownTarget.view, 1), PlaceOf(0, 5) + Vector3{0, 0, 2});
    ExpectNear(flow()->GetActionPosition(2, 0, actor.view, enemy.view, -1), PlaceOf(1, 5) + Vector3{0, 0, 2});
    flow()->combo = true;
    ExpectNear(flow()->GetActionPosition(0, 0, actor.view, enemy.view, 1), PlaceOf(0, 1) + Vector3{-1, 0, 0});
    ExpectNear(flow()->GetActionPosition(0, 1, actor.view, enemy.view, 1), PlaceOf(0, 1) + Vector3{1, 0, 0});
    ExpectNear(flow()->GetActionPosition(0, 2, actor.view, enemy.view, 1), PlaceOf(0, 1));
    flow()->combo = false;
}
// ---- Hits and popups ----

// The popups the window was asked to show, one string per call ("style:label:number | ...").
std::vector<std::string> PopupCalls()
{
    std::vector<std::string> shown;
    for (const ReplyCall& c : ReplySink::Calls())
        if (c.controller == "Win11View" && c.operation == "PlayFloatTexts")
            shown.push_back(c.args.at(1).substr(1, c.args.at(1).size() - 2));
    ReplySink::Clear();
    return shown;
}

TargetResult Hit(uint8_t reaction, uint8_t result, uint8_t special, int32_t damage, int32_t damageNumbers, int32_t heal = 0,
                 int32_t healNumbers = 0)
{
    TargetResult t;
    t.outcome = reaction;
    t.resultCode = result;
    t.captureResult = special;
    t.damageDealt = damage;
    t.hitSum = damageNumbers;
    t.healAmount = heal;
    t.healCount = healNumbers;
    return t;
}

class BattleHitTest : public BattleViewTest
{
protected:
    void SetUp() override
    {
        BattleViewTest::SetUp();
        OpenBattleWindow();
        ConfigTables::SetTextTable(ConfigTables::TextTable::New());
        for (int32_t id : {20874, 20875, 20876, 21467})
            ConfigTables::GetTextTable()->Add(id, String::New("T" + std::to_string(id)));
        // A hit-effect table the hits below do not name: their effect rows are missing.
        TimedCueRow unused{};
        unused.id = 60000;
        ConfigTables::BuildActionAnimTable(System::Array<TimedCueRow>::From({unused}));
        camera = HomeSceneManager::Instance()->GetCameraController();
        camera->shakes.clear();
    }
    Ref<CameraController> camera;
};

TEST_F(BattleHitTest, AHitShowsItsReactionLabelAndNumbersAndKeepsHitPointsInStep)
{
    struct Case
    {
        const char* name;
        TargetResult hit;
        uint32_t hpBefore;
        int32_t hitsExpected;
        uint32_t hpAfter;
        const char* animation;
        size_t shakes;
        std::vector<std::string> popups;
        bool leaving;
    };
    const Case cases[] = {
        {"reaction 0: nothing", Hit(0, 2, 0, 300, 3), 1000, 1, 1000, "", 0, {}, false},
        {"reaction 3: nothing", Hit(3, 2, 0, 300, 3), 1000, 1, 1000, "", 0, {}, false},
        {"shove: an empty popup", Hit(1, 2, 0, 300, 3), 1000, 1, 1000, "", 0, {"0::"}, false},
        {"three equal numbers", Hit(2, 2, 0, 300, 3), 1000, 1, 700, "state7", 1, {"2::100 | 2::100 | 2::100"}, false},
        {"never below 0", Hit(5, 2, 0, 300, 1), 200, 1, 0, "state7", 1, {"2::300"}, false},
        {"one part of two hits", Hit(2, 2, 0, 300, 1), 1000, 2, 850, "state2 state7", 1, {"2::150"}, false},
        {"kind 18: fixed effect, no shake", Hit(2, 18, 0, 100, 1), 1000, 1, 900, "", 0, {"18::100"}, false},
        {"kind 16: no animation", Hit(2, 16, 0, 100, 1), 1000, 1, 900, "", 1, {"16::100"}, false},
        {"heals up to the maximum", Hit(2, 2, 0, 0, 0, 50, 2), 980, 1, 1000, "state7", 1, {"3::25 | 3::25"}, false},
        {"leaves: label first", Hit(2, 2, 1, 100, 1), 1000, 1, 900, "state7", 1, {"1:T20875: | 2::100"}, true},
        {"shoved with a label", Hit(2, 2, 2, 0, 0), 1000, 1, 1000, "", 0, {"1:T20876:"}, false},
        {"label 3", Hit(4, 2, 3, 0, 0), 1000, 1, 1000, "", 0, {"1:T20874:"}, false},
        {"label 4", Hit(4, 2, 4, 0, 0), 1000, 1, 1000, "", 0, {"1:T21467:"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BattleUnit& u = Place(1, 3, 1000, c.hpBefore);
        u.view->hitCount = 0;
        u.view->leaving = false;
        camera->shakes.clear();
        animator.Take();
        ReplySink::Clear();
        u.view->TakeHit(true, 0, 0x20005, c.hit, c.hitsExpected, 2);
        EXPECT_EQ(u.view->hitCount, 1);
        EXPECT_EQ(u.view->hp, c.hpAfter);
        EXPECT_EQ(animator.Take(), c.animation);
        EXPECT_EQ(camera->shakes.size(), c.shakes);
        EXPECT_EQ(PopupCalls(), c.popups);
        EXPECT_EQ(u.view->leaving, c.leaving);
    }
}

// A hit plays its hit-effect row's battle effect under the hit model at the flow's rate; the same
// row placed in the world stands at the model's place; row 0 and a row the table lacks show nothing.
TEST_F(BattleHitTest, AHitPlaysItsHitEffectRowOnTheHitModel)
{
    TimedCueRow row{};
    row.id = 5;
    row.value2 = 4101;
    ConfigTables::BuildActionAnimTable(System::Array<TimedCueRow>::From({row}));
    BattleUnit& u = Place(1, 3, 1000, 1000);
    u.view->GetModel()->get_transform()->set_position(Vector3{2, 0, 6});
    EffectManager::ResetForTests();
    spawns.Clear();
    u.view->TakeHit(true, 0, 0x20005, Hit(2, 2, 0, 100, 1), 1, 0);
    ASSERT_EQ(spawns.keys, (Keys{{2, 4101}}));
    EXPECT_EQ(spawns.records[0]->parent.Get(), u.view->GetModel()->get_transform().Get());
    EXPECT_FLOAT_EQ(spawns.records[0]->speed, 1.0f / flow()->GetSpeed());
    spawns.Clear();
    u.view->PlayEffectRow(5, 0, false, false);
    ASSERT_EQ(spawns.keys, (Keys{{2, 4101}}));
    EXPECT_EQ(spawns.records[0]->parent.Get(), nullptr);
    ExpectNear(spawns.records[0]->positionOffset, Vector3{2, 0, 6});
    spawns.Clear();
    u.view->TakeHit(true, 0, 0x20000, Hit(2, 2, 0, 100, 1), 1, 0);
    u.view->TakeHit(true, 0, 0x20006, Hit(2, 2, 0, 100, 1), 1, 0);
    EXPECT_TRUE(spawns.keys.empty());
}

// An action's entries name hit-effect rows: what its unit preloads are those rows' battle effects,
// not the row ids (which name no effect content); empty entries and missing rows add none.
TEST_F(BattleHitTest, AnActionPreloadsTheEffectsOfTheHitEffectRowsItNames)
{
    TimedCueRow strike{};
    strike.id = 1;
    strike.value2 = 4101;
    TimedCueRow gale{};
    gale.id = 2;
    gale.value2 = 4102;
    ConfigTables::BuildActionAnimTable(System::Array<TimedCueRow>::From({strike, gale}));
    BattleActionRow row{};
    row.parts = System::Array<ActionPart>::New(5);
    (*row.parts)[0].value1 = 2;
    (*row.parts)[0].value2 = 1;
    (*row.parts)[2].value1 = 9;
    (*row.parts)[3].value1 = 1;
    EXPECT_EQ(BattleUnit::ActionEffectIds(row), (std::vector<uint16_t>{4102, 4101}));
    EXPECT_TRUE(BattleUnit::ActionEffectIds(BattleActionRow{}).empty());
}

TEST_F(BattleHitTest, ShowHitsHitsEveryListedUnitAndPlaysTheAreaEffectOnce)
{
    BattleActionRow row{};
    row.parts = System::Array<ActionPart>::New(5);
    (*row.parts)[1].value1 = 5; // the hit effect at index 1: row 5, attach point 2
    (*row.parts)[1].value2 = 2;
    (*row.parts)[3].value1 = 901; // the area effect
    row.value12 = 3;              // area pattern: the middle place of the first target's row
    row.value22 = 2;              // shake kind of a hit
    auto HitAt = [](uint8_t slot, int32_t damage) {
        TargetResult t = Hit(2, 2, 0, damage, 1);
        t.side = 1;
        t.slot = slot;
        return t;
    };
    BattleUnit& a = Place(1, 3, 1000, 1000);
    BattleUnit& b = Place(1, 8, 1000, 1000);
    const std::vector<TargetResult> hits{HitAt(3, 100), HitAt(8, 300)};
    EffectManager::ResetForTests();
    animator.Take();

    EXPECT_EQ(flow()->ShowHits(hits, row, 1, 1, true), 0); // no variation asked
    EXPECT_EQ(a.view->hp, 900u);
    EXPECT_EQ(b.view->hp, 700u);
    EXPECT_EQ(a.view->hitCount, 1);
    EXPECT_EQ(animator.Take(), "state7 state7"); // both react
    EXPECT_EQ(camera->shakes.size(), 2u);
    ASSERT_EQ(spawns.keys, (Keys{{2, 901}}));
    EXPECT_TRUE(spawns.records[0]->HasFlag(EffectData::kWorldOffset));

    // The area effect's place by pattern: row middle, column middle, centre, else the target itself.
    const struct
    {
        uint8_t pattern, slot, place;
    } places[] = {{3, 3, 4}, {3, 8, 7}, {5, 3, 3}, {5, 8, 5}, {8, 0, 4}};
    for (const auto& p : places)
        ExpectNear(flow()->AreaEffectPosition(HitAt(p.slot, 0), p.pattern), PlaceOf(1, p.place));
    b.view->GetModel()->get_transform()->set_position(Vector3{3, 1, 2});
    ExpectNear(flow()->AreaEffectPosition(HitAt(8, 0), 4), Vector3{3, 1, 2});

    // Flag 4: no reaction; flag 5: a variation 1-3; without showArea no area effect.
    row.value28 = (1 << 3) | (1 << 4);
    spawns.Clear();
    const int32_t variation = flow()->ShowHits({HitAt(3, 100)}, row, 1, 1, false);
    EXPECT_GE(variation, 1);
    EXPECT_LE(variation, 3);
    EXPECT_EQ(animator.Take(), "");
    EXPECT_EQ(a.view->hp, 800u);
    EXPECT_TRUE(spawns.keys.empty());
}

TEST_F(BattleHitTest, TheKnockBackDeathRunsOnlyOnTheLastHitToZero)
{
    struct Case
    {
        const char* name;
        int32_t deathKind;
        uint8_t side;
        uint8_t result;
        int32_t hitsExpected;
        uint32_t hp;
        bool dies;
    };
    const Case cases[] = {
        {"not asked", 0, 1, 4, 1, 100, false},  {"other result kind", 3, 1, 2, 1, 100, false},
        {"not the last hit", 3, 1, 4, 2, 100, false}, {"hit points left", 3, 1, 4, 1, 500, false},
        {"thrown away from side 1", 3, 1, 4, 1, 100, true}, {"thrown away from side 0", 3, 0, 4, 1, 100, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BattleUnit& u = Place(c.side, 0, 1000, c.hp);
        Ref<ZorvoEngine::Transform> t = u.view->GetModel()->get_transform();
        t->set_position(Vector3{1, 0, 2});
        u.view->hitCount = 0;
        u.view->deathTween = nullptr;
        u.view->TakeHit(false, c.deathKind, 0, Hit(2, c.result, 0, 300, 1), c.hitsExpected, 0);
        EXPECT_EQ(static_cast<bool>(u.view->deathTween), c.dies);
        if (!c.dies)
            continue;
        Run(1.0f); // halfway: five pieces up the arc
        ExpectNear(t->get_position(), Vector3{1, 5, 2 + (c.side == 1 ? 15.0f : -15.0f)});
        Run(1.0f);
        ExpectNear(t->get_position(), Vector3{1, 0, 2 + (c.side == 1 ? 30.0f : -30.0f)});
    }

    // Kind 1 slides the model back 30 along its parent's depth; kind 2 also spins without end.
    BattleUnit& u = Place(0, 1, 1000, 100);
    u.view->TakeHit(false, 2, 0, Hit(2, 4, 0, 300, 1), 1, 0);
    Ref<Tweening::Tween> spin = u.view->deathTween;
    ASSERT_TRUE(spin);
    Run(2.0f);
    ExpectNear(u.view->GetModel()->get_transform()->get_localPosition(), Vector3{0, 0, -30});
    EXPECT_TRUE(spin->IsPlaying());
    u.view->StopTweens();
    EXPECT_FALSE(spin->IsActive());
}

TEST_F(BattleHitTest, StatusPopupsShowOneTickAtATimeAndSkipEmptyOnes)
{
    BattleUnit& u = Place(0, 2);
    EffectList ticks = EffectList::Make(std::vector<EffectResult>{
        {0, 1, 9, nullptr},                 // none
        {1, 1, 0, nullptr},                 // a zero amount
        {1, 4, 35, nullptr},                // a number
        {3, 5, 7, String::New("Atk")},      // a labelled gain
        {3, 5, -2, String::New("Def")},     // a labelled loss
        {5, 6, 77, String::New("Burn")},    // an effect row with its label
        {4, 1, 10, nullptr},                // nothing of its own
    });
    Ref<System::IEnumerator> popups = u.view->ShowPopups(ticks);
    std::vector<std::string> shown;
    int32_t waits = 0;
    while (popups->MoveNext())
    {
        ++waits;
        for (const std::string& p : PopupCalls())
            shown.push_back(p);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"4::35", "5:Atk:+7", "5:Def:-2", "6:Burn:"}));
    EXPECT_EQ(waits, 4);

    // Reactions after the action: the popups' time, a shove's, or none.
    EXPECT_FLOAT_EQ(u.view->ShowEntryReaction(Hit(2, 2, 0, 0, 0)), 0.0f) << "no ticks";
    TargetResult withTicks = Hit(2, 2, 0, 0, 0);
    withTicks.effects = ticks;
    EXPECT_FLOAT_EQ(u.view->ShowEntryReaction(withTicks), 7 * 0.8f * 0.5f);
    withTicks.outcome = 1;
    EXPECT_FLOAT_EQ(u.view->ShowEntryReaction(withTicks), 0.8f * 0.5f);
    withTicks.outcome = 3;
    EXPECT_FLOAT_EQ(u.view->ShowEntryReaction(withTicks), 0.0f);

    // Lists one after another.
    auto lists = SharedList<EffectList>::Make({ticks, ticks});
    Ref<System::IEnumerator> all = u.view->ShowPopupLists(lists);
    int32_t steps = 0;
    while (all->MoveNext())
        ++steps;
    EXPECT_EQ(steps, 2);
}
// ---- Action steps ----

// The part's action row changed by `edit`.
template<class Edit>
void EditRow(FightPart& p, Edit edit)
{
    BattleActionRow row = p.row;
    edit(row);
    p.SetRow(row);
}

// A record: part 0 acts from (side, slot) on the listed targets with an action of this approach.
FightPart Part(uint8_t side, uint8_t slot, uint16_t actionId, uint8_t approachMode, uint8_t moveKind,
               std::vector<TargetResult> targets)
{
    FightPart p;
    sFightInfo::InitPart(p);
    p.side = side;
    p.slot = slot;
    BattleActionRow row{};
    row.id = actionId;
    row.value19 = approachMode;
    row.value20 = moveKind;
    p.SetRow(row);
    *p.targets = std::move(targets);
    return p;
}

TargetResult At2(uint8_t side, uint8_t slot, uint8_t outcome = 2)
{
    TargetResult t;
    t.side = side;
    t.slot = slot;
    t.outcome = outcome;
    t.resultCode = 2;
    return t;
}

class BattleStepTest : public BattleHitTest
{
protected:
    sFightInfo Record(const FightPart& p0, const FightPart& p1 = FightPart{}, const FightPart& p2 = FightPart{})
    {
        sFightInfo info = sFightInfo::Init();
        info.parts[0] = p0;
        if (p1.targets)
            info.parts[1] = p1;
        if (p2.targets)
            info.parts[2] = p2;
        return info;
    }
};

// Step 12 without an approach puts the actor on its place; one standing on its anchor's point stays
// exactly there.
TEST_F(BattleStepTest, AnActorThatDidNotMoveReturnsToItsPlaceAndOneOnItsAnchorStaysOnIt)
{
    BattleUnit& actor = Place(0, 1, 1000, 1000);
    const Ref<BattleStage> stage = scene()->sceneSlots;
    stage->CreateLoadRoutine()->MoveNext();
    stage->root->get_transform()->set_localEulerAngles(Vector3{0, 30, 0});
    stage->stage->get_transform()->set_localPosition(Vector3{0.3f, 0, -22.5f});
    const sFightInfo record = Record(Part(0, 1, 7, 0, 0, {}));
    const Ref<ZorvoEngine::Transform> model = actor.view->ModelTransform();

    model->set_position(PlaceOf(0, 1) + Vector3{2, 0, 1});
    EXPECT_FLOAT_EQ(actor.view->RunStep(12, record), 0.0f);
    ExpectNear(At(actor), PlaceOf(0, 1));
    ExpectNear(actor.view->homePosition, PlaceOf(0, 1));

    model->SetParent(stage->GetAnchorTransform(0, 1), false);
    model->set_localPosition(Vector3{0, 0, 0});
    EXPECT_FLOAT_EQ(actor.view->RunStep(12, record), 0.0f);
    const Vector3 local = model->get_localPosition();
    EXPECT_TRUE(local.x == 0 && local.y == 0 && local.z == 0);
    ExpectNear(actor.view->homePosition, PlaceOf(0, 1));
    model->SetParent(nullptr, true);
    stage->root->get_transform()->set_localEulerAngles(Vector3{0, 0, 0});
    stage->stage->get_transform()->set_localPosition(Vector3{0, 0, 0});
}

TEST_F(BattleStepTest, TheActorApproachesByItsMoveKindAndStepTwoWaitsHalfTheSpeed)
{
    struct Case
    {
        const char* name;
        uint8_t moveKind;
        const char* animation;
        float standZ; // offset from the target's place
        bool hidden;  // vanished while it moves
    };
    const Case cases[] = {
        {"walks", 0, "state4", -1.0f, false},
        {"runs", 1, "state5", -1.0f, false},
        {"vanishes in front", 2, "", -1.0f, true},
        {"vanishes behind", 3, "", 1.0f, true},
        {"does not move", 4, "", 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BattleUnit& actor = Place(0, 1);
        BattleUnit& target = Place(1, 4);
        actor.view->reach = 0.5f;
        target.view->radius = 0.5f;
        animator.Take();
        const sFightInfo info = Record(Part(0, 1, 7, 2, c.moveKind, {At2(1, 4)}));
        EXPECT_FLOAT_EQ(actor.view->RunStep(2, info), 0.4f);
        EXPECT_EQ(animator.Take(), c.animation);
        EXPECT_EQ(!actor.view->GetModel()->get_activeSelf(), c.hidden);
        Run(0.4f);
        if (c.moveKind < 4)
        {
            ExpectNear(At(actor), PlaceOf(1, 4) + Vector3{0, 0, c.standZ});
            ExpectNear(actor.view->homePosition, PlaceOf(1, 4) + Vector3{0, 0, c.standZ});
            EXPECT_EQ(animator.Take(), "state1") << "standing on arrival";
        }
        else
            ExpectNear(At(actor), Vector3{0, 0, 0});
        EXPECT_TRUE(actor.view->GetModel()->get_activeSelf());
    }
}

TEST_F(BattleStepTest, AnActionlessRecordShowsNothingAndSelfTargetsStayOrTakeTheMiddle)
{
    BattleUnit& actor = Place(0, 1);
    EXPECT_FLOAT_EQ(actor.view->RunStep(2, Record(Part(0, 1, 0, 2, 0, {At2(1, 4)}))), 0.0f);
    EXPECT_FLOAT_EQ(actor.view->RunStep(4, Record(Part(0, 1, 0, 2, 0, {At2(1, 4)}))), 0.0f);
    EXPECT_TRUE(WindowCalls().empty());
    EXPECT_EQ(animator.Take(), "");

    FightPart self = Part(0, 1, 7, 2, 0, {At2(0, 1)});
    EXPECT_FLOAT_EQ(actor.view->RunStep(2, Record(self)), 0.0f);
    ExpectNear(At(actor), Vector3{0, 0, 0});
    EditRow(self, [&](BattleActionRow& r) { r.value7 = 3; }); // a special action takes the middle of its own side
    EXPECT_FLOAT_EQ(actor.view->RunStep(2, Record(self)), 0.0f);
    ExpectNear(At(actor), PlaceOf(0, 4));
}

TEST_F(BattleStepTest, ComboPartnersStandSideBySideOnlyWithEqualApproachModes)
{
    BattleUnit& actor = Place(0, 1);
    BattleUnit& partner = Place(0, 2);
    Place(1, 4);
    flow()->combo = true;
    for (const bool equal : {true, false})
    {
        SCOPED_TRACE(equal ? "equal modes" : "different modes");
        const FightPart p0 = Part(0, 1, 7, 2, 0, {At2(1, 4)});
        const FightPart p1 = Part(0, 2, 8, equal ? 2 : 3, 0, {At2(1, 4)});
        const sFightInfo info = Record(p0, p1);
        partner.view->RunStep(1, info);
        actor.view->RunStep(2, info);
        Run(0.4f);
        const Vector3 front = PlaceOf(1, 4);
        EXPECT_FLOAT_EQ(At(actor).x, front.x + (equal ? -1.0f : 0.0f));
        EXPECT_FLOAT_EQ(At(partner).x, front.x + (equal ? 1.0f : 0.0f));
    }
    flow()->combo = false;
}

TEST_F(BattleStepTest, StrikesHitTheirTargetsAtOnceAndTheActorWaitsForItsPartner)
{
    BattleUnit& actor = Place(0, 1);
    BattleUnit& t1 = Place(1, 3, 1000, 1000);
    BattleUnit& t2 = Place(1, 5, 1000, 1000);
    TargetResult h1 = At2(1, 3);
    h1.damageDealt = 500;
    h1.hitSum = 1;
    TargetResult h2 = At2(1, 5);
    h2.damageDealt = 250;
    h2.hitSum = 1;
    FightPart p0 = Part(0, 1, 7, 0, 0, {h1, h2});
    EditRow(p0, [](BattleActionRow& r) {
        r.value7 = 4; // a special action: sound, panels and its name
        r.nameTextId = 5100;
    });
    EXPECT_FLOAT_EQ(actor.view->RunStep(4, Record(p0)), 0.0f);
    EXPECT_EQ(t1.view->hp, 500u);
    EXPECT_EQ(t2.view->hp, 750u);
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"Win11View.SetCardEnergy(2, 0)", "Win11View.SelectCard(-1)",
                                                        "Win11View.ShowBattleTextById(5100)",
                                                        "Win11View.PlayFloatTexts(13, \"2::500\")",
                                                        "Win11View.AnimateUnitHp(13, \"\", 0.5)",
                                                        "Win11View.PlayFloatTexts(15, \"2::250\")",
                                                        "Win11View.AnimateUnitHp(15, \"\", 0.75)"}));

    // With a partner in use the actor waits for the longer strike.
    BattleUnit& partner = Place(0, 2);
    const sFightInfo combo = Record(Part(0, 1, 7, 0, 0, {}), Part(0, 2, 8, 0, 0, {}));
    flow()->partnerStrikeTime = 1.0f;
    EXPECT_FLOAT_EQ(actor.view->RunStep(4, combo), 0.8f);
    EXPECT_FLOAT_EQ(partner.view->RunStep(3, combo), 0.0f);
    EXPECT_FLOAT_EQ(flow()->partnerStrikeTime, 0.0f);
}

// A model with an action player strikes through its animation: code 12 plays clips 1 and 2, the step
// waits their time, and their three hits (two in clip 1, one in clip 2) each take a third of the damage
// as the clips play; the reaction waits 0.333 s per hit; the return clears the player, dealing what it
// still owed first.
TEST_F(BattleStepTest, AnAnimatedStrikeDealsItsHitsAsItsClipsPlay)
{
    ModelTimingRow row;
    row.InitDefaults();
    row.Id = 301;
    row.timings->set_Item(1, ModelTiming{500, 2});
    row.timings->set_Item(2, ModelTiming{300, 1});
    ConfigTables::FillModelTimingRows({row});
    BattleUnit& actor = Place(0, 1);
    actor.view->GetModel()->AddComponent<ActorModel>()->displayId = 301;
    BattleScene::AddActionPlayer(actor.view->GetModel());
    BattleScene::AddActionPlayer(actor.view->GetModel());
    ASSERT_EQ(actor.view->GetModel()->GetComponents<Game::ActionPlayer>()->GetLength(), 1);
    const Ref<Game::ActionPlayer> player = actor.view->GetModel()->GetComponent<Game::ActionPlayer>();
    BattleUnit& target = Place(1, 3, 1000, 1000);
    TargetResult hit = At2(1, 3);
    hit.damageDealt = 600;
    hit.hitSum = 1;
    FightPart p0 = Part(0, 1, 7, 0, 0, {hit});
    EditRow(p0, [&](BattleActionRow& r) { r.value18 = 12; });

    const float speed = flow()->GetSpeed();
    EXPECT_FLOAT_EQ(actor.view->RunStep(4, Record(p0)), 0.8f * speed);
    EXPECT_EQ(player->GetHitTotal(), 3);
    EXPECT_EQ(player->CurrentClip(), 1);
    EXPECT_EQ(target.view->hp, 1000u) << "no hit before the clip reaches it";
    const struct
    {
        float seconds;
        uint32_t hp;
        int32_t clip;
    } frames[] = {{0.2f, 800, 1}, {0.15f, 600, 1}, {0.25f, 600, 2}, {0.1f, 400, 2}, {0.2f, 400, 0}};
    for (const auto& f : frames)
    {
        player->Advance(f.seconds);
        EXPECT_EQ(target.view->hp, f.hp);
        EXPECT_EQ(player->CurrentClip(), f.clip);
    }
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(actor.view->RunStep(9, Record(FightPart{}, FightPart{}, p0)), 3 * 0.333f * speed);

    // Cleared mid-strike, the player deals its owed hits first.
    BattleUnit& second = Place(1, 4, 1000, 1000);
    hit.slot = 4;
    FightPart again = Part(0, 1, 7, 0, 0, {hit});
    EditRow(again, [&](BattleActionRow& r) { r.value18 = 12; });
    actor.view->RunStep(4, Record(again));
    player->Advance(0.2f);
    EXPECT_EQ(second.view->hitCount, 1);
    actor.view->RunStep(12, Record(again));
    EXPECT_EQ(second.view->hitCount, 2) << "back home (its count reset), it takes the two hits still owed";
    EXPECT_EQ(player->GetHitTotal(), 0);

    // Without an animation code the targets are hit at once and the strike takes no time.
    BattleUnit& third = Place(1, 5, 1000, 1000);
    hit.slot = 5;
    EXPECT_FLOAT_EQ(actor.view->RunStep(4, Record(Part(0, 1, 7, 0, 0, {hit}))), 0.0f);
    EXPECT_EQ(third.view->hp, 400u);
    ConfigTables::FillModelTimingRows({});
}

// The close-up camera is a camera of the engine.
const bool gCloseUpCameraRegistered = BehaviourTest::AddClassRegistration(&RegisterCameraClass);

// A special action's strike closes up on the actor: the close-up camera sees layer 11 only, stands
// beside the actor's model (whose objects go on layer 11) and pushes in over 0.6 s times the speed;
// the actor's return resets the battle's camera, which ends the close-up.
TEST_F(BattleStepTest, ASpecialStrikeClosesUpOnTheActorUntilItReturns)
{
    BattleUnit& actor = Place(0, 1);
    Ref<ZorvoEngine::GameObject> hand = System::New<ZorvoEngine::GameObject>(String::New("Hand"));
    hand->get_transform()->SetParent(actor.view->GetModel()->get_transform(), false);
    Place(1, 3);
    FightPart p0 = Part(0, 1, 7, 0, 0, {At2(1, 3)});
    CameraController* controller = HomeSceneManager::Instance()->GetCameraController().Get();
    controller->EndCloseUp();
    actor.view->RunStep(4, Record(p0));
    EXPECT_TRUE(Game::IsDead(controller->closeUpCamera.Get()) || !controller->closeUpCamera->get_gameObject()->get_activeSelf())
        << "an ordinary action has no close-up";

    EditRow(p0, [&](BattleActionRow& r) { r.value7 = 3; });
    actor.view->RunStep(4, Record(p0));
    const Ref<ZorvoEngine::Camera> camera = controller->closeUpCamera;
    ASSERT_FALSE(Game::IsDead(camera.Get()));
    EXPECT_TRUE(camera->get_gameObject()->get_activeSelf());
    EXPECT_EQ(camera->get_cullingMask(), 1 << 11);
    EXPECT_EQ(camera->get_transform()->get_parent().Get(), actor.view->GetModel()->get_transform().Get());
    ExpectNear(camera->get_transform()->get_localPosition(), Vector3{6.3f, 6.369f, 10.778f});
    EXPECT_EQ(hand->get_layer(), 11);
    Run(0.6f * flow()->GetSpeed() + 0.05f);
    ExpectNear(camera->get_transform()->get_localPosition(), Vector3{6.3f, 6.369f, 10.778f} * 0.8f);

    actor.view->RunStep(12, Record(p0));
    EXPECT_FALSE(camera->get_gameObject()->get_activeSelf());
    EXPECT_EQ(camera->get_transform()->get_parent().Get(), nullptr);

    // A combo's spotlight points the close-up camera at its layer.
    camera->set_cullingMask(-1);
    BattleUnit& partner = Place(0, 2);
    partner.view->RunStep(1, Record(Part(0, 1, 7, 0, 0, {}), Part(0, 2, 8, 0, 0, {At2(1, 3)})));
    EXPECT_EQ(camera->get_cullingMask(), 1 << 11);
}

// A battle ended during a close-up gives the actor's model back to the battle actor pool without
// the close-up camera or the close-up layer: the next battle's unit that takes the model shows no
// close-up and stands on layer 0 to its last object.
TEST_F(BattleStepTest, AModelGivenBackDuringACloseUpComesBackWithoutIt)
{
    BattleUnit& actor = Place(0, 1);
    const Ref<ZorvoEngine::GameObject> model = actor.view->GetModel();
    BattleActorPool::NoteMade(model, 31997);
    Ref<ZorvoEngine::GameObject> hand = System::New<ZorvoEngine::GameObject>(String::New("Hand"));
    hand->get_transform()->SetParent(model->get_transform(), false);
    Place(1, 3);
    FightPart p0 = Part(0, 1, 7, 0, 0, {At2(1, 3)});
    EditRow(p0, [&](BattleActionRow& r) { r.value7 = 3; });
    actor.view->RunStep(4, Record(p0));
    CameraController* controller = HomeSceneManager::Instance()->GetCameraController().Get();
    const Ref<ZorvoEngine::Camera> camera = controller->closeUpCamera;
    ASSERT_FALSE(Game::IsDead(camera.Get()));
    ASSERT_EQ(camera->get_transform()->get_parent().Get(), model->get_transform().Get());
    ASSERT_EQ(hand->get_layer(), 11);

    actor.Reset();
    Run(6.0f);
    const Ref<ZorvoEngine::GameObject> again = BattleActorPool::Take(31997);
    ASSERT_EQ(again.Get(), model.Get());
    EXPECT_NE(camera->get_transform()->get_parent().Get(), model->get_transform().Get());
    EXPECT_FALSE(camera->get_gameObject()->get_activeInHierarchy());
    EXPECT_EQ(model->get_layer(), 0);
    EXPECT_EQ(hand->get_layer(), 0);
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(model.Get()));
}

TEST_F(BattleStepTest, TheActorsReturnBringsEveryoneHomeAndWalksBackOrIsPutBack)
{
    struct Case
    {
        const char* name;
        uint8_t approach;
        uint8_t returnKind;
        uint32_t actorHp;
        float wait;
        bool walks;
    };
    const Case cases[] = {
        {"walks back", 2, 0, 1000, 0.4f, true},
        {"put back at once", 2, 4, 1000, 0.0f, false},
        {"never left", 0, 0, 1000, 0.0f, false},
        {"died in the action", 2, 0, 0, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BattleUnit& actor = Place(0, 1, 1000, 1000);
        BattleUnit& target = Place(1, 4, 1000, 1000);
        actor.view->GetModel()->get_transform()->set_position(PlaceOf(1, 4) + Vector3{0, 0, -1});
        actor.data.State.Hp = static_cast<int32_t>(c.actorHp);
        target.data.State.Hp = 640;
        FightPart p0 = Part(0, 1, 7, c.approach, 0, {At2(1, 4)});
        EditRow(p0, [&](BattleActionRow& r) { r.value23 = c.returnKind; });
        EXPECT_FLOAT_EQ(actor.view->RunStep(12, Record(p0)), c.wait);
        EXPECT_EQ(target.view->hp, 640u) << "the hit unit takes its real hit points";
        if (c.actorHp == 0)
        {
            EXPECT_TRUE(actor.view->dead);
            continue;
        }
        if (c.walks)
        {
            EXPECT_GT(Tweening::Tweens::ActiveCount(), 0);
            Run(0.4f);
        }
        ExpectNear(At(actor), PlaceOf(0, 1));
        ExpectNear(actor.view->homePosition, PlaceOf(0, 1));
    }
    const std::vector<std::string> window = WindowCalls();
    EXPECT_NE(std::find(window.begin(), window.end(), "Win11View.ShowAllCards()"), window.end());
    EXPECT_NE(std::find(window.begin(), window.end(), "Win11View.ClearFloatTexts()"), window.end());
}

TEST_F(BattleStepTest, ChoiceNoticesGuardsAndTheLastSteps)
{
    ConfigTables::GetTextTable()->Add(777, String::New("Choice"));
    ConfigTables::GetTextTable()->Add(20983, String::New("Guard"));
    BattleUnit& actor = Place(0, 1);
    actor.data.Value8 = 42;
    BattleUnit& guarded = Place(1, 4);
    BattleUnit& guard = Place(1, 7);
    FightPart p0 = Part(0, 1, 7, 0, 0, {At2(1, 4, 3), At2(1, 7, 4)});
    p0.carryByte = 1;
    p0.carryValue = 777;
    actor.view->RunStep(2, Record(p0));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Choice");
    EXPECT_EQ(ui.messages[0].type, 9);
    EXPECT_EQ(ui.messages[0].id, 42);
    EXPECT_EQ(animator.Take(), "pose10 pose10");
    Run(0.4f);
    ExpectNear(guard.view->GetModel()->get_transform()->get_position(), PlaceOf(1, 4));
    ExpectNear(guarded.view->GetModel()->get_transform()->get_localPosition(), Vector3{0, 0, -1});
    EXPECT_EQ(animator.Take(), "state1 state1");
    actor.view->RunStep(12, Record(p0)); // byte 1: no notice on the return
    EXPECT_EQ(ui.messages.size(), 1u);

    // The last steps act only while the flow plays a sequence.
    flow()->markedPositions = {4};
    flow()->busy = false;
    actor.view->RunStep(14, Record(p0));
    EXPECT_EQ(flow()->markedPositions, (std::vector<uint8_t>{4}));
    flow()->busy = true;
    actor.view->RunStep(14, Record(p0));
    EXPECT_EQ(flow()->markedPositions, (std::vector<uint8_t>{3}));
    flow()->busy = false;
    EXPECT_FLOAT_EQ(actor.view->RunStep(15, Record(p0)), 0.0f);
}

TEST_F(BattleStepTest, EachRecordBecomesASequenceOfItsUnitsViewStepsThatThePlayerRunsOnItsWaits)
{
    BattleUnit& actor = Place(0, 1, 1000, 1000);
    BattleUnit& partner = Place(0, 2, 1000, 1000);
    BattleUnit& target = Place(1, 4, 1000, 1000);
    BattleUnit& reactor = Place(1, 5, 1000, 1000);
    target.data.State.Hp = 900;
    TargetResult hit = At2(1, 4);
    hit.damageDealt = 100;
    hit.hitSum = 1;
    // Walks up to its target and back (0.4 s each way at speed 0.8).
    const sFightInfo alone = Record(Part(0, 1, 7, 2, 0, {hit}));
    const sFightInfo combo = Record(Part(0, 1, 7, 0, 0, {At2(1, 4, 1)}), Part(0, 2, 8, 0, 0, {At2(1, 4, 1)}));
    sFightInfo reaction = Record(Part(0, 1, 7, 0, 0, {At2(1, 5, 1)}), FightPart{}, Part(1, 5, 9, 0, 0, {At2(0, 1, 1)}));
    reaction.parts[0].roundResults->push_back(EffectResult{});
    flow()->fightRecords = {alone, combo, reaction};
    flow()->BuildSequences();

    EXPECT_TRUE(flow()->fightRecords.empty());
    EXPECT_TRUE(flow()->IsBusy());
    const System::Ref<BattleSequencePlayer> player = BattleSequencePlayer::Instance();
    ASSERT_EQ(player->queue.size(), 3u);
    const auto stepsOf = [&](size_t i) {
        std::string s;
        for (const auto& [view, step] : player->queue[i]->steps)
        {
            const char owner = view == actor.view ? 'A' : view == partner.view ? 'P' : view == reactor.view ? 'R' : '?';
            s += (s.empty() ? "" : " ") + std::string(1, owner) + std::to_string(step);
        }
        return s;
    };
    EXPECT_EQ(stepsOf(0), "A2 A4 A6 A12 A14");
    EXPECT_EQ(stepsOf(1), "P1 A2 P3 A4 P5 A6 P7 A12 P13 A14");
    EXPECT_EQ(stepsOf(2), "A2 A4 A6 R8 R9 R10 A11 A12 A14");
    EXPECT_FALSE(player->queue[0]->lastFlag);
    EXPECT_FALSE(player->queue[1]->lastFlag);
    EXPECT_TRUE(player->queue[2]->lastFlag);
    EXPECT_FALSE(flow()->HadCombo()) << "the last record had no partner";

    // Held here while it plays: the player must leave it as it is.
    const System::Ref<BattleActionSequence> held = player->queue[1];

    // The first step starts the walk and holds the sequence for its time.
    const float before = scene()->minDuration;
    player->Advance(0.05f);
    EXPECT_EQ(player->queue.size(), 3u);
    EXPECT_EQ(player->queue[0]->next, 1u);
    EXPECT_GT(Tweening::Tweens::ActiveCount(), 0);
    int32_t frames = 0;
    while (!player->IsEmpty() && frames < 100)
    {
        Tweening::Tweens::Update(0.05f);
        player->Advance(0.05f);
        ++frames;
    }
    EXPECT_TRUE(player->IsEmpty());
    EXPECT_FALSE(flow()->IsBusy());
    EXPECT_EQ(target.view->hp, 900u) << "the strike showed the hit";
    ExpectNear(At(actor), PlaceOf(0, 1));
    EXPECT_FLOAT_EQ(scene()->minDuration - before, 0.8f) << "the battle's time grows by what the steps waited";
    EXPECT_GE(frames, 16) << "two waits of 0.4 s in 50 ms frames";
    EXPECT_EQ(held->steps.size(), 10u);
    EXPECT_EQ(held->next, 10u);

    // The played sequences come back empty for the next records; the held one does not.
    flow()->fightRecords = {reaction, alone};
    flow()->BuildSequences();
    ASSERT_EQ(player->queue.size(), 2u);
    EXPECT_NE(player->queue[0].Get(), held.Get());
    EXPECT_NE(player->queue[1].Get(), held.Get());
    EXPECT_EQ(stepsOf(0), "A2 A4 A6 R8 R9 R10 A11 A12 A14");
    EXPECT_EQ(stepsOf(1), "A2 A4 A6 A12 A14");
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(player->queue[i]->next, 0u);
        EXPECT_EQ(player->queue[i]->wait, 0.0f);
        EXPECT_EQ(player->queue[i]->played, 0.0f);
        EXPECT_EQ(player->queue[i]->lastFlag, i == 1);
    }
    EXPECT_EQ(player->queue[1]->info.parts[0].targets->size(), 1u);
    EXPECT_FALSE(player->queue[1]->info.parts[1].InUse());
    flow()->ResetFlow();
}

TEST_F(BattleStepTest, AResetBattleForgetsItsQueuedSequences)
{
    Place(0, 1);
    Place(1, 4);
    flow()->fightRecords = {Record(Part(0, 1, 7, 2, 0, {At2(1, 4)}))};
    flow()->BuildSequences();
    ASSERT_FALSE(BattleSequencePlayer::Instance()->IsEmpty());
    flow()->ResetFlow();
    EXPECT_TRUE(BattleSequencePlayer::Instance()->IsEmpty());
    EXPECT_FALSE(flow()->IsBusy());
}

TEST_F(BattleStepTest, AnimationChainsTakeTheirTimesFromTheModelsTimingRow)
{
    ModelTimingRow row;
    row.InitDefaults();
    row.Id = 301;
    row.timings->set_Item(1, ModelTiming{500, 0});
    row.timings->set_Item(2, ModelTiming{250, 0});
    row.timings->set_Item(3, ModelTiming{400, 0});
    row.timings->set_Item(12, ModelTiming{100, 0}); // from 1 into 2
    ConfigTables::FillModelTimingRows({row});
    const auto ids = [](std::initializer_list<uint8_t> list) {
        System::Ref<System::List<uint8_t>> l = System::List<uint8_t>::New();
        for (uint8_t id : list)
            l->Add(id);
        return l;
    };
    Ref<ZorvoEngine::GameObject> object = System::New<ZorvoEngine::GameObject>(String::New("Model"));
    Ref<ActorModel> model = object->AddComponent<ActorModel>();
    model->displayId = 301;
    struct Case
    {
        const char* name;
        std::initializer_list<uint8_t> chain;
        float seconds;
    };
    const Case cases[] = {
        {"one clip", {3}, 0.4f},
        {"equal neighbours take no transition", {3, 3}, 0.8f},
        {"a transition replaces the clip it leaves", {1, 2}, 0.35f},
        {"no transition key: each clip", {2, 1}, 0.75f},
        {"an unknown clip adds nothing", {9, 3}, 0.4f},
        {"empty", {}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BattleFlow::SumAnimationTime(model, ids(c.chain)), c.seconds) << c.name;
    model->displayId = 302;
    EXPECT_FLOAT_EQ(BattleFlow::SumAnimationTime(model, ids({3})), 0.0f) << "no timing row";

    // A battle unit's model is named side x 10 + slot; its clips are those of the model it shows.
    Ref<EffectDisplayInfo> shown = EffectDisplayInfo::CreateEmpty();
    shown->ActorId = 13;
    shown->DisplayId = 301;
    model->SetDisplayInfo(shown);
    ASSERT_EQ(model->displayId, 13);
    EXPECT_FLOAT_EQ(BattleFlow::SumAnimationTime(model, ids({3})), 0.4f) << "the shown model's row";
    Ref<Game::ActionPlayer> player = object->AddComponent<Game::ActionPlayer>();
    player->Play(std::any{}, {1, 3});
    EXPECT_EQ(player->GetHitTotal(), 0);
    EXPECT_TRUE(player->IsPlaying());
    player->Advance(0.8f);
    EXPECT_TRUE(player->IsPlaying()) << "clips 1 and 3 last 0.9 s";
    player->Advance(0.2f);
    EXPECT_FALSE(player->IsPlaying());
    model->displayInfo = nullptr;
    model->displayId = 301;
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(object.Get()));
    EXPECT_FLOAT_EQ(BattleFlow::SumAnimationTime(model, ids({3})), 0.0f) << "the model is gone";
    ConfigTables::FillModelTimingRows({});
}

// The view's character model and action player follow what its model object holds: none on a
// plain object, the component once one is added, none again once it is destroyed or the view has
// another object.
TEST_F(BattleStepTest, AViewSeesItsModelsCharacterComeAndGo)
{
    BattleUnit& unit = Place(0, 2);
    const Ref<ZorvoEngine::GameObject> first = unit.view->GetModel();
    EXPECT_FALSE(unit.view->GetActor().Get());
    EXPECT_FALSE(unit.view->GetActor().Get()) << "asked twice";
    EXPECT_FALSE(unit.view->GetActionPlayer().Get());
    const Ref<Game::ActionPlayer> player = first->AddComponent<Game::ActionPlayer>();
    EXPECT_EQ(unit.view->GetActionPlayer().Get(), player.Get());
    EXPECT_FALSE(unit.view->GetActor().Get()) << "another kind of component";
    const Ref<ActorModel> added = first->AddComponent<ActorModel>();
    EXPECT_EQ(unit.view->GetActor().Get(), added.Get());
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(added.Get()));
    EXPECT_FALSE(unit.view->GetActor().Get());
    const Ref<ActorModel> again = first->AddComponent<ActorModel>();
    EXPECT_EQ(unit.view->GetActor().Get(), again.Get());
    const Ref<ZorvoEngine::GameObject> second = System::New<ZorvoEngine::GameObject>(String::New("Model"));
    unit.view->SetModel(second);
    EXPECT_FALSE(unit.view->GetActor().Get());
    EXPECT_FALSE(unit.view->GetActionPlayer().Get());
    unit.view->SetModel(first);
    EXPECT_EQ(unit.view->GetActor().Get(), again.Get());
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(second.Get()));

    // The model's transform, asked again after the model became another and after its transform
    // was swapped for a rect transform.
    const Ref<ZorvoEngine::Transform> plain = unit.view->ModelTransform();
    EXPECT_EQ(plain.Get(), first->get_transform().Get());
    const Ref<ZorvoEngine::GameObject> third = System::New<ZorvoEngine::GameObject>(String::New("Model"));
    unit.view->SetModel(third);
    EXPECT_EQ(unit.view->ModelTransform().Get(), third->get_transform().Get());
    unit.view->SetModel(first);
    EXPECT_EQ(unit.view->ModelTransform().Get(), plain.Get());
    const Ref<ZorvoEngine::RectTransform> rect = first->AddComponent<ZorvoEngine::RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(unit.view->ModelTransform().Get(), first->get_transform().Get());
    EXPECT_NE(unit.view->ModelTransform().Get(), plain.Get());
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(third.Get()));
    unit.view->Remove();
    EXPECT_FALSE(unit.view->ModelTransform());
}

TEST_F(BattleStepTest, ALogLineNamesEveryPartInUseWithItsTargetsAndRandomState)
{
    TargetResult t = At2(1, 4);
    t.hp = 640;
    t.energy = -3;
    FightPart p0 = Part(0, 1, 7, 0, 0, {t});
    p0.hp = 1000;
    p0.energy = 270;
    p0.sideValue = 12;
    p0.randomState = 0x0502;
    p0.randomStep = 1;
    FightPart p1 = Part(0, 2, 8, 0, 0, {});
    EXPECT_EQ(BattleLog::FormatFightInfo(Record(p0)),
              "act 1/2 hp 1000 en 270 set 12 action 7 [2/5 hp 640 en -3] state 2,5,1");
    EXPECT_EQ(BattleLog::FormatFightInfo(Record(p0, p1)),
              "act 1/2 hp 1000 en 270 set 12 action 7 [2/5 hp 640 en -3] state 2,5,1; assist 1/3 hp 0 en 0 set 0 action 8 state 0,0,0");
}
} // namespace
} // namespace Game
