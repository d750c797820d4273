#pragma once
// The allocator interface that the memory manager routes labels to. All allocators keep the same
// statistics, which the memory overview prints.
#include <atomic>
#include <cstddef>
#include <cstdint>

class StackAllocator;

// Declares, in a concrete allocator, the operations of the interface that every allocator must
// implement itself.
#define DECLARE_ALLOCATOR_OPERATIONS()                                                             \
    void* Allocate(size_t size, int align) override;                                               \
    void* Reallocate(void* ptr, size_t size, int align) override;                                  \
    void Deallocate(void* ptr) override;                                                           \
    bool TryDeallocate(void* ptr) override;                                                        \
    bool Contains(const void* ptr) override;                                                       \
    size_t GetPtrSize(const void* ptr) override;

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, int align) = 0;
    virtual void* Reallocate(void* ptr, size_t size, int align) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Frees the block when this allocator owns it.
    virtual bool TryDeallocate(void* ptr);
    virtual bool Contains(const void* ptr) = 0;
    virtual size_t GetPtrSize(const void* ptr) = 0;
    virtual bool IsAvailable() { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual size_t GetUsedBytes() { return m_UsedBytes; }
    virtual size_t GetReservedBytes() { return m_ReservedBytes; }
    virtual size_t GetPeakUsedBytes() { return m_PeakUsedBytes; }
    virtual size_t GetOverheadBytes() { return m_OverheadBytes; }
    virtual int GetAllocationCount() { return m_AllocationCount; }
    virtual void SpareHookA() {}
    virtual void SpareHookB() {}
    virtual void ThreadInitialize(StackAllocator*) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool) {}
    virtual int SpareQuery() { return 0; }
    // Memory kept for reuse (freed blocks held back from the system) is given back now.
    virtual void ReleaseCachedMemory() {}

    const char* GetName() const { return m_Name; }
    uint32_t GetIdentifier() const { return m_Identifier; }

    // Allocator objects themselves live in the memory manager's arena or on labelled blocks; the
    // deleting destructor hands storage back through the global operator delete.
    static void operator delete(void* ptr);

protected:
    void RegisterAllocation(size_t size, size_t overhead)
    {
        m_UsedBytes += size;
        m_OverheadBytes += overhead;
        ++m_AllocationCount;
        if (m_UsedBytes > m_PeakUsedBytes)
            m_PeakUsedBytes = m_UsedBytes;
    }
    void RegisterDeallocation(size_t size, size_t overhead)
    {
        m_UsedBytes -= size;
        m_OverheadBytes -= overhead;
        --m_AllocationCount;
    }
    void UpdatePeak()
    {
        if (m_UsedBytes > m_PeakUsedBytes)
            m_PeakUsedBytes = m_UsedBytes;
    }

    const char* m_Name;
    uint32_t m_Identifier;
    int m_AllocationCount;
    size_t m_UsedBytes;
    size_t m_ReservedBytes;
    size_t m_PeakUsedBytes;
    size_t m_OverheadBytes;
};

// The C library's allocator under the engine's allocators (the size argument of Free is unused).
struct LowLevelAllocator
{
    // Blocks of this size and more that the heap has no room for get mappings of their own, which go
    // back to the system when they are freed; the heap never grows for them.
    static constexpr size_t kOwnMappingBytes = 128 * 1024;
    // Fixes the C library's threshold for mappings of their own at kOwnMappingBytes; the memory
    // manager does this as it is created.
    static void FixOwnMappingThreshold();
    static void* Malloc(size_t size);
    static void* Realloc(void* ptr, size_t size, size_t oldSize);
    static void Free(void* ptr, size_t oldSize = 0);
};

// Aligned header: a raw block of S + A - 1 + 8 bytes holds an alignment gap P (filled with 0xAA,
// its last 4 bytes holding P), then a 64-bit word (bit 0: P > 0, bits 1-63: S), then the payload.
namespace AlignedHeader
{
inline size_t RawSize(size_t size, int align) { return size + (size_t)align - 1 + 8; }
inline size_t Gap(const void* raw, int align) { return (size_t)(align - 1) & (size_t)(-(intptr_t)raw - 8); }
// Writes the header for a raw block and answers the handed-out pointer.
void* Write(void* raw, size_t size, int align);
inline size_t GetSize(const void* ptr) { return (size_t)(*((const uint64_t*)ptr - 1) >> 1); }
inline void* GetRaw(const void* ptr)
{
    uint64_t word = *((const uint64_t*)ptr - 1);
    size_t gap = (word & 1) ? *(const uint32_t*)((const char*)ptr - 12) : 0;
    return (char*)ptr - 8 - gap;
}
}
