#include "Game/Module4/Views/Win19Window.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(Mod4Sub40ItemCell)
{
    ZORVO_FIELDS(GAME_MOD4_SUB40_ITEM_CELL_FIELDS)
}
GAME_DEFINE_CLASS(Mod4Sub40View)
{
    ZORVO_FIELDS(GAME_MOD4_SUB40_VIEW_FIELDS)
    ZORVO_METHOD(Back);
    ZORVO_METHOD(ToggleRun);
    ZORVO_METHOD(StartPricedAction);
    ZORVO_METHOD(RequestRefresh);
}

void Mod4Sub40ItemCell::Fill(int32_t index)
{
    const Mod4Sub40ItemEntry* gained = Mod4Sub40Ctrl::Instance()->GetItem(index);
    if (!gained)
    {
        SetActive(cell.root, false);
        return;
    }
    entry = *gained;
    slotId = gained->slotId;
    SetActive(cell.root, true);
    ItemCellFiller::FillFromRow(cell, ConfigTables::GetItemRow(gained->itemId), static_cast<uint32_t>(gained->amount), false);
    const uint16_t slot = slotId;
    Listen(System::As<ZorvoEngine::UI::Button>(cell.button), [slot] {
        if (const ItemInfoRef item = GameUtil::GetBagItem(slot))
            GameUtil::ShowItemInfoTip(*item);
    });
}

Ref<String> Mod4Sub40View::GetWindowName() { return String::New(u"Wn019Run"); }

void Mod4Sub40View::OnShow(bool shown)
{
    if (shown)
        RefreshAll();
}

bool Mod4Sub40View::IsLive() const
{
    auto* self = const_cast<Mod4Sub40View*>(this);
    return !IsDead(self) && self->get_gameObject()->get_activeInHierarchy() && ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(self));
}

void Mod4Sub40View::RefreshAll()
{
    RefreshInfo();
    RefreshTime();
    RefreshList();
}

void Mod4Sub40View::RefreshInfo()
{
    const Mod4Sub40Ctrl* ctrl = Mod4Sub40Ctrl::Instance();
    SetText(stateText, GameText::GetText(ctrl->IsRunning() ? kRunningText : kStoppedText));
    SetActive(runningMark, ctrl->IsRunning());
    SetText(countText, String::New(std::to_string(ctrl->GetCount())));
    SetText(totalText1, ctrl->GetTotalText1());
    SetText(totalText2, ctrl->GetTotalText2());
    SetText(totalText3, ctrl->GetTotalText3());
    SetText(totalText4, ctrl->GetTotalText4());
    const MapRow map = ConfigTables::GetMapRow(ctrl->GetMapId());
    if (map.nameTextId == 0)
    {
        SetText(mapText, String::Empty());
        return;
    }
    const Ref<String> format = GameText::GetText(kMapText);
    SetText(mapText, String::IsNullOrEmpty(format) ? String::Empty()
                                                   : GameText::FillWith(format, GameText::GetText(static_cast<int32_t>(map.nameTextId))));
}

void Mod4Sub40View::RefreshTime() { SetText(elapsedText, Mod4Sub40Ctrl::Instance()->GetElapsedText()); }

void Mod4Sub40View::RefreshList()
{
    Mod4Sub40Ctrl* ctrl = Mod4Sub40Ctrl::Instance();
    const int32_t count = ctrl->GetItemCount();
    // "Nothing gained yet" only when the run gained nothing at all: neither an item nor any of the
    // totals written above the list.
    const bool gainedTotals = std::any_of(std::begin(ctrl->totals), std::end(ctrl->totals), [](uint32_t t) { return t != 0; });
    SetActive(emptyHint, count == 0 && !gainedTotals);
    if (IsDead(itemList.Get()))
        return;
    itemList->EnsureInitialized();
    itemList->SetGridCount(1, count);
    itemList->ScrollToItem(1, 0);
    itemList->RefreshItems();
}

void Mod4Sub40View::InitList()
{
    if (!IsDead(itemList.Get()))
        itemList->EnsureInitialized();
}

void Mod4Sub40View::Back() { UIManager::Back(); }

void Mod4Sub40View::ToggleRun() { Mod4Sub40Ctrl::Instance()->SendToggle(); }

void Mod4Sub40View::StartPricedAction() { Mod4Sub40Ctrl::Instance()->StartPricedAction(); }

void Mod4Sub40View::RequestRefresh() { Mod4Sub40Ctrl::Instance()->Refresh(); }

void Mod4Sub40View::OnPruneConfirmed(bool ok)
{
    if (!ok)
        return;
    Mod4Sub40Ctrl::Instance()->PruneItems();
    RequestRefresh();
}
} // namespace Game
