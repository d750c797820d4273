// The chunked FIFO of instance IDs between a loading thread and the main thread.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Threads/ObjectIDQueue.h"

TEST(ObjectIDQueue, ChunksGrowSoThatEachNewChunkDoublesTheTotal)
{
    ObjectIDQueue queue;
    EXPECT_EQ(queue.GetChunkCapacities(), std::vector<uint32_t>({4096}));
    // 1024 IDs fill the first chunk; the write that fills a chunk adds the next one.
    for (int32_t id = 0; id < 1023; ++id)
        queue.Push(id);
    EXPECT_EQ(queue.GetChunkCapacities(), std::vector<uint32_t>({4096}));
    queue.Push(1023);
    EXPECT_EQ(queue.GetChunkCapacities(), std::vector<uint32_t>({4096, 4096}));
    for (int32_t id = 1024; id < 1024 + 1024 + 2048 + 4096; ++id)
        queue.Push(id);
    EXPECT_EQ(queue.GetChunkCapacities(), std::vector<uint32_t>({4096, 4096, 8192, 16384, 32768}));
    EXPECT_EQ(queue.GetTotalCapacity(), 65536u);
    EXPECT_EQ(queue.GetQueuedCount(), 8192u);

    // Reading frees each chunk once it is read through and a next one exists; the last stays.
    int32_t id = -1;
    for (int32_t expected = 0; expected < 1024; ++expected)
    {
        ASSERT_TRUE(queue.Pop(id));
        ASSERT_EQ(id, expected);
    }
    EXPECT_EQ(queue.GetChunkCapacities(), std::vector<uint32_t>({4096, 8192, 16384, 32768}));
    for (int32_t expected = 1024; expected < 8192; ++expected)
    {
        ASSERT_TRUE(queue.Pop(id));
        ASSERT_EQ(id, expected);
    }
    EXPECT_FALSE(queue.Pop(id));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.GetChunkCapacities(), std::vector<uint32_t>({32768}));
}

TEST(ObjectIDQueue, PeekLeavesTheIDUntilAdvance)
{
    ObjectIDQueue queue;
    int32_t id = 0;
    EXPECT_FALSE(queue.Peek(id));
    queue.Push(42);
    queue.Push(-7);
    ASSERT_TRUE(queue.Peek(id));
    EXPECT_EQ(id, 42);
    ASSERT_TRUE(queue.Peek(id));
    EXPECT_EQ(id, 42);
    queue.Advance();
    ASSERT_TRUE(queue.Peek(id));
    EXPECT_EQ(id, -7);
    queue.Advance();
    EXPECT_FALSE(queue.Peek(id));
    // Advancing an empty queue changes nothing.
    queue.Advance();
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(ObjectIDQueue, OneProducerAndOneConsumerOnTwoThreadsKeepOrderAndLoseNothing)
{
    constexpr int32_t kCount = 300000; // many chunks, each freed while the producer writes on
    ObjectIDQueue queue;
    std::thread producer([&queue] {
        for (int32_t id = 1; id <= kCount; ++id)
            queue.Push(id);
    });
    int32_t expected = 1;
    int32_t id = 0;
    bool inOrder = true;
    while (expected <= kCount)
    {
        if (!queue.Pop(id))
        {
            std::this_thread::yield();
            continue;
        }
        inOrder = inOrder && id == expected;
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_FALSE(queue.Pop(id));
    EXPECT_EQ(queue.GetChunkCapacities().size(), 1u);
}
