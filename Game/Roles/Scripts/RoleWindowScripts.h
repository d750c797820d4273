#pragma once
// The role windows' behaviour classes, registered as the player registers its script classes.

namespace Game
{
void RegisterRoleWindowScripts();
} // namespace Game
