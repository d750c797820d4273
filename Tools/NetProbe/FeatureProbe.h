#pragma once
// netprobe --features: the state of the player group and of the module-15 features as probe lines
// (the group with its member and rank counts, the sign-in calendar, the ranking records, the tapping
// bout), and the walk that drives them once in game: it searches a group, applies to it, enters it,
// claims today's calendar day, asks a ranking's own position and two pages, plays a bout with seeded
// rolls and leaves the group, one step each time the previous step's requests were answered.

#include "Tools/NetProbe/StateProbe.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Tools
{
// The group id the walk searches and applies to, and the ranking it pages.
constexpr uint16_t kProbeGroupId = 5;
constexpr uint8_t kProbeRankingKind = 1;
constexpr uint16_t kProbeRankingKey = 7;

// The entry list's answers reach the calendar, the group, the bout, the timed reward and the day
// tasks, as at the game's start-up.
void InstallFeatureHooks();

// Adds the feature lines ("group", "group ranks", "calendar", "ranking", "bout", ...).
void AddFeatureState(StateLines& lines);

class FeatureWalk
{
public:
    // The seed of the bout's outcome rolls.
    explicit FeatureWalk(uint32_t seed) : m_Seed(seed) {}

    // One frame of the walk: while a bout runs it taps; otherwise, when `quiet` (the last step's
    // requests were answered), the next step runs and is reported to `out`. False once every step
    // ran and the bout is over.
    bool Update(bool quiet, const std::function<void(const std::string& line)>& out);
    bool Done() const;

private:
    uint32_t m_Seed = 0;
    int32_t m_Step = 0;
};
} // namespace Tools
