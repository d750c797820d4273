#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Core/AnimationMath.h"
#include "Runtime/Animation/Core/AvatarRuntime.h"
#include "Runtime/Animation/Core/BlendTree.h"
#include "Runtime/Animation/Core/ClipEvaluation.h"
#include "Runtime/Animation/Core/ControllerRuntime.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/Serialization/BlobSize.h"

using namespace animcore;
using namespace animcore::animation;
using math::float4;

namespace
{
float RotationGap(const float4& a, const float4& b) { return 1.0f - std::fabs(am::Dot4(a, b)); }
float4 TurnAboutY(float radians) { return float4(0, std::sin(radians / 2), 0, std::cos(radians / 2)); }
} // namespace

TEST(MotionOutputOps, AccumulateNormalizeAndBlend)
{
    const HumanPoseMask full = HumanPoseMaskFull();
    MotionOutput in;
    MotionOutputReset(in);
    in.m_MotionX.q = TurnAboutY(1.0f);
    in.m_GravityWeight = 0.5f;
    in.m_FootSpeeds[1] = 3;

    // One input of weight 1 normalised with 1 gives its rotation back; with 0.5 it is half way.
    for (float w : {1.0f, 0.5f})
    {
        MotionOutput out;
        MotionOutputClear(out);
        MotionOutputAccumulate(out, in, true, true, full, w);
        MotionOutputNormalize(out, true, true, full, w);
        EXPECT_LT(RotationGap(out.m_MotionX.q, w == 1 ? TurnAboutY(1.0f) : am::QNorm(am::Add(am::Mul(TurnAboutY(1.0f), 0.5f), float4(0, 0, 0, 0.5f)))),
                  1e-6f);
        EXPECT_FLOAT_EQ(out.m_GravityWeight, 0.5f);
    }
    // q and -q accumulate to q, and foot speeds take the largest.
    MotionOutput other = in;
    other.m_MotionX.q = am::Mul(in.m_MotionX.q, -1);
    other.m_FootSpeeds[1] = 1;
    MotionOutput sum;
    MotionOutputClear(sum);
    MotionOutputAccumulate(sum, in, true, true, full, 0.5f);
    MotionOutputAccumulate(sum, other, true, true, full, 0.5f);
    MotionOutputNormalize(sum, true, true, full, 1);
    EXPECT_LT(RotationGap(sum.m_MotionX.q, in.m_MotionX.q), 1e-6f);
    EXPECT_EQ(sum.m_FootSpeeds[1], 3.0f);
    // A blend of weight 1 or more is a copy, scales included.
    MotionOutput blended;
    MotionOutputReset(blended);
    in.m_MotionX.s = float4(2, 2, 2, 1);
    MotionOutputBlend(blended, in, true, false, full, 1.5f);
    EXPECT_EQ(blended.m_MotionX.s, in.m_MotionX.s);
    // No time: no rotation and no angular velocity.
    MotionOutput still;
    MotionOutputReset(still);
    MotionOutputSetAngularVelocity(still, TurnAboutY(0.3f));
    EXPECT_EQ(still.m_AngularVelocity, float4(0, 0, 0, 0));
    EXPECT_EQ(MotionOutputDeltaRotation(still), float4(0, 0, 0, 1));
    // Velocities round trip through the delta.
    still.m_DeltaTime = 0.5f;
    MotionOutputSetVelocities(still, am::MakeX(float4(1, 0, 2, 0), TurnAboutY(0.4f)));
    EXPECT_NEAR(MotionOutputDeltaPosition(still).z, 2.0f, 1e-6f);
    EXPECT_LT(RotationGap(MotionOutputDeltaRotation(still), TurnAboutY(0.4f)), 1e-3f); // the sine polynomial's error
}

TEST(BlendTreeWeights, OneDimensionAndDirectionalRules)
{
    const float thresholds[3] = {0, 1, 1};
    // Below the first threshold: the first child alone; on equal neighbours both get 1.
    EXPECT_EQ(Blend1dWeight(thresholds, 3, 0, -5), 1.0f);
    EXPECT_EQ(Blend1dWeight(thresholds, 3, 1, -5), 0.0f);
    EXPECT_EQ(Blend1dWeight(thresholds, 3, 1, 1), 1.0f);
    EXPECT_EQ(Blend1dWeight(thresholds, 3, 2, 1), 1.0f);
    EXPECT_FLOAT_EQ(Blend1dWeight(thresholds, 3, 1, 0.25f), 0.25f);

    memory::ChainedAllocator allocator;
    BlendTreeNodeConstant node;
    node.m_BlendType = 1;
    node.m_ChildCount = 2;
    Blend2dDataConstant* data = memory::AllocateDefault<Blend2dDataConstant>(allocator);
    Vector2f* positions = memory::AllocateArray<Vector2f>(allocator, 2);
    data->m_ChildPositionCount = 2;
    data->m_ChildPositionArray.Set(positions);
    node.m_Blend2dData.Set(data);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(4, allocator);
    float weights[2];
    // Two children at the centre: no weights at all.
    ComputeBlendWeights(node, *workspace, weights, 1, 0);
    EXPECT_EQ(weights[0] + weights[1], 0.0f);
    // Opposite children: no plane to solve in, equal shares.
    positions[0] = {1, 0};
    positions[1] = {-1, 0};
    ComputeBlendWeights(node, *workspace, weights, 0.3f, 0.1f);
    EXPECT_FLOAT_EQ(weights[0], 0.5f);
    EXPECT_FLOAT_EQ(weights[1], 0.5f);
    // Freeform cartesian with no neighbours: everyone 1, normalised; nothing divides by zero.
    node.m_BlendType = 3;
    data->m_ChildMagnitudeCount = 2;
    data->m_ChildMagnitudeArray.Set(memory::AllocateArray<float>(allocator, 2));
    data->m_ChildPairVectorCount = 4;
    data->m_ChildPairVectorArray.Set(memory::AllocateArray<Vector2f>(allocator, 4));
    data->m_ChildPairAvgMagInvCount = 4;
    data->m_ChildPairAvgMagInvArray.Set(memory::AllocateArray<float>(allocator, 4));
    data->m_ChildNeighborListCount = 2;
    data->m_ChildNeighborListArray.Set(memory::AllocateArray<MotionNeighborList>(allocator, 2));
    ComputeBlendWeights(node, *workspace, weights, 0, 0);
    EXPECT_FLOAT_EQ(weights[0], 0.5f);
}

TEST(BlendTreeEvaluation, LeavesDirectWeightsAndDuration)
{
    memory::ChainedAllocator allocator;
    // Node 0: direct blend of nodes 1 and 2 (clips 0 and 1) by parameters 7 and 8.
    BlendTreeConstant tree;
    OffsetPtr<BlendTreeNodeConstant>* nodes = memory::AllocateArray<OffsetPtr<BlendTreeNodeConstant>>(allocator, 3);
    tree.m_NodeArray.m_Count = 3;
    tree.m_NodeArray.m_Data.Set(nodes);
    BlendTreeNodeConstant* root = memory::AllocateDefault<BlendTreeNodeConstant>(allocator);
    root->m_BlendType = 4;
    root->m_ChildCount = 2;
    uint32_t* children = memory::AllocateArray<uint32_t>(allocator, 2);
    children[0] = 1;
    children[1] = 2;
    root->m_ChildIndices.Set(children);
    BlendDirectDataConstant* direct = memory::AllocateDefault<BlendDirectDataConstant>(allocator);
    direct->m_ChildBlendEventIDCount = 2;
    uint32_t* ids = memory::AllocateArray<uint32_t>(allocator, 2);
    ids[0] = 7;
    ids[1] = 8;
    direct->m_ChildBlendEventIDArray.Set(ids);
    root->m_BlendDirectData.Set(direct);
    nodes[0].Set(root);
    for (uint32_t i = 1; i < 3; ++i)
    {
        BlendTreeNodeConstant* leaf = memory::AllocateDefault<BlendTreeNodeConstant>(allocator);
        leaf->m_ClipID = i - 1;
        leaf->m_Duration = 1;
        nodes[i].Set(leaf);
    }
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, 2, allocator);
    constant->m_ValueArray[0].m_ID = 7;
    constant->m_ValueArray[1].m_ID = 8;
    constant->m_ValueArray[1].m_Index = 1;
    ValueArray* values = CreateValueArray(*constant, allocator);
    values->m_FloatValues[0] = 0.5f;
    values->m_FloatValues[1] = 0.7f;
    BlendTreeInput input{constant, values};
    BlendTreeOutput* output = CreateBlendTreeOutput(2, allocator);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(3, allocator);
    ClipMuscleConstant clip;
    clip.m_StartTime = 0;
    clip.m_StopTime = 2;
    BlendTreeClips clips{[](void* c, uint32_t) { return static_cast<const ClipMuscleConstant*>(c); }, &clip};
    for (bool normalized : {true, false})
    {
        direct->m_NormalizedBlendValues = normalized;
        EvaluateBlendTree(tree, input, *output, *workspace, clips);
        EXPECT_FLOAT_EQ(output->leaves[0].weight, normalized ? 0.5f / 1.2f : 0.5f);
        EXPECT_FLOAT_EQ(output->leaves[1].weight, normalized ? 0.7f / 1.2f : 0.7f);
        EXPECT_EQ(output->leaves[1].leafIndex, 1);
        EXPECT_FLOAT_EQ(output->duration, normalized ? 2.0f : 2.0f * 1.2f);
    }
    // A negative value weighs 0 and leaves of weight 0 still count in the leaf numbering.
    values->m_FloatValues[0] = -1;
    EvaluateBlendTree(tree, input, *output, *workspace, clips);
    EXPECT_EQ(output->leaves[0].clipID, 1);
    EXPECT_EQ(output->leaves[0].leafIndex, 1);
    EXPECT_EQ(output->leaves[1].clipID, -1);
}

TEST(ClipTimeRule, LoopsClampsAndReverses)
{
    struct Case
    {
        bool loop;
        float n;
        float speed;
        float expected;
    };
    const Case cases[] = {{true, 1.25f, 1, 0.25f}, {false, 1.25f, 1, 1.0f}, {true, -0.25f, 1, 0.75f}, {false, 0.2f, -1, 0.8f}, {false, NAN, 1, 0}};
    for (const Case& c : cases)
    {
        float p, cycles;
        const float time = ComputeClipTime(c.loop, c.n, c.n < 0, 1, 3, 0, c.speed, p, cycles);
        EXPECT_NEAR(p, c.expected, 1e-6f) << c.n;
        EXPECT_NEAR(time, 1 + 2 * c.expected, 1e-5f);
    }
}

TEST(GenericRootMotion, LoopsAroundTheClipEnd)
{
    // A clip whose motion curves move 1 unit along x per cycle of one second.
    memory::ChainedAllocator allocator;
    ClipMuscleConstant c;
    Clip* clip = memory::AllocateDefault<Clip>(allocator);
    clip->m_DenseClip.m_FrameCount = 2;
    clip->m_DenseClip.m_CurveCount = 1;
    clip->m_DenseClip.m_SampleRate = 1;
    clip->m_DenseClip.m_SampleCount = 2;
    float* samples = memory::AllocateArray<float>(allocator, 2);
    samples[1] = 1;
    clip->m_DenseClip.m_SampleArray.Set(samples);
    c.m_Clip.Set(clip);
    c.m_IndexArray[0] = 0;
    c.m_ValueArrayDeltaCount = 1;
    ValueDelta* delta = memory::AllocateArray<ValueDelta>(allocator, 1);
    delta[0].m_Start = 0;
    delta[0].m_Stop = 1;
    c.m_ValueArrayDelta.Set(delta);
    c.m_StartTime = 0;
    c.m_StopTime = 1;
    c.m_LoopTime = true;
    ClipMemory* memory = CreateClipMemory(*clip, 1, allocator);
    MotionOutput motion;
    MotionOutputReset(motion);
    ClipInput input;
    // From 0.75 to 1.25: to the end and on from the start, not the short way back.
    input.previousNormalizedTime = 0.75f;
    input.normalizedTime = 1.25f;
    EvaluateGenericRootMotion(c, input, motion, *memory);
    EXPECT_NEAR(MotionOutputDeltaPosition(motion).x, 0.5f, 1e-5f);
    // Twice around in one step: the whole cycle in between counts once.
    input.previousNormalizedTime = 0.5f;
    input.normalizedTime = 2.5f;
    EvaluateGenericRootMotion(c, input, motion, *memory);
    EXPECT_NEAR(MotionOutputDeltaPosition(motion).x, 2.0f, 1e-5f);
    // Not looping, same time twice: nothing moves; speed 0: no time, no velocity.
    c.m_LoopTime = false;
    input.previousNormalizedTime = input.normalizedTime = 0.4f;
    EvaluateGenericRootMotion(c, input, motion, *memory);
    EXPECT_EQ(motion.m_Velocity, float4(0, 0, 0, 0));
    input.previousNormalizedTime = 0.2f;
    input.speed = 0;
    EvaluateGenericRootMotion(c, input, motion, *memory);
    EXPECT_EQ(motion.m_DeltaTime, 0.0f);
    EXPECT_EQ(motion.m_Velocity, float4(0, 0, 0, 0));
}

TEST(RuntimeRecords, AvatarAndControllerRecordsAndSnapshots)
{
    memory::ChainedAllocator allocator;
    // An avatar without a human: motion only with a root-motion bone or applied root motion.
    AvatarConstant* empty = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), allocator);
    AvatarWorkspace* plain = CreateAvatarWorkspace(*empty, true, false, allocator);
    EXPECT_EQ(plain->motion, nullptr);
    AvatarWorkspace* moving = CreateAvatarWorkspace(*empty, true, true, allocator);
    EXPECT_NE(moving->motion, nullptr);
    AvatarOutput* output = CreateAvatarOutput(*empty, allocator);
    EXPECT_EQ(output->humanPoseA, nullptr);
    AvatarMemory* memory = CreateAvatarMemory(*empty, allocator);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    dynamic_array<uint8_t> avatarBlob(kMemTempAlloc);
    AvatarMemoryToBlob(*memory, avatarBlob);
    // Each field at its alignment, nothing after the last one: 3 x 48 + 16 + 4 + 2 bytes.
    EXPECT_EQ(avatarBlob.size(), 166u);
    // A generic avatar only accumulates its transform.
    moving->motion->m_DeltaTime = 1;
    moving->motion->m_Velocity = float4(0, 0, 2, 0);
    AvatarInput input;
    IntegrateRootMotion(*empty, input, *moving, *memory, *output);
    EXPECT_FLOAT_EQ(memory->m_AvatarX.t.z, 2.0f);

    // A controller with one layer, a state machine of two motion sets and parameters.
    ControllerConstant constant;
    OffsetPtr<LayerConstant>* layers = memory::AllocateArray<OffsetPtr<LayerConstant>>(allocator, 1);
    LayerConstant* layer = memory::AllocateDefault<LayerConstant>(allocator);
    layer->m_DefaultWeight = 0.25f;
    layers[0].Set(layer);
    constant.m_LayerArray.m_Count = 1;
    constant.m_LayerArray.m_Data.Set(layers);
    OffsetPtr<StateMachineConstant>* machines = memory::AllocateArray<OffsetPtr<StateMachineConstant>>(allocator, 1);
    StateMachineConstant* machine = memory::AllocateDefault<StateMachineConstant>(allocator);
    machine->m_DefaultState = 3;
    machine->m_MotionSetCount = 2;
    machines[0].Set(machine);
    constant.m_StateMachineArray.m_Count = 1;
    constant.m_StateMachineArray.m_Data.Set(machines);
    ValueArrayConstant* values = CreateValueArrayConstant(kTriggerType, 2, allocator);
    values->m_ValueArray[1].m_Type = kFloatType;
    constant.m_Values.Set(values);
    ValueArray* defaults = CreateValueArray(*values, allocator);
    defaults->m_FloatValues[0] = 4.5f;
    constant.m_DefaultValues.Set(defaults);

    memory::AnimationAllocator heap(kMemAnimation);
    ControllerMemory* controller = CreateControllerMemory(constant, heap);
    // Count, padding, pointer and cached pointer, eighteen 32-bit fields and five bools.
    EXPECT_EQ(BlobSize::Of(controller->StateMachine(0)), 101u);
    EXPECT_EQ(controller->StateMachine(0).m_CurrentStateIndex, 3);
    EXPECT_EQ(controller->StateMachine(0).m_TransitionIndex, -1);
    EXPECT_EQ(controller->m_LayerWeights[0], 0.25f);
    EXPECT_EQ(controller->m_Values->m_FloatValues[0], 4.5f);
    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, heap);
    EXPECT_EQ(workspace->triggerCount, 1u);
    EXPECT_EQ(workspace->motionSetWeightCount, 2u);
    ControllerInput* in = CreateControllerInput(constant, heap);
    EXPECT_EQ(in->speed, 1.0f);
    EXPECT_EQ(in->layerCount, 1u);

    // Save, change, restore: the saved state comes back, in playback, in the same block.
    size_t blockSize = 0;
    controller = CompactControllerMemory(controller, heap, blockSize);
    ASSERT_NE(controller, nullptr);
    controller->StateMachine(0).m_TransitionTime = 0.3f;
    dynamic_array<uint8_t> snapshot(kMemTempAlloc);
    ControllerMemoryToBlob(*controller, snapshot);
    controller->StateMachine(0).m_TransitionTime = 0.9f;
    controller->m_Values->m_FloatValues[0] = -1;
    ControllerMemory* restored = RestoreControllerMemory(snapshot, controller, blockSize, heap);
    EXPECT_EQ(restored, controller);
    EXPECT_EQ(restored->StateMachine(0).m_TransitionTime, 0.3f);
    EXPECT_EQ(restored->m_Values->m_FloatValues[0], 4.5f);
    EXPECT_TRUE(restored->m_InPlayback);
    heap.Deallocate(restored);
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerInput(in, heap);
}
