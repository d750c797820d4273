#pragma once
// Pooled heap: pools of a fixed size managed by a TLSF instance each, and direct system blocks for
// large requests. Serves every label while the memory manager boots and after it shuts down.
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PointerRegistry.h"
#include "Runtime/Threads/Mutex.h"

template<class LLAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // unused: a value nothing reads.
    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, uint64_t unused, const char* name);
    ~DynamicHeapAllocator() override;

    DECLARE_ALLOCATOR_OPERATIONS()
    bool CheckIntegrity() override;

    // Number of pools now held (both lists).
    int GetPoolCount();
    int GetLargeAllocationCount();

private:
    struct Pool
    {
        Pool* prev;
        Pool* next;
        void* tlsf;
        char* memory;
        uint32_t size;
        uint32_t live;
    };
    struct PoolList
    {
        Pool* first;
        Pool* last;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* ptr;
        size_t rawSize;
        size_t size;
    };

    class OptionalLock
    {
    public:
        OptionalLock(Mutex& mutex, bool lock) : m_Mutex(mutex), m_Locked(lock)
        {
            if (m_Locked)
                m_Mutex.Lock();
        }
        ~OptionalLock()
        {
            if (m_Locked)
                m_Mutex.Unlock();
        }

    private:
        Mutex& m_Mutex;
        bool m_Locked;
    };

    void* AllocateLocked(size_t size, int align);
    bool TryDeallocateLocked(void* ptr);
    PoolList& ListFor(size_t roundedSize) { return roundedSize < m_SplitLimit ? m_Lists[0] : m_Lists[1]; }
    Pool* FindPool(const void* ptr, PoolList** listOut = nullptr);
    LargeAllocation* FindLarge(const void* ptr);
    static void Unlink(PoolList& list, Pool* pool);
    static void PushFront(PoolList& list, Pool* pool);
    static size_t RoundedSize(size_t size, int align);

    size_t m_PoolSize;
    size_t m_SplitLimit;
    bool m_UseLocking;
    Mutex m_Mutex;
    PoolList m_Lists[2];
    LargeAllocation* m_Large;
    // Exact record of the blocks handed out from pools, so that a pointer into a pool that is no
    // block of it is never handed to the pool's free.
    size_t m_RegistryOverhead;
    PointerRegistry m_PoolBlocks;
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;
