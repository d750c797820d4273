#pragma once
// The game's provider of the bag window's panel services (Game/Bag/BagPanelServices.h): windows
// 18, 80, 91 and 133 asked for real.

namespace Game
{
// Installs the provider (the game's start-up; tests that want the real panels).
void InstallBagPanelServices();
} // namespace Game
