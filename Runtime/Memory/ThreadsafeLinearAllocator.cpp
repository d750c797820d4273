#include "Runtime/Memory/ThreadsafeLinearAllocator.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(size_t blockSize, int maxBlockCount, const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize), m_MaxBlockCount(maxBlockCount), m_BlockCount(0), m_CurrentBlock(-1),
      m_OverflowCount(0), m_Blocks(nullptr), m_RegistryOverhead(0), m_Overflow(&m_RegistryOverhead)
{
    m_Blocks = (Block*)LowLevelAllocator::Malloc(sizeof(Block) * (size_t)maxBlockCount);
    if (m_Blocks == nullptr)
    {
        m_MaxBlockCount = 0;
        return;
    }
    for (int i = 0; i < maxBlockCount; ++i)
    {
        m_Blocks[i].memory = nullptr;
        new (&m_Blocks[i].usedAndLive) std::atomic<uint64_t>(0);
    }
    Mutex::AutoLock lock(m_Mutex);
    SwitchBlockLocked(-1);
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        LowLevelAllocator::Free(m_Blocks[i].memory, m_BlockSize);
    LowLevelAllocator::Free(m_Blocks, sizeof(Block) * (size_t)m_MaxBlockCount);
    m_Blocks = nullptr;
    m_BlockCount.store(0);
    m_CurrentBlock.store(-1);
}

bool ThreadsafeLinearAllocator::SwitchBlockLocked(int fromIndex)
{
    int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        if (i == fromIndex)
            continue;
        uint64_t word = m_Blocks[i].usedAndLive.load();
        if ((word >> 32) == 0 && m_Blocks[i].usedAndLive.compare_exchange_strong(word, 0))
        {
            m_CurrentBlock.store(i);
            return true;
        }
    }
    if (count < m_MaxBlockCount)
    {
        char* memory = (char*)LowLevelAllocator::Malloc(m_BlockSize);
        if (memory != nullptr)
        {
            m_Blocks[count].memory = memory;
            m_Blocks[count].usedAndLive.store(0);
            m_BlockCount.store(count + 1, std::memory_order_release);
            m_CurrentBlock.store(count);
            return true;
        }
    }
    return false;
}

void* ThreadsafeLinearAllocator::WriteHeader(char* raw, size_t size, int align, int blockIndex, bool overflow)
{
    char* ptr = (char*)(((uintptr_t)raw + (uintptr_t)align + 15) & ~(uintptr_t)(align - 1));
    uint64_t size64 = size;
    memcpy(ptr - 16, &size64, 8);
    uint32_t word = ((uint32_t)(ptr - raw) << 9) | (((uint32_t)blockIndex & 0xFF) << 1) | (overflow ? 1u : 0u);
    memcpy(ptr - 8, &word, 4);
    uint32_t marker = kLiveMarker;
    memcpy(ptr - 4, &marker, 4);
    return ptr;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, int align)
{
    size_t total = size + (size_t)align + 15;
    if (total < m_BlockSize)
    {
        for (;;)
        {
            int index = m_CurrentBlock.load();
            if (index < 0)
                break;
            Block& block = m_Blocks[index];
            uint64_t word = block.usedAndLive.fetch_add(kOneLive + total) + kOneLive + total;
            uint32_t used = (uint32_t)word;
            if (used <= m_BlockSize)
                return WriteHeader(block.memory + used - total, size, align, index, false);
            block.usedAndLive.fetch_sub(kOneLive);
            Mutex::AutoLock lock(m_Mutex);
            if (m_CurrentBlock.load() == index && !SwitchBlockLocked(index))
            {
                int expected = index;
                m_CurrentBlock.compare_exchange_strong(expected, -1);
                break;
            }
        }
    }
    return AllocateOverflow(total, size, align);
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t total, size_t size, int align)
{
    // silent: the caller's memory manager reports when the whole chain fails
    m_OverflowCount.fetch_add(1);
    char* raw = (char*)AllocateWithLabel(total, 16, kMemTempOverflow, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (raw == nullptr)
    {
        m_OverflowCount.fetch_sub(1);
        return nullptr;
    }
    void* ptr = WriteHeader(raw, size, align, 0, true);
    Mutex::AutoLock lock(m_Mutex);
    m_Overflow.Insert(ptr);
    return ptr;
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    char* p = (char*)ptr;
    uint32_t freed = kFreedMarker;
    memcpy(p - 4, &freed, 4);
    uint32_t word;
    memcpy(&word, p - 8, 4);
    if (word & 1)
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            m_Overflow.Remove(ptr);
        }
        FreeWithLabel(p - (word >> 9), kMemTempOverflow);
        m_OverflowCount.fetch_sub(1);
        return;
    }
    int index = (int)((word >> 1) & 0xFF);
    Block& block = m_Blocks[index];
    uint64_t after = block.usedAndLive.fetch_sub(kOneLive) - kOneLive;
    if ((after >> 32) == 0 && m_CurrentBlock.load() < 0)
    {
        // Every block was full: this one is empty again and becomes current.
        Mutex::AutoLock lock(m_Mutex);
        if (m_CurrentBlock.load() < 0)
        {
            uint64_t expected = block.usedAndLive.load();
            if ((expected >> 32) == 0 && block.usedAndLive.compare_exchange_strong(expected, 0))
                m_CurrentBlock.store(index);
        }
    }
}

bool ThreadsafeLinearAllocator::TryDeallocate(void* ptr)
{
    Deallocate(ptr);
    return true;
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    size_t oldSize = GetPtrSize(ptr);
    if (oldSize >= size && ((uintptr_t)ptr & (uintptr_t)(align - 1)) == 0)
        return ptr;
    void* block = Allocate(size, align);
    if (block == nullptr)
        return nullptr;
    memcpy(block, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return block;
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr)
{
    const char* p = (const char*)ptr;
    int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        if (p >= m_Blocks[i].memory && p < m_Blocks[i].memory + m_BlockSize)
        {
            // only a handed-out pointer: its header lies in the block and carries the live marker
            if (p < m_Blocks[i].memory + 16)
                return false;
            uint32_t marker, word;
            memcpy(&marker, p - 4, 4);
            memcpy(&word, p - 8, 4);
            return marker == kLiveMarker && (word & 1) == 0 && (int)((word >> 1) & 0xFF) == i;
        }
    }
    if (m_OverflowCount.load() > 0)
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Overflow.Contains(ptr);
    }
    return false;
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr)
{
    uint64_t size;
    memcpy(&size, (const char*)ptr - 16, 8);
    return (size_t)size;
}

size_t ThreadsafeLinearAllocator::GetUsedBytes()
{
    size_t total = 0;
    int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        uint64_t word = m_Blocks[i].usedAndLive.load();
        if ((word >> 32) != 0)
        {
            size_t used = (uint32_t)word;
            total += used < m_BlockSize ? used : m_BlockSize;
        }
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedBytes()
{
    return m_BlockSize * (size_t)m_BlockCount.load();
}
