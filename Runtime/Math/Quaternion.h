#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialization/DeclareSerialize.h"

class Matrix3x3f;
class Matrix4x4f;

// Rotation quaternion, w last; identity (0, 0, 0, 1).
struct Quaternionf
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Quaternionf operator+(const Quaternionf& o) const { return Quaternionf(x + o.x, y + o.y, z + o.z, w + o.w); }
    Quaternionf operator-(const Quaternionf& o) const { return Quaternionf(x - o.x, y - o.y, z - o.z, w - o.w); }
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }
    Quaternionf operator*(float s) const { return Quaternionf(x * s, y * s, z * s, w * s); }
    Quaternionf operator/(float s) const { return Quaternionf(x / s, y / s, z / s, w / s); }
    bool operator==(const Quaternionf& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Quaternionf& o) const { return !(*this == o); }

    // Hamilton product: (a * b) applies b first, then a.
    Quaternionf operator*(const Quaternionf& b) const
    {
        return Quaternionf(
            w * b.x + x * b.w + y * b.z - z * b.y,
            w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x,
            w * b.w - x * b.x - y * b.y - z * b.z);
    }

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Quaternionf)

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    static Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }
};

inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(SqrMagnitude(q)); }
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
inline Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q); }
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = 0.000001f)
{
    return SqrMagnitude(a - b) <= epsilon * epsilon || SqrMagnitude(a + b) <= epsilon * epsilon;
}

// Rotates v by the unit quaternion q (q v q^-1), through the rotation matrix of q.
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);

// Euler angles in radians; rotation about Z first, then X, then Y.
Quaternionf EulerToQuaternion(const Vector3f& euler);
Vector3f QuaternionToEuler(const Quaternionf& q);
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m);
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);
inline void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m) { QuaternionToMatrix(q, m); }
inline void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& m) { QuaternionToMatrix(q, m); }
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q);
void Matrix4x4ToQuaternion(const Matrix4x4f& m, Quaternionf& q);
bool LookRotationToQuaternion(const Vector3f& viewVec, const Vector3f& upVec, Quaternionf* res);
Quaternionf QuaternionSlerp(const Quaternionf& q1, const Quaternionf& q2, float t);
// Normalised linear interpolation along the shorter arc.
Quaternionf QuaternionLerp(const Quaternionf& q1, const Quaternionf& q2, float t);
float QuaternionAngle(const Quaternionf& q1, const Quaternionf& q2);
// Rotation by angle (radians) about a unit axis.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);
