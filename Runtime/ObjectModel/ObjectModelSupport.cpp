#include "Runtime/ObjectModel/ObjectModelSupport.h"

#include "Runtime/Memory/MemoryManager.h"

void* AllocateObjectMemory(size_t size, int label)
{
    // Allocation failure is reported by the memory manager and answered with null.
    return AllocateWithLabel(size, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
}

void FreeObjectMemory(void* memory, int label)
{
    if (memory != nullptr)
        FreeWithLabel(memory, label);
}
