// The condition watch against the test server: which entries each kind's check reports with (4,14),
// byte for byte, over small condition tables; the block walk, the watch modes, the claim and the
// title choice.

#include "Game/Data/ConfigTables.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <functional>

namespace Game
{
using Tools::ByteWriter;
using Ids = std::vector<uint16_t>;

// An entry of the condition table: its id, kind and parameters (1-5); reached through flag 1000 + id.
struct Entry
{
    uint16_t id;
    uint8_t kind;
    std::vector<uint32_t> params;
    uint8_t mode = 1;
};

class ConditionWatchTest : public ReplyExchangeTest
{
protected:
    ConditionWatchCtrl& watch() { return *ConditionWatchCtrl::Instance(); }

    static void Fill(const std::vector<Entry>& entries)
    {
        System::Ref<System::Array<WatchRow>> rows = System::Array<WatchRow>::New(static_cast<int32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
        {
            WatchRow& row = (*rows)[static_cast<int32_t>(i)];
            row = NewRecord<WatchRow>();
            row.id = entries[i].id;
            row.conditionKind = entries[i].kind;
            row.reachedFlag = static_cast<uint16_t>(1000 + entries[i].id);
            row.value14 = entries[i].mode;
            uint32_t* params[] = {&row.value9, &row.value10, &row.value11, &row.value12, &row.value13};
            for (size_t n = 0; n < entries[i].params.size() && n < 5; ++n)
                *params[n] = entries[i].params[n];
        }
        ConfigTables::BuildConditionWatchTable(rows);
        ConditionWatchCtrl::Instance()->Init();
    }

    // The ids of the (4,14) reports the server got since the last call.
    Ids Reported()
    {
        const int total = CountSent(4, 14);
        Ids ids;
        int seen = 0;
        for (const Tools::ReceivedFrame& f : server.Received())
            if (f.main == 4 && f.sub == 14 && ++seen > m_Taken && f.payload.size() == 2)
                ids.push_back(static_cast<uint16_t>(f.payload[0] | f.payload[1] << 8));
        m_Taken = total;
        return ids;
    }

private:
    int m_Taken = 0;
};

TEST_F(ConditionWatchTest, EachKindReportsTheEntriesItsValueReaches)
{
    struct Case
    {
        const char* what;
        std::vector<Entry> entries;
        std::function<void()> setup;
        std::function<void()> check;
        Ids reported;
    } cases[] = {
        {"at least: thresholds in ascending order, the first above the value ends the walk",
         {{1, 3, {10}}, {2, 3, {20}}, {3, 3, {30}}}, nullptr, [] { ConditionWatchCtrl::Instance()->Check(3, 20); }, {1, 2}},
        {"a reached entry is passed over",
         {{1, 3, {10}}, {2, 3, {20}}}, [] { PlayerData::Instance()->SetFlag(1001); },
         [] { ConditionWatchCtrl::Instance()->Check(3, 25); }, {2}},
        {"equals", {{1, 7, {5}}, {2, 7, {6}}, {3, 7, {6}}}, nullptr, [] { ConditionWatchCtrl::Instance()->Check(7, 6); }, {2, 3}},
        {"at most: thresholds in descending order", {{1, 10, {30}}, {2, 10, {20}}, {3, 10, {10}}}, nullptr,
         [] { ConditionWatchCtrl::Instance()->Check(10, 15); }, {1, 2}},
        {"at most with 0 reports nothing", {{1, 10, {30}}}, nullptr, [] { ConditionWatchCtrl::Instance()->Check(10, 0); }, {}},
        {"all of the flags", {{1, 1, {100, 101}}, {2, 1, {100}}}, [] { PlayerData::Instance()->SetFlag(100); },
         [] { ConditionWatchCtrl::Instance()->Check(1, 100); }, {2}},
        {"the flag range counts the set flags 4001-4254", {{1, 24, {2}}, {2, 24, {3}}},
         [] {
             PlayerData::Instance()->SetFlag(4001);
             PlayerData::Instance()->SetFlag(4100);
         },
         [] { ConditionWatchCtrl::Instance()->Check(24, 4100); }, {1}},
        {"a flag outside the range is no check", {{1, 24, {0}}}, nullptr, [] { ConditionWatchCtrl::Instance()->Check(24, 300); }, {}},
        {"another kind's entries are not walked", {{1, 3, {1}}}, nullptr, [] { ConditionWatchCtrl::Instance()->Check(6, 50); }, {}},
        {"mode 0 is never listed", {{1, 3, {1}, 0}, {2, 3, {1}, 4}}, nullptr, [] { ConditionWatchCtrl::Instance()->Check(3, 5); }, {2}},
    };
    for (const Case& c : cases)
    {
        PlayerData::Instance()->ClearFlags();
        Fill(c.entries);
        if (c.setup)
            c.setup();
        c.check();
        EXPECT_EQ(Reported(), c.reported) << c.what;
    }
}

TEST_F(ConditionWatchTest, PairEntriesCompareTheCounterByTheirOperator)
{
    // Parameter 1 the counter id, 2 the value, 3 the operator: = > < >= <= !=.
    Fill({{1, 2, {1500, 9, 0}}, {2, 2, {1500, 9, 1}}, {3, 2, {1500, 9, 2}}, {4, 2, {1500, 9, 3}},
          {5, 2, {1500, 9, 4}}, {6, 2, {1500, 9, 5}}, {7, 2, {1600, 9, 0}}});
    watch().CheckPair(1500, 9);
    EXPECT_EQ(Reported(), (Ids{1, 4, 5}));
    watch().CheckPair(1500, 10);
    EXPECT_EQ(Reported(), (Ids{2, 4, 6}));
    watch().CheckPair(1500, 8);
    EXPECT_EQ(Reported(), (Ids{3, 5, 6}));
    // (4,104) reaches the same test.
    Deliver(4, 104, ByteWriter().U8(0).U16(1600).U16(9));
    EXPECT_EQ(Reported(), Ids{7});
}

TEST_F(ConditionWatchTest, TheBlocksEndAtTheFirstMissingIdAndTheLastRowOfTheTable)
{
    Fill({{1, 3, {1}}, {2, 3, {1}}, {4, 3, {1}}, {101, 3, {1}}, {102, 3, {1}}, {801, 3, {1}}, {802, 3, {1}}});
    Ids listed;
    for (const WatchRow& row : watch().allTasks)
        listed.push_back(row.id);
    // 4 follows a gap; the last block (801, 802) runs to the table's end like the others.
    EXPECT_EQ(listed, (Ids{1, 2, 101, 102, 801, 802}));
    EXPECT_EQ(watch().KindList(3).size(), 6u);
    EXPECT_TRUE(watch().KindList(27).empty());
    EXPECT_TRUE(watch().KindList(40).empty());
}

TEST_F(ConditionWatchTest, AClaimGoesOutWithItsIdAndTheLoginCheckIsMarked)
{
    Fill({{1, 3, {1}}});
    watch().SendClaim(0x0102);
    EXPECT_EQ(Sent(4, 15), (Tools::Bytes{0x02, 0x01}));
    // The login check runs once per login.
    watch().OnSessionStart();
    EXPECT_TRUE(watch().loginCheckDone);
}
// A flag cleared takes the worn title off only when it is that title's flag; with no title worn yet
// (the login's flags come before the map entry tells the title worn) nothing is sent, so the title
// the state keeps stays worn.
TEST_F(ConditionWatchTest, AClearedFlagTakesOffOnlyTheTitleItOwned)
{
    Fill({{1, 3, {1}}});
    struct Case
    {
        uint16_t worn;
        int32_t flag;
        int sent;
    };
    for (const Case& c : {Case{0, 5501, 0}, Case{1, 5501, 0}})
    {
        const int before = CountSent(4, 118);
        watch().equippedTitle = c.worn;
        watch().OnFlagChanged(2, c.flag);
        EXPECT_EQ(CountSent(4, 118) - before, c.sent) << "title " << c.worn << ", flag " << c.flag;
    }
    watch().equippedTitle = 0;
}
} // namespace Game
