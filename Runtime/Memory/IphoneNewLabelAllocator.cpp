#include "Runtime/Memory/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Runtime/Memory/SmallBlockPool.h"

using namespace SmallBlockPool;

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

inline bool FromPool(size_t size, int align)
{
    return align <= (int)kSlotHeader && size <= kMaxBlockSize;
}
} // namespace

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name) : BaseAllocator(name), m_RegistryOverhead(0), m_Registry(&m_RegistryOverhead)
{
}

// Pool blocks still live keep this allocator's tag and are not reused; nobody claims them any more.
IphoneNewLabelAllocator::~IphoneNewLabelAllocator()
{
}

// ---------------------------------------------------------------------------------------------
// Pool blocks: the fast paths touch only the calling thread's free lists and the block's slot.

void* IphoneNewLabelAllocator::Allocate(size_t size, int align)
{
    if (__builtin_expect(!FromPool(size, align), 0))
        return AllocateSystem(size, align);
    int cls = ClassForSize(size);
    FreeList& free = t_Thread.lists[cls];
    char* slot = (char*)free.head;
    // a thread's lists hold slots only while it is registered
    if (__builtin_expect(slot == nullptr, 0))
        return AllocateSmallSlow(size, cls);
    void* next = NextFree(slot);
    free.head = next;
    --free.count;
    __builtin_prefetch(next, 1, 3);
    return HandOut(slot, cls, m_Identifier, size);
}

__attribute__((noinline)) void* IphoneNewLabelAllocator::AllocateSmallSlow(size_t size, int cls)
{
    ThreadRecord& thread = t_Thread;
    if (RegisterThread(thread))
    {
        if (!Refill(thread, cls))
            return AllocateSystem(size, kSlotHeader); // the pool cannot grow
        return Allocate(size, kSlotHeader);
    }
    // past the thread's exit hook: one slot from the central list
    char* slot = (char*)TakeCentral(cls);
    if (slot == nullptr)
        return AllocateSystem(size, kSlotHeader);
    return HandOut(slot, cls, m_Identifier, size);
}

inline bool IphoneNewLabelAllocator::FreeSmall(char* slot, int cls)
{
    ThreadRecord& thread = t_Thread;
    if (__builtin_expect(thread.state != kThreadRegistered, 0))
        return FreeSmallSlow(slot, cls);
    MarkFree(slot, cls);
    FreeList& free = thread.lists[cls];
    SetNextFree(slot, free.head);
    free.head = slot;
    if (__builtin_expect(++free.count > g_Classes[cls].limit, 0))
        Drain(thread, cls);
    return true;
}

__attribute__((noinline)) bool IphoneNewLabelAllocator::FreeSmallSlow(char* slot, int cls)
{
    if (RegisterThread(t_Thread))
        return FreeSmall(slot, cls);
    MarkFree(slot, cls);
    GiveCentral(cls, slot);
    return true;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    unsigned cls;
    char* slot = SlotOf(ptr, cls);
    if (__builtin_expect(slot == nullptr, 0))
        return ptr != nullptr && !InRange(ptr) && FreeSystem(ptr);
    if (LoadTag(slot) != LiveTag(m_Identifier))
        return false; // another allocator's block, or no live block
    return FreeSmall(slot, (int)cls);
}

bool IphoneNewLabelAllocator::Contains(const void* ptr)
{
    unsigned cls;
    if (const char* slot = SlotOf(ptr, cls))
        return LoadTag(slot) == LiveTag(m_Identifier);
    if (ptr == nullptr || InRange(ptr))
        return false;
    AllocatorLock::AutoLock lock(m_Mutex);
    return m_Registry.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr)
{
    unsigned cls;
    if (SlotOf(ptr, cls) != nullptr)
        return AlignedHeader::GetSize(ptr);
    return malloc_usable_size(const_cast<void*>(ptr));
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    unsigned cls;
    char* slot = SlotOf(ptr, cls);
    if (slot == nullptr)
        return ReallocateSystem(ptr, size, align);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    // the slot still fits: only the size changes
    if (FromPool(size, align) && ClassForSize(size) == (int)cls)
    {
        WriteHeaderWord(slot, size);
        MarkLive(slot, (int)cls, size);
        return ptr;
    }
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr; // the old block stays
    size_t oldSize = AlignedHeader::GetSize(ptr);
    memcpy(moved, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return moved;
}

// ---------------------------------------------------------------------------------------------
// System blocks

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

__attribute__((noinline)) void* IphoneNewLabelAllocator::AllocateSystem(size_t size, int align)
{
    void* ptr = SystemAllocate(size, align);
    if (ptr != nullptr)
        Record(ptr);
    return ptr;
}

__attribute__((noinline)) bool IphoneNewLabelAllocator::FreeSystem(void* ptr)
{
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        if (!m_Registry.Remove(ptr))
            return false;
    }
    free(ptr);
    return true;
}

void* IphoneNewLabelAllocator::ReallocateSystem(void* ptr, size_t size, int align)
{
    if (size != 0 && align > kMallocAlignment)
    {
        void* block = SystemAllocate(size, align);
        if (block == nullptr)
            return nullptr;
        size_t oldSize = malloc_usable_size(ptr);
        memcpy(block, ptr, oldSize < size ? oldSize : size);
        Forget(ptr);
        free(ptr);
        Record(block);
        return block;
    }
    Forget(ptr);
    void* block = realloc(ptr, size);
    if (block != nullptr)
        Record(block);
    else if (size != 0)
        Record(ptr); // realloc failed: the old block stays
    return block;
}
