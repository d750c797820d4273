#pragma once
// The module-10 feature's scheduled timers, checked every frame once the player is logged in: the
// badge registry's poll of its clock-dependent checkers against the server time.

#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Platform/Managed/DateTime.h"

namespace Game
{
struct ScheduledTimers
{
    // The registry reads the same server time the caller passes.
    static void Check(const System::DateTime&) { BadgeCheckerRegistry::Tick(); }
};
} // namespace Game
