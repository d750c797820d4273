#include "Platform/Net/BitStream.h"

namespace
{
// An unsigned value of 2, 4 or 8 bytes, most significant byte first.
template<class T>
void WriteBigEndianValue(BitStream& stream, T value)
{
    for (int shift = int(sizeof(T) - 1) * 8; shift >= 0; shift -= 8)
        stream.Write(uint8_t(value >> shift));
}

template<class T>
bool ReadBigEndianValue(BitStream& stream, T& value)
{
    uint8_t bytes[sizeof(T)];
    if (!stream.ReadBytes(bytes, sizeof(T)))
        return false;
    T read = 0;
    for (uint8_t byte : bytes)
        read = T((read << 8) | byte);
    value = read;
    return true;
}
} // namespace

BitStream::BitStream(const uint8_t* data, size_t length) { SetData(data, length); }

void BitStream::Reset()
{
    m_Data.clear();
    m_BitsUsed = 0;
    m_ReadBit = 0;
}

void BitStream::SetData(const uint8_t* data, size_t length)
{
    m_Data.assign(data, data + length);
    m_BitsUsed = length * 8;
    m_ReadBit = 0;
}

void BitStream::SetDataBits(const uint8_t* data, size_t bitCount)
{
    m_Data.assign(data, data + (bitCount + 7) / 8);
    m_BitsUsed = bitCount;
    m_ReadBit = 0;
}

void BitStream::WriteBit(bool bit)
{
    const size_t position = m_BitsUsed++;
    EnsureBytes();
    if (bit)
        m_Data[position / 8] |= uint8_t(0x80u >> (position % 8));
    else
        m_Data[position / 8] &= uint8_t(~(0x80u >> (position % 8)));
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadBit >= m_BitsUsed)
        return false;
    bit = (m_Data[m_ReadBit / 8] & (0x80u >> (m_ReadBit % 8))) != 0;
    ++m_ReadBit;
    return true;
}

void BitStream::WriteBitField(const uint8_t* bytes, uint32_t bitCount)
{
    const uint32_t whole = bitCount / 8;
    for (uint32_t i = 0; i < whole; ++i)
        for (int b = 7; b >= 0; --b)
            WriteBit((bytes[i] >> b) & 1);
    for (int b = int(bitCount % 8) - 1; b >= 0; --b)
        WriteBit((bytes[whole] >> b) & 1);
}

bool BitStream::ReadBitField(uint8_t* bytes, uint32_t bitCount)
{
    if (GetNumberOfUnreadBits() < bitCount)
        return false;
    const uint32_t whole = bitCount / 8;
    bool bit = false;
    for (uint32_t i = 0; i < whole; ++i)
    {
        uint8_t value = 0;
        for (int b = 7; b >= 0; --b)
        {
            ReadBit(bit);
            value |= uint8_t(bit ? 1u << b : 0u);
        }
        bytes[i] = value;
    }
    if (bitCount % 8 != 0)
    {
        uint8_t value = 0;
        for (int b = int(bitCount % 8) - 1; b >= 0; --b)
        {
            ReadBit(bit);
            value |= uint8_t(bit ? 1u << b : 0u);
        }
        bytes[whole] = value;
    }
    return true;
}

void BitStream::WriteBytes(const uint8_t* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        Write(data[i]);
}

bool BitStream::ReadBytes(uint8_t* data, size_t length)
{
    if (GetNumberOfUnreadBits() < length * 8)
        return false;
    for (size_t i = 0; i < length; ++i)
        Read(data[i]);
    return true;
}

void BitStream::WriteBigEndian64(uint64_t value) { WriteBigEndianValue(*this, value); }

bool BitStream::ReadBigEndian64(uint64_t& value) { return ReadBigEndianValue(*this, value); }

bool BitStream::IgnoreBits(size_t count)
{
    if (GetNumberOfUnreadBits() < count)
        return false;
    m_ReadBit += count;
    return true;
}

void BitStream::WriteBigEndian32(uint32_t value) { WriteBigEndianValue(*this, value); }

bool BitStream::ReadBigEndian32(uint32_t& value) { return ReadBigEndianValue(*this, value); }

bool BitStream::ReadBigEndianInt32(int32_t& value)
{
    uint32_t bits = 0;
    if (!ReadBigEndian32(bits))
        return false;
    value = int32_t(bits);
    return true;
}

void BitStream::WriteBigEndian16(uint16_t value) { WriteBigEndianValue(*this, value); }

bool BitStream::ReadBigEndian16(uint16_t& value) { return ReadBigEndianValue(*this, value); }

void BitStream::WriteBitsFrom(const BitStream& other, size_t fromBit)
{
    if ((m_BitsUsed % 8) == 0 && (fromBit % 8) == 0)
    {
        const size_t whole = other.m_BitsUsed > fromBit ? (other.m_BitsUsed - fromBit) / 8 : 0;
        m_Data.insert(m_Data.begin() + m_BitsUsed / 8, other.m_Data.begin() + fromBit / 8, other.m_Data.begin() + fromBit / 8 + whole);
        m_BitsUsed += whole * 8;
        EnsureBytes();
        fromBit += whole * 8;
    }
    for (size_t bit = fromBit; bit < other.m_BitsUsed; ++bit)
        WriteBit((other.m_Data[bit / 8] & (0x80u >> (bit % 8))) != 0);
}
