// What feeds realtime GI from the scene: lights converted into the kit's records, the content hashes
// of lights, materials and the environment, the lights that take part, the environment's texels, the
// solve settings and the light falloff table.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Lighting/GI/GIEnvironment.h"
#include "Runtime/Lighting/GI/GIInputs.h"
#include "Runtime/Textures/Image/ImageDescriptor.h"
#include "Tests/Support/ColorSpaceForTests.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
class GIInputs : public CameraGLESTest
{
protected:
    Light& NewGILight(int type, const Vector3f& position)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        m_Objects.push_back(go);
        static_cast<Transform*>(go->GetTransform())->SetPosition(position);
        Light& light = *static_cast<Light*>(go->GetComponentExactClassID(ClassID_Light));
        light.SetType(type);
        light.SetBounceIntensity(1.0f);
        light.UpdateCachedTransform();
        return light;
    }
};
} // namespace

TEST_F(GIInputs, LightsIntoKitRecords)
{
    const float falloff[4] = {1, 0.5f, 0.25f, 0};
    Enlighten::InputLight record;
    Light& spot = NewGILight(kLightSpot, Vector3f(1, 2, 3));
    spot.SetSpotAngle(90.0f);
    spot.SetColor(ColorRGBAf(0.5f, 1.0f, 2.0f, 1.0f));
    spot.SetIntensity(1.0f);
    ASSERT_TRUE(ConvertLightToKit(spot, record, falloff));
    EXPECT_EQ(record.type, Enlighten::kInputLightSpot);
    EXPECT_NEAR(record.spotAngle, float(M_PI) / 2, 1e-6f);
    EXPECT_NEAR(record.spotInnerAngle, 2.0f * std::atan(0.71875f), 1e-6f);
    EXPECT_NEAR(record.colour[0], 0.2140f, 1e-4f);
    EXPECT_NEAR(record.colour[2], std::pow(2.0f, 2.2f), 1e-4f);
    EXPECT_EQ(record.position[1], 2.0f);
    EXPECT_EQ(record.position[3], 1.0f);
    EXPECT_EQ(record.falloffTable, falloff);

    Light& point = NewGILight(kLightPoint, Vector3f(0, 0, 0));
    ASSERT_TRUE(ConvertLightToKit(point, record, falloff));
    EXPECT_EQ(record.type, Enlighten::kInputLightPoint);
    EXPECT_EQ(record.direction[0] + record.direction[1] + record.direction[2], 0.0f);
    EXPECT_EQ(record.spotAngle, 0.0f);
    point.SetBounceIntensity(0.0f);
    EXPECT_FALSE(ConvertLightToKit(point, record, falloff)) << "no bounce, not handed over";
    Light& area = NewGILight(kLightArea, Vector3f(0, 0, 0));
    EXPECT_FALSE(ConvertLightToKit(area, record, falloff));
    EXPECT_EQ(record.type, -1);
}

TEST_F(GIInputs, LightHashesFollowWhatLightsTheScene)
{
    Light& sun = NewGILight(kLightDirectional, Vector3f(0, 0, 0));
    const Hash128 before = ComputeLightHash(sun);
    Transform* transform = static_cast<Transform*>(sun.GetGameObjectPtr()->GetTransform());
    transform->SetPosition(Vector3f(5, 6, 7));
    sun.UpdateCachedTransform();
    EXPECT_EQ(ComputeLightHash(sun), before) << "a directional light moved but not turned";
    transform->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    sun.UpdateCachedTransform();
    EXPECT_NE(ComputeLightHash(sun), before);
    Light& point = NewGILight(kLightPoint, Vector3f(0, 0, 0));
    const Hash128 pointBefore = ComputeLightHash(point);
    static_cast<Transform*>(point.GetGameObjectPtr()->GetTransform())->SetPosition(Vector3f(0, 1, 0));
    point.UpdateCachedTransform();
    EXPECT_NE(ComputeLightHash(point), pointBefore);

    // Taking part: by the effective lightmapping mode; disabled lights never.
    point.SetLightmapping(4);
    sun.SetLightmapping(1);
    dynamic_array<Light*> lights(kMemTempAlloc);
    CollectRealtimeLights(lights, 4);
    EXPECT_EQ(std::count(lights.begin(), lights.end(), &point), 1);
    EXPECT_EQ(std::count(lights.begin(), lights.end(), &sun), 0);
    point.SetEnabled(false);
    lights.clear();
    CollectRealtimeLights(lights, 7);
    EXPECT_EQ(std::count(lights.begin(), lights.end(), &point), 0);
    EXPECT_EQ(std::count(lights.begin(), lights.end(), &sun), 1);
}

TEST_F(GIInputs, MaterialAndEnvironmentHashes)
{
    Material* a = MakeMaterial(MakeColorShader(1, 1, 1));
    Material* b = MakeMaterial(MakeColorShader(1, 1, 1));
    const int32_t mainTex = PropertyNameToIndex("_MainTex"), glossy = PropertyNameToIndex("_Glossiness");
    for (Material* m : {a, b})
    {
        m->GetSavedProperties().m_TexEnvs.clear();
        m->GetSavedProperties().m_Floats.clear();
        m->GetSavedProperties().m_Colors.clear();
    }
    a->GetSavedProperties().m_Floats[glossy] = 0.5f;
    a->GetSavedProperties().m_TexEnvs[mainTex] = ZorvoTexEnv();
    b->GetSavedProperties().m_TexEnvs[mainTex] = ZorvoTexEnv();
    b->GetSavedProperties().m_Floats[glossy] = 0.5f;
    EXPECT_EQ(ComputeMaterialHash(a), ComputeMaterialHash(b));
    EXPECT_EQ(ComputeMaterialHash(nullptr), Hash128());
    b->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = 1234;
    EXPECT_EQ(ComputeMaterialHash(a), ComputeMaterialHash(b)) << "the texture itself does not count";
    b->GetSavedProperties().m_TexEnvs[mainTex].m_Scale[0] = 2.0f;
    EXPECT_NE(ComputeMaterialHash(a), ComputeMaterialHash(b));

    RenderSettings* settings = static_cast<RenderSettings*>(ProduceObject(ClassID_RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    Object* previous = GetManagerPtrFromSlot(kRenderSettings);
    SetManagerInSlot(kRenderSettings, settings);
    settings->SetAmbientColors(ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0.2f, 0.2f, 0.2f, 1), ColorRGBAf(0.1f, 0.1f, 0.1f, 1));
    settings->SetAmbientIntensity(1.0f);
    settings->SetAmbientMode(3);
    EXPECT_EQ(ComputeEnvironmentHash(), Hash128()) << "a black sky feeds nothing";
    settings->SetAmbientMode(1);
    const Hash128 trilight = ComputeEnvironmentHash();
    EXPECT_NE(trilight, Hash128());
    settings->SetAmbientColors(ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0.3f, 0.2f, 0.2f, 1), ColorRGBAf(0.1f, 0.1f, 0.1f, 1));
    EXPECT_NE(ComputeEnvironmentHash(), trilight);
    for (int mode : {0, 1, 3})
    {
        settings->SetAmbientMode(mode);
        settings->SetAmbientIntensity(0.0f);
        EXPECT_EQ(ComputeEnvironmentHash(), Hash128()) << mode;
        settings->SetAmbientIntensity(1.0f);
    }
    EXPECT_EQ(GetScaledAmbientEquatorColor().r, 0.3f);
    SetManagerInSlot(kRenderSettings, previous);
    DeleteObject(settings);
}

TEST_F(GIInputs, EnvironmentTexelsSolveSettingsAndFalloff)
{
    RenderSettings* settings = static_cast<RenderSettings*>(ProduceObject(ClassID_RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    Object* previous = GetManagerPtrFromSlot(kRenderSettings);
    SetManagerInSlot(kRenderSettings, settings);
    const int a = 8;
    std::vector<float> texels(size_t(6 * a * a * 4), -1.0f);
    EXPECT_FALSE(GenerateEnvironmentTexels(settings, a, nullptr, nullptr));

    // Gradient: equator on the sides, sky up, ground down, linearised from their 8-bit values.
    settings->SetAmbientMode(1);
    settings->SetAmbientIntensity(1.0f);
    settings->SetAmbientColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0.5f, 0, 1), ColorRGBAf(0, 0, 1, 1));
    ASSERT_TRUE(GenerateEnvironmentTexels(settings, a, texels.data(), nullptr));
    auto texel = [&](int face, int i) { return texels.data() + size_t(face * a * a + i) * 4; };
    EXPECT_EQ(texel(2, 5)[0], 1.0f) << "sky up";
    EXPECT_EQ(texel(3, 63)[2], 1.0f) << "ground down";
    EXPECT_NEAR(texel(0, 0)[1], GILinearColorChannel(128.0f / 255.0f), 1e-6f) << "equator on a side";
    EXPECT_EQ(texel(5, 9)[3], 1.0f);

    // Flat: the scaled sky colour, linearised, on every face.
    settings->SetAmbientMode(3);
    settings->SetAmbientIntensity(2.0f);
    settings->SetAmbientColors(ColorRGBAf(0.25f, 0.5f, 0.0f, 1), ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0, 0, 0, 1));
    ASSERT_TRUE(GenerateEnvironmentTexels(settings, a, texels.data(), nullptr));
    for (int face = 0; face < 6; ++face)
    {
        EXPECT_NEAR(texel(face, 17)[0], GILinearColorChannel(0.5f), 1e-6f);
        EXPECT_NEAR(texel(face, 17)[1], GILinearColorChannel(1.0f), 1e-6f);
    }
    // A skybox environment needs the camera side's renderer.
    Material* sky = MakeMaterial(MakeColorShader(1, 1, 1));
    settings->SetAmbientMode(0);
    settings->SetSkyboxMaterialInstanceID(sky->GetInstanceID());
    EXPECT_FALSE(GenerateEnvironmentTexels(settings, a, texels.data(), nullptr));
    SetManagerInSlot(kRenderSettings, previous);
    DeleteObject(settings);

    // A float read-back in linear space is taken as it is, scaled by the (linearised) intensity.
    float pixels[2 * 2 * 4];
    for (int i = 0; i < 4; ++i)
    {
        pixels[i * 4 + 0] = 1.0f; // alpha
        pixels[i * 4 + 1] = 0.5f;
        pixels[i * 4 + 2] = 0.25f;
        pixels[i * 4 + 3] = 2.0f;
    }
    ImageDescriptor image;
    image.format = 6;
    image.width = image.height = 2;
    image.rowBytes = 32;
    image.data = reinterpret_cast<uint8_t*>(pixels);
    std::vector<float> faces(6 * 4 * 4, 0.0f);
    SetColorSpaceForTests(1);
    ConvertEnvironmentFace(faces.data(), 1.0f, image, 1);
    EXPECT_EQ(faces[16 + 0], 0.5f);
    EXPECT_EQ(faces[16 + 2], 2.0f);
    EXPECT_EQ(faces[16 + 3], 1.0f);
    image.format = 4; // not a read-back format: untouched
    ConvertEnvironmentFace(faces.data(), 1.0f, image, 2);
    EXPECT_EQ(faces[32], 0.0f);
    SetColorSpaceForTests(0);

    GISettings gi;
    GISolveSettings block = MakeGISolveSettings(nullptr);
    EXPECT_EQ(block.mode, 2u);
    EXPECT_EQ(block.bounceScale, 1.0f);
    EXPECT_EQ(block.setOnSend, 0.2f);
    gi.m_BounceScale = 0.5f;
    EXPECT_EQ(MakeGISolveSettings(&gi).bounceScale, 0.5f);
    EXPECT_EQ(GetRealtimeLightMask(gi), 4);
    gi.m_EnableRealtimeLightmaps = false;
    EXPECT_EQ(GetRealtimeLightMask(gi), 0);
    gi.m_EnableBakedLightmaps = false;
    EXPECT_EQ(GetRealtimeLightMask(gi), 7);

    GILightFalloffTable table;
    BuildLightFalloffTable(table);
    EXPECT_EQ(table.zero[0] + table.zero[1], 0u);
    EXPECT_NEAR(table.values[0], ComputeLightAttenuation(0.68138516f * 0.68138516f), 1e-7f);
    EXPECT_NEAR(table.values[6], 1.0f / (1.0f + 25.0f * 0.0625f), 1e-6f);
    EXPECT_EQ(table.values[13], 1.0f);
    EXPECT_EQ(ComputeLightAttenuation(1.5f), 0.0f);
    EXPECT_NEAR(ComputeLightAttenuation(0.82f), (1.0f / (1.0f + 25.0f * 0.82f)) * 0.5f, 1e-5f);
}
