#pragma once
// Angles and vectors shared by the 2D physics components: the z-angle of a rotation, the rotation
// about z, and finiteness checks for values that must never reach the 2D world.

#include <cmath>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

namespace Physics2DMath
{
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

// The angle about z of a world rotation: z and w negated when w < 0, then 2 * atan2(z, w).
inline float ZAngle(const Quaternionf& q)
{
    float z = q.z, w = q.w;
    if (w < 0.0f)
    {
        z = -z;
        w = -w;
    }
    return 2.0f * std::atan2(z, w);
}

// The rotation by angle (radians) about z.
inline Quaternionf RotationZ(float angle) { return Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)); }

inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace Physics2DMath
