#pragma once
// The module-15 feature windows' behaviour classes, registered as the player registers its script
// classes.

namespace Game
{
void RegisterModule15WindowScripts();
} // namespace Game
