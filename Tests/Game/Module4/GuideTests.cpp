// The guide controller against the test server and scripted event-hub events: which groups start,
// how steps follow one another and complete, the (4,55) and (1,78) requests byte for byte, and the
// replies (4,55), (1,68) and (1,78).

#include "Game/Data/ConfigTables.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <optional>

namespace Game
{
using Tools::ByteWriter;

namespace
{
struct GuideGroupSpec
{
    uint16_t id;
    uint8_t kind;
    uint16_t flagId;
    uint16_t firstStep;
    uint32_t introText = 0;
    uint8_t enabled = 1;
};
struct GuideStepSpec
{
    uint16_t id;
    uint16_t next;
    uint8_t kind;
    const char16_t* param = u"";
    uint16_t mapId = 0;
    uint16_t stage = 0;
};
} // namespace

class GuideTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win56Ctrl::Services() = Win56Services{};
        Win56Ctrl::Services().IsLoggedIn = [this] { return loggedIn; };
        Win56Ctrl::Services().AddLevelNotice = [this] { ++levelNotices; };
        UseText(230287, "Ended %112&0%");
        UseTexts({230289, 900});
    }
    void TearDown() override
    {
        Win56Ctrl::Services() = Win56Services{};
        ReplyExchangeTest::TearDown();
    }
    static void Groups(std::initializer_list<GuideGroupSpec> specs)
    {
        System::Ref<System::Array<GuideGroupRow>> rows = System::Array<GuideGroupRow>::New(static_cast<int32_t>(specs.size()));
        int32_t i = 0;
        for (const GuideGroupSpec& g : specs)
        {
            GuideGroupRow& r = (*rows)[i++];
            r = NewRecord<GuideGroupRow>();
            r.id = g.id;
            r.enabled = g.enabled;
            r.gateKind = g.kind;
            r.flagId = g.flagId;
            r.value5 = g.introText;
            r.messageTextId = 900;
            r.value8 = g.firstStep;
        }
        ConfigTables::BuildWin56Table(rows);
    }
    static void Steps(std::initializer_list<GuideStepSpec> specs)
    {
        System::Ref<System::Array<GuideStepRow>> rows = System::Array<GuideStepRow>::New(static_cast<int32_t>(specs.size()));
        int32_t i = 0;
        for (const GuideStepSpec& s : specs)
        {
            GuideStepRow& r = (*rows)[i++];
            r = NewRecord<GuideStepRow>();
            r.id = s.id;
            r.nextId = s.next;
            r.value11 = s.kind;
            r.text1 = System::String::New(s.param);
            r.selector.first = s.mapId;
            r.selector.second = s.stage;
        }
        ConfigTables::BuildWin56DetailTable(rows);
    }
    Win56Ctrl& guide() { return *Win56Ctrl::Instance(); }
    // The window shows the running step: it sets up the step's condition.
    void ShowStep() { guide().SetupStep(nullptr, nullptr); }
    int Opened() const { return ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, Win56Ctrl::kWindow); }
    int Closed() const { return ui.CountEvents(RecordingGameUi::WindowEvent::kClose, Win56Ctrl::kWindow); }
    std::vector<Tools::Bytes> Sent(uint8_t main, uint8_t sub, int n) { return NetTest::AwaitPayloads(server, main, sub, n); }

    bool loggedIn = true;
    int levelNotices = 0;
};

TEST_F(GuideTest, WithGuidesLeftOutOfTheBuildOrNoOpenAutomaticGroupNothingStartsAndTheCallbackRunsAtOnce)
{
    Groups({{1, 1, 760, 10}});
    Steps({{10, 0, 1}});
    int finished = 0;
    guide().enabled = false;
    guide().StartGuide(1, 0, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(806));
    EXPECT_TRUE(guide().IsGuideOff());
    EXPECT_EQ(guide().GetConfiguredItemCount(), 1);

    guide().enabled = true;
    PlayerData::Instance()->ClearFlag(806);
    PlayerData::Instance()->SetFlag(760);
    guide().StartGuide(1, 0, [&] { ++finished; });
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(levelNotices, 1);
    EXPECT_FALSE(guide().IsStepActive());
    EXPECT_EQ(Opened(), 0);
    // A given group whose flag is set, or that is disabled, starts neither.
    Groups({{2, 0, 761, 10}, {3, 0, 762, 10, 0, 0}});
    PlayerData::Instance()->SetFlag(761);
    guide().StartGuide(2, 2, nullptr);
    guide().StartGuide(2, 3, nullptr);
    EXPECT_EQ(Opened(), 0);
}

TEST_F(GuideTest, AGroupWithAnIntroShowsItsFirstStepTwiceAndEndsWithItsMessageAndCallback)
{
    Groups({{1, 2, 770, 10, 555}});
    Steps({{10, 11, 1}, {11, 0, 1}});
    int finished = 0;
    guide().StartGuide(2, 1, [&] { ++finished; });
    EXPECT_TRUE(guide().IsStepActive());
    EXPECT_EQ(guide().GetStepNumber(), 0) << "the intro page";
    EXPECT_EQ(guide().GetStepRow().id, 10);
    EXPECT_EQ(Opened(), 1);
    guide().AdvanceStep();
    EXPECT_EQ(guide().GetStepNumber(), 1);
    EXPECT_EQ(guide().GetStepRow().id, 10) << "the first step again, now as step 1";
    guide().AdvanceStep();
    EXPECT_EQ(guide().GetStepRow().id, 11);
    EXPECT_EQ(finished, 0);
    guide().AdvanceStep();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(guide().IsStepActive());
    EXPECT_EQ(guide().GetStepNumber(), 0);
    EXPECT_EQ(Closed(), 1);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:Ended T900"})) << "kind 2 ends with its message";
}

TEST_F(GuideTest, ARequestArrivingDuringAGroupRunsAfterTheCurrentStepAndAFinishedGroupMakesWayForTheQueue)
{
    Groups({{1, 0, 771, 10}, {2, 0, 772, 20}});
    Steps({{10, 11, 1}, {11, 0, 1}, {20, 0, 1}});
    std::vector<int> finished;
    guide().StartGuide(2, 1, [&] { finished.push_back(1); });
    guide().StartGuide(2, 2, [&] { finished.push_back(2); });
    EXPECT_EQ(guide().GetGroupRow().id, 1);
    guide().AdvanceStep();
    EXPECT_EQ(guide().GetGroupRow().id, 2) << "queued before group 1's next step";
    EXPECT_EQ(guide().GetStepRow().id, 20);
    // Group 2's last step: its group ends, then group 1 goes on with its next step.
    guide().AdvanceStep();
    EXPECT_EQ(finished, std::vector<int>{2});
    EXPECT_EQ(guide().GetGroupRow().id, 1);
    EXPECT_EQ(guide().GetStepRow().id, 11);
    guide().AdvanceStep();
    EXPECT_EQ(finished, (std::vector<int>{2, 1}));
    EXPECT_FALSE(guide().IsStepActive());
}

TEST_F(GuideTest, AGroupThatRunsOrWaitsIsNotQueuedAgainSoItEndsForGoodWhenItsStepIsDone)
{
    // The battle asks for the next automatic group at every unit it selects.
    Groups({{1, 1, 775, 10}, {2, 0, 776, 20}});
    Steps({{10, 0, 1}, {20, 0, 1}});
    for (int i = 0; i < 3; ++i)
        guide().StartGuide(1, 0, nullptr);
    guide().StartGuide(2, 2, nullptr);
    guide().StartGuide(2, 2, nullptr); // waiting already
    EXPECT_EQ(guide().queue.size(), 1u);
    EXPECT_EQ(Opened(), 1);
    guide().AdvanceStep();
    EXPECT_EQ(guide().GetGroupRow().id, 2);
    guide().AdvanceStep();
    EXPECT_FALSE(guide().IsStepActive()) << "a copy of the finished group started again";
    EXPECT_EQ(Opened(), 2);
}

TEST_F(GuideTest, AnAutomaticGroupChainsToTheNextOnceTheMainGameWasEntered)
{
    Groups({{1, 1, 773, 10}, {2, 1, 774, 20}});
    Steps({{10, 0, 7, u"773"}, {20, 0, 1}});
    PlayerData::Instance()->SetFlag(1996);
    guide().StartGuide(1, 0, nullptr);
    EXPECT_EQ(guide().GetGroupRow().id, 1);
    // Kind 7 sets its flag and completes at once; the group ends and group 2 follows.
    ShowStep();
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(773));
    EXPECT_EQ(guide().GetGroupRow().id, 2);
}

TEST_F(GuideTest, SkippingSendsTheGroupsFlagOnlyForGuideFlagsWhileLoggedInAndAlwaysShowsTheEndMessage)
{
    Groups({{1, 0, 780, 10}, {2, 0, 900, 20}});
    Steps({{10, 11, 1}, {11, 0, 1}, {20, 0, 1}});
    guide().StartGuide(2, 1, nullptr);
    guide().EndGroup(false, true);
    EXPECT_EQ(Sent(4, 55, 1), (std::vector<Tools::Bytes>{{0x0C, 0x03}}));
    EXPECT_FALSE(guide().IsStepActive());
    guide().StartGuide(2, 2, nullptr);
    guide().EndGroup(false, true);
    loggedIn = false;
    guide().StartGuide(2, 1, nullptr);
    guide().EndGroup(false, true);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:Ended T900", "7:Ended T900", "7:Ended T900"}));
    EXPECT_EQ(server.CountReceived(4, 55), 1);
    // The confirmation of the skip's flag only ends the skip: the next group's advance counts.
    Deliver(4, 55, ByteWriter().U8(1));
    guide().StartGuide(2, 1, nullptr);
    guide().AdvanceStep();
    EXPECT_EQ(guide().GetStepRow().id, 11);
}

TEST_F(GuideTest, AFlagStepIsConfirmedByItsOwnReplyAndAStepWithNoSendableFlagCompletesAtOnce)
{
    Groups({{1, 0, 781, 10}});
    Steps({{10, 11, 6, u"790"}, {11, 12, 6, u"999"}, {12, 13, 1}, {13, 0, 6, u"806"}});
    guide().StartGuide(2, 1, nullptr);
    Deliver(4, 55, ByteWriter().U8(1)); // no request out: another feature's answer
    EXPECT_EQ(guide().GetStepRow().id, 10);
    ShowStep();
    EXPECT_EQ(Sent(4, 55, 1), (std::vector<Tools::Bytes>{{0x16, 0x03}}));
    Deliver(4, 55, ByteWriter().U8(2));
    EXPECT_EQ(guide().GetStepRow().id, 10) << "result 2 advances nothing";
    Deliver(4, 55, ByteWriter().U8(3));
    EXPECT_EQ(guide().GetStepRow().id, 11);
    ShowStep(); // 999 is no guide flag
    EXPECT_EQ(guide().GetStepRow().id, 12);
    EXPECT_EQ(server.CountReceived(4, 55), 1);
    // The step that names the guides-off flag warns when it completes.
    guide().AdvanceStep();
    loggedIn = false;
    ShowStep();
    EXPECT_FALSE(guide().IsStepActive());
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T230289"}));
}

TEST_F(GuideTest, ScriptedHubEventsCompleteTheirStepsAndWindow1MovesTheGuideWindowBetweenLayers)
{
    Groups({{1, 0, 782, 10}});
    Steps({{10, 11, 3, u"13"}, {11, 12, 4, u"13"}, {12, 13, 5, u"4321"}, {13, 14, 3, u"1"}, {14, 0, 8}});
    guide().StartGuide(2, 1, nullptr);
    ShowStep();
    EventHub* hub = EventHub::Instance();
    hub->DispatchWindowEvent(WindowEvent{12, WindowAction::Opened, nullptr});
    EXPECT_EQ(guide().GetStepRow().id, 10);
    hub->DispatchWindowEvent(WindowEvent{13, WindowAction::Opened, nullptr});
    EXPECT_EQ(guide().GetStepRow().id, 11);
    ShowStep();
    hub->DispatchWindowEvent(WindowEvent{13, WindowAction::Opened, nullptr});
    EXPECT_EQ(guide().GetStepRow().id, 11) << "kind 4 waits for the close";
    hub->DispatchWindowEvent(WindowEvent{1, WindowAction::Closed, nullptr});
    EXPECT_EQ(ui.layers[56], 7);
    hub->DispatchWindowEvent(WindowEvent{13, WindowAction::Closed, nullptr});
    EXPECT_EQ(guide().GetStepRow().id, 12);
    ShowStep();
    hub->DispatchPlayerFlag(PlayerFlag{4321, 0});
    EXPECT_EQ(guide().GetStepRow().id, 12) << "a cleared flag is no id event of action 1";
    PlayerData::Instance()->SetFlag(4321);
    EXPECT_EQ(guide().GetStepRow().id, 13);
    ShowStep();
    hub->DispatchWindowEvent(WindowEvent{1, WindowAction::Opened, nullptr});
    EXPECT_EQ(ui.layers[56], 9);
    EXPECT_EQ(guide().GetStepRow().id, 14);
    ShowStep();
    guide().OnBattleEvent();
    EXPECT_FALSE(guide().IsStepActive());

    // Signal 9 runs the remembered start: 65535 the next automatic group, else the group.
    guide().SetPendingTrigger(1);
    hub->DispatchStateCode(8);
    EXPECT_FALSE(guide().IsStepActive());
    hub->DispatchStateCode(9);
    EXPECT_EQ(guide().GetGroupRow().id, 1);
    hub->DispatchStateCode(9);
    EXPECT_EQ(guide().pendingTrigger, 0);
}

TEST_F(GuideTest, AWindowShownAlreadyCompletesItsOpenStepAndBattleActionsAreHeldByTheirStep)
{
    Groups({{1, 0, 783, 10}});
    Steps({{10, 11, 3, u"1"}, {11, 12, 10, u"23"}, {12, 0, 9, u"1"}});
    bool autoOn = false;
    Win56Ctrl::Services().SetBattleAuto = [&](bool on) { autoOn = on; };
    EXPECT_TRUE(guide().IsTapAllowed(22)) << "no kind-10 step";
    ui.shown.insert(1);
    guide().StartGuide(2, 1, nullptr);
    ShowStep();
    EXPECT_EQ(ui.layers[56], 9);
    EXPECT_EQ(guide().GetStepRow().id, 11);
    ShowStep();
    EXPECT_FALSE(guide().IsTapAllowed(22));
    EXPECT_FALSE(guide().OnBattleAction({23, 1}));
    EXPECT_TRUE(guide().IsTapAllowed(23));
    EXPECT_EQ(guide().GetStepRow().id, 12);
    ShowStep();
    EXPECT_TRUE(autoOn);
    EXPECT_FALSE(guide().IsStepActive());
}

TEST_F(GuideTest, FindStepFollowsTheChainWhileTheStageLiesBelowThePlayersAndStopsAtARepeatedStep)
{
    Steps({{1, 2, 1, u"", 7, 1}, {2, 3, 1, u"", 7, 2}, {3, 0, 1, u"", 7, 4}, {5, 0, 1}, {6, 7, 1, u"", 9, 1}, {7, 6, 1, u"", 9, 2}});
    EXPECT_EQ(Win56Ctrl::FindStep(1, 7, 2), 2);
    EXPECT_EQ(Win56Ctrl::FindStep(1, 7, 1), 1);
    EXPECT_EQ(Win56Ctrl::FindStep(1, 7, 3), 0) << "the chain passes stage 3";
    EXPECT_EQ(Win56Ctrl::FindStep(1, 8, 1), 0) << "another map";
    EXPECT_EQ(Win56Ctrl::FindStep(5, 8, 1), 5) << "a step that fits anywhere";
    EXPECT_EQ(Win56Ctrl::FindStep(6, 9, 5), 0) << "the chain comes back to step 6";
    EXPECT_EQ(Win56Ctrl::FindStep(40, 0, 0), 0);
}

TEST_F(GuideTest, TheLoginRepliesRestartTheGuideAndTheSkipOfAllGuidesLogsInAgain)
{
    Groups({{1, 1, 784, 10}});
    Steps({{10, 0, 1}});
    int restarts = 0;
    SettingsStore::SetStartLogin([&] { ++restarts; });
    guide().SkipAllGuides();
    EXPECT_TRUE(guide().skipRequested);
    EXPECT_EQ(Sent(1, 78, 1), (std::vector<Tools::Bytes>{{2}}));
    Deliver(1, 78, ByteWriter().U8(1));
    EXPECT_TRUE(guide().skipRequested);
    Deliver(1, 78, ByteWriter().U8(2));
    EXPECT_FALSE(guide().skipRequested);
    EXPECT_EQ(restarts, 1);
    SettingsStore::SetStartLogin(nullptr);

    // The flag re-synchronisation ends a running group and starts the next automatic one.
    Groups({{1, 1, 784, 10}, {2, 0, 785, 10}});
    guide().StartGuide(2, 2, nullptr);
    EXPECT_EQ(guide().GetGroupRow().id, 2);
    Deliver(1, 68, ByteWriter().U8(0).U16(0).U8(0));
    EXPECT_EQ(guide().GetGroupRow().id, 1);
    EXPECT_TRUE(guide().IsStepActive());
}
} // namespace Game
