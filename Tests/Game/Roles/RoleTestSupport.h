#pragma once
// What the role tests share: the role features' state dropped between tests.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"

namespace RoleTest
{
// The recorded replies and their seams, the float texts, the role controllers, the role list's
// filter, the player and the row tables, all back to their first state.
inline void ResetRoleState()
{
    Game::ReplySink::ResetSeams();
    Game::ReplySink::Take();
    Game::FloatTextCtrl::Release();
    Game::Mod4Sub23Ctrl::Release();
    Game::Win33Ctrl::Release();
    Game::RoleListFilter::Release();
    Game::PlayerData::Release();
    Game::ConfigTables::ResetRowsForTests();
}
} // namespace RoleTest
