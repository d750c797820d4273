#include "Tools/Tables/TableTool.h"

#include "Game/Data/Rows/RowTables.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Game/Data/Tables/TableFormat.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/String.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace Tools
{
using namespace System;
namespace fs = std::filesystem;

namespace
{
const char* const kExtension = ".bytes";

bool WriteFile(const fs::path& path, const Ref<Array<uint8_t>>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes->Data()), bytes->GetLength());
    return static_cast<bool>(f);
}

bool ReadFile(const fs::path& path, Ref<Array<uint8_t>>& bytes)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::vector<char> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (data.size() > static_cast<size_t>(INT32_MAX))
        return false;
    bytes = Array<uint8_t>::New(static_cast<int32_t>(data.size()));
    std::copy(data.begin(), data.end(), bytes->Data());
    return true;
}

std::string Describe(const ManagedException& e)
{
    Ref<String> message = e.Get()->get_Message();
    return std::string(e.Get()->GetClass()->name) + ": " + (message.Get() ? message->ToUtf8() : std::string());
}
Ref<Array<uint8_t>> BytesOf(const std::string& text)
{
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(static_cast<int32_t>(text.size()));
    std::copy(text.begin(), text.end(), bytes->Data());
    return bytes;
}

// The three text tables: the server list and the text list are downloaded as JSON, the id map
// ships as zlib-compressed JSON.
struct TextTableFile
{
    const char* file;
    const char* rowType;
    bool compressed;
    std::string (*generate)(int rows);
    int32_t (*parse)(const Ref<Array<uint8_t>>& bytes);
};

std::string ServerRowsJson(int rows)
{
    std::string j = "[";
    for (int i = 0; i < rows; ++i)
        j += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1) + ",\"state\":" + std::to_string(i % 3) +
             ",\"name\":\"Server " + std::to_string(i + 1) + "\",\"host\":\"127.0.0.1\"}";
    return j + "]";
}

std::string TextListRowsJson(int rows)
{
    std::string j = "[";
    for (int i = 0; i < rows; ++i)
        j += std::string(i ? "," : "") + "{\"key\":" + std::to_string(i % 256) + ",\"flag\":" + std::to_string(i % 2) +
             ",\"text\":\"Notice " + std::to_string(i + 1) + "\"}";
    return j + "]";
}

std::string IdMapRowsJson(int rows)
{
    std::string j = "[";
    for (int i = 0; i < rows; ++i)
        j += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1) + ",\"name\":\"Entry " + std::to_string(i + 1) +
             "\",\"values\":{\"model\":\"m" + std::to_string(i + 1) + "\",\"scale\":" + std::to_string(i % 5 + 1) + "}}";
    return j + "]";
}

template<class R>
int32_t CountJson(const Ref<Array<uint8_t>>& bytes)
{
    Ref<Array<R>> rows = Game::JsonRows::Parse<R>(bytes);
    return rows.Get() ? rows->GetLength() : 0;
}

int32_t CountIdMap(const Ref<Array<uint8_t>>& bytes)
{
    Ref<Array<Game::IdMapRow>> rows = Game::IdMapRow::ReadTable(bytes->Data(), static_cast<size_t>(bytes->GetLength()));
    return rows.Get() ? rows->GetLength() : 0;
}

const std::vector<TextTableFile>& TextTableFiles()
{
    static const std::vector<TextTableFile> files = {
        {"ServerRow.json", "ServerRow", false, &ServerRowsJson, &CountJson<Game::ServerRow>},
        {"TextListRow.json", "TextListRow", false, &TextListRowsJson, &CountJson<Game::TextListRow>},
        {"IdMapRow.bytes", "IdMapRow", true, &IdMapRowsJson, &CountIdMap},
    };
    return files;
}
} // namespace

bool WriteSampleTables(const std::string& folder, int rows, std::ostream& err)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool ok = true;
    uint32_t seed = 1;
    for (const Game::RowTableFormat& format : Game::RowTableFormats())
    {
        Ref<Array<uint8_t>> block = format.generate(rows, seed++);
        if (format.compressed)
            block = Game::PacketIO::Deflate(block, 0, block->GetLength());
        const fs::path path = fs::path(folder) / (std::string(format.rowType) + kExtension);
        if (!block.Get() || !WriteFile(path, block))
        {
            err << "cannot write " << path.string() << "\n";
            ok = false;
        }
    }
    for (const TextTableFile& table : TextTableFiles())
    {
        Ref<Array<uint8_t>> bytes = BytesOf(table.generate(rows));
        if (table.compressed)
            bytes = Game::PacketIO::Deflate(bytes, 0, bytes->GetLength());
        const fs::path path = fs::path(folder) / table.file;
        if (!bytes.Get() || !WriteFile(path, bytes))
        {
            err << "cannot write " << path.string() << "\n";
            ok = false;
        }
    }
    return ok;
}

bool WriteNoticesTable(const std::string& folder, const std::vector<std::string>& notices, std::ostream& err)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path path = fs::path(folder) / "TextListRow.json";
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    if (notices.empty())
        rows.push_back({{"key", 0}, {"flag", 0}, {"text", ""}});
    for (size_t i = 0; i < notices.size(); ++i)
        rows.push_back({{"key", (i + 1) % 256}, {"flag", 0}, {"text", notices[i]}});
    if (!WriteFile(path, BytesOf(rows.dump())))
    {
        err << "cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

bool WriteServerTable(const std::string& folder, const std::vector<std::string>& hosts, std::ostream& err)
{
    std::string j = "[";
    for (size_t i = 0; i < hosts.size(); ++i)
    {
        std::string host;
        for (char c : hosts[i])
        {
            if (c == '"' || c == '\\')
                host += '\\';
            host += c;
        }
        j += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1) + ",\"state\":0,\"name\":\"Server " +
             std::to_string(i + 1) + "\",\"host\":\"" + host + "\"}";
    }
    j += "]";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path path = fs::path(folder) / "ServerRow.json";
    if (!WriteFile(path, BytesOf(j)))
    {
        err << "cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

bool CheckTables(const std::string& folder, std::ostream& out)
{
    bool ok = true;
    std::set<std::string> known;
    for (const Game::RowTableFormat& format : Game::RowTableFormats())
    {
        known.insert(std::string(format.rowType) + kExtension);
        const fs::path path = fs::path(folder) / (std::string(format.rowType) + kExtension);
        out << format.rowType << ": ";
        Ref<Array<uint8_t>> block;
        if (!fs::is_regular_file(path) || !ReadFile(path, block))
        {
            out << "missing\n";
            ok = false;
            continue;
        }
        if (format.compressed)
        {
            Ref<Array<uint8_t>> inflated = Game::PacketIO::Inflate(block, 0, block->GetLength(), Game::PacketIO::kDefaultInflateCap);
            if (!inflated.Get())
            {
                out << "the compressed block cannot be inflated: " << Game::PacketIO::LastCompressionError() << "\n";
                ok = false;
                continue;
            }
            block = inflated;
        }
        try
        {
            const int32_t rows = format.parse(block);
            out << rows << " rows\n";
        }
        catch (const ManagedException& e)
        {
            out << Describe(e) << "\n";
            ok = false;
        }
    }
    for (const TextTableFile& table : TextTableFiles())
    {
        known.insert(table.file);
        const fs::path path = fs::path(folder) / table.file;
        out << table.file << ": ";
        Ref<Array<uint8_t>> bytes;
        if (!fs::is_regular_file(path) || !ReadFile(path, bytes))
        {
            out << "missing\n";
            ok = false;
            continue;
        }
        if (table.compressed)
        {
            bytes = Game::PacketIO::Inflate(bytes, 0, bytes->GetLength(), Game::PacketIO::kDefaultInflateCap);
            if (!bytes.Get())
            {
                out << "the compressed text cannot be inflated: " << Game::PacketIO::LastCompressionError() << "\n";
                ok = false;
                continue;
            }
        }
        try
        {
            out << table.parse(bytes) << " rows\n";
        }
        catch (const ManagedException& e)
        {
            out << Describe(e) << "\n";
            ok = false;
        }
    }
    std::vector<std::string> unknown;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && !known.count(entry.path().filename().string()))
            unknown.push_back(entry.path().filename().string());
    std::sort(unknown.begin(), unknown.end());
    for (const std::string& name : unknown)
        out << name << ": not a known table\n";
    if (ec)
    {
        out << folder << ": " << ec.message() << "\n";
        ok = false;
    }
    return ok;
}

Ref<Array<uint8_t>> TableFileFromJson(const std::string& rowType, const std::string& json)
{
    // The id map is a packaged text table: its JSON as the game reads it, compressed.
    if (rowType == "IdMapRow")
    {
        Ref<Array<uint8_t>> text = BytesOf(json);
        Game::IdMapRow::ReadTable(text->Data(), static_cast<size_t>(text->GetLength()));
        return Game::PacketIO::Deflate(text, 0, text->GetLength());
    }
    const Game::RowTableFormat* format = Game::FindRowTableFormat(rowType);
    if (format == nullptr)
        ThrowInvalidOperationException(("No row type " + rowType).c_str());
    Ref<Array<uint8_t>> block = format->writeJsonRows(reinterpret_cast<const uint8_t*>(json.data()), json.size());
    if (format->compressed)
        block = Game::PacketIO::Deflate(block, 0, block->GetLength());
    return block;
}

namespace
{
int ToolJsonCommand(const std::string& rowType, const fs::path& in, const fs::path& outPath, std::ostream& err)
{
    Ref<Array<uint8_t>> text;
    if (!ReadFile(in, text))
    {
        err << "cannot read " << in.string() << "\n";
        return 1;
    }
    try
    {
        Ref<Array<uint8_t>> file =
            TableFileFromJson(rowType, std::string(reinterpret_cast<const char*>(text->Data()), text->GetLength()));
        if (!WriteFile(outPath, file))
        {
            err << "cannot write " << outPath.string() << "\n";
            return 1;
        }
    }
    catch (const ManagedException& e)
    {
        err << rowType << ": " << Describe(e) << "\n";
        return 1;
    }
    return 0;
}
} // namespace

int RunTableTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const std::string usage =
        "usage: tables write <folder> [rows] | tables servers <folder> <host>... | tables check <folder> | "
        "tables json <RowType> <in.json> <out.bytes>\n";
    if (argc == 5 && std::string(argv[1]) == "json")
        return ToolJsonCommand(argv[2], argv[3], argv[4], err);
    if (argc < 3)
    {
        err << usage;
        return 2;
    }
    const std::string command = argv[1];
    if (command == "servers" && argc >= 4)
        return WriteServerTable(argv[2], std::vector<std::string>(argv + 3, argv + argc), err) ? 0 : 1;
    if (command == "check" && argc == 3)
        return CheckTables(argv[2], out) ? 0 : 1;
    if (command == "write" && (argc == 3 || argc == 4))
    {
        int rows = 20;
        if (argc == 4)
        {
            try
            {
                rows = std::stoi(argv[3]);
            }
            catch (...)
            {
                rows = -1;
            }
            if (rows < 0 || rows > 1000000)
            {
                err << "rows must be a number from 0 to 1000000\n";
                return 2;
            }
        }
        return WriteSampleTables(argv[2], rows, err) ? 0 : 1;
    }
    err << usage;
    return 2;
}
} // namespace Tools
