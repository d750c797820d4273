// The Metal display surface and the texture caches, against the recording Metal stand-in.

#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/CVTextureCache.h"
#include "Classes/Zorvo/MetalHelper.h"
#include "Platform/Metal/Metal.h"
#include "Tests/Support/Shell/FakeShellEngine.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class MetalSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetShellEngine(&engine);
        SetSelectedRenderingAPIForTests(apiMetal, &device);
        mtl::ClearRecordedCalls();
        mtl::SetCacheCreationError(0);
        surface.layer = &layer;
        surface.device = &device;
        surface.systemWidth = 200;
        surface.systemHeight = 100;
        surface.targetWidth = 200;
        surface.targetHeight = 100;
        surface.sampleCount = 1;
    }
    void TearDown() override
    {
        ReleaseEngineSurfacesMTL(&surface);
        ReleaseTargetBuffersMTL(&surface);
        mtl::SetCacheCreationError(0);
        ResetRenderingAPIState();
        SetShellEngine(nullptr);
    }

    void Build()
    {
        BuildSystemBuffersMTL(&surface);
        BuildTargetBuffersMTL(&surface);
        BuildDepthBufferMTL(&surface);
        BuildEngineSurfacesMTL(&surface);
    }

    FakeShellEngine engine;
    mtl::Device device;
    mtl::Layer layer;
    ZorvoDisplaySurfaceMTL surface;
};
}

TEST_F(MetalSurfaceTest, MultisamplingWithoutOffscreenTargetResolvesIntoTheDrawableEachFrame)
{
    surface.sampleCount = 4;
    Build();
    EXPECT_EQ(surface.targetColorRT, nullptr);
    ASSERT_NE(surface.targetAAColorRT, nullptr);
    EXPECT_EQ(surface.targetAAColorRT->label, "targetAAColorRT");
    EXPECT_EQ(surface.targetAAColorRT->descriptor.textureType, mtl::kTextureType2DMultisample);
    EXPECT_EQ(surface.targetAAColorRT->descriptor.sampleCount, 4u);
    EXPECT_EQ(surface.depthTexture->descriptor.pixelFormat, mtl::kPixelFormatDepth32Float);
    EXPECT_EQ(surface.stencilTexture->descriptor.sampleCount, 4u);
    EXPECT_EQ(surface.systemColorBuffer, nullptr);

    StartFrameRenderingMTL(&surface);
    ASSERT_NE(surface.drawable, nullptr);
    FakeRenderSurface* color = Fake(surface.engineColorSurface);
    EXPECT_EQ(color->metalTexture, surface.targetAAColorRT.get());
    EXPECT_EQ(color->metalSecondTexture, surface.drawable->texture.get());
    EXPECT_EQ(color->desc.samples, 4);

    PreparePresentMTL(&surface);
    EXPECT_EQ(engine.blits, 0); // the engine resolves by itself
    PresentMTL(&surface);
    EndFrameRenderingMTL(&surface);
    EXPECT_EQ(surface.drawable, nullptr);
    EXPECT_EQ(surface.systemColorTexture, nullptr);
    EXPECT_EQ(engine.CountCalls("PresentDrawable"), 1);
}

TEST_F(MetalSurfaceTest, ASmallerTargetIsRenderedOffscreenAndBlittedIntoTheDrawable)
{
    surface.targetWidth = 100;
    surface.targetHeight = 50;
    Build();
    ASSERT_NE(surface.targetColorRT, nullptr);
    EXPECT_EQ(surface.targetColorRT->label, "targetColorRT");
    EXPECT_EQ(surface.targetColorRT->descriptor.width, 100u);
    EXPECT_EQ(Fake(surface.engineColorSurface)->metalTexture, surface.targetColorRT.get());
    ASSERT_NE(surface.systemColorBuffer, nullptr);
    ASSERT_NE(surface.systemDepthBuffer, nullptr);
    EXPECT_EQ(Fake(surface.systemColorBuffer)->desc.width, 200u);

    StartFrameRenderingMTL(&surface);
    EXPECT_EQ(Fake(surface.systemColorBuffer)->metalTexture, surface.drawable->texture.get());
    PreparePresentMTL(&surface);
    EXPECT_EQ(engine.blits, 1);
}

TEST_F(MetalSurfaceTest, SrgbChoosesTheSrgbFormatForLayerAndTargets)
{
    for (int srgb : {0, 1})
    {
        surface.srgb = srgb;
        surface.targetWidth = 100;
        ReleaseEngineSurfacesMTL(&surface);
        Build();
        const uint32_t expected = srgb ? 81u : 80u;
        EXPECT_EQ(layer.pixelFormat, expected);
        EXPECT_EQ(surface.colorFormat, expected);
        EXPECT_EQ(surface.targetColorRT->descriptor.pixelFormat, expected);
        EXPECT_FALSE(layer.framebufferOnly);
        EXPECT_FALSE(layer.presentsWithTransaction);
        EXPECT_TRUE(layer.drawsAsynchronously);
    }
}

TEST_F(MetalSurfaceTest, ATextureCacheTargetOrAnOrdinaryTextureWhenTheCacheCannotBeMade)
{
    surface.useCVTextureCache = 1;
    Build();
    EXPECT_NE(surface.cvTextureCache, nullptr);
    EXPECT_NE(surface.cvPixelBuffer, nullptr);
    ASSERT_NE(surface.targetColorRT, nullptr);
    EXPECT_EQ(surface.targetColorRT.get(), GetMetalTextureFromCVTextureCache(surface.cvTexture));
    EXPECT_EQ(surface.targetColorRT->label, "targetColorRT");

    ReleaseEngineSurfacesMTL(&surface);
    mtl::SetCacheCreationError(-6661);
    LogCapture capture;
    Build();
    EXPECT_NE(capture.ConsoleText().find("Error at CVOpenGLESTextureCacheCreate: -6661"), std::string::npos)
        << capture.ConsoleText();
    EXPECT_EQ(surface.cvTextureCache, nullptr);
    ASSERT_NE(surface.targetColorRT, nullptr); // an ordinary texture
    EXPECT_EQ(surface.targetColorRT->label, "targetColorRT");
}

TEST_F(MetalSurfaceTest, NoDrawableSkipsTheFrameAndADrawableWithoutTextureForgetsTheSurfaces)
{
    Build();
    layer.drawablesAvailable = false;
    StartFrameRenderingMTL(&surface);
    EXPECT_EQ(surface.drawable, nullptr);
    PresentMTL(&surface);
    EXPECT_EQ(engine.CountCalls("PresentDrawable"), 0);

    layer.drawablesAvailable = true;
    layer.drawablesHaveTexture = false;
    StartFrameRenderingMTL(&surface);
    EXPECT_EQ(engine.CountCalls("ForgetRenderSurfaces"), 1);
    EXPECT_EQ(engine.CountCalls("CreateMetalColorSurface"), 0);
}

TEST_F(MetalSurfaceTest, TextureCacheAccessorsBelongToTheirApi)
{
    LogCapture capture;
    GetGLTextureFromCVTextureCache(nullptr);
    EXPECT_TRUE(capture.Contains("ZorvoSelectedRenderingAPI() != apiMetal"));

    SetSelectedRenderingAPIForTests(apiOpenGLES3);
    GetMetalTextureFromCVTextureCache(nullptr);
    EXPECT_TRUE(capture.Contains("ZorvoSelectedRenderingAPI() == apiMetal"));
    // Without a current OpenGL ES context no texture cache can be made.
    EXPECT_EQ(CreateCVTextureCache(), nullptr);
    EXPECT_NE(capture.ConsoleText().find("Error at CVOpenGLESTextureCacheCreate: "), std::string::npos);
}
