#include "Runtime/Animation/Core/HumanIK.h"

#include <cmath>

#include "Runtime/Animation/Core/AnimationMath.h"
#include "Runtime/Animation/Core/MuscleSpace.h"

namespace animcore
{
namespace human
{
using namespace am;
using skeleton::Axes;
using skeleton::Skeleton;
using skeleton::SkeletonPose;

namespace
{
const Axes* NodeAxesIK(const Skeleton& skeleton, int32_t node)
{
    if (node < 0 || uint32_t(node) >= skeleton.m_Count)
        return nullptr;
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    return axes >= 0 && uint32_t(axes) < skeleton.m_AxesCount ? &skeleton.m_AxesArray[uint32_t(axes)] : nullptr;
}
float4 PostQ(const Skeleton& skeleton, int32_t node)
{
    const Axes* axes = NodeAxesIK(skeleton, node);
    return axes != nullptr ? axes->m_PostQ : Identity();
}
float4 PreQ(const Skeleton& skeleton, int32_t node)
{
    const Axes* axes = NodeAxesIK(skeleton, node);
    return axes != nullptr ? axes->m_PreQ : Identity();
}
float4 Pos(const SkeletonPose& pose, int32_t node) { return XYZ(pose.m_X[uint32_t(node)].t); }
int32_t Node(const Human& human, int bone) { return human.m_HumanBoneIndex[bone]; }
float4 SafeUnit(const float4& v)
{
    const float l = Length3(v);
    return l > 0 ? Mul(v, 1.0f / l) : float4(0, 0, 0, 0);
}

// Global rotation change of one bone, its local rotation derived from it.
void TurnBone(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& global, int32_t node, const float4& r)
{
    global.m_X[uint32_t(node)].q = QNorm(QMul(r, global.m_X[uint32_t(node)].q));
    skeleton::SkeletonPoseGlobalToLocalRotationChain(skeleton, global, local, node, node);
}

struct EyeFrame
{
    float4 pivot;
    float4 aim;
};

EyeFrame HeadFrame(const Human& human, const SkeletonPose& global)
{
    const int32_t head = Node(human, kHead);
    const math::xform& h = global.m_X[uint32_t(head)];
    EyeFrame frame;
    frame.aim = QNorm(QMul(h.q, PostQ(*human.m_Skeleton, head)));
    const int32_t left = Node(human, kLeftEye), right = Node(human, kRightEye);
    const SkeletonPose* defaults = human.m_SkeletonPose.Get();
    if (left >= 0 && right >= 0 && defaults != nullptr && uint32_t(left) < defaults->m_Count && uint32_t(right) < defaults->m_Count)
    {
        const float4 offset = Mul(Add(XYZ(defaults->m_X[uint32_t(left)].t), XYZ(defaults->m_X[uint32_t(right)].t)), 0.5f);
        frame.pivot = Add(XYZ(h.t), Rotate(h.q, CMul(XYZ(h.s), offset)));
    }
    else
        frame.pivot = XYZ(h.t);
    return frame;
}

void LookAt(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t head = Node(human, kHead);
    if (head < 0)
        return;
    const float4 w(Clamp01(pose.m_LookAtWeight.x), Clamp01(pose.m_LookAtWeight.y), Clamp01(pose.m_LookAtWeight.z),
                   Clamp01(pose.m_LookAtWeight.w));
    float4 target = XYZ(pose.m_LookAtPosition);
    if (w.x > 0)
    {
        const EyeFrame frame = HeadFrame(human, global);
        const float4 toTarget = Sub(target, frame.pivot);
        const float d = Length3(toTarget);
        const float4 forward = Rotate(frame.aim, Vec3(0, -d, 0));
        float4 r = ShortestArc(forward, toTarget);
        if (r.w < 0)
            r = Mul(r, -1);
        const float c = FastCos(0.5f * (1 - w.x) * 180 * 0.0174532924f);
        if (r.w < c && c > 0)
        {
            const float k = (c - r.w) / c;
            r = float4(r.x * (1 - k), r.y * (1 - k), r.z * (1 - k), c + (1 - c) * k);
            target = Add(frame.pivot, Rotate(r, forward));
        }
    }
    const int32_t spine = Node(human, kSpine), chest = Node(human, kChest), neck = Node(human, kNeck);
    if (w.y > 0)
    {
        auto bodyTurn = [&](int32_t bone, float weight) {
            const math::xform& h = global.m_X[uint32_t(head)];
            const float4 aim = QNorm(QMul(h.q, PostQ(skeleton, head)));
            const float4 r = LookAtBoneRotation(Pos(global, bone), XYZ(h.t), aim, Vec3(0, 1, 0), target, weight);
            TurnBone(skeleton, local, global, bone, r);
            skeleton::SkeletonPoseLocalToGlobalChain(skeleton, local, global, head, spine >= 0 ? spine : bone);
        };
        if (spine >= 0)
            bodyTurn(spine, chest >= 0 ? 0.5f * w.y : w.y);
        if (chest >= 0)
            bodyTurn(chest, w.y);
    }
    if (w.z > 0)
    {
        if (neck >= 0)
        {
            const EyeFrame frame = HeadFrame(human, global);
            const float4 r = LookAtBoneRotation(Pos(global, neck), frame.pivot, frame.aim, Vec3(0, 1, 0), target, 0.5f * w.z);
            TurnBone(skeleton, local, global, neck, r);
            skeleton::SkeletonPoseLocalToGlobalChain(skeleton, local, global, head, neck);
        }
        for (int i = 0; i < 3; ++i)
        {
            const EyeFrame frame = HeadFrame(human, global);
            const float4 r = LookAtBoneRotation(Pos(global, head), frame.pivot, frame.aim, Vec3(0, 1, 0), target, w.z * w.z);
            TurnBone(skeleton, local, global, head, r);
            skeleton::SkeletonPoseLocalToGlobalChain(skeleton, local, global, head, head);
        }
    }
    if (w.w > 0)
    {
        for (int bone : {int(kLeftEye), int(kRightEye)})
        {
            const int32_t eye = Node(human, bone);
            if (eye < 0)
                continue;
            skeleton::SkeletonPoseLocalToGlobalChain(skeleton, local, global, eye, eye);
            const math::xform& e = global.m_X[uint32_t(eye)];
            const float4 aim = QNorm(QMul(e.q, PostQ(skeleton, eye)));
            const float4 r = LookAtBoneRotation(XYZ(e.t), XYZ(e.t), aim, Vec3(-1, 0, 0), target, w.w);
            TurnBone(skeleton, local, global, eye, r);
        }
    }
}
} // namespace

float4 LookAtBoneRotation(const float4& b, const float4& p, const float4& q, const float4& axis, const float4& target, float weight)
{
    const float d = Length3(Sub(target, p));
    const float4 aim = Sub(p, Rotate(q, Mul(axis, d)));
    const float4 u = Sub(aim, b), v = Sub(target, b);
    const float4 r = ShortestArc(u, v);
    return QNorm(float4(weight * r.x, weight * r.y, weight * r.z, r.w));
}

void LimbStretch(const Skeleton&, int32_t top, int32_t middle, int32_t end, const float4& target, float s, SkeletonPose& local, SkeletonPose& global)
{
    const float a = Length3(Sub(Pos(global, middle), Pos(global, top)));
    const float b = Length3(Sub(Pos(global, end), Pos(global, middle)));
    if (!(a + b > 0) || !(s > 0))
        return; // a limb without length, or no stretch allowed
    const float ratio = Length3(Sub(target, Pos(global, top))) / (a + b);
    if (ratio > 1 - s)
    {
        const float k = Clamp01((ratio - (1 - s)) / (2 * s));
        const float f = 1 + s * k * k;
        local.m_X[uint32_t(middle)].t = Mul(XYZ(local.m_X[uint32_t(middle)].t), f);
        local.m_X[uint32_t(end)].t = Mul(XYZ(local.m_X[uint32_t(end)].t), f);
    }
}

void LimbIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal, float w, SkeletonPose& local,
            SkeletonPose& global)
{
    const float4 topKept = local.m_X[uint32_t(top)].q;
    const float4 middleKept = local.m_X[uint32_t(middle)].q;
    float4 m = BoneRotationToMuscles(skeleton, local, middle);
    m = float4(m.x, 0, 0.9f * m.z, 0);
    MusclesToBoneRotation(skeleton, local, m, middle);
    skeleton::SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, middle);
    const float4 t = Pos(global, top), mid = Pos(global, middle), e = Pos(global, end);
    const float a = Length3(Sub(mid, t)), b = Length3(Sub(e, mid)), c = Length3(Sub(e, t)), d = Length3(Sub(goal, t));
    if (!(a > 0) || !(b > 0))
    {
        // A zero-length bone gives no triangle to solve: the limb keeps its pose.
        local.m_X[uint32_t(middle)].q = middleKept;
        skeleton::SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, middle);
        return;
    }
    auto jointAngle = [&](float side) { return 1.57079637f - FastAsin(Clamp((a * a + b * b - side * side) / (2 * a * b), -1, 1)); };
    const float delta = 0.5f * (jointAngle(c) - jointAngle(d));
    const float4 n = SafeUnit(Cross(Sub(mid, t), Sub(e, mid)));
    const float s = FastSin(delta);
    TurnBone(skeleton, local, global, middle, float4(n.x * s, n.y * s, n.z * s, FastCos(delta)));
    local.m_X[uint32_t(middle)].q = QNLerp(middleKept, local.m_X[uint32_t(middle)].q, w);
    skeleton::SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, middle);
    const float4 toEnd = Sub(Pos(global, end), t), toGoal = Sub(goal, t);
    TurnBone(skeleton, local, global, top, ShortestArc(toEnd, toGoal));
    local.m_X[uint32_t(top)].q = QNLerp(local.m_X[uint32_t(top)].q, topKept, FastPow4(1 - w));
}

void LimbHintSolve(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& hint, float w, float threshold,
                   SkeletonPose& local, SkeletonPose& global)
{
    const float4 t = Pos(global, top);
    const float4 l = Sub(Pos(global, end), t);
    const float ll = Length3(l);
    if (!(ll > 0))
        return;
    const float4 u = Mul(l, 1.0f / ll);
    const float4 m = Sub(Pos(global, middle), t);
    const float4 p = Sub(m, Mul(u, Dot3(m, u)));
    const float4 hv = Sub(XYZ(hint), t);
    const float4 h = Sub(hv, Mul(u, Dot3(hv, u)));
    const float pl = Length3(p), hl = Length3(h);
    if (!(pl > 0) || !(hl > 0))
        return;
    const float lim = (Length3(m) + Length3(Sub(Pos(global, end), Pos(global, middle)))) * threshold;
    if (pl <= lim)
        return;
    const float fade = pl > 2 * lim ? 1.0f : 1 - (2 * lim - pl) / lim;
    const float4 c = Mul(Cross(p, h), fade * w);
    const float4 r = QNorm(float4(c.x, c.y, c.z, Dot3(p, h) + pl * hl));
    // The top bone's local rotation follows, so the turn reaches the pose the later steps rebuild.
    TurnBone(skeleton, local, global, top, r);
}

void EndTwistSettle(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middleBone, int endBone, int passes, float tolerance)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t mid = Node(human, middleBone), end = Node(human, endBone);
    if (mid < 0 || end < 0)
        return;
    const Axes* endAxes = NodeAxesIK(skeleton, end);
    if (endAxes == nullptr)
        return;
    const int32_t parent = skeleton.m_Node[uint32_t(mid)].m_ParentId;
    if (parent >= 0)
        scratch.m_X[uint32_t(parent)].q = Identity();
    skeleton::SkeletonPoseLocalToGlobalRotationChain(skeleton, local, scratch, end, mid);
    const float4 m0 = local.m_X[uint32_t(mid)].q;
    const float4 e0 = scratch.m_X[uint32_t(end)].q;
    const float4 restMiddle = QNorm(QMul(PreQ(skeleton, mid), QConj(PostQ(skeleton, mid))));
    const float4 restEnd = QNorm(QMul(PreQ(skeleton, end), QConj(PostQ(skeleton, end))));
    float previous = 360;
    for (int pass = 0; pass < passes; ++pass)
    {
        const float4 qa = AxesToAxesFrame(*endAxes, local.m_X[uint32_t(end)].q);
        const float qw = qa.w == 0 ? 0.000001f : qa.w;
        const float hx = qa.x / qw, hy = qa.y / qw, hz = qa.z / qw;
        const float k = 1 + hx * hx;
        const float y = (hy - hz * hx) / k, z = (hz + hy * hx) / k;
        const float tau = std::fabs(2 * std::atan(hx)) * 57.2957795f;
        if (tau < tolerance || (pass >= 2 && tau > previous))
            break;
        if (pass == 0)
        {
            local.m_X[uint32_t(mid)].q = restMiddle;
            local.m_X[uint32_t(end)].q = restEnd;
            skeleton::SkeletonPoseLocalToGlobalRotationChain(skeleton, local, scratch, end, mid);
        }
        else
        {
            local.m_X[uint32_t(end)].q = AxesFromAxesFrame(*endAxes, QNorm(float4(0, y, z, 1)));
            skeleton::SkeletonPoseLocalToGlobalRotationChain(skeleton, local, scratch, end, end);
        }
        const float4 d = QMul(e0, QConj(scratch.m_X[uint32_t(end)].q));
        local.m_X[uint32_t(mid)].q = QNorm(QMul(d, local.m_X[uint32_t(mid)].q));
        SwingAlign(skeleton, m0, local.m_X[uint32_t(mid)].q, mid);
        skeleton::SkeletonPoseLocalToGlobalRotationChain(skeleton, local, scratch, end, mid);
        scratch.m_X[uint32_t(end)].q = e0;
        skeleton::SkeletonPoseGlobalToLocalRotationChain(skeleton, scratch, local, end, end);
        previous = tau;
    }
}

void GoalRotationApply(const Human& human, const float4& rotation, int goal, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t end = Node(human, kGoalBones[goal][2]);
    if (end < 0)
        return;
    const int32_t parent = skeleton.m_Node[uint32_t(end)].m_ParentId;
    const float4 parentQ = parent >= 0 ? global.m_X[uint32_t(parent)].q : Identity();
    local.m_X[uint32_t(end)].q = QNorm(QMul(QConj(parentQ), rotation));
    EndTwistSettle(human, local, scratch, kGoalBones[goal][1], kGoalBones[goal][2], 1, 0.05f);
}

void HumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0 || local.m_Count < skeleton->m_Count || global.m_Count < skeleton->m_Count ||
        scratch.m_Count < skeleton->m_Count)
        return;
    LookAt(human, pose, local, global);
    const int32_t hips = Node(human, kHips);
    for (int g = 0; g < kLastGoal; ++g)
    {
        const int32_t top = Node(human, kGoalBones[g][0]), mid = Node(human, kGoalBones[g][1]), end = Node(human, kGoalBones[g][2]);
        if (top < 0 || mid < 0 || end < 0)
            continue;
        const HumanGoal& goal = pose.m_GoalArray[g];
        const float wT = Clamp01(goal.m_WeightT);
        if (wT > 0)
        {
            skeleton::SkeletonPoseLocalToGlobalChain(*skeleton, local, global, end, hips >= 0 ? hips : top);
            const float4 endPosition = Pos(global, end);
            const float4 target = Add(endPosition, Mul(Sub(XYZ(goal.m_X.t), endPosition), wT));
            LimbStretch(*skeleton, top, mid, end, target, wT * (g < 2 ? human.m_LegStretch : human.m_ArmStretch), local, global);
            skeleton::SkeletonPoseLocalToGlobalChain(*skeleton, local, global, end, top);
            LimbIK(*skeleton, top, mid, end, XYZ(goal.m_X.t), wT, local, global);
        }
        const float wH = Clamp01(goal.m_HintWeightT);
        if (wH > 0)
        {
            skeleton::SkeletonPoseLocalToGlobalChain(*skeleton, local, global, end, top);
            LimbHintSolve(*skeleton, top, mid, end, goal.m_HintT, wH, 0.05f, local, global);
        }
    }
    for (int g = 0; g < kLastGoal; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        const float wR = Clamp01(goal.m_WeightR);
        const int32_t end = Node(human, kGoalBones[g][2]);
        if (!(wR > 0) || end < 0)
            continue;
        skeleton::SkeletonPoseLocalToGlobalChain(*skeleton, local, global, end, hips >= 0 ? hips : end);
        const float4 post = PostQ(*skeleton, end);
        const float4 current = QNorm(QMul(global.m_X[uint32_t(end)].q, post));
        float4 q = QNorm(Add(current, Mul(Sub(DSign(current, goal.m_X.q), current), wR)));
        q = QNorm(QMul(q, QConj(post)));
        GoalRotationApply(human, q, g, local, global, scratch);
    }
}
} // namespace human
} // namespace animcore
