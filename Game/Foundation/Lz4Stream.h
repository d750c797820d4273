#pragma once
// LZ4 chunk streams: a byte sequence as independently compressed chunks of at most 1 MiB. Each
// chunk: varint flags (bit 0 compressed, bit 1 high-compression writer), varint original length,
// varint compressed length when compressed, then the LZ4 block or the raw bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
class Lz4Stream
{
public:
    static constexpr int32_t kBlockSize = 1 << 20;
    static constexpr uint64_t kMaxChunkLength = 1 << 20;

    // Appends the chunk stream of the bytes to out.
    static void Compress(const uint8_t* data, size_t count, bool high, std::vector<uint8_t>& out,
                         int32_t blockSize = kBlockSize);

    // Reads a chunk stream held in memory, one chunk at a time.
    class Reader
    {
    public:
        Reader(const uint8_t* data, size_t count) : m_Data(data), m_Count(count) {}
        enum class Result
        {
            Chunk,
            End,
            Error,
        };
        // The next chunk's bytes (valid until the next call).
        Result Next(const uint8_t*& bytes, size_t& length);
        const std::string& Error() const { return m_Error; }
        // The next chunk appended to out (at most maxOutput bytes in all); false with Error() on
        // a damaged chunk or one that would pass maxOutput.
        bool NextInto(std::vector<uint8_t>& out, size_t maxOutput, Result& result);

    private:
        bool ReadVarint(uint64_t& value);
        const uint8_t* m_Data;
        size_t m_Count;
        size_t m_Pos = 0;
        std::vector<uint8_t> m_Block;
        std::string m_Error;
    };

    // The whole stream into out; false with the reason on a corrupt stream or when the output
    // would exceed maxOutput bytes.
    static bool Decompress(const uint8_t* data, size_t count, std::vector<uint8_t>& out, std::string* error,
                           size_t maxOutput = SIZE_MAX);
};
} // namespace Game
