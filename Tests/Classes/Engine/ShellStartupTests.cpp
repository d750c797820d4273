// The process start of the application, headless: every registration is in place before the engine
// starts, and the per-frame services run once a frame.

#include <gtest/gtest.h>

#include "Tests/Support/FreshProcess.h"
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Player/ZorvoMain.h"
#include "Classes/Services/GameCenterCallbackQueue.h"
#include "Classes/Zorvo/AppController.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/iOS/Folders.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SampleScripts.h"
#include "Tests/Support/TestFolders.h"

namespace
{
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
    const std::string root = NewTestFolder("zorvo-shell-startup");
    const std::string data = root + "/Data";
    ASSERT_TRUE(WriteSampleDataFolder(data, SampleDataOptions{}));
    ios::SetApplicationHome(root + "/home");
    const char* argv[] = {"player", "-batchmode"};
    RegisterSampleScripts();
    ZorvoProcessEntry(2, argv);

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
