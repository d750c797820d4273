#pragma once
// For tests of the small-block pool: whether the slots that some thread freed reach the thread that
// allocates blocks of their classes.
#include <set>
#include <vector>

#include "Runtime/Memory/BaseAllocator.h"

// Allocates blocks of the sizes in turn on the calling thread until each of `slots` has been handed
// out again, frees them all and returns the slots that never were. Other free slots of these classes
// may come first: the search is bounded by what the pool can have of them.
template <size_t N>
std::set<void*> SlotsNotHandedOutAgain(BaseAllocator& allocator, const size_t (&sizes)[N], std::set<void*> slots)
{
    std::vector<void*> again;
    for (int i = 0; i < 20000 && !slots.empty(); ++i)
    {
        void* block = allocator.Allocate(sizes[i % N], 16);
        if (block == nullptr)
            break;
        again.push_back(block);
        slots.erase(block);
    }
    for (void* block : again)
        allocator.Deallocate(block);
    return slots;
}
