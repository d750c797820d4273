#pragma once
// The allocator of label NewDelete (the global operator new): the system allocator without
// statistics. Small blocks at the default alignment come from the size-classed pool
// (SmallBlockPool.h) that the general allocators share, whose slots carry this allocator's tag, so
// that operator new and delete take no lock and ownership is answered exactly without a search;
// larger or more aligned blocks come from the C library's malloc and are kept in an exact record,
// so that asking whether it owns a pointer never hands a foreign pointer to the system's block-size
// query.
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PointerRegistry.h"
#include "Runtime/Memory/SpinLock.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);
    ~IphoneNewLabelAllocator() override;

    DECLARE_ALLOCATOR_OPERATIONS()

private:
    void* AllocateSmallSlow(size_t size, int cls);
    bool FreeSmall(char* slot, int cls);
    bool FreeSmallSlow(char* slot, int cls);

    void* AllocateSystem(size_t size, int align);
    bool FreeSystem(void* ptr);
    void* ReallocateSystem(void* ptr, size_t size, int align);
    void Record(void* ptr);
    void Forget(void* ptr);

    AllocatorLock m_Mutex; // the record of system blocks
    size_t m_RegistryOverhead;
    PointerRegistry m_Registry;
};
