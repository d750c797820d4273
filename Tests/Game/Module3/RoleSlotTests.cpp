// Window 12's role slots and role entries against the test game server: the slots the server sends
// and the ones the window lists, the slot request and its pushes, hand-ins and their answers, the
// progress pushes, the next batch time; the row of ten entries, taking a reward and its messages, and
// the badge the untaken rewards light.
#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Bag/Inventory.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Module3/Mod3Sub50Ctrl.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Module3/Win12ViewFace.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Delegate.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

namespace Game
{
namespace
{
using Lines = std::vector<std::string>;
using Tools::ByteWriter;

// 2030-06-15 00:00 as an OLE date, and hours after it.
constexpr double kDay = 47649.0;
double Hours(double h) { return kDay + h / 24.0; }
void SlotClock(double date) { ConfigTables::SetServerTimeForTests(System::DateTime::FromOADate(date)); }
std::string SlotText(const System::Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : std::string(); }

class RoleSlotTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win12Ctrl::Release();
        Mod3Sub50Ctrl::Release();
        SlotClock(Hours(12));
        // Rows 1-6: category 101, roles 11-16, each needing 100; row 7: the unlock row of category 102
        // (flag 40); row 8: category 102, role 21.
        ConfigTables::BuildPairValueTable(StoreTest::Rows<FeatureStepRow>("FeatureStepRow", R"([
            {"id":1,"group":101,"step":11,"result":100,"value9":3},{"id":2,"group":101,"step":12,"result":100},
            {"id":3,"group":101,"step":13,"result":100},{"id":4,"group":101,"step":14,"result":100},
            {"id":5,"group":101,"step":15,"result":100},{"id":6,"group":101,"step":16,"result":100},
            {"id":7,"group":2,"step":0,"result":40},{"id":8,"group":102,"step":21,"result":50}])"));
        UseTexts({38260, 38261, 38262, 39117, 39118, 39119, 28100, 20181, 21397, 20169, 28026, 28097, 38144, 38142, 38143});
        UseText(28015, "T28015(%112&0%|%112&1%|%112&2%|%112&3%)");
        UseText(28017, "T28017(%112&0%, %112&1%)");
        UseText(28025, "T28025(%112&0%)");
        UseText(28028, "T28028(%112&0%)");
        UseText(28029, "T28029(%112&0%, %112&1%)");
    }
    void TearDown() override
    {
        Win12Ctrl::Release();
        Mod3Sub50Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    // A (3,21) answer of (slot index, row id, hours from day start of the deadline) entries.
    static Tools::Bytes Slots(const std::vector<std::tuple<uint8_t, uint16_t, double>>& entries, uint8_t category = 101)
    {
        ByteWriter w;
        w.U8(1).U8(static_cast<uint8_t>(entries.size()));
        for (const auto& [index, row, hours] : entries)
            w.U8(index).U8(category).U16(row).F64(Hours(hours));
        return w;
    }
    static std::vector<int> Roles(const std::vector<Win12SlotRecord>& slots)
    {
        std::vector<int> roles;
        for (const Win12SlotRecord& s : slots)
            roles.push_back(s.roleId);
        return roles;
    }
    Win12Ctrl& slots() { return *Win12Ctrl::Instance(); }
};

TEST_F(RoleSlotTest, OneSlotRequestServesEveryCallerUntilAPushAsksAgain)
{
    AnswerWith(3, 21, {{3, 21, Slots({{0, 1, 20}, {1, 2, 20}})}});
    int first = 0, second = 0;
    slots().RequestSlots([&] { ++first; });
    EXPECT_EQ(SentPayload(3, 21), (Tools::Bytes{1}));
    AwaitAnswers();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Roles(slots().GetShownSlots()), (std::vector<int>{11, 12}));
    slots().RequestSlots([&] { ++second; });
    EXPECT_EQ(second, 1) << "answered at once from the held slots";
    EXPECT_EQ(CountSent(3, 21), 1);

    // The push names the categories of its rows (distinct, four places), lights the mark and asks
    // again, now without the first-request flag.
    Deliver(3, 23, ByteWriter().U8(3).U16(1).U16(2).U16(8));
    EXPECT_EQ(TakeMessages(), (Lines{"8:T28015(T39118|T39119||)"}));
    EXPECT_EQ(slots().GetNoticeFlag(), 1);
    EXPECT_EQ(TakeCalls(), (Lines{"MainPanelCtrl.RefreshWin12Mark()"}));
    EXPECT_EQ(ChatCtrl::Instance()->GetChannelMessage(6, 0).Text->ToUtf8(), "T28015(T39118|T39119||)") << "the chat's newest system line";
    EXPECT_EQ(SentPayload(3, 21, 2), (Tools::Bytes{0}));
    AwaitAnswers();

    // (3,24): 0 lights the mark, anything else clears it.
    Deliver(3, 24, ByteWriter().U8(3));
    EXPECT_EQ(slots().GetNoticeFlag(), 0);
    Deliver(3, 24, ByteWriter().U8(0));
    EXPECT_EQ(slots().GetNoticeFlag(), 1);

    // A refused answer keeps the callback; an index past the twenty slots is passed over.
    slots().needRequest = true;
    int third = 0;
    AnswerWith(3, 21, {{3, 21, ByteWriter().U8(2)}});
    slots().RequestSlots([&] { ++third; });
    AwaitAnswers();
    EXPECT_EQ(third, 0);
    Deliver(3, 21, Slots({{25, 3, 20}, {2, 3, 20}}));
    EXPECT_EQ(third, 1);
    EXPECT_EQ(slots().slots[2].roleId, 13);
}

TEST_F(RoleSlotTest, TheWindowListsTheLastFourOpenSlotsOfItsCategory)
{
    struct Case
    {
        const char* what;
        std::vector<std::tuple<uint8_t, uint16_t, double>> slots;
        std::vector<std::pair<uint8_t, uint16_t>> progress;
        std::vector<int> shown;
    } cases[] = {
        {"five open slots", {{0, 1, 20}, {1, 2, 20}, {2, 3, 20}, {3, 4, 20}, {4, 5, 20}}, {}, {12, 13, 14, 15}},
        // A complete slot never takes the place of an open one.
        {"four open, the fifth complete", {{0, 1, 20}, {1, 2, 20}, {2, 3, 20}, {3, 4, 20}, {4, 5, 20}}, {{4, 100}}, {11, 12, 13, 14}},
        {"a deadline at now is listed, one before is not", {{0, 1, 12}, {1, 2, 11.9}}, {}, {11}},
        {"other categories and empty slots are not", {{0, 8, 20}, {5, 99, 20}, {6, 6, 20}}, {}, {16}},
    };
    for (const Case& c : cases)
    {
        slots().Reset();
        Deliver(3, 21, Slots(c.slots));
        // Category 102's row is delivered as its own category.
        for (const auto& [index, row, hours] : c.slots)
            if (row == 8)
                Deliver(3, 21, Slots({{index, row, hours}}, 102));
        ByteWriter progress;
        progress.U8(static_cast<uint8_t>(c.progress.size()));
        for (const auto& [index, value] : c.progress)
            progress.U8(index).U16(value);
        Deliver(4, 113, progress);
        EXPECT_EQ(Roles(slots().GetShownSlots()), c.shown) << c.what;
    }
    EXPECT_EQ(Roles(slots().GetAllActiveSlots()), (std::vector<int>{21, 16}));
}

TEST_F(RoleSlotTest, ProgressPushesMarkTheirEntriesAndTheFirstProgressOfASlotClearsItsMark)
{
    Deliver(3, 21, Slots({{0, 1, 20}, {3, 2, 20}}));
    slots().windowOpen = true;
    LoadWindow(12);
    Deliver(4, 113, ByteWriter().U8(3).U8(3).U16(40).U8(0).U16(10).U8(30).U16(9));
    EXPECT_EQ(slots().slots[3].progress, 40);
    EXPECT_EQ(slots().slots[0].progress, 10);
    EXPECT_EQ(slots().slots[3].progressSeen, 1);
    // Entries 0-2 set marks 0-2; the first progress of slots 3 and 0 cleared theirs.
    EXPECT_EQ(std::vector<uint8_t>(slots().slotMarks.begin(), slots().slotMarks.begin() + 4), (std::vector<uint8_t>{0, 1, 1, 0}));
    Deliver(4, 113, ByteWriter().U8(1).U8(3).U16(41));
    EXPECT_EQ(slots().slotMarks[0], 1) << "a later progress keeps the mark";
    EXPECT_TRUE(slots().dataReceived);
    const Lines calls = TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Win12View.SetListLength(2)"), calls.end());
}

TEST_F(RoleSlotTest, HandInsSendTheirRowItemAndCountAndTheAnswersRedraw)
{
    ConfigTables::BuildRoleTable(StoreTest::Rows<RoleRow>("RoleRow", R"([{"id":11,"nameTextId":31011}])"));
    UseTexts({31011, 980089, 980092});
    const Win12Row row = ConfigTables::GetPairValueRow(1);
    slots().SendFeed(row, 901, 0);
    slots().SendFeed(row, 901, 3);
    EXPECT_EQ(SentPayload(3, 22), (ByteWriter().U16(1).U16(901).U16(3).Data()));
    EXPECT_EQ(CountSent(3, 22), 1) << "a count of 0 sends nothing";
    EXPECT_EQ(SlotText(slots().lastRoleName), "T31011");

    struct Case
    {
        uint8_t result;
        Lines messages;
    } cases[] = {{1, {}},           {2, {"7:T980089"}}, {3, {"7:T980092"}}, {4, {"7:T38260"}},
                 {5, {"7:T38261"}}, {6, {"7:T38262"}},  {14, {"7:T39117"}}, {9, {}}};
    slots().needRequest = false;
    for (const Case& c : cases)
    {
        Deliver(3, 22, ByteWriter().U8(c.result));
        EXPECT_EQ(TakeMessages(), c.messages) << int(c.result);
    }
    EXPECT_EQ(CountSent(3, 21), 0) << "the answers redraw from the held slots";

    // The rewards of a hand-in: id 15 is the role itself.
    Deliver(3, 100, ByteWriter().U8(17).U8(2).U16(15).U32(1).U16(8).U32(3));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T28100", "7:T28017(T31011, " + SlotText(GameUtil::GetRewardText(8, 3)) + ")"}));
}

TEST_F(RoleSlotTest, BatchTimesCategoriesAndMaterials)
{
    struct Case
    {
        double hours;
        double batch;
    } cases[] = {{15 + 59.0 / 60, 16}, {20 + 1.0 / 60, 24}, {12, 12}, {3, 12}, {19, 20}};
    for (const Case& c : cases)
    {
        SlotClock(Hours(c.hours));
        EXPECT_EQ(Win12Ctrl::GetNextBatchTime(), System::DateTime::FromOADate(Hours(c.batch))) << c.hours;
    }
    EXPECT_FALSE(Win12Ctrl::IsCategoryUnlocked(100));
    EXPECT_TRUE(Win12Ctrl::IsCategoryUnlocked(101));
    EXPECT_FALSE(Win12Ctrl::IsCategoryUnlocked(102));
    PlayerData::Instance()->SetFlag(40);
    EXPECT_TRUE(Win12Ctrl::IsCategoryUnlocked(102));
    EXPECT_EQ(SlotText(Win12Ctrl::GetCategoryName(102)), "T39119");
    EXPECT_EQ(SlotText(Win12Ctrl::GetCategoryName(106)), "");

    // Materials: kind 162 items whose first parameter is of the row's group (3), one per item id.
    ConfigTables::FillItemRows(StoreTest::Rows<ItemRow>("ItemRow", R"([
        {"id":901,"kind":162,"mainAttrs":[{"attr":3,"value":10}]},{"id":902,"kind":162,"mainAttrs":[{"attr":4,"value":10}]},
        {"id":903,"kind":161,"mainAttrs":[{"attr":3,"value":10}]}])"));
    PlayerData* player = PlayerData::Instance();
    uint16_t slot = 1;
    for (uint16_t item : {901, 902, 903, 901})
    {
        ItemRecord record = PlayerData::DefaultEquipRecord();
        record.itemId = item;
        player->SetEquipRecord(slot++, record);
    }
    const std::vector<EquipRecord> owned = slots().BuildOwnedMaterials(ConfigTables::GetPairValueRow(1));
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0].itemId, 901);
    EXPECT_EQ(slots().GetOwnedMaterialCount(), 1);
}

class RoleEntryTest : public RoleSlotTest
{
protected:
    // A row message: d done, the described (index, role, taken) entries, the quiet byte.
    static Tools::Bytes Row(uint8_t done, const std::vector<std::tuple<uint8_t, uint16_t, bool>>& described, uint8_t quiet)
    {
        ByteWriter w;
        w.U8(done).U8(static_cast<uint8_t>(described.size()));
        for (const auto& [index, role, taken] : described)
            w.U8(index).U16(role).U8(taken ? 1 : 0);
        w.U8(quiet);
        return w;
    }
    static std::vector<int> States()
    {
        std::vector<int> states;
        for (const Mod3Sub50Entry& e : Mod3Sub50Ctrl::Instance()->entries)
            states.push_back(e.GetState());
        return states;
    }
    Mod3Sub50Ctrl& entries() { return *Mod3Sub50Ctrl::Instance(); }
};

TEST_F(RoleEntryTest, TheRowMessageSetsDoneAndCurrentEntriesAndBringsUpWindow12)
{
    Deliver(3, 50, Row(0, {{0, 11, false}}, 0));
    EXPECT_EQ(States(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ui.history.back(), (std::pair<int32_t, std::vector<int32_t>>{12, {2, 9999}}));
    Deliver(3, 50, Row(10, {{9, 12, false}}, 0));
    EXPECT_EQ(States(), std::vector<int>(10, 2));
    EXPECT_EQ(entries().GetEntry(9).GetRoleId(), 12);
    // Past the row: the record is dropped and a done count past ten is ten.
    Deliver(3, 50, Row(12, {{10, 13, false}, {1, 14, true}}, 0));
    EXPECT_EQ(States(), std::vector<int>(10, 2));
    EXPECT_TRUE(entries().GetEntry(1).IsRewardTaken());
    EXPECT_EQ(entries().GetEntry(-1).GetRoleId(), 0);
    EXPECT_EQ(entries().FirstEntryWithId(), 1);

    // Quiet while window 12 is closed: stored, not opened.
    ui.history.clear();
    ui.windows.clear();
    Deliver(3, 50, Row(3, {{2, 15, false}}, 1));
    EXPECT_EQ(entries().GetEntry(2).GetRoleId(), 15);
    EXPECT_TRUE(ui.history.empty());

    // No entries: back to the main window, text 21397 while no take was sent.
    Deliver(3, 50, Row(0, {}, 0));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21397"}));
    entries().SendTake(4);
    EXPECT_EQ(SentPayload(3, 53), (Tools::Bytes{4}));
    Deliver(3, 50, Row(0, {}, 0));
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(CountSent(3, 52), 0);
    entries().RequestList();
    EXPECT_EQ(SentPayload(3, 50), Tools::Bytes{});
    EXPECT_EQ(CountSent(3, 50), 1);
}

// Window 12 as the road's controller sees it: shown once navigated to, its object put aside while
// it asks for the row.
struct RoadWindow final : Win12ViewFace
{
    bool active = false;
    bool IsActive() override { return active; }
    int32_t GetMode() override { return 2; }
    bool IsListActive() override { return active; }
    void Activate() override { active = true; }
    void SetMode(int32_t) override {}
    void SetTitle(int32_t) override {}
    void ShowSlotPanels() override {}
    void RefreshSlotMode() override {}
    void SetListLength(int32_t) override {}
    void RefreshListItems() override {}
    void FillProgressBar(uint16_t) override {}
    void PrepareEntryMode() override {}
    void RefreshEntries() override {}
    void ShowCurrencies() override {}
};

TEST_F(RoleEntryTest, AClaimsListThatCameAsAStepOpenedTheRoadShowsOverTheRoad)
{
    RoadWindow road;
    for (const bool listed : {true, false})
    {
        SCOPED_TRACE(listed ? "a claim's list came" : "no list came");
        ui.shown.clear();
        ui.events.clear();
        // The step's row, quietly, then its notice, which brings the road up.
        Deliver(3, 50, Row(2, {{2, 11, false}}, 1));
        entries().RefreshWindow(true);
        ASSERT_TRUE(ui.IsShown(12));
        Win12ViewFace::Install(&road);
        road.active = false;
        // The claim's list comes while the road opens, and the road takes the place of the window
        // it was opened over (it closes with that one).
        if (listed)
        {
            ItemListPopupCtrl::Instance()->SetList({{3101, 2}}, false);
            ItemListPopupCtrl::Instance()->Show(System::String::New("Items received"), true, 0);
        }
        ui.shown.erase(ItemListPopupCtrl::kWindowId);
        ui.events.clear();
        // The road shows its row: the list shows again, over it.
        Deliver(3, 50, Row(2, {{2, 11, false}}, 0));
        EXPECT_TRUE(road.active);
        EXPECT_EQ(ui.IsShown(ItemListPopupCtrl::kWindowId), listed);
        EXPECT_EQ(std::count_if(ui.events.begin(), ui.events.end(),
                                [](const auto& e) { return e.kind == RecordingGameUi::WindowEvent::kOpen && e.id == ItemListPopupCtrl::kWindowId; }),
                  listed ? 1 : 0);
        // Later rows of the road shown do not bring the list up again.
        ui.shown.erase(ItemListPopupCtrl::kWindowId);
        Deliver(3, 50, Row(2, {{2, 11, false}}, 0));
        EXPECT_FALSE(ui.IsShown(ItemListPopupCtrl::kWindowId));
        Win12ViewFace::Uninstall(&road);
        ui.shown.erase(12);
    }
}

TEST_F(RoleEntryTest, TakingARewardAsksFirstAndAFullBagOffersTheWayOut)
{
    ConfigTables::BuildRoleTable(StoreTest::Rows<RoleRow>("RoleRow", R"([{"id":11,"nameTextId":31011}])"));
    ConfigTables::FillItemRows(StoreTest::Rows<ItemRow>("ItemRow", R"([{"id":8,"nameTextId":31008}])"));
    UseTexts({31011, 31008, 20109, 20634});
    Deliver(3, 50, Row(2, {{0, 11, false}, {1, 77, false}}, 0));
    entries().TakeReward(1);
    EXPECT_TRUE(ui.dialogs.empty()) << "role 77 has no row";
    entries().TakeReward(0);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "T20169");
    EXPECT_EQ(ui.dialogs[0].body, "T28025(T31011) T28026");
    ui.dialogs[0].onButton();
    EXPECT_EQ(SentPayload(3, 53), (Tools::Bytes{0}));

    // The rewards of a take that are items alone: their list, each with its count, and no word of a
    // general joining.
    Deliver(3, 100, ByteWriter().U8(22).U8(1).U16(8).U32(2));
    EXPECT_TRUE(TakeMessages().empty());
    const ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    ASSERT_EQ(popup->entries.size(), 1u);
    EXPECT_EQ(popup->entries[0].itemId, 8);
    EXPECT_EQ(popup->entries[0].amount, 2u);
    EXPECT_EQ(popup->title->ToUtf8(), "T20634");
    // With a general (id 15): the item's message and the list.
    Deliver(3, 100, ByteWriter().U8(22).U8(2).U16(15).U32(1).U16(8).U32(2));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T28029(T31011, T31008)"}));
    // Window 6 opens at once with the item (role 1 has no row).
    ASSERT_EQ(popup->entries.size(), 1u);
    EXPECT_EQ(popup->entries[0].itemId, 8);
    EXPECT_EQ(popup->title->ToUtf8(), "T20109");
    EXPECT_TRUE(popup->openedDirectly);

    // Taken: the entry panels are set up again; (3,52) names the card item.
    LoadWindow(12);
    entries().viewPrepared = true;
    TakeCalls();
    Deliver(3, 53, ByteWriter().U8(1));
    EXPECT_TRUE(entries().viewPrepared) << "set up again and listed";
    EXPECT_EQ(TakeCalls(), (Lines{"Win12View.PrepareEntryMode()", "Win12View.RefreshEntries()", "Win12View.ShowCurrencies()",
                                  "Win12View.RefreshListItems()"}));
    entries().cardItemName = System::String::New("Card");
    Deliver(3, 52, ByteWriter().U8(1).U8(1));
    EXPECT_TRUE(TakeMessages().empty());
    Deliver(3, 52, ByteWriter().U8(1).U8(2));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T28028(Card)"}));
    // A take refused says why: not one, not now, the bag full.
    UseTexts({980089, 980090, 980071});
    for (const uint8_t code : {2, 3, 4})
        Deliver(3, 53, ByteWriter().U8(code));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T980089", "7:T980090", "7:T980071"}));

    // A full bag (no room at all): nothing is sent.
    Inventory::Install(std::make_shared<Bag::Inventory>());
    PlayerData::Instance()->SetExtraBagSlots(0);
    ui.dialogs.clear();
    entries().TakeReward(0);
    Inventory::Install(nullptr);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "T28097");
    EXPECT_EQ(ui.dialogs[0].button1, "T38142");
    EXPECT_EQ(CountSent(3, 53), 1);
}

TEST_F(RoleEntryTest, TheBadgeIsLitWhileADoneEntryHoldsAnUntakenReward)
{
    BadgeCheckerRegistry::ResetForTests();
    BadgeChecker* badge = BadgeCheckerRegistry::Get(19000, 0);
    ASSERT_TRUE(badge->IsPolled());
    struct Case
    {
        const char* what;
        Tools::Bytes row;
        bool lit;
    } cases[] = {
        {"no row yet", {}, false},
        {"done with role 0", Row(2, {{0, 0, false}}, 1), false},
        {"done and taken", Row(2, {{0, 11, true}}, 1), false},
        {"current and locked entries", Row(2, {{2, 11, false}, {5, 12, false}}, 1), false},
        {"the last of ten done", Row(10, {{9, 12, false}}, 1), true},
    };
    for (const Case& c : cases)
    {
        if (!c.row.empty())
            Deliver(3, 50, c.row);
        std::vector<bool> answers;
        badge->Check(System::Action<bool>::New([&answers](bool lit) { answers.push_back(lit); }));
        EXPECT_EQ(answers, std::vector<bool>{c.lit}) << c.what;
        EXPECT_EQ(badge->HasBadge(), c.lit) << c.what;
    }
    // Taken and a new row: the stored answer holds until the next check.
    Deliver(3, 50, Row(10, {{9, 12, true}}, 1));
    EXPECT_TRUE(badge->HasBadge());
    badge->Recheck();
    EXPECT_FALSE(badge->HasBadge());
    BadgeCheckerRegistry::ResetForTests();
}
} // namespace
} // namespace Game
