#include "Runtime/Memory/SmallBlockPool.h"

#include <sys/mman.h>

#include "Runtime/Memory/SpinLock.h"

#if defined(SMALL_BLOCK_POOL_ASAN)
extern "C" void __lsan_register_root_region(const void* p, size_t size);
#endif

namespace SmallBlockPool
{
thread_local constinit ThreadRecord t_Thread{};

std::atomic<uintptr_t> g_Base{0};
std::atomic<uintptr_t> g_Size{0};
std::atomic<uint8_t> g_SpanClass[kMaxSpans];

namespace
{
// Address space is taken in one piece at first use; when the system refuses that much, a half as
// large piece is tried, down to this.
constexpr size_t kMinReserve = size_t(64) << 20;
// Spans are made accessible this much at a time.
constexpr size_t kCommitStep = size_t(2) << 20;

// The range: reserved once, spans handed out from its start in order and never returned (a span
// keeps its class; its free slots go back to the central list and are reused).
AllocatorLock g_SpanLock;
bool g_ReserveTried = false;
uintptr_t g_NextSpan = 0;
uintptr_t g_Committed = 0;

struct alignas(64) Central
{
    AllocatorLock lock;
    void* head = nullptr;    // loose free slots of the class, linked through their tag words
    void* batches = nullptr; // whole batches that threads gave back, see below
    char* bump = nullptr;    // the part of the newest span not yet cut into slots
    char* bumpEnd = nullptr;
};

// A batch is a list of exactly the class's batch size of free slots, linked through their tag
// words and ending in null, as a thread drained it. Batches are stacked through the header word of
// their first slot (unused while a slot is free), so that a thread takes or gives one without
// walking its slots: those are cold by the time another refill wants them.
inline void* NextBatch(const char* first)
{
    return (void*)(uintptr_t)__atomic_load_n((const uint64_t*)(first + 8), __ATOMIC_RELAXED);
}
inline void SetNextBatch(char* first, const void* next)
{
    __atomic_store_n((uint64_t*)(first + 8), (uint64_t)(uintptr_t)next, __ATOMIC_RELAXED);
}
inline void* PopBatch(Central& central)
{
    char* first = (char*)central.batches;
    if (first != nullptr)
        central.batches = NextBatch(first);
    return first;
}
Central g_Central[kClassCount];

void ReserveLocked()
{
    g_ReserveTried = true;
    for (size_t size = kMaxReserve; size >= kMinReserve; size /= 2)
    {
        void* base = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED)
            continue;
#if defined(SMALL_BLOCK_POOL_ASAN)
        // Blocks in the pool may hold the only pointers to the sanitizer's own heap blocks: the leak
        // check must look through the accessible part of the range.
        __lsan_register_root_region(base, size);
#endif
        g_Base.store((uintptr_t)base, std::memory_order_relaxed);
        g_Size.store(size, std::memory_order_release);
        return;
    }
}

// A fresh span for the class, or null when the range is used up. Called under the class's lock.
char* NewSpan(int cls)
{
    AllocatorLock::AutoLock lock(g_SpanLock);
    if (!g_ReserveTried)
        ReserveLocked();
    uintptr_t base = g_Base.load(std::memory_order_relaxed);
    uintptr_t size = g_Size.load(std::memory_order_relaxed);
    if (g_NextSpan + kSpanSize > size)
        return nullptr;
    if (g_NextSpan + kSpanSize > g_Committed)
    {
        size_t step = size - g_Committed < kCommitStep ? size - g_Committed : kCommitStep;
        if (mprotect((void*)(base + g_Committed), step, PROT_READ | PROT_WRITE) != 0)
            return nullptr;
        g_Committed += step;
    }
    char* span = (char*)(base + g_NextSpan);
    g_SpanClass[g_NextSpan >> kSpanShift].store((uint8_t)cls, std::memory_order_relaxed);
    g_NextSpan += kSpanSize;
    return span;
}

// Up to `want` free slots of the class as a list; answers how many. Called under the class's lock.
uint32_t TakeLocked(Central& central, int cls, uint32_t want, void*& list)
{
    const ClassInfo& info = g_Classes[cls];
    uint32_t taken = 0;
    void* head = central.head;
    char* last = nullptr;
    for (char* node = (char*)head; node != nullptr && taken < want; node = (char*)NextFree(node))
    {
        last = node;
        ++taken;
    }
    if (last != nullptr)
    {
        central.head = NextFree(last);
        SetNextFree(last, nullptr);
    }
    else
        head = nullptr;
    // not enough free slots: cut new ones
    while (taken < want)
    {
        if (central.bump == nullptr || central.bump + info.slotSize > central.bumpEnd)
        {
            char* span = NewSpan(cls);
            if (span == nullptr)
                break;
            central.bump = span;
            central.bumpEnd = span + (kSpanSize / info.slotSize) * info.slotSize;
        }
        char* slot = central.bump;
        central.bump += info.slotSize;
        MarkFree(slot, cls);
        SetNextFree(slot, head);
        head = slot;
        ++taken;
    }
    list = head;
    return taken;
}
}

bool Refill(ThreadRecord& thread, int cls)
{
    Central& central = g_Central[cls];
    void* list;
    uint32_t taken;
    {
        AllocatorLock::AutoLock lock(central.lock);
        list = PopBatch(central);
        taken = g_Classes[cls].batch;
        if (list == nullptr)
            taken = TakeLocked(central, cls, taken, list);
    }
    if (taken == 0)
        return false;
    // the caller found the thread's list empty
    thread.lists[cls].head = list;
    thread.lists[cls].count = taken;
    return true;
}

void Drain(ThreadRecord& thread, int cls)
{
    FreeList& free = thread.lists[cls];
    uint32_t batch = g_Classes[cls].batch;
    if (free.count < batch)
        return;
    char* first = (char*)free.head;
    char* last = first;
    for (uint32_t i = 1; i < batch; ++i)
        last = (char*)NextFree(last);
    free.head = NextFree(last);
    free.count -= batch;
    SetNextFree(last, nullptr);
    Central& central = g_Central[cls];
    AllocatorLock::AutoLock lock(central.lock);
    SetNextBatch(first, central.batches);
    central.batches = first;
}

namespace
{
// Every free slot of the thread's lists to the central lists: whole batches as batches, the rest
// as loose slots.
void GiveBackLists(ThreadRecord& thread)
{
    for (int cls = 1; cls < kClassCount; ++cls)
    {
        FreeList& free = thread.lists[cls];
        while (free.count >= g_Classes[cls].batch)
            Drain(thread, cls);
        if (free.head == nullptr)
            continue;
        char* last = (char*)free.head;
        while (NextFree(last) != nullptr)
            last = (char*)NextFree(last);
        Central& central = g_Central[cls];
        AllocatorLock::AutoLock lock(central.lock);
        SetNextFree(last, central.head);
        central.head = free.head;
        free.head = nullptr;
        free.count = 0;
    }
}
} // namespace

void GiveBackIdleCache()
{
    ThreadRecord& thread = t_Thread;
    if (thread.state != kThreadRegistered)
        return;
    size_t held = 0;
    for (int cls = 1; cls < kClassCount; ++cls)
        held += (size_t)thread.lists[cls].count * g_Classes[cls].slotSize;
    if (held > kIdleCacheBytes)
        GiveBackLists(thread);
}

void* TakeCentral(int cls)
{
    Central& central = g_Central[cls];
    void* list;
    AllocatorLock::AutoLock lock(central.lock);
    if (central.head == nullptr)
    {
        // no loose slot: break a batch, its other slots become the loose list
        if (char* first = (char*)PopBatch(central))
        {
            central.head = NextFree(first);
            return first;
        }
    }
    return TakeLocked(central, cls, 1, list) != 0 ? list : nullptr;
}

void GiveCentral(int cls, void* slot)
{
    Central& central = g_Central[cls];
    AllocatorLock::AutoLock lock(central.lock);
    SetNextFree((char*)slot, central.head);
    central.head = slot;
}

// ---------------------------------------------------------------------------------------------
// Statistics

namespace
{
// Guards the thread list, the slot table and every allocator's shared figures.
AllocatorLock g_StatsLock;
uint32_t g_SlotOwner[kStatSlots];
SharedStats* g_SlotShared[kStatSlots];
ThreadRecord* g_Threads = nullptr;

// Sum of the pending highs of every thread for the slot: shared bytes plus that bound the used
// bytes from above since every thread's last fold.
int64_t PendingHighLocked(int slot, uint32_t owner)
{
    int64_t highs = 0;
    for (ThreadRecord* thread = g_Threads; thread != nullptr; thread = thread->next)
        if (thread->stats[slot].owner.load(std::memory_order_relaxed) == owner)
            highs += thread->stats[slot].high.load(std::memory_order_relaxed);
    return highs;
}

void NotePeakLocked(SharedStats& shared, int64_t candidate)
{
    if (candidate > shared.peak)
        shared.peak = candidate;
}

void ClearSlot(StatSlot& stat, uint32_t owner)
{
    stat.bytes.store(0, std::memory_order_relaxed);
    stat.count.store(0, std::memory_order_relaxed);
    stat.high.store(0, std::memory_order_relaxed);
    stat.owner.store(owner, std::memory_order_relaxed);
}

// Folds the thread's figures of the slot into the shared ones (the thread's high enters the peak).
void FoldLocked(ThreadRecord& thread, int slot)
{
    StatSlot& stat = thread.stats[slot];
    uint32_t owner = stat.owner.load(std::memory_order_relaxed);
    if (owner != 0 && owner == g_SlotOwner[slot])
    {
        SharedStats& shared = *g_SlotShared[slot];
        NotePeakLocked(shared, shared.bytes + PendingHighLocked(slot, owner));
        shared.bytes += stat.bytes.load(std::memory_order_relaxed);
        shared.count += stat.count.load(std::memory_order_relaxed);
        ClearSlot(stat, owner);
    }
}

void ThreadExit(ThreadRecord& thread)
{
    {
        AllocatorLock::AutoLock lock(g_StatsLock);
        for (int slot = 0; slot < kStatSlots; ++slot)
        {
            FoldLocked(thread, slot);
            thread.stats[slot].owner.store(0, std::memory_order_relaxed);
        }
        if (thread.prev != nullptr)
            thread.prev->next = thread.next;
        else
            g_Threads = thread.next;
        if (thread.next != nullptr)
            thread.next->prev = thread.prev;
        thread.prev = thread.next = nullptr;
        thread.state = kThreadGone;
    }
    // whatever the thread still frees from here on goes to the central lists directly
    GiveBackLists(thread);
}

// Runs the exit work when a registered thread ends (the main thread's runs at exit).
struct ThreadExitHook
{
    bool armed = false;
    ~ThreadExitHook()
    {
        if (armed)
            ThreadExit(t_Thread);
    }
};
thread_local ThreadExitHook t_ExitHook;
}

int AcquireStatSlot(uint32_t owner, SharedStats* shared)
{
    AllocatorLock::AutoLock lock(g_StatsLock);
    for (int slot = 0; slot < kStatSlots; ++slot)
    {
        if (g_SlotOwner[slot] == 0)
        {
            g_SlotOwner[slot] = owner;
            g_SlotShared[slot] = shared;
            return slot;
        }
    }
    return kStatSlots;
}

void ReleaseStatSlot(int slot)
{
    if (slot >= kStatSlots)
        return;
    AllocatorLock::AutoLock lock(g_StatsLock);
    // threads' figures still bound to the old owner no longer match anyone and are dropped
    g_SlotOwner[slot] = 0;
    g_SlotShared[slot] = nullptr;
}

namespace
{
// Called with the statistics lock held, after the exit hook is armed.
void RegisterLocked(ThreadRecord& thread)
{
    if (thread.state != kThreadNew)
        return;
    thread.prev = nullptr;
    thread.next = g_Threads;
    if (g_Threads != nullptr)
        g_Threads->prev = &thread;
    g_Threads = &thread;
    thread.state = kThreadRegistered;
}
} // namespace

bool RegisterThread(ThreadRecord& thread)
{
    if (thread.state == kThreadNew)
    {
        t_ExitHook.armed = true; // may allocate for the exit registration: outside the lock
        AllocatorLock::AutoLock lock(g_StatsLock);
        RegisterLocked(thread);
    }
    return thread.state == kThreadRegistered;
}

bool ClaimStatSlot(ThreadRecord& thread, int slot, uint32_t owner)
{
    if (slot >= kStatSlots || thread.state == kThreadGone)
        return false;
    if (thread.state == kThreadNew)
        t_ExitHook.armed = true; // may allocate for the exit registration: outside the lock
    AllocatorLock::AutoLock lock(g_StatsLock);
    RegisterLocked(thread);
    if (thread.state != kThreadRegistered || g_SlotOwner[slot] != owner)
        return false;
    ClearSlot(thread.stats[slot], owner);
    return true;
}

void Fold(ThreadRecord& thread, int slot)
{
    AllocatorLock::AutoLock lock(g_StatsLock);
    FoldLocked(thread, slot);
}

void AddShared(int slot, uint32_t owner, SharedStats& shared, int64_t bytes, int64_t count)
{
    AllocatorLock::AutoLock lock(g_StatsLock);
    int64_t highs = slot < kStatSlots ? PendingHighLocked(slot, owner) : 0;
    NotePeakLocked(shared, shared.bytes + highs); // before a free lowers the shared part
    shared.bytes += bytes;
    shared.count += count;
    NotePeakLocked(shared, shared.bytes + highs);
}

StatsSnapshot ReadStats(int slot, uint32_t owner, SharedStats& shared)
{
    AllocatorLock::AutoLock lock(g_StatsLock);
    StatsSnapshot snapshot{shared.bytes, shared.count, 0};
    if (slot < kStatSlots)
    {
        int64_t highs = 0;
        for (ThreadRecord* thread = g_Threads; thread != nullptr; thread = thread->next)
        {
            StatSlot& stat = thread->stats[slot];
            if (stat.owner.load(std::memory_order_relaxed) != owner)
                continue;
            snapshot.bytes += stat.bytes.load(std::memory_order_relaxed);
            snapshot.count += stat.count.load(std::memory_order_relaxed);
            highs += stat.high.load(std::memory_order_relaxed);
        }
        NotePeakLocked(shared, shared.bytes + highs);
    }
    NotePeakLocked(shared, snapshot.bytes);
    snapshot.peak = shared.peak;
    return snapshot;
}
}
