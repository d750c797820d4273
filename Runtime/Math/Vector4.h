#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialization/DeclareSerialize.h"

struct Vector4f
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    Vector4f() = default;
    Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    bool operator==(const Vector4f& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Vector4f)

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
