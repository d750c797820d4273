#pragma once
// Temporary memory that any thread may take and free: blocks served by atomic bumping, a block
// becomes reusable when its last allocation is freed. Requests that no block can take overflow
// into label TempOverflow.
#include <atomic>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/PointerRegistry.h"
#include "Runtime/Threads/Mutex.h"

class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    ThreadsafeLinearAllocator(size_t blockSize, int maxBlockCount, const char* name);
    ~ThreadsafeLinearAllocator() override;

    DECLARE_ALLOCATOR_OPERATIONS()
    size_t GetUsedBytes() override;
    size_t GetReservedBytes() override;

    int GetBlockCount() const { return m_BlockCount.load(); }
    int GetCurrentBlockIndex() const { return m_CurrentBlock.load(); }
    int GetOverflowCount() const { return m_OverflowCount.load(); }

    static constexpr uint32_t kLiveMarker = 0xCACEF00D;
    static constexpr uint32_t kFreedMarker = 0xCDCDCDCD;

private:
    // used bytes in the low 32 bits and live allocations in the high 32 bits of one word, so that
    // a block is reset only when no allocation can be racing into it
    struct Block
    {
        char* memory;
        std::atomic<uint64_t> usedAndLive;
    };
    static constexpr uint64_t kOneLive = uint64_t(1) << 32;

    bool SwitchBlockLocked(int fromIndex);
    void* AllocateOverflow(size_t total, size_t size, int align);
    static void* WriteHeader(char* raw, size_t size, int align, int blockIndex, bool overflow);

    size_t m_BlockSize;
    int m_MaxBlockCount;
    std::atomic<int> m_BlockCount;
    std::atomic<int> m_CurrentBlock;
    std::atomic<int> m_OverflowCount;
    Mutex m_Mutex;
    Block* m_Blocks;
    // exact record of live overflow allocations (their handed-out pointers), under m_Mutex
    size_t m_RegistryOverhead;
    PointerRegistry m_Overflow;
};
