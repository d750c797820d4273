#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cstring>
#include <deque>
#include <malloc.h>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/PointerRegistry.h"
#include "Runtime/Memory/SmallBlockPool.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Memory/ZorvoDefaultAllocator.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SlotsHandedOutAgain.h"

typedef ZorvoDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef DynamicHeapAllocator<LowLevelAllocator> HeapAllocator;

TEST(DefaultAllocator, HeaderStatisticsAndExactOwnership)
{
    DefaultAllocator allocator("ALLOC_TEST");
    size_t baseOverhead = allocator.GetOverheadBytes();
    char* a = (char*)allocator.Allocate(100, 16);
    char* b = (char*)allocator.Allocate(300, 64);
    ASSERT_TRUE(a && b);
    EXPECT_EQ((uintptr_t)b % 64, 0u);
    // header word: size << 1 with bit 0 set when there is a gap; the gap bytes are 0xAA
    uint64_t word;
    memcpy(&word, b - 8, 8);
    EXPECT_EQ(word >> 1, 300u);
    if (word & 1)
    {
        uint32_t gap;
        memcpy(&gap, b - 12, 4);
        EXPECT_EQ((unsigned char)*(b - 8 - gap), 0xAA);
        EXPECT_EQ((size_t)gap, AlignedHeader::Gap(AlignedHeader::GetRaw(b), 64));
    }
    EXPECT_EQ(allocator.GetUsedBytes(), 400u);
    EXPECT_EQ(allocator.GetAllocationCount(), 2);
    EXPECT_GE(allocator.GetOverheadBytes(), baseOverhead + 46);
    EXPECT_EQ(allocator.GetReservedBytes(), 400u + 46);
    EXPECT_EQ(allocator.GetPtrSize(b), 300u);

    EXPECT_TRUE(allocator.Contains(a));
    EXPECT_FALSE(allocator.Contains(a + 16)); // inside its own block, but never handed out
    int local = 0;
    EXPECT_FALSE(allocator.Contains(&local));
    EXPECT_FALSE(allocator.TryDeallocate(a + 32));

    allocator.Deallocate(a);
    EXPECT_FALSE(allocator.Contains(a) && a != b);
    EXPECT_EQ(allocator.GetUsedBytes(), 300u);
    EXPECT_EQ(allocator.GetPeakUsedBytes(), 400u);

    // reallocation keeps the payload when the gap of the new raw block differs
    memset(b, 0x3C, 300);
    for (size_t size : {20000u, 40u, 70000u})
    {
        b = (char*)allocator.Reallocate(b, size, 128);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ((uintptr_t)b % 128, 0u);
        EXPECT_EQ((unsigned char)b[0], 0x3C);
        EXPECT_EQ((unsigned char)b[39], 0x3C);
        EXPECT_TRUE(allocator.Contains(b));
        EXPECT_EQ(allocator.GetPtrSize(b), size);
    }
    allocator.Deallocate(b);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

// Freed system blocks of 64 KB to 16 MB are kept for the next request of their size class, up to
// the cache's bound; they belong to nobody while cached and the whole cache can be given back.
TEST(DefaultAllocator, LargeFreedBlocksAreReusedWithinTheCachesBound)
{
    DefaultAllocator allocator("CACHE_TEST");
    char* a = (char*)allocator.Allocate(100000, 16);
    ASSERT_NE(a, nullptr);
    memset(a, 0x5A, 100000);
    void* rawA = AlignedHeader::GetRaw(a);
    allocator.Deallocate(a);
    EXPECT_FALSE(allocator.Contains(a));
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    const size_t cached = allocator.GetCachedBytes();
    EXPECT_GE(cached, 100000u);
    EXPECT_EQ(allocator.GetReservedBytes(), cached);

    // a slightly smaller request of the same class takes the same memory
    char* b = (char*)allocator.Allocate(99000, 64);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(AlignedHeader::GetRaw(b), rawA);
    EXPECT_EQ((uintptr_t)b % 64, 0u);
    EXPECT_EQ(allocator.GetCachedBytes(), 0u);
    EXPECT_TRUE(allocator.Contains(b));
    EXPECT_EQ(allocator.GetPtrSize(b), 99000u);
    memset(b, 1, 99000); // the whole payload is usable

    // a much larger request does not take a small block
    allocator.Deallocate(b);
    char* c = (char*)allocator.Allocate(400000, 16);
    EXPECT_NE(AlignedHeader::GetRaw(c), rawA);
    EXPECT_GT(allocator.GetCachedBytes(), 0u);
    memset(c, 2, 400000);

    // small and huge blocks are never cached; the bound holds
    char* small = (char*)allocator.Allocate(5000, 16);
    char* huge = (char*)allocator.Allocate(size_t(20) << 20, 16);
    ASSERT_TRUE(small && huge);
    const size_t before = allocator.GetCachedBytes();
    allocator.Deallocate(small);
    allocator.Deallocate(huge);
    EXPECT_EQ(allocator.GetCachedBytes(), before);

    allocator.SetLargeBlockCacheLimit(200000);
    EXPECT_EQ(allocator.GetCachedBytes(), before) << "what fits stays";
    allocator.Deallocate(c);
    EXPECT_EQ(allocator.GetCachedBytes(), before) << "over the bound: given back to the system";

    allocator.ReleaseCachedMemory();
    EXPECT_EQ(allocator.GetCachedBytes(), 0u);
    EXPECT_EQ(allocator.GetReservedBytes(), 0u);
    allocator.SetLargeBlockCacheLimit(0);
    char* d = (char*)allocator.Allocate(100000, 16);
    allocator.Deallocate(d);
    EXPECT_EQ(allocator.GetCachedBytes(), 0u) << "a bound of 0 turns the cache off";
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
}

// A buffer grown by reallocation and freed, again and again (an encoder's output, a growing file in
// memory): each round takes the blocks the last one left in the cache, so the cache holds one round's
// blocks however many rounds there are, and the contents travel with every move.
TEST(DefaultAllocator, ReallocatedBlocksPassThroughTheCache)
{
    DefaultAllocator allocator("REALLOC_CACHE_TEST");
    size_t afterFirst = 0;
    for (int round = 0; round < 8; ++round)
    {
        char* p = (char*)allocator.Allocate(3000, 16);
        ASSERT_NE(p, nullptr);
        memset(p, 0x11, 3000);
        size_t filled = 3000;
        for (size_t size : {40000u, 90000u, 91000u, 250000u, 700000u + round * 1000u, 650000u})
        {
            p = (char*)allocator.Reallocate(p, size, round % 2 ? 64 : 16);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ((uintptr_t)p % (round % 2 ? 64 : 16), 0u);
            EXPECT_EQ(allocator.GetPtrSize(p), size);
            EXPECT_TRUE(allocator.Contains(p));
            const size_t kept = std::min(filled, size);
            for (size_t at : {size_t(0), kept / 2, kept - 1})
                ASSERT_EQ((unsigned char)p[at], 0x11) << size << " at " << at;
            memset(p, 0x11, size);
            filled = size;
        }
        allocator.Deallocate(p);
        EXPECT_EQ(allocator.GetUsedBytes(), 0u);
        if (round == 0)
            afterFirst = allocator.GetCachedBytes();
        else
            EXPECT_EQ(allocator.GetCachedBytes(), afterFirst) << round;
    }
    EXPECT_GT(afterFirst, 0u);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    allocator.ReleaseCachedMemory();
    EXPECT_EQ(allocator.GetReservedBytes(), 0u);
}

// The sanitizers bring allocators of their own in place of the C library's.
#if defined(SMALL_BLOCK_POOL_ASAN) || defined(__SANITIZE_THREAD__)
#define C_LIBRARY_ALLOCATOR_REPLACED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define C_LIBRARY_ALLOCATOR_REPLACED 1
#endif
#endif

// A large block goes back to the system as it is freed, however large a block was freed before it.
// Left to itself the C library would have moved its thresholds up to that block's size: the blocks
// below it would have been cut from the heap, whose top would then be kept however much of it was
// free. Smaller blocks stay in the heap (no mapping for each of a draw's vertex blocks).
TEST(LowLevelAllocator, LargeBlocksGoBackToTheSystemWhateverWasFreedBefore)
{
#if defined(C_LIBRARY_ALLOCATOR_REPLACED)
    GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#else
    char* largest = (char*)LowLevelAllocator::Malloc(size_t(24) << 20);
    ASSERT_NE(largest, nullptr);
    memset(largest, 1, size_t(24) << 20);
    LowLevelAllocator::Free(largest);

    const auto systemBytes = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.arena + info.hblkhd;
    };
    // The heap's top may keep the C library's pad when it is trimmed.
    const size_t slack = 2 * LowLevelAllocator::kOwnMappingBytes;
    for (size_t bytes : {LowLevelAllocator::kOwnMappingBytes, (size_t(1) << 20) + 48, size_t(3) << 20, size_t(12) << 20})
    {
        const size_t before = systemBytes();
        char* block = (char*)LowLevelAllocator::Malloc(bytes);
        ASSERT_NE(block, nullptr);
        memset(block, 2, bytes);
        LowLevelAllocator::Free(block);
        EXPECT_LE(systemBytes(), before + slack) << bytes << " bytes freed are given back";
    }

    const size_t mappings = mallinfo2().hblks;
    char* small = (char*)LowLevelAllocator::Malloc(65552);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(mallinfo2().hblks, mappings) << "a block below the threshold comes from the heap";
    LowLevelAllocator::Free(small);
#endif
}

TEST(PointerRegistry, WindowsLeavesAndOverhead)
{
    size_t overhead = 0;
    PointerRegistry registry(&overhead);
    uintptr_t base = 0x7f0012345670;
    EXPECT_TRUE(registry.Insert((void*)base));
    EXPECT_EQ(overhead, PointerRegistry::kLevel1Size + PointerRegistry::kLevel2Size + PointerRegistry::kLevel3Size + PointerRegistry::kLeafSize);
    EXPECT_TRUE(registry.Contains((void*)base));
    EXPECT_FALSE(registry.Contains((void*)(base + 16)));
    EXPECT_FALSE(registry.Contains((void*)(base + 8)));
    EXPECT_TRUE(registry.Insert((void*)(base + 16)));
    registry.Remove((void*)base);
    EXPECT_FALSE(registry.Contains((void*)base));
    EXPECT_TRUE(registry.Contains((void*)(base + 16)));
    size_t withLeaf = overhead;
    registry.Remove((void*)(base + 16));
    EXPECT_EQ(overhead, withLeaf - PointerRegistry::kLeafSize); // the empty leaf went back

    // low 4 GB use window 0; the other windows can be recorded (one holds 0x7f00 already), one
    // more cannot
    EXPECT_TRUE(registry.Insert((void*)0x10000));
    for (uintptr_t high = 1; high <= PointerRegistry::kWindowCount - 2; ++high)
        EXPECT_TRUE(registry.Insert((void*)((high << 32) | 0x100)));
    // a window more is refused, and the pointer is still recorded exactly outside the tree
    void* outside = (void*)((uintptr_t(PointerRegistry::kWindowCount + 4) << 32) | 0x100);
    EXPECT_FALSE(registry.Insert(outside));
    EXPECT_TRUE(registry.Contains(outside));
    EXPECT_FALSE(registry.Contains((void*)((uintptr_t(9) << 32) | 0x110)));
    for (uintptr_t i = 1; i <= 200; ++i)
        registry.Insert((void*)((uintptr_t(PointerRegistry::kWindowCount + 5) << 32) | (i << 4)));
    for (uintptr_t i = 1; i <= 200; i += 2)
        registry.Remove((void*)((uintptr_t(PointerRegistry::kWindowCount + 5) << 32) | (i << 4)));
    EXPECT_FALSE(registry.Contains((void*)((uintptr_t(PointerRegistry::kWindowCount + 5) << 32) | (1 << 4))));
    EXPECT_TRUE(registry.Contains((void*)((uintptr_t(PointerRegistry::kWindowCount + 5) << 32) | (2 << 4))));
    registry.Remove(outside);
    EXPECT_FALSE(registry.Contains(outside));
    EXPECT_TRUE(registry.Contains((void*)0x10000));
    EXPECT_TRUE(registry.Contains((void*)((uintptr_t(2) << 32) | 0x100)));
}

TEST(DynamicHeapAllocator, PoolsLargeAllocationsAndRelease)
{
    HeapAllocator heap(64 * 1024, 0, true, 0, "ALLOC_TEST_HEAP");
    EXPECT_EQ(heap.GetPoolCount(), 0);
    void* small = heap.Allocate(100, 16);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetReservedBytes(), 64u * 1024);
    // 100 at 16 rounds to 112, then to the TLSF granularity of 2
    EXPECT_GE(heap.GetPtrSize(small), 112u);
    EXPECT_EQ(heap.GetUsedBytes(), heap.GetPtrSize(small));
    EXPECT_TRUE(heap.Contains(small));

    // too big for a pool: a large allocation straight from the system
    void* large = heap.Allocate(100 * 1024, 32);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ((uintptr_t)large % 32, 0u);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1);
    EXPECT_EQ(heap.GetPtrSize(large), 100u * 1024);
    EXPECT_TRUE(heap.Contains(large));
    EXPECT_FALSE(heap.Contains((char*)large + 16));
    EXPECT_EQ(heap.GetAllocationCount(), 2);

    // more than a pool holds opens a second pool
    std::vector<void*> blocks;
    for (int i = 0; i < 10; ++i)
        blocks.push_back(heap.Allocate(12 * 1024, 16));
    EXPECT_GE(heap.GetPoolCount(), 2);
    EXPECT_TRUE(heap.CheckIntegrity());

    // reallocation inside a pool and out of it keeps the contents
    memcpy(small, "pooled", 7);
    small = heap.Reallocate(small, 200, 16);
    EXPECT_STREQ((char*)small, "pooled");
    small = heap.Reallocate(small, 80 * 1024, 16);
    EXPECT_STREQ((char*)small, "pooled");
    EXPECT_EQ(heap.GetLargeAllocationCount(), 2);

    for (void* ptr : blocks)
        EXPECT_TRUE(heap.TryDeallocate(ptr));
    heap.Deallocate(small);
    heap.Deallocate(large);
    int local = 0;
    EXPECT_FALSE(heap.TryDeallocate(&local));
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_EQ(heap.GetPoolCount(), 0); // empty pools go back to the system
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetOverheadBytes(), 0u);
}

TEST(DynamicHeapAllocator, SplitLimitSeparatesPoolLists)
{
    HeapAllocator heap(64 * 1024, 256, true, 0, "ALLOC_TEST_SPLIT");
    void* small = heap.Allocate(64, 16);
    void* bigger = heap.Allocate(1024, 16);
    EXPECT_EQ(heap.GetPoolCount(), 2);
    heap.Deallocate(small);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    heap.Deallocate(bigger);
    EXPECT_EQ(heap.GetPoolCount(), 0);
}

namespace
{
// Stacks need the manager for their overflow (label TempJobAlloc).
struct StackFixture : testing::Test
{
    StackAllocator stack{64 * 1024, "ALLOC_TEST_STACK"};
    BaseAllocator* jobAllocator = GetMemoryManager().GetAllocatorForLabel(kMemTempJobAlloc);
};
}

TEST_F(StackFixture, LifoPopsAndOutOfOrderFrees)
{
    char* a = (char*)stack.Allocate(100, 16);
    char* b = (char*)stack.Allocate(200, 16);
    char* c = (char*)stack.Allocate(300, 64);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(stack.Contains(a) && stack.Contains(b) && stack.Contains(c));
    EXPECT_EQ((uintptr_t)c % 64, 0u);
    EXPECT_EQ(b, a + 112 + 16); // header of 16 before each allocation
    EXPECT_EQ(stack.GetPtrSize(b), 200u);
    EXPECT_EQ(stack.GetUsedBytes(), 600u);
    EXPECT_EQ(stack.GetOverheadBytes(), 48u);

    // second-last then last: both pop
    stack.Deallocate(b);
    EXPECT_EQ(stack.GetUsedBytes(), 400u);
    stack.Deallocate(c);
    char* d = (char*)stack.Allocate(10, 16);
    EXPECT_EQ(d, b); // the space of b and c is free again
    stack.Deallocate(d);
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetAllocationCount(), 0);
    EXPECT_FALSE(stack.Contains(a));
}

TEST_F(StackFixture, ReallocateInPlaceAndMoving)
{
    char* a = (char*)stack.Allocate(100, 16);
    char* b = (char*)stack.Allocate(100, 16);
    memcpy(b, "last", 5);
    EXPECT_EQ(stack.Reallocate(b, 5000, 16), b); // the last allocation grows in place
    EXPECT_EQ(stack.GetPtrSize(b), 5000u);
    EXPECT_EQ(stack.Reallocate(a, 50, 16), a); // shrinking stays in place
    memcpy(a, "first", 6);
    char* moved = (char*)stack.Reallocate(a, 400, 16); // not last and growing: moves
    EXPECT_NE(moved, a);
    EXPECT_STREQ(moved, "first");
    stack.Deallocate(moved);
    stack.Deallocate(b);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(StackFixture, OverflowGoesToTheJobAllocatorAndGrowsTheBlock)
{
    size_t jobUsedBefore = jobAllocator->GetUsedBytes();
    char* fits = (char*)stack.Allocate(1000, 16);
    char* big = (char*)stack.Allocate(100 * 1024, 16); // does not fit the 64 KB block
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(stack.InBlock(big));
    EXPECT_TRUE(stack.Contains(big));
    EXPECT_EQ(stack.GetOverflowBytes(), 100u * 1024);
    EXPECT_GT(jobAllocator->GetUsedBytes(), jobUsedBefore);

    // an overflow block grows through the job allocator
    memcpy(big, "overflow", 9);
    big = (char*)stack.Reallocate(big, 120 * 1024, 16);
    EXPECT_STREQ(big, "overflow");
    EXPECT_EQ(stack.GetOverflowBytes(), 120u * 1024);

    // nothing happens while blocks are live
    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), 64u * 1024);
    stack.Deallocate(big);
    stack.Deallocate(fits);
    EXPECT_EQ(stack.GetOverflowBytes(), 0u);
    EXPECT_EQ(stack.GetOverflowPeakBytes(), 120u * 1024);
    EXPECT_EQ(jobAllocator->GetUsedBytes(), jobUsedBefore);

    // 64 KB + 120 KB peak: 1, 2, 4 ... 262,144
    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), 262144u);
    EXPECT_EQ(stack.GetReservedBytes(), 262144u);
    EXPECT_EQ(stack.GetOverflowPeakBytes(), 0u);
    void* now = stack.Allocate(100 * 1024, 16);
    EXPECT_TRUE(stack.InBlock(now));
    stack.Deallocate(now);
}

TEST_F(StackFixture, ForeignPointerIsNotClaimed)
{
    alignas(16) char local[32] = {};
    EXPECT_FALSE(stack.Contains(local));
    EXPECT_FALSE(stack.TryDeallocate(local));
    EXPECT_TRUE(stack.TryDeallocate(nullptr));
}

TEST(TLSAllocator, SecondInstanceLogsAndStillWorks)
{
    LogCapture capture;
    TLSAllocator<StackAllocator> second("ALLOC_TEMP_THREAD_2");
    EXPECT_TRUE(capture.Contains("Only one instance of the TLS allocator is allowed because of TLS implementation"));
    EXPECT_EQ(capture.Entries()[0].mode, 1);
    // it forwards to this thread's stack like the first one
    void* ptr = second.Allocate(64, 16);
    ASSERT_NE(ptr, nullptr);
    EXPECT_TRUE(second.Contains(ptr));
    EXPECT_EQ(second.GetPtrSize(ptr), 64u);
    EXPECT_TRUE(second.TryDeallocate(ptr));
}

namespace
{
uint32_t MarkerOf(const void* ptr)
{
    uint32_t marker;
    memcpy(&marker, (const char*)ptr - 4, 4);
    return marker;
}
}

TEST(ThreadsafeLinearAllocator, HeaderBlocksAndOverflow)
{
    ThreadsafeLinearAllocator linear(4096, 2, "ALLOC_TEST_LINEAR");
    EXPECT_EQ(linear.GetBlockCount(), 1);
    EXPECT_EQ(linear.GetReservedBytes(), 4096u);

    void* a = linear.Allocate(100, 32);
    EXPECT_EQ((uintptr_t)a % 32, 0u);
    EXPECT_EQ(linear.GetPtrSize(a), 100u);
    EXPECT_EQ(MarkerOf(a), ThreadsafeLinearAllocator::kLiveMarker);
    EXPECT_EQ(linear.GetUsedBytes(), 100u + 32 + 15);
    EXPECT_TRUE(linear.Contains(a));

    // at least block size - 15 - alignment goes straight to label TempOverflow
    BaseAllocator* overflowAllocator = GetMemoryManager().GetAllocatorForLabel(kMemTempOverflow);
    int overflowBefore = overflowAllocator->GetAllocationCount();
    void* big = linear.Allocate(4096 - 15 - 16, 16);
    EXPECT_EQ(linear.GetOverflowCount(), 1);
    EXPECT_EQ(overflowAllocator->GetAllocationCount(), overflowBefore + 1);
    EXPECT_TRUE(linear.Contains(big));
    void* almost = linear.Allocate(4096 - 16 - 16 - 1, 16); // fits a fresh block
    EXPECT_EQ(linear.GetOverflowCount(), 1);
    EXPECT_EQ(linear.GetBlockCount(), 2);
    linear.Deallocate(big);
    EXPECT_EQ(linear.GetOverflowCount(), 0);
    EXPECT_EQ(overflowAllocator->GetAllocationCount(), overflowBefore);
    EXPECT_FALSE(linear.Contains(big));

    // both blocks busy and full: the next request overflows, the current block becomes none
    void* more = linear.Allocate(3000, 16);
    EXPECT_EQ(linear.GetCurrentBlockIndex(), -1);
    EXPECT_EQ(linear.GetOverflowCount(), 1);
    linear.Deallocate(more);

    // freeing the last allocation of a block makes it current again
    linear.Deallocate(almost);
    EXPECT_EQ(MarkerOf(almost), ThreadsafeLinearAllocator::kFreedMarker);
    EXPECT_EQ(linear.GetCurrentBlockIndex(), 1);
    void* reused = linear.Allocate(64, 16);
    EXPECT_EQ(linear.GetOverflowCount(), 0);

    // reallocation in place when it still fits its stored size
    EXPECT_EQ(linear.Reallocate(reused, 32, 16), reused);
    memcpy(reused, "linear", 7);
    void* grown = linear.Reallocate(reused, 256, 16);
    EXPECT_STREQ((char*)grown, "linear");
    linear.Deallocate(grown);
    linear.Deallocate(a);
    EXPECT_EQ(linear.GetUsedBytes(), 0u);
}

TEST(ThreadsafeLinearAllocator, ConcurrentAllocateAndFree)
{
    ThreadsafeLinearAllocator linear(16 * 1024, 4, "ALLOC_TEST_LINEAR_MT");
    std::atomic<int> faults{0};
    auto work = [&](int seed) {
        std::vector<std::pair<unsigned char*, size_t>> live;
        for (int i = 0; i < 3000; ++i)
        {
            size_t size = 16 + (size_t)((i * 37 + seed * 11) % 700);
            auto* ptr = (unsigned char*)linear.Allocate(size, 16);
            if (ptr == nullptr)
            {
                ++faults;
                continue;
            }
            memset(ptr, (unsigned char)seed, size);
            live.push_back({ptr, size});
            if (live.size() > 8)
            {
                auto [old, oldSize] = live.front();
                for (size_t k = 0; k < oldSize; ++k)
                    if (old[k] != (unsigned char)seed)
                    {
                        ++faults;
                        break;
                    }
                linear.Deallocate(old);
                live.erase(live.begin());
            }
        }
        for (auto& [ptr, size] : live)
            linear.Deallocate(ptr);
    };
    std::vector<std::thread> threads;
    for (int t = 1; t <= 4; ++t)
        threads.emplace_back(work, t);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(linear.GetUsedBytes(), 0u);
    EXPECT_EQ(linear.GetOverflowCount(), 0);
}

TEST(IphoneNewLabelAllocator, OwnershipIsExact)
{
    IphoneNewLabelAllocator allocator("IOS new_delete test");
    IphoneNewLabelAllocator other("IOS new_delete other");
    DefaultAllocator general("ALLOC_TEST_GENERAL");
    char* small = (char*)allocator.Allocate(40, 16);   // a pool slot
    char* large = (char*)allocator.Allocate(10000, 16); // a system block
    char* wide = (char*)allocator.Allocate(40, 256);    // a system block at a wider alignment
    char* foreign = (char*)other.Allocate(40, 16);
    char* generalBlock = (char*)general.Allocate(40, 16);
    ASSERT_TRUE(small && large && wide && foreign && generalBlock);
    EXPECT_EQ((uintptr_t)small % 16, 0u);
    EXPECT_EQ((uintptr_t)wide % 256, 0u);
    alignas(16) char local[16] = {};

    struct Case
    {
        const char* what;
        const void* ptr;
        bool claimed;
    };
    const Case cases[] = {
        {"pool block", small, true},
        {"system block", large, true},
        {"aligned system block", wide, true},
        {"inside a pool block", small + 16, false},
        {"inside a system block", large + 16, false},
        {"another new/delete allocator's block", foreign, false},
        {"the general allocator's block", generalBlock, false},
        {"stack memory", local, false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(allocator.Contains(c.ptr), c.claimed) << c.what;
        if (!c.claimed)
        {
            EXPECT_FALSE(allocator.TryDeallocate(const_cast<void*>(c.ptr))) << c.what;
        }
    }
    EXPECT_FALSE(general.Contains(small));
    EXPECT_GE(allocator.GetPtrSize(small), 40u);
    EXPECT_GE(allocator.GetPtrSize(large), 10000u);

    for (char* block : {small, large})
    {
        EXPECT_TRUE(allocator.TryDeallocate(block));
        EXPECT_FALSE(allocator.Contains(block));
        EXPECT_FALSE(allocator.TryDeallocate(block)); // a second free of the same block
    }
    memcpy(wide, "wide", 5);
    wide = (char*)allocator.Reallocate(wide, 1000, 256);
    EXPECT_STREQ(wide, "wide");
    EXPECT_EQ((uintptr_t)wide % 256, 0u);
    allocator.Deallocate(wide);
    EXPECT_FALSE(allocator.Contains(wide));
    other.Deallocate(foreign);
    general.Deallocate(generalBlock);
}

TEST(IphoneNewLabelAllocator, ReallocateKeepsTheContentsAcrossPoolClassesAndTheSystem)
{
    IphoneNewLabelAllocator allocator("IOS new_delete realloc");
    char* ptr = (char*)allocator.Allocate(24, 16);
    memcpy(ptr, "new block", 10);
    EXPECT_EQ(allocator.Reallocate(ptr, 30, 16), ptr); // same slot class
    for (size_t size : {200u, 4096u, 5000u, 100000u, 300u, 12u})
    {
        ptr = (char*)allocator.Reallocate(ptr, size, 16);
        ASSERT_NE(ptr, nullptr) << size;
        EXPECT_STREQ(ptr, "new block") << size;
        EXPECT_TRUE(allocator.Contains(ptr)) << size;
        EXPECT_GE(allocator.GetPtrSize(ptr), size);
    }
    char* wide = (char*)allocator.Reallocate(ptr, 64, 64);
    EXPECT_EQ((uintptr_t)wide % 64, 0u);
    EXPECT_STREQ(wide, "new block");
    allocator.Deallocate(wide);
    EXPECT_FALSE(allocator.Contains(wide));
}

TEST(IphoneNewLabelAllocator, BlocksFreedOnOtherThreadsAndAfterTheirMakerEnded)
{
    IphoneNewLabelAllocator allocator("IOS new_delete threads");
    constexpr int kBlocks = 2000;
    std::vector<unsigned char*> made;
    std::thread maker([&] {
        for (int i = 0; i < kBlocks; ++i)
        {
            size_t size = 1 + (size_t)(i * 37 % 600);
            auto* block = (unsigned char*)allocator.Allocate(size, 16);
            if (block != nullptr)
                memset(block, 0x3C, size);
            made.push_back(block);
        }
    });
    maker.join();
    // the maker has ended: its cached slots went back, its blocks stay live and are freed here
    std::set<unsigned char*> distinct(made.begin(), made.end());
    EXPECT_EQ(distinct.size(), (size_t)kBlocks);
    int faults = 0;
    for (int i = 0; i < kBlocks; ++i)
    {
        unsigned char* block = made[(size_t)i];
        size_t size = 1 + (size_t)(i * 37 % 600);
        if (block == nullptr || !allocator.Contains(block) || block[size - 1] != 0x3C || !allocator.TryDeallocate(block))
            ++faults;
    }
    EXPECT_EQ(faults, 0);
    for (unsigned char* block : made)
        EXPECT_FALSE(allocator.Contains(block));
}

// A worker that frees what another thread made (a job deleting the main thread's objects) keeps the
// freed slots in its own lists. When it goes idle with more than the pool's idle allowance there,
// they all go back, and the thread that makes such blocks is handed those very slots again instead
// of new ones; a worker that holds less keeps what it has.
TEST(IphoneNewLabelAllocator, SlotsFreedByAThreadThatGoesIdleAreHandedToTheThreadThatMakesThem)
{
    using namespace SmallBlockPool;
    IphoneNewLabelAllocator allocator("IOS new_delete idle");
    const size_t sizes[] = {1000, 2000, 4000};
    std::vector<void*> made;
    for (size_t size : sizes)
        for (int i = 0; i < 64; ++i)
            made.push_back(allocator.Allocate(size, 16));
    void* few[4];
    for (void*& block : few)
        block = allocator.Allocate(1000, 16);

    // What a thread's lists hold of these classes, read on that thread (into room reserved first:
    // allocating would take slots from the lists being read).
    const auto heldSlots = [&sizes] {
        std::vector<void*> held;
        held.reserve(1024);
        for (size_t size : sizes)
            for (char* slot = (char*)t_Thread.lists[ClassForSize(size)].head; slot != nullptr; slot = (char*)NextFree(slot))
                held.push_back(slot + kSlotHeader);
        return std::set<void*>(held.begin(), held.end());
    };
    std::set<void*> stranded;
    size_t heldAfterIdle = 1;
    std::atomic<int> stage{0};
    // The worker stays alive (a thread's end gives its slots back anyway) until this thread is done.
    std::thread worker([&] {
        for (void* block : made)
            allocator.Deallocate(block);
        stranded = heldSlots();
        GiveBackIdleCache();
        heldAfterIdle = heldSlots().size();
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    EXPECT_GT(stranded.size(), 0u);
    EXPECT_EQ(heldAfterIdle, 0u) << "of " << stranded.size() << " slots held going idle";

    // The slots come back to this thread before the pool cuts new ones.
    const std::set<void*> missing = SlotsNotHandedOutAgain(allocator, sizes, stranded);
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << stranded.size() << " slots stayed with the idle thread";
    stage = 2;
    worker.join();

    std::thread small([&] {
        for (void* block : few)
            allocator.Deallocate(block);
        const std::set<void*> held = heldSlots();
        GiveBackIdleCache();
        EXPECT_EQ(heldSlots(), held) << "a small cache is kept";
    });
    small.join();
}

TEST_F(StackFixture, PointersIntoTheBlockThatAreNoAllocationAreRefused)
{
    char* a = (char*)stack.Allocate(64, 16);
    char* b = (char*)stack.Allocate(64, 16);
    memset(a, 0xAB, 64);
    EXPECT_FALSE(stack.Contains(a + 16));
    EXPECT_FALSE(stack.TryDeallocate(a + 16));
    EXPECT_EQ(stack.GetAllocationCount(), 2);
    stack.Deallocate(a);
    EXPECT_FALSE(stack.Contains(a)); // freed already
    EXPECT_FALSE(stack.TryDeallocate(a));
    stack.Deallocate(b);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetUsedBytes(), 0u);
}

TEST(MemoryManagerBadFrees, InteriorPointersOfTemporaryBlocksAreLoggedNotFreed)
{
    LogCapture capture;
    char* temp = (char*)ZORVO_MALLOC(kMemTempAlloc, 256);
    char* job = (char*)ZORVO_MALLOC(kMemTempJobAlloc, 256);
    memset(temp, 0x5C, 256);
    memset(job, 0x5C, 256);
    ZORVO_FREE(kMemTempAlloc, temp + 32);
    ZORVO_FREE(kMemTempJobAlloc, job + 48);
    EXPECT_EQ(capture.Size(), 2u);
    EXPECT_TRUE(capture.ContainsSubstring("Freeing memory that no allocator owns"));
    BaseAllocator* jobAllocator = GetMemoryManager().GetAllocatorForLabel(kMemTempJobAlloc);
    EXPECT_GT(jobAllocator->GetUsedBytes(), 0u);
    ZORVO_FREE(kMemTempJobAlloc, job);
    ZORVO_FREE(kMemTempAlloc, temp);
    EXPECT_EQ(jobAllocator->GetUsedBytes(), 0u);
    EXPECT_EQ(capture.Size(), 2u);
}

TEST(DynamicHeapAllocator, PointerIntoAPoolThatIsNoBlockIsRefused)
{
    HeapAllocator heap(64 * 1024, 0, true, 0, "ALLOC_TEST_EXACT");
    char* block = (char*)heap.Allocate(256, 16);
    EXPECT_FALSE(heap.Contains(block + 32));
    EXPECT_FALSE(heap.TryDeallocate(block + 32));
    EXPECT_EQ(heap.Reallocate(block + 32, 512, 16), nullptr);
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_TRUE(heap.TryDeallocate(block));
    EXPECT_FALSE(heap.TryDeallocate(block)); // a second free of the same block
    EXPECT_EQ(heap.GetPoolCount(), 0);
}

TEST(DefaultAllocator, PoolBlocksAreClaimedOnlyByTheirOwnerAndOnlyAtTheirStart)
{
    DefaultAllocator first("ALLOC_TEST_FIRST");
    DefaultAllocator second("ALLOC_TEST_SECOND");
    char* a = (char*)first.Allocate(40, 16);
    char* b = (char*)second.Allocate(40, 16);
    ASSERT_TRUE(a && b);
    EXPECT_EQ((uintptr_t)a % 16, 0u);
    EXPECT_EQ(AlignedHeader::GetSize(a), 40u); // the header word sits before pool blocks too
    memset(a, 0xEE, 40);

    struct Case
    {
        const char* what;
        DefaultAllocator* asked;
        const void* ptr;
        bool claimed;
    };
    const Case cases[] = {
        {"own block", &first, a, true},
        {"other allocator's block", &first, b, false},
        {"inside the block", &first, a + 16, false},
        {"header word", &first, a - 8, false},
        {"unaligned", &first, a + 1, false},
        {"the other owner", &second, b, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.asked->Contains(c.ptr), c.claimed) << c.what;
    EXPECT_FALSE(first.TryDeallocate(b));
    EXPECT_FALSE(first.TryDeallocate(a + 16));
    EXPECT_EQ(second.GetAllocationCount(), 1);

    EXPECT_TRUE(first.TryDeallocate(a));
    EXPECT_FALSE(first.Contains(a));
    EXPECT_FALSE(first.TryDeallocate(a)); // a second free of the same block
    EXPECT_EQ(first.GetAllocationCount(), 0);
    EXPECT_EQ(first.GetUsedBytes(), 0u);
    second.Deallocate(b);
    EXPECT_EQ(second.GetAllocationCount(), 0);
}

TEST(DefaultAllocator, ReallocateAcrossPoolClassesAndToTheSystem)
{
    DefaultAllocator allocator("ALLOC_TEST_REALLOC");
    char* ptr = (char*)allocator.Allocate(24, 16);
    memcpy(ptr, "pool block", 11);
    // stays in its slot while it fits; moves to a bigger class and on to the system's blocks
    EXPECT_EQ(allocator.Reallocate(ptr, 30, 16), ptr);
    EXPECT_EQ(allocator.GetUsedBytes(), 30u);
    for (size_t size : {200u, 1000u, 4096u, 5000u, 100000u, 300u, 12u})
    {
        ptr = (char*)allocator.Reallocate(ptr, size, 16);
        ASSERT_NE(ptr, nullptr) << size;
        EXPECT_STREQ(ptr, "pool block") << size;
        EXPECT_TRUE(allocator.Contains(ptr)) << size;
        EXPECT_EQ(allocator.GetPtrSize(ptr), size);
        EXPECT_EQ(allocator.GetUsedBytes(), size);
        EXPECT_EQ(allocator.GetAllocationCount(), 1);
    }
    // a pool-sized request at a wider alignment comes from the system
    char* wide = (char*)allocator.Reallocate(ptr, 64, 64);
    EXPECT_EQ((uintptr_t)wide % 64, 0u);
    EXPECT_STREQ(wide, "pool block");
    EXPECT_EQ(allocator.GetPeakUsedBytes(), 100000u);
    allocator.Deallocate(wide);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetReservedBytes(), 0u);
}

TEST(DefaultAllocator, StatisticsStayExactPastTheFoldThresholdAndBeyondTheThreadSlots)
{
    // more allocators than there are per-thread statistics slots: the last ones count under a lock
    std::deque<DefaultAllocator> allocators;
    for (int i = 0; i < SmallBlockPool::kStatSlots + 4; ++i)
        allocators.emplace_back("ALLOC_TEST_MANY");
    for (DefaultAllocator& each : allocators)
    {
        DefaultAllocator* allocator = &each;
        std::vector<void*> blocks;
        size_t total = 0;
        for (size_t i = 0; i < 600; ++i) // well past the fold threshold
        {
            size_t size = 16 + (i * 7) % 400;
            blocks.push_back(allocator->Allocate(size, 16));
            total += size;
        }
        EXPECT_EQ(allocator->GetUsedBytes(), total);
        EXPECT_EQ(allocator->GetAllocationCount(), 600);
        EXPECT_EQ(allocator->GetPeakUsedBytes(), total);
        EXPECT_EQ(allocator->GetReservedBytes(), total + 600 * DefaultAllocator::kAllocationOverhead);
        for (void* block : blocks)
            allocator->Deallocate(block);
        EXPECT_EQ(allocator->GetUsedBytes(), 0u);
        EXPECT_EQ(allocator->GetAllocationCount(), 0);
        EXPECT_EQ(allocator->GetPeakUsedBytes(), total);
    }
}

TEST(DefaultAllocator, BlocksHandedBetweenThreads)
{
    DefaultAllocator allocator("ALLOC_TEST_THREADS");
    constexpr int kThreads = 4;
    constexpr int kBlocks = 3000;
    // each thread fills blocks that the next thread checks and frees, while all of them run
    std::vector<std::vector<unsigned char*>> made(kThreads);
    std::atomic<int> ready{0};
    std::atomic<int> faults{0};
    auto work = [&](int index) {
        for (int i = 0; i < kBlocks; ++i)
        {
            size_t size = 1 + (size_t)((i * 131 + index * 17) % 2000);
            auto* block = (unsigned char*)allocator.Allocate(size, 16);
            if (block == nullptr || !allocator.Contains(block))
            {
                ++faults;
                continue;
            }
            memset(block, index + 1, size);
            made[index].push_back(block);
        }
        ready.fetch_add(1);
        while (ready.load() < kThreads)
            std::this_thread::yield();
        for (unsigned char* block : made[(index + 1) % kThreads])
        {
            size_t size = allocator.GetPtrSize(block);
            for (size_t k = 0; k < size; ++k)
                if (block[k] != (unsigned char)((index + 1) % kThreads + 1))
                {
                    ++faults;
                    break;
                }
            if (!allocator.TryDeallocate(block))
                ++faults;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(work, t);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(faults.load(), 0);
    // the threads are gone: their figures were folded in when they ended
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_GT(allocator.GetPeakUsedBytes(), 0u);
}

TEST(DefaultAllocator, SlotsGivenBackInWholeBatchesAreHandedOutAgainExactlyOnce)
{
    // A thread that frees many blocks gives its surplus back in whole batches; refills take whole
    // batches, and an allocator without per-thread figures takes single slots (breaking a batch).
    // While all of them are live, no slot may be handed out twice.
    DefaultAllocator cached("ALLOC_TEST_BATCH");
    std::deque<DefaultAllocator> others;
    for (int i = 0; i < SmallBlockPool::kStatSlots; ++i)
        others.emplace_back("ALLOC_TEST_BATCH_SLOTLESS"); // the last has no slot of its own
    DefaultAllocator& slotless = others.back();
    constexpr size_t kSize = 3000; // a class with small batches, so that many of them move
    constexpr int kBlocks = 400;
    std::thread freer([&] {
        std::vector<void*> blocks;
        for (int i = 0; i < kBlocks; ++i)
            blocks.push_back(cached.Allocate(kSize, 16));
        for (void* block : blocks)
            cached.Deallocate(block);
    });
    freer.join();

    std::vector<std::pair<unsigned char*, DefaultAllocator*>> live;
    std::thread taker([&] {
        for (int i = 0; i < kBlocks; ++i)
            live.emplace_back((unsigned char*)cached.Allocate(kSize, 16), &cached);
    });
    taker.join();
    for (int i = 0; i < kBlocks / 2; ++i)
    {
        live.emplace_back((unsigned char*)slotless.Allocate(kSize, 16), &slotless);
        live.emplace_back((unsigned char*)cached.Allocate(kSize, 16), &cached);
    }
    std::set<unsigned char*> distinct;
    for (size_t i = 0; i < live.size(); ++i)
    {
        auto [block, owner] = live[i];
        ASSERT_NE(block, nullptr) << i;
        EXPECT_TRUE(owner->Contains(block)) << i;
        EXPECT_FALSE((owner == &cached ? (DefaultAllocator*)&slotless : &cached)->Contains(block)) << i;
        distinct.insert(block);
        memset(block, (int)(i % 251), kSize);
    }
    EXPECT_EQ(distinct.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i)
    {
        unsigned char* block = live[i].first;
        EXPECT_TRUE(block[0] == i % 251 && block[kSize - 1] == i % 251) << i;
    }
    EXPECT_EQ(cached.GetAllocationCount(), kBlocks + kBlocks / 2);
    EXPECT_EQ(slotless.GetAllocationCount(), kBlocks / 2);
    EXPECT_EQ(slotless.GetUsedBytes(), kSize * (kBlocks / 2));
    for (auto [block, owner] : live)
        EXPECT_TRUE(owner->TryDeallocate(block));
    EXPECT_EQ(cached.GetAllocationCount(), 0);
    EXPECT_EQ(slotless.GetAllocationCount(), 0);
    EXPECT_EQ(cached.GetUsedBytes(), 0u);
}

TEST(DefaultAllocator, BlocksOfAnEndedThreadStayCountedAndFreeElsewhere)
{
    DefaultAllocator allocator("ALLOC_TEST_ENDED");
    std::vector<void*> blocks;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            blocks.push_back(allocator.Allocate(100, 16));
    });
    worker.join();
    EXPECT_EQ(allocator.GetAllocationCount(), 100);
    EXPECT_EQ(allocator.GetUsedBytes(), 10000u);
    EXPECT_EQ(allocator.GetPeakUsedBytes(), 10000u);
    for (void* block : blocks)
        EXPECT_TRUE(allocator.TryDeallocate(block));
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    // the ended thread's cached slots went back: new blocks reuse them
    void* again = allocator.Allocate(100, 16);
    EXPECT_TRUE(allocator.Contains(again));
    allocator.Deallocate(again);
}

TEST(DefaultAllocator, PeakCoversBlocksHeldOnSeveralThreadsAtOnce)
{
    DefaultAllocator allocator("ALLOC_TEST_PEAK");
    // each thread holds 10,000 bytes while the other does too, then frees them: 20,000 at the peak
    std::atomic<int> holding{0};
    std::atomic<int> released{0};
    auto work = [&] {
        std::vector<void*> blocks;
        for (int i = 0; i < 100; ++i)
            blocks.push_back(allocator.Allocate(100, 16));
        holding.fetch_add(1);
        while (holding.load() < 2)
            std::this_thread::yield();
        for (void* block : blocks)
            allocator.Deallocate(block);
        released.fetch_add(1);
    };
    std::thread first(work);
    std::thread second(work);
    while (released.load() < 2)
        std::this_thread::yield();
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(allocator.GetPeakUsedBytes(), 20000u); // read while both threads still live
    first.join();
    second.join();
    EXPECT_EQ(allocator.GetPeakUsedBytes(), 20000u);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
}

#if defined(SMALL_BLOCK_POOL_ASAN)
TEST(DefaultAllocatorDeathTest, WritesPastAPoolBlockOrIntoAFreedOneAreReported)
{
    DefaultAllocator allocator("ALLOC_TEST_POISON");
    char* block = (char*)allocator.Allocate(20, 16);
    block[19] = 1;
    EXPECT_DEATH(block[20] = 1, "use-after-poison");
    allocator.Deallocate(block);
    EXPECT_DEATH(block[0] = 1, "use-after-poison");
}
#endif
