#include "Runtime/NavMesh/NavMeshMemory.h"

#include "Runtime/Memory/MemoryManager.h"

namespace
{
void* NavDefaultAlloc(size_t size)
{
    return AllocateWithLabel(size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
void NavDefaultFree(void* ptr)
{
    if (ptr != nullptr)
        FreeWithLabel(ptr, kMemAI);
}
void* NavDefaultRealloc(void* ptr, size_t size)
{
    return ReallocateWithLabel(ptr, size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

NavAllocFunction gNavAlloc = nullptr;
NavFreeFunction gNavFree = nullptr;
NavAllocFunction gNavAllocTemp = nullptr;
NavFreeFunction gNavFreeTemp = nullptr;
NavReallocFunction gNavRealloc = nullptr;
} // namespace

void dtAllocSetCustom(NavAllocFunction allocFunc, NavFreeFunction freeFunc, NavAllocFunction allocTempFunc,
                      NavFreeFunction freeTempFunc, NavReallocFunction reallocFunc)
{
    gNavAlloc = allocFunc;
    gNavFree = freeFunc;
    gNavAllocTemp = allocTempFunc;
    gNavFreeTemp = freeTempFunc;
    gNavRealloc = reallocFunc;
}

void* dtAlloc(size_t size) { return gNavAlloc ? gNavAlloc(size) : NavDefaultAlloc(size); }
void dtFree(void* ptr)
{
    if (gNavFree)
        gNavFree(ptr);
    else
        NavDefaultFree(ptr);
}
void* dtAllocTemp(size_t size) { return gNavAllocTemp ? gNavAllocTemp(size) : NavDefaultAlloc(size); }
void dtFreeTemp(void* ptr)
{
    if (gNavFreeTemp)
        gNavFreeTemp(ptr);
    else
        NavDefaultFree(ptr);
}
void* dtRealloc(void* ptr, size_t size) { return gNavRealloc ? gNavRealloc(ptr, size) : NavDefaultRealloc(ptr, size); }
