#include "Runtime/Memory/BaseAllocator.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
std::atomic<uint32_t> g_NextAllocatorIdentifier{1};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_Identifier(g_NextAllocatorIdentifier.fetch_add(1)), m_AllocationCount(0), m_UsedBytes(0),
      m_ReservedBytes(0), m_PeakUsedBytes(0), m_OverheadBytes(0)
{
}

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void BaseAllocator::operator delete(void* ptr)
{
    OperatorDelete(ptr);
}

void LowLevelAllocator::FixOwnMappingThreshold()
{
#if defined(__GLIBC__)
    // Left to itself, the C library raises this threshold to the size of every larger mapped block
    // that is freed (up to 32 MB), and its heap's trim threshold with it. From then on large
    // short-lived blocks (a draw's vertices in the GL driver, a screenshot's pixels, a render
    // texture's storage) are cut from the heap, small long-lived blocks settle in the holes they
    // leave, and the next large block extends the heap again: a long session's resident memory
    // grows in steps that depend on the order in which busy threads happen to free. A fixed
    // threshold keeps the large blocks that the heap has no room for in mappings that go back to
    // the system when they are freed, and the heap's free top is trimmed again.
    mallopt(M_MMAP_THRESHOLD, (int)kOwnMappingBytes);
#endif
}

void* LowLevelAllocator::Malloc(size_t size)
{
    return malloc(size);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size, size_t)
{
    return realloc(ptr, size);
}

void LowLevelAllocator::Free(void* ptr, size_t)
{
    free(ptr);
}

void* AlignedHeader::Write(void* raw, size_t size, int align)
{
    size_t gap = Gap(raw, align);
    char* base = (char*)raw;
    if (gap > 0)
    {
        memset(base, 0xAA, gap);
        uint32_t gap32 = (uint32_t)gap;
        memcpy(base + gap - 4, &gap32, 4);
    }
    uint64_t word = ((uint64_t)size << 1) | (gap > 0 ? 1u : 0u);
    memcpy(base + gap, &word, 8);
    return base + gap + 8;
}
