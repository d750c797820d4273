#pragma once
// Inverse kinematics of a humanoid skeleton pose: look-at of spine, chest, neck, head and eyes,
// two-bone limbs pulled to their goal positions (with stretch and a knee or elbow hint), and goal
// rotations of hands and feet with the end bone's roll moved onto the middle bone.
#include "Runtime/Animation/Core/Human.h"
#include "Runtime/Animation/Core/HumanPose.h"

namespace animcore
{
namespace human
{
void HumanIK(const Human& human, const HumanPose& pose, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global,
             skeleton::SkeletonPose& scratch);

math::float4 LookAtBoneRotation(const math::float4& bonePosition, const math::float4& pivot, const math::float4& pivotRotation,
                                const math::float4& axis, const math::float4& target, float weight);
// Nodes are skeleton nodes.
void LimbStretch(const skeleton::Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const math::float4& target, float stretch,
                 skeleton::SkeletonPose& local, skeleton::SkeletonPose& global);
void LimbIK(const skeleton::Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const math::float4& goal, float weight,
            skeleton::SkeletonPose& local, skeleton::SkeletonPose& global);
void LimbHintSolve(const skeleton::Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const math::float4& hint, float weight,
                   float threshold, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global);
// Human bone numbers.
void GoalRotationApply(const Human& human, const math::float4& rotation, int goal, skeleton::SkeletonPose& local,
                       skeleton::SkeletonPose& global, skeleton::SkeletonPose& scratch);
void EndTwistSettle(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& scratch, int middleBone, int endBone, int passes,
                    float toleranceDegrees);
} // namespace human
} // namespace animcore
