// The collection's window lists and requests against the test game server: entry and set lists,
// the material cards of the bag and the points a selection gives, the feed and place requests with
// their answers, the bonus texts and the cached collection points.
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Game/Bag/BagTestSupport.h"

namespace Game
{
namespace
{
using Lines = std::vector<std::string>;
using StoreTest::Rows;
using Tools::ByteWriter;

class CollectionExchangeTest : public BagTest::BagExchangeTest
{
protected:
    void SetUp() override
    {
        BagExchangeTest::SetUp();
        Win127Ctrl::ResetForTests();
        Win127Ctrl::InstallHooks();
        PlayerData::Instance()->SetExtraBagSlots(40);
        // Entries 1-3 (categories 1, 2, 1; sort keys 5, 0, 3); sets 7 (members 1, 3) and 8 (member 2).
        ConfigTables::BuildWin127Table(Rows<Win127Row>("Win127Row", R"([
            {"id":1,"value1":5,"value3":1,"flagId":501,"roleId":11,"quality":3,"stages":[{"points":10,"count":1},{"points":20,"count":2},{"points":30,"count":3},{"points":40,"count":4}]},
            {"id":2,"value1":0,"value3":2,"flagId":502,"roleId":12,"stages":[{"points":10,"count":1},{},{},{}]},
            {"id":3,"value1":3,"value3":1,"flagId":503,"roleId":13,"stages":[{"points":1,"count":200},{},{},{}]}])"));
        ConfigTables::BuildWin127DetailTable(Rows<Win127AttrRow>("Win127AttrRow", R"([
            {"id":7,"values":[1,3,0,0,0],"roleGroup":1,"bonuses":[{"attr":1,"value":5},{"attr":2,"value":6},{},{}]},
            {"id":8,"values":[2,0,0,0,0],"roleGroup":10}])"));
        // Cards of kind 154: 601 bound to entry 1 at 150 %, 602 bound to entry 1 at 200 %, 603 free.
        ConfigTables::FillItemRows(Rows<ItemRow>("ItemRow", R"([
            {"id":601,"kind":154,"quality":4,"mainAttrs":[{"attr":0,"value":11,"value2":10},{"attr":1,"value":150,"value2":0}]},
            {"id":602,"kind":154,"quality":1,"mainAttrs":[{"attr":0,"value":11,"value2":10},{"attr":1,"value":200,"value2":0}]},
            {"id":603,"kind":154,"quality":2,"mainAttrs":[{"attr":0,"value":0,"value2":7}]}])"));
        UseTexts({21568, 69875, 990006, 990007});
        // The collection's messages fill their texts' {0}.
        UseText(21585, "T21585({0})");
        UseText(21594, "T21594({0})");
    }
    void TearDown() override
    {
        Win127Ctrl::ResetForTests();
        PlayerData::Hooks() = PlayerHooks{};
        BagExchangeTest::TearDown();
    }
    void Hold(uint16_t slot, uint16_t itemId, uint8_t n) { BagExchangeTest::Hold(slot, {.itemId = itemId, .count = n}); }
    // Selects n cards of the material of the item.
    void Select(uint16_t itemId, uint8_t n)
    {
        for (int32_t i = 0; i < ctrl().MaterialCount(); ++i)
        {
            Win127Material m = ctrl().GetMaterialAt(i);
            if (m.itemId == itemId)
            {
                m.selected = n;
                ctrl().SetMaterialAt(i, m);
            }
        }
    }
    Win127Ctrl& ctrl() { return *Win127Ctrl::Instance(); }
};

TEST_F(CollectionExchangeTest, EntryAndSetListsFollowTheirFilters)
{
    ctrl().BuildEntryList(255);
    std::vector<int> entries;
    for (int32_t i = 0; i < ctrl().FilteredEntryCount(); ++i)
        entries.push_back(ctrl().GetFilteredEntryAt(i));
    EXPECT_EQ(entries, (std::vector<int>{2, 3, 1})) << "by sort key";
    EXPECT_EQ(ctrl().EntryGridRowCount(), 1);
    ctrl().BuildEntryList(1);
    EXPECT_EQ(ctrl().FilteredEntryCount(), 2);
    EXPECT_EQ(ctrl().GetFilteredEntryAt(5), 0);

    PlayerData::Instance()->SetFlag(502);
    ctrl().InitFromTables();
    struct Case
    {
        uint8_t filter;
        std::vector<int> sets;
    } cases[] = {{0, {7, 8}}, {1, {8}}, {2, {7}}, {3, {}}};
    for (const Case& c : cases)
    {
        ctrl().BuildSetList(c.filter);
        std::vector<int> sets;
        for (int32_t i = 0; i < ctrl().FilteredSetCount(); ++i)
            sets.push_back(ctrl().GetFilteredSetAt(i));
        EXPECT_EQ(sets, c.sets) << int(c.filter);
    }
}

TEST_F(CollectionExchangeTest, CardsBoundToTheEntryCountByTheWholeHundredsOfTheirBonus)
{
    Hold(1, 601, 5);
    Hold(2, 602, 5);
    Hold(3, 603, 5);
    ctrl().BuildMaterialList();
    ASSERT_EQ(ctrl().MaterialCount(), 3);
    // Sorted by quality: 603 (2), then 601 and 602 with the quality 3 of the entry they are bound to.
    EXPECT_EQ(ctrl().GetMaterialAt(0).itemId, 603);
    EXPECT_EQ(ctrl().GetMaterialAt(2).itemId, 602);
    EXPECT_EQ(ctrl().GetMaterialAt(2).quality, 3);
    EXPECT_EQ(ctrl().GetMaterialAt(-1).itemId, 0);
    struct Case
    {
        uint16_t item;
        uint8_t selected;
        uint8_t entry;
        uint32_t points;
    } cases[] = {
        {601, 2, 1, 20}, // 150 %: once
        {602, 2, 1, 40}, // 200 %: twice
        {602, 2, 2, 20}, // bound to another entry: once
        {603, 3, 1, 21},
        {603, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        ctrl().ClearMaterialSelection();
        Select(c.item, c.selected);
        EXPECT_EQ(ctrl().SumSelectedPoints(c.entry), c.points) << c.item << " x" << int(c.selected);
    }
}

TEST_F(CollectionExchangeTest, TheFeedSendsTheSelectedCardsAndItsAnswersRaiseTheEntry)
{
    Hold(1, 601, 5);
    Hold(3, 603, 5);
    ctrl().BuildMaterialList();
    ctrl().SendFeed(1);
    ctrl().SendFeed(9);
    EXPECT_EQ(CountSent(3, 70), 0) << "nothing selected, or no such entry";
    EXPECT_EQ(TakeMessages(), (Lines{"7:T990006"})) << "nothing picked says why; no such entry says nothing";
    Select(603, 2);
    Select(601, 1);
    ctrl().SendFeed(1);
    // In list order: 603 (quality 2) before 601 (its entry's quality 3).
    EXPECT_EQ(SentPayload(3, 70), (ByteWriter().U8(2).U8(2).U8(1).U16(3).U16(603).U8(2).U16(1).U16(601).U8(1).Data()));
    EXPECT_EQ(ctrl().PendingFeeds(), 2);

    LoadWindow(127);
    Deliver(3, 70, ByteWriter().U8(2).U8(1).U8(1).U16(8));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21585(8)"}));
    EXPECT_EQ(ReplySink::LinesOf("Win127View"), (Lines{"Win127View.RefreshUpgradePage()"}));
    TakeCalls();
    Deliver(3, 70, ByteWriter().U8(2).U8(1).U8(1).U16(12));
    EXPECT_TRUE(TakeMessages().empty()) << "a level reached plays the effect instead";
    EXPECT_EQ(ReplySink::LinesOf("Win127View"), (Lines{"Win127View.RefreshUpgradePage()", "Win127View.PlayLevelUpEffect()"}));
    EXPECT_EQ(ctrl().PendingFeeds(), 0);
}

TEST_F(CollectionExchangeTest, PlacingASetAndTheSlotAnswers)
{
    ctrl().SendPlaceSet(7, 2);
    EXPECT_EQ(SentPayload(3, 70), (Tools::Bytes{3, 7, 2}));
    UseTexts({40007});
    ConfigTables::BuildWin127DetailTable(Rows<Win127AttrRow>("Win127AttrRow", R"([{"id":7,"nameTextId":40007}])"));
    LoadWindow(127);
    Deliver(3, 70, ByteWriter().U8(3).U8(2).U8(0).U8(7).U8(0));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21594(T40007)"}));
    EXPECT_EQ(ctrl().GetSlotOfSet(7), 1);
    Deliver(3, 70, ByteWriter().U8(4).U8(0));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T69875"}));
    Deliver(3, 70, ByteWriter().U8(255).U8(3));
    EXPECT_TRUE(TakeMessages().empty()) << "errors are not shown";

    // The slot unlock prices come from the priced entries 140 and 141.
    ctrl().QuerySlotCounters();
    EXPECT_EQ(SentPayload(3, 30), (ByteWriter().U8(2).U8(140).U16(0).U8(141).U16(0).Data()));
}

TEST_F(CollectionExchangeTest, BonusTextsBreakAfterEveryPairAndPointsSaturate)
{
    const Win127SetRow set = ConfigTables::GetWin127DetailRow(7);
    const std::string two = Win127Ctrl::FormatBonusText(set, 2)->ToUtf8();
    EXPECT_EQ(std::count(two.begin(), two.end(), '\n'), 3) << "after slots 2, 3 and 4";
    const std::string none = Win127Ctrl::FormatBonusText(set, -1)->ToUtf8();
    EXPECT_EQ(std::count(none.begin(), none.end(), '\n'), 0);
    EXPECT_EQ(Win127Ctrl::FormatBonusText(ConfigTables::GetWin127DetailRow(9), 2)->ToUtf8(), "");

    // Owned entries and their values count; a flag or a value change is seen at once.
    PlayerData* player = PlayerData::Instance();
    Win127Ctrl::SetEntryValue(3, 1);
    Win127Ctrl::SetEntryValue(1, 100);
    player->SetFlag(503);
    EXPECT_EQ(Win127Ctrl::CountMarkedEntries(), 200);
    player->SetFlag(501);
    EXPECT_EQ(Win127Ctrl::CountMarkedEntries(), 210);
    player->ClearFlag(503);
    EXPECT_EQ(Win127Ctrl::CountMarkedEntries(), 10);
    Win127Ctrl::SetEntryValue(1, 10);
    EXPECT_EQ(Win127Ctrl::CountMarkedEntries(), 1);

    // Seventy full entries of 4 x 255 points: the sum stops at 65535.
    std::string rows = "[";
    for (int id = 1; id <= 70; ++id)
        rows += (id > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(id) + ",\"flagId\":" + std::to_string(600 + id) +
                ",\"stages\":[{\"points\":1,\"count\":255},{\"points\":1,\"count\":255},{\"points\":1,\"count\":255},"
                "{\"points\":1,\"count\":255}]}";
    ConfigTables::BuildWin127Table(Rows<Win127Row>("Win127Row", rows + "]"));
    for (uint8_t id = 1; id <= 70; ++id)
    {
        Win127Ctrl::SetEntryValue(id, 4);
        player->SetFlag(600 + id);
    }
    EXPECT_EQ(Win127Ctrl::CountMarkedEntries(), 65535);
}
} // namespace
} // namespace Game
