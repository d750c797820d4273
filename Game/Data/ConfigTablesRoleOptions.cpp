#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"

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
void ConfigTables::FillRoleOptionRowsFromActionSlots(const Ref<Array<Mod4Sub23Row>>& rows)
{
    // The slot row's fields in the option row's terms: value1 the counter, value2 the group,
    // value4 the highest level, level the role level needed, values the costs per counter value.
    Ref<List<RoleOptionRow>> options = List<RoleOptionRow>::New();
    for (int32_t i = 0; rows.Get() && i < rows->GetLength(); ++i)
    {
        const Mod4Sub23Row& slot = (*rows)[i];
        if (slot.actionId == 0)
            continue;
        RoleOptionRow option = NewRecord<RoleOptionRow>();
        option.id = slot.id;
        option.counterIndex = slot.value1;
        option.group = slot.value2;
        option.actionId = slot.actionId;
        option.maxLevel = slot.value4;
        option.requiredLevel = slot.level;
        if (!option.levelCosts.Get())
            option.levelCosts = Array<uint16_t>::New(20);
        for (int32_t k = 0; slot.values.Get() && k < slot.values->GetLength() && k < option.levelCosts->GetLength(); ++k)
            (*option.levelCosts)[k] = (*slot.values)[k];
        option.roleType = slot.roleType;
        options->Add(option);
    }
    FillRoleOptionRows(options->ToArray());
}
} // namespace Game
