#include "Runtime/Player/PlatformClock.h"

#include <chrono>

namespace
{
PlatformTimeQuery gQuery = nullptr;

double MonotonicSinceFirstReading()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}

void SetPlatformTimeQuery(PlatformTimeQuery query) { gQuery = query; }

double GetPlatformTimeSinceStartup()
{
    return gQuery != nullptr ? gQuery() : MonotonicSinceFirstReading();
}
