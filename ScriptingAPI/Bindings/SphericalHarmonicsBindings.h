#pragma once
// The spherical-harmonics probe record as script code sees it.

#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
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

void RegisterSphericalHarmonicsInternalCalls();
} // namespace ZorvoEngine
