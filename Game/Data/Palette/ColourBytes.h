#pragma once
// A colour from its 0-255 components, as the windows' fixed colours are written.

#include "ScriptingAPI/Math/MathTypes.h"

namespace Game
{
constexpr ZorvoEngine::Color ColourFromBytes(int r, int g, int b, int a = 255)
{
    return ZorvoEngine::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
} // namespace Game
