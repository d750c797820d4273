#pragma once
// The sign-in window's behaviour classes, registered as the player registers its script classes.

namespace Game
{
void RegisterSignInWindowScripts();
} // namespace Game
