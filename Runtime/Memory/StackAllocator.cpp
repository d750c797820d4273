#include "Runtime/Memory/StackAllocator.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
size_t StackRoundUp(size_t value, size_t multiple)
{
    return (value + multiple - 1) & ~(multiple - 1);
}
int RoundAlign16(int align)
{
    return ((align - 1) | 15) + 1;
}
}

StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_Block(nullptr), m_BlockSize(0), m_Last(nullptr), m_OverflowNow(0), m_OverflowPeak(0)
{
    m_Block = (char*)LowLevelAllocator::Malloc(blockSize);
    if (m_Block != nullptr)
        m_BlockSize = blockSize;
    m_ReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block, m_BlockSize);
}

BaseAllocator* StackAllocator::OverflowAllocator()
{
    return GetMemoryManager().GetAllocatorForLabel(kMemTempJobAlloc);
}

void* StackAllocator::Allocate(size_t size, int align)
{
    char* top = Top();
    char* aligned = (char*)StackRoundUp((uintptr_t)top, (size_t)align);
    size_t headerSize = StackRoundUp(sizeof(Header), (size_t)align);
    size_t needed = StackRoundUp(size + headerSize, (size_t)align);
    if (m_Block != nullptr && aligned <= m_Block + m_BlockSize && (size_t)(m_Block + m_BlockSize - aligned) >= needed &&
        size < (size_t(1) << 31))
    {
        char* ptr = aligned + headerSize;
        Header* header = HeaderOf(ptr);
        header->prev = m_Last;
        header->sizeAndFreed = (uint32_t)(size << 1);
        m_Last = ptr;
        RegisterAllocation(size, sizeof(Header));
        return ptr;
    }
    BaseAllocator* overflow = OverflowAllocator();
    void* ptr = overflow->Allocate(size, RoundAlign16(align));
    if (ptr != nullptr)
    {
        m_OverflowNow += overflow->GetPtrSize(ptr);
        if (m_OverflowNow > m_OverflowPeak)
            m_OverflowPeak = m_OverflowNow;
    }
    return ptr;
}

bool StackAllocator::IsLiveAllocation(const void* ptr) const
{
    if (m_Last == nullptr)
        return false;
    if (ptr == m_Last)
        return true;
    const char* p = (const char*)ptr;
    if (((uintptr_t)p & 15) != 0 || p < m_Block + sizeof(Header) || p >= m_Last)
        return false;
    const Header* header = HeaderOf(p);
    size_t size = header->sizeAndFreed >> 1;
    if ((header->sizeAndFreed & 1) || size == 0 || p + size > m_Last - sizeof(Header))
        return false;
    const char* previous = header->prev;
    if (previous == nullptr)
        return true; // the bottom allocation
    return previous >= m_Block + sizeof(Header) && previous < p && previous + SizeOf(previous) <= p - sizeof(Header);
}

void StackAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (InBlock(ptr))
    {
        if (ptr != m_Last && !IsLiveAllocation(ptr))
            return false;
        Header* header = HeaderOf(ptr);
        size_t size = header->sizeAndFreed >> 1;
        RegisterDeallocation(size, sizeof(Header));
        header->sizeAndFreed |= 1;
        if (ptr == m_Last)
        {
            // pop this one and every allocation below it that was already freed
            while (m_Last != nullptr && (HeaderOf(m_Last)->sizeAndFreed & 1))
                m_Last = HeaderOf(m_Last)->prev;
        }
        return true;
    }
    // Outside the block: an overflow allocation, but only when the overflow allocator really owns it
    // (a foreign pointer is left to the memory manager's owner search).
    BaseAllocator* overflow = OverflowAllocator();
    if (!overflow->Contains(ptr))
        return false;
    size_t size = overflow->GetPtrSize(ptr);
    m_OverflowNow = size <= m_OverflowNow ? m_OverflowNow - size : 0;
    overflow->Deallocate(ptr);
    return true;
}

void* StackAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (InBlock(ptr))
    {
        if (ptr != m_Last && !IsLiveAllocation(ptr))
            return nullptr;
        size_t oldSize = SizeOf(ptr);
        char* top = Top();
        size_t freeSpace = (size_t)(m_Block + m_BlockSize - top);
        bool aligned = ((uintptr_t)ptr & (uintptr_t)(align - 1)) == 0;
        if ((size <= oldSize || ptr == m_Last) && aligned && freeSpace + oldSize > size)
        {
            Header* header = HeaderOf(ptr);
            header->sizeAndFreed = (uint32_t)(size << 1) | (header->sizeAndFreed & 1);
            m_UsedBytes = m_UsedBytes + size - oldSize;
            UpdatePeak();
            return ptr;
        }
        void* block = Allocate(size, align);
        if (block == nullptr)
            return nullptr;
        memcpy(block, ptr, oldSize < size ? oldSize : size);
        TryDeallocate(ptr);
        return block;
    }
    BaseAllocator* overflow = OverflowAllocator();
    if (!overflow->Contains(ptr))
        return nullptr;
    size_t oldSize = overflow->GetPtrSize(ptr);
    void* block = overflow->Reallocate(ptr, size, RoundAlign16(align));
    if (block != nullptr)
    {
        m_OverflowNow = (oldSize <= m_OverflowNow ? m_OverflowNow - oldSize : 0) + overflow->GetPtrSize(block);
        if (m_OverflowNow > m_OverflowPeak)
            m_OverflowPeak = m_OverflowNow;
    }
    return block;
}

bool StackAllocator::Contains(const void* ptr)
{
    if (ptr == m_Last && ptr != nullptr)
        return true;
    if (InBlock(ptr))
        return IsLiveAllocation(ptr);
    return OverflowAllocator()->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr)
{
    return SizeOf(ptr);
}

void StackAllocator::FrameMaintenance(bool)
{
    if (m_Last != nullptr || m_OverflowNow != 0 || m_OverflowPeak == 0)
        return;
    // Grow so that the peak of this period fits next time.
    const size_t kStep = 1024 * 1024;
    size_t target = m_BlockSize + m_OverflowPeak;
    size_t size = 1;
    while (size < target)
        size = size <= kStep ? size * 2 : size + kStep;
    char* block = (char*)LowLevelAllocator::Malloc(size);
    if (block == nullptr)
        return; // keep the old block
    LowLevelAllocator::Free(m_Block, m_BlockSize);
    m_Block = block;
    m_BlockSize = size;
    m_ReservedBytes = size;
    m_OverflowNow = 0;
    m_OverflowPeak = 0;
}

void StackAllocator::ResizeBlock(size_t size)
{
    char* block = (char*)LowLevelAllocator::Realloc(m_Block, size, m_BlockSize);
    if (block == nullptr && size != 0)
        return;
    m_Block = block;
    m_BlockSize = size;
    m_ReservedBytes = size;
    m_Last = nullptr;
}
