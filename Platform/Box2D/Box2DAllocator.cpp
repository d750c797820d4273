// Box2D's allocation and logging entry points, on the engine's memory manager and log.

#include <box2d/b2_settings.h>

#include <cstdarg>
#include <cstdio>

#include "Runtime/Memory/MemoryManager.h"

void* b2Alloc(int32 size)
{
    return ZORVO_MALLOC(kMemPhysics2D, size > 0 ? static_cast<size_t>(size) : 1u);
}

void b2Free(void* mem)
{
    if (mem != nullptr)
        ZORVO_FREE(kMemPhysics2D, mem);
}

void b2Log(const char* string, ...)
{
    va_list args;
    va_start(args, string);
    std::vfprintf(stderr, string, args);
    va_end(args);
}
