#pragma once
// The memory manager: turns a memory label into an allocator, routes frees and reallocations back to
// the allocator that owns a block, gives every thread a stack of temporary memory and reports
// running out of memory. Every allocation of the engine goes through the functions below.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "Runtime/Memory/MemoryLabels.h"

class BaseAllocator;
class TempString;

// Options word of an allocation. Only bit 0 is read.
enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1, // may fail: null without a report
};

// Alignment of allocations that do not ask for more.
constexpr int kDefaultMemoryAlignment = 16;

void* AllocateWithLabel(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line);
void* OperatorNewWithLabel(size_t size, MemLabelIdentifier label, bool ignored, int align, const char* file, int line);
void* ReallocateWithLabel(void* ptr, size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line);
void FreeWithLabel(void* ptr, MemLabelIdentifier label);
void OperatorDeleteWithLabel(void* ptr, MemLabelIdentifier label, bool ignored);

// Bodies of the global operator new/delete (label NewDelete). They return null after the
// out-of-memory report instead of throwing.
void* OperatorNew(size_t size);
void* OperatorNewArray(size_t size);
void* OperatorNewNothrow(size_t size);
void* OperatorNewArrayNothrow(size_t size);
void OperatorDelete(void* ptr);
void OperatorDeleteArray(void* ptr);

// How many blocks the calling thread has asked the manager for so far (allocations and
// reallocations of a block to another size, whatever the label); tests compare it before and after.
uint64_t GetThreadAllocationRequests();

// Reports a failed allocation on the console and in the log (mode 0x8011); control returns.
void ReportOutOfMemory(size_t size, int align, MemLabelIdentifier label, int line, const char* file);

class MemoryManager
{
public:
    void* Allocate(size_t size, int align, MemLabelIdentifier label, int options = 0, const char* file = "", int line = 0);
    void* Reallocate(void* ptr, size_t size, int align, MemLabelIdentifier label, int options = 0, const char* file = "", int line = 0);
    void Deallocate(void* ptr, MemLabelIdentifier label);

    // Start of every engine thread (stack size 0 = default); on the main thread the first call
    // also creates the allocators. ThreadCleanup on the main thread shuts the manager down.
    void ThreadInitialize(size_t stackSize = 0);
    void ThreadCleanup();

    void FrameMaintenance(bool cleanup);
    void ThreadFrameMaintenance();
    void ResizeThreadStack(size_t size);

    size_t GetTotalReservedMemory();
    // Every allocator gives back the memory it keeps for reuse (a low-memory warning).
    void ReleaseCachedMemory();
    void EnterCollectionPhase() {}
    void LeaveCollectionPhase() {}

    BaseAllocator* GetAllocatorForLabel(MemLabelIdentifier label);
    // The allocator that claims the block, or null.
    BaseAllocator* FindOwner(const void* ptr);

    void AppendMemoryOverview(TempString& text);

    bool IsInService() const { return m_InService; }
    bool AllocatorsCreated() const { return m_AllocatorsCreated; }

    // Custom allocators for labels from 115: registering answers the label that now selects the
    // allocator, or -1 when all slots are taken. The caller keeps the allocator alive until it is
    // removed again.
    MemLabelIdentifier AddCustomAllocator(BaseAllocator* allocator);
    void RemoveCustomAllocator(MemLabelIdentifier label);

    // Allocators in registration order (the order of the memory overview).
    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocator(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetBootstrapAllocator() const { return m_BootstrapAllocator; }
    BaseAllocator* GetThreadTempAllocator() const { return m_ThreadTempAllocator; }

    static constexpr int kMaxAllocators = 16;
    static constexpr int kTemporaryLabelFlag = 2;

    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

private:
    friend MemoryManager& GetMemoryManager();
    friend struct MemoryManagerEntry; // the entry points' inline paths
    struct LabelEntry
    {
        BaseAllocator* allocator;
        int flags;
    };

    void InitializeAllocators();
    // The common case (a built-in label in service) inline, everything else in the general paths.
    void* AllocateInline(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line);
    void DeallocateInline(void* ptr, MemLabelIdentifier label);
    // The routing of every case the inline paths of Allocate and Deallocate leave out.
    void* AllocateGeneral(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line);
    void* AllocationFailed(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line);
    void DeallocateGeneral(void* ptr, MemLabelIdentifier label);
    void DeallocateByOwner(void* ptr, MemLabelIdentifier label);
    BaseAllocator* AllocatorForLabelUnchecked(MemLabelIdentifier label);
    void AddAllocator(BaseAllocator* allocator);

    BaseAllocator* m_Allocators[kMaxAllocators];
    int m_NumAllocators;
    BaseAllocator* m_BootstrapAllocator;
    BaseAllocator* m_ThreadTempAllocator;
    bool m_AllocatorsCreated;
    bool m_InService;
    LabelEntry m_Labels[kMemLabelCount];
    uintptr_t m_CustomAllocators[kMemCustomAllocatorSlots];
    uintptr_t m_CustomFreeHead;
};

// The process-wide manager; the first call creates it in its static arena.
MemoryManager& GetMemoryManager();

// Allocation macros: the call site is recorded for the out-of-memory report.
#define ZORVO_MALLOC(label, size) AllocateWithLabel((size), kDefaultMemoryAlignment, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ZORVO_MALLOC_ALIGNED(label, size, align) AllocateWithLabel((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ZORVO_MALLOC_NULL(label, size) AllocateWithLabel((size), kDefaultMemoryAlignment, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define ZORVO_REALLOC(label, ptr, size) ReallocateWithLabel((ptr), (size), kDefaultMemoryAlignment, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ZORVO_REALLOC_ALIGNED(label, ptr, size, align) ReallocateWithLabel((ptr), (size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ZORVO_FREE(label, ptr) FreeWithLabel((ptr), (label))

// ZORVO_NEW(Type, label)(constructor arguments): constructs on a labelled block. A failed allocation
// yields null without running the constructor (placement new checks its pointer).
#define ZORVO_NEW(type, label) \
    new (OperatorNewWithLabel(sizeof(type), (label), true, MemoryDetail::AlignmentOf<type>(), __FILE__, __LINE__)) type
// Runs the destructor and frees the block with the label; null does nothing.
#define ZORVO_DELETE(ptr, label) MemoryDetail::DeleteWithLabel((ptr), (label))

namespace MemoryDetail
{
template<class T>
constexpr int AlignmentOf()
{
    return alignof(T) > (size_t)kDefaultMemoryAlignment ? (int)alignof(T) : kDefaultMemoryAlignment;
}

template<class T>
void DeleteWithLabel(T* ptr, MemLabelIdentifier label)
{
    if (ptr == nullptr)
        return;
    void* block;
    if constexpr (std::is_polymorphic_v<T>)
        block = dynamic_cast<void*>(const_cast<std::remove_cv_t<T>*>(ptr)); // start of the most derived object
    else
        block = const_cast<std::remove_cv_t<T>*>(ptr);
    ptr->~T();
    OperatorDeleteWithLabel(block, label, true);
}
}
