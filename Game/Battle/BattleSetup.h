#pragma once
// The battle's start-up: the handler tables of the calculation and of the statuses,
// and the player state's unit builder of a formation place.
// The program calls it once at start-up, before any battle.

namespace Game
{
void RegisterBattle();
// The battle and the home scene as the main screen's controllers ask for them (part of RegisterBattle).
void InstallBattleScreenLink();
// Head displays stand where the home scene's camera shows their anchors (part of RegisterBattle).
void InstallHeadDisplayPlacement();
// The hits of a strike played with animation, and the battle's speed that times its sounds.
void InstallStrikeHooks();
} // namespace Game
