// The recruiting draw of window 73 against the test game server: the pools' unlocks and rows, the
// ticket use, draws with the token and through the priced entries, one draw at a time, the results
// on an injected roll, and the pool state from the module-4 value cache.
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Module3/Win73Ctrl.h"
#include "Game/Module3/Win73View.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Game/Bag/BagTestSupport.h"

namespace Game
{
namespace
{
using Lines = std::vector<std::string>;
using Tools::ByteWriter;

class DrawTest : public BagTest::BagExchangeTest
{
protected:
    void SetUp() override
    {
        BagExchangeTest::SetUp();
        Win73Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        Mod4Sub106Ctrl::Release();
        PlayerData::Instance()->SetExtraBagSlots(40);
        // Head rows of pools 1-5 (pools 2-5 unlocked by flags 52-55), roles 11-14 of pool 1.
        ConfigTables::BuildPairValueTable(StoreTest::Rows<FeatureStepRow>("FeatureStepRow", R"([
            {"id":1,"group":1,"step":0,"value13":1},{"id":2,"group":2,"step":0,"result":52},
            {"id":3,"group":3,"step":0,"result":53},{"id":4,"group":4,"step":0,"result":54},
            {"id":5,"group":5,"step":0,"result":55},{"id":6,"group":1,"step":11},{"id":7,"group":1,"step":12},
            {"id":8,"group":1,"step":13},{"id":9,"group":1,"step":14},{"id":10,"group":2,"step":15}])"));
        ConfigTables::BuildRoleTable(StoreTest::Rows<RoleRow>("RoleRow", R"([
            {"id":11,"grade":1},{"id":12,"grade":3},{"id":13,"grade":1},{"id":14,"grade":4},{"id":15,"grade":2}])"));
        ConfigTables::FillItemRows(StoreTest::Rows<ItemRow>("ItemRow", R"([
            {"id":6331,"kind":1,"nameTextId":36331},{"id":6451,"kind":1},{"id":17,"kind":1,"nameTextId":30017},
            {"id":8,"kind":1}])"));
        UseTexts({28007, 190039, 20172, 20174, 30017, 980071, 38145});
        UseText(20546, "T20546(%112&0%, %112&1%)");
        Win73Ctrl::Roll() = [this](int32_t, int32_t) { return roll; };
    }
    void TearDown() override
    {
        Win73Ctrl::Roll() = [](int32_t min, int32_t) { return min; };
        Win73Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        Mod4Sub106Ctrl::Release();
        BagExchangeTest::TearDown();
    }
    // n pieces of the item in slot `slot`.
    void Hold(uint16_t slot, uint16_t itemId, uint8_t n) { BagExchangeTest::Hold(slot, {.itemId = itemId, .count = n}); }
    static Tools::Bytes Results(const std::vector<std::pair<uint16_t, uint32_t>>& entries)
    {
        ByteWriter w;
        w.U8(11).U8(static_cast<uint8_t>(entries.size()));
        for (const auto& [id, amount] : entries)
            w.U16(id).U32(amount);
        return w;
    }
    Win73Ctrl& draw() { return *Win73Ctrl::Instance(); }
    int32_t roll = 50;
};

TEST_F(DrawTest, PoolsUnlockByTheirFlagsAndTheDefaultIsTheLastUnlockedBeforeAGap)
{
    PlayerData* player = PlayerData::Instance();
    EXPECT_EQ(Win73Ctrl::GetDefaultKind(), 1);
    EXPECT_TRUE(Win73Ctrl::IsKindUnlocked(1));
    EXPECT_FALSE(Win73Ctrl::IsKindUnlocked(2));
    EXPECT_FALSE(Win73Ctrl::IsKindUnlocked(6));
    player->SetFlag(52);
    player->SetFlag(53);
    EXPECT_EQ(Win73Ctrl::GetDefaultKind(), 3);
    EXPECT_EQ(draw().GetCurrentKind(), 3);
    player->SetFlag(54);
    player->SetFlag(55);
    EXPECT_EQ(Win73Ctrl::GetDefaultKind(), 1) << "all unlocked: pool 1, not 5";
    draw().SetCurrentKind(4);
    EXPECT_EQ(draw().GetCurrentKind(), 4);

    // Pool 1's roles by grade, in id order; the head row and grade 4 are dropped.
    draw().BuildKindPool(1);
    auto ids = [](const std::vector<Win12Row>& rows) {
        std::vector<int> out;
        for (const Win12Row& r : rows)
            out.push_back(r.id);
        return out;
    };
    EXPECT_EQ(ids(draw().GetGradeRows(0)), (std::vector<int>{6, 8}));
    EXPECT_TRUE(draw().GetGradeRows(1).empty());
    EXPECT_EQ(ids(draw().GetGradeRows(2)), (std::vector<int>{7}));
    draw().CollectKindHeads();
    EXPECT_EQ(ids(draw().kindHeads), (std::vector<int>{1, 2, 3, 4, 5}));
    draw().selectedKind = 1;
    EXPECT_TRUE(draw().CanViewRoleDetail());
    draw().selectedKind = 2;
    EXPECT_FALSE(draw().CanViewRoleDetail());
    player->ClearFlag(53);
    draw().selectedKind = 3;
    UseTexts({20871});
    draw().ShowKindLockedMessage();
    EXPECT_EQ(TakeMessages(), (Lines{"7:T20871"}));
}

TEST_F(DrawTest, PoolsReadEveryRowInIdOrderWhateverTheIds)
{
    // Eleven rows with ids from 40 up, written out of order: more ids than rows.
    ConfigTables::BuildPairValueTable(StoreTest::Rows<FeatureStepRow>("FeatureStepRow", R"([
        {"id":52,"group":2,"step":0},{"id":40,"group":1,"step":0},{"id":44,"group":1,"step":13},
        {"id":41,"group":1,"step":11},{"id":43,"group":1,"step":12},{"id":45,"group":1,"step":15},
        {"id":46,"group":2,"step":11},{"id":47,"group":1,"step":14},{"id":48,"group":3,"step":0},
        {"id":49,"group":3,"step":12},{"id":50,"group":1,"step":11}])"));
    auto ids = [](const std::vector<Win12Row>& rows) {
        std::vector<int> out;
        for (const Win12Row& r : rows)
            out.push_back(r.id);
        return out;
    };
    draw().CollectKindHeads();
    EXPECT_EQ(ids(draw().kindHeads), (std::vector<int>{40, 48, 52}));
    draw().BuildKindPool(1);
    EXPECT_EQ(ids(draw().GetGradeRows(0)), (std::vector<int>{41, 44, 50}));
    EXPECT_EQ(ids(draw().GetGradeRows(1)), (std::vector<int>{45}));
    EXPECT_EQ(ids(draw().GetGradeRows(2)), (std::vector<int>{43}));
}

TEST_F(DrawTest, TicketsAreUsedOneAtOnceOrThroughTheSlider)
{
    // With no ticket, or the pool at its top level, Use sends nothing and says why.
    UseTexts({Win73Ctrl::kNoTicketText, Win73Ctrl::kTopLevelText});
    draw().UseKindTickets();
    EXPECT_TRUE(ui.layoutDialogs.empty());
    EXPECT_EQ(TakeMessages(), (Lines{"7:T210691"}));
    Hold(1, 6331, 1);
    draw().kindLevels[0] = PairEntry{110, Win73Ctrl::kTopLevel, 0};
    draw().UseKindTickets();
    EXPECT_EQ(TakeMessages(), (Lines{"7:T210692"}));
    EXPECT_EQ(CountSent(3, 3), 0);
    draw().kindLevels[0] = PairEntry{110, 9, 0};
    draw().UseKindTickets();
    EXPECT_EQ(SentPayload(3, 3), (ByteWriter().U16(6331).U16(1).Data()));
    Hold(1, 6331, 7);
    draw().UseKindTickets();
    ASSERT_EQ(ui.layoutDialogs.size(), 1u);
    const LayoutDialog& slider = ui.layoutDialogs[0];
    EXPECT_EQ(slider.layout, LayoutDialog::kAmount);
    EXPECT_EQ(std::make_tuple(slider.min, slider.max, slider.start), std::make_tuple(1, 7, 7));
    slider.onConfirm(3);
    EXPECT_EQ(SentPayload(3, 3, 2), (ByteWriter().U16(6331).U16(3).Data()));
    EXPECT_EQ(CountSent(3, 3), 2);
    EXPECT_TRUE(draw().CanUseTickets(9));
    EXPECT_FALSE(draw().CanUseTickets(10));

    // Used: with window 73 shown the pool's level and experience are asked for again.
    LoadWindow(73);
    Deliver(3, 3, ByteWriter().U8(1));
    EXPECT_EQ(SentPayload(4, 106), (Tools::Bytes{1, 110}));
    EXPECT_EQ(SentPayload(4, 114), (Tools::Bytes{1, 31}));
}

TEST_F(DrawTest, OneDrawIsOutAtATimeAndEveryReplyEndsIt)
{
    LoadWindow(73);
    Hold(1, 6451, 4);
    PlayerData::Instance()->SetCurrency1(250);
    draw().SendDraw(2, 1);
    draw().SendDraw(2, 1);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T28007"}));
    EXPECT_EQ(SentPayload(3, 11), (Tools::Bytes{2, 1}));
    EXPECT_EQ(CountSent(3, 11), 1);
    Deliver(3, 11, ByteWriter().U8(1));
    EXPECT_FALSE(draw().drawPending);
    // The tokens and gold follow the draw, and the draws made are asked again for the draws to the tenth.
    EXPECT_EQ(TakeCalls(), (Lines{"Win73View.SetTokenCountText(4)", "Win73View.SetCurrencyText(250)", "Mod4Sub106Ctrl.QueryOne106(117)"}));

    struct Case
    {
        uint8_t result;
        size_t messages;
    } cases[] = {{6, 1}, {2, 1}, {7, 1}, {0, 0}, {9, 0}};
    for (const Case& c : cases)
    {
        draw().drawPending = true;
        Deliver(3, 11, ByteWriter().U8(c.result));
        EXPECT_FALSE(draw().drawPending) << int(c.result);
        EXPECT_EQ(TakeMessages().size(), c.messages) << int(c.result);
    }
    Deliver(3, 11, ByteWriter().U8(6));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T190039"}));
    // A full bag and a full generals' list are told so: the player can make room.
    Deliver(3, 11, ByteWriter().U8(4));
    Deliver(3, 11, ByteWriter().U8(5));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T980071", "7:T38145"}));

    // While the last draw's results show (a tap of the same burst reaching the draw buttons as
    // their window pops in), a press draws nothing; once they are seen, it draws.
    LoadWindow(ItemListPopupCtrl::kWindowId);
    draw().SendDraw(2, 1);
    EXPECT_EQ(CountSent(3, 11), 1);
    EXPECT_TRUE(TakeMessages().empty());
    LoadWindow(ItemListPopupCtrl::kWindowId, false);
    draw().SendDraw(2, 1);
    EXPECT_EQ(CountSent(3, 11), 2);
}

TEST_F(DrawTest, PricedDrawsGoThroughEntriesTwoAndThree)
{
    // Entry 3 costs 100 of resource kind 1; entry 2 is not held.
    LoadWindow(73);
    Deliver(3, 30, ByteWriter().U8(1).U8(3).U16(0).U8(1).U32(100).Raw(Tools::Bytes(7, 0)).F64(0).U32(0));
    PlayerData::Instance()->SetCurrency1(150);
    draw().SendDraw(1, 3);
    EXPECT_EQ(SentPayload(3, 31), (ByteWriter().U8(3).U16(0).U8(1).U8(3).Data()));
    EXPECT_TRUE(draw().drawPending);
    TakeCalls();
    // The server tells the gold left before the use's answer: the window shows it.
    PlayerData::Instance()->SetCurrency1(50);
    Deliver(3, 31, ByteWriter().U8(1).U8(3).U16(0).U8(1).U32(100));
    EXPECT_FALSE(draw().drawPending);
    EXPECT_EQ(TakeCalls(), (Lines{"Mod3Sub30Ctrl.OnUseReply(1, \"0300000164000000\")", "Win73View.SetTokenCountText(0)",
                                  "Win73View.SetCurrencyText(50)", "Mod4Sub106Ctrl.QueryOne106(117)"}));
    // A use the entry refuses sends nothing and leaves no draw waited for.
    draw().SendDraw(1, 2);
    EXPECT_FALSE(draw().drawPending);
    EXPECT_EQ(CountSent(3, 31), 1);
    EXPECT_EQ(draw().lastDrawMode, 2);
}

TEST_F(DrawTest, ResultsShowAtOnceOrAfterTheTipByTheRoll)
{
    LoadWindow(73);
    struct Case
    {
        const char* what;
        std::vector<std::pair<uint16_t, uint32_t>> entries;
        int32_t roll;
        Lines calls;
        size_t pending;
    } cases[] = {
        // Without item 17 there is no note: no "0 gained".
        {"three entries", {{8, 1}, {8, 2}, {8, 3}}, 1, {"Win73View.ShowResults(\"\", 20109, [{8, 1}, {8, 2}, {8, 3}])"}, 3},
        // Item 17 feeds the note and never the list.
        {"a role first", {{15, 1}, {17, 40}}, 1, {"Win73View.ShowResults(\"T20546(T30017, 40)\", 20109, [{15, 1}])"}, 1},
        {"one entry, roll 20", {{8, 1}}, 20, {"Win73View.ShowTipPanel([{8, 1}])"}, 1},
        {"one entry, roll 21", {{8, 1}}, 21, {"Win73View.ShowResults(\"\", 20109, [{8, 1}])"}, 1},
        {"no entries", {}, 50, {}, 0},
    };
    for (const Case& c : cases)
    {
        draw().pendingResults.clear();
        draw().drawPending = true;
        roll = c.roll;
        Deliver(3, 100, Results(c.entries));
        EXPECT_EQ(ReplySink::LinesOf("Win73View"), c.calls) << c.what;
        TakeCalls();
        EXPECT_EQ(draw().pendingResults.size(), c.pending) << c.what;
        EXPECT_FALSE(draw().drawPending) << c.what;
    }
    // The draw is over whatever window is open.
    ui.windows.erase(73);
    draw().drawPending = true;
    Deliver(3, 100, Results({{8, 1}}));
    EXPECT_FALSE(draw().drawPending);
}

TEST_F(DrawTest, PoolStateComesFromTheValueCache)
{
    LoadWindow(73);
    struct Case
    {
        uint8_t count;
        int32_t left;
    } cases[] = {{0, 10}, {20, 10}, {13, 7}};
    for (const Case& c : cases)
    {
        Deliver(4, 106, ByteWriter().U8(1).U8(117).U8(c.count).U8(0));
        TakeCalls();
        draw().QueryDrawCounter(2);
        EXPECT_EQ(ReplySink::LinesOf("Win73View"), (Lines{"Win73View.SetDrawsLeftText(" + std::to_string(c.left) + ")"}))
            << int(c.count);
    }
    // Level and experience of pool 1; a locked pool's level is not asked for.
    Deliver(4, 106, ByteWriter().U8(1).U8(110).U8(4).U8(0));
    Deliver(4, 114, ByteWriter().U8(1).U8(31).U16(250));
    draw().QueryKindLevel(1);
    draw().QueryKindLevel(2);
    draw().QueryKindExp(1, true);
    EXPECT_EQ(draw().GetKindLevelEntry(1).count, 4);
    EXPECT_EQ(draw().GetKindExpEntry(1).value, 250);
    EXPECT_EQ(ReplySink::LinesOf("Win73View", "ShowKindLevel"), (Lines{"Win73View.ShowKindLevel(1, true)"}));
    EXPECT_EQ(CountSent(4, 106), 0) << "every id was known";
}
} // namespace
} // namespace Game
