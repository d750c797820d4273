#include "Platform/Enlighten/GeoCore.h"

#include <cstdlib>

namespace Geo
{
namespace
{
AnsiAllocator* gAllocator = nullptr;
}

void* AnsiAllocator::Allocate(size_t size, size_t alignment, const char*)
{
    if (size == 0)
        return nullptr;
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded);
}

void AnsiAllocator::Free(void* block)
{
    std::free(block);
}

void SetAllocator(AnsiAllocator* allocator)
{
    gAllocator = allocator;
}

AnsiAllocator* GetAllocator()
{
    return gAllocator;
}

void* GeoAlloc(size_t size, size_t alignment, const char* source)
{
    return gAllocator != nullptr ? gAllocator->Allocate(size, alignment, source) : nullptr;
}

bool StreamHasBytes(IGeoStream& stream, uint64_t count)
{
    if (count == 0)
        return stream.IsOk();
    const uint64_t position = stream.GetPosition();
    uint8_t last = 0;
    stream.SetPosition(position + count - 1);
    const bool ok = stream.Read(&last, 1, 1) == 1;
    stream.SetPosition(position);
    return ok;
}

void GeoFree(void* block)
{
    if (block != nullptr && gAllocator != nullptr)
        gAllocator->Free(block);
}
} // namespace Geo
