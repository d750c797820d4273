#include "Runtime/Animation/Core/AvatarRuntime.h"

#include <cmath>

#include "Runtime/Animation/Core/AnimationMath.h"
#include "Runtime/Animation/Core/HumanIK.h"
#include "Runtime/Animation/Core/HumanPoseOps.h"
#include "Runtime/Animation/Core/MuscleSpace.h"
#include "Runtime/Serialization/BlobWrite.h"

namespace animcore
{
namespace animation
{
using namespace am;
using skeleton::SkeletonPose;

namespace
{
human::HumanPose* NewHumanPose(memory::Allocator& allocator)
{
    human::HumanPose* pose = memory::AllocateDefault<human::HumanPose>(allocator);
    if (pose != nullptr)
        human::HumanPoseInit(*pose);
    return pose;
}

const human::Human* HumanOf(const AvatarConstant& constant) { return constant.IsHuman() ? constant.m_Human.Get() : nullptr; }
} // namespace

bool AvatarConstantIsHuman(const AvatarConstant& constant) { return constant.IsHuman(); }

AvatarInput* CreateAvatarInput(const AvatarConstant&, memory::Allocator& allocator) { return memory::AllocateDefault<AvatarInput>(allocator); }
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    if (input != nullptr)
        allocator.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, memory::Allocator& allocator) { return memory::AllocateDefault<AvatarMemory>(allocator); }
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    if (memory != nullptr)
        allocator.Deallocate(memory);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, bool hasTransformHierarchy, bool applyRootMotion, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = memory::AllocateDefault<AvatarWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    const bool human = constant.IsHuman();
    const skeleton::Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    if ((!hasTransformHierarchy || human) && avatarSkeleton != nullptr && avatarSkeleton->m_Count > 0)
        workspace->avatarPose = skeleton::CreateSkeletonPose(avatarSkeleton, allocator);
    if (human || constant.m_RootMotionBoneIndex != -1 || applyRootMotion)
        workspace->motion = memory::AllocateDefault<MotionOutput>(allocator);
    if (human)
    {
        workspace->humanPoseCopy = NewHumanPose(allocator);
        workspace->humanPose = NewHumanPose(allocator);
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyValueArray(workspace->values, allocator);
    DestroyValueArrayMask(workspace->valueMask, allocator);
    skeleton::DestroySkeletonPose(workspace->avatarPose, allocator);
    allocator.Deallocate(workspace->motion);
    allocator.Deallocate(workspace->humanPose);
    allocator.Deallocate(workspace->humanPoseCopy);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, memory::Allocator& allocator)
{
    AvatarOutput* output = memory::AllocateDefault<AvatarOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    const human::Human* human = HumanOf(constant);
    if (human != nullptr && !constant.m_AvatarSkeleton.IsNull())
    {
        output->humanPoseA = skeleton::CreateSkeletonPose(human->m_Skeleton.Get(), allocator);
        output->humanPoseB = skeleton::CreateSkeletonPose(human->m_Skeleton.Get(), allocator);
        output->humanPoseC = skeleton::CreateSkeletonPose(human->m_Skeleton.Get(), allocator);
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    skeleton::DestroySkeletonPose(output->humanPoseC, allocator);
    skeleton::DestroySkeletonPose(output->humanPoseB, allocator);
    skeleton::DestroySkeletonPose(output->humanPoseA, allocator);
    allocator.Deallocate(output);
}

PlayableEvaluationOutput* CreatePlayableEvaluationOutput(const ValueArrayConstant& constant, bool rootMotion, bool humanoid, bool noBasePose,
                                                         memory::Allocator& allocator)
{
    PlayableEvaluationOutput* output = memory::AllocateDefault<PlayableEvaluationOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    output->values = CreateValueArray(constant, allocator);
    output->valueMask = CreateValueArrayMask(constant, allocator);
    if (rootMotion || humanoid)
        output->motion = memory::AllocateDefault<MotionOutput>(allocator);
    if (humanoid)
    {
        output->humanPose = NewHumanPose(allocator);
        if (!noBasePose)
            output->humanPoseBase = NewHumanPose(allocator);
    }
    return output;
}

void DestroyPlayableEvaluationOutput(PlayableEvaluationOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->values, allocator);
    DestroyValueArrayMask(output->valueMask, allocator);
    allocator.Deallocate(output->motion);
    allocator.Deallocate(output->humanPose);
    allocator.Deallocate(output->humanPoseBase);
    allocator.Deallocate(output);
}

void CopyPlayableEvaluationOutput(const PlayableEvaluationOutput& source, PlayableEvaluationOutput& destination, bool rootMotion, bool humanoid,
                                  const HumanPoseMask& mask)
{
    if (source.values != nullptr && destination.values != nullptr)
        ValueArrayCopy(*source.values, *destination.values);
    if (source.valueMask != nullptr && destination.valueMask != nullptr)
        ValueArrayMaskCopy(*destination.valueMask, *source.valueMask);
    if (source.motion != nullptr && destination.motion != nullptr)
        MotionOutputCopy(*destination.motion, *source.motion, rootMotion, humanoid, mask);
    if (humanoid && source.humanPose != nullptr && destination.humanPose != nullptr)
    {
        human::HumanPoseCopyMasked(*destination.humanPose, *source.humanPose, mask);
        if (destination.humanPoseBase != nullptr && source.humanPoseBase != nullptr)
            human::HumanPoseCopy(*destination.humanPoseBase, *source.humanPoseBase);
    }
}

// ---- Avatar steps ------------------------------------------------------------------------------

void ComputeRootAndPivot(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, AvatarOutput& output,
                         AvatarWorkspace& workspace)
{
    const human::Human* human = HumanOf(constant);
    if (human == nullptr || workspace.motion == nullptr || workspace.humanPose == nullptr)
        return;
    MotionOutput& motion = *workspace.motion;
    math::xform d = MotionOutputDeltaX(motion);
    const math::xform& l = motion.m_LeftFootX;
    const math::xform& r = motion.m_RightFootX;
    const float4 gl = XYZ(workspace.humanPose->m_GoalArray[0].m_X.t);
    const float4 gr = XYZ(workspace.humanPose->m_GoalArray[1].m_X.t);
    float b = 0, c = 0;
    if (motion.m_DeltaTime != 0)
    {
        auto speed = [&](const float4& goal, const math::xform& reference) {
            const float4 carried = Add(d.t, Rotate(d.q, CMul(goal, d.s)));
            const float4 local = Rotate(QConj(reference.q), Sub(carried, reference.t));
            const float4 scaled(SafeDiv(local.x, reference.s.x), SafeDiv(local.y, reference.s.y), SafeDiv(local.z, reference.s.z), 0);
            return Length3(scaled) / motion.m_DeltaTime;
        };
        b = speed(gl, l);
        c = speed(gr, r);
    }
    if (!memory.m_FirstEval)
    {
        const float4 drift = Sub(memory.m_Pivot, Lerp(XYZ(l.t), XYZ(r.t), memory.m_PivotWeight));
        const float g = input.scaleB * motion.m_PositionXZWeight;
        const float4 v = Rotate(d.q, CMul(Vec3(g * drift.x, 0, g * drift.z), d.s));
        d.t = Vec3(d.t.x + v.x, d.t.y + v.y, d.t.z + v.z);
        MotionOutputSetVelocity(motion, d.t);
    }
    float weight = 0.5f;
    if (b + c > 0)
        weight = 0.5f + (Clamp01(b / (b + c)) - 0.5f) * motion.m_PositionXZWeight;
    memory.m_PivotWeight = weight;
    memory.m_Pivot = Lerp(gl, gr, weight);
    output.rootX = xform_ops::Mul(memory.m_AvatarX, MakeX(Mul(XYZ(d.t), human->m_Scale), d.q, d.s));
}

void IntegrateRootMotion(const AvatarConstant& constant, const AvatarInput&, AvatarWorkspace& workspace, AvatarMemory& memory, AvatarOutput&)
{
    if (workspace.motion == nullptr)
        return;
    math::xform d = MotionOutputDeltaX(*workspace.motion);
    if (const human::Human* human = HumanOf(constant))
        d.t = Mul(XYZ(d.t), human->m_Scale);
    memory.m_AvatarX = xform_ops::Mul(memory.m_AvatarX, d);
}

void StabilizeFoot(int side, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, AvatarOutput& output,
                   AvatarWorkspace& workspace)
{
    const human::Human* human = HumanOf(constant);
    if (human == nullptr || workspace.humanPose == nullptr || workspace.motion == nullptr)
        return;
    const int g = side == 1 ? 0 : 1;
    human::HumanGoal& goal = workspace.humanPose->m_GoalArray[g];
    math::xform& f = side == 1 ? memory.m_LeftFootX : memory.m_RightFootX;
    const float dt = input.frameDeltaTime;
    const float4 rq = QNorm(QMul(QConj(memory.m_AvatarX.q), output.rootX.q));
    goal.m_WeightT = 1;
    goal.m_WeightR = 1;
    // A step without time has no speeds to limit by.
    if (input.limitFootSpeed && !memory.m_FirstEval && dt > 0)
    {
        const float* speeds = workspace.motion->m_FootSpeeds;
        float4 c = XYZ(Rotate(QConj(f.q), Sub(goal.m_X.t, f.t)));
        const float gLength = Length3(c);
        if (gLength > 0)
        {
            float v = Length3(Rotate(QConj(memory.m_AvatarX.q), Sub(output.rootX.t, memory.m_AvatarX.t))) / dt + speeds[g == 0 ? 0 : 2];
            if (v <= 0.1f)
                v = 0;
            else if (v > 1)
                v *= 2;
            const float limit = gLength / dt;
            c = Mul(c, std::min(v, limit) / limit);
        }
        float4 j = QNorm(QMul(QConj(f.q), goal.m_X.q));
        float4 a = QuatToRotationVector(j);
        const float p = Length3(a);
        if (p > 0)
        {
            float w = Length3(QuatToRotationVector(rq)) / dt + speeds[g == 0 ? 1 : 3];
            if (w <= 0.17453292f)
                w = 0;
            else if (w > 1.7453293f)
                w *= 2;
            const float limit = p / dt;
            a = Mul(a, std::min(w, limit) / limit);
            j = RotationVectorToQuat(a);
        }
        const float4 step = Rotate(f.q, CMul(c, f.s));
        f.t = Vec3(f.t.x + step.x, f.t.y + step.y, f.t.z + step.z);
        f.q = QNorm(QMul(f.q, j));
        goal.m_X.t = f.t;
        goal.m_X.q = f.q;
        goal.m_X.s = f.s;
    }
    const float o = (g == 1 ? 1.0f : -1.0f) * human->m_Scale * human->m_FeetSpacing;
    const float4 spacing = CMul(Rotate(goal.m_X.q, Vec3(0, 0, o)), memory.m_AvatarX.s);
    goal.m_X.t.x += spacing.x;
    goal.m_X.t.z += spacing.z;
}

void EvaluateHumanPoseStage(const AvatarConstant& constant, const AvatarInput& input, AvatarWorkspace& workspace, AvatarMemory& memory,
                            AvatarOutput& output, bool singleEvaluation)
{
    const human::Human* human = HumanOf(constant);
    if (human == nullptr || workspace.humanPose == nullptr || workspace.humanPoseCopy == nullptr || output.humanPoseA == nullptr)
        return;
    const math::xform avatarX = memory.m_AvatarX;
    human::HumanPose temporary;
    const human::HumanPose* second = nullptr;
    if (singleEvaluation)
        *workspace.humanPoseCopy = *workspace.humanPose;
    else
    {
        temporary = *workspace.humanPose;
        second = &temporary;
    }
    human::HumanPoseToSkeleton(*human, *workspace.humanPoseCopy, second, avatarX, *workspace.humanPose, *output.humanPoseA, *output.humanPoseB);
    human::HumanPose& pose = *workspace.humanPose;
    for (human::HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0;
    pose.m_LookAtWeight = float4(0, 0, 0, 0);
    if (input.feetPivotActive)
    {
        StabilizeFoot(1, constant, input, memory, output, workspace);
        StabilizeFoot(0, constant, input, memory, output, workspace);
    }
}

void EvaluateGoalsAndIK(const AvatarConstant& constant, const AvatarInput&, AvatarWorkspace& workspace, AvatarMemory& memory, AvatarOutput& output,
                        bool goalsFromPose)
{
    const human::Human* human = HumanOf(constant);
    if (human == nullptr || workspace.humanPose == nullptr || output.humanPoseA == nullptr)
        return;
    human::HumanPose& pose = *workspace.humanPose;
    bool ikNeeded = pose.m_LookAtWeight.x > 0 || pose.m_LookAtWeight.y > 0 || pose.m_LookAtWeight.z > 0 || pose.m_LookAtWeight.w > 0;
    for (const human::HumanGoal& goal : pose.m_GoalArray)
        ikNeeded = ikNeeded || goal.m_WeightT > 0 || goal.m_WeightR > 0 || goal.m_HintWeightT > 0;
    output.humanPoseA->m_X[0] = pose.m_RootX;
    if (ikNeeded || goalsFromPose)
    {
        skeleton::SkeletonPoseLocalToGlobal(*human->m_Skeleton, *output.humanPoseA, *output.humanPoseB);
        if (goalsFromPose)
            for (int g = 0; g < human::kLastGoal; ++g)
                pose.m_GoalArray[g].m_HintT = human::HumanGoalHintPosition(*human, *output.humanPoseB, g);
        if (ikNeeded)
            human::HumanIK(*human, pose, *output.humanPoseA, *output.humanPoseB, *output.humanPoseC);
    }
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    for (human::HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0;
    pose.m_LookAtWeight = float4(0, 0, 0, 0);
}

void RetargetHumanToAvatarPose(const AvatarConstant& constant, const AvatarInput&, AvatarWorkspace& workspace, AvatarMemory& memory,
                               AvatarOutput& output)
{
    const human::Human* human = HumanOf(constant);
    const skeleton::Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    if (human == nullptr || avatarSkeleton == nullptr || workspace.avatarPose == nullptr || output.humanPoseA == nullptr ||
        constant.m_HumanSkeletonIndexCount == 0 || constant.m_AvatarSkeletonPose.IsNull())
        return;
    const skeleton::Skeleton& humanSkeleton = *human->m_Skeleton;
    SkeletonPose& a = *output.humanPoseA;
    SkeletonPose& b = *output.humanPoseB;
    skeleton::SkeletonPoseCopy(&a, &b);
    human::HumanTwist(*human, b, *output.humanPoseC);
    SkeletonPose& avatarPose = *workspace.avatarPose;
    skeleton::SkeletonPoseCopy(constant.m_AvatarSkeletonPose.Get(), &avatarPose);
    avatarPose.m_X[0] = memory.m_AvatarX;
    const int32_t h = constant.m_HumanSkeletonIndexArray[0];
    const uint32_t n = std::min(humanSkeleton.m_Count, b.m_Count);
    if (h < 0 || uint32_t(h) >= avatarPose.m_Count)
        return;
    skeleton::SkeletonPoseLocalToGlobalChain(*avatarSkeleton, avatarPose, avatarPose, h, -1);
    for (uint32_t i = 1; i < n; ++i)
    {
        const int32_t parent = humanSkeleton.m_Node[i].m_ParentId;
        if (parent >= 0)
            b.m_X[i] = xform_ops::Mul(b.m_X[uint32_t(parent)], b.m_X[i]);
    }
    b.m_X[0] = avatarPose.m_X[uint32_t(h)];
    skeleton::SkeletonPoseGlobalToLocalChain(*avatarSkeleton, avatarPose, avatarPose, h, -1);
    for (uint32_t i = n; i-- > 1;)
    {
        const int32_t parent = humanSkeleton.m_Node[i].m_ParentId;
        if (parent >= 0)
            b.m_X[i] = xform_ops::InvMul(b.m_X[uint32_t(parent)], b.m_X[i]);
    }
    b.m_X[0] = avatarPose.m_X[uint32_t(h)];
    for (uint32_t i = 0; i < constant.m_HumanSkeletonIndexCount && i < n; ++i)
    {
        const int32_t target = constant.m_HumanSkeletonIndexArray[i];
        if (target >= 0 && uint32_t(target) < avatarPose.m_Count)
            avatarPose.m_X[uint32_t(target)] = b.m_X[i];
    }
}

// ---- Pose bindings -----------------------------------------------------------------------------

namespace
{
template<class T>
const T* ValueAt(uint32_t count, const OffsetPtr<T>& values, int32_t index)
{
    return index >= 0 && uint32_t(index) < count ? values.Get() + index : nullptr;
}

void TransformFromValues(const ValueArray& values, const SkeletonBoneBinding& binding, const math::xform& fallback, math::xform& out)
{
    const float4* t = ValueAt(values.m_PositionCount, values.m_PositionValues, binding.position);
    const float4* q = ValueAt(values.m_QuaternionCount, values.m_QuaternionValues, binding.rotation);
    const float4* s = ValueAt(values.m_ScaleCount, values.m_ScaleValues, binding.scale);
    out.t = t != nullptr ? *t : fallback.t;
    out.q = q != nullptr ? *q : fallback.q;
    out.s = s != nullptr ? *s : fallback.s;
}

void TransformToValues(const math::xform& x, const SkeletonBoneBinding& binding, ValueArray& values)
{
    if (float4* t = const_cast<float4*>(ValueAt(values.m_PositionCount, values.m_PositionValues, binding.position)))
        *t = x.t;
    if (float4* q = const_cast<float4*>(ValueAt(values.m_QuaternionCount, values.m_QuaternionValues, binding.rotation)))
        *q = x.q;
    if (float4* s = const_cast<float4*>(ValueAt(values.m_ScaleCount, values.m_ScaleValues, binding.scale)))
        *s = x.s;
}
} // namespace

void SkeletonPoseFromValues(const skeleton::Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                            const SkeletonBoneBinding* bindings, SkeletonPose& output, const int32_t* skip, int32_t firstBone)
{
    const uint32_t n = std::min({skeleton.m_Count, output.m_Count, defaultPose.m_Count});
    for (uint32_t i = uint32_t(std::max(firstBone, 0)); i < n; ++i)
    {
        if (skip != nullptr && skip[i] != -1)
            continue;
        TransformFromValues(values, bindings[i], defaultPose.m_X[i], output.m_X[i]);
    }
}

void SkeletonPoseChainFromValues(const skeleton::Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                                 const SkeletonBoneBinding* bindings, const int32_t* boneToBinding, SkeletonPose& output, int32_t bone, int32_t stop)
{
    if (bone == -1 || bone == stop || uint32_t(bone) >= skeleton.m_Count)
        return;
    SkeletonPoseChainFromValues(skeleton, defaultPose, values, bindings, boneToBinding, output, skeleton.m_Node[uint32_t(bone)].m_ParentId, stop);
    const int32_t c = boneToBinding[bone];
    if (c < 0 || uint32_t(c) >= defaultPose.m_Count)
        return;
    TransformFromValues(values, bindings[c], defaultPose.m_X[uint32_t(c)], output.m_X[uint32_t(bone)]);
}

void ValuesFromSkeletonPose(uint32_t boneCount, const SkeletonPose& pose, const SkeletonBoneBinding* bindings, ValueArray& values)
{
    const uint32_t n = std::min(boneCount, pose.m_Count);
    for (uint32_t i = 0; i < n; ++i)
        TransformToValues(pose.m_X[i], bindings[i], values);
}

void ValuesFromSkeletonPoseChain(const skeleton::Skeleton& skeleton, const SkeletonPose& pose, const SkeletonBoneBinding* bindings,
                                 const int32_t* boneToBinding, ValueArray& values, int32_t bone, int32_t stop)
{
    if (bone == -1 || bone == stop || uint32_t(bone) >= skeleton.m_Count)
        return;
    ValuesFromSkeletonPoseChain(skeleton, pose, bindings, boneToBinding, values, skeleton.m_Node[uint32_t(bone)].m_ParentId, stop);
    const int32_t c = boneToBinding[bone];
    if (c >= 0)
        TransformToValues(pose.m_X[uint32_t(bone)], bindings[c], values);
}

void AvatarMemoryToBlob(const AvatarMemory& memory, dynamic_array<uint8_t>& bytes)
{
    BlobWrite write(bytes, 0, -2);
    write.WriteRecord(const_cast<AvatarMemory&>(memory), 16);
}
} // namespace animation
} // namespace animcore
