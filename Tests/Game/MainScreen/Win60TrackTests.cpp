// Window 60's tracks: rows by kind and difficulty, the shared progress group of kinds 4-6, the
// attempts left, the difficulty locks, and the open state and schedule text of a package.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Win60HelperCtrl.h"
#include "Game/Module15Lists/ActivePackage.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Game/MainScreen/MainScreenTestStart.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
ActivityRow TrackRow(int32_t id, uint8_t kind, uint8_t difficulty)
{
    ActivityRow row = NewRecord<ActivityRow>();
    row.id = id;
    row.kind = kind;
    row.index = difficulty;
    row.nameTextId = 900 + kind;
    row.troopId = 10;
    row.dailyLimit = 3;
    row.counterId = 1;
    return row;
}

class Win60TrackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartMainScreenTest();
        auto texts = ConfigTables::TextTable::New();
        for (int32_t id = 21416; id <= 21422; ++id)
            texts->Add(id, String::New("D" + std::to_string(id - 21415)));
        texts->Add(21423, String::New("Open {0}"));
        texts->Add(230195, String::New("Clear the one before"));
        texts->Add(904, String::New("Track four"));
        ConfigTables::SetTextTable(texts);
        ConfigTables::SetServerTime(46000.5);
    }
    void TearDown() override
    {
        ReplySink::ResetSeams();
        PlayerData::Release();
        ConfigTables::ResetForTests();
    }
    using String = System::String;
    RecordingGameUi ui;
};

TEST_F(Win60TrackTest, RowsGoToTheTrackOfTheirKindOncePerDifficulty)
{
    Win60HelperCtrl* ctrl = Win60HelperCtrl::Instance();
    ASSERT_EQ(ctrl->GetTrack(7)->packageId, 53);
    EXPECT_EQ(ctrl->GetTrack(6)->cooldownDateIndex, 10);
    EXPECT_EQ(ctrl->GetTrack(3), nullptr);
    ctrl->AddRow(TrackRow(1, 4, 1));
    ActivityRow second = TrackRow(2, 4, 1);
    second.nameTextId = 0;
    ctrl->AddRow(second);
    ctrl->AddRow(TrackRow(3, 8, 1));
    ctrl->AddRow(TrackRow(4, 4, 2));
    const Win60Track* four = ctrl->GetTrack(4);
    EXPECT_EQ(four->rows.size(), 2u);
    EXPECT_EQ(four->GetRow(1)->id, 1) << "the second row of difficulty 1 is ignored";
    EXPECT_EQ(four->GetName()->ToUtf8(), "Track four");
    EXPECT_EQ(ctrl->GetTrack(5)->GetName()->get_Length(), 0) << "no difficulty 1: no name";
    EXPECT_EQ(ctrl->GetTrack(5)->GetRemainingAttempts(), 0);
    EXPECT_EQ(ctrl->GetTrack(5)->GetEnemyIcons()->GetLength(), 0);
}

TEST_F(Win60TrackTest, KindsFourToSixShareTheirTroopProgressAndSevenHasItsOwn)
{
    Win60HelperCtrl* ctrl = Win60HelperCtrl::Instance();
    for (uint8_t kind : {4, 5, 6, 7})
        ctrl->AddRow(TrackRow(kind, kind, 1));
    PlayerData::Instance()->SetKeyedEntryAt(0, KeyedEntry{1, 5});
    PlayerData::Instance()->SetKeyedEntryAt(1, KeyedEntry{2, 2});
    EXPECT_EQ(ctrl->GetTrack(4)->GetCurrentTroopId(), 14);
    EXPECT_EQ(ctrl->GetTrack(5)->GetCurrentTroopId(), 14);
    EXPECT_EQ(ctrl->GetTrack(6)->GetCurrentTroopId(), 14);
    EXPECT_EQ(ctrl->GetTrack(7)->GetCurrentTroopId(), 11);

    // The troop's members: a member without effect id gives role 0.
    BattleSetupRow troop = NewRecord<BattleSetupRow>();
    troop.id = 14;
    troop.slots = System::Array<BattleSetupSlot>::New(3);
    (*troop.slots)[0].marker = 3;
    (*troop.slots)[0].unitId = 70;
    (*troop.slots)[2].marker = 4;
    (*troop.slots)[2].unitId = 71;
    auto troops = System::Array<BattleSetupRow>::New(1);
    (*troops)[0] = troop;
    ConfigTables::BuildBattleEntryTable(troops);
    auto units = System::Array<BattleUnitRow>::New(2);
    (*units)[0] = NewRecord<BattleUnitRow>();
    (*units)[0].id = 70;
    (*units)[0].roleId = 300;
    (*units)[1] = NewRecord<BattleUnitRow>();
    (*units)[1].id = 71;
    (*units)[1].roleId = 301;
    ConfigTables::BuildBattleUnitTable(units);
    EXPECT_EQ(ctrl->GetTrack(6)->GetTroopRoleIds(), (std::vector<uint16_t>{300, 0, 301}));
}

TEST_F(Win60TrackTest, AttemptsLeftNeverGoBelowZero)
{
    struct Case
    {
        uint16_t counterId;
        uint8_t stepByte;
        uint8_t left;
    };
    // Counter 1 is the low half of step byte 0; counter 3000 lies beyond the table (255: none).
    const Case cases[] = {{1, 0x00, 3}, {1, 0x01, 2}, {1, 0x03, 0}, {1, 0x05, 0}, {3000, 0x00, 0}};
    for (const Case& c : cases)
    {
        Win60HelperCtrl::Release();
        Win60HelperCtrl* ctrl = Win60HelperCtrl::Instance();
        ActivityRow row = TrackRow(1, 4, 1);
        row.counterId = c.counterId;
        ctrl->AddRow(row);
        PlayerData::Instance()->SetStepByte(0, c.stepByte);
        EXPECT_EQ(ctrl->GetTrack(4)->GetRemainingAttempts(), c.left) << c.counterId << " " << int(c.stepByte);
    }
}

TEST_F(Win60TrackTest, DifficultiesUnlockByTheirFlagAndNeedThePreviousCleared)
{
    Win60Track& track = *Win60HelperCtrl::Instance()->GetTrack(5);
    ActivityRow one = TrackRow(1, 5, 1);
    one.clearedFlag = 11;
    ActivityRow two = TrackRow(2, 5, 2);
    two.prerequisiteFlag = 20;
    two.clearedFlag = 12;
    two.minLevel = 30;
    ActivityRow four = TrackRow(4, 5, 4);
    track.AddRow(one);
    track.AddRow(two);
    track.AddRow(four);
    EXPECT_TRUE(track.IsUnlocked(1));
    EXPECT_FALSE(track.IsUnlocked(2));
    EXPECT_TRUE(track.IsUnlocked(9)) << "a missing difficulty is not locked";
    EXPECT_EQ(track.GetRequiredLevel(2), 30);
    EXPECT_EQ(track.GetRequiredLevel(9), 0);
    EXPECT_FALSE(track.IsCleared(9));

    EXPECT_TRUE(track.CheckPreviousCleared(1));
    EXPECT_TRUE(track.CheckPreviousCleared(4)) << "difficulty 3 is missing";
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(track.CheckPreviousCleared(2));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Clear the one before");
    EXPECT_EQ(ui.messages[0].type, 7);
    PlayerData::Instance()->SetFlagB(1, 11);
    PlayerData::Instance()->SetFlagB(1, 20);
    EXPECT_TRUE(track.CheckPreviousCleared(2));
    EXPECT_TRUE(track.IsUnlocked(2));
}

TEST_F(Win60TrackTest, APackageOpensTheTrackWithinItsTimesAndGivesItsWeekdays)
{
    Win60Track& track = *Win60HelperCtrl::Instance()->GetTrack(4);
    const System::DateTime now = ConfigTables::GetServerTime();
    const System::DateTime later = now.AddHours(2);
    const System::DateTime earlier = now.AddHours(-2);
    struct Case
    {
        uint32_t timeMode;
        System::DateTime start, end;
        bool open;
    };
    const Case cases[] = {
        {0, later, later, true},   // not time-limited
        {1, now, later, true},     // starts now
        {1, earlier, now, false},  // ends now
        {1, later, later, false},  // not started
    };
    for (const Case& c : cases)
    {
        ActivePackage package(28);
        DateSlots record = NewRecord<DateSlots>();
        record.Date1 = c.start;
        record.Date2 = c.end;
        record.Value = c.timeMode;
        package.SetRecord(record);
        track.OnPackage(true, &package);
        EXPECT_EQ(track.IsOpen(), c.open) << c.timeMode;
        EXPECT_EQ(track.scheduleText->get_Length(), 0);
    }
    track.OnPackage(false, nullptr);
    EXPECT_FALSE(track.IsOpen());

    ActivePackage weekly(28);
    DateSlots record = NewRecord<DateSlots>();
    record.Value1 = 1;
    (*record.Slots)[0] = 0x14; // weekdays 3 and 5
    weekly.SetRecord(record);
    track.OnPackage(true, &weekly);
    EXPECT_TRUE(track.IsOpen());
    EXPECT_EQ(track.scheduleText->ToUtf8(), "Open D3, D5");
}

TEST_F(Win60TrackTest, TheActivityControllerAsksTheTracksThroughItsHooks)
{
    Win60HelperCtrl::InstallTrackHooks();
    Win60HelperCtrl* ctrl = Win60HelperCtrl::Instance();
    ctrl->AddRow(TrackRow(1, 6, 1));
    EXPECT_FALSE(Mod19Sub1Ctrl::IsTrackAvailable(6)) << "closed";
    ctrl->GetTrack(6)->open = true;
    EXPECT_TRUE(Mod19Sub1Ctrl::IsTrackAvailable(6));
    PlayerData::Instance()->SetStepByte(0, 0x03);
    EXPECT_FALSE(Mod19Sub1Ctrl::IsTrackAvailable(6)) << "no attempts left";
    EXPECT_FALSE(Mod19Sub1Ctrl::IsTrackAvailable(9));
    Mod19Sub1Ctrl::GetTrackHooks() = {};
}
} // namespace
} // namespace Game
