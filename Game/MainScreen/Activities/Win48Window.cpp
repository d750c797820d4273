// The activity selection window (window 48).
#include "Game/MainScreen/Activities/Win48Window.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Mod6Sub6Ctrl.h"
#include "Game/MainScreen/Mod6Sub7Ctrl.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameText.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"

#include <string>

namespace Game
{
using namespace ScreenWidgets;

GAME_DEFINE_CLASS(Win48Cell)
{
    ZORVO_FIELDS(GAME_WIN48_CELL_FIELDS)
}

GAME_DEFINE_SERIALIZABLE_STRUCT(Win48StyledButton, "Win48View/StyledButton", GAME_WIN48_STYLED_BUTTON_FIELDS)

ZORVO_DEFINE_CLASS_IN(Win48Window, "Assembly-CSharp.dll", "", "Win48View")
{
    ZORVO_FIELDS(GAME_WIN48_WINDOW_FIELDS)
    ZORVO_METHOD(SelectTab);
    ZORVO_METHOD(OnEnter);
    ZORVO_METHOD(OnSweep);
    ZORVO_METHOD(OnClaim);
    ZORVO_METHOD(ShowRewardTip);
    ZORVO_METHOD(ShowGoalRole);
    ZORVO_METHOD(ShowRewardList);
    ZORVO_METHOD(ShowClearRecords);
    ZORVO_METHOD(OpenBag);
    ZORVO_METHOD(OpenWindow78);
    ZORVO_METHOD(Back);
}

namespace
{
constexpr int32_t kFixedTexts[] = {20640, 20642, 20629, 20739};
constexpr int32_t kTitleTeams = 20623;
constexpr int32_t kTitleTabs = 20639;
constexpr int32_t kGoal1Text = 20616;
constexpr int32_t kAttemptsText = 20627;
constexpr int32_t kLevelText = 230233;
constexpr int32_t kSweepRefused = 230196;
constexpr int32_t kGoalsMissing = 230339;
constexpr int32_t kRewardListTitle = 20625;
constexpr int32_t kBagFullTitle = 28008;
constexpr int32_t kBagFullText = 28009;
constexpr int32_t kBagButton = 20004;
constexpr int32_t kLevelTooLow = 28115;
constexpr int32_t kNotFirstMember = 100109;
constexpr int32_t kNoTeam = 100108;
constexpr int32_t kClaimLabel = 20647;
constexpr int32_t kEnterLabelTabs = 20643;
constexpr int32_t kEnterLabelTeams = 20628;
constexpr int32_t kDialogAlign = 4;
constexpr uint16_t kHighlightEffect = 31;
constexpr uint16_t kRoleReward = 15;
constexpr uint16_t kRoleTip = 65535;

bool GoalsDoneOf(const ActivityRow& r)
{
    const PlayerData* player = PlayerData::Instance();
    return player->HasFlagB(r.clearedFlag) && player->HasFlagB(r.doneFlag) && player->HasFlagB(r.unlockFlag);
}

bool ClaimedOf(const ActivityRow& r) { return PlayerData::Instance()->HasFlag(r.playerFlag); }

std::vector<RewardEntry> EntriesOf(uint16_t group)
{
    std::vector<RewardEntry> entries;
    const RewardGroupRow row = ConfigTables::GetRewardGroup(group);
    if (row.entries.Get())
        for (const RewardEntry& e : *row.entries)
            entries.push_back(e);
    return entries;
}

template<class T>
Ref<T> At(const Ref<System::Array<Ref<T>>>& array, int32_t i)
{
    return array.Get() && i < array->GetLength() ? (*array)[i] : Ref<T>();
}

void StyleButton(const Win48StyledButton& button, bool enabled, const Ref<String>& enabledSprite, const Ref<String>& disabledSprite)
{
    if (Live(button.image))
        if (ISpriteSource* sprites = GetSpriteSource(); sprites && (enabled ? enabledSprite : disabledSprite).Get())
            button.image->set_sprite(System::As<ZorvoEngine::Sprite>(sprites->GetSprite(enabled ? enabledSprite : disabledSprite)));
    if (Live(button.shadow))
        button.shadow->set_effectColor(enabled ? Rgb(64, 32, 10) : Rgb(46, 46, 46));
    if (Live(button.text))
        button.text->set_color(enabled ? Rgb(255, 232, 193) : Rgb(240, 240, 240));
}
} // namespace

// ---- The list row ----

void Win48Cell::SetIndex(int32_t index)
{
    Ref<System::Object> window = UIManager::GetWindow(Win48Window::kWindowId);
    if (auto* view = dynamic_cast<Win48Window*>(window.Get()))
        view->FillRow(index, *this);
}

// ---- The window ----

Ref<String> Win48Window::PrefabName() { return String::New(u"Wn048Activities"); }

void Win48Window::OnInit()
{
    UIWindow::OnInit();
    activityIds = System::List<uint32_t>::New();
    if (Live(list))
    {
        list->EnsureInitialized();
        const Ref<System::Dictionary<int32_t, ActivityRow>> rows = ConfigTables::ActivityRows();
        list->SetCount(rows.Get() ? rows->get_Count() : 0);
    }
    for (int32_t i = 0; i < 4; ++i)
        Write(At(fixedLabels, i), GameText::GetText(kFixedTexts[i]));
    Win48View::Install(this);
}

void Win48Window::OnDestroy()
{
    if (Win48View::Find() == this)
        Win48View::Install(nullptr);
    if (m_Highlight)
        EffectManager::Finish(m_Highlight);
    m_Highlight = nullptr;
    UIWindow::OnDestroy();
}

void Win48Window::OnShowWithParams(const WindowArgs& args)
{
    if (!args.Get() || args->GetLength() == 0)
    {
        GAME_LOG1(String::New("Win48View: shown without a mode"));
        return;
    }
    mode = (*args)[0];
    SetupMode();
    RefreshDetail();
    RedrawList();
}

bool Win48Window::IsActive() const { return UIManager::IsShown(kWindowId); }

const Ref<System::List<uint32_t>>& Win48Window::ShownIds() const
{
    return mode == 1 ? activityIds : Mod19Sub1Ctrl::Instance()->GetKind1Ids();
}

void Win48Window::SetupMode()
{
    if (mode != 0 && mode != 1)
        return;
    const bool tabs = mode == 1;
    if (tabs)
        Mod19Sub1Ctrl::Instance()->FillKind2Ids(tabIndex, activityIds);
    const Ref<System::List<uint32_t>>& ids = ShownIds();
    const int32_t count = ids.Get() ? ids->Count() : 0;
    // An empty list leaves nothing selected and the detail empty.
    if (count == 0)
        GAME_LOG1(String::New("Win48View: no activity to show"));
    SelectActivity(count == 0 ? 0 : (*ids)[0]);
    if (Live(list))
        list->SetCount(count);
    Write(titleText, GameText::GetText(tabs ? kTitleTabs : kTitleTeams));
    if (tabs && extraObjects.Get())
        for (const Ref<ZorvoEngine::GameObject>& extra : *extraObjects)
            Shown(extra, false);
    Shown(tabBar, tabs);
    ShownOf(claimButton.image, tabs);
}

void Win48Window::SelectTab(int32_t index)
{
    tabIndex = index;
    Mod19Sub1Ctrl::Instance()->FillKind2Ids(tabIndex, activityIds);
    const int32_t count = activityIds->Count();
    SelectActivity(count == 0 ? 0 : (*activityIds)[0]);
    RefreshDetail();
    if (Live(list))
        list->SetCount(count);
    RedrawList();
}

void Win48Window::OnRowClicked(int32_t index)
{
    const Ref<System::List<uint32_t>>& ids = ShownIds();
    if (!ids.Get() || index < 0 || index >= ids->Count())
        return;
    SelectActivity((*ids)[index]);
    RefreshDetail();
    RedrawList();
}

void Win48Window::SelectActivity(uint32_t id) { row = id == 0 ? NewRecord<ActivityRow>() : ConfigTables::GetActivityRow(int32_t(id)); }

void Win48Window::RedrawList()
{
    if (Live(list))
        list->RefreshItems();
}

void Win48Window::RefreshDetail()
{
    if (row.id == 0)
    {
        Write(nameText, String::Empty());
        Write(descriptionText, String::Empty());
        return;
    }
    CoroutineMgr::Start(RunDisplay());
    Write(nameText, GameText::GetText(row.nameTextId));
    Write(descriptionText, GameText::GetText(row.text2Id));
    FillGoals();
    FillAttempts();
    Write(levelText, GameText::GetTextWith(kLevelText, int32_t(row.minLevel)));
    FillRewards();
    FillValues();
    FillClaimed();
    FillButtons();
}

void Win48Window::Refresh()
{
    if (row.id == 0)
        return;
    FillAttempts();
    FillClaimed();
    FillButtons();
    RedrawList();
    FillValues();
}

void Win48Window::FillGoals()
{
    const PlayerData* player = PlayerData::Instance();
    const uint16_t flags[] = {row.clearedFlag, row.doneFlag, row.unlockFlag};
    const Ref<String> texts[] = {GameText::GetText(kGoal1Text), GameText::GetText(row.lockHintTextId), GameText::GetText(row.textId64)};
    for (int32_t i = 0; i < 3; ++i)
    {
        Write(At(goalTexts, i), texts[i]);
        if (const Ref<ZorvoEngine::UI::Image> mark = At(goalMarks, i); Live(mark))
            mark->set_color(player->HasFlagB(flags[i]) ? Rgb(245, 245, 245) : Rgb(80, 80, 80));
    }
}

void Win48Window::FillAttempts()
{
    const int32_t used = PlayerData::Instance()->GetStep(row.counterId, 1);
    Write(attemptsText, GameText::GetTextWith(kAttemptsText, String::New(std::to_string(int32_t(row.dailyLimit) - used))));
}

void Win48Window::FillRewards()
{
    const std::vector<RewardEntry> rewards = EntriesOf(row.rewardGroupId);
    const std::vector<ItemDisplayEntry> shown = ItemCellFiller::BuildPlainList(rewards);
    for (int32_t i = 0; rewardCells.Get() && i < rewardCells->GetLength(); ++i)
    {
        ItemCell& cell = (*rewardCells)[i];
        if (i >= int32_t(shown.size()))
        {
            ItemCellFiller::HideCell(cell);
            continue;
        }
        const ItemDisplayEntry& e = shown[size_t(i)];
        const CellReward reward = ItemCellFiller::RewardOf(e);
        ItemCellFiller::FillFromReward(cell, reward, false, false);
    }
    for (size_t i = 0; i < 3 && i < rewards.size(); ++i)
        tipItemIds[i + 1] = rewards[i].itemId == kRoleReward ? kRoleTip : rewards[i].itemId;
    const std::vector<RewardEntry> goal = EntriesOf(row.rewardGroupId2);
    if (goal.empty())
        return;
    const std::vector<ItemDisplayEntry> goalShown = ItemCellFiller::BuildPlainList({goal[0]});
    if (!goalShown.empty())
        ItemCellFiller::FillFromReward(goalRewardCell, ItemCellFiller::RewardOf(goalShown[0]), false, false);
    if (goal[0].itemId == kRoleReward)
    {
        tipItemIds[0] = kRoleTip;
        tipRoleId = int32_t(goal[0].amount);
    }
    else
    {
        tipItemIds[0] = goal[0].itemId;
        tipRoleId = -1;
    }
}

void Win48Window::FillValues()
{
    const LevelRow level = ConfigTables::GetLevelRow(PlayerData::Instance()->GetLevel());
    Write(At(valueTexts, 0), String::New(std::to_string(level.threshold3)));
    Write(At(valueTexts, 1), String::New(std::to_string(level.threshold4)));
}

void Win48Window::FillClaimed()
{
    Shown(claimedMark, IsClaimed());
    if (m_Highlight)
        EffectManager::Finish(m_Highlight);
    m_Highlight = nullptr;
    if (GoalsDone() && !IsClaimed() && Live(highlightAnchor))
        m_Highlight = EffectManager::Instance()->PlayEffect(0, kHighlightEffect, true, highlightAnchor);
}

void Win48Window::FillButtons()
{
    StyleButton(claimButton, GoalsDone() && LevelOk(), claimSprite, disabledSprite);
    Write(claimButton.text, GameText::GetText(kClaimLabel));
    StyleButton(enterButton, ConfigTables::IsActivityUnlocked(row.id) && LevelOk() && HasAttempts(), enterSprite, disabledSprite);
    Write(enterButton.text, GameText::GetText(mode == 1 ? kEnterLabelTabs : kEnterLabelTeams));
}

void Win48Window::FillRow(int32_t index, Win48Cell& cell)
{
    const Ref<System::List<uint32_t>>& ids = ShownIds();
    if (!ids.Get() || index < 0 || index >= ids->Count())
        return;
    const uint32_t id = (*ids)[index];
    const ActivityRow shown = ConfigTables::GetActivityRow(int32_t(id));
    if (shown.id == 0)
    {
        GAME_LOG1(String::New("Win48View: no activity row " + std::to_string(id)));
        return;
    }
    Write(cell.label, GameText::GetText(mode == 1 ? shown.captionTextId : shown.nameTextId));
    Shown(cell.selectedMark, shown.id == row.id);
    Shown(cell.badge, GoalsDoneOf(shown) && !ClaimedOf(shown));
    ReplaceClick(cell.button, [this, index] { OnRowClicked(index); });
}

// ---- Checks ----

bool Win48Window::GoalsDone() const { return GoalsDoneOf(row); }
bool Win48Window::IsClaimed() const { return ClaimedOf(row); }
bool Win48Window::LevelOk() const { return PlayerData::Instance()->GetLevel() >= row.minLevel; }
bool Win48Window::HasAttempts() const { return PlayerData::Instance()->GetStep(row.counterId, 1) < row.dailyLimit; }

bool Win48Window::CheckBag()
{
    if (!GameUtil::IsBagFull())
        return true;
    GameUtil::ShowDialog(GameText::GetText(kBagFullTitle), GameText::GetText(kBagFullText), GameText::GetText(kBagButton),
                         [] { Win71Ctrl::Instance()->OpenPage(0); }, kDialogAlign);
    return false;
}

bool Win48Window::CanSweep() { return GoalsDone() && LevelOk() && HasAttempts() && CheckBag(); }

// ---- Actions ----

void Win48Window::OnEnter()
{
    if (row.id == 0 || !ConfigTables::IsActivityUnlocked(row.id))
        return;
    if (!LevelOk())
    {
        TextArgs::Notice(GameText::GetText(kLevelTooLow));
        return;
    }
    if (!HasAttempts())
    {
        Mod6Sub7Ctrl::Instance()->SetTarget(1, row.id);
        Mod6Sub7Ctrl::Instance()->QueryScene();
        return;
    }
    if (!CheckBag())
        return;
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    activity->SetPendingId(uint32_t(row.id));
    const auto enter = [activity] {
        activity->SendEnterPending();
        UIManager::BackToMain();
    };
    if (mode == 1)
    {
        enter();
        return;
    }
    if (mode != 0)
        return;
    Mod7Ctrl* team = Mod7Ctrl::Instance();
    if (!team->IsState1())
        TextArgs::Notice(GameText::GetText(kNoTeam));
    else if (team->IsPlayerFirstMember())
        enter();
    else
        TextArgs::Notice(GameText::GetText(kNotFirstMember));
}

void Win48Window::OnSweep()
{
    if (row.id == 0)
        return;
    if (!CanSweep())
    {
        TextArgs::Notice(GameText::GetText(kSweepRefused));
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(uint32_t(row.id));
    NetManager::SendRequest(19, 10, true);
}

void Win48Window::OnClaim()
{
    if (row.id == 0 || !CheckBag())
        return;
    if (GoalsDone())
    {
        if (IsClaimed())
            return;
        PacketIO::BeginRequest();
        PacketIO::WriteUInt32(uint32_t(row.id));
        NetManager::SendRequest(19, 12, true);
        return;
    }
    if (tipRoleId == -1)
        GameUtil::ShowItemTip(tipItemIds[0]);
    else
        ShowGoalRole();
    TextArgs::Notice(GameText::GetText(kGoalsMissing));
}

void Win48Window::ShowRewardTip(int32_t index)
{
    if (index < 0 || index >= int32_t(tipItemIds.size()))
        return;
    const uint16_t item = tipItemIds[size_t(index)];
    if (item != kRoleTip && item != 0)
        GameUtil::ShowItemTip(item);
}

void Win48Window::ShowGoalRole() { RoleListFilter::Instance()->OpenRolePicker(tipRoleId, nullptr); }

void Win48Window::ShowRewardList()
{
    ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    popup->SetList(EntriesOf(row.rewardGroupId), false);
    popup->Show(GameText::GetText(kRewardListTitle), true, 0);
}

void Win48Window::ShowClearRecords() { Mod6Sub6Ctrl::QueryTeamRecord(uint32_t(row.id)); }
void Win48Window::OpenBag() { Win71Ctrl::Instance()->OpenPage(0); }
void Win48Window::OpenWindow78() { Win77Ctrl::Instance()->OpenWin78(0); }
void Win48Window::Back() { UIManager::Dismiss(kWindowId); }

Ref<System::IEnumerator> Win48Window::RunDisplay()
{
    const EffectRow effect = ConfigTables::GetEffectRow(row.effectRowId);
    const Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromRow(0, effect);
    const Ref<System::IEnumerator> spawn = GameObjectPool::CreateSpawnRoutine(0, displayAnchor, info, nullptr, true);
    const Ref<ZorvoEngine::Coroutine> running = CoroutineMgr::Start(spawn).Coroutine();
    if (running)
        co_yield running;
    GameObjectPool::PlayEntryAnimByKind(0, 1);
}
} // namespace Game
