// The timed activities of window 48 (module 19, ActivityRow of kinds 1-3: the team activities and
// the others): an entry (19,1) is let in at the row's level with an attempt of the day left (its daily limit, counted in the step byte of its counterId as the stages' attempts are),
// for the rules' "activities/<id>/hours"; it opens its units on the map ("units"), gives the player
// its task ("task": the counter slot, the task and its step, 4,104) and counts the entry on the
// activity's first counter (19,5 position 1: the entries made, kept in the state). The first battle won while the activity runs brings the lord the activity's
// experience (the rules' "activities/<id>/lordExperience"), once an entry. A leave (19,2) ends it (19,13).
// Once its three goals are met (the row's stage flags clearedFlag, doneFlag and unlockFlag), an
// activity is swept (19,10) for an attempt and its rewards (rewardGroupId), and its goal reward
// (rewardGroupId2) is claimed (19,12) once (its playerFlag).
// Its clear records (19,7: u32 the activity) are the players of the state who have cleared it (its
// clearedFlag set), the first three by their ids, each with its lord and its power, in the records of
// a stage (kind 2: window 50's campaign rows); refused 0 (only logged) for an activity that is not one.
// Its attempts of the day are bought back (19,8 the price, 19,9 the purchase) as a stage's are
// (CampaignFeature.cpp).

#include "Tools/TestGameServer/Game/Campaign.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <algorithm>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace ActivityRules
{
// (19,1) results the game tells in words: 11 not enough to do that (no attempt left), 12 not
// allowed here (the level, or no such activity).
constexpr uint8_t kDone = 1;
constexpr uint8_t kNoAttempts = 11;
constexpr uint8_t kNotAllowed = 12;
constexpr const char* kCurrent = "activity.id";
constexpr const char* kEnds = "activity.ends";
constexpr const char* kExperience = "activity.experience";
// Answers of a sweep (19,10) and a goal reward's claim (19,12), which the game only logs: 1 done; 2
// not one (the wrong length, no activity of window 48); 3 a goal not met; 4 the lord's level too low;
// 5 no attempt left today; 6 the rewards do not fit the bag; 7 the goal reward claimed already.
namespace Goal
{
constexpr uint8_t kDone = 1;
constexpr uint8_t kNotOne = 2;
constexpr uint8_t kNotMet = 3;
constexpr uint8_t kLevel = 4;
constexpr uint8_t kNoAttempts = 5;
constexpr uint8_t kBagFull = 6;
constexpr uint8_t kClaimed = 7;
} // namespace Goal
// The activity's counter that counts its entries (19,5's position, from 1).
constexpr uint8_t kEntryCounter = 1;
// The reason of the rewards' list.
constexpr uint8_t kRewardReason = 3;

bool OfWindow48(int64_t kind) { return kind >= 1 && kind <= 3; }

// The activity's attempts as a stage's: its step byte and its daily limit.
Stage AttemptsOf(const Json& row)
{
    Stage s;
    s.counter = GameContent::Int(row, "counterId");
    s.dailyLimit = GameContent::Int(row, "dailyLimit");
    return s;
}

bool Running(Request& r) { return GetNumber(r, kCurrent).value_or(0) != 0 && r.Now() <= GetDate(r, kEnds).value_or(0); }

// (19,1): u32 activity id.
bool OnEnter(Request& r)
{
    const uint32_t id = r.In().U32();
    const Json* row = r.Content().Row("ActivityRow", id);
    const int64_t kind = row ? GameContent::Int(*row, "kind") : 0;
    const auto lord = Role(r, 0);
    const char* why = nullptr;
    uint8_t code = kNotAllowed;
    if (!r.In().End() || !row || !OfWindow48(kind))
        why = "no such activity";
    else if (!lord || lord->level < GameContent::Int(*row, "minLevel"))
        why = "the lord's level is too low";
    else if (const Stage s = AttemptsOf(*row); s.counter > 0 && AttemptsLeft(r, s) <= 0)
        why = "no attempt left today", code = kNoAttempts;
    if (why)
        return BadRequest(r, ByteWriter().U8(code), true, std::string("the activity's entry is refused: ") + why);
    const Stage s = AttemptsOf(*row);
    if (s.counter > 0)
        UseAttempts(r, s, 1);
    const std::string rules = "activities/" + std::to_string(id);
    const int64_t hours = r.Content().RuleInt(rules + "/hours", 1);
    const double ends = r.Now() + static_cast<double>(std::clamp<int64_t>(hours, 1, 24 * 365)) / 24.0;
    SetNumber(r, kCurrent, id);
    SetDate(r, kEnds, ends);
    SetNumber(r, kExperience, std::max<int64_t>(0, r.Content().RuleInt(rules + "/lordExperience", 0)));
    r.Send(19, 1, ByteWriter().U8(kDone).U32(id).F64(r.Now()).F64(ends).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0));
    ShowActivityUnits(r, id);
    if (const Json& task = r.Content().Rule(rules + "/task"); task.is_object())
        r.Send(4, 104, ByteWriter().U8(static_cast<uint8_t>(GameContent::Int(task, "slot"))).U16(static_cast<uint16_t>(GameContent::Int(task, "id")))
                           .U16(static_cast<uint16_t>(GameContent::Int(task, "step", 1))));
    const std::string entered = "activity." + std::to_string(id) + ".entered";
    const int64_t entries = GetNumber(r, entered).value_or(0) + 1;
    SetNumber(r, entered, entries);
    r.Send(19, 5, ByteWriter().U8(kEntryCounter).U8(static_cast<uint8_t>(std::min<int64_t>(entries, 255))));
    return true;
}

// (19,2), no payload: the activity left, and then ended (19,13), which takes the game out of it. A
// leave with no activity entered (or one left already), or with a payload, is refused: nothing ends.
bool OnLeave(Request& r)
{
    if (BadRequest(r, ByteWriter().U8(2), GetNumber(r, kCurrent).value_or(0) == 0, "the activity's leave is refused: no activity entered"))
        return true;
    const int64_t left = GetNumber(r, kCurrent).value_or(0);
    SetNumber(r, kCurrent, 0);
    SetNumber(r, kExperience, 0);
    r.Send(19, 2, ByteWriter().U8(1));
    r.Send(19, 13, Bytes{});
    // The activity's units leave the map.
    HideActivityUnits(r, left);
    return true;
}

// The activity of a sweep or a claim (u32 id), its goals met; a refusal's code otherwise (the
// request refused).
const Json* GoalsMet(Request& r, uint8_t sub)
{
    const uint32_t id = r.In().U32();
    const Json* row = r.Content().Row("ActivityRow", id);
    const auto refuse = [&](uint8_t code, const char* why) -> const Json* {
        r.Note(std::string("activity ") + std::to_string(id) + ": " + why);
        r.Refuse(19, sub, ByteWriter().U8(code));
        return nullptr;
    };
    if (!r.In().End() || !row || !OfWindow48(GameContent::Int(*row, "kind")))
        return refuse(Goal::kNotOne, "no activity of window 48");
    for (const char* goal : {"clearedFlag", "doneFlag", "unlockFlag"})
    {
        const int64_t flag = GameContent::Int(*row, goal);
        if (flag <= 0 || !HasStageFlag(r, static_cast<int>(flag)))
            return refuse(Goal::kNotMet, "a goal not met");
    }
    return row;
}

// Gives the reward group and tells it; false when it does not fit.
bool GiveGroup(Request& r, int64_t group)
{
    const Rewards rewards = RewardGroup(r.Content(), group);
    if (!Give(r, rewards))
        return false;
    if (!rewards.empty())
        TellRewards(r, kRewardReason, rewards);
    return true;
}

// Refuses the sweep or the claim with its code, unless it is done.
bool Refused(Request& r, uint8_t sub, uint8_t code, const char* what)
{
    if (code == Goal::kDone)
        return false;
    r.Note(std::string("the activity's ") + what + " is refused with code " + std::to_string(code));
    r.Refuse(19, sub, ByteWriter().U8(code));
    return true;
}

// (19,10): u32 activity id.
bool OnSweep(Request& r)
{
    const Json* row = GoalsMet(r, 10);
    if (!row)
        return true;
    const auto lord = Role(r, 0);
    const Stage s = AttemptsOf(*row);
    uint8_t code = Goal::kDone;
    if (!lord || lord->level < GameContent::Int(*row, "minLevel"))
        code = Goal::kLevel;
    else if (s.counter > 0 && AttemptsLeft(r, s) <= 0)
        code = Goal::kNoAttempts;
    else if (!GiveGroup(r, GameContent::Int(*row, "rewardGroupId")))
        code = Goal::kBagFull;
    if (Refused(r, 10, code, "sweep"))
        return true;
    if (s.counter > 0)
        UseAttempts(r, s, 1);
    r.Send(19, 10, ByteWriter().U8(Goal::kDone));
    return true;
}

// (19,12): u32 activity id.
bool OnClaim(Request& r)
{
    const Json* row = GoalsMet(r, 12);
    if (!row)
        return true;
    const int64_t flag = GameContent::Int(*row, "playerFlag");
    uint8_t code = Goal::kDone;
    if (flag <= 0)
        code = Goal::kNotOne; // a goal reward that cannot be kept as claimed is none
    else if (HasFlag(r, static_cast<int>(flag)))
        code = Goal::kClaimed;
    else if (!GiveGroup(r, GameContent::Int(*row, "rewardGroupId2")))
        code = Goal::kBagFull;
    if (Refused(r, 12, code, "goal reward"))
        return true;
    SetFlag(r, static_cast<int>(flag), true);
    r.Send(19, 12, ByteWriter().U8(Goal::kDone));
    return true;
}

// A battle won while an activity runs: its experience, once.
void OnTally(Request& r, const std::string& what, int64_t, int64_t)
{
    if (what != Tallies::kBattlesWon || !Running(r))
        return;
    const int64_t experience = GetNumber(r, kExperience).value_or(0);
    if (experience <= 0)
        return;
    if (GainLordExp(r, experience))
        SetNumber(r, kExperience, 0);
    else
        r.Note("the activity's experience passes the lord's most");
}
// ---- Window 60's tracks (ActivityRow of kinds 4 and up) ----
// A difficulty's challenge (5,7) and its sweep (5,8), u32 the difficulty's row: the lord's level at
// the row's, an attempt of the day left (the row's counterId and dailyLimit, as the activities'),
// and for a sweep the difficulty cleared once (its stage flag clearedFlag); each takes an attempt and
// is answered 1 (the game reads the byte only), a refusal 2 with nothing taken.
bool OnTrack(Request& r)
{
    const uint8_t sub = r.Frame().sub;
    const uint32_t id = r.In().U32();
    const Json* row = r.Content().Row("ActivityRow", id);
    const auto lord = Role(r, 0);
    const char* why = nullptr;
    if (!r.In().End() || !row || GameContent::Int(*row, "kind") < 4)
        why = "no difficulty of a track";
    else if (!lord || lord->level < GameContent::Int(*row, "minLevel"))
        why = "the lord's level is too low";
    else if (const Stage s = AttemptsOf(*row); s.counter > 0 && AttemptsLeft(r, s) <= 0)
        why = "no attempt left today";
    else if (const int64_t cleared = GameContent::Int(*row, "clearedFlag"); sub == 8 && (cleared <= 0 || !HasStageFlag(r, static_cast<int>(cleared))))
        why = "a difficulty not cleared yet is not swept";
    if (why)
        return BadRequest(r, ByteWriter().U8(2), true, std::string("the track's ") + (sub == 7 ? "challenge" : "sweep") + " is refused: " + why);
    if (const Stage s = AttemptsOf(*row); s.counter > 0)
        UseAttempts(r, s, 1);
    r.Send(5, sub, ByteWriter().U8(kDone));
    return true;
}

} // namespace ActivityRules

int64_t RunningActivity(Request& r) { return ActivityRules::Running(r) ? GetNumber(r, ActivityRules::kCurrent).value_or(0) : 0; }

namespace ActivityRules
{
constexpr uint8_t kRecordsTold = 1;
constexpr uint8_t kStageRecords = 2;
constexpr int kMostRecords = 3;
constexpr int kStageFlags = 2;

// (19,7): u32 activity: u8 1, u8 2, u8 n, n x (name in 16 units, u8 1, u16 role, u16 level, u16 0,
// u32 power).
bool OnClearRecords(Request& r)
{
    const uint32_t id = r.In().U32();
    const Json* row = r.Content().Row("ActivityRow", id);
    const int64_t cleared = row ? GameContent::Int(*row, "clearedFlag") : 0;
    if (BadRequest(r, ByteWriter().U8(0).U8(0), !r.In().End() || !row || !OfWindow48(GameContent::Int(*row, "kind")) || cleared <= 0,
                   "the clear records of no activity of window 48"))
        return true;
    Query q = r.State().Prepare("SELECT f.player, p.name FROM flags f JOIN players p ON p.id = f.player "
                                "WHERE f.kind = ? AND f.flag = ? ORDER BY f.player LIMIT ?");
    q.Bind(1, int64_t{kStageFlags}).Bind(2, cleared).Bind(3, int64_t{kMostRecords});
    ByteWriter records;
    uint8_t n = 0;
    while (q.Step())
    {
        const LordOf lord = PlayerLord(r, q.Int(0));
        WriteFixedText(records, q.Text(1), 16);
        records.U8(1).U16(static_cast<uint16_t>(lord.role)).U16(static_cast<uint16_t>(lord.level)).U16(0);
        records.U32(static_cast<uint32_t>(std::clamp<int64_t>(PowerOf(r, q.Int(0)), 0, 0xFFFFFFFFll)));
        ++n;
    }
    r.Send(19, 7, ByteWriter().U8(kRecordsTold).U8(kStageRecords).U8(n).Raw(records));
    return true;
}
} // namespace ActivityRules

std::optional<Stage> ActivityAttempts(const GameContent& content, int64_t id)
{
    const Json* row = content.Row("ActivityRow", id);
    if (!row || !ActivityRules::OfWindow48(GameContent::Int(*row, "kind")))
        return std::nullopt;
    Stage s = ActivityRules::AttemptsOf(*row);
    s.id = -id;
    return s;
}

void RegisterActivities(GameRules& rules)
{
    rules.On(19, 7, PlayerRequest(ActivityRules::OnClearRecords));
    rules.On(5, 7, PlayerRequest(ActivityRules::OnTrack));
    rules.On(5, 8, PlayerRequest(ActivityRules::OnTrack));
    rules.On(19, 1, PlayerRequest(ActivityRules::OnEnter));
    rules.On(19, 2, PlayerRequest(ActivityRules::OnLeave));
    rules.On(19, 10, PlayerRequest(ActivityRules::OnSweep));
    rules.On(19, 12, PlayerRequest(ActivityRules::OnClaim));
    rules.OnTally(ActivityRules::OnTally);
}
} // namespace Tools::Game
