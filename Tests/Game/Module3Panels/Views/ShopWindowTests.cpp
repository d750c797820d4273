// Window 80 on a widget tree: the panel opens on the tab of its category, a tab switches the goods,
// a cell shows the goods' name, price, list price and tag, its sold-out markers follow the goods'
// limit flag, a cell past the list hides, and the window is the view the controller reaches while
// it lives; the tab groups light the tab of the open panel's group, and the tab bar to window 18
// goes back and opens that window's page.

#include "Game/Data/ConfigTables.h"
#include "Game/Module3Panels/Views/ShopWindow.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Misc/TabColoring.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;

std::string Utf8(const Ref<ZorvoEngine::UI::Text>& t) { return t->get_text().Get() ? t->get_text()->ToUtf8() : std::string(); }

class ShopWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        PlayerData::Release();
        Win80Ctrl::Release();
        ConfigTables::ResetForTests();
        ConfigTables::BuildItemTable(StoreTest::Rows<ItemRow>("ItemRow", R"([{"id":1101,"nameTextId":94101,"kind":1,"quality":1},
            {"id":1102,"nameTextId":94102,"kind":1,"quality":2},{"id":1201,"nameTextId":94201,"kind":101,"quality":3}])"));
        ConfigTables::BuildGoodsTable(StoreTest::Rows<GoodsRow>("GoodsRow", R"([
            {"id":11,"value2":1,"value3":1,"value4":11,"value5":1,"itemId":1101,"itemCount":1,"costKind":1,"value10":100,"value16":2,"value17":301},
            {"id":12,"value2":1,"value3":1,"value4":12,"value5":1,"itemId":1102,"itemCount":2,"costKind":1,"value9":300,"value10":240,"value12":2},
            {"id":21,"value2":1,"value3":2,"value4":21,"value5":1,"itemId":1201,"itemCount":1,"costKind":1,"value10":800}])"));
        ConfigTables::SetTextTable(ConfigTables::TextTable::New());
        ConfigTables::TextTable* texts = ConfigTables::GetTextTable();
        for (const auto& [id, text] : {std::pair<int32_t, const char*>{94101, "Potion"}, {94102, "Elixir"}, {94201, "Sword"}, {36133, "Hot"}})
        {
            texts->Remove(id);
            texts->Add(id, System::String::New(text));
        }
        PlayerData::Instance()->SetCurrency1(500);
        canvas = UITest::MakeCanvas("ShopCanvas");
        root = UITest::MakeUIObject("Wn080Shop", canvas, Rect::Make(0, 0, 960, 540));
        window = root->AddComponent<ShopWindow>();
        window->tabs = System::Array<Ref<ZorvoEngine::UI::Button>>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            Ref<GameObject> tab = Node(i == 0 ? "TabPotions" : "TabArms", root);
            tab->AddComponent<ZorvoEngine::UI::Image>();
            (*window->tabs)[i] = tab->AddComponent<ZorvoEngine::UI::Button>();
            Node("Label", tab)->AddComponent<ZorvoEngine::UI::Text>();
        }
        window->currencyText = Node("Currency", root)->AddComponent<ZorvoEngine::UI::Text>();
        cell.root = Node("Goods0", root);
        cell.buyButton = Node("Buy", cell.root)->AddComponent<ZorvoEngine::UI::Button>();
        cell.nameText = Node("Name", cell.root)->AddComponent<ZorvoEngine::UI::Text>();
        cell.priceText = Node("Price", cell.root)->AddComponent<ZorvoEngine::UI::Text>();
        cell.listPriceText = Node("ListPrice", cell.root)->AddComponent<ZorvoEngine::UI::Text>();
        cell.tagRoot = Node("Tag", cell.root);
        cell.tagBack = cell.tagRoot->AddComponent<ZorvoEngine::UI::Image>();
        cell.tagText = Node("TagText", cell.tagRoot)->AddComponent<ZorvoEngine::UI::Text>();
        cell.soldOutA = Node("Shade", cell.root);
        cell.soldOutB = Node("SoldOut", cell.root);
        cell.tipButton = Node("Frame", cell.root)->AddComponent<ZorvoEngine::UI::Button>();
        window->Setup();
        ui.windows[ShopWindow::kWindowId] = Ref<System::Object>(window.Get());
        ui.shown.insert(ShopWindow::kWindowId);
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        Win80Ctrl::Release();
        PlayerData::Release();
        ConfigTables::ResetForTests();
    }
    Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent)
    {
        return UITest::MakeUIObject(name, parent, Rect::Make(0, 0, 100, 40));
    }
    void Open(std::vector<int32_t> params)
    {
        Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(static_cast<int32_t>(params.size()));
        for (size_t i = 0; i < params.size(); ++i)
            (*args)[static_cast<int32_t>(i)] = params[i];
        window->ShowWithParams(args);
    }
    std::vector<int> GoodsIds()
    {
        std::vector<int> ids;
        for (const GoodsRow& r : Win80Ctrl::Instance()->goods)
            ids.push_back(r.id);
        return ids;
    }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<GameObject> root;
    Ref<ShopWindow> window;
    GoodsCellWidgets cell;
};

TEST_F(ShopWindowTest, ThePanelOpensOnItsCategorysTabAndATabSwitchesTheGoods)
{
    EXPECT_EQ(Win80View::Find(), static_cast<Win80View*>(window.Get()));
    Open({1, 1, 0});
    const Win80Ctrl* shop = Win80Ctrl::Instance();
    EXPECT_EQ(shop->panelId, 1);
    EXPECT_EQ(shop->category, 1);
    EXPECT_EQ(window->GetSelectedTab(), 0);
    EXPECT_EQ(GoodsIds(), (std::vector<int>{11, 12}));
    EXPECT_EQ(Utf8(window->currencyText), "500");

    window->OnTabClick((*window->tabs)[1]->get_gameObject());
    EXPECT_EQ(window->GetSelectedTab(), 1);
    EXPECT_EQ(shop->category, 2);
    EXPECT_EQ(GoodsIds(), (std::vector<int>{21}));
    // The chosen tab is lit, the other grey.
    EXPECT_NE((*window->tabs)[1]->get_image()->get_color(), (*window->tabs)[0]->get_image()->get_color());

    // A category names its tab; one past the tabs takes the last.
    Open({1, 1, 2});
    EXPECT_EQ(window->GetSelectedTab(), 1);
    Open({1, 1, 9});
    EXPECT_EQ(window->GetSelectedTab(), 1);
}

// Brought back (a goods tip went its way back) with the parameters it opened with, the shop shows
// the tab it was left on; opened anew, the one its category names.
TEST_F(ShopWindowTest, BroughtBackItShowsTheTabItWasLeftOn)
{
    for (const bool broughtBack : {true, false})
    {
        Open({1, 1, 0});
        window->OnTabClick((*window->tabs)[1]->get_gameObject());
        window->Show(false);
        if (broughtBack)
            window->MarkBroughtBack();
        Open({1, 1, 0});
        EXPECT_EQ(window->GetSelectedTab(), broughtBack ? 1 : 0) << broughtBack;
        EXPECT_EQ(GoodsIds(), (broughtBack ? std::vector<int>{21} : std::vector<int>{11, 12})) << broughtBack;
    }
}

TEST_F(ShopWindowTest, ACellShowsItsGoodsAndIsSoldOutOnceTheLimitFlagIsSet)
{
    Open({1, 1, 1});
    window->FillCell(1, cell);
    EXPECT_TRUE(cell.root->get_activeSelf());
    EXPECT_EQ(Utf8(cell.nameText), "Elixir x2");
    EXPECT_EQ(Utf8(cell.priceText), "240");
    EXPECT_TRUE(cell.listPriceText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Utf8(cell.listPriceText), "300");
    EXPECT_TRUE(cell.tagRoot->get_activeSelf());
    EXPECT_EQ(Utf8(cell.tagText), "Hot");

    window->FillCell(0, cell);
    EXPECT_FALSE(cell.listPriceText->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(cell.tagRoot->get_activeSelf());
    EXPECT_FALSE(cell.soldOutA->get_activeSelf());
    EXPECT_FALSE(cell.soldOutB->get_activeSelf());
    PlayerData::Instance()->SetFlag(301);
    window->FillCell(0, cell);
    EXPECT_TRUE(cell.soldOutA->get_activeSelf());
    EXPECT_TRUE(cell.soldOutB->get_activeSelf());

    // Past the list the cell hides; its buy button starts the purchase of its own goods.
    window->FillCell(2, cell);
    EXPECT_FALSE(cell.root->get_activeSelf());
    window->FillCell(1, cell);
    cell.buyButton->get_clickEvent()->Invoke();
    EXPECT_EQ(Win80Ctrl::Instance()->selectedIndex, 1);
    EXPECT_FALSE(ui.layoutDialogs.empty() && ui.dialogs.empty() && ui.messages.empty()) << "the purchase answers the tap";
}

// The goods' icon takes taps: each shows the item tip of its own cell's goods, the cell's row
// refilled for other goods showing theirs.
TEST_F(ShopWindowTest, AGoodsIconShowsTheTipOfItsOwnGoods)
{
    std::vector<uint16_t> tips;
    const std::function<void(uint16_t)> installed = Win80Ctrl::ItemTip().Get();
    Win80Ctrl::ItemTip() = [&tips](uint16_t itemId) { tips.push_back(itemId); };
    Open({1, 1, 1});
    window->FillCell(1, cell);
    cell.tipButton->get_clickEvent()->Invoke();
    window->FillCell(0, cell);
    cell.tipButton->get_clickEvent()->Invoke();
    EXPECT_EQ(tips, (std::vector<uint16_t>{1102, 1101}));
    Win80Ctrl::ItemTip() = installed;
}

TEST_F(ShopWindowTest, TheGroupTabsFollowTheOpenPanelAndThePageTabsLeadToWindow18)
{
    for (Ref<System::Array<ShopGroupTab>>* group : {&window->tabGroupA, &window->tabGroupB})
    {
        *group = System::Array<ShopGroupTab>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            ShopGroupTab& tab = (*group)->Data()[i];
            tab.background = Ref<ZorvoEngine::UI::Graphic>(Node("Back", root)->AddComponent<ZorvoEngine::UI::Image>().Get());
            tab.marker = Node("Marker", root);
            tab.label = Ref<ZorvoEngine::UI::Graphic>(Node("Label", root)->AddComponent<ZorvoEngine::UI::Text>().Get());
        }
    }
    const auto lit = [](const Ref<System::Array<ShopGroupTab>>& group, int32_t i) { return group->Data()[i].marker->get_activeSelf(); };
    Win80Ctrl::Instance()->panelId = 1;
    window->SelectGroupTab(1);
    EXPECT_TRUE(lit(window->tabGroupA, 1));
    EXPECT_FALSE(lit(window->tabGroupA, 0));
    EXPECT_EQ(window->tabGroupA->Data()[1].background->get_color(), TabColoring::SelectedFirst());
    EXPECT_EQ(window->tabGroupA->Data()[0].label->get_color(), TabColoring::Unselected());
    Win80Ctrl::Instance()->panelId = ShopWindow::kSlotPanel;
    window->SelectGroupTab(0);
    EXPECT_TRUE(lit(window->tabGroupB, 0));
    EXPECT_TRUE(lit(window->tabGroupA, 1)) << "the other group is left as it was";
    window->SelectGroupTab(2);
    EXPECT_TRUE(lit(window->tabGroupB, 0)) << "a tab past the group changes nothing";

    // Tabs 0 and 1 of the bar go back and open window 18 on that page, as the bar fixed it.
    struct Case
    {
        int32_t tab;
        bool opens;
    } cases[] = {{1, true}, {2, false}};
    for (const Case& c : cases)
    {
        ui.events.clear();
        Win18Ctrl::Instance()->pageFixed = false;
        window->OnPageTab(c.tab);
        if (!c.opens)
        {
            EXPECT_TRUE(ui.events.empty());
            continue;
        }
        ASSERT_EQ(ui.events.size(), 2u);
        EXPECT_EQ(ui.events[0].kind, RecordingGameUi::WindowEvent::kBack);
        EXPECT_EQ(ui.events[1].id, 18);
        EXPECT_TRUE(Win18Ctrl::Instance()->pageFixed);
        EXPECT_EQ(Win18Ctrl::Instance()->page, c.tab);
    }
    Win18Ctrl::Release();
}

// Navigated to, the shop goes back to the window before; opened over the market (for a locked slot
// of its sell page), it closes alone and the market stays.
TEST_F(ShopWindowTest, ItsBackGoesTheWayTheShopCame)
{
    ui.shown.clear();
    UIManager::Navigate(kWindowMain);
    UIManager::Navigate(ShopWindow::kWindowId, {1, 1, 0});
    window->OnBackClick();
    EXPECT_TRUE(ui.IsShown(kWindowMain));
    EXPECT_FALSE(ui.IsShown(ShopWindow::kWindowId));
    UIManager::Navigate(74);
    UIManager::Open(ShopWindow::kWindowId, {1, 1, 0});
    window->OnBackClick();
    EXPECT_FALSE(ui.IsShown(ShopWindow::kWindowId));
    EXPECT_TRUE(ui.IsShown(74));
    EXPECT_FALSE(ui.IsShown(kWindowMain));
}

TEST_F(ShopWindowTest, TheWindowLeavesTheControllerWhenItIsDestroyed)
{
    UITest::DestroyNow(root);
    EXPECT_EQ(Win80View::Find(), nullptr);
}
} // namespace
} // namespace Game
