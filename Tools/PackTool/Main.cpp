// pack-tool: writes the game's pack files (a table of named entries, each an LZ4 chunk stream)
// and lists what a pack holds.
//
//   pack-tool write OUT.pack [--root DIR] FILE...   entry names are the files' paths below DIR
//                                                   (default: the current folder)
//   pack-tool list PACK

#include "Game/Foundation/Lz4Stream.h"
#include "Game/Foundation/Pack.h"
#include "Tools/CommandLine/ReadBytesFile.h"
#include "Tools/CommandLine/ToolCommands.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The command lines: each returns 2 for a line it cannot use.
int Write(int argc, char** argv)
{
    const std::string out = argv[2];
    std::filesystem::path root = std::filesystem::current_path();
    int i = 3;
    if (std::string(argv[i]) == "--root")
    {
        if (i + 1 >= argc)
            return 2;
        root = argv[i + 1];
        i += 2;
    }
    std::vector<Game::PackSource> sources;
    for (; i < argc; ++i)
    {
        std::error_code ec;
        const std::filesystem::path file = argv[i];
        const std::filesystem::path rel =
            std::filesystem::relative(std::filesystem::absolute(file), std::filesystem::absolute(root), ec);
        Game::PackSource s;
        s.name = rel.generic_string();
        if (ec || !Game::PackHeader::IsSafeEntryName(s.name))
        {
            std::fprintf(stderr, "pack-tool: %s does not lie below %s\n", argv[i], root.c_str());
            return 1;
        }
        if (!ReadBytesFile(file.string(), s.data))
        {
            std::fprintf(stderr, "pack-tool: cannot read %s\n", file.c_str());
            return 1;
        }
        sources.push_back(std::move(s));
    }
    std::string error;
    const int64_t size = Game::PackCodec::BuildPack(out, sources, &error);
    if (size < 0)
    {
        std::fprintf(stderr, "pack-tool: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu entries, %lld bytes\n", out.c_str(), sources.size(), static_cast<long long>(size));
    return 0;
}

int List(int, char** argv)
{
    std::vector<uint8_t> bytes;
    if (!ReadBytesFile(argv[2], bytes))
    {
        std::fprintf(stderr, "pack-tool: cannot read %s\n", argv[2]);
        return 1;
    }
    int32_t headerSize = 0;
    std::vector<Game::PackEntry> entries;
    std::string error;
    const auto r = Game::PackHeader::Parse(bytes.data(), bytes.size(), headerSize, entries, &error);
    if (r != Game::PackHeader::Result::Ok)
    {
        std::fprintf(stderr, "pack-tool: %s: %s\n", argv[2], r == Game::PackHeader::Result::Incomplete ? "too short" : error.c_str());
        return 1;
    }
    size_t offset = static_cast<size_t>(headerSize);
    int bad = 0;
    for (const Game::PackEntry& e : entries)
    {
        std::vector<uint8_t> decoded;
        const bool fits = offset + e.compressedSize <= bytes.size();
        const bool ok = fits && Game::Lz4Stream::Decompress(bytes.data() + offset, e.compressedSize, decoded, &error,
                                                            e.originalSize) &&
                        decoded.size() == e.originalSize;
        std::printf("%10u %10u  %s%s\n", e.originalSize, e.compressedSize, e.name.c_str(), ok ? "" : "  (damaged)");
        bad += !ok;
        offset += e.compressedSize;
    }
    if (offset != bytes.size())
    {
        std::fprintf(stderr, "pack-tool: %s: the entries take %zu bytes, the file has %zu\n", argv[2], offset, bytes.size());
        return 1;
    }
    return bad ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    static constexpr ToolCommands::Command kCommands[] = {
        {"write", 4, 0, Write, "OUT.pack [--root DIR] FILE..."},
        {"list", 3, 3, List, "PACK"},
    };
    return ToolCommands::Run("pack-tool", argc, argv, kCommands);
}
