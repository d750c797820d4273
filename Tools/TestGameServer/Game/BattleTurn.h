#pragma once
// The frames every battle of the game mode shares, whichever feature started it (a stage's, a
// chapter stage's, a scene unit's or an encounter's wave, another player's side): its start, its
// turns and the verdict's reckoning.
//
// A battle starts with the switches (5,100), the start (5,1: no early exit lock, the kind, the
// switches' id, the player on server side one), the own side from the formation at full strength
// (5,36), the opposing side (5,31 a wave of battle.json's set-ups, 5,33 another player's fighters)
// and the begin (5,30). Each turn's report of the own side's commands (5,22) is answered with the
// opposing side's commands (5,24, two units a frame, server side two, each with action 0: the unit
// acts on its own choice, as the client's battle reckoning picks it, and no target), then the turn
// played (5,20 mode 2, no further commands: the own units the player gave none act on their own
// choice as well), then the report taken (5,22).
//
// The result request carries no winner, so the verdict is the server's. Against a wave it is the
// fight's exchange of strikes: both sides' units with the battle stats the client builds them with
// (the player's formation as its fighter records carry it, the wave's units from their rows, the
// set-up's overrides over them) strike in the order of their speed, each at the first standing unit
// of the other side, for what the battle's damage formula gives, until one side is down; the player
// wins when the wave falls first. Against another player's side the greater power wins, the player's
// at equal power.

#include "Tools/TestGameServer/Game/GameMode.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Tools::Game
{
// A battle's opposing side as its start carries it: the sub of the frame (31 a wave, 33 another
// player's side), its payload and the slots (1-9) of its units.
struct OpposingSide
{
    uint8_t sub = 31;
    Bytes payload;
    std::vector<uint8_t> slots;
};

// The opposing side of one wave of a set-up (5,31: no marked slot), with the slots its set-up row
// places units on.
OpposingSide WaveSide(Request& r, int64_t setup);
// The start's frames, the opposing side's among them, ending with the begin (5,30).
void StartBattleFrames(Request& r, uint8_t kind, const OpposingSide& side);
// Reads the rest of a report: u8 count, then count entries of entrySize bytes (and, with seconds, a
// u16); true when the payload is exactly that.
bool ReadReport(PayloadReader& in, size_t entrySize, bool seconds);
// A turn's report (5,22) answered: false for a report that is not one (the caller refuses it),
// else the opposing side's commands, the turn played and the report taken are sent.
bool AnswerTurn(Request& r, const std::vector<uint8_t>& opposingSlots);
// A unit of a set-up as the client builds it (5,31): its battle stats by the index a role's sums
// give them (6-24, 26 and 28; the set-up's overrides over stats 6, 7, 9, 10 and 11), its level and
// its normal action.
struct UnitStats
{
    std::array<uint32_t, 29> stats{};
    uint16_t level = 0;
    uint16_t action = 0;
};
// The unit of one place of a set-up (a slot of its row), none where the client leaves the place
// empty (no marker, no unit row or templates, no level factor, no health, no look).
std::optional<UnitStats> TableUnitStats(const GameContent& content, const Json& slot);
// Whether the player's current formation beats the wave of a set-up in the exchange of strikes the
// battle's damage formula reckons from both sides' battle stats (a set-up without units: it does).
bool PlayerBeatsWave(Request& r, int64_t setup);
// Whether the player wins against another player's side of that power.
bool PlayerWins(Request& r, int64_t opposingPower);
} // namespace Tools::Game
