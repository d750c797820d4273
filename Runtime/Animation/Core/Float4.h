#pragma once
// The vector and transform values of the animation records: four floats on a 16-byte boundary, and
// a translation, rotation quaternion and scale as three of them.
#include <type_traits>

#include "Runtime/Serialization/SerializeTraits.h"

class ReadTransfer;

namespace math
{
struct alignas(16) float4
{
    float x = 0, y = 0, z = 0, w = 0;

    float4() = default;
    constexpr float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    bool operator==(const float4&) const = default;

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(float4)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The stored form is the four floats in memory order: the streamed reader of this byte
        // order copies them at once.
        if constexpr (std::is_same_v<TransferFunction, ReadTransfer>)
            transfer.ReadBytes(&x, 4 * sizeof(float));
        else
        {
            transfer.Transfer(x, "x");
            transfer.Transfer(y, "y");
            transfer.Transfer(z, "z");
            transfer.Transfer(w, "w");
        }
    }
};

// t = (0, 0, 0, 0), q = identity, s = (1, 1, 1, 1) by default.
struct xform
{
    float4 t{0, 0, 0, 0};
    float4 q{0, 0, 0, 1};
    float4 s{1, 1, 1, 1};

    bool operator==(const xform&) const = default;

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(xform)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, ReadTransfer>)
            transfer.ReadBytes(&t, 3 * sizeof(float4));
        else
        {
            transfer.Transfer(t, "t");
            transfer.Transfer(q, "q");
            transfer.Transfer(s, "s");
        }
    }
};
static_assert(sizeof(float4) == 4 * sizeof(float) && sizeof(xform) == 3 * sizeof(float4), "the values lie in a row as they are stored");
} // namespace math
