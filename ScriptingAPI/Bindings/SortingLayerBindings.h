#pragma once
// Sorting-layer values as script code sees them.

#include <cstdint>

namespace ZorvoEngine
{
struct SortingLayer
{
    static int32_t GetLayerValueFromID(int32_t id);
};

void RegisterSortingLayerInternalCalls();
} // namespace ZorvoEngine
