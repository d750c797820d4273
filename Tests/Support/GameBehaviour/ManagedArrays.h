#pragma once
// A managed array of the items a test lists, in their order: table rows for the builders that take
// an array, and the values a component's array field holds.

#include "Platform/Managed/Array.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace GameTest
{
template<class T, class Items>
System::Ref<System::Array<T>> ArrayFrom(const Items& items)
{
    System::Ref<System::Array<T>> array = System::Array<T>::New(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (const T& item : items)
        (*array)[i++] = item;
    return array;
}
template<class T>
System::Ref<System::Array<T>> ArrayOf(std::initializer_list<T> items)
{
    return ArrayFrom<T>(items);
}
template<class T>
System::Ref<System::Array<T>> ArrayOf(const std::vector<T>& items)
{
    return ArrayFrom<T>(items);
}
} // namespace GameTest
