#pragma once
// Web-stream files: "ZorvoWeb" (LZMA payload) and "ZorvoRaw" (stored payload). A header with a
// level table, then a payload whose decoded form is a directory of named entries followed by the
// entries' bytes. Multi-byte integers are big-endian; texts end with a NUL byte.

#include <cstdint>
#include <string>
#include <vector>

struct WebStreamLevelRecord
{
    uint32_t first = 0;
    uint32_t end = 0;
};

struct WebStreamHeader
{
    bool compressed = false;
    uint32_t streamVersion = 0;
    std::string versionText;
    std::string engineVersionText;
    uint32_t reserved = 0;
    uint32_t headerSize = 0;
    uint32_t levelsNeeded = 0;
    std::vector<WebStreamLevelRecord> levels;
    uint32_t completeFileSize = 0;
    bool headerComplete = false;
};

enum WebStreamParseResult
{
    kWebStreamHeaderComplete = 0,
    kWebStreamNeedsMoreData = 1,
    kWebStreamNotAWebStream = 2,
};

// Parses the header at [first, end); can be repeated over a growing buffer.
int ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* first, const uint8_t* end);

// Reads a NUL-terminated text at the cursor; false (cursor unchanged) when no NUL lies before end.
bool ReadHeaderText(const uint8_t*& cursor, const uint8_t* end, std::string* text);

// One directory entry of the decoded payload: bytes [start, end).
struct WebStreamDirectoryEntry
{
    std::string name; // normalised
    std::string path; // of the written file; empty until the entry is complete
    uint64_t start = 0;
    uint64_t end = 0;
};

// Reads the directory at the start of the decoded payload: 0 read, 1 a field does not fit yet,
// 2 damaged (an empty name, or an entry reaching past totalSize, the decoded payload's size).
enum
{
    kDirectoryRead = 0,
    kDirectoryNeedsMoreData = 1,
    kDirectoryInvalid = 2,
};
int ReadWebStreamDirectory(const uint8_t* data, size_t length, uint64_t totalSize,
                            std::vector<WebStreamDirectoryEntry>& entries);

// The texts of the format's errors.
extern const char* const kWebStreamCantParseHeader;   // "Invalid Zorvo Web File (Can't parse header)."
extern const char* const kWebStreamHeaderTooShort;    // "... (LZMA header to short, got %d, needed %d)."
extern const char* const kWebStreamBadLzmaHeader;     // "... (Couldn't Decode LZMA Header, Error %d, props: ...)"
extern const char* const kWebStreamDecompressFailure; // "Invalid Zorvo Web File (Decompression Failure)."
extern const char* const kWebStreamCantReadDirectory; // "Invalid Zorvo Web File (Can't read Directory)."
extern const char* const kWebStreamBadFileLength;     // "Bad file length."
extern const char* const kWebStreamCrcMismatch;       // "CRC Mismatch. Provided %x, ..."
