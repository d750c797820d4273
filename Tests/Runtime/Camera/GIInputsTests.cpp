// What feeds realtime GI from the scene: lights converted into the kit's records, the content hashes
// of lights, materials and the environment, and the lights that take part.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Lighting/GI/GIInputs.h"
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
