#pragma once
// The demonstration run's login through the login window (the game sample's headless run): once
// window 101 is shown and has popped in, the screen is saved as Screenshot-login.png in the folder
// the player runs in. The server list is opened from the start page (the servers probed for an
// account the demonstration types), saved as Screenshot-servers.png and its first server picked;
// back on the start page, with no account typed, its quick-start button is tapped through the
// event system.
// When the account has no role, role creation is driven the same way: a choice, a name and the
// create button. Half-way through the map entry the loading window is saved as
// Screenshot-loading.png. Once the main window shows after the map entry, its player panel is
// logged, its sub-panel opened by its arrow button and the screen saved as Screenshot.png; with
// the demo switch "main" the run then quits.

#include "Platform/Managed/Object.h"

namespace System
{
class IEnumerator;
}

namespace Game
{
System::Ref<System::IEnumerator> LoginDemoRoutine();
} // namespace Game
