#include "Classes/Player/ZorvoMain.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Engine/ShellServicesInstall.h"
#include "Classes/GameCenter/GameCenterGlue.h"
#include "Classes/Services/FullScreenMovie.h"
#include "Classes/Services/ServicesClasses.h"
#include "Classes/Zorvo/Keyboard.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "Classes/Zorvo/Sensors.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/Assert.h"
#include "Platform/iOS/HeadlessDriver.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/WindowedDriver.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"

namespace
{
// Stands for the table of script modules linked into the application.
const int kRegisteredModules[1] = {0};

// Every console line also goes to the system log when standard output is not a file.
int ConsoleToSystemLog(int, const char* format, va_list args)
{
    char line[5120];
    std::vsnprintf(line, sizeof(line), format, args);
    ios::SystemLog(line);
    return 1;
}

// The system log of this platform is standard error. When that goes where standard output goes
// (the same terminal, or the same pipe or file as with "2>&1"), a copy of every console line would
// only show each line twice.
bool SystemLogIsTheConsole()
{
    struct stat out{}, err{};
    if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0)
        return false;
    if (isatty(STDOUT_FILENO) && isatty(STDERR_FILENO))
        return out.st_rdev == err.st_rdev;
    return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}
}

void ZorvoProcessEntry(int argc, const char** argv)
{
    InstallUncaughtExceptionHandler();
    std::fputs("\n", stdout);
    std::fflush(stdout);
    if (lseek(STDOUT_FILENO, 0, SEEK_CUR) < 0 && !SystemLogIsTheConsole())
        SetConsolePrintHook(&ConsoleToSystemLog);
    InitGameControllerSupport();

    // The services' managers before the engine registers its classes; every internal call before
    // the managed runtime starts.
    RegisterServicesClassImplementations();
    EngineInitRuntime(argc, argv);
    ZorvoEngine::RegisterAllInternalCalls();
    ZorvoEngine::SocialPlatforms::RegisterGameCenterInternalCalls();
    InstallShellServices();
    InstallEngineShellEngine();

    char line[64];
    std::snprintf(line, sizeof(line), "-> registered mono modules %p\n", static_cast<const void*>(kRegisteredModules));
    ios::SystemLog(line);

    // Motion start-up reads only the accelerometer until the game asks for the gyroscope.
    SetGyroscopeEnabled(false, 0.0f);
    // A write to a socket the system closed while in the background answers an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

namespace
{
// Holds a game clock that steps by a fixed frame time to the real one: while the game's time since
// the last base is ahead of the real time since then, the refresh waits. Time the game lags is no
// credit for later frames (the base moves up to it), and a clock that went back (a scene reset it)
// starts a new base.
struct GameClockPace
{
    double gameBase = -1;
    std::chrono::steady_clock::time_point realBase;
    double lastGame = 0;

    void Wait(double game)
    {
        const auto real = std::chrono::steady_clock::now();
        const double ahead = (game - gameBase) - std::chrono::duration<double>(real - realBase).count();
        if (gameBase < 0 || game < lastGame || ahead <= 0)
        {
            gameBase = game;
            realBase = real;
        }
        else
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(ahead, 1.0)));
        lastGame = game;
    }
};
}

int ZorvoRunApplication(ZorvoAppController& controller, const ZorvoRunOptions& options)
{
    SetAppController(&controller);
    ios::Application::Launch(&controller);

    // Each refresh: the display link fires on its interval and the queued repaint runs. A frame in
    // which the game asks to quit ends the process inside the repaint.
    ios::WindowedDriver* window =
        options.windowed ? dynamic_cast<ios::WindowedDriver*>(&ios::ActiveDriver()) : nullptr;
    auto next = std::chrono::steady_clock::now();
    double lastTick = -1;
    long ticks = 0;
    GameClockPace pace;
    while ((options.frames < 0 || ticks < options.frames) && !(options.stop != nullptr && *options.stop))
    {
        if (window != nullptr)
        {
            if (!window->RunOnce())
                break;
        }
        else
        {
            ios::HeadlessDriver::Instance().StepRefresh(1);
            // At most one refresh per 1/60 s. A refresh that overran starts the next interval now:
            // playing the missed refreshes back to back would run the driver's frame clock ahead
            // of the engine's time, which follows the real clock.
            next += std::chrono::microseconds(16667);
            const auto now = std::chrono::steady_clock::now();
            if (next < now)
                next = now;
            else
                std::this_thread::sleep_until(next);
            if (options.gameClock != nullptr)
                pace.Wait(options.gameClock(nullptr));
        }
        if (ios::DisplayLink* link = controller.displayLink(); link != nullptr && link->Timestamp() != lastTick)
        {
            lastTick = link->Timestamp();
            ++ticks;
        }
    }

    ios::Application::Terminate();
    KeyboardDelegate::Destroy();
    DisplayManager::Destroy();
    SetAppController(nullptr);
    // A run whose display went under it (the driver said so in its line) is no close: it fails.
    return window != nullptr && window->DisplayLost() ? 1 : 0;
}
