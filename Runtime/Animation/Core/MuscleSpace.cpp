#include "Runtime/Animation/Core/MuscleSpace.h"

#include <cmath>

#include "Runtime/Animation/Core/AnimationMath.h"
#include "Runtime/Animation/Core/HumanPoseOps.h"

namespace animcore
{
namespace human
{
using namespace am;
using skeleton::Axes;
using skeleton::Skeleton;
using skeleton::SkeletonPose;

const int kGoalBones[4][3] = {{kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                              {kRightUpperLeg, kRightLowerLeg, kRightFoot},
                              {kLeftUpperArm, kLeftLowerArm, kLeftHand},
                              {kRightUpperArm, kRightLowerArm, kRightHand}};

namespace
{
// The (x, y, z) muscles of each body bone; -1 for an axis without one.
const int kBoneMuscles[kLastBone][3] = {
    {-1, -1, -1}, {20, 19, 18}, {28, 27, 26}, {22, -1, 21}, {30, -1, 29}, {-1, 24, 23}, {-1, 32, 31}, {2, 1, 0},
    {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {-1, 35, 34}, {-1, 44, 43}, {38, 37, 36}, {47, 46, 45}, {40, -1, 39},
    {49, -1, 48}, {-1, 42, 41}, {-1, 51, 50}, {-1, -1, 25}, {-1, -1, 33}, {-1, 13, 12}, {-1, 15, 14}, {-1, 17, 16}};

const int kTDoFBone[7] = {kSpine, kChest, kNeck, kLeftUpperLeg, kRightUpperLeg, kLeftShoulder, kRightShoulder};
const int kTDoFReference[7] = {kHips, kSpine, kChest, kHips, kHips, kChest, kChest};

const Axes* NodeAxes(const Skeleton& skeleton, int32_t node)
{
    if (node < 0 || uint32_t(node) >= skeleton.m_Count)
        return nullptr;
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    return axes >= 0 && uint32_t(axes) < skeleton.m_AxesCount ? &skeleton.m_AxesArray[uint32_t(axes)] : nullptr;
}

float Sign(const float4& sgn, int i) { return sgn[i] < 0 ? -1.0f : 1.0f; }

float AngleToMuscle(float a, float mn, float mx)
{
    if (a < 0)
        return mn < 0 ? a / -mn : (mn > 0 ? a : 0.0f);
    return mx > 0 ? a / mx : (mx < 0 ? a : 0.0f);
}

float MuscleToAngle(float v, float mn, float mx)
{
    if (v < 0)
        return mn < 0 ? v * -mn : (mn > 0 ? v : 0.0f);
    return mx > 0 ? v * mx : (mx < 0 ? v : 0.0f);
}

int32_t BoneNode(const Human& human, int bone) { return bone >= 0 && bone < kLastBone ? human.m_HumanBoneIndex[bone] : -1; }
} // namespace

float4 AxesToAxesFrame(const Axes& axes, const float4& q) { return QNorm(QMul(QMul(QConj(axes.m_PreQ), q), axes.m_PostQ)); }
float4 AxesFromAxesFrame(const Axes& axes, const float4& qa) { return QNorm(QMul(QMul(axes.m_PreQ, qa), QConj(axes.m_PostQ))); }

float4 AxesDecompose(const Axes& axes, const float4& qa)
{
    if (axes.m_Type == 3)
    {
        const float x = qa.x, y = qa.y, z = qa.z, w = qa.w;
        const float d = x * z - y * w;
        if (d >= 0.49999899f)
            return float4(std::atan2(x * w - y * z, -x * z - y * w), -1.57079637f, 0, 0);
        if (d <= -0.49999899f)
            return float4(std::atan2(x * y - w * z, y * y + w * w - 0.5f), 1.57079637f, 0, 0);
        return float4(std::atan2(x * w + y * z, z * z + w * w - 0.5f), -std::asin(Clamp(2 * d, -1, 1)),
                      std::atan2(x * y + w * z, x * x + w * w - 0.5f), 0);
    }
    const float qw = qa.w == 0 ? 0.000001f : qa.w;
    const float4 h(qa.x / qw, qa.y / qw, qa.z / qw, 0);
    float4 v = h;
    const float k = 1 + h.x * h.x;
    if (axes.m_Type == 2)
        v = float4(h.x, (h.y + h.z * h.x) / k, (h.z - h.y * h.x) / k, 0);
    else if (axes.m_Type == 1)
        v = float4(h.x, (h.y - h.z * h.x) / k, (h.z + h.y * h.x) / k, 0);
    float4 out;
    for (int i = 0; i < 3; ++i)
        out[i] = 2 * std::atan(v[i] * Sign(axes.m_Sgn, i));
    out.w = 0;
    return out;
}

float4 AxesCompose(const Axes& axes, const float4& a)
{
    if (axes.m_Type == 3)
    {
        const float4 rx(FastSin(0.5f * a.x), 0, 0, FastCos(0.5f * a.x));
        const float4 ry(0, FastSin(0.5f * a.y), 0, FastCos(0.5f * a.y));
        const float4 rz(0, 0, FastSin(0.5f * a.z), FastCos(0.5f * a.z));
        return QNorm(QMul(QMul(rz, ry), rx));
    }
    float4 t;
    for (int i = 0; i < 3; ++i)
        t[i] = TanHalfClamped(a[i]) * Sign(axes.m_Sgn, i);
    if (axes.m_Type == 1)
        return QNorm(float4(t.x, t.y + t.x * t.z, t.z - t.x * t.y, 1));
    if (axes.m_Type == 2)
        return QNorm(float4(t.x, t.y - t.x * t.z, t.z + t.x * t.y, 1));
    return QNorm(float4(t.x, t.y, t.z, 1));
}

float4 AxesAngleToMuscle(const Axes& axes, const float4& a)
{
    const skeleton::Limit& l = axes.m_Limit;
    return float4(AngleToMuscle(a.x, l.m_Min.x, l.m_Max.x), AngleToMuscle(a.y, l.m_Min.y, l.m_Max.y), AngleToMuscle(a.z, l.m_Min.z, l.m_Max.z), 0);
}

float4 AxesMuscleToAngle(const Axes& axes, const float4& m)
{
    const skeleton::Limit& l = axes.m_Limit;
    return float4(MuscleToAngle(m.x, l.m_Min.x, l.m_Max.x), MuscleToAngle(m.y, l.m_Min.y, l.m_Max.y), MuscleToAngle(m.z, l.m_Min.z, l.m_Max.z), 0);
}

float4 BoneRotationToMuscles(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    const float4& q = local.m_X[uint32_t(node)].q;
    const Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
    {
        const float w = q.w == 0 ? 0.000001f : q.w;
        return float4(q.x / w, q.y / w, q.z / w, 0);
    }
    return AxesAngleToMuscle(*axes, AxesDecompose(*axes, AxesToAxesFrame(*axes, q)));
}

void MusclesToBoneRotation(const Skeleton& skeleton, SkeletonPose& local, const float4& m, int32_t node)
{
    float4& q = local.m_X[uint32_t(node)].q;
    const Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
    {
        q = QNorm(float4(m.x, m.y, m.z, 1));
        return;
    }
    const float4 angles = axes->m_Type == 3 ? m : AxesMuscleToAngle(*axes, m);
    q = AxesFromAxesFrame(*axes, AxesCompose(*axes, angles));
}

void SwingAlign(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const Axes* axes = NodeAxes(skeleton, node);
    const float4 post = axes != nullptr ? axes->m_PostQ : Identity();
    const float4 a = Rotate(QNorm(QMul(reference, post)), Vec3(1, 0, 0));
    const float4 b = Rotate(QNorm(QMul(rotation, post)), Vec3(1, 0, 0));
    const float4 c = Cross(b, a);
    const float4 r = QNorm(float4(c.x, c.y, c.z, Dot3(a, b) + Length3(a) * Length3(b)));
    rotation = QNorm(QMul(r, rotation));
}

void TwistDistribute(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int bone, int child, float setting)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int32_t b = BoneNode(human, bone), c = BoneNode(human, child);
    if (skeleton == nullptr || b < 0 || c < 0)
        return;
    const Axes* axes = NodeAxes(*skeleton, b);
    if (axes == nullptr)
        return;
    const int32_t parent = skeleton->m_Node[uint32_t(b)].m_ParentId;
    if (parent >= 0)
        scratch.m_X[uint32_t(parent)].q = Identity();
    skeleton::SkeletonPoseLocalToGlobalRotationChain(*skeleton, local, scratch, c, b);
    const float4 c0 = scratch.m_X[uint32_t(c)].q;
    const float4 b0 = local.m_X[uint32_t(b)].q;
    float4 m = BoneRotationToMuscles(*skeleton, local, b);
    m.x *= setting;
    MusclesToBoneRotation(*skeleton, local, m, b);
    SwingAlign(*skeleton, b0, local.m_X[uint32_t(b)].q, b);
    skeleton::SkeletonPoseLocalToGlobalRotationChain(*skeleton, local, scratch, c, b);
    scratch.m_X[uint32_t(c)].q = c0;
    skeleton::SkeletonPoseGlobalToLocalRotationChain(*skeleton, scratch, local, c, c);
}

void HumanTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch)
{
    TwistDistribute(human, local, scratch, kLeftLowerArm, kLeftHand, human.m_ForeArmTwist);
    TwistDistribute(human, local, scratch, kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist);
    TwistDistribute(human, local, scratch, kRightLowerArm, kRightHand, human.m_ForeArmTwist);
    TwistDistribute(human, local, scratch, kRightUpperArm, kRightLowerArm, human.m_ArmTwist);
    TwistDistribute(human, local, scratch, kLeftLowerLeg, kLeftFoot, human.m_LegTwist);
    TwistDistribute(human, local, scratch, kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist);
    TwistDistribute(human, local, scratch, kRightLowerLeg, kRightFoot, human.m_LegTwist);
    TwistDistribute(human, local, scratch, kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist);
}

void HumanApplyTDoF(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (!human.m_HasTDoF || skeleton == nullptr)
        return;
    for (int i = 0; i < kLastTDoF; ++i)
    {
        const int32_t b = BoneNode(human, kTDoFBone[i]), r = BoneNode(human, kTDoFReference[i]);
        if (b < 0 || r < 0)
            continue;
        const int32_t referenceParent = skeleton->m_Node[uint32_t(r)].m_ParentId;
        if (referenceParent >= 0)
            global.m_X[uint32_t(referenceParent)] = math::xform();
        global.m_X[uint32_t(r)] = local.m_X[uint32_t(r)];
        skeleton::SkeletonPoseLocalToGlobalChain(*skeleton, local, global, b, r);
        const math::xform& reference = global.m_X[uint32_t(r)];
        const Axes* axes = NodeAxes(*skeleton, r);
        const float4 post = axes != nullptr ? axes->m_PostQ : Identity();
        const float4 offset = Rotate(QNorm(QMul(reference.q, post)), CMul(Mul(XYZ(pose.m_TDoFArray[i]), human.m_Scale), XYZ(reference.s)));
        math::xform& x = global.m_X[uint32_t(b)];
        x.t = Vec3(x.t.x + offset.x, x.t.y + offset.y, x.t.z + offset.z);
        skeleton::SkeletonPoseGlobalToLocalChain(*skeleton, global, local, b, b);
    }
}

void HumanFoldMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    float* m = pose.m_DoFArray.data();
    if (human.m_HumanBoneIndex[kNeck] == -1)
        for (int i = 0; i < 3; ++i)
        {
            m[9 + i] += m[6 + i];
            m[6 + i] = 0;
        }
    if (human.m_HumanBoneIndex[kChest] == -1)
        for (int i = 0; i < 3; ++i)
        {
            m[i] += m[3 + i];
            m[3 + i] = 0;
        }
    if (human.m_HumanBoneIndex[kLeftShoulder] == -1)
    {
        m[36] += 0.15f * m[34];
        m[37] += 0.28125f * m[35];
        m[34] = m[35] = 0;
    }
    if (human.m_HumanBoneIndex[kRightShoulder] == -1)
    {
        m[45] += 0.15f * m[43];
        m[46] += 0.28125f * m[44];
        m[43] = m[44] = 0;
    }
}

void HumanMusclesToSkeleton(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr)
        return;
    auto valid = [&](int32_t node) { return node >= 0 && uint32_t(node) < skeleton->m_Count && uint32_t(node) < local.m_Count; };
    for (int bone = 1; bone < kLastBone; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (!valid(node))
            continue;
        float4 m(0, 0, 0, 0);
        for (int i = 0; i < 3; ++i)
            if (kBoneMuscles[bone][i] >= 0)
                m[i] = pose.m_DoFArray[kBoneMuscles[bone][i]];
        MusclesToBoneRotation(*skeleton, local, m, node);
    }
    auto fingers = [&](const hand::Hand* h, const hand::HandPose& handPose) {
        if (h == nullptr)
            return;
        for (int f = 0; f < 5; ++f)
            for (int p = 0; p < 3; ++p)
            {
                const int32_t node = h->m_HandBoneIndex[3 * f + p];
                if (!valid(node))
                    continue;
                const float* fm = handPose.m_DoFArray.data() + 4 * f;
                const float4 m = p == 0 ? float4(0, fm[1], fm[0], 0) : float4(0, 0, fm[p + 1], 0);
                MusclesToBoneRotation(*skeleton, local, m, node);
            }
    };
    if (human.m_HasLeftHand)
        fingers(human.m_LeftHand.Get(), pose.m_LeftHandPose);
    if (human.m_HasRightHand)
        fingers(human.m_RightHand.Get(), pose.m_RightHandPose);
}

math::xform HumanComputeBodyRoot(const Human& human, const SkeletonPose& global)
{
    auto has = [&](int bone) {
        const int32_t node = human.m_HumanBoneIndex[bone];
        return node >= 0 && uint32_t(node) < global.m_Count;
    };
    auto p = [&](int bone) { return has(bone) ? XYZ(global.m_X[uint32_t(human.m_HumanBoneIndex[bone])].t) : float4(0, 0, 0, 0); };
    auto avg2 = [&](int a, int b) { return Mul(Add(p(a), p(b)), 0.5f); };
    float4 sum(0, 0, 0, 0);
    float mass = 0;
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        if (!has(bone))
            continue;
        float4 centre;
        switch (bone)
        {
        case kHips: centre = Mul(Add(Add(p(1), p(2)), p(7)), 1.0f / 3.0f); break;
        case 1: centre = avg2(1, 3); break;
        case 2: centre = avg2(2, 4); break;
        case 3: centre = avg2(3, 5); break;
        case 4: centre = avg2(4, 6); break;
        case 7: centre = !has(8) ? Add(Mul(p(7), 0.1f), Mul(Add(p(13), p(14)), 0.45f)) : avg2(7, 8); break;
        case 8:
            centre = has(9) && has(11) && has(12) ? Mul(Add(Add(p(8), p(9)), Add(p(11), p(12))), 0.25f)
                                                  : Mul(Add(Add(p(8), p(13)), p(14)), 1.0f / 3.0f);
            break;
        case 9: centre = avg2(9, 10); break;
        case 11: centre = avg2(11, 13); break;
        case 12: centre = avg2(12, 14); break;
        case 13: centre = avg2(13, 15); break;
        case 14: centre = avg2(14, 16); break;
        case 15: centre = avg2(13, 17); break;
        case 16: centre = avg2(16, 18); break;
        default: centre = p(bone); break;
        }
        sum = Add(sum, Mul(centre, human.m_HumanBoneMass[bone]));
        mass += human.m_HumanBoneMass[bone];
    }
    math::xform root;
    if (!(mass > 0))
        return root;
    root.t = Mul(sum, 1.0f / mass);
    const float4 up = Sub(avg2(13, 14), avg2(1, 2));
    const float4 side = Add(Sub(p(2), p(1)), Sub(p(14), p(13)));
    if (!(Length3(up) > 0) || !(Length3(side) > 0))
        return root; // no defined orientation: identity
    const float4 u = Mul(up, RSqrt(Dot3(up, up)));
    const float4 r = Mul(side, RSqrt(Dot3(side, side)));
    const float4 w = Cross(r, u);
    const float4 v = Cross(u, w);
    // Columns v, u, w; mRC is row R of column C.
    const float m00 = v.x, m10 = v.y, m20 = v.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = w.x, m12 = w.y, m22 = w.z;
    float4 q;
    if (m00 >= 0)
        q = m11 + m22 < 0 ? float4(1 + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12)
                          : float4(m21 - m12, m02 - m20, m10 - m01, 1 + m00 + m11 + m22);
    else
        q = m11 - m22 < 0 ? float4(m02 + m20, m21 + m12, 1 - m00 - m11 + m22, m10 - m01)
                          : float4(m01 + m10, 1 - m00 + m11 - m22, m21 + m12, m02 - m20);
    root.q = QNorm(QMul(QNorm(q), QConj(human.m_RootX.q)));
    return root;
}

float4 HumanGoalHintPosition(const Human& human, const SkeletonPose& global, int goal)
{
    const int32_t middle = human.m_HumanBoneIndex[kGoalBones[goal][1]];
    if (middle < 0 || uint32_t(middle) >= global.m_Count)
        return float4(0, 0, 0, 0);
    const float4 position = XYZ(global.m_X[uint32_t(middle)].t);
    if (goal >= 2)
        return position;
    const int32_t end = human.m_HumanBoneIndex[kGoalBones[goal][2]];
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (end < 0 || uint32_t(end) >= global.m_Count || skeleton == nullptr)
        return position;
    const Axes* axes = NodeAxes(*skeleton, end);
    const float4 q = QNorm(QMul(global.m_X[uint32_t(end)].q, axes != nullptr ? axes->m_PostQ : Identity()));
    return Sub(position, Mul(Rotate(q, Vec3(0, 1, 0)), 0.25f * human.m_Scale));
}

void HumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* second, const math::xform& avatarX, HumanPose& output,
                         SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0 || local.m_Count < skeleton->m_Count || global.m_Count < skeleton->m_Count)
        return;
    HumanPoseCopy(output, pose, false);
    output.m_RootX.t = Mul(XYZ(output.m_RootX.t), human.m_Scale);
    output.m_RootX = xform_ops::Mul(avatarX, output.m_RootX);
    for (int g = 0; g < kLastGoal; ++g)
    {
        math::xform x = second != nullptr ? second->m_GoalArray[g].m_X : pose.m_GoalArray[g].m_X;
        x.t = Mul(XYZ(x.t), human.m_Scale);
        x = xform_ops::Mul(avatarX, x);
        if (g < 2)
        {
            const int32_t foot = human.m_HumanBoneIndex[g == 0 ? kLeftFoot : kRightFoot];
            const Axes* axes = NodeAxes(*skeleton, foot);
            const float length = axes != nullptr ? axes->m_Length : 0.0f;
            const float4 offset = Rotate(x.q, Vec3(-length * x.s.x, 0, 0));
            x.t = Vec3(x.t.x + offset.x, x.t.y + offset.y, x.t.z + offset.z);
        }
        output.m_GoalArray[g].m_X = x;
    }
    if (!human.m_SkeletonPose.IsNull())
        skeleton::SkeletonPoseCopy(human.m_SkeletonPose.Get(), &local);
    HumanFoldMissingBoneMuscles(human, output);
    HumanMusclesToSkeleton(human, output, local);
    skeleton::SkeletonPoseLocalToGlobal(*skeleton, local, global);
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    if (hips >= 0 && uint32_t(hips) < skeleton->m_Count)
    {
        const math::xform bodyRoot = HumanComputeBodyRoot(human, global);
        const math::xform& globalHips = global.m_X[uint32_t(hips)];
        math::xform hipsLocal = xform_ops::InvMul(bodyRoot, globalHips);
        hipsLocal.s = globalHips.s;
        local.m_X[uint32_t(hips)] = hipsLocal;
    }
    if (second != nullptr)
    {
        HumanPoseCopy(output, *second, true);
        HumanFoldMissingBoneMuscles(human, output);
        HumanMusclesToSkeleton(human, output, local);
    }
    HumanApplyTDoF(human, output, local, global);
    local.m_X[0] = output.m_RootX;
}
} // namespace human
} // namespace animcore
