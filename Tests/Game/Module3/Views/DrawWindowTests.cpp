// Window 73 on a widget tree against the test game server: the pool tabs and the default pool,
// a locked pool's tab, the token costs, the draw checks and their dialogs, the results handed to
// the item list popup, the role list's rows and the pool level panel.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Module3/Views/DrawWindow.h"
#include "Game/Module3/Win73Ctrl.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Bag/BagWindowScene.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

namespace Game
{
namespace
{
using Lines = std::vector<std::string>;
using namespace BagTest;

class DrawWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Win73Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        Mod4Sub106Ctrl::Release();
        ItemListPopupCtrl::Release();
        Player()->SetExtraBagSlots(40);
        Player()->SetRoleCapacity(10);
        // Pool 1 (open) with roles 11 (grade 3) and 12 (grade 2); pools 2-5 behind flags 52-55.
        ConfigTables::BuildPairValueTable(StoreTest::Rows<FeatureStepRow>("FeatureStepRow", R"([
            {"id":1,"group":1,"step":0,"value13":1},{"id":2,"group":2,"step":0,"result":52},
            {"id":3,"group":3,"step":0,"result":53},{"id":4,"group":4,"step":0,"result":54},
            {"id":5,"group":5,"step":0,"result":55},{"id":6,"group":1,"step":11},{"id":7,"group":1,"step":12}])"));
        ConfigTables::BuildRoleTable(StoreTest::Rows<RoleRow>("RoleRow", R"([{"id":11,"grade":3,"nameTextId":90011},
            {"id":12,"grade":2,"nameTextId":90012},{"id":13,"grade":3},{"id":14,"grade":1}])"));
        ConfigTables::FillItemRows(StoreTest::Rows<ItemRow>("ItemRow", R"([
            {"id":6331,"kind":1,"nameTextId":36331},{"id":6451,"kind":1},{"id":17,"kind":1,"nameTextId":30017},{"id":8,"kind":1}])"));
        UseTexts({20094, 20095, 28020, 28097, 28010, 20870, 20109, 90011, 90012});
        window = MakeWindow<DrawWindow>("Wn073Draw");
        main = Node("Main", window->get_gameObject());
        window->mainPanel = main;
        window->poolNameText = MakeText("PoolName", main);
        window->drawButtons = System::Array<Ref<ZorvoEngine::UI::Button>>::New(4);
        for (int32_t i = 0; i < 4; ++i)
            (*window->drawButtons)[i] = MakeButton(("Draw" + std::to_string(i)).c_str(), main);
        window->onceCostText = MakeText("OnceCost", main);
        window->tenCostText = MakeText("TenCost", main);
        window->tenTokenMarker = Node("TenMarker", main);
        window->tokenCountText = MakeText("Tokens", main);
        window->drawsLeftText = MakeText("DrawsLeft", main);
        // The tab template: its button and the parts found by name.
        GameObjectRef tab = Node("TabTemplate", main);
        tab->AddComponent<ZorvoEngine::UI::Image>();
        tab->AddComponent<ZorvoEngine::UI::Button>();
        MakeText("Name", tab);
        Node("Lock", tab);
        Node("HighlightA", tab);
        Node("HighlightB", tab);
        window->tabTemplate = tab;
        GameObjectRef strip = Node("StripTemplate", main);
        MakeText("Name", strip);
        MakeButton("RoleButton", strip);
        Node("ModelHolder", Node("ModelRoot", strip));
        window->stripTemplate = strip;
        window->mainPanel = main;
        window->listPanel = Node("RoleListPanel", window->get_gameObject());
        window->levelPanel = Node("LevelPanel", window->get_gameObject());
        window->levelText = MakeText("LevelText", window->levelPanel);
        window->expText = MakeText("ExpText", window->levelPanel);
        window->expBar = MakeImage("ExpBar", window->levelPanel);
        window->useTicketButton = MakeButton("UseTicket", window->levelPanel);
        Register(window);
        ui.shown.insert(DrawWindow::kWindowId);
    }
    void TearDown() override
    {
        Win73Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        Mod4Sub106Ctrl::Release();
        ItemListPopupCtrl::Release();
        BagWindowTest::TearDown();
    }
    // The pool's state queries answered: level and experience of every pool, the draw counter,
    // the priced entries.
    void AnswerQueries()
    {
        AnswerWith(4, 106, {{4, 106, Tools::Bytes{1, 110, 3, 0}}});
        AnswerWith(4, 114, {{4, 114, Tools::Bytes{1, 31, 40, 0}}});
        AnswerWith(3, 30, {{3, 30, Tools::Bytes{0}}});
    }
    void Open()
    {
        AnswerQueries();
        window->Show(true);
    }
    void HoldTokens(std::vector<uint8_t> stacks)
    {
        uint16_t slot = 0;
        for (uint8_t n : stacks)
            Player()->SetEquipRecord(slot++, MakeRecord({.itemId = Win73Ctrl::kToken, .count = n}));
        bag->Reload();
    }
    Win73Ctrl& draw() { return *Win73Ctrl::Instance(); }
    bool Lit(const DrawWindow::TabSlot& tab) { return tab.highlightA->get_activeSelf(); }

    Ref<DrawWindow> window;
    GameObjectRef main;
};

TEST_F(DrawWindowTest, OpeningBuildsTheTabsAndChoosesTheDefaultPool)
{
    EXPECT_EQ(Win73View::Find(), static_cast<Win73View*>(window.Get()));
    struct Case
    {
        const char* what;
        std::vector<int32_t> flags;
        uint8_t kind;
    } cases[] = {{"only pool 1", {}, 1}, {"pools 1-3", {52, 53}, 3}, {"all", {52, 53, 54, 55}, 1}};
    for (const Case& c : cases)
    {
        for (int32_t flag : {52, 53, 54, 55})
            Player()->ClearFlag(flag);
        for (int32_t flag : c.flags)
            Player()->SetFlag(flag);
        window->OnButton(0);
        Open();
        EXPECT_EQ(draw().GetCurrentKind(), c.kind) << c.what;
        EXPECT_EQ(draw().selectedKind, c.kind) << c.what;
        ASSERT_EQ(window->Tabs().size(), 5u) << c.what << ": built once";
        EXPECT_TRUE(Lit(window->Tabs()[c.kind - 1])) << c.what;
        EXPECT_TRUE(window->DrawButtonsEnabled()) << c.what;
    }
    // With pools 1-3 open, 4 and 5 are under their locks.
    EXPECT_FALSE(window->Tabs()[0].lockOverlay->get_activeSelf());
    EXPECT_FALSE(window->Tabs()[3].lockOverlay->get_activeSelf());
    EXPECT_FALSE(window->tabTemplate->get_activeSelf());
    // The strip shows the pool's grade-3 role.
    ASSERT_EQ(window->Strip().size(), 10u);
    EXPECT_TRUE(window->Strip()[0].root->get_activeSelf());
    EXPECT_FALSE(window->Strip()[1].root->get_activeSelf());
    EXPECT_EQ(TextOf(window->Strip()[0].nameText), "T90011");
    EXPECT_EQ(TextOf(window->poolNameText), "T20094");
}

TEST_F(DrawWindowTest, ALockedPoolShowsItsMessageAndTheDefaultPoolDraws)
{
    Open();
    TakeMessages();
    window->SelectKind(2);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T20870"}));
    EXPECT_FALSE(window->DrawButtonsEnabled());
    EXPECT_FALSE(Lit(window->Tabs()[1])) << "a locked tab is not marked";
    EXPECT_TRUE(window->Tabs()[1].lockOverlay->get_activeSelf());
    EXPECT_EQ(draw().selectedKind, 2);
    EXPECT_EQ(draw().GetCurrentKind(), 1);
    EXPECT_EQ(TextOf(window->poolNameText), "T20095");

    // Choosing the tab already chosen does nothing.
    window->SelectKind(2);
    EXPECT_TRUE(TakeMessages().empty());
    window->SelectKind(1);
    EXPECT_TRUE(window->DrawButtonsEnabled());
    EXPECT_TRUE(Lit(window->Tabs()[0]));
}

TEST_F(DrawWindowTest, TheTenDrawNeedsTenTokensInOneRecord)
{
    const auto red = [this] { return window->tenCostText->get_color().g < 0.5f; };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> stacks;
        bool tenAllowed;
    } cases[] = {{"nine in one record", {9}, false}, {"nine over two records", {5, 4}, false}, {"ten", {10}, true}};
    for (const Case& c : cases)
    {
        for (uint16_t slot = 0; slot < 2; ++slot)
            Player()->ResetEquipRecord(slot);
        HoldTokens(c.stacks);
        draw().drawPending = false;
        Open();
        TakeMessages();
        EXPECT_EQ(red(), !c.tenAllowed) << c.what << ": the ten cost's colour";
        window->OnButton(2);
        if (c.tenAllowed)
        {
            EXPECT_EQ(Sent(3, 11), (Tools::Bytes{1, 1})) << c.what;
            EXPECT_TRUE(TakeMessages().empty()) << c.what;
        }
        else
            EXPECT_EQ(TakeMessages(), (Lines{"7:T28020"})) << c.what;
    }
    // Nine in one record still draw once.
    for (uint16_t slot = 0; slot < 2; ++slot)
        Player()->ResetEquipRecord(slot);
    HoldTokens({9});
    draw().drawPending = false;
    window->OnButton(1);
    EXPECT_EQ(Sent(3, 11, 2), (Tools::Bytes{1, 0}));
}

TEST_F(DrawWindowTest, AFullBagComesBeforeFullRolePlacesAndTheRolesDialogDrawsAnyway)
{
    HoldTokens({10});
    Open();
    // No role place left: the roles-full box, whose first button draws anyway in the pressed mode.
    Player()->SetRoleCapacity(0);
    window->OnButton(2);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs.back().title, "T28010");
    ASSERT_TRUE(ui.dialogs.back().onButton1);
    ui.dialogs.back().onButton1();
    EXPECT_EQ(Sent(3, 11), (Tools::Bytes{1, 1}));
    // A full bag opens its own box first, and sends nothing.
    draw().drawPending = false;
    Player()->SetExtraBagSlots(0);
    for (uint16_t slot = 1; slot < Player()->GetBagCapacity(); ++slot)
        Player()->SetEquipRecord(slot, MakeRecord({.itemId = 8}));
    bag->Reload();
    window->OnButton(2);
    EXPECT_EQ(ui.dialogs.back().title, "T28097");
    EXPECT_EQ(CountSent(3, 11), 1);
}

TEST_F(DrawWindowTest, ResultsGoToTheItemListPopupOnce)
{
    Open();
    draw().pendingResults = {{8, 2}, {6331, 1}};
    window->ShowResults(System::String::New("note"), 20109);
    const ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    ASSERT_EQ(popup->Count(), 2);
    EXPECT_EQ(popup->GetEntry(0).itemId, 8);
    EXPECT_EQ(popup->GetEntry(1).itemId, 6331);
    EXPECT_EQ(U8(popup->title), "T20109");
    EXPECT_EQ(U8(popup->customHint), "note");
    EXPECT_TRUE(draw().pendingResults.empty());
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, ItemListPopupCtrl::kWindowId), 1);
    // Nothing pending: nothing shown.
    window->ShowResults(System::String::New("note"), 20109);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, ItemListPopupCtrl::kWindowId), 1);
}

TEST_F(DrawWindowTest, TheRoleListHasRowsOfEightPerGrade)
{
    // Nine grade-3 and three grade-2 roles in pool 1.
    std::string rows = R"([{"id":1,"group":1,"step":0,"value13":1})";
    for (int32_t i = 0; i < 12; ++i)
        rows += ",{\"id\":" + std::to_string(2 + i) + ",\"group\":1,\"step\":" + std::to_string(i < 9 ? 13 : 12) + "}";
    ConfigTables::BuildPairValueTable(StoreTest::Rows<FeatureStepRow>("FeatureStepRow", rows + "]"));
    draw().BuildKindPool(1);
    EXPECT_EQ(window->ListRowCount(), 3);
    Ref<System::Array<Win73RoleSlot>> slots = System::Array<Win73RoleSlot>::New(8);
    for (int32_t i = 0; i < 8; ++i)
    {
        slots->Data()[i].button = MakeButton(("Slot" + std::to_string(i)).c_str(), main);
        slots->Data()[i].iconImage = MakeImage("Icon", slots->Data()[i].button->get_gameObject());
    }
    // The roles shown: their icons (a place past the list keeps only its button).
    const auto shown = [&] {
        int n = 0;
        for (int32_t i = 0; i < 8; ++i)
            n += slots->Data()[i].iconImage->get_gameObject()->get_activeSelf() ? 1 : 0;
        return n;
    };
    window->FillListRow(0, slots);
    EXPECT_EQ(shown(), 8);
    window->FillListRow(1, slots);
    EXPECT_EQ(shown(), 1) << "the ninth grade-3 role and seven empty places";
    window->FillListRow(2, slots);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(draw().gradeRows.size(), 3u);
}

TEST_F(DrawWindowTest, ThePanelsOverTheMainViewHideTheStripsModelsUntilItIsBack)
{
    // The strip's models stand in front of the canvas: the role list and the level panel, drawn
    // over the main view, would show them through.
    Open();
    ASSERT_FALSE(window->Strip().empty());
    const auto modelsShown = [&] {
        int n = 0;
        for (const auto& slot : window->Strip())
            n += slot.modelRoot->get_activeSelf() ? 1 : 0;
        return n;
    };
    const int all = static_cast<int>(window->Strip().size());
    EXPECT_EQ(modelsShown(), all);
    window->OnButton(8);
    EXPECT_TRUE(window->listPanel->get_activeSelf());
    EXPECT_EQ(modelsShown(), 0) << "the role list";
    window->OnButton(5);
    EXPECT_EQ(modelsShown(), all) << "back to the main view";
    window->ShowKindLevel(1, true);
    EXPECT_EQ(modelsShown(), 0) << "the level panel";
    window->OnButton(5);
    EXPECT_EQ(modelsShown(), all);
}

TEST_F(DrawWindowTest, TheLevelPanelShowsProgressAndTheTopLevel)
{
    // Levels 0-10, level 4 needing 100 experience.
    Ref<System::Array<GrowthRow>> growth = System::Array<GrowthRow>::New(11);
    for (int32_t i = 0; i <= 10; ++i)
    {
        growth->Data()[i].id = static_cast<uint8_t>(i);
        growth->Data()[i].value6 = static_cast<uint16_t>(25 * i);
    }
    ConfigTables::BuildGrowthTable(growth);
    HoldTokens({});
    Player()->SetEquipRecord(0, MakeRecord({.itemId = 6331, .count = 2}));
    bag->Reload();
    struct Case
    {
        const char* what;
        uint8_t level;
        uint16_t exp;
        const char* levelText;
        const char* expText;
        float fill;
        bool ticketUse;
    } cases[] = {{"level 3", 3, 40, "Lv.3", "40/100", 0.4f, true}, {"level 10", 10, 0, "Lv.10T38137", "", 1.0f, false}};
    UseTexts({38137});
    for (const Case& c : cases)
    {
        draw().kindLevels[0] = PairEntry{110, c.level, 0};
        draw().kindExps[0] = Value16Entry{31, c.exp};
        window->ShowKindLevel(1, true);
        EXPECT_TRUE(window->levelPanel->get_activeSelf()) << c.what;
        EXPECT_EQ(TextOf(window->levelText), c.levelText) << c.what;
        EXPECT_EQ(TextOf(window->expText), c.expText) << c.what;
        EXPECT_FLOAT_EQ(window->expBar->get_fillAmount(), c.fill) << c.what;
        // Use is drawn off where no ticket can be used, but still takes its tap to say why.
        EXPECT_TRUE(window->useTicketButton->get_enabled()) << c.what;
        EXPECT_EQ(c.ticketUse, draw().CanUseTickets(c.level)) << c.what;
    }
    window->ShowKindLevel(1, false);
    EXPECT_FALSE(window->levelPanel->get_activeSelf());
}
} // namespace
} // namespace Game
