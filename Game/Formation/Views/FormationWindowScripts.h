#pragma once
// The formation windows' behaviour classes, registered as the player registers its script classes.

namespace Game
{
void RegisterFormationWindowScripts();
} // namespace Game
