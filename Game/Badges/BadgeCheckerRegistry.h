#pragma once
// The registry of badge checkers: one shared object per registered key, all made on first use;
// any other key gets the one empty checker. The game's update ticks it every frame, and it checks
// the polled checkers again every poll interval of server time.

#include "Game/Badges/BadgeChecker.h"

namespace Game
{
class BadgeCheckerRegistry
{
public:
    static constexpr float kPollInterval = 2.0f;

    // Never null: the checker of the key, or the empty checker. Registers everything first.
    static BadgeChecker* Get(int32_t kind, int32_t sub);
    // Replaces the checker of a key or adds the key (the polled list stays as registered).
    static void Set(int32_t kind, int32_t sub, const System::Ref<BadgeChecker>& checker);
    // Makes one checker of each registered key in the fixed order; runs once.
    static void RegisterAll();
    // Once per frame: when the next poll is due, checks every polled checker again.
    static void Tick();

    static bool IsRegistered();
    // When the next poll is due (DateTime ticks of server time; 0 before the first tick).
    static int64_t NextPollTicks();
    // Tests: back to nothing registered and no poll due.
    static void ResetForTests();
};
} // namespace Game
