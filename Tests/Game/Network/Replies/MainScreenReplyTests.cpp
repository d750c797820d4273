// The main screen's controllers against the test server: the replies of modules 6 and 19 through
// their handlers into the activity, clear-record and purchase controllers, and the requests those
// controllers and the campaign's rules send, byte for byte.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Mod5Sub11Ctrl.h"
#include "Game/MainScreen/Mod6Sub6Ctrl.h"
#include "Game/MainScreen/Mod6Sub7Ctrl.h"
#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Game/Network/Replies/FeatureReplyRun.h"

#include <cmath>

namespace Game
{
namespace
{
using Tools::Bytes;
using Tools::ByteWriter;
using Lines = std::vector<std::string>;

std::string Utf8Of(const System::Ref<System::String>& text) { return text.Get() ? text->ToUtf8() : std::string(); }

class MainScreenReplyTest : public FeatureReplyRun
{
protected:
    void SetUp() override
    {
        FeatureReplyRun::SetUp();
        UseTexts({28125, 28126, 28127, 28129, 20002, 20004, 20662, 21042, 100108, 100109, 100110, 100111, 100112, 220094});
        UseText(28128, "Buy for {0}?");
    }

    // The payload of the n-th frame of the pair the server got (waiting for it).
    Bytes Sent(uint8_t main, uint8_t sub, int n = 1) { return NetTest::AwaitPayload(server, main, sub, n); }
    // Sends an echo and waits for it: every request sent before it has arrived.
    void Flush()
    {
        const int before = server.CountReceived(1, 51);
        NetManager::SendRequest(1, 51, false);
        ASSERT_TRUE(server.WaitFor(1, 51, before + 1, 3000));
    }
    int Count(uint8_t main, uint8_t sub)
    {
        Flush();
        return server.CountReceived(main, sub);
    }
    static ByteWriter& Record(ByteWriter& w, const std::string& name, std::initializer_list<uint16_t> entries, uint32_t value)
    {
        w.Fixed(name, 16).U8(uint8_t(entries.size() / 3));
        for (uint16_t v : entries)
            w.U16(v);
        return w.U32(value);
    }
    // The window changes the replies asked for, in order; the waiting window's closes each reply
    // brings are not among them.
    std::vector<RecordingGameUi::WindowEvent> Navigations() const
    {
        std::vector<RecordingGameUi::WindowEvent> out;
        for (const RecordingGameUi::WindowEvent& e : ui.events)
            if (e.kind == RecordingGameUi::WindowEvent::kNavigate)
                out.push_back(e);
        return out;
    }
    const RecordingGameUi::Dialog& LastDialog()
    {
        EXPECT_FALSE(ui.dialogs.empty());
        return ui.dialogs.back();
    }
};

TEST_F(MainScreenReplyTest, ClearRecordsFillTheControllerAndOpenWindow50)
{
    Mod6Sub6Ctrl* records = Mod6Sub6Ctrl::Instance();
    // One record with one entry; its other entries and the other records stay empty.
    ByteWriter one;
    one.U8(1).U8(1);
    Record(one, "Cao", {7, 30, 2}, 900);
    Deliver(6, 6, one);
    EXPECT_EQ(Utf8Of(records->GetStageRecords()[0].Text), "Cao");
    EXPECT_EQ((*records->GetStageRecords()[0].Triples)[0].A, 7);
    EXPECT_EQ((*records->GetStageRecords()[0].Triples)[0].C, 2);
    EXPECT_EQ(records->GetStageRecords()[0].Value16, 900);
    EXPECT_EQ(Utf8Of(records->GetStageRecords()[1].Text), "");
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 50), 1);
    ASSERT_FALSE(Navigations().empty());
    EXPECT_EQ(Navigations().back().id, 50);
    EXPECT_EQ(Navigations().back().params, std::vector<int32_t>{0});

    // Five records, the first with eight entries: three records and six entries kept, and the
    // record after the long one still read in its place.
    ByteWriter five;
    five.U8(1).U8(5);
    Record(five, "A", {1, 1, 0, 2, 1, 0, 3, 1, 0, 4, 1, 0, 5, 1, 0, 6, 1, 0, 7, 1, 0, 8, 1, 0}, 1);
    for (const char* name : {"B", "C", "D", "E"})
        Record(five, name, {}, 2);
    Deliver(6, 6, five);
    EXPECT_EQ((*records->GetStageRecords()[0].Triples)[5].A, 6);
    EXPECT_EQ(Utf8Of(records->GetStageRecords()[1].Text), "B");
    EXPECT_EQ(Utf8Of(records->GetStageRecords()[2].Text), "C");

    // A count with nothing after it reads no further than the payload; window 50 still opens.
    Deliver(6, 6, ByteWriter().U8(1).U8(200));
    EXPECT_EQ(Utf8Of(records->GetStageRecords()[0].Text), "");
    Deliver(6, 6, ByteWriter().U8(2));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 50), 3);

    // (19,7): kind 1 fills the team records (members beyond the third read and dropped), kind 2 the
    // campaign records, kind 3 and a refused result nothing.
    ByteWriter team;
    team.U8(1).U8(1).U8(1).U8(4);
    for (const char* name : {"P1", "P2", "P3", "P4"})
        team.Fixed(name, 16).U16(11).U16(20).U16(0).U16(12).U16(21).U16(1);
    team.U32(77);
    Deliver(19, 7, team);
    const TeamRecord& t = records->GetTeamRecords()[0];
    EXPECT_EQ(Utf8Of((*t.Sets)[2].Text), "P3");
    EXPECT_EQ((*(*t.Sets)[1].Triples)[1].A, 12);
    EXPECT_EQ(t.Value8, 77);
    EXPECT_EQ(Navigations().back().params, std::vector<int32_t>{1});
    ByteWriter stage;
    stage.U8(1).U8(2).U8(1);
    Record(stage, "Liu", {9, 9, 9}, 3);
    Deliver(19, 7, stage);
    EXPECT_EQ(Utf8Of(records->GetStageRecords()[0].Text), "Liu");
    const size_t opened = Navigations().size();
    Deliver(19, 7, ByteWriter().U8(1).U8(3));
    Deliver(19, 7, ByteWriter().U8(2).U8(1));
    EXPECT_EQ(Navigations().size(), opened);
}

TEST_F(MainScreenReplyTest, OffersChooseTheirDialogAndTheConfirmBuysWhatWasShown)
{
    Mod6Sub7Ctrl* offer = Mod6Sub7Ctrl::Instance();
    PlayerData* player = PlayerData::Instance();
    player->SetCurrency1(500);
    struct Case
    {
        uint8_t sub;
        uint8_t kind;
        uint32_t price;
        uint8_t bought;
        uint8_t limit;
        uint8_t tier;
        std::string dialog; // the dialog's title, or "" for none
        Lines messages;
    };
    const std::vector<Case> cases = {
        // Campaign: the limit first, even when the price is out of reach.
        {7, 1, 9999, 5, 5, 0, "T28125", {}},
        {7, 1, 100, 5, 5, 20, "", {"7:T20662"}},
        {7, 1, 100, 1, 5, 0, "T28127", {}},
        {7, 0, 100, 1, 5, 0, "", {}},
        // Module 19: the price first, then the limit, then the tier.
        {8, 1, 100, 5, 5, 12, "", {"7:T21042"}},
        {8, 1, 100, 5, 5, 11, "T28125", {}},
        {8, 1, 100, 1, 5, 0, "T28127", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.sub));
        SCOPED_TRACE(c.dialog);
        player->SetTier(c.tier);
        ui.dialogs.clear();
        ui.messages.clear();
        Deliver(c.sub == 7 ? 6 : 19, c.sub, ByteWriter().U8(c.kind).U32(c.price).U8(c.bought).U8(c.limit));
        EXPECT_EQ(ui.dialogs.empty() ? std::string() : ui.dialogs.back().title, c.dialog);
        EXPECT_EQ(TakeMessages(), c.messages);
        if (c.kind != 0)
        {
            EXPECT_EQ(offer->price, int32_t(c.price));
        }
    }
    EXPECT_EQ(ui.dialogs.back().body, "Buy for 100?");

    // The purchase confirms the target the dialog was shown for, though a later query moved it.
    offer->SetTarget(0, 101021);
    Deliver(6, 7, ByteWriter().U8(1).U32(100).U8(0).U8(5));
    std::function<void()> confirm = LastDialog().onButton;
    offer->SetTarget(1, 33);
    offer->QueryScene();
    confirm();
    EXPECT_EQ(Sent(6, 8), ByteWriter().U32(101021).Data());
    EXPECT_EQ(Sent(19, 8), ByteWriter().U32(33).Data());
    // The limit dialog's second button raises the tier at window 78; mode 2 buys nothing.
    player->SetTier(3);
    offer->ShowLimitDialog();
    LastDialog().onButton();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 78), 1);
    Mod6Sub7Ctrl::BuyFor(2, 9);
    EXPECT_EQ(Count(6, 8) + Count(19, 9), 1);
}

TEST_F(MainScreenReplyTest, TheActivityFollowsItsReplies)
{
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    Run({
        {19, 1, ByteWriter().U8(5), {}, {"7:T100111"}},
        {19, 1, ByteWriter().U8(11), {}, {"7:T100109"}},
        {19, 1, ByteWriter().U8(12), {}, {"7:T100108"}},
        {19, 1, ByteWriter().U8(13), {}, {"7:T100108"}},
        {19, 1, ByteWriter().U8(14), {}, {"7:T220094"}},
        {19, 1, ByteWriter().U8(15), {}, {"7:T100112"}},
        {19, 1, ByteWriter().U8(16), {}, {"7:T100110"}},
        {19, 1, ByteWriter().U8(3), {}},
        {19, 2, ByteWriter().U8(1), {}},
    });
    EXPECT_FALSE(Mod19Sub1Ctrl::Instance()->IsActive());
    activity = Mod19Sub1Ctrl::Instance();
    Deliver(19, 1, ByteWriter().U8(1).U32(7).F64(45000).F64(45001).U8(1).U8(0).U8(3).U8(4).U8(5).U8(6));
    EXPECT_EQ(activity->GetActivityId(), 7u);
    EXPECT_EQ(activity->GetGoalFlags()[2], 3);
    EXPECT_EQ(activity->CountGoalsReached(), 2);
    EXPECT_EQ(activity->GetCounterSum(), 15);
    EXPECT_EQ(activity->endTime.Subtract(activity->startTime).get_TotalSeconds(), 86400.0);
    // Dates that are no date leave the activity without its times; the rest is taken all the same.
    Deliver(19, 1, ByteWriter().U8(1).U32(8).F64(std::nan("")).F64(1e300).U8(2).U8(2).U8(2).U8(1).U8(1).U8(1));
    EXPECT_EQ(activity->GetActivityId(), 8u);
    EXPECT_EQ(activity->GetGoalFlags(), (std::array<uint8_t, 3>{2, 2, 2}));
    EXPECT_EQ(activity->startTime.get_Ticks(), 0);
    EXPECT_EQ(activity->endTime.get_Ticks(), 0);
    Deliver(19, 1, ByteWriter().U8(1).U32(7).F64(45000).F64(45001).U8(1).U8(0).U8(3).U8(4).U8(5).U8(6));
    // A goal index byte 0 writes nothing but still redraws the goal marks; a counter index 0 is
    // counter 0.
    LoadWindow(kWindowMain);
    Deliver(19, 3, ByteWriter().U8(0).U8(9));
    EXPECT_EQ(activity->GetGoalFlags(), (std::array<uint8_t, 3>{1, 0, 3}));
    Deliver(19, 3, ByteWriter().U8(2).U8(9));
    EXPECT_EQ(activity->GetGoalFlags()[1], 9);
    Deliver(19, 5, ByteWriter().U8(0).U8(9));
    EXPECT_EQ(activity->counters[0], 9);
    Deliver(19, 5, ByteWriter().U8(9).U8(9));
    EXPECT_EQ(TakeCalls(), (Lines{"MainWindow.RefreshEventColours()", "MainWindow.RefreshEventColours()",
                                  "MainWindow.RefreshEventCounter()", "MainWindow.RefreshEventCounter()"}));
    // An activity entered while the main window is there puts it in its activity mode at once.
    Deliver(19, 1, ByteWriter().U8(1).U32(7).F64(45000).F64(45001).U8(1).U8(0).U8(3).U8(4).U8(5).U8(6));
    EXPECT_EQ(TakeCalls(), Lines{"MainWindow.RefreshSceneMode()"});
    // (19,13) ends the activity and takes the main window out of its activity mode; a second one
    // finds nothing to end.
    Deliver(19, 13, {});
    EXPECT_FALSE(activity->IsActive());
    EXPECT_EQ(activity->GetCounterSum(), 0);
    EXPECT_EQ(TakeCalls(), Lines{"MainWindow.RefreshSceneMode()"});
    Deliver(19, 13, {});
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(MainScreenReplyTest, TheActivitySendsItsEnterAndLeaveRequests)
{
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    activity->SendEnterPending();
    EXPECT_EQ(Count(19, 1), 0) << "nothing without a pending activity";
    activity->SetPendingId(12);
    activity->SendEnterPending();
    EXPECT_EQ(Sent(19, 1), ByteWriter().U32(12).Data());
    activity->SetActivityId(5);
    activity->SendEnterCurrent();
    EXPECT_EQ(Sent(19, 1, 2), ByteWriter().U32(5).Data());
    // The leave box's button 2 stops the battle's scene routine and leaves.
    UseTexts({20699, 21169});
    activity->ConfirmLeave();
    EXPECT_EQ(LastDialog().title, "T20699");
    EXPECT_EQ(LastDialog().button, "T20699");
    LastDialog().onButton();
    EXPECT_EQ(TakeCalls(), Lines{"Battle.StopSceneRoutine()"});
    EXPECT_TRUE(Sent(19, 2).empty());
}

TEST_F(MainScreenReplyTest, ClearRecordQueriesAndStageRequestsGoOutByteForByte)
{
    Mod6Sub6Ctrl::QueryStageRecord(101031);
    Mod6Sub6Ctrl::QueryTeamRecord(4);
    Win36Ctrl::SendStageChoice(104041, 3);
    EXPECT_EQ(Sent(6, 6), ByteWriter().U32(101031).Data());
    EXPECT_EQ(Sent(19, 7), ByteWriter().U32(4).Data());
    EXPECT_EQ(Sent(6, 5), ByteWriter().U32(104041).U8(3).Data());
}

// Stage 101011 with energy cost 5 and its three star flags 11, 12, 13 in the second flag set.
class StageReplyTest : public MainScreenReplyTest
{
protected:
    void SetUp() override
    {
        MainScreenReplyTest::SetUp();
        System::Ref<System::Array<StageRow>> rows = System::Array<StageRow>::New(1);
        row = NewRecord<StageRow>();
        row.id = 101011;
        row.value5 = 5;
        row.flagId = 11;
        row.value16 = 12;
        row.value18 = 13;
        (*rows)[0] = row;
        ConfigTables::BuildStageTable(rows);
        UseTexts({21479, 28116, 161509, 161510, 20513, 21085, 28097, 38144, 38142, 38143});
    }
    void AllStars()
    {
        for (int32_t flag : {11, 12, 13})
            PlayerData::Instance()->SetFlagB(1, flag);
    }
    StageRow row;
};

TEST_F(StageReplyTest, SweepsCheckStarsFeatureEnergyAttemptsAndBagBeforeTheySend)
{
    Win36Ctrl* campaign = Win36Ctrl::Instance();
    Mod4Sub110Ctrl::Instance()->value = 25;
    // Without three stars: the message, nothing sent.
    campaign->SweepRepeated(row, 3);
    EXPECT_EQ(TakeMessages(), Lines{"7:T21479"});
    AllStars();
    // Three stars without the sweep feature: the locked box for the several-runs sweep, whose
    // buttons lead to windows 36 and 83; the one-run sweep goes through.
    campaign->SweepRepeated(row, 3);
    EXPECT_EQ(LastDialog().title, "T161509");
    LastDialog().onButton1();
    LastDialog().onButton();
    EXPECT_EQ(ui.events[ui.events.size() - 2].id, 36);
    EXPECT_EQ(ui.events[ui.events.size() - 2].params, std::vector<int32_t>{0});
    EXPECT_EQ(ui.events.back().id, 83);
    campaign->SweepOnce(row, 3);
    EXPECT_EQ(Sent(6, 9), ByteWriter().U32(101011).U8(1).Data());
    // With no attempt left, the attempts are offered first rather than the sweep's privilege.
    const size_t boxes = ui.dialogs.size();
    campaign->SweepRepeated(row, 0);
    EXPECT_EQ(Sent(6, 7), ByteWriter().U32(101011).Data());
    EXPECT_EQ(ui.dialogs.size(), boxes) << "the privilege's box for a sweep of no runs";

    Mod3Sub101Ctrl::Instance()->flagWord = 1 << 7; // the sweep feature
    campaign->SweepRepeated(row, 3);
    EXPECT_EQ(Sent(6, 9, 2), ByteWriter().U32(101011).U8(3).Data());
    // Asked for 255: as many as the energy pays, at most ten; asked for 12 with energy for 5: 5. Both
    // times the player hears that fewer runs are made than asked for.
    campaign->SweepRepeated(row, 255);
    EXPECT_EQ(Sent(6, 9, 3), ByteWriter().U32(101011).U8(5).Data());
    campaign->SweepRepeated(row, 12);
    EXPECT_EQ(Sent(6, 9, 4), ByteWriter().U32(101011).U8(5).Data());
    EXPECT_EQ(TakeMessages(), (Lines{"7:T28116", "7:T28116"}));

    // No attempts left: the purchase is asked for, even with energy.
    campaign->SweepRepeated(row, 0);
    EXPECT_EQ(Sent(6, 7), ByteWriter().U32(101011).Data());
    // Short of energy: the energy refill starts with the priced action's query (3,30).
    Mod4Sub110Ctrl::Instance()->value = 4;
    const int queries = Count(3, 30);
    EXPECT_FALSE(campaign->CheckCanFight(row, 3));
    EXPECT_EQ(Count(3, 30), queries + 1);
    EXPECT_EQ(Count(6, 9), 4);
}

TEST_F(StageReplyTest, AStageWithoutEnergyCostSweepsAsManyAsAskedNeverNone)
{
    // An energy cost of 0 would make the energy pay for no run at all: it pays for every run.
    row.value5 = 0;
    AllStars();
    Mod3Sub101Ctrl::Instance()->flagWord = 1 << 7;
    Win36Ctrl::Instance()->SweepRepeated(row, 255);
    EXPECT_EQ(Sent(6, 9), ByteWriter().U32(101011).U8(10).Data());
    Win36Ctrl::Instance()->SweepRepeated(row, 4);
    EXPECT_EQ(Sent(6, 9, 2), ByteWriter().U32(101011).U8(4).Data());
}

TEST_F(StageReplyTest, ChapterStagesEnterSweepAndAreClearedByTheSweepReply)
{
    System::Ref<System::Array<ActivityRow>> rows = System::Array<ActivityRow>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        ActivityRow& r = (*rows)[i];
        r = NewRecord<ActivityRow>();
        r.id = i + 1;
        r.kind = 10;
        r.index = uint8_t(30 + i + 1); // chapter 3, positions 1 and 2
        r.clearedFlag = uint16_t(500 + i);
    }
    ConfigTables::BuildActivityTable(rows);
    Mod5Sub11Ctrl* chapters = Mod5Sub11Ctrl::Instance();
    ASSERT_TRUE(chapters->GetChapter(3).Get());
    EXPECT_EQ(TakeCalls(), Lines{"Mod4Sub106Ctrl.QueryList106([52, 53, 54, 55, 56])"});
    chapters->EnterStage(chapters->GetChapter(3)->FindByPosition(2));
    EXPECT_EQ(Sent(5, 11), ByteWriter().U32(2).Data());
    Mod5Sub11Ctrl::SweepChapter(1);
    EXPECT_EQ(Sent(5, 12), ByteWriter().U32(1).Data());
    // The sweep reply of chapter 3 sets both cleared flags; results other than 1 change nothing.
    Deliver(5, 12, ByteWriter().U8(2).U16(3));
    EXPECT_FALSE(PlayerData::Instance()->HasFlag(500));
    Deliver(5, 12, ByteWriter().U8(1).U16(3));
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(500));
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(501));
    EXPECT_FALSE(chapters->GetChapter(3)->HasAvailableStage());
}
} // namespace
} // namespace Game
