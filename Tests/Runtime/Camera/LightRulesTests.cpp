// Rules of lights and render settings without a device: the final colour (intensity first, then the
// linear conversion), the main directional light (brightest, shadowed lights weighing more, render
// mode 2 never), the sun of the render settings and its fallback.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Tests/Support/ColorSpaceForTests.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/Serialization/StoredObject.h"

namespace
{
using StoredLight = StoredObject<Light, "Light">;
using StoredRenderSettings = StoredObject<RenderSettings, "RenderSettings">;

class LightRules : public ::testing::Test
{
protected:
    void SetUp() override { StartCameraTestEngine(); }
    void TearDown() override
    {
        SetColorSpaceForTests(0);
        for (Zorvo::GameObject* go : m_Objects)
            DestroyTestObject(*go);
        if (m_Settings != nullptr)
            DeleteObject(m_Settings);
    }
    Light& NewLight(int type, const ColorRGBAf& color, float intensity)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        m_Objects.push_back(go);
        Light& light = *static_cast<Light*>(go->GetComponentExactClassID(ClassID_Light));
        light.SetType(type);
        light.SetColor(color);
        light.SetIntensity(intensity);
        return light;
    }
    std::vector<Zorvo::GameObject*> m_Objects;
    RenderSettings* m_Settings = nullptr;
};

TEST_F(LightRules, FinalColourScalesByIntensityBeforeTheLinearConversion)
{
    Light& light = NewLight(kLightPoint, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f), 2.0f);
    ColorRGBAf c = light.GetFinalColor();
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 2.0f);
    EXPECT_FLOAT_EQ(c.a, 2.0f);
    SetColorSpaceForTests(1);
    c = light.GetFinalColor();
    EXPECT_NEAR(c.r, 1.0f, 1e-4f);
    EXPECT_NEAR(c.g, GammaToLinearSpace(0.5f), 1e-4f) << "not 2 x linear(0.25)";
    EXPECT_NEAR(c.b, GammaToLinearSpace(2.0f), 1e-3f);
    EXPECT_FLOAT_EQ(c.a, 2.0f) << "alpha is not converted";
}

TEST_F(LightRules, MainDirectionalLightIsTheBrightestWithShadowsWeighingMore)
{
    EXPECT_EQ(FindMainDirectionalLight(false), nullptr);
    NewLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 8.0f);
    Light& dim = NewLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 0.5f);
    Light& bright = NewLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f);
    EXPECT_EQ(FindMainDirectionalLight(false), &bright) << "point lights never count";
    // A shadowed light weighs sixteen times its brightness.
    dim.SetShadowType(1);
    EXPECT_EQ(FindMainDirectionalLight(false), &dim);
    // Render mode 2 (never the main light) is passed over.
    dim.SetRenderMode(2);
    EXPECT_EQ(FindMainDirectionalLight(false), &bright);
    // Only renderable lights when asked: intensity 0 is not.
    bright.SetIntensity(0.0f);
    EXPECT_EQ(FindMainDirectionalLight(true), nullptr);
    EXPECT_EQ(FindMainDirectionalLight(false), &bright);
}

// Data of version 5 or lower stored intensities half as strong (and, in linear colour space, as gamma
// values); up to version 2 there was no cookie size: it is twice the spot angle.
TEST_F(LightRules, OlderStoredVersionsAreUpgradedWhenRead)
{
    Light& light = NewLight(kLightSpot, ColorRGBAf(1, 1, 1, 1), 0.6f);
    light.SetSpotAngle(40.0f);
    light.SetCookieSize(7.0f);
    struct Case
    {
        int version, colorSpace;
        float intensity, cookieSize;
    };
    const Case cases[] = {
        {6, 0, 0.6f, 7.0f}, {5, 0, 1.2f, 7.0f}, {5, 1, LinearToGammaSpace(1.2f), 7.0f}, {3, 0, 1.2f, 7.0f}, {2, 0, 1.2f, 80.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version * 10 + c.colorSpace);
        StoredLight data{light};
        StoredFields stored = StoreFields(data);
        stored.tree.Nodes()[0].m_Version = int16_t(c.version);
        Light& copy = NewLight(kLightSpot, ColorRGBAf(1, 1, 1, 1), 3.0f);
        SetColorSpaceForTests(c.colorSpace);
        // The record names the first light's game object: the reader goes back on its own.
        Zorvo::GameObject* own = copy.GetGameObjectPtr();
        ReadFieldsTolerant(copy, stored);
        copy.SetGameObjectInternal(own);
        SetColorSpaceForTests(0);
        EXPECT_NEAR(copy.GetIntensity(), c.intensity, 1e-5f);
        EXPECT_FLOAT_EQ(copy.GetCookieSize(), c.cookieSize);
        EXPECT_FLOAT_EQ(copy.GetSpotAngle(), 40.0f);
    }
}

TEST_F(LightRules, SunIsTheSetLightElseTheMainDirectionalOne)
{
    m_Settings = static_cast<RenderSettings*>(ProduceObject(ClassID_RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(m_Settings, nullptr);
    EXPECT_EQ(m_Settings->GetSun(), nullptr);
    Light& main = NewLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f);
    Light& spot = NewLight(kLightSpot, ColorRGBAf(1, 1, 1, 1), 1.0f);
    EXPECT_EQ(m_Settings->GetSun(), &main);
    m_Settings->SetSunInstanceID(spot.GetInstanceID());
    EXPECT_EQ(m_Settings->GetSun(), &spot);
    // A sun that no longer exists falls back again.
    DestroyTestObject(*spot.GetGameObjectPtr());
    m_Objects.pop_back();
    EXPECT_EQ(m_Settings->GetSun(), &main);
}
TEST_F(LightRules, AmbientProbesAreStoredAsTwentySevenNamedFloatsAndReadBack)
{
    m_Settings = static_cast<RenderSettings*>(ProduceObject(ClassID_RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(m_Settings, nullptr);
    for (int gamma = 0; gamma < 2; ++gamma)
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            m_Settings->GetStoredAmbientProbe(gamma != 0).sh[i] = float(i + 1) * (gamma != 0 ? -0.5f : 0.25f);
    StoredRenderSettings data{*m_Settings};
    const StoredFields stored = StoreFields(data);
    for (const char* probe : {"m_AmbientProbe", "m_AmbientProbeInGamma"})
    {
        SCOPED_TRACE(probe);
        const TypeTreeIterator node = FindTypeTreeChildByPath(stored.tree.Root(), probe);
        ASSERT_FALSE(node.IsNull());
        EXPECT_STREQ(node.Type(), "SphericalHarmonicsL2");
        int count = 0;
        for (TypeTreeIterator c = node.FirstChild(); !c.IsNull(); c = c.Next(), ++count)
        {
            char name[8];
            std::snprintf(name, sizeof(name), "sh[%2d]", count);
            EXPECT_STREQ(c.Name(), name);
            EXPECT_STREQ(c.Type(), "float");
        }
        EXPECT_EQ(count, SphericalHarmonicsL2::kFloatCount);
    }

    RenderSettings* copy =
        static_cast<RenderSettings*>(ProduceObject(ClassID_RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(copy, nullptr);
    ReadFields(*copy, WriteFields(*m_Settings));
    for (int gamma = 0; gamma < 2; ++gamma)
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            EXPECT_EQ(copy->GetStoredAmbientProbe(gamma != 0).sh[i], m_Settings->GetStoredAmbientProbe(gamma != 0).sh[i])
                << gamma << " " << i;
    DeleteObject(copy);
}
} // namespace
