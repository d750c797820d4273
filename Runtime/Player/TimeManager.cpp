#include "Runtime/Player/TimeManager.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cmath>

#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Utilities/Log.h"

#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
constexpr float kDefaultFixedDelta = 0.02f;
constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;
constexpr float kMinimumDelta = 0.00001f;
constexpr float kSmoothingStep = 0.2f;
}

IMPLEMENT_OBJECT_CLASS(TimeManager)

TimeManager::TimeManager(int memLabel)
    : GlobalGameManager(memLabel),
      m_FixedTime{},
      m_DynamicTime{},
      m_ActiveTime{},
      m_FirstFrame(true),
      m_FirstFrameAfterReset(true),
      m_FirstFixedFrame(true),
      m_FrameCount(0),
      m_RenderFrameCount(0),
      m_CaptureFramerate(0),
      m_ZeroTime(0),
      m_RealZeroTime(0),
      m_LevelLoadOffset(0),
      m_Realtime(0),
      m_RealtimeDelta(0),
      m_TimeFrozen(false),
      m_InFixedStep(false),
      m_TimeScale(1.0f),
      m_MaximumTimestep(kDefaultMaximumTimestep),
      m_VSyncFrameRate(-1)
{
    m_FixedTime.deltaTime = kDefaultFixedDelta;
    ResetTime(true);
}

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep", kSimpleEditorMask);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kSimpleEditorMask);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kSimpleEditorMask);
}
IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

void TimeManager::ResetTime(bool playMode)
{
    m_FixedTime.currentTime = 0;
    m_FixedTime.lastTime = 0;
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTime.deltaTime;

    m_DynamicTime.currentTime = 0;
    m_DynamicTime.lastTime = 0;
    m_DynamicTime.deltaTime = playMode ? 0.02f : 0.0f;
    m_DynamicTime.inverseDeltaTime = playMode ? 50.0f : 0.0f;
    m_DynamicTime.smoothDeltaTime = 0;
    m_DynamicTime.smoothingWeight = 0;
    m_ActiveTime = m_DynamicTime;

    m_FirstFrame = true;
    m_FirstFrameAfterReset = true;
    m_FirstFixedFrame = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_CaptureFramerate = 0;

    m_ZeroTime = m_RealZeroTime = GetPlatformTimeSinceStartup();
    m_LevelLoadOffset = 0;
    m_Realtime = 0;
    m_RealtimeDelta = 0;
}

void TimeManager::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTime.deltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that a stored NaN lands on the lower bound: a NaN step would never end the fixed loop.
    if (!(m_FixedTime.deltaTime >= 0.0001f))
        m_FixedTime.deltaTime = 0.0001f;
    else if (m_FixedTime.deltaTime > 10.0f)
        m_FixedTime.deltaTime = 10.0f;
    if (!(m_MaximumTimestep >= m_FixedTime.deltaTime))
        m_MaximumTimestep = m_FixedTime.deltaTime;
}

void TimeManager::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_FixedTime.deltaTime = kDefaultFixedDelta;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = kDefaultMaximumTimestep;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        LogMessage("Time.timeScale is out of range. Needs to be between 0 and 100.", 0, __FILE__, __LINE__, kModeError, 0);
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return GetPlatformTimeSinceStartup() - m_RealZeroTime;
}

void TimeManager::DidLoadScene()
{
    m_LevelLoadOffset = -m_DynamicTime.currentTime;
    m_FirstFrame = true;
    m_FirstFrameAfterReset = true;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;
    if (m_TimeFrozen)
        return;

    double now = GetPlatformTimeSinceStartup();
    double realtime = now - m_RealZeroTime;
    m_RealtimeDelta = realtime - m_Realtime;
    m_Realtime = realtime;

    double last = m_DynamicTime.currentTime;
    double newTime;
    if (m_CaptureFramerate >= 1)
        newTime = last + double((1.0f / float(m_CaptureFramerate)) * m_TimeScale);
    else if (m_FirstFrame)
    {
        // The first frame keeps time 0.
        m_FirstFrame = false;
        return;
    }
    else if (m_FirstFrameAfterReset)
        newTime = last + double(m_TimeScale * kDefaultFixedDelta);
    else
    {
        double elapsed = (now - m_ZeroTime) - last;
        if (elapsed > double(m_MaximumTimestep))
            newTime = last + double(m_TimeScale * m_MaximumTimestep);
        else if (elapsed < double(kMinimumDelta))
            newTime = last + double(m_TimeScale * kMinimumDelta);
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            newTime = now - m_ZeroTime;
        else
            newTime = last + double(m_TimeScale * float(elapsed));
    }

    m_DynamicTime.lastTime = last;
    m_DynamicTime.currentTime = newTime;
    m_DynamicTime.deltaTime = float(newTime - last);
    m_DynamicTime.inverseDeltaTime = m_DynamicTime.deltaTime > kMinimumDelta ? 1.0f / m_DynamicTime.deltaTime : 1.0f;

    m_DynamicTime.smoothingWeight = m_DynamicTime.smoothingWeight * 0.8f + kSmoothingStep;
    float share = kSmoothingStep / m_DynamicTime.smoothingWeight;
    m_DynamicTime.smoothDeltaTime = (1.0f - share) * m_DynamicTime.smoothDeltaTime + share * m_DynamicTime.deltaTime;

    m_ActiveTime = m_DynamicTime;
    m_ZeroTime = now - newTime;

    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        m_DynamicTime.smoothingWeight = 0;
    }
}

bool TimeManager::StepFixedTime()
{
    double next = m_FixedTime.currentTime + double(m_FixedTime.deltaTime);
    if (next > m_DynamicTime.currentTime)
    {
        if (!m_FirstFixedFrame)
        {
            m_ActiveTime = m_DynamicTime;
            m_InFixedStep = false;
            return false;
        }
        m_FixedTime.lastTime = m_FixedTime.currentTime;
    }
    else
    {
        m_FixedTime.lastTime = m_FixedTime.currentTime;
        if (!m_FirstFixedFrame)
            m_FixedTime.currentTime = next;
    }
    m_ActiveTime = m_FixedTime;
    m_InFixedStep = true;
    m_FirstFixedFrame = false;
    return true;
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerPtrFromSlot(kTimeManager));
}

TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}
