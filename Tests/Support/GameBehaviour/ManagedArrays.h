#pragma once
// A managed array of the items a test lists, in their order: table rows for the builders that take
// an array, and the values a component's array field holds; and the items written into the fixed
// array a row's field already holds.

#include "Platform/Managed/Array.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace GameTest
{
// The items into the array's first places, in their order (the rest keep what they hold; more items
// than places throw as an index out of range).
template<class Field, class Items>
void FillFront(const Field& array, const Items& items)
{
    int32_t i = 0;
    for (const auto& item : items)
        (*array)[i++] = item;
}
template<class T, class Items>
System::Ref<System::Array<T>> ArrayFrom(const Items& items)
{
    System::Ref<System::Array<T>> array = System::Array<T>::New(static_cast<int32_t>(items.size()));
    FillFront(array, items);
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
