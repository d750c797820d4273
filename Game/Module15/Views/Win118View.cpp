#include "Game/Module15/Views/Win118View.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/Text/GameText.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_CLASS(Win118EntryCell) {}
GAME_DEFINE_CLASS(Win118MemberCell) {}
GAME_DEFINE_CLASS(Win118View)
{
    ZORVO_FIELDS(GAME_WIN118_VIEW_FIELDS)
    ZORVO_METHOD(OnBack);
    ZORVO_METHOD(OnApply);
    ZORVO_METHOD(OnShowMembers);
    ZORVO_METHOD(OnAction150);
    ZORVO_METHOD(CloseMembers);
}

namespace
{
void HoldShow(const Ref<GameObject>& go, bool shown)
{
    if (!IsDead(go.Get()))
        go->SetActive(shown);
}
Ref<String> HoldFormat(int32_t id, const Ref<String>& a, const Ref<String>& b)
{
    return GameText::GetTextWith(id, a ? a : String::Empty(), b ? b : String::Empty());
}
} // namespace

// ---- The cells ----

const Win118EntryWidgets& Win118EntryCell::Widgets()
{
    if (!bound)
    {
        bound = true;
        const Ref<GameObject> go = get_gameObject();
        Layout::Bind(widgets.nameText, go, "Name");
        Layout::Bind(widgets.picture, go, "Picture");
        Layout::BindObject(widgets.lockMark, go, "Lock");
        Layout::Bind(widgets.button, go, "PositionButton");
        widgets.root = go;
    }
    return widgets;
}

void Win118EntryCell::UpdateItem(int32_t index) { Win118Ctrl::Instance()->FillEntryCell(index, Widgets()); }

const Win118MemberWidgets& Win118MemberCell::Widgets()
{
    if (!bound)
    {
        bound = true;
        const Ref<GameObject> go = get_gameObject();
        Layout::Bind(widgets.nameText, go, "MemberName");
        Layout::Bind(widgets.valueText, go, "MemberValue");
        widgets.root = go;
    }
    return widgets;
}

void Win118MemberCell::UpdateItem(int32_t index) { Win118Ctrl::Instance()->FillMemberCell(index, Widgets()); }

// ---- The window ----

Ref<String> Win118View::GetWindowName() { return String::New(u"Wn118Holdings"); }

void Win118View::BindWidgets()
{
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(background, go, "Background");
    Layout::Bind(nameText, go, "NameText");
    Layout::Bind(titleText, go, "TitleText");
    Layout::Bind(holderText, go, "HolderText");
    Layout::Bind(statusText, go, "StatusText");
    Layout::Bind(secondStatusText, go, "SecondStatusText");
    Layout::BindObject(memberPanel, go, "MemberPanel");
    Layout::Bind(memberCountText, go, "MemberCountText");
    Layout::Bind(positionList, go, "PositionList");
    Layout::Bind(memberList, go, "MemberList");
    rewardCells.assign(kRewardCells, ItemCell{});
    for (int32_t i = 0; i < kRewardCells; ++i)
    {
        ItemCell& cell = rewardCells[static_cast<size_t>(i)];
        Layout::BindObject(cell.root, go, Layout::Numbered("RewardCell", i));
        if (IsDead(cell.root.Get()))
            continue;
        Layout::BindItemParts(cell);
        Ref<ZorvoEngine::UI::Button> button;
        Layout::Bind(button, cell.root, Layout::Numbered("RewardCell", i));
        cell.button = IsDead(button.Get()) ? nullptr : Ref<ZorvoEngine::Component>(button.Get());
    }
    roleCells.assign(kRoleCells, Win118RoleWidgets{});
    for (int32_t i = 0; i < kRoleCells; ++i)
    {
        Win118RoleWidgets& cell = roleCells[static_cast<size_t>(i)];
        Layout::BindObject(cell.root, go, Layout::Numbered("RoleCell", i));
        if (IsDead(cell.root.Get()))
            continue;
        Layout::Bind(cell.icon, cell.root, "Icon");
        Layout::BindObject(cell.formationMark, cell.root, "FormationMark");
    }
}

void Win118View::OnInit()
{
    BindWidgets();
    Win118Calls::Register(this);
    InitLists();
}

void Win118View::InitLists()
{
    if (!IsDead(positionList.Get()))
    {
        positionList->EnsureInitialized();
        positionList->SetGridCount(1, Win118Ctrl::Instance()->GetCount());
    }
    if (!IsDead(memberList.Get()))
        memberList->EnsureInitialized();
}

void Win118View::OnDestroy()
{
    Win118Calls::Unregister(this);
    UIWindow::OnDestroy();
}

bool Win118View::IsActiveAndEnabled() const
{
    return ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled(*const_cast<Win118View*>(this));
}

void Win118View::OnShow(bool shown)
{
    if (shown)
        OnOpen();
}

void Win118View::OnShowWithParams(const WindowArgs&) { OnOpen(); }

void Win118View::OnOpen()
{
    LoadBackground();
    Refresh();
    Win118Ctrl::Instance()->SendQueryTarget();
    HoldShow(memberPanel, false);
}

void Win118View::LoadBackground()
{
    if (!IsDead(background.Get()))
        TextureLoader::LoadToImage(String::New(kBackground), background, true, nullptr);
}

void Win118View::Refresh()
{
    Win118Ctrl* ctrl = Win118Ctrl::Instance();
    if (ctrl->GetSelected() < 0)
    {
        for (const Ref<Text>& text : {nameText, titleText, holderText, statusText, secondStatusText})
            ViewWidgets::SetText(text, String::Empty());
        for (ItemCell& cell : rewardCells)
            HoldShow(cell.root, false);
        for (Win118RoleWidgets& cell : roleCells)
            HoldShow(cell.root, false);
    }
    else
    {
        ViewWidgets::SetText(nameText, ctrl->GetSelectedName());
        ViewWidgets::SetText(titleText, ctrl->GetSelectedTitle());
        ViewWidgets::SetText(holderText, ctrl->GetSelectedHolderName());
        const uint16_t selectedKey = static_cast<uint16_t>(ctrl->GetSelectedKey());
        const int32_t status = ctrl->GetTargetKey() == selectedKey ? kTargetText
                               : ctrl->IsSelectedHeldByOwnGroup()  ? kHeldText
                                                                   : kOpenText;
        ViewWidgets::SetText(statusText, GameText::GetText(status));
        ViewWidgets::SetText(secondStatusText, GameText::GetTextWith(kSecondStatusText, 0));
        for (size_t i = 0; i < rewardCells.size(); ++i)
            ctrl->FillRewardCell(static_cast<int32_t>(i), rewardCells[i]);
        for (size_t i = 0; i < roleCells.size(); ++i)
            ctrl->FillRoleCell(static_cast<int32_t>(i), roleCells[i]);
    }
    if (!IsDead(positionList.Get()))
        positionList->RefreshItems();
}

void Win118View::ShowMembers()
{
    HoldShow(memberPanel, true);
    const int32_t count = Win118Ctrl::Instance()->GetSelectedMemberCount();
    if (!IsDead(memberList.Get()))
    {
        memberList->SetCount(count);
        memberList->RefreshItems();
    }
    ViewWidgets::SetText(memberCountText, GameText::GetTextWith(kMemberCountText, count));
}

void Win118View::OnBack() { UIManager::Back(); }

void Win118View::OnApply()
{
    Win118Ctrl* ctrl = Win118Ctrl::Instance();
    if (ctrl->GetSelected() < 0)
        return;
    const uint16_t target = ctrl->GetTargetKey();
    if (target == static_cast<uint16_t>(ctrl->GetSelectedKey()))
    {
        GameUtil::ShowMessage(GameText::GetText(kTargetText), kMessageNotice);
        return;
    }
    Mod10Ctrl* group = Mod10Ctrl::Instance();
    if (!group->HasPermission(kApplyRight, group->GetOwnRank()))
    {
        GameUtil::ShowMessage(GameText::GetText(kNoRightText), kMessageNotice);
        return;
    }
    int32_t body = 0;
    Ref<String> other;
    if (ctrl->IsSelectedHeldByOwnGroup())
    {
        body = kMoveTargetText;
        other = ctrl->GetTargetName();
    }
    else if (ctrl->OwnGroupHoldsAny())
    {
        body = kHoldsOtherText;
        other = ctrl->GetOwnGroupEntryName();
    }
    else
    {
        body = kChangeTargetText;
        other = ctrl->GetTargetName();
    }
    // Without a target the own group's held position or no position asks nothing first.
    if (target == 0 && body != kHoldsOtherText)
    {
        ctrl->SendApply();
        return;
    }
    System::WeakRef<Win118View> weak = Ref<Win118View>(this);
    GameUtil::ShowDialog3(GameText::GetText(kConfirmTitleText), HoldFormat(body, ctrl->GetSelectedName(), other), String::Empty(),
                          nullptr, String::Empty(),
                          [weak] {
                              if (Ref<Win118View> self = weak.Lock(); !IsDead(self.Get()))
                                  self->OnApplyConfirmed(1);
                          },
                          4);
}

void Win118View::OnApplyConfirmed(int32_t value)
{
    if (value == 1)
        Win118Ctrl::Instance()->SendApply();
}

void Win118View::OnShowMembers()
{
    Win118Ctrl* ctrl = Win118Ctrl::Instance();
    if (ctrl->GetSelected() >= 0)
        ctrl->SendQueryMembers();
}

void Win118View::OnAction150() { Win118Ctrl::Instance()->RequestAction150(); }

void Win118View::CloseMembers() { HoldShow(memberPanel, false); }
} // namespace Game
