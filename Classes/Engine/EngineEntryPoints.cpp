#include "Classes/Engine/EngineEntryPoints.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "Classes/Engine/InputServicesInstall.h"
#include "Runtime/Camera/CameraModule.h"
#include <GLES3/gl3.h>
#include <thread>

#include "Classes/Engine/DeviceSettings.h"
#include "Classes/Engine/PlatformQueries.h"
#include "Classes/Engine/ScreenManagerIPhone.h"
#include "Classes/Engine/ScriptMessageQueue.h"
#include "Classes/Engine/ShellFrameDevice.h"
#include "Classes/Services/AssetCatalogFileSystem.h"
#include "Classes/Services/FullScreenMovie.h"
#include "Classes/Services/GameCenterCallbackQueue.h"
#include "Classes/Services/HardwareStatistics.h"
#include "Classes/VR/VRDevice.h"
#include "Classes/Zorvo/Keyboard.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "Classes/Zorvo/GlesHelper.h"
#include "Classes/Zorvo/PlatformServices.h"
#include "Classes/Zorvo/Preferences.h"
#include "Classes/Zorvo/Sensors.h"
#include "Classes/Zorvo/TouchInput.h"
#include "Classes/Engine/TouchMouseEmulation.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/SceneLoading/LoadOperation.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

namespace
{
bool gRuntimeInitialized = false;
bool gAssetCatalogMounted = false;
std::string gDataFolder;
std::vector<std::map<std::string, std::string>> gLocalNotifications;
std::vector<RemoteNotificationRecord> gRemoteNotifications;
std::string gDeviceToken, gRegistrationError;

[[noreturn]] void FailStartup(const char* text)
{
    ConsolePrintf("   %s\n", text);
    EngineExitProcess(1);
}

std::string JoinPath(const std::string& folder, const char* name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}
}

void EngineInitRuntime(int argc, const char** argv)
{
    if (gRuntimeInitialized)
        return;
    gRuntimeInitialized = true;
    // The scripting layer's classes (script assets, behaviours, the load-time manager) before the
    // engine registers its own.
    RegisterMonoClasses();
    // The camera module hands over the graphics settings class with the camera manager's hooks.
    RegisterCameraModule();
    RegisterSceneLoading();
    // Tags and layers by name (the first scene's main camera is found by its tag).
    RegisterTagManagerClass();
    RegisterNetworkManagerClass();
    // Content downloaded as asset bundles.
    RegisterAssetBundleClass();
    RegisterAssetBundleManifestClass();
    EngineProcessInitialize(argc, argv);
    // The engine keeps the shell's screen manager instead of its headless one.
    if (GetScreenManagerPtr() == nullptr)
        SetScreenManager(new ScreenManagerIPhone());
    InstallShellInputServices();
    // Reads "batchmode", "automated", "runUnitTests" and "stackTraceLogType".
    SetCommandLine(argc, argv);
}

void EngineSetDataFolder(const std::string& dataFolder)
{
    gDataFolder = dataFolder;
}

void EngineStartNoGraphics(const char* bundlePath)
{
    std::string bundle = bundlePath != nullptr ? bundlePath : "";
    EngineStartNoGraphicsWithDataFolder(gDataFolder.empty() ? JoinPath(bundle, "Data") : gDataFolder, bundle);
}

void EngineStartNoGraphicsWithDataFolder(const std::string& dataFolder, const std::string& bundlePath)
{
    // The engine's and the scripts' stored settings live in the application's user defaults; the
    // documents folder under the application's home is the persistent data folder, windowed or not.
    InstallPreferenceSettingsStore();
    InstallDocumentsDirectoryQuery();
    // The managed runtime's class library is built into the program: there is no managed folder to
    // read.
    if (!InitializeScriptingRuntime())
        FailStartup("Brelun intialization failed");
    // "res:" paths are served from the application's asset catalog until the engine quits.
    if (!gAssetCatalogMounted)
    {
        MountAssetCatalogFileSystem();
        gAssetCatalogMounted = true;
    }
    // PlayerInitEngineNoGraphics prints its own reason first.
    if (!PlayerInitEngineNoGraphics(dataFolder, bundlePath))
        FailStartup("engine intialization failed");

    ScreenManager& screen = GetScreenManager();
    screen.ApplyAutorotationSettings();
    int setting = GetPlayerSettings().defaultScreenOrientation;
    if (setting == 4)
        screen.QueueOrientation(5);
    else
        screen.QueueDefaultOrientation(setting);
}

namespace
{
// The one-time hardware report, from what the device and the graphics context say.
void SendHardwareStatistics()
{
    HardwareStatistics stats;
    stats.os = GetOperatingSystemName();
    stats.cpu = GetProcessorTypeName();
    if (GetSelectedRenderingAPI() != apiNone)
    {
        auto text = [](GLenum name) {
            const char* value = reinterpret_cast<const char*>(glGetString(name));
            return std::string(value != nullptr ? value : "");
        };
        stats.gfxName = text(GL_RENDERER);
        stats.gfxVendor = text(GL_VENDOR);
        stats.gfxVersion = text(GL_VERSION);
    }
    stats.cpuCount = static_cast<int>(std::thread::hardware_concurrency());
    stats.ram = static_cast<int>(GetPhysicalMemoryMB());
    stats.screenWidth = static_cast<unsigned>(std::max(0, GetScreenState().width));
    stats.screenHeight = static_cast<unsigned>(std::max(0, GetScreenState().height));
    unsigned buildBits = 0;
    if (BuildSettings* build = GetBuildSettingsPtr())
    {
        stats.build = build->m_Version;
        buildBits = build->isDebugBuild ? 1u : 0u;
    }
    stats.flags = HardwareStatisticsFlags(false, false, buildBits);
    bool submitAnalytics = false;
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        stats.appId = settings->bundleIdentifier;
        stats.projectId = settings->cloudProjectId;
        submitAnalytics = settings->GetSubmitAnalytics();
    }
    const char* uuid = GetDeviceUniqueIdentifier();
    stats.uuid = uuid != nullptr ? uuid : "";
    stats.model = GetMachineName();
    SendHardwareStatisticsReport(stats, IsHumanControllingUs(), submitAnalytics);
}
}

void EngineStartGraphics()
{
    VRBeforeGraphicsDeviceCreated();
    // With a rendering API chosen by the shell, the device is the shell's OpenGL ES context on the
    // main display; engine and tests that drive the entry points without the shell keep the null
    // device, which is always valid.
    if (GetSelectedRenderingAPI() != apiNone)
    {
        if (!GLESDeviceInitContext(nullptr))
            FailStartup("gfx device intialization failed");
        if (!InstallShellFrameDevice())
            FailStartup("gfx device intialization failed");
        ShellGfxInited();
    }
    if (!PlayerInitEngineGraphics())
        FailStartup("gfx intialization failed");
    SendHardwareStatistics();
    VRAfterGraphicsStartup();
    if (GetSelectedRenderingAPI() != apiNone)
    {
        StartMotionSensors();
        ResetTouches();
        GetTouchMouseEmulation().Reset();
        ClearAccelerationEvents();
    }
}

void EngineLoadFirstScene()
{
    // PlayerLoadFirstScene prints its own reason first.
    if (!PlayerLoadFirstScene())
        FailStartup("first scene loading failed");
}

void EngineRunFrame()
{
    EngineRunPlayerLoopStep(false);
}

namespace
{
int gQuitStatus = 0;
}

void EngineSetQuitStatus(int status)
{
    gQuitStatus = status;
}

bool EngineIsQuitRequested()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetShouldQuit();
}

void EngineRunPlayerLoopStep(bool)
{
    // The events the shell marked and the messages native code queued since the last frame reach
    // the scripts before this frame's updates.
    DeliverDeferredShellEvents();
    DeliverScriptMessages(GetScriptMessageQueue());
    ApplyPendingVRKind();
    PlayerLoop();
    // One Game Center result per pass, at the end of the loop.
    DrainGameCenterCallbackQueue();
    if (EngineIsQuitRequested())
        EngineExitProcess(gQuitStatus);
}

void EngineExitProcess(int status)
{
    // The order of a regular termination: the engine first, then the shell's keyboard and displays
    // (their surfaces are the engine's render surfaces). Nothing the engine or the shell created is
    // left for the static destructors, which run after the memory manager's own state is gone.
    EngineQuit();
    KeyboardDelegate::Destroy();
    DisplayManager::Destroy();
    SetAppController(nullptr);
    std::fflush(nullptr);
    std::exit(status);
}

void EngineQuit()
{
    // A screenshot still being written is finished before the engine goes, and before the file
    // systems it resolves its path through are unmounted.
    WaitForScreenshotWriter();
    if (gAssetCatalogMounted)
    {
        UnmountAssetCatalogFileSystem();
        gAssetCatalogMounted = false;
    }
    VRPlayerShutdown();
    PlayerShutdown(true);
    // Preferences set since the last pause are written before the process ends.
    PreferencesSynchronize();
    CleanupHardwareStatisticsReport();
    CleanupVRModule();
    RemoveShellFrameDevice();
    if (IsEngineProcessInitialized())
        EngineProcessShutdown();
}

int EngineTargetFrameRate()
{
    int rate = GetTargetFrameRate();
    if (rate < 1)
        return 30;
    return std::min(rate, 60);
}

void EngineSetFocus(bool focused)
{
    SetPlayerFocus(focused);
}

void EngineSetPaused(bool paused)
{
    SetPlayerPause(paused ? 2 : 0);
    PreferencesSynchronize();
}

bool EngineIsPaused()
{
    return GetPlayerPause() == 2;
}

int EngineAppBackgroundBehavior()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}

void EngineFinishFullScreenMovie()
{
    StopFullScreenMovie();
}

void EngineReceivedLocalNotification(const std::map<std::string, std::string>& notification)
{
    gLocalNotifications.push_back(notification);
}

namespace
{
// A number, a boolean or a text's leading decimal number, as a 32-bit integer (0 otherwise).
int32_t NotificationInteger(const NotificationValue& value)
{
    long long number = 0;
    if (const int64_t* integer = std::get_if<int64_t>(&value.value))
        number = *integer;
    else if (const double* real = std::get_if<double>(&value.value))
        number = *real != *real ? 0 : *real >= 9.2e18 ? INT64_MAX : *real <= -9.2e18 ? INT64_MIN : (long long)*real;
    else if (const bool* flag = std::get_if<bool>(&value.value))
        number = *flag ? 1 : 0;
    else if (const std::string* text = value.AsString())
        number = std::strtoll(text->c_str(), nullptr, 10);
    if (number > INT32_MAX)
        return INT32_MAX;
    if (number < INT32_MIN)
        return INT32_MIN;
    return (int32_t)number;
}

bool NotificationFlag(const NotificationValue& value)
{
    if (const std::string* text = value.AsString())
    {
        const char* p = text->c_str();
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == 'Y' || *p == 'y' || *p == 'T' || *p == 't')
            return true;
    }
    return NotificationInteger(value) != 0;
}
}

RemoteNotificationRecord ParseRemoteNotification(const NotificationDictionary& payload)
{
    RemoteNotificationRecord record;
    for (const auto& entry : payload)
    {
        if (entry.first != "aps")
        {
            if (!record.userInfo)
                record.userInfo = std::make_shared<NotificationDictionary>();
            (*record.userInfo)[entry.first] = entry.second;
            continue;
        }
        const NotificationDictionary* aps = entry.second.AsDictionary();
        if (aps == nullptr)
            continue;
        auto alert = aps->find("alert");
        if (alert != aps->end())
        {
            if (const NotificationDictionary* fields = alert->second.AsDictionary())
            {
                auto body = fields->find("body");
                if (body != fields->end() && body->second.AsString() != nullptr)
                    record.alertBody = *body->second.AsString();
                auto showView = fields->find("show-view");
                if (showView != fields->end())
                    record.hasAction = NotificationFlag(showView->second);
            }
            else if (const std::string* text = alert->second.AsString())
                record.alertBody = *text;
        }
        auto badge = aps->find("badge");
        if (badge != aps->end())
            record.badge = NotificationInteger(badge->second);
        auto sound = aps->find("sound");
        if (sound != aps->end() && sound->second.AsString() != nullptr)
            record.soundName = *sound->second.AsString();
    }
    return record;
}

void EngineReceivedRemoteNotification(const NotificationDictionary& payload)
{
    gRemoteNotifications.push_back(ParseRemoteNotification(payload));
}

const std::vector<RemoteNotificationRecord>& EngineReceivedRemoteNotifications()
{
    return gRemoteNotifications;
}

void EngineReceivedDeviceToken(const std::string& token)
{
    gDeviceToken = token;
}

void EngineReceivedRegistrationError(const std::string& description)
{
    gRegistrationError = description.empty() ? "unknown error" : description;
}

size_t EngineReceivedNotificationCount()
{
    return gLocalNotifications.size() + gRemoteNotifications.size();
}

const std::string& EngineLastDeviceToken()
{
    return gDeviceToken;
}

const std::string& EngineLastRegistrationError()
{
    return gRegistrationError;
}

int EngineGetWantedRenderingAPIs(int max, int* out)
{
    int written = 0;
    if (BuildSettings* build = GetBuildSettingsPtr())
    {
        int count = std::min<int>(max, int(build->m_GraphicsAPIs.size()));
        for (int i = 0; i < count; ++i)
        {
            switch (build->m_GraphicsAPIs[size_t(i)])
            {
                case 16: out[written++] = 4; break;
                case 11: out[written++] = 3; break;
                case 8: out[written++] = 2; break;
                default: break;
            }
        }
    }
    if (written == 0 && max > 0)
        out[written++] = 2;
    return written;
}

void EngineRequestResolution(unsigned width, unsigned height)
{
    if (width != 0 && height != 0)
        ConsolePrintf("Requesting Resolution: %ux%u\n", width, height);
    else
        ConsolePrintf("Requesting Native Resolution\n");
    GetScreenManager().QueueResolution(int(width), int(height), 1, -1);
}

void EngineGetRequestedResolution(int& width, int& height)
{
    GetRequestedResolution(width, height);
}

int EngineUpdateSurfaceSize(unsigned width, unsigned height, int orientation)
{
    return UpdateScreenFromView(width, height, orientation);
}

void EngineWillPause()
{
    MarkApplicationWillPause();
}

void EngineWillResume()
{
    MarkApplicationWillResume();
}

bool EngineIsOrientationAllowed(int orientation)
{
    if (orientation < 1 || orientation > 4)
        return false;
    return (GetScreenManager().GetAllowedOrientations() & (1u << (orientation - 1))) != 0;
}

int EngineRequestedOrientation()
{
    return GetRequestedOrientation();
}

bool EngineIsAutorotating()
{
    return IsAutorotationRequested();
}

int EngineAntiAliasingSamples(int defaultSamples)
{
    int samples = defaultSamples;
    if (QualitySettings* quality = GetQualitySettingsPtr())
    {
        int level = quality->GetQualityLevel();
        if (level >= 0 && size_t(level) < quality->GetLevels().size())
            samples = quality->GetLevels()[size_t(level)].antiAliasing;
    }
    return std::clamp(samples, 0, 4);
}

bool EngineUsesLinearColorSpace()
{
    // No device of this build renders in linear space.
    return false;
}
