// Cameras rendering real scenes on the GL ES device, checked by reading the pixels back.
#include <gtest/gtest.h>

#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderPathMaterial.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
constexpr uint32_t kRenderRed = CameraTestRGBA(255, 0, 0);
constexpr uint32_t kRenderGreen = CameraTestRGBA(0, 255, 0);
constexpr uint32_t kRenderBlue = CameraTestRGBA(0, 0, 255);
// The default background (49, 77, 121, 5) / 255.
constexpr uint32_t kRenderBackground = CameraTestRGBA(49, 77, 121, 5);
} // namespace

class CameraRender : public CameraGLESTest
{
};

TEST_F(CameraRender, RedQuadInFrontOfTheCameraAndTheClearColourAtTheCorner)
{
    Camera& camera = NewCamera();
    ASSERT_TRUE(camera.IsValidToRender());
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    ASSERT_TRUE(red->GetShader()->IsSupported());
    AddRenderer("quad", Vector3f(0, 0, 5), red);

    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2, kSize / 2), kRenderRed);
    EXPECT_EQ(At(0, 0), kRenderBackground);
    EXPECT_EQ(At(kSize - 1, kSize - 1), kRenderBackground);
    // A 2-unit quad at distance 5 under a 60-degree view covers 2 / (2 * 5 * tan 30) of the height.
    const int half = int(kSize * 0.5f * 2.0f / (2.0f * 5.0f * 0.57735f));
    EXPECT_EQ(At(kSize / 2 + half - 2, kSize / 2), kRenderRed);
    EXPECT_EQ(At(kSize / 2 + half + 2, kSize / 2), kRenderBackground);
}

TEST_F(CameraRender, ObjectsBehindTheCameraOrOutsideTheMaskAreCulled)
{
    Camera& camera = NewCamera();
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    CameraTestRenderer& behind = AddRenderer("behind", Vector3f(0, 0, -5), red);
    CameraTestRenderer& masked = AddRenderer("masked", Vector3f(0, 0, 5), red, 8);
    CameraTestRenderer& far = AddRenderer("far", Vector3f(0, 0, 2000), red);
    (void)behind;
    (void)far;
    camera.SetCullingMask(~(1u << 8));

    CullingOutput output;
    camera.CullDefault(output);
    EXPECT_TRUE(output.valid);
    EXPECT_EQ(output.visibleObjects.size(), 0u);
    camera.Render(output, nullptr, kRenderFlagSetRenderTarget);
    EXPECT_EQ(At(kSize / 2, kSize / 2), kRenderBackground);
    EXPECT_TRUE(CameraTestDrawTrace().empty());

    masked.SetLayer(0);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2, kSize / 2), kRenderRed);
    EXPECT_EQ(CameraTestDrawTrace(), std::vector<std::string>({"masked"}));
}

TEST_F(CameraRender, ClearFlagsDecideWhatIsCleared)
{
    Camera& camera = NewCamera();
    Material* green = MakeMaterial(MakeColorShader(0, 1, 0));
    // Green everywhere first.
    m_Device->Clear(7, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    camera.SetClearFlags(kClearNothing);
    RenderCamera(camera);
    EXPECT_EQ(At(1, 1), kRenderGreen) << "clear flags 4 clear nothing";

    camera.SetClearFlags(kClearDepthOnly);
    RenderCamera(camera);
    EXPECT_EQ(At(1, 1), kRenderGreen) << "clear flags 3 keep the colour";

    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    RenderCamera(camera);
    EXPECT_EQ(At(1, 1), kRenderBlue);
    (void)green;
}

TEST_F(CameraRender, ViewportLimitsDrawingAndClearing)
{
    Camera& camera = NewCamera();
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    AddRenderer("quad", Vector3f(0, 0, 1), red); // larger than the view
    m_Device->Clear(7, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 0.5f) << "the aspect follows the viewport";
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 4, kSize / 2), kRenderGreen) << "left half untouched";
    EXPECT_EQ(At(3 * kSize / 4, kSize / 2), kRenderRed);
}

TEST_F(CameraRender, NearerOpaqueObjectWinsAndQueuesDrawInOrder)
{
    Camera& camera = NewCamera();
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    Material* blue = MakeMaterial(MakeColorShader(0, 0, 1));
    Material* green = MakeMaterial(MakeColorShader(0, 1, 0, "\"Queue\"=\"Transparent\""));
    AddRenderer("far", Vector3f(0, 0, 8), red);
    AddRenderer("near", Vector3f(0, 0, 4), blue);
    AddRenderer("overlay", Vector3f(0, 0, 6), green);
    RenderCamera(camera);
    // Opaque front to back, then the transparent queue (tested against depth: hidden by "near").
    EXPECT_EQ(CameraTestDrawTrace(), std::vector<std::string>({"near", "far", "overlay"}));
    EXPECT_EQ(At(kSize / 2, kSize / 2), kRenderBlue);
}

TEST_F(CameraRender, ReplacementShaderDrawsOnlyObjectsWithTheTag)
{
    Camera& camera = NewCamera();
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0, "\"RenderType\"=\"Opaque\""));
    Material* blue = MakeMaterial(MakeColorShader(0, 0, 1));
    AddRenderer("tagged", Vector3f(-1, 0, 5), red);
    AddRenderer("plain", Vector3f(1.5f, 0, 5), blue);
    Shader* replacement = MakeColorShader(0, 1, 0, "\"RenderType\"=\"Opaque\"");
    ASSERT_TRUE(camera.RenderOnDemand(kRenderFlagSetRenderTarget, replacement, "RenderType"));
    EXPECT_EQ(CameraTestDrawTrace(), std::vector<std::string>({"tagged"}));
    // The replacement's pass draws with the object's own material values.
    EXPECT_EQ(At(kSize / 2 - 8, kSize / 2), kRenderRed);
    EXPECT_EQ(At(kSize / 2 + 12, kSize / 2), kRenderBackground);

    // Without a tag every object uses the replacement's first subshader.
    CameraTestDrawTrace().clear();
    ASSERT_TRUE(camera.RenderOnDemand(kRenderFlagSetRenderTarget, replacement, ""));
    EXPECT_EQ(CameraTestDrawTrace().size(), 2u);
}

TEST_F(CameraRender, TheFrameRendersCamerasByDepth)
{
    Camera& back = NewCamera();
    Camera& front = NewCamera();
    back.SetDepth(1);
    front.SetDepth(0);
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    AddRenderer("quad", Vector3f(0, 0, 5), red);
    // The depth-1 camera clears to blue after the depth-0 camera drew the quad.
    back.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    RenderCameras();
    EXPECT_EQ(At(kSize / 2, kSize / 2), kRenderRed) << "the last camera draws the quad again over its clear";
    EXPECT_EQ(At(0, 0), kRenderBlue);
    EXPECT_EQ(CameraTestDrawTrace().size(), 2u);
    ASSERT_NE(GetCurrentCamera(), nullptr);
}

TEST_F(CameraRender, BatchableDrawsOfOnePassGoOutAsOneMultiDraw)
{
    Camera& camera = NewCamera();
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    CameraTestRenderer& a = AddRenderer("a", Vector3f(-2, 0, 10), red);
    CameraTestRenderer& b = AddRenderer("b", Vector3f(2, 0, 10), red);
    a.SetCanBatch(true);
    b.SetCanBatch(true);
    RenderCamera(camera);
    EXPECT_EQ(a.multiDraws + b.multiDraws, 1);
    EXPECT_EQ(CameraTestDrawTrace().size(), 2u);
    EXPECT_EQ(At(kSize / 2 - 9, kSize / 2), kRenderRed);
    EXPECT_EQ(At(kSize / 2 + 9, kSize / 2), kRenderRed);
}

TEST_F(CameraRender, DepthOnlyDrawsOpaqueShadowCasterPasses)
{
    Camera& camera = NewCamera();
    Material* caster = MakeMaterial(MakeColorShader(0, 1, 0, "", "\"LightMode\"=\"ShadowCaster\""));
    Material* transparentCaster = MakeMaterial(MakeColorShader(0, 0, 1, "\"Queue\"=\"Transparent\"", "\"LightMode\"=\"ShadowCaster\""));
    Material* plain = MakeMaterial(MakeColorShader(1, 0, 0));
    AddRenderer("caster", Vector3f(-1.5f, 0, 5), caster);
    AddRenderer("transparent", Vector3f(1.5f, 0, 5), transparentCaster);
    AddRenderer("plain", Vector3f(0, 2, 5), plain);
    CameraTestRenderer& shadowsOnly = AddRenderer("shadowsOnly", Vector3f(0, -2, 5), caster);
    shadowsOnly.SetCastShadows(kShadowCastingShadowsOnly);

    CullingOutput output;
    camera.CullDefault(output);
    ASSERT_EQ(output.visibleObjects.size(), 4u);
    GetCameraManager().SetCurrentCamera(&camera);
    camera.SetupRenderWithCurrentMatrices(kRenderFlagSetRenderTarget);
    camera.ClearNoSkybox(false);
    RenderSceneDepthOnly(output, nullptr, -1);
    EXPECT_EQ(CameraTestDrawTrace(), std::vector<std::string>({"caster"}));
    EXPECT_EQ(At(kSize / 2 - 10, kSize / 2), kRenderGreen);
    EXPECT_EQ(At(kSize / 2 + 10, kSize / 2), kRenderBackground);

    // The replacement render over the same objects keeps the shadows-only one.
    CameraTestDrawTrace().clear();
    Shader* twoPass = MakeColorShader(1, 1, 0);
    RenderSceneWithReplacement(output, twoPass, "");
    EXPECT_EQ(CameraTestDrawTrace().size(), 4u);
}

TEST_F(CameraRender, SkyboxClearDrawsTheSkyBehindTheScene)
{
    Camera& camera = NewCamera();
    camera.SetClearFlags(kClearSkybox);
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    Material* sky = MakeMaterial(MakeColorShader(0, 1, 0));
    AddRenderer("quad", Vector3f(0, 0, 5), red);
    // Without a sky material the skybox clear is a plain colour clear.
    RenderCamera(camera);
    EXPECT_EQ(At(0, 0), kRenderBackground);

    Skybox* skybox = static_cast<Skybox*>(AddComponent(*camera.GetGameObjectPtr(), ClassID_Skybox));
    ASSERT_NE(skybox, nullptr);
    skybox->SetMaterial(sky);
    RenderCamera(camera);
    EXPECT_EQ(At(0, 0), kRenderGreen) << "the sphere covers the view";
    EXPECT_EQ(At(kSize - 1, kSize - 1), kRenderGreen);
    EXPECT_EQ(At(kSize / 2, kSize / 2), kRenderRed) << "the sky lies behind the scene";
    EXPECT_GT(GetSkyboxSphereVertexCount(), 1536);

    // A disabled component hands the choice back to the scene (none here).
    skybox->SetEnabled(false);
    EXPECT_EQ(GetCameraSkyboxMaterial(camera), nullptr);
}

TEST(Skybox, CubeAndSphereMeshes)
{
    const SkyboxVertex* cube = GetSkyboxCubeVertices();
    // Face +z: every vertex at z = 1; face -y (5): every vertex at y = -1.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(cube[i].z, 1.0f);
        EXPECT_EQ(cube[30 + i].y, -1.0f);
    }
    std::vector<SkyboxSphereVertex> sphere;
    BuildSkyboxSphere(sphere);
    ASSERT_GT(sphere.size(), 1536u);
    EXPECT_EQ(sphere.size() % 3, 0u);
    for (const SkyboxSphereVertex& v : sphere)
    {
        EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-5f);
        EXPECT_EQ(v.u, v.x);
        EXPECT_EQ(v.w, v.z);
    }
}

namespace
{
// Disables a camera the first time it is drawn.
class CameraDisablingRenderer : public CameraTestRenderer
{
public:
    CameraDisablingRenderer(Material* material, Camera* victim) : CameraTestRenderer("disabler", Vector3f(0, 0, 5), material), m_Victim(victim) {}
    void Render(int subset, const Quillon::ChannelAssigns& channels) override
    {
        CameraTestRenderer::Render(subset, channels);
        if (m_Victim != nullptr)
            m_Victim->SetEnabled(false);
        m_Victim = nullptr;
    }

private:
    Camera* m_Victim;
};
} // namespace

TEST_F(CameraRender, CamerasChangedDuringAFrameWaitForItsEnd)
{
    Camera& first = NewCamera();
    Camera& second = NewCamera();
    Camera& elsewhere = NewCamera();
    second.SetDepth(1);
    elsewhere.SetTargetDisplay(1);
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    m_Renderers.push_back(new CameraDisablingRenderer(red, &second));
    const std::vector<int>& onscreen = GetCameraManager().GetOnscreenCameras();
    RenderCameras();
    // The first camera drew and disabled the second, which stayed listed until the pass ended and
    // was then neither culled nor rendered; the camera on display 1 never rendered.
    EXPECT_EQ(CameraTestDrawTrace().size(), 1u);
    EXPECT_EQ(std::count(onscreen.begin(), onscreen.end(), second.GetInstanceID()), 0);
    EXPECT_EQ(std::count(onscreen.begin(), onscreen.end(), first.GetInstanceID()), 1);
    EXPECT_EQ(std::count(onscreen.begin(), onscreen.end(), elsewhere.GetInstanceID()), 1);
}

TEST_F(CameraRender, RenderPathMaterialNeedsEnoughPasses)
{
    LogCapture log;
    Shader* onePass = MakeColorShader(1, 0, 0);
    Shader* other = MakeColorShader(0, 1, 0);
    BuiltinShaderSettings settings;
    Material* slot = nullptr;
    EXPECT_EQ(GetRenderPathMaterial(settings, slot, 2), nullptr) << "no shader named: nothing";
    settings.m_Shader = PPtr<ShaderReference>(onePass->GetInstanceID());
    EXPECT_EQ(GetRenderPathMaterial(settings, slot, 2), nullptr);
    EXPECT_EQ(log.Count("This custom render path shader needs to have at least 2 passes."), 1);
    Material* made = GetRenderPathMaterial(settings, slot, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetShader(), onePass);
    settings.m_Shader = PPtr<ShaderReference>(other->GetInstanceID());
    EXPECT_EQ(GetRenderPathMaterial(settings, slot, 1), made) << "re-pointed, not remade";
    EXPECT_EQ(made->GetShader(), other);
    m_Materials.push_back(made);
}

namespace
{
// A one-frame renderer of a camera: out of the scene, counted when destroyed.
class CameraOneFrameRenderer : public CameraTestRenderer
{
public:
    CameraOneFrameRenderer(const char* name, const Vector3f& position, Material* material, int* destroyed)
        : CameraTestRenderer(name, position, material), m_Destroyed(destroyed)
    {
        GetRendererScene().RemoveRenderer(GetSceneHandle());
        SetSceneHandle(kInvalidSceneHandle);
    }
    void DestroyIntermediate() override
    {
        ++*m_Destroyed;
        delete this;
    }

private:
    int* m_Destroyed;
};
} // namespace

TEST_F(CameraRender, IntermediateRenderersDrawOnceThenGo)
{
    Camera& camera = NewCamera();
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    int destroyed = 0;
    camera.AddIntermediateRenderer(new CameraOneFrameRenderer("once", Vector3f(0, 0, 5), red, &destroyed));
    camera.AddIntermediateRenderer(new CameraOneFrameRenderer("behind", Vector3f(0, 0, -5), red, &destroyed));
    RenderCamera(camera);
    EXPECT_EQ(CameraTestDrawTrace(), std::vector<std::string>({"once"}));
    EXPECT_EQ(At(kSize / 2, kSize / 2), kRenderRed);
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty());
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2, kSize / 2), kRenderBackground);

    // One-frame renderers of the whole scene are drawn by every camera until the frame clears them.
    GetRendererScene().AddIntermediateRenderer(new CameraOneFrameRenderer("scene-wide", Vector3f(0, 0, 5), red, &destroyed));
    CameraTestDrawTrace().clear();
    RenderCamera(camera);
    RenderCamera(camera);
    EXPECT_EQ(CameraTestDrawTrace().size(), 2u);
    GetRendererScene().ClearIntermediateRenderers();
    EXPECT_EQ(destroyed, 3);
}
