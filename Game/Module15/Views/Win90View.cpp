#include "Game/Module15/Views/Win90View.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15/Views/Win90TaskCell.h"
#include "Game/Module15/Win90Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <cstdio>

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_CLASS(Win90View)
{
    ZORVO_FIELDS(GAME_WIN90_VIEW_FIELDS)
    ZORVO_METHOD(Update);
    ZORVO_METHOD(SelectTab);
    ZORVO_METHOD(SelectColumn);
    ZORVO_METHOD(ConfirmStageClaim);
    ZORVO_METHOD(ShowStageRewardTip);
    ZORVO_METHOD(CloseWindow);
}

namespace
{
void DayShowAt(const Ref<Win90ObjectArray>& objects, int32_t i, bool shown)
{
    if (objects.Get() && i >= 0 && i < objects->GetLength())
        ViewWidgets::SetActive((*objects)[i], shown);
}
void DayHideAll(const Ref<Win90ObjectArray>& objects)
{
    for (int32_t i = 0; objects.Get() && i < objects->GetLength(); ++i)
        ViewWidgets::SetActive((*objects)[i], false);
}
// A text followed by another, filled with {0}.
Ref<String> DayJoined(int32_t first, int32_t second, int32_t value)
{
    return GameText::FillWith(String::Concat(GameText::GetText(first), GameText::GetText(second)), value);
}
// The objects of the given name under each numbered child of the parent, from the first index on
// (the earlier entries stay empty).
Ref<Win90ObjectArray> DayParts(const Ref<GameObject>& parent, const char* prefix, int32_t count, const char* name, int32_t from)
{
    Ref<Win90ObjectArray> parts = Win90ObjectArray::New(count);
    if (IsDead(parent.Get()))
        return parts;
    for (int32_t i = from; i < count; ++i)
    {
        Ref<GameObject> tab;
        Layout::BindObject(tab, parent, Layout::Numbered(prefix, i));
        if (!IsDead(tab.Get()))
            Layout::BindObject((*parts)[i], tab, name);
    }
    return parts;
}
bool DayEmpty(const Ref<Win90ObjectArray>& objects) { return !objects.Get() || objects->GetLength() == 0; }
uint16_t FirstRewardAmount(uint16_t rewardGroup)
{
    const RewardGroupRow group = ConfigTables::GetRewardGroup(rewardGroup);
    return group.entries.Get() && group.entries->GetLength() > 0 ? static_cast<uint16_t>((*group.entries)[0].amount) : 0;
}
// "Claim the stage" takes taps only while the stage reached is there to claim, and is drawn switched
// off by the shared look while it is not: never lit and deaf.
void SwitchStageClaim(TabBarWidget::SelectableTab& claim, bool open)
{
    claim.SetInteractable(open);
    Ui::SwitchControl(claim.selectable, open);
}
} // namespace

void Win90View::Ctor() { stageCell = ItemCell{}; }

Ref<String> Win90View::GetWindowName() { return String::New(u"Wn090DayTasks"); }

void Win90View::BindWidgets()
{
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(timeText, go, "TimeText");
    Layout::Bind(daysText, go, "DaysText");
    Layout::Bind(dayBar, go, "DayBar");
    const Ref<GameObject> bar = IsDead(dayBar.Get()) ? nullptr : dayBar->get_gameObject();
    if (DayEmpty(tabHighlights))
        tabHighlights = DayParts(bar, "DayTab", kDayTabs, "Highlight", 0);
    if (DayEmpty(tabDots))
        tabDots = DayParts(bar, "DayTab", kDayTabs, "Dot", 0);
    if (DayEmpty(tabLocks))
        tabLocks = DayParts(bar, "DayTab", kDayTabs, "Lock", 1);
    Layout::BindObject(taskPage, go, "TaskPage");
    Layout::BindObject(stagePage, go, "StagePage");
    if (!IsDead(taskPage.Get()))
    {
        Layout::Bind(columnBar, taskPage, "ColumnBar");
        Layout::Bind(taskList, taskPage, "TaskList");
    }
    if (DayEmpty(columnDots))
        columnDots = DayParts(IsDead(columnBar.Get()) ? nullptr : columnBar->get_gameObject(), "ColumnTab", Win90Ctrl::kColumns, "Dot", 0);
    if (!IsDead(stagePage.Get()))
    {
        Layout::Bind(totalText, stagePage, "TotalText");
        Layout::Bind(currentRewardText, stagePage, "CurrentRewardText");
        Layout::Bind(currentStageText, stagePage, "CurrentStageText");
        Layout::Bind(nextRewardText, stagePage, "NextRewardText");
        Layout::Bind(nextStageText, stagePage, "NextStageText");
        Layout::Bind(claimToggle, stagePage, "ClaimToggle");
        Layout::BindObject(stageCell.root, stagePage, "StageCell");
        if (!IsDead(stageCell.root.Get()))
        {
            Layout::BindItemParts(stageCell);
        }
    }
}

void Win90View::OnInit()
{
    BindWidgets();
    Win90Calls::Register(this);
    ResetView();
}

void Win90View::OnDestroy()
{
    Win90Calls::Unregister(this);
    UIWindow::OnDestroy();
}

void Win90View::ResetView()
{
    if (!firstReset)
        return;
    if (!IsDead(taskList.Get()))
        taskList->EnsureInitialized();
    DayHideAll(tabHighlights);
    DayHideAll(tabDots);
    DayHideAll(tabLocks);
    DayHideAll(columnDots);
    firstReset = false;
    currentTab = 1;
}

void Win90View::OnShowWithParams(const WindowArgs& args)
{
    mode = static_cast<int16_t>(args.Get() && args->GetLength() > 0 ? (*args)[0] : 0);
    OnShow(true);
}

void Win90View::OnShow(bool shown)
{
    if (shown)
    {
        if (resetOnShow)
        {
            Win90Ctrl::Instance()->ResetGrids();
            resetOnShow = false;
        }
        rebuildPending = true;
        openingTab = TabToShow(currentTab, 0);
        ViewWidgets::SetActive(stagePage, false);
        return;
    }
    Win90Ctrl* ctrl = Win90Ctrl::Instance();
    if ((mode == 22 && ctrl->IsHudDot22Lit()) || (mode == 65 && ctrl->IsHudDot65Lit()))
        ctrl->UpdateHudDot(static_cast<uint16_t>(mode));
    mode = 0;
}

void Win90View::Update()
{
    if (refreshListPending)
    {
        if (page == 1)
            RefreshList(0);
        refreshListPending = false;
    }
    Win90Ctrl* ctrl = Win90Ctrl::Instance();
    const Win90EntryState& state = ctrl->GetEntryState();
    if (rebuildPending && !ctrl->IsBusy() && !ctrl->GetStageRecords().empty())
    {
        const int32_t unlocked = state.GetUnlockedCount();
        if (!IsDead(dayBar.Get()))
        {
            if (dayBar->selectableStrip.Count() == 0)
                dayBar->Init();
            for (int32_t i = 0; i < dayBar->selectableStrip.Count(); ++i)
                (*dayBar->selectableStrip.tabs)[i].SetInteractable(i < unlocked);
        }
        for (int32_t i = 1; i < kDayTabs; ++i)
            DayShowAt(tabLocks, i, i >= unlocked);
        RefreshDots();
        // The tab the opening chose (a tab the person left it on was open, and days do not close).
        SelectTab(openingTab >= 0 && openingTab < kDayTabs ? openingTab : 0);
        rebuildPending = false;
    }
    if (!state.entry)
        return;
    const System::DateTime end = state.entry->GetStartDate().AddDays(state.durationDays - 1);
    const System::TimeSpan left = GameUtil::AbsTimeDifference(ConfigTables::GetServerTime(), end);
    if (left.get_Days() == 0 && left.get_Hours() == 0 && left.get_Minutes() == 0 && left.get_Seconds() == 0)
    {
        CloseWindow();
        return;
    }
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", left.get_Hours(), left.get_Minutes(), left.get_Seconds());
    ViewWidgets::SetText(timeText, String::Concat(GameText::GetText(kCountdownText), String::New(clock)));
    ViewWidgets::SetText(daysText, TextArgs::TextArg(left.get_Days()));
}

void Win90View::RefreshDots()
{
    Win90Ctrl* ctrl = Win90Ctrl::Instance();
    const uint16_t edition = static_cast<uint16_t>(mode);
    bool current = false;
    for (int32_t i = 0; tabDots.Get() && i < tabDots->GetLength(); ++i)
    {
        const bool claimable = ctrl->TabHasClaimable(edition, i);
        if (i == currentTab)
        {
            current = claimable;
            if (claimable)
                RefreshColumnDots(i);
            else
                DayHideAll(columnDots);
        }
        SetTabDot(i, claimable);
    }
    // The main window's dot follows the current tab here; hiding the window lights it when any
    // tab has a task to claim.
    if (mode == 22)
        ctrl->SetHudDot22(current);
    else if (mode == 65)
        ctrl->SetHudDot65(current);
}

void Win90View::RefreshColumnDots(int32_t tab)
{
    const Win90TabSlots* slots = Win90Ctrl::Instance()->GetTabSlots(static_cast<uint16_t>(mode), tab);
    if (!slots)
        return;
    for (int32_t c = 0; columnDots.Get() && c < columnDots->GetLength(); ++c)
    {
        bool lit = false;
        for (int32_t k = c * 10; k < c * 10 + 10 && k < static_cast<int32_t>(slots->size()); ++k)
            lit = lit || (*slots)[static_cast<size_t>(k)].claimable != 0;
        DayShowAt(columnDots, c, lit);
    }
}

void Win90View::SetTabDot(int32_t tab, bool lit) { DayShowAt(tabDots, tab, lit); }

void Win90View::SelectTab(int32_t index)
{
    DayShowAt(tabHighlights, currentTab, false);
    DayShowAt(tabHighlights, index, true);
    currentTab = index;
    if (!IsDead(dayBar.Get()) && dayBar->GetSelectedTab() != index)
        dayBar->SelectTab(index);
    if (index >= 0 && index < kStageTab)
    {
        FillColumnTitles(index);
        RefreshColumnDots(index);
        ShowPage(1);
    }
    else if (index == kStageTab)
        ShowPage(2);
}

void Win90View::FillColumnTitles(int32_t tab)
{
    const std::array<int32_t, 3>* titles = Win90Ctrl::Instance()->GetColumnTitles(tab);
    if (!titles || IsDead(columnBar.Get()))
        return;
    for (size_t i = 0; i < titles->size(); ++i)
        columnBar->SetTabLabel(static_cast<int32_t>(i), GameText::GetText((*titles)[i]));
}

void Win90View::ShowPage(int32_t shownPage)
{
    page = shownPage;
    ViewWidgets::SetActive(taskPage, page == 1);
    ViewWidgets::SetActive(stagePage, page == 2);
    if (page == 1)
        SelectColumn(0);
    else if (page == 2)
        FillStagePage();
}

int32_t Win90View::SelectedColumn() const { return IsDead(columnBar.Get()) ? 0 : std::max(columnBar->GetSelectedTab(), 0); }

void Win90View::SelectColumn(int32_t column)
{
    if (!IsDead(columnBar.Get()) && columnBar->GetSelectedTab() != column)
        columnBar->SelectTab(column);
    rowCount = Win90Ctrl::Instance()->GetTaskCount(currentTab, IsDead(columnBar.Get()) ? column : SelectedColumn());
    RefreshList(0);
}

void Win90View::RefreshList(int32_t row)
{
    if (IsDead(taskList.Get()))
        return;
    taskList->SetCount(rowCount);
    taskList->ScrollToIndex(std::max(row, 0));
    taskList->RefreshItems();
}

void Win90View::DisableStageClaim()
{
    if (!IsDead(claimToggle.Get()) && claimToggle->selectableStrip.Count() > 0)
        SwitchStageClaim((*claimToggle->selectableStrip.tabs)[0], false);
}

void Win90View::OnListItem(int32_t row, GameObjectRef item)
{
    if (!Win90Ctrl::HasInstance() || row < 0 || row >= rowCount || IsDead(item.Get()))
        return;
    Win90Ctrl* ctrl = Win90Ctrl::Instance();
    const Win90TabSlots* slots = ctrl->GetTabSlots(static_cast<uint16_t>(mode), currentTab);
    if (!slots)
        return;
    Ref<Win90TaskCell> cell = item->GetComponent<Win90TaskCell>();
    const int32_t column = SelectedColumn();
    const size_t at = static_cast<size_t>(column * 10 + row);
    if (IsDead(cell.Get()) || at >= slots->size())
        return;
    Win90Task record = ctrl->GetTask(currentTab, column, (*slots)[at].key);
    if (record.key == 0)
        return;
    FillCell(*cell, record);
}

void Win90View::FillCell(Win90TaskCell& cell, Win90Task& record)
{
    Win90Ctrl* ctrl = Win90Ctrl::Instance();
    cell.key = static_cast<int16_t>(record.key);
    cell.SetDescription(record.text);
    ctrl->EvaluateTask(record, record.key % 10 == 0);
    if (record.kind == 1 || record.kind == 10 || record.kind == 14)
        cell.SetProgress(String::New(record.state <= 0 ? kOpenText : kDoneText));
    else
        cell.SetProgress(GameText::ProgressText(kProgressText, record.values[0], record.values[1]));
    const std::vector<ItemDisplayEntry> rewards = GameUtil::RewardGroupList(record.rewardGroup);
    std::vector<ItemCell>& items = cell.ItemCells();
    for (size_t i = 0; i < items.size(); ++i)
    {
        const bool inside = i < rewards.size();
        if (inside)
            ItemCellFiller::FillFromReward(items[i], ItemCellFiller::RewardOf(rewards[i]), false, false);
        ViewWidgets::SetActive(items[i].root, inside);
    }
    Ref<Win90Ctrl> owner(ctrl);
    cell.SetClick(GameObjectEventHandler::New([owner](GameObjectRef, int32_t code) { owner->OnTaskButton(code); }), record.key);
    cell.ShowState(record.state >= 0 && record.state <= 2 ? record.state : -1);
}

void Win90View::FillStagePage()
{
    Win90Ctrl* ctrl = Win90Ctrl::Instance();
    std::vector<Win90Task> records = ctrl->GetStageRecords();
    if (records.empty())
        return;
    const Win90EntryState& state = ctrl->GetEntryState();
    // The points: the counter entry's value (the upper half of the entry as a packed word).
    const int32_t points = PlayerData::Instance()->GetCounter(state.counterId).Value;
    int32_t curAmount = 0, curTarget = 0, nextAmount = 0, nextTarget = 0;
    const size_t last = records.size() - 1;
    for (size_t i = 0; i < records.size(); ++i)
    {
        Win90Task& r = records[i];
        r.values[0] = points;
        const int32_t amount = FirstRewardAmount(r.rewardGroup);
        if (r.values[0] >= r.values[1])
        {
            curAmount = amount;
            curTarget = r.values[1];
            if (i == last && curAmount == nextAmount)
                nextAmount = 0;
            else if (i < last && points < records[i + 1].values[1])
            {
                nextAmount = FirstRewardAmount(records[i + 1].rewardGroup);
                nextTarget = records[i + 1].values[1];
            }
        }
        else if (nextAmount == 0)
        {
            nextAmount = amount;
            nextTarget = r.values[1];
        }
    }
    const Win90Task& top = records[last];
    ViewWidgets::SetText(totalText, GameText::GetTextWith(kTotalText, top.values[0], top.values[1]));
    ViewWidgets::SetText(currentRewardText, DayJoined(kCurrentRewardText, kRewardText, curAmount));
    ViewWidgets::SetText(currentStageText, GameText::GetTextWith(kCurrentStageText, curTarget));
    ViewWidgets::SetText(nextRewardText, DayJoined(kNextRewardText, kRewardText, nextAmount));
    ViewWidgets::SetText(nextStageText, GameText::GetTextWith(kNextStageText, nextTarget));
    if (!IsDead(nextRewardText.Get()))
        nextRewardText->get_gameObject()->SetActive(nextAmount != 0);
    if (!IsDead(nextStageText.Get()))
        nextStageText->get_gameObject()->SetActive(nextAmount != 0);
    if (!IsDead(claimToggle.Get()))
    {
        if (claimToggle->selectableStrip.Count() == 0)
            claimToggle->Init();
        if (claimToggle->selectableStrip.Count() > 0)
        {
            const bool open = !PlayerData::Instance()->HasFlag(top.flagId) && curAmount != 0 &&
                              state.GetUnlockedCount() >= state.claimDay;
            SwitchStageClaim((*claimToggle->selectableStrip.tabs)[0], open);
        }
    }
    const std::vector<ItemDisplayEntry> shown = GameUtil::RewardGroupList(top.rewardGroup);
    if (!shown.empty())
        ItemCellFiller::FillFromReward(stageCell, ItemCellFiller::RewardOf(shown[0]), false, false);
}

void Win90View::ShowStageRewardTip()
{
    const std::vector<Win90Task> records = Win90Ctrl::Instance()->GetStageRecords();
    if (records.empty())
        return;
    const RewardGroupRow group = ConfigTables::GetRewardGroup(records.back().rewardGroup);
    if (group.entries.Get() && group.entries->GetLength() > 0)
        GameUtil::ShowItemTip((*group.entries)[0].itemId);
}

void Win90View::ConfirmStageClaim()
{
    System::WeakRef<Win90View> weak = Ref<Win90View>(this);
    GameUtil::ShowDialog(GameText::GetText(kClaimTitleText), GameText::GetText(kClaimMessageText), GameText::GetText(kClaimButtonText),
                         [weak] {
                             if (Ref<Win90View> self = weak.Lock(); !IsDead(self.Get()))
                                 self->OnStageClaimConfirmed(1);
                         },
                         0);
}

void Win90View::OnStageClaimConfirmed(int32_t code)
{
    if (code >= 1)
        Win90Ctrl::Instance()->SendStageClaim();
}

void Win90View::CloseWindow() { UIManager::Back(); }

void Win90View::CollectCells()
{
    if (IsDead(taskList.Get()) || taskList->PoolCount() == static_cast<int32_t>(cells.size()))
        return;
    cells.clear();
    for (int32_t i = 0; i < taskList->PoolCount(); ++i)
    {
        Ref<Win90TaskCell> cell = taskList->PoolItem(i)->get_gameObject()->GetComponent<Win90TaskCell>();
        if (!IsDead(cell.Get()))
            cells.push_back(cell);
    }
}

void Win90View::RefreshTaskCell(Win90Task& record)
{
    CollectCells();
    for (const Ref<Win90TaskCell>& cell : cells)
        if (cell->key == static_cast<int16_t>(record.key))
        {
            FillCell(*cell, record);
            return;
        }
}
} // namespace Game
