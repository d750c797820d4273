#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Net/BitStream.h"

namespace
{
std::vector<uint8_t> StreamBytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

// Bit fields go out byte by byte from the lowest, most significant bit first, then the leftover low
// bits of the next byte: a 10-bit field as bits 7..0, 9, 8.
TEST(BitStream, BitFieldsKeepTheWireOrder)
{
    struct Case
    {
        uint16_t value;
        uint32_t bits;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {0x2A5, 10, {0xA5, 0x80}},
        {0xB, 4, {0xB0}},
        {0xFF, 8, {0xFF}},
        {0x1234, 16, {0x34, 0x12}},
        {0x1, 1, {0x80}},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        stream.WriteBitField(reinterpret_cast<const uint8_t*>(&c.value), c.bits);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits);
        EXPECT_EQ(StreamBytes(stream), c.bytes) << c.value;
        uint16_t read = 0;
        ASSERT_TRUE(stream.ReadBitField(reinterpret_cast<uint8_t*>(&read), c.bits));
        EXPECT_EQ(read, c.value);
    }
}

TEST(BitStream, MixedValuesRoundTripAndShortReadsFail)
{
    BitStream stream;
    stream.WriteBit(true);
    stream.Write(int32_t(-2));
    stream.WriteBigEndian64(0x0102030405060708ull);
    stream.Write(uint8_t(0x7F));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 32 + 64 + 8);
    // The time stamp's bytes are in network order after the first 33 bits.
    BitStream copy(stream.GetData(), stream.GetNumberOfBytesUsed());
    ASSERT_TRUE(copy.IgnoreBits(33));
    uint8_t first = 0;
    ASSERT_TRUE(copy.Read(first));
    EXPECT_EQ(first, 0x01);

    bool bit = false;
    int32_t number = 0;
    uint64_t stamp = 0;
    uint8_t last = 0;
    ASSERT_TRUE(stream.ReadBit(bit));
    ASSERT_TRUE(stream.Read(number));
    ASSERT_TRUE(stream.ReadBigEndian64(stamp));
    ASSERT_TRUE(stream.Read(last));
    EXPECT_TRUE(bit);
    EXPECT_EQ(number, -2);
    EXPECT_EQ(stamp, 0x0102030405060708ull);
    EXPECT_EQ(last, 0x7F);

    // Nothing left: reads fail and leave the position alone.
    const size_t position = stream.GetReadOffset();
    EXPECT_FALSE(stream.ReadBit(bit));
    EXPECT_FALSE(stream.Read(number));
    uint8_t bytes[2];
    EXPECT_FALSE(stream.ReadBytes(bytes, 2));
    EXPECT_FALSE(stream.ReadBigEndian64(stamp));
    EXPECT_FALSE(stream.IgnoreBits(1));
    EXPECT_EQ(stream.GetReadOffset(), position);
}

TEST(BitStream, AlignmentSkipsToWholeBytes)
{
    BitStream stream;
    stream.WriteBit(true);
    stream.AlignWriteToByteBoundary();
    stream.Write(uint8_t(0x42));
    EXPECT_EQ(StreamBytes(stream), (std::vector<uint8_t>{0x80, 0x42}));
    bool bit = false;
    ASSERT_TRUE(stream.ReadBit(bit));
    stream.AlignReadToByteBoundary();
    uint8_t value = 0;
    ASSERT_TRUE(stream.Read(value));
    EXPECT_EQ(value, 0x42);
}
