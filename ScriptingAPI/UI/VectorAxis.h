#pragma once
// One component of a 2D vector by axis (0 across, 1 up and down), as layout, scrolling and the
// axis controls address them.

#include <cstdint>

#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine::UI
{
inline float AxisValue(Vector2 v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

inline void SetAxisValue(Vector2& v, int32_t axis, float value)
{
    if (axis == 0)
        v.x = value;
    else
        v.y = value;
}
} // namespace ZorvoEngine::UI
