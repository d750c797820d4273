#pragma once
// Allocation hooks of the navigation runtime. The navigation manager installs them; while none
// are installed the memory manager serves the requests under the AI label, 16-byte aligned.

#include <cstddef>

typedef void* (*NavAllocFunction)(size_t size);
typedef void (*NavFreeFunction)(void* ptr);
typedef void* (*NavReallocFunction)(void* ptr, size_t size);

// Sets the five hooks together (allocate, free, temporary allocate, temporary free, reallocate);
// null pointers restore the default.
void dtAllocSetCustom(NavAllocFunction allocFunc, NavFreeFunction freeFunc, NavAllocFunction allocTempFunc,
                      NavFreeFunction freeTempFunc, NavReallocFunction reallocFunc);

void* dtAlloc(size_t size);
void dtFree(void* ptr);
void* dtAllocTemp(size_t size);
void dtFreeTemp(void* ptr);
void* dtRealloc(void* ptr, size_t size);

// The smallest power of two not below v (1 for v <= 1): the bucket count of a hash table.
inline int NavNextPow2(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}
