// Window 24 on a recycling list: the totals page, the tab it opens on, the list position of the
// first layout, the lines its cells show and the tabs' states.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/Win24View.h"
#include "Game/Text/GameUtil.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Text;

constexpr uint8_t kRole = 3; // not the player's own role; its row's step range is 0: steps from 2

StepRow Step(uint8_t id, uint8_t tier, std::initializer_list<AttrValue> bonuses)
{
    StepRow s = NewRecord<StepRow>();
    s.id = id;
    s.tier = tier;
    s.nameTextId = 9000u + id;
    GameTest::FillFront(s.bonuses, bonuses);
    return s;
}


class Win24ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        PlayerData::Release();
        ConfigTables::ResetRowsForTests();
        auto table = ConfigTables::TextTable::New();
        table->Add(69999, String::New(u"Rate"));
        table->Add(9002, String::New(u"Novice"));
        ConfigTables::SetTextTable(table);
        Ref<System::Array<StepRow>> steps = System::Array<StepRow>::New(40);
        for (int32_t i = 0; i < 40; ++i)
            (*steps)[i] = Step(static_cast<uint8_t>(i + 1), i < 10 ? 2 : 5, {{1, 10}});
        (*steps)[1] = Step(2, 2, {{1, 10}, {37, 15}});
        (*steps)[2] = Step(3, 2, {{2, 7}, {0, 99}, {3, 1}});
        (*steps)[19] = Step(20, 5, {{1, 10}});
        ConfigTables::FillStepRows(steps);
        Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(1);
        (*rows)[0] = NewRecord<RoleRow>();
        (*rows)[0].id = 40;
        ConfigTables::FillRoleRows(rows);

        canvas = UITest::MakeCanvas("StepCanvas");
        Ref<GameObject> root = ViewTest::Node("Wn024StepOverview", canvas);
        view = root->AddComponent<Win24View>();
        ui.windows[24] = Ref<System::Object>(view.Get());
        view->totalsPage = ViewTest::Node("Totals", root);
        view->listPage = ViewTest::Node("List", root);
        view->totalLabels = StepTextArray::New(16);
        view->totalValues = StepTextArray::New(16);
        for (int32_t i = 0; i < 16; ++i)
        {
            (*view->totalLabels)[i] = ViewTest::Node("Label", view->totalsPage)->AddComponent<Text>();
            (*view->totalValues)[i] = ViewTest::Node("Value", view->totalsPage)->AddComponent<Text>();
        }
        view->tabButtons = StepButtonArray::New(4);
        view->tabMarkers = StepMarkerArray::New(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            const std::string name = "T0" + std::to_string(i + 1);
            Ref<GameObject> tab = ViewTest::Node(name.c_str(), root);
            (*view->tabButtons)[i] = tab->AddComponent<ZorvoEngine::UI::Button>();
            (*view->tabMarkers)[i] = ViewTest::Node("Marker", tab)->AddComponent<ZorvoEngine::UI::Image>();
        }
        BuildList();
        view->Setup();
    }
    // A list 300 high with lines 100 high: title, four stat texts (one more than the rows
    // carry) and the mark.
    void BuildList()
    {
        view->stepList = ViewTest::MakeList(view->listPage, 300, 100, [](const Ref<GameObject>& line) {
            Ref<StepListCell> cell = line->AddComponent<StepListCell>();
            cell->titleText = ViewTest::Node("Title", line)->AddComponent<Text>();
            cell->statTexts = StepTextArray::New(4);
            for (int32_t i = 0; i < 4; ++i)
                (*cell->statTexts)[i] = ViewTest::Node("Stat", line)->AddComponent<Text>();
            cell->marker = ViewTest::Node("NotReached", line);
        });
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        ConfigTables::SetTextTable(nullptr);
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
    }
    void OpenAtStep(uint8_t step)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = 40;
        r.step = step;
        PlayerData::Instance()->SetRole(kRole, r, false);
        view->ShowWithParams(System::Array<int32_t>::From({0, 1, kRole}));
    }
    static std::string TextOf(const Ref<Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : ""; }
    Ref<StepListCell> CellOf(int32_t line) { return ViewTest::CellShowing<StepListCell>(view->stepList, line); }
    bool TabSelected(int32_t i)
    {
        return !(*view->tabButtons)[i]->get_interactable() &&
               ZorvoEngine::BehaviourAPI::get_enabled((*view->tabMarkers)[i]);
    }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win24View> view;
};

TEST_F(Win24ViewTest, ARoleAtStepTenOpensTheFirstListScrolledToItsStepWithItsLines)
{
    OpenAtStep(10);
    EXPECT_EQ(view->GetStartStep(), 2);
    EXPECT_EQ(view->GetSelectedTab(), 1);
    EXPECT_EQ(view->GetListStart(), 2);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(TabSelected(i), i == 1) << i;
    EXPECT_FALSE(view->totalsPage->get_activeSelf());
    EXPECT_TRUE(view->listPage->get_activeSelf());
    EXPECT_EQ(view->stepList->GetSource()->count, 6); // steps 2-7
    EXPECT_EQ(view->stepList->GetFirstVisibleIndex(), 4);    // min(10 - 2, 4)

    // Totals of steps 2-10: stat 1 nine times 10 less step 3's, stat 2 7, stat 3 1, stat 37 1.5.
    EXPECT_EQ(TextOf((*view->totalValues)[0]), "+80");
    EXPECT_EQ(TextOf((*view->totalLabels)[0]), GameUtil::GetStatName(1)->ToUtf8());
    EXPECT_EQ(TextOf((*view->totalValues)[1]), "+7");
    EXPECT_EQ(TextOf((*view->totalValues)[3]), "+0");
    EXPECT_EQ(TextOf((*view->totalLabels)[15]), "Rate");
    EXPECT_EQ(TextOf((*view->totalValues)[15]), "+1.5%");

    // Line 0 shows step 2; the fourth stat text, past the row's bonuses, stays empty.
    view->stepList->ScrollToIndex(0);
    view->stepList->RefreshItems();
    Ref<StepListCell> first = CellOf(0);
    ASSERT_TRUE(first.Get());
    EXPECT_EQ(TextOf(first->titleText), GameUtil::GetStepName(2)->ToUtf8());
    const std::string stat1 = GameUtil::GetStatName(1)->ToUtf8();
    EXPECT_EQ(TextOf((*first->statTexts)[0]), stat1 + " 10");
    EXPECT_EQ(TextOf((*first->statTexts)[1]), GameUtil::GetStatName(37)->ToUtf8() + " 1.5%");
    EXPECT_EQ(TextOf((*first->statTexts)[2]), "");
    EXPECT_EQ(TextOf((*first->statTexts)[3]), "");
    EXPECT_FALSE(first->marker->get_activeSelf());
    Ref<StepListCell> second = CellOf(1); // step 3: an empty bonus between two
    ASSERT_TRUE(second.Get());
    EXPECT_EQ(TextOf((*second->statTexts)[1]), "");
    EXPECT_EQ(TextOf((*second->statTexts)[2]), GameUtil::GetStatName(3)->ToUtf8() + " 1");
}

TEST_F(Win24ViewTest, TabsSwitchPagesAndStartAtTheTopAfterTheFirstLayout)
{
    OpenAtStep(20); // tier 5: the second list (steps 8-16), scrolled to min(20 - 8, 6)
    EXPECT_EQ(view->GetSelectedTab(), 2);
    EXPECT_EQ(view->GetListStart(), 8);
    EXPECT_EQ(view->stepList->GetSource()->count, 9);
    EXPECT_EQ(view->stepList->GetFirstVisibleIndex(), 6);

    view->SelectTab((*view->tabButtons)[3]->get_gameObject());
    EXPECT_EQ(view->GetListStart(), 17);
    EXPECT_EQ(view->stepList->GetSource()->count, 12);
    EXPECT_EQ(view->stepList->GetFirstVisibleIndex(), 0);
    Ref<StepListCell> line = CellOf(2); // step 19, reached
    ASSERT_TRUE(line.Get());
    EXPECT_FALSE(line->marker->get_activeSelf());
    line = CellOf(4); // step 21, not yet
    ASSERT_TRUE(line.Get());
    EXPECT_TRUE(line->marker->get_activeSelf());

    view->SelectTab((*view->tabButtons)[0]->get_gameObject());
    EXPECT_TRUE(view->totalsPage->get_activeSelf());
    EXPECT_FALSE(view->listPage->get_activeSelf());
    EXPECT_TRUE(TabSelected(0));
    EXPECT_FALSE(TabSelected(3));

    // A tab whose number is past the tabs, or a name without one, changes nothing.
    for (const char16_t* name : {u"T05", u"T00", u"Tab", u"T"})
    {
        Ref<GameObject> other = ViewTest::Node("Other", canvas);
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(other.Get()), String::New(name));
        view->SelectTab(other);
        EXPECT_EQ(view->GetSelectedTab(), 0);
        EXPECT_TRUE(TabSelected(0));
    }
}

// Brought back with the parameters it opened with, the window shows the tab it was left on;
// opened anew, the tab of the role's step.
TEST_F(Win24ViewTest, BroughtBackItShowsTheTabItWasLeftOn)
{
    for (const bool broughtBack : {true, false})
    {
        OpenAtStep(20);
        view->SelectTab((*view->tabButtons)[0]->get_gameObject());
        view->Show(false);
        if (broughtBack)
            view->MarkBroughtBack();
        view->ShowWithParams(System::Array<int32_t>::From({0, 1, kRole}));
        EXPECT_EQ(view->GetSelectedTab(), broughtBack ? 0 : 2) << broughtBack;
        EXPECT_TRUE(TabSelected(broughtBack ? 0 : 2)) << broughtBack;
        EXPECT_EQ(view->totalsPage->get_activeSelf(), broughtBack) << broughtBack;
    }
}

TEST_F(Win24ViewTest, ARoleAtStepOneShowsNoTotalsAndOpensAtTheTop)
{
    OpenAtStep(1);
    EXPECT_EQ(view->GetSelectedTab(), 1);
    EXPECT_EQ(view->stepList->GetFirstVisibleIndex(), 0);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(TextOf((*view->totalValues)[i]), "+0") << i;
    // Stat 37's row keeps its own label without a sum too: its stat name is another row's.
    EXPECT_EQ(TextOf((*view->totalLabels)[15]), "Rate");
    Ref<StepListCell> line = CellOf(0);
    ASSERT_TRUE(line.Get());
    EXPECT_TRUE(line->marker->get_activeSelf()); // step 1 lies before the chain's start
}
} // namespace
} // namespace Game
