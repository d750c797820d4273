// The main screen's controllers on their own: the activity lists and availability, the expiry
// watch, the campaign's rules and sweep counts, the chest badge, the battle result's sums, tips and
// routing after a battle, and the chapter stages.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Game/Badges/BadgeSources.h"
#include "Game/MainScreen/ActivityNoticeCondition.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Mod5Sub11Ctrl.h"
#include "Game/MainScreen/StageWindows.h"
#include "Game/MainScreen/Win34Ctrl.h"
#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Game/MainScreen/MainScreenTestStart.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace Game
{
namespace
{
using Lines = std::vector<std::string>;

ActivityRow Activity(int32_t id, uint8_t kind, uint8_t index = 0, uint8_t channel = 0)
{
    ActivityRow row = NewRecord<ActivityRow>();
    row.id = id;
    row.kind = kind;
    row.index = index;
    row.channel = channel;
    row.dailyLimit = 3;
    row.counterId = uint16_t(id);
    return row;
}

void FillActivities(const std::vector<ActivityRow>& rows)
{
    ConfigTables::BuildActivityTable(GameTest::ArrayOf(rows));
}

std::vector<uint32_t> IdsOf(const Mod19Sub1Ctrl::IdList& list)
{
    std::vector<uint32_t> ids;
    for (uint32_t id : *list)
        ids.push_back(id);
    return ids;
}

uint8_t ChannelFive() { return 5; }

// The battle and the home scene as the result's routing sees them.
class FakeBattle final : public BattleScreenServices
{
public:
    uint8_t result = 1;
    BattleSwitches switches = BattleSwitches::Defaults();
    uint32_t stageKey = 0;
    uint8_t sceneMode = 3;
    Lines calls;
    bool IsBattleRunning() override { return running; }
    uint8_t GetBattleResult() override { return result; }
    BattleSwitches GetBattleSwitches() override { return switches; }
    uint32_t GetStageKey() override { return stageKey; }
    int32_t GetBattleKind() override { return 0; }
    void ForceEndBattle(uint8_t r, uint8_t kind) override { calls.push_back("ForceEnd " + std::to_string(r) + " " + std::to_string(kind)); }
    void StopSceneRoutine() override { calls.push_back("StopSceneRoutine"); }
    void RequestStageBattle(uint32_t key) override { calls.push_back("RequestStageBattle " + std::to_string(key)); }
    BattleUnitRecord BuildTeamFighter(uint8_t side, uint8_t slot, const RoleRecord& role) override
    {
        BattleUnitRecord r = BattleUnitRecord::Create();
        r.Side = side;
        r.Slot = slot;
        r.RoleId = role.roleId;
        return r;
    }
    uint8_t GetSceneMode() override { return sceneMode; }
    void RestorePreviousMode() override { calls.push_back("RestorePreviousMode"); }
    void ReleasePooledModels() override { calls.push_back("ReleasePooledModels"); }
    bool running = false;
};

class MainScreenCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartMainScreenTest();
        ConfigTables::SetTextTable(ConfigTables::TextTable::New());
        SetBattleScreenServices(&battle);
        Mod19Sub1Ctrl::SetChannelSource(&ChannelFive);
    }
    void TearDown() override
    {
        SetBattleScreenServices(nullptr);
        Mod19Sub1Ctrl::SetChannelSource(nullptr);
        Mod19Sub1Ctrl::GetTrackHooks() = {};
        ReplySink::ResetSeams();
        PlayerData::Release();
        ConfigTables::ResetForTests();
    }
    PlayerData* player() { return PlayerData::Instance(); }

    RecordingGameUi ui;
    FakeBattle battle;
};

TEST_F(MainScreenCtrlTest, TheActivityTableIsSortedIntoItsFiveListsOnce)
{
    // Ids 1 to the row count are visited: row 9 of a seven-row table is in no list.
    FillActivities({Activity(1, 1), Activity(2, 2, 1), Activity(3, 2, 2), Activity(4, 5), Activity(5, 10), Activity(6, 8),
                    Activity(7, 2, 1, 4), Activity(9, 3)});
    // Row 8 is not in the table, row 7 is for no client; a row of channel 5 is this client's.
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    EXPECT_EQ(IdsOf(activity->GetKind1Ids()), std::vector<uint32_t>{1});
    EXPECT_EQ(IdsOf(activity->GetKind2Ids()), (std::vector<uint32_t>{2, 3}));
    EXPECT_TRUE(IdsOf(activity->GetKind3Ids()).empty());
    EXPECT_EQ(IdsOf(activity->GetTrackIds()), std::vector<uint32_t>{4});
    EXPECT_EQ(IdsOf(activity->GetChapterIds()), std::vector<uint32_t>{5});
    EXPECT_TRUE(Mod19Sub1Ctrl::MatchesChannel(5));
    EXPECT_FALSE(Mod19Sub1Ctrl::MatchesChannel(6));
    EXPECT_FALSE(Mod19Sub1Ctrl::MatchesChannel(4));

    Mod19Sub1Ctrl::IdList list = System::List<uint32_t>::New();
    list->Add(99);
    activity->FillKind2Ids(5, list);
    EXPECT_EQ(IdsOf(list), std::vector<uint32_t>{99}) << "an index outside 0-3 leaves the list alone";
    activity->FillKind2Ids(2, list);
    EXPECT_EQ(IdsOf(list), std::vector<uint32_t>{3});
    activity->FillKind2Ids(0, list);
    EXPECT_EQ(IdsOf(list), (std::vector<uint32_t>{2, 3}));
}

TEST_F(MainScreenCtrlTest, AvailabilityFollowsLevelAndUsedAttempts)
{
    FillActivities({Activity(1, 1), Activity(2, 2)});
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    player()->SetStepByte(0, 0x21); // counter 1: used 1 today, 2 in the second half
    EXPECT_TRUE(activity->HasAvailable(1));
    EXPECT_EQ(Mod19Sub1Ctrl::GetUsedCount(1), 3);
    EXPECT_EQ(Mod19Sub1Ctrl::GetUsedCount(40), 0) << "a missing row counts nothing";
    player()->SetStepByte(0, 0x03);
    EXPECT_FALSE(activity->HasAvailable(1)) << "the daily limit of 3 is used up";
    EXPECT_TRUE(activity->HasAvailable(2));
    EXPECT_FALSE(activity->HasAvailable(3)) << "an empty list";
    EXPECT_FALSE(activity->HasAvailable(9));
    // The four tracks are one category: each asks window 60's tracks alike.
    for (int32_t category : {4, 5, 6, 7})
        EXPECT_FALSE(activity->HasAvailable(category));
    EXPECT_EQ(ReplySink::LinesOf("Win60HelperCtrl").size(), 4u);
}

TEST_F(MainScreenCtrlTest, TheActivityBadgesAskTheActivityController)
{
    ActivityNoticeCondition::InstallBadgeSources();
    BadgeCheckerRegistry::ResetForTests();
    FillActivities({Activity(1, 1)});
    BadgeChecker* tracks = BadgeCheckerRegistry::Get(9000, 0);
    bool reported = true;
    const BadgeCallback callback = System::Action<bool>::New([&](bool badge) { reported = badge; });
    tracks->Check(callback);
    EXPECT_FALSE(tracks->HasBadge());
    EXPECT_FALSE(reported);
    // An open track with attempts left, or one without: only the first shows the badge.
    std::map<uint8_t, bool> available{{6, false}};
    Mod19Sub1Ctrl::GetTrackHooks().isTrackAvailable = [&](uint8_t kind) { return available[kind]; };
    tracks->Check(callback);
    EXPECT_FALSE(reported);
    available[5] = true;
    tracks->Check(callback);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(tracks->HasBadge());
    // Categories 1 and 2 of the activity lists.
    BadgeChecker* kind1 = BadgeCheckerRegistry::Get(8000, 0);
    kind1->Check(nullptr);
    EXPECT_TRUE(kind1->HasBadge());
    BadgeChecker* kind2 = BadgeCheckerRegistry::Get(6000, 0);
    kind2->Check(nullptr);
    EXPECT_FALSE(kind2->HasBadge());
    BadgeCheckerRegistry::ResetForTests();
    GetBadgeSources() = BadgeSources{};
}

TEST_F(MainScreenCtrlTest, TheExpiryIsHandledOncePerActivity)
{
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    // No activity: nothing expires.
    activity->Update();
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(activity->IsExpired());
    EXPECT_FALSE(activity->IsTeamActivity());

    activity->SetActivityId(3);
    activity->SetEndTime(ConfigTables::GetServerTime().AddSeconds(-1));
    battle.running = true;
    activity->Update();
    activity->Update();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].minutes, 0);
    EXPECT_EQ(ui.dialogs[0].seconds, 15);
    EXPECT_EQ(battle.calls, Lines{"ForceEnd 2 2"});
    // Both buttons leave the activity.
    ui.dialogs[0].onButton0();
    ui.dialogs[0].onButton();
    EXPECT_EQ(battle.calls, (Lines{"ForceEnd 2 2", "StopSceneRoutine", "StopSceneRoutine"}));

    // A battle end of an expired activity shows no box of its own; the reset starts over.
    const size_t boxes = ui.dialogs.size();
    activity->OnActivityBattleEnd();
    EXPECT_TRUE(activity->battleEnded);
    EXPECT_EQ(ui.dialogs.size(), boxes);
    activity->Reset();
    EXPECT_FALSE(activity->IsActive());
    EXPECT_FALSE(activity->battleEnded);
    EXPECT_FALSE(activity->expiryHandled);
    EXPECT_EQ(activity->teamSlots, std::vector<uint8_t>(6, 255));
}

TEST_F(MainScreenCtrlTest, AnEmptyTeamBuildsNoFighters)
{
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    EXPECT_EQ(activity->BuildTeamFighters()->GetLength(), 0);
    // Roles 2 and 4 carry the other members' names; the others the builder's.
    for (int32_t i : {0, 2, 4})
        activity->teamRoles[size_t(i)].roleId = uint16_t(10 + i);
    activity->teamSlots = {0, 1, 2, 3, 4, 5};
    activity->teamMembers[0].name = System::String::New("Guan");
    activity->teamMembers[1].name = System::String::New("Zhang");
    const System::Ref<System::Array<BattleUnitRecord>> fighters = activity->BuildTeamFighters();
    ASSERT_EQ(fighters->GetLength(), 3);
    EXPECT_EQ((*fighters)[1].Slot, 2);
    EXPECT_EQ((*fighters)[1].Name->ToUtf8(), "Guan");
    EXPECT_EQ((*fighters)[2].Name->ToUtf8(), "Zhang");
}

TEST_F(MainScreenCtrlTest, SweepCountsByEnergyAndRequest)
{
    StageRow row = NewRecord<StageRow>();
    struct Case
    {
        int32_t energy, cost, requested, count;
    };
    for (const Case& c : std::vector<Case>{{25, 5, 255, 5},
                                           {25, 5, 3, 3},
                                           {200, 5, 255, 10},
                                           {200, 5, 12, 10},
                                           {30, 5, 12, 6},
                                           {3, 5, 2, 0},
                                           {0, 0, 255, 10},
                                           {0, 0, 4, 4}})
    {
        Mod4Sub110Ctrl::Instance()->value = uint8_t(c.energy);
        row.value5 = uint8_t(c.cost);
        EXPECT_EQ(Win36Ctrl::GetSweepCount(row, c.requested), c.count) << c.energy << " " << c.cost << " " << c.requested;
    }
    EXPECT_EQ(Win36Ctrl::MakeStageKey(1, 1, 1, 1), 101011u);
    EXPECT_EQ(Win36Ctrl::MakeChapterKey(1, 2), 102u);
}

TEST_F(MainScreenCtrlTest, StageRulesAndTheChestBadge)
{
    System::Ref<System::Array<StageRow>> stages = System::Array<StageRow>::New(2);
    (*stages)[0] = NewRecord<StageRow>();
    (*stages)[0].id = 101011;
    (*stages)[0].flagId = 30;
    (*stages)[1] = NewRecord<StageRow>();
    (*stages)[1].id = 101021;
    (*stages)[1].flagId2 = 30;
    ConfigTables::BuildStageTable(stages);
    EXPECT_TRUE(Win36Ctrl::IsStageUnlocked(101011)) << "no prerequisite";
    EXPECT_FALSE(Win36Ctrl::IsStageUnlocked(101021));
    EXPECT_FALSE(Win36Ctrl::IsStageUnlocked(999));
    EXPECT_FALSE(Win36Ctrl::CheckRowRequirement(101011));
    player()->SetFlagB(1, 30);
    EXPECT_TRUE(Win36Ctrl::IsStageUnlocked(101021));
    EXPECT_TRUE(Win36Ctrl::CheckRowRequirement(101011));
    EXPECT_FALSE(ConfigTables::IsStageOpened(101011)) << "a prerequisite of 0 does not open";
    EXPECT_TRUE(ConfigTables::IsStageOpened(101021));

    // Chapter 1-1 at two difficulties; its chest rows: the flags 60 and 61.
    System::Ref<System::Array<StageFlagsRow>> index = System::Array<StageFlagsRow>::New(1);
    (*index)[0] = NewRecord<StageFlagsRow>();
    (*index)[0].id = 2;
    (*index)[0].flag1 = 1;
    (*index)[0].flag2 = 1;
    (*index)[0].value6 = 2;
    ConfigTables::BuildStageIndexTable(index);
    System::Ref<System::Array<StageValueRow>> chests = System::Array<StageValueRow>::New(1);
    (*chests)[0] = NewRecord<StageValueRow>();
    (*chests)[0].id = 101;
    (*chests)[0].valuesB->Data()[0] = 60;
    (*chests)[0].valuesB->Data()[1] = 61;
    ConfigTables::BuildStageValueTable(chests);
    player()->SetStageStars(101001, 2, 3);
    player()->SetStageStars(101002, 3, 3);
    EXPECT_TRUE(Win36Ctrl::HasClaimableChest()) << "difficulty 2 is complete";
    player()->SetFlag(61);
    EXPECT_FALSE(Win36Ctrl::HasClaimableChest());
    // A tally of 0 of 0 counts as complete.
    player()->SetStageStars(101001, 0, 0);
    EXPECT_TRUE(Win36Ctrl::HasClaimableChest());
}

TEST_F(MainScreenCtrlTest, ResultSumsAndStars)
{
    Win34Ctrl* result = Win34Ctrl::Instance();
    std::vector<Win34RewardEntry> entries;
    for (auto [id, amount] : std::vector<std::pair<uint16_t, uint32_t>>{{6, 10}, {12, 5}, {7, 3}, {13, 4}, {16, 1}, {17, 2},
                                                                          {0, 9}, {5, 1}, {18, 2}, {9, 3}})
        entries.push_back(Win34RewardEntry{id, amount});
    result->SetResult(entries, 0);
    EXPECT_EQ(result->firstSum, 15);
    EXPECT_EQ(result->secondSum, 7);
    EXPECT_EQ(result->thirdSum, 3);
    EXPECT_EQ(result->GetMainSum(), 15);
    ASSERT_EQ(result->GetRewardCount(), 3);
    EXPECT_EQ(result->GetReward(0).itemId, 5);
    EXPECT_EQ(result->GetReward(3).itemId, 0) << "past the end: an all-zero entry";
    EXPECT_EQ(result->GetStarCount(), 1) << "no stage: one star";
    battle.stageKey = 101011;
    player()->SetStageStars(101011, 2, 3);
    result->SetResult({}, 0);
    EXPECT_EQ(result->GetStarCount(), 2);
    result->SetResult({}, 3);
    EXPECT_EQ(result->GetStarCount(), 3);
    EXPECT_EQ(result->GetMainSum(), 0);
}

TEST_F(MainScreenCtrlTest, TipsFollowTheRolesAndTheLevel)
{
    Win34Ctrl* result = Win34Ctrl::Instance();
    RoleRecord main = NewRecord<RoleRecord>();
    main.roleId = 1;
    main.level = 4;
    player()->SetRoleCapacity(8);
    player()->StoreRole(0, main, false);
    result->BuildTipsA();
    result->BuildTipsB();
    std::vector<uint32_t> a, b;
    for (int32_t i = 0; i < result->GetTipACount(); ++i)
        a.push_back(result->GetTipA(i).textId);
    for (int32_t i = 0; i < result->GetTipBCount(); ++i)
        b.push_back(result->GetTipB(i).textId);
    EXPECT_EQ(a, (std::vector<uint32_t>{56012, 56014}));
    EXPECT_EQ(b, std::vector<uint32_t>{20986});
    EXPECT_EQ(result->GetTipB(5).textId, 0u);

    RoleRecord other = main;
    other.roleId = 2;
    main.level = 30;
    player()->StoreRole(0, main, false);
    player()->StoreRole(1, other, false);
    result->BuildTipsA();
    result->BuildTipsB();
    EXPECT_EQ(result->GetTipACount(), 6);
    EXPECT_EQ(result->GetTipBCount(), 2);
    EXPECT_EQ(result->GetTipA(4).textId, 56015u);
}

TEST_F(MainScreenCtrlTest, TheBattleEndRoutesToTheResultTheActivityOrHome)
{
    Win34Ctrl* result = Win34Ctrl::Instance();
    struct Case
    {
        uint8_t result, switch1, switch2;
        bool opens;
        bool activityEnd;
    };
    for (const Case& c : std::vector<Case>{{1, 1, 0, true, false},
                                           {1, 3, 0, true, false},
                                           {1, 0, 1, false, false},
                                           {2, 1, 1, true, false},
                                           {2, 1, 2, false, true},
                                           {2, 1, 3, false, true},
                                           {2, 1, 9, false, false}})
    {
        SCOPED_TRACE(int(c.switch2));
        ui.Clear();
        battle.calls.clear();
        Mod19Sub1Ctrl::Release();
        battle.result = c.result;
        battle.switches.Switch1 = c.switch1;
        battle.switches.Switch2 = c.switch2;
        ui.shown.insert(11);
        result->OnBattleFinished();
        EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kReplaceTop, 34), c.opens ? 1 : 0);
        EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 0) + ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 11),
                  c.opens ? 0 : 1);
        EXPECT_EQ(battle.calls, c.opens ? Lines{} : Lines{"RestorePreviousMode"});
        EXPECT_EQ(Mod19Sub1Ctrl::Instance()->battleEnded, c.activityEnd);
        EXPECT_FALSE(result->openPending);
    }
    // The result's close: nothing more while window 34 is not shown; shown, back home and out of the
    // activity.
    battle.calls.clear();
    Win34Ctrl::ResetSceneState();
    EXPECT_EQ(battle.calls, Lines{"RestorePreviousMode"}) << "scene mode 3 is left";
    ui.shown.insert(34);
    battle.calls.clear();
    battle.sceneMode = 1;
    Win34Ctrl::ResetSceneState();
    EXPECT_EQ(battle.calls, Lines{"ReleasePooledModels"});
}

TEST_F(MainScreenCtrlTest, ChapterStagesFromTheActivityRows)
{
    std::vector<ActivityRow> rows;
    // Chapters 1 and 6: stage positions 1 and 2 of chapter 1, position 1 of chapter 6.
    for (auto [id, index, flag] : std::vector<std::tuple<int32_t, uint8_t, uint16_t>>{{1, 11, 300}, {2, 12, 301}, {3, 61, 302}})
    {
        ActivityRow row = Activity(id, 10, index);
        row.clearedFlag = flag;
        row.continueValue = id == 1 ? 1 : 0;
        rows.push_back(row);
    }
    rows.push_back(Activity(4, 9));
    FillActivities(rows);
    Mod5Sub11Ctrl* chapters = Mod5Sub11Ctrl::Instance();
    ASSERT_EQ(chapters->GetChapters()->Count(), 2);
    const System::Ref<StageChapter> first = chapters->GetChapter(1);
    EXPECT_EQ(first->queryId, 52);
    EXPECT_EQ(chapters->GetChapter(6)->queryId, 0);
    EXPECT_FALSE(chapters->GetChapter(2).Get());
    EXPECT_EQ(first->FirstUncleared()->id, 1);
    EXPECT_FALSE(chapters->CanContinue()) << "no stage entered yet";
    chapters->currentChapter = 1;
    chapters->currentPosition = 1;
    EXPECT_TRUE(chapters->CanContinue());
    first->SetAllCleared();
    EXPECT_EQ(first->FirstUncleared()->id, 2) << "all cleared: the last one";
    EXPECT_FALSE(first->HasAvailableStage());
    first->ClearAll();
    EXPECT_TRUE(first->HasAvailableStage());
    EXPECT_FALSE(ChapterStage::FromRow(Activity(7, 3))->id != 0) << "a row of another kind makes no stage";

    // A requirement is met by a formation place after the first only.
    const System::Ref<ChapterStage> stage = first->FindByPosition(2);
    RoleRecord role = NewRecord<RoleRecord>();
    role.roleId = 4;
    player()->SetRoleCapacity(8);
    player()->StoreRole(0, role, false);
    System::Ref<System::Array<FormationSlot>> slots = System::Array<FormationSlot>::New(6);
    for (FormationSlot& slot : *slots)
        slot.RoleIndex = 255;
    (*slots)[0].RoleIndex = 0;
    player()->SetFormation(player()->GetCurrentFormationIndex(), 0, slots);
    stage->requirementKind = 0;
    EXPECT_FALSE(stage->MeetsFormationRequirement());
    (*slots)[2].RoleIndex = 0;
    player()->SetFormation(player()->GetCurrentFormationIndex(), 0, slots);
    EXPECT_TRUE(stage->MeetsFormationRequirement());
}
} // namespace
} // namespace Game
