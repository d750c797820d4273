#pragma once
// Containers of the networking code: every block they allocate carries the network label.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Memory/StlAllocator.h"

template<class T>
using NetVector = std::vector<T, stl_allocator<T, kMemNetwork>>;
template<class T>
using NetDeque = std::deque<T, stl_allocator<T, kMemNetwork>>;
template<class K, class V, class Less = std::less<K>>
using NetMap = std::map<K, V, Less, stl_allocator<std::pair<const K, V>, kMemNetwork>>;
template<class T, class Less = std::less<T>>
using NetSet = std::set<T, Less, stl_allocator<T, kMemNetwork>>;
using NetString = std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemNetwork>>;

// Deleter for objects made with ZORVO_NEW(T, kMemNetwork).
struct NetDelete
{
    template<class T>
    void operator()(T* ptr) const { ZORVO_DELETE(ptr, kMemNetwork); }
};
template<class T>
using NetUniquePtr = std::unique_ptr<T, NetDelete>;
