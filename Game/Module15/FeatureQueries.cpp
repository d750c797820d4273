#include "Game/Module15/FeatureQueries.h"

#include "Game/Badges/BadgeSources.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Platform/Managed/Delegate.h"

namespace Game::FeatureQueries
{
namespace
{
BattleTitleHook gBattleTitle = nullptr;
} // namespace

void Counters(const std::vector<uint8_t>& ids, CounterAnswer answer)
{
    Mod4Sub106Ctrl::Instance()->QueryList106(ids, [answer](bool ok, const PairEntries& entries) {
        std::vector<Counter> counters;
        for (const auto& [id, entry] : entries)
            counters.push_back(Counter{entry.id, entry.count, entry.limit});
        if (answer)
            answer(ok, counters);
    });
}

void Value114(uint8_t id, ValueAnswer answer)
{
    Mod4Sub106Ctrl::Instance()->QueryOne114(id, [id, answer](bool ok, const Value16Entries& entries) {
        const auto it = entries.find(id);
        const Value16Entry entry = it != entries.end() ? it->second : Value16Entry{};
        if (answer)
            answer(ok, entry.id, entry.value);
    });
}

void Value119(uint8_t id, ValueAnswer answer)
{
    // The features read the low 16 bits of these values.
    Mod4Sub106Ctrl::Instance()->QueryOne119(id, [id, answer](bool ok, const Value32Entries& entries) {
        const auto it = entries.find(id);
        const Value32Entry entry = it != entries.end() ? it->second : Value32Entry{};
        if (answer)
            answer(ok, entry.id, static_cast<uint16_t>(entry.value));
    });
}

void Date130(uint8_t id, DateAnswer answer)
{
    Mod4Sub106Ctrl::Instance()->QueryOne130(id, [id, answer](bool ok, const DateEntries& entries) {
        const auto it = entries.find(id);
        if (answer)
            answer(ok, it != entries.end() ? it->second.date : 0.0);
    });
}

void InstallBadgeSources()
{
    BadgeSources& sources = GetBadgeSources();
    sources.queryCounter106 = [](uint8_t id, const BadgeValueAnswer& answer) {
        Mod4Sub106Ctrl::Instance()->QueryOne106(id, [id, answer](bool ok, const PairEntries& entries) {
            const auto it = entries.find(id);
            const PairEntry entry = it != entries.end() ? it->second : PairEntry{};
            if (answer)
                answer->Invoke(ok, static_cast<uint32_t>(entry.count) << 8 | static_cast<uint32_t>(entry.limit) << 16);
        });
    };
    sources.queryValue114 = [](uint8_t id, const BadgeValueAnswer& answer) {
        Mod4Sub106Ctrl::Instance()->QueryOne114(id, [id, answer](bool ok, const Value16Entries& entries) {
            const auto it = entries.find(id);
            if (answer)
                answer->Invoke(ok, it != entries.end() ? it->second.value : 0u);
        });
    };
}

void SetBattleTitleHook(BattleTitleHook hook) { gBattleTitle = hook; }

void SetPendingBattleText(const System::Ref<System::String>& text)
{
    if (gBattleTitle)
        gBattleTitle(text);
}
} // namespace Game::FeatureQueries
