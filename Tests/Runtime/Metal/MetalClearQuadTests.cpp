// The built-in clear shader as the sample-data tool writes it, loaded on the Metal device: a clear
// inside an open pass draws the clear quad with the shader's Metal programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Metal/Metal.h"
#include "Tests/Runtime/Metal/MetalCallCount.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Metal/GfxDeviceMetal.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/TargetClear.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class MetalClearQuad : public ::testing::Test
{
protected:
    static constexpr int kWidth = 8;
    static constexpr int kHeight = 4;

    static void SetUpTestSuite()
    {
        if (AreEngineClassesStarted())
            return;
        EngineStartup startup;
        startup.registerClasses = {&RegisterShaderClasses, &RegisterTextureClasses};
        StartEngine(startup);
    }

    void SetUp() override
    {
        queue = metalDevice.NewCommandQueue();
        device = CreateGfxDeviceMetal(&metalDevice, queue, kWidth, kHeight);
        ASSERT_NE(device, nullptr);
        previous = GetGfxDevicePtr();
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        InstallGfxShaderDevice();
        std::string error;
        ASSERT_TRUE(mount.Mount(&error)) << error;
        GetBuiltinResourceManager().InitializeResources();
        display.width = displayDepth.width = kWidth;
        display.height = displayDepth.height = kHeight;
        display.texture = metalDevice.NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatBGRA8Unorm, kWidth, kHeight, false));
        displayDepth.texture =
            metalDevice.NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatDepth32Float, kWidth, kHeight, false));
        device->StartFrameOnDisplay(display, displayDepth);
        device->BeginFrame();
    }

    void TearDown() override
    {
        GetBuiltinResourceManager().UnloadAllResources();
        GetBuiltinResourceManager() = BuiltinResourceManager();
        Shader::ResetStatics();
        mount.Unmount();
        RemoveGfxShaderDevice();
        SetGfxDevice(previous);
        SetRealGfxDevice(previous);
        if (device != nullptr)
            ZORVO_DELETE(device, kMemGfxDevice);
    }

    mtl::Device metalDevice;
    std::shared_ptr<mtl::CommandQueue> queue;
    GfxDeviceMetal* device = nullptr;
    GfxDevice* previous = nullptr;
    RenderSurfaceMTL display;
    RenderSurfaceMTL displayDepth;
    BuiltinResourceFileMount mount;
};
} // namespace

TEST_F(MetalClearQuad, ClearsInsideAnOpenPassDrawTheQuadWithTheClearShadersMetalPrograms)
{
    LogCapture log;
    ASSERT_TRUE(ClearShaderUsable()) << "the clear shader loads on Metal with its eight passes";
    // The first clear after the targets were set is the new pass's load action: no quad.
    device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    ASSERT_EQ(device->GetEncoderState(), 1);

    struct Case
    {
        uint32_t flags;
        bool firstUse;
    };
    const Case cases[] = {{1, true}, {1, false}, {2, true}, {3, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        mtl::ClearRecordedCalls();
        device->Clear(c.flags, ColorRGBAf(0.5f, 0.25f, 0, 1), 0.5f, 0);
        // A pass's programs are compiled the first time the pass is applied, each into its own library.
        EXPECT_EQ(CountMetalCalls("Device.NewLibraryWithSource("), c.firstUse ? 2u : 0u);
        EXPECT_EQ(CountMetalCalls("Library.NewFunctionWithName(xlatMtlMain)"), c.firstUse ? 2u : 0u);
        EXPECT_EQ(CountMetalCalls("CommandBuffer.NewRenderCommandEncoder"), 0u) << "drawn inside the open pass";
        EXPECT_EQ(CountMetalCalls("RenderEncoder.DrawIndexedPrimitives(3 6 "), 1u) << "one quad, two triangles";
        // A pass without colour writes masks the colour attachment, which the pipeline holds as blending.
        const std::string blend = (c.flags & 1) != 0 ? "0" : "1";
        EXPECT_EQ(CountMetalCalls("Device.NewRenderPipelineState(color0=80 blend=" + blend +
                             " vertex=xlatMtlMain fragment=xlatMtlMain label=Hidden/InternalClear)"),
                  c.firstUse ? 1u : 0u);
        // The vertex stage's constants hold the quad's projection (0..1 onto the whole target), which
        // the next draw's block carries forward.
        const float* mvp = reinterpret_cast<const float*>(device->ConstantRingStageAddress(1));
        ASSERT_NE(mvp, nullptr);
        EXPECT_FLOAT_EQ(mvp[0], 2.0f);
        EXPECT_FLOAT_EQ(mvp[12], -1.0f);
    }
    EXPECT_FALSE(log.ContainsSubstring("rror")) << log.ConsoleText();
}
