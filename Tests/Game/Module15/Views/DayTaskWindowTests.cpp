// Window 90 on a fixture tree over a loaded edition: the day tabs' states and locks, the task page's
// rows, the stage page's current and next stage and its claim, and the countdown that closes it.

#include "Game/Foundation/EngineNames.h"
#include "Game/Module15/Views/Win90TaskCell.h"
#include "Game/Module15/Views/Win90View.h"
#include "Game/Module15/Win90Ctrl.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameUi/ViewTestScene.h"

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::UI::Text;
using namespace ViewTree;

// A tab bar of buttons named prefix0.. under the parent, each with the given children.
Ref<TabBarWidget> DayTabBar(const char* name, const Ref<GameObject>& parent, const char* prefix, int32_t count,
                         std::initializer_list<const char*> children)
{
    Ref<GameObject> bar = Node(name, parent);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Button> tab = Part<Button>((prefix + std::to_string(i)).c_str(), bar);
        Part<Text>("Label", tab->get_gameObject());
        for (const char* child : children)
            Node(child, tab->get_gameObject());
    }
    Ref<TabBarWidget> w = bar->AddComponent<TabBarWidget>();
    w->mode = 2;
    w->selectableStrip.tabs = Array<TabBarWidget::SelectableTab>::New(0);
    w->Init();
    return w;
}

class DayTaskWindowTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win90Ctrl::Release();
        // Edition 22: counter 300, claim day 2, five days; stages of 100, 200 and 300 points with
        // rewards of 10, 20 and 30 of item 31, the last one claimed under flag 600.
        ItemRowOf(31, 2);
        RewardGroupOf(7, {{31, 10}});
        RewardGroupOf(8, {{31, 20}});
        RewardGroupOf(9, {{31, 30}});
        FeatureListOf(4, {{100, 0, 7, 0}, {200, 0, 8, 0}, {300, 0, 9, 600}});
        FeatureRowOf(22, 22, 4, {300, 0, 2, 23, 24, 25, 26, 27, 0, 5});
        // Day 0: column 0 of level tasks (targets 2 and 5), column 1 a counter task.
        std::vector<FeatureItem> tasks(31);
        tasks[0] = {5, 0, 7, 1};
        tasks[1] = {2, 229001, 8, 2};
        tasks[10] = {5, 0, 7, 4};
        FeatureListOf(5, tasks);
        FeatureRowOf(60, 23, 5, {6, 0, 0, 10, 0, 0});
        UseText(210253, "total {0}/{1}");
        UseText(210260, "stage {0}");
        UseText(210261, "next stage {0}");
        UseText(38043, "now ");
        UseText(38044, "next ");
        UseText(38042, "x{0}");
        UseText(38038, "ends in ");
        UseText(210201, "{0}/{1}");
        UseText(229001, "Reach level %112&0%");
        RoleRecord lead = NewRecord<RoleRecord>();
        lead.roleId = 1;
        lead.level = 3;
        PlayerData::Instance()->SetRoleCapacity(1);
        PlayerData::Instance()->SetRole(0, lead, false);
        Clock(2026, 3, 10, 12, 0, 0);
        canvas = UITest::MakeCanvas("DayTaskCanvas");
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Win90Ctrl::Release();
        FeatureTest::TearDown();
    }
    static Win90Ctrl& ctrl() { return *Win90Ctrl::Instance(); }

    // The edition loaded with its unlocked days, started on the first day of the fixture's month
    // plus the offset in days, and the window made and shown on it.
    void Open(uint16_t unlocked, System::DateTime start)
    {
        ctrl().Open(22);
        ctrl().OnEntryLoaded(true, Entry(22, 0, unlocked, start));
        Ref<GameObject> root = Node("Wn090DayTasks", canvas);
        Part<Text>("TimeText", root);
        Part<Text>("DaysText", root);
        dayBar = DayTabBar("DayBar", root, "DayTab", Win90View::kDayTabs, {"Highlight", "Dot", "Lock"});
        Ref<GameObject> taskPage = Node("TaskPage", root);
        DayTabBar("ColumnBar", taskPage, "ColumnTab", 3, {"Dot"});
        Ref<GameObject> stagePage = Node("StagePage", root);
        for (const char* name : {"TotalText", "CurrentRewardText", "CurrentStageText", "NextRewardText", "NextStageText"})
            Part<Text>(name, stagePage);
        claim = DayTabBar("ClaimToggle", stagePage, "Claim", 1, {});
        Ref<GameObject> stageCell = Node("StageCell", stagePage);
        Part<Text>("Count", stageCell);
        view = root->AddComponent<Win90View>();
        view->taskList = ViewTest::MakeList(taskPage, 300, 60, [](const Ref<GameObject>& row) {
            Part<Text>("Description", row);
            Part<Text>("Progress", row);
            for (int32_t i = 0; i < Win90TaskCell::kItemSlots; ++i)
            {
                Ref<GameObject> slot = Node(("ItemSlot0" + std::to_string(i)).c_str(), row);
                slot->AddComponent<Button>();
                Part<Text>("Count", slot);
            }
            Part<Button>("ClaimButton", row);
            Part<ZorvoEngine::UI::Image>("ClaimedMark", row);
            row->AddComponent<Win90TaskCell>();
        });
        view->Setup();
        ui.shown.insert(90);
        ui.windows[90] = Ref<Object>(view.Get());
        ASSERT_EQ(Win90Calls::Find(), view.Get());
        Ref<Array<int32_t>> args = Array<int32_t>::New(1);
        (*args)[0] = 22;
        view->ShowWithParams(args);
        view->Update();
    }
    bool TabOpen(int32_t i) const { return (*dayBar->selectableStrip.tabs)[i].selectable->get_interactable(); }
    bool ClaimOpen() const { return (*claim->selectableStrip.tabs)[0].selectable->get_interactable(); }
    void Points(uint16_t value) { PlayerData::Instance()->SetCounterEntry(0, CounterEntry{300, value}); }
    int Backs() const
    {
        int n = 0;
        for (const auto& e : ui.events)
            n += e.kind == RecordingGameUi::WindowEvent::kBack;
        return n;
    }

    Ref<GameObject> canvas;
    Ref<Win90View> view;
    Ref<TabBarWidget> dayBar;
    Ref<TabBarWidget> claim;
};
} // namespace

TEST_F(DayTaskWindowTest, TwoUnlockedDaysOpenTwoTabsAndTheFirstDaysRowsShowTheirTasks)
{
    Open(2, System::DateTime::New(2026, 3, 8, 0, 0, 0));
    EXPECT_EQ(view->GetMode(), 22);
    EXPECT_FALSE(view->IsRebuildPending());
    for (int32_t i = 0; i < Win90View::kDayTabs; ++i)
    {
        EXPECT_EQ(TabOpen(i), i < 2) << i;
        if (i >= 1)
        {
            EXPECT_EQ(Shown((*view->tabLocks)[i]), i >= 2) << i;
        }
    }
    // Tab 0 is chosen: its highlight, the task page, column 0's two level tasks; the day has a
    // claimable task (level 3 reaches target 2), so its dot and column 0's dot are lit.
    EXPECT_EQ(view->GetCurrentTab(), 0);
    EXPECT_TRUE(Shown((*view->tabHighlights)[0]));
    EXPECT_EQ(view->GetPage(), 1);
    EXPECT_TRUE(Shown(view->taskPage));
    EXPECT_FALSE(Shown(view->stagePage));
    EXPECT_TRUE(Shown((*view->tabDots)[0]));
    EXPECT_TRUE(Shown((*view->columnDots)[0]));
    EXPECT_FALSE(Shown((*view->columnDots)[1]));
    ASSERT_EQ(view->GetRowCount(), 2);
    // Row 0 is the claimable task of target 2 (key 2301), row 1 the open one of target 5.
    Ref<Win90TaskCell> first = ViewTest::CellShowing<Win90TaskCell>(view->taskList, 0);
    Ref<Win90TaskCell> second = ViewTest::CellShowing<Win90TaskCell>(view->taskList, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->key, 2301);
    EXPECT_TRUE(Shown(first->claimButton));
    // The lord's level 3 is past the target: the task reads as its target reached, not "3/2".
    EXPECT_EQ(Utf8(first->GetProgress()), "2/2");
    // The task's text takes its target into its placeholder.
    EXPECT_EQ(Utf8(first->GetDescription()), "Reach level 2");
    EXPECT_EQ(second->key, 2300);
    EXPECT_FALSE(Shown(second->claimButton));
    EXPECT_EQ(Utf8(second->GetProgress()), "3/5");
    // One reward each: the first slot shows, the others hide.
    EXPECT_TRUE(Shown(first->ItemCells()[0].root));
    EXPECT_FALSE(Shown(first->ItemCells()[1].root));
    // The claim button reports the task key to the controller, which sends the claim.
    TakeSentPairs();
    first->OnButton(1);
    EXPECT_EQ(TakeSentPairs(), Lines{"15,4"});
    EXPECT_EQ(ctrl().GetPendingClaimKey(), 2301);
    // The answer refreshes the list: the claimed task shows its mark.
    PlayerData::Instance()->SetFlag(2);
    ctrl().OnTaskClaimed();
    Ref<Win90TaskCell> claimed;
    for (int32_t row = 0; row < 2; ++row)
        if (Ref<Win90TaskCell> c = ViewTest::CellShowing<Win90TaskCell>(view->taskList, row); c && c->key == 2301)
            claimed = c;
    ASSERT_TRUE(claimed) << first->key << " " << second->key;
    EXPECT_FALSE(Shown(claimed->claimButton));
    EXPECT_TRUE(Shown(claimed->claimedMark));

    // Hiding forgets the edition shown.
    view->Show(false);
    EXPECT_EQ(view->GetMode(), 0);
}

// Brought back (a task's Go went its way back) the window shows the tab it was left on once its
// rebuild runs; opened anew, the first day.
TEST_F(DayTaskWindowTest, BroughtBackItShowsTheTabItWasLeftOn)
{
    Open(2, System::DateTime::New(2026, 3, 8, 0, 0, 0));
    const Ref<Array<int32_t>> args = Array<int32_t>::From({22});
    for (const bool broughtBack : {true, false})
    {
        view->SelectTab(Win90View::kStageTab);
        view->Show(false);
        if (broughtBack)
            view->MarkBroughtBack();
        view->ShowWithParams(args);
        view->Update();
        EXPECT_EQ(view->GetCurrentTab(), broughtBack ? Win90View::kStageTab : 0) << broughtBack;
        EXPECT_EQ(view->GetPage(), broughtBack ? 2 : 1) << broughtBack;
    }
}

TEST_F(DayTaskWindowTest, TheStagePageShowsTheCurrentAndNextStageAndItsClaim)
{
    Points(250);
    Open(2, System::DateTime::New(2026, 3, 8, 0, 0, 0));
    view->SelectTab(Win90View::kStageTab);
    EXPECT_EQ(view->GetPage(), 2);
    EXPECT_FALSE(Shown(view->taskPage));
    EXPECT_TRUE(Shown(view->stagePage));
    EXPECT_EQ(Utf8(view->totalText->get_text()), "total 250/300");
    EXPECT_EQ(Utf8(view->currentRewardText->get_text()), "now x20");
    EXPECT_EQ(Utf8(view->currentStageText->get_text()), "stage 200");
    EXPECT_EQ(Utf8(view->nextRewardText->get_text()), "next x30");
    EXPECT_EQ(Utf8(view->nextStageText->get_text()), "next stage 300");
    EXPECT_TRUE(Shown(view->nextStageText));
    EXPECT_EQ(Utf8(view->stageCell.countText->get_text()), "30");
    EXPECT_TRUE(ClaimOpen());

    // The claim asks first; only the confirming button sends it, and its answer shuts the control.
    view->ConfirmStageClaim();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    TakeSentPairs();
    view->OnStageClaimConfirmed(0);
    EXPECT_TRUE(TakeSentPairs().empty());
    ui.PressDialogButton();
    EXPECT_EQ(Sent(15, 4), (Bytes{22, 0}));
    ctrl().OnStageClaimed();
    EXPECT_FALSE(ClaimOpen());

    // Every stage reached: the next stage is hidden; with the last stage's flag set the claim shuts.
    Points(350);
    view->FillStagePage();
    EXPECT_EQ(Utf8(view->currentStageText->get_text()), "stage 300");
    EXPECT_FALSE(Shown(view->nextRewardText));
    EXPECT_FALSE(Shown(view->nextStageText));
    EXPECT_TRUE(ClaimOpen());
    PlayerData::Instance()->SetFlag(600);
    view->FillStagePage();
    EXPECT_FALSE(ClaimOpen());
}

TEST_F(DayTaskWindowTest, TheClaimWaitsForTheClaimDay)
{
    Points(150);
    Open(1, System::DateTime::New(2026, 3, 8, 0, 0, 0));
    EXPECT_FALSE(TabOpen(1));
    view->SelectTab(Win90View::kStageTab);
    EXPECT_EQ(Utf8(view->currentStageText->get_text()), "stage 100");
    EXPECT_FALSE(ClaimOpen());
    // Below the first stage nothing can be claimed whatever the day.
    Points(50);
    view->FillStagePage();
    EXPECT_EQ(Utf8(view->nextStageText->get_text()), "next stage 100");
    EXPECT_FALSE(ClaimOpen());
}

TEST_F(DayTaskWindowTest, TheCountdownShowsDaysAndTimeAndClosesAtTheEnd)
{
    // The edition ends on day 4 of 5 after 2026-03-08, at noon of 2026-03-12: two days ahead.
    Open(2, System::DateTime::New(2026, 3, 8, 12, 0, 0));
    EXPECT_EQ(Utf8(view->daysText->get_text()), "2");
    EXPECT_EQ(Utf8(view->timeText->get_text()), "ends in 00:00:00");
    EXPECT_EQ(Backs(), 0);
    Clock(2026, 3, 11, 10, 30, 15);
    view->Update();
    EXPECT_EQ(Utf8(view->daysText->get_text()), "1");
    EXPECT_EQ(Utf8(view->timeText->get_text()), "ends in 01:29:45");
    EXPECT_EQ(Backs(), 0);
    // Half a second before the end the window goes back.
    ConfigTables::SetServerTimeForTests(System::DateTime::New(2026, 3, 12, 11, 59, 59).AddMilliseconds(500));
    view->Update();
    EXPECT_EQ(Backs(), 1);
}
} // namespace Game
