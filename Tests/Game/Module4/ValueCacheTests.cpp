// The module-4 value cache against the test server: the (4,106)/(4,114)/(4,119)/(4,130) requests it
// sends byte for byte, and which waiting queries the replies complete, in what order.

#include "Game/Foundation/ReplySink.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <optional>

namespace Game
{
using Tools::ByteWriter;

class ValueCacheTest : public ReplyExchangeTest
{
protected:
    Mod4Sub106Ctrl& cache() { return *Mod4Sub106Ctrl::Instance(); }

    // The payloads of the frames of the pair the server got, once it has n of them.
    std::vector<Tools::Bytes> Sent(uint8_t sub, int n) { return NetTest::AwaitPayloads(server, 4, sub, n); }
    // A callback that keeps what it heard, in the order of the calls.
    Mod4Sub106Callback106 Heard106(std::vector<std::pair<int, PairEntries>>& out, int tag)
    {
        return [&out, tag](bool ok, const PairEntries& e) { out.push_back({ok ? tag : -tag, e}); };
    }
};

TEST_F(ValueCacheTest, KnownIdsAnswerAtOnceAndAnEmptyListFailsWithoutARequest)
{
    std::optional<bool> empty;
    cache().QueryList106({}, [&](bool ok, const PairEntries& e) { empty = ok && e.empty(); });
    ASSERT_TRUE(empty);
    EXPECT_FALSE(*empty);
    cache().QueryList106({}, nullptr); // no callback: nothing

    Deliver(4, 106, ByteWriter().U8(2).U8(5).U8(1).U8(3).U8(7).U8(2).U8(2));
    PairEntries entries;
    cache().QueryList106({7, 5}, [&](bool ok, const PairEntries& e) {
        EXPECT_TRUE(ok);
        entries = e;
    });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[5].count, 1);
    EXPECT_EQ(entries[5].limit, 3);
    EXPECT_EQ(entries[7].id, 7);
    EXPECT_EQ(server.CountReceived(4, 106), 0);
}

TEST_F(ValueCacheTest, OverlappingQueriesForTheSameIdAreBothCompletedByOneReplyInTheOrderMade)
{
    Deliver(4, 106, ByteWriter().U8(1).U8(5).U8(1).U8(3));
    std::vector<std::pair<int, PairEntries>> heard;
    // 5 is known, 7 is not: the request carries count 1 and id 7.
    cache().QueryList106({5, 7}, Heard106(heard, 1));
    cache().QueryOne106(7, Heard106(heard, 2));
    EXPECT_EQ(Sent(106, 2), (std::vector<Tools::Bytes>{{1, 7}, {1, 7}}));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(cache().PendingCount106(), 2u);

    Deliver(4, 106, ByteWriter().U8(1).U8(7).U8(4).U8(9));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, 1);
    EXPECT_EQ(heard[1].first, 2);
    EXPECT_EQ(heard[0].second.size(), 2u);
    EXPECT_EQ(heard[0].second[7].limit, 9);
    EXPECT_EQ(heard[1].second.size(), 1u);
    EXPECT_EQ(cache().PendingCount106(), 0u);
    // A second reply for the same id finds nothing waiting.
    Deliver(4, 106, ByteWriter().U8(1).U8(7).U8(4).U8(9));
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ValueCacheTest, APartialReplyLeavesAQueryWaitingAndOnlyCompleteOnesLeaveTheList)
{
    std::vector<std::pair<int, PairEntries>> heard;
    cache().QueryList106({10, 11}, Heard106(heard, 1));
    cache().QueryOne106(12, Heard106(heard, 2));
    EXPECT_EQ(Sent(106, 2), (std::vector<Tools::Bytes>{{2, 10, 11}, {1, 12}}));
    // 10 and 12 arrive: the later query completes, the earlier keeps its place.
    Deliver(4, 106, ByteWriter().U8(2).U8(10).U8(0).U8(1).U8(12).U8(0).U8(1));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, 2);
    EXPECT_EQ(cache().PendingCount106(), 1u);
    Deliver(4, 106, ByteWriter().U8(1).U8(11).U8(0).U8(1));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].first, 1);
}

TEST_F(ValueCacheTest, IdsOutsideTheirTableAreNeitherSentNorWaitedForAndAnswerEmptyEntries)
{
    // 0 never has a known mark; beyond the last id there is no value.
    std::vector<std::pair<int, PairEntries>> heard;
    cache().QueryList106({0, 201, 4}, Heard106(heard, 1));
    EXPECT_EQ(Sent(106, 1), (std::vector<Tools::Bytes>{{1, 4}}));
    EXPECT_TRUE(log.Contains("Mod4Sub106Ctrl.QueryList106: id 201 lies outside the table (1-200) and is answered with an empty entry"));
    Deliver(4, 106, ByteWriter().U8(1).U8(4).U8(2).U8(5));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].second.size(), 3u);
    EXPECT_EQ(heard[0].second[201].id, 0) << "the empty default entry";
    EXPECT_EQ(heard[0].second[0].id, 0);
    EXPECT_EQ(heard[0].second[4].limit, 5);

    // A list of such ids alone answers at once, for every table.
    int answered = 0;
    cache().QueryOne106(250, [&](bool ok, const PairEntries& e) { answered += ok && e.at(250).id == 0; });
    cache().QueryOne114(101, [&](bool ok, const Value16Entries& e) { answered += ok && e.at(101).id == 0; });
    cache().QueryOne119(51, [&](bool ok, const Value32Entries& e) { answered += ok && e.at(51).id == 0; });
    cache().QueryOne130(25, [&](bool ok, const DateEntries& e) { answered += ok && e.at(25).id == 0; });
    cache().QueryOne130(0, [&](bool ok, const DateEntries&) { answered += ok; });
    EXPECT_EQ(answered, 5);
    for (uint8_t sub : {106, 114, 119, 130})
        EXPECT_EQ(server.CountReceived(4, sub), sub == 106 ? 1 : 0);
    // A reply naming such ids stores nothing.
    Deliver(4, 130, ByteWriter().U8(2).U8(25).F64(9).U8(0).F64(8));
    EXPECT_EQ(cache().GetDate130(25), 0.0);
    EXPECT_EQ(cache().GetDate130(0), 0.0);
}

TEST_F(ValueCacheTest, ARepeatedIdKeepsOneEntryAndALongListGoesInSeveralRequests)
{
    std::vector<uint8_t> ids;
    for (int i = 0; i < 300; ++i)
        ids.push_back(static_cast<uint8_t>(1 + i % 150));
    std::optional<PairEntries> heard;
    cache().QueryList106(ids, [&](bool, const PairEntries& e) { heard = e; });
    const std::vector<Tools::Bytes> sent = Sent(106, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].size(), 256u);
    EXPECT_EQ(sent[0][0], 255);
    EXPECT_EQ(sent[1].size(), 46u);
    EXPECT_EQ(sent[1][0], 45);
    EXPECT_EQ(sent[1][45], 150);
    ByteWriter w;
    w.U8(150);
    for (int id = 1; id <= 150; ++id)
        w.U8(static_cast<uint8_t>(id)).U8(1).U8(2);
    Deliver(4, 106, w);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->size(), 150u);
}

TEST_F(ValueCacheTest, WholeTableRepliesMarkIdsKnownButOnlyTheNextPerIdReplyCompletesWaitingQueries)
{
    std::optional<Value32Entries> heard;
    cache().QueryList119({3, 50}, [&](bool, const Value32Entries& e) { heard = e; });
    EXPECT_EQ(Sent(119, 1), (std::vector<Tools::Bytes>{{2, 3, 50}}));
    ByteWriter all;
    for (int id = 1; id <= 50; ++id)
        all.U32(static_cast<uint32_t>(id) * 100000u);
    Deliver(4, 120, all);
    EXPECT_FALSE(heard);
    Deliver(4, 119, ByteWriter().U8(1).U8(9).U32(7));
    ASSERT_TRUE(heard);
    EXPECT_EQ((*heard)[50].value, 5000000u);
    EXPECT_EQ((*heard)[3].value, 300000u);

    // Values stored by another feature's reply wait for the table's next per-id reply as well.
    std::optional<DateEntries> dates;
    cache().QueryOne130(6, [&](bool, const DateEntries& e) { dates = e; });
    cache().Store130(6, 45000.25);
    cache().Store106(8, 1, 2);
    EXPECT_FALSE(dates);
    EXPECT_EQ(cache().GetDate130(6), 45000.25);
    Deliver(4, 130, ByteWriter().U8(0));
    ASSERT_TRUE(dates);
    EXPECT_EQ((*dates)[6].date, 45000.25);
    EXPECT_EQ(cache().GetDate130(7), 0.0) << "never fetched";
}

TEST_F(ValueCacheTest, ResetsDropWaitingQueriesSilentlyAndAResetInsideACallbackEndsTheFlush)
{
    int calls = 0;
    cache().QueryOne114(2, [&](bool, const Value16Entries&) { ++calls; });
    cache().ResetAll();
    Deliver(4, 114, ByteWriter().U8(1).U8(2).U16(5));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cache().PendingCount114(), 0u);

    // The first callback resets the cache: the second query waiting on the same reply is gone.
    cache().QueryOne114(3, [&](bool, const Value16Entries&) {
        ++calls;
        cache().ResetAll();
    });
    cache().QueryOne114(3, [&](bool, const Value16Entries&) { calls += 10; });
    Deliver(4, 114, ByteWriter().U8(1).U8(3).U16(5));
    EXPECT_EQ(calls, 1);

    // One id forgotten: the next query asks again.
    Deliver(4, 114, ByteWriter().U8(1).U8(4).U16(5));
    cache().ResetOne114(4);
    cache().QueryOne114(4, nullptr);
    EXPECT_EQ(Sent(114, 4).back(), (Tools::Bytes{1, 4}));
}

TEST_F(ValueCacheTest, PerIdValuesReachTheConditionWatchAndValue73TellsItsListener)
{
    // Kind-16 entries on the 16-bit table's 73 (at least 4) and the 32-bit table's 7 (at least 80000).
    System::Ref<System::Array<WatchRow>> watches = System::Array<WatchRow>::New(2);
    for (int i = 0; i < 2; ++i)
    {
        WatchRow& row = (*watches)[i];
        row = NewRecord<WatchRow>();
        row.id = uint16_t(1 + i);
        row.value14 = 1;
        row.conditionKind = 16;
        row.reachedFlag = uint16_t(900 + i);
        row.value9 = i == 0 ? 2 : 3;
        row.value10 = i == 0 ? 73 : 7;
        row.value11 = i == 0 ? 4 : 80000;
    }
    ConfigTables::BuildConditionWatchTable(watches);
    ConditionWatchCtrl::Instance()->Init();
    int told = 0;
    Mod4Sub106Ctrl::SetValue73Listener([&] { ++told; });
    Deliver(4, 114, ByteWriter().U8(2).U8(73).U16(4).U8(72).U16(1));
    EXPECT_EQ(told, 1);
    Deliver(4, 106, ByteWriter().U8(1).U8(73).U8(4).U8(4)); // the pair table's 73
    Deliver(4, 119, ByteWriter().U8(1).U8(7).U32(70000));
    EXPECT_EQ(told, 1);
    Mod4Sub106Ctrl::SetValue73Listener(nullptr);
    // Only the 16-bit 73 met its threshold: one (4,14) for entry 1.
    EXPECT_EQ(Sent(14, 1), (std::vector<Tools::Bytes>{{1, 0}}));
    Deliver(4, 119, ByteWriter().U8(1).U8(7).U32(80000));
    EXPECT_EQ(Sent(14, 2), (std::vector<Tools::Bytes>{{1, 0}, {2, 0}}));
}

TEST_F(ValueCacheTest, APeriodChangeForgetsTheCacheAndTheThirdFlagTheLastTwentyPairIds)
{
    UseTexts({});
    Deliver(4, 106, ByteWriter().U8(2).U8(180).U8(1).U8(2).U8(181).U8(1).U8(2));
    std::vector<std::pair<int, PairEntries>> heard;
    cache().QueryOne106(9, Heard106(heard, 1));
    Deliver(1, 19, ByteWriter().U8(0).U8(1).F64(45000));
    cache().QueryList106({180, 181}, Heard106(heard, 2));
    EXPECT_EQ(Sent(106, 2).back(), (Tools::Bytes{2, 180, 181}));
    Deliver(4, 106, ByteWriter().U8(1).U8(9).U8(1).U8(1));
    EXPECT_TRUE(heard.empty()) << "the query made before the period change is gone";
}
} // namespace Game
