#include "Runtime/Memory/ZorvoDefaultAllocator.h"

#include <malloc.h>

#include <cstring>

#include "Runtime/Utilities/Log.h"

using namespace SmallBlockPool;

namespace
{
// Said once: the pointers are still recorded (outside the tree), so nothing is lost.
std::atomic<bool> g_WindowsReported{false};

void ReportWindowsExhausted()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // AddressSanitizer's allocator serves each size class from its own region tens of gigabytes
    // apart, and the thread sanitizer's heap lies far above the windows, so any process runs past
    // the windows at once: the report would only describe the sanitizer's address layout, not
    // this program's memory. Pointers are still recorded exactly.
    return;
#else
    if (!g_WindowsReported.exchange(true))
        LogMessage("Using memoryadresses from more that 16GB of memory", 0, "", 0, kModeError, 0);
#endif
}

}

template<class LLAllocator>
ZorvoDefaultAllocator<LLAllocator>::ZorvoDefaultAllocator(const char* name)
    : BaseAllocator(name), m_Shared{0, 0, 0}, m_RegistryOverhead(0), m_Registry(&m_RegistryOverhead)
{
    m_StatSlot = AcquireStatSlot(m_Identifier, &m_Shared);
}

template<class LLAllocator>
ZorvoDefaultAllocator<LLAllocator>::~ZorvoDefaultAllocator()
{
    // Blocks still live stay readable (pool slots keep this allocator's tag and are not reused),
    // but nobody claims them any more.
    ReleaseCachedMemory();
    ReleaseStatSlot(m_StatSlot);
}

// ---------------------------------------------------------------------------------------------
// Statistics: per-thread figures, folded into the shared ones when they move far

template<class LLAllocator>
inline void ZorvoDefaultAllocator<LLAllocator>::Count(int64_t bytes, int64_t count)
{
    ThreadRecord& thread = t_Thread;
    StatSlot& stat = thread.stats[m_StatSlot];
    if (__builtin_expect(stat.owner.load(std::memory_order_relaxed) != m_Identifier, 0))
    {
        CountSlow(bytes, count);
        return;
    }
    int64_t now = stat.bytes.load(std::memory_order_relaxed) + bytes;
    stat.bytes.store(now, std::memory_order_relaxed);
    stat.count.store(stat.count.load(std::memory_order_relaxed) + count, std::memory_order_relaxed);
    if (now > stat.high.load(std::memory_order_relaxed))
    {
        stat.high.store(now, std::memory_order_relaxed);
        if (now > kFoldBytes)
            Fold(thread, m_StatSlot);
    }
    else if (now < -kFoldBytes)
        Fold(thread, m_StatSlot);
}

template<class LLAllocator>
__attribute__((noinline)) void ZorvoDefaultAllocator<LLAllocator>::CountSlow(int64_t bytes, int64_t count)
{
    if (ClaimStatSlot(t_Thread, m_StatSlot, m_Identifier))
        Count(bytes, count);
    else
        AddShared(m_StatSlot, m_Identifier, m_Shared, bytes, count);
}

template<class LLAllocator>
size_t ZorvoDefaultAllocator<LLAllocator>::GetUsedBytes()
{
    return (size_t)ReadStats(m_StatSlot, m_Identifier, m_Shared).bytes;
}

template<class LLAllocator>
size_t ZorvoDefaultAllocator<LLAllocator>::GetReservedBytes()
{
    StatsSnapshot stats = ReadStats(m_StatSlot, m_Identifier, m_Shared);
    return (size_t)(stats.bytes + stats.count * (int64_t)kAllocationOverhead) + GetCachedBytes();
}

template<class LLAllocator>
size_t ZorvoDefaultAllocator<LLAllocator>::GetPeakUsedBytes()
{
    return (size_t)ReadStats(m_StatSlot, m_Identifier, m_Shared).peak;
}

template<class LLAllocator>
size_t ZorvoDefaultAllocator<LLAllocator>::GetOverheadBytes()
{
    int64_t count = ReadStats(m_StatSlot, m_Identifier, m_Shared).count;
    AllocatorLock::AutoLock lock(m_Mutex);
    return (size_t)(count * (int64_t)kAllocationOverhead) + m_RegistryOverhead;
}

template<class LLAllocator>
int ZorvoDefaultAllocator<LLAllocator>::GetAllocationCount()
{
    return (int)ReadStats(m_StatSlot, m_Identifier, m_Shared).count;
}

// ---------------------------------------------------------------------------------------------
// Pool blocks

// The fast paths below touch only the calling thread's record and the block's slot; everything
// else (a thread's first use, an empty or overfull cache, a fold of the figures) is a tail call.
template<class LLAllocator>
void* ZorvoDefaultAllocator<LLAllocator>::Allocate(size_t size, int align)
{
    if (__builtin_expect(align > (int)kSlotHeader || size > kMaxBlockSize, 0))
        return AllocateLarge(size, align);
    int cls = ClassForSize(size);
    ThreadRecord& thread = t_Thread;
    StatSlot& stat = thread.stats[m_StatSlot];
    FreeList& free = thread.lists[cls];
    char* slot = (char*)free.head;
    if (__builtin_expect(slot == nullptr || stat.owner.load(std::memory_order_relaxed) != m_Identifier, 0))
        return AllocateSmallSlow(size, cls);
    void* next = NextFree(slot);
    free.head = next;
    --free.count;
    // The next request takes the next slot: fetch its link now, while this block is being filled,
    // instead of waiting for it then (free slots are cold by the time they come back).
    __builtin_prefetch(next, 1, 3);
    void* ptr = HandOut(slot, cls, m_Identifier, size);
    int64_t now = stat.bytes.load(std::memory_order_relaxed) + (int64_t)size;
    stat.bytes.store(now, std::memory_order_relaxed);
    stat.count.store(stat.count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (__builtin_expect(now > stat.high.load(std::memory_order_relaxed), 0))
        return NoteHigh(ptr, now);
    return ptr;
}

template<class LLAllocator>
__attribute__((noinline)) void* ZorvoDefaultAllocator<LLAllocator>::NoteHigh(void* ptr, int64_t now)
{
    StatSlot& stat = t_Thread.stats[m_StatSlot];
    stat.high.store(now, std::memory_order_relaxed);
    if (now > kFoldBytes)
        Fold(t_Thread, m_StatSlot);
    return ptr;
}

template<class LLAllocator>
__attribute__((noinline)) void* ZorvoDefaultAllocator<LLAllocator>::AllocateSmallSlow(size_t size, int cls)
{
    ThreadRecord& thread = t_Thread;
    if (thread.stats[m_StatSlot].owner.load(std::memory_order_relaxed) == m_Identifier ||
        ClaimStatSlot(thread, m_StatSlot, m_Identifier))
    {
        // this thread keeps its own cache and figures
        if (thread.lists[cls].head == nullptr && !Refill(thread, cls))
            return AllocateLarge(size, kSlotHeader); // the pool cannot grow
        return Allocate(size, kSlotHeader);
    }
    // no per-thread figures for this allocator here: the central list and the shared figures
    char* slot = (char*)TakeCentral(cls);
    if (slot == nullptr)
        return AllocateLarge(size, kSlotHeader);
    AddShared(m_StatSlot, m_Identifier, m_Shared, (int64_t)size, 1);
    return HandOut(slot, cls, m_Identifier, size);
}

template<class LLAllocator>
inline bool ZorvoDefaultAllocator<LLAllocator>::FreeSmall(char* slot, int cls)
{
    ThreadRecord& thread = t_Thread;
    StatSlot& stat = thread.stats[m_StatSlot];
    if (__builtin_expect(stat.owner.load(std::memory_order_relaxed) != m_Identifier, 0))
        return FreeSmallSlow(slot, cls);
    size_t size = AlignedHeader::GetSize(slot + kSlotHeader);
    MarkFree(slot, cls);
    FreeList& free = thread.lists[cls];
    SetNextFree(slot, free.head);
    free.head = slot;
    uint32_t count = ++free.count;
    int64_t now = stat.bytes.load(std::memory_order_relaxed) - (int64_t)size;
    stat.bytes.store(now, std::memory_order_relaxed);
    stat.count.store(stat.count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    if (__builtin_expect(count > g_Classes[cls].limit || now < -kFoldBytes, 0))
        return FreeTail(cls, now);
    return true;
}

template<class LLAllocator>
__attribute__((noinline)) bool ZorvoDefaultAllocator<LLAllocator>::FreeTail(int cls, int64_t now)
{
    ThreadRecord& thread = t_Thread;
    if (thread.lists[cls].count > g_Classes[cls].limit)
        Drain(thread, cls);
    if (now < -kFoldBytes)
        Fold(thread, m_StatSlot);
    return true;
}

template<class LLAllocator>
__attribute__((noinline)) bool ZorvoDefaultAllocator<LLAllocator>::FreeSmallSlow(char* slot, int cls)
{
    if (ClaimStatSlot(t_Thread, m_StatSlot, m_Identifier))
        return FreeSmall(slot, cls);
    size_t size = AlignedHeader::GetSize(slot + kSlotHeader);
    MarkFree(slot, cls);
    GiveCentral(cls, slot);
    AddShared(m_StatSlot, m_Identifier, m_Shared, -(int64_t)size, -1);
    return true;
}

template<class LLAllocator>
void ZorvoDefaultAllocator<LLAllocator>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template<class LLAllocator>
bool ZorvoDefaultAllocator<LLAllocator>::TryDeallocate(void* ptr)
{
    unsigned cls;
    char* slot = SlotOf(ptr, cls);
    if (__builtin_expect(slot == nullptr, 0))
        return TryDeallocateOutsidePool(ptr);
    if (LoadTag(slot) != LiveTag(m_Identifier))
        return false; // another allocator's block, or no live block
    return FreeSmall(slot, (int)cls);
}

template<class LLAllocator>
__attribute__((noinline)) bool ZorvoDefaultAllocator<LLAllocator>::TryDeallocateOutsidePool(void* ptr)
{
    if (ptr == nullptr || InRange(ptr))
        return false; // inside the pool but no block's start
    return FreeLarge(ptr);
}

template<class LLAllocator>
bool ZorvoDefaultAllocator<LLAllocator>::Contains(const void* ptr)
{
    unsigned cls;
    if (const char* slot = SlotOf(ptr, cls))
        return LoadTag(slot) == LiveTag(m_Identifier);
    if (InRange(ptr))
        return false;
    AllocatorLock::AutoLock lock(m_Mutex);
    return m_Registry.Contains(ptr);
}

template<class LLAllocator>
size_t ZorvoDefaultAllocator<LLAllocator>::GetPtrSize(const void* ptr)
{
    return AlignedHeader::GetSize(ptr);
}

template<class LLAllocator>
void* ZorvoDefaultAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    unsigned cls;
    char* slot = SlotOf(ptr, cls);
    if (slot == nullptr)
        return ReallocateLarge(ptr, size, align);
    size_t oldSize = AlignedHeader::GetSize(ptr);
    size_t payload = PayloadOf((int)cls);
    // stays in its slot while it fits and does not leave most of the slot unused
    if (align <= (int)kSlotHeader && size <= payload && (size * 2 >= payload || payload <= 64))
    {
        WriteHeaderWord(slot, size);
        MarkLive(slot, (int)cls, size);
        Count((int64_t)size - (int64_t)oldSize, 0);
        return ptr;
    }
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr; // the old block stays as it was
    memcpy(moved, ptr, oldSize < size ? oldSize : size);
    FreeSmall(slot, (int)cls);
    return moved;
}

// ---------------------------------------------------------------------------------------------
// System blocks: the aligned header and the pointer registry

namespace
{
using LargeBlockCache::kClasses;
using LargeBlockCache::kMinShift;
// Class c covers (4 + c % 4) << (16 + c / 4 - 2) bytes.
inline size_t CacheClassSize(int cls) { return size_t(4 + cls % 4) << (kMinShift + cls / 4 - 2); }
inline int FloorLog2(size_t v) { return 63 - __builtin_clzll((unsigned long long)v); }
// The largest class of at most bytes (bytes >= 64 KB).
inline int FloorCacheClass(size_t bytes)
{
    int k = FloorLog2(bytes);
    int sub = (int)((bytes >> (k - 2)) & 3);
    return (k - kMinShift) * 4 + sub;
}
// The smallest class of at least bytes (bytes >= 64 KB).
inline int CeilCacheClass(size_t bytes)
{
    int cls = FloorCacheClass(bytes);
    return CacheClassSize(cls) < bytes ? cls + 1 : cls;
}
// Only blocks of the C library's malloc know their usable size.
template<class LL>
inline size_t UsableSize(void*)
{
    return 0;
}
template<>
inline size_t UsableSize<LowLevelAllocator>(void* raw)
{
    return malloc_usable_size(raw);
}
} // namespace

template<class LLAllocator>
void* ZorvoDefaultAllocator<LLAllocator>::TakeCachedBlock(size_t rawSize)
{
    if (!LargeBlockCache::InRange(rawSize))
        return nullptr;
    const int cls = CeilCacheClass(rawSize);
    AllocatorLock::AutoLock lock(m_Mutex);
    if (m_CachedBytes == 0)
        return nullptr;
    // the class asked for, else the next one up (at most a quarter of its size more)
    for (int c = cls; c < kClasses && c <= cls + 1; ++c)
        if (CachedBlock* block = m_Cache[c])
        {
            m_Cache[c] = block->next;
            m_CachedBytes -= block->usable;
            return block;
        }
    return nullptr;
}

template<class LLAllocator>
bool ZorvoDefaultAllocator<LLAllocator>::KeepCachedBlock(void* raw)
{
    const size_t usable = UsableSize<LLAllocator>(raw);
    if (usable < LargeBlockCache::kMinBytes || usable > LargeBlockCache::kMaxBytes + 4096)
        return false;
    int cls = FloorCacheClass(usable);
    if (cls >= kClasses)
        cls = kClasses - 1;
    AllocatorLock::AutoLock lock(m_Mutex);
    if (m_CachedBytes + usable > m_CacheLimit)
        return false;
    CachedBlock* block = static_cast<CachedBlock*>(raw);
    block->next = m_Cache[cls];
    block->usable = usable;
    m_Cache[cls] = block;
    m_CachedBytes += usable;
    return true;
}

template<class LLAllocator>
void ZorvoDefaultAllocator<LLAllocator>::SetLargeBlockCacheLimit(size_t bytes)
{
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        m_CacheLimit = bytes;
        if (m_CachedBytes <= bytes)
            return;
    }
    ReleaseCachedMemory();
}

template<class LLAllocator>
size_t ZorvoDefaultAllocator<LLAllocator>::GetCachedBytes()
{
    AllocatorLock::AutoLock lock(m_Mutex);
    return m_CachedBytes;
}

template<class LLAllocator>
void ZorvoDefaultAllocator<LLAllocator>::ReleaseCachedMemory()
{
    CachedBlock* lists[kClasses];
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        for (int c = 0; c < kClasses; ++c)
        {
            lists[c] = m_Cache[c];
            m_Cache[c] = nullptr;
        }
        m_CachedBytes = 0;
    }
    for (CachedBlock* list : lists)
        while (list != nullptr)
        {
            CachedBlock* next = list->next;
            LLAllocator::Free(list, list->usable);
            list = next;
        }
}

template<class LLAllocator>
void* ZorvoDefaultAllocator<LLAllocator>::AllocateLarge(size_t size, int align)
{
    const size_t rawSize = AlignedHeader::RawSize(size, align);
    void* raw = TakeCachedBlock(rawSize);
    if (raw == nullptr)
    {
        // cacheable sizes are asked for by whole classes, so that the block serves its class again
        raw = LLAllocator::Malloc(LargeBlockCache::InRange(rawSize) ? CacheClassSize(CeilCacheClass(rawSize)) : rawSize);
    }
    if (raw == nullptr)
        return nullptr;
    void* ptr = AlignedHeader::Write(raw, size, align);
    bool registered;
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        registered = m_Registry.Insert(ptr);
    }
    if (!registered)
        ReportWindowsExhausted();
    Count((int64_t)size, 1);
    return ptr;
}

template<class LLAllocator>
bool ZorvoDefaultAllocator<LLAllocator>::FreeLarge(void* ptr)
{
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        if (!m_Registry.Remove(ptr))
            return false;
    }
    size_t size = AlignedHeader::GetSize(ptr);
    Count(-(int64_t)size, -1);
    void* raw = AlignedHeader::GetRaw(ptr);
    if (!KeepCachedBlock(raw))
        LLAllocator::Free(raw, AlignedHeader::RawSize(size, 16));
    return true;
}

template<class LLAllocator>
void ZorvoDefaultAllocator<LLAllocator>::MoveRegistration(void* from, void* to)
{
    bool registered;
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        m_Registry.Remove(from);
        registered = m_Registry.Insert(to);
    }
    if (!registered)
        ReportWindowsExhausted();
}

template<class LLAllocator>
void* ZorvoDefaultAllocator<LLAllocator>::ReallocateLarge(void* ptr, size_t size, int align)
{
    size_t oldSize = AlignedHeader::GetSize(ptr);
    void* oldRaw = AlignedHeader::GetRaw(ptr);
    size_t oldGap = (size_t)((char*)ptr - 8 - (char*)oldRaw);
    // A block that grows or shrinks within the cache's sizes passes through the cache as a new block
    // does: it stays where it is while its block covers the size without being more than a class too
    // large, else it moves to a block of its class (from the cache when one is there) and its old block
    // goes to the cache. Left to the system's reallocation, a buffer grown again and again and freed
    // each time would add its last blocks to the cache every time, none of them ever taken again.
    const size_t rawSize = AlignedHeader::RawSize(size, align);
    if (LargeBlockCache::InRange(rawSize))
    {
        const size_t usable = UsableSize<LLAllocator>(oldRaw);
        if (usable >= rawSize && usable >= LargeBlockCache::kMinBytes && FloorCacheClass(usable) <= CeilCacheClass(rawSize) + 1)
        {
            const size_t gap = AlignedHeader::Gap(oldRaw, align);
            if (gap != oldGap)
                memmove((char*)oldRaw + gap + 8, ptr, oldSize < size ? oldSize : size);
            void* result = AlignedHeader::Write(oldRaw, size, align);
            MoveRegistration(ptr, result);
            Count((int64_t)size - (int64_t)oldSize, 0);
            return result;
        }
        void* raw = TakeCachedBlock(rawSize);
        if (raw == nullptr)
            raw = LLAllocator::Malloc(CacheClassSize(CeilCacheClass(rawSize)));
        if (raw == nullptr)
            return nullptr; // the old block stays as it was
        void* result = AlignedHeader::Write(raw, size, align);
        memcpy(result, ptr, oldSize < size ? oldSize : size);
        MoveRegistration(ptr, result);
        if (!KeepCachedBlock(oldRaw))
            LLAllocator::Free(oldRaw, AlignedHeader::RawSize(oldSize, 16));
        Count((int64_t)size - (int64_t)oldSize, 0);
        return result;
    }
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        m_Registry.Remove(ptr);
    }
    void* raw = LLAllocator::Realloc(oldRaw, AlignedHeader::RawSize(size, align), AlignedHeader::RawSize(oldSize, align));
    void* result = nullptr;
    if (raw == nullptr)
        result = ptr; // the old block is untouched: record it again
    else
    {
        size_t gap = AlignedHeader::Gap(raw, align);
        if (gap != oldGap)
        {
            size_t keep = oldSize < size ? oldSize : size;
            memmove((char*)raw + gap + 8, (char*)raw + oldGap + 8, keep);
        }
        result = AlignedHeader::Write(raw, size, align);
        Count((int64_t)size - (int64_t)oldSize, 0);
    }
    bool registered;
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        registered = m_Registry.Insert(result);
    }
    if (!registered)
        ReportWindowsExhausted();
    return raw == nullptr ? nullptr : result;
}

template class ZorvoDefaultAllocator<LowLevelAllocator>;
