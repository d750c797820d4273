// The preview scene helpers: the stage hides its props and turns its model on events, the second
// stage widens its frame, hides its cover and shows the prop three seconds later; the state
// watcher shows its target exactly while the animator is in the watched state.
#include "Game/UI/Widgets/PreviewStage.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/StateMachine.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"
#include "Tests/Game/UI/Widgets/MadeObjects.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"

#include <gtest/gtest.h>

#include <vector>

using System::Ref;
using GameObjectRef = System::Ref<ZorvoEngine::GameObject>;

namespace
{
const bool gAnimationRegistered = BehaviourTest::AddClassRegistration(&RegisterAnimationClasses);

class PreviewStageTest : public ::testing::Test
{
protected:
    void SetUp() override { BehaviourTest::StartEngine(); }
    void TearDown() override
    {
        owned.DestroyAll();
    }
    GameObjectRef Make(const char16_t* name) { return owned.Make(name); }
    MadeObjects owned;
};

float Yaw(const GameObjectRef& go) { return go->get_transform()->get_localEulerAngles().y; }
} // namespace

TEST_F(PreviewStageTest, TheSecondStageHidesItsPropsTurnsOnEventsAndShowsThePropAfterTheDelay)
{
    GameObjectRef model = Make(Game::PreviewStage::kModelName);
    GameObjectRef prop = Make(Game::PreviewStage::kPropName);
    GameObjectRef effect = Make(Game::PreviewStage::kEffectName);
    GameObjectRef frame = Make(Game::PreviewStage2::kFrameName);
    GameObjectRef cover = Make(Game::PreviewStage2::kCoverName);
    GameObjectRef host = Make(u"Stage");
    host->AddComponent<ZorvoEngine::Animator>();
    Ref<Game::PreviewStage2> stage = host->AddComponent<Game::PreviewStage2>();
    BehaviourTest::Frame(); // the engine starts the stage

    EXPECT_EQ(stage->Model().Get(), model.Get());
    EXPECT_FALSE(prop->get_activeSelf());
    EXPECT_FALSE(effect->get_activeSelf());
    EXPECT_FALSE(cover->get_activeSelf());
    const ZorvoEngine::Vector3 scale = frame->get_transform()->get_localScale();
    EXPECT_FLOAT_EQ(scale.x, 1.086f);
    EXPECT_FLOAT_EQ(scale.y, 1.0f);
    EXPECT_FLOAT_EQ(scale.z, 1.0f);

    // The turn follows the flag: front, then back after a toggle, front again after another.
    stage->TurnModel();
    EXPECT_NEAR(Yaw(model), 0.0f, 1e-3f);
    stage->ToggleTurn();
    EXPECT_TRUE(stage->IsTurned());
    stage->TurnModel();
    EXPECT_NEAR(Yaw(model), 180.0f, 1e-3f);
    stage->ToggleTurn();
    stage->TurnModel();
    EXPECT_NEAR(Yaw(model), 0.0f, 1e-3f);

    stage->SetEffectShown(1);
    EXPECT_TRUE(effect->get_activeSelf());
    stage->SetEffectShown(0);
    EXPECT_FALSE(effect->get_activeSelf());

    // The delayed call shows the prop after three seconds, not before.
    EXPECT_TRUE(stage->IsInvoking(System::String::New(Game::PreviewStage2::kDelayedMethod)));
    BehaviourTest::Frames(140); // 2.8 s
    EXPECT_FALSE(prop->get_activeSelf());
    BehaviourTest::Frames(15);
    EXPECT_TRUE(prop->get_activeSelf());
}

TEST_F(PreviewStageTest, TheWatcherHidesItsTargetOutsideTheWatchedState)
{
    GameObjectRef target = Make(u"Watched");
    GameObjectRef host = Make(u"Watcher");
    Ref<Game::AnimStateWatcher> watcher = host->AddComponent<Game::AnimStateWatcher>();
    watcher->animator = host->AddComponent<ZorvoEngine::Animator>();
    watcher->target = target;
    watcher->Update();
    EXPECT_FALSE(target->get_activeSelf()); // no controller: never in the watched state

    // Two controllers over the same clips: the triggered Idle/Move one, and a copy whose first
    // state is named as the watched one.
    AnimationClip* clips[2] = {MakeMoveClip("Idle", "", 0, 1), MakeMoveClip("Move", "", 5, 6)};
    AnimatorController* controllers[2];
    for (int c = 0; c < 2; ++c)
    {
        memory::ChainedAllocator chain;
        uint32_t size = 0;
        animcore::animation::ControllerConstant* constant = AnimationData::MakeTriggeredIdleMoveController(chain, size);
        if (c == 1)
            constant->m_StateMachineArray[0].m_StateConstantArray[0].m_NameID =
                static_cast<uint32_t>(ZorvoEngine::Animator::StringToHash(System::String::New(Game::AnimStateWatcher::kWatchedState)));
        controllers[c] = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
        for (AnimationClip* clip : clips)
            controllers[c]->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
        controllers[c]->SetControllerConstant(*constant);
        controllers[c]->PostLoad(0);
    }
    auto* native = static_cast<::Animator*>(GetCachedNativePointer(watcher->animator.Get()));
    ASSERT_NE(native, nullptr);
    const bool shownIn[] = {false, true, false};
    const int controllerOf[] = {0, 1, 0};
    for (int step = 0; step < 3; ++step)
    {
        native->SetRuntimeAnimatorController(controllers[controllerOf[step]]);
        watcher->Update();
        EXPECT_EQ(target->get_activeSelf(), shownIn[step]) << step;
    }
    native->SetRuntimeAnimatorController(nullptr);
    for (AnimatorController* controller : controllers)
        DestroyObjectChecked(controller);
    for (AnimationClip* clip : clips)
        DestroyObjectChecked(clip);
}
