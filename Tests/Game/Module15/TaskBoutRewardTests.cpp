// The day-task event with its condition cache, the tapping bout with seeded rolls on the virtual
// clock, and the timed reward's cards, special reward and main-window widgets.

#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Game/Badges/BadgeSources.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module15/FeatureQueries.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module15/Win112Ctrl.h"
#include "Game/Module15/Win90Ctrl.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/SignIn/Mod15Sub3Ctrl.h"
#include "Game/TappingBout/Win110Calls.h"
#include "Game/TappingBout/Win110Ctrl.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

namespace Game
{
namespace
{
using namespace System;

// Window 110 and its actor as the bout sees them: both record their calls.
class RecordingBoutWindow final : public Win110Calls, public Win110ActorCalls
{
public:
    RecordingBoutWindow() { Register(this); }
    ~RecordingBoutWindow() override { Unregister(this); }
    void Refresh() override { RecordCall("Win110View", "Refresh"); }
    void ShowResult(uint8_t result) override { RecordCall("Win110View", "ShowResult", result); }
    void OnEntered() override { RecordCall("Win110View", "OnEntered"); }
    void SetCountdown(int32_t seconds) override { RecordCall("Win110View", "SetCountdown", seconds); }
    void SetProgress(uint8_t score) override { RecordCall("Win110View", "SetProgress", score); }
    void ShowOutcomeMarker(int32_t outcome) override { RecordCall("Win110View", "ShowOutcomeMarker", outcome); }
    Win110ActorCalls* GetActor() override { return this; }
    void PlayTap() override { RecordCall("Win110Actor", "PlayTap"); }
    void PlayDouble() override { RecordCall("Win110Actor", "PlayDouble"); }
    void PlayStall() override { RecordCall("Win110Actor", "PlayStall"); }
    void PlayPenalty() override { RecordCall("Win110Actor", "PlayPenalty"); }
};

class DayTaskTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win90Ctrl::Release();
        // Edition 22: counter 300, claim day 2, duration 5; tab 0 is sub-entry 23 (row 60).
        FeatureListOf(4, {{10, 0, 7, 0}, {20, 0, 0, 0}, {30, 0, 8, 0}});
        FeatureRowOf(22, 22, 4, {300, 0, 2, 23, 24, 25, 26, 27, 0, 5});
        // Sub-entry 23's conditions: column 0 kind 6 (level), column 1 kind 10 (counter 18).
        std::vector<FeatureItem> tasks(31);
        tasks[0] = {5, 0, 1, 1};
        tasks[1] = {2, 0, 1, 2};
        tasks[3] = {1, 0, 1, 3};
        tasks[10] = {5, 0, 1, 4};
        tasks[9].b = 900;
        tasks[19].b = 901;
        tasks[30].b = 902;
        FeatureListOf(5, tasks);
        FeatureRowOf(60, 23, 5, {6, 0, 0, 10, 0, 0});
    }
    void TearDown() override
    {
        Win90Ctrl::Release();
        FeatureTest::TearDown();
    }
    static Win90Ctrl& ctrl() { return *Win90Ctrl::Instance(); }
};

TEST_F(DayTaskTest, TasksAreJudgedOrderedAndClaimedOneAtATime)
{
    ctrl().Refresh(true);
    EXPECT_TRUE(ctrl().IsBusy());
    EXPECT_EQ(ctrl().GetLoadingMode(), 22);
    ctrl().OnEntryLoaded(true, Entry(22, 0, 3));
    // The load asked the counter for the column of kind 10, then went on to edition 65.
    EXPECT_EQ(Sent(15, 101), (Bytes{2, 18, 0}));
    EXPECT_EQ(ctrl().GetLoadingMode(), 65);
    ctrl().OnEntryLoaded(false, nullptr);
    EXPECT_FALSE(ctrl().IsBusy());
    // Opening edition 22 loads it and then opens window 90 on it.
    ctrl().Open(22);
    EXPECT_EQ(ctrl().GetLoadingMode(), 22);
    ctrl().OnEntryLoaded(true, Entry(22, 0, 3));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 90), 1);
    EXPECT_FALSE(ctrl().IsOpenRequested());
    ASSERT_EQ(ctrl().GetStageRecords().size(), 2u);
    EXPECT_EQ(ctrl().GetStageRecords()[1].key, 2202);
    EXPECT_NE(ctrl().GetColumnTitles(0), nullptr);
    EXPECT_EQ((*ctrl().GetColumnTitles(0))[1], 901);

    // Level 3: the level task of target 2 is claimable, 5 in progress; index 3 follows a gap and
    // is left out. The counter tasks stay unresolved until the counter is known.
    RoleRecord lead = NewRecord<RoleRecord>();
    lead.roleId = 1;
    lead.level = 3;
    PlayerData::Instance()->SetRoleCapacity(1);
    PlayerData::Instance()->SetRole(0, lead, false);
    EXPECT_TRUE(ctrl().TabHasClaimable(22, 0));
    const Win90TabSlots* slots = ctrl().GetTabSlots(22, 0);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ((*slots)[0].key, 2301);
    EXPECT_EQ((*slots)[0].claimable, 1);
    EXPECT_EQ((*slots)[1].key, 2300);
    EXPECT_EQ((*slots)[2].key, 0);
    EXPECT_EQ((*slots)[10].key, 2310);
    // Edition 65 holds nothing.
    EXPECT_FALSE(ctrl().TabHasClaimable(65, 0));
    EXPECT_EQ((*ctrl().GetTabSlots(65, 0))[0].key, 0);
    // Tab 3 of an edition with 3 unlocked days: 30 empty slots.
    ctrl().BuildTabSlots(22, 3);
    EXPECT_EQ((*ctrl().GetTabSlots(22, 3))[0].key, 0);
    EXPECT_FALSE(ctrl().TabHasClaimable(22, 5));
    EXPECT_EQ(ctrl().GetTabSlots(22, 5), nullptr);

    // Kind 10 with target 5: values 0 and 6 are in progress, 1 to 5 claimable.
    struct Row
    {
        int32_t value, state;
    };
    for (const Row& r : {Row{0, 0}, Row{1, 1}, Row{5, 1}, Row{6, 0}})
    {
        ctrl().SetCounter(18, r.value);
        Win90Task task = Win90Task::New();
        task.key = 2310;
        task.kind = 10;
        task.values[1] = 5;
        ctrl().EvaluateTask(task, true);
        EXPECT_EQ(task.state, r.state) << r.value;
    }
    Win90Task empty = Win90Task::New();
    ctrl().EvaluateTask(empty, true);
    EXPECT_EQ(empty.state, -2);

    // A claim: odd positive codes only, one at a time; the reply marks it claimed.
    TakeSentPairs();
    ctrl().OnTaskButton(2301 * 10 + 2);
    ctrl().OnTaskButton(2301 * 10 + 1);
    ctrl().OnTaskButton(2300 * 10 + 1);
    EXPECT_EQ(TakeSentPairs(), Lines{"15,4"});
    EXPECT_EQ(Sent(15, 4), (Bytes{23, 0, 0, 1, 1}));
    ctrl().OnTaskClaimed();
    EXPECT_EQ(ctrl().GetTaskByKey(2301).state, 2);
    EXPECT_EQ(ctrl().GetPendingClaimKey(), 0);
    // An unkeyed claim reply changes nothing; a failed one clears the claim.
    ctrl().ClearClaimState();
    ctrl().OnTaskClaimed();
    ctrl().SendStageClaim();
    EXPECT_EQ(Sent(15, 4, 2), (Bytes{22, 0}));
}

TEST_F(DayTaskTest, ConditionCacheKeysAndPendingQueries)
{
    Win90ConditionCache& cache = ctrl().GetCache();
    RoleRecord lead = NewRecord<RoleRecord>();
    lead.roleId = 1;
    lead.level = 12;
    PlayerData::Instance()->SetRoleCapacity(2);
    PlayerData::Instance()->SetRole(0, lead, false);
    PlayerData::Instance()->SetRole(1, lead, false);
    // Kind 6 under key 6 whatever the target; kind 1 of target 0 is 0.
    EXPECT_EQ(cache.GetPlayerValue(6, 40).value, 12);
    CondValue v;
    EXPECT_TRUE(cache.TryGet(6, v));
    EXPECT_EQ(cache.GetPlayerValue(1, 0).value, 0);
    // Kind 10: asked while unknown, then read.
    TakeSentPairs();
    EXPECT_TRUE(cache.GetPlayerValue(10, 5).IsUnresolved());
    EXPECT_EQ(TakeSentPairs(), Lines{"15,101"});
    ctrl().SetCounter(18, 7);
    EXPECT_EQ(cache.GetPlayerValue(10, 5).value, 7);
    EXPECT_EQ(cache.GetPlayerValue(10, 5).tag, 10);
    EXPECT_TRUE(TakeSentPairs().empty());
    // Counts without refresh were never stored.
    EXPECT_TRUE(cache.GetCount(18, 2, false).IsUnresolved());
    EXPECT_EQ(cache.GetCount(21, 10, true).value, 1);
    // Kind 16: ids 5 and 9 pending; a reply of 9 stores it and asks 5 again.
    TakeCalls();
    cache.GetQueried(16, 2, 5, true);
    cache.GetQueried(16, 2, 9, true);
    cache.GetQueried(16, 4, 8, true);
    EXPECT_EQ(cache.Pending(), (std::vector<uint8_t>{5, 9}));
    cache.OnQueryReply(2, false, 9, 3);
    EXPECT_TRUE(ctrl().IsBusy());
    cache.OnQueryReply(2, true, 9, 3);
    EXPECT_EQ(cache.Pending(), std::vector<uint8_t>{5});
    EXPECT_EQ(cache.GetQueried(16, 2, 9, false).value, 3);
    EXPECT_EQ(cache.GetQueried(16, 2, 9, false).tag, 9);
    EXPECT_EQ(TakeCalls(), (Lines{"Mod4Sub106Ctrl.QueryOne114(5)", "Mod4Sub106Ctrl.QueryOne114(9)", "Mod4Sub106Ctrl.QueryOne114(5)"}));
}

class BoutTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win110Ctrl::Release();
        // Entry 19's time-window row 5: 08:00-10:00 (flag 61) and 14:30-15:00 (flag 62).
        Ref<Array<TimeWindowRow>> windows = Array<TimeWindowRow>::New(1);
        (*windows)[0] = NewRecord<TimeWindowRow>();
        (*windows)[0].keyWord = 5u << 16;
        const uint8_t records[] = {8, 0, 10, 0, 14, 30, 15, 0};
        for (int32_t i = 0; i < 8; ++i)
            (*(*windows)[0].records)[i] = records[i];
        ConfigTables::BuildTimeWindowTable(windows);
        FeatureListOf(9, {{10, 0, 1, 0}, {20, 0, 0, 0}, {20, 0, 3, 0}});
        FeatureRowOf(19, 5, 9, {1, 2, 0, 61, 62, 63});
    }
    void TearDown() override
    {
        // The bout's routines see it end and finish within a second; an outcome marker's routine
        // ends with its 3 seconds.
        Win110Ctrl::Instance()->GetBout()->running = false;
        for (int32_t f = 0; f < 40; ++f)
            BehaviourTest::Frame(0.1);
        Win110Ctrl::Release();
        FeatureTest::TearDown();
    }
    void Load() { Win110Ctrl::Instance()->OnEntryLoaded(true, Entry(19)); }
};

TEST_F(BoutTest, DailyWindowsIncludeTheirEndsAndSkipFlaggedOnes)
{
    Load();
    Win110Ctrl* c = Win110Ctrl::Instance();
    ASSERT_TRUE(c->IsLoaded());
    EXPECT_EQ(c->GetDailyWindows().size(), 2u);
    EXPECT_EQ(c->GetGoal(), 20u);
    EXPECT_EQ(c->GetStages().size(), 2u);
    struct Row
    {
        int32_t h, m, s;
        bool inside;
    };
    for (const Row& r : {Row{7, 59, 59, false}, Row{8, 0, 0, true}, Row{10, 0, 0, true}, Row{10, 0, 1, false}, Row{14, 45, 0, true}})
    {
        Clock(2026, 3, 15, r.h, r.m, r.s);
        EXPECT_EQ(c->IsInDailyWindow(), r.inside) << r.h << ":" << r.m << ":" << r.s;
    }
    PlayerData::Instance()->SetFlag(61);
    Clock(2026, 3, 15, 9, 0, 0);
    EXPECT_FALSE(c->IsInDailyWindow());
    PlayerData::Instance()->SetFlag(62);
    Clock(2026, 3, 15, 14, 45, 0);
    EXPECT_FALSE(c->IsInDailyWindow());
    EXPECT_EQ(c->GetWindowTexts()[1]->ToUtf8(), "14:30-15:00");
}

TEST_F(BoutTest, TapsRaiseTheScoreAndDrawOutcomesFromHalfTheGoal)
{
    Load();
    Win110Bout& bout = *Win110Ctrl::Instance()->GetBout();
    bout.Start();
    // Ten taps add one each without drawing.
    for (int32_t i = 0; i < 10; ++i)
        bout.Tap();
    EXPECT_EQ(bout.GetScore(), 10);
    // Roll 80 (penalty) at 10: 7, and the tap adds nothing; taps add nothing under the outcome...
    bout.rolls = {80};
    bout.Tap();
    EXPECT_EQ(bout.GetScore(), 7);
    EXPECT_EQ(bout.outcome, Win110Bout::kPenalty);
    // ... until it ends 3 s later; then taps add one and drawing resumes at 10.
    for (int32_t f = 0; f < 40; ++f)
        BehaviourTest::Frame(0.1);
    EXPECT_EQ(bout.outcome, Win110Bout::kNone);
    bout.Tap();
    bout.Tap();
    bout.Tap();
    EXPECT_EQ(bout.GetScore(), 10);
    bout.rolls = {60};
    bout.Tap();
    EXPECT_EQ(bout.GetScore(), 12);
    // The goal ends the bout and reports the score.
    for (int32_t i = 0; i < 4; ++i)
        bout.Tap();
    EXPECT_FALSE(bout.running);
    EXPECT_EQ(Sent(15, 4), (Bytes{19, 0, 20}));
    // A penalty at a score below 3 stops at 0.
    bout.score = 2;
    bout.outcome = Win110Bout::kNone;
    bout.DrawOutcomeWithRoll(75);
    EXPECT_EQ(bout.GetScore(), 0);
}

TEST_F(BoutTest, TheCountdownEndsTheBoutAndAutoModeReportsTheGoal)
{
    // Goal 300.
    (*featureLists[0].tiers)[2].threshold = 300;
    ConfigTables::BuildValueListTable(GameTest::ArrayOf(featureLists));
    Load();
    Win110Bout& bout = *Win110Ctrl::Instance()->GetBout();
    bout.autoMode = true;
    bout.rolls = std::vector<int32_t>(400, 1);
    bout.Start();
    // Thirty one-second waits; the frames' clock rounds, so a few frames more.
    for (int32_t f = 0; f < 400 && bout.running; ++f)
        BehaviourTest::Frame(0.1);
    EXPECT_FALSE(bout.running);
    // The goal above a byte's range: the most a byte holds.
    EXPECT_EQ(Sent(15, 4), (Bytes{19, 0, 255}));
    EXPECT_EQ(Win110Ctrl::Instance()->GetProgressFraction() <= 1.0f, true);
}

class TimedRewardTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win112Ctrl::Release();
        MainWindow::Release();
        UseTexts({220009});
        // Feature 21; entry requirement row 70.
        UseTimedRewardFeature();
        FeatureRowOf(70, 9, 0, {40, 0, 0, 4, 10, 0, 95, 2});
    }
    void TearDown() override
    {
        Win112Ctrl::Release();
        MainWindow::Release();
        FeatureTest::TearDown();
    }
    static Win112Ctrl& ctrl() { return *Win112Ctrl::Instance(); }
};

TEST_F(TimedRewardTest, CardsFollowTheCountedSecondsAndTheLuckyMask)
{
    ctrl().Reload();
    EXPECT_EQ(Sent(15, 24, 1), Bytes{1});
    EXPECT_EQ(Sent(15, 24, 2), Bytes{2});
    ctrl().OnCardStatus(0, 0);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(ctrl().GetCard(i)->state, 0) << i;
    EXPECT_TRUE(ctrl().GetCard(0)->isCurrent);
    EXPECT_EQ(ctrl().GetCard(0)->remaining, 60);
    EXPECT_FALSE(ctrl().GetCard(1)->isCurrent);
    EXPECT_FALSE(ctrl().HasNotice());
    // Beyond a card's time: ready.
    ctrl().OnCardStatus(400, 0);
    EXPECT_EQ(ctrl().GetCard(1)->state, 1);
    EXPECT_TRUE(ctrl().anyReady);
    EXPECT_TRUE(ctrl().HasNotice());
    EXPECT_TRUE(ctrl().GetCard(2)->isCurrent);
    // All claimed with bits 1 and 3: two lucky cards, the third prize, kind 6.
    for (int32_t flag = 81; flag <= 85; ++flag)
        PlayerData::Instance()->SetFlag(flag);
    ctrl().OnCardStatus(0, 0b101);
    EXPECT_EQ(ctrl().GetCard(0)->state, 2);
    EXPECT_EQ(ctrl().GetCard(1)->state, 3);
    EXPECT_EQ(ctrl().luckyCount, 2);
    EXPECT_EQ(ctrl().GetCurrentPrize()->name->ToUtf8(), GameText::GetText(502)->ToUtf8());
    EXPECT_EQ(ctrl().prizeKind, 6);
    ctrl().OnCardStatus(0, 0);
    EXPECT_EQ(ctrl().prizeKind, 8);
    EXPECT_EQ(ctrl().GetCurrentPrize()->GetItemId(), 41);
}

TEST_F(TimedRewardTest, TheCurrentCountdownAsksOnceAndTheHudFollows)
{
    ctrl().Reload();
    Clock(2026, 3, 15, 12, 0, 0);
    ctrl().OnCardStatus(55, 0);
    TakeSentPairs();
    // Five seconds left; the clock passes them: one pair of status requests, then none.
    Clock(2026, 3, 15, 12, 0, 4);
    ctrl().TickCards();
    EXPECT_TRUE(TakeSentPairs().empty());
    Clock(2026, 3, 15, 12, 0, 10);
    ctrl().TickCards();
    ctrl().TickCards();
    EXPECT_EQ(TakeSentPairs(), (Lines{"15,24", "15,24"}));
    EXPECT_EQ(ctrl().hudSeconds, -5);
    // The main window: the countdown label shows 0:00 once passed.
    LoadWindow(2);
    MainWindow::Instance()->hasTimedRewardHud = true;
    TakeCalls();
    ctrl().UpdateHud();
    EXPECT_EQ(TakeCalls(), (Lines{"MainWindow.SetTimedRewardHud(false, true, false)", "MainWindow.SetTimedRewardCountdown(\"0:00\")"}));
    // The special reward: counts only while open.
    ctrl().OnSpecialStatus(600, 4);
    EXPECT_EQ(ctrl().specialState, 0);
    ActivePackageRef entry = Entry(70, 4, 0, DateTime::New(2026, 3, 10), DateTime::New(2026, 3, 20));
    ctrl().OnEntryLoaded(true, entry);
    EXPECT_TRUE(ctrl().GetSpecial()->open);
    EXPECT_FALSE(ctrl().GetSpecial()->running);
    ctrl().OnSpecialStatus(10, 4);
    EXPECT_EQ(ctrl().specialState, 1);
    EXPECT_EQ(ctrl().GetSpecial()->count, 4);
    ctrl().OnSpecialStatus(10, 3);
    EXPECT_EQ(ctrl().specialState, 0);
    ctrl().OnSpecialStatus(600, 0);
    EXPECT_EQ(ctrl().specialState, 1);
    // Mode 3: the window from day bytes of the current year; a day the month lacks gives none.
    Ref<Array<TimeWindowRow>> windows = Array<TimeWindowRow>::New(1);
    (*windows)[0] = NewRecord<TimeWindowRow>();
    (*windows)[0].keyWord = 9u << 16;
    (*(*windows)[0].records)[0] = 5;
    (*(*windows)[0].records)[1] = 31;
    ConfigTables::BuildTimeWindowTable(windows);
    ActivePackageRef dated = Entry(70, 3, 0, DateTime::New(2020, 3, 1), DateTime::New(2020, 4, 1));
    ctrl().OnEntryLoaded(true, dated);
    EXPECT_FALSE(ctrl().GetSpecial()->open);
    (*(*windows)[0].records)[1] = 30;
    ConfigTables::BuildTimeWindowTable(windows);
    ctrl().OnEntryLoaded(true, dated);
    EXPECT_TRUE(ctrl().GetSpecial()->open);
    Clock(2026, 3, 5, 5, 59, 59);
    ctrl().OnEntryLoaded(true, dated);
    EXPECT_FALSE(ctrl().GetSpecial()->open);
    // Claims.
    ctrl().ClaimCard(3);
    EXPECT_EQ(Sent(15, 4), (Bytes{20, 0, 3}));
}

// The entry list hands its entry and claim answers to the features that installed them.
TEST_F(FeatureTest, EntryListAnswersReachTheirFeatures)
{
    Win110Ctrl::InstallHooks();
    Win112Ctrl::InstallHooks();
    Win90Ctrl::InstallHooks();
    Mod15Sub3Ctrl::InstallHooks();
    Mod10Ctrl::InstallHooks();
    RecordingBoutWindow boutWindow;
    TakeSentPairs();
    TakeCalls();
    Deliver(15, 3, ByteWriter().U8(1).U16(19));
    EXPECT_EQ(TakeCalls(), Lines{"Win110View.OnEntered()"});
    Deliver(15, 4, ByteWriter().U8(1).U16(19).U8(4));
    EXPECT_EQ(Win110Ctrl::Instance()->GetResult(), 4);
    // The card claim's two bytes are read; the calendar's answers and the special claim reload their
    // entries; a group activity reloads the group.
    Deliver(15, 4, ByteWriter().U8(1).U16(20).U8(2).U8(1));
    Deliver(15, 3, ByteWriter().U8(1).U16(1));
    Deliver(15, 4, ByteWriter().U8(1).U16(21));
    PlayerData::Instance()->SetGroupId(5);
    Deliver(15, 4, ByteWriter().U8(1).U16(34));
    EXPECT_EQ(Sent(15, 2, 1), (Bytes{1, 0}));
    EXPECT_EQ(Sent(15, 2, 2), (Bytes{21, 0}));
    EXPECT_EQ(Sent(10, 11), Bytes{});
    // A bought make-up reloads the calendar, whose entry load is still waiting.
    const size_t waiting = Mod15Sub1Ctrl::Instance()->PendingLoadCount();
    Deliver(3, 31, ByteWriter().U8(1).U8(9).U16(0).U8(3).U32(50));
    EXPECT_EQ(Mod15Sub1Ctrl::Instance()->PendingLoadCount(), waiting + 1);
    for (const std::string& call : TakeCalls())
        EXPECT_EQ(call.find("Mod15Sub1Ctrl.OnSub"), std::string::npos) << call;
    // The day tasks: a task claim ends the open claim; a refusal clears it while window 90 shows.
    LoadWindow(90);
    Win90Ctrl::Instance()->SendTaskClaim(2312);
    Deliver(15, 4, ByteWriter().U8(1).U16(68));
    EXPECT_EQ(Win90Ctrl::Instance()->GetPendingClaimKey(), 0);
    Win90Ctrl::Instance()->SendTaskClaim(2312);
    Deliver(15, 4, ByteWriter().U8(3).U16(68));
    EXPECT_EQ(Win90Ctrl::Instance()->GetPendingClaimKey(), 0);
    // The bout's entry answers the entry list's availability test of its daily windows.
    EXPECT_TRUE(ActivePackage::DailyWindowTest());
    Win110Ctrl::Release();
    Win90Ctrl::Release();
    Win112Ctrl::Release();
}

// Checkers 12000 and 13000 ask the module-4 cache: a pair with uses left, a 16-bit value.
TEST_F(FeatureTest, TheCacheBadgesAskTheModule4Cache)
{
    Mod4Sub106Ctrl::Release();
    BadgeCheckerRegistry::ResetForTests();
    FeatureQueries::InstallBadgeSources();
    BadgeChecker* pair = BadgeCheckerRegistry::Get(12000, 32);
    pair->Check(nullptr);
    EXPECT_FALSE(pair->HasBadge());
    Deliver(4, 106, ByteWriter().U8(1).U8(32).U8(1).U8(3));
    EXPECT_TRUE(pair->HasBadge());
    // Used up: no badge.
    Deliver(4, 106, ByteWriter().U8(1).U8(32).U8(3).U8(3));
    pair->Check(nullptr);
    EXPECT_FALSE(pair->HasBadge());
    BadgeChecker* value = BadgeCheckerRegistry::Get(13000, 73);
    value->Check(nullptr);
    Deliver(4, 114, ByteWriter().U8(1).U8(73).U16(65535));
    EXPECT_TRUE(value->HasBadge()) << "any 16-bit value but 0";
    GetBadgeSources() = BadgeSources{};
    BadgeCheckerRegistry::ResetForTests();
    Mod4Sub106Ctrl::Release();
}
} // namespace
} // namespace Game
