#pragma once
// The allocator of label NewDelete (the global operator new): the system allocator without
// statistics. It keeps an exact record of the blocks it handed out, so that asking whether it owns
// a pointer never hands a foreign pointer to the system's block-size query.
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PointerRegistry.h"
#include "Runtime/Memory/SpinLock.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

private:
    void Record(void* ptr);
    void Forget(void* ptr);

    AllocatorLock m_Mutex;
    size_t m_RegistryOverhead;
    PointerRegistry m_Registry;
};
