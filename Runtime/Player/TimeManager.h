#pragma once
// The global manager (slot 7) that owns game time: the per-frame time, the fixed-step time, the time
// scale, real time since start-up and the frame counters. Everything that reads "the time" reads the
// active record: the fixed record while a fixed step runs, else the dynamic one.

#include "Runtime/ObjectModel/GameManager.h"

struct TimeState
{
    double currentTime;
    double lastTime;
    float deltaTime;
    float smoothDeltaTime;
    float smoothingWeight;
    float inverseDeltaTime;
};

class TimeManager : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(TimeManager, GlobalGameManager, ClassID_TimeManager)

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    // The per-frame step.
    virtual void Update(); // 26
    // One owed fixed step: true while the fixed time trails the frame time by a fixed delta.
    bool StepFixedTime();
    void ResetTime(bool playMode);
    // Accepted for 0..100; otherwise an error and the old value stays.
    void SetTimeScale(float scale);
    double GetRealtimeSinceStartup() const;
    // A scene finished loading: time since level load restarts and the first-frame rules apply.
    void DidLoadScene();
    // The next frame's delta is not the length of the pause.
    void SetFirstFrameAfterPause() { m_FirstFrameAfterReset = true; }

    const TimeState& GetActiveTime() const { return m_ActiveTime; }
    const TimeState& GetFixedTimeState() const { return m_FixedTime; }
    const TimeState& GetDynamicTimeState() const { return m_DynamicTime; }
    double GetCurTime() const { return m_ActiveTime.currentTime; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.currentTime + m_LevelLoadOffset; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    void SetFixedDeltaTime(float delta) { m_FixedTime.deltaTime = delta; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    void SetMaximumTimestep(float value) { m_MaximumTimestep = value; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    double GetRealtime() const { return m_Realtime; }
    double GetRealtimeDelta() const { return m_RealtimeDelta; }
    bool IsUsingFixedTimeStep() const { return m_InFixedStep; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }
    bool IsTimeFrozen() const { return m_TimeFrozen; }
    void SetTimeFrozen(bool frozen) { m_TimeFrozen = frozen; }
    int GetVSyncFrameRate() const { return m_VSyncFrameRate; }
    void SetVSyncFrameRate(int rate) { m_VSyncFrameRate = rate; }

private:
    TimeState m_FixedTime;
    TimeState m_DynamicTime;
    TimeState m_ActiveTime;
    bool m_FirstFrame;
    bool m_FirstFrameAfterReset;
    bool m_FirstFixedFrame;
    int m_FrameCount;
    int m_RenderFrameCount;
    int m_CaptureFramerate;
    double m_ZeroTime;
    double m_RealZeroTime;
    double m_LevelLoadOffset;
    double m_Realtime;
    double m_RealtimeDelta;
    bool m_TimeFrozen;
    bool m_InFixedStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    int m_VSyncFrameRate;
};

// The manager in slot 7, or null.
TimeManager* GetTimeManagerPtr();
TimeManager& GetTimeManager();
