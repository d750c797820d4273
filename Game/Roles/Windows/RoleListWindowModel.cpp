#include "Game/Roles/Windows/RoleListWindowModel.h"

#include "Game/Characters/GameObjectPool.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Formation/Win28View.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/UI/GameUi.h"

namespace Game
{
void RoleListWindowModel::SetTabsEnabled(bool enabled) { tabsEnabled.fill(enabled); }

bool RoleListWindowModel::Open(const std::vector<int32_t>& p)
{
    RoleListFilter* filter = RoleListFilter::Instance();
    auto at = [&](size_t i) { return i < p.size() ? p[i] : 0; };
    selectedTab = 0;
    filterCode = 0;
    SetTabsEnabled(true);
    const int32_t m = at(0);
    switch (m)
    {
    case 1:
        startRow = static_cast<uint8_t>(at(1));
        filter->Build(0, 0, 0, 0);
        break;
    case 2:
    case 3: filter->Build(0, 0, 0, 0); break;
    case 4:
        baseRole = static_cast<uint8_t>(at(1));
        slotPos = static_cast<uint8_t>(at(2));
        filter->BuildDuplicates(baseRole, 0);
        break;
    case 5:
        filter->Build(0, 1, 1, 0);
        startRow = 0;
        placementSlot = static_cast<uint8_t>(at(1));
        break;
    case 6:
        baseRole = static_cast<uint8_t>(at(1));
        startRow = filter->GetListReturnRole();
        slotPos = static_cast<uint8_t>(at(2));
        break;
    case 7:
        startRow = static_cast<uint8_t>(at(1));
        filterCode = at(2);
        category = static_cast<uint8_t>(at(3));
        tabsLocked = at(2) != 0;
        filter->BuildByCategory(filterCode, category);
        selectedTab = filterCode;
        SetTabsEnabled(!tabsLocked);
        break;
    case 8:
        filter->Build(0, 1, 1, 0);
        startRow = static_cast<uint8_t>(at(1));
        break;
    default: return false;
    }
    mode = m;
    filter->SetRolesChanged(0);
    scrolledTo = startRow;
    return true;
}

void RoleListWindowModel::OpenPlain()
{
    RoleListFilter* filter = RoleListFilter::Instance();
    selectedTab = 0;
    startRow = filter->GetListReturnRole();
    mode = 1;
    filterCode = 0;
    SetTabsEnabled(true);
    filter->Build(0, 0, 0, 0);
    filter->SetRolesChanged(0);
    // A kept role that is not listed scrolls to the top.
    const int32_t position = filter->IndexOf(startRow);
    scrolledTo = position < 0 ? 0 : position / 2;
}

int32_t RoleListWindowModel::RowCount() const { return (RoleListFilter::Instance()->GetCount() + 1) / 2; }

RoleListSlot RoleListWindowModel::Slot(int32_t row, int32_t column) const
{
    RoleListSlot slot;
    const RoleListFilter* filter = RoleListFilter::Instance();
    const uint8_t position = static_cast<uint8_t>(column + 2 * row);
    uint8_t role = 255;
    if (position < filter->GetCount())
        role = filter->GetRoleIndexAt(position);
    if (role == 255)
        return slot;
    const RoleRecord record = PlayerData::Instance()->GetRole(role);
    if (record.roleId == 0)
        return slot;
    slot.role = role;
    slot.status = RoleFields::Busy(record);
    switch (mode)
    {
    case 1:
        Win33Ctrl::Instance()->ResetEntryChecks();
        slot.hint = filter->HasRoleHint(role, true);
        slot.clickable = true;
        break;
    case 2:
    case 3:
        if (slot.status <= 1)
        {
            const Win13Ctrl* formation = Win13Ctrl::Instance();
            slot.status = formation->ContainsRole(role, formation->GetSelectedFormation()) ? 1 : 0;
            slot.clickable = true;
        }
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: slot.clickable = true; break;
    default: break;
    }
    return slot;
}

void RoleListWindowModel::Click(int32_t row, int32_t column)
{
    const RoleListSlot slot = Slot(row, column);
    if (!slot.clickable)
        return;
    RoleListFilter* filter = RoleListFilter::Instance();
    switch (mode)
    {
    case 1: filter->ShowRoleDetail(slot.role); break;
    case 2: Win13Ctrl::Instance()->AddRole(slot.role); break;
    case 3: Win13Ctrl::Instance()->ReplaceRole(slot.role); break;
    case 4:
    case 6: filter->SetMaterialSlot(slot.role, slotPos); break;
    case 5: PickTimedSlotRole(slot.role); break;
    case 7:
    case 8:
        filter->listPickedRole = slot.role;
        if (filter->listPickCallback)
            filter->listPickCallback();
        break;
    default: break;
    }
}

void RoleListWindowModel::PickTimedSlotRole(uint8_t role)
{
    // A role stands in one timed slot: a slot that held it is emptied, its row redrawn and its
    // model released before the role goes into the chosen slot.
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    if (placementSlot >= Win13Ctrl::kTimedSlotCount)
        return;
    for (uint8_t t = 0; t < Win13Ctrl::kTimedSlotCount; ++t)
    {
        if (ctrl->GetTimedSlot(t).roleIndex != role)
            continue;
        ctrl->SetTimedSlotRole(t, 255);
        if (Win28View* view = Win28View::Find())
        {
            view->RefreshRow(t);
            view->ReleaseModel(t);
        }
        else
            GameObjectPool::ReleaseAt(t);
    }
    ctrl->SetTimedSlotRole(placementSlot, role);
    UIManager::Back();
}

void RoleListWindowModel::Rebuild(int32_t code)
{
    RoleListFilter* filter = RoleListFilter::Instance();
    switch (mode)
    {
    case 1:
    case 2:
    case 3: filter->Build(code, 0, 0, 0); break;
    case 4:
    case 6: filter->BuildDuplicates(baseRole, code); break;
    case 5:
    case 8: filter->Build(code, 1, 1, 0); break;
    case 7: filter->BuildByCategory(code, category); break;
    default: break;
    }
}

void RoleListWindowModel::OnTabClick(int32_t code)
{
    filterCode = code >= 0 && code < kTabCount ? code : 0;
    if (mode == 7 && tabsLocked)
        return;
    Rebuild(filterCode);
    RoleListFilter::Instance()->SetRolesChanged(0);
    scrolledTo = 0;
    SetTabsEnabled(true);
}

void RoleListWindowModel::KeepTab(int32_t code)
{
    if (code <= 0 || code >= kTabCount || (mode == 7 && tabsLocked))
        return;
    OnTabClick(code);
    selectedTab = filterCode;
}

void RoleListWindowModel::OnBackClick()
{
    RoleListFilter* filter = RoleListFilter::Instance();
    if (mode == 4)
        filter->Build(0, 0, 0, 0);
    else if (mode == 6)
        filter->Build(0, 0, 1, 0);
    UIManager::Back();
}

void RoleListWindowModel::OnCloseClick()
{
    RoleListFilter* filter = RoleListFilter::Instance();
    if (mode == 4)
        filter->Build(0, 0, 0, 0);
    else if (mode == 6)
        filter->Build(0, 0, 1, 0);
    Win13Ctrl::Instance()->SaveFormations();
    UIManager::Back();
}

bool RoleListWindowModel::EmptyNoticeShown() const { return RoleListFilter::Instance()->GetCountB() == 0; }
} // namespace Game
