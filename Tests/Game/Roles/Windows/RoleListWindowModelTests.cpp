// Window 16's modes without widgets: the lists they build, slot status and clicks, rows, tabs and
// the back and close buttons.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/Roles/Windows/RoleListWindowModel.h"
#include "Game/Roles/Windows/Win16View.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

#include "Game/Formation/Win13Ctrl.h"
#include "Tests/Game/Roles/RoleTestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
class RoleListWindowModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        RoleTest::ResetRoleState();
        System::Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(3);
        const uint16_t ids[] = {1, 20, 21};
        for (int32_t i = 0; i < 3; ++i)
        {
            (*rows)[i] = NewRecord<RoleRow>();
            (*rows)[i].id = ids[i];
        }
        ConfigTables::FillRoleRows(rows);
        // Opening the role detail plays the role's voice: a display table with one unrelated row.
        EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
        PlayerData::Instance()->SetRoleCapacity(10);
        // The lead and four generals: roles 2 and 5 are copies of one general; role 4 is busy (2).
        SetRole(0, 1, 0);
        SetRole(2, 20, 0);
        SetRole(3, 21, 0);
        SetRole(4, 21, 2);
        SetRole(5, 20, 0);
    }
    void TearDown() override
    {
        RoleTest::ResetRoleState();
        ConfigTables::ResetForTests();
    }
    static void SetRole(uint8_t index, uint16_t roleId, uint8_t busy)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = roleId;
        r.level = 10;
        r.flag = busy;
        PlayerData::Instance()->SetRole(index, r, false);
    }
    std::vector<uint8_t> Listed() const
    {
        std::vector<uint8_t> out;
        for (int32_t row = 0; row < model.RowCount(); ++row)
            for (int32_t column = 0; column < 2; ++column)
                if (uint8_t r = model.Slot(row, column).role; r != 255)
                    out.push_back(r);
        return out;
    }

    RecordingGameUi ui;
    RoleListWindowModel model;
};

TEST_F(RoleListWindowModelTest, FiveRolesMakeThreeRowsWithTheLastRightSlotHidden)
{
    ASSERT_TRUE(model.Open({1, 0}));
    EXPECT_EQ(model.RowCount(), 3);
    EXPECT_EQ(Listed().size(), 5u);
    EXPECT_EQ(model.Slot(2, 1).role, 255);
    EXPECT_FALSE(model.EmptyNoticeShown());
    model.Click(0, 0);
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events.back().id, 15);
}

TEST_F(RoleListWindowModelTest, TheRoleListMarksAFormationRoleThatCanBeDeveloped)
{
    // Role 2 is in the formation and its star 0 asks for one other copy: role 5 is one. The star
    // hint is asked from the player's level 22 on.
    RankRow star = NewRecord<RankRow>();
    star.rank = 1;
    star.costs->Data()[0] = {0xFFFF, 1};
    ConfigTables::FillRankRows(System::Array<RankRow>::From({star}));
    System::Ref<System::Array<LevelRow>> levels = System::Array<LevelRow>::New(1);
    (*levels)[0] = NewRecord<LevelRow>();
    (*levels)[0].level = 10;
    (*levels)[0].threshold2 = 1000000;
    ConfigTables::BuildLevelTable(levels);
    RoleRecord lead = PlayerData::Instance()->GetRole(0);
    lead.level = 30;
    PlayerData::Instance()->SetRole(0, lead, false);
    PlayerData* p = PlayerData::Instance();
    p->SetFormationSlotRaw(p->GetCurrentFormationIndex(), 1, FormationSlot{2, 0});
    Win13Ctrl::Instance()->LoadFormations();
    ASSERT_TRUE(model.Open({1, 0}));
    std::vector<uint8_t> hinted;
    for (int32_t row = 0; row < model.RowCount(); ++row)
        for (int32_t column = 0; column < 2; ++column)
            if (const RoleListSlot s = model.Slot(row, column); s.hint)
            {
                hinted.push_back(s.role);
                // Each slot starts from cleared feature hints and marks what its role qualifies for.
                for (const FeatureEntry& e : Win33Ctrl::Instance()->GetFeatureEntries())
                    EXPECT_EQ(e.hasHint, e.textId == Win33Ctrl::kStarAdvance) << e.textId;
            }
    EXPECT_EQ(hinted, std::vector<uint8_t>{2});
}

TEST_F(RoleListWindowModelTest, ModesBuildTheirListsAndClicksReachTheirHandlers)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> params;
        size_t listed;
        const char* call; // the recorded pick of the first pickable role other than the lead
    };
    RoleListFilter::Instance()->listPickCallback = [] { ReplySink::Record("Test", "Picked"); };
    for (const Case& c : {Case{"formation add", {2}, 5, "Win13Ctrl.AddRole"},
                          Case{"formation place", {3}, 5, "Win13Ctrl.ReplaceRole"},
                          Case{"waiting caller, free roles only", {8, 0}, 3, "Test.Picked()"}})
    {
        SCOPED_TRACE(c.name);
        ReplySink::Take();
        ASSERT_TRUE(model.Open(c.params));
        EXPECT_EQ(Listed().size(), c.listed);
        int32_t position = 0;
        while (position < 10 && !(model.Slot(position / 2, position % 2).clickable &&
                                  model.Slot(position / 2, position % 2).role != 0))
            ++position;
        model.Click(position / 2, position % 2);
        const std::vector<std::string> lines = ReplySink::Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(c.call, 0), 0u) << lines.back();
    }
    EXPECT_FALSE(model.Open({9}));
    EXPECT_EQ(model.mode, 8);
}

TEST_F(RoleListWindowModelTest, FormationPicksShowMembershipAndLeaveBusyRolesUnclickable)
{
    ASSERT_TRUE(model.Open({2}));
    for (int32_t row = 0; row < model.RowCount(); ++row)
        for (int32_t column = 0; column < 2; ++column)
        {
            const RoleListSlot s = model.Slot(row, column);
            if (s.role == 4)
            {
                EXPECT_EQ(s.status, 2);
                EXPECT_FALSE(s.clickable);
            }
            else if (s.role != 255)
            {
                EXPECT_EQ(s.status, 0) << int(s.role); // in no formation
                EXPECT_TRUE(s.clickable);
            }
        }
}

TEST_F(RoleListWindowModelTest, MaterialPicksListCopiesAndRestoreTheMainListOnLeaving)
{
    ASSERT_TRUE(model.Open({4, 2, 1}));
    EXPECT_EQ(Listed(), (std::vector<uint8_t>{5}));
    model.OnBackClick();
    EXPECT_EQ(RoleListFilter::Instance()->GetCount(), 5);
    ASSERT_TRUE(model.Open({6, 2, 1}));
    model.OnCloseClick();
    EXPECT_EQ(RoleListFilter::Instance()->GetCount(), 4); // the lead left out
    EXPECT_EQ(ReplySink::LinesOf("Win13Ctrl"), (std::vector<std::string>{"Win13Ctrl.SaveFormations()"}));
}

TEST_F(RoleListWindowModelTest, ALockedCategoryPickKeepsItsTabsAndAPlainOpenScrollsToTheKeptRole)
{
    ASSERT_TRUE(model.Open({7, 0, 2, 255}));
    EXPECT_EQ(model.selectedTab, 2);
    EXPECT_TRUE(model.tabsLocked);
    for (bool enabled : model.tabsEnabled)
        EXPECT_FALSE(enabled);
    const int32_t count = RoleListFilter::Instance()->GetCount();
    model.OnTabClick(0);
    EXPECT_EQ(model.filterCode, 0);
    EXPECT_EQ(RoleListFilter::Instance()->GetCount(), count); // nothing rebuilt
    ASSERT_TRUE(model.Open({7, 0, 0, 255}));
    for (bool enabled : model.tabsEnabled)
        EXPECT_TRUE(enabled);

    RoleListFilter::Instance()->SetListReturnRole(5);
    model.OpenPlain();
    EXPECT_EQ(model.mode, 1);
    EXPECT_EQ(model.scrolledTo, RoleListFilter::Instance()->IndexOf(5) / 2);
}
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Text;

// The window on its widgets: rows of two slots in a list 300 high (rows 100 high), six filter
// tabs, the title, the count and the empty notice.
class Win16ViewTest : public RoleListWindowModelTest
{
protected:
    void SetUp() override
    {
        RoleListWindowModelTest::SetUp();
        RoleTest::UseTexts({{20003, u"Generals"}, {20146, u"{0}/{1}"}, {20008, u"Lv {0}"}, {20080, u"Free"}, {20361, u"Busy"}});
        PlayerData::Instance()->SetPlayerName(System::String::New(u"Me"));
        canvas = UITest::MakeCanvas("ListCanvas");
        System::Ref<GameObject> root = ViewTest::Node("Wn016RoleList", canvas);
        view = root->AddComponent<Win16View>();
        ui.windows[16] = System::Ref<System::Object>(view.Get());
        view->titleText = ViewTest::Node("Title", root)->AddComponent<Text>();
        view->countText = ViewTest::Node("Count", root)->AddComponent<Text>();
        view->emptyNotice = ViewTest::Node("Empty", root)->AddComponent<ZorvoEngine::UI::Image>();
        System::Ref<GameObject> bar = ViewTest::Node("Tabs", root);
        for (const char16_t* name : Win16View::kTabNames)
        {
            System::Ref<GameObject> tab = ViewTest::Node("Tab", bar);
            ZorvoEngine::ObjectAPI::set_name(System::Ref<ZorvoEngine::Object>(tab.Get()), System::String::New(name));
            tab->AddComponent<ZorvoEngine::UI::Image>();
            tabs.push_back(tab->AddComponent<ZorvoEngine::UI::Button>());
        }
        view->tabBar = bar->AddComponent<TabBarWidget>();
        view->tabBar->mode = 2;
        view->tabBar->selectableStrip.tabMode = true;
        view->tabBar->selectableStrip.tabs = System::Array<TabBarWidget::SelectableTab>::New(0);
        view->tabBar->Init();
        view->scrollList = ViewTest::MakeList(root, 300, 100, [](const System::Ref<GameObject>& line) {
            System::Ref<RoleListRowCell> cell = line->AddComponent<RoleListRowCell>();
            Slot(cell->left, line, "Left");
            Slot(cell->right, line, "Right");
        });
        view->Setup();
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        ConfigTables::SetTextTable(nullptr);
        RoleListWindowModelTest::TearDown();
    }
    static void Slot(RoleSlotWidgets& slot, const System::Ref<GameObject>& line, const char* name)
    {
        RoleSlotWidgets* w = &slot;
        w->root = ViewTest::Node(name, line);
        w->root->AddComponent<ZorvoEngine::UI::Button>();
        w->extra = ViewTest::Node("Extra", w->root);
        w->kindText = ViewTest::Node("Kind", ViewTest::Node("KindPlate", w->root))->AddComponent<Text>();
        w->rankImage = ViewTest::Node("Rank", ViewTest::Node("Badge", w->root))->AddComponent<ZorvoEngine::UI::Image>();
        w->statusText = ViewTest::Node("Status", w->root)->AddComponent<Text>();
        w->nameText = ViewTest::Node("Name", w->root)->AddComponent<Text>();
        w->levelText = ViewTest::Node("Level", w->root)->AddComponent<Text>();
        w->typeText = ViewTest::Node("Type", w->root)->AddComponent<Text>();
        w->iconImage = ViewTest::Node("Icon", w->root)->AddComponent<ZorvoEngine::UI::Image>();
        w->frameImage = ViewTest::Node("Frame", w->root)->AddComponent<ZorvoEngine::UI::Image>();
        w->hintMark = ViewTest::Node("Hint", w->root);
    }
    System::Ref<RoleListRowCell> Row(int32_t row) { return ViewTest::CellShowing<RoleListRowCell>(view->scrollList, row); }
    static std::string TextOf(const System::Ref<Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : ""; }
    static bool Shown(const System::Ref<GameObject>& go) { return go->get_activeSelf(); }
    static GameObject* KindPlate(const RoleSlotWidgets& w)
    {
        return w.kindText->get_transform()->get_parent()->get_gameObject().Get();
    }

    System::Ref<GameObject> canvas;
    System::Ref<Win16View> view;
    std::vector<System::Ref<ZorvoEngine::UI::Button>> tabs;
};

TEST_F(Win16ViewTest, RowsShowTwoRolesEachWithTheLeadByThePlayersName)
{
    view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    EXPECT_EQ(view->scrollList->GetSource()->count, 3); // five roles
    EXPECT_EQ(TextOf(view->titleText), "Generals");
    EXPECT_EQ(TextOf(view->countText), "5/10");
    EXPECT_FALSE(Shown(view->emptyNotice->get_gameObject()));

    System::Ref<RoleListRowCell> first = Row(0);
    ASSERT_TRUE(first.Get());
    EXPECT_EQ(TextOf(first->left.nameText), "Me");
    EXPECT_FALSE(KindPlate(first->left)->get_activeSelf());
    EXPECT_TRUE(KindPlate(first->right)->get_activeSelf());
    EXPECT_EQ(first->right.kindText->get_color(),
              UIPalette::GetRoleGroupColor(ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(view->Model().Slot(0, 1).role).roleId).group));
    EXPECT_EQ(TextOf(first->left.levelText), "Lv 10");
    EXPECT_EQ(TextOf(first->left.statusText), "Free");
    EXPECT_FALSE(Shown(first->left.extra));
    EXPECT_FALSE(Shown(first->left.hintMark));
    System::Ref<RoleListRowCell> last = Row(2);
    ASSERT_TRUE(last.Get());
    EXPECT_TRUE(Shown(last->left.root));
    EXPECT_FALSE(Shown(last->right.root)); // the fifth role is the last

    // A click on a slot opens that role's detail.
    ui.events.clear();
    first->right.root->GetComponent<ZorvoEngine::UI::Button>()->get_clickEvent()->Invoke();
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events.back().id, 15);
}

TEST_F(Win16ViewTest, ABusyRoleInAFormationPickShowsItsStatusAndTakesNoClick)
{
    view->ShowWithParams(System::Array<int32_t>::From({2}));
    // The slots of role 4 (busy with 2) and role 2 (free).
    auto slotOf = [&](uint8_t role) -> const RoleSlotWidgets* {
        for (int32_t row = 0; row < view->Model().RowCount(); ++row)
            for (int32_t column = 0; column < 2; ++column)
                if (view->Model().Slot(row, column).role == role)
                {
                    System::Ref<RoleListRowCell> cell = Row(row);
                    return cell.Get() ? (column == 0 ? &cell->left : &cell->right) : nullptr;
                }
        return nullptr;
    };
    const RoleSlotWidgets* busy = slotOf(4);
    const RoleSlotWidgets* free = slotOf(2);
    ASSERT_TRUE(busy && free);
    EXPECT_EQ(TextOf(busy->statusText), "Busy");
    EXPECT_FALSE(busy->root->GetComponent<ZorvoEngine::UI::Button>()->get_interactable()) << "drawn as taking no taps";
    EXPECT_TRUE(free->root->GetComponent<ZorvoEngine::UI::Button>()->get_interactable());
    ReplySink::Take();
    busy->root->GetComponent<ZorvoEngine::UI::Button>()->get_clickEvent()->Invoke();
    EXPECT_TRUE(ReplySink::Take().empty());
    free->root->GetComponent<ZorvoEngine::UI::Button>()->get_clickEvent()->Invoke();
    EXPECT_FALSE(ReplySink::Take().empty()); // the formation's pick
}

TEST_F(Win16ViewTest, TabsFollowTheModeAndTheirNamesGiveTheFilter)
{
    view->ShowWithParams(System::Array<int32_t>::From({7, 0, 2, 255}));
    EXPECT_EQ(view->tabBar->GetSelectedTab(), 2);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(tabs[static_cast<size_t>(i)]->get_interactable(), i == 2) << i;
    // Locked: a tab click changes the filter code and nothing else.
    view->OnTabClick(tabs[0]->get_gameObject());
    EXPECT_EQ(view->Model().filterCode, 0);
    EXPECT_FALSE(tabs[1]->get_interactable());

    // Reopened: tab 0 selected (it keeps its state while selected), the others enabled.
    view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    EXPECT_EQ(view->tabBar->GetSelectedTab(), 0);
    for (int32_t i = 1; i < 6; ++i)
        EXPECT_TRUE(tabs[static_cast<size_t>(i)]->get_interactable()) << i;
    view->OnTabClick(tabs[3]->get_gameObject());
    EXPECT_EQ(view->Model().filterCode, 3);
    System::Ref<GameObject> stranger = ViewTest::Node("Stranger", canvas);
    view->OnTabClick(stranger);
    EXPECT_EQ(view->Model().filterCode, 0);
    EXPECT_EQ(view->scrollList->GetFirstVisibleIndex(), 0);
}

TEST_F(Win16ViewTest, BroughtBackTheListKeepsTheTabItWasLeftOnAndOpenedAnewStartsOnTheFirst)
{
    view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    view->OnTabClick(tabs[3]->get_gameObject());
    ASSERT_EQ(view->Model().filterCode, 3);
    const int32_t filtered = RoleListFilter::Instance()->GetCount();

    view->MarkBroughtBack();
    view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    EXPECT_EQ(view->tabBar->GetSelectedTab(), 3);
    EXPECT_EQ(view->Model().filterCode, 3);
    EXPECT_EQ(RoleListFilter::Instance()->GetCount(), filtered);

    view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    EXPECT_EQ(view->tabBar->GetSelectedTab(), 0);
    EXPECT_EQ(view->Model().filterCode, 0);
}

TEST_F(Win16ViewTest, AnEmptyListShowsTheNoticeAndStillCountsTheSlots)
{
    PlayerData::Release();
    PlayerData::Instance()->SetRoleCapacity(10);
    view->OnShow(true);
    EXPECT_EQ(view->scrollList->GetSource()->count, 0);
    EXPECT_TRUE(Shown(view->emptyNotice->get_gameObject()));
    EXPECT_EQ(TextOf(view->countText), "0/10");
}
} // namespace
} // namespace Game
