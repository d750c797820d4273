// The process start of the application, headless: every registration is in place before the engine
// starts, the per-frame services run once a frame, and frames nobody reads may go undrawn.

#include <gtest/gtest.h>

#include "Tests/Support/FreshProcess.h"
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Engine/ShellFrameDevice.h"
#include "Classes/Player/ZorvoMain.h"
#include "Classes/Services/GameCenterCallbackQueue.h"
#include "Classes/Zorvo/AppController.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/iOS/Folders.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SampleScripts.h"
#include "Tests/Support/TestFolders.h"

namespace
{
// A new test folder holding the sample's data and the application's home, and the player's process
// entry run headless over it, as the player's main runs it before the player's loop.
void EnterSamplePlayer(const char* name, std::string& root)
{
    root = NewTestFolder(name);
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", SampleDataOptions{}));
    ios::SetApplicationHome(root + "/home");
    // The entry keeps the arguments for the run that follows: they outlive this call.
    static const char* argv[] = {"player", "-batchmode"};
    RegisterSampleScripts();
    ZorvoProcessEntry(2, argv);
}

std::vector<size_t> gQueueSizes;
// The renderer of the device a frame drew with (the device itself is gone once the player quits).
bool gDeviceSeen = false;
GfxDeviceRenderer gRendererSeen = RendererNull;

void RecordFrame()
{
    gQueueSizes.push_back(GameCenterCallbackQueueSize());
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        gDeviceSeen = true;
        gRendererSeen = device->GetRenderer();
    }
}
}

TEST(ShellStartup, RegistrationsComeFirstAndGameCenterResultsAreDrainedOneAFrame)
{
    // The process entry runs once in a process.
    ZORVO_RUN_IN_FRESH_PROCESS();
    std::string root;
    ASSERT_NO_FATAL_FAILURE(EnterSamplePlayer("zorvo-shell-startup", root));
    const std::string data = root + "/Data";

    // Engine calls and Game Center calls resolve before the managed runtime starts.
    EXPECT_NE(System::ResolveInternalCall("ZorvoEngine.Time::get_time"), nullptr);
    EXPECT_NE(System::ResolveInternalCall(
                  "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated"),
              nullptr);

    EngineSetDataFolder(data);
    ios::SetBundlePath(root);
    for (int i = 0; i < 3; ++i)
        PushGameCenterCallback("ClearAchievementDescriptions", i);
    GetPlayerLoopCallbacks().imguiRender = &RecordFrame;
    ZorvoAppController controller;
    ZorvoRunOptions options;
    options.frames = 4;
    EXPECT_EQ(ZorvoRunApplication(controller, options), 0);
    GetPlayerLoopCallbacks().imguiRender = nullptr;

    // One entry leaves the queue at the end of each pass.
    ASSERT_GE(gQueueSizes.size(), 4u);
    EXPECT_EQ(gQueueSizes[0], 3u);
    EXPECT_EQ(gQueueSizes[1], 2u);
    EXPECT_EQ(gQueueSizes[2], 1u);
    EXPECT_EQ(gQueueSizes[3], 0u);
    // Frames drew with the shell's device on the OpenGL ES surfaces.
    ASSERT_TRUE(gDeviceSeen);
    EXPECT_TRUE(gRendererSeen == RendererOpenGLES20 || gRendererSeen == RendererOpenGLES3x);
    std::filesystem::remove_all(root);
}

namespace
{
int gFrame = 0;
std::vector<bool> gUndrawn;
int gReadsQueuedAt = -1;
std::vector<std::pair<int, std::vector<unsigned char>>> gReads;

void QueueRead()
{
    QueueFrameRead([](int width, int height, const unsigned char* rgba) {
        gReads.push_back({gFrame, std::vector<unsigned char>(rgba, rgba + 4)});
    });
}

// Runs while the frame is drawn, after its start: a read queued here comes after the frame chose
// whether to draw.
void NoteFrame()
{
    ++gFrame;
    gUndrawn.push_back(ShellFrameDrawSkipped());
    if (gFrame == 5)
    {
        gReadsQueuedAt = gFrame;
        QueueRead();
    }
}
}

TEST(ShellStartup, HeadlessFramesNobodyReadsAreLeftUndrawnAndAReadWaitsForADrawnFrame)
{
    // The process entry has run in this process for the case before.
    ZORVO_RUN_IN_CHILD_PROCESS();
    std::string root;
    ASSERT_NO_FATAL_FAILURE(EnterSamplePlayer("zorvo-shell-undrawn", root));
    const std::string data = root + "/Data";
    EngineSetDataFolder(data);
    ios::SetBundlePath(root);

    SetShellFrameDrawsOnlyRead(true);
    // A read queued before the run: the first frame that can be read is drawn for it.
    QueueRead();
    GetPlayerLoopCallbacks().imguiRender = &NoteFrame;
    ZorvoAppController controller;
    ZorvoRunOptions options;
    options.frames = 10;
    EXPECT_EQ(ZorvoRunApplication(controller, options), 0);
    GetPlayerLoopCallbacks().imguiRender = nullptr;
    SetShellFrameDrawsOnlyRead(false);

    ASSERT_EQ(gReads.size(), 2u);
    ASSERT_GE(gUndrawn.size(), 9u);
    for (const auto& [frame, pixel] : gReads)
    {
        ASSERT_GE(frame, 1);
        EXPECT_FALSE(gUndrawn[size_t(frame - 1)]) << "frame " << frame << " was read";
        // The sample scene's camera clears the frame to its solid colour.
        EXPECT_EQ(int(pixel[0]), 49) << "frame " << frame;
        EXPECT_EQ(int(pixel[1]), 77) << "frame " << frame;
        EXPECT_EQ(int(pixel[2]), 121) << "frame " << frame;
    }
    // The read queued during a frame that chose not to draw is taken from the next.
    EXPECT_TRUE(gUndrawn[size_t(gReadsQueuedAt - 1)]);
    EXPECT_EQ(gReads[1].first, gReadsQueuedAt + 1);
    // The frames drawn: the first two for the read queued before the run (the first frame is not
    // presented, so the read is taken from the second), the one after the frame the second read was
    // queued in, and the one the sample scene's own screenshot is queued for in its update.
    std::string seen;
    for (bool u : gUndrawn)
        seen += u ? '-' : 'D';
    EXPECT_EQ(seen.substr(0, 11), "DD---D---D-");
    std::filesystem::remove_all(root);
}
