// Window 91 on a widget tree against the test game server: the grid under its tabs and drop-down,
// the product page, the recipe page's materials and connectors, the chain of recipes followed
// through the materials, the picks made in the bag window, and the craft button's checks, boxes
// and requests.

#include "Game/Bag/BagPanelServices.h"
#include "Game/Bag/BagPanelServicesInstall.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Module3/Views/Win91Window.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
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
using StoreTest::Rows;
using Tools::ByteWriter;
using ZorvoEngine::UI::Text;

class CraftWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Win91Ctrl::Release();
        // The bag window's picker lists the candidates through the game's panel services.
        InstallBagPanelServices();
        Player()->SetExtraBagSlots(60);
        // Products 601 (equipment, level 5), 605 (a material with its own recipe) and 607; materials
        // 602 (stacked, with two attribute lines), 603 (equipment of quality 3, picked piece by
        // piece) and 604 (equipment of quality 1).
        ConfigTables::FillItemRows(Rows<ItemRow>("ItemRow", R"([
            {"id":601,"kind":101,"quality":2,"value6":5,"nameTextId":9601},
            {"id":602,"kind":160,"quality":1,"nameTextId":9602,"value14":[9621,0,9622]},
            {"id":603,"kind":102,"quality":3,"nameTextId":9603},
            {"id":604,"kind":103,"quality":1,"nameTextId":9604},
            {"id":605,"kind":160,"quality":1,"nameTextId":9605},
            {"id":606,"kind":158,"quality":1,"nameTextId":9606},
            {"id":607,"kind":160,"quality":2,"nameTextId":9607}])"));
        ConfigTables::BuildDualKeyTable(Rows<Win91Row>("Win91Row", R"([
            {"id":1,"value2":91,"value5":601,"value10":150,"value11":100,"pairs":[{"first":602,"second":2},{"first":605,"second":1},{},{}]},
            {"id":2,"value2":91,"value5":605,"value10":60,"pairs":[{"first":602,"second":1},{},{},{}]},
            {"id":3,"value2":91,"value5":606,"pairs":[{"first":603,"second":1},{},{},{}]},
            {"id":4,"value2":91,"value5":607,"pairs":[{"first":604,"second":1},{},{},{}]}])"));
        UseTexts({9601, 9602, 9603, 9604, 9605, 9606, 9607, 9621, 9622, 20136, 20137, 20500, 21244, 21696, 20336, 21752, 20501,
                  20173, 28097, 28009, 20001, 91100, 91101, 91102, 91103, 91104, 91105, 91106});
        UseText(20146, "{0}/{1}");
        UseText(20536, "cost {0}");
        UseText(20556, "level %112&0%");
        MakeCraftWindow();
        Register(window);
        ui.shown.insert(Win91Window::kWindowId);
    }
    void TearDown() override
    {
        ui.windows.clear();
        SetBagPanelServices(nullptr);
        Win91Ctrl::Release();
        BagWindowTest::TearDown();
    }

    void MakeCraftWindow()
    {
        window = MakeWindow<Win91Window>("Wn091Craft");
        const GameObjectRef root = window->get_gameObject();
        window->pages = Components<ZorvoEngine::GameObject>({Node("Page0", root), Node("Page1", root), Node("Page2", root)});
        window->chainPanel = Node("Chain", root);
        window->subCategoryBar = Node("SubBar", root);
        Crafting::ItemDetailPanel& item = window->itemPanel;
        item.nameText = MakeText("ItemName", root);
        item.levelText = MakeText("ItemLevel", root);
        item.typeText = MakeText("ItemType", root);
        item.descriptionText = MakeText("ItemDescription", root);
        item.flagText = MakeText("ItemFlag", root);
        item.content = UITest::RectOf(Node("ItemContent", root));
        item.blocks = Array<Crafting::InfoBlock>::New(2);
        for (Crafting::InfoBlock& block : *item.blocks)
        {
            block.root = Node("Block", root);
            block.text = MakeText("BlockText", block.root);
            block.rect = UITest::RectOf(block.root);
        }
        Crafting::RecipePanel& recipe = window->recipePanel;
        recipe.cells = Array<ItemCell>::New(5);
        const char* names[] = {"Product", "Material0", "Material1", "Material2", "Material3"};
        for (int32_t i = 0; i < 5; ++i)
        {
            // The cell's root carries the name the window reads.
            const GameObjectRef holder = Node(names[i], root);
            (*recipe.cells)[i] = MakeCell(holder);
            (*recipe.cells)[i].root = holder;
        }
        recipe.countTexts = Components<Text>({MakeText("Count0", root), MakeText("Count1", root), MakeText("Count2", root), MakeText("Count3", root)});
        recipe.connectors = Components<ZorvoEngine::UI::Image>(
            {MakeImage("Link0", root), MakeImage("Link1", root), MakeImage("Link2", root), MakeImage("Link3", root)});
        recipe.costText = MakeText("Cost", root);
        recipe.rateText = MakeText("Rate", root);
        Crafting::MaterialInfoPanel& material = window->materialPanel;
        material.nameText = MakeText("MaterialName", root);
        material.content = UITest::RectOf(Node("MaterialContent", root));
        material.attrRoot = Node("Attributes", root, 100);
        material.attrTitle = MakeText("AttrTitle", material.attrRoot);
        material.attrLines = Components<Text>({MakeText("Line0", material.attrRoot), MakeText("Line1", material.attrRoot),
                                               MakeText("Line2", material.attrRoot)});
        material.attrRect = UITest::RectOf(material.attrRoot);
        window->grid = ViewTest::MakeList(root, 300, 100, [](const GameObjectRef& line) {
            Ref<RecipeGridCell> cell = line->AddComponent<RecipeGridCell>();
            cell->slots = MakeCells(line, 3);
            cell->flagMarks = Components<ZorvoEngine::GameObject>({Node("Flag0", line), Node("Flag1", line), Node("Flag2", line)});
            cell->craftMarks = Components<ZorvoEngine::GameObject>({Node("Can0", line), Node("Can1", line), Node("Can2", line)});
        });
        window->chainList = ViewTest::MakeList(root, 200, 40, [](const GameObjectRef& line) {
            Ref<ChainCell> cell = line->AddComponent<ChainCell>();
            cell->root = line;
            cell->arrow = Node("Arrow", line);
            cell->cell = MakeCell(line);
        });
        std::vector<Ref<ZorvoEngine::UI::Button>> drop;
        std::vector<Ref<Text>> dropLabels;
        const char* dropNames[] = {"SubHead", "Sub114", "Sub113", "Sub112", "Sub111", "Sub110", "SubWeapons"};
        window->dropDownButtons = Array<Ref<ZorvoEngine::UI::Button>>::New(7);
        window->dropDownLabels = Array<Ref<Text>>::New(7);
        for (int32_t i = 0; i < 7; ++i)
        {
            Ref<Text> label;
            (*window->dropDownButtons)[i] = MakeButton(dropNames[i], root, &label);
            (*window->dropDownLabels)[i] = label;
        }
        window->tabButtons = Components<ZorvoEngine::UI::Button>({MakeButton("TabAll", root), MakeButton("TabEquipment", root),
                                                                  MakeButton("TabGems", root), MakeButton("TabGoods", root),
                                                                  MakeButton("TabFurniture", root)});
    }
    void Open()
    {
        Win91Ctrl::Instance()->keepState = false;
        window->ShowWithParams(Array<int32_t>::From({0}));
    }
    std::vector<int> Shown() const
    {
        std::vector<int> ids;
        for (const ComposeEntry& e : Win91Ctrl::Instance()->shown)
            ids.push_back(e.GetId());
        return ids;
    }
    GameObjectRef Tab(int32_t t) const { return (*window->tabButtons)[t]->get_gameObject(); }
    GameObjectRef Drop(int32_t i) const { return (*window->dropDownButtons)[i]->get_gameObject(); }
    GameObjectRef MaterialCell(int32_t i) const { return (*window->recipePanel.cells)[i + 1].root; }
    // The chain cell of a breadcrumb, shown or hidden.
    Ref<ChainCell> Chain(int32_t i) const
    {
        return window->chainList->PoolItem(i - window->chainList->GetFirstIndex())->get_gameObject()->GetComponent<ChainCell>();
    }
    bool PageShown(int32_t p) const { return (*window->pages)[p]->get_activeSelf(); }

    Ref<Win91Window> window;
};

TEST_F(CraftWindowTest, TheGridListsTheTabsRecipesAndAnEmptyTabKeepsTheList)
{
    Hold(1, {.itemId = 602, .count = 3});
    Open();
    EXPECT_EQ(Shown(), (std::vector<int>{1, 3, 4, 2})) << "by kind, then within kind 160 the higher quality first";
    ASSERT_EQ(Win91Ctrl::Instance()->GetShownCount(), 4);
    Ref<RecipeGridCell> row0 = ViewTest::CellShowing<RecipeGridCell>(window->grid, 0);
    Ref<RecipeGridCell> row1 = ViewTest::CellShowing<RecipeGridCell>(window->grid, 1);
    ASSERT_TRUE(row0.Get() && row1.Get());
    EXPECT_EQ(TextOf((*row0->slots)[0].nameText), "T9601");
    EXPECT_TRUE(Active((*row0->slots)[0].selectMark)) << "entry 0 chosen";
    EXPECT_FALSE(Active((*row0->craftMarks)[0])) << "recipe 1 wants a 605";
    EXPECT_FALSE(Active((*row0->craftMarks)[1])) << "recipe 3 wants a 603";
    EXPECT_TRUE(Active((*row1->craftMarks)[0])) << "recipe 2 from the 602s";
    EXPECT_TRUE(Active((*row1->slots)[0].root));
    EXPECT_FALSE(Active((*row1->slots)[1].root)) << "past the four recipes";
    EXPECT_FALSE(Active(window->subCategoryBar));
    EXPECT_TRUE(PageShown(0));
    EXPECT_FALSE(Active(window->chainPanel));

    // A slot of the grid chooses its recipe.
    ClickComponent((*row1->slots)[0].button);
    EXPECT_EQ(window->GetSelectedIndex(), 3);
    EXPECT_EQ(TextOf(window->itemPanel.nameText), "T9605");

    // Tab 4 (kind 151) has none: the message, and the list and choice stay.
    window->OnTab(Tab(4));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21244"}));
    EXPECT_EQ(window->GetTab(), 0);
    EXPECT_EQ(Shown().size(), 4u);
    EXPECT_EQ(window->GetSelectedIndex(), 3);

    window->OnTab(Tab(1));
    EXPECT_EQ(window->GetTab(), 1);
    EXPECT_EQ(Shown(), (std::vector<int>{1}));
    EXPECT_TRUE(Active(window->subCategoryBar));
    EXPECT_EQ(window->GetSelectedIndex(), 0);
    window->OnTab(Tab(2));
    EXPECT_EQ(Shown(), (std::vector<int>{3}));
    EXPECT_FALSE(Active(window->subCategoryBar));
}

TEST_F(CraftWindowTest, TheDropDownOpensOnItsHeadAndItsButtonsFilterTheEquipment)
{
    Open();
    window->OnTab(Tab(1));
    EXPECT_EQ(TextOf((*window->dropDownLabels)[0]), "T91100");
    // The head only opens and closes.
    Click((*window->dropDownButtons)[0]);
    EXPECT_TRUE(window->IsDropDownOpen());
    EXPECT_TRUE((*window->dropDownButtons)[0]->get_image()->get_color() == UIPalette::Entry(45));
    EXPECT_EQ(Shown(), (std::vector<int>{1}));
    EXPECT_TRUE(TakeMessages().empty());
    // Weapons (kinds 101-109) keep recipe 1; kind 110 has none: the message, the list kept.
    Click((*window->dropDownButtons)[6]);
    EXPECT_FALSE(window->IsDropDownOpen());
    EXPECT_TRUE((*window->dropDownButtons)[0]->get_image()->get_color() == UIPalette::Entry(1));
    EXPECT_EQ(Shown(), (std::vector<int>{1}));
    window->OnSubCategory(Drop(5));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21244"}));
    EXPECT_EQ(Shown(), (std::vector<int>{1}));
    // Choosing another tab closes an open drop-down.
    window->ToggleDropDown();
    window->OnTab(Tab(0));
    EXPECT_FALSE(window->IsDropDownOpen());
}

TEST_F(CraftWindowTest, TheProductPageShowsTheItemAndALevelOfZeroKeepsTheText)
{
    Open();
    EXPECT_EQ(TextOf(window->itemPanel.nameText), "T9601");
    EXPECT_EQ(TextOf(window->itemPanel.levelText), "level 5");
    EXPECT_TRUE(window->itemPanel.levelText->get_color() == UIPalette::Entry(10)) << "the player (level 0) is below it";
    EXPECT_EQ(TextOf(window->itemPanel.flagText), "T20136");
    EXPECT_FALSE(Active((*window->itemPanel.blocks)[1].root)) << "no second text";
    window->Select(3);
    EXPECT_EQ(TextOf(window->itemPanel.nameText), "T9605");
    EXPECT_EQ(TextOf(window->itemPanel.levelText), "level 5") << "no level: the text before stays";
}

TEST_F(CraftWindowTest, TheRecipePageLaysOutItsMaterialsAndTheChainFollowsThem)
{
    Hold(1, {.itemId = 602, .count = 1});
    Open();
    window->OnRecipePage();
    EXPECT_TRUE(PageShown(1));
    EXPECT_FALSE(PageShown(0));
    EXPECT_TRUE(Active(window->chainPanel));
    const Crafting::RecipePanel& recipe = window->recipePanel;
    EXPECT_EQ(recipe.MaterialCount(), 2);
    EXPECT_EQ(TextOf((*recipe.countTexts)[0]), "1/2");
    EXPECT_TRUE((*recipe.countTexts)[0]->get_color() == UIPalette::Entry(15)) << "short";
    EXPECT_EQ(TextOf(recipe.costText), "cost 100");
    EXPECT_EQ(TextOf(recipe.rateText), "100%") << "a rate above 100 shows 100";
    EXPECT_FLOAT_EQ(MaterialCell(0)->get_transform()->get_localPosition().x, -45);
    EXPECT_FLOAT_EQ(MaterialCell(1)->get_transform()->get_localPosition().x, 45);
    EXPECT_FALSE(Active(MaterialCell(2)));
    EXPECT_FALSE((*recipe.connectors)[2]->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ((*recipe.connectors)[1]->get_rectTransform()->get_localEulerAngles().z, 180) << "the last end turned";
    // Four chain cells, the ones past the chain's position hidden.
    Ref<ChainCell> first = Chain(0);
    Ref<ChainCell> second = Chain(1);
    ASSERT_TRUE(first.Get() && second.Get());
    EXPECT_EQ(window->chainList->source->count, 4);
    EXPECT_FALSE(Active(first->arrow));
    EXPECT_FALSE(Active(second->root));

    // Material 1 (605) has a recipe of its own: the chain goes on to it.
    window->OnMaterial(MaterialCell(1));
    EXPECT_EQ(window->GetChainPosition(), 1);
    EXPECT_EQ(window->GetChainItems(), (std::vector<uint16_t>{601, 605}));
    EXPECT_EQ(window->GetChainRecipes(), (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(window->GetRecipeId(), 2);
    EXPECT_TRUE(PageShown(1));
    // A single material stands under the product on the middle link.
    EXPECT_EQ(recipe.MaterialCount(), 1);
    EXPECT_FLOAT_EQ(MaterialCell(0)->get_transform()->get_localPosition().x, 0);
    EXPECT_FLOAT_EQ((*recipe.connectors)[0]->get_rectTransform()->get_localPosition().y, 50);
    second = Chain(1);
    EXPECT_TRUE(Active(second->root));
    EXPECT_TRUE(Active(second->arrow));

    // Its material 602 has none: its attribute lines on page 2, then back to recipe 2.
    window->OnMaterial(MaterialCell(0));
    EXPECT_TRUE(PageShown(2));
    EXPECT_EQ(window->GetChainPosition(), 2);
    EXPECT_EQ(TextOf(window->materialPanel.nameText), "T9602");
    EXPECT_TRUE(Active(window->materialPanel.attrRoot));
    EXPECT_EQ(TextOf((*window->materialPanel.attrLines)[0]), "T9621");
    EXPECT_FALSE((*window->materialPanel.attrLines)[1]->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TextOf((*window->materialPanel.attrLines)[2]), "T9622");
    window->OnBack();
    EXPECT_TRUE(PageShown(1));
    EXPECT_EQ(window->GetChainPosition(), 1);
    EXPECT_EQ(window->GetRecipeId(), 2);
    // The first breadcrumb goes back to the chosen recipe.
    ClickComponent(Chain(0)->cell.button);
    EXPECT_EQ(window->GetRecipeId(), 1);

    // A material without attribute lines hides the block and leaves the lines as they were.
    window->OnMaterial(MaterialCell(1));
    window->ShowPage(1);
    Crafting::MaterialInfoPanel& panel = window->materialPanel;
    ItemInfo plain;
    plain = ItemInfo::FromItemId(605, 1);
    panel.Show(plain);
    EXPECT_FALSE(Active(panel.attrRoot));
    EXPECT_EQ(TextOf((*panel.attrLines)[0]), "T9621");
    EXPECT_FLOAT_EQ(panel.ContentHeight(), 20);
}

TEST_F(CraftWindowTest, TheCraftButtonChecksAsksHowManyAndSendsThePicks)
{
    // Recipe 2 from three 602s: the slider from 1 to 3.
    Hold(1, {.itemId = 602, .count = 3});
    Open();
    window->Select(3);
    window->ShowPage(1);
    window->OnCompose();
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    EXPECT_EQ(ui.layoutDialogs[0].max, 3);
    ui.layoutDialogs[0].onConfirm(2);
    EXPECT_EQ(Sent(3, 26), ByteWriter().U8(91).U16(2).U8(2).Data()) << "a stacked material names no piece";

    // Recipe 1 wants a 605: it cannot be crafted.
    window->Select(0);
    window->ShowPage(1);
    window->OnCompose();
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21696"}));
    // With the 605 but short of kind 3: nothing is sent.
    Hold(2, {.itemId = 605, .count = 1});
    Player()->SetCurrency3(99);
    window->OnCompose();
    EXPECT_EQ(CountSent(3, 26), 1);
    // One batch at most: sent at once.
    Player()->SetCurrency3(100);
    window->OnCompose();
    EXPECT_EQ(Sent(3, 26, 2), ByteWriter().U8(91).U16(1).U8(1).Data());

    // Low-quality equipment: one piece a batch, by the candidates' order.
    Hold(3, {.itemId = 604});
    Hold(4, {.itemId = 604});
    window->Select(2);
    window->ShowPage(1);
    window->Compose(2);
    EXPECT_EQ(Sent(3, 26, 3), ByteWriter().U8(91).U16(4).U8(2).U8(1).U8(0).U16(604).U16(3).U8(0).U16(604).U16(4).Data());
    // More batches than pieces: refused, not sent with pieces that are not there.
    window->Compose(3);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21696"}));
    EXPECT_EQ(CountSent(3, 26), 3);
}

TEST_F(CraftWindowTest, AHighQualityEquipmentMaterialIsPickedInTheBagAndCraftedOneAtATime)
{
    Hold(5, {.itemId = 603});
    Hold(6, {.itemId = 603});
    Open();
    window->Select(1);
    window->ShowPage(1);
    // Its cell opens the bag window's picker (page 3) on its pieces.
    window->OnMaterial(MaterialCell(0));
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().id, 71);
    EXPECT_EQ(Win71Ctrl::Instance()->GetPageItemCount(), 2);
    EXPECT_EQ(window->GetPage(), 1) << "no page of its own";
    window->SetPinnedSlot(6);
    EXPECT_EQ(window->GetPicks().at(3)[0], 6);

    window->OnCompose();
    ASSERT_EQ(ui.dialogs.size(), 1u) << "the warning, crafting one";
    EXPECT_EQ(ui.dialogs[0].title, "T20336");
    EXPECT_EQ(ui.dialogs[0].mode, 4);
    ui.PressDialogButton();
    EXPECT_EQ(Sent(3, 26), ByteWriter().U8(91).U16(3).U8(1).U8(1).U8(0).U16(603).U16(6).Data());

    // Without a pick the first candidate is taken, and kept as the pick.
    window->ResetPicks(3);
    window->Compose(1);
    EXPECT_EQ(window->GetPicks().at(3)[0], 5);
    EXPECT_EQ(Sent(3, 26, 2), ByteWriter().U8(91).U16(3).U8(1).U8(1).U8(0).U16(603).U16(5).Data());
}

TEST_F(CraftWindowTest, TheWindowIsTheViewTheControllerReachesAndKeepsItsStateUnderAnother)
{
    Hold(1, {.itemId = 602, .count = 3});
    EXPECT_EQ(Win91View::Find(), static_cast<Win91View*>(window.Get()));
    Open();
    window->OnTab(Tab(3));
    window->Select(0);
    // Hidden under another window and shown again: the tab and the choice stay.
    window->Show(false);
    EXPECT_TRUE(Win91Ctrl::Instance()->keepState);
    window->Show(true);
    EXPECT_EQ(window->GetTab(), 3);
    // An answer shows the tab's list again on the recipe page.
    Deliver(3, 26, ByteWriter().U8(1));
    EXPECT_EQ(window->GetPage(), 1);
    window->OnClose();
    EXPECT_FALSE(Win91Ctrl::Instance()->keepState);
    UITest::DestroyNow(window->get_gameObject());
    ui.windows.clear();
    ui.shown.clear();
    EXPECT_EQ(Win91View::Find(), nullptr);
}
} // namespace
} // namespace Game
