#pragma once
// The bit stream of the peer-to-peer layer: bits packed into bytes most significant bit first. Reads
// past the written bits fail (false) and leave the read position where it was.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Net/NetContainers.h"

class BitStream
{
public:
    BitStream() = default;
    // A stream over a copy of the bytes, read from the start.
    BitStream(const uint8_t* data, size_t length);

    void Reset();
    void ResetReadPointer() { m_ReadBit = 0; }
    void SetData(const uint8_t* data, size_t length);
    // A copy of the first bitCount bits.
    void SetDataBits(const uint8_t* data, size_t bitCount);

    void WriteBit(bool bit);
    bool ReadBit(bool& bit);
    // A field of bitCount bits taken from the value's little-endian bytes: every complete byte, lowest
    // first, eight bits each, most significant first; then the remaining bitCount % 8 low bits of the
    // next byte, most significant of them first.
    void WriteBitField(const uint8_t* bytes, uint32_t bitCount);
    bool ReadBitField(uint8_t* bytes, uint32_t bitCount);

    // Whole values in the machine's little-endian byte order, at any bit position.
    template<class T>
    void Write(const T& value)
    {
        WriteBitField(reinterpret_cast<const uint8_t*>(&value), uint32_t(sizeof(T) * 8));
    }
    template<class T>
    bool Read(T& value)
    {
        T read{};
        if (!ReadBitField(reinterpret_cast<uint8_t*>(&read), uint32_t(sizeof(T) * 8)))
            return false;
        value = read;
        return true;
    }
    void WriteBytes(const uint8_t* data, size_t length);
    bool ReadBytes(uint8_t* data, size_t length);
    // 64-bit time stamps travel in network (big-endian) byte order, and so do the engine's own
    // 16- and 32-bit message fields.
    void WriteBigEndian64(uint64_t value);
    bool ReadBigEndian64(uint64_t& value);
    void WriteBigEndian32(uint32_t value);
    bool ReadBigEndian32(uint32_t& value);
    void WriteBigEndianInt32(int32_t value) { WriteBigEndian32(uint32_t(value)); }
    bool ReadBigEndianInt32(int32_t& value);
    void WriteBigEndian16(uint16_t value);
    bool ReadBigEndian16(uint16_t& value);
    // Appends the other stream's bits from the given bit on (its read position by default).
    void WriteBitsFrom(const BitStream& other, size_t fromBit);
    void WriteBitsFrom(const BitStream& other) { WriteBitsFrom(other, other.m_ReadBit); }
    void SetReadOffset(size_t bit) { m_ReadBit = bit < m_BitsUsed ? bit : m_BitsUsed; }
    // Moves the write position to the next whole byte; the read position likewise.
    void AlignWriteToByteBoundary() { m_BitsUsed = (m_BitsUsed + 7) & ~size_t(7); EnsureBytes(); }
    void AlignReadToByteBoundary() { m_ReadBit = (m_ReadBit + 7) & ~size_t(7); }
    bool IgnoreBits(size_t count);

    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    size_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    size_t GetReadOffset() const { return m_ReadBit; }
    size_t GetNumberOfUnreadBits() const { return m_BitsUsed > m_ReadBit ? m_BitsUsed - m_ReadBit : 0; }

private:
    void EnsureBytes() { m_Data.resize((m_BitsUsed + 7) / 8, 0); }

    NetVector<uint8_t> m_Data;
    size_t m_BitsUsed = 0;
    size_t m_ReadBit = 0;
};
