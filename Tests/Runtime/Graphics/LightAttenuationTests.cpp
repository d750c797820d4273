#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Graphics/LightAttenuation.h"

TEST(LightAttenuation, RenderModeBias)
{
    EXPECT_EQ(LightRenderModeImportanceBias(0), 0.0f);
    EXPECT_EQ(LightRenderModeImportanceBias(1), 1000.0f);
    EXPECT_EQ(LightRenderModeImportanceBias(2), -1000.0f);
    // A damaged stored mode is not read past the table.
    EXPECT_EQ(LightRenderModeImportanceBias(3), 0.0f);
    EXPECT_EQ(LightRenderModeImportanceBias(-1), 0.0f);
}

TEST(LightAttenuation, QuadraticFactor)
{
    EXPECT_EQ(LightAttenuationQuadraticFactor(5.0f), 1.0f);
    EXPECT_EQ(LightAttenuationQuadraticFactor(10.0f), 0.25f);
    EXPECT_EQ(LightAttenuationQuadraticFactor(0.5f), 100.0f);
    EXPECT_EQ(LightAttenuationQuadraticFactor(0.0f), std::numeric_limits<float>::infinity());
}

TEST(LightAttenuation, CurveAndItsFade)
{
    const float fadeStart = 0.8f * 0.8f;
    EXPECT_NE(fadeStart, 0.64f) << "the fade starts one float above 0.64";
    const struct
    {
        float x, expected;
    } cases[] = {
        {0.0f, 1.0f},           {0.25f, 0.13793103f},    {0.5f, 0.074074075f}, {0.63f, 0.05970149f},
        {fadeStart, 0.05882352f}, {0.82f, 0.02325582f}, {1023.0f / 1024.0f, 0.00010443f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LightAttenuationCurve(c.x), c.expected, 2e-8f) << "x = " << c.x;
    // Factor 1 exactly at the fade start: the plain attenuation.
    EXPECT_EQ(LightAttenuationCurve(fadeStart), 1.0f / (fadeStart * 25.0f + 1.0f));
    EXPECT_GT(LightAttenuationCurve(1023.0f / 1024.0f), 0.0f);
    EXPECT_EQ(LightAttenuationCurve(1.0f), 0.0f);
    EXPECT_EQ(LightAttenuationCurve(1.5f), 0.0f);
}
