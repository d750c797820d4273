#include "Runtime/Animation/Core/ClipEvaluation.h"

#include <cmath>
#include <utility>

#include "Runtime/Animation/Core/AnimationMath.h"
#include "Runtime/Animation/Core/HumanPoseOps.h"

namespace animcore
{
namespace animation
{
using namespace am;

float ComputeClipTime(bool loop, float n, bool negative, float start, float stop, float cycleOffset, float speed, float& normalizedOut,
                      float& cycles)
{
    if (!std::isfinite(n))
        n = 0;
    float whole = 0;
    const float f = std::modf(n + cycleOffset, &whole);
    cycles = whole;
    float p = loop ? f : Clamp01(n);
    if (loop && negative)
        p += 1;
    if (std::signbit(speed))
        p = 1 - p;
    normalizedOut = p;
    return start + (stop - start) * p;
}

bool HasMotionCurves(const ClipMuscleConstant& c)
{
    for (int i = 0; i < 7; ++i)
        if (c.m_IndexArray[i] != -1)
            return true;
    return false;
}

bool HasRootCurves(const ClipMuscleConstant& c)
{
    for (int i = 7; i < 14; ++i)
        if (c.m_IndexArray[i] != -1)
            return true;
    return false;
}

namespace
{
math::xform SevenToX(const float v[7]) { return MakeX(Vec3(v[0], v[1], v[2]), QNorm(float4(v[3], v[4], v[5], v[6]))); }

math::xform CurvesX(const ClipMuscleConstant& c, ClipMemory& memory, int k, float time)
{
    float v[7];
    const Clip* clip = c.m_Clip.Get();
    for (int i = 0; i < 7; ++i)
    {
        const int32_t index = c.m_IndexArray[k + i];
        v[i] = index >= 0 && clip != nullptr ? SampleClipCurve(*clip, time, memory, uint32_t(index)) : (i == 6 ? 1.0f : 0.0f);
    }
    return SevenToX(v);
}

math::xform DeltaX(const ClipMuscleConstant& c, int k, bool stop)
{
    float v[7];
    for (int i = 0; i < 7; ++i)
    {
        const int32_t index = c.m_IndexArray[k + i];
        if (index >= 0 && uint32_t(index) < c.m_ValueArrayDeltaCount)
            v[i] = stop ? c.m_ValueArrayDelta[uint32_t(index)].m_Stop : c.m_ValueArrayDelta[uint32_t(index)].m_Start;
        else
            v[i] = i == 6 ? 1.0f : 0.0f;
    }
    return SevenToX(v);
}

struct ClipTimes
{
    float previousTime, currentTime;
    float previousP, currentP;
    float previousCycles, currentCycles;
};

ClipTimes Times(const ClipMuscleConstant& c, const ClipInput& input)
{
    ClipTimes t;
    const bool negative = input.normalizedTime < 0;
    const float offset = c.m_CycleOffset + input.cycleOffset;
    t.previousTime = ComputeClipTime(c.m_LoopTime, input.previousNormalizedTime, negative, c.m_StartTime, c.m_StopTime, offset, input.speed,
                                     t.previousP, t.previousCycles);
    t.currentTime = ComputeClipTime(c.m_LoopTime, input.normalizedTime, negative, c.m_StartTime, c.m_StopTime, offset, input.speed, t.currentP,
                                    t.currentCycles);
    return t;
}

// Orientation offset, level and keep flags of the clip's root settings, on count transforms.
void ApplyRootSettings(const ClipMuscleConstant& c, const math::xform& start, math::xform** xs, int count)
{
    const float half = Clamp(0.5f * WrapPi(c.m_OrientationOffsetY * 0.017453292f), -kHalfPiClamp, kHalfPiClamp);
    const float f = half * 0.159154937f;
    float4 o = QNorm(float4(0, SinTurns(f) / CosTurns(f), 0, 1));
    float4 offset(0, c.m_Level, 0, 0);
    if (c.m_KeepOriginalPositionY)
        offset.y -= start.t.y;
    if (c.m_KeepOriginalPositionXZ)
    {
        offset.x = -start.t.x;
        offset.z = -start.t.z;
    }
    if (c.m_KeepOriginalOrientation)
        o = QNorm(QMul(o, QConj(start.q)));
    for (int i = 0; i < count; ++i)
    {
        xs[i]->t = Vec3(xs[i]->t.x + offset.x, xs[i]->t.y + offset.y, xs[i]->t.z + offset.z);
        xs[i]->q = QNorm(QMul(o, xs[i]->q));
    }
}

// The loop-blend flags: the transforms take the start's orientation and heights.
void ApplyLoopBlend(const ClipMuscleConstant& c, const math::xform& start, math::xform** xs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (c.m_LoopBlendOrientation)
            xs[i]->q = start.q;
        if (c.m_LoopBlendPositionY)
            xs[i]->t.y = start.t.y;
        if (c.m_LoopBlendPositionXZ)
        {
            xs[i]->t.x = start.t.x;
            xs[i]->t.z = start.t.z;
        }
    }
}

math::xform YawX(const math::xform& x) { return MakeX(XYZ(x.t), Yaw(x.q), x.s); }

// The step's delta: around the loop ends for looping clips.
math::xform StepDelta(const ClipMuscleConstant& c, const ClipInput& input, const ClipTimes& t, const math::xform& current,
                      const math::xform& previous, math::xform start, math::xform stop)
{
    if (c.m_LoopTime)
    {
        const float d = t.currentCycles - t.previousCycles;
        if ((d < 0) != (input.speed < 0))
            std::swap(start, stop);
        const float cycles = std::fabs(d);
        return LoopDeltaX(current, previous, start, stop, cycles > 1e6f ? 1000000 : int(cycles));
    }
    if (input.previousNormalizedTime == input.normalizedTime)
        return math::xform();
    return Relative(previous, current);
}

float4 StepRotation(const ClipMuscleConstant& c, const math::xform& d, bool rootOnly, math::xform& delta)
{
    const float w = d.q.w == 0 ? 0.000001f : d.q.w;
    float4 r(d.q.x / w, d.q.y / w, d.q.z / w, 0);
    if (rootOnly)
    {
        r = float4(0, r.y, 0, 0);
        if (c.m_LoopBlendPositionY)
            delta.t.y = 0;
        if (c.m_LoopBlendPositionXZ)
            delta.t.x = delta.t.z = 0;
        if (c.m_LoopBlendOrientation)
            r = float4(0, 0, 0, 0);
    }
    return QNorm(float4(r.x, r.y, r.z, 1));
}

void SetStepVelocities(const ClipMuscleConstant& c, const ClipInput& input, MotionOutput& motion, const float4& translation, const float4& rotation)
{
    motion.m_DeltaTime =
        input.speed != 0 ? (input.normalizedTime - input.previousNormalizedTime) * (c.m_StopTime - c.m_StartTime) / std::fabs(input.speed) : 0.0f;
    if (!std::isfinite(motion.m_DeltaTime))
        motion.m_DeltaTime = 0;
    MotionOutputSetVelocity(motion, translation);
    MotionOutputSetAngularVelocity(motion, rotation);
}

math::xform WeightX(const math::xform& x, float p) { return MakeX(Mul(XYZ(x.t), p), QNorm(float4(p * x.q.x, p * x.q.y, p * x.q.z, x.q.w))); }

math::xform MirrorX(const math::xform& x)
{
    math::xform m = x;
    m.t.x = -m.t.x;
    m.q = QNorm(float4(m.q.x, -m.q.y, -m.q.z, m.q.w));
    return m;
}
} // namespace

math::xform EvaluateMotionX(const ClipMuscleConstant& c, ClipMemory& memory, float time) { return CurvesX(c, memory, 0, time); }
math::xform EvaluateRootX(const ClipMuscleConstant& c, ClipMemory& memory, float time) { return CurvesX(c, memory, 7, time); }
math::xform EvaluateGoalX(const ClipMuscleConstant& c, ClipMemory& memory, int goal, float time) { return CurvesX(c, memory, 14 + 7 * goal, time); }
math::xform MotionStartX(const ClipMuscleConstant& c) { return DeltaX(c, 0, false); }
math::xform MotionStopX(const ClipMuscleConstant& c) { return DeltaX(c, 0, true); }
math::xform RootStartX(const ClipMuscleConstant& c) { return DeltaX(c, 7, false); }
math::xform RootStopX(const ClipMuscleConstant& c) { return DeltaX(c, 7, true); }

void StorePreviousTransforms(const ClipMuscleConstant& c, const ClipInput& input, MotionOutput& motion, ClipMemory& memory)
{
    const ClipTimes t = Times(c, input);
    motion.m_PreviousMotionX = EvaluateMotionX(c, memory, t.previousTime);
    motion.m_PreviousRootX = EvaluateRootX(c, memory, t.previousTime);
    motion.m_LeftFootX = EvaluateGoalX(c, memory, 0, t.previousTime);
    motion.m_RightFootX = EvaluateGoalX(c, memory, 1, t.previousTime);
}

void HumanPoseFromValues(const ClipMuscleConstant& c, const float* values, uint32_t count, human::HumanPose& pose)
{
    auto get = [&](int k, float fallback = 0.0f) {
        const int32_t index = c.m_IndexArray[k];
        return index >= 0 && uint32_t(index) < count ? values[index] : fallback;
    };
    auto x = [&](int k) { return MakeX(Vec3(get(k), get(k + 1), get(k + 2)), QNorm(float4(get(k + 3), get(k + 4), get(k + 5), get(k + 6, 1)))); };
    pose.m_RootX = x(7);
    for (int g = 0; g < human::kLastGoal; ++g)
    {
        const math::xform goal = x(14 + 7 * g);
        pose.m_GoalArray[g].m_X.t = goal.t;
        pose.m_GoalArray[g].m_X.q = goal.q;
    }
    for (int j = 0; j < human::kLastDoF; ++j)
        pose.m_DoFArray[j] = get(42 + j);
    for (int j = 0; j < hand::kFingerDoFCount; ++j)
    {
        pose.m_LeftHandPose.m_DoFArray[j] = get(94 + j);
        pose.m_RightHandPose.m_DoFArray[j] = get(114 + j);
    }
    for (int k = 0; k < human::kLastTDoF; ++k)
        pose.m_TDoFArray[k] = Vec3(get(134 + 3 * k), get(135 + 3 * k), get(136 + 3 * k));
}

void HumanPoseFromStartValues(const ClipMuscleConstant& c, human::HumanPose& pose)
{
    dynamic_array<float> starts(kMemTempAlloc);
    starts.resize_uninitialized(c.m_ValueArrayDeltaCount);
    for (uint32_t i = 0; i < c.m_ValueArrayDeltaCount; ++i)
        starts[i] = c.m_ValueArrayDelta[i].m_Start;
    HumanPoseFromValues(c, starts.data(), c.m_ValueArrayDeltaCount, pose);
}

math::xform RepeatX(const math::xform& x, int count)
{
    if (count < 1)
        return math::xform();
    math::xform result = MakeX(XYZ(x.t), x.q);
    for (int i = 1; i < count; ++i)
        result = Compose(result, x);
    return result;
}

math::xform LoopDeltaX(const math::xform& current, const math::xform& previous, const math::xform& start, const math::xform& stop, int cycles)
{
    if (cycles <= 0)
        return Relative(previous, current);
    const math::xform fromStart = Relative(start, current);
    if (cycles == 1)
        return Relative(previous, Compose(stop, fromStart));
    // The cycles lying wholly between the two times: one fewer than the wraps.
    const math::xform whole = RepeatX(Relative(start, stop), cycles - 1);
    return Relative(previous, Compose(stop, Compose(whole, fromStart)));
}

void EvaluateGenericRootMotion(const ClipMuscleConstant& c, const ClipInput& input, MotionOutput& motion, ClipMemory& memory)
{
    motion.m_Velocity = float4(0, 0, 0, 0);
    motion.m_AngularVelocity = float4(0, 0, 0, 0);
    motion.m_MotionX = math::xform();
    const bool motionCurves = HasMotionCurves(c);
    if (!motionCurves && !HasRootCurves(c))
        return;
    const ClipTimes t = Times(c, input);
    math::xform start, stop, previous, current;
    if (motionCurves)
    {
        start = MotionStartX(c);
        stop = MotionStopX(c);
        previous = EvaluateMotionX(c, memory, t.previousTime);
        current = EvaluateMotionX(c, memory, t.currentTime);
    }
    else
    {
        start = YawX(RootStartX(c));
        stop = YawX(RootStopX(c));
        previous = YawX(EvaluateRootX(c, memory, t.previousTime));
        current = YawX(EvaluateRootX(c, memory, t.currentTime));
        const math::xform startBefore = start;
        math::xform* all[4] = {&start, &stop, &previous, &current};
        ApplyRootSettings(c, startBefore, all, 4);
        math::xform* rest[3] = {&previous, &current, &stop};
        ApplyLoopBlend(c, start, rest, 3);
    }
    motion.m_MotionX = current;
    motion.m_MotionStartX = start;
    motion.m_MotionStopX = stop;
    math::xform d = StepDelta(c, input, t, current, previous, start, stop);
    const float4 rotation = StepRotation(c, d, !motionCurves, d);
    SetStepVelocities(c, input, motion, XYZ(d.t), rotation);
}

void EvaluateHumanoidClip(const ClipMuscleConstant& c, const ClipInput& input, const float* values, uint32_t count, MotionOutput& motion,
                          human::HumanPose& pose, ClipMemory& memory)
{
    const ClipTimes t = Times(c, input);
    const bool mirror = c.m_Mirror != input.mirror;
    const bool motionCurves = HasMotionCurves(c);
    HumanPoseFromValues(c, values, count, pose);
    // Loop blend: the pose takes its share of the clip's start-to-stop difference.
    if (c.m_LoopTime && c.m_LoopBlend)
    {
        human::HumanPose weighted;
        human::HumanPoseScale(weighted, c.m_DeltaPose, t.currentP);
        human::HumanPoseAdd(pose, pose, weighted);
        motion.m_LeftFootX = ComposeS(motion.m_LeftFootX, WeightX(c.m_DeltaPose.m_GoalArray[0].m_X, t.previousP));
        motion.m_RightFootX = ComposeS(motion.m_RightFootX, WeightX(c.m_DeltaPose.m_GoalArray[1].m_X, t.previousP));
    }
    const math::xform rootPose = pose.m_RootX;
    math::xform start, stop, previous, current;
    const math::xform m0 = ComposeS(c.m_StartX, Inverse(c.m_DeltaPose.m_RootX));
    if (motionCurves)
    {
        start = MotionStartX(c);
        stop = MotionStopX(c);
        previous = motion.m_PreviousMotionX;
        current = EvaluateMotionX(c, memory, t.currentTime);
    }
    else
    {
        start = YawX(c.m_StartX);
        stop = YawX(m0);
        previous = YawX(motion.m_PreviousRootX);
        current = YawX(rootPose);
    }
    // The target of the step (root, body or a limb goal at the target time).
    math::xform targetMotion, targetRoot, targetGoal;
    const int targetIndex = int(Clamp(float(input.targetIndex), 0, 5));
    if (input.targetNormalizedTime == 1)
    {
        targetMotion = stop;
        targetRoot = m0;
    }
    else
    {
        float tp, tc;
        const float time = ComputeClipTime(c.m_LoopTime, input.targetNormalizedTime, input.targetNormalizedTime < 0, c.m_StartTime, c.m_StopTime,
                                           c.m_CycleOffset + input.cycleOffset, input.speed, tp, tc);
        targetRoot = EvaluateRootX(c, memory, time);
        targetMotion = motionCurves ? EvaluateMotionX(c, memory, time) : YawX(targetRoot);
        if (targetIndex >= 2)
        {
            int g = targetIndex - 2;
            if (mirror)
                g ^= 1;
            targetGoal = EvaluateGoalX(c, memory, g, time);
        }
    }
    if (!motionCurves)
    {
        if (c.m_HeightFromFeet)
        {
            auto lowest = [](math::xform& x, float a, float b) { x.t.y = std::min(x.t.y, std::min(a, b)); };
            lowest(start, ComposeS(c.m_StartX, c.m_LeftFootStartX).t.y, ComposeS(c.m_StartX, c.m_RightFootStartX).t.y);
            lowest(stop, ComposeS(m0, ComposeS(c.m_LeftFootStartX, Inverse(c.m_DeltaPose.m_GoalArray[0].m_X))).t.y,
                   ComposeS(m0, ComposeS(c.m_RightFootStartX, Inverse(c.m_DeltaPose.m_GoalArray[1].m_X))).t.y);
            lowest(previous, ComposeS(motion.m_PreviousRootX, motion.m_LeftFootX).t.y, ComposeS(motion.m_PreviousRootX, motion.m_RightFootX).t.y);
            lowest(current, ComposeS(rootPose, pose.m_GoalArray[0].m_X).t.y, ComposeS(rootPose, pose.m_GoalArray[1].m_X).t.y);
        }
        const math::xform startBefore = start;
        math::xform* all[5] = {&start, &stop, &previous, &current, &targetMotion};
        ApplyRootSettings(c, startBefore, all, 5);
        math::xform* rest[4] = {&stop, &previous, &current, &targetMotion};
        ApplyLoopBlend(c, start, rest, 4);
        motion.m_PositionXZWeight = c.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }
    else
        motion.m_PositionXZWeight = 1;
    // The pose relative to the motion transform, and the previous feet in the previous frame.
    const math::xform root = Relative(current, rootPose);
    pose.m_RootX = root;
    for (int g = 0; g < human::kLastGoal; ++g)
        pose.m_GoalArray[g].m_X = Compose(root, pose.m_GoalArray[g].m_X);
    const math::xform previousRoot = Relative(previous, motion.m_PreviousRootX);
    const float4 leftScale = motion.m_LeftFootX.s, rightScale = motion.m_RightFootX.s;
    motion.m_LeftFootX = Compose(previousRoot, motion.m_LeftFootX);
    motion.m_LeftFootX.s = leftScale;
    motion.m_RightFootX = Compose(previousRoot, motion.m_RightFootX);
    motion.m_RightFootX.s = rightScale;

    math::xform d = StepDelta(c, input, t, current, previous, start, stop);
    float4 rotation = StepRotation(c, d, !motionCurves, d);
    math::xform target = Relative(current, targetMotion);
    math::xform targetBody = Relative(targetMotion, targetRoot);
    if (mirror)
    {
        human::HumanPoseMirror(pose);
        d.t.x = -d.t.x;
        rotation = QNorm(float4(rotation.x, -rotation.y, -rotation.z, rotation.w));
        math::xform left = MirrorX(motion.m_RightFootX), right = MirrorX(motion.m_LeftFootX);
        std::swap(left.s, right.s);
        motion.m_LeftFootX = left;
        motion.m_RightFootX = right;
        target = MirrorX(target);
        targetBody = MirrorX(targetBody);
        targetGoal = MirrorX(targetGoal);
        if (targetIndex >= 2)
            targetGoal.q = QNorm(QMul(targetGoal.q, targetIndex < 4 ? float4(0, 1, 0, 0) : float4(0, 0, 1, 0)));
    }
    if (targetIndex >= 1)
        target = Compose(target, targetBody);
    if (targetIndex >= 2)
    {
        target = Compose(target, targetGoal);
        target.s = targetGoal.s;
    }
    motion.m_TargetX = target;
    motion.m_MotionX = current;
    SetStepVelocities(c, input, motion, XYZ(d.t), rotation);
    // Feet speeds: from the previous feet to this step's feet carried by the delta.
    for (int i = 0; i < 4; ++i)
        motion.m_FootSpeeds[i] = 0;
    if (motion.m_DeltaTime != 0)
    {
        const math::xform step = MakeX(XYZ(d.t), rotation);
        for (int side = 0; side < 2; ++side)
        {
            const math::xform& before = side == 0 ? motion.m_LeftFootX : motion.m_RightFootX;
            const math::xform now = Compose(step, pose.m_GoalArray[side].m_X);
            const float4 moved = Rotate(QConj(before.q), Sub(now.t, before.t));
            const float4 local(SafeDiv(moved.x, before.s.x), SafeDiv(moved.y, before.s.y), SafeDiv(moved.z, before.s.z), 0);
            motion.m_FootSpeeds[2 * side] = Length3(local) / std::fabs(motion.m_DeltaTime);
            motion.m_FootSpeeds[2 * side + 1] =
                Length3(QuatToRotationVector(QMul(QConj(before.q), now.q))) / std::fabs(motion.m_DeltaTime);
        }
    }
}
} // namespace animation
} // namespace animcore
