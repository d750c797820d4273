#pragma once
// What script code asks of the application shell: opening a URL, the device's advertising identifier
// and its no-backup file flag, the displays' sizes and buffers, the news of a new target frame rate,
// and the device's names and memory. The shell installs its implementation at start-up; until then
// (and in a program without a shell) the null service answers: nothing opens, no identifier, no
// displays, an unknown device.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <string>

namespace ZorvoEngine
{
using System::Ref;

class ScriptingShellServices
{
public:
    virtual ~ScriptingShellServices() = default;

    virtual void OpenURL(const std::string& url) {}
    // Null when the platform has no identifier (yet).
    virtual const char* GetAdvertisingIdentifier() { return nullptr; }
    virtual bool IsAdvertisingTrackingEnabled() { return false; }
    // Marks the file as not to be backed up; false when that failed (a missing file, for one).
    virtual bool SetFileExcludedFromBackup(const std::string& path) { return false; }

    // Displays are the shell's opaque screen handles.
    virtual void GetDisplaySystemSize(void* display, int32_t& width, int32_t& height) { width = height = 0; }
    virtual void GetDisplayRenderingBuffers(void* display, void*& colorBuffer, void*& depthBuffer)
    {
        colorBuffer = depthBuffer = nullptr;
    }
    virtual void SetDisplayRenderingResolution(void* display, int32_t width, int32_t height) {}

    // The advertising service's start-up (there is none on this platform).
    virtual void InitializeAds(const std::string& gameId, bool testMode, bool debugMode) {}

    // The display link is re-timed for the new rate.
    virtual void TargetFrameRateChanged(int32_t framesPerSecond) {}

    // The device as script code's system queries describe it; the shell asks the system once and
    // keeps the answers. Empty texts and 0 are "unknown".
    virtual std::string GetSystemName() { return std::string(); }
    virtual std::string GetSystemVersion() { return std::string(); }
    // The processor architecture the system names for this process.
    virtual std::string GetProcessorType() { return std::string(); }
    virtual int32_t GetPhysicalMemoryMB() { return 0; }
    virtual std::string GetDeviceUniqueIdentifier() { return std::string(); }
    // The name the user gave the device, and the hardware machine identifier ("iPhone7,2").
    virtual std::string GetDeviceName() { return std::string(); }
    virtual std::string GetDeviceModel() { return std::string(); }
};

// The installed service is not owned; null puts the null service back.
void SetScriptingShellServices(ScriptingShellServices* services);
ScriptingShellServices& GetScriptingShellServices();

// One render buffer of a display as script code holds it.
struct RenderBuffer
{
    int32_t m_RenderTextureInstanceID;
    void* m_BufferPtr;
};

namespace iOS
{
struct Device
{
    static void SetNoBackupFlag(const Ref<System::String>& path);
    static Ref<System::String> GetAdvertisingIdentifier();
    static bool get_advertisingTrackingEnabled();
    // Reads the identifier and the tracking flag and hands both to the application's
    // advertising-identifier callback, on every read.
    static Ref<System::String> get_advertisingIdentifier();
};
} // namespace iOS

void RegisterShellServiceInternalCalls();
} // namespace ZorvoEngine
