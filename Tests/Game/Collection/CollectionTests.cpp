// The collection of window 127 over real tables: levels from experience, collection points of the
// owned entries, missing set members, the reply steps and what the role detail reads of it.
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Game;
using StoreTest::Rows;

namespace
{
class CollectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigTables::ResetForTests();
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
        Win127Ctrl::ResetForTests();
        Win127Ctrl::InstallHooks();
        // Entry 1 (flag 501, role 11): needs 10, 20, 30, 40 and gives 1, 2, 3, 4 points; entry 2
        // (flag 502) the same with sort key 0; entry 3 (flag 503) is never owned.
        ConfigTables::BuildWin127Table(Rows<Win127Row>("Win127Row", R"([
            {"id":1,"value1":5,"flagId":501,"roleId":11,"stages":[{"points":10,"count":1},{"points":20,"count":2},
                                                                 {"points":30,"count":3},{"points":40,"count":4}]},
            {"id":2,"value1":0,"flagId":502,"roleId":12,"stages":[{"points":10,"count":1},{"points":20,"count":2},
                                                                 {"points":30,"count":3},{"points":40,"count":4}]},
            {"id":3,"value1":9,"flagId":503,"stages":[{"points":1,"count":50},{},{},{}]}])"));
        ConfigTables::BuildWin127DetailTable(Rows<Win127AttrRow>("Win127AttrRow", R"([
            {"id":7,"values":[1,2,3,0,0],"roleGroup":10},{"id":8,"values":[3,0,0,0,0],"roleGroup":1}])"));
        ctrl = Win127Ctrl::Instance();
        player = PlayerData::Instance();
    }
    void TearDown() override
    {
        Win127Ctrl::ResetForTests();
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
        ConfigTables::Hooks() = TableHooks();
        ConfigTables::ResetForTests();
    }
    Win127Ctrl* ctrl = nullptr;
    PlayerData* player = nullptr;
};

TEST_F(CollectionTest, LevelsComeFromExperienceAndPassAtExactlyTheNeed)
{
    struct LevelCase
    {
        uint16_t value;
        uint8_t level;
        uint16_t progress, need;
    };
    const LevelCase cases[] = {{0, 0, 0, 10}, {9, 0, 9, 10}, {10, 1, 0, 20}, {35, 2, 5, 30}, {99, 3, 39, 40},
                               {100, 4, 40, 40}, {65535, 4, 40, 40}};
    for (const LevelCase& c : cases)
    {
        uint8_t level = 99;
        uint16_t progress = 0, need = 0;
        ASSERT_TRUE(Win127Ctrl::ComputeLevel(1, c.value, level, progress, need)) << c.value;
        EXPECT_EQ(level, c.level) << c.value;
        EXPECT_EQ(progress, c.progress) << c.value;
        EXPECT_EQ(need, c.need) << c.value;
    }
    uint8_t level = 0;
    uint16_t progress = 0, need = 0;
    EXPECT_FALSE(Win127Ctrl::ComputeLevel(4, 10, level, progress, need)); // no such entry
    EXPECT_EQ(Win127Ctrl::GetMaxValue(1), 100);
    Win127Ctrl::SetEntryValue(4, 77); // absent: nothing stored
    EXPECT_EQ(Win127Ctrl::GetEntryValue(4), 0);
}

TEST_F(CollectionTest, PointsCountOwnedEntriesOnlyAndReachThePlayerState)
{
    Win127Ctrl::SetEntryValue(1, 35); // level 2: 1 + 2 points
    Win127Ctrl::SetEntryValue(2, 100); // level 4: 10 points, but not owned yet
    Win127Ctrl::SetEntryValue(3, 5);   // level 1 of a never-owned entry
    player->SetFlag(501);
    EXPECT_EQ(Win127Ctrl::CountMarkedEntries(), 3);
    player->SetFlag(502);
    EXPECT_EQ(PlayerData::Hooks().CountMarkedEntries(), 13);
    EXPECT_TRUE(PlayerData::Hooks().IsEntryOpen(2));
    EXPECT_FALSE(PlayerData::Hooks().IsEntryOpen(3));
    EXPECT_EQ(PlayerData::Hooks().GetEntryTier(1), 2);
    EXPECT_EQ(PlayerData::Hooks().GetEntryTier(9), 0);

    // Reset forgets the experience.
    ctrl->Reset();
    EXPECT_EQ(Win127Ctrl::CountMarkedEntries(), 0);
    EXPECT_FALSE(Win127Ctrl::IsInitialised());
}

TEST_F(CollectionTest, OwnedEntriesAndMissingMembersAfterLoginAndUnlocks)
{
    RecordingGameUi ui;
    player->SetFlag(502);
    ctrl->InitFromTables();
    EXPECT_TRUE(Win127Ctrl::IsInitialised());
    EXPECT_EQ(ctrl->OwnedEntries(), std::vector<uint8_t>{2});
    EXPECT_EQ(ctrl->GetMissingMembers(7), (std::vector<uint16_t>{1, 3}));
    EXPECT_FALSE(ctrl->IsSetComplete(8));

    // Unlocking entry 1: a message, sorted in by sort key (entry 2 has key 0, entry 1 key 5), and
    // the window's catalogue shown again, its card no longer locked.
    ui.windows[127] = System::Ref<System::Object>(ctrl);
    ReplySink::Take();
    ctrl->OnEntryUnlocked(1);
    EXPECT_EQ(ctrl->OwnedEntries(), (std::vector<uint8_t>{2, 1}));
    EXPECT_EQ(ui.messages.size(), 1u);
    const std::vector<ReplyCall> calls = ReplySink::Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ToString(), "Win127View.RefreshEntries()");
    ui.windows.erase(127);
    EXPECT_EQ(ctrl->AddOwnedEntry(1), 1); // already there
    EXPECT_EQ(ctrl->AddOwnedEntry(9), -1); // absent
    EXPECT_EQ(ctrl->GetMissingMembers(7), std::vector<uint16_t>{3});
    // The last missing member completes both sets.
    ctrl->RemoveFromMissing(3);
    EXPECT_TRUE(ctrl->IsSetComplete(7));
    EXPECT_TRUE(ctrl->IsSetComplete(8));
    ctrl->OnEntryUnlocked(9); // absent: nothing
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(CollectionTest, ValueRepliesSlotsAndPlacedSets)
{
    RecordingGameUi ui;
    // Without a pending feed the value is stored but nothing is announced.
    EXPECT_FALSE(ctrl->OnValuesUpdated({{1, 5}}));
    EXPECT_EQ(Win127Ctrl::GetEntryValue(1), 5);
    EXPECT_TRUE(ui.messages.empty());
    ctrl->AddPendingFeeds(3);
    EXPECT_FALSE(ctrl->OnValuesUpdated({{1, 8}})); // points gained, same level
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ctrl->PendingFeeds(), 2);
    EXPECT_TRUE(ctrl->OnValuesUpdated({{1, 12}})); // level 1 reached: no points message
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(ctrl->OnValuesUpdated({{1, 12}})); // not raised: nothing, the feed stays pending
    EXPECT_EQ(ctrl->PendingFeeds(), 1);

    const uint8_t sets[3] = {7, 0, 8};
    ctrl->OnSlotsUpdated(1, sets);
    EXPECT_EQ(ctrl->GetSlotOfSet(7), 0);
    EXPECT_EQ(ctrl->GetSlotOfSet(9), -1);
    EXPECT_EQ(ui.messages.size(), 2u); // the set placed in slot 1 is named
    ctrl->OnSlotsUpdated(2, sets);  // slot 2 is empty: no message
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(PlayerData::Hooks().CollectedEntries(), (std::vector<uint8_t>{7, 0, 8}));
    ctrl->OnSlotReply();
    EXPECT_EQ(ui.messages.size(), 3u);

    EXPECT_TRUE(ctrl->IsSlotUnlocked(0));
    EXPECT_FALSE(ctrl->IsSlotUnlocked(1));
    player->SetFlag(142);
    EXPECT_TRUE(ctrl->IsSlotUnlocked(1));
    EXPECT_FALSE(ctrl->IsSlotUnlocked(3));
}

TEST_F(CollectionTest, TheEntryTableCountsItsRowsInTheController)
{
    const int32_t before = ctrl->RowCount;
    ConfigTables::BuildWin127Table(Rows<Win127Row>("Win127Row", R"([{"id":1},{"id":1},{"id":0}])"));
    EXPECT_EQ(ctrl->RowCount - before, 2);
}
} // namespace

namespace
{
// Hands the collection reply handler a payload.
void CollectionReply(std::vector<uint8_t> bytes)
{
    NetMessage m;
    m.Main = 3;
    m.Sub = 70;
    m.Payload.Data = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), m.Payload.Data->Data());
    m.Payload.Length = static_cast<int32_t>(bytes.size());
    NetManager::OnMsg_3_70(m);
}
} // namespace

// The reply handler reads the kind byte and the fields of each kind (values little-endian) and
// runs the controller's step; unknown kinds and the error kind change nothing.
TEST_F(CollectionTest, TheReplyHandlerRunsTheStepOfEachKind)
{
    RecordingGameUi ui;
    ctrl->InitFromTables();
    CollectionReply({1, 1}); // entry 1 unlocked
    EXPECT_EQ(ctrl->OwnedEntries(), std::vector<uint8_t>{1});
    EXPECT_EQ(ui.messages.size(), 1u);

    CollectionReply({2, 2, 1, 35, 0, 2, 0x2C, 0x01}); // entry 1 → 35, entry 2 → 300
    EXPECT_EQ(Win127Ctrl::GetEntryValue(1), 35);
    EXPECT_EQ(Win127Ctrl::GetEntryValue(2), 300);

    CollectionReply({3, 1, 7, 0, 8});
    EXPECT_EQ(PlayerData::Hooks().CollectedEntries(), (std::vector<uint8_t>{7, 0, 8}));
    EXPECT_EQ(ui.messages.size(), 2u); // the set placed in slot 1 is named
    CollectionReply({4, 0});
    EXPECT_EQ(ui.messages.size(), 3u);

    CollectionReply({255, 3});
    CollectionReply({0});
    CollectionReply({9, 1});
    EXPECT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ctrl->OwnedEntries(), std::vector<uint8_t>{1});
    EXPECT_EQ(Win127Ctrl::GetEntryValue(1), 35);
}
