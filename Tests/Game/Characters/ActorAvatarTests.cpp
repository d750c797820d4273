// The avatar over a prefab model served by a test asset source: loading, replacing and reloading the
// model with its points, the animator requests and waits, timed sounds, bone effects, aura and marker.
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActorAnimEvents.h"
#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Characters/EngineActorAnimator.h"
#include "Game/Player/AnimatorUtil.h"
#include "Game/Characters/ModelTargetRelay.h"
#include "Game/Data/GameConstants.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Records/FeatureRecords.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Characters/FigureControllerFixture.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
using Game::ActorAvatar;
using Game::CharacterModelManager;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Transform;

using AvatarSource = LoadingTest::Source;

class AvatarAnimator final : public Game::IActorAnimator
{
public:
    bool IsAlive() override { return alive; }
    bool HasController() override { return controller; }
    void SetBool(int32_t id, bool v) override { calls.push_back("bool " + Name(id) + (v ? " 1" : " 0")); }
    void SetFloat(int32_t id, float v) override { calls.push_back("float " + Name(id) + " " + std::to_string(v)); }
    void SetInteger(int32_t id, int32_t v) override
    {
        ints[id] = v;
        calls.push_back("int " + Name(id) + " " + std::to_string(v));
    }
    void SetTrigger(int32_t id) override { calls.push_back("trigger " + Name(id)); }
    void ResetTrigger(int32_t id) override { calls.push_back("reset " + Name(id)); }
    float GetSpeed() override { return speed; }
    void SetSpeed(float s) override { speed = s; }
    bool CurrentStateIs(const std::string& name) override { return name == state; }
    float CurrentStateLength() override { return stateLength; }
    void CrossFadeAllLayers(const std::string& s, float seconds) override { calls.push_back("fade " + s); }
    void ResetLocalPlacement() override { calls.push_back("placement"); }
    void ApplyActionKind(int32_t kind) override { calls.push_back("action " + std::to_string(kind)); }
    int32_t GetInteger(int32_t id) override { return ints[id]; }
    std::string ControllerName() override { return controllerName; }

    static std::string Name(int32_t id)
    {
        using namespace Game::GameConstants;
        for (auto [n, v] : {std::pair{"Action", Game::ActorAnimEvents::ActionParam()}, {"Done", Game::ActorAnimEvents::ActionDoneParam()},
                            {"Flag", kAnimFlag}, {"FloatA", kAnimFloatA}, {"FloatB", kAnimFloatB}, {"TriggerA", kAnimTriggerA},
                            {"TriggerB", kAnimTriggerB}, {"TriggerC", kAnimTriggerC}, {"TriggerD", kAnimTriggerD},
                            {"Toggle", kAnimToggle}})
            if (v == id)
                return n;
        return std::to_string(id);
    }

    bool alive = true, controller = true;
    float speed = 1;
    std::string state;
    float stateLength = 0;
    std::string controllerName = "12";
    std::map<int32_t, int32_t> ints;
    std::vector<std::string> calls;
};

class AvatarEffects final : public Game::ModelEffectServices
{
public:
    Ref<System::Object> PlayEffectEx(int32_t kind, uint16_t id, int32_t layer, int32_t, const Ref<Transform>& parent, int32_t) override
    {
        played.push_back(std::to_string(kind) + " " + std::to_string(id) + " " + std::to_string(layer) + " " +
                         parent->get_name()->ToUtf8());
        Ref<GameObject> object = System::New<GameObject>(String::New("Effect" + std::to_string(id)));
        object->get_transform()->SetParent(parent, false);
        return object;
    }
    Ref<System::Object> SpawnEffectAt(int32_t kind, uint16_t id, int32_t layer, const Ref<Transform>& parent, ZorvoEngine::Vector3 at,
                                      bool worldOffset) override
    {
        offsets.push_back({at, worldOffset});
        return PlayEffectEx(kind, id, layer, 1, parent, 0);
    }
    void StopEffect(const Ref<System::Object>& effect) override
    {
        Ref<GameObject> object = System::As<GameObject>(effect);
        stopped.push_back(object->get_name()->ToUtf8());
    }
    std::vector<std::string> played;
    std::vector<std::string> stopped;
    std::vector<std::pair<ZorvoEngine::Vector3, bool>> offsets;
};

class AvatarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        root = LoadingTest::NewGameFolders("avatars");
        LoadingTest::InstallWithoutBundles(source);
        CharacterModelManager::ClearCaches();
        LoadingTest::ServePackagedAssets(source, {"Model77_prefab", "Model78_prefab"});
        for (const char* name : {"Model77", "Model78"})
        {
            Ref<GameObject> prefab = System::New<GameObject>(String::New(name));
            prefab->AddComponent<ZorvoEngine::SkinnedMeshRenderer>()->set_enabled(false);
            Ref<GameObject> spine = Child(prefab, "Spine");
            Child(spine, "PointHead");
            Child(prefab, "PointHandR"); // after the one under the spine in hierarchy order: not taken
            Child(spine, "PointHandR");
            source.prefabs[std::string("res/") + name + "_prefab"] = prefab;
        }
        Game::SetModelEffectServices(&effects);
        ActorAvatar::AnimatorSource() = [this](Game::CharacterModel&) {
            ++animatorsMade;
            return animator;
        };
        ActorAvatar::SoundPlayer() = [this](int32_t id, float rate) { sounds.push_back({id, rate}); };
        holder = System::New<GameObject>(String::New("Actor"));
        parent = System::New<GameObject>(String::New("Body"));
        avatar = holder->AddComponent<ActorAvatar>();
    }
    void TearDown() override
    {
        if (!Game::IsDead(avatar.Get()))
            avatar->Unload();
        ActorAvatar::AnimatorSource() = nullptr;
        ActorAvatar::SoundPlayer() = nullptr;
        Game::SetModelEffectServices(nullptr);
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(holder.Get()));
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(parent.Get()));
        BehaviourTest::Frames(2);
        CharacterModelManager::ClearCaches();
        Game::AssetSource::Install(nullptr);
        Game::AssetMgr::ResetForTests();
        std::filesystem::remove_all(root);
    }
    static Ref<GameObject> Child(const Ref<GameObject>& parent, const char* name)
    {
        Ref<GameObject> child = System::New<GameObject>(String::New(name));
        child->get_transform()->SetParent(parent->get_transform(), false);
        return child;
    }
    static Ref<Game::EffectDisplayInfo> Info(uint16_t modelId, uint8_t rank = 0, int32_t layer = 0)
    {
        Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
        info->BodyKind = 7;
        info->DisplayId = modelId;
        info->Scale = 2;
        info->Byte4 = rank;
        info->Value12 = layer;
        return info;
    }
    bool Load(const Ref<Game::EffectDisplayInfo>& info, bool battle = false, bool active = true)
    {
        bool done = false;
        Game::CoroutineMgr::Start(avatar->LoadModel(parent->get_transform(), info, 0, battle, active),
                                  [&done](Game::CoroutineEx&, Game::EndState) { done = true; });
        for (int i = 0; i < 200 && !done; ++i)
            BehaviourTest::Frame();
        return done && avatar->IsLoaded();
    }

    std::filesystem::path root;
    AvatarSource source;
    AvatarEffects effects;
    std::shared_ptr<AvatarAnimator> animator = std::make_shared<AvatarAnimator>();
    int animatorsMade = 0;
    std::vector<std::pair<int32_t, float>> sounds;
    Ref<GameObject> holder, parent;
    Ref<ActorAvatar> avatar;
};

TEST_F(AvatarTest, LoadPlacesTheModelFindsItsPointsAndSetsUpTheBody)
{
    Ref<Game::EffectDisplayInfo> info = Info(77);
    info->Effect.EffectId = 300;
    info->Effect.AttachPoint = 0;
    ASSERT_TRUE(Load(info, true));
    Ref<Game::CharacterModel> model = avatar->GetModel();
    ASSERT_NE(model.Get(), nullptr);
    EXPECT_EQ(avatar->GetModelId(), 77);
    EXPECT_EQ(model->CachedGameObject()->get_name()->ToUtf8(), "Avatar77");
    Ref<Transform> t = model->CachedTransform();
    EXPECT_EQ(t->get_parent().Get(), parent->get_transform().Get());
    EXPECT_EQ(t->get_localScale().x, 2.0f);
    EXPECT_EQ(avatar->GetPoint(2).Get(), t.Get());
    ASSERT_NE(avatar->GetPoint(0).Get(), nullptr);
    EXPECT_EQ(avatar->GetPoint(0)->get_name()->ToUtf8(), "PointHead");
    EXPECT_EQ(avatar->GetPoint(1).Get(), nullptr); // not in the model: slot left as it was
    ASSERT_NE(avatar->GetPoint(4).Get(), nullptr);
    EXPECT_EQ(avatar->GetPoint(4)->get_parent()->get_name()->ToUtf8(), "Spine"); // the first in hierarchy order
    for (int32_t outside : {9, -1, 7})
        EXPECT_EQ(avatar->GetPoint(outside).Get(), avatar->GetPoint(0).Get()) << outside;
    EXPECT_EQ(animator->speed, 0.5f);
    EXPECT_EQ(animator->calls, (std::vector<std::string>{"action 1"})); // battle avatars start action 1
    EXPECT_TRUE(model->skinnedRenderer->get_enabled());
    EXPECT_EQ(avatar->GetBoneEffectId(), 300);
    EXPECT_TRUE(holder->get_activeSelf());
}

TEST_F(AvatarTest, TheSameModelOnlyRepeatsTheSetUpAndAnotherReplacesIt)
{
    ASSERT_TRUE(Load(Info(77)));
    Ref<Game::CharacterModel> first = avatar->GetModel();
    const int loads = source.loads["res/Model77_prefab"];
    ASSERT_TRUE(Load(Info(77, 40), false, false));
    EXPECT_EQ(avatar->GetModel().Get(), first.Get());
    EXPECT_EQ(source.loads["res/Model77_prefab"], loads);
    EXPECT_EQ(avatar->GetAuraId(), 4038); // the repeated set-up reads the new display data
    EXPECT_FALSE(holder->get_activeSelf());

    ASSERT_TRUE(Load(Info(78)));
    EXPECT_EQ(avatar->GetModelId(), 78);
    EXPECT_EQ(avatar->GetModel()->CachedGameObject()->get_name()->ToUtf8(), "Avatar78");
    EXPECT_EQ(avatar->GetModel()->prefabInstance->get_name()->ToUtf8(), "Model78(Clone)"); // the old one went back first
    avatar->Unload();
    EXPECT_EQ(avatar->GetModel().Get(), nullptr);
    EXPECT_EQ(avatar->GetModelId(), -1);
    EXPECT_EQ(avatar->GetPoint(2).Get(), nullptr);
    EXPECT_EQ(avatar->GetAuraId(), 0);
}

TEST_F(AvatarTest, AMissingModelLeavesTheAvatarWithoutAModelAndRequestsDoNothing)
{
    bool done = false;
    Game::CoroutineMgr::Start(avatar->LoadModel(parent->get_transform(), Info(99), 0, false, true),
                              [&done](Game::CoroutineEx&, Game::EndState) { done = true; });
    for (int i = 0; i < 200 && !done; ++i)
        BehaviourTest::Frame();
    ASSERT_TRUE(done);
    EXPECT_FALSE(avatar->IsLoaded());
    EXPECT_EQ(avatar->GetModel().Get(), nullptr);
    bool called = false;
    avatar->PlayActionAndWait([&] { called = true; });
    EXPECT_TRUE(called); // no animator: at once
    avatar->SetMoveBlend(1);
    EXPECT_EQ(avatar->GetMoveBlend(), 0.0f);
    EXPECT_EQ(animatorsMade, 0);
}

TEST_F(AvatarTest, AnimatorRequestsSetTheirParameters)
{
    ASSERT_TRUE(Load(Info(77)));
    animator->calls.clear();
    avatar->SetMoveBlend(0.5f);
    avatar->SetMoveBlend(0.5f); // unchanged: the animator is not touched
    avatar->SetStanceBlend(1);
    avatar->FireTrigger2();
    avatar->StartMoving();
    avatar->SetMoving(false);
    avatar->SetMode(1);
    avatar->SetMode(2);
    avatar->PlaySpecialAndWait(nullptr);
    animator->state = "Idle";
    avatar->RefreshAnimation(true);
    animator->state = "Run";
    avatar->RefreshAnimation(false);
    avatar->RefreshAnimation(true);
    EXPECT_EQ(animator->calls,
              (std::vector<std::string>{"placement", "float FloatA 0.500000", "float FloatB 1.000000", "trigger TriggerB", "bool Flag 1",
                                        "reset TriggerA", "bool Flag 0", "int Toggle 1", "bool Flag 1", "trigger TriggerC", "fade Idle"}));
    EXPECT_EQ(avatar->GetMoveBlend(), 0.5f);

    avatar->PauseAnimator(0);
    EXPECT_EQ(animator->speed, 0.0f);
    avatar->ResumeAnimator();
    EXPECT_EQ(animator->speed, 0.5f);
    animator->speed = 3;
    avatar->ResumeAnimator(); // nothing kept any more
    EXPECT_EQ(animator->speed, 3.0f);

    animator->controller = false;
    animator->calls.clear();
    avatar->SetStanceBlend(2);
    avatar->PlayAction(3);
    EXPECT_TRUE(animator->calls.empty());
}

TEST_F(AvatarTest, AWaitRunsItsCallbackAfterTheStateAndKeepsAWaitStartedInside)
{
    ASSERT_TRUE(Load(Info(77)));
    int first = 0, second = 0;
    avatar->PlayActionAndWait([&] {
        ++first;
        avatar->PlaySpecialAndWait([&] { ++second; });
    });
    BehaviourTest::Frames(3);
    EXPECT_EQ(first, 0); // the state has not begun
    animator->state = "Action";
    animator->stateLength = 0.05f;
    BehaviourTest::Frames(6); // begins, 0.05 s counted down, then called
    EXPECT_EQ(first, 1);
    animator->state = "Special";
    animator->stateLength = 0.01f;
    BehaviourTest::Frames(6);
    EXPECT_EQ(second, 1);
    BehaviourTest::Frames(6);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(AvatarTest, TimedSoundsPlayWhenDue)
{
    ASSERT_TRUE(Load(Info(77)));
    avatar->QueueSound(0x01F40000u | 12, 2.0f); // 500 ms at rate 2: due in 0.25 s
    avatar->QueueSound(0x00640000u, 1.0f);      // sound id 0: nothing queued
    avatar->QueueSound(13, 1.0f);               // due now
    ASSERT_EQ(avatar->QueuedSoundCount(), 2u);
    EXPECT_NEAR(avatar->SoundQueue().front().due - Game::GameClock::Time(), 0.25f, 1e-5f);
    BehaviourTest::Frame();
    EXPECT_EQ(sounds, (std::vector<std::pair<int32_t, float>>{{13, 1.0f}}));
    BehaviourTest::Frames(13);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1], (std::pair<int32_t, float>{12, 2.0f}));
    EXPECT_EQ(avatar->QueuedSoundCount(), 0u);
}

TEST_F(AvatarTest, BoneEffectsSaveTheOlderAndBringItBack)
{
    ASSERT_TRUE(Load(Info(77)));
    avatar->PlayBoneEffect(0, false, false); // id 0: nothing
    EXPECT_TRUE(effects.played.empty());
    avatar->PlayBoneEffect(500u | (4u << 16), false, false);
    Ref<GameObject> shown = System::As<GameObject>(avatar->GetBoneEffect());
    ASSERT_NE(shown.Get(), nullptr);
    // Neither flag: the point's world place added before the effect is attached; at the origin: none.
    ASSERT_EQ(effects.offsets.size(), 1u);
    EXPECT_EQ(effects.offsets[0].first.x, avatar->GetPoint(4)->get_position().x);
    EXPECT_TRUE(effects.offsets[0].second);
    avatar->PlayBoneEffect(501, true, false);
    EXPECT_EQ(effects.offsets.back().first.x, 0.0f);
    EXPECT_FALSE(effects.offsets.back().second);
    EXPECT_EQ(avatar->GetBoneEffectId(), 501);
    EXPECT_EQ(avatar->SavedBoneEffects(), (std::vector<uint32_t>{500u | (4u << 16)}));
    avatar->ClearBoneEffect();
    EXPECT_EQ(avatar->GetBoneEffectId(), 500);
    EXPECT_TRUE(avatar->SavedBoneEffects().empty());

    avatar->PlayBoneEffect(502, true, false);
    avatar->PlayBoneEffect(503, true, false);
    avatar->RemoveBoneEffect(502); // a saved one: dropped from the list
    EXPECT_EQ(avatar->SavedBoneEffects(), (std::vector<uint32_t>{500u | (4u << 16)}));
    avatar->RemoveBoneEffect(503); // the shown one: the saved one comes back
    EXPECT_EQ(avatar->GetBoneEffectId(), 500);
    avatar->PlayBoneEffect(504, true, false);
    avatar->ClearAllBoneEffects();
    EXPECT_EQ(avatar->GetBoneEffectId(), 0);
    EXPECT_EQ(avatar->GetBoneEffect().Get(), nullptr);
    EXPECT_EQ(effects.played.size(), effects.stopped.size());
}

TEST_F(AvatarTest, TheRankAuraFollowsTheRankTiersAndNeverShowsOnLayer5)
{
    struct Case
    {
        uint8_t rank;
        int32_t layer;
        uint16_t aura;
    };
    for (const Case& c : {Case{29, 0, 0}, Case{30, 0, 4038}, Case{59, 0, 4038}, Case{60, 0, 4039}, Case{89, 0, 4039}, Case{90, 0, 4040},
                          Case{255, 0, 4040}, Case{90, 5, 0}})
        EXPECT_EQ(ActorAvatar::AuraFor(c.rank, c.layer), c.aura) << int(c.rank) << " " << c.layer;

    ASSERT_TRUE(Load(Info(77, 45, 3)));
    ASSERT_EQ(effects.played.size(), 1u);
    EXPECT_EQ(effects.played[0], "2 4038 3 Avatar77");
    avatar->GetDisplayInfo()->Byte4 = 50;
    avatar->RefreshAura(); // same tier: left as it is
    EXPECT_EQ(effects.played.size(), 1u);
    avatar->GetDisplayInfo()->Byte4 = 10;
    avatar->RefreshAura();
    EXPECT_EQ(avatar->GetAuraId(), 0);
    EXPECT_EQ(effects.stopped, (std::vector<std::string>{"Effect4038"}));
    avatar->GetDisplayInfo()->Byte4 = 40;
    avatar->RefreshAura(); // back to the same tier: shown again
    EXPECT_EQ(avatar->GetAuraId(), 4038);
    EXPECT_EQ(effects.played.size(), 2u);
}

TEST_F(AvatarTest, TheMarkerShowsForKind1Only)
{
    avatar->SetMarker(1);
    ASSERT_NE(avatar->GetMarkerEffect().Get(), nullptr);
    EXPECT_EQ(effects.played, (std::vector<std::string>{"2 1043 0 Actor"}));
    avatar->SetMarker(1); // unchanged
    avatar->SetMarker(2);
    EXPECT_EQ(avatar->GetMarkerEffect().Get(), nullptr);
    EXPECT_EQ(effects.played.size(), 1u);
    EXPECT_EQ(effects.stopped, (std::vector<std::string>{"Effect1043"}));
}
TEST_F(AvatarTest, AnimationEventsChainQueuedActionsAndCountTheirSteps)
{
    animator->controllerName = "12";
    ASSERT_TRUE(Load(Info(77)));
    Ref<Game::ActorAnimEvents> events = avatar->GetAnimEvents();
    ASSERT_NE(events.Get(), nullptr);
    EXPECT_EQ(events->CachedGameObject().Get(), avatar->GetModel()->CachedGameObject().Get());
    EXPECT_EQ(events->controllerNumber, 12);
    animator->controllerName = "Knight";
    events->Bind(avatar->GetAnimatorShared(), avatar); // not a number: kept
    EXPECT_EQ(events->controllerNumber, 12);

    const std::map<int32_t, uint32_t> row{{5, 0x0300}, {6, 0x0200}, {9, 0x0700}};
    Game::ActorAnimEvents::ControllerRowSource() = [&row](int32_t number) { return number == 12 ? &row : nullptr; };
    for (int32_t id : {5, 6, 7})
        events->QueueAction(id);
    animator->calls.clear();
    events->StartAction({5, 6, 7});
    Game::ActorAnimEvents::ControllerRowSource() = nullptr;
    EXPECT_EQ(events->GetHitTotal(), 5);
    EXPECT_EQ(events->GetActionStep(), -1);
    std::vector<int32_t> steps;
    for (int i = 0; i < 4; ++i)
    {
        events->OnActionStateEntered(true);
        steps.push_back(events->GetActionStep());
    }
    events->OnActionStateEntered(false); // not an action state
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 2}));
    EXPECT_EQ(animator->calls, (std::vector<std::string>{"int Action 5", "bool Done 0", "int Action 6", "int Action 7", "int Action 0",
                                                         "bool Done 1", "int Action 0", "bool Done 1"}));
    for (int32_t step : {3, -1})
    {
        events->SetActionStep(step);
        EXPECT_EQ(events->GetActionStep(), 2) << step;
    }
    events->QueueAction(4);
    animator->ints[Game::ActorAnimEvents::ActionParam()] = 4;
    animator->calls.clear();
    events->OnActionStateEntered(true); // the same action again: done
    EXPECT_EQ(animator->calls, (std::vector<std::string>{"bool Done 1"}));

    avatar->Unload();
    EXPECT_EQ(events->controllerNumber, 0);
    EXPECT_EQ(events->GetActionStep(), -1);
    EXPECT_EQ(events->GetOwner().Get(), nullptr);
}

TEST_F(AvatarTest, AnimationEventsPauseTheAnimatorAndPlaySoundsAndVoices)
{
    Ref<Game::EffectDisplayInfo> info = Info(77);
    info->SoundId1 = 701;
    info->SoundId2 = 702;
    ASSERT_TRUE(Load(info, true));
    Ref<Game::ActorAnimEvents> events = avatar->GetAnimEvents();
    ASSERT_NE(events.Get(), nullptr);
    Game::ActorAnimEvents::BattleFactorSource() = [] { return 2.0f; };
    events->OnPause(0); // nothing
    EXPECT_EQ(animator->speed, 0.5f);
    events->OnPause(0.5f); // a battle avatar: twice as long
    EXPECT_EQ(animator->speed, 0.0f);
    int frames = 0;
    for (; frames < 100 && animator->speed == 0; ++frames)
        BehaviourTest::Frame();
    Game::ActorAnimEvents::BattleFactorSource() = nullptr;
    EXPECT_EQ(animator->speed, 0.5f);
    EXPECT_NEAR(frames, 51, 2); // about one second of 0.02 s frames

    events->OnSound(800); // no scene mode: silent
    Game::ActorAnimEvents::SceneModeSource() = [] { return 1; };
    events->OnSound(800);
    Game::ActorAnimEvents::SceneModeSource() = nullptr;
    for (int kind : {2, 1, 3})
        events->OnVoice(kind);
    EXPECT_EQ(sounds, (std::vector<std::pair<int32_t, float>>{{800, 1.0f}, {701, 1.0f}, {702, 1.0f}}));
}
TEST_F(AvatarTest, AnActorModelLoadsItsAvatarAndIsResetForThePool)
{
    Ref<GameObject> object = System::New<GameObject>(String::New("Walker"));
    Ref<Game::ActorModel> model = object->AddComponent<Game::ActorModel>();
    model->avatar = object->AddComponent<ActorAvatar>();
    model->ResetForPool(); // never loaded: nothing to touch
    model->ResetMoveSpeed();
    EXPECT_EQ(model->GetMoveSpeed(), 8.0f);

    bool done = false;
    Game::CoroutineMgr::Start(model->ReloadAvatar(true, true), [&done](Game::CoroutineEx&, Game::EndState) { done = true; });
    BehaviourTest::Frames(3);
    EXPECT_TRUE(done); // no display info: nothing loaded
    EXPECT_FALSE(model->avatar->IsLoaded());

    Ref<Game::EffectDisplayInfo> info = Info(78);
    info->ActorId = 55;
    info->FloatParam = 6;
    model->SetDisplayInfo(info);
    model->SetName(String::New("Lu Bu"));
    EXPECT_EQ(model->GetInfoName()->ToUtf8(), "Lu Bu");
    done = false;
    Game::CoroutineMgr::Start(model->ReloadAvatar(true, true), [&done](Game::CoroutineEx&, Game::EndState) { done = true; });
    for (int i = 0; i < 200 && !done; ++i)
        BehaviourTest::Frame();
    ASSERT_TRUE(done);
    EXPECT_TRUE(model->avatarLoaded);
    EXPECT_TRUE(model->avatar->IsLoaded());
    EXPECT_EQ(model->avatar->GetModel()->CachedTransform()->get_parent().Get(), model->CachedTransform().Get());
    EXPECT_EQ(model->displayId, 55);
    EXPECT_EQ(model->GetMoveSpeed(), 6.0f);

    model->attachmentA = System::New<GameObject>(String::New("BodyTrigger"));
    model->AddId(4);
    model->followEnabled = true;
    model->path.push_back({1, 0, 0});
    model->ResetForPool();
    EXPECT_FALSE(model->avatar->IsLoaded());
    EXPECT_EQ(model->avatar->GetModel().Get(), nullptr);
    EXPECT_EQ(model->attachmentA.Get(), nullptr);
    EXPECT_TRUE(model->idSet.empty());
    EXPECT_FALSE(model->followEnabled);
    EXPECT_TRUE(model->path.empty());
    EXPECT_EQ(model->displayId, 0);
    EXPECT_EQ(model->GetInfoId(), 0); // the display info back to its defaults
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(object.Get()));
}
// A model binds its loaded body's render object: the object goes on layer 9, its touch component
// keeps the model (a waiting touch dropped) and its target relay reports the model's own object.
TEST_F(AvatarTest, AModelBindsItsBodysRenderObjectForTouchesAndTheRelay)
{
    Ref<Game::ActorModel> model = holder->AddComponent<Game::ActorModel>();
    model->avatar = avatar;
    model->BindTouchTarget(); // no body yet: nothing
    model->BindHeadDisplay();
    EXPECT_EQ(model->touchComponent.Get(), nullptr);

    System::As<GameObject>(source.prefabs["res/Model77_prefab"])->AddComponent<Game::ModelTouch>()->pending = true;
    ASSERT_TRUE(Load(Info(77)));
    const Ref<GameObject> rendered = avatar->GetModel()->skinnedRenderer->get_gameObject();
    model->BindTouchTarget();
    EXPECT_EQ(rendered->get_layer(), 9);
    ASSERT_FALSE(Game::IsDead(model->touchComponent.Get()));
    EXPECT_EQ(model->touchComponent->get_gameObject().Get(), rendered.Get());
    EXPECT_EQ(model->touchComponent->GetModel().Get(), model.Get());
    EXPECT_FALSE(model->touchComponent->pending);

    const Ref<Game::ModelTargetRelay> relay = rendered->GetComponent<Game::ModelTargetRelay>();
    ASSERT_FALSE(Game::IsDead(relay.Get()));
    EXPECT_TRUE(relay->HasNoTarget());
    model->BindHeadDisplay();
    EXPECT_FALSE(relay->HasNoTarget());
    relay->Notify();
    EXPECT_EQ(relay->event->obj.Get(), holder.Get());
    EXPECT_EQ(relay->event->kind, 1);
}
// The battle's animation operations drive the model's animator: states, a pose only when it changes
// (with the animator's placement reset), the advance trigger; the arrival and the death keep their
// callback until the state they entered has played its length. Without a controller nothing is
// played and both call back at once.
TEST_F(AvatarTest, AModelPlaysTheBattlesStatesPosesArrivalAndDeath)
{
    Ref<Game::ActorModel> model = holder->AddComponent<Game::ActorModel>();
    model->avatar = avatar;
    bool arrived = false;
    model->PlayArrival([&] { arrived = true; });
    EXPECT_TRUE(arrived) << "no body, no animator: at once";

    ASSERT_TRUE(Load(Info(77)));
    animator->calls.clear();
    model->PlayAnimState(4);
    model->SetPose(10);
    model->SetPose(10);
    model->TriggerAdvance();
    EXPECT_EQ(animator->calls, (std::vector<std::string>{"action 4", "placement", "float FloatB 10.000000", "trigger TriggerA"}));
    // An object kind's layer settings reach a live model's animator; no model is left alone.
    animator->calls.clear();
    Game::ActorModel::SetLayerByKind(model, 6);
    Game::ActorModel::SetLayerByKind(nullptr, 6);
    EXPECT_EQ(animator->calls, (std::vector<std::string>{"action 6"}));

    animator->calls.clear();
    animator->stateLength = 0.5f;
    arrived = false;
    model->PlayArrival([&] { arrived = true; });
    EXPECT_EQ(animator->calls, (std::vector<std::string>{"action 6"}));
    model->UpdateAnimationEnd(0.1f); // the state's length is read once the animator has entered it
    model->UpdateAnimationEnd(0.4f);
    EXPECT_FALSE(arrived);
    model->UpdateAnimationEnd(0.1f);
    EXPECT_TRUE(arrived);

    animator->calls.clear();
    int deaths = 0;
    model->PlayDeath([&] { ++deaths; });
    EXPECT_EQ(animator->calls, (std::vector<std::string>{"bool Flag 1", "trigger TriggerD"}));
    model->ResetForPool();
    model->UpdateAnimationEnd(1.0f);
    model->UpdateAnimationEnd(1.0f);
    EXPECT_EQ(deaths, 0) << "a model given back to the pool keeps no callback of its last figure";

    animator->controller = false;
    ASSERT_TRUE(Load(Info(77)));
    animator->calls.clear();
    model->SetPose(3);
    model->TriggerAdvance();
    model->PlayDeath([&] { ++deaths; });
    EXPECT_TRUE(animator->calls.empty());
    EXPECT_EQ(deaths, 1);
}

// The game's animator source drives the engine Animator of the model: the clone's own in a prefab
// model, one added to the model object with the model's controller in a part model. The battle's
// states play on it, and the arrival and the death wait for the lengths of the states they entered.
TEST_F(AvatarTest, ModelsPlayTheBattlesStatesOnTheirEngineAnimatorForTheStatesLengths)
{
    FigureControllerFixture controller;
    Ref<GameObject> prefab = System::As<GameObject>(source.prefabs["res/Model78_prefab"]);
    Ref<ZorvoEngine::Animator> prefabAnimator = prefab->AddComponent<ZorvoEngine::Animator>();
    prefabAnimator->set_runtimeAnimatorController(controller.Script());
    Game::EngineActorAnimator::Install();

    ASSERT_TRUE(Load(Info(77)));
    EXPECT_EQ(avatar->GetAnimator(), nullptr) << "a prefab without an animator has none";
    ASSERT_TRUE(Load(Info(78), true));
    auto* engine = dynamic_cast<Game::EngineActorAnimator*>(avatar->GetAnimator());
    ASSERT_NE(engine, nullptr);
    Ref<ZorvoEngine::Animator> animator = engine->Engine();
    EXPECT_NE(animator.Get(), prefabAnimator.Get()) << "the clone's animator";
    EXPECT_EQ(avatar->GetAnimEvents()->controllerNumber, 12);

    Ref<Game::ActorModel> model = holder->AddComponent<Game::ActorModel>();
    model->avatar = avatar;
    auto step = [&](float dt) { FigureControllerFixture::Step(animator, dt); };
    step(0.02f);
    // The avatar starts its animator at half speed: a state lasts twice its clip.
    const float speed = engine->GetSpeed();
    EXPECT_FLOAT_EQ(speed, 0.5f);
    EXPECT_TRUE(engine->CurrentStateIs("Idle"));
    EXPECT_FLOAT_EQ(engine->CurrentStateLength(), FigureControllerFixture::kIdleLength / speed);
    model->PlayAnimState(11);
    EXPECT_EQ(animator->GetInteger(String::New("Variant")), 3);
    // The pooled objects' helper plays the same state values straight on an Animator.
    Game::AnimatorUtil::PlayState(animator, 13);
    EXPECT_EQ(animator->GetInteger(String::New("Variant")), 5);
    Game::AnimatorUtil::PlayState(animator, -1);
    Game::AnimatorUtil::PlayState(nullptr, 13);
    EXPECT_EQ(animator->GetInteger(String::New("Variant")), 5);
    model->PlayAnimState(11);
    model->SetPose(2);
    animator->SetFloat(String::New("FloatB"), 2);
    EXPECT_EQ(engine->GetInteger(Game::GameConstants::kAnimVariant), 3);

    // Calls of UpdateAnimationEnd until the callback: one to read the length, then one per 20 ms.
    auto callsUntil = [&](bool& flag, float& length) {
        int calls = 0;
        step(0.02f); // the animator takes the trigger in the frame it was set
        length = engine->CurrentStateLength();
        while (!flag && calls < 500)
        {
            model->UpdateAnimationEnd(0.02f);
            step(0.02f);
            ++calls;
        }
        return calls;
    };
    bool arrived = false;
    float length = 0;
    model->PlayArrival([&] { arrived = true; });
    const int arrivalCalls = callsUntil(arrived, length);
    EXPECT_FLOAT_EQ(length, FigureControllerFixture::kArriveLength / speed);
    EXPECT_NEAR(arrivalCalls, 1 + FigureControllerFixture::kArriveLength / speed / 0.02f, 1.0);
    step(0.02f);
    EXPECT_TRUE(engine->CurrentStateIs("Idle")) << "the arrival goes back to Idle once played";

    bool dead = false;
    model->PlayDeath([&] { dead = true; });
    const int deathCalls = callsUntil(dead, length);
    EXPECT_TRUE(engine->CurrentStateIs("Death"));
    EXPECT_FLOAT_EQ(length, FigureControllerFixture::kDeathLength / speed);
    EXPECT_NEAR(deathCalls, 1 + FigureControllerFixture::kDeathLength / speed / 0.02f, 1.0);

    // A part model: the source adds the Animator to the model object with the model's controller,
    // and drops the controller again once the model has none.
    Ref<GameObject> partRoot = Game::CharacterModel::CreateTemplate();
    Ref<Game::CharacterModel> part = partRoot->GetComponent<Game::CharacterModel>();
    EXPECT_EQ(Game::EngineActorAnimator::ForModel(*part), nullptr);
    part->animatorController = Ref<ZorvoEngine::Object>(controller.Script().Get());
    part->animatorEnabled = true;
    std::shared_ptr<Game::IActorAnimator> partAnimator = Game::EngineActorAnimator::ForModel(*part);
    ASSERT_NE(partAnimator, nullptr);
    EXPECT_TRUE(partAnimator->HasController());
    EXPECT_EQ(partAnimator->ControllerName(), "12");
    Ref<ZorvoEngine::Animator> onModel = partRoot->GetComponent<ZorvoEngine::Animator>();
    ASSERT_FALSE(Game::IsDead(onModel.Get()));
    EXPECT_TRUE(ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(onModel.Get())));
    part->animatorController = nullptr;
    EXPECT_EQ(Game::EngineActorAnimator::ForModel(*part), nullptr);
    EXPECT_FALSE(partAnimator->HasController());
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(partRoot.Get()));
    BehaviourTest::Frame();
    EXPECT_FALSE(partAnimator->IsAlive());
    partAnimator->SetTrigger(Game::GameConstants::kAnimTriggerA); // a destroyed animator takes calls quietly

    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(prefabAnimator.Get()));
}
} // namespace

