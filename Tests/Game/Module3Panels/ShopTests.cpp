// The shop of window 80 against the test game server: the goods list before and after a purchase,
// the purchase dialogs the goods and the purse call for and the bytes they send, the bonus amount,
// the refreshing slots of panel 6 on an injected server clock, and selling in batches.
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Module3Panels/Win80View.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/UI/GameUi.h"
#include "Tests/Game/Bag/BagTestSupport.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

namespace Game
{
namespace
{
using BagTest::RowShape;
using Lines = std::vector<std::string>;

// 2030-06-15 12:00 as an OLE date, and seconds after it.
constexpr double kNoon = 47649.5;
double AtSeconds(double seconds) { return kNoon + seconds / 86400.0; }
// The server clock stands at the date until it is set again.
void ServerClock(double date) { ConfigTables::SetServerTimeForTests(System::DateTime::FromOADate(date)); }

std::string ShopUtf8(const System::Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : std::string(); }

// Window 80 as the controller reaches it, its calls recorded in the reply sink.
class RecordingShopView final : public Win80View
{
public:
    void RefreshPanel() override { RecordCall("Win80View", "RefreshPanel"); }
    void RefreshSlotGrid() override { RecordCall("Win80View", "RefreshSlotGrid"); }
    void RefreshSellPanel() override { RecordCall("Win80View", "RefreshSellPanel"); }
    void AfterSell() override { RecordCall("Win80View", "AfterSell"); }
    void RefreshGoodsGrid() override { RecordCall("Win80View", "RefreshGoodsGrid"); }
    void SetCountdownText(const System::Ref<System::String>& text) override { RecordCall("Win80View", "SetCountdownText", text); }
    void SetHintText(const System::Ref<System::String>& text) override { RecordCall("Win80View", "SetHintText", text); }
    void SetRefreshButton(const System::Ref<System::String>& label) override { RecordCall("Win80View", "SetRefreshButton", label); }
    void Refresh(int32_t value) override { RecordCall("Win80View", "Refresh", value); }
};

class ShopTest : public BagTest::BagExchangeTest
{
protected:
    void SetUp() override
    {
        BagExchangeTest::SetUp();
        Win80Ctrl::Release();
        Win71Ctrl::Release();
        Win18Ctrl::Release();
        ServerClock(kNoon);
        PlayerData* player = Player();
        player->Roles = System::Array<RoleRecord>::New(1);
        player->SetMainRoleLevel(20);
        player->SetExtraBagSlots(50);
        BagTest::FillRows({RowShape{.id = 501, .kind = 1, .quality = 1},  RowShape{.id = 502, .kind = 101, .quality = 2},
                           RowShape{.id = 38, .kind = 1, .quality = 1},   RowShape{.id = 503, .kind = 31, .quality = 1},
                           RowShape{.id = 600, .kind = 194, .quality = 2}});
        UseTexts({99604, 20005, 20501, 20001, 20328, 20329, 21150, 28092, 28085, 36197, 21042, 320587, 20453, 20457, 28097, 38144,
                  38142, 38143, 21541, 38291});
        UseText(21270, "T21270(%112&0%)");
        UseText(36165, "T36165(%112&2%)");
        UseText(21540, "T21540(%112&0%, %112&1%)");
        UseText(21392, "T21392(%112&0%)");
        UseText(21391, "T21391(%112&0%/%112&1%)");
        UseText(21437, "T21437(%112&0%)");
        UseText(36163, "T36163(%112&0%)");
        UseText(36164, "T36164(%112&0%)");
        UseTexts({30501, 30502, 30038, 30503, 30600});
    }
    void TearDown() override
    {
        Win80View::Unregister(&shopView);
        Win80Ctrl::Release();
        Win71Ctrl::Release();
        Win18Ctrl::Release();
        Win80Ctrl::LocalClock() = [] { return System::DateTime::get_Now(); };
        BagExchangeTest::TearDown();
    }
    static void Goods(const std::string& json) { ConfigTables::BuildGoodsTable(StoreTest::Rows<GoodsRow>("GoodsRow", json)); }
    static std::vector<int> Ids(const std::vector<GoodsRow>& rows)
    {
        std::vector<int> ids;
        for (const GoodsRow& r : rows)
            ids.push_back(r.id);
        return ids;
    }
    // The bag filled to a capacity of 12 with equipment.
    void FillBag()
    {
        std::vector<std::pair<uint16_t, BagTest::RecordShape>> records;
        for (uint16_t slot = 1; slot <= 12; ++slot)
            records.push_back({slot, {.itemId = 502}});
        Deliver(3, 1, BagTest::BagList(12, records));
    }
    // The purchases of counter 40.
    void SetPurchases(uint16_t n)
    {
        if (Player()->HasCounter(40))
            Player()->SetCounterValue(40, n, false);
        else
            Player()->AddCounter(40, n);
    }
    Win80Ctrl& shop() { return *Win80Ctrl::Instance(); }
    // Window 80 loaded: the recording view registered as the window does.
    void LoadShop()
    {
        LoadWindow(80);
        Win80View::Register(&shopView);
    }
    RecordingShopView shopView;
    const LayoutDialog& LastDialog() { return ui.layoutDialogs.back(); }
};

TEST_F(ShopTest, APurchaseSendsTheGoodsAndTheListAfterItShowsTheSeriesNextRow)
{
    // Series 5 is sold row after row (its flags 101, 102); row 3 stands alone.
    Goods(R"([
        {"id":1,"value2":26,"value4":5,"value5":1,"itemId":501,"costKind":1,"value10":10,"value16":2,"value17":101},
        {"id":2,"value2":26,"value4":5,"value5":1,"itemId":501,"costKind":1,"value10":20,"value16":2,"value17":102},
        {"id":3,"value2":26,"value4":6,"value5":1,"itemId":503,"costKind":1,"value10":5}])");
    Player()->SetCurrency1(1000);
    LoadShop();
    shop().panelId = 1;
    shop().shopKind = 26;
    shop().category = 0;
    shop().RefreshGoodsList();
    EXPECT_EQ(Ids(shop().goods), (std::vector<int>{1, 3}));

    // The server sets the row's flag, then answers the purchase.
    AnswerWith(3, 10, {{4, 103, Tools::ByteWriter().U8(1).U16(101)}, {3, 10, Tools::ByteWriter().U8(1)}});
    shop().selectedIndex = 0;
    shop().TryBuySelected();
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    EXPECT_EQ(LastDialog().layout, LayoutDialog::kItems) << "a one-time row is bought one at a time";
    EXPECT_EQ(ShopUtf8(LastDialog().text), "T21270(T30501)");
    EXPECT_EQ(ShopUtf8(LastDialog().lines[0].value), "10");
    LastDialog().onConfirm(1);
    EXPECT_EQ(SentPayload(3, 10), (Tools::Bytes{1, 1, 0, 1}));
    AwaitAnswers();
    EXPECT_EQ(Ids(shop().goods), (std::vector<int>{2, 3}));
    EXPECT_EQ(ReplySink::LinesOf("Win80View"), (Lines{"Win80View.RefreshPanel()", "Win80View.RefreshSlotGrid()"}));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T28085"}));

    // Result 18 is the purchase limit; others show nothing.
    Deliver(3, 10, Tools::ByteWriter().U8(18));
    Deliver(3, 10, Tools::ByteWriter().U8(4));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T36197"}));
}

TEST_F(ShopTest, TheGoodsAndThePurseChooseTheDialog)
{
    // Level 20: row 6 needs level 50 (type 4); row 7's flag 70 is set (sold out).
    Goods(R"([
        {"id":1,"value2":26,"value4":1,"value5":1,"itemId":501,"costKind":1,"value10":0},
        {"id":2,"value2":26,"value4":2,"value5":1,"itemId":501,"costKind":2,"value10":10},
        {"id":3,"value2":26,"value4":3,"value5":1,"itemId":501,"costKind":1,"value10":10,"value16":3,"value17":40,"value18":5},
        {"id":4,"value2":26,"value4":4,"value5":1,"itemId":502,"costKind":1,"value10":10},
        {"id":5,"value2":26,"value4":7,"value5":1,"itemId":501,"costKind":1,"value10":10},
        {"id":6,"value2":26,"value4":8,"value5":1,"itemId":501,"costKind":1,"value10":10,"value13":4,"requiredValue":50},
        {"id":7,"value2":26,"value4":9,"value5":1,"itemId":501,"costKind":1,"value10":10,"value16":2,"value17":70}])");
    Player()->SetFlag(70);
    UseText(20878, "T20878");
    struct Case
    {
        uint16_t goods;
        uint32_t purse;
        uint16_t bought; // counter 40
        const char* shown; // "one", "many N" or a message
    } cases[] = {
        {1, 0, 0, "one"},            // price 0: affordable stays 1
        {2, 1000000, 0, "7:T20878"}, // resource kind 2 is never affordable
        {3, 1000, 3, "many 2"},      // limit 5, 3 bought: 2 left
        {3, 1000, 4, "one"},         // the last purchase
        {4, 1000, 0, "one"},         // equipment is bought one at a time
        {5, 35, 0, "many 3"},        // the purse allows 3
        {6, 1000, 0, "7:T21150"},
        {7, 1000, 0, "7:T28092"},
    };
    for (const Case& c : cases)
    {
        Player()->SetCurrency1(c.purse);
        SetPurchases(c.bought);
        shop().shopKind = 26;
        shop().category = 0;
        shop().RefreshGoodsList();
        const std::vector<int> ids = Ids(shop().goods);
        shop().selectedIndex = static_cast<int32_t>(std::find(ids.begin(), ids.end(), c.goods) - ids.begin());
        ui.layoutDialogs.clear();
        TakeMessages();
        shop().TryBuySelected();
        std::string shown;
        if (!ui.layoutDialogs.empty())
            shown = LastDialog().layout == LayoutDialog::kItems ? "one" : "many " + std::to_string(LastDialog().max);
        for (const std::string& m : TakeMessages())
            shown += m;
        EXPECT_EQ(shown, c.shown) << "goods " << c.goods;
        ASSERT_LE(ui.dialogs.size(), 0u) << "goods " << c.goods;
    }

    // The slider's confirm sends its count; counts of 256 and more are never sent.
    Player()->SetCurrency1(1000);
    SetPurchases(0);
    shop().RefreshGoodsList();
    shop().selectedIndex = 2; // goods 3 (series 3, after 1 and 2)
    ASSERT_EQ(shop().goods[2].id, 3);
    shop().TryBuySelected();
    ASSERT_EQ(LastDialog().layout, LayoutDialog::kItemAmount);
    EXPECT_EQ(LastDialog().max, 5);
    EXPECT_EQ(ShopUtf8(LastDialog().text), "T36165(5)");
    LastDialog().onConfirm(256);
    LastDialog().onConfirm(4);
    EXPECT_EQ(SentPayload(3, 10), (Tools::Bytes{1, 3, 0, 4}));
    EXPECT_EQ(CountSent(3, 10), 1);
    // Moving the slider sets the cost texts: the bonus only on panel 1.
    shop().bonusRate = 100;
    shop().panelId = 2;
    LastDialog().onStep(3);
    shop().panelId = 1;
    LastDialog().onStep(45);
    EXPECT_EQ(ui.layoutValues, (std::vector<std::pair<std::string, std::string>>{{"30", ""}, {"450", "40"}}));
}

TEST_F(ShopTest, AFullBagOffersGivingUpOrTheBagExceptForItem38)
{
    Goods(R"([
        {"id":1,"value2":26,"value4":1,"value5":1,"itemId":501,"costKind":1,"value10":10},
        {"id":2,"value2":26,"value4":2,"value5":1,"itemId":38,"costKind":1,"value10":10,"value16":2,"value17":9}])");
    Player()->SetCurrency1(15);
    FillBag();
    shop().shopKind = 26;
    shop().category = 0;
    shop().RefreshGoodsList();
    ASSERT_EQ(Ids(shop().goods), (std::vector<int>{1, 2}));
    shop().selectedIndex = 0;
    shop().TryBuySelected();
    EXPECT_TRUE(ui.layoutDialogs.empty());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "T28097");
    EXPECT_EQ(ui.dialogs[0].body, "T38144");
    EXPECT_EQ(ui.dialogs[0].button1, "T38142");
    EXPECT_EQ(ui.dialogs[0].button, "T38143");
    ui.dialogs[0].onButton();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 71), 1) << "the bag page";
    ui.dialogs[0].onButton1();
    EXPECT_TRUE(Win18Ctrl::Instance()->opened);
    EXPECT_TRUE(ui.IsShown(18));

    shop().selectedIndex = 1;
    shop().TryBuySelected();
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    EXPECT_EQ(ui.layoutDialogs[0].layout, LayoutDialog::kItems);
}

TEST_F(ShopTest, TheBonusCountsWholeHundredsAtThePerMilleRateTheValueCacheAnswers)
{
    struct Case
    {
        int64_t amount;
        uint8_t base;
        float rate;
        int32_t bonus;
    } cases[] = {{450, 0, 100, 40}, {250, 0, 50, 10}, {99, 0, 255, 0}, {99, 1, 255, 25}, {0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        Player()->SetAmount15(c.base);
        shop().SetBonusRate(c.rate);
        EXPECT_EQ(shop().ComputeBonus(c.amount), c.bonus) << c.amount << " at " << c.rate;
    }
    EXPECT_FLOAT_EQ(shop().GetBonusRatePercent(), 0.0f);

    // The rate is the limit byte of entry 127 of the value cache.
    AnswerWith(4, 106, {{4, 106, Tools::ByteWriter().U8(1).U8(127).U8(3).U8(100)}});
    shop().QueryBonusRate();
    EXPECT_EQ(SentPayload(4, 106), (Tools::Bytes{1, 127}));
    AwaitAnswers();
    EXPECT_FLOAT_EQ(shop().bonusRate, 100.0f);
    EXPECT_FLOAT_EQ(shop().GetBonusRatePercent(), 10.0f);
    EXPECT_FLOAT_EQ(shop().GetBonusRateFactor(), 0.1f);
}

TEST_F(ShopTest, TheSlotCountdownAsksOnceWhenItRunsOutAndTheRepliesFillThePanel)
{
    Goods(R"([{"id":11,"value2":0,"value5":1,"itemId":501,"itemCount":2,"costKind":1,"value10":30},
              {"id":12,"value2":0,"value5":1,"itemId":502,"costKind":1,"value10":40}])");
    LoadShop();
    shop().panelId = Win80Ctrl::kSlotPanel;
    shop().freeRefreshes = 2;
    // The last refresh 2 h 59 min 30 s before noon.
    shop().lastSlotRefresh = AtSeconds(-(3 * 3600.0 - 30));
    shop().TickRefreshCountdown();
    EXPECT_EQ(shop().secondsToRefresh, 30);
    EXPECT_EQ(TakeCalls(), (Lines{"Win80View.SetCountdownText(\"T21392(00:00:30)\")"}));

    ServerClock(AtSeconds(30.4));
    shop().TickRefreshCountdown();
    shop().TickRefreshCountdown();
    EXPECT_TRUE(shop().slotsBusy);
    EXPECT_EQ(SentPayload(3, 34), (Tools::Bytes{1}));
    EXPECT_EQ(CountSent(3, 34), 1) << "no second query before the reply";

    // Result 0: the slots with their purchased flags, the date and the free refreshes.
    const double refreshed = AtSeconds(30);
    Deliver(3, 34, Tools::ByteWriter().U8(0).F64(refreshed).U8(3).U8(2).U8(0).U16(11).U8(1).U16(12));
    EXPECT_FALSE(shop().slotsBusy);
    EXPECT_EQ(shop().slotGoodsIds, (std::vector<uint16_t>{11, 12}));
    EXPECT_EQ(shop().slotSold, (std::vector<bool>{false, true}));
    EXPECT_EQ(shop().freeRefreshes, 3);
    TakeCalls();

    // Three free refreshes: the zero display and nothing sent.
    ServerClock(refreshed + 3.0 / 24.0);
    shop().TickRefreshCountdown();
    EXPECT_EQ(TakeCalls(), (Lines{"Win80View.SetCountdownText(\"T21392(00:00:00)\")"}));
    EXPECT_EQ(CountSent(3, 34), 1);

    // A purchased slot refuses; an open one asks to confirm and sends its goods id.
    Player()->SetCurrency1(100);
    shop().TryBuySlot(1);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21042"}));
    shop().TryBuySlot(0);
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    EXPECT_EQ(ShopUtf8(LastDialog().text), "T21540(T30501, 2)");
    LastDialog().onConfirm(1);
    EXPECT_EQ(SentPayload(3, 10), (Tools::Bytes{1, 11, 0, 1}));
    // The slots refilled while the box asks: its OK buys the goods it named where they now stand,
    // and says so when they are gone, never the goods that took the slot.
    shop().TryBuySlot(0);
    Deliver(3, 34, Tools::ByteWriter().U8(0).F64(refreshed).U8(3).U8(2).U8(0).U16(12).U8(0).U16(11));
    LastDialog().onConfirm(1);
    EXPECT_EQ(SentPayload(3, 10), (Tools::Bytes{1, 11, 0, 1}));
    const int32_t buys = CountSent(3, 10);
    shop().TryBuySlot(1);
    Deliver(3, 34, Tools::ByteWriter().U8(0).F64(refreshed).U8(3).U8(1).U8(0).U16(12));
    TakeMessages();
    LastDialog().onConfirm(1);
    EXPECT_EQ(CountSent(3, 10), buys);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T99604"}));
    Deliver(3, 34, Tools::ByteWriter().U8(0).F64(refreshed).U8(3).U8(2).U8(0).U16(11).U8(1).U16(12));

    // Result 1 updates the refreshes and the button; 2 and 3 refuse; 0 slots empties the panel.
    Deliver(3, 34, Tools::ByteWriter().U8(1).U8(1).F64(refreshed));
    EXPECT_EQ(shop().freeRefreshes, 1);
    EXPECT_EQ(TakeCalls(), (Lines{"Win80View.SetRefreshButton(\"T21391(1/3)\")"}));
    // After every result the waiting window closes.
    ui.shown.insert(kWindowWaiting);
    Deliver(3, 34, Tools::ByteWriter().U8(2));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T320587"}));
    EXPECT_FALSE(ui.IsShown(kWindowWaiting));
    Deliver(3, 34, Tools::ByteWriter().U8(0).F64(refreshed).U8(0).U8(0));
    EXPECT_TRUE(shop().slotGoodsIds.empty());
    EXPECT_TRUE(shop().slotSold.empty());

    // With no free refresh left, the button shows the token count.
    shop().UpdateRefreshButton();
    EXPECT_EQ(TakeCalls(), (Lines{"Win80View.SetRefreshButton(\"T21437(0)\")"}));
    // A free refresh is sent without the busy check.
    shop().freeRefreshes = 1;
    shop().OnRefreshClicked();
    EXPECT_EQ(SentPayload(3, 34, 2), (Tools::Bytes{2}));
}

TEST_F(ShopTest, ASlotReplyAfterWindow18OpenedSwitchesToPanelSix)
{
    Win18Ctrl::Instance()->opened = true;
    Win18Ctrl::Instance()->selection = {{1, 4}};
    Deliver(3, 34, Tools::ByteWriter().U8(0).F64(kNoon).U8(1).U8(0));
    EXPECT_TRUE(Win18Ctrl::Instance()->selection.empty());
    ASSERT_FALSE(ui.history.empty());
    EXPECT_EQ(ui.history.back().first, 80);
    EXPECT_EQ(ui.history.back().second, (std::vector<int32_t>{6, 253, 0}));
}

class SellTest : public ShopTest
{
protected:
    // A selection of n picks of item 501 (slot 100 + i, one piece), the first of the quality.
    static void Select(size_t n, uint8_t firstQuality = 1)
    {
        ItemInfoList& selection = Win71Ctrl::Instance()->sellSelection;
        selection.clear();
        for (size_t i = 0; i < n; ++i)
        {
            auto item = std::make_shared<ItemInfo>();
            item->slotId = static_cast<uint16_t>(100 + i);
            item->itemId = 501;
            item->quality = i == 0 ? firstQuality : 1;
            item->chosenCount = static_cast<uint8_t>(i == 0 ? 3 : 1);
            selection.push_back(item);
        }
    }
    // The sell request's count byte and entries.
    static Tools::Bytes SellBytes(size_t from, size_t n)
    {
        Tools::ByteWriter w;
        w.U8(static_cast<uint8_t>(n));
        for (size_t i = from; i < from + n; ++i)
            w.U16(static_cast<uint16_t>(100 + i)).U16(501).U8(i == 0 ? 3 : 1);
        return w;
    }
};

TEST_F(SellTest, SelectionsGoOutInBatchesOfAtMost255OneRequestAtATime)
{
    LoadShop();
    LoadWindow(71);
    Select(255);
    shop().ConfirmSell();
    shop().ConfirmSell();
    EXPECT_EQ(SentPayload(3, 4), SellBytes(0, 255));
    EXPECT_EQ(CountSent(3, 4), 1) << "a second press before the reply sends nothing";
    Deliver(3, 4, Tools::ByteWriter().U8(1));
    EXPECT_FALSE(shop().sellBusy);
    EXPECT_TRUE(Win71Ctrl::Instance()->sellSelection.empty());
    EXPECT_EQ(TakeCalls(), (Lines{"Win80View.AfterSell()", "Win71View.ReloadPage()", "Win80View.RefreshPanel()",
                                  "Win80View.RefreshSellPanel()"}));

    Select(256);
    shop().SellSelected();
    EXPECT_EQ(SentPayload(3, 4, 2), SellBytes(0, 255));
    Deliver(3, 4, Tools::ByteWriter().U8(1));
    EXPECT_EQ(SentPayload(3, 4, 3), SellBytes(255, 1));
    EXPECT_TRUE(shop().sellBusy);
    EXPECT_EQ(Win71Ctrl::Instance()->sellSelection.size(), 256u) << "kept until the last batch is sold";
    Deliver(3, 4, Tools::ByteWriter().U8(1));
    EXPECT_TRUE(Win71Ctrl::Instance()->sellSelection.empty());
    EXPECT_FALSE(shop().sellBusy);
    EXPECT_EQ(CountSent(3, 4), 3);
}

TEST_F(SellTest, ARefusedSaleKeepsTheSelectionAndAllowsSellingAgain)
{
    Select(256);
    shop().SellSelected();
    Deliver(3, 4, Tools::ByteWriter().U8(0));
    EXPECT_FALSE(shop().sellBusy);
    EXPECT_TRUE(shop().sellBatch1.empty());
    EXPECT_TRUE(shop().sellBatch2.empty());
    EXPECT_EQ(Win71Ctrl::Instance()->sellSelection.size(), 256u);
    EXPECT_TRUE(TakeMessages().empty());
    shop().SellSelected();
    EXPECT_EQ(SentPayload(3, 4, 2), SellBytes(0, 255));

    // Nothing is sent for an empty selection.
    Deliver(3, 4, Tools::ByteWriter().U8(2));
    Win71Ctrl::Instance()->sellSelection.clear();
    shop().SellSelected();
    EXPECT_EQ(CountSent(3, 4), 2);
    EXPECT_FALSE(shop().sellBusy);
}

TEST_F(SellTest, QualityThreeOrMoreAsksFirstAndHintsLastASecond)
{
    for (uint8_t quality = 0; quality <= 4; ++quality)
    {
        Select(1, quality);
        ui.dialogs.clear();
        shop().sellBusy = true; // nothing goes out: only the question is looked at
        shop().ConfirmSell();
        EXPECT_EQ(ui.dialogs.size(), quality >= 3 ? 1u : 0u) << int(quality);
    }
    shop().sellBusy = false;
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "T20453");
    EXPECT_EQ(ui.dialogs[0].body, "T20457");
    ui.dialogs[0].onButton();
    EXPECT_EQ(SentPayload(3, 4), SellBytes(0, 1));

    LoadShop();
    System::DateTime now = System::DateTime::New(2030, 6, 15, 12, 0, 0);
    Win80Ctrl::LocalClock() = [&now] { return now; };
    shop().ShowAddedHint(System::String::New("Sword"));
    now = now.AddMilliseconds(999);
    shop().TickHint();
    EXPECT_TRUE(shop().hintShown);
    now = now.AddMilliseconds(1);
    shop().TickHint();
    EXPECT_FALSE(shop().hintShown);
    shop().ShowRemovedHint(System::String::New("Sword"));
    EXPECT_EQ(TakeCalls(), (Lines{"Win80View.SetHintText(\"T36163(Sword)\")", "Win80View.SetHintText(\"\")",
                                  "Win80View.SetHintText(\"T36164(Sword)\")"}));
}
} // namespace
} // namespace Game
