// The stages' battles (module 5): a stage's Fight (5,1) is taken when the stage is open, has an
// attempt left today and the player has its energy and room in the bag; the energy is spent at once
// and the battle set up from the player's formation against the stage's enemy wave (its value9,
// a set-up of battle.json). The client fights it and reports its rounds (5,22); the battle fought
// to its end (5,2) or skipped (5,5) is won: the stage's rewards go into the bag and the purses as
// the result window lists them, its stars are lit (the first for the win, the second for every
// general standing, which the game mode takes as so, the third when it was won within three rounds
// reported) and one attempt of the day is spent. A retreat (5,6) loses it: nothing is given and no
// attempt spent. A battle the game mode did not start (another feature's) is left to the fallback.

#include "Tools/TestGameServer/Game/Campaign.h"
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

namespace Tools::Game
{
namespace
{
// (5,1) results the game tells in words: 2 not enough energy, 3 none left today, 6 the bag is
// full, 7 the stage is locked.
constexpr uint8_t kFightStarts = 1;
constexpr uint8_t kFightNoEnergy = 2;
constexpr uint8_t kFightNoAttempts = 3;
constexpr uint8_t kFightBagFull = 6;
constexpr uint8_t kFightLocked = 7;
// Rounds within which a won battle lights the third star.
constexpr int64_t kQuickRounds = 3;

bool BagFull(Request& r) { return static_cast<int>(BagSlots(r).size()) >= BagCapacity(r); }

Json& BattleOf(Request& r) { return r.Who().memory["battle"]; }

// Commands of a report: u8 count, then count entries of entrySize bytes; true when the payload is
// exactly that (and, with seconds, a u16 after them).
bool ReadCommands(PayloadReader& in, size_t entrySize, bool seconds)
{
    const uint8_t count = in.U8();
    for (size_t i = 0; i < size_t{count} * entrySize; ++i)
        in.U8();
    if (seconds)
        in.U16();
    return in.End();
}

bool OnFight(Request& r)
{
    const uint32_t id = r.In().U32();
    const auto stage = FindStage(r.Content(), id);
    uint8_t refusal = 0;
    const char* why = nullptr;
    if (!r.In().End() || !stage || !StageOpen(r, *stage))
        refusal = kFightLocked, why = "no such stage open";
    else if (AttemptsLeft(r, *stage) <= 0)
        refusal = kFightNoAttempts, why = "no attempt left today";
    else if (BagFull(r))
        refusal = kFightBagFull, why = "the bag is full";
    else if (!Spend(r, Kind::kEnergy, stage->energy))
        refusal = kFightNoEnergy, why = "too little energy";
    if (refusal)
        return BadRequest(r, ByteWriter().U8(refusal), true, "the fight of stage " + std::to_string(id) + " is refused: " + why);
    BattleOf(r) = Json{{"stage", stage->id}, {"rounds", 0}};
    // The battle's switches (its result window, its auto battle, its entry through the loading window).
    const Json& switches = r.Content().Rule("battle/switches");
    ByteWriter table;
    table.U8(1);
    for (size_t i = 0; i < 10; ++i)
        table.U8(switches.is_array() && i < switches.size() && switches[i].is_number_integer() ? static_cast<uint8_t>(switches[i].get<int>()) : 0);
    r.Send(5, 100, table);
    const uint8_t switchesId = switches.is_array() && !switches.empty() ? static_cast<uint8_t>(switches[0].get<int>()) : 0;
    // Started: no early exit lock, a stage battle (kind 1), the switches, the player on side one.
    r.Send(5, 1, ByteWriter().U8(kFightStarts).U8(0).U8(1).U8(switchesId).U8(1).U8(0).U8(0).U8(0).U8(0));
    // The own side from the formation at full strength, one enemy wave.
    r.Send(5, 36, ByteWriter().U8(0).U8(100));
    r.Send(5, 31, ByteWriter().U8(0).U8(1).U16(static_cast<uint16_t>(stage->setup)).U8(0));
    r.Send(5, 30, {});
    return true;
}

// (5,22): a round's commands of the own side, u8 count and five bytes each.
bool OnRound(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    if (!ReadCommands(r.In(), 5, false))
        return BadRequest(r, ByteWriter().U8(0), true);
    BattleOf(r)["rounds"] = BattleOf(r).value("rounds", 0) + 1;
    // Every unit acts on its own choice: no commands for the client.
    r.Send(5, 20, ByteWriter().U8(2).U8(0));
    r.Send(5, 22, ByteWriter().U8(1));
    return true;
}

// The battle won: rewards, stars, an attempt; then the answer and the result.
void Won(Request& r, const Stage& stage, bool quick)
{
    GiveRunRewards(r, stage, 1, 1);
    WinStage(r, stage, quick);
    UseAttempts(r, stage, 1);
    Tally(r, Tallies::kBattlesWon);
}

// (5,2): the battle fought to its end: every command of the battle (six bytes each) and its seconds.
bool OnEnd(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    const Json battle = BattleOf(r);
    const auto stage = FindStage(r.Content(), battle.value("stage", int64_t{0}));
    if (!ReadCommands(r.In(), 6, true) || !stage)
        return BadRequest(r, ByteWriter().U8(0), true);
    Won(r, *stage, battle.value("rounds", int64_t{0}) <= kQuickRounds);
    r.Who().memory.erase("battle");
    r.Send(5, 2, ByteWriter().U8(1).U8(1));
    return true;
}

// (5,5): the rest fought out at the server (a skip): won, as the battle to its end, without the
// quick star.
bool OnSkip(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    const Json battle = BattleOf(r);
    const auto stage = FindStage(r.Content(), battle.value("stage", int64_t{0}));
    if (!ReadCommands(r.In(), 6, false) || !stage)
        return BadRequest(r, ByteWriter().U8(0), true);
    Won(r, *stage, false);
    r.Who().memory.erase("battle");
    r.Send(5, 5, ByteWriter().U8(1));
    r.Send(5, 2, ByteWriter().U8(1).U8(1));
    return true;
}

// (5,6), no payload: a retreat; the battle is lost.
bool OnRetreat(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    if (BadRequest(r, ByteWriter().U8(0)))
        return true;
    r.Who().memory.erase("battle");
    r.Send(5, 6, ByteWriter().U8(1));
    r.Send(5, 2, ByteWriter().U8(1).U8(0));
    return true;
}
} // namespace

void RegisterBattle(GameRules& rules)
{
    rules.On(5, 1, PlayerRequest(OnFight));
    rules.On(5, 22, PlayerRequest(OnRound));
    rules.On(5, 2, PlayerRequest(OnEnd));
    rules.On(5, 5, PlayerRequest(OnSkip));
    rules.On(5, 6, PlayerRequest(OnRetreat));
}
} // namespace Tools::Game
