#pragma once
// Writes web-stream files ("ZorvoWeb" with an LZMA payload, "ZorvoRaw" stored): the header with its
// level table, then the payload made of the directory and the entries' bytes. Used by tests, the
// fuzz corpus and the sample-content builder.

#include <cstdint>
#include <string>
#include <vector>

struct WebStreamEntry
{
    std::string name;
    std::string bytes;
};

struct WebStreamLevel
{
    uint32_t first = 0; // carried, not interpreted by readers
    uint32_t end = 0;   // end offset of the level in the decoded payload
};

struct WebStreamOptions
{
    bool compressed = true;
    uint32_t streamVersion = 3;
    std::string versionText = "1.0";
    std::string engineVersionText = "5.2.5f1";
    uint32_t reserved = 0;
    // Extra bytes between the header's last field and the payload.
    uint32_t headerPadding = 0;
    // Empty: one level that ends with the payload, needed for the stream to be ready.
    std::vector<WebStreamLevel> levels;
    uint32_t levelsNeeded = 1;

    // LZMA settings of a compressed payload.
    uint32_t dictionarySize = 1u << 20;
    uint32_t lc = 3, lp = 0, pb = 2;
    uint32_t preset = 6;
    bool endMarker = false;
    // Written into bytes 9..12 of the LZMA header (the high half of the size), which readers ignore.
    uint32_t sizeHighBytes = 0;
};

// The decoded payload: the directory (count, then name, offset, size per entry) and the entries.
std::string BuildWebStreamPayload(const std::vector<WebStreamEntry>& entries);

// The payload in the .lzma container: 5 property bytes, 8 size bytes, then the raw LZMA1 stream.
// Empty when the encoder refuses the settings.
std::string CompressWebStreamPayload(const std::string& payload, const WebStreamOptions& options);

// The header alone for a payload of the given decoded and stored sizes.
std::string BuildWebStreamHeader(const WebStreamOptions& options, uint32_t decodedSize, uint32_t storedSize);

// A whole file; empty when compression failed.
std::string BuildWebStream(const std::vector<WebStreamEntry>& entries, const WebStreamOptions& options = {});
std::string BuildWebStreamFromPayload(const std::string& payload, const WebStreamOptions& options = {});

bool WriteWebStreamFile(const std::string& path, const std::vector<WebStreamEntry>& entries,
                        const WebStreamOptions& options = {});
