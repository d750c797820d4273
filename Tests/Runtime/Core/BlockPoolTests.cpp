#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "Runtime/Core/BlockPool.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/LogCapture.h"

TEST(BlockPool, SizesAreRaised)
{
    BlockPool small(true, "small", 4, 5000, kMemPoolAlloc);
    EXPECT_EQ(small.GetBlockSize(), 8);
    EXPECT_EQ(small.GetChunkSize(), 8192);
    EXPECT_EQ(small.GetBlocksPerChunk(), 1024);

    // A block larger than the chunk size still gets a chunk that holds it.
    BlockPool large(true, "large", 5000, 4096, kMemPoolAlloc);
    EXPECT_EQ(large.GetChunkSize(), 8192);
    EXPECT_EQ(large.GetBlocksPerChunk(), 1);
    EXPECT_NE(large.AllocateBlock(), nullptr);
}

TEST(BlockPool, RefusesRequestsLargerThanABlock)
{
    BlockPool pool(true, "MeshIntermediateRenderer", 328, 4096, kMemPoolAlloc, 16);
    LogCapture capture;
    EXPECT_NE(pool.Allocate(328), nullptr);
    EXPECT_EQ(pool.Allocate(329), nullptr);
    ASSERT_EQ(capture.Size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "requested larger amount than block size! requested: 329, blocksize: 328");
    EXPECT_EQ(capture.Entries()[0].mode, kModeError);
}

TEST(BlockPool, HandsOutDistinctAlignedBlocksAndReusesTheLastFreed)
{
    BlockPool pool(true, "test", 24, 4096, kMemPoolAlloc, 16);
    const int count = pool.GetBlocksPerChunk() + 5; // runs into a second chunk
    std::set<uintptr_t> blocks;
    void* last = nullptr;
    for (int i = 0; i < count; ++i)
    {
        last = pool.AllocateBlock();
        ASSERT_NE(last, nullptr);
        blocks.insert(reinterpret_cast<uintptr_t>(last));
    }
    EXPECT_EQ(blocks.size(), static_cast<size_t>(count));
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    // No two blocks overlap.
    uintptr_t previous = 0;
    for (uintptr_t block : blocks)
    {
        if (previous != 0)
        {
            EXPECT_GE(block - previous, 24u);
        }
        previous = block;
    }

    void* first = reinterpret_cast<void*>(*blocks.begin());
    pool.Deallocate(first);
    pool.Deallocate(last);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.AllocateBlock(), last);
    EXPECT_EQ(pool.AllocateBlock(), first);

    pool.Destroy();
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    void* again = pool.AllocateBlock();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(again) % 16, 0u);
}
