#include "Game/BagWindows/Win71Pages.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/Bag/Win72Ctrl.h"
#include "Game/BagWindows/BagWidgets.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Module3/Win133Ctrl.h"
#include "Game/Module3/Win133View.h"
#include "Game/Module3/Win91Ctrl.h"
#include "Game/Module3/Win91View.h"
#include "Game/Module3Panels/Win126Ctrl.h"
#include "Game/Module3Panels/Win32Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Enums/EnumUtil.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <iterator>

namespace Game
{
namespace Win71PageParts
{
constexpr int32_t kBusyText = 20541;
constexpr int32_t kLevelTooLowText = 31845;
constexpr int32_t kNothingFoundText = 21244;
constexpr int32_t kNoOwnerText = 210632;
constexpr int32_t kPackTitleText = 28042;

int32_t Ceil4(int32_t x) { return (x + 3) / 4 * 4; }

ItemRow RowOf(const ItemInfo& item)
{
    ItemRow row;
    ConfigTables::TryGetItemRow(item.GetItemId(), row);
    return row;
}
bool Flag(const ItemRow& row, int32_t n) { return ItemFields::HasFlag(row, n); }

void Message(int32_t textId) { GameUtil::ShowMessage(GameText::GetText(textId), kMessageNotice); }

// A page action bound to a button, run only while the window lives.
template<class Page, class F>
std::function<void()> Later(Win71Window& window, Page* page, F f)
{
    System::WeakRef<Win71Window> weak = Ref<Win71Window>(&window);
    return [weak, page, f] {
        if (Ref<Win71Window> w = weak.Lock(); !IsDead(w.Get()))
            f(*page);
    };
}

// A cell's click: the window shows the index, the controller selects it, the cells refresh.
std::function<void()> SelectCell(Win71Window& window, int32_t index)
{
    System::WeakRef<Win71Window> weak = Ref<Win71Window>(&window);
    return [weak, index] {
        if (Ref<Win71Window> w = weak.Lock(); !IsDead(w.Get()))
        {
            w->ShowSelected(index);
            Win71Ctrl::Instance()->selectedCell = index;
            w->RefreshList();
        }
    };
}

// Step 6 of the pages' selection: a new record loses its mark, in the bag as on the page.
void ClearNewMark(Win71Window& window, const ItemInfoRef& item, int32_t index)
{
    if (!item->IsNew())
        return;
    item->SetNew(false);
    Inventory::Instance()->ClearNewMark(item);
    Win71Ctrl::Instance()->SetPageItem(index, item);
    window.RefreshList();
}

bool CombineHint(const ItemInfo& item)
{
    return item.GetBonusGrade() < GameConstants::kTopBonusGrade && Inventory::Instance()->HasFreeDuplicate(item.GetItemId(), item.GetKind());
}

// The bag and equipment pages' last steps of a selection: the new mark cleared, the combine marks
// shown by the hint (answered).
bool FinishSelection(Win71Window& window, const ItemInfoRef& item, int32_t index)
{
    ClearNewMark(window, item, index);
    const bool hint = CombineHint(*item);
    window.ShowCombineMarks(hint);
    return hint;
}

// The bag and equipment pages' panel: the record's parts, the three buttons by the row's flags and
// button 2's label; answers the row.
ItemRow FillFlagPanel(ItemDetailPanel& panel, const ItemInfo& item)
{
    const ItemRow row = RowOf(item);
    panel.FillCommon(item);
    panel.SetButtons(Flag(row, 5) || Flag(row, 8) || Flag(row, 9), Flag(row, 7) || Flag(row, 6), Flag(row, 4));
    panel.SetButton2Label(Flag(row, 7) ? 20337 : 20134);
    return row;
}

void Navigate(int32_t window, std::vector<int32_t> args = {}) { UIManager::Navigate(window, args); }

// Window 6's kind 168 path: window 126 with material 1 unless the item is window 32's first
// material.
void OpenWindow126(const ItemInfo& item)
{
    const bool other = item.GetItemId() != Win32Ctrl::Instance()->materialItemIds[0];
    Win126Ctrl::Instance()->OpenMenuWithMaterial(1, other ? 1 : 0);
}

ItemInfoRef PageItem(int32_t index)
{
    ItemInfoRef item;
    Win71Ctrl::Instance()->TryGetPageItem(index, item);
    return item;
}

// True, after the message that says why, for an item the bag page does not act on: one that is
// busy (flag 12), or one of kind 151 or above whose level is above the player's.
bool RefuseBagAction(const ItemInfo& item)
{
    if (Flag(RowOf(item), 12))
        Message(kBusyText);
    else if (PlayerData::Instance()->GetLevel() < item.GetRequiredLevel() && item.GetKind() >= 151)
        Message(kLevelTooLowText);
    else
        return false;
    return true;
}

// A row of a page whose cells show the page list's records in one form and select their index.
void FillSelectableRow(Win71Window& window, int32_t row, System::Array<ItemCell>& cells,
                       void (*fill)(ItemCell&, const ItemInfo&, bool))
{
    const int32_t selected = Win71Ctrl::Instance()->selectedCell;
    for (int32_t i = 0; i < cells.GetLength(); ++i)
    {
        ItemCell& cell = cells.Data()[i];
        const int32_t index = row * 4 + i;
        if (ItemInfoRef item = PageItem(index))
            fill(cell, *item, index == selected);
        else
            ItemCellFiller::Clear(cell);
        BagWidgets::OnClick(cell.button, SelectCell(window, index));
    }
}
} // namespace Win71PageParts

// ---- The pages' selection ---------------------------------------------------------------------------

ItemInfoRef Win71ListPage::Select(int32_t index)
{
    ItemInfoRef item = Win71PageParts::PageItem(index);
    if (!item)
    {
        m_HasSelection = false;
        m_CurrentIndex = -1;
        return nullptr;
    }
    if (index == m_CurrentIndex)
        return nullptr;
    m_CurrentIndex = index;
    m_HasSelection = true;
    return item;
}

ItemInfoRef Win71ListPage::SelectIntoPanel(int32_t index, ItemRow* row)
{
    ItemInfoRef item = Select(index);
    if (!item)
        return nullptr;
    const ItemRow shown = Win71PageParts::FillFlagPanel(m_Window.Panel(), *item);
    if (row)
        *row = shown;
    return item;
}

// ---- The bag page -------------------------------------------------------------------------------

int32_t Win71BagPage::GetCellCount()
{
    using Win71PageParts::Ceil4;
    const int32_t capacity = PlayerData::Instance()->GetExtraBagSlots();
    if (m_Category != 0)
    {
        const int32_t a = Win71Ctrl::Instance()->GetPageItemCount();
        if (a <= 16)
            return 20;
        return a <= capacity ? Ceil4(a) + 4 : Ceil4(a - capacity) + capacity + 4;
    }
    const int32_t t = Inventory::Instance()->GetCount();
    return capacity < t ? Ceil4(t - capacity) + capacity + 4 : capacity + 4;
}

void Win71BagPage::FillRow(int32_t row, System::Array<ItemCell>& cells)
{
    Win71Ctrl* ctrl = Win71Ctrl::Instance();
    const int32_t total = GetCellCount();
    const bool locked = PlayerData::Instance()->GetExtraBagSlots() < Inventory::Instance()->GetCount();
    for (int32_t i = 0; i < cells.GetLength(); ++i)
    {
        ItemCell& cell = cells.Data()[i];
        const int32_t index = row * 4 + i;
        if (ItemInfoRef item = Win71PageParts::PageItem(index))
            ItemCellFiller::FillBagCell(cell, *item, index == ctrl->selectedCell);
        else if (row + 1 >= total / 4)
        {
            ItemCellFiller::FillExpandCell(cell);
            BagWidgets::OnClick(cell.button, [] { Win71Ctrl::Instance()->AskExpandBag(); });
            continue;
        }
        else if (locked)
            ItemCellFiller::FillLockedCell(cell, String::New(GameConstants::kBagLockedSprite));
        else
            ItemCellFiller::Clear(cell);
        BagWidgets::OnClick(cell.button, Win71PageParts::SelectCell(m_Window, index));
    }
}

void Win71BagPage::ShowSelected(int32_t index)
{
    using namespace Win71PageParts;
    ItemRow row;
    ItemInfoRef item = SelectIntoPanel(index, &row);
    if (!item)
        return;
    ItemDetailPanel& panel = m_Window.Panel();
    Win71Ctrl* ctrl = Win71Ctrl::Instance();
    if (item->GetKind() == 154 && Flag(row, 5) && (ctrl->HasPlainFirstContent(*item) || ctrl->IsUnlockOwned(*item)))
        panel.SetButton1Label(21565);
    else
        panel.SetButton1Label(Flag(row, 5) ? 20133 : Flag(row, 8) ? 20336 : 20127);
    panel.SetPieceCount(*item);
    BagWidgets::OnClick(panel.button2, Later(m_Window, this, [item](Win71BagPage& p) { p.DetailSelected(item); }));
    BagWidgets::OnClick(panel.button1, Later(m_Window, this, [item](Win71BagPage& p) { p.UseSelected(item); }));
    BagWidgets::OnClick(panel.button3, Later(m_Window, this, [item](Win71BagPage& p) { p.PreviewSelected(item); }));
    m_CombineHint = FinishSelection(m_Window, item, index);
}

void Win71BagPage::UseSelected(const ItemInfoRef& item)
{
    using namespace Win71PageParts;
    if (RefuseBagAction(*item))
        return;
    if (ItemFields::IsEquipKind(item->GetKind()))
    {
        RoleListFilter::Instance()->ShowRoleDetail(0);
        return;
    }
    if (UseSpecialKind(item))
        return;
    Win71Ctrl::Instance()->UseItem(item);
    m_CurrentIndex = -1;
}

bool Win71BagPage::UseSpecialKind(const ItemInfoRef& item)
{
    using namespace Win71PageParts;
    Win71Ctrl* ctrl = Win71Ctrl::Instance();
    switch (item->GetKind())
    {
        case 151: Navigate(13, {1, 0}); return true;
        case 152: case 153: case 155: case 166: case 171: case 184: case 194: case 195: return false;
        case 154:
            if (!ctrl->IsUnlockOwned(*item) && !ctrl->HasPlainFirstContent(*item))
                return false;
            Navigate(127);
            return true;
        case 156:
        {
            RoleListFilter* roles = RoleListFilter::Instance();
            roles->Build(0, 0, 0, 0);
            const uint8_t role = roles->GetRoleIndexAt(0);
            roles->SetSelectedRole(role);
            Navigate(22, {1, role, 0});
            return true;
        }
        case 157: case 158: Win91Ctrl::Instance()->OpenWindow(); return true;
        case 117: case 159: case 160: case 169: case 172: case 177: case 178: case 179: case 183: case 186: case 187:
        case 188: case 189: case 190: case 191: case 193:
            Message(kBusyText);
            return true;
        case 161: case 163: Navigate(73); return true;
        case 162: case 164: case 180:
        {
            Close();
            const uint16_t unit = item->GetKind() == 162 ? 903 : item->GetKind() == 164 ? 603 : 50;
            PlayerData* player = PlayerData::Instance();
            const uint16_t scene = ConfigTables::GetMapRow(player->GetCurrentMapId()).id;
            player->WalkTo(scene, 1, unit, nullptr, true, 0, 0, 0, 0);
            return true;
        }
        case 165: Navigate(81); return true;
        case 167: Navigate(129); return true;
        case 168: OpenWindow126(*item); return true;
        case 170: return true;
        case 173: Navigate(125); return true;
        case 174: case 181: Navigate(27); return true;
        case 175: case 176: Navigate(25); return true;
        case 182: Navigate(105); return true;
        case 185: Navigate(26); return true;
        case 192: Navigate(13, {4, 3}); return true;
        case 196:
        {
            const uint32_t owner = Mod10Ctrl::Instance()->GetCurrentOwnerId();
            if (owner == 0 || owner != PlayerData::Instance()->GetPlayerId())
                Message(kNoOwnerText);
            else
                Navigate(14, {2});
            return true;
        }
        default: return false;
    }
}

void Win71BagPage::DetailSelected(const ItemInfoRef& item)
{
    using namespace Win71PageParts;
    if (RefuseBagAction(*item))
        return;
    if (ItemFields::IsEquipKind(item->GetKind()))
        m_Window.ShowEquipActions(item);
    else if (item->GetKind() == 168)
        OpenWindow126(*item);
}

void Win71BagPage::PreviewSelected(const ItemInfoRef& item)
{
    using namespace Win71PageParts;
    const ItemRow row = RowOf(*item);
    const ItemMainAttr* first = ItemFields::FirstContent(row);
    if (item->GetKind() == 194)
    {
        if (!first)
            return;
        Win89Ctrl* preview = Win89Ctrl::Instance();
        preview->SetItemsFromRewardGroup(ItemFields::ContentId(*first));
        preview->ShowItemList(GameText::GetText(kPackTitleText), item->GetUseText(), String::Empty());
    }
    else if (item->GetKind() == 116)
    {
        if (first && ItemFields::ContentType(*first) == 1)
            RoleListFilter::Instance()->OpenPicker(ItemFields::ContentId(*first), 1, nullptr);
    }
    else if (ItemFields::IsEquipKind(item->GetKind()))
        Win72Ctrl::Instance()->ShowForItem(1, *item);
}

void Win71BagPage::ShareToChat(const ItemInfoRef& item)
{
    if (Win71PageParts::Flag(Win71PageParts::RowOf(*item), 12))
        return Win71PageParts::Message(Win71PageParts::kBusyText);
    PlayerData* player = PlayerData::Instance();
    ChatCtrl* chat = ChatCtrl::Instance();
    chat->SendItemLink(chat->GetCurrentChannel(), 0, player->GetEquipRecord(item->GetSlotId()),
                       GameText::StripPadding(player->GetPlayerName()), false);
}

void Win71BagPage::Show()
{
    Mod3Sub30Ctrl::Instance()->QueryOne(11, nullptr, 0, 0);
    m_Window.ApplyPanelFlags(kFlags);
    m_Window.ShowFragmentMark(Inventory::Instance()->HasUsableKind116());
    Win71Ctrl* ctrl = Win71Ctrl::Instance();
    ctrl->SetPageItems(Inventory::Instance()->BuildBagList(m_Category));
    m_Window.HighlightTabButton(m_Category);
    m_Window.UpdateGrid();
    m_Window.UpdateCountText();
    m_Window.ShowFlagG(m_Category == 0 && !Mod19Sub1Ctrl::Instance()->IsActive());
    m_CurrentIndex = -1;
    if (ctrl->selectedCell == -1)
    {
        if (ctrl->GetPageItemCount() == 0)
            m_Window.ClearSelection();
        else
        {
            ctrl->selectedCell = 0;
            m_Window.ShowSelected(0);
        }
        m_Window.ScrollToCell(0);
    }
    else
    {
        m_Window.ShowSelected(ctrl->selectedCell);
        m_Window.ScrollToCell(ctrl->selectedCell);
    }
    m_Window.Panel().SetLinkCallback(Win71PageParts::Later(m_Window, this, [](Win71BagPage& p) { p.Close(); }));
}

void Win71BagPage::OnTabClicked(const Ref<ZorvoEngine::GameObject>& tab)
{
    const int32_t t = EnumCore::NameToIndex8(IsDead(tab.Get()) ? String::Empty() : tab->get_name());
    if (t == m_Category)
        return;
    ItemInfoList list = Inventory::Instance()->BuildBagList(t);
    if (list.empty())
    {
        m_CurrentIndex = -1;
        return Win71PageParts::Message(Win71PageParts::kNothingFoundText);
    }
    ShowCategory(t, std::move(list));
}

void Win71BagPage::SelectTab(int32_t tab)
{
    if (tab < 0 || tab >= static_cast<int32_t>(std::size(kTabLabels)) - 1)
        return;
    ShowCategory(tab, Inventory::Instance()->BuildBagList(tab));
}

void Win71BagPage::ShowCategory(int32_t t, ItemInfoList list)
{
    m_Category = t;
    Win71Ctrl* ctrl = Win71Ctrl::Instance();
    ctrl->SetPageItems(std::move(list));
    m_Window.ShowFlagF(t == 1);
    m_Window.ShowFlagG(t == 0 && !Mod19Sub1Ctrl::Instance()->IsActive());
    if (m_Window.SideTabsOpen())
        m_Window.ToggleSideTabs();
    m_Window.HighlightTabButton(t);
    m_Window.ClearSelection();
    if (ctrl->GetPageItemCount() > 0)
    {
        ctrl->selectedCell = 0;
        m_CurrentIndex = -1;
        m_Window.ShowSelected(0);
    }
    m_Window.UpdateGrid();
    m_Window.ScrollToCell(0);
    m_Window.UpdateCountText();
}

void Win71BagPage::ApplyTabLabels() { m_Window.SetTabButtonLabels(kTabLabels, 7); }

void Win71BagPage::ReloadList()
{
    Win71Ctrl::Instance()->SetPageItems(Inventory::Instance()->BuildBagList(m_Category));
    m_Window.HighlightTabButton(m_Category);
}

void Win71BagPage::Close()
{
    UIManager::Back();
    Win71Ctrl::Instance()->selectedCell = -1;
    Inventory::Instance()->ClearAllNewMarks();
    m_Category = 0;
    m_CurrentIndex = -1;
}

void Win71BagPage::StepAway() { UIManager::Back(); }

// ---- The equipment candidate page ------------------------------------------------------------

int32_t Win71EquipPage::GetCellCount() { return Win71Ctrl::Instance()->GetPageItemCount(); }

void Win71EquipPage::ReloadList()
{
    Win71Ctrl* ctrl = Win71Ctrl::Instance();
    ctrl->SetPageItems(Inventory::Instance()->BuildCandidateList(ctrl->GetAllowedWeaponKinds(), Win71Ctrl::GetSlotKind(ctrl->position),
                                                                 ctrl->selectedSlot, ctrl->GetRoleLevel()));
}

void Win71EquipPage::FillRow(int32_t row, System::Array<ItemCell>& cells)
{
    Win71PageParts::FillSelectableRow(m_Window, row, cells, &ItemCellFiller::FillCandidateCell);
}

bool Win71EquipPage::RoleBelow(const ItemInfo& item) const
{
    return PlayerData::Instance()->GetRole(Win71Ctrl::Instance()->roleIndex).level < item.GetRequiredLevel();
}

void Win71EquipPage::ColourButton1(bool below)
{
    ItemDetailPanel& panel = m_Window.Panel();
    const ZorvoEngine::Color colour = below ? BagWidgets::kGrey : BagWidgets::kWhite;
    if (!IsDead(panel.button1.Get()))
        BagWidgets::SetColour(panel.button1->get_image(), colour);
    BagWidgets::SetColour(panel.button1Label, colour);
    BagWidgets::SetColour(panel.requiredLevel, below ? BagWidgets::kRed : BagWidgets::kBrown);
    BagWidgets::SetInteractable(panel.button1, !below);
}

void Win71EquipPage::ShowSelected(int32_t index)
{
    using namespace Win71PageParts;
    ItemInfoRef item = SelectIntoPanel(index);
    if (!item)
        return;
    ItemDetailPanel& panel = m_Window.Panel();
    panel.SetButton1Label(item->GetSlotId() == Win71Ctrl::Instance()->selectedSlot ? 20339 : 20127);
    panel.SetPieceCount(*item);
    BagWidgets::OnClick(panel.button1, Later(m_Window, this, [item](Win71EquipPage& p) { p.EquipSelected(item); }));
    BagWidgets::OnClick(panel.button3, Later(m_Window, this, [item](Win71EquipPage& p) { p.ShowInWindow72(item); }));
    BagWidgets::OnClick(panel.button2, Later(m_Window, this, [item](Win71EquipPage& p) { p.ShowActions(item); }));
    ColourButton1(RoleBelow(*item));
    m_CombineHint = FinishSelection(m_Window, item, index);
}

void Win71EquipPage::EquipSelected(const ItemInfoRef& item)
{
    if (Win71PageParts::Flag(Win71PageParts::RowOf(*item), 12))
        return Win71PageParts::Message(Win71PageParts::kBusyText);
    if (RoleBelow(*item))
        return;
    // Staged as a change of the position (the edit flag set), so that leaving the role window sends it.
    Win71Ctrl* ctrl = Win71Ctrl::Instance();
    ctrl->StageEquip(ctrl->selectedSlot, ctrl->roleIndex, ctrl->position, item);
    Close();
}

void Win71EquipPage::ShowInWindow72(const ItemInfoRef& item)
{
    if (ItemFields::IsEquipKind(item->GetKind()))
        Win72Ctrl::Instance()->ShowForItem(1, *item);
}

void Win71EquipPage::ShowActions(const ItemInfoRef& item)
{
    if (Win71PageParts::Flag(Win71PageParts::RowOf(*item), 12))
        return Win71PageParts::Message(Win71PageParts::kBusyText);
    if (!ItemFields::IsEquipKind(item->GetKind()))
        return;
    Win71Ctrl::Instance()->FlushEquipChanges();
    m_Window.ShowEquipActions(item);
}

void Win71EquipPage::Show()
{
    m_Window.ApplyPanelFlags(kFlags);
    m_Window.UpdateGrid();
    m_Window.ScrollToCell(0);
    ReloadList();
    m_Window.UpdateGrid();
    m_CurrentIndex = -1;
    m_Window.ShowSelected(0);
    Win71Ctrl::Instance()->selectedCell = 0;
    m_Window.RefreshList();
    m_Window.Panel().SetLinkCallback(Win71PageParts::Later(m_Window, this, [](Win71EquipPage& p) { p.Close(); }));
}

void Win71EquipPage::Close()
{
    UIManager::Close(Win71Window::kWindowId);
    Win71Ctrl* ctrl = Win71Ctrl::Instance();
    ctrl->selectedCell = -1;
    ctrl->selectedSlot = 0xFFFF;
    m_CurrentIndex = -1;
    RoleListFilter::RefreshWin15View();
    ColourButton1(false);
}

// ---- The window-80 selection page ----------------------------------------------------------------

int32_t Win71SelectPage::GetCellCount() { return Inventory::Instance()->GetCount(); }

void Win71SelectPage::ReloadList() { Win71Ctrl::Instance()->SetPageItems(Inventory::Instance()->BuildSellableList()); }

void Win71SelectPage::FillRow(int32_t row, System::Array<ItemCell>& cells)
{
    for (int32_t i = 0; i < cells.GetLength(); ++i)
    {
        ItemCell& cell = cells.Data()[i];
        const int32_t index = row * 4 + i;
        ItemInfoRef item = Win71PageParts::PageItem(index);
        if (item)
            ItemCellFiller::FillSelectCell(cell, *item);
        else
            ItemCellFiller::Clear(cell);
        System::WeakRef<Win71Window> weak = Ref<Win71Window>(&m_Window);
        BagWidgets::OnClick(cell.button, [weak, index, item] {
            Ref<Win71Window> w = weak.Lock();
            if (IsDead(w.Get()))
                return;
            w->ShowSelected(index);
            if (item)
                Win71Ctrl::Instance()->ToggleSelect(item, index);
        });
    }
}

void Win71SelectPage::ShowSelected(int32_t index)
{
    ItemInfoRef item = Select(index);
    if (!item)
        return;
    Win71PageParts::ClearNewMark(m_Window, item, index);
}

void Win71SelectPage::Show()
{
    m_Window.ApplyPanelFlags(kFlags);
    ReloadList();
    m_Window.UpdateGrid();
    m_Window.ScrollToCell(0);
}

void Win71SelectPage::Close()
{
    UIManager::Close(Win71Window::kWindowId);
    m_CurrentIndex = -1;
}

// ---- The pick pages ----------------------------------------------------------------------------

int32_t Win71PickPage::GetCellCount() { return Win71Ctrl::Instance()->GetPageItemCount(); }

void Win71PickPage::FillRow(int32_t row, System::Array<ItemCell>& cells)
{
    Win71PageParts::FillSelectableRow(m_Window, row, cells, &ItemCellFiller::FillPickCell);
}

void Win71PickPage::ShowSelected(int32_t index)
{
    ItemInfoRef item = Select(index);
    if (!item)
        return;
    SlotOfPage() = item->GetSlotId();
    ItemDetailPanel& panel = m_Window.Panel();
    panel.FillCommon(*item);
    panel.SetButtons(true, false, false);
    panel.SetButton1Label(kConfirmText);
    BagWidgets::OnClick(panel.button1, Win71PageParts::Later(m_Window, this, [](Win71PickPage& p) { p.Confirm(); }));
    panel.SetPieceCount(*item);
    Win71PageParts::ClearNewMark(m_Window, item, index);
}

void Win71PickPage::Confirm()
{
    UIManager::Close(Win71Window::kWindowId);
    HandOver(SlotOfPage());
    Win71Ctrl::Instance()->selectedCell = -1;
    m_CurrentIndex = -1;
}

void Win71PickPage::Show()
{
    m_Window.ApplyPanelFlags(kFlags);
    m_Window.UpdateGrid();
    m_Window.ScrollToCell(0);
    m_CurrentIndex = -1;
    m_Window.ShowSelected(0);
    Win71Ctrl::Instance()->selectedCell = 0;
    m_Window.RefreshList();
}

void Win71PickPage::Close()
{
    UIManager::Close(Win71Window::kWindowId);
    Win71Ctrl::Instance()->selectedCell = -1;
    m_CurrentIndex = -1;
}

uint16_t& Win71PickPage91::SlotOfPage() { return Win71Ctrl::Instance()->win91Slot; }
void Win71PickPage91::HandOver(uint16_t slot)
{
    if (Win91View* view = Win91View::Find())
        view->SetPinnedSlot(slot);
}
uint16_t& Win71PickPage133::SlotOfPage() { return Win71Ctrl::Instance()->win133Slot; }
void Win71PickPage133::HandOver(uint16_t slot)
{
    if (Win133View* view = Win133View::Find())
        view->SetPinnedSlot(slot);
}
} // namespace Game
