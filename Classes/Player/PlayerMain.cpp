// The player program: starts the engine from a data folder through the shell's entry points and
// runs frames at the target frame rate until the game quits, the frame limit is reached, or the
// process is told to stop (SIGINT, SIGTERM).
//
//   zorvo-player [-batchmode] [-dataFolder <folder>] [-frames <count>]
//
// Without -dataFolder the data folder is "Data" in the working folder.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tools/SampleData/SampleScripts.h"

namespace
{
std::atomic<bool> gStopRequested{false};

void OnStopSignal(int)
{
    gStopRequested.store(true);
}

bool ParseFrameCount(const std::string& text, long& frames)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    frames = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && frames >= 0 && frames <= 100000000;
}
}

int main(int argc, const char** argv)
{
    // The sample content's script class lives in this program.
    RegisterSampleScripts();
    EngineInitRuntime(argc, argv);

    long frames = -1;
    if (HasArgument("frames") && !ParseFrameCount(GetFirstArgumentValue("frames"), frames))
    {
        std::fprintf(stderr, "-frames needs a number from 0 to 100000000\n");
        return 1;
    }
    if (HasArgument("dataFolder") && GetFirstArgumentValue("dataFolder").empty())
    {
        std::fprintf(stderr, "-dataFolder needs a folder\n");
        return 1;
    }

    // A write to a socket the peer closed answers an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, &OnStopSignal);
    std::signal(SIGTERM, &OnStopSignal);

    InstallEngineShellEngine();
    // Without a window the rendering view is a landscape drawable of 1024 x 768 pixels.
    EngineUpdateSurfaceSize(1024, 768, 3);
    if (HasArgument("dataFolder"))
    {
        std::string dataFolder = GetFirstArgumentValue("dataFolder");
        EngineStartNoGraphicsWithDataFolder(dataFolder, dataFolder + "/..");
    }
    else
        EngineStartNoGraphics(".");
    EngineStartGraphics();
    EngineLoadFirstScene();

    // Frames are paced by the wall clock at the game's target frame rate; a frame in which the game
    // asks to quit ends the process inside EngineRunFrame.
    auto next = std::chrono::steady_clock::now();
    for (long frame = 0; (frames < 0 || frame < frames) && !gStopRequested.load(); ++frame)
    {
        EngineRunFrame();
        next += std::chrono::nanoseconds(1000000000LL / EngineTargetFrameRate());
        std::this_thread::sleep_until(next);
    }
    EngineQuit();
    return 0;
}
