#pragma once
// The role-list filter: the role lists of the role windows, rebuilt on next use after the roles or
// the main role changed, and the refreshes of role windows 15 and 33.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class RoleListFilter final : public Singleton<RoleListFilter>
{
    ZORVO_CLASS(RoleListFilter, Singleton<RoleListFilter>)

    void SetRolesChanged();
    void SetMainRoleChanged();
    // Window 15 (role detail) when its view exists.
    void RefreshWin15();
    // Window 33 (points) when its view exists. Alias: RefreshWin33View.
    void RefreshWin33();
};
} // namespace Game
