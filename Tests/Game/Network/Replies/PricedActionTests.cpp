// The priced actions of Mod3Sub30Ctrl against the test server: the (3,30) queries and (3,31) uses
// it sends byte for byte, and what the replies settle.

#include "Game/Login/LoginCtrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <optional>

namespace Game
{
using Tools::ByteWriter;

namespace
{
// One (3,30) record: id, value, cost kind, first counter, two counter triples, date id and date,
// second counter.
ByteWriter& Record(ByteWriter& w, uint8_t id, uint16_t value, uint8_t costKind, uint32_t countA, uint32_t countB)
{
    return w.U8(id).U16(value).U8(costKind).U32(countA).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).F64(0).U32(countB);
}

struct QueryResult
{
    bool ok = false;
    std::vector<int> ids;
};
} // namespace

class PricedActionTest : public ReplyExchangeTest
{
protected:
    Mod3Sub30Ctrl& ctrl() { return *Mod3Sub30Ctrl::Instance(); }

    Mod3Sub30Ctrl::QueryCallback Into(std::optional<QueryResult>& out)
    {
        return [&out](bool ok, const System::Ref<System::Array<uint8_t>>& ids) {
            QueryResult r{ok, {}};
            for (int32_t i = 0; ids && i < ids->GetLength(); ++i)
                r.ids.push_back((*ids)[i]);
            out = r;
        };
    }
    // The payload of the n-th frame of the pair that the server got (waiting for it).
    Tools::Bytes Sent(uint8_t sub, int n) { return NetTest::AwaitPayload(server, 3, sub, n); }
    void Hold(uint8_t id, uint8_t costKind, uint32_t countA)
    {
        ByteWriter w;
        w.U8(1);
        Record(w, id, 40, costKind, countA, 9);
        Deliver(3, 30, w);
    }
};

TEST_F(PricedActionTest, QueriesSendOnlyTheMissingIdsWithTheirParametersAndRepliesSettleThemInOrder)
{
    Hold(5, 3, 100);
    EXPECT_EQ(ctrl().GetCountA(5), 100u);
    EXPECT_EQ(ctrl().GetCountB(5), 9u);
    EXPECT_EQ(ctrl().GetValue(5), 40u);

    // Everything held and not forced: answered at once, nothing sent.
    std::optional<QueryResult> first, second, third;
    ctrl().QueryOne(5, Into(first), false, 2);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->ok);
    EXPECT_EQ(first->ids, std::vector<int>{5});
    EXPECT_EQ(server.CountReceived(3, 30), 0);

    // The i-th parameter goes with the i-th id sent: 6 and 7 are missing, 5 is held.
    ctrl().QueryMany(System::Array<uint8_t>::From({5, 6, 7}), Into(second), false,
                     System::Array<int32_t>::From({0x0102, 0x0304}));
    EXPECT_EQ(Sent(30, 1), (Tools::Bytes{2, 6, 0x02, 0x01, 7, 0x04, 0x03}));
    // Forced, without parameters: every id, each with 0.
    ctrl().QueryOne(5, Into(third), true, 0);
    EXPECT_EQ(Sent(30, 2), (Tools::Bytes{1, 5, 0, 0}));
    EXPECT_FALSE(second);

    // The oldest query is settled first, with every asked id, also those the reply did not carry.
    ByteWriter w;
    w.U8(1);
    Record(w, 6, 1, 3, 60, 0);
    Deliver(3, 30, w);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->ok);
    EXPECT_EQ(second->ids, (std::vector<int>{5, 6, 7}));
    EXPECT_FALSE(third);
    // A reply without records fails the next one.
    Deliver(3, 30, ByteWriter().U8(0));
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->ok);
    EXPECT_TRUE(third->ids.empty());
    Deliver(3, 30, ByteWriter().U8(0)); // no query waits: no effect
}

TEST_F(PricedActionTest, AQueryOfMoreIdsThanTheCountByteHoldsGoesInSeveralRequestsAndSettlesWithTheLast)
{
    // Every id 0-255, forced, each with its own parameter: 255 ids in one request, the last in a second.
    System::Ref<System::Array<uint8_t>> ids = System::Array<uint8_t>::New(256);
    System::Ref<System::Array<int32_t>> params = System::Array<int32_t>::New(256);
    for (int32_t i = 0; i < 256; ++i)
    {
        (*ids)[i] = static_cast<uint8_t>(i);
        (*params)[i] = 1000 + i;
    }
    struct Case
    {
        bool firstEmpty;
        bool ok;
    } cases[] = {{false, true}, {true, false} /* an empty answer to either part fails the query */};
    int sent = 0;
    for (const Case& c : cases)
    {
        std::optional<QueryResult> result, later;
        ctrl().QueryMany(ids, Into(result), true, params);
        ctrl().QueryOne(5, Into(later), true, 0);
        const Tools::Bytes first = Sent(30, sent + 1), second = Sent(30, sent + 2);
        sent += 3;
        ASSERT_EQ(first.size(), 1u + 255u * 3u);
        EXPECT_EQ(first[0], 255);
        EXPECT_EQ((Tools::Bytes(first.end() - 3, first.end())), (Tools::Bytes{254, (1000 + 254) & 0xFF, (1000 + 254) >> 8}));
        EXPECT_EQ(second, (Tools::Bytes{1, 255, (1000 + 255) & 0xFF, (1000 + 255) >> 8}));
        ByteWriter w;
        if (c.firstEmpty)
            w.U8(0);
        else
            Record(w.U8(1), 7, 1, 3, 60, 0);
        Deliver(3, 30, w);
        EXPECT_FALSE(result) << "half answered";
        ByteWriter last;
        Record(last.U8(1), 255, 1, 3, 60, 0);
        Deliver(3, 30, last);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->ok, c.ok);
        EXPECT_EQ(result->ids.size(), c.ok ? 256u : 0u);
        EXPECT_FALSE(later) << "the next query waits for its own answer";
        Deliver(3, 30, last);
        ASSERT_TRUE(later);
        EXPECT_TRUE(later->ok);
    }
}

TEST_F(PricedActionTest, AUseIsSentOnlyForAKnownAffordableEntryAndItsReplyCodeDecidesTheCallback)
{
    UseTexts({980069, 980089, 980090, 21149, 28104, 36141, 36142});
    UseText(980073, "Error %112&0%");
    std::vector<int> heard;
    auto callback = [&](bool ok) { heard.push_back(ok ? 1 : 0); };

    // Unknown: a log line, nothing sent.
    EXPECT_FALSE(ctrl().Use(132, System::Array<uint8_t>::From({1, 3, 1}), callback, 3));
    // Known but short: the shortage prompt, nothing sent.
    Hold(132, 3, 500);
    PlayerData::Instance()->SetCurrency3(499);
    EXPECT_FALSE(ctrl().Use(132, System::Array<uint8_t>::From({1, 3, 1}), callback, 3));
    EXPECT_FALSE(ctrl().UseSimple(132, callback, 3));
    EXPECT_EQ(server.CountReceived(3, 31), 0);
    EXPECT_FALSE(ui.dialogs.empty());

    PlayerData::Instance()->SetCurrency3(500);
    EXPECT_TRUE(ctrl().Use(132, System::Array<uint8_t>::From({1, 3, 1}), callback, 0x0203));
    EXPECT_EQ(Sent(31, 1), (Tools::Bytes{132, 0x03, 0x02, 1, 3, 1}));
    std::vector<int> second;
    EXPECT_TRUE(ctrl().UseSimple(132, [&](bool ok) { second.push_back(ok ? 1 : 0); }, 1));
    EXPECT_EQ(Sent(31, 2), (Tools::Bytes{132, 1, 0}));

    // The two uses settle in order, each with its own callback. Code 1 updates the entry (the
    // second counter stays) and reports success.
    Deliver(3, 31, ByteWriter().U8(1).U8(132).U16(8).U8(3).U32(600));
    EXPECT_EQ(ctrl().GetCountA(132), 600u);
    EXPECT_EQ(ctrl().GetCountB(132), 9u);
    EXPECT_EQ(ctrl().GetValue(132), 8u);
    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_TRUE(second.empty());
    Deliver(3, 31, ByteWriter().U8(2));
    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_EQ(second, std::vector<int>{0});
    TakeMessages();
    PlayerData::Instance()->SetCurrency3(600);

    struct Case
    {
        Tools::Bytes reply;
        std::vector<std::string> messages;
    };
    for (const Case& c : {Case{ByteWriter().U8(2), {"7:T980069"}}, Case{ByteWriter().U8(7).U8(1), {"7:T21149"}},
                          Case{ByteWriter().U8(7).U8(2), {"7:T28104"}},
                          // The server's refusals of a request it cannot read and of one it cannot
                          // do now have words of their own.
                          Case{ByteWriter().U8(10), {"7:T980089"}}, Case{ByteWriter().U8(12), {"7:T980090"}},
                          // A sub-code without a text, and a code whose text the table lacks: the
                          // shared words, never nothing.
                          Case{ByteWriter().U8(7).U8(3), {"7:That could not be done."}}, Case{ByteWriter().U8(3), {"7:That could not be done."}},
                          Case{ByteWriter().U8(9), {}}, Case{ByteWriter().U8(22), {}},
                          Case{ByteWriter().U8(30), {"7:Error 30"}}})
    {
        SCOPED_TRACE(static_cast<int>(c.reply[0]));
        heard.clear();
        ctrl().UseSimple(132, callback, 1);
        Deliver(3, 31, c.reply);
        EXPECT_EQ(heard, std::vector<int>{0});
        EXPECT_EQ(TakeMessages(), c.messages);
    }
    // A reply with no use waiting calls nothing; code 1 for an id without an entry adds none.
    heard.clear();
    Deliver(3, 31, ByteWriter().U8(1).U8(77).U16(1).U8(3).U32(1));
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(ctrl().Holds(77));
    // An update of an unknown id is ignored; of a known one it overwrites the counters.
    Deliver(3, 32, ByteWriter().U8(78).U16(1).U8(3).U32(1));
    EXPECT_FALSE(ctrl().Holds(78));
    Deliver(3, 32, ByteWriter().U8(132).U16(2).U8(4).U32(7));
    EXPECT_EQ(ctrl().GetCountA(132), 7u);
    ctrl().Reset();
    EXPECT_FALSE(ctrl().Holds(132));
}

TEST_F(PricedActionTest, AQueryReplyStoresItsCounterTriplesAndDateInTheValueCache)
{
    ByteWriter w;
    w.U8(1).U8(5).U16(1).U8(3).U32(10).U8(40).U8(2).U8(6).U8(41).U8(0).U8(1).U8(12).F64(45000.5).U32(0);
    Deliver(3, 30, w);
    Mod4Sub106Ctrl* cache = Mod4Sub106Ctrl::Instance();
    PairEntries pairs;
    cache->QueryList106({40, 41}, [&](bool, const PairEntries& e) { pairs = e; });
    ASSERT_EQ(pairs.size(), 2u) << "both ids known without a request";
    EXPECT_EQ(pairs[40].count, 2);
    EXPECT_EQ(pairs[40].limit, 6);
    EXPECT_EQ(pairs[41].limit, 1);
    EXPECT_EQ(cache->GetDate130(12), 45000.5);
    EXPECT_EQ(server.CountReceived(4, 106), 0);
}

TEST_F(PricedActionTest, ASuccessfulUseOfAction9TellsItsListener)
{
    int told = 0;
    Mod3Sub30Ctrl::SetAction9Listener([&] { ++told; });
    Hold(9, 3, 0);
    Hold(8, 3, 0);
    ASSERT_TRUE(ctrl().UseSimple(9, nullptr, 0));
    Deliver(3, 31, ByteWriter().U8(1).U8(9).U16(0).U8(3).U32(0));
    ASSERT_TRUE(ctrl().UseSimple(8, nullptr, 0));
    Deliver(3, 31, ByteWriter().U8(1).U8(8).U16(0).U8(3).U32(0));
    Deliver(3, 31, ByteWriter().U8(2).U8(9).U16(0).U8(3).U32(0));
    Mod3Sub30Ctrl::SetAction9Listener(nullptr);
    EXPECT_EQ(told, 1);
}

// The queries a closed connection never answered are dropped with it: answers are matched to
// queries in order, so the next connection's answers would otherwise settle them.
TEST_F(PricedActionTest, AClosedConnectionDropsTheQueriesItNeverAnswered)
{
    // The login controller, made anew, listens to the connection closing.
    LoginCtrl::Release();
    LoginCtrl::Instance();
    std::optional<QueryResult> stale;
    ctrl().QueryOne(6, Into(stale), true, 0);
    EXPECT_EQ(Sent(30, 1), (Tools::Bytes{1, 6, 0, 0}));
    ASSERT_EQ(ctrl().PendingCount(), 1u);
    NetManager::Close(true);
    EXPECT_EQ(ctrl().PendingCount(), 0u);
    EXPECT_FALSE(stale);
    LoginCtrl::Release();
}
} // namespace Game
