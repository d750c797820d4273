#pragma once
// The general allocator: exact ownership, so that Contains answers without a search.
// Blocks of up to 4 KB at the default alignment come from the size-classed pool (SmallBlockPool.h),
// where a block's slot carries the owning allocator's tag; larger or more aligned blocks come from
// the system allocator with the aligned header and are entered into a pointer registry.
// Running statistics are kept per thread and added up when read.
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PointerRegistry.h"
#include "Runtime/Memory/SmallBlockPool.h"
#include "Runtime/Memory/SpinLock.h"

template<class LLAllocator>
class ZorvoDefaultAllocator : public BaseAllocator
{
public:
    explicit ZorvoDefaultAllocator(const char* name);
    ~ZorvoDefaultAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

    size_t GetUsedBytes() override;
    size_t GetReservedBytes() override;
    size_t GetPeakUsedBytes() override;
    size_t GetOverheadBytes() override;
    int GetAllocationCount() override;

    // Bytes of bookkeeping charged per allocation.
    static constexpr size_t kAllocationOverhead = 23;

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

    int m_StatSlot;     // per-thread statistics slot (SmallBlockPool::kStatSlots: none)
    SmallBlockPool::SharedStats m_Shared;

    AllocatorLock m_Mutex; // the registry of system blocks
    size_t m_RegistryOverhead;
    PointerRegistry m_Registry;
};

extern template class ZorvoDefaultAllocator<LowLevelAllocator>;
