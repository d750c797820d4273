// Halos and lens flares read back from the GL ES device: a light's halo and a halo component light the
// pixels around their source and fade as they near the camera; a light's flare fades in over frames at
// its source and draws only for cameras with a flare layer.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/ShadowTestSupport.h"

namespace
{
class HaloFlareTest : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        SetUpWithBuiltinResources(m_Mount, GetBuiltinResourceManager());
        if (HasFatalFailure())
            return;
        m_OwnBuiltins = !BuiltinTextures::IsInitialized();
        if (m_OwnBuiltins)
            BuiltinTextures::Init();
        BuiltinTextures::SetGlobalTexture("_HaloFalloff", BuiltinTextures::GetHalo());
        ASSERT_NE(GetHaloManager(), nullptr);
        GetFlareManager().SetDeltaTimeOverride(0.1f);
    }
    void TearDown() override
    {
        GetFlareManager().SetDeltaTimeOverride(-1.0f);
        for (Flare* f : m_Flares)
            DeleteObject(f);
        m_Flares.clear();
        for (Texture2D* t : m_Textures)
            DeleteObject(t);
        m_Textures.clear();
        // The built-in shaders' programs were made by this test's shader device: they go before it.
        if (m_OwnBuiltins)
            BuiltinTextures::Cleanup();
        GetBuiltinResourceManager().UnloadAllResources();
        GetBuiltinResourceManager() = BuiltinResourceManager();
        CameraGLESTest::TearDown();
        m_Mount.Unmount();
    }

    Camera& NewCamera()
    {
        Camera& camera = CameraGLESTest::NewCamera();
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera.SetFar(60.0f);
        return camera;
    }

    Zorvo::GameObject& NewObject(const char* name, const Vector3f& position, const char* component)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", component, nullptr);
        m_Objects.push_back(go);
        static_cast<Transform*>(go->GetTransform())->SetLocalPosition(position);
        return *go;
    }

    Light& NewPointLight(const Vector3f& position, float range)
    {
        Zorvo::GameObject& go = NewObject("Light", position, "Light");
        Light& light = *static_cast<Light*>(go.GetComponentExactClassID(ClassID_Light));
        light.SetType(kLightPoint);
        light.SetColor(ColorRGBAf(1, 1, 1, 1));
        light.SetIntensity(1.0f);
        light.SetRange(range);
        return light;
    }

    // A flare of one element covering the whole white texture, centred on its source.
    Flare& NewFlare(float size)
    {
        Flare* flare = static_cast<Flare*>(ProduceObject(ClassID_Flare, 0, kMemBaseObject, kCreateObjectDefault));
        m_Flares.push_back(flare);
        m_Textures.push_back(MakeWhiteTexture());
        flare->SetTexture(m_Textures.back());
        flare->SetTextureLayout(2);
        flare->SetUseFog(false);
        FlareElement element;
        element.m_Size = size;
        element.m_Color = ColorRGBAf(1, 1, 1, 1);
        flare->GetElements().assign(1, element);
        return *flare;
    }

    int Channel(int x, int y, int channel) { return int((At(x, y) >> (8 * channel)) & 0xFF); }

    BuiltinResourceFileMount m_Mount;
    bool m_OwnBuiltins = false;
    std::vector<Flare*> m_Flares;
    std::vector<Texture2D*> m_Textures;
};

TEST_F(HaloFlareTest, LightHaloLightsItsSurroundingsAndFadesNearTheCamera)
{
    Camera& camera = NewCamera();
    // Halo size: the halo strength (0.5 without render settings) times the range: 2 units, about 11
    // pixels at 10 units.
    Light& light = NewPointLight(Vector3f(0, 0, 10), 4.0f);
    light.SetDrawHalo(true);
    ASSERT_NE(light.GetHaloHandle(), 0);
    RenderCamera(camera);
    EXPECT_EQ(GetHaloManager()->GetLastDrawnCount(), 1);
    const int far = Channel(32, 32, 0);
    EXPECT_GT(far, 100);
    EXPECT_EQ(Channel(32, 32, 0), Channel(32, 32, 2)) << "a white light's halo is grey";
    EXPECT_LT(Channel(32 + 16, 32, 0), 5) << "outside the halo's square";
    EXPECT_LT(Channel(4, 60, 0), 5);

    // At one and a half sizes from the camera the halo is half as bright; within one size it is not drawn.
    static_cast<Transform*>(light.GetGameObjectPtr()->GetTransform())->SetLocalPosition(Vector3f(0, 0, 3));
    RenderCamera(camera);
    EXPECT_NEAR(double(Channel(32, 32, 0)) / double(far), 0.5, 0.08);
    static_cast<Transform*>(light.GetGameObjectPtr()->GetTransform())->SetLocalPosition(Vector3f(0, 0, 1.5f));
    RenderCamera(camera);
    EXPECT_EQ(GetHaloManager()->GetLastDrawnCount(), 0);
    EXPECT_LT(Channel(32, 32, 0), 5);

    // Switching the halo off removes its entry.
    light.SetDrawHalo(false);
    EXPECT_EQ(light.GetHaloHandle(), 0);
    EXPECT_TRUE(GetHaloManager()->GetEntries().empty());
}

TEST_F(HaloFlareTest, HaloComponentDrawsItsColourWhereItStandsOnVisibleLayers)
{
    Camera& camera = NewCamera();
    Zorvo::GameObject& go = NewObject("Halo", Vector3f(3, 0, 10), "Halo");
    Halo& halo = *static_cast<Halo*>(go.GetComponentExactClassID(ClassID_Halo));
    halo.SetColor(ColorRGBA32(200, 0, 0, 255));
    halo.SetSize(1.0f);
    RenderCamera(camera);
    // x = 3 at 10 units: column 48.
    EXPECT_GT(Channel(48, 32, 0), 100);
    EXPECT_LT(Channel(48, 32, 1), 5);
    EXPECT_LT(Channel(32, 32, 0), 5) << "the view centre is outside the halo";

    // A camera that does not see the halo's layer draws nothing.
    camera.SetCullingMask(~1u);
    RenderCamera(camera);
    EXPECT_EQ(GetHaloManager()->GetLastDrawnCount(), 0);
    EXPECT_LT(Channel(48, 32, 0), 5);
}

TEST_F(HaloFlareTest, LightFlareFadesInAtItsSourceForCamerasWithAFlareLayer)
{
    Camera& camera = NewCamera();
    Light& light = NewPointLight(Vector3f(0, 0, 10), 4.0f);
    Flare& flare = NewFlare(20.0f);
    light.SetFlareInstanceID(flare.GetInstanceID());
    ASSERT_NE(light.GetFlareHandle(), -1);

    // Without a flare layer the camera keeps no fades and draws no flares.
    RenderCamera(camera);
    EXPECT_EQ(GetFlareManager().GetLastDrawnCount(), 0);
    EXPECT_LT(Channel(32, 32, 0), 5);

    ASSERT_NE(AddComponent(*camera.GetGameObjectPtr(), ClassID_FlareLayer), nullptr);
    ASSERT_NE(GetFlareManager().GetFades(&camera), nullptr);
    // Fade speed 3 over steps of 0.1 s: 0.3, 0.6, 0.9, 1.
    std::vector<int> centre;
    for (int frame = 0; frame < 4; ++frame)
    {
        RenderCamera(camera);
        centre.push_back(Channel(32, 32, 0));
    }
    EXPECT_EQ(GetFlareManager().GetLastDrawnCount(), 1);
    EXPECT_LT(centre[0], centre[1]);
    EXPECT_LT(centre[1], centre[2]);
    EXPECT_LE(centre[2], centre[3]);
    EXPECT_GE(centre[3], 250);
    // Size 20 at the source draws a square of 2 units, about 11 pixels, either side of it.
    EXPECT_GE(Channel(32 + 8, 32, 0), 250);
    EXPECT_LT(Channel(32 + 16, 32, 0), 5);

    // A source outside the view fades out at half the speed.
    static_cast<Transform*>(light.GetGameObjectPtr()->GetTransform())->SetLocalPosition(Vector3f(40, 0, 10));
    RenderCamera(camera);
    const std::vector<float>& fades = *GetFlareManager().GetFades(&camera);
    ASSERT_GT(fades.size(), size_t(light.GetFlareHandle()));
    EXPECT_NEAR(fades[size_t(light.GetFlareHandle())], 0.85f, 1e-4f);
}
} // namespace
