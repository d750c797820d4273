// Realtime shadows read back from the GL ES device: a caster between a light and a receiving plane
// darkens the plane where the geometry puts the shadow, for directional (one, two and four cascades,
// close and stable fit, with and without the screen-space collector), spot and point lights, in the
// forward and deferred paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Camera/RenderLoopDeferred.h"
#include "Runtime/Camera/RenderLoopDeferredReflections.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/ShadowTestSupport.h"
#include "Tools/SampleData/ShadowShaders.h"

namespace
{
constexpr float kPi = 3.14159265f;

class ShadowForward : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        if (HasFatalFailure())
            return;
        m_SavedCaps = gGraphicsCaps;
        // The screen-space collector's shader is a built-in resource.
        std::string error;
        ASSERT_TRUE(m_Mount.Mount(&error)) << error;
        GetBuiltinResourceManager().InitializeResources();
        m_Quality = InstallShadowQuality(1, 20.0f, 1, 3);
        Shader* shader = KeepShader(ShadowedLitShaderText("Test/Shadowed", 1, 1, 1));
        m_Material = MakeMaterial(shader);
    }
    void TearDown() override
    {
        for (ShadowTestRenderer* r : m_Shadowed)
            delete r;
        m_Shadowed.clear();
        RemoveShadowQuality(m_Quality);
        if (m_Cookie != nullptr)
            DeleteObject(m_Cookie);
        m_Cookie = nullptr;
        gGraphicsCaps = m_SavedCaps;
        GetBuiltinResourceManager().UnloadAllResources();
        GetBuiltinResourceManager() = BuiltinResourceManager();
        m_Mount.Unmount();
        CameraGLESTest::TearDown();
    }

    Camera& NewCamera(int path = kRenderPathForward)
    {
        Camera& camera = MakeTestCamera();
        m_Objects.push_back(camera.GetGameObjectPtr());
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera.SetFar(60.0f);
        camera.SetRenderingPathValue(path);
        return camera;
    }

    // The scene: a plane facing the camera at z = 10 (8 x 8) and a 2 x 2 x 0.2 box at z = 7 left of the view centre.
    void BuildScene()
    {
        m_Shadowed.push_back(new ShadowTestRenderer("Plane", Vector3f(0, 0, 10), Vector3f(4, 4, 0), m_Material, false));
        m_Shadowed.push_back(new ShadowTestRenderer("Caster", Vector3f(-1.5f, 0, 7), Vector3f(1, 1, 0.1f), m_Material, true));
    }

    Light& NewLight(int type, const Vector3f& position, float yawDegrees, float intensity)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        m_Objects.push_back(go);
        Transform* t = static_cast<Transform*>(go->GetTransform());
        t->SetLocalPosition(position);
        t->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), yawDegrees * kPi / 180.0f));
        Light& light = *static_cast<Light*>(go->GetComponentExactClassID(ClassID_Light));
        light.SetType(type);
        light.SetColor(ColorRGBAf(1, 1, 1, 1));
        light.SetIntensity(intensity);
        light.SetRange(40.0f);
        light.SetSpotAngle(90.0f);
        light.SetShadowType(1);
        light.SetRenderMode(1);
        if (type == kLightSpot)
            light.SetCookie(WhiteCookie());
        return light;
    }

    Texture2D* WhiteCookie()
    {
        if (m_Cookie == nullptr)
            m_Cookie = MakeWhiteTexture();
        return m_Cookie;
    }

    int Red(int x, int y) { return int(At(x, y) & 0xFF); }

    BuiltinResourceFileMount m_Mount;
    QualitySettings* m_Quality = nullptr;
    GraphicsCaps m_SavedCaps;
    Material* m_Material = nullptr;
    Texture2D* m_Cookie = nullptr;
    std::vector<ShadowTestRenderer*> m_Shadowed;
};

// On the plane: x = 0.5 lies in the caster's shadow for every light below, x = 3 is lit. Pixel columns
// of those points (fov 60, plane at z = 10): 34 and 48; the caster itself covers columns 20 to 30.
constexpr int kShadowColumn = 31, kLitColumn = 48, kRow = 32;

TEST_F(ShadowForward, DirectionalShadowFallsBehindTheCaster)
{
    struct Case
    {
        const char* name;
        bool collector;
        int cascades;
        int projection;
    };
    const Case cases[] = {
        {"one cascade, stable fit", false, 1, 1},  {"one cascade, close fit", false, 1, 0},
        {"collector, one cascade", true, 1, 1},    {"collector, two cascades, stable", true, 2, 1},
        {"collector, four cascades, stable", true, 4, 1}, {"collector, two cascades, close", true, 2, 0},
        {"collector, four cascades, close", true, 4, 0},
    };
    Camera& camera = NewCamera();
    BuildScene();
    Light& light = NewLight(kLightDirectional, Vector3f(0, 0, 0), 30.0f, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gGraphicsCaps.hasShadowCollectorPass = c.collector;
        QualitySetting& q = m_Quality->GetLevels()[size_t(m_Quality->GetQualityLevel())];
        q.shadowCascades = c.cascades;
        q.shadowProjection = c.projection;
        light.SetShadowType(1);
        RenderCamera(camera);
        // Lit: 0.866 diffuse plus 0.2 ambient saturates; shadowed: the ambient alone (0.2 x 255).
        EXPECT_NEAR(Red(kShadowColumn, kRow), 51, 3);
        EXPECT_GE(Red(kLitColumn, kRow), 250);
        // Above and below the caster's shadow the plane is lit.
        EXPECT_GE(Red(kShadowColumn, kRow + 12), 250);
        EXPECT_GE(Red(kShadowColumn, kRow - 12), 250);
        light.SetShadowType(0);
        RenderCamera(camera);
        EXPECT_GE(Red(kShadowColumn, kRow), 250) << "without shadows the plane is lit";
    }
}

TEST_F(ShadowForward, LocalLightShadowsFallAwayFromTheLight)
{
    m_Quality->GetLevels()[size_t(m_Quality->GetQualityLevel())].pixelLightCount = 4;
    Camera& camera = NewCamera();
    BuildScene();
    for (int type : {kLightSpot, kLightPoint})
    {
        SCOPED_TRACE(type == kLightSpot ? "spot" : "point");
        // From (-5.5, 0, 0) the caster's shadow covers x -1.2 .. 1.6 of the plane.
        Light& light = NewLight(type, Vector3f(-5.5f, 0, 0), 28.8f, 8.0f);
        RenderCamera(camera);
        const int shadowed = Red(kShadowColumn, kRow), lit = Red(kLitColumn, kRow);
        EXPECT_NEAR(shadowed, 51, 3);
        EXPECT_GE(lit, 90);
        light.SetShadowType(0);
        RenderCamera(camera);
        EXPECT_GE(Red(kShadowColumn, kRow), 90) << "without shadows the light reaches the plane";
        light.SetEnabled(false);
    }
}
// A camera's one-frame caster out of the view: with no receiver in view no shadow map is drawn, and
// the render still ends with the casters culled, before the one-frame renderer is destroyed (the
// culling reads it).
class OneFrameCaster : public ShadowTestRenderer
{
public:
    OneFrameCaster(const Vector3f& centre, Material* material, const CullingOutput& output, int& destroyed, bool& culledFirst)
        : ShadowTestRenderer("OneFrameCaster", centre, Vector3f(1, 1, 0.1f), material, true), m_Output(output),
          m_Destroyed(destroyed), m_CulledFirst(culledFirst)
    {
        GetRendererScene().RemoveRenderer(GetSceneHandle());
        SetSceneHandle(kInvalidSceneHandle);
    }
    void DestroyIntermediate() override
    {
        ++m_Destroyed;
        m_CulledFirst = m_Output.shadows != nullptr && !m_Output.shadows->lights.empty();
        if (m_Output.shadows != nullptr)
            for (const ShadowedLightCull* light : m_Output.shadows->lights)
                m_CulledFirst = m_CulledFirst && light->fence.IsEmpty();
        delete this;
    }

private:
    const CullingOutput& m_Output;
    int& m_Destroyed;
    bool& m_CulledFirst;
};

TEST_F(ShadowForward, AOneFrameCasterOutOfViewIsCulledBeforeItGoes)
{
    // The casters are culled on the job queue, as in the player.
    const bool ownQueue = !JobQueueExists();
    if (ownQueue)
        CreateJobQueue();
    Camera& camera = NewCamera();
    NewLight(kLightDirectional, Vector3f(0, 0, 0), 30.0f, 1.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        int destroyed = 0;
        bool culledFirst = false;
        CullingOutput output;
        camera.AddIntermediateRenderer(new OneFrameCaster(Vector3f(0, 0, -5), m_Material, output, destroyed, culledFirst));
        camera.CullDefault(output);
        EXPECT_TRUE(output.shadows != nullptr && !output.shadows->lights.empty()) << "the light is shadowed";
        camera.Render(output, nullptr, kRenderFlagSetRenderTarget);
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(culledFirst) << "the caster culling was left running past the render";
    }
    if (ownQueue)
        DestroyJobQueue();
}

// The deferred light pass samples the same shadows of spot and directional lights: the built-in deferred
// shading shader over the G-buffer of the shadowed surface gives the forward path's pixels.
class ShadowDeferred : public ShadowForward
{
protected:
    void SetUp() override
    {
        ShadowForward::SetUp();
        if (HasFatalFailure())
            return;
        RegisterGraphicsSettingsClass();
        m_Settings = static_cast<GraphicsSettings*>(ProduceObject(ClassID_GraphicsSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kGraphicsSettings, m_Settings);
        Shader* builtin =
            dynamic_object_cast<Shader>(GetBuiltinResourceManager().GetResource(ClassID_Shader, "Internal-DeferredShading.shader"));
        ASSERT_NE(builtin, nullptr);
        m_Settings->GetDeferred().m_Shader = PPtr<ShaderReference>(builtin->GetInstanceID());
    }
    void TearDown() override
    {
        ForgetDeferredShadingMaterial();
        ForgetDeferredReflectionsMaterial();
        SetManagerInSlot(kGraphicsSettings, nullptr);
        if (m_Settings != nullptr)
            DeleteObject(m_Settings);
        ShadowForward::TearDown();
    }
    GraphicsSettings* m_Settings = nullptr;
};

TEST_F(ShadowDeferred, LightPassShadowsMatchTheForwardPath)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    m_Quality->GetLevels()[size_t(m_Quality->GetQualityLevel())].pixelLightCount = 4;
    Camera& forward = NewCamera(kRenderPathForward);
    Camera& deferred = NewCamera(kRenderPathDeferredShading);
    BuildScene();
    struct Case
    {
        const char* name;
        int type;
        bool collector;
    };
    const Case cases[] = {{"directional", kLightDirectional, false}, {"directional, collector", kLightDirectional, true},
                          {"spot", kLightSpot, false}, {"point", kLightPoint, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gGraphicsCaps.hasShadowCollectorPass = c.collector;
        Light& light = c.type == kLightDirectional ? NewLight(kLightDirectional, Vector3f(0, 0, 0), 30.0f, 1.0f)
                                                   : NewLight(c.type, Vector3f(-5.5f, 0, 0), 28.8f, 8.0f);
        RenderCamera(forward);
        const int shadowed = Red(kShadowColumn, kRow), lit = Red(kLitColumn, kRow);
        RenderCamera(deferred);
        EXPECT_NEAR(Red(kShadowColumn, kRow), shadowed, 6);
        EXPECT_NEAR(Red(kLitColumn, kRow), lit, 6);
        EXPECT_NEAR(Red(kShadowColumn, kRow), 51, 6) << "the ambient alone in the shadow";
        light.SetShadowType(0);
        RenderCamera(deferred);
        EXPECT_GE(Red(kShadowColumn, kRow), std::min(lit, 90)) << "without shadows the light reaches the plane";
        light.SetEnabled(false);
    }
}
} // namespace

namespace
{
// The lit shader without its deferred pass: objects drawn with it are left to the forward pass
// that follows the deferred light pass.
std::string ForwardOnlyShadowedShaderText()
{
    std::string text = ShadowedLitShaderText("Test/ShadowedForwardOnly", 1, 1, 1);
    const size_t tag = text.find("\"LightMode\"=\"Deferred\"");
    const size_t begin = text.rfind("  Pass {", tag);
    const size_t end = text.find("\n  }\n", tag);
    if (tag == std::string::npos || begin == std::string::npos || end == std::string::npos)
        return std::string();
    text.erase(begin, end + 5 - begin);
    return text;
}

// A light's map drawn in the deferred light pass is kept in the camera's cache when objects drawn
// forward afterwards receive shadows: the casters are drawn into it once per render.
TEST_F(ShadowDeferred, TheLightPassSharesItsMapWithForwardReceivers)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    m_Quality->GetLevels()[size_t(m_Quality->GetQualityLevel())].pixelLightCount = 4;
    Camera& deferred = NewCamera(kRenderPathDeferredShading);
    BuildScene();
    Shader* forwardOnly = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    const std::string text = ForwardOnlyShadowedShaderText();
    ASSERT_FALSE(text.empty());
    forwardOnly->SetScript(text);
    m_Shaders.push_back(forwardOnly);
    Material* forwardMaterial = MakeMaterial(forwardOnly);
    ShadowTestRenderer& caster = *m_Shadowed[1];
    struct Case
    {
        const char* name;
        int type;
        bool collector;
        int expectedDraws; // the caster's own draw and its shadow-map draws
    };
    // A directional light's cascades without the collector are drawn again by the forward pass.
    const Case cases[] = {{"spot", kLightSpot, false, 2},
                          {"point", kLightPoint, false, 2},
                          {"directional, collector", kLightDirectional, true, 2},
                          {"directional", kLightDirectional, false, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gGraphicsCaps.hasShadowCollectorPass = c.collector;
        Light& light = c.type == kLightDirectional ? NewLight(kLightDirectional, Vector3f(0, 0, 0), 30.0f, 1.0f)
                                                   : NewLight(c.type, Vector3f(-5.5f, 0, 0), 28.8f, 8.0f);
        // Only deferred receivers: the map goes back to the pool after the light.
        caster.draws = 0;
        RenderCamera(deferred);
        const int deferredOnly = caster.draws;
        // A forward receiver beside the plane.
        ShadowTestRenderer* forwardPlane = new ShadowTestRenderer("ForwardPlane", Vector3f(3, 3, 9.5f), Vector3f(1, 1, 0), forwardMaterial, false);
        m_Shadowed.push_back(forwardPlane);
        caster.draws = 0;
        RenderCamera(deferred);
        EXPECT_EQ(caster.draws, c.expectedDraws) << "alone the light pass drew " << deferredOnly;
        EXPECT_GT(forwardPlane->draws, 0);
        EXPECT_NEAR(Red(kShadowColumn, kRow), 51, 6) << "the deferred plane is still shadowed";
        m_Shadowed.pop_back();
        delete forwardPlane;
        light.SetEnabled(false);
    }
}
} // namespace
