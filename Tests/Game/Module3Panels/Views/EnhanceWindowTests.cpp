// Window 32 on a widget tree against the test game server, its effects on a fake: the category's
// list with the chosen item, its stat rows, costs and options; the single run disabling the buttons
// until its last effect ends; a material purchase the priced entry refuses here giving the controls
// back; the result animation and its stop; the close button.

#include "Game/Data/ConfigTables.h"
#include "Game/Module3Panels/PanelEffects.h"
#include "Game/Module3Panels/Views/EnhanceWindow.h"
#include "Game/Module3Panels/Win32Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Bag/BagWindowScene.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/GameUi/ViewTestScene.h"

namespace Game
{
namespace
{
using namespace BagTest;
using Lines = std::vector<std::string>;
using ZorvoEngine::UI::Text;
using ZorvoEngine::UI::Toggle;

// Effects that play until the test ends them.
class HeldEffects final : public IPanelEffects
{
public:
    int32_t Play(int32_t, uint8_t, uint16_t id, bool, std::function<void(bool)> finish) override
    {
        ids.push_back(id);
        finishes.push_back(std::move(finish));
        return static_cast<int32_t>(ids.size());
    }
    void Stop(int32_t handle) override
    {
        if (handle > 0 && handle <= static_cast<int32_t>(finishes.size()))
            if (auto f = std::exchange(finishes[size_t(handle - 1)], nullptr))
                f(true);
    }
    void EndLast()
    {
        if (!finishes.empty())
            if (auto f = std::exchange(finishes.back(), nullptr))
                f(false);
    }
    std::vector<uint16_t> ids;
    std::vector<std::function<void(bool)>> finishes;
};

class EnhanceWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Win32Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        SetPanelEffects(&effects);
        FillRows({RowShape{.id = 701, .kind = 101, .quality = 1, .stat = 1, .minimum = 10, .maximum = 10},
                  RowShape{.id = 705, .kind = 105, .quality = 1}, RowShape{.id = 6521, .kind = 168, .quality = 1},
                  RowShape{.id = 6522, .kind = 168, .quality = 1}});
        Player()->SetExtraBagSlots(40);
        Hold(1, {.itemId = 701, .base0 = 10, .upgrade = 3});
        Hold(2, {.itemId = 705});
        // Level 4 (the target of level 3) needs 2 of material 0 or 3 of material 1, 50 of resource
        // kind 3 and 7 of kind 42.
        ConfigTables::FillGrowthRows(StoreTest::Rows<GrowthRow>("GrowthRow", R"([{"id":0},{"id":1},{"id":2},
            {"id":3,"steps":[{"factor":500},{},{},{},{}]},
            {"id":4,"tags":[{"tag":2},{"tag":3}],"steps":[{"value4":7,"value5":50,"factor":1000},{},{},{},{}]}])"));
        UseTexts({20344, 21314, 21163, 21164, 20134, 20854});
        UseText(21315, "coins {0} of {1}");
        UseText(21316, "extra {0} of {1}");
        UseText(20855, "T20855(%112&0%)");
        MakeEnhanceWindow();
        Register(window);
        ui.shown.insert(Win32Window::kWindowId);
    }
    void TearDown() override
    {
        ui.windows.clear();
        SetPanelEffects(nullptr);
        Win32Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        BagWindowTest::TearDown();
    }
    void MakeEnhanceWindow()
    {
        window = MakeWindow<Win32Window>("Wn032Enhance");
        const GameObjectRef root = window->get_gameObject();
        window->singleButton = MakeButton("Single", root);
        window->autoButton = MakeButton("Auto", root);
        window->options = Array<Ref<Toggle>>::New(3);
        for (Ref<Toggle>& option : *window->options)
            option = Node("Option", root)->AddComponent<Toggle>();
        window->statusText = MakeText("Status", root);
        window->costText = MakeText("Cost", root);
        window->extraCostText = MakeText("ExtraCost", root);
        window->itemCell = MakeCell(root);
        window->materialCells = MakeCells(root, 2);
        window->effectAnchor = Node("Anchor", root);
        window->animated = Components<ZorvoEngine::GameObject>({window->itemCell.root});
        window->statRows = Array<EnhanceStatRow>::New(6);
        for (EnhanceStatRow& row : *window->statRows)
        {
            row.row = Node("StatRow", root);
            row.name = MakeText("Name", row.row);
            row.value = MakeText("Value", row.row);
            row.gain = MakeText("Gain", row.row);
        }
        window->itemList = ViewTest::MakeList(root, 300, 60, [](const GameObjectRef& line) {
            line->AddComponent<EnhanceItemCell>()->cell = MakeCell(line);
        });
    }
    void Open()
    {
        ctrl().OpenForItem(0, 1);
        window->ShowWithParams(Array<int32_t>::From({1}));
    }
    bool Interactable(const Ref<ZorvoEngine::UI::Selectable>& s) const { return s->get_interactable(); }
    bool Controls(bool single, bool automatic, bool options) const
    {
        return Interactable(window->singleButton) == single && Interactable(window->autoButton) == automatic &&
               Interactable((*window->options)[1]) == options && Interactable((*window->options)[2]) == options;
    }
    Win32Ctrl& ctrl() { return *Win32Ctrl::Instance(); }

    HeldEffects effects;
    Ref<Win32Window> window;
};

TEST_F(EnhanceWindowTest, TheWindowShowsTheCategorysItemsTheChosenOnesStatsAndCosts)
{
    EXPECT_EQ(Win32View::Find(), static_cast<Win32View*>(window.Get()));
    ctrl().useExtra = true;
    Open();
    EXPECT_EQ(window->itemList->source->count, 2);
    Ref<EnhanceItemCell> first = ViewTest::CellShowing<EnhanceItemCell>(window->itemList, 0);
    ASSERT_TRUE(first.Get());
    EXPECT_TRUE(Active(first->cell.selectMark)) << "the item opened for";
    EXPECT_TRUE(Active((*window->statRows)[0].row));
    EXPECT_EQ(TextOf((*window->statRows)[0].value), "15");
    EXPECT_EQ(TextOf((*window->statRows)[0].gain), "5");
    EXPECT_FALSE(Active((*window->statRows)[1].row));
    // Each cost under its own label, with what the player holds.
    EXPECT_EQ(TextOf(window->costText), "coins 50 of " + std::to_string(Player()->GetCurrency3()));
    EXPECT_TRUE(Active(window->extraCostText));
    EXPECT_EQ(TextOf(window->extraCostText), "extra 7 of 0");
    EXPECT_EQ(TextOf(window->statusText), "T20344");
    EXPECT_FALSE(ctrl().useExtra) << "none of kind 42, 7 wanted: the extra is dropped";
    EXPECT_TRUE(Interactable((*window->options)[0]));
    EXPECT_TRUE((*window->options)[2]->get_checked()) << "material 1";

    // The second item's cell chooses it: level 1 of its growth row costs nothing of the extra, so
    // the extra's cost is not shown and its toggle takes no taps.
    ClickComponent(ViewTest::CellShowing<EnhanceItemCell>(window->itemList, 1)->cell.button);
    EXPECT_EQ(ctrl().selectedSlot, 2);
    EXPECT_EQ(TextOf(window->costText), "coins 0 of " + std::to_string(Player()->GetCurrency3()));
    EXPECT_FALSE(Active(window->extraCostText));
    EXPECT_FALSE(Interactable((*window->options)[0]));
}

// The two material toggles are one choice: the one the other's choice turns off chooses nothing,
// the one turned on chooses its material and the window shows it chosen.
TEST_F(EnhanceWindowTest, AMaterialToggleChoosesOnlyAsItTurnsOn)
{
    Open();
    ASSERT_EQ(ctrl().materialIndex, 1);
    (*window->options)[2]->SetChecked(false, false);
    window->OnMaterial(1);
    EXPECT_EQ(ctrl().materialIndex, 1) << "turned off: nothing chosen";
    (*window->options)[1]->SetChecked(true, false);
    window->OnMaterial(0);
    EXPECT_EQ(ctrl().materialIndex, 0);
    EXPECT_TRUE((*window->options)[1]->get_checked());
    EXPECT_FALSE((*window->options)[2]->get_checked());
}

TEST_F(EnhanceWindowTest, ASingleRunDisablesTheButtonsUntilItsLastEffectEnds)
{
    Hold(3, {.itemId = 6521, .count = 3});
    Player()->SetCurrency3(50);
    Open();
    window->OnSingle();
    EXPECT_EQ(Sent(3, 15), Tools::ByteWriter().U16(701).U16(1).U8(1).U8(0).U8(1).Data());
    EXPECT_TRUE(Controls(false, false, true));
    ctrl().SetResults({1});
    ctrl().PlayResultEffects();
    effects.EndLast(); // 58: the animation starts
    EXPECT_TRUE(ctrl().tweenActive);
    EXPECT_GT(window->itemCell.root->get_transform()->get_localScale().x, 0.99f);
    effects.EndLast(); // 59
    effects.EndLast(); // 21
    EXPECT_EQ(effects.ids, (std::vector<uint16_t>{58, 59, 21}));
    EXPECT_TRUE(Controls(true, true, true));
    // A stop ends the animation where it is, the item back at its size.
    window->StopResultTween();
    EXPECT_FLOAT_EQ(window->itemCell.root->get_transform()->get_localScale().x, 1);
    EXPECT_FALSE(window->GetResultTween().Get());
}

TEST_F(EnhanceWindowTest, APurchaseThePricedEntryRefusesHereGivesTheControlsBack)
{
    // Material 0 is missing; its entry (21) is not held: the purchase sends nothing.
    Player()->SetCurrency3(50);
    Open();
    window->OnMaterial(0);
    struct Case
    {
        const char* what;
        int32_t autoMode;
    } cases[] = {{"single", 0}, {"automatic", 1}};
    for (const Case& c : cases)
    {
        ctrl().autoMode = c.autoMode;
        ctrl().AskBuyAndEnhance();
        ASSERT_FALSE(ui.dialogs.empty());
        ui.dialogs.back().onButton();
        EXPECT_EQ(CountSent(3, 31), 0) << c.what;
        EXPECT_FALSE(ctrl().autoRunning) << c.what;
        EXPECT_TRUE(Controls(true, true, true)) << c.what << ": the buttons take input again";
        EXPECT_TRUE(Interactable((*window->options)[0])) << c.what;
        EXPECT_EQ(TextOf(window->statusText), "T20344") << c.what;
    }
}

// Opening asks for the prices of the window's purchases, so that the offer to buy a missing
// material names what the purchase costs.
TEST_F(EnhanceWindowTest, OpeningAsksForThePricesOfItsPurchasesAndTheOfferNamesThePrice)
{
    auto entry = [](Tools::ByteWriter& w, uint8_t id, uint32_t price) { w.U8(id).U16(0).U8(1).U32(price).Raw(Tools::Bytes(7, 0)).F64(0).U32(0); };
    Tools::ByteWriter prices;
    prices.U8(4);
    entry(prices, 20, 60);
    entry(prices, 21, 80);
    entry(prices, 22, 60);
    entry(prices, 23, 80);
    AnswerWith(3, 30, {{3, 30, prices.Data()}});
    Open();
    AwaitAnswers(1);
    EXPECT_EQ(Sent(3, 30), (Tools::Bytes{4, 20, 0, 0, 21, 0, 0, 22, 0, 0, 23, 0, 0}));
    const struct
    {
        int32_t material;
        const char* body;
    } cases[] = {{1, "T20855(60)"}, {0, "T20855(80)"}};
    for (const auto& c : cases)
    {
        ctrl().materialIndex = c.material;
        ctrl().AskBuyAndEnhance();
        ASSERT_FALSE(ui.dialogs.empty());
        EXPECT_EQ(ui.dialogs.back().body, c.body) << "material " << c.material;
    }
}

// The close stops the run and goes the way the window came (the bag it was opened from, the main
// window only when it came from there), not to the main window whatever came before.
TEST_F(EnhanceWindowTest, TheCloseButtonStopsTheRunAndGoesTheWayItCame)
{
    Open();
    ctrl().autoRunning = true;
    ctrl().extraCheck = true;
    window->OnClose();
    EXPECT_FALSE(ctrl().autoRunning);
    EXPECT_FALSE(ctrl().extraCheck);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 0);
    const auto ways = std::count_if(ui.events.begin(), ui.events.end(), [](const RecordingGameUi::WindowEvent& e) {
        return e.kind == RecordingGameUi::WindowEvent::kBack || (e.kind == RecordingGameUi::WindowEvent::kClose && e.id == 32);
    });
    EXPECT_EQ(ways, 1);
    UITest::DestroyNow(window->get_gameObject());
    ui.windows.clear();
    ui.shown.clear();
    EXPECT_EQ(Win32View::Find(), nullptr);
}
} // namespace
} // namespace Game
