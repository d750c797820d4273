// The stages' battles (module 5): a stage's Fight (5,1) is taken when the stage is open, has an
// attempt left today and the player has its energy and room in the bag; the energy is spent at once
// and the battle set up from the player's formation against the stage's enemy wave (its value9,
// a set-up of battle.json). The client fights it and reports its rounds (5,22), each answered with
// the enemy wave's commands (BattleTurn.h). The battle fought to its end (5,2) or skipped (5,5) is
// decided by the powers (the formation's against the wave's): won, the stage's rewards go into the
// bag and the purses as the result window lists them, its stars are lit (the first for the win, the
// second for every general standing, which the game mode takes as so, the third when it was won
// within three rounds reported) and one attempt of the day is spent; lost, nothing is given and no
// attempt spent, as with a retreat (5,6). A battle the game mode did not start (another feature's)
// is left to the other features.

#include "Tools/TestGameServer/Game/BattleTurn.h"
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
constexpr uint8_t kStageBattle = 1;
// Rounds within which a won battle lights the third star.
constexpr int64_t kQuickRounds = 3;

bool BagFull(Request& r) { return static_cast<int>(BagSlots(r).size()) >= BagCapacity(r); }

Json& BattleOf(Request& r) { return r.Who().memory["battle"]; }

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
    const OpposingSide wave = WaveSide(r, stage->setup);
    BattleOf(r) = Json{{"stage", stage->id}, {"rounds", 0}, {"enemy", wave.slots}};
    StartBattleFrames(r, kStageBattle, wave);
    return true;
}

// (5,22): a round's commands of the own side, answered with the wave's.
bool OnRound(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    if (!AnswerTurn(r, BattleOf(r).value("enemy", std::vector<uint8_t>{})))
        return BadRequest(r, ByteWriter().U8(0), true);
    BattleOf(r)["rounds"] = BattleOf(r).value("rounds", 0) + 1;
    return true;
}

// The battle over: won, the rewards, stars and an attempt; lost, nothing.
bool Decide(Request& r, const Stage& stage, bool quick)
{
    if (!PlayerBeatsWave(r, stage.setup))
        return false;
    GiveRunRewards(r, stage, 1, 1);
    WinStage(r, stage, quick);
    UseAttempts(r, stage, 1);
    Tally(r, Tallies::kBattlesWon);
    return true;
}

// (5,2): the battle fought to its end: every command of the battle (six bytes each) and its seconds.
bool OnEnd(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    const Json battle = BattleOf(r);
    const auto stage = FindStage(r.Content(), battle.value("stage", int64_t{0}));
    if (!ReadReport(r.In(), 6, true) || !stage)
        return BadRequest(r, ByteWriter().U8(0), true);
    const bool won = Decide(r, *stage, battle.value("rounds", int64_t{0}) <= kQuickRounds);
    r.Who().memory.erase("battle");
    r.Send(5, 2, ByteWriter().U8(1).U8(won ? 1 : 0));
    return true;
}

// (5,5): the rest fought out at the server (a skip): decided as the battle to its end, without the
// quick star.
bool OnSkip(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    const Json battle = BattleOf(r);
    const auto stage = FindStage(r.Content(), battle.value("stage", int64_t{0}));
    if (!ReadReport(r.In(), 6, false) || !stage)
        return BadRequest(r, ByteWriter().U8(0), true);
    const bool won = Decide(r, *stage, false);
    r.Who().memory.erase("battle");
    r.Send(5, 5, ByteWriter().U8(1));
    r.Send(5, 2, ByteWriter().U8(1).U8(won ? 1 : 0));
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
