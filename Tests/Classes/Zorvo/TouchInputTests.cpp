#include <gtest/gtest.h>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/TouchInput.h"
#include "Classes/Zorvo/ZorvoView.h"
#include "Platform/iOS/HeadlessDriver.h"
#include "Tests/Support/Shell/FakeShellEngine.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class TouchInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.screenWidth = 750;
        engine.screenHeight = 1334;
        SetShellEngine(&engine);
        view = std::make_unique<ZorvoView>(ios::Rect{0, 0, 375, 667}, 2.0);
        window.bounds = view->bounds;
        window.AddSubview(view.get());
        SetAppRenderingView(view.get());
        InitInputState();
        driver.ResetTouches();
    }
    void TearDown() override
    {
        driver.ResetTouches();
        ResetInputState();
        SetAppRenderingView(nullptr);
        view.reset();
        SetShellEngine(nullptr);
    }
    std::vector<TouchRecord> Frame()
    {
        UpdateTouchesForFrame();
        std::vector<TouchRecord> records(GetTouchCount());
        for (unsigned i = 0; i < records.size(); ++i)
            EXPECT_TRUE(GetTouch(i, records[i]));
        TouchRecord extra;
        EXPECT_FALSE(GetTouch(GetTouchCount(), extra));
        return records;
    }
    FakeShellEngine engine;
    ios::Window window;
    std::unique_ptr<ZorvoView> view;
    ios::HeadlessDriver& driver = ios::HeadlessDriver::Instance();
};
}

TEST_F(TouchInputTest, TheViewReportsItsPixelSize)
{
    EXPECT_EQ(engine.reportedViewWidth, 750u);
    EXPECT_EQ(engine.reportedViewHeight, 1334u);
    EXPECT_TRUE(view->multipleTouchEnabled);
}

TEST_F(TouchInputTest, ATapWithinOneFramePublishesBeganThenEnded)
{
    int id = driver.BeginTouch(view.get(), {100, 200});
    driver.EndTouch(id);
    auto first = Frame();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phase, 0);
    EXPECT_EQ(first[0].fingerId, 0);
    EXPECT_FLOAT_EQ(first[0].positionX, 200.0f);
    EXPECT_FLOAT_EQ(first[0].positionY, 934.0f);
    EXPECT_EQ(first[0].rawPositionX, 100.0f);
    auto second = Frame();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].phase, 3);
    EXPECT_EQ(GetActiveTouchCount(), 0u);
    EXPECT_TRUE(Frame().empty());
}

// Two taps that came within one slow frame are two touches, each with the time its finger went
// down, however late the frame reads them; the time stays with the touch until it has ended.
TEST_F(TouchInputTest, TwoTapsWithinOneFrameKeepTheirOwnStartTimes)
{
    driver.ResetClock();
    driver.Advance(1.0);
    int a = driver.BeginTouch(view.get(), {100, 200});
    driver.Advance(0.02);
    driver.EndTouch(a);
    driver.Advance(0.15);
    int b = driver.BeginTouch(view.get(), {100, 200});
    driver.Advance(0.02);
    driver.EndTouch(b);
    driver.Advance(0.2);
    auto starts = [] {
        std::vector<double> times;
        double t = 0;
        for (unsigned i = 0; GetTouchStartTime(i, t); ++i)
            times.push_back(t);
        return times;
    };
    auto first = Frame();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].phase, 0);
    EXPECT_EQ(first[1].phase, 0);
    EXPECT_EQ(starts(), (std::vector<double>{1.0, 1.17}));
    auto second = Frame();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].phase, 3);
    EXPECT_EQ(starts(), (std::vector<double>{1.0, 1.17}));
    EXPECT_TRUE(Frame().empty());
    double none = 0;
    EXPECT_FALSE(GetTouchStartTime(0, none));
}

TEST_F(TouchInputTest, PhasesAndDeltasWithinAFrame)
{
    int a = driver.BeginTouch(view.get(), {10, 10});
    Frame();
    driver.Advance(0.01);
    driver.MoveTouch(a, {20, 10});
    driver.Advance(0.01);
    driver.StationaryTouch(a);
    auto frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, 1); // moved, then stationary: moved
    EXPECT_FLOAT_EQ(frame[0].deltaPositionX, 20.0f);
    EXPECT_NEAR(frame[0].deltaTime, 0.02f, 1e-6);

    driver.StationaryTouch(a);
    driver.MoveTouch(a, {30, 10});
    driver.MoveTouch(a, {40, 10});
    frame = Frame();
    EXPECT_EQ(frame[0].phase, 1); // stationary, then moved: moved
    EXPECT_FLOAT_EQ(frame[0].deltaPositionX, 40.0f); // both moves accumulate, the new frame started at 0

    frame = Frame(); // no event: stationary with no movement
    EXPECT_EQ(frame[0].phase, 2);
    EXPECT_EQ(frame[0].deltaPositionX, 0.0f);
}

TEST_F(TouchInputTest, FingerIdsAreSlotIndexes)
{
    int a = driver.BeginTouch(view.get(), {1, 1});
    int b = driver.BeginTouch(view.get(), {2, 2});
    int c = driver.BeginTouch(view.get(), {3, 3});
    auto frame = Frame();
    ASSERT_EQ(frame.size(), 3u);
    EXPECT_EQ(frame[2].fingerId, 2);
    driver.EndTouch(a);
    Frame();
    Frame(); // the end of slot 0 was published: free again
    int d = driver.BeginTouch(view.get(), {4, 4});
    frame = Frame();
    ASSERT_EQ(frame.size(), 3u);
    EXPECT_EQ(frame[0].fingerId, 0);
    EXPECT_EQ(frame[0].rawPositionX, 4.0f);
    (void)b, (void)c, (void)d;
}

TEST_F(TouchInputTest, ViewPoliciesAndScreenConversion)
{
    ios::View ignored, overlay;
    ignored.bounds = overlay.bounds = {0, 0, 100, 100};
    overlay.origin = {100, 100};
    window.AddSubview(&ignored);
    window.AddSubview(&overlay);
    SetViewTouchProcessing(&ignored, TouchesIgnored);
    SetViewTouchProcessing(&overlay, TouchesInMainViewCoordinates);
    std::vector<ios::Touch*> none;
    int i = driver.BeginTouch(&ignored, {5, 5});
    int o = driver.BeginTouch(&overlay, {0, 0});
    // The views do not forward touches themselves; hand the events over as a view would.
    ios::TouchEvent event;
    event.allTouches = {driver.GetTouch(i), driver.GetTouch(o)};
    SendTouchesBegan({driver.GetTouch(i), driver.GetTouch(o)}, event);
    auto frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].rawPositionX, 100.0f); // measured in the main view
    EXPECT_EQ(frame[0].rawPositionY, 100.0f);
    DropViewTouchProcessing(&ignored);
    DropViewTouchProcessing(&overlay);

    float x, y;
    ConvertToScreenPosition(view.get(), 0, 0, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 1334.0f);
    ConvertToScreenPosition(view.get(), 375, 667, x, y);
    EXPECT_EQ(x, 750.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(TouchInputTest, TooManyTouchesAndStaleTouches)
{
    LogCapture capture;
    std::vector<int> ids;
    for (int i = 0; i < 129; ++i)
        ids.push_back(driver.BeginTouch(view.get(), {double(i), 1}));
    EXPECT_EQ(capture.Count("Out of free touches!"), 1);
    auto frame = Frame();
    EXPECT_EQ(frame.size(), 128u);
    EXPECT_EQ(frame[127].fingerId, 127);
    for (int i = 2; i < 129; ++i)
        driver.LoseTouch(ids[i]);
    driver.MoveTouch(ids[0], {5, 5});
    EXPECT_EQ(capture.Count("Stale touch detected!"), 126);
    frame = Frame();
    EXPECT_EQ(frame[0].phase, 1);
    EXPECT_EQ(frame[2].phase, 4);
    EXPECT_EQ(GetActiveTouchCount(), 2u);
}

TEST_F(TouchInputTest, AccelerationQueueHoldsOneFrameOfAtMost120Samples)
{
    QueueAccelerationSample(1, 0, 0, 10.0);
    QueueAccelerationSample(2, 0, 0, 10.5);
    auto events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].deltaTime, 0.0f); // no earlier sample at all
    EXPECT_EQ(events[1].deltaTime, 0.5f);
    Frame();
    for (int i = 0; i < 130; ++i)
        QueueAccelerationSample(float(i), 1, 2, 11.0 + i);
    events = GetAccelerationEvents();
    EXPECT_EQ(events.size(), 120u);
    EXPECT_EQ(events[0].x, 0.0f);
    EXPECT_EQ(events[0].deltaTime, 0.5f); // from the latest sample of the frame before
    float x, y, z;
    GetLatestAcceleration(x, y, z);
    EXPECT_EQ(x, 129.0f);
    ClearAccelerationEvents();
    GetLatestAcceleration(x, y, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_TRUE(GetAccelerationEvents().empty());
}
