#pragma once
// One contiguous block with allocations pushed and popped in LIFO order, for temporary memory of a
// single thread. Requests that do not fit overflow into the allocator of label TempJobAlloc.
#include "Runtime/Memory/BaseAllocator.h"

class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    DECLARE_ALLOCATOR_OPERATIONS()
    void FrameMaintenance(bool cleanup) override;

    // Replaces the block by one of the given size; the stack must be empty.
    void ResizeBlock(size_t size);

    size_t GetBlockSize() const { return m_BlockSize; }
    const char* GetBlockStart() const { return m_Block; }
    size_t GetOverflowBytes() const { return m_OverflowNow; }
    size_t GetOverflowPeakBytes() const { return m_OverflowPeak; }
    bool IsEmpty() const { return m_Last == nullptr; }
    // Inside the block (whatever its state).
    bool InBlock(const void* ptr) const { return (const char*)ptr >= m_Block && (const char*)ptr < m_Block + m_BlockSize; }

private:
    struct Header
    {
        char* prev;
        uint32_t sizeAndFreed; // size << 1, bit 0: freed
        uint32_t unused;
    };
    static Header* HeaderOf(const void* ptr) { return (Header*)((char*)ptr - sizeof(Header)); }
    static size_t SizeOf(const void* ptr) { return HeaderOf(ptr)->sizeAndFreed >> 1; }
    char* Top() const { return m_Last ? m_Last + SizeOf(m_Last) : m_Block; }
    // Whether the pointer looks like one of the live allocations: aligned, below the top, its header
    // not marked freed and chained to an earlier allocation. Keeps a pointer into the middle of the
    // block or a second free from corrupting the stack, in constant time.
    bool IsLiveAllocation(const void* ptr) const;
    BaseAllocator* OverflowAllocator();

    char* m_Block;
    size_t m_BlockSize;
    char* m_Last;
    size_t m_OverflowNow;
    size_t m_OverflowPeak;
};
