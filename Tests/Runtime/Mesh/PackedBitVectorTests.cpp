#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Mesh/PackedBitVector.h"

TEST(PackedFloatVector, QuantisesOverTheRange)
{
    const float values[] = {0.0f, 0.5f, 1.0f};
    PackedFloatVector v;
    v.PackFloats(values, 1, 4, 3, 8, false);
    EXPECT_EQ(v.range, 1.0f);
    EXPECT_EQ(v.start, 0.0f);
    EXPECT_EQ(v.bitSize, 8);
    EXPECT_EQ(v.data, (std::vector<uint8_t>{0x00, 0x80, 0xFF}));
    float out[3];
    ASSERT_TRUE(v.UnpackFloats(out, 1, 4, 0, 3));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.50196081f);
    EXPECT_EQ(out[2], 1.0f);
}

TEST(PackedFloatVector, EqualAndEmptyInputs)
{
    const float same[] = {2.5f, 2.5f, 2.5f, 2.5f};
    PackedFloatVector v;
    v.PackFloats(same, 2, 8, 2, 12, false);
    EXPECT_EQ(v.bitSize, 0);
    EXPECT_TRUE(v.data.empty());
    float out[4] = {};
    ASSERT_TRUE(v.UnpackFloats(out, 2, 8, 0, -1));
    for (float f : out)
        EXPECT_EQ(f, 2.5f);

    PackedFloatVector empty;
    empty.PackFloats(nullptr, 1, 4, 0, 7, false);
    EXPECT_EQ(empty.numItems, 0u);
    EXPECT_TRUE(empty.data.empty());
    EXPECT_EQ(empty.start, std::numeric_limits<float>::infinity());
    EXPECT_EQ(empty.range, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(empty.bitSize, 7);
}

TEST(PackedFloatVector, AdjustedBitSizeFollowsTheRange)
{
    struct Case
    {
        float high;
        int expected;
    } cases[] = {{3.0f, 18}, {0.25f, 14}, {std::numeric_limits<float>::infinity(), 32}, {3e38f, 32}};
    for (const Case& c : cases)
    {
        const float values[] = {0.0f, c.high};
        PackedFloatVector v;
        v.PackFloats(values, 1, 4, 2, 16, true);
        EXPECT_EQ(v.bitSize, c.expected) << c.high;
    }
}

TEST(PackedFloatVector, ChunkedUnpackFromAnItemAndRefusalsBeyondTheData)
{
    // Two floats per 12-byte chunk, as one channel inside an interleaved stream.
    const float stream[] = {1, 2, 99, 3, 4, 99, 5, 6, 99};
    PackedFloatVector v;
    v.PackFloats(stream, 2, 12, 3, 16, false);
    EXPECT_EQ(v.numItems, 6u);
    float out[4] = {};
    ASSERT_TRUE(v.UnpackFloats(out, 2, 8, 2, 2));
    EXPECT_NEAR(out[0], 3, 1e-3);
    EXPECT_NEAR(out[3], 6, 1e-3);
    EXPECT_FALSE(v.UnpackFloats(out, 2, 8, 4, 2)); // past numItems
    v.data.resize(3);
    EXPECT_FALSE(v.UnpackFloats(out, 2, 8, 0, 1)); // fewer bytes than announced
}

TEST(PackedIntVector, BitLengthOfTheLargestValue)
{
    const uint32_t small[] = {1, 2, 3};
    PackedIntVector v;
    v.PackInts(small, 3);
    EXPECT_EQ(v.bitSize, 2);
    EXPECT_EQ(v.data, (std::vector<uint8_t>{0x39}));

    const uint32_t zeros[] = {0, 0};
    v.PackInts(zeros, 2);
    EXPECT_EQ(v.bitSize, 0);
    EXPECT_TRUE(v.data.empty());
    uint32_t out[2] = {7, 7};
    ASSERT_TRUE(v.UnpackInts(out));
    EXPECT_EQ(out[0], 0u);

    struct Case
    {
        uint32_t largest;
        int bits;
    } cases[] = {{65535, 16}, {65536, 17}, {255, 8}, {256, 9}, {0xFFFFFFFFu, 32}};
    for (const Case& c : cases)
    {
        const uint32_t values[] = {c.largest, 1, c.largest};
        v.PackInts(values, 3);
        EXPECT_EQ(v.bitSize, c.bits);
        uint32_t back[3];
        ASSERT_TRUE(v.UnpackInts(back));
        EXPECT_EQ(back[0], c.largest);
        EXPECT_EQ(back[1], 1u);
        EXPECT_EQ(back[2], c.largest);
    }

    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    v.PackInts(indices, 6);
    uint16_t back16[6];
    ASSERT_TRUE(v.UnpackInts(back16));
    EXPECT_EQ(back16[5], 3);
    v.data.clear();
    EXPECT_FALSE(v.UnpackInts(back16));
}

TEST(PackedQuatVector, FixedThirtyTwoBitCode)
{
    const float identity[] = {0, 0, 0, 1, 0, 0, 0, -1};
    PackedQuatVector v;
    v.PackQuats(identity, 2);
    ASSERT_EQ(v.data.size(), 8u);
    EXPECT_EQ(v.data[0], 0xFB);
    EXPECT_EQ(v.data[1], 0xF7);
    EXPECT_EQ(v.data[2], 0xDF);
    EXPECT_EQ(v.data[3], 0x7F);
    EXPECT_EQ(v.data[4] & 7, 7);
    float out[8];
    ASSERT_TRUE(v.UnpackQuats(out));
    EXPECT_NEAR(out[0], -0.0019569, 1e-6);
    EXPECT_NEAR(out[1], -0.0009775, 1e-6);
    EXPECT_NEAR(out[3], 0.9999971, 1e-6);
    EXPECT_NEAR(out[7], -0.9999971, 1e-6);

    // Ties keep the lowest index: x is the dropped component.
    const float half[] = {0.5f, 0.5f, 0.5f, 0.5f};
    v.PackQuats(half, 1);
    uint32_t code = uint32_t(v.data[0]) | uint32_t(v.data[1]) << 8 | uint32_t(v.data[2]) << 16 | uint32_t(v.data[3]) << 24;
    EXPECT_EQ(code & 7u, 0u);
    EXPECT_EQ((code >> 3) & 0x1FFu, 383u);
    EXPECT_EQ((code >> 12) & 0x3FFu, 767u);
    EXPECT_EQ((code >> 22) & 0x3FFu, 767u);

    // A NaN component packs as the lowest code.
    const float withNaN[] = {0.0f, std::nanf(""), 0.0f, 1.0f};
    v.PackQuats(withNaN, 1);
    code = uint32_t(v.data[0]) | uint32_t(v.data[1]) << 8 | uint32_t(v.data[2]) << 16 | uint32_t(v.data[3]) << 24;
    EXPECT_EQ(code & 7u, 3u);
    EXPECT_EQ((code >> 3) & 0x1FFu, 255u);
    EXPECT_EQ((code >> 12) & 0x3FFu, 0u);
}

// Every code unpacks as the field-by-field rule gives it, bit for bit: header, then the other
// components from the lowest bit up (9 bits after the largest, else 10), each u / ((2^bits - 1) / 2) - 1
// in double precision, the largest sqrt(1 - sum) (NaN past 1), negated by header bit 2.
TEST(PackedQuatVector, EveryCodeUnpacksByTheFieldRule)
{
    PackedQuatVector v;
    uint32_t state = 12345u;
    std::vector<uint32_t> codes = {0u, 0xFFFFFFFFu, 0x7FDFF7FBu};
    while (codes.size() < 4096)
    {
        state = state * 1664525u + 1013904223u;
        codes.push_back(state);
    }
    v.numItems = uint32_t(codes.size());
    v.data.resize(codes.size() * 4);
    std::memcpy(v.data.data(), codes.data(), v.data.size()); // the test machine stores words low byte first
    std::vector<float> out(codes.size() * 4);
    ASSERT_TRUE(v.UnpackQuats(out.data()));
    for (size_t q = 0; q < codes.size(); ++q)
    {
        const uint32_t code = codes[q];
        const int largest = int(code & 3u);
        uint32_t shift = 3;
        float expected[4];
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j)
        {
            if (j == largest)
                continue;
            const uint32_t bits = j == (largest + 1) % 4 ? 9 : 10;
            const uint32_t u = (code >> shift) & ((1u << bits) - 1u);
            shift += bits;
            expected[j] = float(double(u) / (double((1u << bits) - 1u) * 0.5) - 1.0);
            sum += expected[j] * expected[j];
        }
        expected[largest] = std::sqrt(1.0f - sum);
        if (code & 4u)
            expected[largest] = -expected[largest];
        for (int j = 0; j < 4; ++j)
        {
            uint32_t a, b;
            std::memcpy(&a, &out[q * 4 + size_t(j)], 4);
            std::memcpy(&b, &expected[j], 4);
            ASSERT_EQ(a, b) << "code " << std::hex << code << " component " << j;
        }
    }
    // Short data is refused.
    v.data.resize(v.data.size() - 1);
    EXPECT_FALSE(v.UnpackQuats(out.data()));
}

// Values of every width round-trip, including the last ones of the data where fewer than eight
// bytes remain to be read.
TEST(PackedIntVector, EveryWidthRoundTripsUpToTheLastByte)
{
    for (uint32_t bits = 1; bits <= 32; ++bits)
    {
        SCOPED_TRACE(bits);
        const uint32_t largest = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
        std::vector<uint32_t> values;
        for (uint32_t i = 0; i < 41; ++i)
            values.push_back(i == 0 ? largest : (i * 2654435761u) & largest);
        PackedIntVector v;
        v.PackInts(values.data(), uint32_t(values.size()));
        ASSERT_EQ(v.bitSize, bits);
        std::vector<uint32_t> out(values.size(), 7);
        ASSERT_TRUE(v.UnpackInts(out.data()));
        EXPECT_EQ(out, values);
    }
}

// Float runs of every width read from an item that is not on an eight-item boundary, across more
// than one decoding block and up to the last byte, equal a bit-by-bit decode of the same data.
TEST(PackedFloatVector, EveryWidthFromAnyStartItemMatchesBitByBitDecode)
{
    const uint32_t items = 1203;
    std::vector<float> source(items);
    for (uint32_t i = 0; i < items; ++i)
        source[i] = float((i * 2654435761u) % 10007u) * 0.37f - 900.0f;
    for (int bits = 1; bits <= 32; ++bits)
    {
        SCOPED_TRACE(bits);
        PackedFloatVector v;
        v.PackFloats(source.data(), 3, 12, int(items / 3), bits, false);
        ASSERT_EQ(v.bitSize, bits);
        const double scale = double(v.range) / (bits == 32 ? 4294967295.0 : double((1u << bits) - 1u));
        auto bitByBit = [&](uint32_t item) {
            uint64_t code = 0;
            for (int k = 0; k < bits; ++k)
            {
                const uint64_t bit = uint64_t(item) * uint64_t(bits) + uint64_t(k);
                code |= uint64_t((v.data[size_t(bit / 8)] >> (bit % 8)) & 1u) << k;
            }
            return float(scale * double(code) + double(v.start));
        };
        for (int first : {0, 3, 5, 1197})
        {
            SCOPED_TRACE(first);
            const int chunks = (int(items) - first) / 2;
            // Chunks of two values 12 bytes apart; the third float of each chunk stays untouched.
            std::vector<float> out(size_t(chunks) * 3, -1.0f);
            ASSERT_TRUE(v.UnpackFloats(out.data(), 2, 12, first, chunks));
            for (int c = 0; c < chunks; ++c)
            {
                ASSERT_EQ(out[size_t(c) * 3], bitByBit(uint32_t(first + 2 * c)));
                ASSERT_EQ(out[size_t(c) * 3 + 1], bitByBit(uint32_t(first + 2 * c + 1)));
                ASSERT_EQ(out[size_t(c) * 3 + 2], -1.0f);
            }
        }
    }
}

// Random codes of every width, read in chunks of one to five values, packed together or with a gap
// float after each chunk, from start items on and off a group boundary and with odd chunk counts:
// every value carries the same bits as the single double-precision conversion of its code, and the
// gaps stay untouched.
TEST(PackedFloatVector, EveryChunkSizeAndStrideMatchesSingleConversionOnRandomCodes)
{
    uint64_t packedTestSeed = 0x9E3779B97F4A7C15ull;
    auto nextRandom = [&packedTestSeed]() {
        packedTestSeed ^= packedTestSeed << 13;
        packedTestSeed ^= packedTestSeed >> 7;
        packedTestSeed ^= packedTestSeed << 17;
        return packedTestSeed;
    };
    const uint32_t items = 2311;
    for (uint32_t bits = 1; bits <= 32; ++bits)
    {
        SCOPED_TRACE(bits);
        PackedFloatVector v;
        v.numItems = items;
        v.bitSize = uint8_t(bits);
        v.start = float(int64_t(nextRandom() % 2000001u) - 1000000) * 0.001357f;
        v.range = float(nextRandom() % 1000003u) * 0.0731f + 0.001f;
        v.data.resize(size_t(PackedByteCount(items, bits)));
        for (uint8_t& byte : v.data)
            byte = uint8_t(nextRandom() >> 32);
        const double scale = double(v.range) / (bits == 32 ? 4294967295.0 : double((1u << bits) - 1u));
        auto expected = [&](uint32_t item) {
            uint64_t code = 0;
            for (uint32_t k = 0; k < bits; ++k)
            {
                const uint64_t bit = uint64_t(item) * bits + k;
                code |= uint64_t((v.data[size_t(bit / 8)] >> (bit % 8)) & 1u) << k;
            }
            return float(scale * double(code) + double(v.start));
        };
        for (int perChunk = 1; perChunk <= 5; ++perChunk)
            for (int gap : {0, 1})
                for (int first : {0, 1, 7, 8, 13})
                {
                    SCOPED_TRACE(testing::Message() << "items per chunk " << perChunk << " gap " << gap << " first " << first);
                    const int floatsPerChunk = perChunk + gap;
                    const int chunks = (int(items) - first) / perChunk - (first & 1);
                    std::vector<float> out(size_t(chunks) * size_t(floatsPerChunk), -7.0f);
                    ASSERT_TRUE(v.UnpackFloats(out.data(), perChunk, floatsPerChunk * 4, first, chunks));
                    for (int c = 0; c < chunks; ++c)
                    {
                        for (int i = 0; i < perChunk; ++i)
                        {
                            const float want = expected(uint32_t(first + c * perChunk + i));
                            const float got = out[size_t(c * floatsPerChunk + i)];
                            ASSERT_EQ(std::memcmp(&got, &want, 4), 0) << "chunk " << c << " value " << i << ": " << got << " vs " << want;
                        }
                        if (gap != 0)
                        {
                            ASSERT_EQ(out[size_t(c * floatsPerChunk + perChunk)], -7.0f) << "chunk " << c;
                        }
                    }
                }
    }
}

// Sixteen-bit destinations take every width up to 16 through the same grouped reads.
TEST(PackedIntVector, SixteenBitDestinationsRoundTripEveryWidth)
{
    for (uint32_t bits = 1; bits <= 16; ++bits)
    {
        SCOPED_TRACE(bits);
        const uint16_t largest = uint16_t((1u << bits) - 1u);
        std::vector<uint16_t> values;
        for (uint32_t i = 0; i < 1027; ++i)
            values.push_back(i == 1026 ? largest : uint16_t((i * 40503u) & largest));
        PackedIntVector v;
        v.PackInts(values.data(), uint32_t(values.size()));
        std::vector<uint16_t> out(values.size(), 7);
        ASSERT_TRUE(v.UnpackInts(out.data()));
        EXPECT_EQ(out, values);
    }
}
