#include "Platform/Tween/Ease.h"

#include <cmath>

namespace Tweening
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

float BounceOut(float t)
{
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f)
    {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f)
    {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float ElasticIn(float t, float period)
{
    if (t <= 0.0f || t >= 1.0f)
        return t <= 0.0f ? 0.0f : 1.0f;
    const float s = period / 4.0f;
    t -= 1.0f;
    return -(std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period));
}
} // namespace

float EaseValue(Ease ease, float t)
{
    switch (ease)
    {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * (kPi / 2.0f));
    case Ease::OutSine: return std::sin(t * (kPi / 2.0f));
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic:
    {
        const float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case Ease::InOutCubic:
    {
        if (t < 0.5f)
            return 4.0f * t * t * t;
        const float u = 2.0f * t - 2.0f;
        return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart:
    {
        const float u = t - 1.0f;
        return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart:
    {
        if (t < 0.5f)
            return 8.0f * t * t * t * t;
        const float u = t - 1.0f;
        return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint:
    {
        const float u = t - 1.0f;
        return 1.0f + u * u * u * u * u;
    }
    case Ease::InOutQuint:
    {
        if (t < 0.5f)
            return 16.0f * t * t * t * t * t;
        const float u = t - 1.0f;
        return 1.0f + 16.0f * u * u * u * u * u;
    }
    // Powers of two by exp2, which gives the very floats the general power of 2 gives (every float
    // exponent compared) at about half its cost.
    case Ease::InExpo: return t <= 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        if (t <= 0.0f || t >= 1.0f)
            return t <= 0.0f ? 0.0f : 1.0f;
        return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 0.5f * (2.0f - std::exp2(-20.0f * t + 10.0f));
    case Ease::InCirc: return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
    {
        const float u = t - 1.0f;
        return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
    }
    case Ease::InOutCirc:
    {
        if (t < 0.5f)
            return 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t)));
        const float u = 2.0f * t - 2.0f;
        return 0.5f * (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f);
    }
    case Ease::InElastic: return ElasticIn(t, kElasticPeriod);
    case Ease::OutElastic: return 1.0f - ElasticIn(1.0f - t, kElasticPeriod);
    case Ease::InOutElastic:
    {
        const float period = kElasticPeriod * 1.5f;
        return t < 0.5f ? 0.5f * ElasticIn(2.0f * t, period) : 1.0f - 0.5f * ElasticIn(2.0f - 2.0f * t, period);
    }
    case Ease::InBack: return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case Ease::OutBack:
    {
        const float u = t - 1.0f;
        return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
    }
    case Ease::InOutBack:
    {
        const float s = kBackOvershoot * 1.525f;
        float u = 2.0f * t;
        if (u < 1.0f)
            return 0.5f * (u * u * ((s + 1.0f) * u - s));
        u -= 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - BounceOut(1.0f - t);
    case Ease::OutBounce: return BounceOut(t);
    case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1.0f - BounceOut(1.0f - 2.0f * t)) : 0.5f * BounceOut(2.0f * t - 1.0f) + 0.5f;
    case Ease::OutQuad:
    default: return -t * (t - 2.0f);
    }
}
} // namespace Tweening
