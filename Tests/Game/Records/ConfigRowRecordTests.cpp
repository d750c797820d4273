// Configuration-row records: initial states, fixed array lengths and referenced ids.

#include "Game/Data/Tables/TableFormat.h"
#include "Game/Records/ConfigRowsB.h"
#include "Game/Records/ConfigRowsC.h"

#include <gtest/gtest.h>

#include <vector>

using namespace System;
using namespace Game;

namespace
{
std::vector<uint32_t> CrIds(const Ref<Array<uint32_t>>& a)
{
    return a ? std::vector<uint32_t>(a->begin(), a->end()) : std::vector<uint32_t>{};
}
} // namespace

// The window names read the table rows byte for byte.
static_assert(ThreeListRow::PackedSize() == 11 + 4 + 40 + 1 && TextIdListRow::PackedSize() == 2 + 31 * 12);
static_assert(ByteMaskRow::PackedSize() == 3 + 2 * 4 + 1 + 3 + 4 * 4 && DualIntRow::PackedSize() == 3 + 8 + 16);
static_assert(sizeof(CostEntry) == 4 && SmallListRow::PackedSize() == 2 + 3 * 3);
static_assert(DoubleListRow::PackedSize() == 19 + 16 + 2 + 3 && WideIdRow::PackedSize() == 29);

TEST(ConfigRowRecords, InitialStates)
{
    HudValueRow hud{};
    hud.Value2 = 9;
    hud.TextId5 = 30000;
    hud.Init();
    EXPECT_EQ(hud.Mode, 1);
    EXPECT_EQ(hud.Value2, 0);
    EXPECT_EQ(hud.TextId5, 0u);
    EXPECT_EQ(hud.Value28, 0);

    NamedValueRow named{};
    named.Init();
    ASSERT_TRUE(named.Name);
    EXPECT_EQ(named.Name->get_Length(), 0);

    // Twelve slots from the initialiser and from the table file.
    SlotTableRow slots{};
    slots.Init();
    ASSERT_EQ(slots.Slots->GetLength(), 12);
    (*slots.Slots)[11].Value3 = 0xBEEF;
    TableSink sink;
    TableWriter::Write(sink, slots);
    const std::vector<uint8_t> bytes = sink.Bytes();
    ASSERT_EQ(static_cast<int32_t>(bytes.size()), 2 + 12 * 5);
    TableCursor cursor(bytes.data(), static_cast<int32_t>(bytes.size()));
    SlotTableRow read{};
    TableReader::Read(cursor, read);
    ASSERT_EQ(read.Slots->GetLength(), 12);
    EXPECT_EQ((*read.Slots)[11].Value3, 0xBEEF);
}

TEST(ConfigRowRecords, ReferencedIds)
{
    // Every listed field counts, zeros included: a fresh entry list gives ten zeros, not null.
    EntryListRow list{};
    list.Init();
    EXPECT_EQ(CrIds(list.GetReferencedIds()), std::vector<uint32_t>(10, 0u));
    (*list.Entries)[0].TextId = 20001;
    (*list.Entries)[9].TextId = 7;
    const std::vector<uint32_t> listIds = CrIds(list.GetReferencedIds());
    EXPECT_EQ(listIds.front(), 20001u);
    EXPECT_EQ(listIds.back(), 7u);

    JumpRow jump{};
    jump.Init();
    jump.TextId = 5;
    jump.TextId3 = 20005;
    EXPECT_EQ(CrIds(jump.GetReferencedIds()), (std::vector<uint32_t>{5, 0, 20005}));

    HudValueRow hud{};
    hud.Init();
    hud.TextId1 = 21000;
    hud.TextId4 = 21000;
    EXPECT_EQ(CrIds(hud.GetReferencedIds()), (std::vector<uint32_t>{21000, 0, 0, 21000, 0}));

    HudTextRow text{};
    text.Init();
    text.TextId = 40000;
    EXPECT_EQ(CrIds(text.GetReferencedIds()), (std::vector<uint32_t>{40000}));
}

TEST(ConfigRowRecords, TextIdOnlyListsAndLongerRows)
{
    // Refs keep text ids only: 0, 20000 and 1000001 are skipped, the bounds kept.
    ThreeListRow three{};
    three.Init();
    ASSERT_EQ(three.values->GetLength(), 10);
    ASSERT_EQ(three.value6->GetLength(), 2);
    EXPECT_FALSE(three.GetReferencedIds());
    (*three.values)[0] = 20000;
    (*three.values)[1] = 1000001;
    EXPECT_FALSE(three.GetReferencedIds());
    (*three.values)[2] = 1000000;
    (*three.values)[9] = 20001;
    EXPECT_EQ(CrIds(three.GetReferencedIds()), (std::vector<uint32_t>{1000000, 20001}));

    TextIdListRow textList{};
    textList.Init();
    ASSERT_EQ(textList.tiers->GetLength(), 31);
    EXPECT_FALSE(textList.GetReferencedIds());
    (*textList.tiers)[30].value2 = 50000;
    (*textList.tiers)[30].threshold = 60000; // not a listed field
    EXPECT_EQ(CrIds(textList.GetReferencedIds()), (std::vector<uint32_t>{50000}));

    // Plain lists keep every listed value, zeros included.
    DoubleListRow doubleList{};
    doubleList.Init();
    ASSERT_EQ(doubleList.flags->GetLength(), 2);
    (*doubleList.amounts)[3] = 9;
    EXPECT_EQ(CrIds(doubleList.GetReferencedIds()), (std::vector<uint32_t>{0, 0, 0, 0, 9}));

    QuadByteListRow quad{};
    quad.value4 = -1;
    EXPECT_EQ(CrIds(quad.GetReferencedIds()), (std::vector<uint32_t>{0xFFFFFFFFu}));

    SmallListRow small{};
    small.Init();
    EXPECT_EQ(small.bonuses->GetLength(), 3);
    DualIntRow dual{};
    dual.Init();
    dual.value10 = 3;
    EXPECT_EQ(CrIds(dual.GetReferencedIds()), (std::vector<uint32_t>{0, 3}));
}
