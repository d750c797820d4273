#pragma once
// The general allocator: exact ownership, so that Contains answers without a search.
// Blocks of up to 4 KB at the default alignment come from the size-classed pool (SmallBlockPool.h),
// where a block's slot carries the owning allocator's tag; larger or more aligned blocks come from
// the system allocator with the aligned header and are entered into a pointer registry.
// Running statistics are kept per thread and added up when read.
// Freed system blocks of 64 KB to 16 MB (a growing collection's old storage) are kept in size
// buckets up to a bounded total and handed out again before the system is asked: reusing resident
// pages is what makes repeated growth no slower than with the C library alone.
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PointerRegistry.h"
#include "Runtime/Memory/SmallBlockPool.h"
#include "Runtime/Memory/SpinLock.h"

// The large-block cache's size classes: four per power of two from 64 KB to 16 MB.
namespace LargeBlockCache
{
constexpr int kMinShift = 16, kMaxShift = 24;
constexpr int kClasses = (kMaxShift - kMinShift) * 4 + 1;
constexpr size_t kMinBytes = size_t(1) << kMinShift, kMaxBytes = size_t(1) << kMaxShift;
inline bool InRange(size_t bytes) { return bytes >= kMinBytes && bytes <= kMaxBytes; }
} // namespace LargeBlockCache

template<class LLAllocator>
class ZorvoDefaultAllocator : public BaseAllocator
{
public:
    explicit ZorvoDefaultAllocator(const char* name);
    ~ZorvoDefaultAllocator() override;

    DECLARE_ALLOCATOR_OPERATIONS()

    size_t GetUsedBytes() override;
    size_t GetReservedBytes() override;
    size_t GetPeakUsedBytes() override;
    size_t GetOverheadBytes() override;
    int GetAllocationCount() override;

    // Bytes of bookkeeping charged per allocation.
    static constexpr size_t kAllocationOverhead = 23;

    // The large-block cache: its bound in bytes (0 turns it off and empties it), the bytes it holds.
    static constexpr size_t kDefaultLargeBlockCacheLimit = size_t(32) << 20;
    void SetLargeBlockCacheLimit(size_t bytes);
    size_t GetCachedBytes();
    void ReleaseCachedMemory() override;

private:
    void Count(int64_t bytes, int64_t count);
    void CountSlow(int64_t bytes, int64_t count);
    void* AllocateSmallSlow(size_t size, int cls);
    void* NoteHigh(void* ptr, int64_t now);
    // The free paths answer true (the block was this allocator's and is free now).
    bool FreeSmall(char* slot, int cls);
    bool FreeSmallSlow(char* slot, int cls);
    bool FreeTail(int cls, int64_t now);
    bool TryDeallocateOutsidePool(void* ptr);

    void* AllocateLarge(size_t size, int align);
    bool FreeLarge(void* ptr);
    void* ReallocateLarge(void* ptr, size_t size, int align);
    // A handed-out block's entry in the registry moved from one pointer to another.
    void MoveRegistration(void* from, void* to);

    int m_StatSlot;     // per-thread statistics slot (SmallBlockPool::kStatSlots: none)
    SmallBlockPool::SharedStats m_Shared;

    // A raw block from the cache with at least rawSize usable bytes, or null.
    void* TakeCachedBlock(size_t rawSize);
    // Keeps a freed raw block when it fits the cache; false: the caller frees it.
    bool KeepCachedBlock(void* raw);

    AllocatorLock m_Mutex; // the registry of system blocks and the cache
    size_t m_RegistryOverhead;
    PointerRegistry m_Registry;

    // A block is filed under the largest class its usable size covers, a request looks in the
    // smallest class that covers it.
    struct CachedBlock
    {
        CachedBlock* next;
        size_t usable;
    };
    CachedBlock* m_Cache[LargeBlockCache::kClasses] = {};
    size_t m_CachedBytes = 0;
    size_t m_CacheLimit = kDefaultLargeBlockCacheLimit;
};

extern template class ZorvoDefaultAllocator<LowLevelAllocator>;
