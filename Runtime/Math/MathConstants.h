#pragma once

#include <cmath>
#include <cstdint>

// Shared float constants. Literals are spelled as the float values the math code is tuned to,
// so that results stay identical across translation units.
constexpr float kPI = 3.14159265358979323846f;
constexpr float kTwoPI = 2.0f * kPI;
constexpr float kHalfPI = 1.5707964f;
constexpr float kThreeHalfPI = 4.712389f;
constexpr float kDeg2Rad = kPI / 180.0f;
constexpr float kRad2Deg = 180.0f / kPI;

inline float Deg2Rad(float deg)
{
    return deg / 360.0f * kTwoPI;
}

inline float Rad2Deg(float rad)
{
    return rad / kTwoPI * 360.0f;
}

inline float Abs(float v)
{
    return std::fabs(v);
}

inline float Sqr(float v)
{
    return v * v;
}

inline float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

inline float Clamp01(float v)
{
    return Clamp(v, 0.0f, 1.0f);
}

inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

inline bool CompareApproximately(float a, float b, float epsilon = 0.000001f)
{
    return std::fabs(a - b) <= epsilon;
}

// True when a and b are at most maxUlps representable floats apart (same sign only; +0 and -0
// count as neighbours of the smallest denormals of either sign).
bool IsWithinUlps(float a, float b, int maxUlps);
