// The player program: starts the application from a data folder and runs it until the game quits,
// the frame limit is reached, the window is closed, or the process is told to stop (SIGINT,
// SIGTERM).
//
//   zorvo-player [-batchmode] [-dataFolder <folder>] [-frames <count>] [-audioFile <file>]
//                [-captureFramerate <rate>] [-walk <file> [-walkUntil <step>] [-walkStay] [-exploreChecks [-exploreSample <file>]]]
//                [-explore <seed> [-exploreMinutes <minutes>] [-exploreRough] [-exploreSample <file>] [-exploreKnown <file>]
//                 [-exploreStay]] [-exploreState <file>]
//
// Without -dataFolder the data folder is "Data" in the working folder. Without -batchmode and with a
// display the game is shown in a window; otherwise it runs headless, drawing only the frames that a
// screenshot or a check of the screen reads (the others run all their work). With -audioFile the game's sound
// goes to that 16-bit WAV file instead of a device, mixed as far as the game's clock has run. With
// -captureFramerate every frame advances the game's clock by 1/rate seconds from the first scene on,
// however long it took, so that a run of so many frames (and its sound) is the same every time; a
// headless run waits while that clock is ahead of the real one (so at most rate frames a second).
// With -walk the game sample's walk file is played (docs/game-sample-walk.md): to its end, or to the
// end of the step -walkUntil names; then the player quits (status 1 when the walk failed), unless
// -walkStay keeps it running. With -explore the game sample is played by the explorer from that seed
// (docs/game-sample-walk.md): for so many minutes of the player's clock (default 10), also silencing,
// dropping and restarting the test game server through what runs the player with -exploreRough; the
// sample's file names its windows and the requests that spend or claim, the known file what runs
// before reached (their coverage, which this run leans away from); then the player quits
// (status 1 when a check failed), unless -exploreStay keeps it running. With -walk and
// -exploreChecks the explorer's checks watch the walk as it plays (a replay of the explorer's run
// shows its fault so), the first fault ending the player with status 1. With -exploreState the
// windows that show the game server's state are compared with the state file (the game mode's
// SQLite file, read only) as the walk or the explorer plays, a disagreement logged as "State differs:".

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Engine/ShellFrameDevice.h"
#include "Classes/Player/ZorvoMain.h"
#include "Classes/Zorvo/AppController.h"
#include "Game/Battle/Fx/BattleFx.h"
#include "Game/Bootstrap/GameEntry.h"
#include "Game/Bootstrap/SceneTrigger.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Module3Panels/Views/EnhanceWindow.h"
#include "Platform/Audio/fmod.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/WindowedDriver.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tools/GameSample/explorer/ExploreState.h"
#include "Tools/GameSample/explorer/GameExplore.h"
#include "Tools/Content/PlayerEngine.h"
#include "Tools/GameSample/walk/GameWalk.h"

class LoadedObjectQueue;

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

long gCaptureFramerate = 0;

// Run when a scene's objects are in place (after the time manager's reset for the first scene, which
// clears the rate).
void UseCaptureFramerate(int, LoadedObjectQueue*, int)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetCaptureFramerate(int(gCaptureFramerate));
}

// The game's clock in seconds: what the WAV output mixes up to.
double GameClockSeconds(void*)
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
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
    // The sample content's script class and the game's behaviours live in this program: the script
    // classes the content tool reads the player's layouts with, then the game's installed parts.
    RegisterPlayerScriptClasses();
    Game::InstallPanelEffects();
    Game::InstallBattleFx();
    Game::InstallEventScriptsForBattle();
    Game::SceneTrigger::InstallInteractionFactory();
    ZorvoProcessEntry(argc, argv);

    long frames = -1;
    if (HasArgument("frames") && !ParseFrameCount(GetFirstArgumentValue("frames"), frames))
    {
        std::fprintf(stderr, "-frames needs a number from 0 to 100000000\n");
        return 1;
    }
    if (HasArgument("captureFramerate"))
    {
        const std::string rate = GetFirstArgumentValue("captureFramerate");
        if (!ParseFrameCount(rate, gCaptureFramerate) || gCaptureFramerate < 1 || gCaptureFramerate > 1000)
        {
            std::fprintf(stderr, "-captureFramerate needs a number from 1 to 1000\n");
            return 1;
        }
        GetGlobalCallbacks()[kCallbackSceneIntegrated2].Register(&UseCaptureFramerate);
    }
    if (HasArgument("dataFolder") && GetFirstArgumentValue("dataFolder").empty())
    {
        std::fprintf(stderr, "-dataFolder needs a folder\n");
        return 1;
    }

    if (HasArgument("walk"))
    {
        GameWalk::RunOptions walk;
        walk.file = GetFirstArgumentValue("walk");
        walk.until = HasArgument("walkUntil") ? GetFirstArgumentValue("walkUntil") : std::string();
        walk.stay = HasArgument("walkStay");
        std::string error;
        if (walk.file.empty() || (HasArgument("walkUntil") && walk.until.empty()))
        {
            std::fprintf(stderr, "-walk needs a file and -walkUntil a step\n");
            return 1;
        }
        if (!GameWalk::Install(walk, error))
        {
            std::fprintf(stderr, "Walk: %s\n", error.c_str());
            return 1;
        }
        // The explorer's checks on the walk as it plays (a replay of the explorer's run).
        if (HasArgument("exploreChecks"))
        {
            GameExplore::RunOptions checks;
            checks.watch = true;
            checks.sampleFile = HasArgument("exploreSample") ? GetFirstArgumentValue("exploreSample") : std::string();
            if (!GameExplore::Install(checks, error))
            {
                std::fprintf(stderr, "Explore: %s\n", error.c_str());
                return 1;
            }
        }
    }

    if (HasArgument("explore"))
    {
        if (HasArgument("walk"))
        {
            std::fprintf(stderr, "-explore and -walk are played one at a time\n");
            return 1;
        }
        GameExplore::RunOptions explore;
        const std::string seed = GetFirstArgumentValue("explore");
        char* end = nullptr;
        explore.seed = std::strtoull(seed.c_str(), &end, 10);
        if (seed.empty() || *end != '\0' || seed[0] == '-' || seed.size() > 18)
        {
            std::fprintf(stderr, "-explore needs a seed, a whole number from 0 to 999999999999999999\n");
            return 1;
        }
        if (HasArgument("exploreMinutes"))
        {
            const std::string minutes = GetFirstArgumentValue("exploreMinutes");
            explore.minutes = std::strtod(minutes.c_str(), &end);
            if (minutes.empty() || *end != '\0' || !(explore.minutes > 0) || explore.minutes > 1440)
            {
                std::fprintf(stderr, "-exploreMinutes needs a number of minutes above 0 and at most 1440\n");
                return 1;
            }
        }
        explore.rough = HasArgument("exploreRough");
        explore.stay = HasArgument("exploreStay");
        explore.sampleFile = HasArgument("exploreSample") ? GetFirstArgumentValue("exploreSample") : std::string();
        explore.knownFile = HasArgument("exploreKnown") ? GetFirstArgumentValue("exploreKnown") : std::string();
        if (HasArgument("exploreSample") && explore.sampleFile.empty())
        {
            std::fprintf(stderr, "-exploreSample needs a file\n");
            return 1;
        }
        std::string error;
        if (!GameExplore::Install(explore, error))
        {
            std::fprintf(stderr, "Explore: %s\n", error.c_str());
            return 1;
        }
    }

    // The windows compared with the game server's state as the walk or the explorer plays.
    if (HasArgument("exploreState"))
    {
        std::string error;
        if (!HasArgument("walk") && !HasArgument("explore"))
        {
            std::fprintf(stderr, "-exploreState goes with -walk or -explore\n");
            return 1;
        }
        if (!GameExplore::InstallStateComparison(GetFirstArgumentValue("exploreState"), error))
        {
            std::fprintf(stderr, "Explore: %s\n", error.c_str());
            return 1;
        }
    }

    if (HasArgument("audioFile"))
    {
        const std::string audioFile = GetFirstArgumentValue("audioFile");
        if (audioFile.empty())
        {
            std::fprintf(stderr, "-audioFile needs a file\n");
            return 1;
        }
        FMOD_StandIn_SetDefaultOutput(FMOD_OUTPUTTYPE_WAVWRITER);
        FMOD_StandIn_SetWavWriterPath(audioFile.c_str());
        FMOD_StandIn_SetOutputClock(&GameClockSeconds, nullptr);
    }

    std::signal(SIGINT, &OnStopSignal);
    std::signal(SIGTERM, &OnStopSignal);

    if (HasArgument("dataFolder"))
    {
        std::string dataFolder = GetFirstArgumentValue("dataFolder");
        EngineSetDataFolder(dataFolder);
        // Absolute: the engine makes the data folder its current directory, and the built-in resources
        // are found beside it through this path.
        ios::SetBundlePath(std::filesystem::absolute(dataFolder + "/..").lexically_normal().string());
    }
    else
        ios::SetBundlePath(std::filesystem::current_path().string());

    UseDesktopScreen();
    ios::WindowedDriver window;
    ZorvoRunOptions options;
    options.frames = frames;
    const char* display = std::getenv("DISPLAY");
    if (!HasArgument("batchmode") && display != nullptr && *display != '\0')
    {
        options.windowed = window.Open(1024, 768, "Zorvo Player");
        if (options.windowed)
            std::printf("Player: window 1024x768 on display %s\n", display);
        else
            std::fprintf(stderr, "Player: no window could be opened on display %s; running headless\n", display);
        std::fflush(stdout);
    }

    // Headless, nobody sees the frames: only those a screenshot or a check reads are drawn, unless
    // every frame is asked for (-drawEveryFrame: the frame timings measure what drawing costs).
    SetShellFrameDrawsOnlyRead(!options.windowed && !HasArgument("drawEveryFrame"));
    options.stop = &gStopSignal;
    if (gCaptureFramerate > 0)
        options.gameClock = &GameClockSeconds;
    ZorvoAppController controller;
    const int status = ZorvoRunApplication(controller, options);
    window.Close();
    return status;
}
