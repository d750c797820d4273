#pragma once
// The tween kit's ease curves, numbered in the kit's order (1 linear, 6 out-quad, 8 in-cubic, ...).

#include <cstdint>

namespace Tweening
{
enum class Ease : int32_t
{
    Unset = 0, // the kit's default (OutQuad)
    Linear = 1,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve at t in [0, 1]: 0 at 0 and 1 at 1 (elastic and back curves leave [0, 1] in between).
// Codes outside the enumeration ease as the default.
float EaseValue(Ease ease, float t);
} // namespace Tweening
