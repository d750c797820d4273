#pragma once
// The guide window's behaviour class, registered as the player registers its script classes.

namespace Game
{
void RegisterGuideWindowScripts();
} // namespace Game
