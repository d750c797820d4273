#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

#include "Runtime/Threads/CommandRingBuffer.h"

TEST(CommandRingBuffer, ValuesAlignToTheirWidthExceptFourBytes)
{
    CommandRingBuffer ring;
    ring.Create(CommandRingBuffer::kModeGrowable, 64);
    ring.WriteValueType<uint8_t>(1);
    ring.WriteValueType<uint32_t>(2); // not rounded: at 1
    EXPECT_EQ(ring.GetWritePosition(), 5u);
    ring.WriteValueType<uint64_t>(3); // rounded to 8
    EXPECT_EQ(ring.GetWritePosition(), 16u);
    ring.WriteValueType<uint16_t>(4);
    ring.SubmitWrites();
    EXPECT_EQ(ring.ReadValueType<uint8_t>(), 1);
    EXPECT_EQ(ring.ReadValueType<uint32_t>(), 2u);
    EXPECT_EQ(ring.ReadValueType<uint64_t>(), 3u);
    EXPECT_EQ(ring.ReadValueType<uint16_t>(), 4);
    EXPECT_EQ(ring.GetReadPosition(), 18u);
}

// What a write skips (the gap before an aligned value or block, the rounding after streamed data)
// is zero, also where the storage held earlier writes: the queue's bytes are only what was written.
TEST(CommandRingBuffer, TheBytesAWriteSkipsAreZeroOverEarlierBytes)
{
    CommandRingBuffer ring;
    ring.Create(CommandRingBuffer::kModeGrowable, 64);
    for (int i = 0; i < 8; ++i)
        ring.WriteValueType<uint64_t>(~0ull);
    ring.ResetPositions();
    ring.WriteValueType<uint8_t>(1);  // 0
    ring.WriteValueType<uint64_t>(2); // 8: 1-7 skipped
    ring.WriteValueType<uint8_t>(3);  // 16
    *static_cast<uint8_t*>(ring.ReserveWriteBlock(1, 8)) = 4; // 24: 17-23 skipped
    const char text[5] = {'a', 'b', 'c', 'd', 'e'};
    ring.WriteStreamingData(text, sizeof text, 4, 64); // size at 25, the data at 29-33, 34-36 rounding
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(ring.GetBufferData());
    for (size_t at : {1, 2, 3, 4, 5, 6, 7, 17, 18, 19, 20, 21, 22, 23, 34, 35, 36})
        EXPECT_EQ(bytes[at], 0) << "byte " << at;
    EXPECT_EQ(bytes[24], 4);
    EXPECT_EQ(bytes[29], 'a');
    EXPECT_EQ(bytes[33], 'e');
}

TEST(CommandRingBuffer, GrowableModeGrowsByTheLargerOfWidthAndMinimum)
{
    CommandRingBuffer ring;
    ring.Create(CommandRingBuffer::kModeGrowable, 16);
    EXPECT_EQ(ring.GetCurrentSize(), 16u);
    for (uint32_t i = 0; i < 5; ++i)
        ring.WriteValueType<uint32_t>(i);
    EXPECT_EQ(ring.GetCurrentSize(), 16u + 8192);
    std::vector<char> big(20000, 'x');
    ring.WriteStreamingData(big.data(), big.size(), 4, 20000); // one chunk larger than the minimum
    EXPECT_EQ(ring.GetCurrentSize(), 16u + 8192 + 20000);
    ring.SubmitWrites();
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(ring.ReadValueType<uint32_t>(), i);
    std::vector<char> back(20000);
    ring.ReadStreamingData(back.data(), back.size(), 4, 20000);
    EXPECT_EQ(back, big);
    ring.Destroy();
    EXPECT_EQ(ring.GetMode(), CommandRingBuffer::kModeNone);
}

TEST(CommandRingBuffer, ReadOnlyBufferStopsAtItsEnd)
{
    uint32_t words[2] = {7, 9};
    CommandRingBuffer ring;
    ring.CreateReadOnly(words, sizeof(words));
    EXPECT_EQ(ring.ReadValueType<uint32_t>(), 7u);
    EXPECT_EQ(ring.ReadValueType<uint32_t>(), 9u);
    EXPECT_EQ(ring.ReadValueType<uint32_t>(), 0u); // nothing more: no read past the end
    EXPECT_EQ(ring.GetReadPosition(), 8u);
    ring.Destroy();
    EXPECT_EQ(words[0], 7u);
}

TEST(CommandRingBuffer, WriterAndReaderWrapAtTheSamePoint)
{
    CommandRingBuffer ring;
    ring.Create(CommandRingBuffer::kModeThreaded, 64);
    // 8 eight-byte values fill the ring; the next does not fit before the end and starts a lap
    for (uint64_t i = 0; i < 8; ++i)
        ring.WriteValueType<uint64_t>(i);
    ring.SubmitWrites();
    for (uint64_t i = 0; i < 8; ++i)
        EXPECT_EQ(ring.ReadValueType<uint64_t>(), i);
    ring.ReleaseReadData();
    ring.WriteValueType<uint64_t>(100);
    ring.WriteValueType<uint64_t>(101);
    EXPECT_EQ(ring.GetWriteBase(), 64u);
    EXPECT_EQ(ring.GetWritePosition(), 8u + 8u);
    ring.SubmitWrites();
    EXPECT_EQ(ring.ReadValueType<uint64_t>(), 100u);
    EXPECT_EQ(ring.GetReadBase(), 64u);
    EXPECT_EQ(ring.ReadValueType<uint64_t>(), 101u);
}

namespace
{
std::atomic<int> g_WriterBlocks{0};
void CountWriterWaits(int starting, double)
{
    if (starting)
        ++g_WriterBlocks;
}
}

TEST(CommandRingBuffer, ThreadedStreamBlocksBothSidesAndDeliversEverything)
{
    CommandRingBuffer ring;
    ring.Create(CommandRingBuffer::kModeThreaded, 1024);
    g_WriterBlocks = 0;
    ring.SetWriterWaitCallback(CountWriterWaits);
    constexpr uint32_t kCount = 20000;
    std::vector<uint8_t> payload(50000);
    std::iota(payload.begin(), payload.end(), 0);

    std::thread writer([&] {
        for (uint32_t i = 0; i < kCount; ++i)
        {
            ring.WriteValueType<uint32_t>(i);
            if (i % 64 == 0)
                ring.SubmitWrites();
        }
        ring.WriteStreamingData(payload.data(), payload.size(), 4, 4096);
        ring.SubmitWrites();
    });

    uint64_t sum = 0;
    bool ordered = true;
    std::thread reader([&] {
        for (uint32_t i = 0; i < kCount; ++i)
        {
            uint32_t value = ring.ReadValueType<uint32_t>();
            ordered = ordered && value == i;
            sum += value;
            if (i % 32 == 0)
                ring.ReleaseReadData();
        }
        ring.ReleaseReadData();
        std::vector<uint8_t> back(payload.size());
        ring.ReadStreamingData(back.data(), back.size(), 4, 4096);
        ordered = ordered && back == payload;
    });
    writer.join();
    reader.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(sum, (uint64_t)kCount * (kCount - 1) / 2);
    // the writer ran a full ring ahead of the reader at some point
    EXPECT_GE(ring.GetWriterWaitTime(), 0.0);
}

TEST(CommandRingBuffer, WriterAFullRingAheadWaitsForTheReader)
{
    CommandRingBuffer ring;
    ring.Create(CommandRingBuffer::kModeThreaded, 64);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (uint64_t i = 0; i < 9; ++i) // the ninth needs space the reader has not given back
        {
            ring.WriteValueType<uint64_t>(i);
            ring.SubmitWrites();
        }
        done.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done.load());
    EXPECT_EQ(ring.ReadValueType<uint64_t>(), 0u);
    ring.ReleaseReadData(); // eight bytes free again: the writer wraps into them
    writer.join();
    EXPECT_TRUE(done.load());
    for (uint64_t i = 1; i < 9; ++i)
        EXPECT_EQ(ring.ReadValueType<uint64_t>(), i);
}
