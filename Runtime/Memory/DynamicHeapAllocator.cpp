#include "Runtime/Memory/DynamicHeapAllocator.h"

#include <cstring>
#include <ctime>

#include "Platform/TLSF/tlsf.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/Log.h"

namespace
{
void SleepSeconds(double seconds)
{
    struct timespec request;
    request.tv_sec = (time_t)seconds;
    request.tv_nsec = (long)((seconds - (double)request.tv_sec) * 1e9);
    nanosleep(&request, nullptr);
}

size_t RoundUp(size_t value, size_t multiple)
{
    return (value + multiple - 1) & ~(multiple - 1);
}
}

template<class LL>
DynamicHeapAllocator<LL>::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, uint64_t, const char* name)
    : BaseAllocator(name), m_PoolSize(poolSize), m_SplitLimit(splitLimit), m_UseLocking(useLocking), m_Lists{}, m_Large(nullptr),
      m_RegistryOverhead(0), m_PoolBlocks(&m_RegistryOverhead)
{
}

template<class LL>
DynamicHeapAllocator<LL>::~DynamicHeapAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    for (PoolList& list : m_Lists)
    {
        Pool* pool = list.first;
        while (pool != nullptr)
        {
            Pool* next = pool->next;
            TlsfDestroy(pool->tlsf);
            LL::Free(pool->memory, pool->size);
            LL::Free(pool, sizeof(Pool));
            pool = next;
        }
        list.first = list.last = nullptr;
    }
    // large allocations are not returned: their owners may still use them
}

template<class LL>
size_t DynamicHeapAllocator<LL>::RoundedSize(size_t size, int align)
{
    size_t rounded = RoundUp(size, (size_t)align);
    if (rounded > 32)
    {
        size_t granularity = size_t(1) << (63 - __builtin_clzll(rounded / 32));
        rounded = RoundUp(rounded, granularity);
    }
    return rounded;
}

template<class LL>
void DynamicHeapAllocator<LL>::Unlink(PoolList& list, Pool* pool)
{
    if (pool->prev)
        pool->prev->next = pool->next;
    else
        list.first = pool->next;
    if (pool->next)
        pool->next->prev = pool->prev;
    else
        list.last = pool->prev;
    pool->prev = pool->next = nullptr;
}

template<class LL>
void DynamicHeapAllocator<LL>::PushFront(PoolList& list, Pool* pool)
{
    pool->prev = nullptr;
    pool->next = list.first;
    if (list.first)
        list.first->prev = pool;
    else
        list.last = pool;
    list.first = pool;
}

template<class LL>
void* DynamicHeapAllocator<LL>::Allocate(size_t size, int align)
{
    void* result;
    {
        OptionalLock lock(m_Mutex, m_UseLocking);
        result = AllocateLocked(size, align);
    }
    return result;
}

template<class LL>
void* DynamicHeapAllocator<LL>::AllocateLocked(size_t size, int align)
{
    if (align < 16)
        align = 16; // block records are kept per 16-byte unit
    size_t rounded = RoundedSize(size, align);
    PoolList& list = ListFor(rounded);
    void* ptr = nullptr;
    Pool* from = nullptr;

    if (size < m_PoolSize && list.first != nullptr)
    {
        ptr = TlsfMemalign(list.first->tlsf, (size_t)align, rounded);
        if (ptr)
            from = list.first;
    }
    if (ptr == nullptr && size < m_PoolSize / 4)
    {
        Mutex::AutoLock listLock(m_Mutex); // pool-list changes always take the lock
        for (Pool* pool = list.last; pool != nullptr; pool = pool->prev)
        {
            ptr = TlsfMemalign(pool->tlsf, (size_t)align, rounded);
            if (ptr)
            {
                from = pool;
                Unlink(list, pool);
                PushFront(list, pool);
                break;
            }
        }
        if (ptr == nullptr && 2 * size < m_PoolSize)
        {
            size_t poolBytes = m_PoolSize;
            char* memory = nullptr;
            for (;;)
            {
                memory = (char*)LL::Malloc(poolBytes);
                if (memory != nullptr || poolBytes / 2 <= 2 * size)
                    break;
                poolBytes /= 2;
            }
            if (memory != nullptr)
            {
                Pool* pool = (Pool*)LL::Malloc(sizeof(Pool));
                void* tlsf = pool ? tlsf_create(memory, poolBytes) : nullptr;
                if (tlsf == nullptr)
                {
                    if (pool)
                        LL::Free(pool, sizeof(Pool));
                    LL::Free(memory, poolBytes);
                }
                else
                {
                    m_ReservedBytes += poolBytes;
                    pool->tlsf = tlsf;
                    pool->memory = memory;
                    pool->size = (uint32_t)poolBytes;
                    pool->live = 0;
                    PushFront(list, pool);
                    ptr = TlsfMemalign(tlsf, (size_t)align, rounded);
                    if (ptr)
                        from = pool;
                }
            }
        }
    }

    if (ptr != nullptr)
    {
        m_PoolBlocks.Insert(ptr);
        ++from->live;
        m_UsedBytes += TlsfBlockSize(ptr);
        UpdatePeak();
        ++m_AllocationCount;
        return ptr;
    }

    // Large allocation straight from the system, retried a few times.
    size_t rawSize = AlignedHeader::RawSize(size, align);
    void* raw = nullptr;
    for (int attempt = 1; attempt <= 5; ++attempt)
    {
        raw = LL::Malloc(rawSize);
        if (raw != nullptr)
            break;
        if (attempt < 5)
        {
            ConsolePrintf("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n", attempt, (unsigned long long)size);
            SleepSeconds(attempt * 0.05);
        }
        else
        {
            ConsolePrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n", (unsigned long long)size);
            return nullptr;
        }
    }
    LargeAllocation* record = (LargeAllocation*)LL::Malloc(sizeof(LargeAllocation));
    if (record == nullptr)
    {
        LL::Free(raw, rawSize);
        return nullptr;
    }
    ptr = AlignedHeader::Write(raw, size, align);
    record->raw = raw;
    record->ptr = ptr;
    record->rawSize = rawSize;
    record->size = size;
    record->next = m_Large;
    m_Large = record;
    m_ReservedBytes += size;
    m_UsedBytes += size;
    m_OverheadBytes += rawSize - size;
    UpdatePeak();
    ++m_AllocationCount;
    return ptr;
}

template<class LL>
typename DynamicHeapAllocator<LL>::Pool* DynamicHeapAllocator<LL>::FindPool(const void* ptr, PoolList** listOut)
{
    const char* address = (const char*)ptr;
    for (PoolList& list : m_Lists)
        for (Pool* pool = list.first; pool != nullptr; pool = pool->next)
            if (address >= pool->memory && address < pool->memory + pool->size)
            {
                if (listOut)
                    *listOut = &list;
                return pool;
            }
    return nullptr;
}

template<class LL>
typename DynamicHeapAllocator<LL>::LargeAllocation* DynamicHeapAllocator<LL>::FindLarge(const void* ptr)
{
    for (LargeAllocation* record = m_Large; record != nullptr; record = record->next)
        if (record->ptr == ptr)
            return record;
    return nullptr;
}

template<class LL>
void DynamicHeapAllocator<LL>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template<class LL>
bool DynamicHeapAllocator<LL>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    OptionalLock lock(m_Mutex, m_UseLocking);
    return TryDeallocateLocked(ptr);
}

template<class LL>
bool DynamicHeapAllocator<LL>::TryDeallocateLocked(void* ptr)
{
    PoolList* list = nullptr;
    if (Pool* pool = FindPool(ptr, &list))
    {
        if (!m_PoolBlocks.Remove(ptr))
            return false; // inside the pool, but no block of it
        m_UsedBytes -= TlsfBlockSize(ptr);
        --m_AllocationCount;
        --pool->live;
        TlsfFree(pool->tlsf, ptr);
        if (pool->live == 0)
        {
            Mutex::AutoLock listLock(m_Mutex);
            Unlink(*list, pool);
            TlsfDestroy(pool->tlsf);
            m_ReservedBytes -= pool->size;
            LL::Free(pool->memory, pool->size);
            LL::Free(pool, sizeof(Pool));
        }
        return true;
    }
    LargeAllocation** link = &m_Large;
    for (LargeAllocation* record = m_Large; record != nullptr; link = &record->next, record = record->next)
    {
        if (record->ptr == ptr)
        {
            m_UsedBytes -= record->size;
            m_OverheadBytes -= record->rawSize - record->size;
            --m_AllocationCount;
            m_ReservedBytes -= record->size;
            *link = record->next;
            LL::Free(record->raw, record->rawSize);
            LL::Free(record, sizeof(LargeAllocation));
            return true;
        }
    }
    return false;
}

template<class LL>
void* DynamicHeapAllocator<LL>::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    OptionalLock lock(m_Mutex, m_UseLocking);
    size_t oldSize;
    if (align < 16)
        align = 16;
    if (Pool* pool = FindPool(ptr))
    {
        if (!m_PoolBlocks.Contains(ptr))
            return nullptr;
        oldSize = TlsfBlockSize(ptr);
        void* moved = TlsfRealloc(pool->tlsf, ptr, (size_t)align, RoundUp(size, (size_t)align));
        if (moved != nullptr)
        {
            m_PoolBlocks.Remove(ptr);
            m_PoolBlocks.Insert(moved);
            m_UsedBytes += TlsfBlockSize(moved);
            UpdatePeak();
            m_UsedBytes -= oldSize;
            return moved;
        }
    }
    else if (LargeAllocation* record = FindLarge(ptr))
        oldSize = record->size;
    else
        return nullptr; // not ours: the memory manager never sends such a pointer

    void* block = AllocateLocked(size, align);
    if (block == nullptr)
        return nullptr;
    memcpy(block, ptr, oldSize < size ? oldSize : size);
    TryDeallocateLocked(ptr);
    return block;
}

template<class LL>
bool DynamicHeapAllocator<LL>::Contains(const void* ptr)
{
    OptionalLock lock(m_Mutex, m_UseLocking || !CurrentThreadIsMainThread());
    if (FindPool(ptr) != nullptr)
        return m_PoolBlocks.Contains(ptr);
    return FindLarge(ptr) != nullptr;
}

template<class LL>
size_t DynamicHeapAllocator<LL>::GetPtrSize(const void* ptr)
{
    OptionalLock lock(m_Mutex, m_UseLocking || !CurrentThreadIsMainThread());
    if (FindPool(ptr) != nullptr)
        return TlsfBlockSize(const_cast<void*>(ptr));
    return AlignedHeader::GetSize(ptr);
}

template<class LL>
bool DynamicHeapAllocator<LL>::CheckIntegrity()
{
    OptionalLock lock(m_Mutex, true);
    for (PoolList& list : m_Lists)
        for (Pool* pool = list.first; pool != nullptr; pool = pool->next)
        {
            TlsfCheck(pool->tlsf);
            TlsfWalkPool(TlsfGetPool(pool->tlsf), [](void*, size_t, int, void*) {}, nullptr);
        }
    return true;
}

template<class LL>
int DynamicHeapAllocator<LL>::GetPoolCount()
{
    OptionalLock lock(m_Mutex, true);
    int count = 0;
    for (PoolList& list : m_Lists)
        for (Pool* pool = list.first; pool != nullptr; pool = pool->next)
            ++count;
    return count;
}

template<class LL>
int DynamicHeapAllocator<LL>::GetLargeAllocationCount()
{
    OptionalLock lock(m_Mutex, true);
    int count = 0;
    for (LargeAllocation* record = m_Large; record != nullptr; record = record->next)
        ++count;
    return count;
}

template class DynamicHeapAllocator<LowLevelAllocator>;
