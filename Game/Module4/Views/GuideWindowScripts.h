#pragma once
// The module-4 windows' behaviour classes (the guide window, window 36 and its row cell, window 109
// and its row cell and layout, windows 19, 77, 78 and 117, the collection's bonus row), registered as
// the player registers its script classes.

namespace Game
{
void RegisterGuideWindowScripts();
} // namespace Game
