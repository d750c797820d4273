#pragma once

#include <vector>
#include <cstdint>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

// Merges vertices with equal positions (and, with attributes, nearly equal first attribute float and
// bit-equal floats 4..7 of the 32-byte attribute record); rewrites the indices. False when nothing
// was merged (arrays and indices untouched).
struct WeldAttributes
{
    float values[8];
};
// When remap is given it receives, for every input vertex, the index of the vertex it became (also
// when nothing merged).
bool WeldVertices(dynamic_array<Vector3f>& vertices, dynamic_array<WeldAttributes>* attributes, dynamic_array<uint16_t>& indices,
                  std::vector<int>* remap = nullptr);
