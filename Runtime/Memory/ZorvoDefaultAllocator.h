#pragma once
// The general allocator: the system allocator plus an exact record of the pointers it handed out,
// so that Contains answers without touching the block.
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PointerRegistry.h"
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
    // Ownership test and free under one lock.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

    // Bytes of bookkeeping charged per allocation.
    static constexpr size_t kAllocationOverhead = 23;

private:
    // Answers false when the pointer could not be recorded.
    bool RegisterLocked(void* ptr, size_t size);
    void UnregisterLocked(void* ptr, size_t size);

    AllocatorLock m_Mutex;
    PointerRegistry m_Registry;
};

extern template class ZorvoDefaultAllocator<LowLevelAllocator>;
