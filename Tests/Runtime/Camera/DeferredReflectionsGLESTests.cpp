// Reflections of the deferred shading path on GL ES: the default reflection over every pixel, probe
// boxes drawn only on covered pixels inside them, and the order in which probes blend. The test
// reflection shader writes a source's decode intensity into red, so the picture shows which source
// reached a pixel; the reflections texture itself is read back by a command buffer right after it
// is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/RenderLoopDeferred.h"
#include "Runtime/Camera/RenderLoopDeferredReflections.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/GLES/ShaderText.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::string ReflTestProgram(const std::string& fragment)
{
    return "\"" + GLES3ProgramText(kMvpVertexStage, "#version 300 es\n" + fragment) + "\"";
}

std::string ReflTestPass(const std::string& state, const std::string& fragment)
{
    const std::string program = ReflTestProgram(fragment);
    return "    Pass {\n      " + state + "\n      Program \"vp\" { SubProgram \"gles3 \" { " + program + " } }\n      Program \"fp\" { SubProgram \"gles3 \" { " +
           program + " } }\n    }\n";
}

// A surface with a deferred pass only; its light buffer entry says "no light" (exp2(-0)).
std::string ReflTestSurfaceShader()
{
    return "Shader \"Test/ReflSurface\" {\n  SubShader {\n" +
           ReflTestPass("Tags { \"LightMode\"=\"Deferred\" }\n      Cull Off ZTest LEqual ZWrite On", R"(
layout(location = 0) out mediump vec4 gb0;
layout(location = 1) out mediump vec4 gb1;
layout(location = 2) out mediump vec4 gb2;
layout(location = 3) out mediump vec4 gb3;
void main() { gb0 = vec4(0.5); gb1 = vec4(0.0); gb2 = vec4(0.5, 0.5, 0.0, 1.0); gb3 = vec4(1.0); }
)") + "  }\n}";
}

// Lights (unused here) and the final pass, which decodes the light buffer on covered pixels.
std::string ReflTestDeferredShader()
{
    return "Shader \"Hidden/Test-ReflDeferred\" {\n  Properties { _SrcBlend (\"\", Float) = 1 _DstBlend (\"\", Float) = 1 }\n  SubShader {\n" +
           ReflTestPass("ZWrite Off Blend [_SrcBlend] [_DstBlend]", "out mediump vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n") +
           ReflTestPass("ZTest Always ZWrite Off Cull Off Stencil { Ref [_StencilNonBackground] ReadMask [_StencilNonBackground] Comp Equal }",
                        R"(
uniform sampler2D _LightBuffer;
out mediump vec4 fragColor;
void main() { fragColor = vec4(-log2(texture(_LightBuffer, gl_FragCoord.xy / vec2(textureSize(_LightBuffer, 0))).rgb), 1.0); }
)") + "  }\n}";
}

// Pass 0: red = the source's decode intensity, green = the source's cube map, blue = blend distance
// of a probe. Pass 1: the reflections into the (exp2-encoded) light buffer.
std::string ReflTestReflectionsShader()
{
    return "Shader \"Hidden/Test-ReflReflections\" {\n  Properties { _SrcBlend (\"\", Float) = 1 _DstBlend (\"\", Float) = 0 }\n  SubShader {\n" +
           ReflTestPass("ZWrite Off Blend [_SrcBlend] [_DstBlend]", R"(
uniform highp vec4 zorvo_SpecCube0_HDR;
uniform highp vec4 zorvo_SpecCube1_ProbePosition;
uniform mediump samplerCube zorvo_SpecCube0;
out mediump vec4 fragColor;
void main() { fragColor = vec4(zorvo_SpecCube0_HDR.x, texture(zorvo_SpecCube0, vec3(0.0, 0.0, 1.0)).g, zorvo_SpecCube1_ProbePosition.w * 0.5, 1.0); }
)") + ReflTestPass("ZTest Always ZWrite Off Cull Off Blend [_SrcBlend] [_DstBlend]", R"(
uniform sampler2D _CameraReflectionsTexture;
out mediump vec4 fragColor;
void main() { fragColor = vec4(exp2(-texture(_CameraReflectionsTexture, gl_FragCoord.xy / vec2(textureSize(_CameraReflectionsTexture, 0))).rgb), 1.0); }
)") + "  }\n}";
}

// Pixels of the reflections texture, read while it is the active target.
struct ReflTestSpot
{
    int x, y;
};
ReflTestSpot gReflTestSpots[4];
uint32_t gReflTestRead[4];
int gReflTestReads = 0;

void ReflTestReadReflections(int)
{
    ++gReflTestReads;
    for (int i = 0; i < 4; ++i)
    {
        uint32_t pixel = 0;
        ReadPixel(GetGfxDevice(), gReflTestSpots[i].x, gReflTestSpots[i].y, pixel);
        gReflTestRead[i] = pixel & 0xFFFFFFu;
    }
}

int ReflTestRed(uint32_t pixel)
{
    return int(pixel & 0xFF);
}
} // namespace

class DeferredReflections : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        SetUpWithBuiltinResources(m_Mount, GetBuiltinResourceManager());
        if (HasFatalFailure())
            return;
        BuiltinTextures::Init();
        RegisterGraphicsSettingsClass();
        m_Settings = static_cast<GraphicsSettings*>(ProduceObject(ClassID_GraphicsSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kGraphicsSettings, m_Settings);
        m_Settings->GetDeferred().m_Shader = PPtr<ShaderReference>(NewShader(ReflTestDeferredShader())->GetInstanceID());
        m_Settings->GetDeferredReflections().m_Shader = PPtr<ShaderReference>(NewShader(ReflTestReflectionsShader())->GetInstanceID());
        GetReflectionProbes().SetDefaultReflection(0, 0.25f);
        RegisterRenderPluginCallback(&ReflTestReadReflections);
        m_Readback = new RenderingCommandBuffer("Read reflections");
        m_Readback->IssuePluginEvent(&ReflTestReadReflections, 1);
        gReflTestReads = 0;
    }
    void TearDown() override
    {
        if (m_Readback != nullptr)
            m_Readback->Release();
        UnregisterRenderPluginCallback(&ReflTestReadReflections);
        ForgetDeferredShadingMaterial();
        ForgetDeferredReflectionsMaterial();
        GetReflectionProbes().SetDefaultReflection(0, 1.0f);
        SetManagerInSlot(kGraphicsSettings, nullptr);
        if (m_Settings != nullptr)
            DeleteObject(m_Settings);
        for (RenderTexture* texture : m_Textures)
            DeleteObject(texture);
        BuiltinTextures::Cleanup();
        GetBuiltinResourceManager().UnloadAllResources();
        GetBuiltinResourceManager() = BuiltinResourceManager();
        m_Mount.Unmount();
        CameraGLESTest::TearDown();
    }
    Shader* NewShader(const std::string& text)
    {
        return KeepShader(text);
    }
    Camera& NewDeferredCamera()
    {
        Camera& camera = MakeTestCamera();
        m_Objects.push_back(camera.GetGameObjectPtr());
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
        camera.SetRenderingPathValue(kRenderPathDeferredShading);
        RenderTexture* target = static_cast<RenderTexture*>(ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
        target->SetWidth(kSize);
        target->SetHeight(kSize);
        target->SetDepthFormat(2);
        target->PostLoad(kPostLoadCreated);
        m_Textures.push_back(target);
        camera.SetTargetTexture(target);
        camera.GetCommandBuffers().Add(kCameraEventAfterReflections, m_Readback);
        return camera;
    }
    ReflectionProbe& NewProbe(const Vector3f& position, const Vector3f& size, float intensity, int importance = 1, float blend = 0.0f)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Probe", "Transform", "ReflectionProbe", nullptr);
        m_Objects.push_back(go);
        static_cast<Transform*>(go->GetTransform())->SetPosition(position);
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(go->GetComponentExactClassID(ClassID_ReflectionProbe));
        probe.SetBoxSize(size);
        probe.SetIntensityMultiplier(intensity);
        probe.SetImportance(importance);
        probe.SetBlendDistance(blend);
        // A probe shows its texture's decode values scaled by its intensity; without a texture it
        // would show the plain defaults.
        probe.SetMode(kReflectionProbeCustom);
        probe.SetCustomTexture(BuiltinTextures::GetBlackCube());
        return probe;
    }
    void ReadAt(std::initializer_list<ReflTestSpot> spots)
    {
        int i = 0;
        for (const ReflTestSpot& s : spots)
            gReflTestSpots[i++] = s;
    }
    // Red of the camera picture, in 0-255.
    int RedAt(int x, int y) { return ReflTestRed(At(x, y)); }

    GraphicsSettings* m_Settings = nullptr;
    RenderingCommandBuffer* m_Readback = nullptr;
    std::vector<RenderTexture*> m_Textures;
    BuiltinResourceFileMount m_Mount;
};

// The 2 x 2 quad at z = 5 covers pixels 21-43 in both directions; one world unit there is about 11
// pixels, x = 0 at pixel 32.
TEST_F(DeferredReflections, DefaultReflectionReachesEveryPixel)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& camera = NewDeferredCamera();
    AddRenderer("Quad", Vector3f(0, 0, 5), MakeMaterial(NewShader(ReflTestSurfaceShader())));
    ReadAt({{32, 32}, {2, 2}, {60, 60}, {26, 32}});
    RenderCamera(camera);
    ASSERT_EQ(gReflTestReads, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ReflTestRed(gReflTestRead[i]), 64, 2) << "reflections texture, spot " << i;
    EXPECT_EQ((gReflTestRead[0] >> 8) & 0xFF, 0u) << "the default's cube map is the black cube";
    EXPECT_NEAR(RedAt(32, 32), 64, 2) << "composed into the covered pixels";
    EXPECT_EQ(At(2, 2) & 0xFFFFFFu, CameraTestRGBA(0, 0, 255) & 0xFFFFFFu) << "background keeps the clear colour";
}

// In HDR the camera target is the light buffer: the reflections are added to every pixel of it.
TEST_F(DeferredReflections, HDRAddsIntoTheCameraTarget)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& camera = NewDeferredCamera();
    camera.SetHDR(true);
    AddRenderer("Quad", Vector3f(0, 0, 5), MakeMaterial(NewShader(ReflTestSurfaceShader())));
    ReadAt({{32, 32}, {2, 2}, {60, 60}, {26, 32}});
    RenderCamera(camera);
    if (!camera.GetUsingHDR())
        GTEST_SKIP() << "the device renders no HDR format";
    ASSERT_EQ(gReflTestReads, 1);
    EXPECT_NEAR(ReflTestRed(gReflTestRead[1]), 64, 2);
    // Background: the clear colour plus what the compose pass writes for the default reflection (the
    // compose quad ignores the stencil). The test pass writes the low-range encoding exp2(-0.25),
    // which is added as it is.
    EXPECT_NEAR(RedAt(2, 2), 214, 2);
    EXPECT_EQ((At(2, 2) >> 16) & 0xFF, 255u);
}

// Without a reflections shader the pass reports it every frame and draws nothing; lights and the
// final pass still run.
TEST_F(DeferredReflections, WithoutAReflectionsShader)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    m_Settings->GetDeferredReflections().m_Shader = PPtr<ShaderReference>();
    Camera& camera = NewDeferredCamera();
    AddRenderer("Quad", Vector3f(0, 0, 5), MakeMaterial(NewShader(ReflTestSurfaceShader())));
    LogCapture log;
    RenderCamera(camera);
    RenderCamera(camera);
    EXPECT_EQ(log.Count("Failed to create deferred reflections materials"), 2);
    EXPECT_EQ(gReflTestReads, 0) << "no reflections pass";
    EXPECT_EQ(At(32, 32) & 0xFFFFFFu, 0u) << "the final pass resolved the unlit quad";
    EXPECT_EQ(At(2, 2) & 0xFFFFFFu, CameraTestRGBA(0, 0, 255) & 0xFFFFFFu);
}

TEST_F(DeferredReflections, ProbeBoxBetweenThePlanesReachesOnlyCoveredPixelsInside)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& camera = NewDeferredCamera();
    AddRenderer("Quad", Vector3f(0, 0, 5), MakeMaterial(NewShader(ReflTestSurfaceShader())));
    // The box spans x 0..1 and y -2..2 around the quad's plane: its screen footprint reaches past the
    // quad's top and bottom edges onto background pixels.
    NewProbe(Vector3f(0.5f, 0, 5), Vector3f(1, 4, 1), 0.75f);
    ReadAt({{38, 32}, {26, 32}, {38, 12}, {38, 52}});
    RenderCamera(camera);
    ASSERT_EQ(gReflTestReads, 1);
    EXPECT_NEAR(ReflTestRed(gReflTestRead[0]), 191, 2) << "covered pixel inside the box";
    EXPECT_NEAR(ReflTestRed(gReflTestRead[1]), 64, 2) << "covered pixel outside the box";
    EXPECT_NEAR(ReflTestRed(gReflTestRead[2]), 64, 2) << "background inside the box's footprint";
    EXPECT_NEAR(ReflTestRed(gReflTestRead[3]), 64, 2) << "background inside the box's footprint";
    EXPECT_NEAR(int((gReflTestRead[0] >> 16) & 0xFF), 0, 1) << "blend distance 0 reports 0.001";
    EXPECT_NEAR(RedAt(38, 32), 191, 2);
    EXPECT_NEAR(RedAt(26, 32), 64, 2);

    // A box in front of the quad, between it and the camera, reaches nothing: no scene pixel lies
    // inside it.
    NewProbe(Vector3f(-0.5f, 0, 3), Vector3f(1, 1, 1), 1.0f);
    ReadAt({{26, 32}, {38, 32}, {2, 2}, {32, 32}});
    RenderCamera(camera);
    EXPECT_NEAR(ReflTestRed(gReflTestRead[0]), 64, 2);
    EXPECT_NEAR(ReflTestRed(gReflTestRead[1]), 191, 2);
}

TEST_F(DeferredReflections, BoxesCutByThePlanes)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& camera = NewDeferredCamera();
    AddRenderer("Quad", Vector3f(0, 0, 5), MakeMaterial(NewShader(ReflTestSurfaceShader())));
    // Around the camera and beyond the far plane: a quad over the covered pixels only (stencil).
    ReflectionProbe& huge = NewProbe(Vector3f(0, 0, 0), Vector3f(3000, 3000, 3000), 0.5f, 1, 2.0f);
    ReadAt({{32, 32}, {2, 2}, {60, 60}, {26, 40}});
    RenderCamera(camera);
    ASSERT_EQ(gReflTestReads, 1);
    EXPECT_NEAR(ReflTestRed(gReflTestRead[0]), 128, 2);
    EXPECT_NEAR(ReflTestRed(gReflTestRead[1]), 64, 2) << "background keeps the default";
    EXPECT_NEAR(ReflTestRed(gReflTestRead[2]), 64, 2) << "background keeps the default";
    EXPECT_NEAR(ReflTestRed(gReflTestRead[3]), 128, 2);
    EXPECT_NEAR(int((gReflTestRead[0] >> 16) & 0xFF), 255, 1) << "blend distance 2 (halved by the shader)";
    huge.GetGameObjectPtr()->SetActive(false);

    // Around the camera, ending before the far plane: back faces behind the scene.
    NewProbe(Vector3f(0, 0, 0), Vector3f(20, 20, 20), 0.5f);
    RenderCamera(camera);
    EXPECT_NEAR(ReflTestRed(gReflTestRead[0]), 128, 2);
    EXPECT_NEAR(ReflTestRed(gReflTestRead[1]), 64, 2) << "background is beyond the back faces";
    EXPECT_NEAR(RedAt(26, 40), 128, 2);
}

TEST_F(DeferredReflections, ProbeOrder)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& camera = NewDeferredCamera();
    AddRenderer("Quad", Vector3f(0, 0, 5), MakeMaterial(NewShader(ReflTestSurfaceShader())));
    // Equal importance: the larger box first, the smaller blends over it where it reaches.
    NewProbe(Vector3f(0.5f, 0, 5), Vector3f(1, 4, 1), 0.75f);
    ReflectionProbe& large = NewProbe(Vector3f(0, 0, 5), Vector3f(6, 6, 2), 0.5f);
    ReadAt({{38, 32}, {26, 32}, {2, 2}, {32, 32}});
    RenderCamera(camera);
    EXPECT_NEAR(ReflTestRed(gReflTestRead[0]), 191, 2) << "smaller probe over the larger";
    EXPECT_NEAR(ReflTestRed(gReflTestRead[1]), 128, 2) << "larger probe alone";
    // Higher importance draws later, over the smaller box.
    large.SetImportance(2);
    RenderCamera(camera);
    EXPECT_NEAR(ReflTestRed(gReflTestRead[0]), 128, 2);
    EXPECT_NEAR(RedAt(38, 32), 128, 2);
}

// A probe's own cube map reaches the shader as zorvo_SpecCube0 where the probe is drawn.
TEST_F(DeferredReflections, ProbeCubeMapIsBound)
{
    if (gGraphicsCaps.maxMRTs < 4)
        GTEST_SKIP() << "the device draws fewer than four colour targets at once";
    Camera& camera = NewDeferredCamera();
    AddRenderer("Quad", Vector3f(0, 0, 5), MakeMaterial(NewShader(ReflTestSurfaceShader())));
    Cubemap* green = static_cast<Cubemap*>(ProduceObject(ClassID_Cubemap, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(green->InitTexture(1, 1, kTexFormatRGBA32, 0));
    const uint8_t texel[4] = {0, 255, 0, 255};
    for (int face = 0; face < 6; ++face)
        std::memcpy(green->GetRawImageData(face), texel, 4);
    green->ReuploadImage();
    NewProbe(Vector3f(0.5f, 0, 5), Vector3f(1, 4, 1), 0.75f).SetCustomTexture(green);
    ReadAt({{38, 32}, {26, 32}, {2, 2}, {32, 32}});
    RenderCamera(camera);
    EXPECT_EQ((gReflTestRead[0] >> 8) & 0xFF, 255u) << "the probe's cube map";
    EXPECT_EQ((gReflTestRead[1] >> 8) & 0xFF, 0u) << "the default's black cube";
    EXPECT_NEAR(ReflTestRed(gReflTestRead[0]), 191, 2);
    DeleteObject(green);
}

// The forward path picks each object's probes: red = the first source's decode intensity, green = its
// cube map, blue = the blend factor (in the first box minimum's w).
TEST_F(DeferredReflections, ForwardObjectsTakeTheirProbes)
{
    const std::string shader = "Shader \"Test/ReflForward\" {\n  SubShader {\n" +
                               ReflTestPass("Tags { \"LightMode\"=\"ForwardBase\" }\n      Cull Off ZTest LEqual ZWrite On", R"(
uniform highp vec4 zorvo_SpecCube0_HDR;
uniform highp vec4 zorvo_SpecCube0_BoxMin;
uniform mediump samplerCube zorvo_SpecCube0;
out mediump vec4 fragColor;
void main() { fragColor = vec4(zorvo_SpecCube0_HDR.x, texture(zorvo_SpecCube0, vec3(0.0, 0.0, 1.0)).g, zorvo_SpecCube0_BoxMin.w, 1.0); }
)") + "  }\n}";
    Camera& camera = NewDeferredCamera();
    camera.SetRenderingPathValue(kRenderPathForward);
    Material* material = MakeMaterial(NewShader(shader));
    // Two quads sharing a material and allowed to batch; only the right one lies in the probe's box.
    CameraTestRenderer& left = AddRenderer("Left", Vector3f(-1.5f, 0, 5), material);
    CameraTestRenderer& right = AddRenderer("Right", Vector3f(1.5f, 0, 5), material);
    for (CameraTestRenderer* r : {&left, &right})
    {
        r->SetCanBatch(true);
        r->SetReflectionProbeUsage(1);
    }
    ReflectionProbe& probe = NewProbe(Vector3f(1.5f, 0, 5), Vector3f(2.5f, 2.5f, 2.5f), 0.75f);
    RenderCamera(camera);
    EXPECT_NEAR(RedAt(49, 32), 191, 2) << "inside the probe's box";
    EXPECT_EQ((At(49, 32) >> 16) & 0xFF, 255u) << "one probe: blend factor 1";
    EXPECT_NEAR(RedAt(15, 32), 64, 2) << "the default reflection";
    EXPECT_EQ((At(15, 32) >> 16) & 0xFF, 0u) << "the default blend factor 0";

    // A renderer that uses no probes keeps the default, inside the box or not.
    right.SetReflectionProbeUsage(0);
    RenderCamera(camera);
    EXPECT_NEAR(RedAt(49, 32), 64, 2);
    right.SetReflectionProbeUsage(1);
    // Without enabled probes everything shows the default.
    probe.GetGameObjectPtr()->SetActive(false);
    RenderCamera(camera);
    EXPECT_NEAR(RedAt(49, 32), 64, 2);
}

TEST(DeferredReflectionsOrder, CompareProbes)
{
    StartCameraTestEngine();
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Probes", "Transform", "ReflectionProbe", nullptr);
    ReflectionProbe& a = *static_cast<ReflectionProbe*>(go->GetComponentExactClassID(ClassID_ReflectionProbe));
    Zorvo::GameObject* go2 = CreateGameObjectWithComponents("Probes", "Transform", "ReflectionProbe", nullptr);
    ReflectionProbe& b = *static_cast<ReflectionProbe*>(go2->GetComponentExactClassID(ClassID_ReflectionProbe));
    struct Case
    {
        int importanceA, importanceB;
        float sizeA, sizeB;
        bool aFirst, bFirst;
    } cases[] = {
        {1, 2, 1, 10, true, false},  // lower importance first, whatever the size
        {2, 1, 10, 1, false, true},
        {1, 1, 10, 1, true, false},  // equal importance: larger first
        {1, 1, -10, 1, true, false}, // sizes count by their magnitude
        {1, 1, 4, 4, false, false},  // equal: neither before the other
    };
    for (const Case& c : cases)
    {
        a.SetImportance(c.importanceA);
        b.SetImportance(c.importanceB);
        a.SetBoxSize(Vector3f(c.sizeA, c.sizeA, c.sizeA));
        b.SetBoxSize(Vector3f(c.sizeB, c.sizeB, c.sizeB));
        EXPECT_EQ(CompareProbesForDeferredReflections(&a, &b), c.aFirst) << c.importanceA << " " << c.sizeA;
        EXPECT_EQ(CompareProbesForDeferredReflections(&b, &a), c.bFirst) << c.importanceA << " " << c.sizeA;
    }
    // A null probe: importance 1 and an empty box, so after every importance-1 probe with a box.
    EXPECT_TRUE(CompareProbesForDeferredReflections(&a, nullptr));
    EXPECT_FALSE(CompareProbesForDeferredReflections(nullptr, &a));
    a.SetImportance(0);
    EXPECT_TRUE(CompareProbesForDeferredReflections(&a, nullptr));
    DestroyTestObject(*go);
    DestroyTestObject(*go2);
}
