#include "Classes/Engine/EngineEntryPoints.h"

#include <algorithm>
#include <cstdlib>

#include "Classes/Engine/InputServicesInstall.h"
#include "Classes/Engine/ScreenManagerIPhone.h"
#include "Classes/Engine/ScriptMessageQueue.h"
#include "Classes/Zorvo/Preferences.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/SceneLoading/LoadOperation.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

namespace
{
bool gRuntimeInitialized = false;

[[noreturn]] void FailStartup(const char* text)
{
    ConsolePrintf("   %s\n", text);
    std::exit(1);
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
    RegisterGraphicsSettingsClass();
    RegisterSceneLoading();
    EngineProcessInitialize(argc, argv);
    // The engine keeps the shell's screen manager instead of its headless one.
    if (GetScreenManagerPtr() == nullptr)
        SetScreenManager(new ScreenManagerIPhone());
    InstallShellInputServices();
    // Reads "batchmode", "automated", "runUnitTests" and "stackTraceLogType".
    SetCommandLine(argc, argv);
}

void EngineStartNoGraphics(const char* bundlePath)
{
    std::string bundle = bundlePath != nullptr ? bundlePath : "";
    EngineStartNoGraphicsWithDataFolder(JoinPath(bundle, "Data"), bundle);
}

void EngineStartNoGraphicsWithDataFolder(const std::string& dataFolder, const std::string& bundlePath)
{
    // The managed runtime's class library is built into the program: there is no managed folder to
    // read.
    if (!InitializeScriptingRuntime())
        FailStartup("Brelun intialization failed");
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

void EngineStartGraphics()
{
    // No graphics device is created here: the loop draws with the null device, which is always
    // valid.
    if (!PlayerInitEngineGraphics())
        FailStartup("gfx intialization failed");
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
    PlayerLoop();
    if (EngineIsQuitRequested())
    {
        EngineQuit();
        std::exit(0);
    }
}

void EngineQuit()
{
    PlayerShutdown(true);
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
