#include "Tools/WebStream/WebStreamWriter.h"

#include <lzma.h>

#include <cstdio>

namespace
{
void PutBE32(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void PutLE32(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 24));
}

void PutText(std::string& out, const std::string& text)
{
    out += text;
    out.push_back('\0');
}
}

std::string BuildWebStreamPayload(const std::vector<WebStreamEntry>& entries)
{
    size_t directorySize = 4;
    for (const WebStreamEntry& e : entries)
        directorySize += e.name.size() + 1 + 8;
    std::string out;
    PutBE32(out, static_cast<uint32_t>(entries.size()));
    uint32_t offset = static_cast<uint32_t>(directorySize);
    for (const WebStreamEntry& e : entries)
    {
        PutText(out, e.name);
        PutBE32(out, offset);
        PutBE32(out, static_cast<uint32_t>(e.bytes.size()));
        offset += static_cast<uint32_t>(e.bytes.size());
    }
    for (const WebStreamEntry& e : entries)
        out += e.bytes;
    return out;
}

std::string CompressWebStreamPayload(const std::string& payload, const WebStreamOptions& options)
{
    lzma_options_lzma lzmaOptions;
    if (lzma_lzma_preset(&lzmaOptions, options.preset))
        return std::string();
    lzmaOptions.dict_size = options.dictionarySize;
    lzmaOptions.lc = options.lc;
    lzmaOptions.lp = options.lp;
    lzmaOptions.pb = options.pb;
    lzmaOptions.ext_flags = options.endMarker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    lzma_set_ext_size(lzmaOptions, payload.size());
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &lzmaOptions}, {LZMA_VLI_UNKNOWN, nullptr}};

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return std::string();

    std::string out;
    out.push_back(static_cast<char>((options.pb * 5 + options.lp) * 9 + options.lc));
    PutLE32(out, options.dictionarySize);
    PutLE32(out, static_cast<uint32_t>(payload.size()));
    PutLE32(out, options.sizeHighBytes);

    stream.next_in = reinterpret_cast<const uint8_t*>(payload.data());
    stream.avail_in = payload.size();
    uint8_t buffer[1 << 16];
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK)
    {
        stream.next_out = buffer;
        stream.avail_out = sizeof(buffer);
        ret = lzma_code(&stream, LZMA_FINISH);
        out.append(reinterpret_cast<const char*>(buffer), sizeof(buffer) - stream.avail_out);
    }
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END)
        return std::string();
    return out;
}

std::string BuildWebStreamHeader(const WebStreamOptions& options, uint32_t decodedSize, uint32_t storedSize)
{
    std::vector<WebStreamLevel> levels = options.levels;
    if (levels.empty())
        levels.push_back({storedSize, decodedSize});

    std::string out;
    PutText(out, options.compressed ? "ZorvoWeb" : "ZorvoRaw");
    PutBE32(out, options.streamVersion);
    PutText(out, options.versionText);
    PutText(out, options.engineVersionText);
    PutBE32(out, options.reserved);
    size_t headerSizeAt = out.size();
    PutBE32(out, 0);
    PutBE32(out, options.levelsNeeded);
    PutBE32(out, static_cast<uint32_t>(levels.size()));
    for (const WebStreamLevel& level : levels)
    {
        PutBE32(out, level.first);
        PutBE32(out, level.end);
    }
    size_t completeSizeAt = out.size();
    if (options.streamVersion >= 2)
        PutBE32(out, 0);
    if (options.streamVersion >= 3)
        PutBE32(out, 0);
    out.append(options.headerPadding, '\0');

    uint32_t headerSize = static_cast<uint32_t>(out.size());
    std::string size;
    PutBE32(size, headerSize);
    out.replace(headerSizeAt, 4, size);
    if (options.streamVersion >= 2)
    {
        std::string complete;
        PutBE32(complete, headerSize + storedSize);
        out.replace(completeSizeAt, 4, complete);
    }
    return out;
}

std::string BuildWebStreamFromPayload(const std::string& payload, const WebStreamOptions& options)
{
    std::string stored = options.compressed ? CompressWebStreamPayload(payload, options) : payload;
    if (options.compressed && stored.empty())
        return std::string();
    return BuildWebStreamHeader(options, static_cast<uint32_t>(payload.size()), static_cast<uint32_t>(stored.size())) + stored;
}

std::string BuildWebStream(const std::vector<WebStreamEntry>& entries, const WebStreamOptions& options)
{
    return BuildWebStreamFromPayload(BuildWebStreamPayload(entries), options);
}

bool WriteWebStreamFile(const std::string& path, const std::vector<WebStreamEntry>& entries,
                        const WebStreamOptions& options)
{
    std::string file = BuildWebStream(entries, options);
    if (file.empty())
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}
