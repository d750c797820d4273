#include "Runtime/Player/TimeBindings.h"

#include "Platform/Managed/Runtime.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Without a time manager (before the managers load) every value reads 0 and writes are dropped.
TimeManager* Time() { return GetTimeManagerPtr(); }

float Time_get_time() { return Time() ? float(Time()->GetCurTime()) : 0.0f; }
float Time_get_timeSinceLevelLoad() { return Time() ? float(Time()->GetTimeSinceLevelLoad()) : 0.0f; }
float Time_get_deltaTime() { return Time() ? Time()->GetDeltaTime() : 0.0f; }
float Time_get_unscaledTime() { return Time() ? float(Time()->GetRealtime()) : 0.0f; }
float Time_get_unscaledDeltaTime() { return Time() ? float(Time()->GetRealtimeDelta()) : 0.0f; }
float Time_get_fixedDeltaTime() { return Time() ? Time()->GetFixedDeltaTime() : 0.0f; }
float Time_get_smoothDeltaTime() { return Time() ? Time()->GetSmoothDeltaTime() : 0.0f; }
float Time_get_timeScale() { return Time() ? Time()->GetTimeScale() : 0.0f; }
void Time_set_timeScale(float value)
{
    if (Time())
        Time()->SetTimeScale(value);
}
int Time_get_frameCount() { return Time() ? Time()->GetFrameCount() : 0; }
float Time_get_realtimeSinceStartup() { return Time() ? float(Time()->GetRealtimeSinceStartup()) : 0.0f; }
}

void RegisterTimeInternalCalls()
{
    System::RegisterTypedInternalCall("ZorvoEngine.Time::get_time", &Time_get_time);
    System::RegisterTypedInternalCall("ZorvoEngine.Time::get_timeSinceLevelLoad", &Time_get_timeSinceLevelLoad);
    System::RegisterTypedInternalCall("ZorvoEngine.Time::get_deltaTime", &Time_get_deltaTime);
    System::RegisterTypedInternalCall("ZorvoEngine.Time::get_unscaledTime", &Time_get_unscaledTime);
    System::RegisterTypedInternalCall("ZorvoEngine.Time::get_unscaledDeltaTime", &Time_get_unscaledDeltaTime);
    System::RegisterTypedInternalCall("ZorvoEngine.Time::get_fixedDeltaTime", &Time_get_fixedDeltaTime);
    System::RegisterTypedInternalCall("ZorvoEngine.Time::get_smoothDeltaTime", &Time_get_smoothDeltaTime);
    System::RegisterTypedInternalCall("ZorvoEngine.Time::get_timeScale", &Time_get_timeScale);
    System::RegisterTypedInternalCall("ZorvoEngine.Time::set_timeScale", &Time_set_timeScale);
    System::RegisterTypedInternalCall("ZorvoEngine.Time::get_frameCount", &Time_get_frameCount);
    System::RegisterTypedInternalCall("ZorvoEngine.Time::get_realtimeSinceStartup", &Time_get_realtimeSinceStartup);
}
