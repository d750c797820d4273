#pragma once
// The battle's damage formula on plain numbers: what one strike of a unit takes off another before
// the action's own share, a critical hit and the situation. The game's battle calculation feeds it
// the units' effective values; the test game server feeds it the battle stats it builds the same
// units with, to reckon a fight's exchange of strikes.
//
// Float arithmetic is single precision in the order written.

#include <cstdint>

namespace Game::BattleFormula
{
// A strike's base damage: type 0 strikes with attack (value 6), any other type with value 7, against
// the target's defence (value 10) unless ignored; raised by the striker's value 17 (per thousand, at
// most four times) and lowered by the target's value 18 (per thousand, to no less than 0.3); at
// least 1.
int32_t BaseDamage(uint8_t type, uint32_t attack, uint32_t defence, uint32_t raise, uint32_t lower, bool ignoreDefence);
// The floor of v as a 32-bit integer, held at the type's ends (NaN and below as its least).
int32_t FloorToIntSat(float v);
} // namespace Game::BattleFormula
