#pragma once
// Arithmetic on whole human poses: defaults, copies (plain and masked), composition, the weighted
// sums of mixers, override and additive layer blends under a body mask, scaling, differences and
// the left-right mirror. In place on caller-owned poses; nothing allocates or fails.
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/HumanPose.h"

namespace animcore
{
namespace human
{
using animation::HumanPoseMask;

void HumanPoseInit(HumanPose& pose);
void HandPoseInit(hand::HandPose& pose);
void HumanPoseReset(HumanPose& pose);
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool skipRootAndGoals = false);
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void HumanPoseAdd(HumanPose& destination, const HumanPose& a, const HumanPose& b);
bool HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask);
bool HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask);

void HumanPoseClear(HumanPose& pose);
void HumanPoseAddWeighted(HumanPose& accumulator, const HumanPose& source, float weight);
void HumanPoseFinishWeightedSum(HumanPose& accumulator, float totalWeight);
void HumanPoseBlendOverride(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight);
void HumanPoseBlendAdditive(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight);
void HumanPoseClearUnmasked(HumanPose& pose, const HumanPoseMask& mask);
void HumanPoseScale(HumanPose& destination, const HumanPose& source, float weight);
// destination may be a.
void HumanPoseSub(HumanPose& destination, const HumanPose& a, const HumanPose& b);
void HumanPoseMirror(HumanPose& pose);

// The fixed rotation offset of a goal (0 to 3).
math::float4 HumanGoalRotationOffset(int goal);
} // namespace human
} // namespace animcore
