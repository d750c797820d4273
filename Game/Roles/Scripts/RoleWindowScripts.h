#pragma once
// The role windows' behaviour classes, registered as the player registers its script classes, and
// the demonstration's walk through them after the first map is ready.

#include "Platform/Managed/Enumerator.h"

namespace Game
{
void RegisterRoleWindowScripts();
// Window 21 as window 2's feature button opens it, then the role list 16, the role detail 15
// (its tabs and a held action upgrade), the growth window 22 (a level-up) and back to window 15,
// whose screen it saves.
System::Ref<System::IEnumerator> RoleDemoRoutine();
} // namespace Game
