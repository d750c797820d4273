// The sign-in calendar with its day entries at the day cut-over and month lengths, the ranking
// tree, its pages and own position, the tier rewards of window 107, and window 79's entry record.

#include "Game/Module15/Win106Ctrl.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Module15/Win106Calls.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Shared/Mod15ItemEntry.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Shared/Win79Entry.h"
#include "Game/SignIn/Mod15Sub3Ctrl.h"
#include "Game/TierReward/Win107Ctrl.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

namespace Game
{
namespace
{
using namespace System;

// Window 106 as the controller sees it: records its calls, animates while told to and answers its
// tree cells with a stand-in object.
class RecordingRankingWindow final : public Win106Calls
{
public:
    RecordingRankingWindow() { Register(this); }
    ~RecordingRankingWindow() override { Unregister(this); }
    void RefreshTree() override { RecordCall("Win106View", "RefreshTree"); }
    void RefreshRecords() override { RecordCall("Win106View", "RefreshRecords"); }
    void RefreshOwnRecord() override { RecordCall("Win106View", "RefreshOwnRecord"); }
    bool IsTreeAnimating() override { return treeAnimating; }
    void AnimateInsert(const Ref<Object>&, int32_t count) override { RecordCall("Win106View", "AnimateInsert", count); }
    void AnimateRemove(const Ref<Object>&, int32_t count) override { RecordCall("Win106View", "AnimateRemove", count); }
    void ShowRankingDetail(bool rewards, int32_t text) override { RecordCall("Win106View", "ShowRankingDetail", rewards, text); }
    Ref<Object> FindTreeCell(int32_t) override { return cell; }
    bool treeAnimating = false;
    Ref<Object> cell = New<Object>();
};

class SignInTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Mod15Sub3Ctrl::Release();
        UseTexts({38131, 210470});
        // Entry 1: today's claim flag 70, counters 5 (claimed days) and 6 (make-ups); 31 days,
        // day 2 without a reward group, day 3 with a tier bonus of tier 4 (flag 90).
        std::vector<FeatureItem> days(31);
        for (int32_t i = 0; i < 31; ++i)
            days[static_cast<size_t>(i)] = FeatureItem{0, 0, static_cast<uint16_t>(100 + i), 0};
        days[1].c = 0;
        days[2] = FeatureItem{4, 0, 102, 90};
        FeatureListOf(7, days);
        FeatureRowOf(1, 1, 7, {70, 5, 6});
        for (uint16_t g = 100; g < 131; ++g)
            RewardGroupOf(g, {{static_cast<uint16_t>(g + 1000), 3}, {2, 1}});
    }
    void TearDown() override
    {
        Mod15Sub3Ctrl::Release();
        FeatureTest::TearDown();
    }
    static Mod15Sub3Ctrl& ctrl() { return *Mod15Sub3Ctrl::Instance(); }
    void Load() { ctrl().OnEntryLoaded(true, Entry(1)); }
    void Counters(uint8_t claimed, uint8_t makeUpsUsed, uint8_t makeUpsMax)
    {
        ctrl().OnCountersLoaded(true, {{5, claimed, 31}, {6, makeUpsUsed, makeUpsMax}});
    }
};

TEST_F(SignInTest, TheCalendarFollowsTheGameDayThatStartsAtSix)
{
    EXPECT_EQ(ctrl().GetDayCount(), 31);
    // March: the 1st before six is still February (28 days in 2026).
    struct Row
    {
        int32_t month, day, hour, minute;
        int32_t listed, gameDay;
    };
    const Row rows[] = {{3, 1, 5, 59, 27, 28}, {3, 1, 6, 0, 30, 1}, {3, 15, 5, 0, 30, 14}, {4, 20, 12, 0, 29, 20}};
    for (const Row& r : rows)
    {
        Clock(2026, r.month, r.day, r.hour, r.minute, 0);
        Load();
        Counters(0, 0, 0);
        EXPECT_EQ(ctrl().GetDayCount(), r.listed) << r.month << "/" << r.day << " " << r.hour;
        EXPECT_EQ(ctrl().gameDay, r.gameDay);
    }
    // The day without a group is left out; later days keep their index.
    EXPECT_EQ(ctrl().GetDay(1)->index, 2);
    EXPECT_EQ(ctrl().GetDay(1)->GetBonusTier(), 4);
    EXPECT_EQ(ctrl().GetDay(1)->GetClaimFlagId(), 90);
    EXPECT_EQ(ctrl().GetDay(0)->GetItemId(), 1100);
    EXPECT_TRUE(ctrl().GetDay(0)->multiReward);
    EXPECT_EQ(ctrl().GetDay(-1).Get(), nullptr);
    // The counters: claimed days and make-ups left; the marks follow.
    Clock(2026, 3, 15, 12, 0, 0);
    Load();
    Counters(5, 1, 3);
    EXPECT_EQ(ctrl().claimedDays, 5);
    EXPECT_EQ(ctrl().makeUpsLeft, 2);
    EXPECT_FALSE(ctrl().canMakeUp);
    EXPECT_TRUE(ctrl().GetDay(5)->todayMark);
    EXPECT_TRUE(ctrl().GetDay(4)->claimed);
    EXPECT_EQ(ctrl().GetDay(1)->statusText->ToUtf8(), "T210470");
    EXPECT_EQ(ctrl().GetDay(0)->statusText->ToUtf8(), "T38131");
    // Today claimed: a make-up of day 5 is possible.
    PlayerData::Instance()->SetFlag(70);
    Load();
    Counters(5, 3, 3);
    EXPECT_TRUE(ctrl().canMakeUp);
    EXPECT_FALSE(ctrl().hasMakeUps);
    EXPECT_TRUE(ctrl().GetDay(5)->makeUpMark);
    // All days claimed: the next day is the last.
    Counters(30, 0, 0);
    EXPECT_EQ(ctrl().GetNextDay()->index, 30);
    // A failed load or query changes nothing.
    ctrl().OnEntryLoaded(false, nullptr);
    ctrl().OnCountersLoaded(false, {});
    EXPECT_EQ(ctrl().claimedDays, 30);
}

TEST_F(SignInTest, ClaimsAndMakeUpsGoOutAsAsked)
{
    ctrl().SendClaimToday();
    ctrl().SendClaimBonus(7);
    EXPECT_EQ(Sent(15, 3), (Bytes{1, 0}));
    EXPECT_EQ(Sent(15, 4), (Bytes{1, 0, 7}));
    // The make-up: none left does nothing; an amount equal to the price buys.
    ctrl().hasMakeUps = false;
    ctrl().MakeUp();
    ctrl().hasMakeUps = true;
    ctrl().makeUpPrice = 50;
    PlayerData::Instance()->SetCurrency1(50);
    TakeCalls();
    ctrl().MakeUp();
    EXPECT_EQ(TakeCalls(), Lines{"Mod3Sub30Ctrl.UseSimple(9, 0)"});
    PlayerData::Instance()->SetCurrency1(49);
    ctrl().MakeUp();
    EXPECT_TRUE(TakeCalls().empty());
    // The reload asks entry 1; the tier event and channel 14 reload too.
    ctrl().Reload();
    EventHub::Instance()->DispatchUnitValue(UnitValue{});
    EXPECT_EQ(Mod15Sub1Ctrl::Instance()->PendingLoadCount(), 2u);
    EXPECT_EQ(Sent(15, 2), (Bytes{1, 0}));
    EXPECT_EQ(CountSent(15, 2), 1);
}

TEST_F(SignInTest, TheProgressLineIsItsTextWithTheProgressFilledIn)
{
    UseText(21283, "{0} of the way");
    ctrl().progress = 3;
    EXPECT_EQ(ctrl().GetProgressText()->ToUtf8(), "3 of the way");
}

TEST(ItemEntry, ItemRowsRoleCardsAndBonusFlags)
{
    BehaviourTest::StartEngine();
    ConfigTables::ResetRowsForTests();
    PlayerData::Release();
    Ref<Array<ItemRow>> items = Array<ItemRow>::New(2);
    (*items)[0] = NewRecord<ItemRow>();
    (*items)[0].id = 5;
    (*items)[0].kind = 116;
    (*items)[0].quality = 3;
    (*(*items)[0].mainAttrs)[0].attr = 1;
    (*(*items)[0].mainAttrs)[0].value = 44;
    (*items)[1] = NewRecord<ItemRow>();
    (*items)[1].id = 6;
    (*items)[1].kind = 116;
    (*(*items)[1].mainAttrs)[0].attr = 2;
    (*(*items)[1].mainAttrs)[0].value = 44;
    ConfigTables::BuildItemTable(items);
    Ref<Mod15ItemEntry> e = New<Mod15ItemEntry>();
    e->SetItemId(9);
    EXPECT_EQ(e->itemRow.kind, 0);
    EXPECT_FALSE(e->isRoleCard);
    EXPECT_EQ(e->GetModelIds(), (std::array<uint16_t, 3>{50001, 10003, 0}));
    e->SetItemId(6);
    EXPECT_FALSE(e->isRoleCard);
    EXPECT_EQ(e->roleId, 0);
    e->SetItemId(5);
    EXPECT_TRUE(e->isRoleCard);
    EXPECT_EQ(e->roleId, 44);
    // Settled: no bonus, or no claim flag, or the flag set.
    EXPECT_TRUE(e->IsBonusSettled());
    e->SetBonusTier(3);
    EXPECT_FALSE(e->tierReached);
    EXPECT_TRUE(e->IsBonusSettled());
    e->SetClaimFlagId(12);
    EXPECT_FALSE(e->IsBonusSettled());
    PlayerData::Instance()->SetFlag(12);
    EXPECT_TRUE(e->IsBonusSettled());
    ConfigTables::ResetRowsForTests();
    PlayerData::Release();
}

TEST(Win79EntryRecord, LimitsAndAvailability)
{
    BehaviourTest::StartEngine();
    Win79Entry e;
    e.Init();
    EXPECT_FALSE(e.IsAvailable());
    // limit, used, available: no limit always; else only while uses stay below the limit.
    const struct { uint16_t limit, used; bool available; } cases[] = {
        {0, 0, true}, {0, 7, true}, {1, 0, true}, {1, 1, false}, {2, 1, true}, {2, 2, false}, {2, 3, false},
    };
    for (const auto& c : cases)
    {
        e.limit = c.limit;
        e.used = c.used;
        EXPECT_EQ(e.IsAvailable(), c.available) << c.limit << " " << c.used;
    }
    e.limit = 1;
    e.used = 1;
    EXPECT_EQ(e.GetLimitText()->ToUtf8(), "");
    e.used = 0;
    EXPECT_EQ(e.GetLimitText()->ToUtf8(), "");
}

class RankingTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win106Ctrl::Release();
        Win107Ctrl::Release();
        // Groups 1 and 2; rows 11 and 12 listed by default (flag bit 2), row 13 not.
        ConfigTables::BuildWin106Table(RankingRows({0x2 | 0x1, 0x2, 0x40}));
        // Group 1's name is mapped text 7 + 1; group 2 has none.
        UseGroupNames();
    }
    void TearDown() override
    {
        Win106Ctrl::Release();
        Win107Ctrl::Release();
        FeatureTest::TearDown();
    }
    static Win106Ctrl& ctrl() { return *Win106Ctrl::Instance(); }
};

TEST_F(RankingTest, TheTreeOpensGroupsAndSelectsRankings)
{
    ctrl().Open({0});
    ASSERT_EQ(ctrl().GetTreeCount(), 1);
    EXPECT_EQ(ctrl().GetTreeEntry(0).kind, 1);
    EXPECT_EQ(ctrl().GetTreeEntry(0).label->ToUtf8(), "T801");
    // Opening the group inserts its rankings in table order.
    ctrl().ToggleGroup(nullptr, 1, false);
    ASSERT_EQ(ctrl().GetTreeCount(), 3);
    EXPECT_EQ(ctrl().GetTreeEntry(1).id, 11);
    EXPECT_EQ(ctrl().GetTreeEntry(2).id, 12);
    // Selecting asks the own position, then the first page; the selected one again sends nothing.
    TakeSentPairs();
    ctrl().OnRankingClick(nullptr, 12, false);
    EXPECT_EQ(Sent(15, 102), (Bytes{2, 21, 0, 1, 0}));
    EXPECT_EQ(Sent(15, 101), (Bytes{2, 21, 0}));
    EXPECT_EQ(TakeSentPairs(), (Lines{"15,102", "15,101"}));
    ctrl().OnRankingClick(nullptr, 12, true);
    EXPECT_TRUE(TakeSentPairs().empty());
    // While the tree animates nothing happens.
    LoadWindow(106);
    RecordingRankingWindow window;
    window.treeAnimating = true;
    ctrl().ToggleGroup(nullptr, 1, true);
    EXPECT_EQ(ctrl().GetTreeCount(), 3);
    window.treeAnimating = false;
    ctrl().ToggleGroup(nullptr, 1, true);
    EXPECT_EQ(ctrl().GetTreeCount(), 1);
    // A second open only asks the first page again; the modes pick their rows.
    ctrl().Open({1, 13, 99});
    EXPECT_EQ(TakeSentPairs(), Lines{"15,102"});
    ctrl().Reset();
    ctrl().Open({1, 13, 99});
    EXPECT_EQ(ctrl().GetRows().size(), 2u);
    EXPECT_EQ(ctrl().GetRows()[1].id, 0);
    ctrl().Reset();
    ctrl().Open({2, 2});
    EXPECT_EQ(ctrl().GetRows().size(), 1u);
    ctrl().Reset();
    ctrl().Open({5});
    EXPECT_EQ(ctrl().GetRows().size(), 3u);
    EXPECT_EQ(Win106Ctrl::FormatPositiveCount(0)->ToUtf8(), GameText::GetText(21132)->ToUtf8());
    EXPECT_EQ(Win106Ctrl::FormatPositiveCount(7)->ToUtf8(), "7");
}

// Channel 18's records as the challenges hear them.
struct RankEvents final : IEventListener<LargeRecord>
{
    std::vector<LargeRecord> heard;
    void OnEvent(const LargeRecord& e) override { heard.push_back(e); }
};

TEST_F(RankingTest, PagesMergeByRankAndTheOwnPositionIsRaised)
{
    RankEvents events;
    EventHub::Instance()->AddLargeRecordListener(&events);
    ctrl().Open({0});
    ctrl().SelectRow(11);
    const Bytes a = ByteWriter().U32(1).U16(1).U16(3).U16(4).U8(5).U32(600).U32(7).Raw(Bytes(20, 0)).Fixed("Xu", 16);
    const Bytes b = ByteWriter().U32(2).U16(2).U16(3).U16(4).U8(5).U32(500).U32(7).Raw(Bytes(20, 0)).Fixed("Ma", 16);
    const Bytes a2 = ByteWriter().U32(9).U16(1).U16(3).U16(4).U8(5).U32(650).U32(7).Raw(Bytes(20, 0)).Fixed("Li", 16);
    Deliver(15, 102, ByteWriter().U8(2).U16(20).U8(2).Raw(a).Raw(b).U8(0).Raw(b));
    Deliver(15, 102, ByteWriter().U8(2).U16(20).U8(1).Raw(a2).U8(0).Raw(b));
    ASSERT_EQ(ctrl().GetRecordCount(), 2);
    EXPECT_EQ(ctrl().GetRecord(0).GetScore(), 650u);
    EXPECT_EQ(ctrl().GetRecord(1).GetId(), 2u);
    // An empty page changes nothing, not even the own record.
    Deliver(15, 102, ByteWriter().U8(2).U16(20).U8(0).U8(0).Raw(a));
    EXPECT_EQ(ctrl().GetPageOwnRecord().GetId(), 2u);
    // The same ranking again keeps its records and asks the first page; another clears them.
    ctrl().SelectRow(11);
    EXPECT_EQ(ctrl().GetRecordCount(), 2);
    ctrl().SelectRow(12);
    EXPECT_EQ(ctrl().GetRecordCount(), 0);
    // The own position: from the player, raised as kind 0.
    PlayerData::Instance()->SetPlayerName(String::New("Me"));
    Deliver(15, 101, ByteWriter().U8(2).U16(21).U16(8).U32(900));
    EXPECT_TRUE(ctrl().IsOwnRankReady());
    EXPECT_EQ(ctrl().GetOwnRecord().GetRank(), 8);
    EXPECT_EQ(ctrl().GetOwnRecord().Name->ToUtf8(), "Me");
    ASSERT_FALSE(events.heard.empty());
    EXPECT_EQ(events.heard.back().kind, 0);
    EXPECT_EQ(RankRecordEvent::RecordOf(events.heard.back()).GetScore(), 900u);
    EXPECT_EQ(events.heard.front().kind, 2);
    EventHub::Instance()->RemoveLargeRecordListener(&events);
}

TEST_F(RankingTest, TierRewardsShowTheNextTierNotPassed)
{
    UseText(99258, "V%112&0%");
    UseTexts({21132});
    FeatureListOf(40, {{100, 1, 0, 0}, {0, 2, 0, 0}, {200, 3, 7, 0}, {300, 4, 0, 0}});
    RewardGroupOf(7, {{3, 1}});
    Win107Ctrl* tiers = Win107Ctrl::Instance();
    struct Row
    {
        int32_t value, next;
        const char* text;
    };
    const Row rows[] = {{150, 1, "V150"}, {300, 2, "V300"}, {301, -1, "V301"}, {0, -1, "VT21132"}, {50, 0, "V50"}};
    for (const Row& r : rows)
    {
        tiers->Show(40, r.value, false);
        EXPECT_EQ(tiers->TierCount(), 3);
        EXPECT_EQ(tiers->NextTierIndex(), r.next) << r.value;
        EXPECT_EQ(tiers->ValueText()->ToUtf8(), r.text);
    }
    EXPECT_EQ(tiers->GetTier(1).rewards.id, 7);
    EXPECT_EQ(tiers->GetTier(-1).target, 0);
    tiers->Show(40, 10, true);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 107), 1);
}
} // namespace
} // namespace Game
