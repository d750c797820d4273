#pragma once
// A fixed-depth stack of 4x4 matrices.

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

struct MatrixStack
{
    enum { kMaxDepth = 16 };

    Matrix4x4f matrices[kMaxDepth];
    int32_t depth = 0; // matrices in use

    // One matrix in use: the identity.
    void Reset()
    {
        depth = 1;
        matrices[0] = Matrix4x4f(Matrix4x4f::kIdentity);
    }
};
