#pragma once
// Where a walk over a list goes on after calling into the element it found at an index, when the
// call may have changed the list: after that element where it now stands, else (it left the list)
// at the index, where what followed it moved up. Elements are only compared by address: the called
// one may be gone.

#include <cstddef>

template<class List, class Element>
size_t IndexAfterCalled(const List& list, const Element* called, size_t index)
{
    const size_t size = list.size();
    if (index < size && list[index] == called)
        return index + 1;
    for (size_t j = 0; j < size; ++j)
        if (list[j] == called)
            return j + 1;
    return index < size ? index : size;
}
