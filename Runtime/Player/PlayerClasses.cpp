#include "Runtime/Player/PlayerClasses.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// The delayed calls read their clocks from the time manager in slot 7.
class TimeManagerFrameTimeSource : public FrameTimeSource
{
public:
    double GetFixedTime() override
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFixedTimeState().currentTime : 0.0;
    }
    double GetFrameTime() override
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetDynamicTimeState().currentTime : 0.0;
    }
    double GetActiveTime() override
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetCurTime() : 0.0;
    }
    int GetFrameCount() override
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFrameCount() : 0;
    }
    float GetDeltaTime() override
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetDeltaTime() : 0.0f;
    }
};

TimeManagerFrameTimeSource gFrameTimeSource;

void TimeManagerClassInit() { SetFrameTimeSource(&gFrameTimeSource); }
void TimeManagerClassCleanup()
{
    if (GetFrameTimeSource() == &gFrameTimeSource)
        SetFrameTimeSource(nullptr);
}

template<class T>
void Implement(ClassHookFunction init = nullptr, ClassHookFunction postInit = nullptr, ClassHookFunction cleanup = nullptr)
{
    SetClassImplementation(T::kClassID, &T::ProduceInstance, int(sizeof(T)), init, postInit, cleanup);
}
}

void RegisterPlayerClassImplementations()
{
    Implement<PlayerSettings>(&PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass);
    Implement<TimeManager>(&TimeManagerClassInit, nullptr, &TimeManagerClassCleanup);
    Implement<InputManager>(&InputManager::ClassStartupHook, nullptr, &InputManager::ClassShutdownHook);
    Implement<QualitySettings>();
    Implement<BuildSettings>();
}
