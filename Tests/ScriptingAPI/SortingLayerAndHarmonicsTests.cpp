#include "ScriptingAPI/Bindings/SortingLayerBindings.h"
#include "ScriptingAPI/Bindings/SphericalHarmonicsBindings.h"

#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine;

TEST(SphericalHarmonicsBindings, CoefficientsFromLights)
{
    Rendering::SphericalHarmonicsL2 sh;
    for (float& c : sh.coefficients)
        c = 5.0f;
    sh.Clear();
    for (float c : sh.coefficients)
        EXPECT_EQ(c, 0.0f);
    sh.AddAmbientLight(Color::Make(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(sh.coefficients[0], 0.25f);
    EXPECT_EQ(sh.coefficients[9], 0.5f);
    EXPECT_EQ(sh.coefficients[18], 0.75f);
    EXPECT_EQ(sh.coefficients[1], 0.0f);

    ::SphericalHarmonicsL2 expected{};
    expected.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(1, 1, 1, 1));
    Rendering::SphericalHarmonicsL2 got{};
    got.AddDirectionalLight(Vector3::Make(0, 1, 0), Color::Make(1, 1, 1, 1));
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(got.coefficients[i], expected.sh[i]) << i;
}

TEST(SortingLayerBindings, SortingLayerValues)
{
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(0), 0);
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(123456), 0); // no layer has the ID
}
