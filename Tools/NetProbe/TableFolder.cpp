#include "Tools/NetProbe/TableFolder.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RowTables.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/String.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Tools
{
namespace
{
namespace fs = std::filesystem;

bool TableFolderRead(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return bytes.size() <= static_cast<size_t>(INT32_MAX);
}

// Reads one table file into its table: the row count, or -1 for a table start-up does not load;
// raises the reader's errors.
int32_t TableFolderFill(const Game::RowTableFormat& format, const std::vector<uint8_t>& bytes, bool json)
{
    if (json)
    {
        const int32_t rows = format.parseJson(bytes.data(), bytes.size());
        if (!Game::ConfigTables::FillStartupTable(format.rowType, format.readJsonRows(bytes.data(), bytes.size())))
            return -1;
        return rows < 0 ? 0 : rows;
    }
    System::Ref<System::Array<uint8_t>> block = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), block->Data());
    if (format.compressed)
    {
        block = Game::PacketIO::Inflate(block, 0, block->GetLength(), Game::PacketIO::kDefaultInflateCap);
        if (!block.Get())
            System::ThrowInvalidOperationException(
                ("the compressed block cannot be inflated: " + Game::PacketIO::LastCompressionError()).c_str());
    }
    const int32_t rows = format.parse(block);
    return Game::ConfigTables::FillStartupTable(format.rowType, format.readRows(block)) ? rows : -1;
}
} // namespace

bool LoadTableFolder(const std::string& folder, std::ostream& out)
{
    std::error_code ec;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    if (ec)
    {
        out << folder << ": " << ec.message() << "\n";
        return false;
    }
    // The block of a table first, then its JSON rows, which replace them.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.stem() != b.stem() ? a.stem() < b.stem() : a.extension() < b.extension();
    });
    bool ok = true;
    for (const fs::path& path : files)
    {
        const std::string name = path.filename().string();
        const std::string rowType = path.stem().string();
        const bool json = path.extension() == ".json";
        if (!json && path.extension() != ".bytes")
            continue;
        const Game::RowTableFormat* format = Game::FindRowTableFormat(rowType);
        if (format == nullptr)
        {
            out << name << ": not a known table\n";
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!TableFolderRead(path, bytes))
        {
            out << name << ": cannot be read\n";
            ok = false;
            continue;
        }
        try
        {
            const int32_t rows = TableFolderFill(*format, bytes, json);
            if (rows < 0)
                out << name << ": not a start-up table\n";
            else
                out << name << ": " << rows << " rows\n";
        }
        catch (const System::ManagedException& e)
        {
            System::Ref<System::String> message = e.Get()->get_Message();
            out << name << ": " << e.Get()->GetClass()->name << ": " << (message.Get() ? message->ToUtf8() : std::string())
                << "\n";
            ok = false;
        }
    }
    return ok;
}
} // namespace Tools
