#pragma once
// Strings and containers of the shader code: every block they allocate carries the shader label.
#include <map>
#include <string>
#include <vector>

#include "Runtime/Memory/StlAllocator.h"

namespace Quillon
{
using ShaderString = std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemShader>>;
template<class T>
using ShaderVector = std::vector<T, stl_allocator<T, kMemShader>>;
template<class K, class V, class Less = std::less<K>>
using ShaderMap = std::map<K, V, Less, stl_allocator<std::pair<const K, V>, kMemShader>>;

// Tag-name id to tag-value id.
using ShaderTagMap = ShaderMap<int, int>;
}
