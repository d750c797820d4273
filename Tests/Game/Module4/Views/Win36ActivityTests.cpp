// Window 36 in its activity mode over the test server: the slot states a slot reply gives (locked
// past the opened count, finished at its end time), the stage buttons' picker parameters and start
// and collect requests byte for byte, the countdown's minutes and seconds and its one refresh at
// the end, a single-slot update without a record; the rivals without the player's own entry, their
// details by position, the rival action's bytes and its refusals, the milestone claim at its
// threshold and the progress bar shown at 0 points.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Views/Win36Activity.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectData.h"
#include "Game/Roles/RoleListFilter.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameUi/Win36ViewScene.h"
#include "Tests/Support/UI/UITestSupport.h"

namespace Game
{
namespace
{
using System::Array;
using System::DateTime;
using Tools::ByteWriter;
using ZorvoEngine::UI::Text;

std::string U8(const Ref<Text>& t) { return t && t->get_text() ? t->get_text()->ToUtf8() : "<null>"; }
bool Shown(const Ref<GameObject>& go) { return go && go->get_activeSelf(); }

Win36StageEntry Stage(uint8_t grade, uint8_t kind, uint8_t minutes)
{
    Win36StageEntry e = NewRecord<Win36StageEntry>();
    e.grade = grade;
    e.stageKind = kind;
    e.nameRow = 1;
    e.minutes = minutes;
    e.sideRow = 1;
    return e;
}
SlotRecord Slot(uint8_t stage, DateTime end, std::vector<Win36StageEntry> stages = {})
{
    SlotRecord r = NewRecord<SlotRecord>();
    r.stage = stage;
    r.role = 4;
    r.endTime = end;
    for (size_t i = 0; i < stages.size() && i < 3; ++i)
        (*r.stages)[static_cast<int32_t>(i)] = stages[i];
    return r;
}
RivalRecord Rival(uint32_t playerId, uint8_t slot, DateTime until)
{
    RivalRecord r{};
    r.playerId = playerId;
    r.rivalSlot = slot;
    r.grade = 2;
    r.nameRow = 1;
    r.availableUntil = until;
    return r;
}
WatchRow Milestone(uint16_t id, uint32_t threshold)
{
    WatchRow r = NewRecord<WatchRow>();
    r.id = id;
    r.reachedFlag = static_cast<uint16_t>(5400 + id);
    r.claimedFlag = static_cast<uint16_t>(5500 + id);
    r.value11 = threshold;
    return r;
}

class Win36ActivityTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        UITest::StartEngine();
        ConfigTables::ResetTablesForTests();
        Mod15Sub1Ctrl::ResetForTests();
        for (auto release : {&Mod3Sub30Ctrl::Release, &Mod4Sub106Ctrl::Release, &ConditionWatchCtrl::Release, &RoleListFilter::Release})
            release();
        ConfigTables::SetServerTimeForTests(Now());
        // Entry 36 open to every player.
        Ref<Array<Win79Row>> links = Array<Win79Row>::New(1);
        (*links)[0] = NewRecord<Win79Row>();
        (*links)[0].id = 36;
        (*links)[0].groupValue = 36;
        ConfigTables::BuildLinkTable(links);
        UseTexts({210425, 210426, 210427, 210428, 210429, 210430, 210361, 210034, 210495, 210505, 210438});
        UseText(210431, "Time {0}");
        UseText(96111, "Scout {0}");
        UseText(96101, "Camp");
        Ref<Array<SimpleRow>> names = Array<SimpleRow>::New(2);
        (*names)[1] = NewRecord<SimpleRow>();
        (*names)[1].b = 96101;
        ConfigTables::BuildSimpleTable(45, names);
        Ref<Array<SimpleRow>> sides = Array<SimpleRow>::New(2);
        (*sides)[1] = NewRecord<SimpleRow>();
        (*sides)[1].a = 1;
        (*sides)[1].b = 96111;
        ConfigTables::BuildSimpleTable(48, sides);
        PlayerData::Instance()->SetSide(1);
        PlayerProfile profile = PlayerData::Instance()->GetProfile();
        profile.PlayerId = 10001;
        PlayerData::Instance()->SetProfile(profile);
        // Activity 36 loaded (open all day), so that its actions go out.
        Deliver(15, 1, ByteWriter().U8(1).U8(1).U8(0).U16(36).F64(0).F64(0).F64(0).F64(0).U32(0).U32(0).U8(0).U8(0).U8(0).Data());

        canvas = UITest::MakeCanvas("ActivityCanvas");
        view = Win36Test::ShowView(ui, canvas);
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        for (auto release : {&Mod3Sub30Ctrl::Release, &Mod4Sub106Ctrl::Release, &ConditionWatchCtrl::Release, &RoleListFilter::Release})
            release();
        Mod15Sub1Ctrl::ResetForTests();
        ConfigTables::ResetTablesForTests();
        ReplyExchangeTest::TearDown();
    }
    static DateTime Now() { return DateTime::New(2026, 5, 1, 12, 0, 0); }
    // The window opened in mode 1, its opening's requests taken.
    ActivitySlotPanel& Open()
    {
        view->ShowWithParams(Array<int32_t>::From({1}));
        ActivitySlotPanel* panel = view->GetActivitySlotPanel();
        EXPECT_NE(panel, nullptr);
        TakeSentPairs();
        return *panel;
    }
    Ref<Win36RowCell> Row(const Ref<RecyclingScrollList>& list, int32_t row) { return ViewTest::CellShowing<Win36RowCell>(list, row); }

    Ref<GameObject> canvas;
    Ref<PlayerInfoView> view;
};

TEST_F(Win36ActivityTest, ASlotReplyLocksTheSlotsPastTheOpenedOnesAndFinishesAStageAtItsEndTime)
{
    Mod4Sub106Ctrl::Instance()->Store106(ActivitySlotPanel::kSlotPair, 3, 5);
    ActivitySlotPanel& panel = Open();
    const DateTime later = Now().AddMinutes(90);
    panel.OnSlots({Slot(0, DateTime{}), Slot(2, later), Slot(1, Now()), Slot(0, DateTime{}), Slot(2, later)});
    const uint8_t expected[] = {1, 2, 3, 0, 0};
    for (uint8_t i = 0; i < 5; ++i)
        EXPECT_EQ(panel.GetSlotState(i), expected[i]) << int(i);
    EXPECT_FALSE(panel.IsRefreshPending());
    EXPECT_EQ(U8(Row(view->firstList, 0)->widgets.title), "T210429");
    EXPECT_EQ(U8(Row(view->firstList, 2)->widgets.title), "T210427");
    EXPECT_TRUE(Shown(Row(view->firstList, 3)->widgets.lockOverlay));
    EXPECT_TRUE(Shown(Row(view->firstList, 0)->widgets.selectMark));

    // A locked slot is not selected; a slot update for a slot without a record changes nothing; an
    // update to stage 0 leaves the slot idle.
    panel.OnSlotButton(3);
    EXPECT_EQ(panel.GetSelectedSlot(), 0);
    panel.OnSlotUpdate(9, 1, 4, later);
    panel.OnSlotUpdate(1, 1, 4, later);
    EXPECT_EQ(panel.GetSlotState(0), 2);
    EXPECT_EQ(panel.GetSelectedState(), 2);
    panel.OnSlotUpdate(2, 0, 4, later);
    EXPECT_EQ(panel.GetSlotState(1), 1);
    EXPECT_EQ(U8(Row(view->firstList, 1)->widgets.title), "T210429");
}

TEST_F(Win36ActivityTest, TheRerollButtonTakesATapOnlyOnASlotThatOffersItsStages)
{
    Mod4Sub106Ctrl::Instance()->Store106(ActivitySlotPanel::kSlotPair, 3, 5);
    ActivitySlotPanel& panel = Open();
    const DateTime later = Now().AddMinutes(90);
    panel.OnSlots({Slot(0, DateTime{}), Slot(2, later), Slot(1, Now()), Slot(0, DateTime{}), Slot(0, DateTime{})});
    const Ref<ZorvoEngine::UI::Button> button = view->rerollButton->GetComponent<ZorvoEngine::UI::Button>();
    // Slot states 1 offering, 2 running, 3 finished: only the first rerolls.
    for (const auto& [slot, rerolls] : {std::pair{1, false}, std::pair{0, true}, std::pair{2, false}})
    {
        panel.OnSlotButton(slot);
        panel.OnRerollPrice(true);
        EXPECT_EQ(button->get_interactable(), rerolls) << "slot " << slot;
        EXPECT_TRUE(Shown(view->rerollButton));
    }
}

TEST_F(Win36ActivityTest, StageButtonsOpenThePickerByKindStartTheStageAndCollectOnlyTheirOwnRow)
{
    Mod4Sub106Ctrl::Instance()->Store106(ActivitySlotPanel::kSlotPair, 5, 5);
    ActivitySlotPanel& panel = Open();
    const std::vector<Win36StageEntry> stages{Stage(3, 0, 30), Stage(3, 2, 30), Stage(5, 4, 30)};
    panel.OnSlots({Slot(0, DateTime{}, stages), Slot(1, Now(), stages), Slot(0, DateTime{}, {Stage(1, 5, 10)}), Slot(0, DateTime{}),
                   Slot(0, DateTime{})});
    EXPECT_EQ(U8(Row(view->secondList, 0)->widgets.title), "Scout Camp");
    EXPECT_EQ(U8(Row(view->secondList, 0)->widgets.statusText), "Time 30:00");
    EXPECT_EQ(U8(Row(view->secondList, 0)->widgets.actionLabel), "T210034");

    struct Case
    {
        int32_t stage;
        std::vector<int32_t> params;
    };
    for (const Case& c : {Case{0, {7, 0, 0, 255}}, Case{1, {7, 0, 0, 1}}, Case{2, {7, 0, 5, 255}}})
    {
        ui.events.clear();
        panel.OnStageButton(c.stage);
        ASSERT_EQ(ui.events.size(), 1u) << c.stage;
        EXPECT_EQ(ui.events[0].id, 16);
        EXPECT_EQ(ui.events[0].params, c.params) << c.stage;
    }
    // The role picked for the third stage of the first slot: (15,3) action 1.
    RoleListFilter::Instance()->listPickedRole = 6;
    RoleListFilter::Instance()->listPickCallback();
    EXPECT_EQ(Sent(15, 3, 2), (Tools::Bytes{36, 0, 1, 1, 3, 6}));
    // A kind past 4 opens nothing.
    panel.OnSlotButton(2);
    ui.events.clear();
    panel.OnStageButton(0);
    EXPECT_TRUE(ui.events.empty());

    // The finished slot: only its current stage's row collects (15,4), freeing the role. Its button
    // takes input even where a task row left it not taking any.
    Row(view->secondList, 0)->widgets.actionButton->set_interactable(false);
    panel.OnSlotButton(1);
    EXPECT_EQ(panel.GetSelectedState(), 3);
    EXPECT_TRUE(Row(view->secondList, 0)->widgets.actionButton->get_interactable());
    RoleRecord role = NewRecord<RoleRecord>();
    role.roleId = 1;
    PlayerData::Instance()->StoreRole(4, role, false);
    PlayerData::Instance()->SetRoleBusyFlag(4, 4);
    ASSERT_EQ(PlayerData::Instance()->GetRole(4).flag, 4);
    panel.OnStageButton(1);
    panel.OnStageButton(0);
    EXPECT_EQ(Sent(15, 4), (Tools::Bytes{36, 0, 2}));
    EXPECT_EQ(CountSent(15, 4), 1);
    EXPECT_EQ(PlayerData::Instance()->GetRole(4).flag, 0);
    // A finished slot whose role the server put past the roster still collects, freeing no role.
    SlotRecord far = Slot(1, Now(), stages);
    far.role = 60000;
    panel.OnSlots({Slot(0, DateTime{}, stages), far, Slot(0, DateTime{}), Slot(0, DateTime{}), Slot(0, DateTime{})});
    panel.OnSlotButton(1);
    ASSERT_EQ(panel.GetSelectedState(), 3);
    EXPECT_NO_THROW(panel.OnStageButton(0));
    EXPECT_EQ(CountSent(15, 4), 2);
}

TEST_F(Win36ActivityTest, TheCountdownShowsMinutesAndSecondsAndAsksForTheSlotsOnceAtTheEnd)
{
    Mod4Sub106Ctrl::Instance()->Store106(ActivitySlotPanel::kSlotPair, 5, 5);
    ActivitySlotPanel& panel = Open();
    const std::vector<Win36StageEntry> stages{Stage(3, 0, 30), Stage(3, 0, 30), Stage(3, 0, 30)};
    panel.OnSlots({Slot(2, Now().AddSeconds(2 * 3600 + 5 * 60 + 7), stages), Slot(0, DateTime{}), Slot(0, DateTime{}),
                   Slot(0, DateTime{}), Slot(0, DateTime{})});
    ASSERT_EQ(panel.GetSelectedState(), 2);
    view->OnTick();
    EXPECT_EQ(U8(Row(view->secondList, 1)->widgets.statusText), "Time 05:07") << "hours are not shown";
    EXPECT_FALSE(Shown(Row(view->secondList, 0)->widgets.actionButton->get_gameObject()));

    ConfigTables::SetServerTimeForTests(Now().AddSeconds(2 * 3600 + 5 * 60 + 7));
    view->OnTick();
    view->OnTick();
    EXPECT_EQ(U8(Row(view->secondList, 1)->widgets.statusText), "Time 00:00");
    EXPECT_EQ(Sent(15, 3, 2), (Tools::Bytes{36, 0, 2}));
    EXPECT_EQ(CountSent(15, 3), 2) << "the opening's, then one until the slots come";
    EXPECT_TRUE(panel.IsRefreshPending());
}

TEST_F(Win36ActivityTest, RivalsLeaveOutThePlayerTakeTheirDetailsByPositionAndTheRivalActionChecksTimeAndUses)
{
    ActivitySlotPanel& panel = Open();
    panel.SelectTab(1);
    // Only the player's own entry: nothing listed, nothing asked, the hint shown on this tab.
    panel.OnRivals({Rival(10001, 1, Now().AddHours(1))});
    EXPECT_TRUE(panel.GetRivals().empty());
    EXPECT_TRUE(Shown(view->emptyHint));
    EXPECT_EQ(CountSent(1, 5), 0);

    panel.OnRivals({Rival(10007, 2, Now().AddHours(1)), Rival(10001, 1, Now()), Rival(0x01020304, 3, Now())});
    ASSERT_EQ(panel.GetRivals().size(), 2u);
    EXPECT_FALSE(Shown(view->emptyHint));
    EXPECT_EQ(Sent(1, 5), (Tools::Bytes{36, 2, 0x17, 0x27, 0, 0, 4, 3, 2, 1}));
    std::vector<PlayerBrief> players(3, NewRecord<PlayerBrief>());
    players[0].Name = System::String::New("Sun");
    players[1].Name = System::String::New("Ma");
    panel.OnRivalDetails(players);
    EXPECT_EQ(U8(Row(view->secondList, 0)->widgets.title), "Sun");
    EXPECT_EQ(U8(Row(view->secondList, 1)->widgets.title), "Ma");

    // Without uses left nothing goes out; a rival whose time is up is removed with its message.
    Mod4Sub106Ctrl::Instance()->Store106(ActivitySlotPanel::kRivalPair, 5, 5);
    panel.OnPointsLoaded(true, {{ActivitySlotPanel::kRivalPair, PairEntry{ActivitySlotPanel::kRivalPair, 5, 5}}});
    panel.OnRivalButton(0);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T210505"}));
    panel.OnPointsLoaded(true, {{ActivitySlotPanel::kRivalPair, PairEntry{ActivitySlotPanel::kRivalPair, 1, 5}}});
    panel.OnRivalButton(1);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T210495"}));
    ASSERT_EQ(panel.GetRivals().size(), 1u);

    // The rival action with the rival's id and slot (3,31 of action 134).
    ByteWriter price;
    price.U8(1).U8(134).U16(0).U8(1).U32(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).F64(0).U32(0);
    Deliver(3, 30, price.Data());
    panel.OnRivalButton(0);
    EXPECT_EQ(Sent(3, 31), (Tools::Bytes{134, 0, 0, 0x17, 0x27, 0, 0, 2}));
    EXPECT_EQ(CountSent(3, 31), 1);
}

TEST_F(Win36ActivityTest, AMilestoneIsClaimableAtItsThresholdAndTheBarShowsAtZeroPoints)
{
    Ref<Array<WatchRow>> rows = Array<WatchRow>::New(2);
    (*rows)[0] = Milestone(901, 2);
    (*rows)[1] = Milestone(902, 4);
    ConfigTables::BuildConditionWatchTable(rows);
    ActivitySlotPanel& panel = Open();
    panel.RebuildMilestones();
    ASSERT_EQ(panel.GetMilestones().size(), 2u) << "only the ids with rows";
    panel.SelectTab(1);
    EXPECT_TRUE(Shown(view->progressBar->get_gameObject()));
    EXPECT_EQ(view->progressBar->get_fillAmount(), 0.0f);
    EXPECT_FALSE(Shown(view->listGroup));

    panel.OnPointsLoaded(true, {{ActivitySlotPanel::kRivalPair, PairEntry{ActivitySlotPanel::kRivalPair, 2, 5}}});
    EXPECT_EQ(U8(view->pointsText), "2");
    auto glows = [](const RowWidgets& row) { return row.effect && row.effect->IsLive() && !row.effect->HasFlag(EffectData::kStopped); };
    EXPECT_TRUE(glows(Row(view->milestoneList, 0)->widgets));
    EXPECT_FALSE(glows(Row(view->milestoneList, 1)->widgets));
    panel.ClaimMilestone(1);
    panel.ClaimMilestone(0);
    EXPECT_EQ(Sent(4, 14), (Tools::Bytes{0x85, 0x03}));
    EXPECT_EQ(CountSent(4, 14), 1);
    PlayerData::Instance()->SetFlag(5500 + 901);
    panel.ClaimMilestone(0);
    EXPECT_EQ(CountSent(4, 14), 1) << "a claimed chest sends nothing";
}
} // namespace
} // namespace Game
