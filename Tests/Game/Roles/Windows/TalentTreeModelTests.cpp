// Window 33's talent trees without widgets: the main role's nodes of a tree, grid rows with their
// connectors, the detail of the selected node, points, tabs, learning through (4,36) with the test
// game server, the reset through entry 103 and the summary.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33View.h"
#include "Game/Roles/Windows/TalentConnector.h"
#include "Game/Roles/Windows/TalentTreeModel.h"
#include "Game/Roles/Windows/TalentTreeView.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/TestGameServer/TestGameServer.h"
#include "Tests/Game/Roles/RoleTestSupport.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Game
{
namespace
{
using System::Array;
using System::Ref;

// A node of class 3: id, tree, position, skill, highest level and prerequisite pairs.
Win33Row Node(uint16_t id, uint8_t tree, uint8_t position, uint16_t skill, uint8_t maxLevel,
              std::initializer_list<BytePair> needs = {}, uint8_t nodeClass = 3)
{
    Win33Row n = NewRecord<Win33Row>();
    n.id = id;
    n.value2 = nodeClass;
    n.countedValue = tree;
    n.value5 = position;
    n.value6 = skill;
    n.value7 = maxLevel;
    GameTest::FillFront(n.pairs, needs);
    return n;
}

class TalentTreeModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        NetManager::ResetForTests();
        RoleTest::ResetRoleState();
        RoleRow lead = NewRecord<RoleRow>();
        lead.id = 1;
        lead.value4 = 3; // the main role's class (offset 5)
        lead.value5 = 4; // the next byte names the other node's class: it is not the class
        ConfigTables::FillRoleRows(Array<RoleRow>::From({lead}));
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = 1;
        r.level = 25;
        PlayerData::Instance()->SetRoleCapacity(4);
        PlayerData::Instance()->SetRole(0, r, false);
        for (int32_t t = 0; t < 5; ++t)
            PlayerData::Instance()->SetSkillPage(t, Array<uint8_t>::New(16));
        // Tree 0: positions 1 and 2 in the first row, 6 under 2 (needs 2 at level 2), 8 needs 4
        // (no node there); a node of another class and one of tree 1 (which names its tab).
        Win33Row tab1 = Node(5, 1, 1, 302, 3);
        tab1.value4 = 7101;
        Win33Row tab0 = Node(1, 0, 1, 300, 3);
        tab0.value4 = 7100;
        ConfigTables::BuildWin33Table(Array<Win33Row>::From(
            {Node(0x7F, 0, 3, 300, 3, {}, 4), tab0, Node(2, 0, 2, 301, 10), Node(3, 0, 6, 300, 3, {{2, 2}}),
             Node(4, 0, 8, 300, 3, {{4, 1}}), tab1}));
        // Skill 300 raises stat 9 by 40 + 10 per level and stat 37 by 5 + 1; 301 stat 6 by 7 + 3.
        BattleActionRow a = NewRecord<BattleActionRow>(), b = NewRecord<BattleActionRow>(), c = NewRecord<BattleActionRow>();
        a.id = 300, a.nameTextId = 9300, a.effectSetId = 30, a.value24 = 17;
        b.id = 301, b.nameTextId = 9301, b.effectSetId = 31;
        c.id = 302, c.nameTextId = 9302;
        ConfigTables::FillBattleActionRows(Array<BattleActionRow>::From({a, b, c}));
        EffectSetRow e30 = NewRecord<EffectSetRow>(), e31 = NewRecord<EffectSetRow>();
        e30.id = 30;
        e30.entries->Data()[0] = RoleEffectSlot{0, 0, 9, 40, 10, 0};
        e30.entries->Data()[1] = RoleEffectSlot{0, 0, 37, 5, 1, 0};
        e31.id = 31;
        e31.entries->Data()[0] = RoleEffectSlot{0, 0, 6, 7, 3, 0};
        ConfigTables::FillEffectSetRows(Array<EffectSetRow>::From({e30, e31}));
        RoleTest::UseTexts({{20376, u"From level {0}"}, {100611, u"Nothing spent"}, {100127, u"No points"}, {28098, u"Top up"}});
    }
    void TearDown() override
    {
        Win33View::SetReplyHooks(nullptr, nullptr);
        RoleListFilter::SetWindowRefresh(TalentTreeModel::kWindowId, nullptr);
        NetManager::ResetForTests();
        server.Stop();
        RoleTest::ResetRoleState();
        ConfigTables::SetTextTable(nullptr);
    }
    static void SetLevel(uint8_t tree, uint8_t position, uint8_t level) { PlayerData::Instance()->SetSkillLevel(tree, position - 1, level); }
    static void SetMoney(uint32_t currency1, uint32_t currency3)
    {
        PlayerProfile p = PlayerData::Instance()->GetProfile();
        p.Currency1 = currency1;
        p.Currency3 = currency3;
        PlayerData::Instance()->SetProfile(p);
    }
    void Connect()
    {
        ASSERT_TRUE(server.Start(0));
        NetTest::Connect(server.Port());
    }

    // Reads and handles replies until the condition holds (at most five seconds).
    static bool HandleUntil(const std::function<bool()>& done) { return NetTest::HandleUntil(done); }

    Tools::TestGameServer server;
    RecordingGameUi ui;
    TalentTreeModel model;
};

TEST_F(TalentTreeModelTest, TheGridShowsTheMainClassesNodesWithTheirConnectors)
{
    model.BuildNodeList(0);
    ASSERT_EQ(model.nodes.size(), 4u) << "other classes and trees are left out";
    EXPECT_EQ(model.CellCount(), 8);
    model.RefreshGrid(true);
    ASSERT_EQ(model.gridRows.size(), 2u);
    const TalentGridRow& first = model.gridRows[0];
    EXPECT_TRUE(first.cells[0].shown && first.cells[1].shown);
    EXPECT_FALSE(first.cells[2].shown || first.cells[3].shown);
    EXPECT_TRUE(first.cells[0].frameEnabled == false && model.selectedFrame == 1) << "the first node takes the selection's frame";
    EXPECT_EQ(first.cells[0].iconNumber, 17);
    EXPECT_EQ(first.cells[1].maxLevel, 10);

    // Position 6 (cell 1 of row 1) needs position 2 at level 2: connector 4 x 1 + 2 - 1, grey until met.
    const TalentGridRow second = model.FillGridRow(1);
    EXPECT_TRUE(second.connectorShown[5]);
    EXPECT_FALSE(second.connectorLit[5]);
    EXPECT_TRUE(second.cells[1].grey);
    // Position 8 needs position 4, which sits in column 4: the cell's fourth connector.
    EXPECT_TRUE(second.connectorShown[15]);
    // Each line runs from its node to the prerequisite.
    EXPECT_EQ(second.connectorFrom[5], 6);
    EXPECT_EQ(second.connectorTo[5], 2);
    EXPECT_EQ(second.connectorFrom[15], 8);
    EXPECT_EQ(second.connectorTo[15], 4);
    EXPECT_EQ(std::count(second.connectorShown.begin(), second.connectorShown.end(), true), 2);
    SetLevel(0, 2, 2);
    const TalentGridRow lit = model.FillGridRow(1);
    EXPECT_TRUE(lit.connectorLit[5]);
    EXPECT_FALSE(lit.cells[1].grey);
    EXPECT_EQ(TalentTreeModel::FindSlotOfStat(37), 15);
    EXPECT_EQ(TalentTreeModel::GetSlotStat(26), 0);
}

TEST_F(TalentTreeModelTest, TheDetailFollowsTheNodesLevelPrerequisitesAndCosts)
{
    model.BuildNodeList(0);
    PlayerData::Instance()->SetAmount328(10);
    SetMoney(0, 4000);
    model.RefreshPoints();
    struct Case
    {
        const char* what;
        uint16_t node;
        uint8_t level;
        bool placeholder;
        int32_t current, next;
        bool nextShown, learnGroup, prerequisiteGroup;
        int32_t pointCost;
    };
    // Node 1 (skill 300, highest 3): values 40 + 10 x (L - 1); node 2 (skill 301, highest 10).
    const Case cases[] = {
        {"unlearned: the placeholder and the base", 1, 0, true, 0, 40, true, true, false, 1},
        {"between: this level and the next", 1, 2, false, 50, 60, true, true, false, 1},
        {"at its highest: no next value", 1, 3, false, 60, 0, false, true, false, 2},
        {"level 10: neither group, no point cost", 2, 10, false, 34, 0, false, false, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Win33Row node = ConfigTables::GetWin33Row(c.node);
        SetLevel(0, node.value5, c.level);
        model.SelectNode(node, node.value5);
        EXPECT_EQ(model.statLines[0].currentIsPlaceholder, c.placeholder);
        if (!c.placeholder)
        {
            EXPECT_EQ(model.statLines[0].current, c.current);
        }
        EXPECT_EQ(model.statLines[0].nextShown, c.nextShown);
        if (c.nextShown)
        {
            EXPECT_EQ(model.statLines[0].next, c.next);
        }
        EXPECT_EQ(model.learnGroupShown, c.learnGroup);
        EXPECT_EQ(model.prerequisiteGroupShown, c.prerequisiteGroup);
        EXPECT_EQ(model.pointCost, c.pointCost);
        EXPECT_EQ(model.currencyCost, (c.level + 1) * 2000);
    }
    EXPECT_EQ(model.statLinesShown, 1) << "skill 301 has one stat";

    // Node 3 needs position 2 at level 2: unmet, whatever the costs, the prerequisites show.
    SetLevel(0, 2, 1);
    model.SelectNode(ConfigTables::GetWin33Row(3), 6);
    EXPECT_TRUE(model.prerequisiteGroupShown);
    EXPECT_FALSE(model.learnGroupShown);
    ASSERT_EQ(model.prerequisiteCount, 1);
    EXPECT_EQ(model.prerequisites[0].nameTextId, 9301u);
    EXPECT_FALSE(model.prerequisites[0].met);
    // Met, but resource 3 is short of 2000 for the first level.
    SetLevel(0, 2, 2);
    SetMoney(0, 1999);
    model.SelectNode(ConfigTables::GetWin33Row(3), 6);
    EXPECT_TRUE(model.learnGroupShown);
    EXPECT_TRUE(model.currencyShort);
    EXPECT_FALSE(model.learnEnabled);
    model.OnClick(TalentTreeModel::kLearnName);
    EXPECT_FALSE(model.learnPending) << "short of resource 3: the shortfall instead of the request";
}

TEST_F(TalentTreeModelTest, SpentPointsAddUpEveryTreesLevelsInSixteenBits)
{
    SetLevel(0, 1, 3);  // 1 + 1 + 1
    SetLevel(4, 16, 5); // 1 + 1 + 1 + 2 + 2
    EXPECT_EQ(model.GetSpentPoints(), 10);
    PlayerData::Instance()->SetAmount328(8);
    model.RefreshPoints();
    EXPECT_EQ(model.availablePoints, -2);
    // 5 trees x 16 positions at level 10 (24 points each) is 1,920; a page of 3,000 wraps.
    PlayerData::Instance()->SetSkillPage(1, Array<uint8_t>::New(3000));
    for (int32_t p = 0; p < 3000; ++p)
        PlayerData::Instance()->SetSkillLevel(1, p, 10);
    EXPECT_EQ(model.GetSpentPoints(), static_cast<uint16_t>(10 + 3000 * 24));
}

TEST_F(TalentTreeModelTest, TabsOpenByTheDigitInTheirNameFromTheirLevel)
{
    model.Init();
    EXPECT_EQ(model.currentTree, 0);
    EXPECT_EQ(model.tabCaption[0], 7100u);
    EXPECT_EQ(model.tabCaption[1], 7101u);
    EXPECT_FALSE(model.tabShown[2]) << "no row names tab 2";
    EXPECT_EQ(model.selectedNode.id, 1) << "the first node is selected";
    EXPECT_FALSE(model.summaryShown);

    model.OnClick("Tb2");
    ASSERT_EQ(ui.messages.size(), 1u) << "tab 2 opens at level 30";
    EXPECT_EQ(ui.messages[0].text, "From level 30");
    EXPECT_EQ(model.currentTree, 0);
    RoleRecord lead = PlayerData::Instance()->GetRole(0);
    lead.level = 30;
    PlayerData::Instance()->SetRole(0, lead, false);
    model.OnClick("Tb2");
    EXPECT_EQ(model.currentTree, 1);
    EXPECT_EQ(model.tabInteractable, (std::array<bool, 5>{true, false, true, true, true}));
    EXPECT_EQ(model.selectedNode.id, 5);
    model.OnClick("Tab9");
    EXPECT_EQ(model.currentTree, 1) << "a name not in the dictionary does nothing";
}

TEST_F(TalentTreeModelTest, LearningSendsTheNodeOnceUntilTheReplyAndTheResetGoesThroughEntry103)
{
    Connect();
    PlayerData::Instance()->SetAmount328(10);
    SetMoney(0, 10000);
    model.Init();
    ASSERT_TRUE(server.WaitFor(4, 60, 1, 2000));
    EXPECT_TRUE(model.learnEnabled);
    model.OnClick(TalentTreeModel::kLearnName);
    model.OnClick(TalentTreeModel::kLearnName); // ignored while the first is pending
    ASSERT_TRUE(server.WaitFor(4, 36, 1, 2000));
    EXPECT_EQ(server.Received().back().payload, (Tools::Bytes{1, 0}));
    EXPECT_EQ(server.CountReceived(4, 36), 1);
    SetLevel(0, 1, 1);
    model.OnLearnSucceeded();
    EXPECT_FALSE(model.learnPending);
    EXPECT_EQ(model.availablePoints, 9);
    EXPECT_EQ(model.detailLevel, 1);

    // Summary: node 1 at level 1 gives stat 9 (slot 0) 40 and stat 37 (slot 15) 5.
    model.OnClick(TalentTreeModel::kSummaryOpenName);
    EXPECT_TRUE(model.summaryShown);
    EXPECT_EQ(model.summaryTotals[0], 40);
    EXPECT_EQ(model.summaryTotals[15], 5);
    model.OnClick(TalentTreeModel::kSummaryCloseName);
    EXPECT_FALSE(model.summaryShown);

    // Reset: confirmed, then short of resource 1 (price 0 here: the entry is not held) -> the entry.
    ReplySink::Take();
    model.OnClick(TalentTreeModel::kResetName);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    ui.dialogs[0].onButton();
    const std::vector<ReplyCall> calls = ReplySink::Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ToString(), "Mod3Sub30Ctrl.UseSimple(103, 0)");
    model.OnResetResult(true);
    EXPECT_EQ(model.GetSpentPoints(), 0);
    EXPECT_EQ(model.availablePoints, 10);
    ui.messages.clear();
    model.OnClick(TalentTreeModel::kResetName);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Nothing spent");
    // A refused reset offers the top-up again.
    model.resetPrice = 500;
    model.OnResetResult(false);
    EXPECT_EQ(ui.dialogs.back().title, "Top up");
}
TEST_F(TalentTreeModelTest, TheRepliesReachTheLoadedWindowsTrees)
{
    NetManager::RegisterHandlers();
    Connect();
    ui.windows[TalentTreeModel::kWindowId] = System::New<System::Object>();
    ui.shown.insert(TalentTreeModel::kWindowId);
    SetMoney(0, 10000);
    model.ConnectReplies();
    model.Init();
    ASSERT_TRUE(server.WaitFor(4, 60, 1, 2000));
    // (4,60) brings the point total: 12 available.
    server.Push(Tools::TestGameServer::Frame(4, 60, {12, 0}));
    ASSERT_TRUE(HandleUntil([&] { return model.availablePoints == 12; }));
    EXPECT_TRUE(model.learnEnabled);

    // A refused learn lets the next click send again; a learned node ends the wait too.
    model.OnClick(TalentTreeModel::kLearnName);
    ASSERT_TRUE(server.WaitFor(4, 36, 1, 2000));
    server.Push(Tools::TestGameServer::Frame(4, 36, {2}));
    ASSERT_TRUE(HandleUntil([&] { return !model.learnPending; }));
    model.OnClick(TalentTreeModel::kLearnName);
    ASSERT_TRUE(server.WaitFor(4, 36, 2, 2000));
    EXPECT_TRUE(model.learnPending);
    SetLevel(0, 1, 1);
    server.Push(Tools::TestGameServer::Frame(4, 36, {1}));
    ASSERT_TRUE(HandleUntil([&] { return !model.learnPending; }));
    EXPECT_EQ(model.availablePoints, 11);
    EXPECT_EQ(model.detailLevel, 1) << "the detail shows the learned level";
}
TEST_F(TalentTreeModelTest, ConnectorsRunStraightInAColumnAndBendAcrossColumns)
{
    struct Case
    {
        const char* what;
        float from, to;
        int32_t parentIndex;
        ZorvoEngine::Vector2 size;
        ZorvoEngine::Vector3 position, scale;
    };
    const Case cases[] = {
        {"same column", 2, 6, 1, {36, 56}, {-17.6f, 21.8f, 0}, {1, 1, 1}},
        {"column 4 is 4, not 0", 4, 8, 1, {36, 56}, {-17.6f, 21.8f, 0}, {1, 1, 1}},
        {"leftwards: mirrored", 8, 2, 2, {88 * 2 + 17, 88 - 45}, {8.63f, 28, 0}, {-1, 1, 1}},
        {"rightwards", 5, 2, 2, {88 + 17, 88 - 45}, {-7.5f, 28, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<ZorvoEngine::GameObject> canvas = UITest::MakeCanvas("ConnectorCanvas");
        ViewTest::Node("First", canvas);
        ViewTest::Node("Second", canvas);
        Ref<ZorvoEngine::GameObject> cell = ViewTest::Node("Cell", canvas);
        ViewTest::Node("Last", canvas);
        Ref<ZorvoEngine::UI::Image> line = ViewTest::Node("Line", cell)->AddComponent<ZorvoEngine::UI::Image>();
        TalentConnector::Layout(line, 1, c.from, c.to, 88);
        EXPECT_EQ(cell->get_transform()->GetSiblingIndex(), c.parentIndex);
        EXPECT_EQ(line->get_rectTransform()->get_sizeDelta(), c.size);
        EXPECT_EQ(line->get_transform()->get_localPosition(), c.position);
        EXPECT_EQ(line->get_transform()->get_localScale(), c.scale);
        UITest::DestroyNow(canvas);
    }
}
// The window on its widgets: tabs, the grid's cells and connectors, a cell's click, the detail.
TEST_F(TalentTreeModelTest, TheWindowShowsTheTreeOnItsWidgetsAndACellsClickSelectsItsNode)
{
    using ViewTest::Node;
    using ZorvoEngine::UI::Text;
    Ref<ZorvoEngine::GameObject> canvas = UITest::MakeCanvas("TalentCanvas");
    Ref<ZorvoEngine::GameObject> root = Node("Wn033TalentTree", canvas);
    Ref<TalentTreeView> view = root->AddComponent<TalentTreeView>();
    ui.windows[TalentTreeView::kWindowId] = Ref<System::Object>(view.Get());
    view->tabButtons = TalentButtonArray::New(5);
    view->tabLabels = TalentTextArray::New(5);
    for (int32_t t = 0; t < 5; ++t)
    {
        Ref<ZorvoEngine::GameObject> tab = Node(TalentTreeModel::kTabNames[static_cast<size_t>(t)], root);
        tab->AddComponent<ZorvoEngine::UI::Image>();
        (*view->tabButtons)[t] = tab->AddComponent<ZorvoEngine::UI::Button>();
        (*view->tabLabels)[t] = Node("Label", tab)->AddComponent<Text>();
    }
    view->skillNameText = Node("SkillName", root)->AddComponent<Text>();
    view->levelText = Node("Level", root)->AddComponent<Text>();
    view->pointsText = Node("Points", root)->AddComponent<Text>();
    view->pointCostText = Node("PointCost", root)->AddComponent<Text>();
    view->learnGroup = Node("LearnGroup", root);
    view->prerequisiteGroup = Node("Prerequisites", root);
    view->statRoots = TalentObjectArray::New(2);
    view->statValues = TalentTextArray::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*view->statRoots)[i] = Node("StatLine", root);
        (*view->statValues)[i] = Node("Value", (*view->statRoots)[i])->AddComponent<Text>();
    }
    view->grid = ViewTest::MakeList(root, 300, 100, [](const Ref<ZorvoEngine::GameObject>& line) {
        Ref<TalentRowCell> row = line->AddComponent<TalentRowCell>();
        row->cells = System::Array<TalentCellWidgets>::New(4);
        for (int32_t j = 0; j < 4; ++j)
        {
            TalentCellWidgets& c = (*row->cells)[j];
            c.root = Node("Cell", line);
            c.icon = Node("Icon", c.root)->AddComponent<ZorvoEngine::UI::Image>();
            c.button = c.icon->get_gameObject()->AddComponent<ZorvoEngine::UI::Button>();
            c.frame = Node("Frame", c.root)->AddComponent<ZorvoEngine::UI::Image>();
            c.levelText = Node("Level", c.root)->AddComponent<Text>();
        }
        // A cell's four connectors sit under the cell.
        row->connectors = TalentImageArray::New(16);
        for (int32_t k = 0; k < 16; ++k)
            (*row->connectors)[k] = Node("Connector", (*row->cells)[k / 4].root)->AddComponent<ZorvoEngine::UI::Image>();
    });
    PlayerData::Instance()->SetAmount328(10);
    SetMoney(0, 10000);
    view->Setup(); // runs OnInit: tree 0 shown
    auto text = [](const Ref<Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : std::string(); };
    ASSERT_EQ(view->Model().currentTree, 0);
    EXPECT_FALSE((*view->tabButtons)[0]->get_interactable());
    EXPECT_TRUE((*view->tabButtons)[1]->get_interactable());
    EXPECT_FALSE((*view->tabButtons)[2]->get_gameObject()->get_activeSelf()) << "no row names tab 2";
    EXPECT_EQ(text((*view->tabLabels)[2]), "-");
    EXPECT_EQ(text(view->pointsText), "10");
    EXPECT_EQ(text(view->levelText), "0/3");
    EXPECT_TRUE((*view->statRoots)[0]->get_activeSelf());
    EXPECT_EQ(text((*view->statValues)[0]), "-") << "level 0: the placeholder";
    EXPECT_TRUE(view->learnGroup->get_activeSelf());

    Ref<TalentRowCell> first = ViewTest::CellShowing<TalentRowCell>(view->grid, 0);
    Ref<TalentRowCell> second = ViewTest::CellShowing<TalentRowCell>(view->grid, 1);
    ASSERT_TRUE(first.Get() && second.Get());
    EXPECT_TRUE((*first->cells)[1].root->get_activeSelf());
    EXPECT_FALSE((*first->cells)[2].root->get_activeSelf());
    EXPECT_EQ(text((*first->cells)[1].levelText), "0/10");
    EXPECT_TRUE((*second->connectors)[5]->get_gameObject()->get_activeSelf()) << "position 6 needs position 2";
    EXPECT_FALSE((*second->connectors)[4]->get_gameObject()->get_activeSelf());
    // Its line runs straight up the column, shaped by the row.
    EXPECT_EQ((*second->connectors)[5]->get_rectTransform()->get_sizeDelta(), (ZorvoEngine::Vector2{36, 56}));
    EXPECT_EQ((*second->connectors)[5]->get_transform()->get_localPosition(), (ZorvoEngine::Vector3{-17.6f, 21.8f, 0}));

    // A (4,60) reply redraws the window through the role list filter's refresh of window 33.
    ui.shown.insert(TalentTreeView::kWindowId);
    PlayerData::Instance()->SetAmount328(12);
    RoleListFilter::RefreshWin33View();
    EXPECT_EQ(text(view->pointsText), "12");

    // Position 6's click selects its node: its prerequisite is not met.
    (*second->cells)[1].button->get_clickEvent()->Invoke();
    EXPECT_EQ(view->Model().selectedNode.id, 3);
    EXPECT_TRUE(view->prerequisiteGroup->get_activeSelf());
    EXPECT_FALSE(view->learnGroup->get_activeSelf());
    ui.windows.erase(TalentTreeView::kWindowId);
    UITest::DestroyNow(canvas);
}
} // namespace
} // namespace Game
