#pragma once

#include "Runtime/Math/MathConstants.h"
#include "Runtime/Serialization/DeclareSerialize.h"

struct Vector2f
{
    float x = 0.0f, y = 0.0f;

    Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f operator+(const Vector2f& o) const { return Vector2f(x + o.x, y + o.y); }
    Vector2f operator-(const Vector2f& o) const { return Vector2f(x - o.x, y - o.y); }
    Vector2f operator-() const { return Vector2f(-x, -y); }
    Vector2f operator*(float s) const { return Vector2f(x * s, y * s); }
    Vector2f operator/(float s) const { return Vector2f(x / s, y / s); }
    Vector2f& operator+=(const Vector2f& o) { x += o.x; y += o.y; return *this; }
    Vector2f& operator-=(const Vector2f& o) { x -= o.x; y -= o.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    bool operator==(const Vector2f& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2f& o) const { return !(*this == o); }

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Vector2f)

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(SqrMagnitude(v)); }
// z of the 3D cross product of (a, 0) and (b, 0).
inline float Cross(const Vector2f& a, const Vector2f& b) { return a.x * b.y - a.y * b.x; }
