#pragma once
// The engine's one random generator as script code sees it.

#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>

namespace ZorvoEngine
{
struct Random
{
    static void set_seed(int32_t seed);
    static float Range(float min, float max);
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    static Vector3 get_insideUnitSphere();
    static Vector3 get_onUnitSphere();
};

void RegisterRandomInternalCalls();
} // namespace ZorvoEngine
