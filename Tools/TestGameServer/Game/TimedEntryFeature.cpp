// The timed entries of module 15 (15,2 of an entry id): the record of an entry that is open (15,1),
// then the load's answer (15,2 of 1); an entry that is not open is answered 2 with its own id, which
// fails the game's loads of it. The schedules are the server's (the content holds none): the rules'
// "timedEntries/open", each {"entry": id} with, as it needs, "type" (the entry type, 1 unless said),
// "schedule" (1 weekly), "weekdays" (bit w - 1 of weekday w), "timeMode", "unlockedDays", and its
// dates: "month" (the calendar month of the game day), or "fromDay" and "days" (a span that began
// so many days from the day it was first asked for, kept in the state from then on), or none (open
// whatever the day). The sign-in calendar's entry is its own feature's.

#include "Tools/TestGameServer/Game/EntryRows.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace TimedEntryRules
{
constexpr uint8_t kOpen = 1;
constexpr uint8_t kNotOpen = 2;

// The first of the game day's month and of the next, as game dates.
std::pair<double, double> MonthOf(double now)
{
    using namespace std::chrono;
    const sys_days epoch = sys_days(year{1899} / December / 30);
    const year_month_day ymd(epoch + days(static_cast<int64_t>(std::floor(now))));
    const year_month first = ymd.year() / ymd.month();
    const auto at = [&](year_month ym) { return static_cast<double>((sys_days(ym / 1) - epoch).count()); };
    return {at(first), at(first + months{1})};
}

// A span's dates, made when the entry is first asked for and kept in the state.
std::pair<double, double> SpanOf(Request& r, int64_t entry, const Json& e)
{
    const std::string key = "timed_entry." + std::to_string(entry);
    const std::string kept = r.Game().State().Setting(key);
    if (!kept.empty())
    {
        char* end = nullptr;
        const double from = std::strtod(kept.c_str(), &end);
        const double to = std::strtod(end, nullptr);
        return {from, to};
    }
    const double from = std::floor(r.Now()) + static_cast<double>(GameContent::Int(e, "fromDay"));
    const double to = from + static_cast<double>(std::max<int64_t>(GameContent::Int(e, "days"), 0));
    char text[64];
    std::snprintf(text, sizeof text, "%.6f %.6f", from, to);
    r.Game().State().SetSetting(key, text);
    return {from, to};
}

// (15,2): u16 entry.
bool OnLoad(Request& r)
{
    const uint16_t entry = r.In().U16();
    if (!r.In().End())
        return false;
    const Json* e = OpenTimedEntry(r.Content(), entry);
    if (!e)
    {
        r.Send(15, 2, ByteWriter().U8(kNotOpen).U16(entry));
        return true;
    }
    std::pair<double, double> dates{0, 0};
    if (e->value("month", false))
        dates = MonthOf(r.Now());
    else if (e->contains("days"))
        dates = SpanOf(r, entry, *e);
    // An entry that counts points (the day-task event's) tells them first, as the state keeps them.
    if (const Json points = e->value("points", Json()); points.is_object())
    {
        const std::string key = "timed_entry." + std::to_string(entry) + ".points";
        const int64_t value = GetNumber(r, key).value_or(GameContent::Int(points, "start"));
        SetNumber(r, key, value);
        r.Send(4, 104, ByteWriter().U8(static_cast<uint8_t>(GameContent::Int(points, "slot"))).U16(static_cast<uint16_t>(GameContent::Int(points, "counter")))
                           .U16(static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 0xFFFF))));
    }
    const auto u8 = [&](const char* key, int64_t fallback) { return static_cast<uint8_t>(std::clamp<int64_t>(GameContent::Int(*e, key, fallback), 0, 255)); };
    ByteWriter w;
    w.U8(1).U8(u8("type", 1)).U8(u8("schedule", 0)).U16(entry);
    w.F64(dates.first).F64(dates.second).F64(0).F64(0);
    w.U32(static_cast<uint32_t>(std::clamp<int64_t>(GameContent::Int(*e, "timeMode"), 0, 0xFFFFFFFF)));
    w.U16(static_cast<uint16_t>(std::clamp<int64_t>(GameContent::Int(*e, "unlockedDays"), 0, 0xFFFF))).U16(0);
    w.U8(u8("weekdays", 0)).U8(0).U8(0);
    r.Send(15, 1, w);
    r.Send(15, 2, ByteWriter().U8(kOpen).U16(entry));
    return true;
}
} // namespace TimedEntryRules

void RegisterTimedEntries(GameRules& rules) { rules.On(15, 2, PlayerRequest(TimedEntryRules::OnLoad)); }
} // namespace Tools::Game
