// Whether a role can be developed now: level-up, step and star advance, action upgrades and
// training, the formation's hints and open slots.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/ActionText.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Game
{
using namespace System;
using namespace RoleFields;

namespace
{
constexpr int32_t kChecksOptionCurrency = 26;
constexpr uint16_t kRoleMaterial = 0xFFFF;
constexpr uint8_t kMaxStar = 7;
constexpr uint8_t kTrainingPriceEntry = 29;

uint8_t StepRange(const RoleRow& row) { return row.value5; }
} // namespace

Ref<String> RoleListFilter::FormatActionText(uint16_t actionId, int32_t level)
{
    return ActionText::FormatActionText(actionId, level);
}

bool RoleListFilter::IsActionSlotOpen(int32_t slot, int32_t star)
{
    if (star > 5 || slot < 2)
        return true;
    if (slot > 4)
        return false;
    return slot <= star - 2;
}

bool RoleListFilter::IsActionKind2(const BattleActionRow& row) { return ActionKind(row) == 2; }

uint8_t RoleListFilter::GetLevelBand(uint16_t level)
{
    uint8_t band = 0;
    for (size_t i = 0; i < std::size(kLevelBands); ++i)
        if (kLevelBands[i] <= level)
            band = static_cast<uint8_t>(i);
    return band;
}

uint8_t RoleListFilter::GetOpenSlotCount() { return GetLevelBand(PlayerData::Instance()->GetRole(0).level); }

bool RoleListFilter::CanLevelUp(uint8_t roleIndex) const
{
    const PlayerData* player = PlayerData::Instance();
    const RoleRecord r = player->GetRole(roleIndex);
    if (r.level >= player->GetLevel())
        return false;
    if (player->GetCurrency4() < ConfigTables::GetLevelRow(r.level).threshold2)
        return false;
    return static_cast<uint64_t>(player->GetCurrency3()) >= static_cast<uint64_t>(r.level) * static_cast<uint32_t>(levelDivisor);
}

bool RoleListFilter::CanAdvanceStep(uint8_t roleIndex, bool countOtherRoles) const
{
    const PlayerData* player = PlayerData::Instance();
    if (player->GetLevel() < kStepFeatureLevel || player->GetCurrency3() < 1000)
        return false;
    // The record and rows are read in place (the all-zero ones where there are none).
    static const RoleRecord noRole{};
    static const RoleRow noRow{};
    static const StepRow noStep{};
    const RoleRecord* stored = player->StoredRole(roleIndex);
    const RoleRecord& r = stored ? *stored : noRole;
    const RoleRow* found = ConfigTables::FindRoleRow(r.roleId);
    const RoleRow& row = found ? *found : noRow;
    const bool own = roleIndex == 0;
    const uint8_t first = own ? (StepRange(row) == 0 ? 100 : 127) : (StepRange(row) == 0 ? 1 : 28);
    const uint8_t cap = own ? (StepRange(row) == 0 ? 127 : 154) : (StepRange(row) == 0 ? 28 : 55);
    if (r.step == cap)
        return false;
    const uint8_t next = static_cast<uint8_t>(r.step == 1 ? first + 1 : r.step + 1);
    const StepRow* nextRow = ConfigTables::FindStepRow(next);
    const StepRow& n = nextRow ? *nextRow : noStep;
    const uint8_t locked = n.value2;
    if (locked == 1)
        return false;
    if (!own)
    {
        const RoleRecord* main = player->StoredRole(0);
        const StepRow* mainStep = ConfigTables::FindStepRow(main ? main->step : 0);
        if ((mainStep ? mainStep->tier : 0) < n.tier)
            return false;
    }
    if (player->GetLevel() < n.value7)
        return false;
    // Role materials in hint mode: the other copies of the role, one per entry.
    int32_t copies = 0;
    if (countOtherRoles && player->Roles.Get())
    {
        // Read in place: a copy of each record would cost more than the test.
        const RoleRecord* roles = player->Roles->Data();
        const int32_t stored = std::min<int32_t>(player->GetRoleCapacity(), player->Roles->GetLength());
        for (int32_t i = 0; i < stored; ++i)
            if (i != roleIndex && roles[i].roleId == r.roleId)
                ++copies;
    }
    int32_t met = 0;
    for (int32_t k = 0; k < 4; ++k)
    {
        const ValueTag m = n.tags.Get() && k < n.tags->GetLength() ? n.tags->Data()[k] : ValueTag{};
        if (m.value == kRoleMaterial)
        {
            if (countOtherRoles ? copies-- > 0 : materialSlots[static_cast<size_t>(k)] != 255)
                ++met;
        }
        else if (m.value == 0 && m.tag == 0)
            ++met;
        else if (GameUtil::GetOwnedAmount(m.value) >= m.tag)
            ++met;
    }
    return met == 4;
}

bool RoleListFilter::CanAdvanceStar(uint8_t roleIndex) const
{
    const RoleRecord r = PlayerData::Instance()->GetRole(roleIndex);
    if (r.roleId == 0 || Star(r) >= kMaxStar)
        return false;
    const bool mainCharacter = roleIndex == 0 && (r.roleId == 1 || r.roleId == 2);
    // The role's own record is not a copy of itself.
    int32_t copies = CountRolesWithId(r.roleId, 1) - (Busy(r) == 0 ? 1 : 0);
    const Ref<Array<ValueTag>> needs = ConfigTables::GetStarRequirements(r);
    for (int32_t k = 0; k < 4; ++k)
    {
        const ValueTag m = k < needs->GetLength() ? needs->Data()[k] : ValueTag{};
        if (m.value == 0 || (mainCharacter && m.value != kRoleMaterial))
            continue;
        if (m.value == kRoleMaterial ? copies-- <= 0 : GameUtil::CountItem(m.value) < m.tag)
            return false;
    }
    return true;
}

bool RoleListFilter::CanUseTraining() const
{
    if (remainingUses == 0)
        return false;
    if (PlayerData::Instance()->GetCurrency3() < Mod3Sub30Ctrl::Instance()->GetCountA(kTrainingPriceEntry))
        return false;
    return PlayerData::Instance()->GetLevel() >= Win33Ctrl::Instance()->GetRequiredLevel(Win33Ctrl::kTraining);
}

bool RoleListFilter::HasRoleHint(uint8_t roleIndex, bool withActions) const
{
    const PlayerData* player = PlayerData::Instance();
    if (Win13Ctrl::Instance()->FindSlotOfRole(player->GetCurrentFormationIndex(), roleIndex) == 255)
        return false;
    Win33Ctrl* features = Win33Ctrl::Instance();
    // Every qualifying feature is marked, not only the first.
    bool hint = false;
    if (CanLevelUp(roleIndex))
    {
        features->SetHint(Win33Ctrl::kLevelUp, true);
        hint = true;
    }
    if (CanAdvanceStep(roleIndex, true))
    {
        features->SetHint(Win33Ctrl::kStepAdvance, true);
        hint = true;
    }
    if (withActions && CanUpgradeAnyAction(player->GetRole(roleIndex), 0))
        hint = true;
    if (roleIndex != 0 && player->GetLevel() >= features->GetRequiredLevel(Win33Ctrl::kStarAdvance) && CanAdvanceStar(roleIndex))
    {
        features->SetHint(Win33Ctrl::kStarAdvance, true);
        hint = true;
    }
    if (CanUseTraining())
    {
        features->SetHint(Win33Ctrl::kTraining, true);
        hint = true;
    }
    return hint;
}

bool RoleListFilter::CheckFormationHints() const { return FindNoticeRole() != 255; }

uint8_t RoleListFilter::FindNoticeRole() const
{
    const PlayerData* player = PlayerData::Instance();
    const FormationRecord formation = player->GetFormation(player->GetCurrentFormationIndex());
    for (int32_t i = 0; formation.Slots.Get() && i < formation.Slots->GetLength(); ++i)
    {
        const uint8_t role = (*formation.Slots)[i].RoleIndex;
        if (role != 255 && HasRoleHint(role, true))
            return role;
    }
    return 255;
}

bool RoleListFilter::CanFillFormationSlot()
{
    const PlayerData* player = PlayerData::Instance();
    const int32_t current = player->GetCurrentFormationIndex();
    const FormationRecord formation = player->GetFormation(current);
    if (!formation.Slots.Get() || formation.Slots->GetLength() == 0 || (*formation.Slots)[0].RoleIndex != 0)
        return false;
    Build(0, 0, 0, 0);
    const int32_t open = GetOpenSlotCount();
    for (int32_t i = 0; i <= open && i < formation.Slots->GetLength(); ++i)
    {
        if ((*formation.Slots)[i].RoleIndex != 255)
            continue;
        for (int32_t p = 0; p < GetCount(); ++p)
        {
            const uint8_t role = GetRoleIndexAt(p);
            const RoleRecord record = player->GetRole(role);
            if (record.roleId != 0 && !Win13Ctrl::Instance()->ContainsRole(role, current) && Busy(record) == 0 &&
                !Win13Ctrl::Instance()->HasSameCharacter(role, current, true))
                return true;
        }
    }
    return false;
}

uint32_t RoleListFilter::ActionUpgradeCost(const RoleRecord& record, int32_t levels) const
{
    if (levels <= 0)
        return 0;
    const RoleSkill action = ActionAt(record, selectedActionSlot);
    uint32_t cost = 0;
    if (IsMainRoleId(record.roleId))
    {
        const Mod4Sub23Ctrl* options = Mod4Sub23Ctrl::Instance();
        for (int32_t j = 0; j < levels; ++j)
            cost += options->GetOptionLevelCost(action.skillId, action.skillLevel + j);
        return cost;
    }
    for (int32_t i = 1; i <= levels; ++i)
        cost += static_cast<uint32_t>(action.skillLevel + i - 1) * 100u;
    return cost;
}

bool RoleListFilter::CanUpgradeAction(const RoleRecord& record, int32_t slot, int32_t extraLevels, bool& shortfall) const
{
    shortfall = false;
    const RoleSkill action = ActionAt(record, slot);
    const int32_t target = action.skillLevel + (slot == selectedActionSlot ? extraLevels : 0);
    Mod4Sub23Ctrl* options = Mod4Sub23Ctrl::Instance();
    uint32_t need = 0;
    uint32_t held = 0;
    if (record.roleId != 0 && record.roleId <= 10)
    {
        options->SelectRole(0);
        if (!options->CanUseOption(action.skillId))
            return false;
        need = options->GetOptionLevelCost(action.skillId, target);
        held = GameUtil::GetResourceAmount(kChecksOptionCurrency);
        if (options->IsOptionAtMax(action.skillId, target))
            return false;
    }
    else
    {
        if (slot > 1 && !IsActionSlotOpen(slot, Star(record)))
            return false;
        if (target >= record.level)
            return false;
        need = static_cast<uint32_t>(target) * 100u;
        held = PlayerData::Instance()->GetCurrency3();
    }
    const uint32_t spent = ActionUpgradeCost(record, extraLevels);
    const uint32_t budget = spent > held ? 0 : held - spent;
    if (budget == 0 || budget < need)
    {
        shortfall = true;
        return false;
    }
    return !options->IsOptionAtMax(action.skillId, action.skillLevel);
}

bool RoleListFilter::CanUpgradeAnyAction(const RoleRecord& record, int32_t extraLevels) const
{
    bool shortfall = false;
    for (int32_t i = 0; i < ActionCount(record); ++i)
        if (CanUpgradeAction(record, i, extraLevels, shortfall))
            return true;
    return false;
}
} // namespace Game
