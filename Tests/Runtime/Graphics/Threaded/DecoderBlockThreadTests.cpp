#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Graphics/CompressedStreamAllocator.h"

// Decoders on several threads take the shared 8 MiB block one at a time while the engine's cleanup
// releases it: no two decoders ever hold the same memory, and every block is given back once.
TEST(DecoderBlockUnderThreads, OneHolderAtATimeAndReleaseDuringUse)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 150;
    std::atomic<int> clashes{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> decoders;
    for (int t = 0; t < kThreads; ++t)
        decoders.emplace_back([&, t] {
            const uint8_t mark = uint8_t(0x40 + t);
            for (int round = 0; round < kRounds; ++round)
            {
                uint8_t* block = static_cast<uint8_t*>(
                    CompressedStreamAlloc(&CompressedStreamAllocator, kCompressedStreamBlockSize));
                ASSERT_NE(block, nullptr);
                block[0] = mark;
                block[kCompressedStreamBlockSize - 1] = mark;
                std::this_thread::yield();
                if (block[0] != mark || block[kCompressedStreamBlockSize - 1] != mark)
                    clashes.fetch_add(1);
                CompressedStreamFree(&CompressedStreamAllocator, block);
            }
        });
    std::thread cleanup([&] {
        while (!stop.load())
        {
            ReleaseCompressedStreamBlock();
            std::this_thread::yield();
        }
    });
    for (std::thread& decoder : decoders)
        decoder.join();
    stop.store(true);
    cleanup.join();
    EXPECT_EQ(clashes.load(), 0);
    EXPECT_FALSE(IsCompressedStreamBlockInUse());
    ReleaseCompressedStreamBlock();
    EXPECT_EQ(GetCompressedStreamCachedBlock(), nullptr);
}
