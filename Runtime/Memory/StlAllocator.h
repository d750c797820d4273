#pragma once
// Allocator for standard containers: every element block carries the container's memory label.
//   std::vector<int, stl_allocator<int, kMemSerialization>> values;
#include <cstddef>

#include "Runtime/Memory/MemoryManager.h"

template<class T, MemLabelIdentifier Label = kMemSTL, int Align = kDefaultMemoryAlignment>
class stl_allocator
{
public:
    typedef T value_type;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;

    template<class U>
    struct rebind
    {
        typedef stl_allocator<U, Label, Align> other;
    };

    stl_allocator() noexcept = default;
    template<class U>
    stl_allocator(const stl_allocator<U, Label, Align>&) noexcept {}

    static constexpr MemLabelIdentifier label = Label;

    T* allocate(size_t count)
    {
        constexpr int align = alignof(T) > (size_t)Align ? (int)alignof(T) : Align;
        return static_cast<T*>(AllocateWithLabel(count * sizeof(T), align, Label, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(T* ptr, size_t) noexcept { FreeWithLabel(ptr, Label); }

    template<class U>
    bool operator==(const stl_allocator<U, Label, Align>&) const noexcept { return true; }
    template<class U>
    bool operator!=(const stl_allocator<U, Label, Align>&) const noexcept { return false; }
};
