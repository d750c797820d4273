#include "Classes/Engine/ScriptingShellServices.h"

#include "Classes/Engine/DeviceSettings.h"
#include "Classes/Engine/PlatformQueries.h"
#include "Classes/Services/AdBanners.h"
#include "Classes/Services/Folders.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"

namespace
{
ios::Screen* ScreenOf(void* display) { return static_cast<ios::Screen*>(display); }
// The device has no vendor identifier before the system hands one out.
std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

class ShellScriptingServices final : public ZorvoEngine::ScriptingShellServices
{
public:
    // Web and mail addresses go to the desktop's opener; anything else opens nothing.
    void OpenURL(const std::string& url) override { OpenURLInSystem(url.c_str()); }

    // Without an advertising-identifier service: the last identifier obtained (none) and no tracking.
    const char* GetAdvertisingIdentifier() override { return ::GetAdvertisingIdentifier(); }
    bool IsAdvertisingTrackingEnabled() override { return ::IsAdvertisingTrackingEnabled(); }

    bool SetFileExcludedFromBackup(const std::string& path) override
    {
        return ::SetFileExcludedFromBackup(path.c_str(), true);
    }

    void GetDisplaySystemSize(void* display, int32_t& width, int32_t& height) override
    {
        int w = 0, h = 0;
        ::GetDisplaySystemSize(ScreenOf(display), &w, &h);
        width = w;
        height = h;
    }
    void GetDisplayRenderingBuffers(void* display, void*& colorBuffer, void*& depthBuffer) override
    {
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        ::GetDisplayRenderSurfaces(ScreenOf(display), &color, &depth);
        colorBuffer = color;
        depthBuffer = depth;
    }
    // The main screen asks the engine for a new resolution; another screen re-sizes its own surface.
    void SetDisplayRenderingResolution(void* display, int32_t width, int32_t height) override
    {
        ::SetDisplayRenderingResolution(ScreenOf(display), width, height);
    }

    void InitializeAds(const std::string& gameId, bool testMode, bool debugMode) override
    {
        ZorvoAdsInternal_Init(gameId, testMode, debugMode, std::string());
    }

    void TargetFrameRateChanged(int32_t framesPerSecond) override
    {
        if (ZorvoAppController* controller = GetAppController())
            controller->callbackFramerateChange(framesPerSecond);
    }

    // The device queries keep their answers; these only hand them on.
    std::string GetSystemName() override { return ::GetSystemName(); }
    std::string GetSystemVersion() override { return ::GetSystemVersion(); }
    std::string GetProcessorType() override { return GetProcessorTypeName(); }
    int32_t GetPhysicalMemoryMB() override { return static_cast<int32_t>(::GetPhysicalMemoryMB()); }
    std::string GetDeviceUniqueIdentifier() override { return TextOrEmpty(::GetDeviceUniqueIdentifier()); }
    std::string GetDeviceName() override { return ::GetDeviceName(); }
    std::string GetDeviceModel() override { return GetMachineName(); }
};

ShellScriptingServices gServices;
} // namespace

void InstallScriptingShellServices() { ZorvoEngine::SetScriptingShellServices(&gServices); }

void UninstallScriptingShellServices() { ZorvoEngine::SetScriptingShellServices(nullptr); }
