#include "Runtime/Memory/TLSAllocator.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// The thread's stack. A plain thread_local pointer: the key of this allocator.
thread_local StackAllocator* t_ThreadStack = nullptr;

// Registered stacks under one lock. Function-local statics: usable from the first allocation of the
// process, whatever the order of static initialisation.
Mutex& TableMutex()
{
    // Never destroyed: frees during the program's exit still search the tables.
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* mutex = new (storage) Mutex;
    return *mutex;
}
StackAllocator* g_Stacks[TLSAllocator<StackAllocator>::kMaxThreads];
int g_InstanceCount = 0;
}

template<class U>
TLSAllocator<U>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    if (g_InstanceCount++ != 0)
        LogMessage("Only one instance of the TLS allocator is allowed because of TLS implementation", 0, "", 0, kModeError, 0);
}

template<class U>
TLSAllocator<U>::~TLSAllocator()
{
    --g_InstanceCount;
}

template<class U>
U* TLSAllocator<U>::GetCurrentAllocator()
{
    return t_ThreadStack;
}

template<class U>
void* TLSAllocator<U>::Allocate(size_t size, int align)
{
    U* stack = t_ThreadStack;
    return stack ? stack->Allocate(size, align) : nullptr;
}

template<class U>
void* TLSAllocator<U>::Reallocate(void* ptr, size_t size, int align)
{
    U* stack = t_ThreadStack;
    return stack ? stack->Reallocate(ptr, size, align) : nullptr;
}

template<class U>
void TLSAllocator<U>::Deallocate(void* ptr)
{
    if (U* stack = t_ThreadStack)
        stack->TryDeallocate(ptr);
}

template<class U>
bool TLSAllocator<U>::TryDeallocate(void* ptr)
{
    U* stack = t_ThreadStack;
    return stack ? stack->TryDeallocate(ptr) : false;
}

template<class U>
bool TLSAllocator<U>::Contains(const void* ptr)
{
    U* stack = t_ThreadStack;
    return stack ? stack->Contains(ptr) : false;
}

template<class U>
size_t TLSAllocator<U>::GetPtrSize(const void* ptr)
{
    return (size_t)(*((const uint32_t*)ptr - 2) >> 1);
}

template<class U>
bool TLSAllocator<U>::IsAvailable()
{
    return t_ThreadStack != nullptr;
}

#define SUM_OVER_STACKS(type, getter)              \
    type total = 0;                                \
    Mutex::AutoLock lock(TableMutex());            \
    for (StackAllocator* stack : g_Stacks)         \
        if (stack != nullptr)                      \
            total += stack->getter();              \
    return total;

template<class U>
size_t TLSAllocator<U>::GetUsedBytes() { SUM_OVER_STACKS(size_t, GetUsedBytes) }
template<class U>
size_t TLSAllocator<U>::GetReservedBytes() { SUM_OVER_STACKS(size_t, GetReservedBytes) }
template<class U>
size_t TLSAllocator<U>::GetOverheadBytes() { SUM_OVER_STACKS(size_t, GetOverheadBytes) }

template<class U>
void TLSAllocator<U>::ThreadInitialize(StackAllocator* stack)
{
    t_ThreadStack = stack;
    Mutex::AutoLock lock(TableMutex());
    for (StackAllocator*& slot : g_Stacks)
    {
        if (slot == nullptr)
        {
            slot = stack;
            break;
        }
    }
}

template<class U>
void TLSAllocator<U>::ThreadCleanup()
{
    StackAllocator* stack = t_ThreadStack;
    if (stack == nullptr)
        return;
    t_ThreadStack = nullptr;
    {
        Mutex::AutoLock lock(TableMutex());
        for (StackAllocator*& slot : g_Stacks)
            if (slot == stack)
                slot = nullptr;
    }
    ZORVO_DELETE(stack, kMemManager);
}

template<class U>
void TLSAllocator<U>::FrameMaintenance(bool cleanup)
{
    if (U* stack = t_ThreadStack)
        stack->FrameMaintenance(cleanup);
}

template class TLSAllocator<StackAllocator>;
