// The shell's screen state and screen manager.

#include <gtest/gtest.h>

#include "Classes/Engine/ScreenManagerIPhone.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class ScreenStateTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetScreenState(); }
    void TearDown() override { ResetScreenState(); }
};
}

TEST_F(ScreenStateTest, ViewOrientationFollowsTheDrawableShape)
{
    struct Case
    {
        unsigned width, height;
        int reported, expected;
    };
    const Case cases[] = {
        {1334, 750, 1, 3}, {1334, 750, 2, 4}, {750, 1334, 3, 2}, {750, 1334, 4, 1},
        {750, 1334, 1, 1}, {1334, 750, 4, 4}, {800, 800, 2, 2},
    };
    for (const Case& c : cases)
    {
        ResetScreenState();
        EXPECT_EQ(UpdateScreenFromView(c.width, c.height, c.reported), c.expected) << c.width << "x" << c.height << " " << c.reported;
        EXPECT_EQ(GetScreenState().orientation, c.expected);
        EXPECT_EQ(GetRequestedOrientation(), c.expected);
        EXPECT_EQ(GetScreenState().width, int(c.width));
        EXPECT_EQ(GetScreenState().height, int(c.height));
    }
}

TEST_F(ScreenStateTest, OrientationZeroLeavesTheSizeAlone)
{
    UpdateScreenFromView(1334, 750, 3);
    EXPECT_EQ(UpdateScreenFromView(640, 480, 0), 0);
    EXPECT_EQ(GetScreenState().orientation, 0);
    EXPECT_EQ(GetScreenState().width, 1334);
    EXPECT_EQ(GetScreenState().height, 750);
}

TEST_F(ScreenStateTest, RequestedResolutionFitsTheOrientationAndBecomesTheScreenSize)
{
    ScreenManagerIPhone screen;
    UpdateScreenFromView(750, 1334, 1);
    screen.QueueResolution(1280, 720, 1, -1);
    int width = 0, height = 0;
    GetRequestedResolution(width, height);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 1280);

    // Turning to landscape swaps the request back; the engine sees the request, not the drawable.
    EXPECT_EQ(UpdateScreenFromView(1334, 750, 3), 3);
    EXPECT_EQ(screen.Width(), 1280);
    EXPECT_EQ(screen.Height(), 720);
    EXPECT_EQ(GetScreenState().systemWidth, 1334);
    ScreenResolution current = screen.CurrentResolution();
    EXPECT_EQ(current.width, 1280);
    EXPECT_EQ(current.refreshRate, 60);

    // Without a request each dimension is the screen's.
    screen.QueueResolution(0, 600, 1, -1);
    GetRequestedResolution(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 600);
}

TEST_F(ScreenStateTest, AutorotationKeepsFollowingTheView)
{
    ScreenManagerIPhone screen;
    screen.QueueOrientation(5);
    EXPECT_TRUE(IsAutorotationRequested());
    UpdateScreenFromView(1334, 750, 4);
    EXPECT_TRUE(IsAutorotationRequested());
    EXPECT_EQ(GetRequestedOrientation(), 4);

    screen.QueueOrientation(1);
    EXPECT_FALSE(IsAutorotationRequested());
    EXPECT_EQ(GetRequestedOrientation(), 1);
    EXPECT_EQ(screen.GetRequestedOrientation(), 1);
}

TEST_F(ScreenStateTest, SleepTimeoutIsFifteenOrNever)
{
    ScreenManagerIPhone screen;
    EXPECT_EQ(screen.SleepTimeout(), 15);
    screen.ChangeSleepTimeout(-1);
    EXPECT_EQ(screen.SleepTimeout(), -1);
    EXPECT_FALSE(IsScreenDimmingAllowed());
    screen.ChangeSleepTimeout(-2);
    EXPECT_EQ(screen.SleepTimeout(), 15);
    EXPECT_TRUE(IsScreenDimmingAllowed());
    EXPECT_TRUE(screen.FullscreenState());
}

TEST_F(ScreenStateTest, SettingTheOrientationDirectlyIsRefused)
{
    ScreenManagerIPhone screen;
    UpdateScreenFromView(750, 1334, 1);
    LogCapture capture;
    screen.SetScreenOrientation(3);
    EXPECT_EQ(capture.ConsoleText(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(screen.Orientation(), 1);
}
