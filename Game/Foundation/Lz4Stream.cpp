#include "Game/Foundation/Lz4Stream.h"

#include <lz4.h>
#include <lz4hc.h>

#include <algorithm>
#include <cstring>

namespace Game
{
namespace
{
void PutVarint(std::vector<uint8_t>& out, uint64_t v)
{
    while (v >= 0x80)
    {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}
} // namespace

void Lz4Stream::Compress(const uint8_t* data, size_t count, bool high, std::vector<uint8_t>& out, int32_t blockSize)
{
    const size_t block = static_cast<size_t>(std::max(16, blockSize));
    std::vector<uint8_t> packed(block);
    for (size_t at = 0; at < count; at += block)
    {
        const int n = static_cast<int>(std::min(block, count - at));
        const char* src = reinterpret_cast<const char*>(data + at);
        const int c = high ? LZ4_compress_HC(src, reinterpret_cast<char*>(packed.data()), n, n, LZ4HC_CLEVEL_DEFAULT)
                           : LZ4_compress_default(src, reinterpret_cast<char*>(packed.data()), n, n);
        const uint64_t highBit = high ? 2 : 0;
        if (c < 1 || c >= n)
        {
            PutVarint(out, highBit);
            PutVarint(out, static_cast<uint64_t>(n));
            out.insert(out.end(), data + at, data + at + n);
        }
        else
        {
            PutVarint(out, highBit | 1);
            PutVarint(out, static_cast<uint64_t>(n));
            PutVarint(out, static_cast<uint64_t>(c));
            out.insert(out.end(), packed.data(), packed.data() + c);
        }
    }
}

bool Lz4Stream::Reader::ReadVarint(uint64_t& value)
{
    value = 0;
    for (int i = 0; i < 10; ++i)
    {
        if (m_Pos >= m_Count)
        {
            m_Error = "the stream ends inside a number";
            return false;
        }
        const uint8_t b = m_Data[m_Pos++];
        if (i == 9 && b > 1)
            break; // more than 64 bits
        value |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0)
            return true;
    }
    m_Error = "a number is longer than 64 bits";
    return false;
}

Lz4Stream::Reader::Result Lz4Stream::Reader::Next(const uint8_t*& bytes, size_t& length)
{
    if (m_Pos >= m_Count)
        return Result::End;
    uint64_t flags, original, packed = 0;
    if (!ReadVarint(flags) || !ReadVarint(original))
        return Result::Error;
    const bool compressed = (flags & 1) != 0;
    if (compressed && !ReadVarint(packed))
        return Result::Error;
    if (original > kMaxChunkLength)
    {
        m_Error = "a chunk stands for more than 1 MiB";
        return Result::Error;
    }
    if (compressed && packed > original)
    {
        m_Error = "a chunk's compressed length exceeds its original length";
        return Result::Error;
    }
    const uint64_t payload = compressed ? packed : original;
    if (payload > m_Count - m_Pos)
    {
        m_Error = "the stream ends inside a chunk";
        return Result::Error;
    }
    if (compressed && flags > 3)
    {
        m_Error = "a chunk has unknown flags";
        return Result::Error;
    }
    const uint8_t* src = m_Data + m_Pos;
    m_Pos += payload;
    if (!compressed)
    {
        bytes = src;
        length = static_cast<size_t>(original);
        return Result::Chunk;
    }
    m_Block.resize(static_cast<size_t>(original));
    const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(src), reinterpret_cast<char*>(m_Block.data()),
                                        static_cast<int>(packed), static_cast<int>(original));
    if (got != static_cast<int>(original))
    {
        m_Error = "a chunk does not decode to its original length";
        return Result::Error;
    }
    bytes = m_Block.data();
    length = m_Block.size();
    return Result::Chunk;
}

bool Lz4Stream::Reader::NextInto(std::vector<uint8_t>& out, size_t maxOutput, Result& result)
{
    result = Result::Error;
    if (m_Pos >= m_Count)
    {
        result = Result::End;
        return true;
    }
    uint64_t flags, original, packed = 0;
    if (!ReadVarint(flags) || !ReadVarint(original))
        return false;
    const bool compressed = (flags & 1) != 0;
    if (compressed && !ReadVarint(packed))
        return false;
    if (original > kMaxChunkLength)
    {
        m_Error = "a chunk stands for more than 1 MiB";
        return false;
    }
    if (compressed && packed > original)
    {
        m_Error = "a chunk's compressed length exceeds its original length";
        return false;
    }
    const uint64_t payload = compressed ? packed : original;
    if (payload > m_Count - m_Pos)
    {
        m_Error = "the stream ends inside a chunk";
        return false;
    }
    if (compressed && flags > 3)
    {
        m_Error = "a chunk has unknown flags";
        return false;
    }
    if (original > maxOutput - out.size())
    {
        m_Error = "the stream decodes to more than the expected size";
        return false;
    }
    const uint8_t* src = m_Data + m_Pos;
    m_Pos += payload;
    const size_t at = out.size();
    if (!compressed)
    {
        out.insert(out.end(), src, src + original);
        result = Result::Chunk;
        return true;
    }
    // Decoded straight into the output.
    out.resize(at + static_cast<size_t>(original));
    const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(src), reinterpret_cast<char*>(out.data() + at),
                                        static_cast<int>(packed), static_cast<int>(original));
    if (got != static_cast<int>(original))
    {
        out.resize(at);
        m_Error = "a chunk does not decode to its original length";
        return false;
    }
    result = Result::Chunk;
    return true;
}

bool Lz4Stream::Decompress(const uint8_t* data, size_t count, std::vector<uint8_t>& out, std::string* error,
                           size_t maxOutput)
{
    Reader r(data, count);
    for (;;)
    {
        Reader::Result res;
        if (!r.NextInto(out, maxOutput, res))
        {
            if (error)
                *error = r.Error();
            return false;
        }
        if (res == Reader::Result::End)
            return true;
    }
}
} // namespace Game
