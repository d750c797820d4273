#include "ScriptingAPI/Bindings/ShellServiceBindings.h"

#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <atomic>

namespace ZorvoEngine
{
using namespace System;

namespace
{
ScriptingShellServices gNullServices;
std::atomic<ScriptingShellServices*> gServices{nullptr};
} // namespace

void SetScriptingShellServices(ScriptingShellServices* services) { gServices.store(services); }
ScriptingShellServices& GetScriptingShellServices()
{
    ScriptingShellServices* services = gServices.load();
    return services != nullptr ? *services : gNullServices;
}

namespace iOS
{
void Device::SetNoBackupFlag(const Ref<String>& path)
{
    ZORVO_ICALL(void(String*), "ZorvoEngine.iOS.Device::SetNoBackupFlag(System.String)")(path.Get());
}
Ref<String> Device::GetAdvertisingIdentifier()
{
    return ZORVO_ICALL(Ref<String>(), "ZorvoEngine.iOS.Device::GetAdvertisingIdentifier()")();
}
bool Device::get_advertisingTrackingEnabled()
{
    return ZORVO_ICALL(int32_t(), "ZorvoEngine.iOS.Device::get_advertisingTrackingEnabled()")() != 0;
}
Ref<String> Device::get_advertisingIdentifier()
{
    Ref<String> identifier = GetAdvertisingIdentifier();
    Application::InvokeAdvertisingIdentifierCallback(identifier, get_advertisingTrackingEnabled());
    return identifier;
}
} // namespace iOS

namespace
{
// The success answer is not passed on: a missing file fails silently.
void Device_SetNoBackupFlag(String* path) { GetScriptingShellServices().SetFileExcludedFromBackup(IcallStringToUtf8(path)); }
// No identifier (a platform without advertising support) reads as the empty text.
Ref<String> Device_GetAdvertisingIdentifier()
{
    const char* identifier = GetScriptingShellServices().GetAdvertisingIdentifier();
    return ScriptingStringNew(identifier != nullptr ? identifier : "");
}
int32_t Device_get_advertisingTrackingEnabled() { return GetScriptingShellServices().IsAdvertisingTrackingEnabled() ? 1 : 0; }

void Display_GetSystemExtImpl(void* display, int32_t* width, int32_t* height)
{
    GetScriptingShellServices().GetDisplaySystemSize(display, *width, *height);
}
void Display_GetRenderingBuffersImpl(void* display, RenderBuffer* color, RenderBuffer* depth)
{
    GetScriptingShellServices().GetDisplayRenderingBuffers(display, color->m_BufferPtr, depth->m_BufferPtr);
}
void Display_SetRenderingResolutionImpl(void* display, int32_t width, int32_t height)
{
    GetScriptingShellServices().SetDisplayRenderingResolution(display, width, height);
}
// Displays are activated by connecting them; their parameters are the platform's.
void Display_ActivateDisplayImpl(void*, int32_t, int32_t, int32_t) {}
void Display_SetParamsImpl(void*, int32_t, int32_t, int32_t, int32_t) {}
int32_t Display_RelativeMouseAtImpl(int32_t, int32_t, int32_t* relativeX, int32_t* relativeY)
{
    *relativeX = 0;
    *relativeY = 0;
    return 0;
}

void App_OpenURL(String* url) { GetScriptingShellServices().OpenURL(IcallStringToUtf8(url)); }
} // namespace

void RegisterShellServiceInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.iOS.Device::SetNoBackupFlag", &Device_SetNoBackupFlag);
    RegisterTypedInternalCall("ZorvoEngine.iOS.Device::GetAdvertisingIdentifier", &Device_GetAdvertisingIdentifier);
    RegisterTypedInternalCall("ZorvoEngine.iOS.Device::get_advertisingTrackingEnabled", &Device_get_advertisingTrackingEnabled);
    RegisterTypedInternalCall("ZorvoEngine.Display::GetSystemExtImpl", &Display_GetSystemExtImpl);
    RegisterTypedInternalCall("ZorvoEngine.Display::GetRenderingExtImpl", &Display_GetSystemExtImpl);
    RegisterTypedInternalCall("ZorvoEngine.Display::GetRenderingBuffersImpl", &Display_GetRenderingBuffersImpl);
    RegisterTypedInternalCall("ZorvoEngine.Display::SetRenderingResolutionImpl", &Display_SetRenderingResolutionImpl);
    RegisterTypedInternalCall("ZorvoEngine.Display::ActivateDisplayImpl", &Display_ActivateDisplayImpl);
    RegisterTypedInternalCall("ZorvoEngine.Display::SetParamsImpl", &Display_SetParamsImpl);
    RegisterTypedInternalCall("ZorvoEngine.Display::RelativeMouseAtImpl", &Display_RelativeMouseAtImpl);
    RegisterTypedInternalCall("ZorvoEngine.Application::OpenURL", &App_OpenURL);
}
} // namespace ZorvoEngine
