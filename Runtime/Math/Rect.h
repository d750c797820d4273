#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialization/DeclareSerialize.h"

// Rectangle by corner (x, y) and size.
struct Rectf
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    Rectf() = default;
    Rectf(float inX, float inY, float inWidth, float inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }
    bool operator==(const Rectf& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Rectf)

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};
