// The market window on the headless engine: its pages' panels and tabs, the buy page's buttons,
// name search and paging query (byte for byte at the test game server), the sell page's slots,
// bag tabs and price field, and the category tree's cells.
#include "Game/Bag/Win74Ctrl.h"
#include "Game/BagWindows/Win74Pages.h"
#include "Game/BagWindows/Win74Window.h"
#include "Game/Data/ConfigTables.h"
#include "Platform/Tween/Tween.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "Tests/Game/Bag/BagWindowScene.h"

#include <gtest/gtest.h>

namespace BagTest
{
namespace
{
using WindowEvent = RecordingGameUi::WindowEvent;

class MarketWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        FillRows({{kSword, 101, 2, 10, 0, 0, 0, 80}, {kPotion, 160, 1, 0, 0, 0, 0, 10}, {kRing, 114, 2, 1, 0, 0, 0, 30, 0x02}});
        UseTexts({20484, 20483, 21062, 21063, 28107, 20490, 20171, 28101, 20478, 21248, 20494, 20460, 31001, 31060, 31014, 99600, 99621});
        UseText(20485, "{0}/{1}");
        UseText(20008, "Lv{0}");
        market = Win74Ctrl::Instance();
        window = MakeMarket();
    }
    Ref<Win74Window> MakeMarket()
    {
        Ref<Win74Window> w = MakeMarketWindow(canvas);
        Register(w);
        return w;
    }
    void Open(int32_t mode)
    {
        market->mode = mode;
        window->ShowWithParams(Array<int32_t>::From({mode}));
    }
    static MarketEntry Entry(uint32_t id, uint16_t itemId, uint32_t price)
    {
        MarketEntry e = OwnedEquipRecord::Create();
        e.Value0 = id;
        e.Equip.itemId = itemId;
        e.Equip.quantity = 1;
        e.Value56 = static_cast<int32_t>(price);
        return e;
    }
    Ref<Win74RowCell> Row(int32_t row) { return Game::ViewTest::CellShowing<Win74RowCell>(window->entryList, row); }
    void Trading(bool on) { Mod3Sub101Ctrl::Instance()->flagWord = on ? 1u << 9 : 0; }
    // The requests of module 9 the server got since the last call.
    std::vector<Bytes> Requests9()
    {
        CountSent(9, 0);
        std::vector<Bytes> payloads;
        const std::vector<Tools::ReceivedFrame> all = server.Received();
        for (size_t i = m_Taken; i < all.size(); ++i)
            if (all[i].main == 9)
                payloads.push_back(all[i].payload);
        m_Taken = all.size();
        return payloads;
    }

    Win74Ctrl* market = nullptr;
    Ref<Win74Window> window;
    size_t m_Taken = 0;
};

TEST_F(MarketWindowTest, EachPageShowsItsPanelsAndHighlightsItsTab)
{
    Open(0);
    EXPECT_TRUE(window->IsSellPageCurrent() == false);
    EXPECT_TRUE(Active(window->panelA));
    EXPECT_TRUE(Active(window->panelC));
    EXPECT_FALSE(Active(window->panelB));
    EXPECT_FALSE(Active(window->panelE));
    EXPECT_TRUE(Active(window->pageTabs->Data()[0].highlight));
    EXPECT_FALSE(Active(window->pageTabs->Data()[1].highlight));
    // The bag tabs belong to the sell page; list 3 does not exist.
    market->SetBagItems({});
    window->OnBagTabClick(Node("Tab1", canvas));
    EXPECT_EQ(market->GetBagItemCount(), 0);
    window->SetListCount(7, 3);
    Open(1);
    EXPECT_TRUE(window->IsSellPageCurrent());
    EXPECT_TRUE(Active(window->panelB));
    EXPECT_TRUE(Active(window->panelD));
    EXPECT_FALSE(Active(window->panelA));
    EXPECT_FALSE(Active(window->panelE));
    EXPECT_FALSE(Active(window->pageTabs->Data()[0].highlight));
    EXPECT_TRUE(Active(window->pageTabs->Data()[1].highlight));
    EXPECT_EQ(TextOf(window->sellCaption), "");
}

TEST_F(MarketWindowTest, TheBuyPageGuardsItsButtonsAndSearchesTheKindRangeThenEveryKind)
{
    Trading(true);
    Open(0);
    // Nothing listed yet: buy and search disabled, the hint shown.
    EXPECT_FALSE(window->buyButton->get_interactable());
    EXPECT_FALSE(window->searchButton->get_interactable());
    EXPECT_TRUE(Active(window->marketEmptyHint));
    market->AddMarketEntry(Entry(1, kSword, 40));
    window->RefreshPage();
    EXPECT_TRUE(window->buyButton->get_interactable());
    EXPECT_EQ(market->selectedRow, 0);
    TakeMessages();
    Requests9();
    // "T31060" names the potion (kind 160), outside the weapons' range of the filter 256: looked for
    // in every kind, as no weapon is named so. A name of no item at all is said so, and kept.
    market->kindFilter = 256;
    window->SetSearchText(System::String::New("T31060"));
    Click(window->searchButton);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Requests9(), (std::vector<Bytes>{ByteWriter().U8(0).U8(254).U8(0).U8(1).U16(kPotion)}));
    // The tree's mark follows where the search found it: the leaf that lists the potions' kind, not
    // the weapons.
    EXPECT_EQ(market->kindFilter, 151);
    market->kindFilter = 256;
    window->SetSearchText(System::String::New("Nothing listed"));
    Click(window->searchButton);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T28101"}));
    EXPECT_EQ(U8(window->GetSearchText()), "Nothing listed");
    EXPECT_TRUE(Requests9().empty());
    window->SetSearchText(System::String::New("T310"));
    Click(window->searchButton);
    EXPECT_EQ(U8(window->GetSearchText()), "");
    EXPECT_EQ(Requests9(), (std::vector<Bytes>{ByteWriter().U8(101).U8(109).U8(0).U8(1).U16(kSword)}));
    window->SetSearchText(System::String::Empty());
    Click(window->searchButton);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T20478"}));
}

// Buy takes the listing the person chose, whichever row it stands in after a refresh, and the row
// shows the choice; once that listing is bought and gone, nothing is chosen and Buy asks for a choice
// in words instead of taking the listing that slid into the row.
TEST_F(MarketWindowTest, BuyTakesTheChosenListingAndNeverTheNextOne)
{
    // A (9,4) page of listings as the server sends it.
    auto page = [](std::initializer_list<std::pair<uint32_t, uint16_t>> listings) {
        ByteWriter w;
        w.U8(0).U8(0).U8(static_cast<uint8_t>(listings.size()));
        for (const auto& [id, item] : listings)
            w.U32(id).Raw(RecordBytes({item})).I32(40).I32(10009).F64(73000);
        return Bytes(w);
    };
    auto chosen = [this](int32_t row) { return Active(Row(row)->itemCell.selectMark); };
    PlayerProfile profile{};
    profile.PlayerId = 7;
    profile.Currency3 = 500;
    Player()->SetProfile(profile);
    Player()->SetExtraBagSlots(20);
    Trading(true);
    Open(0);
    market->kindFilter = 256;
    Deliver(9, 4, page({{5001, kSword}, {5002, kRing}}));
    EXPECT_TRUE(chosen(0)) << "the first listing is chosen on entering";
    EXPECT_FALSE(chosen(1));
    Requests9();

    // The ring chosen; a refresh that sorts it first keeps it chosen, in its new row.
    Click(Row(1)->rootButton);
    EXPECT_TRUE(chosen(1));
    EXPECT_FALSE(chosen(0));
    Deliver(9, 4, page({{5002, kRing}, {5001, kSword}}));
    EXPECT_TRUE(chosen(0));
    EXPECT_FALSE(chosen(1));
    EXPECT_EQ(market->selectedRow, 0);

    // Bought: the server's page then lists the sword alone, which is not chosen, and Buy sends
    // nothing but says that a listing must be chosen.
    AnswerWith(9, 3, {{9, 3, ByteWriter().U8(0)}});
    AnswerWith(9, 4, {{9, 4, page({{5001, kSword}})}});
    TakeMessages();
    Click(window->buyButton);
    AwaitAnswers(2);
    EXPECT_EQ(Requests9(), (std::vector<Bytes>{ByteWriter().U32(5002), ByteWriter().U8(101).U8(109).U8(0)}));
    ASSERT_EQ(market->GetMarketCount(), 1);
    EXPECT_FALSE(chosen(0)) << "the listing that slid into the row shows as chosen";
    TakeMessages();
    Click(window->buyButton);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T21248"}));
    EXPECT_TRUE(Requests9().empty()) << "Buy took the next listing";
    // Chosen again by a tap, it is bought.
    Click(Row(0)->rootButton);
    EXPECT_TRUE(chosen(0));
    Click(window->buyButton);
    EXPECT_EQ(Requests9(), (std::vector<Bytes>{ByteWriter().U32(5001)}));
    // The listing already chosen, tapped again, stays chosen and opens nothing over Buy (whose tap
    // a tip's shade would take): Buy buys it.
    const int tips = ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 84);
    Click(Row(0)->rootButton);
    EXPECT_TRUE(chosen(0));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 84), tips) << "the chosen listing's tap opened its tip";
    Click(window->buyButton);
    EXPECT_EQ(Requests9(), (std::vector<Bytes>{ByteWriter().U32(5001)}));
}

TEST_F(MarketWindowTest, AListingsAgeFollowsTheClockWhileItShows)
{
    UseTexts({21078, 21079, 21083});
    const System::DateTime start = ConfigTables::GetServerTime();
    const double now = start.ToOADate();
    // A fresh listing of two days (its end a moment further off than two days, as the server's
    // clock runs a little ahead of the one the game keeps) and one that is ending.
    ByteWriter w;
    w.U8(0).U8(0).U8(2);
    w.U32(5001).Raw(RecordBytes({kSword})).I32(40).I32(10009).F64(now + 2 + 5.0 / 86400.0);
    w.U32(5002).Raw(RecordBytes({kRing})).I32(40).I32(10009).F64(now + 10.0 / 1440.0);
    Trading(true);
    Open(0);
    market->kindFilter = 256;
    Deliver(9, 4, Bytes(w));
    ASSERT_EQ(U8(Row(0)->timeText->get_text()), "T21078");
    window->Update();
    // Ten seconds on, without a tap: the fresh listing has a day and some hours left, and its row says so.
    ConfigTables::SetServerTimeForTests(start.AddSeconds(10));
    window->Update();
    EXPECT_EQ(U8(Row(0)->timeText->get_text()), "T21079") << "the row kept the age it was drawn with";
    EXPECT_EQ(U8(Row(1)->timeText->get_text()), "T21083");
    // Nothing changes age: the rows are left as they are.
    Row(1)->timeText->set_text(System::String::New("kept"));
    window->Update();
    EXPECT_EQ(U8(Row(1)->timeText->get_text()), "kept") << "a frame whose ages did not change drew the rows again";
    ConfigTables::SetServerTimeForTests(start);
}

TEST_F(MarketWindowTest, ARowAtTheLoadedLimitAsksForTheNextPage)
{
    Trading(true);
    Open(0);
    for (uint32_t i = 0; i < 20; ++i)
        market->AddMarketEntry(Entry(i + 1, kPotion, 10));
    market->kindFilter = 256;
    market->page = 0;
    Requests9();
    // Row 18 is the first beyond the 18 rows of page 0: the range query asks for page 1.
    ASSERT_GT(window->entryList->PoolCount(), 0);
    Ref<Win74RowCell> cell = window->entryList->PoolItem(0)->get_gameObject()->GetComponent<Win74RowCell>();
    window->CurrentPage()->FillRow(18, *cell);
    EXPECT_EQ(market->page, 1);
    EXPECT_EQ(Requests9(), (std::vector<Bytes>{ByteWriter().U8(101).U8(109).U8(1)}));
    window->CurrentPage()->FillRow(3, *cell);
    EXPECT_TRUE(Requests9().empty());
    EXPECT_EQ(TextOf(cell->levelText), "Lv0");
}

TEST_F(MarketWindowTest, TheSellTabNeedsTheTradingFlag)
{
    Trading(false);
    Open(0);
    window->OnTabClick(Node("Tab1", canvas));
    EXPECT_FALSE(window->IsSellPageCurrent());
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs.back().title, "T20460");
    Trading(true);
    window->OnTabClick(Node("Tab1", canvas));
    EXPECT_TRUE(window->IsSellPageCurrent());
    EXPECT_EQ(market->mode, 1);
    EXPECT_TRUE(market->keepTree);
}

// Brought back with the arguments it was first opened with (the uses window's Back), the market
// shows the page its tab was left on, its tab highlighted with it.
TEST_F(MarketWindowTest, AMarketBroughtBackShowsThePageItsTabWasLeftOn)
{
    Trading(true);
    Open(0);
    window->OnTabClick(Node("Tab1", canvas));
    ASSERT_TRUE(window->IsSellPageCurrent());
    window->Show(false);
    window->MarkBroughtBack();
    window->ShowWithParams(Array<int32_t>::From({0}));
    EXPECT_TRUE(window->IsSellPageCurrent());
    EXPECT_TRUE(Active(window->panelB));
    EXPECT_FALSE(Active(window->panelA));
    EXPECT_TRUE(Active(window->pageTabs->Data()[1].highlight));
}

TEST_F(MarketWindowTest, SlotsTellWhyTheyAreLockedAndAFreeOneOpensThePricePanel)
{
    Load({{1, {kPotion, 2}}, {2, {kRing}}});
    Open(1);
    EXPECT_EQ(TextOf(window->slotsText), "0/1");
    const char* labels[5] = {"T20484", "T20483", "T20483", "T21062", "T21063"};
    for (int32_t slot = 0; slot < 5; ++slot)
    {
        Ref<Win74RowCell> cell = Row(slot);
        ASSERT_TRUE(cell) << slot;
        EXPECT_EQ(TextOf(cell->emptyLabel), labels[slot]) << slot;
    }
    EXPECT_FALSE(window->withdrawButton->get_interactable());
    // A free usable slot: the price panel with bag tab 0 and its first item selected.
    Click(Row(0)->rootButton);
    EXPECT_TRUE(Active(window->panelE));
    EXPECT_EQ(market->ChosenBagRow(), 0);
    EXPECT_GT(market->GetBagItemCount(), 0);
    EXPECT_FALSE(Active(window->bagEmptyHint));
    // Slot 2 with one extra slot bought offers the purchase.
    market->extraSlotsBought = 1;
    market->selectedRow = 2;
    EXPECT_TRUE(static_cast<Win74SellPage*>(window->CurrentPage())->CheckSlotLocked());
    market->extraSlotsBought = 2;
    EXPECT_FALSE(static_cast<Win74SellPage*>(window->CurrentPage())->CheckSlotLocked());
    // An occupied slot only selects.
    market->AddMyListing(0, Entry(9, kRing, 50));
    window->RefreshPage();
    window->HidePricePanel();
    Click(Row(0)->rootButton);
    EXPECT_EQ(market->selectedRow, 0);
    EXPECT_TRUE(Active(Row(0)->shareButton));
    EXPECT_FALSE(Active(window->panelE));
    EXPECT_TRUE(window->withdrawButton->get_interactable());
}

// The own listings told anew (after a Withdraw) show at once on the sell page, also after the
// listing's icon was tapped for its tip (which leaves the controller in the buy page's mode).
TEST_F(MarketWindowTest, AWithdrawnListingLeavesTheSellPageAtOnce)
{
    Load({{1, {kPotion, 2}}});
    for (bool iconFirst : {false, true})
    {
        SCOPED_TRACE(iconFirst ? "the icon tapped first" : "the row chosen");
        Open(1);
        market->AddMyListing(0, Entry(9, kRing, 50));
        window->RefreshPage();
        EXPECT_EQ(TextOf(window->slotsText), "1/1");
        Click(Row(0)->rootButton);
        if (iconFirst)
            Click(System::As<ZorvoEngine::UI::Button>(Row(0)->itemCell.button));
        ASSERT_TRUE(window->ShowsSellPage());
        Click(window->withdrawButton);
        EXPECT_EQ(Requests9().back(), Bytes(ByteWriter().U32(9)));
        // The server tells the listings left: none.
        Deliver(9, 9, ByteWriter().U8(0));
        EXPECT_EQ(TextOf(window->slotsText), "0/1");
        EXPECT_EQ(TextOf(Row(0)->emptyLabel), "T20484");
        EXPECT_FALSE(window->withdrawButton->get_interactable());
        window->Close();
    }
}

// Entering the sell page lists what the bag can sell at once; the price field's Return sells as the
// sell button does.
TEST_F(MarketWindowTest, TheSellPageListsTheSellableItemsAndReturnSells)
{
    Load({{1, {kPotion, 2}}, {2, {kRing}}});
    Open(1);
    EXPECT_GT(market->GetBagItemCount(), 0) << "the bag's ring is listed on entering";
    EXPECT_FALSE(Active(window->bagEmptyHint));
    Click(Row(0)->rootButton);
    TakeMessages();
    market->price = 0;
    window->SetPriceText(System::String::New("5"));
    window->priceInput->get_onSubmit()->Invoke(window->GetPriceText());
    EXPECT_EQ(market->price, 10u) << "Return sold at the lowest price";
}

// The bag's column counts only what has a count: gear, tradeable, shows neither a quantity nor a "0"
// of units a use.
TEST_F(MarketWindowTest, TheSellPagesBagShowsNoCountForAnItemThatHasNone)
{
    Load({{1, {kPotion, 2}}, {2, {kRing}}});
    Open(1);
    ASSERT_EQ(market->GetBagItemCount(), 1);
    Ref<Win74BagCell> cell = Game::ViewTest::CellShowing<Win74BagCell>(window->bagList, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(TextOf(cell->valueText), "");
    EXPECT_FALSE(cell->quantityText->get_gameObject()->get_activeSelf());
}

// The sell page acts on the item picked in the bag's column, by what it is: tapping a free slot again
// keeps the pick (no jump back to the first item), a refilled list keeps it where the item now stands,
// and the item gone leaves nothing picked.
TEST_F(MarketWindowTest, TheSellPageKeepsTheItemPickedInTheBag)
{
    Load({{1, {kPotion, 2}}, {2, {kRing}}, {3, {kRing}}});
    Open(1);
    Click(Row(0)->rootButton);
    ASSERT_GE(market->GetBagItemCount(), 2);
    EXPECT_EQ(market->ChosenBagRow(), 0) << "the first preselected";
    Ref<Win74BagCell> second = Game::ViewTest::CellShowing<Win74BagCell>(window->bagList, 1);
    ASSERT_TRUE(second);
    Click(second->rootButton);
    ItemInfoRef picked;
    ASSERT_TRUE(market->TryGetChosenBagItem(picked));
    const int32_t place = picked->GetSlotId();
    Click(Row(0)->rootButton);
    ItemInfoRef now;
    ASSERT_TRUE(market->TryGetChosenBagItem(now));
    EXPECT_EQ(now->GetSlotId(), place) << "the frame stays on the item picked";
    EXPECT_EQ(market->ChosenBagRow(), 1);
    // The list refilled in another order: the pick follows its item.
    ItemInfoList items;
    for (int32_t i = market->GetBagItemCount() - 1; i >= 0; --i)
    {
        ItemInfoRef item;
        ASSERT_TRUE(market->TryGetBagItem(i, item));
        items.push_back(item);
    }
    const int32_t count = market->GetBagItemCount();
    market->SetBagItems(items);
    EXPECT_EQ(market->ChosenBagRow(), count - 2);
    ASSERT_TRUE(market->TryGetChosenBagItem(now));
    EXPECT_EQ(now->GetSlotId(), place);
    // Gone from the list: nothing picked, and Sell asks for a pick.
    items.erase(items.begin() + (count - 2));
    market->SetBagItems(items);
    EXPECT_FALSE(market->TryGetChosenBagItem(now));
    TakeMessages();
    window->SetPriceText(System::String::New("500"));
    Click(window->sellButton);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T20171"}));
}

// The page's Sell lists through the price box of a free slot: with the box closed it opens the box
// on the first free slot the player may use; with every such slot holding a listing it says so and
// asks and sends nothing, never listing again at the last price into a slot that holds one.
TEST_F(MarketWindowTest, ThePagesSellOpensAFreeSlotsPriceBoxOrSaysEverySlotIsTaken)
{
    Load({{1, {kPotion, 2}}, {2, {kRing}}});
    Open(1);
    TakeMessages();
    EXPECT_FALSE(Active(window->panelE));
    Click(window->sellButton);
    EXPECT_TRUE(Active(window->panelE));
    EXPECT_EQ(market->selectedRow, 0);
    EXPECT_TRUE(TakeMessages().empty());
    // Listed: the only slot holds the listing, the box closed, the last price still typed.
    market->AddMyListing(0, Entry(9, kRing, 50));
    window->RefreshPage();
    window->HidePricePanel();
    window->SetPriceText(System::String::New("5000"));
    const size_t boxes = ui.dialogs.size();
    Requests9();
    Click(window->sellButton);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T99621"}));
    EXPECT_FALSE(Active(window->panelE));
    EXPECT_EQ(ui.dialogs.size(), boxes) << "a sale was offered into a slot that holds a listing";
    EXPECT_TRUE(Requests9().empty());
    // A slot bought: Sell opens its price box.
    market->extraSlotsBought = 1;
    Click(window->sellButton);
    EXPECT_TRUE(Active(window->panelE));
    EXPECT_EQ(market->selectedRow, 1);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(MarketWindowTest, ThePriceFieldTakesWholeNumbersFromTenUpToThirtyTwoBits)
{
    Load({{2, {kRing}}});
    Open(1);
    Click(Row(0)->rootButton);
    TakeMessages();
    struct Case
    {
        const char* typed;
        const char* message;
        uint32_t price;
    };
    const Case cases[] = {
        {"", "7:T20490", 0},
        {"abc", "7:T28107", 0},
        {"4294967296", "7:T28107", 0},
        // Raised to the lowest price, which is below the ring's fee: refused in words.
        {"5", "7:T99600", 10},
        {"4294967295", nullptr, 4294967295u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        market->price = 0;
        window->SetPriceText(System::String::New(c.typed));
        Click(window->sellButton);
        const std::vector<std::string> messages = TakeMessages();
        if (c.message)
        {
            EXPECT_EQ(messages, (std::vector<std::string>{c.message}));
        }
        EXPECT_EQ(market->price, c.price);
    }
    EXPECT_EQ(U8(window->GetPriceText()), "4294967295");
    market->chosenBagItem.Clear();
    Click(window->sellButton);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T20171"}));
}

TEST_F(MarketWindowTest, TreeCellsShowGroupsAndChildrenAndHideOutsideTheTree)
{
    Open(0);
    Ref<Win74TreeCell> cell = Game::ViewTest::CellShowing<Win74TreeCell>(window->treeList, 0);
    ASSERT_TRUE(cell);
    cell->SetRow(0);
    EXPECT_TRUE(Active(cell->root));
    EXPECT_TRUE(Active(cell->groupDecoration));
    cell->SetRow(-1);
    EXPECT_FALSE(Active(cell->root));
    EXPECT_EQ(cell->GetRowIndex(), -1);
    cell->SetRow(market->GetTreeCount());
    EXPECT_FALSE(Active(cell->root));
}

// After a search the tree marks the leaf that lists what was found, in view: a group closed over it
// is opened, one open stays so (the weapons, opened with the window), and nothing else is marked.
TEST_F(MarketWindowTest, TheSearchOpensTheGroupOfTheKindFoundAndMarksItInView)
{
    struct Case
    {
        const char* name;
        uint16_t leaf;
        uint16_t group;
    };
    const Case cases[] = {
        {"T31014", 114, 110}, // a ring, under the closed gear, below the weapons' nine rows
        {"T31060", 151, 151}, // a potion: the growth leaf lists kinds 151-254
        {"T31001", 101, 101}, // a sword, in the group open already
    };
    Trading(true);
    for (const Case& c : cases)
    {
        market->keepTree = false;
        Open(0);
        // The weapons' rows slide in as the window opens.
        for (int32_t frame = 0; frame < 40 && window->IsTreeAnimating(); ++frame)
            Tweening::Tweens::Update(0.05f);
        ASSERT_FALSE(window->IsTreeAnimating());
        market->AddMarketEntry(Entry(1, kSword, 40));
        window->RefreshPage();
        market->kindFilter = 256;
        window->SetSearchText(System::String::New(c.name));
        Click(window->searchButton);
        int32_t marked = -1, groups = 0;
        for (int32_t i = 0; i < market->GetTreeCount(); ++i)
        {
            const MarketTreeNode node = market->GetTreeNode(i);
            if (node.level == 1 && node.selected)
                groups += 1;
            if (node.level == 1)
            {
                EXPECT_EQ(node.selected, node.kind == c.group || node.kind == 101) << c.name << " group " << node.kind;
            }
            if (node.level == 2 && node.selected)
            {
                EXPECT_EQ(node.kind, c.leaf) << c.name;
                EXPECT_EQ(marked, -1) << c.name << ": a second leaf marked";
                marked = i;
            }
        }
        ASSERT_GE(marked, 0) << c.name << ": no leaf marked";
        EXPECT_EQ(market->kindFilter, c.leaf) << c.name;
        // The marked row stands whole in the tree's view.
        EXPECT_TRUE(window->treeList->IsInView(marked)) << c.name << " row " << marked;
        window->Show(false);
    }
}

// Brought back with the parameters it first opened with (the uses window opened over it closed),
// the market shows the page it was left on; opened anew, the page it is opened on.
TEST_F(MarketWindowTest, BroughtBackItShowsThePageItWasLeftOn)
{
    Trading(true);
    for (const bool broughtBack : {true, false})
    {
        Open(0);
        window->OnTabClick(Node("Tab1", canvas));
        ASSERT_TRUE(window->IsSellPageCurrent());
        window->Show(false);
        if (broughtBack)
        {
            window->MarkBroughtBack();
            window->ShowWithParams(Array<int32_t>::From({0}));
        }
        else
            Open(0);
        EXPECT_EQ(window->IsSellPageCurrent(), broughtBack) << broughtBack;
        EXPECT_EQ(market->mode, broughtBack ? 1 : 0) << broughtBack;
        EXPECT_EQ(Active(window->pageTabs->Data()[1].highlight), broughtBack) << broughtBack;
    }
}
} // namespace
} // namespace BagTest
