// The player program: starts the application from a data folder and runs it until the game quits,
// the frame limit is reached, the window is closed, or the process is told to stop (SIGINT,
// SIGTERM).
//
//   zorvo-player [-batchmode] [-dataFolder <folder>] [-frames <count>]
//
// Without -dataFolder the data folder is "Data" in the working folder. Without -batchmode and with a
// display the game is shown in a window; otherwise it runs headless.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Player/ZorvoMain.h"
#include "Classes/Zorvo/AppController.h"
#include "Game/Bootstrap/GameEntry.h"
#include "Game/UI/Windows/UiScripts.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/WindowedDriver.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tools/SampleData/SampleScripts.h"

namespace
{
volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int)
{
    gStopSignal = 1;
}

bool ParseFrameCount(const std::string& text, long& frames)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    frames = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && frames >= 0 && frames <= 100000000;
}

// The screen the game sees: a landscape 1024 x 768 display at scale 1.
void UseDesktopScreen()
{
    ios::DeviceProfile profile = ios::GetDeviceProfile();
    profile.screenWidthPoints = 1024;
    profile.screenHeightPoints = 768;
    profile.screenScale = profile.screenNativeScale = 1;
    ios::SetDeviceProfile(profile);
}

}

int main(int argc, const char** argv)
{
    // The sample content's script class and the game's behaviours live in this program.
    RegisterSampleScripts();
    Game::RegisterGameScripts();
    Game::Ui::RegisterUiScripts();
    ZorvoProcessEntry(argc, argv);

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

    std::signal(SIGINT, &OnStopSignal);
    std::signal(SIGTERM, &OnStopSignal);

    if (HasArgument("dataFolder"))
    {
        std::string dataFolder = GetFirstArgumentValue("dataFolder");
        EngineSetDataFolder(dataFolder);
        ios::SetBundlePath(dataFolder + "/..");
    }
    else
        ios::SetBundlePath(".");

    UseDesktopScreen();
    ios::WindowedDriver window;
    ZorvoRunOptions options;
    options.frames = frames;
    const char* display = std::getenv("DISPLAY");
    if (!HasArgument("batchmode") && display != nullptr && *display != '\0')
        options.windowed = window.Open(1024, 768, "Zorvo Player");

    options.stop = &gStopSignal;
    ZorvoAppController controller;
    const int status = ZorvoRunApplication(controller, options);
    window.Close();
    return status;
}
