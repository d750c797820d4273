#include "Runtime/Animation/Core/HumanPoseOps.h"

#include <cstring>
#include <utility>

#include "Runtime/Animation/Core/AnimationMath.h"
#include "Runtime/Animation/Core/MotionOutput.h"

namespace animcore
{
namespace human
{
using namespace am;
using animation::HumanPoseMaskBit;

namespace
{
const math::xform kIdentityX;

bool IsFullMask(const HumanPoseMask& mask) { return mask.word0 == 0xFFFFFFFFu && mask.word1 == 0xFFFFFFFFu && mask.word2 == 3u; }

math::xform ScaleX(const math::xform& x, float w)
{
    return MakeX(Mul(x.t, w), QNorm(float4(w * x.q.x, w * x.q.y, w * x.q.z, x.q.w)));
}

void OverrideX(math::xform& d, const math::xform& s, float w)
{
    if (w >= 1)
    {
        d = s;
        return;
    }
    d.t = Add(d.t, Mul(Sub(s.t, d.t), w));
    d.q = QNorm(Add(d.q, Mul(Sub(DSign(d.q, s.q), d.q), w)));
    d.s = Add(d.s, Mul(Sub(s.s, d.s), w));
}

void AdditiveX(math::xform& d, const math::xform& s, float w)
{
    const float4 qw = QNorm(float4(w * s.q.x, w * s.q.y, w * s.q.z, s.q.w));
    const float4 r = Rotate(d.q, CMul(d.s, Mul(s.t, w)));
    d.t = Vec3(d.t.x + r.x, d.t.y + r.y, d.t.z + r.z);
    d.q = QNorm(QMul(d.q, qw));
}

void SubX(math::xform& d, const math::xform& a, const math::xform& b)
{
    const float4 conj = QConj(b.q);
    const float4 t = XYZ(Rotate(conj, Sub(a.t, b.t)));
    const float4 q = QNorm(QMul(conj, a.q));
    d.t = t;
    d.q = q;
    d.s = float4(1, 1, 1, 1);
}

float Lerp1(float d, float s, float w) { return w >= 1 ? s : (1 - w) * d + w * s; }

// The root and every goal at x, every degree of freedom (fingers and translations too) at 0.
void SetPoseTo(HumanPose& pose, const math::xform& x)
{
    pose.m_RootX = x;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = x;
    for (float& v : pose.m_DoFArray)
        v = 0;
    for (float& v : pose.m_LeftHandPose.m_DoFArray)
        v = 0;
    for (float& v : pose.m_RightHandPose.m_DoFArray)
        v = 0;
    for (float4& v : pose.m_TDoFArray)
        v = float4(0, 0, 0, 0);
}
} // namespace

void HandPoseInit(hand::HandPose& pose)
{
    pose.m_GrabX = kIdentityX;
    for (float& v : pose.m_DoFArray)
        v = 0;
    pose.m_Override = pose.m_CloseOpen = pose.m_InOut = pose.m_Grab = 0;
}

void HumanPoseInit(HumanPose& pose)
{
    pose.m_RootX = kIdentityX;
    pose.m_LookAtPosition = float4(0, 0, 0, 0);
    pose.m_LookAtWeight = float4(0, 0, 0, 0);
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = kIdentityX;
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0;
        goal.m_HintT = float4(0, 0, 0, 0);
    }
    HandPoseInit(pose.m_LeftHandPose);
    HandPoseInit(pose.m_RightHandPose);
    for (float& v : pose.m_DoFArray)
        v = 0;
    for (float4& v : pose.m_TDoFArray)
        v = float4(0, 0, 0, 0);
}

void HumanPoseReset(HumanPose& pose) { SetPoseTo(pose, kIdentityX); }

void HumanPoseCopy(HumanPose& d, const HumanPose& s, bool skipRootAndGoals)
{
    if (!skipRootAndGoals)
    {
        d.m_RootX = s.m_RootX;
        for (int g = 0; g < kLastGoal; ++g)
            d.m_GoalArray[g].m_X = s.m_GoalArray[g].m_X;
    }
    d.m_DoFArray = s.m_DoFArray;
    d.m_LeftHandPose.m_DoFArray = s.m_LeftHandPose.m_DoFArray;
    d.m_RightHandPose.m_DoFArray = s.m_RightHandPose.m_DoFArray;
    d.m_TDoFArray = s.m_TDoFArray;
}

void HumanPoseCopyMasked(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask)
{
    if (IsFullMask(mask))
    {
        HumanPoseCopy(d, s, false);
        return;
    }
    for (int j = 0; j < kLastDoF; ++j)
        d.m_DoFArray[j] = HumanPoseMaskBit(mask, j + 1) ? s.m_DoFArray[j] : 0.0f;
    const bool left = HumanPoseMaskBit(mask, 57), right = HumanPoseMaskBit(mask, 58);
    for (int j = 0; j < hand::kFingerDoFCount; ++j)
    {
        d.m_LeftHandPose.m_DoFArray[j] = left ? s.m_LeftHandPose.m_DoFArray[j] : 0.0f;
        d.m_RightHandPose.m_DoFArray[j] = right ? s.m_RightHandPose.m_DoFArray[j] : 0.0f;
    }
    for (int g = 0; g < kLastGoal; ++g)
        d.m_GoalArray[g].m_X = HumanPoseMaskBit(mask, 53 + g) ? s.m_GoalArray[g].m_X : kIdentityX;
    d.m_RootX = HumanPoseMaskBit(mask, 0) ? s.m_RootX : kIdentityX;
    for (int k = 0; k < kLastTDoF; ++k)
        d.m_TDoFArray[k] = HumanPoseMaskBit(mask, 59 + k) ? s.m_TDoFArray[k] : float4(0, 0, 0, 0);
}

void HumanPoseAdd(HumanPose& d, const HumanPose& a, const HumanPose& b)
{
    d.m_RootX = ComposeS(a.m_RootX, b.m_RootX);
    for (int g = 0; g < kLastGoal; ++g)
        d.m_GoalArray[g].m_X = ComposeS(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    for (int j = 0; j < kLastDoF; ++j)
        d.m_DoFArray[j] = a.m_DoFArray[j] + b.m_DoFArray[j];
    for (int j = 0; j < hand::kFingerDoFCount; ++j)
    {
        d.m_LeftHandPose.m_DoFArray[j] = a.m_LeftHandPose.m_DoFArray[j] + b.m_LeftHandPose.m_DoFArray[j];
        d.m_RightHandPose.m_DoFArray[j] = a.m_RightHandPose.m_DoFArray[j] + b.m_RightHandPose.m_DoFArray[j];
    }
    for (int k = 0; k < kLastTDoF; ++k)
        d.m_TDoFArray[k] = Add(a.m_TDoFArray[k], b.m_TDoFArray[k]);
}

bool HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask) { return HumanPoseMaskBit(mask, 53); }
bool HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask) { return HumanPoseMaskBit(mask, 54); }

void HumanPoseClear(HumanPose& pose)
{
    math::xform cleared;
    cleared.t = float4(0, 0, 0, 0);
    cleared.q = float4(0, 0, 0, 0);
    cleared.s = float4(1, 1, 1, 1);
    SetPoseTo(pose, cleared);
}

void HumanPoseAddWeighted(HumanPose& acc, const HumanPose& src, float w)
{
    for (int j = 0; j < kLastDoF; ++j)
        acc.m_DoFArray[j] += w * src.m_DoFArray[j];
    for (int j = 0; j < hand::kFingerDoFCount; ++j)
    {
        acc.m_LeftHandPose.m_DoFArray[j] += w * src.m_LeftHandPose.m_DoFArray[j];
        acc.m_RightHandPose.m_DoFArray[j] += w * src.m_RightHandPose.m_DoFArray[j];
    }
    for (int k = 0; k < kLastTDoF; ++k)
        acc.m_TDoFArray[k] = Add(acc.m_TDoFArray[k], Mul(src.m_TDoFArray[k], w));
    auto add = [w](math::xform& a, const math::xform& s) {
        a.t = Add(a.t, Mul(s.t, w));
        a.q = Add(a.q, DSign(a.q, Mul(s.q, w)));
    };
    add(acc.m_RootX, src.m_RootX);
    for (int g = 0; g < kLastGoal; ++g)
        add(acc.m_GoalArray[g].m_X, src.m_GoalArray[g].m_X);
}

void HumanPoseFinishWeightedSum(HumanPose& acc, float totalWeight)
{
    const float r = Clamp01(1 - totalWeight);
    for (int g = 0; g < kLastGoal; ++g)
        acc.m_GoalArray[g].m_X.q = QNorm(Add(acc.m_GoalArray[g].m_X.q, float4(0, 0, 0, r)));
    acc.m_RootX.q = QNorm(Add(acc.m_RootX.q, float4(0, 0, 0, r)));
}

namespace
{
// Calls the blend for each part of d the mask selects, with the same part of s: the muscles, the
// fingers of each hand, the goals, the root, then the translation degrees of freedom.
template<class Muscle, class Transform, class Translation>
void BlendMaskedParts(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, Muscle muscle, Transform transform,
                      Translation translation)
{
    for (int j = 0; j < kLastDoF; ++j)
        if (HumanPoseMaskBit(mask, j + 1))
            muscle(d.m_DoFArray[j], s.m_DoFArray[j]);
    if (HumanPoseMaskBit(mask, 57))
        for (int j = 0; j < hand::kFingerDoFCount; ++j)
            muscle(d.m_LeftHandPose.m_DoFArray[j], s.m_LeftHandPose.m_DoFArray[j]);
    if (HumanPoseMaskBit(mask, 58))
        for (int j = 0; j < hand::kFingerDoFCount; ++j)
            muscle(d.m_RightHandPose.m_DoFArray[j], s.m_RightHandPose.m_DoFArray[j]);
    for (int g = 0; g < kLastGoal; ++g)
        if (HumanPoseMaskBit(mask, 53 + g))
            transform(d.m_GoalArray[g].m_X, s.m_GoalArray[g].m_X);
    if (HumanPoseMaskBit(mask, 0))
        transform(d.m_RootX, s.m_RootX);
    for (int k = 0; k < kLastTDoF; ++k)
        if (HumanPoseMaskBit(mask, 59 + k))
            translation(d.m_TDoFArray[k], s.m_TDoFArray[k]);
}
} // namespace

void HumanPoseBlendOverride(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, float w)
{
    if (!(w > 0))
        return;
    BlendMaskedParts(
        d, s, mask, [w](float& to, float from) { to = Lerp1(to, from, w); },
        [w](math::xform& to, const math::xform& from) { OverrideX(to, from, w); },
        [w](float4& to, const float4& from) { to = w >= 1 ? from : Add(Mul(to, 1 - w), Mul(from, w)); });
}

void HumanPoseBlendAdditive(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, float w)
{
    if (!(w > 0))
        return;
    BlendMaskedParts(
        d, s, mask, [w](float& to, float from) { to += w * from; },
        [w](math::xform& to, const math::xform& from) { AdditiveX(to, from, w); },
        [w](float4& to, const float4& from) { to = Add(to, Mul(from, w)); });
}

void HumanPoseClearUnmasked(HumanPose& p, const HumanPoseMask& mask)
{
    for (int j = 0; j < kLastDoF; ++j)
        if (!HumanPoseMaskBit(mask, j + 1))
            p.m_DoFArray[j] = 0;
    if (!HumanPoseMaskBit(mask, 57))
        for (float& v : p.m_LeftHandPose.m_DoFArray)
            v = 0;
    if (!HumanPoseMaskBit(mask, 58))
        for (float& v : p.m_RightHandPose.m_DoFArray)
            v = 0;
    for (int g = 0; g < kLastGoal; ++g)
        if (!HumanPoseMaskBit(mask, 53 + g))
            p.m_GoalArray[g].m_X = kIdentityX;
    if (!HumanPoseMaskBit(mask, 0))
        p.m_RootX = kIdentityX;
    for (int k = 0; k < kLastTDoF; ++k)
        if (!HumanPoseMaskBit(mask, 59 + k))
            p.m_TDoFArray[k] = float4(0, 0, 0, 0);
}

void HumanPoseScale(HumanPose& d, const HumanPose& s, float w)
{
    d.m_RootX = ScaleX(s.m_RootX, w);
    for (int g = 0; g < kLastGoal; ++g)
        d.m_GoalArray[g].m_X = ScaleX(s.m_GoalArray[g].m_X, w);
    for (int j = 0; j < kLastDoF; ++j)
        d.m_DoFArray[j] = w * s.m_DoFArray[j];
    for (int j = 0; j < hand::kFingerDoFCount; ++j)
    {
        d.m_LeftHandPose.m_DoFArray[j] = w * s.m_LeftHandPose.m_DoFArray[j];
        d.m_RightHandPose.m_DoFArray[j] = w * s.m_RightHandPose.m_DoFArray[j];
    }
    for (int k = 0; k < kLastTDoF; ++k)
        d.m_TDoFArray[k] = Mul(s.m_TDoFArray[k], w);
}

void HumanPoseSub(HumanPose& d, const HumanPose& a, const HumanPose& b)
{
    for (int g = 0; g < kLastGoal; ++g)
        SubX(d.m_GoalArray[g].m_X, a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    for (int j = 0; j < kLastDoF; ++j)
        d.m_DoFArray[j] = a.m_DoFArray[j] - b.m_DoFArray[j];
    for (int j = 0; j < hand::kFingerDoFCount; ++j)
    {
        d.m_LeftHandPose.m_DoFArray[j] = a.m_LeftHandPose.m_DoFArray[j] - b.m_LeftHandPose.m_DoFArray[j];
        d.m_RightHandPose.m_DoFArray[j] = a.m_RightHandPose.m_DoFArray[j] - b.m_RightHandPose.m_DoFArray[j];
    }
    SubX(d.m_RootX, a.m_RootX, b.m_RootX);
    for (int k = 0; k < kLastTDoF; ++k)
        d.m_TDoFArray[k] = Sub(a.m_TDoFArray[k], b.m_TDoFArray[k]);
}

void HumanPoseMirror(HumanPose& p)
{
    static const float kBody[6] = {1, -1, -1, 1, -1, -1};
    static const float kHead[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int j = 0; j < 6; ++j)
        p.m_DoFArray[j] *= kBody[j];
    for (int j = 0; j < 12; ++j)
        p.m_DoFArray[6 + j] *= kHead[j];
    for (int j = 0; j < 9; ++j)
        std::swap(p.m_DoFArray[34 + j], p.m_DoFArray[43 + j]);
    for (int j = 0; j < 8; ++j)
        std::swap(p.m_DoFArray[18 + j], p.m_DoFArray[26 + j]);
    std::swap(p.m_GoalArray[0].m_X, p.m_GoalArray[1].m_X);
    std::swap(p.m_GoalArray[2].m_X, p.m_GoalArray[3].m_X);
    for (int g = 0; g < kLastGoal; ++g)
    {
        math::xform& x = p.m_GoalArray[g].m_X;
        x.t.x = -x.t.x;
        x.q = float4(x.q.x, -x.q.y, -x.q.z, x.q.w);
        x.q = QNorm(QMul(x.q, g < 2 ? float4(0, 1, 0, 0) : float4(0, 0, 1, 0)));
    }
    p.m_RootX.t.x = -p.m_RootX.t.x;
    p.m_RootX.q = float4(p.m_RootX.q.x, -p.m_RootX.q.y, -p.m_RootX.q.z, p.m_RootX.q.w);
    std::swap(p.m_LeftHandPose.m_DoFArray, p.m_RightHandPose.m_DoFArray);
    for (float4& v : p.m_TDoFArray)
        v.x = -v.x;
    std::swap(p.m_TDoFArray[5], p.m_TDoFArray[6]);
    std::swap(p.m_TDoFArray[3], p.m_TDoFArray[4]);
}

math::float4 HumanGoalRotationOffset(int goal)
{
    uint32_t bits = 0x3F3504F7u;
    float h;
    std::memcpy(&h, &bits, 4);
    switch (goal)
    {
    case 0:
    case 1: return float4(0.5f, -0.5f, 0.5f, 0.5f);
    case 2: return float4(h, 0, h, 0);
    default: return float4(0, h, 0, h);
    }
}
} // namespace human
} // namespace animcore
