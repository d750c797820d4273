#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Tables/TableFormat.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/ThrownClass.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace Game;
using System::Array;
using System::Ref;
using System::String;

namespace
{
Ref<Array<uint8_t>> Bytes(std::initializer_list<int> values)
{
    Ref<Array<uint8_t>> a = Array<uint8_t>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (int v : values)
        a->Data()[i++] = static_cast<uint8_t>(v);
    return a;
}

} // namespace

TEST(TableFormat, BlocksAndTheirFailures)
{
    struct Case
    {
        const char* name;
        Ref<Array<uint8_t>> block;
        std::string error; // empty: parses
        int32_t rows;
    };
    const Case cases[] = {
        {"count 0", Bytes({0, 0, 0, 0}), "", 0},
        {"one record", Bytes({1, 0, 0, 0, 7, 3, 0x10, 0x27}), "", 1},
        {"one record and a byte", Bytes({1, 0, 0, 0, 7, 3, 0x10, 0x27, 0}), "FormatException", 0},
        {"count 0 and a byte", Bytes({0, 0, 0, 0, 9}), "FormatException", 0},
        {"count 2, one record", Bytes({2, 0, 0, 0, 7, 3, 0x10, 0x27}), "EndOfStreamException", 0},
        {"count -1", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 7, 3, 0x10, 0x27}), "OverflowException", 0},
        {"shorter than a count", Bytes({1, 0}), "EndOfStreamException", 0},
        {"record cut", Bytes({1, 0, 0, 0, 7, 3, 0x10}), "EndOfStreamException", 0},
        {"count far beyond the bytes", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 7, 3, 0x10, 0x27}), "EndOfStreamException", 0},
        {"missing block", Ref<Array<uint8_t>>(), "ArgumentNullException", 0},
    };
    for (const Case& c : cases)
    {
        Ref<Array<RolePictureRow>> rows;
        EXPECT_EQ(ManagedTest::ThrownClass([&] { rows = TableReader::Parse<RolePictureRow>(c.block); }), c.error) << c.name;
        if (c.error.empty())
        {
            ASSERT_TRUE(rows.Get()) << c.name;
            EXPECT_EQ(rows->GetLength(), c.rows) << c.name;
        }
    }
    Ref<Array<RolePictureRow>> one = TableReader::Parse<RolePictureRow>(Bytes({1, 0, 0, 0, 7, 3, 0x10, 0x27}));
    EXPECT_EQ(one->Data()[0].id, 7);
    EXPECT_EQ(one->Data()[0].pictureNumber, 3);
    EXPECT_EQ(one->Data()[0].roleId, 10000);
}

TEST(TableFormat, TextsAreByteCountedUtf16)
{
    // id 5 "" ; id 6 "Hi"
    auto rows = TableReader::Parse<TextRow>(Bytes({2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 6, 0, 0, 0, 4, 0, 'H', 0, 'i', 0}));
    ASSERT_EQ(rows->GetLength(), 2);
    EXPECT_EQ(rows->Data()[0].text->Length(), 0);
    EXPECT_EQ(rows->Data()[1].text->ToUtf8(), "Hi");
    // A text cut by the end of the block is damage, even as the last field of the last record.
    EXPECT_EQ(ManagedTest::ThrownClass([] { TableReader::Parse<TextRow>(Bytes({1, 0, 0, 0, 6, 0, 0, 0, 4, 0, 'H', 0})); }),
              "EndOfStreamException");
    // Two texts: an empty name is still a row.
    auto servers = TableReader::Parse<ServerRow>(Bytes({1, 0, 0, 0, 3, 0, 1, 0, 0, 2, 0, 'h', 0}));
    EXPECT_EQ(servers->Data()[0].name->Length(), 0);
    EXPECT_EQ(servers->Data()[0].host->ToUtf8(), "h");
}

TEST(TableFormat, WrittenRowsReadBackWithEveryFixedEntry)
{
    Ref<Array<IdPointsRow>> rows = Array<IdPointsRow>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        IdPointsRow& r = rows->Data()[i];
        InitRecord(r);
        r.id = static_cast<uint16_t>(100 + i);
        r.value1 = 0xDEADBEEF;
        r.points->Data()[2].z = -5 - i;
        r.value5 = 9;
    }
    Ref<Array<uint8_t>> block = TableWriter::Write(rows);
    EXPECT_EQ(block->GetLength(), 4 + 2 * 47);
    auto back = TableReader::Parse<IdPointsRow>(block);
    ASSERT_EQ(back->GetLength(), 2);
    EXPECT_EQ(back->Data()[1].id, 101);
    EXPECT_EQ(back->Data()[1].value1, 0xDEADBEEFu);
    EXPECT_EQ(back->Data()[1].points->GetLength(), 3);
    EXPECT_EQ(back->Data()[1].points->Data()[2].z, -6);
    EXPECT_EQ(back->Data()[1].value5, 9);

    // Nested fixed arrays: 30 pages of 7 ids, all created whatever the data says is in use.
    Ref<Array<PagedTextRow>> pages = Array<PagedTextRow>::New(1);
    InitRecord(pages->Data()[0]);
    pages->Data()[0].pages->Data()[29].textIds->Data()[6] = 77;
    auto pagesBack = TableReader::Parse<PagedTextRow>(TableWriter::Write(pages));
    EXPECT_EQ(pagesBack->Data()[0].pages->GetLength(), 30);
    EXPECT_EQ(pagesBack->Data()[0].pages->Data()[29].textIds->Data()[6], 77u);

    // Compressed blocks inflate back to the same bytes.
    Ref<Array<uint8_t>> packed = PacketIO::Deflate(block, 0, block->GetLength());
    Ref<Array<uint8_t>> inflated = PacketIO::Inflate(packed, 0, packed->GetLength());
    ASSERT_TRUE(inflated.Get());
    EXPECT_EQ(std::vector<uint8_t>(inflated->begin(), inflated->end()), std::vector<uint8_t>(block->begin(), block->end()));
}

TEST(TableFormat, WriterRefusesArraysLongerThanTheirFixedSize)
{
    Ref<Array<TextPage>> rows = Array<TextPage>::New(1);
    InitRecord(rows->Data()[0]);
    rows->Data()[0].textIds = Array<uint32_t>::New(8);
    EXPECT_EQ(ManagedTest::ThrownClass([&] { TableWriter::Write(rows); }), "ArgumentException");
}
