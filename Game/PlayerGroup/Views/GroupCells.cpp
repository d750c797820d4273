#include "Game/PlayerGroup/Views/GroupCells.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/PlayerGroup/Views/Win137View.h"
#include "Game/PlayerGroup/Win138Ctrl.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_CLASS(GroupRowCellBase) {}
GAME_DEFINE_CLASS(GroupRowCell)
{
    ZORVO_FIELDS(GAME_GROUP_ROW_CELL_FIELDS)
    ZORVO_METHOD(OnClick);
}
GAME_DEFINE_CLASS(MemberRowCell)
{
    ZORVO_FIELDS(GAME_MEMBER_ROW_CELL_FIELDS)
    ZORVO_METHOD(OnClick);
}
GAME_DEFINE_CLASS(RosterRowCell)
{
    ZORVO_FIELDS(GAME_ROSTER_ROW_CELL_FIELDS)
    ZORVO_METHOD(OnClick);
}
GAME_DEFINE_CLASS(ApplicantRowCell)
{
    ZORVO_FIELDS(GAME_APPLICANT_ROW_CELL_FIELDS)
    ZORVO_METHOD(OnTab);
}
GAME_DEFINE_CLASS(LogRowCell) { ZORVO_FIELDS(GAME_LOG_ROW_CELL_FIELDS) }
GAME_DEFINE_CLASS(ConfigRowCell)
{
    ZORVO_FIELDS(GAME_CONFIG_ROW_CELL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnGo);
    ZORVO_METHOD(OnRewardSlot);
}

using ViewWidgets::Listen;

namespace
{
// The widgets every player row has: its tab bar (on the row's own object), button, name, level and
// role type.
void BindPlayerRow(const Ref<GameObject>& go, Ref<TabBarWidget>& tabBar, Ref<Button>& button, Ref<Text>& name, Ref<Text>& level,
                   Ref<Text>& roleType)
{
    if (IsDead(tabBar.Get()))
        tabBar = go->GetComponent<TabBarWidget>();
    Layout::Bind(button, go, "Button");
    Layout::Bind(name, go, "NameText");
    Layout::Bind(level, go, "LevelText");
    Layout::Bind(roleType, go, "RoleTypeText");
}
} // namespace

void GroupRowCellBase::SetIndex(int32_t index)
{
    if (auto* view = dynamic_cast<Win137View*>(Win137Calls::Find()))
        view->OnItemUpdate(*this, index);
}

Ref<String> GroupRowCellBase::GetObjectName() { return get_gameObject()->get_name(); }

// ---- Group row ----

void GroupRowCell::Awake() { Bind(); }

void GroupRowCell::Bind()
{
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(idText, go, "IdText");
    Layout::Bind(nameText, go, "NameText");
    Layout::Bind(levelText, go, "LevelText");
    Layout::Bind(flagText, go, "FlagText");
    Layout::Bind(countText, go, "CountText");
    Layout::Bind(leaderText, go, "LeaderText");
    Layout::Bind(joinLevelText, go, "JoinLevelText");
    Layout::Bind(otherStateText, go, "OtherStateText");
    Layout::Bind(applyButton, go, "ApplyButton");
    Layout::Bind(stateLabel, go, "StateLabel");
    System::WeakRef<GroupRowCell> weak = Ref<GroupRowCell>(this);
    Listen(applyButton, [weak] {
        if (Ref<GroupRowCell> self = weak.Lock(); !IsDead(self.Get()))
            self->OnClick();
    });
}

void GroupRowCell::SetClick(std::function<void(const Ref<GameObject>&, int32_t)> callback, int32_t tag)
{
    if (!callback)
        return;
    binding.callback = std::move(callback);
    binding.tag = tag;
}

void GroupRowCell::OnClick()
{
    if (binding.callback)
        binding.callback(get_gameObject(), binding.tag);
}

// ---- Member rows ----

void MemberRowCell::Awake() { Bind(); }

void MemberRowCell::Bind()
{
    playerId = 0;
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(button, go, "Button");
    Layout::Bind(nameText, go, "NameText");
    Layout::Bind(levelText, go, "LevelText");
    Layout::Bind(roleTypeText, go, "RoleTypeText");
    Layout::Bind(rankText, go, "RankText");
}

void MemberRowCell::OnClick() { Mod10Ctrl::Instance()->ShowPlayerCard(playerId); }

void RosterRowCell::Awake() { Bind(); }

void RosterRowCell::Bind()
{
    playerId = 0;
    const Ref<GameObject> go = get_gameObject();
    BindPlayerRow(go, tabBar, button, nameText, levelText, roleTypeText);
    Layout::Bind(rankText, go, "RankText");
    Layout::Bind(valueText, go, "ValueText");
    Layout::Bind(secondValueText, go, "SecondValueText");
    Layout::Bind(lastSeenText, go, "LastSeenText");
}

void RosterRowCell::SetOnline(bool online)
{
    if (!IsDead(tabBar.Get()))
        tabBar->SetPartState(0, online);
}

void RosterRowCell::OnClick() { Mod10Ctrl::Instance()->ShowPlayerCard(playerId); }

void ApplicantRowCell::Awake() { Bind(); }

void ApplicantRowCell::Bind()
{
    playerId = 0;
    const Ref<GameObject> go = get_gameObject();
    BindPlayerRow(go, tabBar, button, nameText, levelText, roleTypeText);
    Layout::Bind(noteText, go, "NoteText");
    Layout::Bind(acceptButton, go, "AcceptButton");
    Layout::Bind(refuseButton, go, "RefuseButton");
}

void ApplicantRowCell::SetTabsEnabled(bool enabled)
{
    // Accept and Refuse show only to a member who may answer applications.
    for (const Ref<Button>& answer : {acceptButton, refuseButton})
        if (!IsDead(answer.Get()))
            answer->get_gameObject()->SetActive(enabled);
    if (IsDead(tabBar.Get()))
        return;
    for (int32_t i = 0; i < tabBar->selectableStrip.Count(); ++i)
        tabBar->SetTabState(i, enabled);
}

void ApplicantRowCell::OnTab(int32_t index)
{
    if (index == 0)
        Mod10Ctrl::Instance()->ShowPlayerCard(playerId);
    else
        Mod10Ctrl::Instance()->SendAnswerApplicant(playerId, static_cast<uint8_t>(index));
}

void LogRowCell::Awake() { Bind(); }

void LogRowCell::Bind()
{
    Layout::Bind(dateText, get_gameObject(), "DateText");
    Layout::Bind(lineText, get_gameObject(), "LineText");
}

// ---- Configuration row ----

void ConfigRowCell::Awake() { Bind(); }

void ConfigRowCell::Bind()
{
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(firstText, go, "FirstText");
    Layout::Bind(iconImage, go, "IconImage");
    Layout::Bind(secondText, go, "SecondText");
    Layout::Bind(thirdText, go, "ThirdText");
    Layout::Bind(fourthText, go, "FourthText");
    Layout::BindObject(rewardArea, go, "RewardArea");
    Layout::Bind(goButton, go, "GoButton");
    Layout::Bind(goLabel, go, "GoLabel");
    Layout::BindObject(markObject, go, "MarkObject");
    slots.assign(static_cast<size_t>(std::max(slotCount, 0)), ItemCell{});
    for (int32_t k = 0; k < static_cast<int32_t>(slots.size()); ++k)
    {
        ItemCell& slot = slots[static_cast<size_t>(k)];
        Ref<Button> button = GameGeneric::FindChildComponent<Button>(go, Layout::Numbered(kSlotPrefix, k));
        if (IsDead(button.Get()))
            continue;
        slot.button = Ref<ZorvoEngine::Component>(button.Get());
        slot.root = button->get_gameObject();
        Layout::BindItemParts(slot);
        System::WeakRef<ConfigRowCell> weak = Ref<ConfigRowCell>(this);
        Listen(button, [weak, k] {
            if (Ref<ConfigRowCell> self = weak.Lock(); !IsDead(self.Get()))
                self->OnRewardSlot(k);
        });
    }
    System::WeakRef<ConfigRowCell> weak = Ref<ConfigRowCell>(this);
    Listen(goButton, [weak] {
        if (Ref<ConfigRowCell> self = weak.Lock(); !IsDead(self.Get()))
            self->OnGo();
    });
}

void ConfigRowCell::SetJumpCode(uint32_t code)
{
    jumpCode = code;
    if (!IsDead(goButton.Get()))
        goButton->get_gameObject()->SetActive(code != 0);
}

void ConfigRowCell::OnGo()
{
    if (rowId == 35 && Mod10Ctrl::Instance()->GetMember(PlayerData::Instance()->GetPlayerId()).rank != 0)
    {
        GameUtil::ShowMessage(7, GameText::GetText(210405));
        return;
    }
    if (rowId == 34 && !Win138Ctrl::Instance()->HasEntries())
    {
        GameUtil::ShowMessage(7, GameText::GetText(210540));
        return;
    }
    Mod10Ctrl::JumpByCode(jumpCode);
}

void ConfigRowCell::OnRewardSlot(int32_t slot)
{
    const Win79Row row = ConfigTables::FindFeatureRowByKey(rowId);
    const Ref<System::Array<RewardTier>> items = ConfigTables::GetFeatureList(row.ListId());
    if (!items.Get() || items->GetLength() == 0)
        return;
    GameUtil::ShowRewardEntry((*items)[0].C(), slot);
}
} // namespace Game
