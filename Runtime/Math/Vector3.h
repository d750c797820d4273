#pragma once

#include "Runtime/Math/MathConstants.h"
#include "Runtime/Serialization/DeclareSerialize.h"

struct Vector3f
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    Vector3f operator+(const Vector3f& o) const { return Vector3f(x + o.x, y + o.y, z + o.z); }
    Vector3f operator-(const Vector3f& o) const { return Vector3f(x - o.x, y - o.y, z - o.z); }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }
    Vector3f operator*(float s) const { return Vector3f(x * s, y * s, z * s); }
    Vector3f operator/(float s) const { return Vector3f(x / s, y / s, z / s); }
    Vector3f& operator+=(const Vector3f& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3f& operator-=(const Vector3f& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    bool operator==(const Vector3f& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3f& o) const { return !(*this == o); }

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Vector3f)

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

inline Vector3f operator*(float s, const Vector3f& v) { return v * s; }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(SqrMagnitude(v)); }
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return Vector3f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = 0.000001f)
{
    return SqrMagnitude(a - b) <= epsilon * epsilon;
}

// Makes normal unit length ((1, 0, 0) when it is too short) and tangent unit length and
// perpendicular to it.
void OrthoNormalize(Vector3f* normal, Vector3f* tangent);
// A unit vector perpendicular to n.
Vector3f OrthoNormalVector(const Vector3f& n);
// Normalises without overflow or underflow by dividing by the largest component first. Tiny
// components (<= 1e-5) count as zero; the zero vector gives (0, 1, 0) with inverse length 0.
Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength);
Vector3f NormalizeRobust(const Vector3f& v);
