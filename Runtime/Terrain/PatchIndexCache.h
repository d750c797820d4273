#pragma once
// The triangle lists of a terrain patch's 17 x 17 vertex grid (vertex (i, j) is 17 * i + j), one per
// stitch mask, kept as one triangle strip each for the whole process. A mask bit is set when that
// edge is at full resolution: bit 0 the -X edge (i = 0), bit 1 +X (i = 16), bit 2 +Z (j = 16), bit 3
// -Z (j = 0); a clear bit stitches the edge to a neighbour one level coarser, using only its even
// vertices, so that no crack opens between the two.

#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"

struct PatchIndexList
{
    const uint16_t* indices = nullptr; // one triangle strip
    int count = 0;
};

namespace PatchIndexCache
{
// The cached strip of mask & 15, built on first use; empty when it could not be made one strip.
PatchIndexList Get(int mask);
// The triangle list of a mask before stripping (front faces wound as the interior quads).
void BuildTriangleList(int mask, dynamic_array<uint32_t>& triangles);
// Frees the cached strips (engine shutdown; tests).
void Clear();
} // namespace PatchIndexCache
