#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Tests/Runtime/Graphics/GraphicsTestSupport.h"

TEST(NullGfxDevice, FrameIsAlwaysBegunAndPresentsCountFrames)
{
    NullGfxDevice device;
    EXPECT_EQ(device.GetRenderer(), RendererNull);
    EXPECT_TRUE(device.IsValidState());
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_TRUE(device.IsInsideFrame());
    device.BeginFrame();
    device.EndFrame();
    EXPECT_TRUE(device.IsInsideFrame()) << "the null device's frame has always begun";

    EXPECT_EQ(device.GetPresentedFrameCount(), 0u);
    device.PresentFrame();
    device.PresentFrame(nullptr);
    EXPECT_EQ(device.GetPresentedFrameCount(), 2u);

    device.SetSRGBWrite(true);
    EXPECT_TRUE(device.GetSRGBWrite());
    device.SetSRGBWrite(false);
    EXPECT_FALSE(device.GetSRGBWrite());
    device.SetInvertProjectionMatrix(true);
    EXPECT_TRUE(device.GetInvertProjectionMatrix());
}

TEST(NullGfxDevice, NothingCanBeReadBack)
{
    NullGfxDevice device;
    uint8_t pixels[4 * 4] = {7, 7, 7, 7};
    EXPECT_FALSE(ReadbackImageTopRowFirst(device, 0, 0, 2, 2, pixels));
    EXPECT_EQ(pixels[0], 7) << "the buffer is left alone";
}

TEST(NullGfxDevice, FrameStatisticsTimeFromTheLastStart)
{
    NullGfxDevice device;
    EXPECT_FALSE(device.GetFrameStats().timing);
    device.BeginFrameStats();
    EXPECT_TRUE(device.GetFrameStats().timing);
    double start = device.GetFrameStats().frameStartTime;
    device.EndFrameStats();
    EXPECT_FALSE(device.GetFrameStats().timing);
    float first = device.GetFrameStats().clientFrameTime;
    EXPECT_GE(first, 0.0f);

    // Resetting leaves the frame times alone; an end without a new start adds the time since the old one.
    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStats().clientFrameTime, first);
    EXPECT_EQ(device.GetFrameStats().frameStartTime, start);
    device.EndFrameStats();
    EXPECT_GE(device.GetFrameStats().clientFrameTime, first);
}

TEST(GfxDeviceCreation, OnlyTheNullRendererHasABackendInThisBuild)
{
    GfxDevice* device = CreateRealGfxDevice(RendererNull);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRenderer(), RendererNull);
    DestroyGfxDevice(device);
    DestroyGfxDevice(nullptr);

    for (int renderer : {0, 8, 11, 16, 17, 99})
        EXPECT_EQ(CreateRealGfxDevice(renderer), nullptr) << renderer;
}

TEST(GfxDeviceCreation, OpenGLFamilyIsEightElevenAndSeventeen)
{
    for (int renderer = -1; renderer < 48; ++renderer)
        EXPECT_EQ(IsOpenGLRenderer(renderer), renderer == 8 || renderer == 11 || renderer == 17) << renderer;
}

TEST(GpuRequirement, DriverVersionAgainstTheDeviceLevel)
{
    struct Case
    {
        int renderer, level, major, minor;
        const char* error;
    };
    const Case cases[] = {
        {RendererOpenGLES3x, 3, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (Chip) or OpenGL ES drivers only supports OpenGL 3.0"},
        {RendererOpenGLES3x, 3, 3, 1, ""},
        {RendererOpenGLES3x, 4, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (Chip) or OpenGL ES drivers only supports OpenGL 3.0"},
        {RendererOpenGLES3x, 2, 0, 0, "Your GPU (Chip) or driver doesn't support OpenGL ES 3"},
        {RendererOpenGLES3x, 2, 2, 9,
         "OpenGL ES 3.0 is required. Your GPU (Chip) or OpenGL ES drivers only supports OpenGL 2.9"},
        {RendererOpenGLES3x, 2, 3, 0, ""},
        {RendererOpenGLES20, 1, 2, 0, ""},
        {RendererOpenGLES20, 1, 1, 9,
         "OpenGL ES 2.0 is required. Your GPU (Chip) or OpenGL ES drivers only supports OpenGL 1.9"},
        {RendererOpenGLES20, 0, 0, 0, ""},
        {RendererOpenGLCore, 6, 3, 1, "OpenGL 3.2 is required. Your GPU (Chip) or OpenGL drivers only supports OpenGL 3.1"},
        {RendererOpenGLCore, 6, 3, 2, ""},
        {RendererMetal, 0, 0, 0, ""},
        {RendererNull, 0, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        GpuDriverInfo driver;
        driver.level = c.level;
        driver.majorVersion = c.major;
        driver.minorVersion = c.minor;
        driver.rendererString = "Chip";
        EXPECT_EQ(GetGpuRequirementError(c.renderer, driver), c.error)
            << c.renderer << " level " << c.level << " version " << c.major << "." << c.minor;
    }
}

TEST(GpuRequirement, TheNullDevicePassesAndSoDoesNoDevice)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    EXPECT_EQ(CheckGPUSupport(), "");
    SetGfxDevice(nullptr);
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_EQ(CheckGPUSupport(), "");
    ResetGraphicsStandIns();
}

// Flipping the projection for a texture target after the matrices were set flips the combined
// view-projection with it, as setting either matrix does.
TEST(NullGfxDevice, InvertingTheProjectionFlipsTheViewProjection)
{
    NullGfxDevice device;
    Matrix4x4f view(Matrix4x4f::kIdentity);
    view.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    for (bool invert : {true, false})
    {
        device.SetInvertProjectionMatrix(invert);
        const BuiltinParamValues& values = device.GetBuiltinParamValues();
        Matrix4x4f expected;
        MultiplyMatrices4x4(values.matrices[BuiltinParamValues::kMatrixProj], view, expected);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(values.matrices[BuiltinParamValues::kMatrixViewProj][i], expected[i]) << "invert " << invert << " element " << i;
        EXPECT_FLOAT_EQ(values.matrices[BuiltinParamValues::kMatrixProj][5], invert ? -projection[5] : projection[5]);
    }
}
