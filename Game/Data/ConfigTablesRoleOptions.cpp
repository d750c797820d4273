#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"

#include <map>

namespace Game
{
using namespace System;

namespace
{
std::map<uint8_t, Ref<List<RoleOptionRow>>>& RoleOptionTable()
{
    static auto* table = new std::map<uint8_t, Ref<List<RoleOptionRow>>>();
    return *table;
}
} // namespace

Ref<List<RoleOptionRow>> ConfigTables::GetRoleOptionRows(uint8_t roleType)
{
    auto it = RoleOptionTable().find(roleType);
    return it == RoleOptionTable().end() ? Ref<List<RoleOptionRow>>() : it->second;
}

void ConfigTables::FillRoleOptionRows(const Ref<Array<RoleOptionRow>>& rows)
{
    RoleOptionTable().clear();
    if (!rows.Get())
        return;
    for (const RoleOptionRow& row : *rows)
    {
        Ref<List<RoleOptionRow>>& list = RoleOptionTable()[row.roleType];
        if (!list.Get())
            list = List<RoleOptionRow>::New();
        list->Add(row);
    }
}
} // namespace Game
