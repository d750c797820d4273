#include "Runtime/Memory/MemoryManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/TempString.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Memory/ZorvoDefaultAllocator.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// The manager and its built-in allocators live here, one after another: no heap memory is used for
// them, so the manager works before anything else exists.
constexpr size_t kArenaSize = 11880;
alignas(64) unsigned char g_Arena[kArenaSize];
size_t g_ArenaUsed = 0;
MemoryManager* g_Manager = nullptr;

// Blocks the calling thread asked for (allocations and reallocations), for tests that check a path
// allocates nothing once warm.
thread_local constinit uint64_t t_AllocationRequests = 0;

// The custom-table lock. Function-local so that it exists whenever the manager does.
Mutex& CustomTableMutex()
{
    // Never destroyed: frees during the program's exit still search the tables.
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* mutex = new (storage) Mutex;
    return *mutex;
}

template<class T, class... Args>
T* ArenaNew(Args&&... args)
{
    size_t offset = (g_ArenaUsed + alignof(T) - 1) & ~(alignof(T) - 1);
    if (offset + sizeof(T) > kArenaSize)
    {
        // Only a change of the built-in allocator set can get here.
        fprintf(stderr, "Memory manager arena overflow placing a %zu-byte object\n", sizeof(T));
        abort();
    }
    g_ArenaUsed = offset + sizeof(T);
    return new (g_Arena + offset) T(static_cast<Args&&>(args)...);
}

int RoundAlignment(int align)
{
    return ((align - 1) | 15) + 1;
}

constexpr size_t kMainThreadStackSize = 1024 * 1024;
constexpr size_t kWorkerThreadStackSize = 64 * 1024;

typedef TLSAllocator<StackAllocator> ThreadTempAllocator;

// The thread that runs static initialisers is the main thread.
const bool g_MainThreadRecorded = (RecordMainThreadIfUnset(), true);

void ReportUnclaimedFree(void* ptr, MemLabelIdentifier label)
{
    char message[160];
    snprintf(message, sizeof(message), "Freeing memory that no allocator owns: %p (MemoryLabel: %s)", ptr, GetMemLabelName(label));
    LogMessage(message, 0, "", 0, kModeError, 0);
}
}

MemoryManager::MemoryManager()
    : m_Allocators{}, m_NumAllocators(0), m_BootstrapAllocator(nullptr), m_ThreadTempAllocator(nullptr),
      m_AllocatorsCreated(false), m_InService(false), m_Labels{}, m_CustomFreeHead(0)
{
    CustomTableMutex();
    LowLevelAllocator::FixOwnMappingThreshold();
    m_BootstrapAllocator = ArenaNew<DynamicHeapAllocator<LowLevelAllocator>>((size_t)1024 * 1024, (size_t)0, true, (uint64_t)0, "ALLOC_FALLBACK");
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{m_BootstrapAllocator, 0};
    for (int i = 0; i < kMemCustomAllocatorSlots; ++i)
        m_CustomAllocators[i] = (uintptr_t)(i + 1);
}

MemoryManager& GetMemoryManager()
{
    if (g_Manager == nullptr)
    {
        RecordMainThreadIfUnset();
        g_Manager = ArenaNew<MemoryManager>();
    }
    return *g_Manager;
}

// The entry points below: the manager exists after the first call.
struct MemoryManagerEntry
{
    static MemoryManager& Manager()
    {
        MemoryManager* manager = g_Manager;
        return __builtin_expect(manager != nullptr, 1) ? *manager : GetMemoryManager();
    }
    static void* Allocate(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
    {
        return Manager().AllocateInline(size, align, label, options, file, line);
    }
    static void Deallocate(void* ptr, MemLabelIdentifier label) { Manager().DeallocateInline(ptr, label); }
};

void MemoryManager::AddAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators < kMaxAllocators)
        m_Allocators[m_NumAllocators++] = allocator;
}

void MemoryManager::InitializeAllocators()
{
    typedef ZorvoDefaultAllocator<LowLevelAllocator> DefaultAllocator;

    BaseAllocator* defaultAllocator = ArenaNew<DefaultAllocator>("ALLOC_DEFAULT");
    AddAllocator(defaultAllocator);
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{defaultAllocator, 0};

    m_ThreadTempAllocator = ArenaNew<ThreadTempAllocator>("ALLOC_TEMP_THREAD");
    m_Labels[kMemTempAlloc] = LabelEntry{m_ThreadTempAllocator, kTemporaryLabelFlag};

    BaseAllocator* tempJob = ArenaNew<ThreadsafeLinearAllocator>((size_t)262144, 64, "ALLOC_TEMP_JOB");
    AddAllocator(tempJob);
    m_Labels[kMemTempJobAlloc] = LabelEntry{tempJob, kTemporaryLabelFlag};
    m_Labels[kMemTempOverflow].flags = kTemporaryLabelFlag;

    BaseAllocator* newDelete = ArenaNew<IphoneNewLabelAllocator>("IOS new_delete");
    AddAllocator(newDelete);
    m_Labels[kMemNewDelete].allocator = newDelete;

    BaseAllocator* gameObject = ArenaNew<DefaultAllocator>("ALLOC_GAMEOBJECT");
    AddAllocator(gameObject);
    BaseAllocator* gfx = ArenaNew<DefaultAllocator>("ALLOC_GFX");
    AddAllocator(gfx);
    BaseAllocator* profiler = ArenaNew<DefaultAllocator>("ALLOC_PROFILER");
    AddAllocator(profiler);

    for (MemLabelIdentifier label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_Labels[label].allocator = gfx;
    m_Labels[kMemBaseObject].allocator = gameObject;
    for (MemLabelIdentifier label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_Labels[label].allocator = profiler;

    m_AllocatorsCreated = true;
    m_InService = true;
}

BaseAllocator* MemoryManager::AllocatorForLabelUnchecked(MemLabelIdentifier label)
{
    if (label >= 0 && label < kMemLabelCount)
        return m_Labels[label].allocator;
    int slot = label - kMemFirstCustomLabel;
    if (slot >= 0 && slot < kMemCustomAllocatorSlots && m_CustomAllocators[slot] > (uintptr_t)kMemCustomAllocatorSlots)
        return (BaseAllocator*)m_CustomAllocators[slot];
    return nullptr;
}

void MemoryManager::ReleaseCachedMemory()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ReleaseCachedMemory();
}

BaseAllocator* MemoryManager::GetAllocatorForLabel(MemLabelIdentifier label)
{
    return AllocatorForLabelUnchecked(label);
}

namespace
{
BaseAllocator* ReportUnknownLabel(MemLabelIdentifier label, BaseAllocator* fallback)
{
    char message[96];
    snprintf(message, sizeof(message), "Memory label %d has no allocator; MemoryLabel Default used instead", label);
    LogMessage(message, 0, "", 0, kModeError, 0);
    return fallback;
}
}

// Most requests name a built-in label other than TempAlloc while the manager is in service: one
// look-up in the label table and the allocator's call.
__attribute__((always_inline)) inline void* MemoryManager::AllocateInline(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    ++t_AllocationRequests;
    if (__builtin_expect(m_InService && (unsigned)label < (unsigned)kMemLabelCount && label != kMemTempAlloc && size != 0, 1))
    {
        align = RoundAlignment(align);
        if (void* ptr = m_Labels[label].allocator->Allocate(size, align))
            return ptr;
        return AllocationFailed(size, align, label, options, file, line);
    }
    return AllocateGeneral(size, align, label, options, file, line);
}

void* MemoryManager::Allocate(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    return AllocateInline(size, align, label, options, file, line);
}

__attribute__((noinline)) void* MemoryManager::AllocationFailed(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, align, label, line, file);
    return nullptr;
}

__attribute__((noinline)) void* MemoryManager::AllocateGeneral(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    if (size == 0)
        size = 1;
    align = RoundAlignment(align);
    if (!m_InService)
        return m_BootstrapAllocator->Allocate(size, align);

    MemLabelIdentifier route = label;
    if (route == kMemTempAlloc)
    {
        if (void* ptr = m_ThreadTempAllocator->Allocate(size, align))
            return ptr;
        route = kMemDefault;
    }
    BaseAllocator* allocator = AllocatorForLabelUnchecked(route);
    if (allocator == nullptr)
        allocator = ReportUnknownLabel(route, m_Labels[kMemDefault].allocator);
    if (void* ptr = allocator->Allocate(size, align))
        return ptr;
    // the report names the label the caller asked for
    return AllocationFailed(size, align, label, options, file, line);
}

void MemoryManager::Deallocate(void* ptr, MemLabelIdentifier label)
{
    DeallocateInline(ptr, label);
}

__attribute__((always_inline)) inline void MemoryManager::DeallocateInline(void* ptr, MemLabelIdentifier label)
{
    if (ptr == nullptr)
        return;
    if (__builtin_expect(m_InService && (unsigned)label < (unsigned)kMemLabelCount && m_Labels[label].flags == 0, 1))
    {
        if (__builtin_expect(m_Labels[label].allocator->TryDeallocate(ptr), 1))
            return;
        DeallocateByOwner(ptr, label);
        return;
    }
    DeallocateGeneral(ptr, label);
}

__attribute__((noinline)) void MemoryManager::DeallocateGeneral(void* ptr, MemLabelIdentifier label)
{
    if (!m_InService)
    {
        DeallocateByOwner(ptr, label);
        return;
    }
    if (label >= 0 && label < kMemLabelCount && (m_Labels[label].flags & kTemporaryLabelFlag))
    {
        if (label == kMemTempAlloc)
        {
            if (m_ThreadTempAllocator->TryDeallocate(ptr))
                return;
            label = kMemDefault;
        }
        else
        {
            // Temporary job memory is freed by its allocator; a pointer it does not hold goes to the
            // owner search instead of corrupting its blocks.
            BaseAllocator* allocator = m_Labels[label].allocator;
            if (allocator->Contains(ptr))
                allocator->Deallocate(ptr);
            else
                DeallocateByOwner(ptr, label);
            return;
        }
    }
    BaseAllocator* allocator = AllocatorForLabelUnchecked(label);
    if (allocator != nullptr && allocator->TryDeallocate(ptr))
        return;
    DeallocateByOwner(ptr, label);
}

void MemoryManager::DeallocateByOwner(void* ptr, MemLabelIdentifier label)
{
    if (BaseAllocator* owner = FindOwner(ptr))
        owner->Deallocate(ptr);
    else if (m_InService)
        ReportUnclaimedFree(ptr, label); // never handed to the C library: it is not ours to free
}

BaseAllocator* MemoryManager::FindOwner(const void* ptr)
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsAvailable() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_BootstrapAllocator->Contains(ptr))
        return m_BootstrapAllocator;
    {
        Mutex::AutoLock lock(CustomTableMutex());
        for (uintptr_t slot : m_CustomAllocators)
            if (slot > (uintptr_t)kMemCustomAllocatorSlots && ((BaseAllocator*)slot)->Contains(ptr))
                return (BaseAllocator*)slot;
    }
    if (m_ThreadTempAllocator != nullptr && m_ThreadTempAllocator->Contains(ptr))
        return m_ThreadTempAllocator;
    return nullptr;
}

void* MemoryManager::Reallocate(void* ptr, size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, align, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    ++t_AllocationRequests;
    align = RoundAlignment(align);
    if (!m_InService)
    {
        if (m_BootstrapAllocator->Contains(ptr))
            return m_BootstrapAllocator->Reallocate(ptr, size, align);
        return nullptr; // a block of an allocator that was shut down: nobody can resize it
    }
    if (label >= 0 && label < kMemLabelCount && (m_Labels[label].flags & kTemporaryLabelFlag))
    {
        if (label == kMemTempAlloc)
        {
            if (void* result = m_ThreadTempAllocator->Reallocate(ptr, size, align))
                return result;
        }
        else
        {
            BaseAllocator* allocator = m_Labels[label].allocator;
            if (allocator->Contains(ptr))
                if (void* result = allocator->Reallocate(ptr, size, align))
                    return result;
        }
        label = kMemDefault;
    }
    BaseAllocator* allocator = AllocatorForLabelUnchecked(label);
    if (allocator == nullptr)
        allocator = ReportUnknownLabel(label, m_Labels[kMemDefault].allocator);
    if (allocator->Contains(ptr))
    {
        void* result = allocator->Reallocate(ptr, size, align);
        if (result == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, align, label, line, file);
        return result;
    }
    // The block belongs to another allocator: move it over.
    BaseAllocator* owner = FindOwner(ptr);
    if (owner == nullptr)
    {
        ReportUnclaimedFree(ptr, label);
        return nullptr;
    }
    void* result = Allocate(size, align, label, options, file, line);
    if (result == nullptr)
        return nullptr;
    size_t oldSize = owner->GetPtrSize(ptr);
    memcpy(result, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return result;
}

void MemoryManager::ThreadInitialize(size_t stackSize)
{
    size_t size = kWorkerThreadStackSize;
    if (CurrentThreadIsMainThread() && !m_AllocatorsCreated)
    {
        InitializeAllocators();
        size = kMainThreadStackSize;
    }
    if (stackSize != 0)
        size = stackSize;
    if (m_ThreadTempAllocator == nullptr || m_ThreadTempAllocator->IsAvailable())
        return; // not in service, or this thread has its stack already
    StackAllocator* stack = ZORVO_NEW(StackAllocator, kMemManager)(size, "ALLOC_TEMP_THREAD");
    if (stack != nullptr)
        m_ThreadTempAllocator->ThreadInitialize(stack);
}

void MemoryManager::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (m_ThreadTempAllocator != nullptr)
        m_ThreadTempAllocator->ThreadCleanup();
    if (!CurrentThreadIsMainThread() || !m_InService)
        return;

    // Shutdown: back to the bootstrap allocator for whatever runs after this.
    m_ThreadTempAllocator = nullptr;
    m_InService = false;
    for (int i = m_NumAllocators - 1; i >= 0; --i)
        m_Allocators[i]->~BaseAllocator();
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i] = nullptr;
    m_NumAllocators = 0;
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{m_BootstrapAllocator, 0};
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    if (m_ThreadTempAllocator != nullptr)
        m_ThreadTempAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::ThreadFrameMaintenance()
{
    if (m_ThreadTempAllocator != nullptr)
        m_ThreadTempAllocator->FrameMaintenance(false);
}

void MemoryManager::ResizeThreadStack(size_t size)
{
    if (m_ThreadTempAllocator == nullptr)
        return;
    if (StackAllocator* stack = static_cast<ThreadTempAllocator*>(m_ThreadTempAllocator)->GetCurrentAllocator())
        stack->ResizeBlock(size);
}

size_t MemoryManager::GetTotalReservedMemory()
{
    size_t total = 0;
    if (m_ThreadTempAllocator != nullptr)
        total += m_ThreadTempAllocator->GetReservedBytes();
    for (int i = 0; i < m_NumAllocators; ++i)
        total += m_Allocators[i]->GetReservedBytes();
    Mutex::AutoLock lock(CustomTableMutex());
    for (uintptr_t slot : m_CustomAllocators)
        if (slot > (uintptr_t)kMemCustomAllocatorSlots)
            total += ((BaseAllocator*)slot)->GetReservedBytes();
    return total;
}

MemLabelIdentifier MemoryManager::AddCustomAllocator(BaseAllocator* allocator)
{
    if (allocator == nullptr)
        return -1;
    Mutex::AutoLock lock(CustomTableMutex());
    uintptr_t slot = m_CustomFreeHead;
    if (slot >= (uintptr_t)kMemCustomAllocatorSlots)
        return -1;
    m_CustomFreeHead = m_CustomAllocators[slot];
    m_CustomAllocators[slot] = (uintptr_t)allocator;
    return kMemFirstCustomLabel + (MemLabelIdentifier)slot;
}

void MemoryManager::RemoveCustomAllocator(MemLabelIdentifier label)
{
    int slot = label - kMemFirstCustomLabel;
    if (slot < 0 || slot >= kMemCustomAllocatorSlots)
        return;
    Mutex::AutoLock lock(CustomTableMutex());
    if (m_CustomAllocators[slot] <= (uintptr_t)kMemCustomAllocatorSlots)
        return;
    m_CustomAllocators[slot] = m_CustomFreeHead;
    m_CustomFreeHead = (uintptr_t)slot;
}

void MemoryManager::AppendMemoryOverview(TempString& text)
{
    text += "Memory overview\n\n";
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        text += FormatToTempString("[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(), allocator->GetUsedBytes(),
                                   allocator->GetPeakUsedBytes(), allocator->GetReservedBytes());
    }
}

void ReportOutOfMemory(size_t size, int align, MemLabelIdentifier label, int line, const char* file)
{
    TempString text;
    text.reserve(30720);
    text += "Could not allocate memory: System out of memory!\n";
    text += FormatToTempString("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, align, GetMemLabelName(label));
    text += FormatToTempString("Allocation happend at: Line:%d in %s\n", line, file ? file : "");
    GetMemoryManager().AppendMemoryOverview(text);
    ConsolePrintf("%s", text.c_str());
    LogMessage(text.c_str(), 0, "", 0, kModeInternalAssert, 0);
}

TempString FormatToTempString(const char* format, ...)
{
    char buffer[10240];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return TempString(buffer);
}

uint64_t GetThreadAllocationRequests() { return t_AllocationRequests; }

void* AllocateWithLabel(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    return MemoryManagerEntry::Allocate(size, align, label, options, file, line);
}

void* OperatorNewWithLabel(size_t size, MemLabelIdentifier label, bool, int align, const char* file, int line)
{
    return MemoryManagerEntry::Allocate(size, align, label, kAllocateOptionNone, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    return MemoryManagerEntry::Manager().Reallocate(ptr, size, align, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemLabelIdentifier label)
{
    MemoryManagerEntry::Deallocate(ptr, label);
}

void OperatorDeleteWithLabel(void* ptr, MemLabelIdentifier label, bool)
{
    MemoryManagerEntry::Deallocate(ptr, label);
}

void* OperatorNew(size_t size)
{
    if (size == 0)
        size = 4;
    return MemoryManagerEntry::Allocate(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void* OperatorNewArray(size_t size)
{
    if (size == 0)
        size = 4;
    return MemoryManagerEntry::Allocate(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

void* OperatorNewNothrow(size_t size)
{
    return MemoryManagerEntry::Allocate(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void* OperatorNewArrayNothrow(size_t size)
{
    return MemoryManagerEntry::Allocate(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

void OperatorDelete(void* ptr)
{
    MemoryManagerEntry::Deallocate(ptr, kMemNewDelete);
}

void OperatorDeleteArray(void* ptr)
{
    MemoryManagerEntry::Deallocate(ptr, kMemNewDelete);
}
