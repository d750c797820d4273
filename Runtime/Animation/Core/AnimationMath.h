#pragma once
// The vector, quaternion and transform arithmetic of the evaluation code, and the fixed polynomial
// approximations (sine and cosine, arc tangent, arc sine, powers) whose results the animation data
// is tuned against. Four-float values; quaternions are (x, y, z, w).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Animation/Core/Float4.h"

namespace animcore
{
namespace am
{
using math::float4;
using math::xform;

constexpr float kPi = 3.14159265f;
constexpr float kHalfPiClamp = 1.5707954f;

inline float4 Add(const float4& a, const float4& b) { return float4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline float4 Sub(const float4& a, const float4& b) { return float4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline float4 Mul(const float4& a, float s) { return float4(a.x * s, a.y * s, a.z * s, a.w * s); }
inline float4 CMul(const float4& a, const float4& b) { return float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline float Dot3(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Dot4(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float4 Cross(const float4& a, const float4& b) { return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0); }
inline float Length3(const float4& a) { return std::sqrt(Dot3(a, a)); }
inline float4 Vec3(float x, float y, float z) { return float4(x, y, z, 0); }
inline float4 XYZ(const float4& a) { return float4(a.x, a.y, a.z, 0); }
inline float4 Lerp(const float4& a, const float4& b, float w) { return Add(a, Mul(Sub(b, a), w)); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float4 Identity() { return float4(0, 0, 0, 1); }

// Reciprocal square root refined by two Newton steps; for 0 the unrefined estimate (infinity).
inline float RSqrt(float v)
{
    float r = 1.0f / std::sqrt(v);
    if (v == 0 || !std::isfinite(r))
        return r;
    r = r * (1.5f - 0.5f * v * r * r);
    r = r * (1.5f - 0.5f * v * r * r);
    return r;
}

inline float4 QMul(const float4& a, const float4& b)
{
    return float4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                  a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline float4 QConj(const float4& q) { return float4(-q.x, -q.y, -q.z, q.w); }
// A zero (or non-finite) quaternion becomes the identity, so no NaN leaves a normalisation.
inline float4 QNorm(const float4& q)
{
    const float d = Dot4(q, q);
    if (!(d > 0) || !std::isfinite(d))
        return Identity();
    return Mul(q, RSqrt(d));
}
// Turns b into a's hemisphere: b negated when the sign bit of the dot product is set.
inline float4 DSign(const float4& a, const float4& b) { return std::signbit(Dot4(a, b)) ? Mul(b, -1) : b; }
// v + 2w(u x v) + 2u x (u x v).
inline float4 Rotate(const float4& q, const float4& v)
{
    const float4 u = XYZ(q);
    const float4 uv = Cross(u, v);
    const float4 uuv = Cross(u, uv);
    return float4(v.x + 2 * (q.w * uv.x + uuv.x), v.y + 2 * (q.w * uv.y + uuv.y), v.z + 2 * (q.w * uv.z + uuv.z), 0);
}
inline float4 QNLerp(const float4& a, const float4& b, float w) { return QNorm(Add(a, Mul(Sub(DSign(a, b), a), w))); }
// The shortest rotation from direction a to direction b (not normalised unit vectors are fine).
inline float4 ShortestArc(const float4& a, const float4& b)
{
    const float4 c = Cross(a, b);
    return QNorm(float4(c.x, c.y, c.z, Dot3(a, b) + Length3(a) * Length3(b)));
}

// Cosine of 2 pi f, then the same polynomial at f - 0.25 for the sine.
inline float CosTurns(float f)
{
    const float magic = std::copysign(8388608.0f, f);
    const float nearest = (f + magic) - magic;
    const float r = 0.25f - std::fabs(f - nearest);
    const float r2 = r * r;
    return r * (6.28318548f + r2 * (-41.2831841f + r2 * 76.0354614f));
}
inline float SinTurns(float f) { return CosTurns(f - 0.25f); }
inline float FastCos(float angle) { return CosTurns(angle * 0.159154937f); }
inline float FastSin(float angle) { return SinTurns(angle * 0.159154937f); }

inline float FastAtan2(float y, float x)
{
    const float ay = std::fabs(y), ax = std::fabs(x);
    float mx = ay > ax ? ay : ax;
    if (mx < 1.17549435e-38f)
        mx = 1.17549435e-38f;
    const float a = (ay < ax ? ay : ax) / mx;
    float r = a * (0.970562756f - 0.18951416f * a * a);
    if (ay > ax)
        r = 1.57079637f - r;
    if (x < 0)
        r = kPi - r;
    return std::copysign(r, y);
}

inline float FastSqrt(float v) { return v > 0 ? v * RSqrt(v) : 0.0f; }
inline float FastAsin(float s)
{
    const float u = std::fabs(s) > 1 ? 1.0f : std::fabs(s);
    const float r = 1.57045996f + FastSqrt(1 - u) * (-1.57045996f + 0.202755004f * u - 0.047259599f * u * u);
    return std::copysign(r, s);
}

// x^4 for x in (0, 1] as 2^(4 log2 x) with the approximations of the limb solver; 0 for x <= 0.
inline float FastPow4(float x)
{
    if (!(x > 0))
        return 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    const int e = int((bits >> 23) & 0xFF);
    uint32_t mantissaBits = (bits & 0x7FFFFF) | 0x3F800000u;
    float m;
    std::memcpy(&m, &mantissaBits, 4);
    m -= 1.0f;
    float lg = float(e - 127) + m * (1.4379071f + m * (-0.63228822f + 0.19438113f * m));
    float y = 4.0f * lg;
    if (y < -127)
        y = -127;
    const float fl = std::floor(y);
    const float f = y - fl;
    return std::ldexp(1.0f + f * (0.68227011f + 0.31772992f * f), int(fl));
}

// The rotation vector of per-axis tangent angles: 2 atan(q.xyz / q.w); a zero w counts 0.000001.
inline float4 QuatToRotationVector(const float4& q)
{
    const float w = q.w == 0 ? 0.000001f : q.w;
    return float4(2 * std::atan(q.x / w), 2 * std::atan(q.y / w), 2 * std::atan(q.z / w), 0);
}
// Each angle wrapped to [-pi, pi], halved, clamped below a quarter turn; q = normalize(tan, 1).
inline float WrapPi(float a)
{
    const float twoPi = 6.28318548f;
    const float m = std::fabs(a) + kPi;
    return std::copysign(m - twoPi * std::trunc(m / twoPi) - kPi, a);
}
inline float TanHalfClamped(float a)
{
    const float h = Clamp(0.5f * WrapPi(a), -kHalfPiClamp, kHalfPiClamp);
    const float f = h * 0.159154937f;
    return SinTurns(f) / CosTurns(f);
}
inline float4 RotationVectorToQuat(const float4& v) { return QNorm(float4(TanHalfClamped(v.x), TanHalfClamped(v.y), TanHalfClamped(v.z), 1)); }

inline xform MakeX(const float4& t, const float4& q, const float4& s = float4(1, 1, 1, 1))
{
    xform x;
    x.t = t;
    x.q = q;
    x.s = s;
    return x;
}
// Compose without scale: t = tA + rot(qA, tB), q = normalize(qA qB), s = 1.
inline xform Compose(const xform& a, const xform& b)
{
    const float4 r = Rotate(a.q, b.t);
    return MakeX(Vec3(a.t.x + r.x, a.t.y + r.y, a.t.z + r.z), QNorm(QMul(a.q, b.q)));
}
// B expressed in A's frame, without scale.
inline xform Relative(const xform& a, const xform& b)
{
    const float4 conj = QConj(a.q);
    return MakeX(XYZ(Rotate(conj, Sub(b.t, a.t))), QNorm(QMul(conj, b.q)));
}
// Full composition with scale: t = tA + rot(qA, sA tB), q = normalize(qA qB), s = sA sB.
inline xform ComposeS(const xform& a, const xform& b)
{
    const float4 r = Rotate(a.q, CMul(a.s, b.t));
    return MakeX(Vec3(a.t.x + r.x, a.t.y + r.y, a.t.z + r.z), QNorm(QMul(a.q, b.q)), CMul(a.s, b.s));
}
inline float SafeDiv(float a, float b) { return b != 0 ? a / b : 0.0f; }
inline xform Inverse(const xform& x)
{
    const float4 conj = QConj(x.q);
    const float4 r = Rotate(conj, Mul(XYZ(x.t), -1));
    return MakeX(Vec3(SafeDiv(r.x, x.s.x), SafeDiv(r.y, x.s.y), SafeDiv(r.z, x.s.z)), conj,
                 float4(SafeDiv(1, x.s.x), SafeDiv(1, x.s.y), SafeDiv(1, x.s.z), 1));
}
// The rotation about the vertical axis only.
inline float4 Yaw(const float4& q)
{
    const float4 u = Rotate(q, Vec3(0, 1, 0));
    const float4 c = Cross(u, Vec3(0, 1, 0));
    const float4 a = QNorm(float4(c.x, c.y, c.z, u.y + Length3(u)));
    return QNorm(QMul(a, q));
}
} // namespace am
} // namespace animcore
