// Window 36 in its task mode on a widget tree: the mode's title and panel, the task list's order and
// rows by state, the category and milestone rows, the progress bar's value, the progress texts by
// condition kind and the title tab's owned-first list, counts and bonus sums; window 78's privilege
// row cell.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Views/Win36Activity.h"
#include "Game/Module4/Views/Win36Window.h"
#include "Game/Module4/Views/Win78EntryCell.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameUtil.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Game/Scene/EffectData.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameUi/Win36ViewScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Array;
using ZorvoEngine::UI::Text;

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent) { return ViewTest::Node(name, parent); }
template<class T>
Ref<T> Part(const char* name, const Ref<GameObject>& parent)
{
    return Node(name, parent)->AddComponent<T>();
}
std::string U8(const Ref<Text>& t) { return t && t->get_text() ? t->get_text()->ToUtf8() : "<null>"; }
bool Shown(const Ref<GameObject>& go) { return go && go->get_activeSelf(); }
// The row's milestone effect spawned and not stopped.
bool Glows(const RowWidgets& row) { return row.effect && row.effect->IsLive() && !row.effect->HasFlag(EffectData::kStopped); }

WatchRow Task(uint16_t id, uint8_t category, uint16_t order, uint8_t kind, uint32_t param, uint8_t visibility = 1)
{
    WatchRow r = NewRecord<WatchRow>();
    r.id = id;
    r.value2 = category;
    r.value3 = order;
    r.value4 = 1;
    r.reachedFlag = static_cast<uint16_t>(6000 + id);
    r.claimedFlag = static_cast<uint16_t>(7000 + id);
    r.conditionKind = kind;
    r.value9 = param;
    r.value14 = visibility;
    return r;
}

class Win36WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ConfigTables::ResetTablesForTests();
        PlayerData::Release();
        ConditionWatchCtrl::Release();
        Mod4Sub106Ctrl::Release();
        ConfigTables::SetClientVariant(1);
        // Category 1: tasks 1-6 (5 hidden for every variant, 6 for variant 1); category 2: task 7;
        // milestones 8-10 of no category at 1, 2 and 4 points.
        Ref<Array<WatchRow>> rows = Array<WatchRow>::New(10);
        (*rows)[0] = Task(1, 1, 3, 11, 100);
        (*rows)[1] = Task(2, 1, 1, 11, 50);
        (*rows)[2] = Task(3, 1, 2, 11, 900);
        (*rows)[3] = Task(4, 1, 4, 11, 200);
        (*rows)[4] = Task(5, 1, 5, 11, 10, 0);
        (*rows)[5] = Task(6, 1, 6, 11, 10, 3);
        (*rows)[6] = Task(7, 2, 1, 6, 30);
        (*rows)[7] = Task(8, 0, 10, 15, 1);
        (*rows)[8] = Task(9, 0, 11, 15, 2);
        (*rows)[9] = Task(10, 0, 12, 15, 4);
        ConfigTables::BuildConditionWatchTable(rows);
        Win36Test::BuildCategoryTextTable();
        texts = ConfigTables::TextTable::New();
        ConfigTables::SetTextTable(texts);
        for (int32_t id = 1; id <= 7; ++id)
        {
            UseText(50000 + id, ("Task " + std::to_string(id)).c_str());
            UseText(50100 + id, ("Now {0}"));
        }
        UseText(50201, "Fortune");
        UseText(50202, "Growth");
        for (int32_t id : {20513, 20514, 20515, 20516, 20517, 210305, 21560, 20521, 20880, 21415})
            UseText(id, ("T" + std::to_string(id)).c_str());
        UseText(20733, "S{0}+");

        canvas = UITest::MakeCanvas("TasksCanvas");
        view = Win36Test::ShowView(ui, canvas);
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        ConditionWatchCtrl::Release();
        Mod4Sub106Ctrl::Release();
        PlayerData::Release();
        ConfigTables::ResetTablesForTests();
    }
    void UseText(int32_t id, const char* text)
    {
        texts->Remove(id);
        texts->Add(id, System::String::New(text));
    }
    static void Reach(uint16_t id, bool claimed = false)
    {
        PlayerData::Instance()->SetFlag(6000 + id);
        if (claimed)
            PlayerData::Instance()->SetFlag(7000 + id);
    }
    void Open(int32_t mode)
    {
        Ref<Array<int32_t>> args = Array<int32_t>::New(1);
        (*args)[0] = mode;
        view->ShowWithParams(args);
    }
    Ref<Win36RowCell> TaskRow(int32_t row) { return ViewTest::CellShowing<Win36RowCell>(view->secondList, row); }
    std::vector<uint16_t> TaskIds() const
    {
        std::vector<uint16_t> ids;
        for (const WatchRow& r : view->GetTaskTitlePanel()->GetTasks())
            ids.push_back(r.id);
        return ids;
    }

    RecordingGameUi ui;
    Ref<ConfigTables::TextTable> texts;
    Ref<GameObject> canvas;
    Ref<PlayerInfoView> view;
};

TEST_F(Win36WindowTest, TheModeChoosesTitleAndPanelAndTheTaskPanelIsKeptAndEnteredAgain)
{
    PlayerData::Instance()->SetSide(3);
    Open(1);
    EXPECT_EQ(U8(view->windowTitle), "") << "another side keeps the title";
    ASSERT_NE(view->GetActivitySlotPanel(), nullptr);
    EXPECT_EQ(view->GetCurrentPanel(), view->GetActivitySlotPanel());
    Open(0);
    EXPECT_EQ(view->GetMode(), 0);
    EXPECT_EQ(U8(view->windowTitle), "T20513");
    TaskTitlePanel* panel = view->GetTaskTitlePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(view->GetTaskPanel(), panel);
    EXPECT_TRUE(Shown(view->milestoneHeader));
    EXPECT_FALSE(Shown(view->rivalHeader));
    panel->SelectCategory(1);
    view->OnClick(view->secondTabButton);
    EXPECT_EQ(panel->GetTab(), 1);
    EXPECT_FALSE(Shown(view->tab0Root));
    EXPECT_TRUE(Shown((*view->tabs)[1].marker));
    PlayerData::Instance()->SetSide(1);
    Open(1);
    EXPECT_EQ(U8(view->windowTitle), "T210305");
    EXPECT_EQ(view->GetTaskPanel(), nullptr);
    Open(0);
    EXPECT_EQ(view->GetTaskTitlePanel(), panel);
    EXPECT_EQ(panel->GetTab(), 0);
    EXPECT_EQ(panel->GetCategory(), 0);
    EXPECT_EQ(U8((*view->tabs)[0].label), "T20513");
    EXPECT_EQ(U8((*view->tabs)[1].label), "T20514");
    // Any other object than the second tab's selects tab 0.
    view->OnClick(view->tab0Root);
    EXPECT_EQ(panel->GetTab(), 0);
}

// The task board's "Earn a title" opens the window on its titles: mode 2 is the tasks and titles on
// the titles tab, whichever panel or tab showed before.
TEST_F(Win36WindowTest, TheTitlesModeOpensTheTasksOnTheTitlesTab)
{
    PlayerData::Instance()->SetSide(1);
    Open(1);
    Open(PlayerInfoView::kTitlesMode);
    EXPECT_EQ(view->GetMode(), 0);
    EXPECT_EQ(U8(view->windowTitle), "T20513");
    TaskTitlePanel* panel = view->GetTaskTitlePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(view->GetCurrentPanel(), panel);
    EXPECT_EQ(panel->GetTab(), 1);
    EXPECT_FALSE(Shown(view->tab0Root));
    EXPECT_TRUE(Shown((*view->tabs)[1].marker));
    Open(0);
    EXPECT_EQ(panel->GetTab(), 0) << "the tasks' own opening still starts on the tasks";
}

// Brought back (a title's or a task's window went its way back) the board shows the tab it was left
// on, whatever mode it is brought back with; opened anew it shows the one its mode names.
TEST_F(Win36WindowTest, BroughtBackTheTasksShowTheTabTheyWereLeftOn)
{
    PlayerData::Instance()->SetSide(1);
    struct Case
    {
        const char* what;
        int32_t openedWith;
        int32_t leftOn;
        bool broughtBack;
        int32_t shown;
    };
    const Case cases[] = {{"left on the titles, brought back with the tasks' mode", 0, 1, true, 1},
                          {"left on the tasks, brought back with the titles' mode", PlayerInfoView::kTitlesMode, 0, true, 0},
                          {"left on the titles, opened anew on the tasks", 0, 1, false, 0},
                          {"left on the tasks, opened anew on the titles", PlayerInfoView::kTitlesMode, 0, false, 1}};
    for (const Case& c : cases)
    {
        Open(c.openedWith);
        TaskTitlePanel* panel = view->GetTaskTitlePanel();
        ASSERT_NE(panel, nullptr);
        view->OnClick(c.leftOn == 1 ? view->secondTabButton : view->tab0Root);
        view->Show(false);
        if (c.broughtBack)
            view->MarkBroughtBack();
        Open(c.openedWith);
        EXPECT_EQ(panel->GetTab(), c.shown) << c.what;
        EXPECT_EQ(Shown(view->tab0Root), c.shown == 0) << c.what;
    }
}

// A day task's Go names the window without a mode: the first time it shows the tasks, as the main
// window's entry does, later the panel shown before; its Close goes back either way.
TEST_F(Win36WindowTest, AnOpeningWithoutAModeShowsTheTasksFirstThenThePanelShownBeforeAndCloseGoesBack)
{
    const auto backs = [this] {
        return std::count_if(ui.events.begin(), ui.events.end(),
                             [](const RecordingGameUi::WindowEvent& e) { return e.kind == RecordingGameUi::WindowEvent::kBack; });
    };
    view->OnCloseButton();
    EXPECT_EQ(backs(), 1) << "a window that shows no panel yet still closes";
    // The UI manager shows a window opened without parameters by a plain show.
    view->Show(true);
    EXPECT_EQ(view->GetMode(), 0);
    EXPECT_EQ(U8(view->windowTitle), "T20513");
    ASSERT_NE(view->GetTaskTitlePanel(), nullptr);
    EXPECT_EQ(view->GetCurrentPanel(), view->GetTaskTitlePanel());
    view->OnCloseButton();
    EXPECT_EQ(backs(), 2);
    PlayerData::Instance()->SetSide(1);
    Open(1);
    view->ShowWithParams(Array<int32_t>::New(0));
    EXPECT_EQ(view->GetMode(), 1) << "a later opening without a mode keeps the panel";
    EXPECT_EQ(view->GetCurrentPanel(), view->GetActivitySlotPanel());
}

TEST_F(Win36WindowTest, TasksListClaimableThenOpenThenClaimedEachByOrderAndShowTheirState)
{
    Reach(1);
    Reach(4);
    Reach(2, true);
    Open(0);
    // 5 is never listed, 6 not for client variant 1.
    EXPECT_EQ(TaskIds(), (std::vector<uint16_t>{1, 4, 3, 2}));
    Ref<Win36RowCell> claimable = TaskRow(0);
    Ref<Win36RowCell> open = TaskRow(2);
    Ref<Win36RowCell> claimed = TaskRow(3);
    ASSERT_TRUE(claimable && open && claimed);
    EXPECT_EQ(U8(claimable->widgets.title), "Task 1");
    EXPECT_EQ(U8(claimable->widgets.detail), "Now 0") << "kind 11: the player's third currency";
    EXPECT_EQ(U8(claimable->widgets.actionLabel), "T20515");
    EXPECT_TRUE(claimable->widgets.actionButton->get_interactable());
    EXPECT_FALSE(Shown(claimable->widgets.stamp));
    EXPECT_EQ(U8(open->widgets.actionLabel), "T20516");
    EXPECT_FALSE(open->widgets.actionButton->get_interactable());
    EXPECT_TRUE(Shown(claimed->widgets.stamp));
    EXPECT_FALSE(Shown(claimed->widgets.actionButton->get_gameObject()));
    // The header counts the reached tasks that are not milestones.
    EXPECT_EQ(U8(view->pointsText), "3");
    EXPECT_EQ(U8(view->milestoneCaption), "T20517");

    // The second category; a category whose tasks are all hidden lists none.
    view->GetTaskTitlePanel()->SelectCategory(1);
    EXPECT_EQ(TaskIds(), std::vector<uint16_t>{7});
    view->GetTaskTitlePanel()->FilterTasks(3);
    EXPECT_TRUE(TaskIds().empty());
}

TEST_F(Win36WindowTest, CategoryAndMilestoneRowsShowBadgesSelectionAndClaimableChests)
{
    EffectTest::EffectSpawns spawns;
    Reach(1);
    Reach(8, true);
    Reach(9);
    Open(0);
    Ref<Win36RowCell> first = ViewTest::CellShowing<Win36RowCell>(view->firstList, 0);
    Ref<Win36RowCell> second = ViewTest::CellShowing<Win36RowCell>(view->firstList, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(U8(first->widgets.title), "Fortune");
    EXPECT_TRUE(Shown(first->widgets.stamp)) << "task 1 waits for its claim";
    EXPECT_TRUE(Shown(first->widgets.selectMark));
    EXPECT_FALSE(Shown(second->widgets.stamp));
    EXPECT_FALSE(Shown(second->widgets.lockOverlay));
    Ref<Win36RowCell> claimedChest = ViewTest::CellShowing<Win36RowCell>(view->milestoneList, 0);
    Ref<Win36RowCell> openChest = ViewTest::CellShowing<Win36RowCell>(view->milestoneList, 1);
    Ref<Win36RowCell> farChest = ViewTest::CellShowing<Win36RowCell>(view->milestoneList, 2);
    ASSERT_TRUE(claimedChest && openChest && farChest);
    EXPECT_EQ(U8(farChest->widgets.title), "4");
    EXPECT_FALSE(Glows(claimedChest->widgets));
    EXPECT_TRUE(Glows(openChest->widgets));
    EXPECT_FALSE(Glows(farChest->widgets));
    // Each milestone cell spawned effect 31 once, looping under its picture; other rows none.
    EXPECT_EQ(spawns.Count(0, Win36RowCell::kMilestoneEffect), 3u);
    EXPECT_EQ(spawns.keys.size(), 3u);
    for (const Ref<Win36RowCell>& chest : {claimedChest, openChest, farChest})
    {
        ASSERT_TRUE(chest->widgets.effect);
        EXPECT_TRUE(chest->widgets.effect->HasFlag(EffectData::kLoop));
        EXPECT_EQ(chest->widgets.effect->parent.Get(), chest->widgets.picture->get_transform().Get());
    }
    // A refresh keeps the cell's one effect, started and stopped by the panel.
    const Ref<EffectData> kept = openChest->widgets.effect;
    view->milestoneList->RefreshItems();
    EXPECT_EQ(openChest->widgets.effect.Get(), kept.Get());
    EXPECT_EQ(spawns.Count(0, Win36RowCell::kMilestoneEffect), 3u);
}

TEST_F(Win36WindowTest, TheProgressBarEndsAtTheReachedMilestoneAndIsHiddenWithoutPoints)
{
    struct Case
    {
        std::vector<uint32_t> thresholds;
        uint32_t points;
        float value;
    } cases[] = {
        {{1, 2, 4}, 2, 2.0f / 3}, {{1, 2, 4}, 1, 1.0f / 3}, {{1, 2, 4}, 3, 1.0f - 1.0f / 6},
        {{1, 2, 4}, 5, 0}, {{10, 20}, 5, 0.5f - 0.5f / 10 * 5}, {{2, 2}, 1, 0.5f - 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TaskTitlePanel::ProgressValue(c.thresholds, c.points), c.value) << c.points;
    Open(0);
    EXPECT_FALSE(Shown(view->progressBar->get_gameObject()));
    Reach(1);
    Reach(3);
    view->GetTaskTitlePanel()->RefreshTaskHeader();
    EXPECT_TRUE(Shown(view->progressBar->get_gameObject()));
    EXPECT_FLOAT_EQ(view->progressBar->get_fillAmount(), 2.0f / 3);
    EXPECT_EQ(view->progressBar->get_rectTransform()->get_sizeDelta().x, 3 * TaskTitlePanel::kMilestoneWidth);
}

TEST_F(Win36WindowTest, ProgressTextsFollowTheConditionKind)
{
    PlayerData* player = PlayerData::Instance();
    player->SetCurrency3(4200);
    player->SetFlag(4001);
    player->SetFlag(4100);
    Mod4Sub106Ctrl::Instance()->Store106(9, 3, 5);
    struct Case
    {
        uint8_t kind;
        uint32_t param;
        uint32_t paramId;
        const char* text;
    } cases[] = {
        {11, 0, 0, "4200"}, {24, 0, 0, "2"}, {16, 1, 9, "3"}, {16, 4, 9, ""}, {7, 0, 0, ""}, {27, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        Ref<Array<WatchRow>> rows = Array<WatchRow>::New(1);
        (*rows)[0] = Task(1, 1, 1, c.kind, c.param);
        (*rows)[0].value10 = c.paramId;
        ConfigTables::BuildConditionWatchTable(rows);
        ConditionWatchCtrl::Release();
        Open(0);
        EXPECT_EQ(view->GetTaskTitlePanel()->GetProgressText(0)->ToUtf8(), c.text) << int(c.kind) << " " << c.param;
    }
}

TEST_F(Win36WindowTest, ATaskTextAskingForMoreValuesThanItsRowGivesShowsWhatTheRowHas)
{
    // Task 2's progress text asks for a second value: the row shows the first and keeps the second
    // placeholder as the text writes it, and the other rows are filled as usual.
    UseText(50102, "Now {0} of {1}");
    Reach(1);
    Open(0);
    ASSERT_EQ(TaskIds(), (std::vector<uint16_t>{1, 2, 3, 4}));
    EXPECT_EQ(U8(TaskRow(1)->widgets.detail), "Now 0 of {1}");
    EXPECT_EQ(U8(TaskRow(2)->widgets.detail), "Now 0");

    struct Case
    {
        const char16_t* text;
        const char* shown;
    } cases[] = {
        {u"{1}", "{1}"},          {u"{0}/{1} {2:D2}", "7/{1} {2:D2}"}, {u"{{0}} {0}", "{0} 7"},
        {u"{0", "{0"},            {u"a}b {0}", "a}b 7"},               {u"{x} {0}", "{x} 7"},
        {u"{0,z}", "{0,z}"},      {u"{10000000}", "{10000000}"},       {u"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win36Format(System::String::New(c.text), 7)->ToUtf8(), c.shown) << c.shown;
    EXPECT_EQ(Win36Format(Ref<System::String>(), 7)->ToUtf8(), "");
}

TEST_F(Win36WindowTest, TheTitleTabListsOwnedTitlesFirstWithTheirBonusesAndTheWornOne)
{
    Ref<Array<Win36Row>> titles = Array<Win36Row>::New(3);
    const uint16_t flags[] = {8001, 8002, 8003};
    for (int32_t i = 0; i < 3; ++i)
    {
        (*titles)[i] = NewRecord<Win36Row>();
        (*titles)[i].id = static_cast<uint16_t>(i + 1);
        (*titles)[i].value2 = flags[i];
        (*titles)[i].value4 = 1;
        (*titles)[i].value5 = static_cast<uint16_t>(10 * (i + 1));
    }
    (*titles)[2].value6 = 2;
    (*titles)[2].value7 = 5;
    ConfigTables::BuildColorCodeTable(titles);
    PlayerData::Instance()->SetFlag(8003);
    PlayerData::Instance()->SetFlag(8002);
    Open(0);
    ConditionWatchCtrl::Instance()->equippedTitle = 3;
    view->GetTaskTitlePanel()->SelectTab(1);
    std::vector<uint16_t> listed;
    for (const TitleRow& t : view->GetTitleList())
        listed.push_back(t.id);
    EXPECT_EQ(listed, (std::vector<uint16_t>{2, 3, 1})) << "owned titles first in their order";
    EXPECT_EQ(U8(view->ownedCountText), "2/3");
    EXPECT_EQ(U8(view->wearLabel), "T20521");
    EXPECT_FALSE(Shown(view->emblemPlaceholder));
    const std::string stat1 = GameUtil::GetStatName(1)->ToUtf8();
    const std::string stat2 = GameUtil::GetStatName(2)->ToUtf8();
    EXPECT_EQ(U8(view->bonusText), "S" + stat1 + "+50  S" + stat2 + "+5  ");
    Ref<Win36RowCell> worn = ViewTest::CellShowing<Win36RowCell>(view->titleScroll, 1);
    ASSERT_TRUE(worn);
    EXPECT_TRUE(Shown(worn->widgets.stamp));
    EXPECT_EQ(U8(worn->widgets.extraText), "S" + stat2 + "+5");
    // Selecting the worn title offers to take it off; the owned-only toggle narrows the list.
    view->GetTaskTitlePanel()->OnRowButton(1);
    EXPECT_EQ(U8(view->wearLabel), "T20880");
    view->GetTaskTitlePanel()->RefreshTitles(true);
    EXPECT_EQ(view->GetTitleList().size(), 2u);
    EXPECT_EQ(U8(view->ownedCountText), "2/3");
    // No title worn: the placeholder.
    ConditionWatchCtrl::Instance()->equippedTitle = 0;
    view->GetTaskTitlePanel()->RefreshTitleDetails();
    EXPECT_EQ(U8(view->wornTitleText), "T21560");
    EXPECT_TRUE(Shown(view->emblemPlaceholder));
}
} // namespace
} // namespace Game

namespace Game
{
namespace
{
// Window 78's privilege row: two entries a row, the second slot hidden past the last entry.
TEST(Win78EntryCellTest, ARowShowsTwoEntriesAndAnOddLastRowHidesItsSecondSlot)
{
    UITest::StartEngine();
    Win77Ctrl::Release();
    Ref<GameObject> canvas = UITest::MakeCanvas("PrivilegeCanvas");
    Ref<GameObject> row = UITest::MakeUIObject("PrivilegeRow", canvas, ZorvoEngine::Rect::Make(0, 0, 600, 80));
    Ref<Win78EntryCell> cell = row->AddComponent<Win78EntryCell>();
    cell->slots = Array<Win78EntrySlot>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Win78EntrySlot& slot = (*cell->slots)[i];
        slot.root = Node(i == 0 ? "Left" : "Right", row);
        slot.title = Part<Text>("Title", slot.root);
        slot.second = Part<Text>("Second", slot.root);
        slot.status = Part<Text>("Status", slot.root);
        slot.icon = Part<Image>("Icon", slot.root);
        slot.button = Part<Button>("Button", slot.root);
        slot.marked = Node("Marked", slot.root);
        slot.used = Node("Used", slot.root);
        slot.flagIcons = Array<Ref<GameObject>>::New(3);
        for (int32_t k = 0; k < 3; ++k)
            (*slot.flagIcons)[k] = Node("Flag", slot.root);
    }
    Win77Ctrl* ctrl = Win77Ctrl::Instance();
    for (uint16_t id : {4, 5, 6})
    {
        Win77Entry e;
        e.id = id;
        e.title = System::String::New("Privilege " + std::to_string(id));
        e.status = System::String::New("Open");
        e.third = System::String::New("");
        e.marked = id == 5;
        e.flags = id == 4 ? 5u : 2u;
        ctrl->entryList.push_back(e);
        ctrl->entries[id] = e;
    }
    cell->Fill(0);
    const Win78EntrySlot& left = (*cell->slots)[0];
    const Win78EntrySlot& right = (*cell->slots)[1];
    EXPECT_EQ(U8(left.title), "Privilege 4");
    EXPECT_EQ(U8(right.title), "Privilege 5");
    EXPECT_FALSE(Shown(left.marked));
    EXPECT_TRUE(Shown(right.marked));
    EXPECT_TRUE(Shown((*left.flagIcons)[0]));
    EXPECT_FALSE(Shown((*left.flagIcons)[1]));
    EXPECT_TRUE(Shown((*left.flagIcons)[2]));
    EXPECT_TRUE(Shown((*right.flagIcons)[1]));
    EXPECT_FALSE(Shown(left.used)) << "edition 4 counts no row used";
    cell->Fill(1);
    EXPECT_TRUE(Shown(left.root));
    EXPECT_EQ(U8(left.title), "Privilege 6");
    EXPECT_FALSE(Shown(right.root));
    UITest::DestroyNow(canvas);
    Win77Ctrl::Release();
}
} // namespace
} // namespace Game
