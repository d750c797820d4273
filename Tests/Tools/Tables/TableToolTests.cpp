#include "Tools/Tables/TableTool.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
struct TempFolder
{
    fs::path path = fs::path(NewTestFolder("tables"));
    TempFolder() { fs::remove_all(path); }
    ~TempFolder() { fs::remove_all(path); }
};
} // namespace

TEST(TableTool, WrittenTablesAllCheckAndADamagedOneIsNamedWithItsError)
{
    TempFolder folder;
    std::ostringstream err;
    ASSERT_TRUE(Tools::WriteSampleTables(folder.path.string(), 5, err)) << err.str();

    std::ostringstream out;
    EXPECT_TRUE(Tools::CheckTables(folder.path.string(), out)) << out.str();
    EXPECT_NE(out.str().find("TextRow: 5 rows\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("IdPointsRow: 5 rows\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("ServerRow.json: 5 rows\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("IdMapRow.bytes: 5 rows\n"), std::string::npos) << out.str();

    // One byte too many after the last record; a compressed table that is no zlib stream; a
    // file that is no table; a missing table.
    {
        std::ofstream f(folder.path / "IdBytesRow.bytes", std::ios::binary | std::ios::app);
        f.put('\0');
    }
    {
        std::ofstream f(folder.path / "TextRow.bytes", std::ios::binary | std::ios::trunc);
        f << "plain";
    }
    std::ofstream(folder.path / "notes.txt") << "x";
    fs::remove(folder.path / "ServerRow.bytes");
    std::ofstream(folder.path / "TextListRow.json") << "[{\"key\": 300}]";

    std::ostringstream damaged;
    EXPECT_FALSE(Tools::CheckTables(folder.path.string(), damaged));
    const std::string text = damaged.str();
    EXPECT_NE(text.find("IdBytesRow: FormatException: The table block has bytes left after its last record.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("TextRow: the compressed block cannot be inflated"), std::string::npos) << text;
    EXPECT_NE(text.find("ServerRow: missing\n"), std::string::npos) << text;
    EXPECT_NE(text.find("notes.txt: not a known table\n"), std::string::npos) << text;
    EXPECT_NE(text.find("RolePictureRow: 5 rows\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TextListRow.json: OverflowException"), std::string::npos) << text;
}

TEST(TableTool, CommandLine)
{
    std::ostringstream out, err;
    const char* noArgs[] = {"tables"};
    EXPECT_EQ(Tools::RunTableTool(1, noArgs, out, err), 2);
    const char* badRows[] = {"tables", "write", "/nonexistent-zorvo", "lots"};
    EXPECT_EQ(Tools::RunTableTool(4, badRows, out, err), 2);
}

TEST(TableTool, TheIdMapIsItsJsonTextCompressedAndABadTextIsRefused)
{
    const std::string json = R"([{"id": 7, "name": "Guard", "values": {"model": "m7", "scale": 2}}])";
    System::Ref<System::Array<uint8_t>> file = Tools::TableFileFromJson("IdMapRow", json);
    System::Ref<System::Array<uint8_t>> text = Game::PacketIO::Inflate(file, 0, file->GetLength(), 1 << 20);
    ASSERT_TRUE(text.Get() != nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->Data()), static_cast<size_t>(text->GetLength())), json);
    System::Ref<System::Array<Game::IdMapRow>> rows = Game::IdMapRow::ReadTable(text->Data(), static_cast<size_t>(text->GetLength()));
    ASSERT_EQ(rows->GetLength(), 1);
    EXPECT_EQ(rows->Data()[0].id, 7);
    EXPECT_EQ(rows->Data()[0].name->ToUtf8(), "Guard");

    EXPECT_THROW(Tools::TableFileFromJson("IdMapRow", R"([{"id": "seven"}])"), System::ManagedException);
}
