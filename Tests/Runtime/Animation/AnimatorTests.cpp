#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimationSkinning.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/AnimationSet.h"
#include "Runtime/Animation/Core/AvatarConstant.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/ControllerRuntime.h"
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererAnimationBindings.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/Animation/AnimationTestClock.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/AnimatorTestRig.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

using namespace animcore;
using namespace animcore::animation;

namespace
{
uint32_t NameID(const char* name) { return AnimationNameHash(name); }

// The same controller as stored data holds it: a constant with its parameters' default values.
AnimatorController* MakeStoredController(AnimationClip* idle, AnimationClip* move)
{
    AnimatorController* controller = MakeController(idle, move);
    memory::ChainedAllocator chain;
    ControllerConstant* constant = MakeIdleMoveConstant(chain);
    constant->m_DefaultValues.Set(CreateValueArray(*constant->m_Values, chain));
    controller->SetControllerConstant(*constant);
    controller->PostLoad(0);
    return controller;
}

// Character (with the Animator) / Hip / Knee. Idle moves the hip from 0 to 1, Move the knee from 5
// to 6 (both over a second); the knee rests at 7.
struct AnimatorRig
{
    explicit AnimatorRig(bool setController = true, int updateMode = kAnimatorUpdateNormal)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Character", "Transform", "Animator", nullptr);
        character = static_cast<Transform*>(go->GetTransform());
        animator = static_cast<Animator*>(go->GetComponentDerivedFrom(ClassID_Animator));
        hip = MakeChild("Hip", character, Vector3f(0, 0, 0));
        knee = MakeChild("Knee", hip, Vector3f(0, 7, 0));
        idle = MakeMoveClip("Idle", "Hip", 0, 1);
        move = MakeMoveClip("Move", "Hip/Knee", 5, 6);
        controller = MakeController(idle, move);
        animator->SetUpdateMode(updateMode);
        if (setController)
            animator->SetRuntimeAnimatorController(controller);
    }
    ~AnimatorRig()
    {
        DestroyObjectChecked(&character->GetGameObject());
        DestroyObjectChecked(controller);
        DestroyObjectChecked(idle);
        DestroyObjectChecked(move);
    }
    AnimatorStateInfo Current()
    {
        AnimatorStateInfo info;
        animator->GetCurrentStateInfo(0, info);
        return info;
    }

    Transform* character = nullptr;
    Transform* hip = nullptr;
    Transform* knee = nullptr;
    Animator* animator = nullptr;
    AnimationClip* idle = nullptr;
    AnimationClip* move = nullptr;
    AnimatorController* controller = nullptr;
};
} // namespace

TEST(Animator, PlaysItsControllerOnTheHierarchyFrameByFrame)
{
    AnimatorRig rig;
    Animator& a = *rig.animator;
    ASSERT_TRUE(a.IsInitialized());
    ASSERT_NE(a.GetGraph(), nullptr);
    EXPECT_EQ(a.GetControllerPlayable()->GetController(), rig.controller);

    AnimationTestPlayerFrame(0.1);
    EXPECT_NEAR(rig.hip->GetLocalPosition().y, 0.1f, 1e-3f);
    EXPECT_NEAR(rig.knee->GetLocalPosition().y, 7, 1e-4f); // Idle does not move the knee
    EXPECT_EQ(rig.Current().nameHash, int32_t(NameID("Idle")));
    EXPECT_EQ(rig.Current().fullPathHash, int32_t(NameID("Base Layer.Idle")));

    EXPECT_EQ(a.SetTrigger(NameID("Go")), kParameterSucceeded);
    AnimationTestPlayerFrame(0.1);
    bool go = true;
    EXPECT_EQ(a.GetBool(NameID("Go"), go), kParameterSucceeded);
    EXPECT_FALSE(go); // the transition used it up
    EXPECT_TRUE(a.IsInTransition(0));
    AnimationTestPlayerFrame(0.1);
    // A blend of 0.4 towards Move: the knee takes its scene value for Idle's share.
    EXPECT_NEAR(rig.knee->GetLocalPosition().y, 0.4f * 5.1f + 0.6f * 7, 1e-3f);
    AnimationTestPlayerFrame(0.1);
    AnimationTestPlayerFrame(0.1);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_EQ(rig.Current().fullPathHash, int32_t(NameID("Base Layer.Move")));
    EXPECT_NEAR(rig.knee->GetLocalPosition().y, 5.3f, 1e-3f);
    EXPECT_NEAR(rig.hip->GetLocalPosition().y, 0, 1e-4f);

    // Disabled: no pass runs for it.
    a.SetEnabled(false);
    AnimationTestPlayerFrame(0.1);
    EXPECT_NEAR(rig.knee->GetLocalPosition().y, 5.3f, 1e-3f);
    a.SetEnabled(true);
    AnimationTestPlayerFrame(0.1);
    EXPECT_GT(rig.knee->GetLocalPosition().y, 5.3f + 1e-3f);
}

namespace
{
bool InRecordBlock(const Animator& animator, const void* p)
{
    const memory::PackedAllocator::Block* block = animator.GetRecordPack().GetCurrentBlock();
    const uint8_t* data = memory::PackedAllocator::BlockData(block);
    return p >= data && p < data + memory::PackedAllocator::BlockUsed(block);
}

void CollectPlayables(Playable* p, std::vector<Playable*>& all)
{
    if (!IsPlayable(p))
        return;
    all.push_back(p);
    for (int i = 0; i < p->GetInputCount(); ++i)
        CollectPlayables(p->GetInput(i), all);
}
} // namespace

TEST(Animator, ItsControllerGraphAndRecordsLieInItsOwnBlock)
{
    AnimatorRig rig;
    Animator& a = *rig.animator;
    AnimationTestPlayerFrame(0.1);
    ASSERT_TRUE(a.IsInitialized());
    std::vector<Playable*> playables;
    CollectPlayables(a.GetControllerPlayable(), playables);
    ASSERT_GE(playables.size(), 4u); // the controller, its layer mixer, a motion set, a state mixer, clips
    for (Playable* p : playables)
        EXPECT_TRUE(InRecordBlock(a, p));
    EXPECT_TRUE(InRecordBlock(a, a.GetOutput()));
    EXPECT_TRUE(InRecordBlock(a, a.GetOutput()->values));
    EXPECT_TRUE(InRecordBlock(a, a.GetGenericBindings()));
    EXPECT_TRUE(InRecordBlock(a, a.GetControllerPlayable()->GetMemory()));
    EXPECT_EQ(a.GetRecordPack().GetBlocksMade(), 1);

    // Playables made as the states change join them; a controller set again rebinds into the pack.
    EXPECT_EQ(a.SetTrigger(NameID("Go")), kParameterSucceeded);
    AnimationTestPlayerFrame(0.1);
    AnimationTestPlayerFrame(0.1);
    for (int i = 0; i < 4; ++i)
    {
        a.SetRuntimeAnimatorController(nullptr);
        AnimationTestPlayerFrame(0.1);
        a.SetRuntimeAnimatorController(rig.controller);
        AnimationTestPlayerFrame(0.1);
    }
    playables.clear();
    CollectPlayables(a.GetControllerPlayable(), playables);
    for (Playable* p : playables)
        EXPECT_TRUE(InRecordBlock(a, p) || p == a.GetControllerPlayable());
    EXPECT_TRUE(InRecordBlock(a, a.GetOutput()->values));
    EXPECT_LE(a.GetRecordPack().GetBlocksMade(), 3);
    EXPECT_NEAR(rig.hip->GetLocalPosition().y, 0.1f, 1e-3f);
}

TEST(Animator, TheWritePassNoticesTransformsBelowThatStartOrStopReportingChanges)
{
    AnimatorRig rig;
    Animator& a = *rig.animator;
    AnimationTestPlayerFrame(0.1);
    AnimationTestPlayerFrame(0.1);
    // The animator hears its own transform's changes; nothing below does.
    EXPECT_TRUE(a.MainThreadWriteIsSilent());
    EXPECT_TRUE(a.MainThreadWriteIsSilent());

    // An animator on the knee hears the knee's changes: the flush would tell it.
    rig.knee->SetLocalPositionDeferred(Vector3f(0, 8, 0));
    Zorvo::Component* listener = AddComponent(rig.knee->GetGameObject(), ClassID_Animator);
    ASSERT_NE(listener, nullptr);
    EXPECT_FALSE(a.MainThreadWriteIsSilent());
    AnimationTestPlayerFrame(0.1);
    DestroyObjectChecked(listener);
    EXPECT_TRUE(a.MainThreadWriteIsSilent());

    // A new child that reports, then the same child moved away.
    Transform* extra = MakeChild("Extra", rig.hip, Vector3f(0, 0, 0));
    EXPECT_TRUE(a.MainThreadWriteIsSilent());
    AddComponent(extra->GetGameObject(), ClassID_Animator);
    rig.hip->SetLocalPositionDeferred(Vector3f(0, 3, 0));
    EXPECT_FALSE(a.MainThreadWriteIsSilent());
    extra->SetParent(nullptr);
    EXPECT_TRUE(a.MainThreadWriteIsSilent());
    extra->SetParent(rig.knee);
    EXPECT_FALSE(a.MainThreadWriteIsSilent());
    DestroyObjectChecked(&extra->GetGameObject());
    EXPECT_TRUE(a.MainThreadWriteIsSilent());

    // The own transform with pending changes tells the animator itself.
    rig.character->SetLocalPositionDeferred(Vector3f(1, 0, 0));
    EXPECT_FALSE(a.MainThreadWriteIsSilent());
    rig.character->FlushDeferredChanges();
    EXPECT_TRUE(a.MainThreadWriteIsSilent());
}

TEST(Animator, TwoWorkersGiveEveryBoneTheValuesOfTheMainThread)
{
    // Six animators (one evaluation and one write job each), half of them sent to Move: every hip and
    // knee, frame by frame, equals what the same frames give without workers (where each hierarchy is
    // flushed right after its write), the knee's world position too; with one animator in the middle
    // applying root motion (its step and those after it run on the main thread, the later ones' steps
    // taken on the workers undone first), each one's root state too.
    auto run = [](bool workers, int rootMotionRig) {
        if (workers)
        {
            SetProcessorCountOverride(3);
            CreateJobQueue();
            EXPECT_EQ(GetJobWorkerThreadCount(), 2);
        }
        std::vector<float> bones;
        {
            std::vector<std::unique_ptr<AnimatorRig>> rigs;
            for (int i = 0; i < 6; ++i)
                rigs.push_back(std::make_unique<AnimatorRig>());
            if (rootMotionRig >= 0)
                rigs[size_t(rootMotionRig)]->animator->SetApplyRootMotion(true);
            for (int frame = 0; frame < 12; ++frame)
            {
                if (frame == 2)
                    for (size_t i = 0; i < rigs.size(); i += 2)
                        rigs[i]->animator->SetTrigger(NameID("Go"));
                AnimationTestPlayerFrame(0.05);
                for (const auto& rig : rigs)
                {
                    bones.push_back(rig->hip->GetLocalPosition().y);
                    bones.push_back(rig->knee->GetLocalPosition().y);
                    // From the cached world matrix: right only when the flush let the old one go.
                    bones.push_back(rig->knee->GetLocalToWorldMatrix().GetPosition().y);
                    if (rootMotionRig >= 0)
                    {
                        bones.push_back(rig->animator->GetRootPosition().y);
                        bones.push_back(rig->animator->GetRootRotation().w);
                        bones.push_back(rig->character->GetLocalPosition().y);
                    }
                }
            }
        }
        if (workers)
        {
            DestroyJobQueue();
            SetProcessorCountOverride(0);
        }
        return bones;
    };
    for (int rootMotionRig : {2, 0, 5})
    {
        const std::vector<float> alone = run(false, rootMotionRig), shared = run(true, rootMotionRig);
        ASSERT_EQ(alone.size(), shared.size());
        for (size_t i = 0; i < alone.size(); ++i)
            EXPECT_EQ(alone[i], shared[i]) << "root motion on rig " << rootMotionRig << ", value " << i;
    }
    const std::vector<float> alone = run(false, -1);
    const std::vector<float> shared = run(true, -1);
    ASSERT_EQ(alone.size(), shared.size());
    const char* const kinds[] = {" hip", " knee", " knee in the world"};
    for (size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ(alone[i], shared[i]) << "frame " << i / 18 << ", rig " << (i % 18) / 3 << kinds[i % 3];
    // The Move rigs moved their knees, the others did not; the knee's world height is the hip's plus its own.
    const size_t last = alone.size() - 18;
    EXPECT_NEAR(alone[last + 1], 5.5f, 0.1f);
    EXPECT_NEAR(alone[last + 4], 7, 1e-4f);
    for (size_t r = 0; r < 6; ++r)
        EXPECT_NEAR(alone[last + 3 * r + 2], alone[last + 3 * r] + alone[last + 3 * r + 1], 1e-4f) << "rig " << r;
}

TEST(Animator, TwoWorkersKeepTheOrderAroundAnAnimatorThatTheCallingThreadTakes)
{
    // With workers, jobs walk, choose, prepare and write the animators that need nothing of the
    // calling thread; one that does (a controller reached through an override, a new controller, a
    // hierarchy switched off and on, a transform below that hears its changes) is taken there, in
    // order, after the jobs have done those behind it. Six animators, the third the odd one out from
    // frame 3 on, the others sent to Move at frame 2 (a new graph shape for each): every bone and
    // state, frame by frame, equals what the same frames give without workers.
    enum Case
    {
        kOverride,
        kNewController,
        kSwitchedOffAndOn,
        kReportingBelow, // its flush tells a transform below: it and those after it are flushed here
    };
    auto run = [](bool workers, Case which) {
        if (workers)
        {
            SetProcessorCountOverride(3);
            CreateJobQueue();
            EXPECT_EQ(GetJobWorkerThreadCount(), 2);
        }
        std::vector<float> values;
        {
            std::vector<std::unique_ptr<AnimatorRig>> rigs;
            for (int i = 0; i < 6; ++i)
                rigs.push_back(std::make_unique<AnimatorRig>());
            AnimatorRig& odd = *rigs[2];
            AnimatorController* other = MakeController(odd.move, odd.idle);
            auto* over = static_cast<AnimatorOverrideController*>(ProduceObject(ClassID_AnimatorOverrideController, 0, kMemBaseObject, 0));
            over->SetController(odd.controller);
            over->PostLoad(0);
            for (int frame = 0; frame < 10; ++frame)
            {
                if (frame == 2)
                    for (size_t i = 0; i < rigs.size(); ++i)
                        if (i != 2)
                            rigs[i]->animator->SetTrigger(NameID("Go"));
                if (frame == 3)
                {
                    if (which == kOverride)
                        odd.animator->SetRuntimeAnimatorController(over);
                    else if (which == kNewController)
                        odd.animator->SetRuntimeAnimatorController(other);
                    else if (which == kSwitchedOffAndOn)
                        odd.character->GetGameObject().SetActive(false);
                    else
                        AddComponent(odd.knee->GetGameObject(), ClassID_Animator);
                }
                if (frame == 5 && which == kSwitchedOffAndOn)
                    odd.character->GetGameObject().SetActive(true);
                if (frame == 6)
                    odd.animator->SetTrigger(NameID("Go"));
                AnimationTestPlayerFrame(0.05);
                for (const auto& rig : rigs)
                {
                    values.push_back(rig->hip->GetLocalPosition().y);
                    values.push_back(rig->knee->GetLocalPosition().y);
                    const AnimatorStateInfo state = rig->Current();
                    values.push_back(float(state.fullPathHash));
                    values.push_back(state.normalizedTime);
                    values.push_back(rig->animator->IsInTransition(0) ? 1.0f : 0.0f);
                }
            }
            rigs[2]->animator->SetRuntimeAnimatorController(nullptr);
            DestroyObjectChecked(over);
            DestroyObjectChecked(other);
        }
        if (workers)
        {
            DestroyJobQueue();
            SetProcessorCountOverride(0);
        }
        return values;
    };
    const char* const names[] = {"an override", "a new controller", "switched off and on", "reporting below"};
    const char* const kinds[] = {" hip", " knee", " state", " state time", " in transition"};
    for (Case which : {kOverride, kNewController, kSwitchedOffAndOn, kReportingBelow})
    {
        const std::vector<float> alone = run(false, which), shared = run(true, which);
        ASSERT_EQ(alone.size(), shared.size());
        for (size_t i = 0; i < alone.size(); ++i)
            EXPECT_EQ(alone[i], shared[i]) << names[which] << ": frame " << i / 30 << ", rig " << (i % 30) / 5 << kinds[i % 5];
        // The others went to Move; the odd one played on (and went to Move itself at frame 6).
        const size_t last = alone.size() - 30;
        EXPECT_EQ(alone[last + 2], float(int32_t(NameID("Base Layer.Move")))) << names[which];
    }
}

TEST(Animator, AnimatingPhysicsRunsOncePerFixedStep)
{
    GetTimeManager().SetFixedDeltaTime(0.02f);
    AnimatorRig rig(true, kAnimatorUpdateAnimatePhysics);
    EXPECT_EQ(rig.animator->GetGraph()->updatePhase, 0);
    struct Step
    {
        int fixedSteps;
        float hip; // after the frame
    } steps[] = {{1, 0.02f}, {0, 0.02f}, {3, 0.08f}};
    for (const Step& s : steps)
    {
        AnimationTestPlayerFrame(0.02 * (s.fixedSteps > 0 ? s.fixedSteps : 1), s.fixedSteps);
        EXPECT_NEAR(rig.hip->GetLocalPosition().y, s.hip, 1e-4f) << s.fixedSteps;
    }
}

TEST(Animator, ParametersReachEveryControllerPlayableAndReportTheirResults)
{
    {
        AnimatorRig unbound(false);
        float f = 1;
        EXPECT_EQ(unbound.animator->SetFloat(NameID("Speed"), 2), kParameterNoControllerPlayable);
        EXPECT_EQ(unbound.animator->GetFloat(NameID("Speed"), f), kParameterNoControllerPlayable);
        EXPECT_EQ(f, 0);
        EXPECT_EQ(unbound.animator->SetTrigger(NameID("Go")), kParameterNoControllerPlayable);
        AnimatorStateInfo info;
        info.nameHash = 5;
        EXPECT_FALSE(unbound.animator->GetCurrentStateInfo(0, info));
        EXPECT_EQ(info.nameHash, 0);
    }
    AnimatorRig rig;
    Animator& a = *rig.animator;
    EXPECT_EQ(a.SetInteger(NameID("Count"), 3), kParameterSucceeded);
    int32_t count = 0;
    EXPECT_EQ(a.GetInteger(NameID("Count"), count), kParameterSucceeded);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(a.SetFloat(NameID("Count"), 1), kParameterWrongType);
    EXPECT_EQ(a.SetBool(NameID("Nothing"), true), kParameterNotFound);

    struct Report
    {
        int result;
        const char* text; // null: none
    } reports[] = {
        {16, "Parameter 'Speed' is controlled by a curve."},
        {4, "Parameter 'Speed' does not exist."},
        {2, "Parameter type 'Speed' does not match."},
        {1, nullptr},
        {0, nullptr},
        {8, nullptr},
        {64, nullptr},
        {4 | 1, nullptr}, // combined results of two playables
    };
    for (const Report& r : reports)
    {
        std::string text;
        EXPECT_EQ(Animator::ParameterErrorText(r.result, "Speed", text), r.text != nullptr) << r.result;
        if (r.text != nullptr)
        {
            EXPECT_EQ(text, r.text);
        }
    }
    LogCapture capture;
    a.ReportParameterErrorByHash(4, -7);
    EXPECT_TRUE(capture.Contains("Parameter 'Hash -7' does not exist."));
}

TEST(Animator, StringToHashIsTheStandardCrc)
{
    EXPECT_EQ(Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(Animator::StringToHash(""), 0);
    EXPECT_EQ(uint32_t(Animator::StringToHash("abc")), 0x352441C2u);
    EXPECT_EQ(uint32_t(Animator::StringToHash("Base Layer.Idle")), NameID("Base Layer.Idle"));
}

TEST(Animator, SpeedIsNeverNegativeAndReachesTheController)
{
    AnimatorRig rig;
    struct Case
    {
        float set;
        float stored;
    } cases[] = {{-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {2, 2}, {0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        rig.animator->SetSpeed(c.set);
        EXPECT_EQ(rig.animator->GetSpeed(), c.stored) << c.set;
        EXPECT_EQ(rig.animator->GetControllerPlayable()->GetControllerInput()->speed, c.stored) << c.set;
    }
    // Played at double speed, the hip moves twice as far.
    rig.animator->SetSpeed(2);
    AnimationTestPlayerFrame(0.1);
    EXPECT_NEAR(rig.hip->GetLocalPosition().y, 0.2f, 1e-3f);
}

TEST(Animator, SettingControllersKeepsOrRebuildsTheGraph)
{
    AnimatorRig rig;
    Animator& a = *rig.animator;
    AnimationTestPlayerFrame(0.1);
    a.SetTrigger(NameID("Go"));
    AnimationTestPlayerFrame(0.1); // the transition starts
    AnimationTestPlayerFrame(0.4); // and ends
    ASSERT_EQ(rig.Current().nameHash, int32_t(NameID("Move")));

    // The same controller again: nothing happens, the state stays.
    a.SetRuntimeAnimatorController(rig.controller);
    EXPECT_EQ(rig.Current().nameHash, int32_t(NameID("Move")));

    // Another controller: a rebinding from scratch, back to the default state.
    AnimatorController* other = MakeController(rig.idle, rig.move);
    a.SetRuntimeAnimatorController(other);
    EXPECT_EQ(a.GetRuntimeAnimatorController(), other);
    EXPECT_TRUE(a.IsInitialized());
    EXPECT_EQ(rig.Current().nameHash, int32_t(NameID("Idle")));

    // Null: unbound, every request answers "no controller playable".
    a.SetRuntimeAnimatorController(nullptr);
    EXPECT_FALSE(a.IsInitialized());
    EXPECT_EQ(a.SetTrigger(NameID("Go")), kParameterNoControllerPlayable);
    AnimationTestPlayerFrame(0.1);
    DestroyObjectChecked(other);
}

TEST(Animator, OverrideControllersOfTheSameControllerKeepTheStates)
{
    AnimatorRig rig;
    Animator& a = *rig.animator;
    auto makeOverride = [&](AnimatorController* base) {
        auto* o = static_cast<AnimatorOverrideController*>(ProduceObject(ClassID_AnimatorOverrideController, 0, kMemBaseObject, 0));
        o->SetController(base);
        o->PostLoad(0);
        return o;
    };
    AnimatorOverrideController* empty = makeOverride(nullptr);
    {
        LogCapture capture;
        a.SetRuntimeAnimatorController(empty);
        EXPECT_TRUE(capture.ContainsSubstring("is an AnimatorOverrideController with no AnimatorController to override."));
        EXPECT_EQ(a.GetRuntimeAnimatorController(), rig.controller);
    }
    AnimatorOverrideController* first = makeOverride(rig.controller);
    AnimatorOverrideController* second = makeOverride(rig.controller);
    a.SetRuntimeAnimatorController(first);
    AnimationTestPlayerFrame(0.1);
    a.SetTrigger(NameID("Go"));
    AnimationTestPlayerFrame(0.1); // the transition starts
    AnimationTestPlayerFrame(0.4); // and ends
    ASSERT_EQ(rig.Current().nameHash, int32_t(NameID("Move")));
    a.SetRuntimeAnimatorController(second);
    EXPECT_EQ(a.GetRuntimeAnimatorController(), second);
    EXPECT_EQ(rig.Current().nameHash, int32_t(NameID("Move")));
    // Move goes on from where it was (past 0.4), not from a new start in Idle (the knee at 7).
    AnimationTestPlayerFrame(0.1);
    EXPECT_GT(rig.knee->GetLocalPosition().y, 5.4f);
    EXPECT_LT(rig.knee->GetLocalPosition().y, 5.5f);
    // It hears the override it plays, not the one it played before.
    first->SendToUsers(kOnDidModifyAnimatorController);
    EXPECT_TRUE(a.IsInitialized());
    second->SendToUsers(kOnDidModifyAnimatorController);
    EXPECT_FALSE(a.IsInitialized());
    a.SetRuntimeAnimatorController(rig.controller);
    DestroyObjectChecked(first);
    DestroyObjectChecked(second);
    DestroyObjectChecked(empty);
}

TEST(Animator, GotoStateJumpsAndControllerChangesRebindOnTheNextFrame)
{
    AnimatorRig rig;
    Animator& a = *rig.animator;
    a.GotoState(0, NameID("Base Layer.Move"), 0.5f, 0);
    AnimationTestPlayerFrame(0.05);
    EXPECT_EQ(rig.Current().nameHash, int32_t(NameID("Move")));
    EXPECT_NEAR(rig.knee->GetLocalPosition().y, 5.5f, 1e-3f); // the jump's frame starts at the time asked for

    // A modified controller clears the bindings; the next pass binds again.
    rig.controller->SendToUsers(kOnDidModifyAnimatorController);
    EXPECT_FALSE(a.IsInitialized());
    AnimationTestPlayerFrame(0.05);
    EXPECT_TRUE(a.IsInitialized());
}

TEST(Animator, TheRootStateFollowsTheTransform)
{
    AnimatorRig rig;
    Animator& a = *rig.animator;
    rig.character->SetPosition(Vector3f(3, 0, 1));
    EXPECT_EQ(a.GetRootPosition(), Vector3f(3, 0, 1));
    rig.character->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    EXPECT_NEAR(a.GetRootRotation().y, std::sin(0.25f), 1e-5f);

    // Root motion applied without root curves: the object stays where the script put it.
    a.SetApplyRootMotion(true);
    AnimationTestPlayerFrame(0.1);
    EXPECT_EQ(rig.character->GetPosition(), Vector3f(3, 0, 1));
    EXPECT_EQ(a.GetDeltaPosition(), Vector3f(0, 0, 0));
}

TEST(Animator, CullingCompletelyWithoutRenderersStopsEverything)
{
    AnimatorRig rig;
    rig.animator->SetCullingMode(kAnimatorCullCompletely);
    EXPECT_FALSE(rig.animator->IsVisible());
    EXPECT_EQ(rig.animator->GetCullingRendererCount(), 0u);
    AnimationTestPlayerFrame(0.1); // the first frame after binding is forced
    const float after = rig.hip->GetLocalPosition().y;
    AnimationTestPlayerFrame(0.1);
    AnimationTestPlayerFrame(0.1);
    EXPECT_EQ(rig.hip->GetLocalPosition().y, after);
    rig.animator->SetCullingMode(kAnimatorCullAlwaysAnimate);
    EXPECT_TRUE(rig.animator->IsVisible());
    AnimationTestPlayerFrame(0.1);
    EXPECT_NE(rig.hip->GetLocalPosition().y, after);
}

TEST(Animator, ACulledAnimatorsStateMachineKeepsPaceWithAShownOneOnZeroAndTwoWorkers)
{
    // The culled animator's pass skips its evaluation job; its state machine still steps each frame.
    for (const bool workers : {false, true})
    {
        SCOPED_TRACE(workers);
        if (workers)
        {
            SetProcessorCountOverride(3);
            CreateJobQueue();
        }
        {
            AnimatorRig culled, shown;
            culled.animator->SetCullingMode(kAnimatorCullCompletely);
            shown.animator->SetCullingMode(kAnimatorCullAlwaysAnimate);
            AnimationTestPlayerFrame(0.05); // the first frame after binding is forced
            const float hip = culled.hip->GetLocalPosition().y;
            for (int frame = 0; frame < 10; ++frame)
            {
                if (frame == 2)
                    for (AnimatorRig* rig : {&culled, &shown})
                        rig->animator->SetTrigger(NameID("Go"));
                AnimationTestPlayerFrame(0.05);
                EXPECT_EQ(culled.Current().fullPathHash, shown.Current().fullPathHash) << frame;
                EXPECT_EQ(culled.Current().normalizedTime, shown.Current().normalizedTime) << frame;
                EXPECT_EQ(culled.animator->IsInTransition(0), shown.animator->IsInTransition(0)) << frame;
            }
            EXPECT_EQ(shown.Current().nameHash, int32_t(NameID("Move")));
            EXPECT_EQ(culled.hip->GetLocalPosition().y, hip);
        }
        if (workers)
        {
            DestroyJobQueue();
            SetProcessorCountOverride(0);
        }
    }
}

TEST(Animator, StoredFormAndOlderData)
{
    AnimatorRig rig(false);
    Animator& a = *rig.animator;
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    a.VirtualTransferTypeTree(build);
    EXPECT_EQ(tree.Nodes()[0].m_Version, 3);
    struct Field
    {
        const char* path;
        const char* type;
    } fields[] = {{"m_Avatar", "PPtr<Avatar>"},
                  {"m_Controller", "PPtr<RuntimeAnimatorController>"},
                  {"m_CullingMode", "int"},
                  {"m_UpdateMode", "int"},
                  {"m_ApplyRootMotion", "bool"},
                  {"m_LinearVelocityBlending", "bool"},
                  {"m_HasTransformHierarchy", "bool"},
                  {"m_AllowConstantClipSamplingOptimization", "bool"}};
    for (const Field& f : fields)
        EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), f.path).Type(), f.type) << f.path;

    // Round trip of the settings.
    a.SetCullingMode(kAnimatorCullUpdateTransforms);
    a.SetUpdateMode(kAnimatorUpdateUnscaledTime);
    a.SetApplyRootMotion(true);
    a.SetAllowConstantClipSamplingOptimization(false);
    const dynamic_array<uint8_t> bytes = WriteFields(a);
    EXPECT_EQ(bytes.size() % 4, 0u);
    AnimatorRig other(false);
    ReadFields(*other.animator, bytes);
    EXPECT_EQ(other.animator->GetCullingMode(), kAnimatorCullUpdateTransforms);
    EXPECT_EQ(other.animator->GetUpdateMode(), kAnimatorUpdateUnscaledTime);
    EXPECT_TRUE(other.animator->GetApplyRootMotion());
    EXPECT_FALSE(other.animator->GetAllowConstantClipSamplingOptimization());
    other.animator->ResetToDefaults();
    EXPECT_EQ(other.animator->GetCullingMode(), 0);
    EXPECT_FALSE(other.animator->GetApplyRootMotion());
    EXPECT_FALSE(other.animator->GetAllowConstantClipSamplingOptimization()); // kept by a reset
}

namespace
{
// The stored form of older animators: they said whether they animate physics.
struct OldAnimatorFields
{
    static const char* GetTypeString() { return "Animator"; }
    uint8_t enabled = 1;
    PPtr<Object> avatar;
    PPtr<Object> controller;
    int32_t cullingMode = 1;
    int32_t updateMode = 0;
    bool applyRootMotion = false;
    bool linearVelocityBlending = false;
    bool animatePhysics = true;
    bool hasTransformHierarchy = true;
    bool allowConstant = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(avatar, "m_Avatar");
        transfer.Transfer(controller, "m_Controller");
        transfer.Transfer(cullingMode, "m_CullingMode");
        transfer.Transfer(updateMode, "m_UpdateMode");
        transfer.Transfer(applyRootMotion, "m_ApplyRootMotion");
        transfer.Transfer(linearVelocityBlending, "m_LinearVelocityBlending");
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        transfer.Align();
        transfer.Transfer(hasTransformHierarchy, "m_HasTransformHierarchy");
        transfer.Transfer(allowConstant, "m_AllowConstantClipSamplingOptimization");
        transfer.Align();
    }
};
} // namespace

TEST(Animator, OlderDataThatAnimatesPhysicsLoadsAsThePhysicsUpdateMode)
{
    for (bool physics : {true, false})
    {
        OldAnimatorFields old;
        old.animatePhysics = physics;
        old.updateMode = 2; // overridden by the older flag
        StoredFields stored = StoreFields(old);
        AnimatorRig rig(false);
        ReadFieldsTolerant(*rig.animator, stored);
        EXPECT_EQ(rig.animator->GetUpdateMode(), physics ? 1 : 0);
        EXPECT_EQ(rig.animator->GetCullingMode(), 1);
    }
}

TEST(Animator, TheSampleCharactersStoredControllerLoadsAndPlays)
{
    // The controller as the sample data writes it, read back by the engine.
    memory::ChainedAllocator allocator;
    SceneRecords::AnimatorControllerRecord<ControllerConstant> record;
    record.name = "CharacterController";
    record.constant = AnimationData::MakeTriggeredIdleMoveController(allocator, record.controllerSize);
    record.names[NameID("Go")] = "Go";
    record.clips.resize(2);
    FixtureWriteTransfer<false> write;
    write.Transfer(record, "Base");
    std::vector<uint8_t>& bytes = write.Bytes();
    AnimatorController* controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
    {
        LogCapture capture;
        MemoryCacheReader source(bytes.data(), bytes.size());
        ReadTransfer read;
        read.GetCache().Init(&source, 0, bytes.size());
        controller->VirtualTransferRead(read);
        read.GetCache().End();
        EXPECT_EQ(capture.Size(), 0u);
    }
    ASSERT_NE(controller->GetControllerConstant(), nullptr);
    EXPECT_EQ(controller->GetControllerSize(), record.controllerSize);
    EXPECT_STREQ(controller->StringFromID(NameID("Go")).c_str(), "Go");

    // Played by an animator on the character's parts with the sample's clips.
    std::vector<AnimationData::AnimationClipRecord> clipRecords = AnimationData::MakeSampleCharacterClips("Upper", "Upper/Lower", allocator);
    AnimatorRig rig(false);
    controller->GetAnimationClips().clear();
    AnimationClip* clips[2];
    for (int i = 0; i < 2; ++i)
    {
        clips[i] = MakeMuscleClip(clipRecords[size_t(i)]);
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clips[i]));
    }
    controller->PostLoad(0);
    Transform* upper = MakeChild("Upper", rig.character, Vector3f(0, 1, 0));
    Transform* lower = MakeChild("Lower", upper, Vector3f(0, 1, 0));
    rig.animator->SetRuntimeAnimatorController(controller);
    AnimationTestPlayerFrame(0.25);
    EXPECT_GT(upper->GetLocalPosition().y, 1.05f); // Idle bobs up
    EXPECT_EQ(lower->GetLocalRotation().z, 0);
    rig.animator->SetTrigger(NameID("Go"));
    AnimationTestPlayerFrame(0.1);
    AnimationTestPlayerFrame(0.3);
    EXPECT_EQ(rig.Current().nameHash, int32_t(NameID("Move")));
    AnimationTestPlayerFrame(0.25);
    EXPECT_GT(std::fabs(lower->GetLocalRotation().z), 0.1f); // Move kicks the lower part (over 11 degrees)
    rig.animator->SetRuntimeAnimatorController(nullptr);
    DestroyObjectChecked(controller);
    for (AnimationClip* clip : clips)
        DestroyObjectChecked(clip);
}

namespace
{
// An avatar skeleton of three nodes in a chain (IDs 10, 20, 30), each one unit above its parent.
Avatar* MakeChainAvatar()
{
    memory::ChainedAllocator chain;
    skeleton::Skeleton* s = skeleton::CreateSkeleton(3, 0, chain);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(s, chain);
    for (uint32_t i = 0; i < 3; ++i)
    {
        s->m_Node[i].m_ParentId = int32_t(i) - 1;
        s->m_ID[i] = 10 * (i + 1);
        pose->m_X[i] = math::xform();
        pose->m_X[i].t = math::float4(0, i == 0 ? 0.0f : 1.0f, 0, 0);
    }
    AvatarConstant* constant = CreateAvatarConstant(s, pose, pose, nullptr, nullptr, -1, math::xform(), chain);
    Avatar* avatar = static_cast<Avatar*>(ProduceObject(ClassID_Avatar, 0, kMemBaseObject, 0));
    avatar->SetName("Chain");
    avatar->SetAvatarConstant(*constant);
    return avatar;
}

// An animator's stored settings with or without its transform hierarchy.
void SetHierarchy(Animator& animator, bool hasTransformHierarchy)
{
    OldAnimatorFields fields;
    fields.animatePhysics = false;
    fields.cullingMode = 0;
    fields.hasTransformHierarchy = hasTransformHierarchy;
    ReadFieldsTolerant(animator, StoreFields(fields));
}
} // namespace

TEST(AnimationModule, MapsBonesToTheAvatarSkeletonAndSkinsFromItsPose)
{
    if (GetIAnimation() == nullptr)
        InitializeAnimationModule();
    IAnimation& module = *GetIAnimation();
    Avatar* avatar = MakeChainAvatar();
    AnimatorRig rig(false);
    rig.animator->SetAvatar(avatar);
    SetHierarchy(*rig.animator, false);
    ASSERT_FALSE(rig.animator->GetHasTransformHierarchy());

    struct Case
    {
        std::vector<uint32_t> hashes;
        bool mapped;
        std::vector<uint16_t> indices; // as left in the output
        bool logged;
    } cases[] = {
        {{}, true, {}, false},
        {{30, 10}, true, {2, 0}, false},
        {{20, 99, 30}, false, {1, 65535, 7}, true}, // the first unknown bone ends the mapping
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> out(c.hashes.size(), 7);
        LogCapture capture;
        EXPECT_EQ(module.MapBonesToAvatarSkeleton(*rig.animator, c.hashes.data(), int(c.hashes.size()), out.data()), c.mapped);
        EXPECT_EQ(out, c.indices);
        EXPECT_EQ(capture.ContainsSubstring("do not match the skeleton of the Avatar(Chain)"), c.logged);
    }
    EXPECT_EQ(&module.GetAnimatorJobFence(*rig.animator), &rig.animator->GetJobFence());

    // Skin matrices: the default pose at the root state, relative to the root node.
    rig.character->SetPosition(Vector3f(5, 0, 0));
    IAnimationSkinningModule& skinning = *GetAnimationSkinningModule();
    const uint16_t mapping[] = {2, 40};
    Matrix4x4f poses[2];
    AnimatorPoseJob job;
    job.animator = rig.animator;
    job.boneMapping = mapping;
    job.rootSkeletonIndex = 0;
    job.poseCount = 2;
    job.poses = poses;
    skinning.GetSkinPoseFunction()(&job);
    EXPECT_NEAR(poses[0].GetPosition().y, 2, 1e-5f);
    EXPECT_NEAR(poses[0].GetPosition().x, 0, 1e-5f);
    EXPECT_TRUE(poses[1].IsIdentity()); // a node outside the pose

    // An animator that keeps its transforms never maps, and says nothing.
    SetHierarchy(*rig.animator, true);
    uint16_t index = 0;
    const uint32_t bone = 10;
    LogCapture capture;
    EXPECT_FALSE(module.MapBonesToAvatarSkeleton(*rig.animator, &bone, 1, &index));
    EXPECT_EQ(capture.Size(), 0u);
    rig.animator->SetAvatar(nullptr);
    DestroyObjectChecked(avatar);
}

TEST(Animator, ARendererSeenAgainMakesTheAnimatorCatchUpAtOnce)
{
    AnimatorRig rig;
    Zorvo::GameObject* body = CreateGameObjectWithComponents("Body", "Transform", "MeshRenderer", nullptr);
    static_cast<Transform*>(body->GetTransform())->SetParent(rig.hip);
    Renderer* renderer = static_cast<Renderer*>(body->GetComponentDerivedFrom(ClassID_Renderer));
    ASSERT_NE(renderer, nullptr);
    rig.animator->SetCullingMode(kAnimatorCullUpdateTransforms);
    EXPECT_EQ(rig.animator->GetCullingRendererCount(), 1u);
    EXPECT_TRUE(rig.animator->IsVisible()); // kept from always animating until a renderer says otherwise
    renderer->RendererBecameInvisible();
    EXPECT_FALSE(rig.animator->IsVisible());
    AnimationTestPlayerFrame(0.1);
    AnimationTestPlayerFrame(0.1);
    // Culled: the state machine runs, nothing is written.
    EXPECT_EQ(rig.hip->GetLocalPosition().y, 0);
    AnimatorStateInfo info;
    rig.animator->GetCurrentStateInfo(0, info);
    EXPECT_NEAR(info.normalizedTime, 0.2f, 1e-3f);
    // Seen in the middle of a frame: evaluated and written at once, a frame's time further on.
    renderer->RendererBecameVisible();
    EXPECT_TRUE(rig.animator->IsVisible());
    EXPECT_GT(rig.hip->GetLocalPosition().y, 0.2f);
    renderer->RendererBecameInvisible();
    EXPECT_FALSE(rig.animator->IsVisible());
    // Its renderer going away leaves the list.
    DestroyObjectChecked(body);
    EXPECT_EQ(rig.animator->GetCullingRendererCount(), 0u);
}

TEST(Animator, AnimatedRenderersLoseTheirPropertyOverridesOnDeactivation)
{
    // Idle animates the red and green of a material colour on Hip/Body's renderer (two curves, one
    // renderer in the list) and a float on the knee's, which is destroyed before deactivation.
    GenericAnimationBindingCache::Create(); // the module's cache, as in the player
    AnimatorRig rig(false);
    Zorvo::GameObject* body = CreateGameObjectWithComponents("Body", "Transform", "MeshRenderer", nullptr);
    static_cast<Transform*>(body->GetTransform())->SetParent(rig.hip);
    Zorvo::GameObject* pad = CreateGameObjectWithComponents("Pad", "Transform", "MeshRenderer", nullptr);
    static_cast<Transform*>(pad->GetTransform())->SetParent(rig.knee);
    Renderer* bodyRenderer = static_cast<Renderer*>(body->GetComponentDerivedFrom(ClassID_Renderer));
    Renderer* padRenderer = static_cast<Renderer*>(pad->GetComponentDerivedFrom(ClassID_Renderer));

    AnimationData::AnimationClipRecord record;
    record.name = "Tint";
    record.floatCurves.push_back(AnimationData::MakeFloatCurve("Hip/Body", ClassID_MeshRenderer, "material._Color.r", {{0, 0}, {1, 1}}));
    record.floatCurves.push_back(AnimationData::MakeFloatCurve("Hip/Body", ClassID_MeshRenderer, "material._Color.g", {{0, 1}, {1, 0}}));
    record.floatCurves.push_back(AnimationData::MakeFloatCurve("Hip/Knee/Pad", ClassID_MeshRenderer, "material._Glossiness", {{0, 0}, {1, 1}}));
    AnimationClip* tint = MakeMuscleClip(record);
    // The tools bind material property curves through the renderers' custom binding.
    int custom = 0;
    for (const GenericBinding& binding : tint->GetBindingConstant().genericBindings)
        if (binding.classID == ClassID_MeshRenderer)
        {
            EXPECT_EQ(binding.customType, uint8_t(kRendererMaterialPropertyBindingKind));
            ++custom;
        }
    ASSERT_EQ(custom, 3);
    AnimatorController* controller = MakeController(tint, rig.move);
    rig.animator->SetRuntimeAnimatorController(controller);
    AnimationTestPlayerFrame(0.1);
    ASSERT_EQ(rig.animator->GetAnimatedRenderers().size(), 2u);
    EXPECT_EQ(rig.animator->GetAnimatedRenderers()[0] == bodyRenderer->GetInstanceID() ||
                  rig.animator->GetAnimatedRenderers()[1] == bodyRenderer->GetInstanceID(),
              true);
    ASSERT_NE(bodyRenderer->GetPropertyBlock(), nullptr);
    ASSERT_NE(padRenderer->GetPropertyBlock(), nullptr);

    DestroyObjectChecked(pad);
    rig.character->GetGameObject().SetActive(false);
    EXPECT_EQ(bodyRenderer->GetPropertyBlock(), nullptr);
    EXPECT_TRUE(rig.animator->GetAnimatedRenderers().empty());
    rig.character->GetGameObject().SetActive(true);
    AnimationTestPlayerFrame(0.1);
    EXPECT_EQ(rig.animator->GetAnimatedRenderers().size(), 1u);
    rig.animator->SetRuntimeAnimatorController(nullptr);
    DestroyObjectChecked(controller);
    DestroyObjectChecked(tint);
}

TEST(Animator, AClipChangeReachesTheAnimatorThroughItsController)
{
    for (const MessageDescriptor* message : {&kOnDidModifyMotion, &kOnDidDeleteMotion})
    {
        AnimatorRig rig;
        AnimationTestPlayerFrame(0.1);
        AnimationTestPlayerFrame(0.1);
        ASSERT_TRUE(rig.animator->IsInitialized());
        ASSERT_NEAR(rig.Current().normalizedTime, 0.2f, 1e-4f);
        // The clip tells its controller, which drops its bindings and tells its animators: they
        // clear theirs at once and rebind on their next pass, starting their states over.
        rig.move->NotifyUsers(*message);
        EXPECT_EQ(rig.animator->GetGenericBindings(), nullptr);
        AnimationTestPlayerFrame(0.1);
        EXPECT_TRUE(rig.animator->IsInitialized());
        EXPECT_EQ(rig.Current().nameHash, int32_t(NameID("Idle")));
        EXPECT_NEAR(rig.Current().normalizedTime, 0, 1e-4f);
        AnimationTestPlayerFrame(0.1);
        EXPECT_NEAR(rig.hip->GetLocalPosition().y, 0.1f, 1e-3f);
    }
}

TEST(Animator, ANewConstantOfItsControllerRebindsTheAnimatorToTheNewBindings)
{
    // A live controller takes a new constant, set or read from stored data (followed by PostLoad or
    // not), once with the same clips and once with its two clips swapped (so Idle now plays the
    // knee's clip), on 0 and 2 workers: the animator drops what it built for the old constant and
    // plays the new one from its start, each bone on its own curve.
    struct Case
    {
        bool postLoad;
        bool swapClips;
        bool workers;
        bool read = false;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false}, Case{true, true, false},
                         Case{false, false, true}, Case{true, true, true}, Case{false, false, false, true},
                         Case{true, false, false, true}, Case{false, true, false, true}, Case{true, true, false, true},
                         Case{true, true, true, true}})
    {
        SCOPED_TRACE(testing::Message() << "PostLoad " << c.postLoad << ", clips swapped " << c.swapClips << ", workers " << c.workers
                                        << ", read " << c.read);
        struct Workers
        {
            explicit Workers(bool on) : on(on)
            {
                if (on)
                    SetProcessorCountOverride(3), CreateJobQueue();
            }
            ~Workers()
            {
                if (on)
                    DestroyJobQueue(), SetProcessorCountOverride(0);
            }
            bool on;
        } workers(c.workers);
        AnimatorRig rig;
        AnimationTestPlayerFrame(0.1);
        AnimationTestPlayerFrame(0.1);
        ASSERT_NEAR(rig.hip->GetLocalPosition().y, 0.2f, 1e-3f);
        if (c.read)
        {
            AnimatorController* stored = c.swapClips ? MakeStoredController(rig.move, rig.idle) : MakeStoredController(rig.idle, rig.move);
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            WriteObjectToBytes(*stored, bytes, 0);
            DestroyObjectChecked(stored);
            ReadObjectFromBytes(*rig.controller, bytes, 0);
        }
        else
        {
            if (c.swapClips)
                std::swap(rig.controller->GetAnimationClips()[0], rig.controller->GetAnimationClips()[1]);
            memory::ChainedAllocator chain;
            rig.controller->SetControllerConstant(*MakeIdleMoveConstant(chain));
        }
        if (c.postLoad)
            rig.controller->PostLoad(0);
        EXPECT_EQ(rig.animator->GetGenericBindings(), nullptr);
        // The rebinding frame starts Idle at 0; Idle then plays the hip's clip, or the knee's when swapped.
        for (int frame = 0; frame < 3; ++frame)
        {
            AnimationTestPlayerFrame(0.1);
            ASSERT_TRUE(rig.animator->IsInitialized()) << frame;
            EXPECT_EQ(rig.Current().nameHash, int32_t(NameID("Idle"))) << frame;
            const float t = 0.1f * float(frame);
            EXPECT_NEAR(rig.hip->GetLocalPosition().y, c.swapClips ? 0.2f : t, 1e-3f) << frame;
            EXPECT_NEAR(rig.knee->GetLocalPosition().y, c.swapClips ? 5 + t : 7, 1e-3f) << frame;
        }
    }
}

namespace
{
// Listens to an animator's clearings (the first after it is armed): what the animator bound over
// an asset must still be there when it is told, for it and the jobs it finishes then, and the asset
// must still hold it.
struct ClearingProbe
{
    // The record the animator bound (where and how long), and what the asset holds now.
    std::function<std::pair<const void*, size_t>()> bound;
    std::function<const void*()> held;
    const void* heldWhenArmed = nullptr;
    std::vector<uint8_t> bytes;
    Animator* animator = nullptr;
    bool armed = false;
    int told = 0;
    bool stillHeld = false;
    bool intact = false;

    void Arm(Animator& listened)
    {
        const std::pair<const void*, size_t> record = bound();
        const uint8_t* first = static_cast<const uint8_t*>(record.first);
        bytes.assign(first, first + record.second);
        heldWhenArmed = held();
        armed = true;
        animator = &listened;
        animator->AddSkeletonEvent(&Heard, this);
    }
    // Told once, with the record there and unchanged; stops listening.
    void ExpectToldWhileThere()
    {
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(stillHeld);
        EXPECT_TRUE(intact);
        animator->RemoveSkeletonEvent(&Heard, this);
    }
    static void Heard(void* userData, int eventKind)
    {
        ClearingProbe& probe = *static_cast<ClearingProbe*>(userData);
        if (!probe.armed || eventKind != 3)
            return;
        probe.armed = false;
        ++probe.told;
        probe.stillHeld = probe.held() == probe.heldWhenArmed;
        const std::pair<const void*, size_t> record = probe.bound();
        probe.intact = record.second == probe.bytes.size() && std::memcmp(record.first, probe.bytes.data(), record.second) == 0;
    }
};
} // namespace

TEST(Animator, WhatItsControllerFreesIsThereUntilTheAnimatorIsTold)
{
    // Every way a controller (or an override the animator plays over it) frees its bindings or its
    // constant tells the animator first, while both are there: the animator (and the jobs it
    // finishes then) may still read them.
    struct Case
    {
        const char* name;
        void (*change)(AnimatorRig& rig);
        bool constantStays; // the controller keeps the constant the animator bound to (its serial)
        bool viaOverride = false;
    };
    const Case cases[] = {
        {"a clip of it changed", [](AnimatorRig& rig) { rig.idle->ClipWasModified(); }, true},
        {"its clips changed", [](AnimatorRig& rig) { rig.controller->ClipsChanged(); }, true},
        {"a clip changed, played through an override", [](AnimatorRig& rig) { rig.idle->ClipWasModified(); }, true, true},
        {"the overridden controller's clips changed", [](AnimatorRig& rig) { rig.controller->ClipsChanged(); }, true, true},
        {"the override's controller set again", [](AnimatorRig& rig) {
             static_cast<AnimatorOverrideController*>(rig.animator->GetRuntimeAnimatorController())->SetController(rig.controller);
         }, true, true},
        {"a new constant", [](AnimatorRig& rig) {
             memory::ChainedAllocator chain;
             rig.controller->SetControllerConstant(*MakeIdleMoveConstant(chain));
         }, false},
        {"stored data read into it", [](AnimatorRig& rig) {
             AnimatorController* stored = MakeStoredController(rig.idle, rig.move);
             CopySerializedObject(*stored, *rig.controller);
             DestroyObjectChecked(stored);
         }, false},
        {"its run-time data released", [](AnimatorRig& rig) { rig.controller->ReleaseRuntimeData(); }, false},
        {"destroyed", [](AnimatorRig& rig) {
             DestroyObjectChecked(rig.controller);
             rig.controller = nullptr;
         }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimatorRig rig;
        AnimatorOverrideController* over = nullptr;
        if (c.viaOverride)
        {
            over = static_cast<AnimatorOverrideController*>(ProduceObject(ClassID_AnimatorOverrideController, 0, kMemBaseObject, 0));
            over->SetController(rig.controller);
            rig.animator->SetRuntimeAnimatorController(over);
        }
        AnimationTestPlayerFrame(0.1);
        ASSERT_TRUE(rig.animator->IsInitialized());
        // The clip entries of the controller's bindings, and its constant.
        ClearingProbe probe;
        Animator* animator = rig.animator;
        RuntimeAnimatorController* played = animator->GetRuntimeAnimatorController();
        probe.bound = [animator] {
            const AnimationBindContext& context = animator->GetBindContext();
            return std::make_pair(static_cast<const void*>(context.clips), context.clipCount * sizeof(AnimationSetClip));
        };
        probe.held = [played]() -> const void* { return played->GetControllerConstant(); };
        probe.Arm(*animator);
        ASSERT_FALSE(probe.bytes.empty());
        const uint64_t serial = rig.controller->GetControllerConstantSerial();
        c.change(rig);
        probe.ExpectToldWhileThere();
        if (rig.controller != nullptr)
        {
            EXPECT_EQ(rig.controller->GetControllerConstantSerial() == serial, c.constantStays);
        }
        DestroyObjectChecked(over);
    }
}

TEST(Animator, WhatItsClipsFreeIsThereUntilTheAnimatorIsTold)
{
    // A clip of the controller whose curves are cleared, or that stored data (another clip's) is read
    // into, tells its users first, while the muscle clip the animator bound is there.
    struct Case
    {
        const char* name;
        void (*change)(AnimatorRig& rig);
    };
    const Case cases[] = {
        {"its curves cleared", [](AnimatorRig& rig) { rig.idle->ClearCurves(); }},
        {"stored data read into it", [](AnimatorRig& rig) {
             AnimationData::AnimationClipRecord record; // two seconds long
             record.name = "Other";
             record.sampleRate = 30;
             record.positionCurves.push_back(AnimationData::MakeVector3Curve("Hip/Knee", {0, 2}, {Vector3f(0, 3, 0), Vector3f(0, 4, 0)}));
             AnimationClip* other = MakeMuscleClip(record);
             CopySerializedObject(*other, *rig.idle);
             DestroyObjectChecked(other);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimatorRig rig;
        AnimationTestPlayerFrame(0.1);
        ASSERT_TRUE(rig.animator->IsInitialized());
        ASSERT_EQ(rig.animator->GetBindContext().clips[0].muscleConstant, rig.idle->GetMuscleClip());
        ClearingProbe probe;
        Animator* animator = rig.animator;
        AnimationClip* idle = rig.idle;
        probe.bound = [animator] {
            return std::make_pair(static_cast<const void*>(animator->GetBindContext().clips[0].muscleConstant), sizeof(ClipMuscleConstant));
        };
        probe.held = [idle]() -> const void* { return idle->GetMuscleClip(); };
        probe.Arm(*animator);
        c.change(rig);
        probe.ExpectToldWhileThere();
    }
}

TEST(Animator, WhatItsAvatarFreesIsThereUntilTheAnimatorIsTold)
{
    // An avatar whose constant is replaced, read again from stored data (another avatar's) or
    // destroyed tells the animator first, while the constant it bound is there.
    struct Case
    {
        const char* name;
        void (*change)(Avatar*& avatar);
    };
    const Case cases[] = {
        {"a new constant", [](Avatar*& avatar) {
             Avatar* other = MakeArmAvatar();
             avatar->SetAvatarConstant(*other->GetAvatarConstant());
             DestroyObjectChecked(other);
         }},
        {"stored data read into it", [](Avatar*& avatar) {
             Avatar* other = MakeArmAvatar();
             other->GetAvatarConstant()->m_RootMotionBoneIndex = 1;
             CopySerializedObject(*other, *avatar);
             DestroyObjectChecked(other);
         }},
        {"destroyed", [](Avatar*& avatar) {
             DestroyObjectChecked(avatar);
             avatar = nullptr;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimatorRig rig;
        Avatar* avatar = MakeArmAvatar();
        rig.animator->SetAvatar(avatar);
        AnimationTestPlayerFrame(0.1);
        ASSERT_TRUE(rig.animator->IsInitialized());
        ASSERT_EQ(rig.animator->GetAvatarConstant(), avatar->GetAvatarConstant());
        ClearingProbe probe;
        Animator* animator = rig.animator;
        probe.bound = [animator] { return std::make_pair(static_cast<const void*>(animator->GetAvatarConstant()), sizeof(AvatarConstant)); };
        probe.held = [&avatar]() -> const void* { return avatar->GetAvatarConstant(); };
        probe.Arm(*animator);
        c.change(avatar);
        probe.ExpectToldWhileThere();
        if (avatar != nullptr)
        {
            // The animator binds again to what the avatar now holds.
            AnimationTestPlayerFrame(0.1);
            EXPECT_TRUE(rig.animator->IsInitialized());
            EXPECT_EQ(rig.animator->GetAvatarConstant(), avatar->GetAvatarConstant());
        }
        DestroyObjectChecked(avatar);
    }
}

namespace
{
// Binds the animator again whenever an asset tells the listener of a change (linked to the asset
// as any of its users is).
Animator* gRebindWhenTold = nullptr;
AnimatorController* gReadController = nullptr; // what a case's stored data refers to
void RebindWhenTold(Object&, const MessageDescriptor&)
{
    if (gRebindWhenTold != nullptr)
        gRebindWhenTold->Rebind();
}
} // namespace

TEST(Animator, WhatItBindsAgainWhileAnAssetTellsItOfAChangeStays)
{
    // A user of the asset binds the animator again while the asset tells its users: what the
    // animator then binds is what the asset holds once it has told them, and stays.
    for (const MessageDescriptor* message : {&kOnDidModifyAnimatorController, &kOnDidModifyAvatar})
        RegisterAssetMessageHandler(ClassID_AnimationClip, *message, &RebindWhenTold);
    struct Case
    {
        const char* name;
        void (*change)(AnimatorRig& rig, Avatar* avatar, AnimatorOverrideController* over);
        bool viaOverride = false;
    };
    const Case cases[] = {
        {"its controller's clips changed", [](AnimatorRig& rig, Avatar*, AnimatorOverrideController*) { rig.controller->ClipsChanged(); }},
        {"a clip of its controller changed", [](AnimatorRig& rig, Avatar*, AnimatorOverrideController*) { rig.idle->ClipWasModified(); }},
        {"its controller has a new constant", [](AnimatorRig& rig, Avatar*, AnimatorOverrideController*) {
             memory::ChainedAllocator chain;
             rig.controller->SetControllerConstant(*MakeIdleMoveConstant(chain));
         }},
        {"a clip changed, played through an override", [](AnimatorRig& rig, Avatar*, AnimatorOverrideController*) { rig.idle->ClipWasModified(); }, true},
        {"its controller has a new constant, played through an override", [](AnimatorRig& rig, Avatar*, AnimatorOverrideController*) {
             memory::ChainedAllocator chain;
             rig.controller->SetControllerConstant(*MakeIdleMoveConstant(chain, true)); // with a second layer
         }, true},
        {"its override reads another controller from stored data", [](AnimatorRig& rig, Avatar*, AnimatorOverrideController* over) {
             gReadController = MakeController(rig.idle, rig.move);
             memory::ChainedAllocator chain;
             gReadController->SetControllerConstant(*MakeIdleMoveConstant(chain, true));
             auto* stored = static_cast<AnimatorOverrideController*>(ProduceObject(ClassID_AnimatorOverrideController, 0, kMemBaseObject, 0));
             stored->SetController(gReadController);
             CopySerializedObject(*stored, *over);
             DestroyObjectChecked(stored);
         }, true},
        {"its avatar has a new constant", [](AnimatorRig&, Avatar* avatar, AnimatorOverrideController*) {
             Avatar* other = MakeArmAvatar(true); // another size: not placed where the old one was
             avatar->SetAvatarConstant(*other->GetAvatarConstant());
             DestroyObjectChecked(other);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimatorRig rig;
        Avatar* avatar = MakeArmAvatar();
        rig.animator->SetAvatar(avatar);
        AnimatorOverrideController* over = nullptr;
        if (c.viaOverride)
        {
            over = static_cast<AnimatorOverrideController*>(ProduceObject(ClassID_AnimatorOverrideController, 0, kMemBaseObject, 0));
            over->SetController(rig.controller);
            rig.animator->SetRuntimeAnimatorController(over);
        }
        AnimationTestPlayerFrame(0.1);
        ASSERT_TRUE(rig.animator->IsInitialized());
        RuntimeAnimatorController* played = rig.animator->GetRuntimeAnimatorController();
        // A clip hears neither message otherwise.
        Object* listener = ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0);
        {
            UserListNode link(listener);
            link.SetTarget(std::strstr(c.name, "avatar") != nullptr ? avatar->GetUserList() : played->GetUserList());
            gRebindWhenTold = rig.animator;
            c.change(rig, avatar, over);
            gRebindWhenTold = nullptr;
        }
        DestroyObjectChecked(listener);
        ASSERT_TRUE(rig.animator->IsInitialized());
        const AnimationBindContext& context = rig.animator->GetBindContext();
        ASSERT_NE(context.clips, nullptr);
        EXPECT_NE(GetMemoryManager().FindOwner(context.clips), nullptr);
        EXPECT_EQ(context.clips, played->GetAnimationSetBindings()->animationSet->clips);
        EXPECT_EQ(rig.animator->GetAvatarConstant(), avatar->GetAvatarConstant());
        EXPECT_EQ(played->GetAnimationSetBindings()->animationSet->layerCount, played->GetControllerConstant()->m_LayerArray.size());
        for (int frame = 0; frame < 2; ++frame)
        {
            AnimationTestPlayerFrame(0.1);
            EXPECT_TRUE(std::isfinite(rig.hip->GetLocalPosition().y)) << frame;
        }
        DestroyObjectChecked(over);
        DestroyObjectChecked(avatar);
        DestroyObjectChecked(gReadController);
        gReadController = nullptr;
    }
}

TEST(Animator, WithoutItsHierarchyTheExposedTransformsFollowTheAvatarSkeleton)
{
    Avatar* avatar = MakeArmAvatar();
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Character", "Transform", "Animator", nullptr);
    Transform* character = static_cast<Transform*>(go->GetTransform());
    Animator& a = *static_cast<Animator*>(go->GetComponentDerivedFrom(ClassID_Animator));
    // The hierarchy is flattened: Hand hangs from the character itself; Other is no skeleton node.
    Transform* hand = MakeChild("Hand", character, Vector3f(0, 0, 0));
    Transform* other = MakeChild("Other", character, Vector3f(0, 9, 0));
    AnimationClip* idle = MakeMoveClip("Idle", "Arm", 0, 1);
    AnimationClip* move = MakeMoveClip("Move", "Arm", 5, 6);
    AnimatorController* controller = MakeController(idle, move);
    SetHierarchy(a, false);
    a.SetAvatar(avatar);
    a.SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(a.IsInitialized());
    ASSERT_NE(a.GetAvatarBindings(), nullptr);
    ASSERT_EQ(a.GetAvatarBindings()->exposedCount, 1u);
    EXPECT_EQ(a.GetAvatarBindings()->exposed[0].transform, hand);
    EXPECT_EQ(a.GetAvatarBindings()->exposed[0].writeNode, 2);

    character->SetPosition(Vector3f(2, 0, 0));
    for (int frame = 1; frame <= 3; ++frame)
    {
        AnimationTestPlayerFrame(0.1);
        // Hand: the character, Arm's animated height and Hand's own unit.
        EXPECT_NEAR(hand->GetPosition().y, 0.1f * float(frame) + 1, 1e-3f) << frame;
        EXPECT_NEAR(hand->GetPosition().x, 2, 1e-5f) << frame;
        skeleton::SkeletonPose* temporary = nullptr;
        skeleton::SkeletonPose* pose = a.GetGlobalSkeletonPose(temporary);
        ASSERT_NE(pose, nullptr);
        EXPECT_EQ(temporary, nullptr);
        EXPECT_NEAR(pose->m_X[1].t.y, 0.1f * float(frame), 1e-3f);
    }
    EXPECT_NEAR(other->GetLocalPosition().y, 9, 1e-6f);

    // The hand going away stops its writes.
    DestroyObjectChecked(&hand->GetGameObject());
    AnimationTestPlayerFrame(0.1);
    EXPECT_EQ(a.GetAvatarBindings()->exposed[0].transform, nullptr);

    DestroyObjectChecked(go);
    DestroyObjectChecked(controller);
    DestroyObjectChecked(idle);
    DestroyObjectChecked(move);
    DestroyObjectChecked(avatar);
}
