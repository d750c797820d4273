#include "Game/Module15/FeatureQueries.h"

#include "Game/Module4/Mod4Sub106Ctrl.h"

namespace Game::FeatureQueries
{
namespace
{
BattleTitleHook gBattleTitle = nullptr;
} // namespace

void Counters(const std::vector<uint8_t>& ids, CounterAnswer answer)
{
    Mod4Sub106Ctrl::Instance()->QueryList106(ids, [answer](const std::map<uint8_t, uint32_t>& values) {
        std::vector<Counter> counters;
        for (const auto& [id, value] : values)
            counters.push_back(Counter{id, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16)});
        if (answer)
            answer(true, counters);
    });
}

void Value114(uint8_t id, ValueAnswer answer)
{
    Mod4Sub106Ctrl::Instance()->QueryOne114(id, [id, answer](bool ok, uint16_t value) {
        if (answer)
            answer(ok, id, value);
    });
}

void Value119(uint8_t id, ValueAnswer answer)
{
    Mod4Sub106Ctrl::Instance()->QueryOne119(id, [id, answer](bool ok, uint16_t value) {
        if (answer)
            answer(ok, id, value);
    });
}

void Date130(uint8_t id, DateAnswer answer)
{
    Mod4Sub106Ctrl::Instance()->QueryOne130(id, [answer](uint8_t, uint64_t, double date) {
        if (answer)
            answer(true, date);
    });
}

void SetBattleTitleHook(BattleTitleHook hook) { gBattleTitle = hook; }

void SetPendingBattleText(const System::Ref<System::String>& text)
{
    if (gBattleTitle)
        gBattleTitle(text);
}
} // namespace Game::FeatureQueries
