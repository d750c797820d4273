#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/RowTables.h"
#include "Game/Data/Tables/TableFormat.h"

#include <gtest/gtest.h>

using namespace Game;
using System::Array;
using System::Ref;

TEST(RowLayouts, PrimaryAttributesStoreAttributeFourBeforeThree)
{
    const uint8_t bytes[] = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5};
    TableCursor cursor(bytes, sizeof bytes);
    PrimaryAttrs attrs{};
    TableReader::Read(cursor, attrs);
    EXPECT_EQ(attrs.attr1, 256);
    EXPECT_EQ(attrs.attr2, 512);
    EXPECT_EQ(attrs.attr4, 768);
    EXPECT_EQ(attrs.attr3, 1024);
    EXPECT_EQ(attrs.attr5, 1280);
    EXPECT_EQ(cursor.Position(), 10);
}

TEST(RowLayouts, RoleRowFieldsLandAtTheirOffsets)
{
    Ref<Array<RoleRow>> rows = Array<RoleRow>::New(1);
    InitRecord(rows->Data()[0]);
    rows->Data()[0].baseAttrs.attr1 = 0x1111;
    rows->Data()[0].attrs3.attr5 = 0x2222;
    rows->Data()[0].talentIds->Data()[0] = 0x3333;
    rows->Data()[0].value36 = 0x4444;
    Ref<Array<uint8_t>> block = TableWriter::Write(rows);
    ASSERT_EQ(block->GetLength(), 4 + 133);
    const uint8_t* r = block->Data() + 4;
    auto word = [&](int at) { return r[at] | (r[at + 1] << 8); };
    EXPECT_EQ(word(30), 0x1111);
    EXPECT_EQ(word(108), 0x2222);
    EXPECT_EQ(word(84), 0x3333);
    EXPECT_EQ(word(131), 0x4444);
}

TEST(RowLayouts, EveryKnownTableReadsBackItsGeneratedRows)
{
    for (const RowTableFormat& f : RowTableFormats())
    {
        Ref<Array<uint8_t>> block = f.generate(7, 3);
        EXPECT_EQ(f.parse(block), 7) << f.rowType;
    }
}

#include "Game/Data/Rows/FeatureRows.h"

TEST(RowLayouts, AWindow88PageWithEmptyTextsTakesItsFixedBytes)
{
    Ref<Array<Win88PageRow>> rows = Array<Win88PageRow>::New(1);
    InitRecord(rows->Data()[0]);
    rows->Data()[0].labels->Data()[4].widget.value7 = -2;
    Ref<Array<uint8_t>> block = TableWriter::Write(rows);
    EXPECT_EQ(block->GetLength(), 4 + 1699);
    auto back = TableReader::Parse<Win88PageRow>(block);
    EXPECT_EQ(back->Data()[0].labels->Data()[4].widget.value7, -2);
    EXPECT_EQ(back->Data()[0].valueTextItems->Data()[4].text->Length(), 0);
}
