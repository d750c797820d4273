// The application in a window: frames are cleared to the background colour and presented into the
// window. The windowed driver needs an X display: the test runs in a child process of its own (the
// EGL display of a process is chosen once), under xvfb-run when no display is set.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Player/ZorvoMain.h"
#include "Classes/Zorvo/AppController.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/WindowedDriver.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SampleScripts.h"
#include "Tests/Support/Display/WindowPixels.h"
#include "Tests/Support/DisplayChild.h"
#include "Tests/Support/TestFolders.h"

#if defined(__SANITIZE_ADDRESS__)
// libdbus keeps a buffer for the life of the process (see the windowed driver's test).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace
{
int gFramesDrawn = 0;
unsigned char gPixel[4] = {9, 9, 9, 9};

// Runs while the frame is being drawn: what the frame's target holds after the frame start, read
// back through the engine's graphics device.
void ReadFramePixel()
{
    if (GetGfxDevicePtr() != nullptr && ReadbackImageTopRowFirst(*GetGfxDevicePtr(), 0, 0, 1, 1, gPixel))
        ++gFramesDrawn;
}

// The player's process start on the sample's data folder under root, on a screen of 64 x 48 points.
void StartSamplePlayer(const std::string& root, const SampleDataOptions& sample)
{
    // The engine keeps the arguments as a process keeps its own: they live on past this call.
    static std::string data;
    static const char* argv[3];
    data = root + "/Data";
    ASSERT_TRUE(WriteSampleDataFolder(data, sample));
    ios::SetApplicationHome(root + "/home");
    argv[0] = "player";
    argv[1] = "-dataFolder";
    argv[2] = data.c_str();
    RegisterSampleScripts();
    ZorvoProcessEntry(3, argv);
    EngineSetDataFolder(data);
    ios::SetBundlePath(root);
    ios::DeviceProfile profile = ios::GetDeviceProfile();
    profile.screenWidthPoints = 64;
    profile.screenHeightPoints = 48;
    profile.screenScale = profile.screenNativeScale = 1;
    ios::SetDeviceProfile(profile);
}
}

TEST(PlayerWindow, FramesAreClearedAndPresentedIntoTheWindow)
{
    const DisplayChildRun run = RunUnderDisplay("ZORVO_PLAYER_WINDOW_CHILD", "PlayerWindow.FramesAreCleared*", TestRunFile("zorvo-player-window-test.log").c_str());
    if (!run.isChild)
    {
        if (run.skipped)
            GTEST_SKIP() << "no display and no xvfb-run";
        ASSERT_TRUE(WIFEXITED(run.status)) << run.command;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << "see " << TestRunFile("zorvo-player-window-test.log");
        return;
    }

    const std::string root = NewTestFolder("zorvo-player-window");
    // With the navigation yard's camera, which draws (and clears) only its rectangle at the bottom.
    SampleDataOptions sample;
    sample.navigationDemo = true;
    ASSERT_NO_FATAL_FAILURE(StartSamplePlayer(root, sample));

    ios::WindowedDriver window;
    ASSERT_TRUE(window.Open(64, 48, "Zorvo"));
    GetPlayerLoopCallbacks().imguiRender = &ReadFramePixel;
    ZorvoAppController controller;
    ZorvoRunOptions options;
    options.frames = 6;
    options.windowed = true;
    EXPECT_EQ(ZorvoRunApplication(controller, options), 0);
    GetPlayerLoopCallbacks().imguiRender = nullptr;

    EXPECT_GE(gFramesDrawn, 6);
    EXPECT_EQ(GetGfxDevicePtr(), nullptr); // the engine let go of the shell's device when it quit
    // The sample scene's camera clears the frame to its solid colour.
    EXPECT_EQ(gPixel[0], 49);
    EXPECT_EQ(gPixel[1], 77);
    EXPECT_EQ(gPixel[2], 121);
    EXPECT_EQ(gPixel[3], 5);
    // A frame is shown at the start of the next one; the first frame's present is skipped.
    EXPECT_GE(window.PresentCount(), 4);
    // The player draws its frames into the window's back buffer: every present is a swap.
    EXPECT_EQ(window.CopiedPresentCount(), 0);
    // The window shows the scene the right way up, over the main camera's colour (which the yard's
    // camera, clearing only its own rectangle, leaves): the red-lit sphere in the lower left corner,
    // the grey wall of the shadow demo in the upper right one, the yard's ground at the bottom middle.
    const unsigned long background = 0x314D79ul;
    EXPECT_EQ(ReadXWindowPixel(window.NativeWindow(), 46, 34), background);
    EXPECT_EQ(ReadXWindowPixel(window.NativeWindow(), 22, 45), background);
    auto reddish = [](unsigned long pixel) { return (pixel >> 16) > 0xC0 && ((pixel >> 8) & 0xFF) < 0x80; };
    EXPECT_TRUE(reddish(ReadXWindowPixel(window.NativeWindow(), 4, 44)));
    EXPECT_FALSE(reddish(ReadXWindowPixel(window.NativeWindow(), 4, 3)));
    EXPECT_EQ(ReadXWindowPixel(window.NativeWindow(), 56, 3), 0xD6D6C7ul);
    EXPECT_NE(ReadXWindowPixel(window.NativeWindow(), 56, 44), 0xD6D6C7ul);
    EXPECT_EQ(ReadXWindowPixel(window.NativeWindow(), 26, 42), 0x384538ul);
    EXPECT_NE(ReadXWindowPixel(window.NativeWindow(), 26, 1), 0x384538ul);
    window.Close();
    std::filesystem::remove_all(root);
}

// The X server taking the window away (another client destroying it) ends the run as the window's
// close does: the run returns 0, and the process ends without an X error and without freeing memory
// past its allocator.
TEST(PlayerWindow, AWindowDestroyedFromOutsideEndsTheRunAsAClose)
{
    const std::string log = TestRunFile("zorvo-player-window-destroyed-test.log");
    const DisplayChildRun run = RunUnderDisplay("ZORVO_PLAYER_WINDOW_DESTROYED_CHILD", "PlayerWindow.AWindowDestroyed*", log.c_str());
    if (!run.isChild)
    {
        if (run.skipped)
            GTEST_SKIP() << "no display and no xvfb-run";
        ASSERT_TRUE(WIFEXITED(run.status)) << run.command;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << "see " << log;
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("X Error"), std::string::npos) << text;
        EXPECT_EQ(text.find("Freeing memory that no allocator owns"), std::string::npos) << text;
        return;
    }

    const std::string root = NewTestFolder("zorvo-player-window-destroyed");
    ASSERT_NO_FATAL_FAILURE(StartSamplePlayer(root, SampleDataOptions{}));

    ios::WindowedDriver window;
    ASSERT_TRUE(window.Open(64, 48, "Zorvo"));
    ASSERT_TRUE(TakeXWindowAway(window.NativeWindow(), false));
    ZorvoAppController controller;
    ZorvoRunOptions options;
    options.frames = 600; // ten seconds, were the window's end not noticed
    options.windowed = true;
    EXPECT_EQ(ZorvoRunApplication(controller, options), 0);
    EXPECT_FALSE(window.IsOpen());
    window.Close();
    std::filesystem::remove_all(root);
}

namespace
{
// The display of the display-lost test: an X server of the test's own, which the child ends.
pid_t gOwnXServer = 0;
int gFramesAfterLoss = -1;

void EndOwnXServerOnTheThirdFrame()
{
    ++gFramesDrawn;
    if (gFramesDrawn == 3 && gOwnXServer > 0)
    {
        kill(gOwnXServer, SIGKILL);
        gFramesAfterLoss = 0;
    }
    else if (gFramesAfterLoss >= 0)
        ++gFramesAfterLoss;
}

// Starts Xvfb on a free display: its process and the display's number, or 0 when none started.
pid_t StartOwnXServer(int& number)
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const pid_t server = fork();
    if (server == 0)
    {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The server writes the number and its line's end apart: the line is read whole before the pipe
    // closes, or the server's second write fails and it gives up.
    std::string text;
    char c = 0;
    while (server > 0 && text.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n')
        text += c;
    close(fds[0]);
    if (text.empty() || c != '\n')
    {
        if (server > 0)
        {
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
        }
        return 0;
    }
    number = std::atoi(text.c_str());
    return server;
}
} // namespace

// The X server going away under the player (a remote display dropped, the desktop logged out) ends
// the run promptly and as a failure: the run returns 1 after the driver's one line saying the display
// went, and the process ends without Xlib's own end ("X connection ... broken") and without freeing
// memory past its allocator. The test starts an X server of its own for the child, which ends it from
// inside a frame.
TEST(PlayerWindow, TheDisplayGoingAwayEndsTheRunAsAFailureThatSaysSo)
{
    const std::string log = TestRunFile("zorvo-player-display-lost-test.log");
    if (std::getenv("ZORVO_PLAYER_DISPLAY_LOST_CHILD") == nullptr)
    {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no Xvfb";
        int number = 0;
        const pid_t server = StartOwnXServer(number);
        ASSERT_GT(server, 0) << "Xvfb did not start";
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
        ASSERT_GT(n, 0);
        self[n] = 0;
        const pid_t child = fork();
        if (child == 0)
        {
            const std::string display = ":" + std::to_string(number);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("ZORVO_PLAYER_DISPLAY_LOST_CHILD", std::to_string(server).c_str(), 1);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execl(self, self, "--gtest_filter=PlayerWindow.TheDisplayGoingAway*", "--gtest_repeat=1", static_cast<char*>(nullptr));
            _exit(127);
        }
        // A player that never ends is ended here, after far longer than a close takes.
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 600 && !ended; ++i)
        {
            ended = waitpid(child, &status, WNOHANG) == child;
            if (!ended)
                usleep(100000);
        }
        if (!ended)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        EXPECT_TRUE(ended) << "the player did not end once its display had gone; see " << log;
        ASSERT_TRUE(WIFEXITED(status)) << "see " << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "see " << log;
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("X connection"), std::string::npos) << text;
        EXPECT_EQ(text.find("Freeing memory that no allocator owns"), std::string::npos) << text;
        const std::string line = "WindowedDriver: the display :" + std::to_string(number) +
                                 " went: the connection to its X server was lost, and the player ends\n";
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_EQ(text.find(line), text.rfind(line)) << "one line: " << text;
        std::filesystem::remove(log);
        return;
    }

    gOwnXServer = static_cast<pid_t>(std::atoi(std::getenv("ZORVO_PLAYER_DISPLAY_LOST_CHILD")));
    const std::string root = NewTestFolder("zorvo-player-display-lost");
    ASSERT_NO_FATAL_FAILURE(StartSamplePlayer(root, SampleDataOptions{}));
    ios::WindowedDriver window;
    ASSERT_TRUE(window.Open(64, 48, "Zorvo"));
    gFramesDrawn = 0;
    GetPlayerLoopCallbacks().imguiRender = &EndOwnXServerOnTheThirdFrame;
    ZorvoAppController controller;
    ZorvoRunOptions options;
    options.frames = 600; // ten seconds, were the display's end not noticed
    options.windowed = true;
    EXPECT_EQ(ZorvoRunApplication(controller, options), 1);
    GetPlayerLoopCallbacks().imguiRender = nullptr;
    EXPECT_FALSE(window.IsOpen());
    EXPECT_TRUE(window.DisplayLost());
    EXPECT_GE(gFramesAfterLoss, 0) << "the display was not taken away";
    EXPECT_LT(gFramesAfterLoss, 300) << "the run went on long after its display had gone";
    window.Close();
    std::filesystem::remove_all(root);
}
