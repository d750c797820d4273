#pragma once
// The per-instance records of an avatar evaluation (input, memory, workspace, output), the output of
// one playable's evaluation, and the avatar steps that run on an evaluated pose: root and pivot,
// root motion integration, the human pose on the skeleton with foot stabilisation, goals and IK, and
// the retargeting onto the avatar skeleton.
#include "Runtime/Animation/Core/AvatarConstant.h"
#include "Runtime/Animation/Core/HumanPose.h"
#include "Runtime/Animation/Core/MotionOutput.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"

namespace animcore
{
namespace animation
{
struct AvatarInput
{
    float frameDeltaTime = 0;
    int32_t targetIndex = -1;
    float scaleA = 1.0f;
    float scaleB = 1.0f;
    bool limitFootSpeed = false;
    bool switchB = false;
    bool linearVelocityBlending = false;
    bool feetPivotActive = false;
};

struct AvatarMemory
{
    math::xform m_AvatarX;
    math::xform m_LeftFootX;
    math::xform m_RightFootX;
    math::float4 m_Pivot;
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;

    DECLARE_BLOB_SERIALIZE(AvatarMemory)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AvatarX, "m_AvatarX");
        transfer.Transfer(m_LeftFootX, "m_LeftFootX");
        transfer.Transfer(m_RightFootX, "m_RightFootX");
        transfer.Transfer(m_Pivot, "m_Pivot");
        transfer.Transfer(m_PivotWeight, "m_PivotWeight");
        transfer.Transfer(m_FirstEval, "m_FirstEval");
        transfer.Transfer(m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
    }
};

struct AvatarWorkspace
{
    ValueArray* values = nullptr;
    ValueArrayMask* valueMask = nullptr;
    skeleton::SkeletonPose* avatarPose = nullptr;
    MotionOutput* motion = nullptr;
    human::HumanPose* humanPoseCopy = nullptr;
    human::HumanPose* humanPose = nullptr;
};

struct AvatarOutput
{
    skeleton::SkeletonPose* humanPoseA = nullptr;
    skeleton::SkeletonPose* humanPoseB = nullptr;
    skeleton::SkeletonPose* humanPoseC = nullptr;
    math::xform rootX;
    bool goalsFromPose = false;
    bool ikStageActive = false;
};

// What one playable's evaluation produces.
struct PlayableEvaluationOutput
{
    ValueArray* values = nullptr;
    ValueArrayMask* valueMask = nullptr;
    MotionOutput* motion = nullptr;
    human::HumanPose* humanPose = nullptr;
    human::HumanPose* humanPoseBase = nullptr;
};
typedef PlayableEvaluationOutput AnimationOutput;

bool AvatarConstantIsHuman(const AvatarConstant& constant);

AvatarInput* CreateAvatarInput(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, bool hasTransformHierarchy, bool applyRootMotion,
                                       memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);
PlayableEvaluationOutput* CreatePlayableEvaluationOutput(const ValueArrayConstant& constant, bool rootMotion, bool humanoid, bool noBasePose,
                                                         memory::Allocator& allocator);
void DestroyPlayableEvaluationOutput(PlayableEvaluationOutput* output, memory::Allocator& allocator);
void CopyPlayableEvaluationOutput(const PlayableEvaluationOutput& source, PlayableEvaluationOutput& destination, bool rootMotion, bool humanoid,
                                  const HumanPoseMask& mask);
inline PlayableEvaluationOutput* CreateAnimationOutput(const ValueArrayConstant& c, bool rootMotion, bool humanoid, bool noBase,
                                                       memory::Allocator& a)
{
    return CreatePlayableEvaluationOutput(c, rootMotion, humanoid, noBase, a);
}

// The avatar steps, in the order the animator runs them.
void ComputeRootAndPivot(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, AvatarOutput& output,
                         AvatarWorkspace& workspace);
void IntegrateRootMotion(const AvatarConstant& constant, const AvatarInput& input, AvatarWorkspace& workspace, AvatarMemory& memory,
                         AvatarOutput& output);
void EvaluateHumanPoseStage(const AvatarConstant& constant, const AvatarInput& input, AvatarWorkspace& workspace, AvatarMemory& memory,
                            AvatarOutput& output, bool singleEvaluation);
// side: 1 left, 0 right.
void StabilizeFoot(int side, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, AvatarOutput& output,
                   AvatarWorkspace& workspace);
void EvaluateGoalsAndIK(const AvatarConstant& constant, const AvatarInput& input, AvatarWorkspace& workspace, AvatarMemory& memory,
                        AvatarOutput& output, bool goalsFromPose);
void RetargetHumanToAvatarPose(const AvatarConstant& constant, const AvatarInput& input, AvatarWorkspace& workspace, AvatarMemory& memory,
                               AvatarOutput& output);

// Skeleton poses to and from value arrays through per-bone bindings (position, rotation, scale
// value indexes; -1 for none).
struct SkeletonBoneBinding
{
    int32_t position = -1;
    int32_t rotation = -1;
    int32_t scale = -1;
};
void SkeletonPoseFromValues(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaultPose, const ValueArray& values,
                            const SkeletonBoneBinding* bindings, skeleton::SkeletonPose& output, const int32_t* skip, int32_t firstBone);
void SkeletonPoseChainFromValues(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaultPose, const ValueArray& values,
                                 const SkeletonBoneBinding* bindings, const int32_t* boneToBinding, skeleton::SkeletonPose& output,
                                 int32_t bone, int32_t stop);
void ValuesFromSkeletonPose(uint32_t boneCount, const skeleton::SkeletonPose& pose, const SkeletonBoneBinding* bindings, ValueArray& values);
void ValuesFromSkeletonPoseChain(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose, const SkeletonBoneBinding* bindings,
                                 const int32_t* boneToBinding, ValueArray& values, int32_t bone, int32_t stop);
inline void CopySkeletonPoseToValues(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose, const SkeletonBoneBinding* b,
                                     ValueArray& values)
{
    ValuesFromSkeletonPose(skeleton.m_Count, pose, b, values);
}

// Snapshots of a memory record in one relocatable block.
void AvatarMemoryToBlob(const AvatarMemory& memory, dynamic_array<uint8_t>& bytes);
} // namespace animation
} // namespace animcore
