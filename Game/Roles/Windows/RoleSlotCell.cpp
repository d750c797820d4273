#include "Game/Roles/Windows/RoleSlotCell.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Roles/RoleDetailView.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win22View.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/GameUi.h"

namespace Game
{
GAME_DEFINE_CLASS(RoleStripCell)
{
    ZORVO_FIELDS(GAME_ROLE_STRIP_CELL_FIELDS)
}

void RoleSlotCell::Fill(int32_t position) const
{
    if (RoleDetailView* detail = RoleDetailView::Find(); detail && UIManager::IsShown(15))
    {
        detail->RegisterSlotObject(position, object);
        return;
    }
    if (Win22View* growth = Win22View::Find())
        growth->RegisterSlotObject(position, object);
}

void RewardEntryClick::operator()() const
{
    if (Kind() == 0)
        GameUtil::ShowItemTip(Id());
    else
        RoleListFilter::Instance()->OpenRolePicker(Id(), nullptr);
}
} // namespace Game
