// The monthly sign-in calendar (module-15 entry 1, window 87), by its feature row (Win79Row of
// entry 1: the flag of today's claim, the counters of the days claimed and of the make-ups) and its
// list (RewardTierRow: a day's reward group, its tier bonus's tier and claim flag). Days go by the
// server's clock with the game's cut-over at 06:00: the days of the month are claimed in order, one
// a day (15,3); a missed day is bought back for gold once today's is claimed (the priced action 9:
// its price (3,30) and its purchase (3,31)), at most the rules' make-ups a month; a claimed day's
// tier bonus is claimed once by a player of its tier (15,4). Reaching a milestone's days gives its
// reward group (the rules' "signIn/milestones", the calendar's milestone buttons). A new month starts
// the count again.

#include "Tools/TestGameServer/Game/EntryRows.h"
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <chrono>
#include <cmath>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace SignInRules
{
constexpr uint16_t kEntry = 1;
constexpr uint8_t kMakeUpAction = 9;
constexpr uint8_t kClaimedCounter = 41;
constexpr uint8_t kMakeUpCounter = 42;
// (15,3) and (15,4): 1 done; 2 not now; 3 a request that is not one. (3,31): 1 done, 2 refused.
// Both: 8 the rewards do not fit the bag, the game's code for a full bag, which it tells in words.
constexpr uint8_t kDone = 1;
constexpr uint8_t kNotNow = 2;
constexpr uint8_t kBadRequest = 3;
constexpr uint8_t kBagFull = 8;
constexpr const char* kNoRoom = "the day's rewards do not fit the bag";
// The game day turns at 06:00.
constexpr double kCutOver = 0.25;

// The game day of the server's clock, and its month.
struct GameDay
{
    int64_t day = 0;          // days since 30 December 1899
    int64_t month = 0;        // year x 12 + month - 1
    int dayOfMonth = 1;       // 1-31
    int daysInMonth = 31;
    double monthStart = 0;    // the first of the month, a game date
    double monthEnd = 0;      // the first of the next month
};

GameDay DayOf(double now)
{
    using namespace std::chrono;
    GameDay g;
    g.day = static_cast<int64_t>(std::floor(now - kCutOver));
    const sys_days date = sys_days(year{1899} / December / 30) + days(g.day);
    const year_month_day ymd(date);
    g.month = int64_t(int(ymd.year())) * 12 + int64_t(unsigned(ymd.month())) - 1;
    g.dayOfMonth = static_cast<int>(unsigned(ymd.day()));
    const sys_days first = sys_days(ymd.year() / ymd.month() / 1);
    const sys_days next = sys_days((ymd.year() / ymd.month() / 1) + months(1));
    g.daysInMonth = static_cast<int>((next - first).count());
    const sys_days epoch = sys_days(year{1899} / December / 30);
    g.monthStart = static_cast<double>((first - epoch).count());
    g.monthEnd = static_cast<double>((next - epoch).count());
    return g;
}

struct Calendar
{
    const Json* row = nullptr;
    int todayFlag = 0;
    uint8_t claimedKey = 0;
    uint8_t makeUpKey = 0;
    Json days = Json::array(); // the list's tiers: a day each
};

Calendar CalendarOf(const GameContent& content)
{
    Calendar c;
    c.row = EntryFeatureRow(content, kEntry);
    c.todayFlag = static_cast<int>(RowArrayAt(c.row, "values", 0) & 0xFFFF);
    c.claimedKey = static_cast<uint8_t>(RowArrayAt(c.row, "values", 1));
    c.makeUpKey = static_cast<uint8_t>(RowArrayAt(c.row, "values", 2));
    if (c.row)
        if (const Json* list = content.Row("RewardTierRow", GameContent::Int(*c.row, "value9")))
            if (list->contains("tiers") && (*list)["tiers"].is_array())
                c.days = (*list)["tiers"];
    return c;
}

int64_t MakeUpLimit(Request& r) { return r.Content().RuleInt("signIn/makeUps", 3); }
int64_t MakeUpPrice(Request& r) { return r.Content().RuleInt("signIn/makeUpPrice", 50); }

// The month's counts as the state keeps them; a new month starts them again and a new game day
// takes today's claim flag away (told to the client, which reads the flag as today's claim).
struct Month
{
    int64_t claimed = 0;
    int64_t makeUps = 0;
    bool claimedToday = false;
};

Month Turn(Request& r, const Calendar& c)
{
    const GameDay g = DayOf(r.Now());
    Month m;
    if (GetNumber(r, "signin.month").value_or(-1) == g.month)
    {
        m.claimed = GetNumber(r, "signin.claimed").value_or(0);
        m.makeUps = GetNumber(r, "signin.makeups").value_or(0);
    }
    else
    {
        SetNumber(r, "signin.month", g.month);
        SetNumber(r, "signin.claimed", 0);
        SetNumber(r, "signin.makeups", 0);
    }
    m.claimedToday = GetNumber(r, "signin.lastday").value_or(-1) == g.day;
    if (c.todayFlag != 0 && HasFlag(r, c.todayFlag) != m.claimedToday)
        SetFlag(r, c.todayFlag, m.claimedToday);
    return m;
}

void TellCounters(Request& r, const Calendar& c, const Month& m)
{
    TellCounter(r, c.claimedKey, Counter{m.claimed, 0});
    TellCounter(r, c.makeUpKey, Counter{m.makeUps, MakeUpLimit(r)});
}

// The day at the index claimed: its reward group given (and shown), the count one more, the
// milestones it reaches given. False (nothing changed) when the rewards do not fit.
bool ClaimDay(Request& r, const Calendar& c, Month& m)
{
    const Json& day = c.days[static_cast<size_t>(m.claimed)];
    Rewards rewards = RewardGroup(r.Content(), GameContent::Int(day, "rewardGroupId"));
    const int64_t reached = m.claimed + 1;
    const Json& milestones = r.Content().Rule("signIn/milestones");
    if (milestones.is_array())
        for (const Json& mark : milestones)
            if (GameContent::Int(mark, "days") == reached)
                for (const auto& reward : RewardGroup(r.Content(), GameContent::Int(mark, "rewardGroup")))
                    rewards.push_back(reward);
    TellRewards(r, 3, rewards);
    if (!Give(r, rewards))
        return false;
    m.claimed = reached;
    SetNumber(r, "signin.claimed", m.claimed);
    Tally(r, Tallies::kDaysSigned);
    return true;
}

bool IsCalendar(Request& r)
{
    const uint16_t entry = r.In().U16();
    return entry == kEntry;
}

// (15,2): u16 entry: the calendar's entry, open for the month of the game day.
bool OnLoad(Request& r)
{
    if (!IsCalendar(r) || !r.In().End())
        return false;
    const Calendar c = CalendarOf(r.Content());
    if (!c.row)
        return false;
    Turn(r, c);
    const GameDay g = DayOf(r.Now());
    ByteWriter w;
    w.U8(1).U8(1).U8(0).U16(kEntry).F64(g.monthStart).F64(g.monthEnd).F64(0).F64(0).U32(0).U16(0).U16(0).U8(0).U8(0).U8(0);
    r.Send(15, 1, w);
    r.Send(15, 2, ByteWriter().U8(1).U16(kEntry));
    return true;
}

// (15,3): i16 1: today's claim, the next day of the month in order.
bool OnClaimToday(Request& r)
{
    if (!IsCalendar(r))
        return false;
    const Calendar c = CalendarOf(r.Content());
    if (BadRequest(r, ByteWriter().U8(kBadRequest).U16(kEntry), !c.row))
        return true;
    Month m = Turn(r, c);
    const GameDay g = DayOf(r.Now());
    const char* why = nullptr;
    if (m.claimedToday)
        why = "today is claimed already";
    else if (m.claimed >= g.daysInMonth || m.claimed >= static_cast<int64_t>(c.days.size()))
        why = "every day of the month is claimed";
    else if (!ClaimDay(r, c, m))
        why = kNoRoom;
    if (why)
        return BadRequest(r, ByteWriter().U8(why == kNoRoom ? kBagFull : kNotNow).U16(kEntry), true, std::string("the sign-in is refused: ") + why);
    SetNumber(r, "signin.lastday", g.day);
    if (c.todayFlag != 0)
        SetFlag(r, c.todayFlag, true);
    TellCounters(r, c, m);
    r.Send(15, 3, ByteWriter().U8(kDone).U16(kEntry));
    return true;
}

// (15,4): i16 1, u8 day index: a claimed day's tier bonus, once, for a player of its tier.
bool OnClaimBonus(Request& r)
{
    if (!IsCalendar(r))
        return false;
    const uint8_t index = r.In().U8();
    const Calendar c = CalendarOf(r.Content());
    if (BadRequest(r, ByteWriter().U8(kBadRequest).U16(kEntry), !c.row || index >= c.days.size()))
        return true;
    const Month m = Turn(r, c);
    const Json& day = c.days[index];
    const int64_t tier = GameContent::Int(day, "threshold");
    const int flag = static_cast<int>(GameContent::Int(day, "value4"));
    const auto self = Self(r);
    const char* why = nullptr;
    if (tier == 0 || flag == 0)
        why = "the day has no tier bonus";
    else if (index >= m.claimed)
        why = "the day is not claimed";
    else if (HasFlag(r, flag))
        why = "its bonus is claimed already";
    else if (!self || GameContent::Int(self->profile, "tier") < tier)
        why = "the player's tier is below the bonus's";
    if (why)
        return BadRequest(r, ByteWriter().U8(kNotNow).U16(kEntry), true, std::string("the day's bonus is refused: ") + why);
    const Rewards rewards = RewardGroup(r.Content(), GameContent::Int(day, "rewardGroupId"));
    TellRewards(r, 3, rewards);
    if (!Give(r, rewards))
        return BadRequest(r, ByteWriter().U8(kBagFull).U16(kEntry), true, "the day's bonus does not fit the bag");
    SetFlag(r, flag, true);
    r.Send(15, 4, ByteWriter().U8(kDone).U16(kEntry));
    return true;
}

// (3,30): u8 n, n x (u8 action, u16 value): the make-up's price, when every action asked is it.
bool OnPrice(Request& r)
{
    const uint8_t n = r.In().U8();
    for (uint8_t i = 0; i < n; ++i)
    {
        if (r.In().U8() != kMakeUpAction)
            return false;
        r.In().U16();
    }
    if (!r.In().End() || n == 0)
        return false;
    const Calendar c = CalendarOf(r.Content());
    const Month m = Turn(r, c);
    ByteWriter w;
    w.U8(n);
    for (uint8_t i = 0; i < n; ++i)
    {
        w.U8(kMakeUpAction).U16(0).U8(Kind::kGold).U32(static_cast<uint32_t>(MakeUpPrice(r)));
        w.U8(c.makeUpKey).U8(static_cast<uint8_t>(m.makeUps)).U8(static_cast<uint8_t>(MakeUpLimit(r))).U8(0).U8(0).U8(0);
        w.U8(0).F64(0).U32(0);
    }
    r.Send(3, 30, w);
    return true;
}

// (3,31): u8 9, u16 0: a make-up: the next missed day claimed, its price paid in gold.
bool OnMakeUp(Request& r)
{
    if (r.In().U8() != kMakeUpAction)
        return false;
    r.In().U16();
    const Calendar c = CalendarOf(r.Content());
    if (BadRequest(r, ByteWriter().U8(kNotNow), !c.row))
        return true;
    Month m = Turn(r, c);
    const GameDay g = DayOf(r.Now());
    const char* why = nullptr;
    if (!m.claimedToday)
        why = "today is not claimed yet";
    else if (m.claimed >= g.dayOfMonth || m.claimed >= static_cast<int64_t>(c.days.size()))
        why = "no day is missed";
    else if (m.makeUps >= MakeUpLimit(r))
        why = "no make-up is left this month";
    else if (!Spend(r, Kind::kGold, MakeUpPrice(r)))
        why = "too little gold";
    else if (!ClaimDay(r, c, m))
        why = kNoRoom;
    if (why)
        return BadRequest(r, ByteWriter().U8(why == kNoRoom ? kBagFull : kNotNow), true, std::string("the make-up is refused: ") + why);
    m.makeUps += 1;
    SetNumber(r, "signin.makeups", m.makeUps);
    TellCounters(r, c, m);
    r.Send(3, 31, ByteWriter().U8(kDone).U8(kMakeUpAction).U16(0).U8(Kind::kGold).U32(static_cast<uint32_t>(MakeUpPrice(r))));
    return true;
}

bool Counters(Request& r, uint8_t id, uint8_t& value, uint8_t& limit)
{
    const Calendar c = CalendarOf(r.Content());
    const Month m = Turn(r, c);
    if (id == (c.claimedKey != 0 ? c.claimedKey : kClaimedCounter))
        value = static_cast<uint8_t>(m.claimed), limit = 0;
    else
        value = static_cast<uint8_t>(m.makeUps), limit = static_cast<uint8_t>(MakeUpLimit(r));
    return true;
}
} // namespace SignInRules

void RegisterSignIn(GameRules& rules)
{
    using namespace SignInRules;
    // The counters the calendar's feature row names (its parameters 1 and 2), which the keyed cache
    // needs before the content is read.
    rules.Counter(kClaimedCounter, Counters);
    rules.Counter(kMakeUpCounter, Counters);
    rules.On(15, 2, PlayerRequest(OnLoad));
    rules.On(15, 3, PlayerRequest(OnClaimToday));
    rules.On(15, 4, PlayerRequest(OnClaimBonus));
    rules.On(3, 30, PlayerRequest(OnPrice));
    rules.On(3, 31, PlayerRequest(OnMakeUp));
}
} // namespace Tools::Game
