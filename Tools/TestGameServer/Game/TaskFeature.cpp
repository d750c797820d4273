// Tasks, by the content's rows: window 36's watch entries (WatchRow: reached with (4,14) once the
// server finds their condition met, claimed with (4,15) once for their reward group, a claim
// unlocking the titles that name the entry), the worn title (4,118), window 109's daily entries
// (Mod4EntryRow) and their reward boxes (RewardTierRow 6, claimed with (4,19) once their points are
// reached), and the day-task event of window 90 (the module-15 sub-entries 23-27: a task claimed
// with (15,4) once its condition is met). The rules' "tasks/counted" name the flags that the
// player's play sets: a flag is set once the tally it names (Tallies of GameServices.h) reaches its
// count, so that "Win a battle" is done after a battle won. Window 109's day is the game day: its
// entries, their progress and its boxes start again at 06:00 (the weekly entries on Monday).

#include "Tools/TestGameServer/Game/EntryRows.h"
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace TaskRules
{
// (4,14) and (4,15): 0 done; anything else refused (the game keeps the entry as it was).
constexpr uint8_t kWatchDone = 0;
constexpr uint8_t kWatchNotNow = 1;
constexpr uint8_t kWatchBadRequest = 2;
constexpr uint8_t kWatchBagFull = 4;
// The reward list's reason (3,100) that shows a claim's gains in their box.
constexpr uint8_t kClaimListReason = 3;
// (4,19) and (4,18): 1 done, 2 not now, 3 a request that is not one.
constexpr uint8_t kBoxDone = 1;
constexpr uint8_t kBoxNotNow = 2;
constexpr uint8_t kBoxBadRequest = 3;
// Window 109's reward boxes are the tiers of this list (RewardTierRow).
constexpr int64_t kBoxList = 6;
// The daily entries of window 109 (Mod4EntryRow value2) and the weekly ones of its second list.
constexpr int64_t kDailyType = 1;
constexpr int64_t kWeeklyType = 10;
// (15,4) results: 1 done; 2 not now; 3 a request that is not one.
constexpr uint8_t kEventDone = 1;
constexpr uint8_t kEventNotNow = 2;
constexpr uint8_t kEventBadRequest = 3;
// The day-task event's sub-entries (the days of editions 22 and 65) and the list items of a day.
constexpr int64_t kTaskColumns = 3;
constexpr int64_t kTaskRows = 10;

// The keyed counter of the raids on the border posts' rivals (PostFeature.cpp counts it).
constexpr int kRivalRaids = 40;

int64_t Param(const Json& row, const char* field) { return GameContent::Int(row, field); }

// A watch row of no condition kind is an activity's milestone (window 36's activity mode), reached
// when the raids made on the posts' rivals (keyed counter 40, the activity's points the window
// shows) reach its value11.
bool ActivityMilestone(const Json& row) { return Param(row, "conditionKind") == 0; }

// A watch entry's condition, judged from the state as the game's own test judges it; false for a
// kind the game mode cannot judge (a count the client alone keeps).
bool WatchConditionMet(Request& r, const Json& row, std::string& why)
{
    if (ActivityMilestone(row))
    {
        Counter raids;
        if (!KeptCounter(r, kRivalRaids, raids) || raids.value < Param(row, "value11"))
            return why = "too few raids", false;
        return true;
    }
    const int64_t kind = Param(row, "conditionKind");
    const int64_t p1 = Param(row, "value9");
    const int64_t params[5] = {p1, Param(row, "value10"), Param(row, "value11"), Param(row, "value12"), Param(row, "value13")};
    const auto lord = Role(r, 0);
    switch (kind)
    {
        case 1:
            for (int64_t p : params)
                if (p != 0 && !HasFlag(r, static_cast<int>(p % 65536)))
                    return why = "a flag it needs is not set", false;
            return true;
        case 4:
            for (int64_t p : params)
            {
                if (p == 0)
                    continue;
                bool owned = false;
                for (const auto& [index, role] : Roles(r))
                    owned = owned || role.roleId == p;
                if (!owned)
                    return why = "a role it needs is not owned", false;
            }
            return true;
        case 5:
            for (int64_t p : params)
                if (p != 0 && CountItem(r, static_cast<uint16_t>(p % 65536)) == 0)
                    return why = "an item it needs is not held", false;
            return true;
        case 6:
            if (!lord || lord->level < p1)
                return why = "the lord's level is below it", false;
            return true;
        case 11:
            if (Amount(r, Kind::kCoins) < p1)
                return why = "the coins are below it", false;
            return true;
        case 14:
            if (!HasStageFlag(r, static_cast<int>(p1)))
                return why = "its stage flag is not set", false;
            return true;
        case 15:
        {
            // The entries reached, the milestones (kind 15) not counted.
            int64_t reached = 0;
            for (const Json& other : r.Content().Rows("WatchRow"))
                if (Param(other, "conditionKind") != 15 && Param(other, "reachedFlag") != 0 &&
                    HasFlag(r, static_cast<int>(Param(other, "reachedFlag"))))
                    ++reached;
            if (reached < p1)
                return why = "too few entries are reached", false;
            return true;
        }
        case 24:
        {
            int64_t n = 0;
            for (int flag = 4001; flag <= 4254; ++flag)
                n += HasFlag(r, flag) ? 1 : 0;
            if (n < p1)
                return why = "too few of its flags are set", false;
            return true;
        }
        case 25:
            if (PlayerPower(r) < p1)
                return why = "the power is below it", false;
            return true;
        default:
            why = "the game mode does not judge condition kind " + std::to_string(kind);
            return false;
    }
}

// (4,14): u16 entry: the entry reported reached.
bool OnReached(Request& r)
{
    const uint16_t id = r.In().U16();
    const Json* row = r.Content().Row("WatchRow", id);
    if (BadRequest(r, ByteWriter().U8(kWatchBadRequest).U16(id), !row || Param(*row, "reachedFlag") == 0))
        return true;
    const int flag = static_cast<int>(Param(*row, "reachedFlag"));
    std::string why;
    if (!HasFlag(r, flag))
    {
        if (!WatchConditionMet(r, *row, why))
            return BadRequest(r, ByteWriter().U8(kWatchNotNow).U16(id), true, "task " + std::to_string(id) + " is not reached: " + why);
        SetFlag(r, flag, true);
    }
    r.Send(4, 14, ByteWriter().U8(kWatchDone).U16(id));
    return true;
}

// (4,15): u16 entry: its reward claimed, once, when it is reached.
bool OnClaim(Request& r)
{
    const uint16_t id = r.In().U16();
    const Json* row = r.Content().Row("WatchRow", id);
    if (BadRequest(r, ByteWriter().U8(kWatchBadRequest).U16(id), !row || Param(*row, "claimedFlag") == 0))
        return true;
    const int reached = static_cast<int>(Param(*row, "reachedFlag"));
    const int claimed = static_cast<int>(Param(*row, "claimedFlag"));
    if ((reached != 0 && !HasFlag(r, reached)) || HasFlag(r, claimed))
        return BadRequest(r, ByteWriter().U8(kWatchNotNow).U16(id), true,
                          "task " + std::to_string(id) + (HasFlag(r, claimed) ? " is claimed already" : " is not reached"));
    const Rewards rewards = RewardGroup(r.Content(), Param(*row, "value6"));
    if (!Give(r, rewards))
        return BadRequest(r, ByteWriter().U8(kWatchBagFull).U16(id), true, "the rewards of task " + std::to_string(id) + " do not fit the bag");
    // The gains' list, as every claim's: what the bag and the purses received. A step along the
    // generals' road is not among them: its own notice (sent by the step, before the list) brings
    // the road's window up, and the list shows over it.
    Rewards listed;
    std::copy_if(rewards.begin(), rewards.end(), std::back_inserter(listed),
                 [&r](const auto& reward) { return !IsRoadStep(r.Content(), reward.first); });
    if (!listed.empty())
        TellRewards(r, kClaimListReason, listed);
    SetFlag(r, claimed, true);
    // The titles the claim brings (a title row names the entry whose claim unlocks it).
    for (const Json& title : r.Content().Rows("Win36Row"))
        if (Param(title, "value4") == id && Param(title, "value2") != 0 && !HasFlag(r, static_cast<int>(Param(title, "value2"))))
        {
            SetFlag(r, static_cast<int>(Param(title, "value2")), true);
            Tally(r, Tallies::kTitlesUnlocked);
        }
    Tally(r, Tallies::kTasksClaimed);
    r.Send(4, 15, ByteWriter().U8(kWatchDone).U16(id).U16(0));
    return true;
}

// (4,118): u16 title (0: none): the title worn, when its flag is set; the answer tells the title
// the player's actor wears.
bool OnWearTitle(Request& r)
{
    const uint16_t title = r.In().U16();
    bool owned = title == 0;
    for (const Json& row : r.Content().Rows("Win36Row"))
        if (Param(row, "id") == title && Param(row, "value2") != 0 && HasFlag(r, static_cast<int>(Param(row, "value2"))))
            owned = true;
    const int64_t worn = GetNumber(r, "tasks.title").value_or(0);
    if (BadRequest(r, ByteWriter().U32(static_cast<uint32_t>(r.Player())).U16(static_cast<uint16_t>(worn)), !owned))
        return true;
    SetNumber(r, "tasks.title", title);
    r.Send(4, 118, ByteWriter().U32(static_cast<uint32_t>(r.Player())).U16(title));
    return true;
}

// The map entry tells the title the player wears (4,118 of the player's actor), which the task
// window and the name over the head show from then on; a player who wears none is told nothing.
void TellWornTitle(Request& r)
{
    const int64_t worn = GetNumber(r, "tasks.title").value_or(0);
    if (worn > 0 && worn <= 0xFFFF)
        r.Send(4, 118, ByteWriter().U32(static_cast<uint32_t>(r.Player())).U16(static_cast<uint16_t>(worn)));
}

// ---- Window 109 ----

// The flag an entry judged by a flag (progress kind 1) is judged by; 0 for another kind.
int ProgressFlag(const Json& row)
{
    const Json& values = row.contains("values") ? row["values"] : Json();
    const int64_t flag = values.is_array() && !values.empty() && values[0].is_number_integer() ? values[0].get<int64_t>() : 0;
    return Param(row, "value7") == 1 ? static_cast<int>(flag % 65536) : 0;
}

// A daily entry is complete when its done flag is set or, for an entry judged by a flag (progress
// kind 1), that flag is.
bool EntryComplete(Request& r, const Json& row)
{
    if (Param(row, "value9") != 0 && HasFlag(r, static_cast<int>(Param(row, "value9"))))
        return true;
    const int flag = ProgressFlag(row);
    return flag != 0 && HasFlag(r, flag);
}

// The points of the day: the daily entries the player's level and tier allow that are complete.
int64_t DailyPoints(Request& r)
{
    const auto lord = Role(r, 0);
    const auto self = Self(r);
    const int64_t level = lord ? lord->level : 0;
    const int64_t tier = self ? GameContent::Int(self->profile, "tier") : 0;
    int64_t points = 0;
    for (const Json& row : r.Content().Rows("Mod4EntryRow"))
        if (Param(row, "value2") == kDailyType && Param(row, "value4") <= level && Param(row, "value5") <= tier && EntryComplete(r, row))
            points += Param(row, "value6");
    return points;
}

// (4,17), no payload: the day's extra entries: none.
bool OnExtraEntries(Request& r)
{
    if (BadRequest(r, ByteWriter().U8(0)))
        return true;
    r.Send(4, 17, ByteWriter().U8(0));
    return true;
}

// (4,18): u16 entry: reported complete; 1 when the server finds it so.
bool OnEntryDone(Request& r)
{
    const uint16_t id = r.In().U16();
    const Json* row = r.Content().Row("Mod4EntryRow", id);
    if (BadRequest(r, ByteWriter().U8(kBoxBadRequest), !row))
        return true;
    const bool complete = EntryComplete(r, *row);
    // The server marks the entry done (its done flag), so that the client reports it once.
    const int done = static_cast<int>(Param(*row, "value9"));
    if (complete && done != 0 && !HasFlag(r, done))
        SetFlag(r, done, true);
    r.Send(4, 18, ByteWriter().U8(complete ? kBoxDone : kBoxNotNow));
    return true;
}

// (4,19): u8 box: its reward group claimed, once, when the day's points reach its threshold.
bool OnBox(Request& r)
{
    const uint8_t index = r.In().U8();
    const Json* list = r.Content().Row("RewardTierRow", kBoxList);
    const Json tiers = list && list->contains("tiers") && (*list)["tiers"].is_array() ? (*list)["tiers"] : Json::array();
    if (BadRequest(r, ByteWriter().U8(kBoxBadRequest), index >= tiers.size() || Param(tiers[index], "threshold") == 0))
        return true;
    const Json& tier = tiers[index];
    const int claimed = static_cast<int>(Param(tier, "value4"));
    if (DailyPoints(r) < Param(tier, "threshold") || (claimed != 0 && HasFlag(r, claimed)))
        return BadRequest(r, ByteWriter().U8(kBoxNotNow), true,
                          "box " + std::to_string(index) + " cannot be claimed now (" + std::to_string(DailyPoints(r)) + " points)");
    const Rewards rewards = RewardGroup(r.Content(), Param(tier, "rewardGroupId"));
    TellRewards(r, 3, rewards);
    if (!Give(r, rewards))
        return BadRequest(r, ByteWriter().U8(kBoxNotNow), true, "the rewards of box " + std::to_string(index) + " do not fit the bag");
    if (claimed != 0)
        SetFlag(r, claimed, true);
    r.Send(4, 19, ByteWriter().U8(kBoxDone));
    return true;
}

// ---- The day-task event (window 90) ----

// A day task's condition (kind, a) against its target, as the event's cache judges it.
bool DayTaskMet(Request& r, int64_t kind, int64_t a, int64_t target, std::string& why)
{
    const auto lord = Role(r, 0);
    switch (kind)
    {
        case 1:
            if (!HasFlag(r, static_cast<int>(target % 65536)))
                return why = "its flag is not set", false;
            return true;
        case 6:
            if (!lord || lord->level < target)
                return why = "the lord's level is below it", false;
            return true;
        case 14:
            if (!HasStageFlag(r, static_cast<int>(target % 65536)))
                return why = "its stage flag is not set", false;
            return true;
        case 21:
        {
            int64_t n = 0;
            for (const auto& [index, role] : Roles(r))
                n += role.level >= a ? 1 : 0;
            if (n < target)
                return why = "too few roles reach the level", false;
            return true;
        }
        default:
            why = "the game mode does not judge condition kind " + std::to_string(kind);
            return false;
    }
}

// (15,4) of an edition (22 or 65): u16 the edition, nothing more: the stage reward, once, on the
// claim day (the edition's parameter 2, against the days its entry unlocks) when the event's points
// (kept as the timed entry's) reach a stage: the reward of the highest stage reached; the last
// stage's flag marks it claimed, as the window reads it.
bool OnStageClaim(Request& r, uint16_t edition, const Json& row)
{
    if (!r.In().End())
    {
        r.Refuse(15, 4, ByteWriter().U8(kEventBadRequest).U16(edition));
        return true;
    }
    const Json* list = r.Content().Row("RewardTierRow", GameContent::Int(row, "value9"));
    const Json stages = list && list->contains("tiers") && (*list)["tiers"].is_array() ? (*list)["tiers"] : Json::array();
    const Json* open = OpenTimedEntry(r.Content(), edition);
    const Json* points = open && open->contains("points") ? &(*open)["points"] : nullptr;
    const int64_t have = points ? GetNumber(r, "timed_entry." + std::to_string(edition) + ".points").value_or(GameContent::Int(*points, "start")) : 0;
    const Json* reached = nullptr;
    for (const Json& stage : stages)
        if (Param(stage, "rewardGroupId") != 0 && have >= Param(stage, "threshold"))
            reached = &stage;
    const int flag = stages.empty() ? 0 : static_cast<int>(Param(stages.back(), "value4"));
    std::string why;
    if (!open)
        why = "the edition is not open";
    else if (GameContent::Int(*open, "unlockedDays") < RowArrayAt(&row, "values", 2))
        why = "the claim day has not come";
    else if (flag == 0 || HasFlag(r, flag))
        why = "it is claimed already";
    else if (!reached)
        why = "no stage is reached";
    if (!why.empty())
        return BadRequest(r, ByteWriter().U8(kEventNotNow).U16(edition), true, "the stage reward of edition " + std::to_string(edition) + " cannot be claimed: " + why);
    const Rewards rewards = RewardGroup(r.Content(), Param(*reached, "rewardGroupId"));
    TellRewards(r, kClaimListReason, rewards);
    if (!Give(r, rewards))
        return BadRequest(r, ByteWriter().U8(kEventNotNow).U16(edition), true, "the stage reward does not fit the bag");
    SetFlag(r, flag, true);
    Tally(r, Tallies::kTasksClaimed);
    r.Send(15, 4, ByteWriter().U8(kEventDone).U16(edition));
    return true;
}

// (15,4) of a day: u16 sub-entry, u8 column, i8 1, u8 index: a day task's reward, once, when its
// condition is met. Other claims of (15,4) are the other features'.
bool OnDayTaskClaim(Request& r)
{
    const uint16_t sub = r.In().U16();
    if (sub == 22 || sub == 65)
    {
        if (const Json* row = EntryFeatureRow(r.Content(), sub))
            return OnStageClaim(r, sub, *row);
        return false;
    }
    const Json* day = EntryFeatureRow(r.Content(), sub);
    const Json* edition = EntryFeatureRow(r.Content(), 22);
    bool isDay = false;
    for (size_t i = 3; edition && i <= 7; ++i)
        isDay = isDay || (RowArrayAt(edition, "values", i) == sub && sub != 0);
    if (!day || !isDay)
        return false;
    const uint8_t column = r.In().U8();
    const uint8_t one = r.In().U8();
    const uint8_t index = r.In().U8();
    const Json* list = r.Content().Row("RewardTierRow", GameContent::Int(*day, "value9"));
    const Json tiers = list && list->contains("tiers") && (*list)["tiers"].is_array() ? (*list)["tiers"] : Json::array();
    const size_t item = size_t(column) * kTaskRows + index;
    if (!r.In().End() || one != 1 || column >= kTaskColumns || index >= kTaskRows || item >= tiers.size() ||
        Param(tiers[item], "rewardGroupId") == 0)
    {
        r.Refuse(15, 4, ByteWriter().U8(kEventBadRequest).U16(sub));
        return true;
    }
    const Json& task = tiers[item];
    const int flag = static_cast<int>(Param(task, "value4"));
    std::string why;
    if (flag == 0 || HasFlag(r, flag))
        why = "it is claimed already";
    else
        DayTaskMet(r, RowArrayAt(day, "values", size_t(column) * 3), RowArrayAt(day, "values", size_t(column) * 3 + 1), Param(task, "threshold"), why);
    if (!why.empty())
        return BadRequest(r, ByteWriter().U8(kEventNotNow).U16(sub), true,
                          "day task " + std::to_string(sub) + "/" + std::to_string(column) + "/" + std::to_string(index) + " cannot be claimed: " + why);
    const Rewards rewards = RewardGroup(r.Content(), Param(task, "rewardGroupId"));
    TellRewards(r, 3, rewards);
    if (!Give(r, rewards))
        return BadRequest(r, ByteWriter().U8(kEventNotNow).U16(sub), true, "the day task's rewards do not fit the bag");
    SetFlag(r, flag, true);
    Tally(r, Tallies::kTasksClaimed);
    r.Send(15, 4, ByteWriter().U8(kEventDone).U16(sub));
    return true;
}

// ---- Counted flags ----

// The rules' "tasks/counted": [{"flag": F, "tally": NAME, "count": N, "daily": true}]: F is set once
// NAME reaches N, in all or, daily, on the game day (a day task's progress, which the day's turn takes
// away again).
void OnTally(Request& r, const std::string& what, int64_t total, int64_t today)
{
    const Json& counted = r.Content().Rule("tasks/counted");
    if (!counted.is_array())
        return;
    for (const Json& c : counted)
    {
        const int64_t flag = GameContent::Int(c, "flag");
        const int64_t n = c.is_object() && c.value("daily", false) ? today : total;
        if (c.value("tally", std::string()) == what && flag > 0 && flag <= 0xFFFF && n >= GameContent::Int(c, "count", 1) &&
            !HasFlag(r, static_cast<int>(flag)))
            SetFlag(r, static_cast<int>(flag), true);
    }
}

// ---- The day's turn ----

// What belongs to a game day (or week) goes with it: the done flags of window 109's daily entries
// (of its weekly ones on a new week) and the flags their progress is judged by, its boxes' claimed
// flags, and the counted flags of a day.
void OnDayTurn(Request& r, bool newWeek, bool tell)
{
    std::set<int> flags;
    for (const Json& row : r.Content().Rows("Mod4EntryRow"))
    {
        const int64_t type = Param(row, "value2");
        if (type != kDailyType && !(newWeek && type == kWeeklyType))
            continue;
        flags.insert(static_cast<int>(Param(row, "value9") % 65536));
        flags.insert(ProgressFlag(row));
    }
    if (const Json* list = r.Content().Row("RewardTierRow", kBoxList))
        if (list->contains("tiers") && (*list)["tiers"].is_array())
            for (const Json& tier : (*list)["tiers"])
                flags.insert(static_cast<int>(Param(tier, "value4") % 65536));
    const Json& counted = r.Content().Rule("tasks/counted");
    if (counted.is_array())
        for (const Json& c : counted)
            if (c.is_object() && c.value("daily", false))
                flags.insert(static_cast<int>(GameContent::Int(c, "flag") % 65536));
    flags.erase(0);
    for (int flag : flags)
        if (HasFlag(r, flag))
            SetFlag(r, flag, false, tell);
}
} // namespace TaskRules

void RegisterTasks(GameRules& rules)
{
    using namespace TaskRules;
    rules.On(4, 14, PlayerRequest(OnReached));
    rules.On(4, 15, PlayerRequest(OnClaim));
    rules.On(4, 118, PlayerRequest(OnWearTitle));
    rules.EnterGame(TellWornTitle);
    rules.On(4, 17, PlayerRequest(OnExtraEntries));
    rules.On(4, 18, PlayerRequest(OnEntryDone));
    rules.On(4, 19, PlayerRequest(OnBox));
    rules.On(15, 4, PlayerRequest(OnDayTaskClaim));
    rules.OnTally(OnTally);
    rules.OnDayTurn(OnDayTurn);
}
} // namespace Tools::Game
