// The scene hand-in lists, the sixteen-slot board and the tier data against the test game server:
// the lists of a scene key and their order, the counts query and its waiting loads, hand-ins and
// their answers, the group counters; the pushed board; the tier needs and their waiting callbacks.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module3/Mod3Sub60Ctrl.h"
#include "Game/Module3/Win777Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Game/Bag/BagTestSupport.h"

namespace Game
{
namespace
{
using Lines = std::vector<std::string>;
using Tools::ByteWriter;

std::string SceneText(const System::Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : std::string(); }

// The (3,30) answer holding entry 137 with its price and its limit.
Tools::Bytes GroupEntry(uint32_t price, uint32_t limit)
{
    return ByteWriter().U8(1).U8(137).U16(0).U8(1).U32(price).Raw(Tools::Bytes(7, 0)).F64(0).U32(limit);
}

class HandInTest : public BagTest::BagExchangeTest
{
protected:
    void SetUp() override
    {
        BagExchangeTest::SetUp();
        Mod3Sub60Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        PlayerData::Instance()->SetExtraBagSlots(20);
        ConfigTables::FillItemRows(StoreTest::Rows<ItemRow>("ItemRow", R"([{"id":801,"kind":160},{"id":802,"kind":160}])"));
        // Scene 5: rows 1-4 (group 7; 1 asks 3 of 801, 2 asks 1 of 802, 3 is done by flag 90, 4 asks 9
        // of 801); scene 0: rows 10-11.
        ConfigTables::BuildWin91EntryLists(StoreTest::Rows<Mod3Sub60Row>("Mod3Sub60Row", R"([
            {"id":1,"group":5,"order":1,"textId":40001,"itemId":801,"amount":3,"value13":7},
            {"id":2,"group":5,"order":4,"textId":40001,"itemId":802,"amount":1,"value13":7},
            {"id":3,"group":5,"order":0,"textId":40001,"itemId":801,"amount":1,"doneFlagId":90,"value13":7},
            {"id":4,"group":5,"order":2,"textId":40001,"itemId":801,"amount":9,"value13":7,"value12":4},
            {"id":10,"group":0,"order":9,"textId":40010},{"id":11,"group":0,"order":1}])"));
        UseTexts({40001, 40010, 69872, 38124, 21682, 21048, 100612, 100613});
        UseText(21683, "T21683(%112&0%)");
        UseText(21685, "T21685(%112&0%)");
        Mod3Sub60Ctrl::GetHooks().sceneId = [] { return uint16_t{5}; };
        Mod3Sub60Ctrl::GetHooks().refreshUnits = [this](int32_t kind) { refreshedKinds.push_back(kind); };
    }
    void TearDown() override
    {
        Mod3Sub60Ctrl::GetHooks() = Mod3Sub60Ctrl::Hooks{};
        Mod3Sub60Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        BagExchangeTest::TearDown();
    }
    void Hold(uint16_t slot, uint16_t itemId, uint8_t n) { BagExchangeTest::Hold(slot, {.itemId = itemId, .count = n}); }
    std::vector<int> ActiveIds()
    {
        std::vector<int> ids;
        for (int32_t i = 0; i < lists().GetActiveCount(); ++i)
            ids.push_back(lists().GetActiveRow(i).id);
        return ids;
    }
    Mod3Sub60Ctrl& lists() { return *Mod3Sub60Ctrl::Instance(); }
    std::vector<int32_t> refreshedKinds;
};

TEST_F(HandInTest, TheSceneListPutsAffordableRowsFirstAndDoneRowsLast)
{
    PlayerData::Instance()->SetFlag(90);
    Hold(1, 802, 1);
    AnswerWith(3, 30, {{3, 30, GroupEntry(20, 3)}});
    std::vector<bool> loads;
    lists().Load(5, [&](bool ok) { loads.push_back(ok); });
    // Row 2 is affordable though its order is the largest; row 3 is done.
    EXPECT_EQ(ActiveIds(), (std::vector<int>{2, 1, 4, 3}));
    EXPECT_EQ(SentPayload(3, 30), (ByteWriter().U8(1).U8(137).U16(7).Data()));
    AwaitAnswers();
    EXPECT_EQ(loads, std::vector<bool>{true});
    EXPECT_TRUE(lists().countsReady);
    EXPECT_EQ(lists().GetActiveRow(9).id, 0);
    EXPECT_EQ(SceneText(lists().GetHeaderText(false)), "T40001");
    lists().SetTab(1);
    EXPECT_EQ(ActiveIds(), (std::vector<int>{10, 11})) << "the common list keeps table order";
    EXPECT_EQ(SceneText(lists().GetHeaderText(true)), "T40010");
    lists().SetTab(0);

    // A later load sorts the held list again and answers at once: all three open rows are
    // affordable now, so the order bytes decide.
    Hold(2, 801, 9);
    lists().Load(5, [&](bool ok) { loads.push_back(ok); });
    EXPECT_EQ(ActiveIds(), (std::vector<int>{1, 4, 2, 3}));
    EXPECT_EQ(loads, (std::vector<bool>{true, true}));
    EXPECT_EQ(CountSent(3, 30), 1);
}

TEST_F(HandInTest, LoadsWhileTheCountsAreNotReadyWaitForTheFirstLoadsQuery)
{
    std::vector<std::string> heard;
    lists().Load(5, [&](bool ok) { heard.push_back(std::string("first ") + (ok ? "1" : "0")); });
    lists().Load(5, [&](bool ok) { heard.push_back(std::string("second ") + (ok ? "1" : "0")); });
    lists().Load(5, [&](bool ok) { heard.push_back(std::string("third ") + (ok ? "1" : "0")); });
    EXPECT_TRUE(heard.empty());
    Deliver(3, 30, GroupEntry(20, 3));
    EXPECT_EQ(heard, (Lines{"first 1", "third 1"})) << "a later waiting load replaces the one before";

    // A scene key without a list: no group to ask for, the load hears false.
    lists().ClearState();
    bool answered = true;
    lists().Load(6, [&](bool ok) { answered = ok; });
    EXPECT_FALSE(answered);
    EXPECT_FALSE(lists().loaded);
}

TEST_F(HandInTest, HandInsCheckFirstThenSendTheEntryAndTheAnswersRefresh)
{
    PlayerData::Instance()->SetFlag(90);
    Deliver(3, 30, GroupEntry(20, 3));
    lists().Load(5, nullptr);
    Hold(1, 801, 3);
    ASSERT_EQ(ActiveIds(), (std::vector<int>{1, 4, 2, 3}));
    lists().HandIn(3);
    lists().HandIn(2);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T100613", "7:T69872"}));
    lists().HandIn(0);
    EXPECT_EQ(SentPayload(3, 60), (Tools::Bytes{1, 0}));
    EXPECT_EQ(CountSent(3, 60), 1);

    LoadWindow(59);
    Deliver(3, 60, ByteWriter().U8(1));
    EXPECT_EQ(ReplySink::LinesOf("Mod3Sub60View"), (Lines{"Mod3Sub60View.Refresh()"}));
    EXPECT_EQ(refreshedKinds, std::vector<int32_t>{18});
    Deliver(3, 60, ByteWriter().U8(2));
    Deliver(3, 60, ByteWriter().U8(5));
    Deliver(3, 60, ByteWriter().U8(8));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T100612", "7:T38124"}));

    lists().ShowTierLock(1);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "T21685(4)");
    ui.dialogs[0].onButton();
    EXPECT_EQ(ui.history.back().first, 83);
}

TEST_F(HandInTest, TheGroupCounterGatesTheGroupActionAndTheMarker)
{
    // Counters 7 and 8 share byte 3: 7 in the low bits.
    Deliver(3, 61, ByteWriter().Raw(Tools::Bytes(3, 0)).U8(0x52).Raw(Tools::Bytes(46, 0)));
    EXPECT_EQ(PlayerData::Instance()->GetGroupCounter(7), 2);
    EXPECT_EQ(PlayerData::Instance()->GetGroupCounter(8), 5);
    EXPECT_EQ(PlayerData::Instance()->GetGroupCounter(0), 255);
    EXPECT_EQ(PlayerData::Instance()->GetGroupCounter(101), 255);
    Deliver(3, 62, ByteWriter().U8(0).U8(0xFF));
    EXPECT_EQ(PlayerData::Instance()->GetGroupCounter(7), 2) << "byte number 0 changes nothing";
    Deliver(3, 62, ByteWriter().U8(4).U8(0x03));
    EXPECT_EQ(PlayerData::Instance()->GetGroupCounter(7), 3);

    // Not ready: the marker asks, answers true, and refreshes the units once the counts are in.
    AnswerWith(3, 30, {{3, 30, GroupEntry(20, 3)}});
    EXPECT_TRUE(lists().GetMarkerState());
    AwaitAnswers();
    EXPECT_EQ(refreshedKinds, std::vector<int32_t>{18});
    EXPECT_EQ(lists().GetGroupLimit(), 3);
    EXPECT_TRUE(lists().GetMarkerState()) << "3 of 3";
    Deliver(3, 62, ByteWriter().U8(4).U8(0x01));
    EXPECT_FALSE(lists().GetMarkerState());

    // The group action asks the counts again, then confirms with the entry's price.
    lists().AskGroupAction();
    AwaitAnswers();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "T21683(20)");
    PlayerData::Instance()->SetCurrency1(100);
    ui.dialogs[0].onButton();
    EXPECT_EQ(SentPayload(3, 31), (ByteWriter().U8(137).U16(7).Data()));
}

class BoardExchangeTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win777Ctrl::Release();
        ConfigTables::BuildWin777Table(StoreTest::Rows<Win777Row>("Win777Row", R"([
            {"id":1,"value1":1,"value2":801,"value3":5},{"id":2,"value1":3,"value2":802,"value3":1}])"));
    }
    void TearDown() override
    {
        Win777Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    static Tools::Bytes Board(std::array<uint8_t, Win777Ctrl::kSlots> ids) { return Tools::Bytes(ids.begin(), ids.end()); }
};

TEST_F(BoardExchangeTest, PushesDrawsAndNewBoards)
{
    Win777Ctrl* board = Win777Ctrl::Instance();
    LoadWindow(777);
    Deliver(3, 20, Board({1, 2, 9}));
    EXPECT_EQ(board->slotRows[0].GetItemId(), 801);
    EXPECT_EQ(board->slotRows[1].GetAmount(), 1u);
    EXPECT_EQ(board->slotRows[2].GetItemId(), 0) << "a missing id gives the empty row";
    EXPECT_EQ(TakeCalls(), (Lines{"Win777View.Refresh([1, 2, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0])"}));
    EXPECT_EQ(CountSent(3, 18), 0);
    Deliver(3, 20, Board({0, 2}));
    Deliver(3, 20, Board({0, 1}));
    EXPECT_EQ(CountSent(3, 18), 2) << "one new board per push with an empty first slot";

    // The draw's answer changes the ids only; rows and window follow the next push.
    board->SendDraw();
    EXPECT_EQ(SentPayload(3, 19), (Tools::Bytes{1}));
    TakeCalls();
    Deliver(3, 19, ByteWriter().U8(1).U8(0).Raw(Board({2, 2, 2})));
    EXPECT_EQ(board->slotIds[0], 2);
    EXPECT_EQ(board->slotRows[0].GetItemId(), 0);
    EXPECT_TRUE(TakeCalls().empty());
    Deliver(3, 19, ByteWriter().U8(2).Raw(Board({1})));
    EXPECT_EQ(board->slotIds[0], 2);
    board->SendInfo();
    board->SendNewBoard();
    EXPECT_EQ(SentPayload(3, 17), Tools::Bytes{});
    EXPECT_EQ(CountSent(3, 18), 3);
    board->Clear();
    EXPECT_EQ(board->slotIds[1], 0);
}

class TierTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Mod3Sub101Ctrl::Release();
    }
    void TearDown() override
    {
        Mod3Sub101Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    static Tools::Bytes Needs(int n)
    {
        ByteWriter w;
        w.U8(static_cast<uint8_t>(n));
        for (int t = 0; t < n; ++t)
            w.U8(0).U32(static_cast<uint32_t>(100 * (t + 1)));
        return w;
    }
};

TEST_F(TierTest, TheTierNeedsAreAskedForOnceAndEveryWaitingCallbackHearsThem)
{
    PlayerData* player = PlayerData::Instance();
    player->SetTier(3);
    player->SetTierPoints(250);
    Mod3Sub101Ctrl* tiers = Mod3Sub101Ctrl::Instance();
    std::vector<std::string> heard;
    auto listen = [&heard](const char* who) {
        return [&heard, who](uint8_t tier, uint32_t points, uint32_t next, uint32_t top) {
            heard.push_back(std::string(who) + " " + std::to_string(tier) + " " + std::to_string(points) + " " +
                            std::to_string(next) + " " + std::to_string(top));
        };
    };
    tiers->RequestData(listen("a"));
    tiers->RequestData(listen("b"));
    EXPECT_EQ(CountSent(3, 101), 1);
    Deliver(3, 101, Needs(20));
    EXPECT_EQ(heard, (Lines{"a 3 250 400 2000", "b 3 250 400 2000"}));
    tiers->RequestData(listen("c"));
    EXPECT_EQ(heard.back(), "c 3 250 400 2000") << "answered at once";

    // At the top tier the next need cannot be reached; so can no tier the reply did not carry.
    player->SetTier(20);
    tiers->RequestData(listen("d"));
    EXPECT_EQ(heard.back(), "d 20 250 4294967295 2000");
    Deliver(3, 101, Needs(5));
    player->SetTier(7);
    tiers->RequestData(listen("e"));
    EXPECT_EQ(heard.back(), "e 7 250 4294967295 4294967295");

    Deliver(4, 131, ByteWriter().U16(0x8001));
    EXPECT_TRUE(tiers->TestFlag(1));
    EXPECT_FALSE(tiers->TestFlag(2));
    EXPECT_TRUE(tiers->TestFlag(16));
    EXPECT_FALSE(tiers->TestFlag(0));
    EXPECT_FALSE(tiers->TestFlag(17));
    EXPECT_EQ(tiers->GetTierGoodsRow(3).id, 0);
}
} // namespace
} // namespace Game
