// The step feature's controller against the test server: the privilege rows it takes and their
// order, the module-15 entry and the value-cache chain byte for byte, the step's reward slots,
// the privilege entries' marks and texts, the server's active state and the two windows' openings.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

namespace Game
{
using System::Array;
using System::Ref;
using Tools::Bytes;
using Tools::ByteWriter;

namespace
{
// Window 78 as the controller reaches it.
class Win78Probe final : public System::Object, public Win78Face
{
    ZORVO_CLASS(Win78Probe, System::Object)
public:
    int lists = 0;
    int headers = 0;
    void RefreshList() override { ++lists; }
    void RefreshHeader() override { ++headers; }
};
} // namespace
GAME_DEFINE_CLASS(Win78Probe) {}

namespace
{
constexpr uint16_t kEntryId = 40;
constexpr uint16_t kStepList = 500;
constexpr uint16_t kCounter = 60;

Win77Row Privilege(uint8_t id, uint16_t value, uint8_t kind, uint16_t flagId = 0, uint8_t edition = 4, uint8_t enabled = 1)
{
    Win77Row row = NewRecord<Win77Row>();
    row.id = id;
    row.value = value;
    row.kind = kind;
    row.flagId = flagId;
    row.edition = edition;
    row.enabled = enabled;
    row.titleTextId = 9100;
    for (int32_t i = 0; i < 4; ++i)
        (*row.statusTextIds)[i] = static_cast<uint32_t>(9110 + i);
    return row;
}

StepRecordRow Record(uint16_t id, std::initializer_list<std::pair<int32_t, StepItem>> items)
{
    StepRecordRow record = NewRecord<StepRecordRow>();
    record.id = id;
    for (const auto& [index, item] : items)
        (*record.items)[index] = item;
    return record;
}

StepItem Item(uint32_t a, uint32_t b, uint16_t c, uint16_t d = 0)
{
    StepItem item{};
    item.a = a;
    item.b = b;
    item.c = c;
    item.d = d;
    return item;
}
} // namespace

class StepFeatureTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win77Ctrl::Release();
        Ref<Array<FeatureSettingRow>> settings = Array<FeatureSettingRow>::New(1);
        (*settings)[0] = NewRecord<FeatureSettingRow>();
        (*settings)[0].id = Win77Ctrl::kSettingsRow;
        (*settings)[0].entryId = kEntryId;
        (*settings)[0].stepListId = kStepList;
        ConfigTables::BuildFeatureSettingTable(settings);
        // The step list: step 0 shows record 501 with role 12, step 1 record 502 with role 13.
        Ref<Array<StepRecordRow>> records = Array<StepRecordRow>::New(3);
        (*records)[0] = Record(kStepList, {{0, Item(0, 0, 501, 12)}, {1, Item(0, 0, 502, 13)}});
        (*records)[1] = Record(501, {{5, Item(0, 9001, 3)}, {10, Item(100, 9002, 7)}, {12, Item(50, 9002, 8)}, {13, Item(77, 9002, 9)}});
        (*records)[2] = Record(502, {{5, Item(0, 9003, 0)}, {10, Item(60, 9002, 17)}});
        ConfigTables::BuildStepRecordTable(records);
        // In build order (value, highest first): 2 (kind 2), 3 (plain), 1 (flag), 6 (plain, last).
        // 4 is disabled, 5 of another edition, the second 2 repeats an id.
        Ref<Array<Win77Row>> privileges = Array<Win77Row>::New(7);
        (*privileges)[0] = Privilege(1, 50, 1, 3001);
        (*privileges)[1] = Privilege(2, 100, 2);
        (*privileges)[1].valueIds->Data()[0] = 5;
        (*privileges)[1].valueIds->Data()[1] = 6;
        (*privileges)[1].markB = 1;
        (*privileges)[1].markC = 1;
        (*privileges)[2] = Privilege(3, 60, 0, 3002);
        (*privileges)[2].markA = 1;
        (*privileges)[3] = Privilege(4, 90, 0, 0, 4, 0);
        (*privileges)[4] = Privilege(5, 80, 0, 0, 3);
        (*privileges)[5] = Privilege(2, 40, 0);
        (*privileges)[6] = Privilege(6, 5, 0, 3003);
        ConfigTables::BuildPrivilegeTable(privileges);
        UseText(9001, "Step one");
        UseText(9002, "Slot(%112&0%)");
        UseText(9100, "Title(%112&0%)");
        UseTexts({9003, 9110, 9111, 9112, 9113});
        UseText(9110, "Open(%112&0%)");
        UseText(9112, "Done(%112&0%)");
        PlayerData::Instance()->SetFlag(1996);
        PlayerData::Instance()->SetCounterValue(kCounter, 0, true);
        GetModule4Services().LoadEntry = [this](uint16_t entryId, auto answer) {
            loads.push_back(entryId);
            Module4EntryAnswer entry;
            entry.available = true;
            entry.requirement = {kCounter, 0, goal};
            answer(true, entry);
        };
    }
    void TearDown() override
    {
        GetModule4Services().LoadEntry = {};
        GetModule4Services().PlatformReady = {};
        Win77Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    static Win77Ctrl* Ctrl() { return Win77Ctrl::Instance(); }
    // The cache's answers to the controller's two queries: date 6, then pair 5.
    void AnswerValues(double date, uint8_t count)
    {
        EXPECT_EQ(Sent(4, 130), (Bytes{1, 6}));
        Deliver(4, 130, ByteWriter().U8(1).U8(6).F64(date));
        EXPECT_EQ(Sent(4, 106), (Bytes{1, 5}));
        Deliver(4, 106, ByteWriter().U8(1).U8(5).U8(count).U8(9));
    }
    std::string Entry(int32_t index)
    {
        Win77Entry e;
        if (!Ctrl()->TryGetEntry(index, e))
            return "none";
        return std::to_string(e.id) + " " + e.title->ToUtf8() + " " + e.status->ToUtf8() + (e.marked ? " marked" : "") +
               " flags " + std::to_string(e.flags);
    }

    uint32_t goal = 2;
    std::vector<uint16_t> loads;
};

TEST_F(StepFeatureTest, RowsOfTheEditionTakenByValueOnceEachWithTheCacheIdsTheyNeed)
{
    Ctrl()->BuildRows();
    Ctrl()->CollectValueIds();
    EXPECT_EQ(Ctrl()->rowOrder, (std::vector<uint8_t>{2, 3, 1, 6}));
    EXPECT_EQ(Ctrl()->rows.at(2).value, 100) << "the repeated id keeps the first row taken";
    EXPECT_EQ(Ctrl()->pairIds, std::vector<uint8_t>{5});
    EXPECT_EQ(Ctrl()->dateIds, std::vector<uint8_t>{6});
    EXPECT_EQ(Ctrl()->FindRowIdByValue(60), 3);
    EXPECT_EQ(Ctrl()->FindRowIdByValue(61), Win77Ctrl::kNoRow);
}

TEST_F(StepFeatureTest, PrepareLoadsTheEntryAsksTheCacheAndBuildsTheStepAndTheEntries)
{
    // Before the main game flag nothing happens.
    PlayerData::Instance()->ClearFlag(1996);
    Ctrl()->Prepare();
    EXPECT_TRUE(loads.empty());
    PlayerData::Instance()->SetFlag(1996);
    PlayerData::Instance()->SetCounterValue(kCounter, 0, false);
    Ctrl()->Prepare();
    EXPECT_EQ(loads, std::vector<uint16_t>{kEntryId});
    AnswerValues(45000.5, 1);
    EXPECT_TRUE(Ctrl()->available);
    EXPECT_TRUE(Ctrl()->IsProgressZero());
    EXPECT_TRUE(Ctrl()->HasStepsLeft());
    const Win77Header& header = Ctrl()->header;
    EXPECT_EQ(header.title->ToUtf8(), "Step one");
    EXPECT_EQ(header.imageName->ToUtf8(), "step_image_3");
    EXPECT_EQ(header.roleId, 12);
    EXPECT_EQ(header.slots[0].rowId, 2);
    EXPECT_EQ(header.slots[0].label->ToUtf8(), "Slot(100)");
    EXPECT_EQ(header.slots[0].groupId, 7);
    EXPECT_EQ(header.slots[0].flags, 6u) << "row 2's marks B and C";
    EXPECT_EQ(header.slots[1].groupId, 0) << "an item without a group leaves the slot";
    EXPECT_EQ(header.slots[2].rowId, 1);
    EXPECT_EQ(header.slots[3].rowId, Win77Ctrl::kNoRow) << "no row of value 77";
    EXPECT_EQ(header.slots[3].flags, 0u);

    // Edition 4 never counts a row used: kind 1 and 2 are marked, kind 2 with a date gets the
    // full texts; the plain row 3 is marked while its flag is unset, the last plain row never.
    EXPECT_EQ(Ctrl()->GetEntryCount(), 4);
    EXPECT_EQ(Entry(0), "2 Title(100) Open(100) marked flags 6");
    EXPECT_EQ(Entry(1), "3 Title(60) Open(60) marked flags 1");
    EXPECT_EQ(Entry(2), "1 Title(50) Open() marked flags 0");
    EXPECT_EQ(Entry(3), "6 Title(5) T9111 flags 0");
    EXPECT_EQ(Entry(4), "none");
    PlayerData::Instance()->SetFlag(3002);
    Ctrl()->BuildEntries();
    EXPECT_EQ(Entry(1), "3 Title(60) T9111 flags 1");

    // The next step: slot 0 changes, the others keep the first step's.
    PlayerData::Instance()->SetCounterValue(kCounter, 1, false);
    Ctrl()->Prepare();
    EXPECT_EQ(header.roleId, 13);
    EXPECT_EQ(header.slots[0].label->ToUtf8(), "Slot(60)");
    EXPECT_EQ(header.slots[0].rowId, 3);
    EXPECT_EQ(header.slots[2].groupId, 8);
    EXPECT_EQ(header.imageName->ToUtf8(), Win77Ctrl::kImageNameZero);
    EXPECT_EQ(CountSent(4, 130), 1) << "the values are cached";

    // Every step done: the header stays, the main window's entry is hidden and the status texts
    // are the done ones.
    LoadWindow(2);
    PlayerData::Instance()->SetCounterValue(kCounter, 2, false);
    Ctrl()->Prepare();
    EXPECT_TRUE(Ctrl()->IsComplete());
    EXPECT_EQ(header.roleId, 13);
    EXPECT_EQ(ReplySink::LinesOf("MainWindow", "UpdateStepEntry"), std::vector<std::string>{"MainWindow.UpdateStepEntry(false)"});
    EXPECT_EQ(Entry(0), "2 Title(100) Done(100) marked flags 6");
    EXPECT_EQ(Entry(1), "3 Title(60) T9113 flags 1");
}

TEST_F(StepFeatureTest, TheServersActiveStateRebuildsWithoutAskingTheCache)
{
    Deliver(11, 1, ByteWriter().U8(0).U8(1));
    EXPECT_TRUE(Ctrl()->GetActiveFlag());
    EXPECT_EQ(loads, std::vector<uint16_t>{kEntryId});
    // While active every row of a kind shows status text 0 alone, and nothing is used or dated.
    EXPECT_EQ(Entry(0), "2 Title(100) Open() marked flags 6");
    EXPECT_EQ(Entry(3), "6 Title(5) T9111 flags 0");
    EXPECT_FALSE(Ctrl()->HasRowDate(2));
    // The values are still fetched for window 78's next showing.
    AnswerValues(0, 1);
    const size_t loaded = loads.size();
    Deliver(11, 1, ByteWriter().U8(1).U8(1));
    EXPECT_EQ(loads.size(), loaded) << "the same state changes nothing";
    Deliver(11, 1, ByteWriter().U8(1).U8(0));
    EXPECT_FALSE(Ctrl()->GetActiveFlag());
    EXPECT_EQ(Entry(0), "2 Title(100) Open() marked flags 6") << "no date: the plain texts";
}

TEST_F(StepFeatureTest, WindowSeventyEightIsRefreshedOnlyWhileShown)
{
    Ref<Win78Probe> probe = System::New<Win78Probe>();
    int win88 = 0;
    GetModule4Services().RefreshWin88 = [&win88] { ++win88; };
    Deliver(4, 101, ByteWriter().U8(27).U32(1));
    Deliver(4, 100, ByteWriter().U32(1).U32(1));
    EXPECT_EQ(probe->headers + probe->lists, 0);
    EXPECT_EQ(win88, 1);
    ui.windows[78] = probe;
    ui.shown.insert(78);
    Ctrl()->Prepare();
    AnswerValues(45000.5, 1);
    Deliver(4, 101, ByteWriter().U8(27).U32(1));
    EXPECT_EQ(probe->headers, 1);
    // (4,100): the values are fetched again (cached: at once) and the list refilled.
    Deliver(4, 100, ByteWriter().U32(1).U32(1));
    EXPECT_EQ(probe->lists, 1);
    EXPECT_EQ(win88, 2);
    EXPECT_EQ(CountSent(4, 130), 1);
    GetModule4Services().RefreshWin88 = {};
}

TEST_F(StepFeatureTest, OpeningsAndTheFailuresThatLeaveTheStateAsItWas)
{
    Ctrl()->OpenWin78(0);
    Ctrl()->OpenWin78(2);
    Ctrl()->Open(0);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 78), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 78), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 77), 1);

    // A platform service that is not ready keeps the previous list.
    Ctrl()->Prepare();
    AnswerValues(45000.5, 1);
    ASSERT_EQ(Ctrl()->GetEntryCount(), 4);
    GetModule4Services().PlatformReady = [] { return false; };
    Ctrl()->rows.clear();
    Ctrl()->rowOrder.clear();
    Ctrl()->BuildEntries();
    EXPECT_EQ(Ctrl()->GetEntryCount(), 4);

    // Without settings row 17 the entry is not loaded.
    ConfigTables::BuildFeatureSettingTable(Array<FeatureSettingRow>::New(0));
    loads.clear();
    Ctrl()->RequestEntry();
    EXPECT_TRUE(loads.empty());

    // A reset forgets the rows and the state.
    Ctrl()->Reset();
    EXPECT_FALSE(Ctrl()->built);
    EXPECT_EQ(Ctrl()->GetEntryCount(), 0);
    EXPECT_FALSE(Ctrl()->GetActiveFlag());
}
} // namespace Game
