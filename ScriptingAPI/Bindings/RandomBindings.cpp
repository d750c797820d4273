#include "ScriptingAPI/Bindings/RandomBindings.h"

#include "Runtime/Math/Random.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <cmath>

namespace ZorvoEngine
{
using namespace System;

void Random::set_seed(int32_t seed)
{
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.Random::set_seed(System.Int32)")(seed);
}
float Random::Range(float min, float max)
{
    return ZORVO_ICALL(float(float, float), "ZorvoEngine.Random::Range(System.Single,System.Single)")(min, max);
}
int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    return ZORVO_ICALL(int32_t(int32_t, int32_t), "ZorvoEngine.Random::RandomRangeInt(System.Int32,System.Int32)")(min, max);
}
Vector3 Random::get_insideUnitSphere()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Vector3*), "ZorvoEngine.Random::INTERNAL_get_insideUnitSphere(ZorvoEngine.Vector3&)"));
}
Vector3 Random::get_onUnitSphere()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Vector3*), "ZorvoEngine.Random::INTERNAL_get_onUnitSphere(ZorvoEngine.Vector3&)"));
}

namespace
{
uint32_t NextWord(Rand& r)
{
    const uint32_t t = r.s0 ^ (r.s0 << 11);
    r.s0 = r.s1;
    r.s1 = r.s2;
    r.s2 = r.s3;
    r.s3 = r.s3 ^ (r.s3 >> 19) ^ t ^ (t >> 8);
    return r.s3;
}

// Low 23 bits over 2^23 - 1: both ends of [0, 1] can come out.
float UnitFloat(Rand& r) { return static_cast<float>(NextWord(r) & 0x007FFFFFu) * 1.1920930e-7f; }

float RangeFromUnit(float f, float min, float max) { return f * min + (1.0f - f) * max; }

void Random_set_seed(int32_t seed) { GetGlobalRandom().SetSeed(static_cast<uint32_t>(seed)); }

float Random_Range(float min, float max) { return RangeFromUnit(UnitFloat(GetGlobalRandom()), min, max); }

int32_t Random_RangeInt(int32_t min, int32_t max)
{
    if (min < max)
    {
        const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int32_t>(static_cast<uint32_t>(min) + NextWord(GetGlobalRandom()) % span);
    }
    if (min > max)
    {
        const uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
        return static_cast<int32_t>(static_cast<uint32_t>(min) - NextWord(GetGlobalRandom()) % span);
    }
    return min;
}

Vector3 PointOnSphere(Rand& r, float radius, float z, float angle)
{
    const float planar = std::sqrt(1.0f - z * z);
    return {planar * std::cos(angle) * radius, planar * std::sin(angle) * radius, z * radius};
}

void Random_insideUnitSphere(Vector3* out)
{
    Rand& r = GetGlobalRandom();
    const float z = RangeFromUnit(UnitFloat(r), -1.0f, 1.0f);
    const float angle = RangeFromUnit(UnitFloat(r), 0.0f, 6.2831855f);
    const float radius = powf(UnitFloat(r), 0.33333334f);
    *out = PointOnSphere(r, radius, z, angle);
}

void Random_onUnitSphere(Vector3* out)
{
    Rand& r = GetGlobalRandom();
    const float z = RangeFromUnit(UnitFloat(r), -1.0f, 1.0f);
    const float angle = RangeFromUnit(UnitFloat(r), 0.0f, 6.2831855f);
    *out = PointOnSphere(r, 1.0f, z, angle);
}
} // namespace

void RegisterRandomInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Random::set_seed", &Random_set_seed);
    RegisterTypedInternalCall("ZorvoEngine.Random::Range", &Random_Range);
    RegisterTypedInternalCall("ZorvoEngine.Random::RandomRangeInt", &Random_RangeInt);
    RegisterTypedInternalCall("ZorvoEngine.Random::INTERNAL_get_insideUnitSphere", &Random_insideUnitSphere);
    RegisterTypedInternalCall("ZorvoEngine.Random::INTERNAL_get_onUnitSphere", &Random_onUnitSphere);
}
} // namespace ZorvoEngine
