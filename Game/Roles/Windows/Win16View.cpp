#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Roles/Windows/Win16View.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/UI/Buttons.h"

namespace Game
{
using namespace ViewWidgets;

// Serialized with its cell, so that a cloned cell holds its own slot's widgets.
GAME_DEFINE_SERIALIZABLE_STRUCT(RoleSlotWidgets, "RoleSlotWidgets", GAME_ROLE_SLOT_WIDGETS_FIELDS)

GAME_DEFINE_CLASS(RoleListRowCell)
{
    ZORVO_FIELDS(GAME_ROLE_LIST_ROW_CELL_FIELDS)
}

GAME_DEFINE_CLASS(Win16View)
{
    ZORVO_FIELDS(GAME_WIN16_VIEW_FIELDS)
    ZORVO_METHOD(OnTabClick);
    ZORVO_METHOD(OnBackClick);
    ZORVO_METHOD(OnCloseClick);
    ZORVO_METHOD(EnableTabs);
}

void RoleListRowCell::SetIndex(int32_t row)
{
    Ref<Win16View> view = UIManager::GetWindowAs<Win16View>(Win16View::kWindowId);
    if (IsDead(view.Get()))
        return;
    view->FillSlot(row, 0, left);
    view->FillSlot(row, 1, right);
}

Ref<String> Win16View::GetWindowName() { return String::New(u"Wn016RoleList"); }

int32_t Win16View::StatusTextId(uint8_t status)
{
    switch (status)
    {
    case 1: return 20360;
    case 2:
    case 6: return 20361;
    case 4: return 980085;
    case 7: return 21654;
    default: return 20080;
    }
}

void Win16View::OnInit()
{
    if (!IsDead(scrollList.Get()))
        scrollList->EnsureInitialized();
}

void Win16View::ApplyTabs()
{
    if (IsDead(tabBar.Get()))
        return;
    tabBar->SelectTab(m_Model.selectedTab);
    for (int32_t i = 0; i < RoleListWindowModel::kTabCount; ++i)
        tabBar->SetTabState(i, m_Model.tabsEnabled[static_cast<size_t>(i)]);
}

void Win16View::EnableTabs()
{
    if (IsDead(tabBar.Get()))
        return;
    for (int32_t i = 0; i < RoleListWindowModel::kTabCount; ++i)
        tabBar->SetTabState(i, true);
}

void Win16View::SetRowCount()
{
    if (!IsDead(scrollList.Get()))
        scrollList->SetCount(m_Model.RowCount());
}

void Win16View::ShowCountAndNotice()
{
    const PlayerData* player = PlayerData::Instance();
    SetText(countText, GameText::GetTextWith(kCountText, static_cast<uint16_t>(player->GetRoleCount()),
                                      player->GetRoleCapacity()));
    if (!IsDead(emptyNotice.Get()))
        emptyNotice->get_gameObject()->SetActive(m_Model.EmptyNoticeShown());
}

void Win16View::ShowOpened()
{
    ApplyTabs();
    SetText(titleText, GameText::GetText(kTitleText));
    SetRowCount();
    if (!IsDead(scrollList.Get()))
    {
        scrollList->ScrollToIndex(m_Model.scrolledTo);
        scrollList->RefreshItems();
    }
    ShowCountAndNotice();
}

void Win16View::OnShow(bool shown)
{
    if (!shown)
        return;
    const int32_t leftTab = m_Model.filterCode;
    m_Model.OpenPlain();
    m_Model.KeepTab(TabToShow(leftTab, 0));
    ShowOpened();
}

void Win16View::OnShowWithParams(const WindowArgs& args)
{
    std::vector<int32_t> params;
    if (args.Get())
        params.assign(args->begin(), args->end());
    const int32_t leftTab = m_Model.filterCode;
    if (!m_Model.Open(params))
    {
        // A mode outside 1-8 leaves title, count and list as they were.
        ApplyTabs();
        return;
    }
    // Brought back (a role's window closed): on the tab it was left on.
    m_Model.KeepTab(TabToShow(leftTab, 0));
    ShowOpened();
}

void Win16View::FillSlot(int32_t row, int32_t column, const RoleSlotWidgets& slotWidgets)
{
    const RoleSlotWidgets* w = &slotWidgets;
    SetActive(w->hintMark, false);
    const RoleListSlot slot = m_Model.Slot(row, column);
    if (slot.role == 255)
    {
        SetActive(w->root, false);
        SetActive(w->extra, false);
        return; // the button's listeners stay as they were
    }
    SetActive(w->root, true);
    SetActive(w->extra, false);
    const RoleRecord record = PlayerData::Instance()->GetRole(slot.role);
    const RoleRow roleRow = ConfigTables::GetRoleRow(record.roleId);
    SetSprite(w->iconImage, GameUtil::GetRoleIcon(record.roleId));
    SetColour(w->nameText, GameUtil::GetRoleGradeColor(roleRow.grade));
    SetSprite(w->frameImage, GameUtil::GetQualitySprite(roleRow.grade + 1));
    SetText(w->levelText, GameText::GetTextWith(kLevelText, record.level));
    SetText(w->typeText, GameUtil::GetRoleTypeName(roleRow.type));
    SetSprite(w->rankImage, GameUtil::GetOffsetSprite(RoleFields::Star(record)));
    SetSprite(w->markImage, RoleMarkSprite(RoleFields::MarkNumber(roleRow)));
    const Ref<GameObject> kindPlate =
        IsDead(w->kindText.Get()) ? nullptr : w->kindText->get_transform()->get_parent()->get_gameObject();
    if (slot.role == 0)
    {
        SetActive(kindPlate, false);
        SetText(w->nameText, PlayerData::Instance()->GetPlayerName());
    }
    else
    {
        SetActive(kindPlate, true);
        if (!IsDead(w->rankImage.Get()))
            SetActive(w->rankImage->get_transform()->get_parent()->get_gameObject(), true);
        SetText(w->nameText, GameText::GetText(static_cast<int32_t>(roleRow.nameTextId)));
        SetText(w->kindText, GameText::GetText(20350 + RoleFields::RoleKind(roleRow)));
        // The role-list colour of the row's group (its kind).
        SetColour(w->kindText, UIPalette::GetRoleGroupColor(RoleFields::RoleKind(roleRow)));
    }
    if (Ref<ZorvoEngine::UI::Button> button = IsDead(w->root.Get()) ? nullptr : w->root->GetComponent<ZorvoEngine::UI::Button>();
        !IsDead(button.Get()))
    {
        Ref<ZorvoEngine::UI::ClickEvent> click = button->get_clickEvent();
        click->RemoveAllListeners();
        // A role this pick cannot take (busy elsewhere) is drawn as taking no taps, its status saying why.
        Game::Ui::SwitchControl(button, slot.clickable);
        if (slot.clickable)
        {
            System::WeakRef<Win16View> self = Ref<Win16View>(this);
            click->AddListener(ZorvoEngine::ZorvoAction::New([self, row, column] {
                if (Ref<Win16View> view = self.Lock(); !IsDead(view.Get()))
                    view->m_Model.Click(row, column);
            }));
        }
    }
    SetActive(w->hintMark, slot.hint);
    SetText(w->statusText, GameText::GetText(StatusTextId(slot.status)));
}

void Win16View::OnTabClick(const Ref<GameObject>& tab)
{
    int32_t code = 0;
    const Ref<String> name = IsDead(tab.Get()) ? nullptr : tab->get_name();
    for (int32_t i = 0; name && i < RoleListWindowModel::kTabCount; ++i)
        if (name->View() == kTabNames[i])
            code = i;
    const bool locked = m_Model.mode == 7 && m_Model.tabsLocked;
    m_Model.OnTabClick(code);
    if (locked)
        return; // the filter code changes and nothing else
    // The marker and the tabs' looks follow the tapped filter.
    if (!IsDead(tabBar.Get()))
        tabBar->SelectTab(code);
    SetRowCount();
    if (!IsDead(scrollList.Get()))
    {
        scrollList->ScrollToIndex(0);
        scrollList->RefreshItems();
    }
    EnableTabs();
    if (!IsDead(emptyNotice.Get()))
        emptyNotice->get_gameObject()->SetActive(m_Model.EmptyNoticeShown());
}
} // namespace Game
