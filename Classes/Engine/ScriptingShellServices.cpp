#include "Classes/Engine/ScriptingShellServices.h"

#include "Classes/Services/Folders.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"

namespace
{
ios::Screen* ScreenOf(void* display) { return static_cast<ios::Screen*>(display); }

class ShellScriptingServices final : public ZorvoEngine::ScriptingShellServices
{
public:
    // The platform layer has no application call that opens a URL in another program, so the
    // null service's answer stands (nothing opens).

    // There is no advertising-identifier manager on this platform: no identifier, no tracking.
    const char* GetAdvertisingIdentifier() override { return nullptr; }
    bool IsAdvertisingTrackingEnabled() override { return false; }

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

    void TargetFrameRateChanged(int32_t framesPerSecond) override
    {
        if (ZorvoAppController* controller = GetAppController())
            controller->callbackFramerateChange(framesPerSecond);
    }
};

ShellScriptingServices gServices;
} // namespace

void InstallScriptingShellServices() { ZorvoEngine::SetScriptingShellServices(&gServices); }

void UninstallScriptingShellServices() { ZorvoEngine::SetScriptingShellServices(nullptr); }
