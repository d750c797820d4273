#include "Runtime/Memory/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
// The C library's malloc already aligns to 16 bytes on this platform.
constexpr int kMallocAlignment = 16;

void* SystemAllocate(size_t size, int align)
{
    if (align <= kMallocAlignment)
        return malloc(size);
    void* ptr = nullptr;
    return posix_memalign(&ptr, (size_t)align, size) == 0 ? ptr : nullptr;
}
}

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name) : BaseAllocator(name), m_RegistryOverhead(0), m_Registry(&m_RegistryOverhead)
{
}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator()
{
}

void IphoneNewLabelAllocator::Record(void* ptr)
{
    AllocatorLock::AutoLock lock(m_Mutex);
    m_Registry.Insert(ptr);
}

void IphoneNewLabelAllocator::Forget(void* ptr)
{
    AllocatorLock::AutoLock lock(m_Mutex);
    m_Registry.Remove(ptr);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int align)
{
    void* ptr = SystemAllocate(size, align);
    if (ptr != nullptr)
        Record(ptr);
    return ptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (size != 0 && align > kMallocAlignment)
    {
        void* block = SystemAllocate(size, align);
        if (block == nullptr)
            return nullptr;
        if (ptr != nullptr)
        {
            size_t oldSize = malloc_usable_size(ptr);
            memcpy(block, ptr, oldSize < size ? oldSize : size);
            Forget(ptr);
            free(ptr);
        }
        Record(block);
        return block;
    }
    if (ptr != nullptr)
        Forget(ptr);
    void* block = realloc(ptr, size);
    if (block != nullptr)
        Record(block);
    else if (ptr != nullptr && size != 0)
        Record(ptr); // realloc failed: the old block stays
    return block;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    Forget(ptr);
    free(ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        if (!m_Registry.Remove(ptr))
            return false;
    }
    free(ptr);
    return true;
}

bool IphoneNewLabelAllocator::Contains(const void* ptr)
{
    if (ptr == nullptr)
        return false;
    AllocatorLock::AutoLock lock(m_Mutex);
    return m_Registry.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr)
{
    return malloc_usable_size(const_cast<void*>(ptr));
}
