#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Support/Player/PlayerTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetVirtualTime(100.0);
        time = static_cast<TimeManager*>(InstallManager(kTimeManager, ClassID_TimeManager));
        time->ResetTime(true);
    }
    void TearDown() override { ClearManagerSlot(kTimeManager); }

    // One frame of `seconds` wall time.
    void Frame(double seconds)
    {
        AdvanceVirtualTime(seconds);
        time->Update();
    }
    int FixedSteps()
    {
        int steps = 0;
        while (time->StepFixedTime())
            ++steps;
        return steps;
    }

    TimeManager* time = nullptr;
};
}

TEST_F(TimeManagerTest, DefaultsAfterCreation)
{
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(time->GetMaximumTimestep(), 0.33333334f);
    EXPECT_FLOAT_EQ(time->GetTimeScale(), 1.0f);
    EXPECT_EQ(time->GetVSyncFrameRate(), -1);
    EXPECT_EQ(GetTimeManagerPtr(), time);
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02f);
}

TEST_F(TimeManagerTest, FirstFrameKeepsZeroAndSecondAdvancesByScaledFixedDelta)
{
    time->SetTimeScale(0.5f);
    Frame(0.1);
    EXPECT_EQ(time->GetCurTime(), 0.0);
    EXPECT_EQ(time->GetFrameCount(), 1);
    Frame(0.1);
    EXPECT_NEAR(time->GetCurTime(), 0.01, 1e-9);
    EXPECT_NEAR(time->GetDeltaTime(), 0.01f, 1e-7);
    EXPECT_EQ(time->GetFrameCount(), 2);
    // From now on the scaled sum of the elapsed times.
    Frame(0.1);
    EXPECT_NEAR(time->GetCurTime(), 0.06, 1e-6);
}

TEST_F(TimeManagerTest, UnitScaleFollowsThePlatformClockExactly)
{
    Frame(0.016);
    Frame(0.016);
    Frame(0.05);
    Frame(0.02);
    // Frame time is exactly the platform time since the reset, apart from the first two frames' rule.
    double expected = time->GetDynamicTimeState().lastTime + time->GetDeltaTime();
    EXPECT_NEAR(time->GetCurTime(), expected, 1e-6);
    double sinceStart = GetVirtualTime() - 100.0;
    // The 0.016 of the second frame became 0.02, so game time runs 0.004 ahead of the reset clock.
    EXPECT_NEAR(time->GetCurTime(), sinceStart - 0.016 - 0.016 + 0.02, 1e-9);
    EXPECT_NEAR(time->GetRealtime(), sinceStart, 1e-9);
    EXPECT_NEAR(time->GetRealtimeDelta(), 0.02, 1e-9);
}

TEST_F(TimeManagerTest, LongFrameIsBoundedByMaximumTimestepAndOwesSixteenFixedSteps)
{
    Frame(0.016);
    FixedSteps();
    Frame(0.016);
    FixedSteps();
    double before = time->GetCurTime();
    Frame(2.0);
    EXPECT_NEAR(time->GetCurTime() - before, 1.0 / 3.0, 1e-6);
    int steps = FixedSteps();
    EXPECT_GE(steps, 16);
    EXPECT_LE(steps, 17);
    EXPECT_FALSE(time->IsUsingFixedTimeStep());
}

TEST_F(TimeManagerTest, ResetIsFollowedByExactlyOneFixedStepAtUnchangedTime)
{
    EXPECT_TRUE(time->StepFixedTime());
    EXPECT_TRUE(time->IsUsingFixedTimeStep());
    EXPECT_EQ(time->GetCurTime(), 0.0);
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02f);
    EXPECT_FALSE(time->StepFixedTime());
    EXPECT_FALSE(time->IsUsingFixedTimeStep());
}

TEST_F(TimeManagerTest, ZeroTimeScaleRunsNoFixedStepAfterTheFirstFrame)
{
    time->SetTimeScale(0.0f);
    Frame(0.02);
    EXPECT_EQ(FixedSteps(), 1);
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.02);
        EXPECT_EQ(FixedSteps(), 0);
    }
    EXPECT_EQ(time->GetCurTime(), 0.0);
}

TEST_F(TimeManagerTest, TimeScaleRange)
{
    struct Case
    {
        float value;
        bool accepted;
    };
    const Case cases[] = {{0.0f, true}, {100.0f, true}, {2.5f, true}, {100.5f, false}, {-1.0f, false}, {NAN, false}};
    for (const Case& c : cases)
    {
        time->SetTimeScale(1.0f);
        LogCapture capture;
        time->SetTimeScale(c.value);
        if (c.accepted)
        {
            EXPECT_EQ(time->GetTimeScale(), c.value);
            EXPECT_EQ(capture.Size(), 0u);
        }
        else
        {
            EXPECT_EQ(time->GetTimeScale(), 1.0f);
            ASSERT_EQ(capture.Size(), 1u);
            EXPECT_EQ(capture.Entries()[0].message, "Time.timeScale is out of range. Needs to be between 0 and 100.");
            EXPECT_EQ(capture.Entries()[0].mode, 1);
        }
    }
}

TEST_F(TimeManagerTest, ConsistencyClampsTheStoredSteps)
{
    struct Case
    {
        float fixed, maximum, expectedFixed, expectedMaximum;
    };
    const Case cases[] = {
        {0.00001f, 0.5f, 0.0001f, 0.5f},
        {20.0f, 30.0f, 10.0f, 30.0f},
        {0.05f, 0.01f, 0.05f, 0.05f},
        {NAN, 0.3f, 0.0001f, 0.3f},
    };
    for (const Case& c : cases)
    {
        time->SetFixedDeltaTime(c.fixed);
        time->SetMaximumTimestep(c.maximum);
        time->CheckConsistency();
        EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), c.expectedFixed);
        EXPECT_FLOAT_EQ(time->GetMaximumTimestep(), c.expectedMaximum);
    }
}

TEST_F(TimeManagerTest, SceneLoadRestartsTimeSinceLevelLoad)
{
    Frame(0.02);
    for (int i = 0; i < 10; ++i)
        Frame(0.1);
    double before = time->GetCurTime();
    time->DidLoadScene();
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.0, 1e-9);
    Frame(0.1);
    EXPECT_EQ(time->GetCurTime(), before); // the first frame after the load keeps its time
    Frame(0.1);
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.02, 1e-6);
    EXPECT_NEAR(time->GetCurTime(), before + 0.02, 1e-6);
}

TEST_F(TimeManagerTest, FrozenTimeCountsFramesOnly)
{
    Frame(0.02);
    Frame(0.02);
    time->SetTimeFrozen(true);
    double before = time->GetCurTime();
    Frame(0.5);
    EXPECT_EQ(time->GetCurTime(), before);
    EXPECT_EQ(time->GetFrameCount(), 3);
}

TEST_F(TimeManagerTest, CaptureFrameRateStepsByItsInterval)
{
    time->SetCaptureFramerate(25);
    Frame(1.0);
    EXPECT_NEAR(time->GetCurTime(), 0.04, 1e-7);
    Frame(0.001);
    EXPECT_NEAR(time->GetCurTime(), 0.08, 1e-7);
}

TEST_F(TimeManagerTest, FieldListRoundTrip)
{
    time->SetFixedDeltaTime(0.04f);
    time->SetMaximumTimestep(0.25f);
    time->SetTimeScale(2.0f);
    dynamic_array<uint8_t> bytes = WriteFields(*time);
    ASSERT_EQ(bytes.size(), 12u);

    TimeManager* other = static_cast<TimeManager*>(CreateGameManagerFromCode(ClassID_TimeManager));
    ReadFields(*other, bytes);
    other->PostLoad(3);
    EXPECT_FLOAT_EQ(other->GetFixedDeltaTime(), 0.04f);
    EXPECT_FLOAT_EQ(other->GetMaximumTimestep(), 0.25f);
    EXPECT_FLOAT_EQ(other->GetTimeScale(), 2.0f);
    EXPECT_FLOAT_EQ(other->GetFixedTimeState().inverseDeltaTime, 25.0f);
    DeleteObject(other);
}

#include "Platform/Managed/Runtime.h"
#include "Runtime/Player/TimeBindings.h"

TEST_F(TimeManagerTest, ScriptVisibleTimeValues)
{
    RegisterTimeInternalCalls();
    typedef float Getter();
    Frame(0.02);
    Frame(0.02);
    Frame(0.05);
    EXPECT_EQ(System::ResolveTypedInternalCall<Getter>("ZorvoEngine.Time::get_time")(), float(time->GetCurTime()));
    EXPECT_EQ(System::ResolveTypedInternalCall<Getter>("ZorvoEngine.Time::get_deltaTime")(), time->GetDeltaTime());
    EXPECT_EQ(System::ResolveTypedInternalCall<int()>("ZorvoEngine.Time::get_frameCount")(), 3);
    System::ResolveTypedInternalCall<void(float)>("ZorvoEngine.Time::set_timeScale")(0.5f);
    EXPECT_EQ(System::ResolveTypedInternalCall<Getter>("ZorvoEngine.Time::get_timeScale")(), 0.5f);
    EXPECT_NEAR(System::ResolveTypedInternalCall<Getter>("ZorvoEngine.Time::get_realtimeSinceStartup")(), 0.09f, 1e-5);
    EXPECT_EQ(System::ResolveTypedInternalCall<Getter>("ZorvoEngine.Time::get_fixedDeltaTime")(), 0.02f);
}
