// Cameras drawing into render textures and rendering their depth textures, on the GL ES device.
#include <gtest/gtest.h>

#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/GLES/ShaderText.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// One pass drawing the depth texture's value at the fragment as grey, and optionally a
// "ShadowCaster" pass that writes depth only (what the depth texture is rendered with).
std::string TargetsDepthProbeShaderText(const char* name, bool withShadowCaster)
{
    const std::string probe = "\"" + GLES3ProgramText(kMvpVertexStage, R"(#version 300 es
uniform highp sampler2D _CameraDepthTexture;
out mediump vec4 fragColor;
void main() { highp float d = texture(_CameraDepthTexture, gl_FragCoord.xy / 64.0).r; fragColor = vec4(d, d, d, 1.0); }
)") + "\"";
    const std::string caster = "\"" + GLES3ProgramText(kMvpVertexStage, R"(#version 300 es
out mediump vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)") + "\"";
    auto pass = [](const std::string& tags, const std::string& program) {
        return "    Pass {\n" + tags + "      Cull Off ZTest LEqual ZWrite On\n      Program \"vp\" { SubProgram \"gles3 \" { " + program +
               " } }\n      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n    }\n";
    };
    std::string text = std::string("Shader \"") + name + "\" {\n  SubShader {\n" + pass("", probe);
    if (withShadowCaster)
        text += pass("      Tags { \"LightMode\"=\"ShadowCaster\" }\n", caster);
    return text + "  }\n}";
}

class CameraTargets : public CameraGLESTest
{
protected:
    void TearDown() override
    {
        for (RenderTexture* texture : m_Textures)
            DeleteObject(texture);
        CameraGLESTest::TearDown();
    }
    RenderTexture* NewRenderTexture(int size)
    {
        m_Textures.push_back(MakeTestRenderTexture(size));
        return m_Textures.back();
    }
    Shader* NewShader(const std::string& text)
    {
        return KeepShader(text);
    }
    std::vector<RenderTexture*> m_Textures;
};
} // namespace

// A camera with a target texture draws into it, over its own pixel size, and leaves the back buffer
// alone; the camera manager keeps it among the off-screen cameras.
TEST_F(CameraTargets, TargetTextureReceivesTheCameraImage)
{
    RenderTexture* target = NewRenderTexture(32);
    Camera& camera = NewCamera();
    camera.SetTargetTexture(target);
    ASSERT_EQ(camera.GetTargetTexture(), target);
    EXPECT_FLOAT_EQ(camera.ComputePixelRect().width, 32.0f);
    AddRenderer("quad", Vector3f(0, 0, 5), MakeMaterial(MakeColorShader(1, 0, 0)));

    m_Device->Clear(7, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    RenderCamera(camera);
    EXPECT_EQ(camera.GetCurrentTarget(), target);
    EXPECT_EQ(RenderTexture::GetActive(), target);
    EXPECT_EQ(At(16, 16), CameraTestRGBA(255, 0, 0));
    EXPECT_EQ(At(0, 0), CameraTestRGBA(49, 77, 121, 5));

    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(At(32, 32), CameraTestRGBA(0, 255, 0));
    EXPECT_EQ(At(63, 63), CameraTestRGBA(0, 255, 0));

    // Back on the screen: the camera draws into the back buffer again.
    camera.SetTargetTexture(nullptr);
    RenderCamera(camera);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(At(32, 32), CameraTestRGBA(255, 0, 0));
}

// Outside a camera the back buffer is made current over the whole screen, which in these tests is
// the 64 x 64 back buffer: a full-viewport clear reaches its far corner.
TEST_F(CameraTargets, BackBufferOutsideACameraCoversTheScreen)
{
    RenderTexture* target = NewRenderTexture(32);
    ASSERT_TRUE(RenderTexture::SetActive(target));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    const RectInt viewport = m_Device->GetViewport();
    EXPECT_EQ(viewport.width, kSize);
    EXPECT_EQ(viewport.height, kSize);
    const RenderSurfaceHandle backBuffer = m_Device->GetBackBufferColorSurface();
    EXPECT_EQ(backBuffer->width, kSize);
    EXPECT_EQ(backBuffer->height, kSize);
}

// Depth mode 1: the scene's shadow casters are rendered into "_CameraDepthTexture" before the
// camera's own render, which can sample it; the texture goes back to the pool afterwards.
TEST_F(CameraTargets, DepthTextureHoldsTheShadowCastersDepthDuringTheRender)
{
    Camera& camera = NewCamera();
    camera.SetDepthTextureMode(kDepthTextureModeDepth);
    // In the middle: drawn into the depth texture. To its right: not a shadow caster, so it sees only
    // the cleared depth.
    AddRenderer("caster", Vector3f(0, 0, 5), MakeMaterial(NewShader(TargetsDepthProbeShaderText("Test/DepthProbeCaster", true))));
    AddRenderer("probe", Vector3f(2, 0, 5), MakeMaterial(NewShader(TargetsDepthProbeShaderText("Test/DepthProbe", false))));

    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    const size_t freeBefore = pool.GetFreeCount();
    RenderCamera(camera);
    // Window depth of z = 5 for near 0.3 and far 1000: ((f + n) / (f - n) - 2 f n / ((f - n) z) + 1) / 2.
    const float n = 0.3f, f = 1000.0f, z = 5.0f;
    const float expected = ((f + n) / (f - n) - 2 * f * n / ((f - n) * z) + 1) / 2;
    const int grey = int(At(32, 32) & 0xFF);
    EXPECT_NEAR(grey, expected * 255.0f, 2.0f);
    // On the second quad (x = 2 lies 22 pixels right of the centre): the cleared depth, 1.
    EXPECT_EQ(At(32 + 22, 32) & 0xFFFFFF, CameraTestRGBA(255, 255, 255) & 0xFFFFFF);
    EXPECT_EQ(camera.GetDepthTexture(), nullptr);
    EXPECT_EQ(pool.GetHandedOutCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), freeBefore + 1);

    // Without the mode nothing is rendered into a depth texture.
    camera.SetDepthTextureMode(0);
    const int created = pool.GetCreatedCount();
    RenderCamera(camera);
    EXPECT_EQ(pool.GetCreatedCount(), created);
}

// Rendering the six views of a camera into a cubemap: the view along +Z sees the quad in front of the
// camera, the opposite view only the background. Unusable textures are refused with their message and
// leave the camera as it was.
TEST_F(CameraTargets, RenderToCubemapFacesAndRefusals)
{
    Camera& camera = NewCamera();
    AddRenderer("quad", Vector3f(0, 0, 5), MakeMaterial(MakeColorShader(1, 0, 0)));
    auto newCubemap = [](int format, bool readable) {
        Cubemap* cubemap = static_cast<Cubemap*>(ProduceObject(ClassID_Cubemap, 0, kMemBaseObject, kCreateObjectDefault));
        cubemap->InitTexture(16, 16, format, 0, 6);
        cubemap->SetIsReadable(readable);
        return cubemap;
    };
    Cubemap* cubemap = newCubemap(kTexFormatARGB32, true);
    Cubemap* hidden = newCubemap(kTexFormatARGB32, false);
    Cubemap* rgba = newCubemap(kTexFormatRGBA32, true);
    RenderTexture* flat = NewRenderTexture(16);

    struct Refusal
    {
        Texture* texture;
        const char* message;
    };
    const Refusal refusals[] = {
        {hidden, "Unable to render to cubemap, make sure it's marked as'Readable'"},
        {rgba, "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
        {flat, "Render texture must be a cubemap"},
        {nullptr, "A valid Cubemap texture or render texture must be provided"},
    };
    for (const Refusal& r : refusals)
    {
        LogCapture log;
        EXPECT_FALSE(camera.RenderToCubemap(r.texture, 0x3F)) << r.message;
        EXPECT_TRUE(log.Contains(r.message)) << log.ConsoleText();
    }
    EXPECT_FLOAT_EQ(camera.GetFov(), 60.0f);
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);

    // A face mask of 0 renders nothing and succeeds.
    CameraTestDrawTrace().clear();
    EXPECT_TRUE(camera.RenderToCubemap(cubemap, 0));
    EXPECT_TRUE(CameraTestDrawTrace().empty());

    EXPECT_TRUE(camera.RenderToCubemap(cubemap, 0x3F));
    const ColorRGBAf front = cubemap->GetPixel(4, 8, 8);
    EXPECT_NEAR(front.r, 1.0f, 0.01f);
    EXPECT_NEAR(front.g, 0.0f, 0.01f);
    const ColorRGBAf back = cubemap->GetPixel(5, 8, 8);
    EXPECT_NEAR(back.r, 49.0f / 255.0f, 0.01f);
    EXPECT_NEAR(back.b, 121.0f / 255.0f, 0.01f);
    // The camera is back to its own view, field of view, aspect and target.
    EXPECT_FLOAT_EQ(camera.GetFov(), 60.0f);
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    for (Cubemap* c : {cubemap, hidden, rgba})
        DeleteObject(c);
}

// A renderer's own property block is written over its material's values for its draws only.
TEST_F(CameraTargets, RendererPropertyBlockOverridesTheMaterial)
{
    Camera& camera = NewCamera();
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    CameraTestRenderer& left = AddRenderer("left", Vector3f(-1.5f, 0, 5), red);
    AddRenderer("right", Vector3f(1.5f, 0, 5), red);
    MaterialPropertyBlock block;
    const float blue[4] = {0, 0, 1, 1};
    block.AddColor(PropertyNameToIndex("_Color"), blue);
    block.ComputeHash();
    left.SetPropertyBlock(&block);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2 - 17, kSize / 2), CameraTestRGBA(0, 0, 255));
    EXPECT_EQ(At(kSize / 2 + 17, kSize / 2), CameraTestRGBA(255, 0, 0));
    left.SetPropertyBlock(nullptr);
}

// An on-demand render into another camera's target puts back the active render texture, the sRGB
// write state and the current camera.
TEST_F(CameraTargets, OnDemandRenderRestoresTheDeviceState)
{
    Camera& current = NewCamera();
    Camera& other = NewCamera();
    RenderTexture* target = NewRenderTexture(32);
    RenderTexture* active = NewRenderTexture(16);
    other.SetTargetTexture(target);
    AddRenderer("quad", Vector3f(0, 0, 5), MakeMaterial(MakeColorShader(1, 0, 0)));
    GetCameraManager().SetCurrentCamera(&current);
    ASSERT_TRUE(RenderTexture::SetActive(active));
    m_Device->SetSRGBWrite(false);

    EXPECT_TRUE(other.RenderOnDemand(kRenderFlagSetRenderTarget, nullptr, ""));
    EXPECT_EQ(RenderTexture::GetActive(), active);
    EXPECT_EQ(GetCameraManager().GetCurrentCamera(), &current);
    EXPECT_FALSE(m_Device->GetSRGBWrite());
    ASSERT_TRUE(RenderTexture::SetActive(target));
    EXPECT_EQ(At(16, 16), CameraTestRGBA(255, 0, 0));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
}

// Target textures are drawn with the projection's y inverted, which turns the triangles' winding on
// screen round: face culling keeps the same faces as on the back buffer.
TEST_F(CameraTargets, FaceCullingKeepsTheSameFacesInTargetTextures)
{
    RenderTexture* target = NewRenderTexture(32);
    Camera& camera = NewCamera();
    int drawnOnScreen = 0;
    for (const char* cull : {"Back", "Front"})
    {
        const std::string program = "\"" + std::string(kSolidColorGLSL) + "\"";
        const std::string text = std::string("Shader \"Test/Cull") + cull + "\" {\n  Properties { _Color (\"Color\", Color) = (1, 0, 0, 1) }\n" +
                                 "  SubShader {\n    Pass {\n      Cull " + cull + " ZTest LEqual ZWrite On\n" +
                                 "      Program \"vp\" { SubProgram \"gles3 \" { " + program + " } }\n" +
                                 "      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n    }\n  }\n}";
        Shader* shader = KeepShader(text);
        CameraTestRenderer& quad = AddRenderer(cull, Vector3f(0, 0, 5), MakeMaterial(shader));
        camera.SetTargetTexture(nullptr);
        RenderCamera(camera);
        const bool onScreen = At(32, 32) == CameraTestRGBA(255, 0, 0);
        drawnOnScreen += onScreen ? 1 : 0;
        camera.SetTargetTexture(target);
        RenderCamera(camera);
        EXPECT_EQ(At(16, 16) == CameraTestRGBA(255, 0, 0), onScreen) << "Cull " << cull;
        quad.SetPosition(Vector3f(0, 0, 500));
    }
    EXPECT_EQ(drawnOnScreen, 1) << "one of the two faces faces the camera";
}

// A frame of a camera drawing into a render texture (first, at depth -100) and a screen camera: the
// screen camera draws the right way up, however the target camera left the projection, and the
// screenshot read-back (top row first) has the top of the screen at its start; the same over two
// frames and with the target camera drawing after the screen camera.
TEST_F(CameraTargets, ScreenCameraAfterATargetCameraKeepsTheScreenUpright)
{
    RenderTexture* target = NewRenderTexture(32);
    Camera& preview = NewCamera();
    preview.SetTargetTexture(target);
    NewCamera();
    // Red above the view's middle, blue below it.
    AddRenderer("top", Vector3f(0, 1.5f, 5), MakeMaterial(MakeColorShader(1, 0, 0)));
    AddRenderer("bottom", Vector3f(0, -1.5f, 5), MakeMaterial(MakeColorShader(0, 0, 1)));
    const uint32_t red = CameraTestRGBA(255, 0, 0), blue = CameraTestRGBA(0, 0, 255);

    for (const float previewDepth : {-100.0f, 100.0f})
    {
        preview.SetDepth(previewDepth);
        for (int frame = 0; frame < 2; ++frame)
        {
            SCOPED_TRACE(testing::Message() << "preview depth " << previewDepth << ", frame " << frame);
            m_Device->BeginFrame();
            GetCameraManager().RenderOffscreenCameras();
            GetCameraManager().RenderOnscreenCameras();
            if (previewDepth > 0)
                RenderCamera(preview);
            m_Device->EndFrame();
            ASSERT_TRUE(RenderTexture::SetActive(target));
            // Texture rows start at the bottom as the back buffer's do: the top above.
            EXPECT_EQ(At(16, 22), red) << "the target texture: bottom row first, the top above";
            EXPECT_EQ(At(16, 9), blue);
            ASSERT_TRUE(RenderTexture::SetActive(nullptr));

            EXPECT_EQ(At(32, 48), red) << "the back buffer: bottom row first, the top above";
            EXPECT_EQ(At(32, 16), blue);
            std::vector<uint8_t> shot(size_t(kSize) * kSize * 4);
            ASSERT_TRUE(ReadbackImageTopRowFirst(*m_Device, 0, 0, kSize, kSize, shot.data()));
            auto shotAt = [&](int x, int row) {
                const uint8_t* p = &shot[(size_t(row) * kSize + size_t(x)) * 4];
                return CameraTestRGBA(p[0], p[1], p[2], p[3]);
            };
            EXPECT_EQ(shotAt(32, 16), red) << "the screenshot: top row first";
            EXPECT_EQ(shotAt(32, 48), blue);
        }
    }
}

// A render texture sampled by an ordinary shader shows its image upright: what a preview camera saw
// above its middle is above the middle of the quad that shows it.
TEST_F(CameraTargets, ARenderTextureShowsItsImageUpright)
{
    RenderTexture* target = NewRenderTexture(32);
    Camera& preview = NewCamera();
    preview.SetTargetTexture(target);
    preview.SetCullingMask(1u << 8);
    AddRenderer("top", Vector3f(0, 1.5f, 5), MakeMaterial(MakeColorShader(1, 0, 0)), 8);
    AddRenderer("bottom", Vector3f(0, -1.5f, 5), MakeMaterial(MakeColorShader(0, 0, 1)), 8);

    // The quad's texture coordinates run from its bottom left (0, 0) to its top right (1, 1).
    const std::string program = "\"" + GLES3ProgramText(R"(#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_POSITION0.xy * 0.5 + 0.5; }
)", std::string(kMainTexFragmentHead) + "void main() { fragColor = texture(_MainTex, uv); }\n") + "\"";
    Material* shown = MakeMaterial(NewShader("Shader \"Test/ShowTexture\" { Properties { _MainTex (\"Tex\", 2D) = \"white\" {} }\n"
                                             "SubShader { Pass { Cull Off\n Program \"vp\" { SubProgram \"gles3 \" { " + program +
                                             " } }\n Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n} } }"));
    shown->SetTexture(PropertyNameToIndex("_MainTex"), target->GetInstanceID());
    Camera& screen = NewCamera();
    screen.SetCullingMask(1u << 9);
    // The quad fills most of the view at this distance.
    AddRenderer("shown", Vector3f(0, 0, 1.2f), shown, 9);

    m_Device->BeginFrame();
    GetCameraManager().RenderOffscreenCameras();
    GetCameraManager().RenderOnscreenCameras();
    m_Device->EndFrame();
    const uint32_t red = CameraTestRGBA(255, 0, 0), blue = CameraTestRGBA(0, 0, 255);
    EXPECT_EQ(At(32, 44), red) << "the preview's top is shown at the top";
    EXPECT_EQ(At(32, 20), blue);
}
