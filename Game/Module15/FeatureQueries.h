#pragma once
// The module-4 value cache and the battle title as the module-15 features ask them: the pairs of
// (4,106) as (id, first, second) (the count and the limit), 16-bit values of (4,114) and (4,119),
// and the dates of (4,130).

#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game::FeatureQueries
{
struct Counter
{
    uint8_t id = 0;
    uint8_t first = 0;
    uint8_t second = 0;
};
using CounterAnswer = std::function<void(bool ok, const std::vector<Counter>& counters)>;
using ValueAnswer = std::function<void(bool ok, uint8_t id, uint16_t value)>;
using DateAnswer = std::function<void(bool ok, double serverDate)>;

void Counters(const std::vector<uint8_t>& ids, CounterAnswer answer);
void Value114(uint8_t id, ValueAnswer answer);
void Value119(uint8_t id, ValueAnswer answer);
void Date130(uint8_t id, DateAnswer answer);

// Badge checkers 12000 and 13000 ask the cache through these: a pair as its used count in byte 1
// and its maximum in byte 2, a 16-bit value as it is.
void InstallBadgeSources();

// The text the next battle's presentation shows; the battle installs where it goes (nothing is
// kept while nothing is installed).
using BattleTitleHook = void (*)(const System::Ref<System::String>& text);
void SetBattleTitleHook(BattleTitleHook hook);
void SetPendingBattleText(const System::Ref<System::String>& text);
} // namespace Game::FeatureQueries
