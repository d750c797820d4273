#pragma once
// The player-group windows' behaviour classes, registered as the player registers its script
// classes.

namespace Game
{
void RegisterPlayerGroupWindowScripts();
} // namespace Game
