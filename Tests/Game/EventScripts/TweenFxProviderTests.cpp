// The effect sequences' provider over the game: targets by kind, the actor models, the camera
// controller, effects and the battle, alone and through played steps.
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/Fx/BattleFx.h"
#include "Game/Battle/Fx/GameTweenFxServices.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/SceneRules.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneObjectManager.h"
#include "Game/Scene/SceneTriggerManager.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Game/Records/ReplyRecords.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/UI/Effects/TweenFx.h"
#include "Game/UI/Tween/TweenRunner.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Game;
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector3;

namespace
{
// A step record: target kind and id, action, no motion, appended, the duration in ms, vector A and
// vector B in thousandths, ten parameters.
BattleAction Step(int32_t targetKind, int32_t targetId, int32_t action, std::vector<int32_t> params = {},
                  Vector3 a = {0, 0, 0}, Vector3 b = {0, 0, 0}, int32_t ms = 100)
{
    params.resize(10, 0);
    BattleAction s{};
    s.Kind = static_cast<uint16_t>(targetId);
    s.Value1 = ms;
    s.Value2 = static_cast<int32_t>(std::lround(a.x * 1000));
    s.Value3 = static_cast<int32_t>(std::lround(a.y * 1000));
    s.Value4 = static_cast<int32_t>(std::lround(a.z * 1000));
    s.Value5 = static_cast<int32_t>(std::lround(b.x * 1000));
    s.Value6 = static_cast<int32_t>(std::lround(b.y * 1000));
    s.Value7 = static_cast<int32_t>(std::lround(b.z * 1000));
    s.Byte1 = static_cast<uint8_t>(targetKind);
    s.Byte4 = static_cast<uint8_t>(action);
    s.Byte5 = 1;
    s.Params = System::Array<int32_t>::New(10);
    for (int32_t i = 0; i < 10; ++i)
        (*s.Params)[i] = params[static_cast<size_t>(i)];
    return s;
}

void ExpectNear(Vector3 got, Vector3 want)
{
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

class TweenFxProviderTest : public ::testing::Test
{
protected:
    EffectTest::EffectSpawns spawns;
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        Tweening::Tweens::ResetForTests();
        TweenFx::Release();
        ReplySink::ResetSeams();
        ConfigTables::ResetForTests();
        EffectManager::ResetForTests();
        BattleScene::Instance()->ResetForTests();
        GameTweenFxServices::GetLinks() = GameTweenFxServices::Links{};
        InstallBattleFx();
        svc = static_cast<GameTweenFxServices*>(GetTweenFxServices());

        player = System::New<SceneActor>(7, std::vector<uint32_t>{});
        playerModel = NewModel("Player");
        player->SetModelRaw(playerModel);
        SceneActorManager::Instance()->playerActor = player;
    }
    void TearDown() override
    {
        SceneActorManager::Instance()->playerActor = nullptr;
        GameTweenFxServices::GetLinks() = GameTweenFxServices::Links{};
        SetTweenFxServices(nullptr);
        BattleTween::InstallPlayerFactory(nullptr);
        for (const Ref<GameObject>& go : objects)
            if (!IsDead(go.Get()))
                ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
        BattleScene::Instance()->ResetForTests();
        Tweening::Tweens::ResetForTests();
        TweenFx::Release();
        EffectManager::ResetForTests();
        ReplySink::ResetSeams();
        ConfigTables::ResetForTests();
    }

    Ref<GameObject> NewObject(const char* name)
    {
        objects.push_back(System::New<GameObject>(System::String::New(name)));
        return objects.back();
    }
    Ref<ActorModel> NewModel(const char* name)
    {
        const Ref<GameObject> go = NewObject(name);
        Ref<ActorModel> model = go->AddComponent<ActorModel>();
        model->avatar = go->AddComponent<ActorAvatar>();
        return model;
    }
    // A battle unit's model object on [side, slot] (a plain object, as the battle spawns them).
    Ref<GameObject> PlaceUnit(uint8_t side, uint8_t slot)
    {
        BattleUnit& u = *BattleScene::Instance()->units[side][slot];
        u.data.Side = side;
        u.data.Slot = slot;
        Ref<GameObject> model = NewObject("UnitModel");
        u.view->SetModel(model);
        u.view->SetModelShown(true);
        return model;
    }
    static void Run(float seconds) { BehaviourTest::FramesFor(seconds); }

    GameTweenFxServices* svc = nullptr;
    Ref<SceneActor> player;
    Ref<ActorModel> playerModel;
    std::vector<Ref<GameObject>> objects;
};

TEST_F(TweenFxProviderTest, TargetsResolveByKindAndOnlyWhileAlive)
{
    const Ref<GameObject> own = PlaceUnit(0, 2);
    const Ref<GameObject> enemy = PlaceUnit(1, 4);
    BattleScene::Instance()->units[0][2]->data.Flag32 = 1; // the marked unit
    const Ref<GameObject> unit = NewObject("SceneUnit");
    const Ref<GameObject> placed = NewObject("SceneObject");
    const Ref<GameObject> trigger = NewObject("Trigger");
    const Ref<GameObject> rig = NewObject("CameraRig");
    HomeSceneManager::Instance()->GetCameraController()->transform = rig->get_transform();

    // Without links the scene's own kinds resolve nothing.
    EXPECT_FALSE(svc->ResolveTarget(2, 40));
    EXPECT_FALSE(svc->ResolveTarget(4, 41));
    EXPECT_FALSE(svc->ResolveTarget(8, 42));
    GameTweenFxServices::Links& links = GameTweenFxServices::GetLinks();
    links.sceneUnit = [&](uint16_t id) { return id == 40 && !IsDead(unit.Get()) ? unit->get_transform() : nullptr; };
    links.sceneObject = [&](uint16_t id) { return id == 41 ? placed->get_transform() : nullptr; };
    links.trigger = [&](uint16_t id) { return id == 42 ? trigger->get_transform() : nullptr; };

    struct Case
    {
        int32_t kind, id;
        Transform* want;
    };
    const Case cases[] = {
        {1, 999, playerModel->CachedTransform().Get()}, // the id is not used
        {2, 40, unit->get_transform().Get()},
        {2, 43, nullptr},
        {3, 0, rig->get_transform().Get()},
        {4, 41, placed->get_transform().Get()},
        {5, 0, own->get_transform().Get()},
        {6, 2, own->get_transform().Get()},
        {7, 4, enemy->get_transform().Get()},
        {6, 4, nullptr}, // nobody's model on that place of side 0
        {7, 9, nullptr}, // beyond the nine places
        {7, -1, nullptr},
        {8, 42, trigger->get_transform().Get()},
        {0, 0, nullptr},
        {9, 0, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(svc->ResolveTarget(c.kind, c.id).Get(), c.want) << "kind " << c.kind << " id " << c.id;

    // Destroyed objects and a player without a model resolve nothing.
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(enemy.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(unit.Get()));
    EXPECT_FALSE(svc->ResolveTarget(7, 4));
    EXPECT_FALSE(svc->ResolveTarget(2, 40));
    player->SetModelRaw(nullptr);
    EXPECT_FALSE(svc->ResolveTarget(1, 0));
    BattleScene::Instance()->units[0][2]->data.Flag32 = 0;
    EXPECT_FALSE(svc->ResolveTarget(5, 0));
}

TEST_F(TweenFxProviderTest, SceneUnitsObjectsAndTriggerObjectsAreTheScenesManagers)
{
    const Ref<SceneUnit> unit = SceneUnit::FromRow(60);
    unit->model = NewModel("UnitModel");
    SceneUnitManager::Instance()->units[60] = unit;
    const Ref<SceneTriggerObject> trigger = NewObject("Trigger")->AddComponent<SceneTriggerObject>();
    trigger->model = NewModel("TriggerModel");
    SceneTriggerManager::Instance()->objects[62] = trigger;
    const Ref<SceneTriggerObject> bare = NewObject("BareTrigger")->AddComponent<SceneTriggerObject>();
    SceneTriggerManager::Instance()->objects[63] = bare; // no model yet

    EXPECT_EQ(svc->ResolveTarget(2, 60).Get(), unit->model->get_transform().Get());
    EXPECT_FALSE(svc->ResolveTarget(2, 61));
    EXPECT_EQ(svc->ResolveTarget(8, 62).Get(), trigger->model->get_transform().Get());
    EXPECT_FALSE(svc->ResolveTarget(8, 63));
    EXPECT_EQ(svc->GetModel(svc->ResolveTarget(8, 62)).Get(), static_cast<System::Object*>(trigger->model.Get()));

    // A link still decides where it is set; a destroyed model resolves nothing.
    GameTweenFxServices::GetLinks().trigger = [](uint16_t) { return TweenFxServices::TransformRef(); };
    EXPECT_FALSE(svc->ResolveTarget(8, 62));
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(unit->model->get_gameObject().Get()));
    EXPECT_FALSE(svc->ResolveTarget(2, 60));

    SceneUnitManager::Instance()->units.erase(60);
    SceneTriggerManager::Instance()->objects.erase(62);
    SceneTriggerManager::Instance()->objects.erase(63);

    // Kind 4: the scene-object manager's object of the id, hidden and shown with the others.
    const Ref<GameObject> placed = NewObject("Placed");
    const Ref<GameObject> gone = NewObject("Gone");
    SceneObjectManager* sceneObjects = SceneObjectManager::Instance();
    sceneObjects->Register(41, placed);
    sceneObjects->Register(44, gone);
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(gone.Get()));
    EXPECT_EQ(svc->ResolveTarget(4, 41).Get(), placed->get_transform().Get());
    EXPECT_FALSE(svc->ResolveTarget(4, 44));
    EXPECT_FALSE(svc->ResolveTarget(4, 45));
    sceneObjects->HideAll();
    EXPECT_FALSE(placed->get_activeSelf());
    sceneObjects->ShowAll();
    EXPECT_TRUE(placed->get_activeSelf());
    SceneObjectManager::Release();
}

TEST_F(TweenFxProviderTest, ModelOperationsActOnTheActorModel)
{
    const Ref<GameObject> plain = NewObject("Plain");
    EXPECT_FALSE(svc->GetModel(plain->get_transform()));
    const TweenFxServices::ModelRef model = svc->GetModel(playerModel->CachedTransform());
    ASSERT_EQ(model.Get(), static_cast<System::Object*>(playerModel.Get()));

    svc->SetModelVisible(model, false);
    EXPECT_FALSE(svc->IsModelObjectActive(model));
    svc->SetModelVisible(model, true);
    EXPECT_TRUE(svc->IsModelObjectActive(model));

    svc->SetMoveSpeed(model, 3.5f);
    EXPECT_EQ(playerModel->GetMoveSpeed(), 3.5f);
    svc->ResetMoveSpeed(model);
    EXPECT_EQ(playerModel->GetMoveSpeed(), 8.0f); // no display info: the base speed

    svc->PlaceModelAt(model, Vector3{4, 0, -3});
    ExpectNear(playerModel->CachedTransform()->get_position(), Vector3{4, 0, -3});

    svc->SetPlayerModelFlag(3);
    EXPECT_EQ(playerModel->modelFlag, 3);

    // A walk that cannot start (no model) still ends the wait.
    int arrivals = 0;
    svc->WalkTo(nullptr, 1, Vector3{1, 0, 1}, 0.05f, [&] { ++arrivals; });
    EXPECT_EQ(arrivals, 1);

    // Unset links: the player's model shows the bubble and takes the layer through its scene actor;
    // other models show the bubble on their own head displays and take the layer themselves.
    ReplySink::Clear();
    svc->ShowBubble(model, System::String::New("hi"), 126, 2);
    svc->SetLayerByUnitType(model, 3);
    const Ref<ActorModel> other = NewModel("Other");
    svc->ShowBubble(Ref<System::Object>(other.Get()), System::String::New("no"), 126, 2); // no head display
    other->headDisplay = other->get_gameObject()->AddComponent<HeadDisplay>();
    svc->ShowBubble(Ref<System::Object>(other.Get()), System::String::New("yes"), 196, 2);
    EXPECT_EQ(other->headDisplay->bubbleKind, 196);
    svc->SetLayerByUnitType(Ref<System::Object>(other.Get()), 3);
    EXPECT_EQ(ReplySink::LinesOf("SceneActor"),
              (std::vector<std::string>{"SceneActor.ShowBubble(\"hi\", 126, 2)",
                                        "SceneActor.SetLayerKind(" + std::to_string(GameUtil::UnitTypeToObjectKind(3)) + ")"}));
    std::vector<std::string> seen;
    GameTweenFxServices::GetLinks().showBubble = [&](const Ref<ActorModel>&, const Ref<System::String>& t, int32_t k, float s) {
        seen.push_back("bubble " + t->ToUtf8() + " " + std::to_string(k) + " " + std::to_string(static_cast<int>(s)));
    };
    GameTweenFxServices::GetLinks().setLayerByKind = [&](const Ref<ActorModel>&, uint8_t kind) {
        seen.push_back("layer kind " + std::to_string(kind));
    };
    svc->ShowBubble(model, System::String::New("hi"), 126, 2);
    svc->SetLayerByUnitType(model, 17); // beyond the unit types
    svc->SetLayerByUnitType(model, -1);
    svc->SetLayerByUnitType(model, 0);
    svc->ShowBubble(nullptr, System::String::New("lost"), 126, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"bubble hi 126 2", "layer kind " + std::to_string(GameUtil::UnitTypeToObjectKind(0))}));
}

// An effect's timed sub-events are its timed-cue row's cues (delay << 16 | id), queued on the
// player's avatar, which plays each cue's sound once its delay over the speed factor is over.
TEST_F(TweenFxProviderTest, AnEffectsTimedCuesPlayTheirSoundsOnThePlayersAvatar)
{
    TimedCueRow row{};
    row.id = 44;
    row.cues = System::Array<TimedCue>::New(10);
    (*row.cues)[0] = TimedCue{1201, 400};
    (*row.cues)[1] = TimedCue{0, 100}; // no cue
    (*row.cues)[2] = TimedCue{1202, 0};
    auto rows = System::Array<TimedCueRow>::New(1);
    (*rows)[0] = row;
    ConfigTables::BuildActionAnimTable(rows);
    EXPECT_EQ(svc->EffectSubEvents(44), (std::vector<int32_t>{400 << 16 | 1201, 1202}));
    EXPECT_TRUE(svc->EffectSubEvents(45).empty());
    EXPECT_TRUE(svc->EffectSubEvents(0).empty());
    EXPECT_TRUE(svc->EffectSubEvents(70000).empty());

    std::vector<std::string> played;
    ActorAvatar::SoundPlayer() = [&](int32_t id, float rate) { played.push_back(std::to_string(id) + " at " + std::to_string(rate)); };
    ASSERT_TRUE(svc->PlayerHasModelPart());
    for (const int32_t entry : svc->EffectSubEvents(44))
        svc->QueueTimedEventOnPlayer(entry, 2);
    svc->QueueTimedEventOnPlayer(300 << 16, 2); // id 0: ignored
    EXPECT_EQ(playerModel->avatar->QueuedSoundCount(), 2u);
    Run(0.1f);
    EXPECT_EQ(played, (std::vector<std::string>{"1202 at 2.000000"}));
    Run(0.2f); // 400 ms at twice the speed
    EXPECT_EQ(played, (std::vector<std::string>{"1202 at 2.000000", "1201 at 2.000000"}));
    ActorAvatar::SoundPlayer() = nullptr;

    // Without an avatar the player has no model part and nothing is queued.
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(playerModel->avatar.Get()));
    EXPECT_FALSE(svc->PlayerHasModelPart());
    svc->QueueTimedEventOnPlayer(1201, 1);
}

TEST_F(TweenFxProviderTest, AnAttachedEffectIsReplacedStoppedAndForgottenWithItsModel)
{
    const TweenFxServices::ModelRef model = svc->GetModel(playerModel->CachedTransform());
    const Ref<System::Object> first = svc->SpawnEffect(2, 501, playerModel->CachedTransform(), Vector3{0, 1, 0}, Vector3{0, 90, 0}, 1);
    ASSERT_TRUE(first);
    const Ref<Game::EffectData> firstRecord = System::As<Game::EffectData>(first);
    ASSERT_TRUE(firstRecord);
    EXPECT_EQ(firstRecord->effectId, 501);
    EXPECT_EQ(firstRecord->duration, 0.5f) << "full effects off: a half-second placeholder";
    const Ref<GameObject> firstObject = firstRecord->instance;
    ASSERT_TRUE(firstObject);
    EXPECT_EQ(firstObject->get_transform()->get_parent().Get(), playerModel->CachedTransform().Get());
    ExpectNear(firstObject->get_transform()->get_localPosition(), Vector3{0, 1, 0});
    svc->AttachEffect(model, first);
    EXPECT_EQ(svc->GetAttachedEffect(model).Get(), first.Get());

    const Ref<System::Object> second = svc->SpawnEffect(2, 502, playerModel->CachedTransform(), {}, {}, 1);
    const Ref<GameObject> secondObject = System::As<Game::EffectData>(second)->instance;
    svc->AttachEffect(model, second);
    BehaviourTest::Frames(1);
    EXPECT_TRUE(IsDead(firstObject.Get())); // the earlier effect was stopped
    EXPECT_EQ(svc->GetAttachedEffect(model).Get(), second.Get());
    svc->StopAttachedEffect(model);
    BehaviourTest::Frames(1); // the effect manager's destruction ends with the frame
    EXPECT_TRUE(IsDead(secondObject.Get()));
    EXPECT_FALSE(svc->GetAttachedEffect(model));

    // A free effect is played under the effect manager; id 0 plays nothing.
    spawns.Clear();
    const Ref<Game::EffectData> free = System::As<Game::EffectData>(svc->SpawnEffect(1, 503, nullptr, {}, {}, 1));
    ASSERT_TRUE(free);
    EXPECT_EQ(free->instance->get_transform()->get_parent().Get(), EffectManager::Instance()->CachedTransform().Get());
    EXPECT_FALSE(svc->SpawnEffect(1, 0, nullptr, {}, {}, 1));
    EXPECT_EQ(spawns.keys, (std::vector<EffectTest::EffectSpawns::Key>{{1, 503}}));
    spawns.Clear();

    // The entry of a destroyed model goes with it.
    const Ref<ActorModel> other = NewModel("Other");
    svc->AttachEffect(Ref<System::Object>(other.Get()), svc->SpawnEffect(2, 504, other->CachedTransform(), {}, {}, 1));
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(other->get_gameObject().Get()));
    EXPECT_FALSE(svc->GetAttachedEffect(Ref<System::Object>(other.Get())));
}

// With the battle's effects installed, a trigger object's server effect plays as a step of its
// sequence: effect 4040 attached to the object's model; and battle units animate through their
// scene models (a plain object, or a model without an animator, arrives and dies at once).
TEST_F(TweenFxProviderTest, TriggerObjectEffectsAndBattleModelAnimationAreInstalled)
{
    const Ref<SceneTriggerObject> trigger = NewObject("Trigger")->AddComponent<SceneTriggerObject>();
    trigger->model = NewModel("TriggerModel");
    trigger->row.id = 62;
    SceneTriggerManager::Instance()->objects[62] = trigger;
    TriggerEffectDesc description{};
    description.EffectId = 4040;
    trigger->PlayEffect(description);
    Run(0.1f);
    EXPECT_EQ(spawns.keys, (std::vector<EffectTest::EffectSpawns::Key>{{2, 4040}}));
    SceneTriggerManager::Instance()->objects.erase(62);

    int ends = 0;
    const Ref<GameObject> plain = NewObject("Plain");
    BattleUnitView::ModelAnimator().playArrival(*plain, [&] { ++ends; });
    const Ref<ActorModel> model = NewModel("UnitModel");
    BattleUnitView::ModelAnimator().playDeath(*model->get_gameObject(), [&] { ++ends; });
    BattleUnitView::ModelAnimator().playState(*model->get_gameObject(), 4);
    BattleUnitView::ModelAnimator().setPose(*model->get_gameObject(), 10);
    BattleUnitView::ModelAnimator().triggerAdvance(*model->get_gameObject());
    EXPECT_EQ(ends, 2);
    BattleUnitView::ModelAnimator() = BattleModelAnimator{};
}

TEST_F(TweenFxProviderTest, PlayedStepsReachTheCameraControllerAndTheBattle)
{
    const Ref<CameraController> camera = HomeSceneManager::Instance()->GetCameraController();
    camera->savedCullingMask = 0x55;
    const Ref<GameObject> enemy = PlaceUnit(1, 3);
    BattleScene* battle = BattleScene::Instance().Get();
    battle->sceneSlots = System::New<BattleStage>();
    const Ref<GameObject> anchor = NewObject("Anchor");
    anchor->get_transform()->set_position(Vector3{10, 0, 5});
    battle->sceneSlots->anchors[1][3] = anchor;

    TweenRunner::Ensure();
    TweenFx* fx = TweenFx::Instance();
    BattleAction follow = Step(1, 0, 6); // the camera follows the second target: enemy place 3
    follow.Byte2 = 7;
    follow.Sub = 3;
    fx->PlayStep(follow);
    fx->PlayStep(Step(0, 0, 7, {35})); // layer 35 modulo 32
    fx->PlayStep(Step(0, 0, 17, {2}, {}, {}, 0));
    fx->PlayStep(Step(0, 0, 18, {1, 3, 1, 777}, Vector3{0, 2, 0}, Vector3{0, 45, 0}));
    fx->PlayStep(Step(0, 0, 18, {1, 9, 0, 778})); // no such place
    Run(0.5f);

    EXPECT_TRUE(camera->followEnabled);
    EXPECT_EQ(camera->followTarget.Get(), enemy->get_transform().Get());
    EXPECT_EQ(camera->cullingMask, 1 << 3);
    ASSERT_EQ(camera->shakes.size(), 1u); // preset 2 with its own duration
    float strength = 0, seconds = 0, second = 0;
    ASSERT_TRUE(BattleFlow::ShakePreset(2, strength, seconds, second));
    EXPECT_EQ(camera->shakes[0].x, strength);
    EXPECT_EQ(camera->shakes[0].y, seconds);
    ASSERT_EQ(spawns.keys, (std::vector<EffectTest::EffectSpawns::Key>{{2, 777}}));
    const Ref<Transform> effect = anchor->get_transform()->GetChild(0);
    ExpectNear(effect->get_position(), Vector3{10, 2, 5});
    ExpectNear(effect->get_eulerAngles(), Vector3{0, 45, 0});

    // Applying end states: the culling mask goes back; the follow target becomes the player's model.
    BattleAction restore = Step(0, 0, 7);
    fx->ApplyFinal(restore);
    EXPECT_EQ(camera->cullingMask, 0x55);
    fx->ResetFollow();
    EXPECT_EQ(camera->followTarget.Get(), playerModel->CachedTransform().Get());
}

TEST_F(TweenFxProviderTest, AChangedUnitModelTakesTheEffectsDisplayAndSpawnsAgain)
{
    auto rows = System::Array<EffectRow>::New(2);
    rows->Data()[0].id = 60;
    rows->Data()[0].displayId = 600;
    rows->Data()[0].value4 = 31;
    rows->Data()[1].id = 61; // no display
    ConfigTables::BuildEffectTable(rows);
    const Ref<GameObject> old = PlaceUnit(0, 5);
    BattleScene* battle = BattleScene::Instance().Get();
    BattleUnit& u = *battle->units[0][5];
    const int32_t pending = battle->pendingModels;

    svc->SetCellEffect(0, 5, 60, 0x12345);
    EXPECT_EQ(u.data.DisplayId, 600);
    EXPECT_EQ(u.data.ModelId, 31);
    EXPECT_EQ(u.data.Value8, 60);
    EXPECT_EQ(u.data.RoleId, 0x2345);
    EXPECT_EQ(battle->pendingModels, pending + 1); // the new model is on its way
    BehaviourTest::Frames(2);
    EXPECT_EQ(battle->pendingModels, pending);
    ASSERT_TRUE(u.view->IsModelShown());
    EXPECT_NE(u.view->GetModel().Get(), old.Get());
    objects.push_back(u.view->GetModel());

    // An effect without a display leaves the unit without a model, counted off at once.
    svc->SetCellEffect(0, 5, 61, 0);
    EXPECT_EQ(u.data.DisplayId, 0);
    EXPECT_EQ(battle->pendingModels, pending);
    EXPECT_FALSE(u.view->IsModelShown());

    // Out-of-range cells change nothing.
    svc->SetCellEffect(2, 5, 60, 1);
    svc->SetCellEffect(0, 9, 60, 1);
    EXPECT_EQ(u.data.Value8, 61);
}
} // namespace
