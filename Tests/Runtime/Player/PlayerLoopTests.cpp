#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/Player/PlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<std::string> gPhases;

#define PHASE_HOOK(name) void Hook_##name() { gPhases.push_back(#name); }
#define PLAYER_LOOP_HOOKS(X)                                                                          \
    X(navMeshUpdateCarving) X(navMeshUpdateCrowd) X(physicsFixedUpdate) X(physicsInterpolate)         \
    X(physicsZeroTimeScale) X(physicsClothUpdate) X(physicsSyncTransforms) X(physics2DInterpolate)    \
    X(physics2DFixedUpdate) X(animationUpdate) X(canvasAfterUpdateManager) X(canvasAfterJobSync)      \
    X(canvasRenderOverlays) X(canvasUpdateBatches) X(canvasUpdateRenderers) X(canvasWillRender)       \
    X(textRenderingUpdate) X(particlesUpdate) X(particlesEndUpdate) X(particleModulesUpdate)          \
    X(directorStage0) X(directorStage1) X(directorStage2) X(directorStage3) X(directorStage4)         \
    X(directorStage5) X(directorStage6) X(directorBeginFrame) X(directorFixedBegin) X(windUpdate)     \
    X(realtimeGIUpdate) X(webServicesUpdate) X(vrBeforeRender) X(vrAfterLateUpdate) X(vrEndOfFrame)   \
    X(servicesFrameBegin) X(imguiRender) X(imguiProcessEvents) X(webStreamsUpdate)                   \
    X(renderersUpdate) X(renderersEndOfFrame) X(guiEventQueueClear)
PLAYER_LOOP_HOOKS(PHASE_HOOK)

void SetAllHooks()
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
#define SET_HOOK(name) hooks.name = &Hook_##name;
    PLAYER_LOOP_HOOKS(SET_HOOK)
#undef SET_HOOK
}

class RecordingDevice : public PlayerLoopDevice
{
public:
    bool valid = true;
    bool recovers = false;
    bool insideFrame = true;
    int presents = 0;
    int frameStatResets = 0;
    int dynamicFrames = 0;

    bool IsValidState() override { return valid; }
    bool HandleInvalidState() override { return recovers; }
    bool IsInsideFrame() override { return insideFrame; }
    void BeginFrame() override {}
    void EndFrame() override {}
    void FinishRendering() override {}
    void PresentFrame() override { ++presents; }
    void SetInvertProjectionMatrix(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetSRGBWrite(bool) override {}
    void SetStereoTarget(int) override {}
    void ResetFrameStats() override { ++frameStatResets; }
    void EndFrameStats() override {}
    void FinishDynamicVBOFrame() override { ++dynamicFrames; }
};

class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlayerLoopStateForTests();
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
        gPhases.clear();
        SetVirtualTime(10.0);
        time = static_cast<TimeManager*>(InstallManager(kTimeManager, ClassID_TimeManager));
        time->ResetTime(true);
    }
    void TearDown() override
    {
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
        SetPlayerLoopDevice(nullptr);
        ReleaseScreenManager();
        ClearManagerSlot(kTimeManager);
        ClearManagerSlot(kQualitySettings);
        ClearManagerSlot(kInputManager);
        ResetPlayerLoopStateForTests();
    }
    void Frame(double seconds = 0.02)
    {
        AdvanceVirtualTime(seconds);
        PlayerLoop();
    }

    TimeManager* time = nullptr;
};

void RecurseIntoLoop()
{
    gPhases.push_back("nested call");
    PlayerLoop();
}
}

TEST_F(PlayerLoopTest, HooksRunInTheFixedOrderOfTheFrame)
{
    SetAllHooks();
    Frame();
    const std::vector<std::string> expected = {
        "servicesFrameBegin", "webServicesUpdate", "textRenderingUpdate", "canvasUpdateBatches", "directorBeginFrame",
        // the one fixed step owed after a reset
        "directorFixedBegin", "physicsSyncTransforms", "directorStage0", "animationUpdate", "physicsFixedUpdate",
        "physics2DFixedUpdate", "directorStage1",
        "physicsInterpolate", "physics2DInterpolate", "imguiProcessEvents", "navMeshUpdateCrowd", "windUpdate",
        "directorStage2", "navMeshUpdateCarving", "directorStage3", "animationUpdate", "directorStage4",
        "webStreamsUpdate", "particlesUpdate", "canvasUpdateBatches", "canvasUpdateRenderers", "canvasWillRender", "vrBeforeRender",
        "vrAfterLateUpdate", "directorStage5", "particleModulesUpdate", "physicsClothUpdate", "particlesEndUpdate",
        "realtimeGIUpdate", "directorStage6", "canvasAfterUpdateManager", "canvasAfterJobSync", "renderersUpdate",
        "canvasRenderOverlays", "imguiRender", "guiEventQueueClear", "renderersEndOfFrame", "vrEndOfFrame"};
    EXPECT_EQ(gPhases, expected);
}

TEST_F(PlayerLoopTest, NullHooksAreSkipped)
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.directorStage2 = &Hook_directorStage2;
    Frame();
    Frame();
    EXPECT_EQ(gPhases, (std::vector<std::string>{"directorStage2", "directorStage2"}));
}

TEST_F(PlayerLoopTest, TransformsAreSyncedBeforeTheFirstFixedStepOnly)
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.physicsSyncTransforms = &Hook_physicsSyncTransforms;
    hooks.physicsFixedUpdate = &Hook_physicsFixedUpdate;
    Frame();
    Frame();
    gPhases.clear();
    Frame(0.05); // owes two steps of 0.02
    EXPECT_EQ(gPhases, (std::vector<std::string>{"physicsSyncTransforms", "physicsFixedUpdate", "physicsFixedUpdate"}));
}

TEST_F(PlayerLoopTest, ZeroTimeScaleCallsItsHookEveryFrameAndRunsNoFixedStep)
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.physicsZeroTimeScale = &Hook_physicsZeroTimeScale;
    hooks.physicsFixedUpdate = &Hook_physicsFixedUpdate;
    time->SetTimeScale(0.0f);
    Frame();
    gPhases.clear();
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(gPhases, (std::vector<std::string>{"physicsZeroTimeScale", "physicsZeroTimeScale", "physicsZeroTimeScale"}));
}

TEST_F(PlayerLoopTest, RecursiveCallIsRefusedAndTheRunningFrameContinues)
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.windUpdate = &RecurseIntoLoop;
    hooks.vrEndOfFrame = &Hook_vrEndOfFrame;
    LogCapture capture;
    Frame();
    ASSERT_EQ(capture.Count("PlayerLoop called recursively!"), 1);
    EXPECT_EQ(capture.Entries()[0].mode, 1);
    EXPECT_EQ(gPhases, (std::vector<std::string>{"nested call", "vrEndOfFrame"}));
    // The nested call's time step ran.
    EXPECT_EQ(time->GetFrameCount(), 2);
    // The flag was cleared: the next frame runs normally.
    hooks.windUpdate = nullptr;
    Frame();
    EXPECT_EQ(capture.Count("PlayerLoop called recursively!"), 1);
}

TEST_F(PlayerLoopTest, LostDeviceSkipsTheFrameButTimeAdvances)
{
    RecordingDevice device;
    device.valid = false;
    SetPlayerLoopDevice(&device);
    SetAllHooks();
    LogCapture capture;
    Frame();
    ASSERT_EQ(capture.Count("Skipped frame because GfxDevice is in invalid state (device lost)"), 1);
    EXPECT_EQ(capture.Entries()[0].mode, 4);
    EXPECT_EQ(gPhases, (std::vector<std::string>{"servicesFrameBegin"}));
    EXPECT_EQ(time->GetFrameCount(), 1);

    device.valid = true;
    gPhases.clear();
    Frame();
    EXPECT_EQ(gPhases.back(), "vrEndOfFrame");
}

TEST_F(PlayerLoopTest, TargetFrameRate)
{
    SetScreenManager(new ScreenManagerHeadless(640, 480));
    GetScreenManager().ChangeResolutionNow(640, 480, false, 60);
    struct Case
    {
        int vSyncCount, refresh, target;
        float expected;
    };
    const Case cases[] = {
        {2, 60, -1, 30.0f}, {1, 60, -1, 60.0f}, {1, 0, -1, 60.0f}, {0, 60, -1, 1000.0f},
        {0, 60, 30, 30.0f}, {0, 60, 2000, 1000.0f}, {0, 60, 0, 1000.0f},
    };
    for (const Case& c : cases)
    {
        GetScreenManager().ChangeResolutionNow(640, 480, false, c.refresh);
        SetTargetFrameRate(c.target);
        EXPECT_EQ(CalculateTargetFrameRate(c.vSyncCount), c.expected) << c.vSyncCount << " " << c.refresh << " " << c.target;
    }
}

TEST_F(PlayerLoopTest, FramePacingWritesTheVSyncFrameRate)
{
    QualitySettings* quality = static_cast<QualitySettings*>(InstallManager(kQualitySettings, ClassID_QualitySettings));
    quality->SetCurrentIndexUnchecked(3); // "Good": vSyncCount 1
    Frame();
    EXPECT_EQ(time->GetVSyncFrameRate(), 60);
    quality->SetCurrentIndexUnchecked(0);
    Frame();
    EXPECT_EQ(time->GetVSyncFrameRate(), 0);
}

TEST_F(PlayerLoopTest, PresentingWithAndWithoutABegunDeviceFrame)
{
    RecordingDevice device;
    SetPlayerLoopDevice(&device);
    SetScreenManager(new ScreenManagerHeadless(640, 480));
    Frame();
    Frame();
    EXPECT_EQ(device.presents, 2);
    // Each frame ends the dynamic geometry's frame once, after its present.
    EXPECT_EQ(device.dynamicFrames, 2);

    // Without a begun frame the rendered frame is presented at the start of the next one.
    device.insideFrame = false;
    device.presents = 0;
    Frame();
    EXPECT_EQ(device.presents, 0);
    Frame();
    EXPECT_EQ(device.presents, 1);

    // A screen change drops the rendered frame: it is not presented later as well.
    GetScreenManager().QueueResolution(800, 600, -1, -1);
    Frame();
    EXPECT_EQ(device.presents, 2); // the pending frame of the previous tick
    EXPECT_EQ(GetScreenManager().Width(), 800);
    Frame();
    EXPECT_EQ(device.presents, 2);
}

// A graphics device that counts the ends of its dynamic geometry's frames.
class DynamicFrameCountingDevice : public NullGfxDevice
{
public:
    int dynamicFrames = 0;
    void FinishDynamicVBOFrame() override { ++dynamicFrames; }
};

TEST_F(PlayerLoopTest, TheNullGraphicsDevicePresentsOncePerFrame)
{
    DynamicFrameCountingDevice device;
    SetPlayerLoopGfxDevice(&device);
    ASSERT_NE(GetPlayerLoopDevice(), nullptr);
    SetScreenManager(new ScreenManagerHeadless(640, 480));
    device.SetSRGBWrite(true);
    device.SetInvertProjectionMatrix(true);
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame();
        EXPECT_EQ(device.GetPresentedFrameCount(), uint64_t(frame));
        EXPECT_EQ(device.dynamicFrames, frame) << "every frame ends the dynamic geometry's frame";
    }
    EXPECT_TRUE(device.GetSRGBWrite()) << "the overlays switch sRGB writes off and back on";
    EXPECT_FALSE(device.GetInvertProjectionMatrix()) << "presenting switches the projection flip off";
    EXPECT_FALSE(device.GetFrameStats().timing) << "every frame ends the device's frame statistics";

    SetPlayerLoopGfxDevice(nullptr);
    EXPECT_EQ(GetPlayerLoopDevice(), nullptr);
    Frame();
    EXPECT_EQ(device.GetPresentedFrameCount(), 3u);
}

TEST_F(PlayerLoopTest, TakingOutTheGraphicsDeviceKeepsAnotherLoopDevice)
{
    RecordingDevice other;
    SetPlayerLoopDevice(&other);
    SetPlayerLoopGfxDevice(nullptr);
    EXPECT_EQ(GetPlayerLoopDevice(), &other);
}

TEST_F(PlayerLoopTest, InputIsUpdatedAndClearedAroundTheFrame)
{
    SetScreenManager(new ScreenManagerHeadless(640, 480));
    InputManager* input = static_cast<InputManager*>(InstallManager(kInputManager, ClassID_InputManager));
    input->ApplyKeyTransition(KeyCodeFromName("space"), true);
    input->SetMousePosition(100, 100);
    input->SetMouseDelta(5, 0);
    Frame();
    EXPECT_TRUE(GetScreenManager().CursorInWindow());
    EXPECT_FALSE(input->GetKeyDown(KeyCodeFromName("space")));
    EXPECT_TRUE(input->GetKey(KeyCodeFromName("space")));
    EXPECT_EQ(input->GetMouseDeltaX(), 0.0f);
    EXPECT_EQ(input->GetAxis("Jump"), 1.0f);

    // A text field that takes the keyboard during the frame clears all input at its end.
    GetPlayerLoopCallbacks().imguiRender = [] { GetInputManager().SetTextFieldInput(true); };
    Frame();
    EXPECT_FALSE(input->GetKey(KeyCodeFromName("space")));
    EXPECT_EQ(input->GetAxis("Jump"), 0.0f);

    input->SetMousePosition(700, 100);
    Frame();
    EXPECT_FALSE(GetScreenManager().CursorInWindow());
}
