#include "Runtime/WebStream/WebStreamFormat.h"

#include <cstring>

#include "Runtime/Utilities/PathNameUtility.h"

const char* const kWebStreamCantParseHeader = "Invalid Zorvo Web File (Can't parse header).";
const char* const kWebStreamHeaderTooShort = "Invalid Zorvo Web File (LZMA header to short, got %d, needed %d).";
const char* const kWebStreamBadLzmaHeader =
    "Invalid Zorvo Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)";
const char* const kWebStreamDecompressFailure = "Invalid Zorvo Web File (Decompression Failure).";
const char* const kWebStreamCantReadDirectory = "Invalid Zorvo Web File (Can't read Directory).";
const char* const kWebStreamBadFileLength = "Bad file length.";
const char* const kWebStreamCrcMismatch =
    "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle";

namespace
{
bool ReadBE32(const uint8_t*& cursor, const uint8_t* end, uint32_t& value)
{
    if (end - cursor < 4)
        return false;
    value = (uint32_t(cursor[0]) << 24) | (uint32_t(cursor[1]) << 16) | (uint32_t(cursor[2]) << 8) | cursor[3];
    cursor += 4;
    return true;
}
}

bool ReadHeaderText(const uint8_t*& cursor, const uint8_t* end, std::string* text)
{
    if (cursor >= end)
        return false;
    const void* nul = std::memchr(cursor, 0, static_cast<size_t>(end - cursor));
    if (nul == nullptr)
        return false;
    const uint8_t* stop = static_cast<const uint8_t*>(nul);
    if (text != nullptr)
        text->assign(reinterpret_cast<const char*>(cursor), static_cast<size_t>(stop - cursor));
    cursor = stop + 1;
    return true;
}

int ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* first, const uint8_t* end)
{
    header.headerComplete = false;
    const uint8_t* cursor = first;
    std::string signature;
    // Both signatures are 8 bytes: nine bytes without a NUL can never become one, so a plain
    // download is classified at once instead of being scanned again on every data callback.
    const uint8_t* signatureEnd = end - first > 9 ? first + 9 : end;
    if (!ReadHeaderText(cursor, signatureEnd, &signature))
        return signatureEnd - first == 9 ? kWebStreamNotAWebStream : kWebStreamNeedsMoreData;
    if (signature != "ZorvoWeb" && signature != "ZorvoRaw")
        return kWebStreamNotAWebStream;
    header.compressed = signature == "ZorvoWeb";

    if (!ReadBE32(cursor, end, header.streamVersion) || !ReadHeaderText(cursor, end, &header.versionText) ||
        !ReadHeaderText(cursor, end, &header.engineVersionText) || !ReadBE32(cursor, end, header.reserved) ||
        !ReadBE32(cursor, end, header.headerSize))
        return kWebStreamNeedsMoreData;
    if (header.headerSize > static_cast<uint64_t>(end - first))
        return kWebStreamNeedsMoreData;

    uint32_t levelCount = 0;
    if (!ReadBE32(cursor, end, header.levelsNeeded) || !ReadBE32(cursor, end, levelCount))
        return kWebStreamNeedsMoreData;
    if (header.levelsNeeded > levelCount)
        return kWebStreamNotAWebStream;
    // The table must lie inside the bytes present, so the count cannot size memory beyond them.
    if (static_cast<uint64_t>(levelCount) * 8 > static_cast<uint64_t>(end - cursor))
        return kWebStreamNeedsMoreData;
    header.levels.resize(levelCount);
    for (WebStreamLevelRecord& level : header.levels)
    {
        ReadBE32(cursor, end, level.first);
        ReadBE32(cursor, end, level.end);
    }

    header.completeFileSize = 0;
    if (header.streamVersion >= 2)
    {
        if (!ReadBE32(cursor, end, header.completeFileSize))
            return kWebStreamNeedsMoreData;
        if (header.streamVersion >= 3)
        {
            if (end - cursor < 4)
                return kWebStreamNeedsMoreData;
            cursor += 4;
        }
    }
    header.headerComplete = true;
    return kWebStreamHeaderComplete;
}

int ReadWebStreamDirectory(const uint8_t* data, size_t length, uint64_t totalSize,
                            std::vector<WebStreamDirectoryEntry>& entries)
{
    entries.clear();
    const uint8_t* cursor = data;
    const uint8_t* end = data + length;
    uint32_t count = 0;
    if (!ReadBE32(cursor, end, count))
        return kDirectoryNeedsMoreData;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string name;
        uint32_t offset = 0, size = 0;
        if (!ReadHeaderText(cursor, end, &name) || !ReadBE32(cursor, end, offset) || !ReadBE32(cursor, end, size))
        {
            entries.clear();
            return kDirectoryNeedsMoreData;
        }
        WebStreamDirectoryEntry entry;
        // Relative normalisation drops leading ".." components: entries stay inside their folder.
        entry.name = NormalizePath(name, true);
        entry.start = offset;
        entry.end = static_cast<uint64_t>(offset) + size;
        if (entry.name.empty() || (totalSize != 0 && entry.end > totalSize))
        {
            entries.clear();
            return kDirectoryInvalid;
        }
        entries.push_back(std::move(entry));
    }
    return kDirectoryRead;
}
