// The deferred shading path on GL ES: a lit quad drawn through the G-buffer, the light pass and the
// final pass gives the pixels the forward path gives, for a directional and for a point light;
// objects without a deferred pass come back to the forward path; the G-buffer marks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLoopDeferred.h"
#include "Runtime/Camera/RenderLoopDeferredReflections.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/GLES/ShaderText.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SampleData/BuiltinResources.h"

namespace
{
// The vertex program of both light shaders: the light's volume (or full-screen quad) and the view ray
// towards each pixel; the fragment program follows.
const char* const kDeferredTestLightVertex = R"("!!GLES3#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
uniform highp mat4 _Object2World;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightAsQuad;
in highp vec3 in_NORMAL0;
out highp vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    ray = mix((_WorldToCamera * (_Object2World * in_POSITION0)).xyz, in_NORMAL0, _LightAsQuad.x);
}
#endif
#ifdef FRAGMENT
#version 300 es
)";

// The lighting both paths compute: colour x light colour x cosine x attenuation, where a point
// light's attenuation is 1 - |light matrix x position|^2 and a directional light's is 1.
const char* const kDeferredTestLighting = R"(
highp vec3 TestLight(highp vec3 albedo, highp vec3 normal, highp vec3 worldPos, highp vec4 lightPos, highp vec3 lightColor, highp mat4 lightMatrix)
{
    highp vec3 toLight = normalize(lightPos.xyz - worldPos * lightPos.w);
    highp float atten = 1.0;
    if (lightPos.w != 0.0)
    {
        highp vec3 lc = (lightMatrix * vec4(worldPos, 1.0)).xyz;
        atten = max(0.0, 1.0 - dot(lc, lc));
    }
    return albedo * lightColor * max(0.0, dot(normal, toLight)) * atten;
}
)";

std::string DeferredTestProgram(const std::string& fragment)
{
    return "\"" + GLES3ProgramText(kMvpWorldPosVertexStage, "#version 300 es\n" + fragment) + "\"";
}

std::string DeferredTestPass(const std::string& state, const std::string& program)
{
    return "    Pass {\n" + state + "\n      Program \"vp\" { SubProgram \"gles3 \" { " + program + " } }\n      Program \"fp\" { SubProgram \"gles3 \" { " +
           program + " } }\n    }\n";
}

// A surface of colour (0.8, 0.6, 0.4) facing -z: forward base and additional passes, a shadow caster
// for the depth texture, and (unless left out) a deferred pass that fills the G-buffer.
std::string DeferredTestSurfaceShader(bool withDeferredPass, bool withForwardPasses = true)
{
    const std::string lit = std::string(kDeferredTestLighting) + R"(
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
in highp vec3 worldPos;
out mediump vec4 fragColor;
void main() { fragColor = vec4(TestLight(vec3(0.8, 0.6, 0.4), vec3(0.0, 0.0, -1.0), worldPos, _WorldSpaceLightPos0, _LightColor0.rgb, _LightMatrix0), 1.0); }
)";
    const std::string black = "out mediump vec4 fragColor;\nvoid main() { fragColor = vec4(0.0, 0.0, 0.0, 1.0); }\n";
    const std::string gbuffer = R"(
layout(location = 0) out mediump vec4 gb0;
layout(location = 1) out mediump vec4 gb1;
layout(location = 2) out mediump vec4 gb2;
layout(location = 3) out mediump vec4 gb3;
in highp vec3 worldPos;
uniform highp vec4 _TestLinearLightBuffer;
void main()
{
    gb0 = vec4(0.8, 0.6, 0.4, 1.0); gb1 = vec4(0.0); gb2 = vec4(0.5, 0.5, 0.0, 1.0);
    gb3 = _TestLinearLightBuffer.x > 0.5 ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(1.0);
}
)";
    std::string text = "Shader \"Test/DeferredSurface\" {\n  SubShader {\n";
    if (withForwardPasses)
    {
        text += DeferredTestPass("      Tags { \"LightMode\"=\"ForwardBase\" }\n      Cull Off ZTest LEqual ZWrite On", DeferredTestProgram(lit));
        text += DeferredTestPass("      Tags { \"LightMode\"=\"ForwardAdd\" }\n      Cull Off ZTest LEqual ZWrite Off Blend One One",
                                 DeferredTestProgram(lit));
    }
    text += DeferredTestPass("      Tags { \"LightMode\"=\"ShadowCaster\" }\n      Cull Off ZTest LEqual ZWrite On", DeferredTestProgram(black));
    if (withDeferredPass)
        text += DeferredTestPass("      Tags { \"LightMode\"=\"Deferred\" }\n      Cull Off ZTest LEqual ZWrite On", DeferredTestProgram(gbuffer));
    return text + "  }\n}";
}

// The render-path shader: pass 0 lights one light from the G-buffer and the depth texture into the
// light buffer (exp2-encoded in low dynamic range), pass 1 decodes the light buffer into the target
// where the G-buffer covered the pixel.
std::string DeferredTestLightShader()
{
    const std::string light = std::string(kDeferredTestLightVertex) + kDeferredTestLighting + R"(
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _TestLinearLightBuffer;
in highp vec3 ray;
out mediump vec4 fragColor;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraGBufferTexture0, 0));
    highp vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    highp vec3 normal = texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 worldPos = (_CameraToWorld * vec4(ray * (eye / ray.z), 1.0)).xyz;
    highp vec3 light = TestLight(albedo, normal, worldPos, _WorldSpaceLightPos0, _LightColor.rgb, _LightMatrix0);
    fragColor = vec4(_TestLinearLightBuffer.x > 0.5 ? light : exp2(-light), 1.0);
}
#endif
")";
    const std::string final = R"("!!GLES3#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
#version 300 es
uniform sampler2D _LightBuffer;
in highp vec2 uv;
out mediump vec4 fragColor;
void main() { fragColor = vec4(-log2(texture(_LightBuffer, uv).rgb), 1.0); }
#endif
")";
    auto pass = [](const std::string& state, const std::string& program) {
        return "    Pass {\n      " + state + "\n      Program \"vp\" { SubProgram \"gles3 \" { " + program +
               " } }\n      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n    }\n";
    };
    return "Shader \"Hidden/Test-DeferredShading\" {\n  Properties { _SrcBlend (\"\", Float) = 1 _DstBlend (\"\", Float) = 1 }\n  SubShader {\n" +
           pass("ZWrite Off Blend [_SrcBlend] [_DstBlend]", light) +
           pass("ZTest Always ZWrite Off Cull Off Stencil { Ref [_StencilNonBackground] ReadMask [_StencilNonBackground] Comp Equal }", final) +
           "  }\n}";
}
} // namespace

class DeferredShading : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterGraphicsSettingsClass();
        m_Settings = static_cast<GraphicsSettings*>(ProduceObject(ClassID_GraphicsSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kGraphicsSettings, m_Settings);
        m_Settings->GetDeferred().m_Shader = PPtr<ShaderReference>(NewShader(DeferredTestLightShader())->GetInstanceID());
    }
    void TearDown() override
    {
        ForgetDeferredShadingMaterial();
        SetManagerInSlot(kGraphicsSettings, nullptr);
        if (m_Settings != nullptr)
            DeleteObject(m_Settings);
        for (RenderTexture* texture : m_Textures)
            DeleteObject(texture);
        CameraGLESTest::TearDown();
    }
    Shader* NewShader(const std::string& text)
    {
        return KeepShader(text);
    }
    Camera& NewCamera(int path)
    {
        Camera& camera = MakeTestCamera();
        m_Objects.push_back(camera.GetGameObjectPtr());
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.2f, 0.3f, 0.5f, 1.0f));
        camera.SetRenderingPathValue(path);
        RenderTexture* target =
            static_cast<RenderTexture*>(ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
        target->SetWidth(kSize);
        target->SetHeight(kSize);
        target->SetDepthFormat(2);
        target->PostLoad(kPostLoadCreated);
        m_Textures.push_back(target);
        camera.SetTargetTexture(target);
        return camera;
    }
    Light& NewLight(int type, const Vector3f& position, float yawDegrees, float range)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        m_Objects.push_back(go);
        Transform* transform = static_cast<Transform*>(go->GetTransform());
        transform->SetPosition(position);
        transform->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), yawDegrees * 3.14159265f / 180.0f));
        Light& light = *static_cast<Light*>(go->GetComponentExactClassID(ClassID_Light));
        light.SetType(type);
        light.SetRange(range);
        light.SetColor(ColorRGBAf(1, 1, 1, 1));
        light.SetRenderMode(1);
        return light;
    }
    // The same scene through both paths: the pixels at a few places, forward then deferred.
    void ExpectSamePixels(Camera& forward, Camera& deferred, const char* what)
    {
        const int spots[4][2] = {{32, 32}, {24, 40}, {40, 24}, {2, 2}};
        RenderCamera(forward);
        uint32_t want[4];
        for (int i = 0; i < 4; ++i)
            want[i] = At(spots[i][0], spots[i][1]);
        RenderCamera(deferred);
        for (int i = 0; i < 4; ++i)
        {
            const uint32_t got = At(spots[i][0], spots[i][1]);
            for (int c = 0; c < 3; ++c)
            {
                const int g = int((got >> (8 * c)) & 0xFF), w = int((want[i] >> (8 * c)) & 0xFF);
                EXPECT_LE(std::abs(g - w), 3) << what << " at (" << spots[i][0] << ", " << spots[i][1] << ") channel " << c << " got " << g
                                              << " want " << w;
            }
        }
    }

    GraphicsSettings* m_Settings = nullptr;
    std::vector<RenderTexture*> m_Textures;
};

TEST_F(DeferredShading, LitSurfaceMatchesTheForwardPath)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& forward = NewCamera(kRenderPathForward);
    Camera& deferred = NewCamera(kRenderPathDeferredShading);
    ASSERT_EQ(deferred.GetRenderingPath(), kRenderPathDeferredShading);
    // Quads at z = 5 (only part of the view covered, so background pixels are compared too).
    AddRenderer("Lit", Vector3f(0, 0, 5), MakeMaterial(NewShader(DeferredTestSurfaceShader(true))));

    // A directional light turned 60 degrees: cosine 0.5.
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), 60.0f, 10.0f);
    ExpectSamePixels(forward, deferred, "directional");
    RenderCamera(deferred);
    const uint32_t centre = At(32, 32);
    EXPECT_LE(std::abs(int(centre & 0xFF) - 102), 3) << "half of 0.8 x 255";
    // The light comes through the G-buffer: a surface with nothing but a deferred pass is lit the same.
    m_Renderers[0]->SetPosition(Vector3f(0, 0, 50));
    AddRenderer("DeferredOnly", Vector3f(0, 0, 5), MakeMaterial(NewShader(DeferredTestSurfaceShader(true, false))));
    RenderCamera(deferred);
    EXPECT_EQ(At(32, 32), centre);
    m_Renderers[1]->SetPosition(Vector3f(0, 0, 50));
    m_Renderers[0]->SetPosition(Vector3f(0, 0, 5));

    // A point light 2 in front of the quad, range 4: attenuation falls off across the quad.
    sun.GetGameObjectPtr()->SetActive(false);
    NewLight(kLightPoint, Vector3f(0.3f, 0.2f, 3), 0.0f, 4.0f);
    ExpectSamePixels(forward, deferred, "point");
    RenderCamera(deferred);
    EXPECT_GT(At(32, 32) & 0xFF, 100u);

    // In high dynamic range the camera target is the light buffer: the lights add into it and no
    // final pass runs.
    if (!gGraphicsCaps.supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()])
        return;
    deferred.SetHDR(true);
    SetGlobalShaderVector("_TestLinearLightBuffer", Vector4f(1, 1, 1, 1));
    sun.GetGameObjectPtr()->SetActive(true);
    ExpectSamePixels(forward, deferred, "point and directional, high dynamic range");
    SetGlobalShaderVector("_TestLinearLightBuffer", Vector4f(0, 0, 0, 0));
}

// With the built-in resources loaded, spot and point lights draw their volume meshes: marked in the
// stencil when the volume lies between the planes, back faces with depth Greater when the camera is
// inside it. The pixels still match the forward path.
class DeferredShadingVolumes : public DeferredShading
{
protected:
    void SetUp() override
    {
        DeferredShading::SetUp();
        if (HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(m_Mount.Mount(&error)) << error;
        GetBuiltinResourceManager().InitializeResources();
    }
    void TearDown() override
    {
        GetBuiltinResourceManager().UnloadAllResources();
        GetBuiltinResourceManager() = BuiltinResourceManager();
        m_Mount.Unmount();
        DeferredShading::TearDown();
    }
    BuiltinResourceFileMount m_Mount;
};

TEST_F(DeferredShadingVolumes, LightVolumesMatchTheForwardPath)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& forward = NewCamera(kRenderPathForward);
    Camera& deferred = NewCamera(kRenderPathDeferredShading);
    AddRenderer("Lit", Vector3f(0, 0, 5), MakeMaterial(NewShader(DeferredTestSurfaceShader(true))));

    // A point light whose volume lies wholly between the planes: the stencil mark path.
    Light& away = NewLight(kLightPoint, Vector3f(0.3f, 0.2f, 4), 0.0f, 2.5f);
    ExpectSamePixels(forward, deferred, "point volume between the planes");
    RenderCamera(deferred);
    EXPECT_GT(At(32, 32) & 0xFF, 100u);
    away.GetGameObjectPtr()->SetActive(false);

    // The camera inside a point light's volume.
    Light& around = NewLight(kLightPoint, Vector3f(0.3f, 0.2f, 1), 0.0f, 5.0f);
    ExpectSamePixels(forward, deferred, "camera inside the point volume");
    RenderCamera(deferred);
    EXPECT_GT(At(32, 32) & 0xFF, 30u);
    around.GetGameObjectPtr()->SetActive(false);

    // A spot light's pyramid, its cone narrower than the quad.
    Light& spot = NewLight(kLightSpot, Vector3f(0, 0, 2), 0.0f, 6.0f);
    spot.SetSpotAngle(40.0f);
    ExpectSamePixels(forward, deferred, "spot pyramid");
}

// The built-in deferred shading shader lights a surface whose forward passes light it the way the
// built-in one does (Lambert, the engine's attenuation curve for point lights) to the same pixels.
class BuiltinDeferredShading : public DeferredShadingVolumes
{
protected:
    void SetUp() override
    {
        DeferredShadingVolumes::SetUp();
        if (HasFatalFailure())
            return;
        Shader* builtin =
            dynamic_object_cast<Shader>(GetBuiltinResourceManager().GetResource(ClassID_Shader, "Internal-DeferredShading.shader"));
        ASSERT_NE(builtin, nullptr);
        ASSERT_TRUE(builtin->IsSupported());
        m_Settings->GetDeferred().m_Shader = PPtr<ShaderReference>(builtin->GetInstanceID());
        Shader* reflections =
            dynamic_object_cast<Shader>(GetBuiltinResourceManager().GetResource(ClassID_Shader, "Internal-DeferredReflections.shader"));
        ASSERT_NE(reflections, nullptr);
        ASSERT_TRUE(reflections->IsSupported());
        m_Settings->GetDeferredReflections().m_Shader = PPtr<ShaderReference>(reflections->GetInstanceID());
    }
    void TearDown() override
    {
        ForgetDeferredReflectionsMaterial();
        DeferredShadingVolumes::TearDown();
    }
    // Forward passes with the built-in lighting; a deferred pass filling the G-buffer the built-in shader
    // reads (light buffer start: exp2(-0) in low dynamic range, 0 in high).
    static std::string SurfaceShader()
    {
        const std::string lit = R"(
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
in highp vec3 worldPos;
out mediump vec4 fragColor;
highp float LightAttenuation(highp float t)
{
    if (t > 1.0)
        return 0.0;
    highp float a = 1.0 / (1.0 + 25.0 * t);
    return t < 0.64 ? a : a * (1.0 - (t - 0.64) / 0.36);
}
void main()
{
    highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w);
    highp vec3 lc = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : LightAttenuation(dot(lc, lc));
    fragColor = vec4(vec3(0.8, 0.6, 0.4) * _LightColor0.rgb * max(0.0, dot(vec3(0.0, 0.0, -1.0), toLight)) * atten, 1.0);
}
)";
        const std::string gbuffer = R"(
layout(location = 0) out mediump vec4 gb0;
layout(location = 1) out mediump vec4 gb1;
layout(location = 2) out mediump vec4 gb2;
layout(location = 3) out mediump vec4 gb3;
in highp vec3 worldPos;
uniform highp vec4 _TestLinearLightBuffer;
void main()
{
    gb0 = vec4(0.8, 0.6, 0.4, 1.0); gb1 = vec4(0.0); gb2 = vec4(0.5, 0.5, 0.0, 1.0);
    gb3 = _TestLinearLightBuffer.x > 0.5 ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(1.0);
}
)";
        const std::string black = "out mediump vec4 fragColor;\nvoid main() { fragColor = vec4(0.0, 0.0, 0.0, 1.0); }\n";
        return "Shader \"Test/BuiltinDeferredSurface\" {\n  SubShader {\n" +
               DeferredTestPass("      Tags { \"LightMode\"=\"ForwardBase\" }\n      Cull Off ZTest LEqual ZWrite On", DeferredTestProgram(lit)) +
               DeferredTestPass("      Tags { \"LightMode\"=\"ForwardAdd\" }\n      Cull Off ZTest LEqual ZWrite Off Blend One One",
                                DeferredTestProgram(lit)) +
               DeferredTestPass("      Tags { \"LightMode\"=\"ShadowCaster\" }\n      Cull Off ZTest LEqual ZWrite On", DeferredTestProgram(black)) +
               DeferredTestPass("      Tags { \"LightMode\"=\"Deferred\" }\n      Cull Off ZTest LEqual ZWrite On", DeferredTestProgram(gbuffer)) +
               "  }\n}";
    }
};

TEST_F(BuiltinDeferredShading, LightsLikeTheForwardPath)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& forward = NewCamera(kRenderPathForward);
    Camera& deferred = NewCamera(kRenderPathDeferredShading);
    AddRenderer("Lit", Vector3f(0, 0, 5), MakeMaterial(NewShader(SurfaceShader())));

    LogCapture log;
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), 60.0f, 10.0f);
    ExpectSamePixels(forward, deferred, "directional");
    // The surface has no specular colour: the built-in reflections leave it as it is.
    EXPECT_FALSE(log.Contains("Failed to create deferred reflections materials"));
    RenderCamera(deferred);
    EXPECT_LE(std::abs(int(At(32, 32) & 0xFF) - 102), 3) << "half of 0.8 x 255";

    sun.GetGameObjectPtr()->SetActive(false);
    NewLight(kLightPoint, Vector3f(0.3f, 0.2f, 3), 0.0f, 4.0f);
    ExpectSamePixels(forward, deferred, "point");
    RenderCamera(deferred);
    EXPECT_GT(At(32, 32) & 0xFF, 15u);

    if (!gGraphicsCaps.supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()])
        return;
    deferred.SetHDR(true);
    SetGlobalShaderVector("_TestLinearLightBuffer", Vector4f(1, 1, 1, 1));
    sun.GetGameObjectPtr()->SetActive(true);
    ExpectSamePixels(forward, deferred, "point and directional, high dynamic range");
    SetGlobalShaderVector("_TestLinearLightBuffer", Vector4f(0, 0, 0, 0));
}

// A deferred camera on the window's buffers draws through a temporary with its own depth and copies
// the result to the screen; the pixels are those of a forward camera on the screen. A camera that
// covers part of the screen is cleared and copied there only.
TEST_F(DeferredShadingVolumes, OnTheBackBufferThroughAnIntermediateTarget)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& forward = NewCamera(kRenderPathForward);
    Camera& deferred = NewCamera(kRenderPathDeferredShading);
    forward.SetTargetTexture(nullptr);
    deferred.SetTargetTexture(nullptr);
    ASSERT_TRUE(deferred.NeedsIntermediateTarget());
    AddRenderer("Lit", Vector3f(0, 0, 5), MakeMaterial(NewShader(DeferredTestSurfaceShader(true))));
    NewLight(kLightPoint, Vector3f(0.3f, 0.2f, 3), 0.0f, 4.0f);
    ExpectSamePixels(forward, deferred, "point light on the screen");
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u);

    // The left half of the screen: the right half keeps what was there.
    GetGfxDevice().Clear(3, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    deferred.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    RenderCamera(deferred);
    EXPECT_EQ(At(48, 32) & 0xFFFFFFu, CameraTestRGBA(0, 255, 0) & 0xFFFFFFu);
    EXPECT_EQ(At(2, 2) & 0xFFFFFFu, CameraTestRGBA(51, 76, 128) & 0xFFFFFFu);
    EXPECT_GT(At(16, 32) & 0xFF, 60u) << "the lit quad";
}

// A camera covering part of its target texture draws through a temporary of its own size, copied into
// place: the deferred image lands where the forward one does and the rest of the texture keeps its
// contents.
TEST_F(DeferredShadingVolumes, PartOfATargetTexture)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& forward = NewCamera(kRenderPathForward);
    Camera& deferred = NewCamera(kRenderPathDeferredShading);
    AddRenderer("Lit", Vector3f(0, 0, 5), MakeMaterial(NewShader(DeferredTestSurfaceShader(true))));
    NewLight(kLightPoint, Vector3f(0.3f, 0.2f, 3), 0.0f, 4.0f);
    for (const Rectf& rect : {Rectf(0, 0, 0.5f, 1), Rectf(0.5f, 0.25f, 0.5f, 0.75f)})
    {
        for (Camera* camera : {&forward, &deferred})
        {
            camera->SetNormalizedViewportRect(rect);
            RenderTexture::SetActive(camera->GetTargetTexture());
            GetGfxDevice().Clear(7, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        }
        const int spots[4][2] = {{int(64 * rect.x) + 16, 40}, {int(64 * rect.x) + 8, 24}, {int(64 * rect.x) + 24, 44}, {rect.x > 0 ? 8 : 56, 40}};
        RenderCamera(forward);
        uint32_t want[4];
        for (int i = 0; i < 4; ++i)
            want[i] = At(spots[i][0], spots[i][1]);
        RenderCamera(deferred);
        for (int i = 0; i < 4; ++i)
        {
            const uint32_t got = At(spots[i][0], spots[i][1]);
            for (int c = 0; c < 3; ++c)
                EXPECT_LE(std::abs(int((got >> (8 * c)) & 0xFF) - int((want[i] >> (8 * c)) & 0xFF)), 3)
                    << "rect x " << rect.x << " at (" << spots[i][0] << ", " << spots[i][1] << ") channel " << c << " got " << std::hex << got << " want " << want[i] << std::dec;
        }
        EXPECT_EQ(At(spots[3][0], spots[3][1]) & 0xFFFFFFu, CameraTestRGBA(0, 255, 0) & 0xFFFFFFu) << "outside the camera, rect x " << rect.x;
    }
}

// An object whose shader has no deferred pass is drawn by the forward pass after the G-buffer, with
// the forward lighting; depth from the G-buffer pass still hides it behind nearer deferred objects.
TEST_F(DeferredShading, ObjectsWithoutDeferredPassGoToTheForwardPath)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& forward = NewCamera(kRenderPathForward);
    Camera& deferred = NewCamera(kRenderPathDeferredShading);
    AddRenderer("Deferred", Vector3f(-0.5f, 0, 5), MakeMaterial(NewShader(DeferredTestSurfaceShader(true))));
    AddRenderer("ForwardOnly", Vector3f(0.5f, 0, 6), MakeMaterial(NewShader(DeferredTestSurfaceShader(false))));
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), 60.0f, 10.0f);
    ExpectSamePixels(forward, deferred, "mixed");

    // A light that leaves out the deferred object's layer: the layer's stencil bit keeps the light
    // off it, as the forward path leaves it unlit.
    m_Renderers[0]->SetLayer(3);
    sun.SetCullingMask(~(1u << 3));
    ExpectSamePixels(forward, deferred, "excluded layer");
    RenderCamera(deferred);
    EXPECT_EQ(At(24, 32) & 0xFFFFFFu, 0u) << "the deferred quad is unlit";
}

// A mixed-mode baked light (lightmap class 1) lights only objects without baked lighting. (Fully baked
// lights are not real-time lights and never reach the light pass.)
TEST_F(DeferredShading, BakedLightsFollowTheObjectsBakedLighting)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& deferred = NewCamera(kRenderPathDeferredShading);
    CameraTestRenderer& baked = AddRenderer("Baked", Vector3f(-1.0f, 0, 5), MakeMaterial(NewShader(DeferredTestSurfaceShader(true))));
    AddRenderer("Dynamic", Vector3f(1.0f, 0, 5), MakeMaterial(NewShader(DeferredTestSurfaceShader(true))));
    baked.SetLightmapIndexInt(0, 0);
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), 60.0f, 10.0f);
    sun.SetActuallyLightmapped(true);
    sun.SetLightmapping(1);
    RenderCamera(deferred);
    EXPECT_EQ(At(20, 32) & 0xFFFFFFu, 0u) << "the baked object keeps its baked lighting alone";
    EXPECT_LE(std::abs(int(At(44, 32) & 0xFF) - 102), 3) << "the dynamic object is lit";
}

TEST(DeferredStencilMark, BitsOfTheMark)
{
    struct Case
    {
        bool baked, beyond;
        int layerBit, mark;
    } cases[] = {{true, false, -1, 128}, {false, false, -1, 192}, {false, true, -1, 224}, {true, true, 3, 168}, {true, false, 0, 129}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeDeferredStencilMark(c.baked, c.beyond, c.layerBit), c.mark) << c.baked << c.beyond << c.layerBit;
}

// ---- Legacy deferred lighting ----

namespace
{
// A surface of colour (0.8, 0.6, 0.4) facing -z for the legacy path: the forward passes for the
// forward camera, a base pass writing the normal, and a final pass multiplying the colour with the
// light buffer (exp2-encoded in low dynamic range, linear when _TestLinearLightBuffer.x is 1).
std::string LegacyTestSurfaceShader()
{
    const std::string base = "out mediump vec4 fragColor;\nvoid main() { fragColor = vec4(0.5, 0.5, 0.0, 1.0); }\n";
    const std::string final = R"(
uniform sampler2D _LightBuffer;
uniform highp vec4 _TestLinearLightBuffer;
out mediump vec4 fragColor;
void main()
{
    highp vec3 stored = texture(_LightBuffer, gl_FragCoord.xy / vec2(textureSize(_LightBuffer, 0))).rgb;
    highp vec3 light = _TestLinearLightBuffer.x > 0.5 ? stored : -log2(stored);
    fragColor = vec4(vec3(0.8, 0.6, 0.4) * light, 1.0);
}
)";
    std::string text = DeferredTestSurfaceShader(false);
    text.resize(text.rfind("  }\n}"));
    text += DeferredTestPass("      Tags { \"LightMode\"=\"PrePassBase\" }\n      Cull Off ZTest LEqual ZWrite On", DeferredTestProgram(base));
    text += DeferredTestPass("      Tags { \"LightMode\"=\"PrePassFinal\" }\n      Cull Off ZTest LEqual ZWrite Off", DeferredTestProgram(final));
    return text + "  }\n}";
}

// A surface whose base and final passes and forward pass all give one constant colour (unlit).
std::string LegacyTestUnlitShader(const char* rgb, const std::string& finalBody = "")
{
    const std::string constant = std::string("out mediump vec4 fragColor;\nvoid main() { fragColor = vec4(") + rgb + ", 1.0); }\n";
    const std::string final = finalBody.empty() ? constant : finalBody;
    return "Shader \"Test/LegacyUnlit\" {\n  SubShader {\n" +
           DeferredTestPass("      Tags { \"LightMode\"=\"ForwardBase\" }\n      Cull Off ZTest LEqual ZWrite On", DeferredTestProgram(constant)) +
           DeferredTestPass("      Tags { \"LightMode\"=\"PrePassBase\" }\n      Cull Off ZTest LEqual ZWrite On", DeferredTestProgram(constant)) +
           DeferredTestPass("      Tags { \"LightMode\"=\"PrePassFinal\" }\n      Cull Off ZTest LEqual ZWrite Off", DeferredTestProgram(final)) +
           "  }\n}";
}

// The legacy light shader: the light alone (albedo 1) from the normals texture and the depth texture,
// pass 0 multiplying exp2(-light) into the buffer, pass 1 adding the light.
std::string LegacyTestLightShader()
{
    const std::string shared = std::string(kDeferredTestLightVertex) + kDeferredTestLighting + R"(
uniform sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
in highp vec3 ray;
out mediump vec4 fragColor;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraNormalsTexture, 0));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 worldPos = (_CameraToWorld * vec4(ray * (eye / ray.z), 1.0)).xyz;
    highp vec3 light = TestLight(vec3(1.0), normal, worldPos, _WorldSpaceLightPos0, _LightColor.rgb, _LightMatrix0);
    fragColor = vec4(ENCODE(light), 1.0);
}
#endif
")";
    auto program = [&](const char* encode) {
        std::string text = shared;
        text.replace(text.find("ENCODE(light)"), 13, encode);
        return text;
    };
    return "Shader \"Hidden/Test-LegacyDeferred\" {\n  SubShader {\n" +
           DeferredTestPass("      ZWrite Off Blend DstColor Zero", program("exp2(-light)")) +
           DeferredTestPass("      ZWrite Off Blend One One", program("light")) + "  }\n}";
}
} // namespace

// A fixture with the legacy path's light shader set in the graphics settings, over either base.
template<class Base>
class LegacyDeferredOver : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        this->m_Settings->GetLegacyDeferred().m_Shader = PPtr<ShaderReference>(this->NewShader(LegacyTestLightShader())->GetInstanceID());
    }
    void TearDown() override
    {
        ForgetLegacyDeferredMaterial();
        Base::TearDown();
    }
};

using LegacyDeferred = LegacyDeferredOver<DeferredShading>;

TEST_F(LegacyDeferred, UnlitSceneMatchesTheForwardPath)
{
    Camera& forward = NewCamera(kRenderPathForward);
    Camera& legacy = NewCamera(kRenderPathDeferredLighting);
    ASSERT_EQ(legacy.GetRenderingPath(), kRenderPathDeferredLighting);
    AddRenderer("Near", Vector3f(-0.5f, 0, 5), MakeMaterial(NewShader(LegacyTestUnlitShader("0.9, 0.1, 0.2"))));
    AddRenderer("Far", Vector3f(0.5f, 0.3f, 6), MakeMaterial(NewShader(LegacyTestUnlitShader("0.1, 0.7, 0.3"))));
    ExpectSamePixels(forward, legacy, "unlit");
    RenderCamera(legacy);
    EXPECT_EQ(At(24, 32) & 0xFFFFFFu, CameraTestRGBA(230, 26, 51) & 0xFFFFFFu) << "the near quad";
    EXPECT_EQ(At(2, 2) & 0xFFFFFFu, CameraTestRGBA(51, 76, 128) & 0xFFFFFFu) << "the clear colour";
}

TEST_F(LegacyDeferred, LitSurfaceMatchesTheForwardPath)
{
    Camera& forward = NewCamera(kRenderPathForward);
    Camera& legacy = NewCamera(kRenderPathDeferredLighting);
    AddRenderer("Lit", Vector3f(0, 0, 5), MakeMaterial(NewShader(LegacyTestSurfaceShader())));

    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), 60.0f, 10.0f);
    ExpectSamePixels(forward, legacy, "directional");
    RenderCamera(legacy);
    EXPECT_LE(std::abs(int(At(32, 32) & 0xFF) - 102), 3) << "half of 0.8 x 255";

    // A point light 2 in front of the quad, range 4: attenuation falls off across the quad; then a
    // second light adds to it.
    sun.GetGameObjectPtr()->SetActive(false);
    NewLight(kLightPoint, Vector3f(0.3f, 0.2f, 3), 0.0f, 4.0f);
    ExpectSamePixels(forward, legacy, "point");
    RenderCamera(legacy);
    const uint32_t one = At(32, 32) & 0xFF;
    EXPECT_GT(one, 100u);
    sun.GetGameObjectPtr()->SetActive(true);
    ExpectSamePixels(forward, legacy, "point and directional");
    RenderCamera(legacy);
    EXPECT_GT(At(32, 32) & 0xFF, one);

    // In high dynamic range the lights add into a black buffer of the device's HDR format.
    if (!gGraphicsCaps.supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()])
        return;
    legacy.SetHDR(true);
    SetGlobalShaderVector("_TestLinearLightBuffer", Vector4f(1, 1, 1, 1));
    ExpectSamePixels(forward, legacy, "point and directional, high dynamic range");
    SetGlobalShaderVector("_TestLinearLightBuffer", Vector4f(0, 0, 0, 0));
}

// An object whose shader has no legacy passes is drawn once, by the forward pass after the final pass:
// its additive pass over the clear colour shows a second draw.
TEST_F(LegacyDeferred, ObjectsWithoutLegacyPassesAreDrawnForwardOnce)
{
    Camera& legacy = NewCamera(kRenderPathDeferredLighting);
    legacy.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    const std::string add = "out mediump vec4 fragColor;\nvoid main() { fragColor = vec4(0.25, 0.25, 0.25, 1.0); }\n";
    Shader* forwardOnly = NewShader("Shader \"Test/ForwardOnlyAdd\" {\n  SubShader {\n" +
                                    DeferredTestPass("      Tags { \"LightMode\"=\"ForwardBase\" }\n      Cull Off ZWrite Off Blend One One",
                                                     DeferredTestProgram(add)) +
                                    "  }\n}");
    AddRenderer("ForwardOnly", Vector3f(0.5f, 0, 5), MakeMaterial(forwardOnly));
    AddRenderer("Legacy", Vector3f(-1.5f, 0, 5), MakeMaterial(NewShader(LegacyTestUnlitShader("0.9, 0.1, 0.2"))));
    RenderCamera(legacy);
    EXPECT_NEAR(int(At(40, 32) & 0xFF), 64, 1) << "one additive draw";
    EXPECT_EQ(At(16, 32) & 0xFFFFFFu, CameraTestRGBA(230, 26, 51) & 0xFFFFFFu);
}

// Without visible lights the final pass reads a neutral light buffer: white in low dynamic range,
// black in high; from the fake light buffer when the light shader exists, from the built-in white or
// black texture when it does not.
TEST_F(LegacyDeferred, WithoutLightsTheLightBufferIsWhiteInLowAndBlackInHighDynamicRange)
{
    const std::string raw = R"(
uniform sampler2D _LightBuffer;
out mediump vec4 fragColor;
void main() { fragColor = vec4(texture(_LightBuffer, vec2(0.5)).rgb, 1.0); }
)";
    const bool ownBuiltins = !BuiltinTextures::IsInitialized();
    if (ownBuiltins)
        BuiltinTextures::Init();
    Camera& legacy = NewCamera(kRenderPathDeferredLighting);
    AddRenderer("Raw", Vector3f(0, 0, 5), MakeMaterial(NewShader(LegacyTestUnlitShader("0.5, 0.5, 0.5", raw))));
    const bool hdrUsable = gGraphicsCaps.supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()];
    for (bool withShader : {true, false})
    {
        if (!withShader)
        {
            m_Settings->GetLegacyDeferred().m_Shader = PPtr<ShaderReference>(0);
            ForgetLegacyDeferredMaterial();
        }
        for (bool hdr : {false, true})
        {
            if (hdr && !hdrUsable)
                continue;
            legacy.SetHDR(hdr);
            RenderCamera(legacy);
            EXPECT_EQ(At(32, 32) & 0xFFFFFFu, hdr ? 0u : 0xFFFFFFu) << "shader " << withShader << " hdr " << hdr;
        }
    }
    if (ownBuiltins)
        BuiltinTextures::Cleanup();
}

// Objects sharing a material go to the renderer as one batch in each base and final pass: with
// dynamic batching in the G-buffer pass, without it in both legacy passes.
TEST_F(LegacyDeferred, BasePassesBatchObjectsOfOneMaterial)
{
    struct Case
    {
        int path;
        int batches;
        bool dynamic;
    } cases[] = {{kRenderPathDeferredShading, 1, true}, {kRenderPathDeferredLighting, 2, false}};
    for (const Case& c : cases)
    {
        if (c.path == kRenderPathDeferredShading && gGraphicsCaps.maxMRTs < 4)
            continue;
        Camera& camera = NewCamera(c.path);
        Material* material = MakeMaterial(NewShader(c.path == kRenderPathDeferredShading ? DeferredTestSurfaceShader(true, false)
                                                                                          : LegacyTestUnlitShader("0.9, 0.1, 0.2")));
        CameraTestRenderer& a = AddRenderer("A", Vector3f(-1, 0, 5), material);
        CameraTestRenderer& b = AddRenderer("B", Vector3f(1, 0, 5), material);
        a.SetCanBatch(true);
        b.SetCanBatch(true);
        RenderCamera(camera);
        EXPECT_EQ(a.multiDraws + b.multiDraws, c.batches) << c.path;
        EXPECT_EQ((a.multiDraws != 0 ? a : b).lastDynamicBatching, c.dynamic) << c.path;
        a.SetPosition(Vector3f(0, 0, 500));
        b.SetPosition(Vector3f(0, 0, 500));
        camera.GetGameObjectPtr()->SetActive(false);
    }
}

// A camera asking for depth and normals gets them combined from the base pass by the combine shader;
// the objects the forward pass draws afterwards are added with the camera's depth-normals shader, and
// transparent objects read the result.
TEST_F(LegacyDeferred, DepthNormalsAreCombinedFromTheBasePass)
{
    ScriptMapper* mapper = static_cast<ScriptMapper*>(ProduceObject(ClassID_ScriptMapper, 0, kMemBaseObject, 0));
    SetManagerInSlot(kScriptMapper, mapper);
    const std::string constant = "out mediump vec4 fragColor;\nvoid main() { fragColor = vec4(0.25, 0.5, 0.75, 1.0); }\n";
    mapper->AddShader(NewShader("Shader \"Hidden/Internal-CombineDepthNormals\" {\n  SubShader {\n" +
                                DeferredTestPass("      ZTest Always ZWrite Off Cull Off", DeferredTestProgram(constant)) + "  }\n}"),
                      "Hidden/Internal-CombineDepthNormals");
    const std::string red = "out mediump vec4 fragColor;\nvoid main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    mapper->AddShader(NewShader("Shader \"Hidden/Camera-DepthNormalTexture\" {\n  SubShader {\n    Tags { \"RenderType\"=\"Opaque\" }\n" +
                                DeferredTestPass("      Cull Off", DeferredTestProgram(red)) + "  }\n}"),
                      "Hidden/Camera-DepthNormalTexture");
    const std::string read = R"(
uniform sampler2D _CameraDepthNormalsTexture;
out mediump vec4 fragColor;
void main() { fragColor = texture(_CameraDepthNormalsTexture, gl_FragCoord.x < 32.0 ? vec2(0.5) : vec2(0.05)); }
)";
    Material* reader = MakeMaterial(NewShader("Shader \"Test/ReadDepthNormals\" {\n  SubShader {\n    Tags { \"Queue\"=\"Transparent\" }\n" +
                                              DeferredTestPass("      Tags { \"LightMode\"=\"ForwardBase\" }\n      Cull Off ZWrite Off",
                                                               DeferredTestProgram(read)) +
                                              "  }\n}"));
    CameraTestRenderer& quad = AddRenderer("Reader", Vector3f(0, 0, 5), reader);
    AddRenderer("Opaque", Vector3f(0, 0, 6), MakeMaterial(NewShader(LegacyTestUnlitShader("0.9, 0.1, 0.2"))));
    const std::string green = "out mediump vec4 fragColor;\nvoid main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
    CameraTestRenderer& leftover = AddRenderer(
        "Leftover", Vector3f(0, 0, 5.5f),
        MakeMaterial(NewShader("Shader \"Test/ForwardOpaque\" {\n  SubShader {\n    Tags { \"RenderType\"=\"Opaque\" }\n" +
                               DeferredTestPass("      Tags { \"LightMode\"=\"ForwardBase\" }\n      Cull Off", DeferredTestProgram(green)) +
                               "  }\n}")));
    for (int path : {kRenderPathDeferredLighting, kRenderPathDeferredShading})
    {
        if (path == kRenderPathDeferredShading && gGraphicsCaps.maxMRTs < 4)
            continue;
        Camera& camera = NewCamera(path);
        camera.SetDepthTextureMode(kDepthTextureModeDepthNormals);
        RenderCamera(camera);
        EXPECT_EQ(At(36, 32) & 0xFFFFFFu, CameraTestRGBA(64, 128, 191) & 0xFFFFFFu) << path << ": combined";
        EXPECT_EQ(At(28, 32) & 0xFFFFFFu, CameraTestRGBA(255, 0, 0) & 0xFFFFFFu) << path << ": the leftover added";
        camera.GetGameObjectPtr()->SetActive(false);
    }
    quad.SetPosition(Vector3f(0, 0, 500));
    leftover.SetPosition(Vector3f(0, 0, 500));
    SetManagerInSlot(kScriptMapper, nullptr);
    DeleteObject(mapper);
}

// The legacy path on the window's buffers goes through the intermediate target as deferred shading
// does.
using LegacyDeferredOnScreen = LegacyDeferredOver<DeferredShadingVolumes>;

TEST_F(LegacyDeferredOnScreen, LitSurfaceMatchesTheForwardPath)
{
    Camera& forward = NewCamera(kRenderPathForward);
    Camera& legacy = NewCamera(kRenderPathDeferredLighting);
    forward.SetTargetTexture(nullptr);
    legacy.SetTargetTexture(nullptr);
    ASSERT_TRUE(legacy.NeedsIntermediateTarget());
    AddRenderer("Lit", Vector3f(0, 0, 5), MakeMaterial(NewShader(LegacyTestSurfaceShader())));
    NewLight(kLightPoint, Vector3f(0.3f, 0.2f, 3), 0.0f, 4.0f);
    ExpectSamePixels(forward, legacy, "point light on the screen");
    EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u);
}

// The base pass hands each object the reflection probes it blends between: an object inside a probe
// of intensity 0.5 sees that probe's decode values, one outside any probe the default reflection's.
// (A light shader that passes the base pass's output through the light buffer shows it on screen.)
TEST_F(LegacyDeferred, BasePassObjectsSeeTheirReflectionProbes)
{
    const bool ownBuiltins = !BuiltinTextures::IsInitialized();
    if (ownBuiltins)
        BuiltinTextures::Init();
    const std::string through = R"(
uniform sampler2D _CameraNormalsTexture;
out mediump vec4 fragColor;
void main() { fragColor = vec4(exp2(-texture(_CameraNormalsTexture, gl_FragCoord.xy / vec2(textureSize(_CameraNormalsTexture, 0))).rgb), 1.0); }
)";
    m_Settings->GetLegacyDeferred().m_Shader = PPtr<ShaderReference>(
        NewShader("Shader \"Hidden/Test-LegacyThrough\" {\n  SubShader {\n" +
                  DeferredTestPass("      ZWrite Off Blend DstColor Zero", DeferredTestProgram(through)) +
                  DeferredTestPass("      ZWrite Off Blend One One", DeferredTestProgram(through)) + "  }\n}")
            ->GetInstanceID());
    const std::string probeValue = "uniform highp vec4 zorvo_SpecCube0_HDR;\nout mediump vec4 fragColor;\n"
                                   "void main() { fragColor = vec4(vec3(0.5 * zorvo_SpecCube0_HDR.x), 1.0); }\n";
    const std::string final = R"(
uniform sampler2D _LightBuffer;
out mediump vec4 fragColor;
void main() { fragColor = vec4(-log2(texture(_LightBuffer, gl_FragCoord.xy / vec2(textureSize(_LightBuffer, 0))).rgb), 1.0); }
)";
    Material* material = MakeMaterial(NewShader(
        "Shader \"Test/ProbeValue\" {\n  SubShader {\n" +
        DeferredTestPass("      Tags { \"LightMode\"=\"PrePassBase\" }\n      Cull Off ZWrite On", DeferredTestProgram(probeValue)) +
        DeferredTestPass("      Tags { \"LightMode\"=\"PrePassFinal\" }\n      Cull Off ZWrite Off", DeferredTestProgram(final)) + "  }\n}"));
    CameraTestRenderer& inside = AddRenderer("Inside", Vector3f(-1.2f, 0, 5), material);
    CameraTestRenderer& outside = AddRenderer("Outside", Vector3f(1.2f, 0, 5), material);
    inside.SetReflectionProbeUsage(1);
    outside.SetReflectionProbeUsage(1);
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Probe", "Transform", "ReflectionProbe", nullptr);
    m_Objects.push_back(go);
    static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(-1.2f, 0, 5));
    ReflectionProbe& probe = *static_cast<ReflectionProbe*>(go->GetComponentExactClassID(ClassID_ReflectionProbe));
    probe.SetBoxSize(Vector3f(1, 1, 1));
    probe.SetIntensityMultiplier(0.5f);
    probe.SetMode(kReflectionProbeCustom);
    probe.SetCustomTexture(BuiltinTextures::GetBlackCube());
    NewLight(kLightDirectional, Vector3f(0, 0, 0), 0.0f, 10.0f);

    Camera& legacy = NewCamera(kRenderPathDeferredLighting);
    RenderCamera(legacy);
    EXPECT_NEAR(int(At(20, 32) & 0xFF), 64, 2) << "inside the probe";
    EXPECT_NEAR(int(At(44, 32) & 0xFF), 128, 2) << "the default reflection";
    go->SetActive(false);
    if (ownBuiltins)
        BuiltinTextures::Cleanup();
}
