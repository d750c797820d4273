#include "Game/Roles/Windows/RoleCardModel.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/UI/GameUi.h"

namespace Game
{
void RoleCardModel::Open(const std::vector<int32_t>& params)
{
    const RoleListFilter* filter = RoleListFilter::Instance();
    source = params.empty() ? 0 : params[0];
    currentTab = 0;
    if (source == 1)
    {
        filter->GetPickerRecords(role, detail, items);
    }
    else if (source == 0)
    {
        if (detail.power != 0)
            detail = NewRecord<RoleDetailRecord>();
        contextRoleId = static_cast<uint16_t>(filter->GetPickerContext());
    }
}

uint16_t RoleCardModel::ShownRoleId() const
{
    return source == 1 ? role.roleId : source == 0 ? contextRoleId : uint16_t{0};
}

uint16_t RoleCardModel::ShownLevel() const { return source == 1 ? role.level : uint16_t{1}; }

uint8_t RoleCardModel::ShownStar() const
{
    if (source == 1)
        return RoleFields::Star(role);
    return static_cast<uint8_t>(RoleFields::Grade(ConfigTables::GetRoleRow(ShownRoleId())) + 1);
}

uint16_t RoleCardModel::GetCardAction(int32_t k) const
{
    if (source == 1)
        return RoleFields::ActionAt(role, k + 2).skillId;
    if (source == 0)
        return RoleFields::ListedAction(ConfigTables::GetRoleRow(contextRoleId), k);
    return 0;
}

uint16_t RoleCardModel::GetCardActionLevel(int32_t k) const
{
    // The level of the same pair as the action (the first two pairs are the base actions).
    if (source == 1)
        return RoleFields::ActionAt(role, k + 2).skillLevel;
    return source == 0 ? uint16_t{1} : uint16_t{0};
}

int32_t RoleCardModel::CloseButtonText() const
{
    return RoleListFilter::Instance()->pickerFlag != 0 ? kTextCloseWithFlag : kTextClose;
}

void RoleCardModel::OnTabClick(int32_t tab)
{
    if (tab >= 0 && tab <= 2)
        currentTab = tab;
}

void RoleCardModel::OnActionClick(int32_t button)
{
    int32_t id = 0, level = 0;
    if (button == 0 || button == 1)
    {
        id = RoleFields::BaseAction(ConfigTables::GetRoleRow(ShownRoleId()), button);
        level = 1;
    }
    else if (button >= 2 && button <= 4)
    {
        id = GetCardAction(button - 2);
        level = GetCardActionLevel(button - 2);
    }
    RoleListFilter::OpenActionInfo(0, id, level);
}

void RoleCardModel::OnCloseClick()
{
    const RoleListFilter* filter = RoleListFilter::Instance();
    // A picker is navigated to or opened over its window, and a role's view opened over any: the
    // card goes the way it came, so a card opened over another window does not close that one.
    if (filter->pickerMode != 0)
    {
        UIManager::Dismiss(kWindowId);
        return;
    }
    UIManager::Close(kWindowId);
    filter->InvokePickerCallback();
}
} // namespace Game
