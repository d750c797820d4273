#pragma once
// The kit's record of one light that feeds realtime GI.

#include <cstdint>

namespace Enlighten
{
enum InputLightType : int32_t
{
    kInputLightSpot = 0,
    kInputLightPoint = 1,
    kInputLightDirectional = 2,
};

struct InputLight
{
    int32_t type = -1;
    float position[4] = {};
    float direction[4] = {};
    float colour[4] = {};
    int32_t reserved = 0;
    float range = 0;
    float spotAngle = 0;
    float spotInnerAngle = 0;
    const float* falloffTable = nullptr;
};
} // namespace Enlighten
