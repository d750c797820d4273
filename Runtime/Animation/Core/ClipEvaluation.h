#pragma once
// One clip step of an evaluation: clip time from normalised time (loops, clamping, cycle offset,
// reverse playback), the motion, root and goal transforms from the built-in curves, the root motion
// of a generic clip across loop ends, and the human pose and root motion of a humanoid clip.
#include "Runtime/Animation/Core/MotionOutput.h"
#include "Runtime/Animation/Core/MuscleClip.h"

namespace animcore
{
namespace animation
{
struct ClipInput
{
    float normalizedTime = 0;
    float previousNormalizedTime = 0;
    int32_t targetIndex = 0;
    float targetNormalizedTime = 0;
    float speed = 1;
    bool mirror = false;
    float cycleOffset = 0;
};

// Clip time of a normalised time; normalizedOut receives the position in the cycle (0 to 1) and
// cycles the whole part.
float ComputeClipTime(bool loop, float normalizedTime, bool negative, float start, float stop, float cycleOffset, float speed,
                      float& normalizedOut, float& cycles);

bool HasMotionCurves(const ClipMuscleConstant& constant);
bool HasRootCurves(const ClipMuscleConstant& constant);
math::xform EvaluateMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
math::xform EvaluateRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
math::xform EvaluateGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, int goal, float time);
math::xform MotionStartX(const ClipMuscleConstant& constant);
math::xform MotionStopX(const ClipMuscleConstant& constant);
math::xform RootStartX(const ClipMuscleConstant& constant);
math::xform RootStopX(const ClipMuscleConstant& constant);
void StorePreviousTransforms(const ClipMuscleConstant& constant, const ClipInput& input, MotionOutput& motion, ClipMemory& memory);
// values: the sampled curves of the clip, indexed by clip curve.
void HumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, uint32_t count, human::HumanPose& pose);
void HumanPoseFromStartValues(const ClipMuscleConstant& constant, human::HumanPose& pose);

math::xform RepeatX(const math::xform& x, int count);
math::xform LoopDeltaX(const math::xform& current, const math::xform& previous, const math::xform& start, const math::xform& stop, int cycles);
void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipInput& input, MotionOutput& motion, ClipMemory& memory);
void EvaluateHumanoidClip(const ClipMuscleConstant& constant, const ClipInput& input, const float* values, uint32_t count, MotionOutput& motion,
                          human::HumanPose& pose, ClipMemory& memory);
} // namespace animation
} // namespace animcore
