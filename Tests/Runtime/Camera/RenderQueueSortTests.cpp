// The render-queue orders and the parallel introsort.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/Camera/RenderQueueSort.h"

namespace
{
RenderQueueEntry SortTestEntry(int queue, float distance, int staticBatch = 0, uint32_t layerKey = 0x80008000u)
{
    RenderQueueEntry e{};
    e.queue = int16_t(queue);
    e.sortDistance = distance;
    e.staticBatchIndex = staticBatch;
    e.sortingLayerKey = layerKey;
    e.lightmapIndices = 0xFFFFFFFFu;
    return e;
}

RenderPassSortRecord SortTestRecord(int entry, uint32_t pass, uint32_t bits = kForwardFirstPassBit)
{
    return RenderPassSortRecord{nullptr, entry, pass | bits};
}
} // namespace

TEST(RenderQueueSort, JobLimitGrowsWithTheListSize)
{
    const std::pair<size_t, int> cases[] = {{0, 0}, {63, 0}, {64, 1}, {127, 1}, {128, 2}, {256, 3}, {512, 4}, {100000, 4}};
    for (const auto& k : cases)
        EXPECT_EQ(ComputeSortJobLimit(k.first), k.second) << k.first;
}

TEST(RenderQueueSort, ForwardOpaqueOrder)
{
    std::vector<RenderQueueEntry> entries = {
        SortTestEntry(2000, -10.0f),           // 0
        SortTestEntry(2000, -1.0f),            // 1: nearer
        SortTestEntry(1000, -100.0f),          // 2: earlier queue
        SortTestEntry(2000, -1.0f, 7),         // 3: larger static batch first (forward)
        SortTestEntry(2000, -1.0f, 0, 0x7FFF8000u), // 4: lower sorting layer first
    };
    ForwardOpaqueOrder order{entries.data(), false};
    std::vector<RenderPassSortRecord> records = {SortTestRecord(0, 0), SortTestRecord(1, 0), SortTestRecord(2, 0),
                                                 SortTestRecord(3, 0), SortTestRecord(4, 0)};
    std::sort(records.begin(), records.end(), order);
    std::vector<int> got;
    for (const auto& r : records)
        got.push_back(r.entryIndex);
    EXPECT_EQ(got, std::vector<int>({4, 2, 3, 1, 0}));

    // The vertex-lit order puts the smaller static batch first.
    ForwardOpaqueOrder vertexLit{entries.data(), false, true};
    EXPECT_TRUE(vertexLit(SortTestRecord(1, 0, kVertexLitFirstPassBit), SortTestRecord(3, 0, kVertexLitFirstPassBit)));
    EXPECT_FALSE(order(SortTestRecord(1, 0), SortTestRecord(3, 0)));

    // Two passes of one entry stay in pass order; a first pass comes before a second pass.
    EXPECT_TRUE(order(SortTestRecord(0, 0), SortTestRecord(0, 1, 0)));
    EXPECT_FALSE(order(SortTestRecord(0, 1, 0), SortTestRecord(0, 0)));
}

TEST(RenderQueueSort, TransparentOrderFarFirstThenSortValueThenSlot)
{
    std::vector<RenderQueueEntry> entries = {SortTestEntry(3000, -1.0f), SortTestEntry(3000, -50.0f), SortTestEntry(3000, -50.0f),
                                             SortTestEntry(3000, -50.0f)};
    entries[2].rendererSortValue = 1;
    entries[3].materialIndex = 1;
    ForwardTransparentOrder order{entries.data(), false};
    std::vector<RenderPassSortRecord> records = {SortTestRecord(0, 0), SortTestRecord(2, 0), SortTestRecord(3, 0), SortTestRecord(1, 0)};
    std::sort(records.begin(), records.end(), order);
    std::vector<int> got;
    for (const auto& r : records)
        got.push_back(r.entryIndex);
    EXPECT_EQ(got, std::vector<int>({1, 3, 2, 0}));
}

TEST(RenderQueueSort, DistanceBucketsOverrideMaterialsWithinAQueue)
{
    RenderQueueEntry nearEntry = SortTestEntry(2000, -1.0f), farEntry = SortTestEntry(2000, -10000.0f);
    nearEntry.material = reinterpret_cast<Material*>(0);
    // Same material (null): nearest first either way.
    EXPECT_TRUE(CompareRenderQueueEntries(false, false, nearEntry, farEntry));
    EXPECT_TRUE(CompareRenderQueueEntries(true, false, nearEntry, farEntry));
    // Legacy: equal distances fall back to the larger renderer sort value.
    RenderQueueEntry a = SortTestEntry(2000, -1.0f), b = SortTestEntry(2000, -1.0f);
    a.rendererSortValue = 2;
    EXPECT_TRUE(CompareRenderQueueEntries(false, true, a, b));
    EXPECT_FALSE(CompareRenderQueueEntries(false, false, a, b));
}

TEST(RenderQueueSort, ParallelSortMatchesStdSortForAllSizes)
{
    if (!JobQueueExists())
        CreateJobQueue();
    std::mt19937 random(7);
    for (size_t count : {size_t(0), size_t(1), size_t(2), size_t(31), size_t(63), size_t(64), size_t(500), size_t(20000)})
    {
        std::vector<RenderQueueEntry> entries;
        for (size_t i = 0; i < count; ++i)
            entries.push_back(SortTestEntry(int(random() % 4) * 1000, -float(random() % 1000), int(random() % 3)));
        std::vector<RenderPassSortRecord> records, expected;
        for (size_t i = 0; i < count; ++i)
            records.push_back(SortTestRecord(int(i), uint32_t(random() % 2)));
        expected = records;
        ForwardOpaqueOrder order{entries.data(), true};
        std::sort(expected.begin(), expected.end(), order);
        JobFence done;
        SortParallel(records.data(), records.size(), order, done);
        CompleteJob(done);
        ASSERT_EQ(records.size(), expected.size());
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(records[i].entryIndex, expected[i].entryIndex) << count << " at " << i;
        // The entry sort of the deferred paths.
        std::vector<RenderQueueEntry> sorted = entries;
        SortParallel(sorted.data(), sorted.size(), RenderQueueEntryOrder{true, false}, done);
        CompleteJob(done);
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), RenderQueueEntryOrder{true, false})) << count;
    }
}
