// The replies whose effects lie in features not built yet: each as a table of payloads with the
// calls they make on the declared controllers and views, and the messages they show.

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Win10Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Win34Ctrl.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module3/Mod3Sub50Ctrl.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Module3Panels/Win32Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Win36View.h"
#include "Game/Module4/Win85Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Game/Network/Replies/FeatureReplyRun.h"

namespace Game
{
namespace
{
using Tools::Bytes;
using Tools::ByteWriter;
using Lines = std::vector<std::string>;

class FeatureReplyTest : public FeatureReplyRun
{
};

// The module-3 feature controllers' replies are tested with them (Tests/Game/Module3, Module3Panels).

TEST_F(FeatureReplyTest, PricedEntriesBagOpeningsAndTally)
{
    Run({
        {3, 30, ByteWriter().U8(1).U8(3).U16(4).U8(5).U32(6).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).F64(1.5).U32(8),
         {"Mod3Sub30Ctrl.OnQueryReply([{3, 4, 5, 6, [1, 2, 3], [4, 5, 6], 7, 1.5, 8}])"}},
        {3, 31, ByteWriter().U8(2).U8(0xAB), {"Mod3Sub30Ctrl.OnUseReply(2, \"ab\")"}, {"7:T980069"}},
        {3, 32, ByteWriter().U8(3).U16(4).U8(5).U32(6), {"Mod3Sub30Ctrl.OnEntryUpdate(3, 4, 5, 6)"}},
        {3, 36, ByteWriter().U8(2), {}},
    });

    // The tally shows what matches the controller's mode.
    UseText(21272, "T21272(%112&0%, %112&1%)");
    UseText(28086, "T28086(%112&0%, %112&1%)");
    Win85Ctrl* tally = Win85Ctrl::Instance();
    tally->choice = 1;
    tally->limit = 5;
    tally->uses = 2;
    Deliver(3, 102, ByteWriter().U8(2).U8(1).U32(40));
    Deliver(3, 102, ByteWriter().U8(1).U8(1).U32(40));
    tally->choice = 0;
    Deliver(3, 102, ByteWriter().U8(1).U8(4).U32(40));
    Deliver(3, 102, ByteWriter().U8(2).U8(1).U32(40));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21272(3, 40)", "7:T28086(4, 40)"}));
}

TEST_F(FeatureReplyTest, RewardListByReason)
{
    System::Ref<System::Array<ItemRow>> items = System::Array<ItemRow>::New(1);
    (*items)[0] = NewRecord<ItemRow>();
    (*items)[0].id = 8;
    (*items)[0].nameTextId = 31000;
    ConfigTables::FillItemRows(items);
    UseTexts({31000, 20634, 20181, 28017});
    const Bytes one = ByteWriter().U8(1).U16(8).U32(3);
    auto reason = [&](uint8_t r) { return ByteWriter().U8(r).Raw(one).Data(); };
    Run({
        // Reason 1: the rewards kept for window 34 (its controller holds them).
        {3, 100, reason(1), {}},
        // Reason 2 while the module-19 activity is not active shows nothing and leaves the gate.
        {3, 100, reason(2), {}},
        {3, 100, reason(3), {}},
        // The draw, feed and hand-in controllers' own answers to reasons 11, 19 and 22 are tested with them.
        {3, 100, reason(11), {}},
        {3, 100, reason(14), {}},
        {3, 100, reason(17), {}, {"7:T28017"}},
        {3, 100, reason(18), {"Win88View.RefreshRows(1)"}, {}, {88}},
        {3, 100, reason(19), {}},
        {3, 100, reason(22), {}},
        {3, 100, reason(24), {}, {"7:T21481(T31000, 3)"}},
        {3, 100, reason(28), {"Win79View.Refresh()"}, {}, {79}},
        {3, 100, reason(29), {}, {}, {77}},
        {3, 100, reason(40), {}},
        // An empty list still presents and gates; reason 24 without an entry ends the message.
        {3, 100, ByteWriter().U8(5).U8(0), {}},
        {3, 100, ByteWriter().U8(24).U8(0), {}},
    });
    // Reason 29 while window 77 is shown refreshes the step feature, which leaves the window once
    // every step is done (none are known here).
    LoadWindow(77);
    ui.history = {{2, {}}, {77, {}}};
    Deliver(3, 100, reason(29));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 77), 1);
    // Reason 2, the activity result: as many stars as goals reached, the rewards kept for window 34.
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    activity->activityId = 1;
    activity->goalFlags[0] = 1;
    activity->goalFlags[2] = 2;
    Deliver(3, 100, reason(2));
    EXPECT_TRUE(TakeCalls().empty());
    ASSERT_EQ(Win34Ctrl::Instance()->GetRewardCount(), 1);
    EXPECT_EQ(Win34Ctrl::Instance()->GetReward(0).itemId, 8);
    EXPECT_EQ(Win34Ctrl::Instance()->GetStarCount(), 2);
    // The level-up notices wait for the main screen after most reasons, not after reason 3; the
    // notice of reason 40 is the chat's newest system line.
    Deliver(3, 100, reason(3));
    EXPECT_FALSE(Win10Ctrl::Instance()->WaitForMain);
    UseText(20881, "{0} x{1}");
    Deliver(3, 100, reason(40));
    EXPECT_TRUE(Win10Ctrl::Instance()->WaitForMain);
    EXPECT_EQ(ChatCtrl::Instance()->GetChannelMessage(6, 0).Text->ToUtf8(), "T31000 x3");
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 34), 1);
    EXPECT_EQ(Win34Ctrl::Instance()->GetStarCount(), 2);
    ASSERT_EQ(Win34Ctrl::Instance()->GetRewardCount(), 1);
    EXPECT_EQ(Win34Ctrl::Instance()->GetReward(0).itemId, 8);
}

TEST_F(FeatureReplyTest, ClaimsListedOneAfterTheOtherShowWhatEachGave)
{
    // Two chests opened one after the other, each a sword: the list still open shows both swords;
    // once it is closed, the next claim's list is its own.
    const Bytes sword = ByteWriter().U8(3).U8(1).U16(1001).U32(1).Data();
    const Bytes coins = ByteWriter().U8(3).U8(1).U16(3).U32(500).Data();
    Deliver(3, 100, sword);
    ASSERT_TRUE(UIManager::IsShown(ItemListPopupCtrl::kWindowId));
    Deliver(3, 100, sword);
    Deliver(3, 100, coins);
    const ItemListPopupCtrl* list = ItemListPopupCtrl::Instance();
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetEntry(0).amount + list->GetEntry(1).amount + list->GetEntry(2).amount, 1 + 1 + 500);
    UIManager::Close(ItemListPopupCtrl::kWindowId);
    Deliver(3, 100, coins);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->GetEntry(0).amount, 500);
    // One claim of two swords (pieces, whose cells show no count) lists a cell for each.
    System::Ref<System::Array<ItemRow>> items = System::Array<ItemRow>::New(1);
    (*items)[0] = NewRecord<ItemRow>();
    (*items)[0].id = 1001;
    (*items)[0].kind = 110;
    ConfigTables::FillItemRows(items);
    UIManager::Close(ItemListPopupCtrl::kWindowId);
    Deliver(3, 100, ByteWriter().U8(3).U8(1).U16(1001).U32(2).Data());
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetEntry(0).itemId, 1001);
    EXPECT_EQ(list->GetEntry(1).itemId, 1001);
}

TEST_F(FeatureReplyTest, OwnedItemResults)
{
    UseTexts({20001, 21570});
    Run({
        // The draw window's and the shop's own answers to (3,3), (3,4) and (3,10) are tested with them.
        {3, 3, ByteWriter().U8(1), {"Win71View.ReloadPage()"}, {}, {71}},
        // A refused use is said in the shared words (the code has no text of its own).
        {3, 3, ByteWriter().U8(2), {}, {"7:That could not be done."}},
        {3, 5, ByteWriter().U8(2), {}},
        {3, 10, ByteWriter().U8(1), {}, {"7:T28085"}},
        {3, 10, ByteWriter().U8(1), {}, {}, {88}},
    });
    // The refused commit (3,5) offered the relogin dialog.
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs.front().title, "T21570");
    EXPECT_EQ(ui.dialogs.front().button, "T20001");
}

TEST_F(FeatureReplyTest, Module4RoleWindowsAndConditionWatch)
{
    System::Ref<System::Array<WatchRow>> watches = System::Array<WatchRow>::New(1);
    (*watches)[0] = NewRecord<WatchRow>();
    (*watches)[0].id = 70;
    ConfigTables::BuildConditionWatchTable(watches);
    Run({
        {4, 14, ByteWriter().U8(1).U16(70), {}, {}, {36}},
        {4, 14, ByteWriter().U8(0).U16(71), {}, {}, {36}},
        {4, 15, ByteWriter().U8(0).U16(70).U16(1), {}},
        // A refused claim says so.
        {4, 15, ByteWriter().U8(2).U16(70), {}, {"7:This reward cannot be claimed now."}},
        {4, 18, ByteWriter().U8(1), {}},
        {4, 19, ByteWriter().U8(1), {}, {}, {109}},
        {4, 21, ByteWriter().U8(4), {"Win27View.OnSub21(4)"}, {}, {27}},
        {4, 26, ByteWriter().U8(2), {"Win22ResultPanel.OnSub26(2)"}, {}, {22}},
        {4, 26, ByteWriter().U8(2), {}},
        {4, 27, ByteWriter().U8(2), {"Win22ResultPanel.OnSub27(2)"}, {}, {22}},
        {4, 30, ByteWriter().U8(0), {"Win25View.RequeryFlags()"}, {}, {25}},
        // A refused renewal says why.
        {4, 30, ByteWriter().U8(2), {"Win25View.RequeryFlags()"}, {"7:T980091"}, {25}},
        {4, 31, ByteWriter().U16(1).U16(2).U16(3), {"Win25View.SetThreeValues([1, 2, 3])"}, {}, {25}},
        {4, 36, ByteWriter().U8(1), {"Win33View.ShowPowerChange()"}, {"7:T28144"}, {33}},
        {4, 36, ByteWriter().U8(1), {}},
        {4, 36, ByteWriter().U8(3), {}, {"7:T68739"}},
        {4, 118, ByteWriter().U32(99).U16(7), {}}, // actor 99 is not in the scene
        {4, 135, ByteWriter().U8(0), {}},
        {4, 135, ByteWriter().U8(0), {"Win132View.Close()"}, {}, {132}},
    });
    // (4,14) announces nothing for an activity milestone; (4,19) refreshes window 109 only while it is
    // loaded; a missing window ends (4,36).
    ConditionWatchCtrl::Instance()->activityMilestoneIds = {70};
    Deliver(4, 14, ByteWriter().U8(0).U16(70));
    EXPECT_TRUE(TakeCalls().empty());
    Deliver(4, 19, ByteWriter().U8(1));
    EXPECT_FALSE(log.ContainsSubstring("NetManager: message (4,19) failed"));
    // (4,118) for the player's own actor keeps its value for the detail panel.
    PlayerProfile profile = PlayerData::Instance()->GetProfile();
    profile.PlayerId = 99;
    PlayerData::Instance()->SetProfile(profile);
    Deliver(4, 118, ByteWriter().U32(99).U16(8));
    EXPECT_EQ(ConditionWatchCtrl::Instance()->equippedTitle, 8);
}

TEST_F(FeatureReplyTest, Module4FlagCacheAndSmallFeatures)
{
    Bytes store1All = ByteWriter().U8(9);
    for (int id = 1; id <= 200; ++id)
        store1All.insert(store1All.end(), {uint8_t(id), 0});
    Run({
        {4, 40, ByteWriter().U8(2).U16(1).U16(3).U32(4).U16(5), {"Mod4Sub106Ctrl.QueryList114([73, 74])"}},
        {4, 40, ByteWriter().U8(1).U8(1), {"Mod4Sub106Ctrl.QueryList114([73, 74])"}},
        {4, 55, ByteWriter().U8(3), {}},
        {4, 55, ByteWriter().U8(2), {}},
        {4, 106, ByteWriter().U8(1).U8(7).U8(1).U8(2), {"Mod3Sub30Ctrl.QueryMany([171, 172, 173, 174, 175, 176, 177, 178], false, null)"}},
        {4, 110, ByteWriter().U8(2), {"Mod4Sub106Ctrl.QueryList106([1, 118])"}},
        {4, 114, ByteWriter().U8(1).U8(3).U16(500), {"Mod3Sub30Ctrl.QueryMany([171, 172, 173, 174, 175, 176, 177, 178], false, null)"}},
        {4, 117, ByteWriter().U8(1), {}},
        {4, 117, ByteWriter().U8(2), {}, {"7:The effect cannot be changed now."}},
        {4, 119, ByteWriter().U8(1).U8(3).U32(70000), {"Mod3Sub30Ctrl.QueryMany([171, 172, 173, 174, 175, 176, 177, 178], false, null)"}},
        {4, 130, ByteWriter().U8(1).U8(2).F64(45000.5), {}},
        {4, 140, ByteWriter().U32(1).U32(2).U32(3).Str("Ma").U8(1).U16(9), {}},
        {4, 141, ByteWriter().U8(4), {}, {"7:That could not be done."}},
    });
    // Whole tables: one skipped byte, then two bytes for each id from 1 to 200; every id is then
    // known and answered without a request.
    Deliver(4, 107, store1All);
    Deliver(4, 115, ByteWriter().U16(5));
    EXPECT_TRUE(TakeCalls().empty());
    PairEntries pairs;
    Mod4Sub106Ctrl::Instance()->QueryList106({1, 200}, [&](bool, const PairEntries& e) { pairs = e; });
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[200].count, 200);
    EXPECT_EQ(pairs[200].id, 200);
    Value16Entries values;
    Mod4Sub106Ctrl::Instance()->QueryList114({1, 100}, [&](bool, const Value16Entries& e) { values = e; });
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].value, 5);
    EXPECT_EQ(values[100].id, 100) << "short data reads as zeros and still marks the id known";
}

TEST_F(FeatureReplyTest, Module7Party)
{
    const Bytes member = ByteWriter().U8(1).U32(5).Fixed("Lu", 16).U8(1).U16(3).U8(0).U16(4).U16(30).U16(6).U8(2).F64(45000);
    Run({
        {7, 1, ByteWriter().U8(3), {}, {"7:T21432"}},
        {7, 1, ByteWriter().U8(13), {}},
        // Slot 0 is empty: the player does not lead the party.
        {7, 3, ByteWriter().U8(1).U8(0).U8(2).U8(1), {}, {"7:T220111"}},
        {7, 5, ByteWriter().U8(1).U8(1).U32(8).Str("Zhang"), {}, {"7:T21599(Zhang)"}},
        {7, 6, ByteWriter().U8(3).U8(1), {}, {"7:T21353"}},
        {7, 7, ByteWriter().U8(1), {}},
        {7, 8, ByteWriter().U8(3), {}, {"7:T220118"}},
        {7, 9, ByteWriter().U8(2), {}, {"7:T28138"}},
        {7, 10, ByteWriter().U8(1), {}},
        {7, 13, ByteWriter().U8(1).U8(9), {}},
        {7, 14, ByteWriter().U8(1), {}},
        {7, 15, ByteWriter().U8(13), {}, {"7:T21666"}},
        {7, 16, ByteWriter().U8(1).U8(0), {}, {"7:T220109"}},
        {7, 16, ByteWriter().U8(1).U8(2), {}},
        {7, 16, ByteWriter().U8(6), {}},
    });
    Mod7Ctrl* party = Mod7Ctrl::Instance();
    EXPECT_EQ(party->GetState(), 2);
    Deliver(7, 13, ByteWriter().U8(0).U8(9));
    EXPECT_EQ(party->GetOption(), 9);
    // A member slot byte of 0 stops (7,3) before anything is applied.
    Deliver(7, 3, ByteWriter().U8(1).U8(1).U8(0).Raw(Bytes(53, 0)).U8(0).U8(0));
    EXPECT_EQ(party->GetState(), 2);
    // Candidates of list kind 2 carry no extra byte; kind 1 do.
    Deliver(7, 6, ByteWriter().U8(1).U8(2).U16(1).U32(5).Fixed("Ma", 16).U8(1).U16(2).U16(3).U16(4).U16(5).U8(6));
    ASSERT_EQ(party->Candidates.size(), 1u);
    EXPECT_EQ(party->GetListMode(), 2);
    EXPECT_EQ(party->GetCandidate(0).Value16, 3);
    EXPECT_EQ(party->GetCandidate(0).Value26, 0);
    Deliver(7, 6, ByteWriter().U8(1).U8(1).U16(1).U32(5).Fixed("Ma", 16).U8(1).U16(2).U16(3).U16(4).U16(5).U8(6).U8(7));
    EXPECT_EQ(party->GetListMode(), 1);
    EXPECT_EQ(party->GetCandidate(0).Value26, 7);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 35), 2);
    Deliver(7, 4, member);
    EXPECT_TRUE(party->IsActive());
    EXPECT_EQ(party->GetMemberRecord(0).Value0, 5);
    EXPECT_EQ(party->GetMemberRecord(0).Value32, 30);
}
} // namespace
} // namespace Game
