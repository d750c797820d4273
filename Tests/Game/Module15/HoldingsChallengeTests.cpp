// The position holdings of window 118 and the two three-opponent challenges of windows 125 and
// 130: positions from the tables, holders and targets from the replies, points, payloads and the
// decisions of a challenge.

#include "Game/Module15/Win106Ctrl.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Module15/Win125Ctrl.h"
#include "Game/Module15/Win130Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Game/Module15/RecordingWin118.h"
#include "Tests/Game/Module15/RecordingWin125.h"

namespace Game
{
namespace
{
using namespace System;

class HoldingsTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win118Ctrl::Release();
        UseTexts({21461, 610, 611, 612, 700, 701, 710});
        // Feature 58's list: two positions, then an item with picture 0 that ends the list.
        FeatureListOf(3, {{5, 610, 90, 200}, {6, 611, 91, 201}, {0, 612, 0, 202}, {7, 612, 0, 203}});
        FeatureRowOf(58, 58, 3, {});
        FeatureRowOf(200, 41, 0, {0, 0, 700, 0, 0, 8, 1001});
        FeatureRowOf(201, 42, 0, {0, 0, 701, 0, 0, 9, 1001});
        Ref<Array<ExtraRow>> extras = Array<ExtraRow>::New(1);
        (*extras)[0] = ExtraRow{};
        (*extras)[0].id = 8;
        (*extras)[0].textId = 710;
        ConfigTables::BuildExtraTable(extras);
    }
    void TearDown() override
    {
        Win118Ctrl::Release();
        FeatureTest::TearDown();
    }
    static Win118Ctrl& ctrl() { return *Win118Ctrl::Instance(); }
};

TEST_F(HoldingsTest, PositionsHoldersAndTheTarget)
{
    ASSERT_EQ(ctrl().GetCount(), 2);
    const Win118Entry& first = ctrl().GetEntry(0);
    EXPECT_EQ(first.Key, 41);
    EXPECT_EQ(first.SceneId, 1001);
    EXPECT_EQ(first.Title->ToUtf8(), "T700");
    EXPECT_EQ(first.ExtraText->ToUtf8(), "T710");
    EXPECT_EQ(ctrl().GetEntry(1).Key, 42);
    EXPECT_EQ(ctrl().GetNameAt(2)->ToUtf8(), "T611");
    EXPECT_EQ(ctrl().GetNameAt(0)->ToUtf8(), "");
    EXPECT_EQ(ctrl().GetNameAt(3)->ToUtf8(), "");
    // Holders: one record sets every position of its scene; the rest are free.
    Deliver(15, 111, ByteWriter().U8(1).U16(1001).U16(77).Str("Wu").U8(1));
    EXPECT_EQ(ctrl().GetEntry(1).HolderGroupId, 77);
    EXPECT_EQ(ctrl().GetEntryBySceneId(1001).HolderName->ToUtf8(), "Wu");
    Deliver(15, 111, ByteWriter().U8(0));
    EXPECT_FALSE(ctrl().GetEntryBySceneId(1001).HasHolder());
    EXPECT_EQ(ctrl().GetEntryBySceneId(5).Key, 0);
    // No group: no own position.
    EXPECT_FALSE(ctrl().IsOwnGroupEntryScene(1001));
    PlayerData::Instance()->SetGroupId(77);
    Deliver(15, 111, ByteWriter().U8(1).U16(1001).U16(77).Str("Wu").U8(1));
    EXPECT_TRUE(ctrl().IsOwnGroupEntryScene(1001));
    EXPECT_TRUE(ctrl().OwnGroupHoldsAny());
    // The target: its key selects its position while the window shows; key 0 or unknown index 0.
    RecordingWin118 window;
    LoadWindow(118);
    Deliver(15, 29, ByteWriter().U8(1).U16(41));
    EXPECT_EQ(ctrl().GetTargetKey(), 41);
    EXPECT_EQ(ctrl().GetSelected(), 0);
    EXPECT_EQ(ctrl().GetTargetExtraText()->ToUtf8(), "T710");
    EXPECT_EQ(ctrl().GetTargetExtraId(), 8);
    EXPECT_EQ(ctrl().GetSelectedHolderName()->ToUtf8(), "Wu");
    TakeCalls();
    ctrl().Select(0);
    EXPECT_TRUE(TakeCalls().empty());
    ctrl().Select(1);
    EXPECT_EQ(TakeCalls(), Lines{"Win118View.Refresh()"});
    EXPECT_EQ(ctrl().GetSelectedTitle()->ToUtf8(), "T701");
    Deliver(15, 29, ByteWriter().U8(1).U16(999));
    EXPECT_EQ(ctrl().GetSelected(), 0);
    // A target on the position already selected still refreshes the window, whose status follows it.
    TakeCalls();
    Deliver(15, 29, ByteWriter().U8(1).U16(999));
    EXPECT_EQ(TakeCalls(), Lines{"Win118View.Refresh()"});
    // Members of the selected position.
    Deliver(15, 30, ByteWriter().U8(1).U8(2).U16(1).Str("a").U8(1).U8(2).U8(3).U16(2).Str("b").U8(4).U8(5).U8(6));
    EXPECT_EQ(ctrl().GetSelectedMemberCount(), 2);
    // Refusals only show a message.
    UseTexts({980087, 210613});
    UseText(980088, "E%112&0%");
    Deliver(15, 30, ByteWriter().U8(3));
    Deliver(15, 29, ByteWriter().U8(2));
    Deliver(15, 29, ByteWriter().U8(9));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T980087", "7:T210613", "7:E9"}));
    EXPECT_EQ(ctrl().GetTargetKey(), 999);
    // The featured roles.
    Deliver(15, 112, ByteWriter().U16(1).U16(2).U16(3).U16(4).U16(5).U16(6));
    EXPECT_EQ(ctrl().GetFeaturedRole(5), 6);
    EXPECT_EQ(ctrl().GetFeaturedRoleNameId(6), 0);
    // Requests.
    ctrl().SendApply();
    EXPECT_EQ(Sent(15, 5), (Bytes{41, 0}));
    // The module-10 lines; reset.
    ctrl().SetInfoLine1(String::New("x"));
    ctrl().ResetForCode(46);
    EXPECT_EQ(ctrl().GetInfoLine1()->ToUtf8(), "x");
    ctrl().ResetForCode(47);
    EXPECT_EQ(ctrl().GetInfoLine1()->ToUtf8(), "");
    EXPECT_EQ(ctrl().GetSelected(), -1);
}

TEST_F(HoldingsTest, ConfirmCodesPickTheCountedAction)
{
    struct Row
    {
        int32_t code;
        const char* use;
        bool confirm;
    };
    const Row rows[] = {{1001, "Mod3Sub30Ctrl.UseSimple(150, 0)", false},
                        {1, "Mod3Sub30Ctrl.UseSimple(150, 0)", true},
                        {1002, "Mod3Sub30Ctrl.UseSimple(151, 0)", true},
                        {3, nullptr, true}};
    for (const Row& r : rows)
    {
        ctrl().SetConfirmAction150(true);
        TakeCalls();
        ctrl().OnConfirmAction(r.code);
        EXPECT_EQ(TakeCalls(), r.use ? Lines{r.use} : Lines{}) << r.code;
        EXPECT_EQ(ctrl().GetConfirmAction150(), r.confirm) << r.code;
    }
    // The uses above are of actions the test prices nowhere: each said so.
    EXPECT_EQ(TakeMessages().size(), 3u);
    // Action 150 without a target only tells so.
    UseTexts({100530});
    ctrl().RequestAction150();
    EXPECT_EQ(TakeMessages(), Lines{"7:T100530"});
}

class ChallengeTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win125Ctrl::Release();
        Win130Ctrl::Release();
        // The reference level of the points: byte 16 of the feature row of key 4.
        FeatureRowOf(60, 4, 0, {});
        FeatureRow& row = featureRows.back();
        row.baseLevel = 20;
        ConfigTables::BuildLinkTable(GameTest::ArrayOf(featureRows));
    }
    void TearDown() override
    {
        Win125Ctrl::Release();
        Win130Ctrl::Release();
        FeatureTest::TearDown();
    }
    static Win125Opponent Opponent(uint8_t slot, uint16_t level, uint16_t role, uint8_t grade, uint32_t power)
    {
        Win125Opponent o = NewRecord<Win125Opponent>();
        o.Slot = slot;
        o.Level = level;
        o.RoleId = role;
        o.Grade = grade;
        o.Power = power;
        o.Name = String::New("O");
        return o;
    }
    // The player's formation power comes from its roles; none: 0.
};

TEST_F(ChallengeTest, PointsFollowTheLevelAndThePowerRatio)
{
    // Without roles the player's power is 0: an opponent with power counts as stronger.
    EXPECT_EQ(Win125Ctrl::ComputePoints(30, 100), 18);
    EXPECT_EQ(Win125Ctrl::ComputePoints(30, 0), 15);
    EXPECT_EQ(Win125Ctrl::ComputePoints(10, 100), 18);
    EXPECT_EQ(Win125Ctrl::ComputePoints(60, 1), 20);
}

TEST_F(ChallengeTest, OpponentsAndTheChallengePayloads)
{
    UseTexts({21171});
    Win125Ctrl* c125 = Win125Ctrl::Instance();
    // An empty record is the player; grades outside 1-4 show as 1; slot 3 is ignored.
    c125->StoreOpponent(Opponent(0, 0, 0, 0, 0));
    c125->StoreOpponent(Opponent(1, 30, 9, 5, 100));
    c125->StoreOpponent(Opponent(3, 30, 9, 2, 100));
    EXPECT_EQ(c125->GetOpponent(0).Name->ToUtf8(), "T21171");
    EXPECT_EQ(c125->GetOpponent(1).Grade, 1);
    EXPECT_EQ(c125->GetSlotPoints(1), 18);
    // No slot: 255 and a signed 0; a slot: (points + bonus) mod 256.
    c125->SendChallenge();
    EXPECT_EQ(Sent(15, 12, 1), (Bytes{255, 0}));
    c125->SetSelectedSlot(1);
    c125->OnCounters(true, {{27, 250, 0}});
    c125->SendChallenge();
    EXPECT_EQ(Sent(15, 12, 2), (Bytes{1, 12, 0}));
    c125->UpdateOpponent(1, 1, 1);
    c125->bonus = 250;
    EXPECT_EQ(c125->GetBonusCopy(), 250);
    c125->SendQueryOpponents();
    EXPECT_TRUE(c125->IsReady());
    EXPECT_EQ(Sent(15, 11), Bytes{});
    // The attempts decide: free, then a ticket, then a purchase.
    UseTexts({20496, 20001});
    UseText(20734, "use %112&0%");
    UseText(20735, "buy %112&0% of %112&1%");
    c125->OnCounters(true, {{16, 3, 3}});
    c125->Challenge();
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs.back().body, "buy 0 of 0");
    c125->attemptsUsed = 1;
    TakeSentPairs();
    c125->Challenge();
    EXPECT_EQ(TakeSentPairs(), Lines{"15,12"});
    // The refresh line: five free, then the price.
    RecordingWin125 window;
    LoadWindow(125);
    UseText(20736, "price %112&0%");
    UseText(20730, "free %112&0%");
    UseText(20990, "%112&0%/%112&1%");
    TakeCalls();
    c125->OnCounters(true, {{30, 2, 0}});
    c125->refreshPrice = 40;
    c125->OnCounters(true, {{30, 5, 0}});
    EXPECT_EQ(TakeCalls(), (Lines{"Win125View.SetRefreshText(\"free 3/5\", true)", "Win125View.SetRefreshText(\"price 40\", false)"}));
}

TEST_F(ChallengeTest, TheLogChallengeDecidesByCooldownAttemptsAndTickets)
{
    UseTexts({21171, 20496, 20001, 21342, 21345});
    UseText(21341, "buy %112&0% %112&1%");
    UseText(21343, "cool %112&0%");
    Win130Ctrl* c = Win130Ctrl::Instance();
    PlayerData::Instance()->SetCurrency1(70);
    struct Row
    {
        bool cooldown;
        uint8_t baseUsed, baseAllowed, extraUsed, extraAllowed;
        const char* dialog; // null: the challenge goes out, "": the message
    };
    const Row rows[] = {
        {true, 0, 5, 0, 0, "cool 70"}, {false, 1, 5, 0, 0, nullptr}, {false, 5, 5, 0, 2, "buy 0 70"}, {false, 5, 5, 2, 2, ""}};
    for (const Row& r : rows)
    {
        ui.dialogs.clear();
        TakeMessages();
        TakeSentPairs();
        c->cooldownActive = r.cooldown;
        c->OnCounters(true, {{32, r.baseUsed, r.baseAllowed}, {33, r.extraUsed, r.extraAllowed}});
        c->Challenge();
        if (r.dialog == nullptr)
            EXPECT_EQ(TakeSentPairs(), Lines{"15,22"});
        else if (*r.dialog == 0)
            EXPECT_EQ(TakeMessages(), Lines{"7:T21345"});
        else
        {
            ASSERT_EQ(ui.dialogs.size(), 1u);
            EXPECT_EQ(ui.dialogs[0].body, r.dialog);
        }
    }
    // Slot 2 sends 2; a slot beyond the three sends 255; the bought challenge carries the payload.
    c->SetSelectedSlot(2);
    c->SendChallenge();
    EXPECT_EQ(Sent(15, 22, 2), Bytes{2});
    c->SetSelectedSlot(7);
    c->SendChallenge();
    EXPECT_EQ(Sent(15, 22, 3), Bytes{255});
    c->SetSelectedSlot(2);
    TakeCalls();
    c->BuyChallenge();
    EXPECT_EQ(TakeCalls(), Lines{"Mod3Sub30Ctrl.Use(82, [2], 0)"});
    // Opponents and the own-rank event: only kind 0 while the window shows.
    c->StoreOpponent(Opponent(1, 0, 0, 0, 0));
    EXPECT_EQ(c->GetOpponent(1).Grade, 1);
    RankRecord own = NewRecord<RankRecord>();
    own.Key = 4;
    c->OnHubEvent(RankRecordEvent::Make(own, 1));
    EXPECT_EQ(c->GetOwnRankRecord().GetRank(), 0);
    TakeSentPairs();
    LoadWindow(130);
    c->OnHubEvent(RankRecordEvent::Make(own, 0));
    EXPECT_EQ(c->GetOwnRankRecord().GetRank(), 4);
    EXPECT_EQ(TakeSentPairs(), Lines{"15,21"});
    EXPECT_EQ(Sent(15, 21), Bytes{0});
    c->RequestReplay(0x01020304);
    EXPECT_EQ(Sent(5, 52), (Bytes{4, 3, 2, 1}));
    c->RequestBattleLog();
    EXPECT_EQ(c->GetBattleRecordCount(), 0);
}
} // namespace
} // namespace Game
