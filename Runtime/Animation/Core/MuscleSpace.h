#pragma once
// Muscle space: a bone's local rotation as three normalised muscle values through the bone's axes
// (and back), the share of limb twist between a bone and its child, the translation DoFs, and the
// whole conversion of a human pose into the rig's skeleton pose, with the body-root and goal helpers
// that conversion and the IK build on.
#include "Runtime/Animation/Core/Human.h"
#include "Runtime/Animation/Core/HumanPose.h"

namespace animcore
{
namespace human
{
// Axes-frame conversions and the parametrisations by axes type.
math::float4 AxesToAxesFrame(const skeleton::Axes& axes, const math::float4& q);
math::float4 AxesFromAxesFrame(const skeleton::Axes& axes, const math::float4& qa);
// Rotation in the axes frame to three angles (the signs of m_Sgn applied, except for type 3).
math::float4 AxesDecompose(const skeleton::Axes& axes, const math::float4& qa);
// Three angles back to a rotation in the axes frame.
math::float4 AxesCompose(const skeleton::Axes& axes, const math::float4& angles);
math::float4 AxesAngleToMuscle(const skeleton::Axes& axes, const math::float4& angles);
math::float4 AxesMuscleToAngle(const skeleton::Axes& axes, const math::float4& muscles);

math::float4 BoneRotationToMuscles(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& local, int32_t node);
void MusclesToBoneRotation(const skeleton::Skeleton& skeleton, skeleton::SkeletonPose& local, const math::float4& muscles, int32_t node);
void SwingAlign(const skeleton::Skeleton& skeleton, const math::float4& reference, math::float4& rotation, int32_t node);
// bone and child are human bone numbers.
void TwistDistribute(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& scratch, int bone, int child, float setting);
void HumanTwist(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& scratch);
void HumanApplyTDoF(const Human& human, const HumanPose& pose, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global);

void HumanFoldMissingBoneMuscles(const Human& human, HumanPose& pose);
void HumanMusclesToSkeleton(const Human& human, const HumanPose& pose, skeleton::SkeletonPose& local);
// The centre of mass and body orientation of a global pose; identity for a degenerate body.
math::xform HumanComputeBodyRoot(const Human& human, const skeleton::SkeletonPose& global);
math::float4 HumanGoalHintPosition(const Human& human, const skeleton::SkeletonPose& global, int goal);
// The ankle position named by a foot goal's transform, and the bones of each goal's limb.
extern const int kGoalBones[4][3];

// pose through the avatar transform into local and global skeleton poses of the human skeleton;
// output receives the pose as applied (root and goals in avatar space).
void HumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* secondPose, const math::xform& avatarX, HumanPose& output,
                         skeleton::SkeletonPose& local, skeleton::SkeletonPose& global);
} // namespace human
} // namespace animcore
