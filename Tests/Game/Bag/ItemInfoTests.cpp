// The display record of an item: its fields from the row and the owned record, its count text,
// name suffix, level cap, power and detail text.
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Formation/FormationRecords.h"
#include "Game/Player/ItemInfo.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Tests/Game/Bag/BagTestSupport.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

#include <gtest/gtest.h>

using namespace BagTest;

namespace
{
class ItemInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigTables::ResetForTests();
        ConfigTables::SetTextTable(ConfigTables::TextTable::New());
        for (auto [id, text] : {std::pair{31001, "Sword"}, {31060, "Potion"}, {20558, "%112&0%/%112&1%"},
                                {20139, "x%112&0%"}, {20041, "Might"}, {20042, "Guard"}, {21173, "Base"},
                                {21174, "Fixed"}, {21175, "Rolled"}, {21312, "Edge"}, {20559, "Bonus %112&0%"},
                                {31016, "Shard"}, {40016, "Use it"}})
            Use(id, text);
        FillGrowth({0, 100});
    }
    void TearDown() override { ConfigTables::ResetForTests(); }
    static void Use(int32_t id, const char* text)
    {
        ConfigTables::GetTextTable()->Remove(id);
        ConfigTables::GetTextTable()->Add(id, System::String::New(text));
    }
    static std::string Col(const char* text, int r, int g, int b)
    {
        return U8(GameText::ColorText(System::String::New(text), r / 255.0f, g / 255.0f, b / 255.0f, 1.0f));
    }
};

TEST_F(ItemInfoTest, AnItemDescribedByIdTakesItsRowAndCount)
{
    FillRows({{1001, 101, 2, 10, 1, 100, 200, 50, 0x0002, 0, 3}, {1060, 160, 1}});
    const ItemInfo unknown = ItemInfo::FromItemId(999, 5);
    EXPECT_EQ(unknown.GetSlotId(), 0);
    EXPECT_EQ(unknown.GetItemId(), 0);
    EXPECT_EQ(U8(unknown.GetName()), "");
    EXPECT_EQ(U8(unknown.GetCountText()), "");

    const ItemInfo sword = ItemInfo::FromItemId(1001, 99);
    EXPECT_EQ(sword.GetSlotId(), ItemInfo::kSlotNone);
    EXPECT_EQ(U8(sword.GetName()), "Sword");
    EXPECT_EQ(U8(sword.GetCountText()), "3/3"); // the default count twice, whatever was asked
    EXPECT_EQ(sword.GetStackCount(), 3);
    EXPECT_EQ(sword.GetTopBaseValue(), 200); // the first base stat's first bound, its upper
    EXPECT_TRUE(sword.GetFlagBit2());
    EXPECT_EQ(sword.GetUnitPrice(), 50u);
    EXPECT_EQ(sword.GetHolder(), 255);
    EXPECT_EQ(sword.GetPower(), 0u);

    EXPECT_EQ(U8(ItemInfo::FromItemId(1060, 12345).GetCountText()), "x" + U8(GameUtil::FormatTenThousands(12345, true)));
    EXPECT_EQ(U8(ItemInfo::FromItemId(1060, 9999).GetCountText()), "x9999");
}

TEST_F(ItemInfoTest, OwnedRecordsTakeTheirCountsHolderSuffixAndCap)
{
    FillRows({{1001, 101, 2, 10, 1, 100, 200}, {1051, 151, 1}, {1002, 102, 0}, {1060, 160, 1}});
    const struct
    {
        RecordShape record;
        const char* name;
        bool assigned;
        bool capped;
    } cases[] = {
        {{1001, 1, 0, 150, 0, 255, 0}, "Sword", false, false},
        {{1001, 1, 0, 150, 0, 253, 3}, "Sword+3", true, false},
        {{1001, 1, 0, 150, 0, 254, 20}, "Sword+20", false, true}, // quality 2: cap 20
        {{1051, 1, 0, 0, 0, 255, 3}, "", false, false},           // kind 151: no suffix
        {{1002, 1, 0, 0, 0, 255, 10}, "+10", false, false},       // quality 0: no cap
    };
    for (const auto& c : cases)
    {
        const ItemInfo info = ItemInfo::FromRecord(MakeRecord(c.record), 4);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(info.GetSlotId(), 4);
        EXPECT_EQ(U8(info.GetName()), c.name);
        EXPECT_EQ(info.IsAssigned(), c.assigned);
        EXPECT_EQ(info.IsAtLevelCap(), c.capped);
    }
    RecordShape marked{1060, 7, 1, 0, 0, 255};
    const ItemInfo potion = ItemInfo::FromRecord(MakeRecord(marked), 9);
    EXPECT_TRUE(potion.IsRecordFlagged());
    EXPECT_EQ(U8(potion.GetCountText()), "x7");
    EXPECT_EQ(potion.GetPower(), 0u); // not equipment
}

TEST_F(ItemInfoTest, AFormationItemsLevelIsTheOneTheFormationShows)
{
    // A kind-151 piece keeps its level in the record's count and its stage in its upgrade byte: the
    // bag's level line reads the level, as the formation's item windows do (Lv.2 for level 1 at
    // stage 0 and at stage 2); gear keeps its upgrade level.
    FillRows({{1051, 151, 1}, {1001, 101, 2, 10, 1, 100, 200}});
    ItemRow banner = ConfigTables::GetItemRow(1051);
    banner.setId = 1;
    Ref<Array<ItemRow>> rows = Array<ItemRow>::New(2);
    rows->Data()[0] = banner;
    rows->Data()[1] = ConfigTables::GetItemRow(1001);
    ConfigTables::FillItemRows(rows);
    ConfigTables::BuildItemIconTable(StoreTest::Rows<SpecialBonusRow>(
        "SpecialBonusRow", R"([{"id":1,"entries":[{"type":1,"condition":1,"attr":1,"base":20,"perLevel":5}]}])"));
    const struct
    {
        RecordShape record;
        uint8_t level;
    } cases[] = {{{1051, 1, 0, 0, 0, 255, 0}, 1}, {{1051, 1, 0, 0, 0, 255, 2}, 1}, {{1051, 3, 0, 0, 0, 255, 0}, 3}, {{1001, 1, 0, 0, 0, 255, 4}, 4}};
    for (const auto& c : cases)
    {
        const ItemRecord record = MakeRecord(c.record);
        const ItemInfo info = ItemInfo::FromRecord(record, 2);
        EXPECT_EQ(info.GetUpgradeLevel(), c.level) << c.record.itemId << " count " << int{c.record.count} << " upgrade " << int{c.record.upgrade};
        if (c.record.itemId == 1051)
        {
            EXPECT_EQ(info.GetUpgradeLevel(), FormationItemFields::Level(record));
            // Its bonus in the tip is the one of that level: 20 + 5 a level.
            const std::string detail = U8(info.GetDetailText());
            EXPECT_NE(detail.find(std::to_string(20 + 5 * c.level)), std::string::npos) << detail;
        }
    }
}

TEST_F(ItemInfoTest, PowerAddsTheScaledStatsRatingAndTheQualityFactor)
{
    FillRows({{1010, 110, 2, 10, 1, 100, 200}});
    // Stat 1 = 150: rating 3 x 150 = 450; power = ceil(45 + (factor 2 x level 10 + 0)) = 65.
    EXPECT_EQ(ItemInfo::FromRecord(MakeRecord({1010, 1, 0, 150}), 0).GetPower(), 65u);
    // Upgrade level 1 scales it by growth row 1 (factor 100): floor(150 x 1.1) = 165; rating 495;
    // power = ceil(49.5 + 21) = 71.
    EXPECT_EQ(ItemInfo::FromRecord(MakeRecord({1010, 1, 0, 150, 0, 255, 1}), 0).GetPower(), 71u);
    // A power kind follows the row's flag 10 and link numbers.
    ItemRow linked = MakeRow({1011, 110, 1});
    linked.setId = 3;
    ItemRow flagged = MakeRow({1012, 110, 1});
    flagged.flags = 1 << 9;
    flagged.value16 = 5;
    Ref<Array<ItemRow>> rows = Array<ItemRow>::New(2);
    rows->Data()[0] = linked;
    rows->Data()[1] = flagged;
    ConfigTables::FillItemRows(rows);
    EXPECT_EQ(ItemInfo::FromItemId(1011, 1).GetPowerKind(), 2);
    EXPECT_EQ(ItemInfo::FromItemId(1012, 1).GetPowerKind(), 1);
}

TEST_F(ItemInfoTest, DetailTextsOfOwnedEquipmentAndOfOtherKinds)
{
    ItemRow sword = MakeRow({1001, 101, 2, 10, 1, 100, 200});
    sword.rating.value = 30; // the level stat
    sword.value13 = 4;       // the bonus number
    ItemRow shard = MakeRow({1016, 116, 2, 0, 1, 7});
    shard.textId3 = 40016;
    ItemRow charm = MakeRow({1051, 151, 1});
    charm.setId = 77; // no stat table
    Ref<Array<ItemRow>> rows = Array<ItemRow>::New(3);
    rows->Data()[0] = sword;
    rows->Data()[1] = shard;
    rows->Data()[2] = charm;
    ConfigTables::FillItemRows(rows);

    // A base value at the midpoint plus a tenth (150 + 15) is high; the level stat has no bonus.
    const std::string label = Col("Might", 64, 32, 10);
    const std::string detail = U8(ItemInfo::FromRecord(MakeRecord({1001, 1, 0, 165}), 0).GetDetailText());
    const std::string expected = Col("Base", 168, 255, 185) + "\n" + label + ": " + Col("165", 146, 231, 63) + "\n" +
                                 Col("Edge", 64, 32, 10) + ": " + Col("30 ", 64, 32, 10) + "\n" +
                                 Col("Bonus 4", 64, 32, 10);
    EXPECT_EQ(detail, expected);
    // A base value of 0 is not listed; between the marks it takes the label colour.
    const std::string plain = U8(ItemInfo::FromRecord(MakeRecord({1001, 1, 0, 140}), 0).GetDetailText());
    EXPECT_NE(plain.find(label + ": " + Col("140", 64, 32, 10)), std::string::npos);

    // A fragment of a role adds no preview: only its use text.
    EXPECT_EQ(U8(ItemInfo::FromItemId(1016, 1).GetDetailText()), Col("Use it", 64, 32, 10));
    // A growth item without a stat table has no detail.
    EXPECT_EQ(U8(ItemInfo::FromItemId(1051, 1).GetDetailText()), "");
}

TEST_F(ItemInfoTest, TheDetailOfAnItemById)
{
    ItemRow sword = MakeRow({1001, 101, 2, 10, 1, 100, 200});
    sword.mainAttrs->Data()[1] = ItemMainAttr{0, 5, 9}; // stat 0: not listed
    sword.value13 = 2;
    Ref<Array<ItemRow>> rows = Array<ItemRow>::New(1);
    rows->Data()[0] = sword;
    ConfigTables::FillItemRows(rows);
    const std::string expected = Col("Base", 168, 255, 185) + "\n" + Col("Might", 64, 32, 10) + ": " +
                                 Col("100-200", 64, 32, 10) + "\n" + Col("Bonus 2", 64, 32, 10);
    EXPECT_EQ(U8(ItemInfo::FromItemId(1001, 1).GetDetailText()), expected);

    // Kind 115 shows its range in tenths, lower bound first, from the entry's upper and lower bound.
    Use(20069, "Rate");
    rows->Data()[0] = MakeRow({1015, 115, 2, 10, 1, 150, 300});
    ConfigTables::FillItemRows(rows);
    const std::string rate = Col("Rate", 64, 32, 10) + ": " + Col("15%-30%", 64, 32, 10);
    EXPECT_NE(U8(ItemInfo::FromItemId(1015, 1).GetDetailText()).find(rate), std::string::npos)
        << U8(ItemInfo::FromItemId(1015, 1).GetDetailText());
}
} // namespace
