// Window 83 on a widget tree against the test game server: the tier data asked for once and shown
// (the next tier, the points to go, the bar; the top tier full with the next-tier texts hidden),
// and the tier goods rows (bought ones closed, the others buying through the shop's purchase, a
// row past the goods empty, a reward without an item hiding its cell), and the arrows stepping
// the list within its rows.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module3/Views/TierPanelWindow.h"
#include "Game/Module3Panels/Win80Ctrl.h"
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
using StoreTest::Rows;
using Tools::ByteWriter;

// (3,101): the 20 tiers' needs, 100 points a tier.
Tools::Bytes Needs()
{
    ByteWriter w;
    w.U8(20);
    for (uint8_t t = 0; t < 20; ++t)
        w.U8(t + 1).U32(100u * (t + 1));
    return w;
}

class TierPanelWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Win80Ctrl::Release();
        Mod3Sub101Ctrl::Release();
        ConfigTables::FillItemRows(Rows<ItemRow>("ItemRow", R"([
            {"id":501,"kind":160,"nameTextId":9501,"mainAttrs":[{"attr":0,"value":7,"value2":0}]},
            {"id":502,"kind":160,"nameTextId":9502},
            {"id":17,"kind":1,"nameTextId":9017}])"));
        ConfigTables::BuildRewardGroupTable(Rows<RewardGroupRow>("RewardGroupRow", R"([
            {"id":7,"entries":[{"itemId":17,"amount":5}]}])"));
        // Tier 1's goods (flag 101) and tier 2's (flag 102), both in gold.
        ConfigTables::BuildGoodsTable(Rows<GoodsRow>("GoodsRow", R"([
            {"id":1,"value2":26,"value4":1,"value5":1,"itemId":501,"itemCount":1,"costKind":1,"value9":300,"value10":100,"value16":2,"value17":101},
            {"id":2,"value2":26,"value4":2,"value5":1,"itemId":502,"itemCount":1,"costKind":1,"value9":600,"value10":200,"value16":2,"value17":102}])"));
        UseTexts({9501, 9502, 9017, 38063, 38064, 20379, 20380, 20381, 36214});
        UseText(20418, "{0} to go");
        UseText(20146, "{0}/{1}");
        UseText(38153, "was {0}");
        UseText(38154, "now {0}");
        AnswerWith(3, 101, {{3, 101, Needs()}});
        window = MakeWindow<Mod3Sub101PanelView>("Wn083Tier");
        window->tierText = MakeText("Tier", window->get_gameObject());
        window->nextTierText = MakeText("NextTier", window->get_gameObject());
        window->needText = MakeText("Need", window->get_gameObject());
        window->progressText = MakeText("Progress", window->get_gameObject());
        window->progressBar = MakeImage("Bar", window->get_gameObject());
        Register(window);
        ui.shown.insert(Mod3Sub101PanelView::kWindowId);
    }
    void TearDown() override
    {
        ui.windows.clear();
        Mod3Sub101Ctrl::Release();
        Win80Ctrl::Release();
        BagWindowTest::TearDown();
    }
    Ref<TierGoodsCell> MakeCell()
    {
        GameObjectRef row = Node("Row", window->get_gameObject());
        Ref<TierGoodsCell> cell = row->AddComponent<TierGoodsCell>();
        cell->root = row;
        cell->nameText = MakeText("Name", row);
        cell->priceText = MakeText("Price", row);
        cell->listPriceText = MakeText("ListPrice", row);
        cell->buyButton = MakeButton("Buy", row, &cell->buyLabel);
        cell->buyImage = cell->buyButton->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>();
        cell->rewardCells = Array<ItemCell>::New(2);
        for (ItemCell& reward : *cell->rewardCells)
        {
            reward.root = Node("Reward", row);
            reward.button = Ref<ZorvoEngine::Component>(MakeButton("RewardButton", reward.root).Get());
            reward.countText = MakeText("Count", reward.root);
        }
        return cell;
    }
    Ref<Mod3Sub101PanelView> window;
};

TEST_F(TierPanelWindowTest, TheTierDataIsAskedForOnceAndShowsTheNextTierThePointsToGoAndTheBar)
{
    struct Case
    {
        uint8_t tier;
        uint32_t points;
        const char* tierName;
        bool nextShown;
        const char* next;
        const char* need;
        const char* progress;
        float fill;
    } cases[] = {
        // Tier 1 needs 200 points (entry 1).
        {1, 50, "T20379", true, "T20380", "150 to go", "50/200", 0.25f},
        {2, 300, "T20380", true, "T20381", "0 to go", "300/300", 1.0f},
        // Points past the need (the tier not raised yet): nothing to go, the bar full, the need met.
        {1, 250, "T20379", true, "T20380", "0 to go", "200/200", 1.0f},
        // The top tier: the top need both ways, a full bar, the next-tier texts hidden.
        {20, 2500, "T36214", false, "", nullptr, "2000/2000", 1.0f},
    };
    for (const Case& c : cases)
    {
        Player()->SetTier(c.tier);
        Player()->SetTierPoints(c.points);
        window->Refresh();
        if (&c == cases)
        {
            EXPECT_EQ(TextOf(window->tierText), "") << "emptied until the data arrive";
            AwaitAnswers();
        }
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(TextOf(window->tierText), c.tierName);
        EXPECT_EQ(Active(window->nextTierText), c.nextShown);
        EXPECT_EQ(Active(window->needText), c.nextShown);
        EXPECT_EQ(TextOf(window->nextTierText), c.next);
        if (c.need)
        {
            EXPECT_EQ(TextOf(window->needText), c.need);
        }
        EXPECT_EQ(TextOf(window->progressText), c.progress);
        EXPECT_FLOAT_EQ(window->progressBar->get_fillAmount(), c.fill);
    }
    EXPECT_EQ(CountSent(3, 101), 1) << "the needs are fetched once";
}

TEST_F(TierPanelWindowTest, ATierGoodsRowBuysThroughTheShopUnlessItWasBought)
{
    Player()->SetCurrency1(1000);
    Player()->SetExtraBagSlots(40);
    Ref<TierGoodsCell> cell = MakeCell();
    cell->Refresh(0);
    EXPECT_EQ(TextOf(cell->nameText), "T9501");
    EXPECT_EQ(TextOf(cell->listPriceText), "was 300");
    EXPECT_EQ(TextOf(cell->priceText), "now 100");
    EXPECT_TRUE(cell->buyButton->get_interactable());
    EXPECT_EQ(TextOf(cell->buyLabel), "T38063");
    EXPECT_TRUE(cell->buyLabel->get_color() == UIPalette::Entry(48));
    // The goods' reward group shows its one reward; the second cell has none.
    EXPECT_TRUE(Active((*cell->rewardCells)[0].root));
    EXPECT_FALSE(Active((*cell->rewardCells)[1].root));

    cell->Refresh(1);
    cell->buyButton->get_clickEvent()->Invoke();
    const Win80Ctrl* shop = Win80Ctrl::Instance();
    ASSERT_EQ(shop->goods.size(), 2u) << "the tier goods became the shop's list";
    EXPECT_EQ(shop->selectedIndex, 1);
    EXPECT_EQ(ui.layoutDialogs.size(), 1u) << "the purchase asks first";
    EXPECT_FALSE(Active((*cell->rewardCells)[0].root)) << "an item without rewards";

    Player()->SetFlag(102);
    cell->Refresh(1);
    EXPECT_FALSE(cell->buyButton->get_interactable());
    EXPECT_EQ(TextOf(cell->buyLabel), "T38064");
    EXPECT_TRUE(cell->buyLabel->get_color() == UIPalette::Entry(1));

    // Past the goods: the all-zero row, which shows its tier but no price and no purchase of nothing;
    // the shop asked for it directly offers nothing either.
    cell->Refresh(5);
    EXPECT_TRUE(Active(cell->root));
    EXPECT_FALSE(Active(cell->priceText->get_gameObject()));
    EXPECT_FALSE(Active(cell->listPriceText->get_gameObject()));
    EXPECT_FALSE(Active(cell->buyButton->get_gameObject()));
    ui.layoutDialogs.clear();
    Win80Ctrl::Instance()->TryBuyFrom(Mod3Sub101Ctrl::Instance()->GetTierGoods(), 5);
    EXPECT_TRUE(ui.layoutDialogs.empty()) << "a purchase of nothing was offered";
    cell->Refresh(1);
    EXPECT_TRUE(Active(cell->buyButton->get_gameObject())) << "a row of goods offers them again";
    cell->Refresh(21);
    EXPECT_FALSE(Active(cell->root));
}

// The list shows two rows of the twenty: its arrows step it a row at a time between its ends and
// are drawn off at them, where a tap would show nothing new; the top tier shows the last two rows.
// The goods come from the tables: an account's reset (a second login) keeps offering them.
TEST_F(TierPanelWindowTest, AnAccountResetKeepsTheTablesGoods)
{
    Mod3Sub101Ctrl* ctrl = Mod3Sub101Ctrl::Instance();
    ASSERT_EQ(ctrl->GetTierGoodsRow(0).itemId, 501);
    ctrl->Reset();
    EXPECT_EQ(ctrl->GetTierGoodsRow(0).itemId, 501) << "the next account's tier rows offer the goods";
    EXPECT_EQ(ctrl->GetTierGoodsRow(1).itemId, 502);
    Ref<TierGoodsCell> cell = MakeCell();
    cell->Refresh(0);
    EXPECT_EQ(TextOf(cell->nameText), "T9501");
    EXPECT_TRUE(Active(cell->buyButton->get_gameObject()));
}

TEST_F(TierPanelWindowTest, TheArrowsStepTheListBetweenItsEndsAndAreOffAtThem)
{
    window->get_gameObject()->SetActive(true);
    window->goodsList = ViewTest::MakeList(window->get_gameObject(), 270, 135,
                                           [](const GameObjectRef& line) { line->AddComponent<TierGoodsCell>(); });
    Ref<ZorvoEngine::UI::Button> previous = MakeButton(Mod3Sub101PanelView::kPreviousArrow, window->get_gameObject());
    Ref<ZorvoEngine::UI::Button> next = MakeButton(Mod3Sub101PanelView::kNextArrow, window->get_gameObject());
    window->OnInit();
    const auto first = [&] { return window->goodsList->GetFirstVisibleIndex(); };

    window->OnTierData(1, 0, 200, 5000);
    ASSERT_EQ(first(), 0);
    EXPECT_FALSE(previous->get_interactable()) << "at the first row";
    EXPECT_TRUE(next->get_interactable());
    window->OnPrevious();
    EXPECT_EQ(first(), 0);
    for (int32_t i = 0; i < 30; ++i)
        if (next->get_interactable())
            window->OnNext();
    EXPECT_EQ(first(), Mod3Sub101PanelView::kRowCount - 2) << "the last two rows, nothing past them";
    EXPECT_FALSE(next->get_interactable());
    EXPECT_TRUE(previous->get_interactable());
    window->OnNext();
    EXPECT_EQ(first(), Mod3Sub101PanelView::kRowCount - 2) << "a step past the end is none";

    // A drag moves the list: the arrows follow it.
    window->goodsList->ScrollToIndex(0);
    window->Update();
    EXPECT_FALSE(previous->get_interactable());
    EXPECT_TRUE(next->get_interactable());

    // The top tier's row is the last: the list shows it as the second of the last two rows.
    window->OnTierData(20, 0, 0, 5000);
    EXPECT_EQ(first(), Mod3Sub101PanelView::kRowCount - 2);
    EXPECT_FALSE(next->get_interactable());
}

TEST_F(TierPanelWindowTest, TheWindowIsTheViewTheRepliesReachWhileItLives)
{
    EXPECT_EQ(Win83View::Find(), static_cast<Win83View*>(window.Get()));
    UITest::DestroyNow(window->get_gameObject());
    ui.windows.clear();
    EXPECT_EQ(Win83View::Find(), nullptr);
}
} // namespace
} // namespace Game
