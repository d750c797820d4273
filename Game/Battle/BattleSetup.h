#pragma once
// The battle's start-up: the handler tables of the calculation and of the statuses, the battle's
// replies of module 5 and (2,21), (2,22), and the player state's unit builder of a formation place.
// The program calls it once at start-up, before any battle.

namespace Game
{
void RegisterBattle();
} // namespace Game
