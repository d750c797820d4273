#pragma once
// Filling the pointer arrays of controller records in tests: count default records from the allocator.
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/ControllerConstant.h"

template<class T>
void MakeArray(animcore::OffsetPtrArray<T>& array, size_t count, memory::Allocator& allocator)
{
    array.m_Count = uint32_t(count);
    OffsetPtr<T>* pointers = memory::AllocateArray<OffsetPtr<T>>(allocator, count);
    for (size_t i = 0; i < count; ++i)
        pointers[i].Set(memory::AllocateDefault<T>(allocator));
    array.m_Data.Set(pointers);
}
