#include <cmath>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const uint32_t kPos = 1u << kShaderChannelVertex;
const uint32_t kNormal = 1u << kShaderChannelNormal;
const uint32_t kColor = 1u << kShaderChannelColor;
const uint32_t kUV0 = 1u << kShaderChannelTexCoord0;

float ReadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

void WriteFloat(uint8_t* p, float f) { std::memcpy(p, &f, 4); }

dynamic_array<uint8_t> Write(VertexData& data)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer(0);
    transfer.GetCache().Init(&sink);
    transfer.Transfer(data, "m_VertexData");
    EXPECT_TRUE(transfer.GetCache().Finish());
    return bytes;
}

size_t Read(VertexData& data, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer(0);
    transfer.GetCache().Init(&source, 0, bytes.size());
    transfer.Transfer(data, "m_VertexData");
    return transfer.GetCache().End();
}

void Put32(dynamic_array<uint8_t>& bytes, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(v >> (8 * i)));
}
} // namespace

TEST(VertexData, TwoStreamLayoutAlignsTheSecondStream)
{
    VertexData data;
    ChannelFormat formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    formats[kShaderChannelTexCoord0] = {kChannelFormatFloat32, 2};
    const uint32_t streams[4] = {kPos, kColor | kUV0, 0, 0};
    data.Resize(3, kPos | kColor | kUV0, 0, streams, formats);
    EXPECT_EQ(data.GetStream(0).stride, 12);
    EXPECT_EQ(data.GetStream(1).stride, 12);
    EXPECT_EQ(data.GetStream(0).offset, 0u);
    EXPECT_EQ(data.GetStream(1).offset, 48u);
    EXPECT_EQ(data.GetDataSize(), 84u);
    EXPECT_EQ(data.GetVertexSize(), 24u);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 4);
    EXPECT_EQ(data.GetChannelMask(), kPos | kColor | kUV0);
}

// A record allocated for a writer that fills every channel has Resize's layout, and the bytes that
// no channel covers (the gap before an aligned stream, the padding past the end) are zero.
TEST(VertexData, AllocatingForFillClearsOnlyWhatNoChannelCovers)
{
    ChannelFormat formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    formats[kShaderChannelTexCoord0] = {kChannelFormatFloat32, 2};
    const uint32_t streams[4] = {kPos, kColor | kUV0, 0, 0};
    VertexData resized;
    resized.Resize(3, kPos | kColor | kUV0, 0, streams, formats);
    // A used block of the same size first, so that the new one is likely to hold old bytes.
    void* used = AllocateVertexBlockForRead(84);
    std::memset(used, 0xAB, 84 + 16);
    FreeVertexBlock(used);

    VertexData filled;
    filled.AllocateForFill(3, kPos | kColor | kUV0, streams, formats);
    ASSERT_EQ(filled.GetDataSize(), resized.GetDataSize());
    EXPECT_EQ(filled.GetChannelMask(), resized.GetChannelMask());
    for (int s = 0; s < 2; ++s)
    {
        EXPECT_EQ(filled.GetStream(s).offset, resized.GetStream(s).offset);
        EXPECT_EQ(filled.GetStream(s).stride, resized.GetStream(s).stride);
    }
    for (int c = 0; c < kShaderChannelCount; ++c)
        EXPECT_EQ(std::memcmp(&filled.GetChannel(c), &resized.GetChannel(c), sizeof(ChannelInfo)), 0) << c;
    const uint8_t* bytes = filled.GetDataPtr();
    for (uint32_t i = 36; i < 48; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    for (uint32_t i = 84; i < 100; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
}

TEST(VertexData, GrowingASingleStreamKeepsBytesAndZeroesTheRest)
{
    VertexData data;
    data.Resize(10, kPos, 0, kSingleStreamLayout, kDefaultChannelFormats);
    for (uint32_t i = 0; i < 10; ++i)
        WriteFloat(data.ChannelAt(kShaderChannelVertex, i, nullptr), float(i + 1));
    data.Resize(20, 0, 0, kSingleStreamLayout, kDefaultChannelFormats);
    ASSERT_EQ(data.GetVertexCount(), 20u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(ReadFloat(data.ChannelAt(kShaderChannelVertex, i, nullptr)), float(i + 1));
    const uint8_t* p = data.GetDataPtr();
    for (uint32_t b = 120; b < data.GetDataSize() + 16; ++b)
        ASSERT_EQ(p[b], 0) << b;
}

TEST(VertexData, GrowingTwoStreamsMovesTheSecondStreamWithItsContents)
{
    VertexData data;
    const uint32_t streams[4] = {kPos, kUV0, 0, 0};
    data.Resize(10, kPos | kUV0, 0, streams, kDefaultChannelFormats);
    for (uint32_t i = 0; i < 10; ++i)
        WriteFloat(data.ChannelAt(kShaderChannelTexCoord0, i, nullptr), float(i) + 0.5f);
    uint32_t oldOffset = data.GetStream(1).offset;
    data.Resize(20, 0, 0, streams, kDefaultChannelFormats);
    EXPECT_NE(data.GetStream(1).offset, oldOffset);
    EXPECT_EQ(data.GetStream(1).offset % 16, 0u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(ReadFloat(data.ChannelAt(kShaderChannelTexCoord0, i, nullptr)), float(i) + 0.5f);
    EXPECT_EQ(ReadFloat(data.ChannelAt(kShaderChannelTexCoord0, 15, nullptr)), 0.0f);
}

TEST(VertexData, ResizeToZeroFreesTheBlock)
{
    VertexData data;
    data.Resize(4, kPos, 0, kSingleStreamLayout, kDefaultChannelFormats);
    ASSERT_NE(data.GetDataPtr(), nullptr);
    data.Resize(0, 0, 0, kSingleStreamLayout, kDefaultChannelFormats);
    EXPECT_EQ(data.GetDataPtr(), nullptr);
}

TEST(VertexData, ConversionsBetweenFormats)
{
    struct Case
    {
        int channel;
        uint8_t srcFormat, srcDim;
        std::vector<uint8_t> source;
        uint8_t dstFormat, dstDim;
        std::vector<float> expectFloats;  // for Float32 destinations
        std::vector<uint8_t> expectBytes; // for byte destinations
    };
    const uint16_t one = 0x3C00;
    auto half3 = [&] {
        std::vector<uint8_t> b(6);
        for (int i = 0; i < 3; ++i)
            std::memcpy(&b[i * 2], &one, 2);
        return b;
    };
    auto floats = [](std::vector<float> v) {
        std::vector<uint8_t> b(v.size() * 4);
        std::memcpy(b.data(), v.data(), b.size());
        return b;
    };
    std::vector<Case> cases = {
        {kShaderChannelVertex, kChannelFormatFloat16, 3, half3(), kChannelFormatFloat32, 4, {1, 1, 1, 1}, {}},
        {kShaderChannelNormal, kChannelFormatFloat16, 3, half3(), kChannelFormatFloat32, 4, {1, 1, 1, 0}, {}},
        {kShaderChannelVertex, kChannelFormatFloat32, 3, floats({1, 2, 3}), kChannelFormatFloat32, 4, {1, 2, 3, 0}, {}},
        {kShaderChannelColor, kChannelFormatFloat32, 3, floats({-0.2f, 0.5f, 1.7f}), kChannelFormatUNorm8, 3, {}, {0, 128, 255}},
        {kShaderChannelNormal, kChannelFormatFloat32, 3, floats({-3, -0.5f, 2}), kChannelFormatSNorm8, 3, {}, {uint8_t(-127), uint8_t(-63), 127}},
        {kShaderChannelColor, kChannelFormatUNorm8, 2, {255, 51}, kChannelFormatFloat32, 2, {1.0f, 0.2f}, {}},
        // A NaN converts to no integer: normalised channels store zero.
        {kShaderChannelColor, kChannelFormatFloat32, 2, floats({std::nanf(""), 1}), kChannelFormatUNorm8, 2, {}, {0, 255}},
        {kShaderChannelNormal, kChannelFormatFloat32, 2, floats({-std::nanf(""), 1}), kChannelFormatSNorm8, 2, {}, {0, 127}},
    };
    for (const Case& c : cases)
    {
        VertexData source;
        source.InitSingleChannelView(const_cast<uint8_t*>(c.source.data()), 1, c.channel, {c.srcFormat, c.srcDim});
        std::vector<uint8_t> out(16, 0xCD);
        VertexData dest;
        dest.InitSingleChannelView(out.data(), 1, c.channel, {c.dstFormat, c.dstDim});
        CopyVertexChannels(1, 1u << c.channel, source, dest);
        for (size_t i = 0; i < c.expectFloats.size(); ++i)
            EXPECT_FLOAT_EQ(ReadFloat(&out[i * 4]), c.expectFloats[i]) << c.channel << " component " << i;
        for (size_t i = 0; i < c.expectBytes.size(); ++i)
            EXPECT_EQ(out[i], c.expectBytes[i]) << c.channel << " component " << i;
    }
}

TEST(VertexData, UnsupportedConversionIsLoggedAndLeavesTheChannel)
{
    LogCapture log;
    uint8_t src[4] = {1, 2, 3, 4};
    uint8_t dst[4] = {9, 9, 9, 9};
    VertexData source, dest;
    source.InitSingleChannelView(src, 1, kShaderChannelColor, {kChannelFormatUNorm8, 4});
    dest.InitSingleChannelView(dst, 1, kShaderChannelColor, {kChannelFormatSNorm8, 4});
    CopyVertexChannels(1, kColor, source, dest);
    EXPECT_TRUE(log.Contains("Unsupported conversion of vertex formats"));
    EXPECT_EQ(dst[0], 9);
}

TEST(VertexData, FillChannelsMakesColoursWhiteAndTheRestZero)
{
    VertexData data;
    data.Resize(2, kPos | kColor, 0, kSingleStreamLayout, kDefaultChannelFormats);
    data.FillChannels(0, 2, kPos | kColor);
    const uint8_t* color = data.ChannelAt(kShaderChannelColor, 1, nullptr);
    EXPECT_EQ(color[0], 0xFF);
    EXPECT_EQ(color[3], 0xFF);
    EXPECT_EQ(ReadFloat(data.ChannelAt(kShaderChannelVertex, 1, nullptr)), 0.0f);
}

TEST(VertexData, WritingAlwaysStoresEightChannelRecords)
{
    VertexData empty;
    dynamic_array<uint8_t> bytes = Write(empty);
    // mask, count, eight records (count + 32 bytes), data size 0
    EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 32 + 4);

    VertexData data;
    data.Resize(2, kPos | kNormal, 0, kSingleStreamLayout, kDefaultChannelFormats);
    WriteFloat(data.ChannelAt(kShaderChannelNormal, 1, nullptr), 0.25f);
    dynamic_array<uint8_t> full = Write(data);
    VertexData back;
    EXPECT_EQ(Read(back, full), full.size());
    EXPECT_EQ(back.GetChannelMask(), kPos | kNormal);
    EXPECT_EQ(back.GetDataSize(), 48u);
    EXPECT_EQ(ReadFloat(back.ChannelAt(kShaderChannelNormal, 1, nullptr)), 0.25f);
}

TEST(VertexData, OlderChannelListsAreConverted)
{
    {
        // Six records: colour as one 4-byte component becomes four, tangent moves to channel 7.
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        Put32(bytes, 0x27);
        Put32(bytes, 1);
        Put32(bytes, 6);
        const uint8_t records[6][4] = {{0, 0, 0, 3}, {0, 0, 0, 0}, {0, 12, 2, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 16, 0, 4}};
        for (auto& r : records)
            for (uint8_t b : r)
                bytes.push_back(b);
        Put32(bytes, 32);
        for (int i = 0; i < 32; ++i)
            bytes.push_back(0);
        VertexData data;
        Read(data, bytes);
        EXPECT_EQ(data.GetChannel(kShaderChannelColor).dimension, 4);
        EXPECT_EQ(data.GetChannel(kShaderChannelTangent).dimension, 4);
        EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord2).dimension, 0);
        EXPECT_EQ(data.GetChannelMask(), kPos | kColor | (1u << kShaderChannelTangent));
    }
    {
        // No records: the stored mask 0x2F becomes 0x8F in one stream with the default formats.
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        Put32(bytes, 0x2F);
        Put32(bytes, 1);
        Put32(bytes, 0);
        Put32(bytes, 52);
        for (int i = 0; i < 52; ++i)
            bytes.push_back(0);
        VertexData data;
        Read(data, bytes);
        EXPECT_EQ(data.GetChannelMask(), 0x8Fu);
        EXPECT_EQ(data.GetStream(0).channelMask, 0x8Fu);
        EXPECT_EQ(data.GetChannel(kShaderChannelTangent).dimension, 4);
    }
    {
        LogCapture log;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        Put32(bytes, 0x1);
        Put32(bytes, 1);
        Put32(bytes, 3);
        for (int i = 0; i < 12; ++i)
            bytes.push_back(0);
        Put32(bytes, 0);
        VertexData data;
        Read(data, bytes);
        EXPECT_TRUE(log.Contains("Unknown shader channel count"));
        EXPECT_EQ(data.GetChannelMask(), 0u);
    }
}

TEST(VertexData, StoredStreamIndexBeyondFourDropsTheChannel)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    Put32(bytes, 0x3);
    Put32(bytes, 1);
    Put32(bytes, 8);
    const uint8_t records[8][4] = {{0, 0, 0, 3}, {9, 0, 0, 3}, {}, {}, {}, {}, {}, {}};
    for (auto& r : records)
        for (uint8_t b : r)
            bytes.push_back(b);
    Put32(bytes, 12);
    for (int i = 0; i < 12; ++i)
        bytes.push_back(0);
    VertexData data;
    Read(data, bytes);
    EXPECT_EQ(data.GetChannelMask(), kPos);
}

TEST(VertexData, StoredBlockShorterThanItsVertexCountNeedsLeavesItEmpty)
{
    const struct
    {
        uint32_t vertexCount;
        uint32_t dataSize;
    } cases[] = {{2, 12}, {0x80000000u, 24}, {0x15555556u, 24}};
    for (const auto& c : cases)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        Put32(bytes, 0x1);
        Put32(bytes, c.vertexCount);
        Put32(bytes, 8);
        const uint8_t records[8][4] = {{0, 0, 0, 3}, {}, {}, {}, {}, {}, {}, {}};
        for (auto& r : records)
            for (uint8_t b : r)
                bytes.push_back(b);
        Put32(bytes, c.dataSize);
        for (uint32_t i = 0; i < c.dataSize; ++i)
            bytes.push_back(0);
        LogCapture log;
        VertexData data;
        EXPECT_EQ(Read(data, bytes), bytes.size()) << "the stored bytes are still read past";
        EXPECT_TRUE(log.Contains("Corrupt vertex data: the stored block is shorter than its vertex count needs"));
        EXPECT_EQ(data.GetVertexCount(), 0u) << c.vertexCount;
        EXPECT_EQ(data.GetChannelMask(), 0u);
        EXPECT_EQ(data.ChannelAt(kShaderChannelVertex, 0, nullptr), nullptr);
    }
}

// Channels of one stream are packed in channel order: formats mixed so that a float channel
// lands off a 4-byte boundary (or a half channel off a 2-byte one) are refused as corrupt, so that
// nothing reads vectors from misaligned addresses. Aligned mixes still read.
TEST(VertexData, StoredLayoutsWithMisalignedChannelsAreRefused)
{
    const struct
    {
        const char* name;
        uint8_t records[8][4]; // stream, offset, format, dimension
        uint32_t mask;
        bool refused;
    } cases[] = {
        // The second channel (normals) follows the first (positions) in the same stream.
        {"float after byte3", {{0, 0, 2, 3}, {0, 0, 0, 3}, {}, {}, {}, {}, {}, {}}, 0x3, true},
        {"float after half3", {{0, 0, 1, 3}, {0, 0, 0, 3}, {}, {}, {}, {}, {}, {}}, 0x3, true},
        {"half after byte1", {{0, 0, 3, 1}, {0, 0, 1, 2}, {}, {}, {}, {}, {}, {}}, 0x3, true},
        {"float after byte4", {{0, 0, 2, 4}, {0, 0, 0, 3}, {}, {}, {}, {}, {}, {}}, 0x3, false},
        {"float after half2", {{0, 0, 1, 2}, {0, 0, 0, 3}, {}, {}, {}, {}, {}, {}}, 0x3, false},
        {"separate streams", {{0, 0, 2, 3}, {1, 0, 0, 3}, {}, {}, {}, {}, {}, {}}, 0x3, false},
    };
    for (const auto& c : cases)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        Put32(bytes, c.mask);
        Put32(bytes, 2);
        Put32(bytes, 8);
        for (auto& r : c.records)
            for (uint8_t b : r)
                bytes.push_back(b);
        Put32(bytes, 128);
        for (int i = 0; i < 128; ++i)
            bytes.push_back(0);
        LogCapture log;
        VertexData data;
        EXPECT_EQ(Read(data, bytes), bytes.size()) << c.name;
        EXPECT_EQ(log.Contains("Corrupt vertex data: a vertex channel is not aligned to the size of its elements"),
                  c.refused)
            << c.name;
        EXPECT_EQ(data.GetVertexCount(), c.refused ? 0u : 2u) << c.name;
        EXPECT_EQ(data.GetChannelMask(), c.refused ? 0u : c.mask) << c.name;
    }
}

TEST(VertexData, SwapEndiannessReversesFloatsAndHalvesOnly)
{
    VertexData data;
    ChannelFormat formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    formats[kShaderChannelNormal] = {kChannelFormatFloat16, 2};
    data.Resize(1, kPos | kNormal | kColor, 0, kSingleStreamLayout, formats);
    uint8_t* p = data.GetDataPtr();
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        p[i] = uint8_t(i);
    data.SwapEndianness();
    const uint8_t expected[] = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 13, 12, 15, 14, 16, 17, 18, 19};
    ASSERT_EQ(data.GetDataSize(), sizeof(expected));
    EXPECT_EQ(std::memcmp(p, expected, sizeof(expected)), 0);
}

TEST(VertexData, RestrictedCopyKeepsStreamsAndConvertsOnlyTheMask)
{
    VertexData data;
    const uint32_t streams[4] = {kPos | kNormal, kUV0, 0, 0};
    data.Resize(3, kPos | kNormal | kUV0, 0, streams, kDefaultChannelFormats);
    WriteFloat(data.ChannelAt(kShaderChannelTexCoord0, 2, nullptr), 7.0f);
    VertexData copy(data, kPos | kUV0);
    EXPECT_EQ(copy.GetChannelMask(), kPos | kUV0);
    EXPECT_EQ(copy.GetChannel(kShaderChannelTexCoord0).stream, 1);
    EXPECT_EQ(ReadFloat(copy.ChannelAt(kShaderChannelTexCoord0, 2, nullptr)), 7.0f);
}

TEST(VertexLayout, SingleStreamHelpers)
{
    uint32_t offsets[kShaderChannelCount] = {};
    EXPECT_EQ(ComputeVertexStride(kPos | kColor | kUV0, kDefaultChannelFormats, offsets), 12u + 4 + 8);
    EXPECT_EQ(offsets[kShaderChannelColor], 12u);
    EXPECT_EQ(offsets[kShaderChannelTexCoord0], 16u);
    ChannelInfo channels[kShaderChannelCount] = {};
    EXPECT_EQ(VertexLayout::BuildFromMask(0, kDefaultChannelFormats, channels), 0u);
    ChannelFormat other[kShaderChannelCount] = {};
    other[kShaderChannelColor] = {kChannelFormatFloat32, 4};
    EXPECT_EQ(VertexLayout::BuildFromTwoMasks(kPos, kDefaultChannelFormats, kColor, other, channels), 12u + 16);
    EXPECT_EQ(channels[kShaderChannelColor].format, kChannelFormatFloat32);
    EXPECT_EQ(channels[kShaderChannelColor].offset, 12);
}
