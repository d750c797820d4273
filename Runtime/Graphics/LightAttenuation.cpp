#include "Runtime/Graphics/LightAttenuation.h"

namespace
{
const float kRenderModeBias[3] = {0.0f, 1000.0f, -1000.0f};
const float kAttenuationStrength = 25.0f;
// The single-precision product, one step above the float 0.64.
const float kFadeStart = 0.8f * 0.8f;
const float kFadeDivisor = kFadeStart - 1.0f;
} // namespace

float LightRenderModeImportanceBias(int renderMode)
{
    // A damaged stored mode has no bias of its own; it weighs like auto.
    if (renderMode < 0 || renderMode > 2)
        return 0.0f;
    return kRenderModeBias[renderMode];
}

float LightAttenuationQuadraticFactor(float range)
{
    const float square = range * range;
    return kAttenuationStrength / square;
}

float LightAttenuationCurve(float x)
{
    const float product = x * kAttenuationStrength;
    const float sum = product + 1.0f;
    const float a = 1.0f / sum;
    if (x < kFadeStart)
        return a;
    if (x > 1.0f)
        return 0.0f;
    const float shifted = x + -kFadeStart;
    const float factor = shifted / kFadeDivisor + 1.0f;
    return factor * a;
}
