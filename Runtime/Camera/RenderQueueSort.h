#pragma once
// Render-queue sort orders and the parallel introsort that hands large partitions to worker jobs.
// The calling thread sorts; partitions of 32 or more may go to at most four jobs; a clean-up job
// waits for every claimed slot before it frees the sort state, and its fence is what the render path
// waits on before it reads the sorted records.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Threads/JobQueue.h"

namespace Quillon
{
class Pass;
}

// One accepted pass of a queue entry: bits 0-7 the pass index, 8-15 the pass type, bit 24 the
// entry's first accepted pass (bit 16 in the vertex-lit packing), bit 25 two or more accepted passes.
struct RenderPassSortRecord
{
    Quillon::Pass* pass;
    int32_t entryIndex;
    uint32_t packed;
};

enum
{
    kForwardFirstPassBit = 1u << 24,
    kForwardMultiPassBit = 1u << 25,
    kVertexLitFirstPassBit = 1u << 16,
};

inline uint32_t DistanceBucket(float distance)
{
    uint32_t bits;
    std::memcpy(&bits, &distance, 4);
    return bits >> 24;
}

// The five orders; each answers whether a sorts before b.
struct ForwardOpaqueOrder
{
    const RenderQueueEntry* entries;
    bool bucketing;
    bool vertexLit = false;
    bool operator()(const RenderPassSortRecord& ra, const RenderPassSortRecord& rb) const;
};

struct ForwardTransparentOrder
{
    const RenderQueueEntry* entries;
    bool bucketing;
    bool vertexLit = false;
    bool operator()(const RenderPassSortRecord& ra, const RenderPassSortRecord& rb) const;
};

// The deferred paths' order over the entries themselves; legacy adds the renderer sort value.
bool CompareRenderQueueEntries(bool distanceSort, bool legacy, const RenderQueueEntry& a, const RenderQueueEntry& b);
struct RenderQueueEntryOrder
{
    bool distanceSort;
    bool legacy;
    bool operator()(const RenderQueueEntry& a, const RenderQueueEntry& b) const
    {
        return CompareRenderQueueEntries(distanceSort, legacy, a, b);
    }
};

// min(4, max(0, floor(log2 n) - 5)): no job below 64 items.
int ComputeSortJobLimit(size_t count);

namespace RenderSortDetail
{
constexpr int kInsertionThreshold = 31;
constexpr int kMaxSlots = 4;

template<class T, class Less>
void InsertionSort(T* first, T* end, const Less& less)
{
    for (T* i = first + 1; i < end; ++i)
    {
        T value = *i;
        T* j = i;
        while (j > first && less(value, *(j - 1)))
        {
            *j = *(j - 1);
            --j;
        }
        *j = value;
    }
}

template<class T, class Less>
void SiftDown(T* first, ptrdiff_t start, ptrdiff_t count, const Less& less)
{
    ptrdiff_t root = start;
    for (;;)
    {
        ptrdiff_t child = root * 2 + 1;
        if (child >= count)
            return;
        if (child + 1 < count && less(first[child], first[child + 1]))
            ++child;
        if (!less(first[root], first[child]))
            return;
        std::swap(first[root], first[child]);
        root = child;
    }
}

template<class T, class Less>
void HeapSort(T* first, T* end, const Less& less)
{
    const ptrdiff_t count = end - first;
    for (ptrdiff_t start = (count - 2) / 2; start >= 0; --start)
        SiftDown(first, start, count, less);
    for (ptrdiff_t last = count - 1; last > 0; --last)
    {
        std::swap(first[0], first[last]);
        SiftDown(first, 0, last, less);
    }
}

template<class T, class Less>
void Order3(T* a, T* b, T* c, const Less& less)
{
    if (less(*b, *a))
        std::swap(*a, *b);
    if (less(*c, *b))
    {
        std::swap(*b, *c);
        if (less(*b, *a))
            std::swap(*a, *b);
    }
}

template<class T, class Less>
struct SortState;

template<class T, class Less>
struct SortSlot
{
    SortState<T, Less>* state;
    T* first;
    T* end;
    ptrdiff_t budget;
    JobFence fence;
    std::atomic<bool> scheduled{false};
};

template<class T, class Less>
struct SortState
{
    SortState(const Less& order, int jobLimit) : less(order), limit(jobLimit) {}
    void Reset(const Less& order, int jobLimit)
    {
        less = order;
        limit = jobLimit;
        counter.store(-1);
        for (SortSlot<T, Less>& slot : slots)
        {
            slot.scheduled.store(false);
            slot.fence.Clear();
        }
    }
    Less less;
    int limit;
    std::atomic<int> counter{-1};
    SortSlot<T, Less> slots[kMaxSlots];
};

// One spare state per sort kind, so that a steady frame allocates nothing once warm.
template<class T, class Less>
std::atomic<SortState<T, Less>*>& SpareSortState()
{
    static std::atomic<SortState<T, Less>*> spare{nullptr};
    return spare;
}

template<class T, class Less>
SortState<T, Less>* AcquireSortState(const Less& less, int limit)
{
    SortState<T, Less>* state = SpareSortState<T, Less>().exchange(nullptr);
    if (state == nullptr)
        return new SortState<T, Less>(less, limit);
    state->Reset(less, limit);
    return state;
}

template<class T, class Less>
void RecycleSortState(SortState<T, Less>* state)
{
    SortState<T, Less>* expected = nullptr;
    if (!SpareSortState<T, Less>().compare_exchange_strong(expected, state))
        delete state;
}

template<class T, class Less>
void SortRange(SortState<T, Less>* state, T* first, T* end, ptrdiff_t budget);

template<class T, class Less>
void SortSlotJob(void* userData)
{
    SortSlot<T, Less>& slot = *static_cast<SortSlot<T, Less>*>(userData);
    SortRange(slot.state, slot.first, slot.end, slot.budget);
}

// Claims a slot and hands the range to a job; false when every slot is taken.
template<class T, class Less>
bool HandToJob(SortState<T, Less>* state, T* first, T* end)
{
    if (state == nullptr || state->limit == 0)
        return false;
    const int index = state->counter.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (index >= state->limit)
    {
        state->counter.store(state->limit, std::memory_order_release);
        return false;
    }
    SortSlot<T, Less>& slot = state->slots[index];
    slot.state = state;
    slot.first = first;
    slot.end = end;
    slot.budget = end - first;
    ScheduleJobNoExplicitDependency(slot.fence, &SortSlotJob<T, Less>, &slot, kJobScheduleNoImplicitDependency);
    slot.scheduled.store(true, std::memory_order_release);
    return true;
}

template<class T, class Less>
void SortRange(SortState<T, Less>* state, T* first, T* end, ptrdiff_t budget)
{
    const Less& less = state->less;
    while (end - first > kInsertionThreshold && budget >= 1)
    {
        const ptrdiff_t m = end - first - 1;
        T* middle = first + m / 2;
        T* last = first + m;
        if (m > 64)
        {
            const ptrdiff_t s = m / 8;
            Order3(first, first + s, first + 2 * s, less);
            Order3(middle - s, middle, middle + s, less);
            Order3(last - 2 * s, last - s, last, less);
            Order3(first + s, middle, last - s, less);
        }
        else
            Order3(first, middle, last, less);
        std::swap(*middle, *last);
        const T pivot = *last;
        T* left = first;
        T* right = last - 1;
        for (;;)
        {
            while (left < last && less(*left, pivot))
                ++left;
            while (right > first && less(pivot, *right))
                --right;
            if (left >= right)
                break;
            std::swap(*left, *right);
            ++left;
            --right;
        }
        std::swap(*left, *last);
        budget = budget / 4 + budget / 2;
        T* leftEnd = left;
        T* rightFirst = left + 1;
        // The smaller side goes elsewhere; the loop continues with the larger.
        const bool leftSmaller = (leftEnd - first) < (end - rightFirst);
        T* smallFirst = leftSmaller ? first : rightFirst;
        T* smallEnd = leftSmaller ? leftEnd : end;
        if (smallEnd - smallFirst > kInsertionThreshold)
        {
            if (!HandToJob(state, smallFirst, smallEnd))
                SortRange(state, smallFirst, smallEnd, smallEnd - smallFirst);
        }
        else if (smallEnd - smallFirst > 1)
            InsertionSort(smallFirst, smallEnd, less);
        if (leftSmaller)
            first = rightFirst;
        else
            end = leftEnd;
    }
    if (end - first > kInsertionThreshold)
        HeapSort(first, end, less);
    else if (end - first > 1)
        InsertionSort(first, end, less);
}

// Waits for every claimed slot, in order, re-reading the claim count after each wait (a job may
// claim more while it runs), then frees the state.
template<class T, class Less>
void SortCleanupJob(void* userData)
{
    SortState<T, Less>* state = static_cast<SortState<T, Less>*>(userData);
    for (int i = 0;; ++i)
    {
        const int claimed = std::min(state->counter.load(std::memory_order_acquire) + 1, state->limit);
        if (i >= claimed)
            break;
        while (!state->slots[i].scheduled.load(std::memory_order_acquire))
            std::this_thread::yield();
        CompleteJob(state->slots[i].fence);
    }
    RecycleSortState(state);
}
} // namespace RenderSortDetail

// Sorts [first, first + count). With jobs, returns with the clean-up job scheduled in `done`; the
// caller completes it before reading. Without a job queue (or for fewer than 64 items) the sort is
// finished on return and `done` stays empty.
template<class T, class Less>
void SortParallel(T* first, size_t count, const Less& less, JobFence& done)
{
    using namespace RenderSortDetail;
    done.Clear();
    if (count < 2)
        return;
    const int limit = JobQueueExists() ? ComputeSortJobLimit(count) : 0;
    if (limit == 0)
    {
        SortState<T, Less> local(less, 0);
        SortRange(&local, first, first + count, ptrdiff_t(count));
        return;
    }
    SortState<T, Less>* state = AcquireSortState<T, Less>(less, limit);
    SortRange(state, first, first + count, ptrdiff_t(count));
    if (state->counter.load() < 0)
    {
        RecycleSortState(state);
        return;
    }
    ScheduleJobNoExplicitDependency(done, &SortCleanupJob<T, Less>, state, kJobScheduleNoImplicitDependency);
}

// Sorts on the calling thread only.
template<class T, class Less>
void SortSerial(T* first, size_t count, const Less& less)
{
    using namespace RenderSortDetail;
    if (count < 2)
        return;
    SortState<T, Less> state(less, 0);
    SortRange(&state, first, first + count, ptrdiff_t(count));
}
