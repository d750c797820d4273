// The market controller: its module-9 requests byte for byte at the test game server, the sale and
// slot purchase flows, the listing times and the category tree.
#include "Game/Bag/Win74Ctrl.h"
#include "Game/Bag/Win74View.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/BagShortcuts.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/Bag/BagTestSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace BagTest;

namespace
{
// A window 74 whose tree list shows every row in one cell each.
class TreeView final : public Win74View
{
public:
    void RefreshPage() override { ++refreshes; }
    void EnterPage() override { ++enters; }
    void HidePricePanel() override { ++priceHides; }
    bool IsTreeAnimating() override { return animating; }
    void AnimateTreeInsert(const Ref<ZorvoEngine::GameObject>&, int32_t count) override { inserted.push_back(count); }
    void AnimateTreeRemove(const Ref<ZorvoEngine::GameObject>&, int32_t count) override { removed.push_back(count); }
    void RefreshTree() override { ++treeRefreshes; }
    std::vector<std::pair<int32_t, Ref<ZorvoEngine::GameObject>>> TreeCells() override
    {
        std::vector<std::pair<int32_t, Ref<ZorvoEngine::GameObject>>> cells;
        for (int32_t i = 0; i < Win74Ctrl::Instance()->GetTreeCount(); ++i)
            cells.emplace_back(i, cell);
        return cells;
    }
    Ref<ZorvoEngine::GameObject> cell = System::New<ZorvoEngine::GameObject>(System::String::New("TreeCell"));
    int refreshes = 0, enters = 0, priceHides = 0, treeRefreshes = 0;
    bool animating = false;
    std::vector<int32_t> inserted, removed;
};

class Win74CtrlTest : public BagExchangeTest
{
protected:
    void SetUp() override
    {
        BagExchangeTest::SetUp();
        market = Win74Ctrl::Instance();
        Win74View::Install(&view);
        UseTexts({28104, 21250, 980015, 28134, 21078, 21079, 21080, 21081, 21082, 21083, 20493, 21094, 20501, 21304});
        UseText(28108, "{0} for {1} (fee {2})");
    }
    void TearDown() override
    {
        Win74View::Install(nullptr);
        BagExchangeTest::TearDown();
    }
    std::vector<Bytes> TakeRequests(uint8_t main)
    {
        std::vector<Bytes> payloads;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        while (std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        const std::vector<Tools::ReceivedFrame> all = server.Received();
        for (size_t i = m_Taken; i < all.size(); ++i)
            if (all[i].main == main)
                payloads.push_back(all[i].payload);
        m_Taken = all.size();
        return payloads;
    }
    static MarketEntry Entry(uint32_t id, uint32_t price, uint32_t seller)
    {
        MarketEntry e = OwnedEquipRecord::Create();
        e.Value0 = id;
        e.Value56 = static_cast<int32_t>(price);
        e.Value60 = static_cast<int32_t>(seller);
        return e;
    }

    Win74Ctrl* market = nullptr;
    TreeView view;
    size_t m_Taken = 0;
};

TEST_F(Win74CtrlTest, KindQueriesAndItemQueriesAreSentByteForByte)
{
    market->page = 3;
    for (int32_t filter : {256, 257, 120, 151, 200})
        market->QueryByKind(filter);
    Win74Ctrl::SendQueryItems(101, 109, 0, {7, 8}, 0);
    Win74Ctrl::SendQueryItems(101, 109, 0, {7}, 99);
    Win74Ctrl::SendQueryItems(101, 109, 0, std::vector<uint16_t>(256, 1), 0);
    EXPECT_EQ(TakeRequests(9), (std::vector<Bytes>{
                                   ByteWriter().U8(101).U8(109).U8(3),
                                   ByteWriter().U8(110).U8(115).U8(3),
                                   ByteWriter().U8(120).U8(120).U8(3),
                                   ByteWriter().U8(151).U8(254).U8(3),
                                   ByteWriter().U8(151).U8(254).U8(3),
                                   ByteWriter().U8(101).U8(109).U8(0).U8(2).U16(7).U16(8),
                                   ByteWriter().U8(101).U8(109).U8(0).U8(1).U16(7).U32(99),
                               }));
}

TEST_F(Win74CtrlTest, BuyingAndWithdrawingNameTheSelectedEntry)
{
    market->AddMarketEntry(Entry(41, 500, 7));
    market->AddMyListing(0, Entry(42, 10, 1));
    market->AddMyListing(7, Entry(43, 10, 1)); // slot 8: dropped
    EXPECT_EQ(market->GetMyListingCount(), 1);
    market->ChooseListing(0);
    market->SendBuy();
    market->ChooseMyListing(0);
    market->SendWithdraw();
    market->ChooseListing(3); // past both lists: nothing
    market->SendBuy();
    market->ChooseMyListing(3);
    market->SendWithdraw();
    EXPECT_EQ(TakeRequests(9), (std::vector<Bytes>{ByteWriter().U32(41), ByteWriter().U32(42)}));
    // The own listing chosen by what it is: the slots refilled without the one above it, Withdraw
    // still names it; gone, nothing goes out.
    market->ClearMyListings();
    market->AddMyListing(0, Entry(44, 10, 1));
    market->AddMyListing(1, Entry(45, 10, 1));
    market->ChooseMyListing(1);
    market->ClearMyListings();
    market->AddMyListing(0, Entry(45, 10, 1));
    market->SendWithdraw();
    market->ClearMyListings();
    market->SendWithdraw();
    EXPECT_EQ(TakeRequests(9), (std::vector<Bytes>{ByteWriter().U32(45)}));
    // A price equal to the player's amount is not too expensive; a listing of the player is its own.
    market->ChooseListing(0);
    PlayerProfile profile{};
    profile.PlayerId = 7;
    profile.Currency3 = 500;
    Player()->SetProfile(profile);
    EXPECT_FALSE(market->IsSelectedTooExpensive());
    EXPECT_TRUE(market->IsSelectedOwnEntry());
}

TEST_F(Win74CtrlTest, SellingAStackAsksTheQuantityThenConfirmsWithTheFee)
{
    FillRows({{kPotion, 160, 2}, {kSword, 101, 6}});
    Player()->SetExtraBagSlots(20);
    Player()->SetEquipRecord(0, MakeRecord({kPotion, 200}));
    Player()->SetEquipRecord(1, MakeRecord({kPotion, 100}));
    Player()->SetEquipRecord(2, MakeRecord({kSword}));
    bag->Reload();
    PlayerProfile profile{};
    profile.Currency3 = 200; // the fee of quality 2, exactly
    Player()->SetProfile(profile);
    market->SetBagItems({bag->GetBySlot(0), bag->GetBySlot(2)});
    market->ChooseBagItem(0);
    market->price = 250;
    market->SellSelected();
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    EXPECT_EQ(ui.layoutDialogs[0].layout, LayoutDialog::kAmount);
    EXPECT_EQ(ui.layoutDialogs[0].max, 255); // 300 held
    ui.layoutDialogs[0].onConfirm(40);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    ui.dialogs[0].onButton();
    EXPECT_EQ(view.priceHides, 1);
    EXPECT_EQ(TakeRequests(9), (std::vector<Bytes>{ByteWriter().I8(1).I32(0).U32(40).U32(250)}));
    // Quality 6 has no fee: no sale.
    market->ChooseBagItem(1);
    market->SellSelected();
    EXPECT_EQ(ui.dialogs.size() + ui.layoutDialogs.size(), 2u);
}

TEST_F(Win74CtrlTest, ExtraSlotsFollowTheValueCache)
{
    market->QuerySlotState();
    Deliver(4, 106, ByteWriter().U8(1).U8(107).U8(1).U8(1));
    EXPECT_EQ(market->extraSlotsBought, 1);
    EXPECT_EQ(market->extraSlotsLimit, 1);
    market->AskBuySlot();
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T980015"}));
    market->extraSlotsBought = 0;
    market->AskBuySlot();
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs.back().title, "T21094");
}

TEST_F(Win74CtrlTest, ListingTimesByAge)
{
    const double now = ConfigTables::GetServerTime().ToOADate();
    const struct
    {
        double minutes;
        const char* text;
    } cases[] = {{-5, "T21083"},   {0, "T21083"},     {29, "T21083"},      {30, "T21082"},     {45, "T21082"},
                 {60, "T21081"},  {179, "T21081"},   {180, "T21080"},     {20 * 60, "T21080"}, {1440, "T21079"},
                 {2879, "T21079"}, {2880, "T21078"}, {3 * 1440, "T21078"}};
    for (const auto& c : cases)
        EXPECT_EQ(U8(Win74Ctrl::FormatListingTime(now + (c.minutes + 0.01) / 1440.0)), c.text) << c.minutes;
}

TEST_F(Win74CtrlTest, TheTreeOpensAGroupByItselfAndSelectsTheChild)
{
    market->kindFilter = 0;
    bool built = false;
    market->BuildTree([&] { built = true; }, 0, 256);
    EXPECT_TRUE(built);
    BehaviourTest::Frames(3);
    // Group 101 opened with its nine children in table order; child 256 selected and queried.
    EXPECT_EQ(view.inserted, (std::vector<int32_t>{9}));
    ASSERT_EQ(market->GetTreeCount(), 12);
    EXPECT_EQ(market->GetTreeNode(1).kind, 256);
    EXPECT_EQ(market->GetTreeNode(2).kind, 101);
    EXPECT_TRUE(market->GetTreeNode(1).selected);
    EXPECT_EQ(market->kindFilter, 256);
    EXPECT_EQ(TakeRequests(9), (std::vector<Bytes>{ByteWriter().U8(101).U8(109).U8(0)}));
    // Clicking the selected child again does nothing; closing the group removes exactly its rows.
    market->OnLeafClick(view.cell, 256, true);
    market->OnGroupClick(view.cell, 101, true);
    EXPECT_EQ(view.removed, (std::vector<int32_t>{9}));
    EXPECT_EQ(market->GetTreeCount(), 3);
    // Group 151 has one child; rows outside the tree are all zero.
    market->OnGroupClick(view.cell, 151, false);
    EXPECT_EQ(market->GetTreeNode(3).kind, 151);
    EXPECT_EQ(market->GetTreeNode(-1).level, 0);
    EXPECT_EQ(market->GetTreeNode(market->GetTreeCount()).level, 0);
    // While the list animates, clicks change nothing.
    view.animating = true;
    market->OnGroupClick(view.cell, 110, false);
    EXPECT_EQ(market->GetTreeCount(), 4);
}

TEST_F(Win74CtrlTest, AHighKindSelectsTheGrowthChild)
{
    market->BuildTree(nullptr, 2, 200);
    BehaviourTest::Frames(3);
    EXPECT_EQ(market->kindFilter, 151);
    EXPECT_EQ(TakeRequests(9), (std::vector<Bytes>{ByteWriter().U8(151).U8(254).U8(0)}));
}
} // namespace
