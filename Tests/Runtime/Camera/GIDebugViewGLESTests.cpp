// The realtime-GI debug view: the overlay's layout and material inputs, the cycling selection, and a
// GI texture drawn with its border over the GL ES back buffer.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/GI/EnlightenRuntimeManager.h"
#include "Runtime/Lighting/GI/GIDebugView.h"
#include "Runtime/Lighting/GI/GIOutputTextures.h"
#include "Runtime/Math/Color.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tools/SampleData/LightingShaders.h"

namespace
{
class GIDebugView : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        SetUpWithScriptMapper();
        if (HasFatalFailure())
            return;
        const struct
        {
            const char* name;
            std::string text;
        } shaders[] = {{"Unlit/Color", UnlitColorShaderText()}, {"Hidden/GIDebug/TextureUV", GIDebugTextureUVShaderText()}};
        for (const auto& s : shaders)
            ASSERT_NO_FATAL_FAILURE(MapShader(s.name, s.text));
    }
    void TearDown() override
    {
        RemoveScriptMapper();
        CameraGLESTest::TearDown();
    }
};
} // namespace

TEST_F(GIDebugView, OverlayLayoutFitsTheScreenOrKeepsTheTexturesSize)
{
    const struct
    {
        int tw, th, sw, sh;
        float scale;
        GIDebugOverlayLayout expected;
    } cases[] = {
        {256, 128, 1034, 778, 1.0f, {5, 5, 1024, 512, 4, 4, 1026, 514, false}},
        {256, 128, 1034, 778, 0.0f, {5, 5, 256, 128, 4, 4, 258, 130, true}},
        {64, 64, 1034, 778, 0.5f, {5, 5, 384, 384, 4, 4, 386, 386, false}}, // height-bound
    };
    for (const auto& c : cases)
    {
        const GIDebugOverlayLayout l = ComputeGIDebugOverlayLayout(c.tw, c.th, c.sw, c.sh, c.scale);
        const GIDebugOverlayLayout& e = c.expected;
        EXPECT_EQ(std::vector<int>({l.x, l.y, l.width, l.height, l.borderX, l.borderY, l.borderWidth, l.borderHeight, int(l.ownSize)}),
                  std::vector<int>({e.x, e.y, e.width, e.height, e.borderX, e.borderY, e.borderWidth, e.borderHeight, int(e.ownSize)}))
            << c.tw << "x" << c.th << " at scale " << c.scale;
    }
}

TEST_F(GIDebugView, TextureMaterialInputsAndCyclingFollowTheTypeAndEntries)
{
    EXPECT_EQ(GetGIDebugDecodeHDR(2), Vector4f(97, 1, 0, 0));
    EXPECT_EQ(GetGIDebugDecodeHDR(3), Vector4f(5, 1, 0, 0));
    EXPECT_EQ(GetGIDebugDecodeHDR(5), Vector4f(5, 1, 0, 0));
    EXPECT_EQ(GetGIDebugDecodeHDR(1), Vector4f(-1, 1, 0, 0));
    EXPECT_FLOAT_EQ(GetGIDebugConvertToLinear(2, 0), 1.0f);
    EXPECT_FLOAT_EQ(GetGIDebugConvertToLinear(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(GetGIDebugConvertToLinear(1, 0), 0.0f);

    EXPECT_EQ(AdvanceGIDebugCycleIndex(2, 1, 3), 0);
    EXPECT_EQ(AdvanceGIDebugCycleIndex(0, -1, 3), 2);
    EXPECT_EQ(AdvanceGIDebugCycleIndex(1, 7, 3), 2);
    // Without a GI scene mapping there is nothing to cycle through: the selection stays.
    GIDebugVisualisationSettings settings;
    AdvanceGIDebugSelection(settings, 1);
    EXPECT_EQ(settings.cycleIndex, 0);
    EXPECT_EQ(settings.objectInstanceID, 0);
}

TEST_F(GIDebugView, NothingIsSelectedByDefaultAndATextureIsDrawnWithItsBorder)
{
    // The module's settings exist with nothing selected: no texture is made and nothing drawn.
    const bool ownModule = !IsEnlightenRuntimeCreated();
    InitializeGIModule();
    ASSERT_TRUE(GIDebugVisualisationExists());
    GIDebugVisualisationSettings& settings = *GetGIDebugVisualisation();
    EXPECT_EQ(settings.objectInstanceID, 0);
    EXPECT_EQ(settings.textureType, 3);
    EXPECT_FLOAT_EQ(settings.cycleInterval, 2.0f);
    GfxDevice& device = GetGfxDevice();
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    RenderGIDebugView(settings);
    EXPECT_EQ(settings.debugTextureID, 0);
    EXPECT_EQ(At(6, 6), CameraTestRGBA(0, 0, 0));

    // An 8 x 4 albedo picture at its own size: the texture at (5, 5), the second border colour at (4, 4).
    Texture2D* texture = CreateGISystemTexture(8, 4, 1, "debug");
    ASSERT_NE(texture, nullptr);
    std::vector<ColorRGBA32> red(32, ColorRGBA32(255, 0, 0, 255));
    texture->SetPixels32(0, red.data(), int(red.size()));
    texture->UploadTexture(true);
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    DrawGIDebugTexture(texture, 1, nullptr, 1, 0.0f);
    // Viewports count from the bottom left of the back buffer.
    auto pixel = [&](int x, int y) { return At(x, y); };
    EXPECT_EQ(pixel(4, 4), CameraTestRGBA(242, 184, 68));
    EXPECT_EQ(pixel(13, 8), CameraTestRGBA(242, 184, 68));
    EXPECT_EQ(pixel(5, 5), CameraTestRGBA(255, 0, 0));
    EXPECT_EQ(pixel(12, 8), CameraTestRGBA(255, 0, 0));
    EXPECT_EQ(pixel(14, 9), CameraTestRGBA(0, 0, 0));
    EXPECT_EQ(pixel(3, 3), CameraTestRGBA(0, 0, 0));
    DeleteObject(texture);
    if (ownModule)
    {
        CleanupGIModule();
        EXPECT_FALSE(GIDebugVisualisationExists());
    }
}

namespace
{
int g_DebugViewCalls = 0;
void CountDebugViewCall()
{
    ++g_DebugViewCalls;
}
} // namespace

TEST_F(GIDebugView, ACameraDrawsTheViewOnlyWhenItsRenderFlagsAskForIt)
{
    // The module installs the camera's hook while it runs and takes it away at shutdown.
    const bool ownModule = !IsEnlightenRuntimeCreated();
    InitializeGIModule();
    const CameraGIDebugViewHook moduleHook = GetCameraGIDebugViewHook();
    EXPECT_NE(moduleHook, nullptr);

    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    // The module's own view draws nothing with nothing selected; the render still completes.
    EXPECT_TRUE(camera.RenderOnDemand(kRenderFlagSetRenderTarget | kRenderFlagGIDebugView, nullptr, ""));

    g_DebugViewCalls = 0;
    SetCameraGIDebugViewHook(&CountDebugViewCall);
    EXPECT_TRUE(camera.RenderOnDemand(kRenderFlagSetRenderTarget, nullptr, ""));
    EXPECT_EQ(g_DebugViewCalls, 0);
    EXPECT_TRUE(camera.RenderOnDemand(kRenderFlagSetRenderTarget | kRenderFlagGIDebugView, nullptr, ""));
    EXPECT_EQ(g_DebugViewCalls, 1);
    SetCameraGIDebugViewHook(moduleHook);
    if (ownModule)
    {
        CleanupGIModule();
        EXPECT_EQ(GetCameraGIDebugViewHook(), nullptr);
    }
}
