#include "Runtime/Animation/Core/MotionOutput.h"

#include "Runtime/Animation/Core/AnimationMath.h"

namespace animcore
{
namespace animation
{
using namespace am;

HumanPoseMask HumanPoseMaskFull()
{
    HumanPoseMask mask;
    mask.word0 = 0xFFFFFFFFu;
    mask.word1 = 0xFFFFFFFFu;
    mask.word2 = 3u;
    return mask;
}

namespace
{
const math::xform kIdentityX;

math::xform ClearedX()
{
    math::xform x;
    x.t = float4(0, 0, 0, 0);
    x.q = float4(0, 0, 0, 0);
    x.s = float4(1, 1, 1, 1);
    return x;
}

// Which parts an operation touches.
struct Parts
{
    bool a, b, root, left, right, human;
    Parts(bool generic, bool human_, const HumanPoseMask& mask)
    {
        const bool rootBit = HumanPoseMaskBit(mask, 0);
        a = generic || (human_ && rootBit);
        b = generic;
        human = human_;
        root = human_ && rootBit;
        left = human_ && HumanPoseMaskBit(mask, 53);
        right = human_ && HumanPoseMaskBit(mask, 54);
    }
};

void AccumulateX(math::xform& out, const math::xform& in, float w)
{
    out.t = Add(out.t, Mul(in.t, w));
    float4 q = Mul(in.q, w);
    if (Dot4(in.q, out.q) < 0)
        q = Mul(q, -1);
    out.q = Add(out.q, q);
}

void BlendX(math::xform& out, const math::xform& in, float w)
{
    out.t = Add(out.t, Mul(Sub(in.t, out.t), w));
    out.s = Add(out.s, Mul(Sub(in.s, out.s), w));
    out.q = QNLerp(out.q, in.q, w);
}

void NormalizeQ(math::xform& x, float r) { x.q = QNorm(Add(x.q, float4(0, 0, 0, r))); }

void MaxSpeeds(float* out, const float* in)
{
    for (int i = 0; i < 4; ++i)
        out[i] = in[i] > out[i] ? in[i] : out[i];
}
} // namespace

void MotionOutputReset(MotionOutput& out)
{
    out.m_DeltaTime = 0;
    out.m_Velocity = float4(0, 0, 0, 0);
    out.m_AngularVelocity = float4(0, 0, 0, 0);
    out.m_MotionX = out.m_MotionStartX = out.m_MotionStopX = kIdentityX;
    out.m_PreviousRootX = out.m_LeftFootX = out.m_RightFootX = out.m_TargetX = kIdentityX;
    out.m_GravityWeight = 0;
    out.m_PositionXZWeight = 0;
}

void MotionOutputClear(MotionOutput& out)
{
    out.m_Velocity = float4(0, 0, 0, 0);
    out.m_AngularVelocity = float4(0, 0, 0, 0);
    const math::xform cleared = ClearedX();
    out.m_MotionX = out.m_MotionStartX = out.m_MotionStopX = cleared;
    out.m_PreviousRootX = out.m_LeftFootX = out.m_RightFootX = out.m_TargetX = cleared;
    out.m_GravityWeight = 0;
    out.m_PositionXZWeight = 0;
    for (float& s : out.m_FootSpeeds)
        s = 0;
}

void MotionOutputCopy(MotionOutput& out, const MotionOutput& in, bool generic, bool human, const HumanPoseMask& mask)
{
    const Parts p(generic, human, mask);
    if (p.a)
    {
        out.m_Velocity = in.m_Velocity;
        out.m_AngularVelocity = in.m_AngularVelocity;
        out.m_GravityWeight = in.m_GravityWeight;
    }
    if (p.b)
    {
        out.m_MotionX = in.m_MotionX;
        out.m_MotionStartX = in.m_MotionStartX;
        out.m_MotionStopX = in.m_MotionStopX;
    }
    if (p.root)
    {
        out.m_PreviousRootX = in.m_PreviousRootX;
        out.m_TargetX = in.m_TargetX;
    }
    if (p.left)
        out.m_LeftFootX = in.m_LeftFootX;
    if (p.right)
        out.m_RightFootX = in.m_RightFootX;
    if (p.human)
    {
        out.m_PositionXZWeight = in.m_PositionXZWeight;
        for (int i = 0; i < 4; ++i)
            out.m_FootSpeeds[i] = in.m_FootSpeeds[i];
    }
}

void MotionOutputAccumulate(MotionOutput& out, const MotionOutput& in, bool generic, bool human, const HumanPoseMask& mask, float w)
{
    const Parts p(generic, human, mask);
    if (p.a)
    {
        out.m_Velocity = Add(out.m_Velocity, Mul(in.m_Velocity, w));
        out.m_AngularVelocity = Add(out.m_AngularVelocity, Mul(in.m_AngularVelocity, w));
        out.m_GravityWeight += in.m_GravityWeight * w;
    }
    if (p.b)
    {
        AccumulateX(out.m_MotionX, in.m_MotionX, w);
        AccumulateX(out.m_MotionStartX, in.m_MotionStartX, w);
        AccumulateX(out.m_MotionStopX, in.m_MotionStopX, w);
    }
    if (p.root)
    {
        AccumulateX(out.m_PreviousRootX, in.m_PreviousRootX, w);
        AccumulateX(out.m_TargetX, in.m_TargetX, w);
    }
    if (p.left)
        AccumulateX(out.m_LeftFootX, in.m_LeftFootX, w);
    if (p.right)
        AccumulateX(out.m_RightFootX, in.m_RightFootX, w);
    if (p.human)
    {
        out.m_PositionXZWeight += in.m_PositionXZWeight * w;
        MaxSpeeds(out.m_FootSpeeds, in.m_FootSpeeds);
    }
}

void MotionOutputNormalize(MotionOutput& out, bool generic, bool human, const HumanPoseMask& mask, float weightSum)
{
    const Parts p(generic, human, mask);
    if (p.a && weightSum > 0)
        out.m_GravityWeight /= weightSum;
    const float r = Clamp01(1 - weightSum);
    if (p.b)
    {
        NormalizeQ(out.m_MotionX, r);
        NormalizeQ(out.m_MotionStartX, r);
        NormalizeQ(out.m_MotionStopX, r);
    }
    if (p.root)
    {
        NormalizeQ(out.m_PreviousRootX, r);
        NormalizeQ(out.m_TargetX, r);
    }
    if (p.left)
        NormalizeQ(out.m_LeftFootX, r);
    if (p.right)
        NormalizeQ(out.m_RightFootX, r);
    if (p.human && weightSum > 0)
        out.m_PositionXZWeight /= weightSum;
}

void MotionOutputBlend(MotionOutput& out, const MotionOutput& in, bool generic, bool human, const HumanPoseMask& mask, float w)
{
    if (!(w < 1))
    {
        MotionOutputCopy(out, in, generic, human, mask);
        return;
    }
    const Parts p(generic, human, mask);
    if (p.a)
    {
        out.m_Velocity = Add(out.m_Velocity, Mul(Sub(in.m_Velocity, out.m_Velocity), w));
        out.m_AngularVelocity = Add(out.m_AngularVelocity, Mul(Sub(in.m_AngularVelocity, out.m_AngularVelocity), w));
        out.m_GravityWeight += w * (in.m_GravityWeight - out.m_GravityWeight);
    }
    if (p.b)
    {
        BlendX(out.m_MotionX, in.m_MotionX, w);
        BlendX(out.m_MotionStartX, in.m_MotionStartX, w);
        BlendX(out.m_MotionStopX, in.m_MotionStopX, w);
    }
    if (p.root)
    {
        BlendX(out.m_PreviousRootX, in.m_PreviousRootX, w);
        BlendX(out.m_TargetX, in.m_TargetX, w);
    }
    if (p.left)
        BlendX(out.m_LeftFootX, in.m_LeftFootX, w);
    if (p.right)
        BlendX(out.m_RightFootX, in.m_RightFootX, w);
    if (p.human)
    {
        out.m_PositionXZWeight += w * (in.m_PositionXZWeight - out.m_PositionXZWeight);
        MaxSpeeds(out.m_FootSpeeds, in.m_FootSpeeds);
    }
}

math::float4 MotionOutputDeltaPosition(const MotionOutput& out) { return XYZ(Mul(out.m_Velocity, out.m_DeltaTime)); }

math::float4 MotionOutputDeltaRotation(const MotionOutput& out)
{
    const float4 v = XYZ(Mul(out.m_AngularVelocity, out.m_DeltaTime));
    const float a = Length3(v);
    if (!(a > 0) || !std::isfinite(a))
        return Identity();
    const float4 e = Mul(v, 1.0f / a);
    const float x = a / (4 * kPi);
    const float s = SinTurns(x), c = CosTurns(x);
    return float4(e.x * s, e.y * s, e.z * s, c);
}

math::xform MotionOutputDeltaX(const MotionOutput& out) { return MakeX(MotionOutputDeltaPosition(out), MotionOutputDeltaRotation(out)); }

void MotionOutputSetVelocity(MotionOutput& out, const math::float4& delta)
{
    out.m_Velocity = out.m_DeltaTime != 0 ? XYZ(Mul(delta, 1.0f / out.m_DeltaTime)) : float4(0, 0, 0, 0);
}

void MotionOutputSetAngularVelocity(MotionOutput& out, const math::float4& deltaRotation)
{
    if (out.m_DeltaTime == 0)
    {
        out.m_AngularVelocity = float4(0, 0, 0, 0);
        return;
    }
    const float4 q = QNorm(deltaRotation);
    const float s = Length3(q);
    float4 v(0, 0, 0, 0);
    if (s > 0)
    {
        const float sc = s > 1 ? 1.0f : s;
        const float asinS = 1.57046f - FastSqrt(1 - sc) * (1.57046f - 0.202755f * sc + 0.0472596f * sc * sc);
        v = Mul(XYZ(q), 2 * asinS / s);
    }
    out.m_AngularVelocity = Mul(v, 1.0f / out.m_DeltaTime);
}

void MotionOutputSetVelocities(MotionOutput& out, const math::xform& delta)
{
    MotionOutputSetVelocity(out, delta.t);
    MotionOutputSetAngularVelocity(out, delta.q);
}
} // namespace animation
} // namespace animcore
