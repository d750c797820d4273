#include "Platform/Tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using Tweening::Ease;
using Tweening::EaseValue;

TEST(EaseTest, CurvesFollowTheirClosedForms)
{
    struct Case
    {
        Ease ease;
        std::function<double(double)> form;
    };
    const double pi = 3.14159265358979;
    const Case cases[] = {
        {Ease::Linear, [](double t) { return t; }},
        {Ease::InSine, [&](double t) { return 1 - std::cos(t * pi / 2); }},
        {Ease::OutSine, [&](double t) { return std::sin(t * pi / 2); }},
        {Ease::InQuad, [](double t) { return t * t; }},
        {Ease::OutQuad, [](double t) { return 1 - (1 - t) * (1 - t); }},
        {Ease::InOutQuad, [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        {Ease::InCubic, [](double t) { return t * t * t; }},
        {Ease::OutCubic, [](double t) { return 1 - std::pow(1 - t, 3); }},
        {Ease::InOutCubic, [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - 4 * std::pow(1 - t, 3); }},
        {Ease::InQuart, [](double t) { return std::pow(t, 4); }},
        {Ease::OutQuint, [](double t) { return 1 - std::pow(1 - t, 5); }},
        {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
        {Ease::OutCirc, [](double t) { return std::sqrt(1 - (1 - t) * (1 - t)); }},
        {Ease::InBack, [](double t) { return t * t * (2.70158 * t - 1.70158); }},
    };
    for (const Case& c : cases)
        for (double t : {0.0, 0.1, 0.25, 0.5, 0.6, 0.9, 1.0})
            EXPECT_NEAR(EaseValue(c.ease, static_cast<float>(t)), c.form(t), 2e-6)
                << "ease " << static_cast<int>(c.ease) << " at " << t;
}

// The exponential curves give the floats of their closed forms in float powers of two, to the bit.
TEST(EaseTest, ExponentialCurvesMatchTheirFloatFormsToTheBit)
{
    const auto pow2 = [](float e) { return std::pow(2.0f, e); };
    for (int i = 1; i < 100000; ++i)
    {
        const float t = static_cast<float>(i) / 100000.0f;
        ASSERT_EQ(EaseValue(Ease::InExpo, t), pow2(10.0f * (t - 1.0f))) << t;
        ASSERT_EQ(EaseValue(Ease::OutExpo, t), 1.0f - pow2(-10.0f * t)) << t;
        const float inOut = t < 0.5f ? 0.5f * pow2(20.0f * t - 10.0f) : 0.5f * (2.0f - pow2(-20.0f * t + 10.0f));
        ASSERT_EQ(EaseValue(Ease::InOutExpo, t), inOut) << t;
    }
}

TEST(EaseTest, EveryCurveRunsFromZeroToOne)
{
    for (int code = 1; code <= static_cast<int>(Ease::InOutBounce); ++code)
    {
        EXPECT_NEAR(EaseValue(static_cast<Ease>(code), 0.0f), 0.0f, 1e-6f) << code;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(code), 1.0f), 1.0f, 1e-6f) << code;
    }
    // The bounce lands on the ground at its known points; the elastic overshoots before settling.
    EXPECT_NEAR(EaseValue(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1.0f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
}

TEST(EaseTest, UnsetAndUnknownCodesUseTheDefault)
{
    for (int code : {0, 32, 99, -4})
        EXPECT_EQ(EaseValue(static_cast<Ease>(code), 0.3f), EaseValue(Ease::OutQuad, 0.3f)) << code;
    EXPECT_EQ(Tweening::kDefaultEase, Ease::OutQuad);
}
