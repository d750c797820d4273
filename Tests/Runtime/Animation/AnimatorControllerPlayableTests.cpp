#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Core/AnimationSet.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/StateMachine.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/Core/OffsetPtrArrayFixture.h"
#include "Tests/Support/LogCapture.h"

using namespace animcore;
using namespace animcore::animation;

namespace
{
uint32_t Hash(const char* name) { return AnimationNameHash(name); }

// The controller asset over two clips, a playable running it and the output the graph fills.
struct ControllerRig
{
    explicit ControllerRig(bool synchronizedLayer = false, AnimationClip* idleClip = nullptr, AnimationClip* moveClip = nullptr)
    {
        idle = idleClip != nullptr ? idleClip : MakeFloatClip("Idle", {"Speed"});          // Speed 0..1
        move = moveClip != nullptr ? moveClip : MakeFloatClip("Move", {"Lean", "Speed"}); // Speed 10..11
        controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(idle));
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(move));
        memory::ChainedAllocator chain;
        controller->SetControllerConstant(*MakeIdleMoveConstant(chain, synchronizedLayer));
        controller->PostLoad(0);
        playable = new AnimatorControllerPlayable();
        UseControllersBindings();
        playable->SetController(controller);
    }
    // What the animator does when its controller's bindings are rebuilt: a new context and output.
    void UseControllersBindings(const AnimatorGenericBindings* bindings = nullptr)
    {
        const AnimationSet& set = *controller->GetAnimationSetBindings()->animationSet;
        context.valuesConstant = bindings != nullptr ? bindings->valuesConstant : set.valuesConstant;
        context.defaultValues = bindings != nullptr ? bindings->defaultValues : nullptr;
        context.clips = set.clips;
        context.clipCount = set.clipCount;
        constant.valuesConstant = context.valuesConstant;
        constant.defaultValues = context.defaultValues;
        DestroyPlayableEvaluationOutput(output, allocator);
        output = CreateAnimationOutputFor(context, allocator);
        playable->SetBindContext(context);
    }
    ~ControllerRig()
    {
        playable->DestroyTree();
        DestroyPlayableEvaluationOutput(output, allocator);
        DestroyObjectChecked(controller);
        DestroyObjectChecked(idle);
        DestroyObjectChecked(move);
    }

    // One frame of dt as the animator runs it: prepare, evaluate, mark the first evaluation done.
    float Frame(float dt)
    {
        frame.previousTime = frame.time;
        frame.time += dt;
        ++frame.frameCount;
        playable->PrepareFrame(frame);
        playable->PrepareEvaluation(*output);
        AnimationEvaluationInput input;
        ClearAnimationOutput(constant, *output);
        playable->Evaluate(constant, input, *output);
        playable->MarkFirstEvalDone();
        FinishAnimationOutput(constant, input, *output);
        const AnimationSetBindings& bindings = *controller->GetAnimationSetBindings();
        for (uint32_t i = 0; i < bindings.floatBindingCount; ++i)
            if (bindings.floatBindings[i].attribute == Hash("Speed"))
                return output->values->m_FloatValues.Get()[i];
        return std::nanf("");
    }
    StateMachineMemory& Machine() { return playable->GetMemory()->StateMachine(0); }
    AnimatorStateInfo State(int which = 0)
    {
        AnimatorStateInfo info;
        EXPECT_TRUE(playable->GetAnimatorStateInfo(0, which, info));
        return info;
    }

    memory::AnimationAllocator allocator{kMemAnimation};
    AnimationClip* idle = nullptr;
    AnimationClip* move = nullptr;
    AnimatorController* controller = nullptr;
    AnimationBindContext context;
    AnimationEvaluationConstant constant;
    AnimationOutput* output = nullptr;
    AnimatorControllerPlayable* playable = nullptr;
    PlayerFrameData frame;
};
} // namespace

TEST(AnimatorControllerPlayable, StatesPlayTheirClipsAndCrossFadeOnTheTrigger)
{
    ControllerRig rig;
    ASSERT_EQ(rig.playable->GetLayerCount(), 1);
    EXPECT_NEAR(rig.Frame(0.1f), 0.1f, 1e-4f);
    EXPECT_EQ(rig.State().nameHash, int32_t(Hash("Idle")));
    EXPECT_NEAR(rig.Frame(0.1f), 0.2f, 1e-4f);

    EXPECT_EQ(rig.playable->SetTrigger(Hash("Go")), kParameterSucceeded);
    // The transition starts at a blend of 0; the trigger is used up.
    EXPECT_NEAR(rig.Frame(0.1f), 0.3f, 1e-4f);
    EXPECT_TRUE(rig.playable->IsLayerInTransition(0));
    bool go = true;
    EXPECT_EQ(rig.playable->GetBool(Hash("Go"), go), kParameterSucceeded);
    EXPECT_FALSE(go);
    EXPECT_EQ(rig.State(1).nameHash, int32_t(Hash("Move")));
    // A blend of 0.4: Idle at 0.4 and Move at 0.1.
    EXPECT_NEAR(rig.Frame(0.1f), 0.6f * 0.4f + 0.4f * 10.1f, 1e-3f);
    EXPECT_NEAR(rig.Frame(0.1f), 0.2f * 0.5f + 0.8f * 10.2f, 1e-3f);
    // Complete: Move alone; the next frame swaps the inputs.
    EXPECT_NEAR(rig.Frame(0.1f), 10.3f, 1e-3f);
    EXPECT_FALSE(rig.playable->IsLayerInTransition(0));
    EXPECT_EQ(rig.State().nameHash, int32_t(Hash("Move")));
    EXPECT_EQ(rig.State(2).nameHash, int32_t(Hash("Idle")));
    EXPECT_NEAR(rig.Frame(0.1f), 10.4f, 1e-3f);
    EXPECT_EQ(rig.playable->GetMotionSetMixer(0, 0)->GetInput(1), nullptr);

    // Move's exit time takes it back to Idle at once, Idle starting past 0 by the overshoot.
    rig.Frame(0.3f);
    EXPECT_NEAR(rig.Frame(0.1f), 0.05f, 1e-3f);
    EXPECT_EQ(rig.State().nameHash, int32_t(Hash("Idle")));
}

TEST(AnimatorControllerPlayable, GotoStateAndItsWarnings)
{
    ControllerRig rig;
    rig.Frame(0.1f);
    // Play "Move" at a third of the way: applied by the next frame, no cross-fade.
    EXPECT_TRUE(rig.playable->GotoState(0, Hash("Move"), 0.3f, 0, 0));
    EXPECT_NEAR(rig.Frame(0.1f), 10.3f, 1e-3f);
    EXPECT_EQ(rig.State().nameHash, int32_t(Hash("Move")));
    // -infinity keeps the current state's time when it is the state asked for.
    EXPECT_TRUE(rig.playable->GotoState(0, Hash("Move"), -std::numeric_limits<float>::infinity(), 0, 0));
    EXPECT_FALSE(rig.Machine().m_ActiveGotoState);

    LogCapture log;
    EXPECT_FALSE(rig.playable->GotoState(-1, Hash("Nowhere"), 0, 0, 0));
    EXPECT_EQ(log.Count("Animator.GotoState: State could not be found"), 1);
    EXPECT_EQ(log.Count("Invalid Layer Index '-1'"), 1);
    EXPECT_FALSE(rig.playable->GotoState(3, Hash("Move"), 0, 0, 0));
    EXPECT_EQ(log.Count("Invalid Layer Index '3'"), 1);
    // Layer -1 finds the layer that has the state.
    EXPECT_TRUE(rig.playable->GotoState(-1, Hash("Base Layer.Idle"), 0, 0.5f, 0));
    rig.Frame(0.1f);
    EXPECT_TRUE(rig.playable->IsLayerInTransition(0));
    EXPECT_EQ(rig.State(1).nameHash, int32_t(Hash("Idle")));
}

TEST(AnimatorControllerPlayable, ParameterAccessResults)
{
    ControllerRig rig;
    float f = -1;
    int32_t i = -1;
    bool b = true;
    struct Case
    {
        const char* what;
        int result, expected;
    } cases[] = {
        {"set a curve-driven float", rig.playable->SetFloat(Hash("Speed"), 3), kParameterDrivenByCurve},
        {"get it", rig.playable->GetFloat(Hash("Speed"), f), kParameterSucceeded},
        {"set an integer", rig.playable->SetInteger(Hash("Count"), 2), kParameterSucceeded},
        {"get it", rig.playable->GetInteger(Hash("Count"), i), kParameterSucceeded},
        {"a float as an integer", rig.playable->SetInteger(Hash("Speed"), 2), kParameterDrivenByCurve},
        {"an integer as a float", rig.playable->SetFloat(Hash("Count"), 2), kParameterWrongType},
        {"a trigger as a bool", rig.playable->SetBool(Hash("Go"), true), kParameterSucceeded},
        {"reset it", rig.playable->ResetTrigger(Hash("Go")), kParameterSucceeded},
        {"read it", rig.playable->GetBool(Hash("Go"), b), kParameterSucceeded},
        {"an unknown name", rig.playable->SetTrigger(Hash("Jump")), kParameterNotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(f, 0);
    EXPECT_EQ(i, 2);
    EXPECT_FALSE(b);

    // Without a controller nothing is bound.
    AnimatorControllerPlayable empty;
    EXPECT_EQ(empty.SetFloat(Hash("Speed"), 1), kParameterNoMemory);
    EXPECT_EQ(empty.GetLayerCount(), 0);
    EXPECT_FALSE(empty.GotoState(0, Hash("Idle"), 0, 0, 0));
}

TEST(AnimatorControllerPlayable, ASynchronizedLayerWithoutMotionFadesAsAWhole)
{
    ControllerRig rig(true);
    ASSERT_EQ(rig.playable->GetLayerCount(), 2);
    AnimationLayerMixerPlayable* layers = rig.playable->GetLayerMixer();
    rig.Frame(0.1f);
    EXPECT_FLOAT_EQ(layers->GetInputWeight(0), 1);
    EXPECT_FLOAT_EQ(layers->GetInputWeight(1), 0); // Idle has no motion in layer 1
    rig.playable->SetTrigger(Hash("Go"));
    float expected[] = {0, 0.4f, 0.8f, 1, 1};
    for (float weight : expected)
    {
        rig.Frame(0.1f);
        EXPECT_NEAR(layers->GetInputWeight(1), weight, 1e-5f);
    }
    // With half its weight the layer fades to half.
    rig.playable->SetLayerWeight(1, 0.5f);
    rig.Frame(0.1f);
    EXPECT_NEAR(layers->GetInputWeight(1), 0.5f, 1e-5f);
}

// Every replacement of the constant starts the playable again, also one that the allocator places
// at the old constant's address (which the replacements below come to as blocks are reused).
TEST(AnimatorControllerPlayable, EveryNewConstantRebindsAlsoAtTheOldAddress)
{
    ControllerRig rig;
    bool sameAddressSeen = false;
    for (int round = 0; round < 16 && !sameAddressSeen; ++round)
    {
        rig.playable->SetTrigger(Hash("Go"));
        rig.Frame(0.1f);
        rig.Frame(0.1f);
        ASSERT_TRUE(rig.playable->IsLayerInTransition(0)) << round;
        const ControllerConstant* before = rig.controller->GetControllerConstant();
        const uint64_t serial = rig.controller->GetControllerConstantSerial();
        memory::ChainedAllocator chain;
        rig.controller->SetControllerConstant(*MakeIdleMoveConstant(chain));
        sameAddressSeen = rig.controller->GetControllerConstant() == before;
        EXPECT_NE(rig.controller->GetControllerConstantSerial(), serial);
        rig.UseControllersBindings();
        EXPECT_NEAR(rig.Frame(0.1f), 0.1f, 1e-4f) << round;
        EXPECT_FALSE(rig.playable->IsLayerInTransition(0)) << round;
        EXPECT_EQ(rig.State().nameHash, int32_t(Hash("Idle"))) << round;
    }
}

TEST(AnimatorControllerPlayable, ANewConstantRebindsFromTheDefaults)
{
    ControllerRig rig;
    rig.playable->SetTrigger(Hash("Go"));
    rig.Frame(0.1f);
    rig.Frame(0.1f);
    EXPECT_TRUE(rig.playable->IsLayerInTransition(0));
    dynamic_array<AnimatorControllerPlayable*> found(kMemTempAlloc);
    rig.playable->CollectControllerPlayables(found);
    ASSERT_EQ(found.size(), 1u);

    // A new constant (the animator hears of it through the users it linked): all starts again.
    memory::ChainedAllocator chain;
    rig.controller->SetControllerConstant(*MakeIdleMoveConstant(chain));
    rig.UseControllersBindings();
    rig.playable->Release();
    EXPECT_EQ(rig.playable->GetConstant(), rig.controller->GetControllerConstant());
    EXPECT_FALSE(rig.playable->IsLayerInTransition(0));
    bool go = true;
    rig.playable->GetBool(Hash("Go"), go);
    EXPECT_FALSE(go);
    EXPECT_NEAR(rig.Frame(0.1f), 0.1f, 1e-4f);
    EXPECT_EQ(rig.State().nameHash, int32_t(Hash("Idle")));
    EXPECT_NEAR(rig.State().normalizedTime, 0.1f, 1e-4f);
    // The rebuilt sub-graph sits in the playable's one input port.
    EXPECT_EQ(rig.playable->GetInputCount(), 1);
    AnimationMixerPlayable* state = static_cast<AnimationMixerPlayable*>(rig.playable->GetMotionSetMixer(0, 0)->GetAnimationInput(0));
    ASSERT_NE(state, nullptr);
    AnimationClipPlayable* clip = static_cast<AnimationClipPlayable*>(state->GetAnimationInput(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsBound());
    EXPECT_NEAR(clip->GetTime(), 0.1, 1e-4);
}

namespace
{
Transform* MakeTransform(const char* name, Transform* parent, const Vector3f& position)
{
    Transform* t = static_cast<Transform*>(CreateGameObjectWithComponents(name, "Transform", nullptr)->GetTransform());
    if (parent != nullptr)
        t->SetParent(parent);
    t->SetLocalPosition(position);
    return t;
}
} // namespace

TEST(AnimatorControllerPlayable, StatesMoveTheTransformsTheirClipsBind)
{
    // Character / Hip / Knee; Idle moves the hip up, Move the knee from 5 to 6.
    Transform* character = MakeTransform("Character", nullptr, Vector3f(0, 0, 0));
    Transform* hip = MakeTransform("Hip", character, Vector3f(0, 0, 0));
    Transform* knee = MakeTransform("Knee", hip, Vector3f(0, 7, 0));
    ControllerRig rig(false, MakeMoveClip("Idle", "Hip", 0, 1), MakeMoveClip("Move", "Hip/Knee", 5, 6));
    memory::AnimationAllocator allocator(kMemAnimation);
    AnimatorGenericBindings* bindings =
        CreateAnimatorGenericBindings(*rig.controller->GetAnimationSetBindings(), *character, nullptr, rig.controller->GetControllerConstant(), true, allocator);
    ASSERT_EQ(bindings->transformCount, 2u);
    EXPECT_EQ(bindings->animatedParts, 1u);
    rig.UseControllersBindings(bindings);
    rig.playable->SetController(rig.controller); // binds the sub-graph with the animator's context
    auto frame = [&](float dt) {
        rig.Frame(dt);
        WriteTransformBindings(*bindings, *rig.output->values, nullptr);
        FlushTransformChanges(*character);
    };

    frame(0.1f);
    EXPECT_NEAR(hip->GetLocalPosition().y, 0.1f, 1e-4f);
    EXPECT_NEAR(knee->GetLocalPosition().y, 7, 1e-4f); // the scene's value: Idle does not move it
    rig.playable->SetTrigger(Hash("Go"));
    frame(0.1f);
    frame(0.1f);
    // A blend of 0.4: what one clip does not move keeps the scene's value for its share.
    EXPECT_NEAR(hip->GetLocalPosition().y, 0.6f * 0.3f + 0.4f * 0, 1e-3f);
    EXPECT_NEAR(knee->GetLocalPosition().y, 0.4f * 5.1f + 0.6f * 7, 1e-3f);
    frame(0.1f);
    frame(0.1f);
    EXPECT_NEAR(knee->GetLocalPosition().y, 5.3f, 1e-3f);
    EXPECT_NEAR(hip->GetLocalPosition().y, 0, 1e-4f);
    // Writes stop at a transform left out.
    knee->SetLocalPosition(Vector3f(0, -1, 0));
    rig.Frame(0.1f);
    WriteTransformBindings(*bindings, *rig.output->values, knee);
    EXPECT_FLOAT_EQ(knee->GetLocalPosition().y, -1);
    // A bound transform destroyed while playing: its writes stop, the others go on.
    const Transform* gone = knee;
    DestroyObjectChecked(&knee->GetGameObject());
    int bound = 0;
    for (uint32_t i = 0; i < bindings->transformCount; ++i)
    {
        EXPECT_NE(bindings->transforms[i].transform, gone);
        bound += bindings->transforms[i].transform != nullptr ? 1 : 0;
    }
    EXPECT_EQ(bound, 1);
    frame(0.5f);

    DestroyAnimatorGenericBindings(bindings, allocator);
    DestroyObjectChecked(&character->GetGameObject());
}

TEST(AnimatorControllerPlayable, ConstantTransformCurvesThatMatchTheSceneAreDropped)
{
    // A constant clip: the knee at (0, 2, 0), the hip's scale at 1.
    AnimationData::AnimationClipRecord record;
    record.name = "Pose";
    record.positionCurves.push_back(AnimationData::MakeVector3Curve("Hip/Knee", {0, 1}, {Vector3f(0, 2, 0), Vector3f(0, 2, 0)}));
    record.scaleCurves.push_back(AnimationData::MakeVector3Curve("Hip", {0, 1}, {Vector3f(1, 1, 1), Vector3f(1, 1, 1)}));
    AnimationClip* pose = MakeMuscleClip(record, AnimationData::kConstantForm);
    memory::AnimationAllocator allocator(kMemAnimation);
    AnimationSetBindings* set = CreateAnimationSetBindingsForClips(&pose, 1, allocator);
    ASSERT_EQ(set->transformBindingCount, 2u);
    EXPECT_EQ(set->animatedTransformCount, 0u);
    EXPECT_EQ(set->constantValueCount, 6u);

    Transform* character = MakeTransform("Character", nullptr, Vector3f(0, 0, 0));
    Transform* hip = MakeTransform("Hip", character, Vector3f(0, 0, 0));
    Transform* knee = MakeTransform("Knee", hip, Vector3f(0, 7, 0));
    struct Case
    {
        float kneeY;
        bool optimise;
        uint32_t kept;
    } cases[] = {
        {7, true, 1},  // the knee differs, the scale after it equals the scene: dropped
        {2, true, 0},  // both equal the scene
        {2, false, 2}, // without the optimisation every binding is written
    };
    for (const Case& c : cases)
    {
        knee->SetLocalPosition(Vector3f(0, c.kneeY, 0));
        AnimatorGenericBindings* bindings = CreateAnimatorGenericBindings(*set, *character, nullptr, nullptr, c.optimise, allocator);
        EXPECT_EQ(bindings->transformCount, c.kept) << c.kneeY << " " << c.optimise;
        EXPECT_EQ(bindings->valuesConstant->m_Count, c.kept);
        EXPECT_EQ(bindings->skipConstantCurves, c.optimise && c.kept == 0);
        // The scene's values are the defaults.
        if (c.kept > 0)
        {
            EXPECT_FLOAT_EQ(bindings->defaultValues->m_PositionValues.Get()[0].y, c.kneeY);
        }
        DestroyAnimatorGenericBindings(bindings, allocator);
    }
    DestroyAnimationSetBindings(set, allocator);
    DestroyObjectChecked(&character->GetGameObject());
    DestroyObjectChecked(pose);
}

TEST(AnimatorControllerPlayable, TheAnimatorsOwnTransformIsWrittenApart)
{
    // Idle moves the character itself (path "") and its hip.
    AnimationData::AnimationClipRecord record;
    record.name = "Idle";
    record.positionCurves.push_back(AnimationData::MakeVector3Curve("", {0, 1}, {Vector3f(0, 0, 0), Vector3f(0, 1, 0)}));
    record.positionCurves.push_back(AnimationData::MakeVector3Curve("Hip", {0, 1}, {Vector3f(0, 0, 0), Vector3f(0, 2, 0)}));
    Transform* character = MakeTransform("Character", nullptr, Vector3f(0, 5, 0));
    Transform* hip = MakeTransform("Hip", character, Vector3f(0, 0, 0));
    ControllerRig rig(false, MakeMuscleClip(record), MakeMoveClip("Move", "Hip", 0, 0));
    memory::AnimationAllocator allocator(kMemAnimation);
    AnimatorGenericBindings* bindings =
        CreateAnimatorGenericBindings(*rig.controller->GetAnimationSetBindings(), *character, nullptr, nullptr, true, allocator);
    EXPECT_GE(bindings->rootPositionIndex, 0);
    EXPECT_EQ(bindings->rootScaleIndex, -1);
    EXPECT_TRUE(RootHasAnimatedParts(*bindings, false));
    EXPECT_FALSE(RootHasAnimatedParts(*bindings, true)); // root motion moves it; it has no scale curve
    rig.UseControllersBindings(bindings);
    rig.playable->SetController(rig.controller);
    rig.Frame(0.5f);

    // The general write leaves the root to its own write.
    WriteTransformBindings(*bindings, *rig.output->values, character);
    FlushTransformChanges(*character);
    EXPECT_NEAR(hip->GetLocalPosition().y, 1, 1e-3f);
    EXPECT_FLOAT_EQ(character->GetLocalPosition().y, 5);
    WriteRootTransformBindings(*bindings, *rig.output->values, *character, true);
    EXPECT_FLOAT_EQ(character->GetLocalPosition().y, 5);
    WriteRootTransformBindings(*bindings, *rig.output->values, *character, false);
    EXPECT_NEAR(character->GetLocalPosition().y, 0.5f, 1e-3f);
    EXPECT_EQ(character->GetPendingChanges(), 0); // flushed

    DestroyAnimatorGenericBindings(bindings, allocator);
    DestroyObjectChecked(&character->GetGameObject());
}

namespace
{
// The write as the bindings describe it, one binding at a time: running counters per part, a
// missing or skipped transform still counted, rotations normalised with the identity for a zero or
// non-finite one.
void ExpectWrittenOneByOne(const std::vector<BoundTransform>& bound, const std::vector<Transform*>& bones, const animcore::ValueArray& values,
                           const Transform* skip, const std::vector<Quaternionf>& before, size_t row)
{
    uint32_t counters[4] = {0, 0, 0, 0};
    std::vector<bool> rotated(bones.size(), false);
    for (const BoundTransform& b : bound)
    {
        if (b.part < 1 || b.part > 3)
            continue;
        const uint32_t index = counters[b.part]++;
        if (b.transform == nullptr || b.transform == skip)
            continue;
        const size_t bone = size_t(std::find(bones.begin(), bones.end(), b.transform) - bones.begin());
        if (b.part == 1 && index < values.m_PositionCount)
        {
            const math::float4& v = values.m_PositionValues[index];
            EXPECT_EQ(b.transform->GetLocalPosition(), Vector3f(v.x, v.y, v.z)) << "row " << row << " bone " << bone;
        }
        else if (b.part == 3 && index < values.m_ScaleCount)
        {
            const math::float4& v = values.m_ScaleValues[index];
            EXPECT_EQ(b.transform->GetLocalScale(), Vector3f(v.x, v.y, v.z)) << "row " << row << " bone " << bone;
        }
        else if (b.part == 2 && index < values.m_QuaternionCount)
        {
            const math::float4& v = values.m_QuaternionValues[index];
            const float length = std::sqrt(((v.x * v.x + v.y * v.y) + v.z * v.z) + v.w * v.w);
            const Quaternionf expected = length > 0 && std::isfinite(length) ? Quaternionf(v.x / length, v.y / length, v.z / length, v.w / length)
                                                                              : Quaternionf(0, 0, 0, 1);
            const Quaternionf& q = b.transform->GetLocalRotation();
            EXPECT_TRUE(q.x == expected.x && q.y == expected.y && q.z == expected.z && q.w == expected.w)
                << "row " << row << " bone " << bone << ": " << q.x << " " << q.y << " " << q.z << " " << q.w;
            rotated[bone] = true;
        }
    }
    for (size_t i = 0; i < bones.size(); ++i)
        if (!rotated[i])
        {
            const Quaternionf& q = bones[i]->GetLocalRotation();
            EXPECT_TRUE(q.x == before[i].x && q.y == before[i].y && q.z == before[i].z && q.w == before[i].w) << "row " << row << " bone " << i << " unwritten";
        }
}
} // namespace

TEST(AnimatorBindings, TransformWritesGiveEachBindingItsOwnValue)
{
    // Runs of every part and length (rotations are normalised four at a time), parts without a
    // value, missing and skipped transforms, fewer values than bindings, and rotations of zero,
    // infinite, not-a-number and tiny length in the middle of a run of four.
    struct Row
    {
        std::vector<uint32_t> parts; // 0: a part without a value; 10 + part: a missing transform
        uint32_t positions, rotations, scales;
        int skipBone;
    };
    const std::vector<Row> rows = {
        {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 0, 20, 0, -1},
        {{1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3}, 3, 7, 2, -1},
        {{1, 12, 2, 2, 2, 12, 2, 2, 2, 3}, 1, 8, 1, 4},
        {{2, 2, 2, 2, 2, 2, 2, 2, 2}, 0, 6, 0, -1},                 // the last three have no value
        {{0, 2, 2, 4, 2, 2, 2, 2, 2, 0, 3}, 0, 7, 0, 2},            // part 4 splits the run
        {{1, 1, 2, 1, 3, 2, 3, 2, 2, 2, 2, 2}, 2, 7, 1, -1},        // not sorted: the counters still hold
        {{3, 3, 3, 2}, 0, 0, 3, 0},
        {{}, 0, 0, 0, -1},
    };
    const float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    const math::float4 odd[] = {math::float4(0, 0, 0, 0), math::float4(kInf, 0, 0, 1), math::float4(0, kNaN, 0, 1), math::float4(1e-30f, 0, 0, 0),
                                math::float4(3e19f, 3e19f, 0, 0), math::float4(-0.0f, 0, 0, -0.0f)};
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const Row& row = rows[r];
        memory::ChainedAllocator allocator;
        const uint32_t total = row.positions + row.rotations + row.scales;
        animcore::ValueArrayConstant* constant = animcore::CreateValueArrayConstant(animcore::kPositionType, std::max(total, 1u), allocator);
        for (uint32_t i = 0; i < total; ++i)
        {
            animcore::ValueConstant& c = constant->m_ValueArray[i];
            c.m_Type = i < row.positions ? animcore::kPositionType : (i < row.positions + row.rotations ? animcore::kQuaternionType : animcore::kScaleType);
            c.m_Index = i < row.positions ? i : (i < row.positions + row.rotations ? i - row.positions : i - row.positions - row.rotations);
        }
        animcore::ValueArray* values = animcore::CreateValueArray(*constant, allocator);
        ASSERT_EQ(values->m_QuaternionCount, row.rotations);
        for (uint32_t i = 0; i < row.positions; ++i)
            values->m_PositionValues[i] = math::float4(float(i + 1), float(r), -float(i), 0);
        for (uint32_t i = 0; i < row.scales; ++i)
            values->m_ScaleValues[i] = math::float4(1 + float(i), 2, 0.5f * float(r + 1), 1);
        for (uint32_t i = 0; i < row.rotations; ++i)
            values->m_QuaternionValues[i] = (i % 5 == 3) ? odd[(i / 5 + r) % 6] : math::float4(0.1f * float(i), -0.2f, 0.3f * float(r + 1), 0.7f + 0.01f * float(i));

        Transform* root = MakeTransform("Root", nullptr, Vector3f(0, 0, 0));
        std::vector<Transform*> bones;
        std::vector<BoundTransform> bound;
        for (size_t i = 0; i < row.parts.size(); ++i)
        {
            Transform* bone = MakeTransform("Bone", root, Vector3f(0, 0, 0));
            bone->SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
            bones.push_back(bone);
            const uint32_t part = row.parts[i];
            bound.push_back({part >= 10 ? part - 10 : part, part >= 10 ? nullptr : bone});
        }
        std::vector<Quaternionf> before;
        for (Transform* bone : bones)
            before.push_back(bone->GetLocalRotation());
        AnimatorGenericBindings bindings;
        bindings.transformCount = uint32_t(bound.size());
        bindings.transforms = bound.data();
        const Transform* skip = row.skipBone >= 0 ? bones[size_t(row.skipBone)] : nullptr;
        PrefetchTransformBindings(bindings);
        WriteTransformBindings(bindings, *values, skip);
        ExpectWrittenOneByOne(bound, bones, *values, skip, before, r);
        FlushTransformChanges(*root);
        DestroyObjectChecked(&root->GetGameObject());
    }
}
