// Battles against another player of the state: the challenge from a player's card (5,3: u32 the
// player) or from its figure on a map that allows it (5,10: u32 its actor, the player), and the arenas' challenges, which their boards' requests start once taken (ArenaBoardFeature.cpp).
// The battle is set up as a stage's is (the switches, the start (5,1) of battle kind 4, the own side
// from the formation at full strength (5,36)), with the rival's current formation as the other side
// (5,33: its fighters as the state reckons them, its name), then begun (5,30). The client fights it
// and reports its rounds (5,22), each answered with the rival's side's commands, and its end (5,2)
// or skip (5,5), as with a stage; the outcome is the server's: the side of the greater power as the
// state counts it wins (the player's at equal power) (BattleTurn.h).
// A retreat (5,6) loses it. An arena's battle ends with its points and its log (the arena's part).
// The challenge is answered (5,3 or 5,10) 1 before the battle; refused 10 (the game's "The battle
// could not start.") for the player itself, a player the state has not or one with no fighter, 6
// ("That cannot be done in a battle.") while a battle is under way.
//
// A logged battle of an arena is replayed (5,52: u32 the battle) with both sides as they stand now in
// the state: 1, the switches, the caption, the player's fighters and name, the rival's; 2 for a
// battle the log has not (the game shows nothing for it). The game plays the replay by itself; one
// left early (5,6) ends as the logged battle did, and changes nothing.

#include "Tools/TestGameServer/Game/BattleTurn.h"
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/RolePower.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <string>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace PlayerBattleRules
{
constexpr uint8_t kStarted = 1;
constexpr uint8_t kInBattle = 6;
constexpr uint8_t kCannotStart = 10;
constexpr uint8_t kPlayerBattle = 4;
constexpr uint8_t kReplayed = 1;
constexpr uint8_t kNoReplay = 2;

Json& BattleOf(Request& r) { return r.Who().memory["playerBattle"]; }

bool InBattle(Request& r) { return BattleUnderWay(r); }

uint8_t TellSwitches(Request& r) { return TellBattleSwitches(r); }

// The slots (1-9) of a player's fighters.
std::vector<uint8_t> FighterSlots(Request& r, int64_t player)
{
    std::vector<uint8_t> slots;
    for (const auto& [slot, record] : FormationFighters(r, player))
        slots.push_back(slot);
    return slots;
}

// A side's fighters as the battle replies carry them: u8 n, n x (u8 slot, the record).
void WriteFighters(ByteWriter& w, Request& r, int64_t player)
{
    const auto fighters = FormationFighters(r, player);
    w.U8(static_cast<uint8_t>(fighters.size()));
    for (const auto& [slot, record] : fighters)
        w.U8(slot).Raw(record);
}

std::string NameOf(Request& r, int64_t player)
{
    const auto info = Player(r, player);
    return info ? info->name : std::string();
}

// A challenge of another player: sub 3 from its card, 10 from its figure on the map (its actor, the
// player's id).
bool Challenge(Request& r, uint8_t sub)
{
    const uint32_t id = r.In().U32();
    if (BadRequest(r, ByteWriter().U8(kCannotStart)))
        return true;
    if (InBattle(r))
        return BadRequest(r, ByteWriter().U8(kInBattle), true, "a challenge while a battle is under way");
    if (id == r.Player() || !Player(r, id))
        return BadRequest(r, ByteWriter().U8(kCannotStart), true, "a challenge of player " + std::to_string(id) + ", who is not another player of the state");
    r.Send(5, sub, ByteWriter().U8(kStarted));
    if (!StartPlayerBattle(r, id, {}))
        return BadRequest(r, ByteWriter().U8(kCannotStart), true, "a challenge of player " + std::to_string(id) + ", who has no fighter");
    return true;
}

// (5,22) in a player battle: answered with the rival's side's commands.
bool OnRound(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    if (!AnswerTurn(r, BattleOf(r).value("enemy", std::vector<uint8_t>{})))
        return BadRequest(r, ByteWriter().U8(0), true);
    return true;
}

// The battle's outcome told: an arena's points and log, then the result (5,2).
void End(Request& r, bool won)
{
    const Json battle = BattleOf(r);
    r.Who().memory.erase("playerBattle");
    const std::string arena = battle.value("arena", std::string());
    if (!arena.empty() && !battle.value("replay", false))
        EndArenaBattle(r, arena, battle.value("rival", int64_t{0}), won);
    r.Send(5, 2, ByteWriter().U8(1).U8(won ? 1 : 0));
}

bool Outcome(Request& r)
{
    if (BattleOf(r).value("replay", false))
        return BattleOf(r).value("won", false);
    const int64_t rival = BattleOf(r).value("rival", int64_t{0});
    return PlayerWins(r, PowerOf(r, rival));
}

bool OnEnd(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    if (!ReadReport(r.In(), 6, true))
        return BadRequest(r, ByteWriter().U8(0), true);
    End(r, Outcome(r));
    return true;
}

bool OnSkip(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    if (!ReadReport(r.In(), 6, false))
        return BadRequest(r, ByteWriter().U8(0), true);
    r.Send(5, 5, ByteWriter().U8(1));
    End(r, Outcome(r));
    return true;
}

bool OnRetreat(Request& r)
{
    if (!BattleOf(r).is_object())
        return false;
    if (BadRequest(r, ByteWriter().U8(0)))
        return true;
    r.Send(5, 6, ByteWriter().U8(1));
    End(r, BattleOf(r).value("replay", false) && Outcome(r));
    return true;
}

bool OnReplay(Request& r)
{
    const uint32_t battle = r.In().U32();
    if (BadRequest(r, ByteWriter().U8(kNoReplay)))
        return true;
    bool won = false;
    const int64_t rival = ArenaBattleRival(r, battle, won);
    if (rival == 0)
        return BadRequest(r, ByteWriter().U8(kNoReplay), true, "the replay of battle " + std::to_string(battle) + ", which no log holds");
    const uint8_t switches = TellSwitches(r);
    ByteWriter w;
    w.U8(kReplayed).U8(switches).U8(0).U8(0).U8(0);
    WriteFighters(w, r, r.Player());
    WriteFixedText(w, NameOf(r, r.Player()), 16);
    WriteFighters(w, r, rival);
    WriteFixedText(w, NameOf(r, rival), 16);
    // A replay left early ends as the battle did.
    BattleOf(r) = Json{{"rival", rival}, {"replay", true}, {"won", won}, {"enemy", FighterSlots(r, rival)}};
    r.Send(5, 52, w);
    return true;
}
} // namespace PlayerBattleRules

bool StartPlayerBattle(Request& r, int64_t rival, const std::string& arena)
{
    using namespace PlayerBattleRules;
    ByteWriter side;
    side.U8(2);
    WriteFighters(side, r, rival);
    if (side.Data().size() < 2 || side.Data()[1] == 0)
        return false;
    WriteFixedText(side, NameOf(r, rival), 16);
    const OpposingSide opposing{33, side.Data(), FighterSlots(r, rival)};
    BattleOf(r) = Json{{"rival", rival}, {"arena", arena}, {"enemy", opposing.slots}};
    StartBattleFrames(r, kPlayerBattle, opposing);
    return true;
}

void RegisterPlayerBattles(GameRules& rules)
{
    using namespace PlayerBattleRules;
    rules.On(5, 3, PlayerRequest([](Request& r) { return Challenge(r, 3); }));
    rules.On(5, 10, PlayerRequest([](Request& r) { return Challenge(r, 10); }));
    rules.On(5, 22, PlayerRequest(OnRound));
    rules.On(5, 2, PlayerRequest(OnEnd));
    rules.On(5, 5, PlayerRequest(OnSkip));
    rules.On(5, 6, PlayerRequest(OnRetreat));
    rules.On(5, 52, PlayerRequest(OnReplay));
}
} // namespace Tools::Game
