#pragma once
// The behaviour classes of the main screen's windows (the battle window, the battle result, the
// stage campaign's windows and their cells), registered as the player registers its script
// classes, so that the windows' prefabs find them by name.

namespace Game
{
void RegisterMainScreenScripts();
} // namespace Game
