#include "Game/Roles/RoleListFilter.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(RoleListFilter)

void RoleListFilter::SetRolesChanged() { RecordCall("RoleListFilter", "SetRolesChanged"); }
void RoleListFilter::SetMainRoleChanged() { RecordCall("RoleListFilter", "SetMainRoleChanged"); }
void RoleListFilter::RefreshWin15() { RecordCall("RoleListFilter", "RefreshWin15"); }
void RoleListFilter::RefreshWin33() { RecordCall("RoleListFilter", "RefreshWin33"); }
} // namespace Game
