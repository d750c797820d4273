#pragma once
// The battle tween's sequence player over the effect sequences and the effect sequences' provider
// (GameTweenFxServices): installed once at start-up, before the first battle tween is made.

namespace Game
{
void InstallBattleFx();
} // namespace Game
