#pragma once
// What script code learns about the device it runs on: the system, processor and memory (from the
// shell's device queries), and what the graphics device reported about itself when it started.

#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <string>

namespace ZorvoEngine
{
using System::Ref;

// The capabilities the running graphics device reports once, when it starts; script code only reads
// them, the device is never asked again.
struct GraphicsCapabilities
{
    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    int32_t vendorID = 0;
    int32_t deviceID = 0;
    int32_t shaderLevel = 0;
    float videoMemoryMB = 0.0f;
    int32_t maxTextureSize = 0;
    int32_t maxRenderTargets = 0; // simultaneous render targets
    bool has3DTextures = false;
    bool hasComputeShaders = false;
    bool hasInstancing = false;
    bool hasRenderTextures = false;
    bool hasRenderToCubemap = false;
    bool hasStencil = false;
    bool hasNativeShadowMap = false;
    int32_t npotTextures = 0;       // 0 none, 1 restricted, 2 full
    int32_t npotRenderTextures = 0; // as for textures
    int32_t sparseTextures = 0;
};

// A device publishes its record once it has started (not owned; null withdraws it). With no device
// installed, or the null device, the record is the empty one: no texts, nothing supported.
void SetGraphicsCapabilities(const GraphicsCapabilities* caps);
const GraphicsCapabilities& GetGraphicsCapabilities();

// Render textures are supported when the device reports them.
bool RenderTexturesSupported();
// Render textures, render-to-cubemap and native shadow-map sampling, with some non-power-of-two
// render-texture support.
bool ShadowsSupportedByDevice();

struct SystemInfo
{
    static Ref<System::String> get_operatingSystem();
    static Ref<System::String> get_processorType();
    static int32_t get_processorCount();
    static int32_t get_systemMemorySize();
    static int32_t get_graphicsMemorySize();
    static Ref<System::String> get_graphicsDeviceName();
    static Ref<System::String> get_graphicsDeviceVendor();
    static int32_t get_graphicsDeviceID();
    static int32_t get_graphicsDeviceVendorID();
    static Ref<System::String> get_graphicsDeviceVersion();
    static int32_t get_graphicsShaderLevel();
    static bool get_supportsShadows();
    static bool get_supportsRenderTextures();
    static bool get_supportsRenderToCubemap();
    static bool get_supportsImageEffects();
    static bool get_supports3DTextures();
    static bool get_supportsComputeShaders();
    static bool get_supportsInstancing();
    static bool get_supportsSparseTextures();
    static int32_t get_supportedRenderTargetCount();
    static int32_t get_supportsStencil();
    static int32_t get_npotSupport();
    static Ref<System::String> get_deviceUniqueIdentifier();
    static Ref<System::String> get_deviceName();
    static Ref<System::String> get_deviceModel();
    static bool get_supportsAccelerometer();
    static bool get_supportsLocationService();
    static int32_t get_deviceType();
    static int32_t get_maxTextureSize();
};

void RegisterSystemInfoInternalCalls();
} // namespace ZorvoEngine
