// The replies of modules 2, 8, 9, 10, 11, 15, 99 and 254 whose effects lie in features not built
// yet: tables of payloads with the calls they make and the messages they show.

#include "Game/Bag/Win74Ctrl.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module15Lists/Win79Ctrl.h"
#include "Game/Module4/Win36Panels.h"
#include "Game/Module4/Win36View.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Module15/Win125Ctrl.h"
#include "Game/Module15/Win130Ctrl.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneTriggerManager.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Tests/Game/Network/Replies/FeatureReplyRun.h"
#include "Tests/Game/Module15/RecordingWin118.h"
#include "Tests/Game/PlayerGroup/RecordingWin138.h"

namespace Game
{
namespace
{
using Tools::Bytes;
using Tools::ByteWriter;
using Lines = std::vector<std::string>;

class FeatureReplyTest2 : public FeatureReplyRun
{
};

// Window 36 as the replies reach it: its mode and the activity panel's calls.
class Win36Probe final : public System::Object, public Win36View, public Win36ActivityPanel
{
    ZORVO_CLASS(Win36Probe, System::Object)
public:
    int32_t mode = 1;
    std::vector<std::string> calls;
    int32_t GetMode() const override { return mode; }
    void RefreshLists() override {}
    void RefreshAfterClaim() override {}
    void ReloadPage() override {}
    void SetTabBadge(int32_t, bool) override {}
    const std::vector<TitleRow>& GetTitleList() const override { return titles; }
    Win36TaskPanel* GetTaskPanel() override { return nullptr; }
    Win36ActivityPanel* GetActivityPanel() override { return mode == 1 ? this : nullptr; }
    int32_t GetTab() const override { return 0; }
    void OnSlotUpdate(uint8_t slot, uint8_t stage, uint16_t role, System::DateTime) override
    {
        calls.push_back("slot " + std::to_string(slot) + " " + std::to_string(stage) + " " + std::to_string(role));
    }
    void OnSlots(const std::vector<SlotRecord>& slots) override { calls.push_back("slots " + std::to_string(slots.size())); }
    void OnRivals(const std::vector<RivalRecord>& rivals) override { calls.push_back("rivals " + std::to_string(rivals.size())); }
    void OnRivalDetails(const std::vector<PlayerBrief>&) override {}
    void RefreshMilestones() override {}

private:
    std::vector<TitleRow> titles;
};
GAME_DEFINE_CLASS(Win36Probe) {}

TEST_F(FeatureReplyTest2, Module8Notices)
{
    Run({
        {8, 33, ByteWriter().U8(7).U8(0).Str("Hear"), {}, {"7:Hear"}},
        {8, 32, ByteWriter().U8(7).U32(5).U8(0), {}, {"7:"}},
        {8, 13, ByteWriter().U8(2), {}, {"7:That could not be done."}},
    });
    // A flagged notice is also the chat's newest system line.
    ChatCtrl* chat = ChatCtrl::Instance();
    Deliver(8, 33, ByteWriter().U8(8).U8(1).Str("Hear"));
    EXPECT_EQ(TakeMessages(), Lines{"8:Hear"});
    EXPECT_EQ(chat->GetChannelMessage(6, 0).Text->ToUtf8(), "Hear");
    // Notices of (8,30) need the configured item's flag.
    PlayerData::Instance()->SetFlag(806);
    UseText(5, "T5(%112&1%, %112&2%)");
    Deliver(8, 30, ByteWriter().U8(8).U32(5).Str("Guan").U8(1).U32(42));
    EXPECT_EQ(TakeMessages(), Lines{"8:T5(Guan, 42)"});
    EXPECT_EQ(chat->GetChannelMessage(6, 0).Text->ToUtf8(), "T5(Guan, 42)");
    // Display 9 without a number stops before showing anything.
    Deliver(8, 30, ByteWriter().U8(9).U32(5).Str("Guan").U8(0));
    EXPECT_TRUE(TakeMessages().empty());
    // The intimacy thresholds are replaced whole.
    Deliver(8, 14, ByteWriter().U16(1).U16(2).Raw(Bytes(24, 0)).U8(7));
    EXPECT_EQ(Win105Ctrl::Instance()->IntimacyThresholds[1], 2);
    EXPECT_EQ(Win105Ctrl::Instance()->IntimacyLevelCount, 7);
}

TEST_F(FeatureReplyTest2, Module9Listings)
{
    UseTexts({28103, 21250});
    const Bytes listing = ByteWriter().U32(1).Raw(Bytes(54, 0)).U32(2).U32(3).U32(4).U32(0);
    Run({
        {9, 1, ByteWriter().U8(6), {}, {"7:T21084"}},
        {9, 2, ByteWriter().U8(1), {}},
        {9, 3, ByteWriter().U8(0), {"Win74View.RefreshPage()"}, {"7:T28103"}, {74}},
        {9, 3, ByteWriter().U8(0), {}, {"7:T28103"}},
        {9, 3, ByteWriter().U8(2), {}},
        {9, 4, ByteWriter().U8(1), {"Win74View.RefreshPage()"}, {}, {74}},
        {9, 4, ByteWriter().U8(0).U8(1).U8(0), {"Win74View.RefreshPage()"}, {}, {74}},
        {9, 4, ByteWriter().U8(0).U8(0).U8(1).Raw(listing), {"Win74View.RefreshPage()"}, {}, {74}},
    });
    Win74Ctrl* market = Win74Ctrl::Instance();
    ASSERT_EQ(market->GetMarketCount(), 1);
    MarketEntry entry;
    ASSERT_TRUE(market->TryGetMarketEntry(0, entry));
    EXPECT_EQ(MarketFields::EntryId(entry), 1u);
    EXPECT_EQ(MarketFields::Price(entry), 2u);
    EXPECT_EQ(MarketFields::Seller(entry), 3u);
    // Slots 1-6: six records read, each handed on with slot - 1 (the controller drops slot 5).
    ByteWriter own;
    own.U8(6);
    for (int slot = 1; slot <= 6; ++slot)
        own.U8(uint8_t(slot)).Raw(listing);
    Deliver(9, 9, own);
    EXPECT_EQ(market->GetMyListingCount(), 5);
    Deliver(9, 9, ByteWriter().U8(0));
    EXPECT_EQ(market->GetMyListingCount(), 0);

    // A listing cut short ends the list: those before it are kept (page 1 appends) and the view
    // still refreshes.
    LoadWindow(74);
    TakeCalls();
    Deliver(9, 4, ByteWriter().U8(0).U8(1).U8(2).Raw(listing).U8(9));
    EXPECT_EQ(TakeCalls(), (Lines{"Win74View.RefreshPage()"}));
    EXPECT_EQ(market->GetMarketCount(), 2);
    EXPECT_TRUE(log.Contains("NetManager (9,4): the listing 1 of 2 is cut short"));
}

TEST_F(FeatureReplyTest2, Module10Groups)
{
    UseTexts({210040});
    Run({
        {10, 3, ByteWriter().U8(4), {}, {"7:T210247"}},
        {10, 7, ByteWriter().U8(4), {}, {"7:T210530"}},
        {10, 9, ByteWriter().U8(7), {}, {"7:T210248"}},
        {10, 11, ByteWriter().U8(0), {}},
        {10, 16, ByteWriter().U8(1), {}},
        {10, 17, ByteWriter().U8(1), {}},
        {10, 19, ByteWriter().U8(2), {}, {"7:T210046"}},
        {10, 28, ByteWriter().U8(2).U16(4).U32(5).Str("e").U16(7).U32(9).Str("f"), {"MainMenuView.Refresh()"}, {}, {51}},
        {10, 29, ByteWriter().U16(4).U32(6), {"MainMenuView.Refresh()"}, {}, {51}},
        {10, 30, ByteWriter().U8(1), {}},
        {10, 34, ByteWriter().U8(4), {}, {"7:T210029"}},
    });
    // The module-10 list: the entries of (10,28) by value, (10,29) updating one of them.
    Deliver(10, 28, ByteWriter().U8(2).U16(4).U32(5).Str("e").U16(7).U32(9).Str("f"));
    Deliver(10, 29, ByteWriter().U16(4).U32(6));
    const std::vector<Mod15Sub1Ctrl::ListEntry>& list = Mod15Sub1Ctrl::Instance()->GetListEntries();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 7);
    EXPECT_EQ(list[1].id, 4);
    EXPECT_EQ(list[1].value, 6u);
    EXPECT_EQ(list[1].text->ToUtf8(), "e");
    // (10,32): the effect's name and the percentage, halves to the even neighbour.
    System::Ref<System::Array<EffectRow>> effects = System::Array<EffectRow>::New(1);
    (*effects)[0] = NewRecord<EffectRow>();
    (*effects)[0].id = 3;
    (*effects)[0].nameTextId = 31001;
    ConfigTables::BuildEffectTable(effects);
    UseTexts({31001, 100519});
    UseText(100518, "T100518(%112&0%, %112&1%)");
    TakeCalls();
    Win118Ctrl* holdings = Win118Ctrl::Instance();
    Deliver(10, 32, ByteWriter().U16(3).U32(1).U32(8).Str(""));
    EXPECT_EQ(holdings->GetInfoLine1()->ToUtf8(), "T100518(T31001, 12)");
    EXPECT_EQ(holdings->GetInfoLine2()->ToUtf8(), "T100519");
    Deliver(10, 32, ByteWriter().U16(3).U32(1).U32(0).Str(""));
    EXPECT_EQ(holdings->GetInfoLine1()->ToUtf8(), "T100518(T31001, 0)");
    // A percentage beyond 32 bits ends the message before any text; the next message is served.
    Deliver(10, 32, ByteWriter().U16(3).U32(4000000000u).U32(3).Str(""));
    EXPECT_EQ(holdings->GetInfoLine1()->ToUtf8(), "T100518(T31001, 0)");
    Deliver(10, 32, ByteWriter().U16(3).U32(9).U32(8).Str(""));
    EXPECT_EQ(holdings->GetInfoLine1()->ToUtf8(), "T100518(T31001, 112)");
    EXPECT_TRUE(log.ContainsSubstring("NetManager: message (10,32) failed"));
    // (10,34) result 1: back only while window 14 is shown; the actor takes the title.
    Deliver(10, 34, ByteWriter().U8(1).Str("Marshal"));
    EXPECT_EQ(TakeCalls(), Lines{"SceneActor.SetTitle(\"Marshal\")"});
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 0), 0);
}

TEST_F(FeatureReplyTest2, Module15ListsBoardsAndRecords)
{
    RecordingWin138 groupActivities;
    RecordingWin118 holdings;
    const Bytes slot = ByteWriter().U8(1).U16(30).U16(40).U8(7).U32(500).U32(600).Fixed("Zhou", 16);
    Run({
        {15, 1, ByteWriter().U8(0), {}},
        {15, 2, ByteWriter().U8(2).U16(5), {}},
        {15, 2, ByteWriter().U8(1).U16(5), {}},
        {15, 3, ByteWriter().U8(1).U16(40), {"Mod15Sub1Ctrl.OnSub3Entered(40)"}},
        {15, 4, ByteWriter().U8(1).U16(65).U8(2), {"Mod15Sub1Ctrl.OnSub4Claimed(65, \"02\")"}},
        {15, 5, ByteWriter().U8(6), {}, {"7:That could not be done."}},
        {15, 5, ByteWriter().U8(1).U16(0), {"Win138View.SetClaimState(true)", "Win118View.Refresh()"}, {"7:T100482"}, {138, 118}},
        {15, 12, ByteWriter().U8(1), {}},
        {15, 13, ByteWriter().U8(3), {}},
        // A slot entry cut short ends the board.
        {15, 21, ByteWriter().U8(2).Raw(slot).U8(2), {}},
        {15, 11, ByteWriter().U8(3).Raw(slot).Raw(Bytes(10, 0)), {}},
        {15, 23, ByteWriter().U8(5), {}},
        {15, 23, ByteWriter().U8(3), {}, {"7:T980033"}},
        {15, 24, ByteWriter().U8(3), {}},
        {15, 25, ByteWriter().U8(2).U8(1).U16(2).U32(3).U8(1).U16(4).U32(5), {}},
        {15, 27, ByteWriter().U8(2), {}, {}, {138}},
        {15, 27, ByteWriter().U8(0), {"Win138View.SetClaimState(false)"}, {}, {138}},
        {15, 101, ByteWriter().U8(2).U16(18).U16(6).U32(7), {}},
        {15, 101, ByteWriter().U8(1).U16(4).U16(6).U32(7), {}},
        {15, 102, ByteWriter().U8(0).U16(0).U8(0), {}},
        {15, 103, ByteWriter().U8(1), {}},
        {15, 50, ByteWriter().U8(0), {}},
    });
    // (15,25) keeps the first entry of a key.
    Deliver(15, 25, ByteWriter().U8(2).U8(1).U16(2).U32(3).U8(1).U16(4).U32(5));
    Win79WireEntry entry{};
    ASSERT_TRUE(Win79Ctrl::Instance()->TryGetEntry(1, entry));
    EXPECT_EQ(entry.Value0, 2);
    EXPECT_EQ(entry.Value4, 3);
    EXPECT_EQ(Win79Ctrl::Instance()->EntryCount(), 1u);
    EXPECT_TRUE(log.Contains("NetManager (15,21): the slot entry 1 of 2 is cut short"));
    EXPECT_TRUE(log.Contains("NetManager (15,11): the slot entry 1 of 3 is cut short"));
    EXPECT_EQ(Win130Ctrl::Instance()->GetOpponent(1).Level, 30);
    EXPECT_EQ(Win125Ctrl::Instance()->GetOpponent(1).Name->ToUtf8(), "Zhou");
    // 15:26 kind 2 always reads five slots; the panel is not touched while window 36 shows the other mode.
    System::Ref<Win36Probe> probe = System::New<Win36Probe>();
    LoadWindow(36);
    ui.windows[36] = probe;
    Deliver(15, 26, ByteWriter().U8(2).Raw(Bytes(5 * 26, 0)));
    Deliver(15, 26, ByteWriter().U8(1).U8(2).U8(1).U16(7).F64(0));
    Deliver(15, 26, ByteWriter().U8(3).U16(2).Raw(Bytes(15, 0)));
    EXPECT_EQ(probe->calls, (Lines{"slots 5", "slot 2 1 7", "rivals 1"})) << "a short rival record ends the list";
    probe->calls.clear();
    probe->mode = 0;
    Deliver(15, 26, ByteWriter().U8(3).U16(0));
    EXPECT_TRUE(probe->calls.empty());
    ui.windows.erase(36);
    // 15:102: the others' records, then the player's own, then the redraw.
    const Bytes record = ByteWriter().U32(1).U16(2).U16(3).U16(4).U8(5).U32(6).U32(7).Raw(Bytes(20, 0)).Fixed("Xu", 16);
    Deliver(15, 102, ByteWriter().U8(0).U16(0).U8(1).Raw(record).U8(0).Raw(record));
    EXPECT_EQ(Win106Ctrl::Instance()->GetRecordCount(), 1);
    EXPECT_EQ(Win106Ctrl::Instance()->GetPageOwnRecord().GetRank(), 2);
}

TEST_F(FeatureReplyTest2, Module2SceneObjectsAndResults)
{
    const Bytes actor = ByteWriter().U32(7).Fixed("Cao", 16).U8(1).U32(0).U32(0).U16(2).U32(3).U32(4).U32(5).Fixed("t", 16).U8(6).U16(8);
    UseTexts({21653, 21664});
    // The actor messages reach the registry: an empty list is ready at once; actor 7 (another
    // player's, before the player's first steps are done) is not admitted, so the forwarders by its id
    // do nothing. The area update of 2:30 waits for its area; the placed objects of 2:31 and 2:32
    // have no object row here: nothing is placed.
    Run({
        {2, 3, ByteWriter().U16(0), {}},
        {2, 3, ByteWriter().U16(1).Raw(actor), {}},
        {2, 4, actor, {}},
        {2, 5, ByteWriter().U32(7), {}},
        {2, 10, ByteWriter().U8(1).U8(2).U16(3), {"HomeSceneManager.ClearSceneValues()", "HomeSceneManager.SetSceneValue(2, 3)"}},
        {2, 12, ByteWriter().U8(2).U16(3), {"HomeSceneManager.SetSceneValue(2, 3)"}},
        // (2,13) reaches the team controller; its tests follow the teams over real actors.
        {2, 13, ByteWriter().U8(1).U8(1).I32(4).U8(1).U32(7).U32(8).U32(9), {}},
        {2, 13, ByteWriter().U8(2).I32(4), {}},
        {2, 13, ByteWriter().U8(3).I32(4).U8(1).Raw(Bytes(12, 0)), {}},
        {2, 13, ByteWriter().U8(6).I32(4).U8(0).Raw(Bytes(12, 0)), {}},
        {2, 13, ByteWriter().U8(9), {}},
        {2, 17, ByteWriter().U8(3), {}, {"7:T21653"}},
        {2, 18, ByteWriter().U8(1), {}, {"7:T21653"}},
        {2, 18, ByteWriter().U8(2).U8(1).U8(0), {"HomeSceneManager.SetFlagList(2, [true, false])"}},
        {2, 20, ByteWriter().U8(0), {}},
        {2, 21, ByteWriter().U8(2), {}},
        {2, 22, ByteWriter().U8(1), {}},
        {2, 26, actor, {}},
        {2, 27, ByteWriter().U8(1), {}},
        {2, 29, ByteWriter().U32(7).U8(2), {}},
        {2, 30, ByteWriter().U8(0), {}},
        {2, 30, ByteWriter().U8(1).U16(4).I32(1).I32(2).I32(3).I32(4).I32(5).U8(6), {}},
        {2, 31, ByteWriter().U8(2).U16(0).U16(1).U32(0).U32(0).U16(9).U16(2).U32(0).U32(0), {}},
        {2, 32, ByteWriter().U16(9).U8(1), {}},
        {2, 32, ByteWriter().U16(9).U8(0).U16(9).U16(2).U32(0).U32(0), {}},
        {2, 33, ByteWriter().U16(3).U16(0).U8(1).Fixed("x", 16), {}},
    });
    // The unit and trigger messages reach their managers, in one exchange: 2:7 starts a load with
    // nothing awaited; the unit operations before 2:25 find no unit 3; 2:25 registers it hidden
    // (state 4) with its progress and 2:24 then sets it; 2:33 shows a role on it (no model: nothing).
    // The trigger objects 5 and 6 have no row here: nothing is spawned or changed.
    ReplySink::ResetSeams();
    Deliver(2, 7, ByteWriter().U8(0));
    Deliver(2, 8, ByteWriter().U16(3).U8(2));
    Deliver(2, 9, ByteWriter().U16(3).U8(4).U8(1));
    Deliver(2, 9, ByteWriter().U16(3).U8(3).U32(7));
    Deliver(2, 24, ByteWriter().U16(3).U8(3).U32(9));
    Deliver(2, 25, ByteWriter().U8(1).U16(1).U16(2).U16(3).U8(4).U32(0).U32(0).U32(5).U32(6).U32(7));
    ASSERT_NE(SceneUnitManager::Instance()->GetUnit(3), nullptr);
    EXPECT_EQ(SceneUnitManager::Instance()->GetUnit(3)->progressValue, 6);
    Deliver(2, 24, ByteWriter().U16(3).U8(3).U32(9));
    Deliver(2, 33, ByteWriter().U16(3).U16(5).U8(1).Fixed("Gate", 16));
    Deliver(2, 19, ByteWriter().U16(5).U8(4).U8(1));
    Deliver(2, 19, ByteWriter().U16(5).U8(3).U8(1).U8(0).U8(2).U8(0).U16(30).U16(500));
    Deliver(2, 20, ByteWriter().U8(2).U16(0).U8(0).U8(0).U32(0).U32(0).U16(6).U8(1).U8(0).U32(0).U32(0));
    EXPECT_EQ(TakeCalls(), Lines{});
    SceneUnitManager* units = SceneUnitManager::Instance();
    EXPECT_TRUE(units->loading);
    ASSERT_NE(units->GetUnit(3), nullptr);
    EXPECT_EQ(units->GetUnit(3)->state, SceneUnit::kHidden);
    EXPECT_EQ(units->GetUnit(3)->progressValue, 9);
    EXPECT_EQ(units->GetUnit(3)->progressMax, 7);
    EXPECT_TRUE(SceneTriggerManager::Instance()->objects.empty());
    EXPECT_EQ(SceneTriggerManager::Instance()->Handler()->ActiveCount(), 0);
    // (2,21) with another result clears the battle's busy flag.
    BattleScene::Instance()->busy = true;
    Deliver(2, 21, ByteWriter().U8(2));
    EXPECT_FALSE(BattleScene::Instance()->GetBusyFlag());
    // (2,21) result 1 stops the player's actor (no model here: nothing to stop); (2,34) moves it
    // and shows text 230765.
    Deliver(2, 21, ByteWriter().U8(1));
    EXPECT_EQ(TakeCalls(), Lines{});
    UseTexts({230765});
    Deliver(2, 34, ByteWriter().U32(0).U32(0));
    EXPECT_EQ(TakeCalls(), Lines{});
    EXPECT_EQ(TakeMessages(), Lines{"7:T230765"});
    // The player's own actor always enters, with its value kept first.
    const Bytes own = ByteWriter().U32(0).Fixed("Me", 16).U8(1).U32(0).U32(0).U16(2).Raw(Bytes(12, 0)).Fixed("", 16).U8(0).U16(0);
    Deliver(2, 4, own);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(SceneActorManager::Instance()->HasActor(0));
    EXPECT_FALSE(SceneActorManager::Instance()->HasActor(7));
    // Once the game runs in its scene (the shared stage 11), others enter too (after the first steps).
    PlayerData::Instance()->SetFlag(1996);
    StartupState::loadStage = 11;
    Deliver(2, 4, actor);
    TakeCalls();
    EXPECT_TRUE(SceneActorManager::Instance()->HasActor(7));
    StartupState::loadStage = 0;
    // While the home scene is blocked (2,26) reads nothing.
    HomeSceneManager::Instance()->blocked = 1;
    Deliver(2, 26, actor);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(FeatureReplyTest2, SystemReplies)
{
    Run({
        {11, 1, ByteWriter().U8(1).U8(2), {}},
        {11, 1, ByteWriter().U8(0).U8(0), {}},
        {99, 1, ByteWriter().U8(1).U32(1).U32(2).Str("x").U32(3).U32(4), {}},
        {99, 2, ByteWriter().U8(1), {}},
        {254, 1, ByteWriter().U8(4), {}},
        {254, 10, ByteWriter().U8(0), {}},
        {254, 10, ByteWriter().U8(1).Raw(Bytes(RoleDetailRecord::PackedSize(), 0)), {}},
    });
    // 254:10 shows the detail in window 15 while it is loaded.
    LoadWindow(15, false);
    Deliver(254, 10, ByteWriter().U8(1).Raw(Bytes(RoleDetailRecord::PackedSize(), 0)));
    const Lines calls = TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].substr(0, 27), "RoleDetailView.ShowDetail({");
    // (11,1)'s second byte is the step feature's active state.
    Win77Ctrl::Instance()->active = false;
    Deliver(11, 1, ByteWriter().U8(0).U8(1));
    EXPECT_TRUE(Win77Ctrl::Instance()->GetActiveFlag());
    Deliver(11, 1, ByteWriter().U8(1).U8(0));
    EXPECT_FALSE(Win77Ctrl::Instance()->GetActiveFlag());
    EXPECT_TRUE(log.ContainsSubstring("Window 79 is not offered (50)."));
}
} // namespace
} // namespace Game
