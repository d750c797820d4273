#pragma once
// Size-classed blocks for the general allocators, served from one address range that the process
// reserves for them, with a cache of free blocks per thread.
//
// Every block sits in a slot of its class: a 64 KB span holds slots of one size only. A slot starts
// with a 64-bit tag word and the aligned header word (size << 1), the payload follows 16 bytes in:
//   slot + 0   tag: the owner's live tag while handed out, the free-list link while free
//   slot + 8   header word: size << 1 (the aligned header without a gap)
//   slot + 16  the pointer handed out
// Whether a pointer is a live block of a given allocator is answered exactly, without a lock and
// without touching anything outside the pool: it must lie in the reserved range, in a span that
// holds slots, exactly at a slot's payload, and the slot's tag must be that allocator's live tag.
//
// The per-thread record also carries the allocators' running statistics, so that allocating and
// freeing touch no shared cache line; readers add up the threads' figures under one lock. Used
// bytes and the allocation count are exact when read. The peak is exact while one thread uses an
// allocator; it is never below the true peak, and with several threads allocating from the same
// allocator at once it may read up to kFoldBytes per other such thread above it (each thread's
// highest pending figure enters the peak before that thread's figures are folded in).
#include <atomic>
#include <cstddef>
#include <cstdint>

// AddressSanitizer is on: GCC says so with __SANITIZE_ADDRESS__, Clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define SMALL_BLOCK_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SMALL_BLOCK_POOL_ASAN 1
#endif
#endif

namespace SmallBlockPool
{
constexpr size_t kSpanSize = 64 * 1024;
constexpr int kSpanShift = 16;
constexpr size_t kSlotHeader = 16;
// Largest payload served from the pool; larger requests go to the system allocator.
constexpr size_t kMaxBlockSize = 4096;
constexpr int kClassCount = 37; // class 0 is "no class"
// Running statistics are kept per thread for this many allocators at once; others count under a lock.
constexpr int kStatSlots = 16;
// A thread's pending figures are folded into the shared ones when they move this far.
constexpr int64_t kFoldBytes = 64 * 1024;

// Live tags carry this in their high half: no free-list link (a user-space address) can equal it.
constexpr uint64_t kLiveTagHigh = 0xA11C0DE5ull << 32;
inline uint64_t LiveTag(uint32_t owner) { return kLiveTagHigh | owner; }

struct ClassInfo
{
    uint32_t slotSize;
    uint32_t reciprocal; // ceil(2^32 / slotSize): exact for the slot multiples of one span
    uint32_t batch;      // slots moved between a thread and the central list at a time
    uint32_t limit;      // a thread keeps at most this many free slots of the class
};

// Payloads: 16 to 256 in steps of 16 (classes 1-16), 320 to 1,024 in steps of 64 (17-28), then
// 1,280, 1,536, 1,792, 2,048, 2,560, 3,072, 3,584 and 4,096 (29-36).
constexpr size_t PayloadOfClass(int cls)
{
    if (cls <= 16)
        return (size_t)cls * 16;
    if (cls <= 28)
        return 256 + (size_t)(cls - 16) * 64;
    constexpr size_t kLarge[8] = {1280, 1536, 1792, 2048, 2560, 3072, 3584, 4096};
    return kLarge[cls - 29];
}

struct ClassTables
{
    ClassInfo classes[kClassCount];
    uint8_t bySmallSize[65]; // indexed by (size + 15) / 16, sizes up to 1,024
    uint8_t byLargeSize[17]; // indexed by (size + 255) / 256, sizes up to 4,096
};

constexpr ClassTables MakeClassTables()
{
    ClassTables tables{};
    for (int cls = 1; cls < kClassCount; ++cls)
    {
        uint32_t slot = (uint32_t)(PayloadOfClass(cls) + kSlotHeader);
        uint32_t batch = 16384 / slot;
        batch = batch < 4 ? 4 : batch > 64 ? 64 : batch;
        tables.classes[cls] = ClassInfo{slot, (uint32_t)(((uint64_t(1) << 32) + slot - 1) / slot), batch, batch * 2};
    }
    for (int cls = kClassCount - 1; cls >= 1; --cls)
    {
        size_t payload = PayloadOfClass(cls);
        for (size_t i = 0; i <= 64; ++i)
            if (i * 16 <= payload)
                tables.bySmallSize[i] = (uint8_t)cls;
        for (size_t i = 0; i <= 16; ++i)
            if (i * 256 <= payload)
                tables.byLargeSize[i] = (uint8_t)cls;
    }
    return tables;
}

inline constexpr ClassTables g_Tables = MakeClassTables();
inline constexpr const ClassInfo* g_Classes = g_Tables.classes;

inline int ClassForSize(size_t size)
{
    return size <= 1024 ? g_Tables.bySmallSize[(size + 15) >> 4] : g_Tables.byLargeSize[(size + 255) >> 8];
}

struct FreeList
{
    void* head;
    uint32_t count;
    uint32_t unused;
};

// One allocator's figures on one thread. Only the thread writes them; readers load them atomically.
struct StatSlot
{
    std::atomic<uint32_t> owner; // allocator identifier the figures belong to; 0: none
    std::atomic<int64_t> bytes;  // net bytes since the last fold
    std::atomic<int64_t> count;  // net allocations since the last fold
    std::atomic<int64_t> high;   // highest value of bytes since the last fold
};

enum ThreadState : uint32_t
{
    kThreadNew = 0,
    kThreadRegistered = 1,
    kThreadGone = 2, // past the thread's exit hook: caches and per-thread figures are no longer used
};

struct ThreadRecord
{
    FreeList lists[kClassCount];
    StatSlot stats[kStatSlots + 1]; // the last slot never has an owner: allocators without a slot use it
    ThreadRecord* prev;
    ThreadRecord* next;
    uint32_t state;
};

extern thread_local constinit ThreadRecord t_Thread;

// Most the pool reserves: 64 GB of address space (nothing of it is used until needed).
constexpr size_t kMaxReserve = size_t(64) << 30;
constexpr size_t kMaxSpans = kMaxReserve / kSpanSize;

// The reserved range; size 0 until the pool exists (or when no range could be reserved).
extern std::atomic<uintptr_t> g_Base;
extern std::atomic<uintptr_t> g_Size;
// Class of each span of the range (0: no slots yet).
extern std::atomic<uint8_t> g_SpanClass[kMaxSpans];

// Whether the pointer lies in the pool's range at all (it may still be no block).
inline bool InRange(const void* ptr)
{
    return (uintptr_t)ptr - g_Base.load(std::memory_order_relaxed) < g_Size.load(std::memory_order_relaxed);
}

// The slot whose payload ptr is, with its class; null when ptr is no slot payload of the pool.
inline char* SlotOf(const void* ptr, unsigned& cls)
{
    uintptr_t rel = (uintptr_t)ptr - g_Base.load(std::memory_order_relaxed);
    if (rel >= g_Size.load(std::memory_order_relaxed))
        return nullptr;
    cls = g_SpanClass[rel >> kSpanShift].load(std::memory_order_relaxed);
    uint32_t inSpan = (uint32_t)(rel & (kSpanSize - 1));
    if (cls == 0 || inSpan < kSlotHeader)
        return nullptr;
    uint32_t offset = inSpan - (uint32_t)kSlotHeader;
    const ClassInfo& info = g_Classes[cls];
    uint32_t index = (uint32_t)(((uint64_t)offset * info.reciprocal) >> 32);
    if (index * info.slotSize != offset)
        return nullptr;
    return (char*)ptr - kSlotHeader;
}

// The tag word is read by any thread that asks about a block; links and tags go through it atomically.
inline uint64_t LoadTag(const char* slot) { return __atomic_load_n((const uint64_t*)slot, __ATOMIC_RELAXED); }
inline void StoreTag(char* slot, uint64_t tag) { __atomic_store_n((uint64_t*)slot, tag, __ATOMIC_RELAXED); }
inline void* NextFree(const char* slot) { return (void*)(uintptr_t)LoadTag(slot); }
inline void SetNextFree(char* slot, const void* next) { StoreTag(slot, (uint64_t)(uintptr_t)next); }

// The header word of a handed-out slot: the size shifted left by one (no alignment gap).
inline void WriteHeaderWord(char* slot, size_t size)
{
    uint64_t word = (uint64_t)size << 1;
    __builtin_memcpy(slot + 8, &word, 8);
}
inline size_t PayloadOf(int cls) { return g_Classes[cls].slotSize - kSlotHeader; }

// Under AddressSanitizer a free slot's payload is unaddressable, and so are a live block's bytes
// past its size.
#if defined(SMALL_BLOCK_POOL_ASAN)
extern "C" void __asan_poison_memory_region(void const volatile* addr, size_t size);
extern "C" void __asan_unpoison_memory_region(void const volatile* addr, size_t size);
inline void MarkFree(char* slot, int cls) { __asan_poison_memory_region(slot + kSlotHeader, g_Classes[cls].slotSize - kSlotHeader); }
inline void MarkLive(char* slot, int cls, size_t size)
{
    __asan_poison_memory_region(slot + kSlotHeader, g_Classes[cls].slotSize - kSlotHeader);
    __asan_unpoison_memory_region(slot + kSlotHeader, size);
}
#else
inline void MarkFree(char*, int) {}
inline void MarkLive(char*, int, size_t) {}
#endif

// A free slot of the class handed out as a live block of the owner: answers the payload.
inline void* HandOut(char* slot, int cls, uint32_t owner, size_t size)
{
    StoreTag(slot, LiveTag(owner));
    WriteHeaderWord(slot, size);
    MarkLive(slot, cls, size);
    return slot + kSlotHeader;
}

// Slow paths.
// Fills the calling thread's empty list of the class from the central list; false when the pool
// cannot grow.
bool Refill(ThreadRecord& thread, int cls);
// Returns a batch of the thread's free slots of the class to the central list.
void Drain(ThreadRecord& thread, int cls);
// The calling thread is about to wait for work: when its lists hold more than kIdleCacheBytes of
// free slots, all of them go back to the central lists, where any thread takes them before new
// slots are cut. Slots freed by a thread that rarely allocates their class (a worker deleting what
// the main thread made) would otherwise wait in its lists, and the pool grow for the threads that
// allocate them.
constexpr size_t kIdleCacheBytes = 32 * 1024;
void GiveBackIdleCache();
// Without a thread cache (a thread past its exit hook): one slot, or one slot back.
void* TakeCentral(int cls);
void GiveCentral(int cls, void* slot);

// Statistics. Shared figures of one allocator (the folded part); guarded by the statistics lock.
struct SharedStats
{
    int64_t bytes;
    int64_t count;
    int64_t peak;
};

// Takes a per-thread statistics slot for an allocator (kStatSlots when none is free) and gives it
// back. `shared` is where the allocator's folded figures live while it has the slot.
int AcquireStatSlot(uint32_t owner, SharedStats* shared);
void ReleaseStatSlot(int slot);

// Registers the calling thread so that it keeps its own cache of free slots (drained when it ends).
// False once the thread is past its exit hook: it must use the central lists.
bool RegisterThread(ThreadRecord& thread);
// Binds the calling thread's statistics slot to the owner (registering the thread first). False when
// this thread can no longer keep per-thread figures (it is past its exit hook) or slot is kStatSlots.
bool ClaimStatSlot(ThreadRecord& thread, int slot, uint32_t owner);
// Folds the thread's pending figures of the slot into the shared ones.
void Fold(ThreadRecord& thread, int slot);
// Adds to the shared figures directly (no per-thread figures on this thread).
void AddShared(int slot, uint32_t owner, SharedStats& shared, int64_t bytes, int64_t count);

struct StatsSnapshot
{
    int64_t bytes;
    int64_t count;
    int64_t peak;
};
// Shared plus every thread's pending figures of the slot (owner must match).
StatsSnapshot ReadStats(int slot, uint32_t owner, SharedStats& shared);
}
