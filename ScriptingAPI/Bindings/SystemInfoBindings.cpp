#include "ScriptingAPI/Bindings/SystemInfoBindings.h"

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Threads/Thread.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"

#include <atomic>

namespace ZorvoEngine
{
using namespace System;

namespace
{
const GraphicsCapabilities gNoCapabilities;
std::atomic<const GraphicsCapabilities*> gCapabilities{nullptr};

Ref<String> NewString(const std::string& text) { return ScriptingStringNew(text.c_str()); }
int32_t AsFlag(bool value) { return value ? 1 : 0; }
ScriptingShellServices& Shell() { return GetScriptingShellServices(); }
const GraphicsCapabilities& Caps() { return GetGraphicsCapabilities(); }
} // namespace

void SetGraphicsCapabilities(const GraphicsCapabilities* caps) { gCapabilities.store(caps); }

const GraphicsCapabilities& GetGraphicsCapabilities()
{
    const GfxDevice* device = GetGfxDevicePtr();
    const GraphicsCapabilities* caps = gCapabilities.load();
    if (device == nullptr || device->GetRenderer() == RendererNull || caps == nullptr)
        return gNoCapabilities;
    return *caps;
}

bool RenderTexturesSupported() { return Caps().hasRenderTextures; }

bool ShadowsSupportedByDevice()
{
    const GraphicsCapabilities& caps = Caps();
    return DeviceSupportsShadows(caps.hasRenderTextures, caps.hasRenderToCubemap, caps.hasNativeShadowMap, caps.npotRenderTextures);
}

// The managed properties: each forwards to its internal call.
#define ZORVO_SYSTEMINFO_GETTER(Type, Native, Name, Convert)                                                     \
    Type SystemInfo::Name() { return Convert(ZORVO_ICALL(Native(), "ZorvoEngine.SystemInfo::" #Name "()")()); }
#define ZORVO_SAME(value) (value)
#define ZORVO_NONZERO(value) ((value) != 0)

ZORVO_SYSTEMINFO_GETTER(Ref<String>, Ref<String>, get_operatingSystem, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(Ref<String>, Ref<String>, get_processorType, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(int32_t, int32_t, get_processorCount, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(int32_t, int32_t, get_systemMemorySize, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(int32_t, int32_t, get_graphicsMemorySize, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(Ref<String>, Ref<String>, get_graphicsDeviceName, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(Ref<String>, Ref<String>, get_graphicsDeviceVendor, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(int32_t, int32_t, get_graphicsDeviceID, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(int32_t, int32_t, get_graphicsDeviceVendorID, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(Ref<String>, Ref<String>, get_graphicsDeviceVersion, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(int32_t, int32_t, get_graphicsShaderLevel, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(bool, int32_t, get_supportsShadows, ZORVO_NONZERO)
ZORVO_SYSTEMINFO_GETTER(bool, int32_t, get_supportsRenderTextures, ZORVO_NONZERO)
ZORVO_SYSTEMINFO_GETTER(bool, int32_t, get_supportsRenderToCubemap, ZORVO_NONZERO)
ZORVO_SYSTEMINFO_GETTER(bool, int32_t, get_supportsImageEffects, ZORVO_NONZERO)
ZORVO_SYSTEMINFO_GETTER(bool, int32_t, get_supports3DTextures, ZORVO_NONZERO)
ZORVO_SYSTEMINFO_GETTER(bool, int32_t, get_supportsComputeShaders, ZORVO_NONZERO)
ZORVO_SYSTEMINFO_GETTER(bool, int32_t, get_supportsInstancing, ZORVO_NONZERO)
ZORVO_SYSTEMINFO_GETTER(bool, int32_t, get_supportsSparseTextures, ZORVO_NONZERO)
ZORVO_SYSTEMINFO_GETTER(int32_t, int32_t, get_supportedRenderTargetCount, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(int32_t, int32_t, get_supportsStencil, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(int32_t, int32_t, get_npotSupport, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(Ref<String>, Ref<String>, get_deviceUniqueIdentifier, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(Ref<String>, Ref<String>, get_deviceName, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(Ref<String>, Ref<String>, get_deviceModel, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(bool, int32_t, get_supportsAccelerometer, ZORVO_NONZERO)
ZORVO_SYSTEMINFO_GETTER(bool, int32_t, get_supportsLocationService, ZORVO_NONZERO)
ZORVO_SYSTEMINFO_GETTER(int32_t, int32_t, get_deviceType, ZORVO_SAME)
ZORVO_SYSTEMINFO_GETTER(int32_t, int32_t, get_maxTextureSize, ZORVO_SAME)

#undef ZORVO_SYSTEMINFO_GETTER
#undef ZORVO_SAME
#undef ZORVO_NONZERO

namespace
{
Ref<String> OperatingSystem()
{
    return NewString(Shell().GetSystemName() + " " + Shell().GetSystemVersion());
}
Ref<String> ProcessorType()
{
    const std::string type = Shell().GetProcessorType();
    return NewString(type.empty() ? "UNKNOWN" : type);
}
int32_t ProcessorCount() { return QueryProcessorCount(); }
int32_t SystemMemorySize() { return Shell().GetPhysicalMemoryMB(); }

int32_t GraphicsMemorySize() { return static_cast<int32_t>(Caps().videoMemoryMB); }
Ref<String> GraphicsDeviceName() { return NewString(Caps().rendererString); }
Ref<String> GraphicsDeviceVendor() { return NewString(Caps().vendorString); }
int32_t GraphicsDeviceID() { return Caps().deviceID; }
int32_t GraphicsDeviceVendorID() { return Caps().vendorID; }
Ref<String> GraphicsDeviceVersion() { return NewString(Caps().versionString); }
int32_t GraphicsShaderLevel() { return Caps().shaderLevel; }
int32_t SupportsShadows() { return AsFlag(RenderTexturesSupported() && ShadowsSupportedByDevice()); }
int32_t SupportsRenderTextures() { return AsFlag(RenderTexturesSupported()); }
int32_t SupportsRenderToCubemap() { return AsFlag(RenderTexturesSupported() && Caps().hasRenderToCubemap); }
int32_t SupportsImageEffects() { return AsFlag(RenderTexturesSupported() && Caps().npotRenderTextures > 0); }
int32_t Supports3DTextures() { return AsFlag(Caps().has3DTextures); }
int32_t SupportsComputeShaders() { return AsFlag(Caps().hasComputeShaders); }
int32_t SupportsInstancing() { return AsFlag(Caps().hasInstancing); }
int32_t SupportsSparseTextures() { return AsFlag(Caps().sparseTextures != 0); }
int32_t SupportedRenderTargetCount() { return RenderTexturesSupported() ? Caps().maxRenderTargets : 0; }
int32_t SupportsStencil() { return AsFlag(Caps().hasStencil); }
int32_t NpotSupport() { return Caps().npotTextures; }
int32_t MaxTextureSize() { return Caps().maxTextureSize; }

Ref<String> DeviceUniqueIdentifier() { return NewString(Shell().GetDeviceUniqueIdentifier()); }
Ref<String> DeviceName() { return NewString(Shell().GetDeviceName()); }
Ref<String> DeviceModel() { return NewString(Shell().GetDeviceModel()); }
// Every device of this platform is a handheld with motion sensors and location.
int32_t Always() { return 1; }
int32_t Handheld() { return 1; }
} // namespace

void RegisterSystemInfoInternalCalls()
{
#define ZORVO_REGISTER_SYSTEMINFO(Name, Fn) RegisterTypedInternalCall("ZorvoEngine.SystemInfo::" #Name, &Fn)
    ZORVO_REGISTER_SYSTEMINFO(get_operatingSystem, OperatingSystem);
    ZORVO_REGISTER_SYSTEMINFO(get_processorType, ProcessorType);
    ZORVO_REGISTER_SYSTEMINFO(get_processorCount, ProcessorCount);
    ZORVO_REGISTER_SYSTEMINFO(get_systemMemorySize, SystemMemorySize);
    ZORVO_REGISTER_SYSTEMINFO(get_graphicsMemorySize, GraphicsMemorySize);
    ZORVO_REGISTER_SYSTEMINFO(get_graphicsDeviceName, GraphicsDeviceName);
    ZORVO_REGISTER_SYSTEMINFO(get_graphicsDeviceVendor, GraphicsDeviceVendor);
    ZORVO_REGISTER_SYSTEMINFO(get_graphicsDeviceID, GraphicsDeviceID);
    ZORVO_REGISTER_SYSTEMINFO(get_graphicsDeviceVendorID, GraphicsDeviceVendorID);
    ZORVO_REGISTER_SYSTEMINFO(get_graphicsDeviceVersion, GraphicsDeviceVersion);
    ZORVO_REGISTER_SYSTEMINFO(get_graphicsShaderLevel, GraphicsShaderLevel);
    ZORVO_REGISTER_SYSTEMINFO(get_supportsShadows, SupportsShadows);
    ZORVO_REGISTER_SYSTEMINFO(get_supportsRenderTextures, SupportsRenderTextures);
    ZORVO_REGISTER_SYSTEMINFO(get_supportsRenderToCubemap, SupportsRenderToCubemap);
    ZORVO_REGISTER_SYSTEMINFO(get_supportsImageEffects, SupportsImageEffects);
    ZORVO_REGISTER_SYSTEMINFO(get_supports3DTextures, Supports3DTextures);
    ZORVO_REGISTER_SYSTEMINFO(get_supportsComputeShaders, SupportsComputeShaders);
    ZORVO_REGISTER_SYSTEMINFO(get_supportsInstancing, SupportsInstancing);
    ZORVO_REGISTER_SYSTEMINFO(get_supportsSparseTextures, SupportsSparseTextures);
    ZORVO_REGISTER_SYSTEMINFO(get_supportedRenderTargetCount, SupportedRenderTargetCount);
    ZORVO_REGISTER_SYSTEMINFO(get_supportsStencil, SupportsStencil);
    ZORVO_REGISTER_SYSTEMINFO(get_npotSupport, NpotSupport);
    ZORVO_REGISTER_SYSTEMINFO(get_deviceUniqueIdentifier, DeviceUniqueIdentifier);
    ZORVO_REGISTER_SYSTEMINFO(get_deviceName, DeviceName);
    ZORVO_REGISTER_SYSTEMINFO(get_deviceModel, DeviceModel);
    ZORVO_REGISTER_SYSTEMINFO(get_supportsAccelerometer, Always);
    ZORVO_REGISTER_SYSTEMINFO(get_supportsLocationService, Always);
    ZORVO_REGISTER_SYSTEMINFO(get_deviceType, Handheld);
    ZORVO_REGISTER_SYSTEMINFO(get_maxTextureSize, MaxTextureSize);
#undef ZORVO_REGISTER_SYSTEMINFO
}
} // namespace ZorvoEngine
