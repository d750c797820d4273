#include "ScriptingAPI/Bindings/SystemInfoBindings.h"

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Threads/Thread.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine;

namespace
{
struct FakeDevice : ScriptingShellServices
{
    std::string GetSystemName() override { return "iPhone OS"; }
    std::string GetSystemVersion() override { return "8.4"; }
    std::string GetProcessorType() override { return "arm64"; }
    int32_t GetPhysicalMemoryMB() override { return 1015; }
    std::string GetDeviceUniqueIdentifier() override { return "0B3F5F0E-6A1C-4C47-9D0B-2A1E9B6A7C11"; }
    std::string GetDeviceName() override { return "Kim's phone"; }
    std::string GetDeviceModel() override { return "iPhone7,2"; }
};

// A device of a real renderer: only its id matters here.
class FakeGfxDevice : public NullGfxDevice
{
public:
    FakeGfxDevice() { m_Renderer = RendererOpenGLES3x; }
};

GraphicsCapabilities FullCaps()
{
    GraphicsCapabilities caps;
    caps.rendererString = "Mesa Intel(R) UHD Graphics";
    caps.vendorString = "Intel";
    caps.versionString = "OpenGL ES 3.2 Mesa";
    caps.vendorID = 0x8086;
    caps.deviceID = 0x9bc4;
    caps.shaderLevel = 50;
    caps.videoMemoryMB = 255.9f;
    caps.maxTextureSize = 16384;
    caps.maxRenderTargets = 8;
    caps.has3DTextures = caps.hasComputeShaders = caps.hasInstancing = true;
    caps.hasRenderTextures = caps.hasRenderToCubemap = caps.hasStencil = caps.hasNativeShadowMap = true;
    caps.npotTextures = caps.npotRenderTextures = 2;
    caps.sparseTextures = 1;
    return caps;
}

class SystemInfoQueries : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetScriptingShellServices(nullptr);
        SetGraphicsCapabilities(nullptr);
        SetGfxDevice(nullptr);
    }
};

void ExpectNoGraphics()
{
    EXPECT_EQ(SystemInfo::get_graphicsDeviceName()->ToUtf8(), "");
    EXPECT_EQ(SystemInfo::get_graphicsDeviceVendor()->ToUtf8(), "");
    EXPECT_EQ(SystemInfo::get_graphicsDeviceVersion()->ToUtf8(), "");
    for (int32_t value : {SystemInfo::get_graphicsMemorySize(), SystemInfo::get_graphicsDeviceID(),
                          SystemInfo::get_graphicsDeviceVendorID(), SystemInfo::get_graphicsShaderLevel(),
                          SystemInfo::get_supportedRenderTargetCount(), SystemInfo::get_supportsStencil(),
                          SystemInfo::get_npotSupport(), SystemInfo::get_maxTextureSize()})
        EXPECT_EQ(value, 0);
    for (bool flag : {SystemInfo::get_supportsShadows(), SystemInfo::get_supportsRenderTextures(),
                      SystemInfo::get_supportsRenderToCubemap(), SystemInfo::get_supportsImageEffects(),
                      SystemInfo::get_supports3DTextures(), SystemInfo::get_supportsComputeShaders(),
                      SystemInfo::get_supportsInstancing(), SystemInfo::get_supportsSparseTextures()})
        EXPECT_FALSE(flag);
}
} // namespace

TEST_F(SystemInfoQueries, DeviceValuesFromTheShell)
{
    FakeDevice device;
    SetScriptingShellServices(&device);
    EXPECT_EQ(SystemInfo::get_operatingSystem()->ToUtf8(), "iPhone OS 8.4");
    EXPECT_EQ(SystemInfo::get_processorType()->ToUtf8(), "arm64");
    EXPECT_EQ(SystemInfo::get_systemMemorySize(), 1015);
    EXPECT_EQ(SystemInfo::get_deviceUniqueIdentifier()->ToUtf8(), "0B3F5F0E-6A1C-4C47-9D0B-2A1E9B6A7C11");
    EXPECT_EQ(SystemInfo::get_deviceName()->ToUtf8(), "Kim's phone");
    EXPECT_EQ(SystemInfo::get_deviceModel()->ToUtf8(), "iPhone7,2");
    EXPECT_EQ(SystemInfo::get_processorCount(), QueryProcessorCount());
    EXPECT_TRUE(SystemInfo::get_supportsAccelerometer());
    EXPECT_TRUE(SystemInfo::get_supportsLocationService());
    EXPECT_EQ(SystemInfo::get_deviceType(), 1);
}

TEST_F(SystemInfoQueries, WithoutAShellTheDeviceIsUnknown)
{
    EXPECT_EQ(SystemInfo::get_operatingSystem()->ToUtf8(), " ");
    EXPECT_EQ(SystemInfo::get_processorType()->ToUtf8(), "UNKNOWN");
    EXPECT_EQ(SystemInfo::get_systemMemorySize(), 0);
    EXPECT_EQ(SystemInfo::get_deviceUniqueIdentifier()->ToUtf8(), "");
    EXPECT_EQ(SystemInfo::get_deviceName()->ToUtf8(), "");
    EXPECT_EQ(SystemInfo::get_deviceModel()->ToUtf8(), "");
    // The engine counts the processors itself, and the fixed answers stay.
    EXPECT_GE(SystemInfo::get_processorCount(), 1);
    EXPECT_TRUE(SystemInfo::get_supportsAccelerometer());
    EXPECT_EQ(SystemInfo::get_deviceType(), 1);
}

TEST_F(SystemInfoQueries, GraphicsValuesFromTheRunningDevice)
{
    const GraphicsCapabilities caps = FullCaps();
    SetGraphicsCapabilities(&caps);
    FakeGfxDevice device;
    SetGfxDevice(&device);
    EXPECT_EQ(SystemInfo::get_graphicsDeviceName()->ToUtf8(), "Mesa Intel(R) UHD Graphics");
    EXPECT_EQ(SystemInfo::get_graphicsDeviceVendor()->ToUtf8(), "Intel");
    EXPECT_EQ(SystemInfo::get_graphicsDeviceVersion()->ToUtf8(), "OpenGL ES 3.2 Mesa");
    EXPECT_EQ(SystemInfo::get_graphicsDeviceVendorID(), 0x8086);
    EXPECT_EQ(SystemInfo::get_graphicsDeviceID(), 0x9bc4);
    EXPECT_EQ(SystemInfo::get_graphicsShaderLevel(), 50);
    EXPECT_EQ(SystemInfo::get_graphicsMemorySize(), 255); // toward zero
    EXPECT_EQ(SystemInfo::get_maxTextureSize(), 16384);
    EXPECT_EQ(SystemInfo::get_supportedRenderTargetCount(), 8);
    EXPECT_EQ(SystemInfo::get_supportsStencil(), 1);
    EXPECT_EQ(SystemInfo::get_npotSupport(), 2);
    for (bool flag : {SystemInfo::get_supportsShadows(), SystemInfo::get_supportsRenderTextures(),
                      SystemInfo::get_supportsRenderToCubemap(), SystemInfo::get_supportsImageEffects(),
                      SystemInfo::get_supports3DTextures(), SystemInfo::get_supportsComputeShaders(),
                      SystemInfo::get_supportsInstancing(), SystemInfo::get_supportsSparseTextures()})
        EXPECT_TRUE(flag);
}

TEST_F(SystemInfoQueries, RenderTextureDependentFeatures)
{
    FakeGfxDevice device;
    SetGfxDevice(&device);
    struct Case
    {
        const char* what;
        void (*change)(GraphicsCapabilities&);
        bool shadows, cubemap, imageEffects;
        int32_t targets;
    };
    const Case cases[] = {
        {"no render textures", [](GraphicsCapabilities& c) { c.hasRenderTextures = false; }, false, false, false, 0},
        {"no cubemap targets", [](GraphicsCapabilities& c) { c.hasRenderToCubemap = false; }, false, false, true, 8},
        {"no shadow sampling", [](GraphicsCapabilities& c) { c.hasNativeShadowMap = false; }, false, true, true, 8},
        {"power-of-two targets only", [](GraphicsCapabilities& c) { c.npotRenderTextures = 0; }, false, true, false, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GraphicsCapabilities caps = FullCaps();
        c.change(caps);
        SetGraphicsCapabilities(&caps);
        EXPECT_EQ(SystemInfo::get_supportsShadows(), c.shadows);
        EXPECT_EQ(SystemInfo::get_supportsRenderToCubemap(), c.cubemap);
        EXPECT_EQ(SystemInfo::get_supportsImageEffects(), c.imageEffects);
        EXPECT_EQ(SystemInfo::get_supportedRenderTargetCount(), c.targets);
        // Features that do not need render textures stay.
        EXPECT_TRUE(SystemInfo::get_supports3DTextures());
        EXPECT_EQ(SystemInfo::get_supportsStencil(), 1);
        SetGraphicsCapabilities(nullptr);
    }
}

TEST_F(SystemInfoQueries, NoDeviceOrTheNullDeviceReportsNoGraphics)
{
    const GraphicsCapabilities caps = FullCaps();
    SetGraphicsCapabilities(&caps);
    {
        SCOPED_TRACE("no device");
        ExpectNoGraphics();
    }
    NullGfxDevice nullDevice;
    SetGfxDevice(&nullDevice);
    {
        SCOPED_TRACE("null device");
        ExpectNoGraphics();
    }
    FakeGfxDevice device;
    SetGfxDevice(&device);
    SetGraphicsCapabilities(nullptr);
    {
        SCOPED_TRACE("a device that reported nothing");
        ExpectNoGraphics();
    }
}
