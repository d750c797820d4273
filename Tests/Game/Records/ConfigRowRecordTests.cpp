// Configuration-row records: initial states, fixed array lengths and referenced ids.

#include "Game/Data/Tables/TableFormat.h"
#include "Game/Records/ConfigRowsA.h"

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

    Win80Row win80{};
    win80.Init();
    ASSERT_TRUE(win80.Entries);
    EXPECT_EQ(win80.Entries->GetLength(), 2);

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
    Win80Row win80{};
    win80.Init();
    EXPECT_EQ(CrIds(text.GetReferencedIds()), (std::vector<uint32_t>{40000}));
    EXPECT_EQ(CrIds(win80.GetReferencedIds()), (std::vector<uint32_t>{0}));
}
