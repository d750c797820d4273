// Window 60's chapter stages (ActivityRow of kind 10: its index's tens the chapter, its units the
// stage's place in it). A stage is entered (5,11: u32 the row) when the lord has its level, its
// prerequisite and unlock flags are set (0: none) and its cleared flag is not; the answer is 1 and a
// battle of kind 13 begins against the stage's enemy wave (the rules' "chapterStages/<id>", a set-up
// of battle.json; "chapterStages/setup" for a stage the rules do not name). Its turns and its
// verdict are every battle's (BattleTurn.h): the battle fought to its end (5,2) or skipped (5,5) and
// won brings the row's rewards (rewardGroupId), sets its cleared flag, and once every stage of the
// chapter is cleared the chapter is done (the last stage's doneFlag, when it names one, and the
// state's own mark); lost, it gives nothing, as a retreat (5,6).
// A battle against a scene unit of the map (5,4: u16 the unit, one the map shows now, the running
// activity's among them) is fought the same way, of battle kind 2, when the unit's rule names its
// wave ("battle": a set-up); its win brings the unit's "rewards" ([{"item": I, "amount": A}]). Answered
// 0 before the battle; refused 10 (the game's "The battle could not start.") for a unit the map does
// not show or that names no battle, or while a battle is under way.
// A walk's encounter on the map (2,22, no payload) meets the map's wave (the rules' "map/encounter"),
// of battle kind 2: answered 0 before the battle; refused 1 (which stops the player's walk) when the
// map names none or a battle is under way.
// A done chapter is swept (5,12: u32 a stage of it): every stage not cleared is cleared and gives its
// rewards as a sweep's list; the answer is 1 and the chapter's number. The game tells none of the
// refusals in words (it only reads them): 2 not a stage, 3 the lord's level, 4 locked, 5 cleared
// already (a sweep: nothing left to sweep), 6 no room for the rewards, 7 a battle under way (an entry)
// or a chapter not done (a sweep). Nothing changes on a refusal.

#include "Tools/TestGameServer/Game/BattleTurn.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace ChapterStageRules
{
constexpr int64_t kChapterStage = 10;
constexpr uint8_t kChapterBattle = 13;
constexpr uint8_t kDone = 1;
constexpr uint8_t kNotOne = 2;
constexpr uint8_t kLevel = 3;
constexpr uint8_t kLocked = 4;
constexpr uint8_t kCleared = 5;
constexpr uint8_t kNoRoom = 6;
constexpr uint8_t kNotNow = 7;
constexpr uint8_t kBattleReason = 1;
constexpr uint8_t kSceneBattle = 2;
constexpr uint8_t kCannotStart = 10;
constexpr uint8_t kNoEncounter = 1;
constexpr uint8_t kSweepReason = 3;

Json& BattleOf(Request& r) { return r.Who().memory["chapterBattle"]; }

const Json* StageRow(Request& r, int64_t id)
{
    const Json* row = r.Content().Row("ActivityRow", id);
    return row && GameContent::Int(*row, "kind") == kChapterStage ? row : nullptr;
}

int64_t ChapterOf(const Json& row) { return GameContent::Int(row, "index") / 10; }

// The chapter's stages, by their place in it.
std::vector<const Json*> Chapter(Request& r, int64_t chapter)
{
    std::vector<const Json*> out;
    for (const Json& row : r.Content().Rows("ActivityRow"))
        if (GameContent::Int(row, "kind") == kChapterStage && ChapterOf(row) == chapter)
            out.push_back(&row);
    std::stable_sort(out.begin(), out.end(), [](const Json* a, const Json* b) { return GameContent::Int(*a, "index") < GameContent::Int(*b, "index"); });
    return out;
}

bool FlagOn(Request& r, const Json& row, const char* field)
{
    const int64_t flag = GameContent::Int(row, field);
    return flag == 0 || HasFlag(r, static_cast<int>(flag));
}

bool Cleared(Request& r, const Json& row)
{
    const int64_t flag = GameContent::Int(row, "clearedFlag");
    return flag != 0 && HasFlag(r, static_cast<int>(flag));
}

std::string DoneKey(int64_t chapter) { return "chapter.done." + std::to_string(chapter); }

bool ChapterDone(Request& r, int64_t chapter)
{
    const std::vector<const Json*> stages = Chapter(r, chapter);
    if (stages.empty())
        return false;
    const int64_t flag = GameContent::Int(*stages.back(), "doneFlag");
    return GetNumber(r, DoneKey(chapter)).value_or(0) != 0 || (flag != 0 && HasFlag(r, static_cast<int>(flag)));
}

int64_t Level(Request& r) { return PlayerLord(r, r.Player()).level; }

// A stage cleared: its flag set; the chapter done once all its stages are.
void Clear(Request& r, const Json& row)
{
    const int64_t flag = GameContent::Int(row, "clearedFlag");
    if (flag != 0)
        SetFlag(r, static_cast<int>(flag), true);
    const int64_t chapter = ChapterOf(row);
    const std::vector<const Json*> stages = Chapter(r, chapter);
    if (!std::all_of(stages.begin(), stages.end(), [&](const Json* s) { return Cleared(r, *s); }))
        return;
    SetNumber(r, DoneKey(chapter), 1);
    const int64_t done = GameContent::Int(*stages.back(), "doneFlag");
    if (done != 0 && !HasFlag(r, static_cast<int>(done)))
        SetFlag(r, static_cast<int>(done), true);
}

int64_t SetupOf(Request& r, int64_t id)
{
    const Json& rules = r.Content().Rule("chapterStages");
    const std::string key = std::to_string(id);
    if (rules.is_object() && rules.contains(key) && rules[key].is_number_integer())
        return rules[key].get<int64_t>();
    return rules.is_object() && rules.contains("setup") && rules["setup"].is_number_integer() ? rules["setup"].get<int64_t>() : 0;
}

// The scene unit of the map (the running activity's among them) with the id.
const Json* SceneUnit(Request& r, uint16_t id)
{
    std::vector<std::string> paths{"map/units"};
    if (const int64_t activity = RunningActivity(r); activity > 0)
        paths.push_back("activities/" + std::to_string(activity) + "/units");
    for (const std::string& path : paths)
        if (const Json& units = r.Content().Rule(path); units.is_array())
            for (const Json& u : units)
                if (u.is_object() && GameContent::Int(u, "unit") == id)
                    return &u;
    return nullptr;
}

// The battle begun against the wave of a set-up: what the turns and the verdict need kept.
void StartWave(Request& r, uint8_t kind, int64_t setup)
{
    const OpposingSide wave = WaveSide(r, setup);
    BattleOf(r)["setup"] = setup;
    BattleOf(r)["enemy"] = wave.slots;
    StartBattleFrames(r, kind, wave);
}

bool OnSceneBattle(Request& r)
{
    const uint16_t id = r.In().U16();
    if (BadRequest(r, ByteWriter().U8(kCannotStart)))
        return true;
    const Json* unit = SceneUnit(r, id);
    const int64_t setup = unit ? GameContent::Int(*unit, "battle") : 0;
    if (setup <= 0 || setup > 0xFFFF)
        return BadRequest(r, ByteWriter().U8(kCannotStart), true, "unit " + std::to_string(id) + " is no unit of the map with a battle");
    if (BattleUnderWay(r))
        return BadRequest(r, ByteWriter().U8(kCannotStart), true, "a battle is under way");
    BattleOf(r) = Json{{"unit", id}};
    r.Send(5, 4, ByteWriter().U8(0));
    StartWave(r, kSceneBattle, setup);
    return true;
}

bool OnEncounter(Request& r)
{
    if (BadRequest(r, ByteWriter().U8(kNoEncounter)))
        return true;
    const int64_t setup = r.Content().RuleInt("map/encounter", 0);
    if (setup <= 0 || setup > 0xFFFF)
        return BadRequest(r, ByteWriter().U8(kNoEncounter), true, "an encounter on a map that names none");
    if (BattleUnderWay(r))
        return BadRequest(r, ByteWriter().U8(kNoEncounter), true, "an encounter while a battle is under way");
    BattleOf(r) = Json{{"encounter", setup}};
    r.Send(2, 22, ByteWriter().U8(0));
    StartWave(r, kSceneBattle, setup);
    return true;
}

bool OnEnter(Request& r)
{
    const uint32_t id = r.In().U32();
    if (BadRequest(r, ByteWriter().U8(kNotOne)))
        return true;
    const Json* row = StageRow(r, id);
    const int64_t setup = row ? SetupOf(r, id) : 0;
    uint8_t refusal = 0;
    const char* why = nullptr;
    if (!row || setup <= 0 || setup > 0xFFFF)
        refusal = kNotOne, why = "no chapter stage with a battle";
    else if (BattleUnderWay(r))
        refusal = kNotNow, why = "a battle is under way";
    else if (Level(r) < GameContent::Int(*row, "minLevel"))
        refusal = kLevel, why = "the lord's level is below the stage's";
    else if (!FlagOn(r, *row, "prerequisiteFlag") || !FlagOn(r, *row, "unlockFlag"))
        refusal = kLocked, why = "the stage is locked";
    else if (Cleared(r, *row))
        refusal = kCleared, why = "the stage is cleared already";
    if (refusal)
        return BadRequest(r, ByteWriter().U8(refusal), true, "the chapter stage " + std::to_string(id) + " is not entered: " + why);
    BattleOf(r) = Json{{"stage", id}};
    r.Send(5, 11, ByteWriter().U8(kDone));
    StartWave(r, kChapterBattle, setup);
    return true;
}

bool OnRound(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    if (!AnswerTurn(r, BattleOf(r).value("enemy", std::vector<uint8_t>{})))
        return BadRequest(r, ByteWriter().U8(0), true);
    return true;
}

// The battle won: the rewards (as far as they fit: the bag was not asked before the entry), the
// stage cleared.
void Won(Request& r)
{
    if (BattleOf(r).contains("encounter"))
    {
        Tally(r, Tallies::kBattlesWon);
        return;
    }
    if (BattleOf(r).contains("unit"))
    {
        const Json* unit = SceneUnit(r, static_cast<uint16_t>(BattleOf(r).value("unit", 0)));
        Rewards rewards;
        if (unit && unit->contains("rewards") && (*unit)["rewards"].is_array())
            for (const Json& e : (*unit)["rewards"])
                rewards.emplace_back(static_cast<uint16_t>(GameContent::Int(e, "item")), static_cast<uint32_t>(GameContent::Int(e, "amount")));
        if (!rewards.empty() && Give(r, rewards))
            TellRewards(r, kBattleReason, rewards);
        Tally(r, Tallies::kBattlesWon);
        return;
    }
    const Json* row = StageRow(r, BattleOf(r).value("stage", int64_t{0}));
    if (!row)
        return;
    const Rewards rewards = RewardGroup(r.Content(), GameContent::Int(*row, "rewardGroupId"));
    if (!rewards.empty() && Give(r, rewards))
        TellRewards(r, kBattleReason, rewards);
    Clear(r, *row);
    Tally(r, Tallies::kBattlesWon);
}

// The verdict of the fight against the wave; won, what the win brings.
bool Decide(Request& r)
{
    if (!PlayerBeatsWave(r, BattleOf(r).value("setup", int64_t{0})))
        return false;
    Won(r);
    return true;
}

bool OnEnd(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    if (!ReadReport(r.In(), 6, true))
        return BadRequest(r, ByteWriter().U8(0), true);
    const bool won = Decide(r);
    r.Who().memory.erase("chapterBattle");
    r.Send(5, 2, ByteWriter().U8(1).U8(won ? 1 : 0));
    return true;
}

bool OnSkip(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    if (!ReadReport(r.In(), 6, false))
        return BadRequest(r, ByteWriter().U8(0), true);
    const bool won = Decide(r);
    r.Who().memory.erase("chapterBattle");
    r.Send(5, 5, ByteWriter().U8(1));
    r.Send(5, 2, ByteWriter().U8(1).U8(won ? 1 : 0));
    return true;
}

bool OnRetreat(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    if (BadRequest(r, ByteWriter().U8(0)))
        return true;
    r.Who().memory.erase("chapterBattle");
    r.Send(5, 6, ByteWriter().U8(1));
    r.Send(5, 2, ByteWriter().U8(1).U8(0));
    return true;
}

bool OnSweep(Request& r)
{
    const uint32_t id = r.In().U32();
    if (BadRequest(r, ByteWriter().U8(kNotOne)))
        return true;
    const Json* row = StageRow(r, id);
    if (!row)
        return BadRequest(r, ByteWriter().U8(kNotOne), true, "the sweep names no chapter stage");
    const int64_t chapter = ChapterOf(*row);
    if (!ChapterDone(r, chapter))
        return BadRequest(r, ByteWriter().U8(kNotNow), true, "the sweep of a chapter not done");
    if (Level(r) < GameContent::Int(*row, "minLevel"))
        return BadRequest(r, ByteWriter().U8(kLevel), true, "the sweep below the stage's level");
    Rewards all;
    std::vector<const Json*> left;
    for (const Json* stage : Chapter(r, chapter))
        if (!Cleared(r, *stage))
        {
            left.push_back(stage);
            const Rewards rewards = RewardGroup(r.Content(), GameContent::Int(*stage, "rewardGroupId"));
            all.insert(all.end(), rewards.begin(), rewards.end());
        }
    if (left.empty())
        return BadRequest(r, ByteWriter().U8(kCleared), true, "the sweep of a chapter with every stage cleared");
    if (!Give(r, all))
        return BadRequest(r, ByteWriter().U8(kNoRoom), true, "no room for the sweep's rewards");
    if (!all.empty())
        TellRewards(r, kSweepReason, all);
    for (const Json* stage : left)
        Clear(r, *stage);
    r.Send(5, 12, ByteWriter().U8(kDone).U16(static_cast<uint16_t>(chapter)));
    return true;
}
} // namespace ChapterStageRules

void RegisterChapterStages(GameRules& rules)
{
    using namespace ChapterStageRules;
    rules.On(5, 11, PlayerRequest(OnEnter));
    rules.On(5, 12, PlayerRequest(OnSweep));
    rules.On(5, 4, PlayerRequest(OnSceneBattle));
    rules.On(2, 22, PlayerRequest(OnEncounter));
    rules.On(5, 22, PlayerRequest(OnRound));
    rules.On(5, 2, PlayerRequest(OnEnd));
    rules.On(5, 5, PlayerRequest(OnSkip));
    rules.On(5, 6, PlayerRequest(OnRetreat));
}
} // namespace Tools::Game
