// The module-15 list features against the test game server: timed entries loaded on demand and
// their waiting loads, the requests on an entry and the answers handed to the features, the feature
// row overrides, the module-10 list, special scenes, the main link and the state of windows 79 and 88.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Module15Lists/MainLinkCtrl.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module15Lists/Win79Ctrl.h"
#include "Game/Module15Lists/Win88Ctrl.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <optional>

namespace Game
{
namespace
{
using Lines = std::vector<std::string>;
using Tools::ByteWriter;
using Tools::Bytes;

// 2030-01-01 00:00 as an OLE date, and hours after it.
constexpr double kDay = 47484.0;
double At(double hours) { return kDay + hours / 24.0; }

// A 15:1 timed-entry record: type, schedule, id, start, end, daily start and end, time mode and
// unlocked days, weekday mask.
Bytes TimedEntry(uint16_t id, uint8_t type, double start, double end, uint32_t timeMode, uint16_t unlocked = 0,
                 uint8_t weekdays = 0, double dailyStart = 0, double dailyEnd = 0)
{
    return ByteWriter().U8(type).U8(weekdays ? 1 : 0).U16(id).F64(start).F64(end).F64(dailyStart).F64(dailyEnd)
        .U32(timeMode).U16(unlocked).U16(0).U8(weekdays).U8(0).U8(0);
}

struct LoadAnswer
{
    bool loaded = false;
    ActivePackageRef entry;
};

class Module15ListTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Mod15Sub1Ctrl::ResetForTests();
        GetGateHooks() = GateHooks{};
        ConfigTables::SetServerTime(At(12));
        PlayerData::Instance()->Roles = System::Array<RoleRecord>::New(1);
        // Entry 7's feature row needs level 10; entries 8 and 40 need nothing; list 3 has a tier.
        ConfigTables::BuildLinkTable(StoreTest::Rows<Win79Row>("Win79Row", R"([
            {"id":1,"groupValue":7,"baseLevel":10},{"id":2,"groupValue":8,"value9":3},
            {"id":3,"groupValue":40,"values":[555,0,0,0,0,0,0,0,0,0]}])"));
        ConfigTables::BuildValueListTable(StoreTest::Rows<RewardTierRow>("RewardTierRow", R"([{"id":3}])"));
        ConfigTables::BuildRewardGroupTable(StoreTest::Rows<RewardGroupRow>("RewardGroupRow", R"([{"id":60}])"));
    }
    void TearDown() override
    {
        Mod15Sub1Ctrl::ResetForTests();
        GetGateHooks() = GateHooks{};
        MainLinkCtrl::SetEnqueueHook(nullptr);
        Win79Ctrl::ConfiguredItemCount() = nullptr;
        ReplyExchangeTest::TearDown();
    }
    Mod15Sub1Ctrl& ctrl() { return *Mod15Sub1Ctrl::Instance(); }
    ActivePackageHandler Into(std::optional<LoadAnswer>& out)
    {
        return [&out](bool loaded, const ActivePackageRef& entry) { out = LoadAnswer{loaded, entry}; };
    }
};

TEST_F(Module15ListTest, LoadsWaitForTheirEntryAndAskForItOnce)
{
    std::optional<LoadAnswer> first, second, other;
    ctrl().LoadEntry(8, Into(first));
    ctrl().LoadEntry(8, Into(second));
    ctrl().LoadEntry(9, Into(other));
    EXPECT_EQ(SentPayload(15, 2, 1), (Bytes{8, 0}));
    EXPECT_EQ(SentPayload(15, 2, 2), (Bytes{9, 0}));
    EXPECT_EQ(CountSent(15, 2), 2) << "one request per waiting id";
    EXPECT_EQ(ctrl().GetCurrent()->GetId(), 9);
    EXPECT_FALSE(first);

    // Entry 8 arrives: both of its loads hear it; entry 9 is refused.
    Deliver(15, 1, ByteWriter().U8(1).Raw(TimedEntry(8, 4, At(0), At(48), 3, 5, 0b0100101)));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->loaded);
    ASSERT_EQ(first->entry, second->entry);
    const ActivePackage& entry = *first->entry;
    EXPECT_EQ(entry.GetType(), 4);
    EXPECT_EQ(entry.GetStartDate().ToOADate(), At(0));
    EXPECT_EQ(entry.GetEndDate().ToOADate(), At(48));
    EXPECT_EQ(entry.GetTimeMode(), 3u);
    EXPECT_EQ(entry.IsTimeLimited(), 1);
    EXPECT_EQ(entry.GetUnlockedCount(), 5);
    EXPECT_EQ(entry.GetWeekdays(), (std::vector<uint8_t>{1, 3, 6}));
    EXPECT_EQ(entry.GetRewardList().id, 3);
    EXPECT_FALSE(other);
    Deliver(15, 2, ByteWriter().U8(2).U16(9));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->loaded);
    EXPECT_EQ(other->entry, nullptr);
    EXPECT_EQ(ctrl().PendingLoadCount(), 0u);

    // A loaded entry answers at once and asks nothing.
    std::optional<LoadAnswer> again;
    ctrl().LoadEntry(8, Into(again));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->entry, first->entry);
    EXPECT_EQ(CountSent(15, 2), 2);
}

TEST_F(Module15ListTest, ARecordCutShortEndsTheEntriesAndTheLoadsStillWait)
{
    std::optional<LoadAnswer> answer;
    ctrl().LoadEntry(5, Into(answer));
    Bytes cut = TimedEntry(5, 1, At(0), At(1), 0);
    cut.resize(cut.size() - 4);
    Deliver(15, 1, ByteWriter().U8(2).Raw(TimedEntry(6, 1, At(0), At(1), 0)).Raw(cut));
    EXPECT_TRUE(log.ContainsSubstring("(15,1): timed entry 1 of 2 is cut short"));
    EXPECT_FALSE(answer);
    ASSERT_NE(ctrl().GetEntry(6), nullptr);
    EXPECT_TRUE(ctrl().GetEntry(6)->IsLoaded());
    EXPECT_FALSE(ctrl().GetEntry(5)->IsLoaded());
}

TEST_F(Module15ListTest, AvailabilityFollowsTheRequirementAndTheTimeWindow)
{
    // Entry 8: no requirement; entry 7: level 10; entry 19 (no feature row) is always locked.
    struct Case
    {
        uint16_t id;
        uint8_t type;
        uint32_t timeMode;
        double start, end, now;
        uint16_t level;
        bool available;
    };
    const Case cases[] = {
        {8, 1, 1, At(10), At(14), At(12), 1, true},
        {8, 1, 1, At(10), At(14), At(10), 1, true},   // the start is inside
        {8, 1, 1, At(10), At(14), At(14), 1, false},  // the end is not
        {8, 1, 1, At(10), At(14), At(9), 1, false},
        {8, 1, 0, At(10), At(14), At(20), 1, true},   // not time-limited
        {7, 1, 0, At(10), At(14), At(12), 9, false},  // below the row's level
        {7, 1, 0, At(10), At(14), At(12), 10, true},
        {19, 1, 0, At(10), At(14), At(12), 50, false}, // no feature row
    };
    for (const Case& c : cases)
    {
        Deliver(15, 1, ByteWriter().U8(1).Raw(TimedEntry(c.id, c.type, c.start, c.end, c.timeMode)));
        PlayerData::Instance()->SetMainRoleLevel(c.level);
        ConfigTables::SetServerTime(c.now);
        EXPECT_EQ(ctrl().GetEntry(c.id)->IsAvailable(false), c.available) << c.id << " at " << c.now;
    }
    // Type 19 asks the daily window: from 08:00 to 20:00 of the package's daily times, or the
    // installed test.
    Deliver(15, 1, ByteWriter().U8(1).Raw(TimedEntry(8, 19, At(0), At(1), 0, 0, 0, At(8), At(20))));
    ConfigTables::SetServerTime(At(24 + 19.99));
    EXPECT_TRUE(ctrl().GetEntry(8)->IsAvailable(false));
    ConfigTables::SetServerTime(At(24 + 21));
    EXPECT_FALSE(ctrl().GetEntry(8)->IsAvailable(false));
    ActivePackage::DailyWindowTest() = [](const ActivePackage&) { return true; };
    EXPECT_TRUE(ctrl().GetEntry(8)->IsAvailable(false));
}

TEST_F(Module15ListTest, RequestsOnAnEntryAreSentOnlyForAnAvailableOne)
{
    UseText(980024, "T980024(%112&0%)");
    ctrl().SendSub3(8);
    EXPECT_EQ(TakeMessages(), Lines{"7:T980024(8)"});
    Deliver(15, 1, ByteWriter().U8(2).Raw(TimedEntry(8, 1, At(10), At(14), 1)).Raw(TimedEntry(7, 1, At(10), At(14), 0)));
    PlayerData::Instance()->SetMainRoleLevel(1);
    ctrl().SendSub3(7); // level 10 needed: nothing sent
    System::Ref<System::Array<uint8_t>> staged = System::Array<uint8_t>::New(2);
    (*staged)[0] = 0xAB;
    (*staged)[1] = 0xCD;
    ctrl().SendSub3(8, staged);
    ctrl().SendSub4(65, staged);
    ctrl().SendSub4Plain(22);
    EXPECT_EQ(SentPayload(15, 3, 1), (Bytes{8, 0, 0xAB, 0xCD}));
    EXPECT_EQ(CountSent(15, 3), 1);
    EXPECT_EQ(SentPayload(15, 4, 1), (Bytes{65, 0, 0xAB, 0xCD}));
    EXPECT_EQ(SentPayload(15, 4, 2), (Bytes{22, 0}));
}

TEST_F(Module15ListTest, AnswersGoToTheInstalledFeaturesOrAreRecorded)
{
    UseText(980024, "T980024(%112&0%)");
    std::vector<std::string> heard;
    Mod15Sub1Ctrl::GetHooks().sub3[19] = [&] { heard.push_back("bout entered"); };
    Mod15Sub1Ctrl::GetHooks().sub4[23] = [&](PacketBuffer& rest) { heard.push_back("task " + std::to_string(PacketIO::ReadByte(rest))); };
    Mod15Sub1Ctrl::GetHooks().sub4Refused = [&] { heard.push_back("claim cleared"); };
    Deliver(15, 3, ByteWriter().U8(1).U16(19));
    Deliver(15, 4, ByteWriter().U8(1).U16(23).U8(4));
    Deliver(15, 4, ByteWriter().U8(1).U16(30).U8(1).U8(2));
    Deliver(15, 3, ByteWriter().U8(1).U16(1));
    EXPECT_EQ(heard, (Lines{"bout entered", "task 4"}));
    EXPECT_EQ(TakeCalls(), (Lines{"Mod15Sub1Ctrl.OnSub4Claimed(30, \"0102\")", "Mod15Sub1Ctrl.OnSub3Entered(1)"}));
    // Refusals: their own texts for 2-19, text 980024 otherwise; the claim state is cleared first.
    Deliver(15, 3, ByteWriter().U8(5).U16(19));
    Deliver(15, 3, ByteWriter().U8(25).U16(19));
    heard.clear();
    Deliver(15, 4, ByteWriter().U8(3).U16(23));
    EXPECT_EQ(heard, Lines{"claim cleared"});
    EXPECT_EQ(TakeMessages(), (Lines{"7:That could not be done.", "7:T980024(25)", "7:That could not be done."}));
    // A full bag is told in the words of a full bag, which the player can act on.
    UseText(980071, "Your bag is full");
    Deliver(15, 3, ByteWriter().U8(8).U16(1));
    Deliver(15, 4, ByteWriter().U8(8).U16(1));
    EXPECT_EQ(TakeMessages(), (Lines{"7:Your bag is full", "7:Your bag is full"}));
    // Not now (claimed already, not open yet) and a request not understood have words of their own.
    UseText(980090, "Not now");
    UseText(980089, "Not understood");
    Deliver(15, 3, ByteWriter().U8(2).U16(1));
    Deliver(15, 4, ByteWriter().U8(2).U16(1));
    Deliver(15, 4, ByteWriter().U8(3).U16(1));
    Deliver(15, 4, ByteWriter().U8(4).U16(1));
    EXPECT_EQ(TakeMessages(), (Lines{"7:Not now", "7:Not now", "7:Not understood", "7:Your bag is full"}));
}

TEST_F(Module15ListTest, OverridesReplaceFeatureRowsListsAndRewardGroups)
{
    int rebuilt = 0;
    ConfigTables::Hooks().LinkTableFilled = [&] { ++rebuilt; };
    ByteWriter w;
    w.U8(1).U16(2).U16(8).U16(77);
    for (uint32_t p = 1; p <= 10; ++p)
        w.U32(p * 10);
    w.U16(3);
    w.U8(2).U8(0).U32(500).U8(40).U32(9); // tier 40 is past the list: dropped
    w.U8(1).U16(60);                      // tier 0's reward group
    w.U8(3).U8(0).U16(6451).U32(2).U8(0).U16(6331).U32(1).U8(5).U16(1).U32(1);
    Deliver(15, 50, w);
    const Win79Row row = ConfigTables::GetLinkRow(2);
    EXPECT_EQ(row.groupValue, 8);
    EXPECT_EQ((*row.value6)[0], 77);
    EXPECT_EQ((*row.values)[9], 100u);
    const RewardTierRow list = ConfigTables::GetValueListRow(3);
    EXPECT_EQ((*list.tiers)[0].threshold, 500u);
    EXPECT_EQ((*list.tiers)[0].rewardGroupId, 60);
    const RewardGroupRow group = ConfigTables::GetRewardGroup(60);
    EXPECT_EQ((*group.entries)[0].itemId, 6451);
    EXPECT_EQ((*group.entries)[0].amount, 2u);
    EXPECT_EQ((*group.entries)[1].itemId, 6331);
    EXPECT_EQ((*group.entries)[2].itemId, 0) << "tier 5 has no reward group";
    EXPECT_EQ(rebuilt, 1);
    ConfigTables::Hooks() = TableHooks();
}

TEST_F(Module15ListTest, SpecialScenesAskTheirEventEntry)
{
    uint8_t kind = 3;
    GetGateHooks().CurrentMapKind = [&] { return kind; };
    EXPECT_FALSE(Mod15Sub1Ctrl::IsSpecialScene());
    EXPECT_EQ(ctrl().GetSpecialTimeLeft(), 0);
    ctrl().ConfirmLeaveSpecialMap();
    EXPECT_TRUE(ui.dialogs.empty());

    kind = 12;
    EXPECT_TRUE(Mod15Sub1Ctrl::IsSpecialScene());
    EXPECT_EQ(ctrl().GetSpecialTimeLeft(), 0) << "entry 38 is loaded first";
    EXPECT_EQ(SentPayload(15, 2), (Bytes{38, 0}));
    Deliver(15, 1, ByteWriter().U8(1).Raw(TimedEntry(38, 1, At(0), At(13), 1)));
    EXPECT_NEAR(ctrl().GetSpecialTimeLeft(), 3600, 2) << "the server clock runs on";
    ConfigTables::SetServerTime(At(14));
    EXPECT_EQ(ctrl().GetSpecialTimeLeft(), 0);

    kind = 23;
    EXPECT_EQ(ctrl().GetSpecialEntryId(), 0);
    Mod15Sub1Ctrl::GetHooks().kind23EntryId = [] { return uint16_t(47); };
    EXPECT_EQ(ctrl().GetSpecialEntryId(), 47);

    // The value texts read the module-10 list.
    UseText(210551, "T210551(%112&0%, %112&1%, %112&2%)");
    EXPECT_EQ(ctrl().GetSpecialValueText(1)->ToUtf8(), "");
    ctrl().AddEntry(4, 90, System::String::New("Wei"));
    EXPECT_EQ(ctrl().GetSpecialValueText(1)->ToUtf8(), "T210551(1, Wei, 90)");
    EXPECT_EQ(ctrl().GetSpecialValueText(2)->ToUtf8(), "");

    std::vector<uint16_t> travels;
    Mod15Sub1Ctrl::GetHooks().travelToMap = [&](uint16_t map) { travels.push_back(map); };
    UseText(20699, "T20699");
    UseText(21169, "T21169");
    ctrl().ConfirmLeaveSpecialMap();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    // The leave asks in the table's words, as the activity maps' leave of the same entry does.
    EXPECT_EQ(ui.dialogs[0].title, "T20699");
    EXPECT_EQ(ui.dialogs[0].body, "T21169");
    ui.PressDialogButton();
    EXPECT_EQ(travels, std::vector<uint16_t>{10037});
    LoadWindow(51, false);
    TakeCalls();
    ctrl().RefreshSpecialScene();
    EXPECT_EQ(TakeCalls(), (Lines{"MainWindow.RefreshEventPanel(true)", "MainMenuView.Refresh()"}));
}

TEST_F(Module15ListTest, TheMainLinkPassesActionsToTheMainWindowAndKeepsTheMapLink)
{
    int ran = 0;
    MainLinkCtrl::Instance()->Enqueue([&] { ++ran; });
    EXPECT_TRUE(log.ContainsSubstring("An action for the main window was dropped"));
    std::vector<std::function<void()>> pending;
    MainLinkCtrl::SetEnqueueHook([&](std::function<void()> action) { pending.push_back(std::move(action)); });
    MainLinkCtrl::Instance()->Enqueue([&] { ++ran; });
    MainLinkCtrl::Instance()->Enqueue(nullptr);
    ASSERT_EQ(pending.size(), 1u);
    pending[0]();
    EXPECT_EQ(ran, 1);

    MainLinkCtrl::MapLink link{};
    EXPECT_FALSE(MainLinkCtrl::Instance()->TryGetMapLink(link));
    MainLinkCtrl::Instance()->SetMapLink(10027, 3);
    ASSERT_TRUE(MainLinkCtrl::Instance()->TryGetMapLink(link));
    EXPECT_EQ(link.mapId, 10027);
    EXPECT_EQ(link.stage, 3);
    MainLinkCtrl::Instance()->ClearMapLink();
    EXPECT_FALSE(MainLinkCtrl::Instance()->TryGetMapLink(link));
}

TEST_F(Module15ListTest, Window79IsOfferedOnlyWhenEveryConditionHolds)
{
    PlayerData* player = PlayerData::Instance();
    int items = 1;
    bool win77 = false;
    Win79Ctrl::ConfiguredItemCount() = [&] { return items; };
    GetGateHooks().Win77Active = [&] { return win77; };
    struct Case
    {
        bool flag1996, rowFlag;
        int items;
        bool win77;
        uint32_t value;
        bool offered;
    };
    const Case cases[] = {
        {false, true, 1, false, 50, false}, {true, false, 1, false, 50, false}, {true, true, 0, false, 50, false},
        {true, true, 1, true, 50, false},   {true, true, 1, false, 0, false},   {true, true, 1, false, 50, true},
    };
    for (const Case& c : cases)
    {
        Win79Ctrl::Release();
        Mod15Sub1Ctrl::Release();
        player->SetFlagBit(1996, c.flag1996);
        player->SetFlagBit(555, c.rowFlag);
        items = c.items;
        win77 = c.win77;
        Win79Ctrl::Instance()->TryShow(c.value);
        EXPECT_EQ(Win79Ctrl::Instance()->GetValue(), c.offered ? c.value : 0u);
        EXPECT_EQ(Mod15Sub1Ctrl::Instance()->PendingLoadCount(), c.offered ? 1u : 0u);
    }
    // The entry's arrival brings window 79 up.
    Deliver(15, 1, ByteWriter().U8(1).Raw(TimedEntry(40, 1, At(0), At(48), 0)));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 79), 1);

    // The periodic reset forgets the entries and the value.
    Win79Ctrl::Instance()->AddEntry(3, Win79WireEntry{});
    player->OnPeriodicReset(false, false);
    EXPECT_EQ(Win79Ctrl::Instance()->EntryCount(), 0u);
    EXPECT_EQ(Win79Ctrl::Instance()->GetValue(), 0u);
}

TEST_F(Module15ListTest, Window88RowsTakeTheFirstCurrency)
{
    PlayerData::Instance()->SetCurrency1(321);
    Win88RowModel& model = Win88Ctrl::Instance()->rowModel;
    model.Refresh();
    EXPECT_EQ(model.GetAmount(), 321u);
    EXPECT_TRUE(TakeCalls().empty()) << "window 88 is not loaded";
    LoadWindow(88);
    model.Refresh();
    Win88Ctrl::Instance()->Refresh();
    EXPECT_EQ(TakeCalls(), (Lines{"Win88View.RefreshRows(1)", "Win88View.Refresh()"}));
}

TEST_F(Module15ListTest, TheEntriesAreForgottenAtANewLogin)
{
    Deliver(15, 1, ByteWriter().U8(1).Raw(TimedEntry(8, 1, At(0), At(1), 0)));
    ctrl().AddEntry(1, 2, System::String::New("x"));
    AccountResets::RunInOrder({"Mod15Sub1Ctrl"});
    EXPECT_EQ(ctrl().GetEntry(8), nullptr);
    EXPECT_TRUE(ctrl().GetListEntries().empty());
}
} // namespace
} // namespace Game
