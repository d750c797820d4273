#include "Game/Module3Panels/Views/GiveUpWindow.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Bag/Inventory.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Player/SpendRule.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Module3/Views/WidgetHelpers.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"

#include <algorithm>
#include <cstring>

namespace Game
{
using namespace ViewWidgets;
using namespace Module3Widgets;
using namespace TextArgs;

GAME_DEFINE_SERIALIZABLE_STRUCT(Win18TabGroup, "Win18TabGroup", GAME_WIN18_TAB_GROUP_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Win18CurrencyGroup, "Win18CurrencyGroup", GAME_WIN18_CURRENCY_GROUP_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Win18GridSlot, "Win18GridSlot", GAME_WIN18_GRID_SLOT_FIELDS)
GAME_DEFINE_CLASS(Win18ListCell) { ZORVO_FIELDS(GAME_WIN18_LIST_CELL_FIELDS) }
GAME_DEFINE_CLASS(Win18GridRowCell) { ZORVO_FIELDS(GAME_WIN18_GRID_ROW_CELL_FIELDS) }
GAME_DEFINE_CLASS(GiveUpWindow)
{
    ZORVO_FIELDS(GAME_GIVE_UP_WINDOW_FIELDS)
    ZORVO_METHOD(OnTabClicked);
    ZORVO_METHOD(OnAutoSelectButton);
    ZORVO_METHOD(OnConfirmButton);
    ZORVO_METHOD(OnClose);
    ZORVO_METHOD(OnBack);
}

void RegisterGiveUpWindowScripts()
{
    Win18TabGroup::StaticClass();
    Win18CurrencyGroup::StaticClass();
    Win18GridSlot::StaticClass();
    Win18ListCell::StaticClass();
    Win18GridRowCell::StaticClass();
    GiveUpWindow::StaticClass();
}

namespace
{
constexpr Color Bytes(float r, float g, float b) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
const Color kTabOff = Bytes(153, 153, 153);
const Color kTabOnBack = Bytes(245, 245, 245);
const Color kTabOnLabel = Bytes(255, 232, 193);
const Color kPicked = Bytes(255, 255, 255);
const Color kUnpicked = Bytes(155, 140, 109);
constexpr int32_t kTabTexts[3] = {20488, 20127, 21068};

Ref<GiveUpWindow> View() { return UIManager::GetWindowAs<GiveUpWindow>(GiveUpWindow::kWindowId); }
Ref<String> Decimal(uint64_t n) { return String::New(std::to_string(n)); }
Win18Ctrl* Ctrl() { return Win18Ctrl::Instance(); }
} // namespace

// ---- Cells --------------------------------------------------------------------------------------

void Win18ListCell::SetIndex(int32_t index)
{
    if (Ref<GiveUpWindow> view = View(); !IsDead(view.Get()) && view->CurrentPanel())
        view->CurrentPanel()->FillListCell(index, *this);
}

void Win18GridRowCell::SetIndex(int32_t row)
{
    if (Ref<GiveUpWindow> view = View(); !IsDead(view.Get()) && view->CurrentPanel())
        view->CurrentPanel()->FillGridRow(row, slots);
}

// ---- The page panels' shared steps --------------------------------------------------------------

void Win18PagePanel::ShowAmounts()
{
    uint32_t amounts[2] = {Amount(0), Amount(1)};
    m_Window.SetCurrencyAmounts(amounts, 2);
}

void Win18PagePanel::ShowLists()
{
    m_Window.SetMainListCount(EntryCount());
    m_Window.SetupSelectedGrid();
    m_Window.ScrollMainList(0);
}

void Win18PagePanel::ShowTotals()
{
    uint32_t first = 0;
    uint32_t second = 0;
    ComputeTotals(first, second);
    m_Window.SetTotals(first, second);
}

void Win18PagePanel::DrawState()
{
    ShowAmounts();
    ShowTotals();
    m_Window.RefreshMainList();
    m_Window.RefreshSelectedGrid();
}

void Win18PagePanel::Show()
{
    Win18Ctrl* ctrl = Ctrl();
    ctrl->page = Page();
    m_Window.HighlightTab(ctrl->page);
    m_Window.SetSections(2);
    m_Window.SetHeader(21383);
    m_Window.SetListCaption(21384);
    m_Window.SetTotalsCaption(21385);
    m_Window.SetButtonCaptions(20349, 21386);
    m_Window.SetTotals(0, 0);
    m_Window.SetTotalIcons(IconIds());
    m_Window.SetCurrencyIcons(IconIds(), 2);
    ShowAmounts();
    BuildList();
    ShowLists();
    m_Window.SetEmptyHint(EntryCount() == 0, EmptyHintText());
}

void Win18PagePanel::Refresh()
{
    Ctrl()->ClearSelection();
    ShowAmounts();
    ShowTotals();
    BuildList();
    ShowLists();
    // A give-up that took the last entry leaves the list empty: it says so, as an empty page does.
    m_Window.SetEmptyHint(EntryCount() == 0, EmptyHintText());
}

void Win18PagePanel::Close()
{
    Ctrl()->ClearSelection();
    UIManager::Back();
}

void Win18PagePanel::OnTabClicked(const Ref<GameObject>& tab)
{
    int32_t page = 0;
    if (!IsDead(tab.Get()))
    {
        const std::string name = tab->get_name()->ToUtf8();
        for (int32_t i = 0; i < 3; ++i)
            if (name == kTabNames[i])
                page = i;
    }
    Win18Ctrl* ctrl = Ctrl();
    if (page == ctrl->page)
        return;
    // The slots tab is a way into the shop, not a page: the page on screen stays the one the way
    // back from the shop brings this window on.
    if (page == Win18Ctrl::kSlotsPage)
    {
        Win18Ctrl::RequestShopSlots();
        return;
    }
    ctrl->page = page;
    m_Window.HighlightTab(page);
    ctrl->ClearSelection();
    m_Window.ShowPage();
}

void Win18PagePanel::ApplyTabLabels() { m_Window.SetTabLabels(kTabTexts, 3); }

void Win18PagePanel::AfterSelectionChanged()
{
    ShowTotals();
    m_Window.RefreshMainList();
    m_Window.RefreshSelectedGrid();
}

void Win18PagePanel::AutoSelect()
{
    if (EntryCount() == 0)
    {
        NoticeText(EmptyListText());
        return;
    }
    BeforePicks();
    Win18Ctrl* ctrl = Ctrl();
    const int32_t before = ctrl->GetSelectionCount();
    for (int32_t position = 0; position < EntryCount() && ctrl->GetSelectionCount() < kMaxSelected; ++position)
        if (!ctrl->IsSelected(position) && Pickable(position))
            ctrl->ToggleSelection(position);
    // Nothing left to pick (ten picked, or every entry listed): the button says so rather than
    // doing nothing.
    if (ctrl->GetSelectionCount() == before)
    {
        // Some are left that cannot be picked: the rule that refuses the first of them says why.
        for (int32_t position = 0; before < kMaxSelected && position < EntryCount(); ++position)
            if (!ctrl->IsSelected(position) && !Pickable(position))
            {
                Spend::MaySpend(PickAsk(position));
                return;
            }
        NoticeText(before >= kMaxSelected ? 21505 : kAllPickedText);
        return;
    }
    AfterSelectionChanged();
}

void Win18PagePanel::SelectAt(int32_t position)
{
    Win18Ctrl* ctrl = Ctrl();
    if (ctrl->GetSelectionCount() >= kMaxSelected && !ctrl->IsSelected(position))
    {
        NoticeText(21505);
        return;
    }
    BeforePicks();
    if (!ctrl->IsSelected(position))
        if (const Spend::Ask ask = PickAsk(position); !Spend::MaySpend(ask))
            return;
    ctrl->lastPosition = position;
    ctrl->ToggleSelection(position);
    AfterSelectionChanged();
}

void Win18PagePanel::ShowPickable(Win18ListCell& cell, int32_t position) const
{
    // Drawn faded while it still takes the tap, which says why it cannot be picked.
    if (!IsDead(cell.selectButton.Get()))
        Game::Ui::ShowRefusing(cell.selectButton, !Pickable(position));
}

void Win18PagePanel::RemoveAt(int32_t selectionIndex)
{
    Win18Ctrl* ctrl = Ctrl();
    if (selectionIndex < 0 || selectionIndex >= ctrl->GetSelectionCount())
        return;
    const int32_t a = ctrl->GetSelectedAt(selectionIndex);
    if (!ctrl->IsSelected(a))
        return;
    ctrl->lastPosition = a;
    ctrl->Deselect(a);
    AfterSelectionChanged();
}

void Win18PagePanel::BindCellButtons(Win18ListCell& cell, int32_t position)
{
    Listen(cell.selectButton, [position] {
        if (Ref<GiveUpWindow> view = View(); !IsDead(view.Get()) && view->CurrentPanel())
            view->CurrentPanel()->SelectAt(position);
    });
    const int32_t page = Page();
    Listen(cell.infoButton, [position, page] {
        if (page == 0)
        {
            const uint8_t index = RoleListFilter::Instance()->GetRoleIndexAt(position);
            if (index == RoleListFilter::kNoRole)
                return;
            PlayerData* player = PlayerData::Instance();
            const RoleDetailRecord detail = player->GetRoleDetail(index);
            const int32_t n = detail.equipSlots.Get() ? detail.equipSlots->GetLength() : 0;
            Ref<System::Array<EquipRecord>> equipment = System::Array<EquipRecord>::New(n);
            for (int32_t i = 0; i < n; ++i)
                if (const uint16_t slot = (*detail.equipSlots)[i]; slot != 0xFFFF)
                    equipment->Data()[i] = player->GetEquipRecord(slot);
            RoleListFilter::Instance()->OpenPickerForRecord(player->GetRole(index), detail, Ref<System::Object>(equipment.Get()), 0);
            return;
        }
        ItemInfoRef item;
        if (Win18Ctrl::Instance()->TryGetItem(position, item) && item)
            GameUtil::ShowItemInfoTip(*item);
    });
}

// ---- The roles page -----------------------------------------------------------------------------

namespace
{
constexpr uint16_t kRoleIcons[2] = {16, 49};
constexpr uint16_t kItemIcons[2] = {42, 49};
} // namespace

const uint16_t* Win18RolesPanel::IconIds() const { return kRoleIcons; }
// Each amount is the resource its icon stands for.
uint32_t Win18RolesPanel::Amount(int32_t i) const { return GameUtil::GetResourceAmount(kRoleIcons[i]); }
void Win18RolesPanel::BuildSharedList() { RoleListFilter::Instance()->Build(0, 1, 1, 1); }

void Win18RolesPanel::BuildList()
{
    BuildSharedList();
    const RoleListFilter* roles = RoleListFilter::Instance();
    m_RoleIndexes.clear();
    for (int32_t i = 0; i < roles->GetCount(); ++i)
        m_RoleIndexes.push_back(roles->GetRoleIndexAt(i));
}

int32_t Win18RolesPanel::EntryCount() const { return static_cast<int32_t>(m_RoleIndexes.size()); }

uint8_t Win18RolesPanel::RoleAt(int32_t position) const
{
    return position < 0 || position >= EntryCount() ? RoleListFilter::kNoRole : m_RoleIndexes[static_cast<size_t>(position)];
}

void Win18RolesPanel::ComputeTotals(uint32_t& first, uint32_t& second) const
{
    const Win18Ctrl* ctrl = Ctrl();
    PlayerData* player = PlayerData::Instance();
    for (int32_t i = 0; i < ctrl->GetSelectionCount(); ++i)
    {
        const uint8_t index = RoleAt(ctrl->GetSelectedAt(i));
        if (index == RoleListFilter::kNoRole)
            continue;
        const RoleRecord role = player->GetRole(index);
        const RoleRow row = ConfigTables::GetRoleRow(role.roleId);
        first += Win18Ctrl::GetExperienceRefund(role.level);
        second += static_cast<uint32_t>(std::max(0, ctrl->GetGradeRefund(row.grade, role.rank)));
    }
}

void Win18RolesPanel::Confirm()
{
    Win18Ctrl* ctrl = Ctrl();
    if (EntryCount() == 0)
    {
        NoticeText(21503);
        return;
    }
    if (ctrl->GetSelectionCount() == 0)
    {
        NoticeText(21504);
        return;
    }
    // A general in the formation cannot go: said before the request, which the server would refuse.
    Spend::Ask ask;
    for (int32_t i = 0; i < ctrl->GetSelectionCount(); ++i)
        if (const uint8_t index = RoleAt(ctrl->GetSelectedAt(i)); index != RoleListFilter::kNoRole)
            ask.givesUpRoles.push_back(index);
    if (!Spend::MaySpend(ask))
        return;
    BuildSharedList();
    if (ctrl->AllSelectedRolesReleasable())
    {
        ctrl->SendReleaseRoles();
        return;
    }
    GameUtil::ShowDialog3(Text(20182), Text(28046), Text(20002), nullptr, Text(20001), [] {
        BuildSharedList();
        Win18Ctrl::Instance()->OnReleaseRolesConfirmed();
    }, 4);
}

Spend::Ask Win18RolesPanel::PickAsk(int32_t position) const
{
    Spend::Ask ask;
    if (const uint8_t index = RoleAt(position); index != RoleListFilter::kNoRole)
        ask.givesUpRoles.push_back(index);
    return ask;
}

void Win18RolesPanel::FillListCell(int32_t position, Win18ListCell& cell)
{
    m_CellPosition = position;
    const uint8_t index = position < EntryCount() ? RoleAt(position) : RoleListFilter::kNoRole;
    ShowPickable(cell, position);
    if (index == RoleListFilter::kNoRole)
    {
        SetActive(cell.contentRoot, false);
        BindCellButtons(cell, position);
        return;
    }
    PlayerData* player = PlayerData::Instance();
    const RoleRecord role = player->GetRole(index);
    const RoleRow row = ConfigTables::GetRoleRow(role.roleId);
    SetActive(cell.contentRoot, true);
    SetActive(ObjectOf(cell.badgeImage), true);
    SetOverride(cell.iconImage, GameUtil::GetRoleIcon(role.roleId));
    SetColour(Ref<ZorvoEngine::UI::Graphic>(cell.nameText.Get()), GameUtil::GetRoleGradeColor(row.grade));
    SetOverride(cell.badgeImage, GameUtil::GetOffsetSprite(role.rank));
    // The level with the experience over the level's own (0 when that is 0).
    const uint32_t levelExp = ConfigTables::GetLevelRow(role.level).threshold2;
    SetText(cell.levelText, Text(20757, role.level, levelExp == 0 ? 0u : role.exp / levelExp));
    SetOverride(cell.frameImage, GameUtil::GetQualitySprite(row.grade + 1));
    SetColour(cell.tintGraphic, Ctrl()->IsSelected(position) ? kPicked : kUnpicked);
    SetActive(cell.markerObject, !Win18Ctrl::IsPlainRole(index));
    SetText(cell.nameText, index == 0 ? player->GetPlayerName() : Text(static_cast<int32_t>(row.nameTextId)));
    BindCellButtons(cell, position);
}

void Win18RolesPanel::FillGridRow(int32_t row, const Ref<System::Array<Win18GridSlot>>& slots)
{
    const Win18Ctrl* ctrl = Ctrl();
    PlayerData* player = PlayerData::Instance();
    for (int32_t i = 0; slots.Get() && i < GiveUpWindow::kGridPerRow && i < slots->GetLength(); ++i)
    {
        Win18GridSlot& slot = slots->Data()[i];
        m_GridPosition = row * GiveUpWindow::kGridPerRow + i;
        const uint8_t index = m_GridPosition < ctrl->GetSelectionCount() ? RoleAt(ctrl->GetSelectedAt(m_GridPosition)) : RoleListFilter::kNoRole;
        SetActive(slot.hiddenObject, false);
        SetActive(slot.shownObject, true);
        const bool present = index != RoleListFilter::kNoRole;
        SetActive(ObjectOf(slot.iconImage), present);
        SetActive(ObjectOf(slot.nameText), false);
        SetActive(ObjectOf(slot.levelText), present);
        SetActive(ObjectOf(slot.badgeImage), present);
        if (present)
        {
            const RoleRecord role = player->GetRole(index);
            const RoleRow rowData = ConfigTables::GetRoleRow(role.roleId);
            SetOverride(slot.iconImage, GameUtil::GetRoleIcon(role.roleId));
            // Text 20008 is the level line the other windows share, a composite format.
            SetText(slot.levelText, GameText::GetTextWith(20008, int32_t{role.level}));
            SetActive(slot.markerObject, !Win18Ctrl::IsPlainRole(index));
            SetOverride(slot.badgeImage, GameUtil::GetOffsetSprite(role.rank));
            SetOverride(slot.frameImage, GameUtil::GetQualitySprite(rowData.grade + 1));
            if (!IsDead(slot.slotButton.Get()))
                Game::Ui::ShowAsPlain(slot.slotButton, false);
        }
        else
        {
            SetActive(slot.markerObject, false);
            SetOverride(slot.frameImage, NamedSprite(GiveUpWindow::kEmptySlotSprite));
        }
        const int32_t at = m_GridPosition;
        Listen(slot.slotButton, [at] {
            if (Ref<GiveUpWindow> view = View(); !IsDead(view.Get()) && view->CurrentPanel())
                view->CurrentPanel()->RemoveAt(at);
        });
    }
}

// ---- The items page -----------------------------------------------------------------------------

const uint16_t* Win18ItemsPanel::IconIds() const { return kItemIcons; }
uint32_t Win18ItemsPanel::Amount(int32_t i) const { return GameUtil::GetResourceAmount(kItemIcons[i]); }
void Win18ItemsPanel::BuildList() { Ctrl()->SetItems(Inventory::BuildList(0)); }
int32_t Win18ItemsPanel::EntryCount() const { return Ctrl()->GetItemCount(); }

void Win18ItemsPanel::ComputeTotals(uint32_t& first, uint32_t& second) const
{
    const Win18Ctrl* ctrl = Ctrl();
    for (int32_t i = 0; i < ctrl->GetSelectionCount(); ++i)
    {
        ItemInfoRef item;
        if (!ctrl->TryGetItem(ctrl->GetSelectedAt(i), item) || !item)
        {
            first = second = 0;
            return;
        }
        second += static_cast<uint32_t>(std::max(0, ctrl->GetItemRefund(item->GetKind(), item->GetQuality(), item->GetBonusGrade())));
        first += static_cast<uint32_t>(std::max(0, Win18Ctrl::GetEnhanceRefund(item->GetUpgradeLevel(), item->GetQuality())));
    }
}

void Win18ItemsPanel::Confirm()
{
    Win18Ctrl* ctrl = Ctrl();
    if (EntryCount() == 0)
    {
        NoticeText(21501);
        return;
    }
    if (ctrl->GetSelectionCount() == 0)
    {
        NoticeText(21502);
        return;
    }
    if (ctrl->AnySelectedItemHighlyEnhanced())
        ctrl->ConfirmBreakItems();
    else
        ctrl->SendBreakItems();
}

void Win18ItemsPanel::FillListCell(int32_t position, Win18ListCell& cell)
{
    m_CellPosition = position;
    ShowPickable(cell, position);
    ItemInfoRef item;
    if (!Ctrl()->TryGetItem(position, item) || !item)
    {
        SetActive(cell.contentRoot, false);
        BindCellButtons(cell, position);
        return;
    }
    SetActive(cell.contentRoot, true);
    SetActive(cell.markerObject, false);
    SetOverride(cell.iconImage, GameUtil::GetItemIcon(item->GetItemId()));
    SetColour(Ref<ZorvoEngine::UI::Graphic>(cell.nameText.Get()), UIPalette::GetQualityColor(static_cast<QualityGrade>(item->GetQuality())));
    SetText(cell.nameText, item->GetName());
    SetText(cell.levelText, String::Empty());
    SetOverride(cell.frameImage, GameUtil::GetQualitySprite(item->GetQuality()));
    SetColour(cell.tintGraphic, Ctrl()->IsSelected(position) ? kPicked : kUnpicked);
    const uint8_t badge = item->GetBonusGrade();
    SetActive(ObjectOf(cell.badgeImage), badge != 0);
    if (badge != 0)
        SetOverride(cell.badgeImage, GameUtil::GetOffsetSprite(badge));
    BindCellButtons(cell, position);
}

void Win18ItemsPanel::FillGridRow(int32_t row, const Ref<System::Array<Win18GridSlot>>& slots)
{
    const Win18Ctrl* ctrl = Ctrl();
    for (int32_t i = 0; slots.Get() && i < GiveUpWindow::kGridPerRow && i < slots->GetLength(); ++i)
    {
        Win18GridSlot& slot = slots->Data()[i];
        m_GridPosition = row * GiveUpWindow::kGridPerRow + i;
        ItemInfoRef item;
        const bool present = m_GridPosition < ctrl->GetSelectionCount() && ctrl->TryGetItem(ctrl->GetSelectedAt(m_GridPosition), item) && item;
        SetActive(slot.hiddenObject, false);
        SetActive(slot.shownObject, true);
        SetActive(ObjectOf(slot.iconImage), present);
        SetActive(ObjectOf(slot.nameText), present);
        SetActive(ObjectOf(slot.levelText), present);
        SetActive(slot.markerObject, false);
        if (present)
        {
            SetOverride(slot.iconImage, GameUtil::GetItemIcon(item->GetItemId()));
            SetText(slot.nameText, String::Empty());
            SetText(slot.levelText, Bag::Inventory::LevelSuffixText(item->GetKind(), item->GetUpgradeLevel()));
            const uint8_t badge = item->GetBonusGrade();
            SetActive(ObjectOf(slot.badgeImage), badge != 0);
            if (badge != 0)
                SetOverride(slot.badgeImage, GameUtil::GetOffsetSprite(badge));
            SetOverride(slot.frameImage, GameUtil::GetQualitySprite(item->GetQuality()));
            if (!IsDead(slot.slotButton.Get()))
                Game::Ui::ShowAsPlain(slot.slotButton, false);
        }
        else
        {
            SetActive(ObjectOf(slot.badgeImage), false);
            SetOverride(slot.frameImage, NamedSprite(GiveUpWindow::kEmptySlotSprite));
        }
        const int32_t at = m_GridPosition;
        Listen(slot.slotButton, [at] {
            if (Ref<GiveUpWindow> view = View(); !IsDead(view.Get()) && view->CurrentPanel())
                view->CurrentPanel()->RemoveAt(at);
        });
    }
}

// ---- The window ---------------------------------------------------------------------------------

Ref<String> GiveUpWindow::GetWindowName() { return String::New(u"Wn018GiveUp"); }

void GiveUpWindow::OnInit()
{
    Win18View::Install(this);
    if (!IsDead(mainList.Get()))
        mainList->EnsureInitialized();
    if (!IsDead(selectedGrid.Get()))
        selectedGrid->EnsureInitialized();
}

void GiveUpWindow::OnDestroy()
{
    Win18View::Uninstall(this);
    m_Current = nullptr;
    m_Roles.reset();
    m_Items.reset();
    UIWindow::OnDestroy();
}

void GiveUpWindow::OnShowWithParams(const WindowArgs& args)
{
    // Its opener always names the mode; without one the window keeps the controller's.
    if (args.Get() && args->GetLength() > 0)
        Ctrl()->windowMode = (*args)[0];
    if (!IsDead(auxComponent.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(auxComponent, false);
    if (!IsDead(emptyHintText.Get()))
        emptyHintText->set_enabled(false);
    if (Ctrl()->windowMode != Win18Ctrl::kMode)
        return;
    Win80Ctrl::Instance()->QueryRefreshTokens();
    ShowPage();
}

void GiveUpWindow::RefreshFromState()
{
    if (m_Current && Ctrl()->windowMode == Win18Ctrl::kMode)
        m_Current->DrawState();
}

void GiveUpWindow::ShowPage()
{
    switch (Ctrl()->page)
    {
    case 0:
        if (!m_Roles)
            m_Roles = std::make_unique<Win18RolesPanel>(*this);
        m_Current = m_Roles.get();
        break;
    case 1:
        if (!m_Items)
            m_Items = std::make_unique<Win18ItemsPanel>(*this);
        m_Current = m_Items.get();
        break;
    case Win18Ctrl::kSlotsPage: Win18Ctrl::RequestShopSlots(); return;
    default: return;
    }
    m_Current->Show();
    m_Current->ApplyTabLabels();
}

void GiveUpWindow::HighlightTab(int32_t page)
{
    const int32_t n = tabGroups.Get() ? tabGroups->GetLength() : 0;
    // A page past the tabs marks none.
    for (int32_t i = 0; i < n; ++i)
    {
        Win18TabGroup& tab = tabGroups->Data()[i];
        const bool on = i == page;
        SetColour(tab.background, on ? kTabOnBack : kTabOff);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(tab.label.Get()), on ? kTabOnLabel : kTabOff);
        SetActive(tab.selectedObject, on);
    }
}

void GiveUpWindow::OnTabClicked(const Ref<GameObject>& tab)
{
    if (m_Current)
        m_Current->OnTabClicked(tab);
}

void GiveUpWindow::OnAutoSelectButton()
{
    if (m_Current)
        m_Current->AutoSelect();
}

void GiveUpWindow::OnConfirmButton()
{
    if (m_Current)
        m_Current->Confirm();
}

void GiveUpWindow::OnClose()
{
    Ctrl()->pageFixed = false;
    if (m_Current)
        m_Current->Close();
}

void GiveUpWindow::OnBack() { UIManager::Back(); }

void GiveUpWindow::RefreshCurrentPage()
{
    if (m_Current)
        m_Current->Refresh();
}

void GiveUpWindow::SetTabLabels(const int32_t* textIds, int32_t count)
{
    const int32_t n = tabGroups.Get() ? std::min(tabGroups->GetLength(), count) : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Win18TabGroup& tab = tabGroups->Data()[i];
        Ref<GameObject> root = IsDead(tab.background.Get()) ? nullptr : tab.background->get_gameObject();
        SetActive(root, textIds[i] != 0);
        if (textIds[i] != 0)
            SetText(tab.label, Text(textIds[i]));
    }
}

void GiveUpWindow::SetSections(int32_t flags)
{
    SetActive(section1, (flags & 1) == 1);
    SetActive(section2, (flags & 2) == 2);
    SetActive(section4, (flags & 4) == 4);
}

void GiveUpWindow::SetCurrencyIcons(const uint16_t* itemIds, int32_t count)
{
    const int32_t n = currencyGroups.Get() ? std::min(currencyGroups->GetLength(), count) : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Win18CurrencyGroup& group = currencyGroups->Data()[i];
        SetActive(group.root, itemIds[i] != 0);
        if (itemIds[i] != 0)
            SetOverride(group.icon, GameUtil::GetItemIcon(itemIds[i]));
    }
}

void GiveUpWindow::SetCurrencyAmounts(const uint32_t* amounts, int32_t count)
{
    const int32_t n = currencyGroups.Get() ? std::min(currencyGroups->GetLength(), count) : 0;
    for (int32_t i = 0; i < n; ++i)
        SetText(currencyGroups->Data()[i].amount, Decimal(amounts[i]));
}

void GiveUpWindow::SetHeader(int32_t textId) { SetText(headerText, Text(textId)); }
void GiveUpWindow::SetListCaption(int32_t textId) { SetText(captionText, Text(textId)); }
void GiveUpWindow::SetTotalsCaption(int32_t textId) { SetText(totalsCaptionText, Text(textId)); }

void GiveUpWindow::SetButtonCaptions(int32_t firstId, int32_t secondId)
{
    SetText(confirmButtonText, Text(secondId));
    SetText(autoSelectButtonText, Text(firstId));
}

void GiveUpWindow::SetTotals(uint32_t a, uint32_t b)
{
    SetText(totalTextB, Decimal(a));
    SetText(totalTextA, Decimal(b));
}

void GiveUpWindow::SetTotalIcons(const uint16_t* itemIds)
{
    SetOverride(totalIconA, GameUtil::GetItemIcon(itemIds[0]));
    SetOverride(totalIconB, GameUtil::GetItemIcon(itemIds[1]));
}

void GiveUpWindow::SetEmptyHint(bool show, int32_t textId)
{
    if (IsDead(emptyHintText.Get()))
        return;
    emptyHintText->set_enabled(show);
    if (show)
        SetText(emptyHintText, Text(textId));
}

void GiveUpWindow::SetMainListCount(int32_t n)
{
    if (IsDead(mainList.Get()))
        return;
    mainList->SetCount(n);
    mainList->RefreshItems();
}

void GiveUpWindow::ScrollMainList(int32_t index)
{
    if (IsDead(mainList.Get()))
        return;
    mainList->ScrollToIndex(index);
    mainList->RefreshItems();
}

void GiveUpWindow::RefreshMainList()
{
    if (!IsDead(mainList.Get()))
        mainList->RefreshItems();
}

void GiveUpWindow::SetupSelectedGrid()
{
    if (IsDead(selectedGrid.Get()))
        return;
    selectedGrid->SetGridCount(kGridPerRow, Win18PagePanel::kMaxSelected);
    selectedGrid->RefreshItems();
}

void GiveUpWindow::RefreshSelectedGrid()
{
    if (!IsDead(selectedGrid.Get()))
        selectedGrid->RefreshItems();
}
} // namespace Game
