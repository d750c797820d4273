#include "Game/Formation/Win13Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

ZORVO_DEFINE_CLASS_IN(Win13Ctrl, "Assembly-CSharp.dll", "", "Win13Ctrl")
{
}

namespace
{
uint16_t FormationBaseOf(uint16_t roleId)
{
    const RoleRow* row = ConfigTables::FindRoleRow(roleId);
    return row ? row->characterId : 0;
}

template<class Fn>
void EachFormationRole(const FormationRecord& f, Fn fn)
{
    if (!f.Slots.Get())
        return;
    for (const FormationSlot& s : *f.Slots)
        if (s.RoleIndex != Win13Ctrl::kNoPlace)
            fn(s.RoleIndex);
}

int32_t FormationCount(const FormationRecord& f, uint8_t value, bool byKind)
{
    int32_t n = 0;
    // Records and rows are read in place; a role without a row counts as kind and category 0.
    EachFormationRole(f, [&](uint8_t r) {
        const RoleRecord* record = PlayerData::Instance()->StoredRole(r);
        if (r == 0 || record == nullptr || record->roleId == 0)
            return;
        const RoleRow* row = ConfigTables::FindRoleRow(record->roleId);
        if ((row == nullptr ? 0 : byKind ? row->group : row->category) == value)
            ++n;
    });
    return n;
}
} // namespace

FormationRecord Win13Ctrl::GetFormation(int32_t index)
{
    const PlayerData* player = PlayerData::Instance();
    if (index < 0 || index >= PlayerData::kFormationCount)
        return NewRecord<FormationRecord>();
    return player->GetFormation(index);
}

bool Win13Ctrl::IsInFormation(uint8_t roleIndex, int32_t formationIndex)
{
    return GetFormationSlotOf(formationIndex, roleIndex) != kNoPlace;
}

uint8_t Win13Ctrl::GetFormationSlotOf(int32_t formationIndex, uint8_t roleIndex)
{
    const FormationRecord f = GetFormation(formationIndex);
    if (!f.Slots.Get())
        return kNoPlace;
    for (int32_t i = 0; i < f.Slots->GetLength() && i < 6; ++i)
        if ((*f.Slots)[i].RoleIndex == roleIndex && roleIndex != kNoPlace)
            return static_cast<uint8_t>(i);
    return kNoPlace;
}

bool Win13Ctrl::HasGeneralIn(const FormationRecord& formation, uint16_t rowId)
{
    const uint16_t base = FormationBaseOf(rowId);
    bool found = false;
    EachFormationRole(formation, [&](uint8_t r) {
        const RoleRecord* record = PlayerData::Instance()->StoredRole(r);
        found = found || (record != nullptr && record->roleId != 0 && FormationBaseOf(record->roleId) == base);
    });
    return found;
}

bool Win13Ctrl::FindFormationRole(uint16_t roleId, int32_t formationIndex, RoleRecord& found)
{
    bool have = false;
    EachFormationRole(GetFormation(formationIndex), [&](uint8_t r) {
        if (have)
            return;
        const RoleRecord record = PlayerData::Instance()->GetRole(r);
        if (record.roleId != 0 && record.roleId == roleId)
        {
            found = record;
            have = true;
        }
    });
    return have;
}

bool Win13Ctrl::HasFormationRole(uint16_t roleId, int32_t formationIndex)
{
    RoleRecord found{};
    return FindFormationRole(roleId, formationIndex, found);
}

bool Win13Ctrl::HasFormationRowValue(uint16_t value, int32_t formationIndex)
{
    bool have = false;
    EachFormationRole(GetFormation(formationIndex), [&](uint8_t r) {
        const RoleRecord record = PlayerData::Instance()->GetRole(r);
        have = have || (record.roleId != 0 && ConfigTables::GetRoleRow(record.roleId).characterId == value);
    });
    return have;
}

bool Win13Ctrl::HasGeneralInFormation(uint16_t rowId, int32_t formationIndex, int32_t)
{
    return HasGeneralIn(GetFormation(formationIndex), rowId);
}

bool Win13Ctrl::HasSameGeneralInFormation(uint8_t roleIndex, int32_t formationIndex, bool includeItself)
{
    const RoleRecord role = PlayerData::Instance()->GetRole(roleIndex);
    if (role.roleId == 0)
        return false;
    const uint16_t base = FormationBaseOf(role.roleId);
    bool found = false;
    EachFormationRole(GetFormation(formationIndex), [&](uint8_t r) {
        if (r == roleIndex && !includeItself)
            return;
        const RoleRecord record = PlayerData::Instance()->GetRole(r);
        found = found || (record.roleId != 0 && FormationBaseOf(record.roleId) == base);
    });
    return found;
}

int32_t Win13Ctrl::CountRoleKindIn(const FormationRecord& formation, uint8_t value) { return FormationCount(formation, value, true); }
int32_t Win13Ctrl::CountCategoryIn(const FormationRecord& formation, uint8_t value) { return FormationCount(formation, value, false); }

int32_t Win13Ctrl::CountRoleKindInFormation(int32_t formationIndex, uint8_t value, int32_t)
{
    return CountRoleKindIn(GetFormation(formationIndex), value);
}

int32_t Win13Ctrl::CountCategoryInFormation(int32_t formationIndex, uint8_t value, int32_t)
{
    return CountCategoryIn(GetFormation(formationIndex), value);
}
void Win13Ctrl::OpenFormationWindow() { UIManager::Navigate(13, {1, 1}); }
} // namespace Game
