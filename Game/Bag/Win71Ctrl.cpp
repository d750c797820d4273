// The bag window's controller: its pages and page lists, the selection of the window-80 panels and
// the requests of the server's open messages.
#include "Game/Bag/Win71Ctrl.h"

#include "Game/Bag/BagPanelServices.h"
#include "Game/Bag/Win71View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/Containers.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(Win71Ctrl) {}
// The per-account reset is there from the start, whether or not the controller has been made yet.
[[maybe_unused]] static const bool gWin71AccountReset =
    (AccountResets::RegisterInstanceReset<Win71Ctrl>("Win71Ctrl", &Win71Ctrl::ResetEquipChanges), true);
// Tests start from a fresh controller with the seams.
[[maybe_unused]] const bool gWin71CtrlReset = (ReplySink::AddSeamReset(&Win71Ctrl::Release), true);

namespace
{
BagPanelServices* gBagPanelServices = nullptr;
}

void SetBagPanelServices(BagPanelServices* services) { gBagPanelServices = services; }
BagPanelServices* GetBagPanelServices() { return gBagPanelServices; }

namespace Win71CtrlParts
{
constexpr int32_t kSelectionFullText = 38239;
constexpr int32_t kNothingToSelectText = 21244;

void Notice(int32_t textId) { GameUtil::ShowMessage(GameText::GetText(textId), kMessageNotice); }

void NoteAdded(const System::Ref<System::String>& name)
{
    if (BagPanelServices* panels = GetBagPanelServices())
        panels->NoteItemAdded(name);
}

void NoteRemoved(const System::Ref<System::String>& name)
{
    if (BagPanelServices* panels = GetBagPanelServices())
        panels->NoteItemRemoved(name);
}

// The item's name in its quality colour.
System::Ref<System::String> QualityName(const ItemInfo& item)
{
    const ZorvoEngine::Color c = UIPalette::GetQualityColor(static_cast<QualityGrade>(item.GetQuality()));
    return GameText::ColorText(item.GetName(), c.r, c.g, c.b, c.a);
}

bool SameEntry(const ItemInfoRef& a, const ItemInfo& b) { return a && a->GetSlotId() == b.GetSlotId() && a->GetItemId() == b.GetItemId(); }

void MoveToFront(ItemInfoList& list, uint16_t slot)
{
    const ItemInfoRef record = GameUtil::GetBagItem(slot);
    list.erase(std::remove_if(list.begin(), list.end(), [slot](const ItemInfoRef& e) { return e->GetSlotId() == slot; }),
               list.end());
    list.insert(list.begin(), record);
}
} // namespace Win71CtrlParts

void Win71Ctrl::Init()
{
    selectedCell = -1;
    selectedSlot = 0xFFFF;
    win91Slot = 0xFFFF;
    win133Slot = 0xFFFF;
    m_EquipmentRows.clear();
    const System::Ref<System::List<ItemRow>> rows = ConfigTables::ItemRows().Get() ? ConfigTables::ListItemRows() : nullptr;
    if (!rows.Get())
        return;
    for (const ItemRow& row : *rows)
        if (row.kind >= 101 && row.kind <= 115)
            m_EquipmentRows.emplace_back(row.id, ItemFields::SetValue(row));
}

// ---- Pages and lists -----------------------------------------------------------------------------

void Win71Ctrl::OpenPage(int32_t which)
{
    if (which < 0 || which >= kPageCount)
        return;
    if (which == 0)
        UIManager::Navigate(71, {which});
    else
        UIManager::Open(71, {which});
}

bool Win71Ctrl::TryGetPageItem(int32_t i, ItemInfoRef& item) const { return TryCopyAt(pageItems, i, item); }

void Win71Ctrl::SetPageItem(int32_t i, const ItemInfoRef& item)
{
    if (i >= 0 && i < GetPageItemCount())
        pageItems[static_cast<size_t>(i)] = item;
}

bool Win71Ctrl::OpenWin91List(int32_t itemId, int32_t slotId)
{
    BagPanelServices* panels = GetBagPanelServices();
    pageItems = panels ? panels->BuildMaterialPicks(static_cast<uint16_t>(itemId)) : ItemInfoList{};
    if (slotId >= 0)
    {
        win91Slot = static_cast<uint16_t>(slotId);
        Win71CtrlParts::MoveToFront(pageItems, win91Slot);
        if (panels)
            panels->PinMaterialSlot(win91Slot);
    }
    if (pageItems.empty())
        return false;
    OpenPage(3);
    return true;
}

bool Win71Ctrl::OpenWin133List(int32_t itemId, int32_t excludedSlotId, int32_t pinnedSlotId)
{
    ItemInfoList list = GameUtil::FindItemsById(static_cast<uint16_t>(itemId));
    pageItems.clear();
    for (const ItemInfoRef& e : list)
        if (e->GetSlotId() != excludedSlotId && !e->IsAssigned() && e->GetBonusGrade() == 0 && e->GetUpgradeLevel() == 0)
            pageItems.push_back(e);
    std::stable_sort(pageItems.begin(), pageItems.end(),
                     [](const ItemInfoRef& a, const ItemInfoRef& b) { return a->GetPower() < b->GetPower(); });
    if (pinnedSlotId >= 0)
    {
        win133Slot = static_cast<uint16_t>(pinnedSlotId);
        Win71CtrlParts::MoveToFront(pageItems, win133Slot);
        if (BagPanelServices* panels = GetBagPanelServices())
            panels->PinUpgradeSlot(win133Slot);
    }
    if (pageItems.empty())
    {
        Win71CtrlParts::Notice(980016);
        return false;
    }
    OpenPage(4);
    return true;
}

void Win71Ctrl::OnServerOpenRequest(uint8_t type)
{
    if (type == 2)
        UIManager::Navigate(28, {0});
    else if (type == 1)
    {
        const MapRow map = ConfigTables::GetMapRow(PlayerData::Instance()->GetCurrentMapId());
        UIManager::Navigate(80, {255, 31, map.id});
    }
    else
        LogString("Win71Ctrl: open request " + std::to_string(type) + " has no window.");
}

// ---- Selection -------------------------------------------------------------------------------------

bool Win71Ctrl::IsSelected(const ItemInfo& item) const
{
    return std::any_of(sellSelection.begin(), sellSelection.end(), [&](const ItemInfoRef& e) { return Win71CtrlParts::SameEntry(e, item); });
}

bool Win71Ctrl::IsItemSelected(const ItemInfo& item) const { return IsSelected(item); }

void Win71Ctrl::RefreshSelectionViews()
{
    if (Win71View* view = Win71View::Find())
        view->RefreshList();
    if (BagPanelServices* panels = GetBagPanelServices())
        panels->RefreshSalePanel();
}

void Win71Ctrl::ToggleSelect(const ItemInfoRef& item, int32_t index)
{
    if (!item || index >= GetPageItemCount())
        return;
    if (ItemFields::IsEquipKind(item->GetKind()))
    {
        ToggleSelectSingle(item);
        return;
    }
    if (!IsSelected(*item))
    {
        AskSelectQuantity(item);
        return;
    }
    Win71CtrlParts::NoteRemoved(item->GetName());
    sellSelection.erase(std::remove_if(sellSelection.begin(), sellSelection.end(),
                                   [&](const ItemInfoRef& e) { return Win71CtrlParts::SameEntry(e, *item); }),
                    sellSelection.end());
    RefreshSelectionViews();
}

void Win71Ctrl::ToggleSelectSingle(const ItemInfoRef& item)
{
    if (IsSelected(*item))
    {
        Win71CtrlParts::NoteRemoved(item->GetName());
        sellSelection.erase(std::remove_if(sellSelection.begin(), sellSelection.end(),
                                       [&](const ItemInfoRef& e) { return Win71CtrlParts::SameEntry(e, *item); }),
                        sellSelection.end());
    }
    else if (static_cast<int32_t>(sellSelection.size()) < kMaxSelection)
    {
        Win71CtrlParts::NoteAdded(item->GetName());
        item->SetChosenCount(1);
        sellSelection.push_back(item);
    }
    else
        Win71CtrlParts::Notice(Win71CtrlParts::kSelectionFullText);
    RefreshSelectionViews();
}

void Win71Ctrl::AskSelectQuantity(const ItemInfoRef& item)
{
    if (item->GetStackCount() == 1)
    {
        ToggleSelectSingle(item);
        return;
    }
    if (static_cast<int32_t>(sellSelection.size()) >= kMaxSelection)
    {
        Win71CtrlParts::Notice(Win71CtrlParts::kSelectionFullText);
        return;
    }
    currentItem = item;
    const System::Ref<System::String> body =
        GameText::GetTextWith(36165, Win71CtrlParts::QualityName(*item), System::String::New(kQuantitySeparator),
                              item->GetStackCount());
    GameUtil::ShowSliderDialog(GameText::GetText(20501), body, 1, item->GetStackCount(), item->GetStackCount(),
                               System::String::Empty(), [](int32_t value) { Win71Ctrl::Instance()->AddCurrentToSelection(value); });
}

void Win71Ctrl::AddCurrentToSelection(int32_t count)
{
    if (!currentItem)
        return;
    if (static_cast<int32_t>(sellSelection.size()) >= kMaxSelection)
    {
        Win71CtrlParts::Notice(Win71CtrlParts::kSelectionFullText);
        return;
    }
    Win71CtrlParts::NoteAdded(currentItem->GetName());
    currentItem->SetChosenCount(static_cast<uint8_t>(count & 0xFF));
    sellSelection.push_back(currentItem);
    RefreshSelectionViews();
}

void Win71Ctrl::ToggleSelectAll(const ItemInfoList& items, bool byQuality, bool& allSelected)
{
    if (items.empty())
    {
        Win71CtrlParts::Notice(Win71CtrlParts::kNothingToSelectText);
        return;
    }
    if (!allSelected)
    {
        for (const ItemInfoRef& item : items)
        {
            if (IsSelected(*item))
                continue;
            if (static_cast<int32_t>(sellSelection.size()) >= kMaxSelection)
                break;
            item->SetChosenCount(ItemFields::IsEquipKind(item->GetKind()) ? 1 : item->GetStackCount());
            sellSelection.push_back(item);
        }
    }
    else if (byQuality)
    {
        const uint8_t quality = items.front()->GetQuality();
        sellSelection.erase(std::remove_if(sellSelection.begin(), sellSelection.end(),
                                       [quality](const ItemInfoRef& e) { return e->GetQuality() == quality; }),
                        sellSelection.end());
    }
    else
        for (const ItemInfoRef& item : items)
            sellSelection.erase(std::remove_if(sellSelection.begin(), sellSelection.end(),
                                           [&](const ItemInfoRef& e) { return Win71CtrlParts::SameEntry(e, *item); }),
                            sellSelection.end());
    allSelected = !allSelected;
    RefreshSelectionViews();
}

int32_t Win71Ctrl::GetSelectedCount() const
{
    int32_t sum = 0;
    for (const ItemInfoRef& e : sellSelection)
        sum += e->GetChosenCount();
    return sum;
}

uint32_t Win71Ctrl::GetSelectedValue() const
{
    uint32_t sum = 0;
    for (const ItemInfoRef& e : sellSelection)
        sum += ItemFields::IsEquipKind(e->GetKind()) ? e->GetUnitPrice() : e->GetUnitPrice() * e->GetChosenCount();
    return sum;
}
} // namespace Game
