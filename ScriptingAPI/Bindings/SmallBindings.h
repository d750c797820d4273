#pragma once
// Small engine API families: sorting-layer values and the spherical-harmonics probe record.

#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>

namespace ZorvoEngine
{
struct SortingLayer
{
    static int32_t GetLayerValueFromID(int32_t id);
};

namespace Rendering
{
// 27 coefficients, nine per channel (red, green, blue).
struct SphericalHarmonicsL2
{
    ZORVO_VALUE_TYPE(SphericalHarmonicsL2)
    float coefficients[27];

    void Clear();
    void AddAmbientLight(Color color);
    void AddDirectionalLight(Vector3 direction, Color color);
};
} // namespace Rendering

void RegisterSmallInternalCalls();
} // namespace ZorvoEngine
