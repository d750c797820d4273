#pragma once
// Between the engine's math types and the physics kit's.

#include "Platform/PhysX/PxFoundation.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

inline physx::PxVec3 ToPx(const Vector3f& v) { return physx::PxVec3(v.x, v.y, v.z); }
inline physx::PxQuat ToPx(const Quaternionf& q) { return physx::PxQuat(q.x, q.y, q.z, q.w); }
inline Vector3f FromPx(const physx::PxVec3& v) { return Vector3f(v.x, v.y, v.z); }
inline Quaternionf FromPx(const physx::PxQuat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
inline physx::PxTransform PoseFromMatrix(const Matrix4x4f& m)
{
    Quaternionf q;
    Matrix4x4ToQuaternion(m, q);
    return physx::PxTransform(ToPx(m.GetPosition()), ToPx(q));
}
inline bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
