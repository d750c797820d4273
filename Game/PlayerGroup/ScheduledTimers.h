#pragma once
// The module-10 feature's scheduled timers, checked every frame against the server time once the
// player is logged in. Until the feature is built the check keeps the time it was last given and
// counts the checks.

#include "Platform/Managed/DateTime.h"

#include <cstdint>

namespace Game
{
struct ScheduledTimers
{
    static void Check(const System::DateTime& serverTime)
    {
        lastCheck = serverTime;
        ++checks;
    }
    static void ResetForTests()
    {
        lastCheck = System::DateTime();
        checks = 0;
    }
    static inline System::DateTime lastCheck;
    static inline int64_t checks = 0;
};
} // namespace Game
