#pragma once
// The engine's owned byte string: the standard string whose heap blocks come from the memory
// manager under the label String (alignment 16). Short names live inside the object.
#include <cstddef>
#include <string>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Memory/StlAllocator.h"

typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemString, 16>> EngineString;

// A copy of length bytes of source (null with length 0 gives the empty string).
inline void EngineStringInit(EngineString& string, const char* source, size_t length)
{
    if (source == nullptr || length == 0)
        string.clear();
    else
        string.assign(source, length);
}
// The same with room for capacity bytes.
inline void EngineStringInitReserve(EngineString& string, const char* source, size_t length, size_t capacity)
{
    string.clear();
    string.reserve(capacity);
    if (source != nullptr && length != 0)
        string.append(source, length);
}
inline void EngineStringAssign(EngineString& string, const char* bytes, size_t length) { string.assign(bytes, length); }
inline void EngineStringCopyAssign(EngineString& string, const EngineString& other)
{
    if (&string != &other)
        string = other;
}
inline void EngineStringAppend(EngineString& string, const char* bytes, size_t length) { string.append(bytes, length); }
inline void EngineStringDestroy(EngineString& string) { EngineString().swap(string); }
// Both texts one after the other, the room for both reserved first.
inline EngineString EngineStringConcat(const EngineString& a, const char* b)
{
    EngineString result;
    const size_t bLength = std::char_traits<char>::length(b);
    EngineStringInitReserve(result, a.data(), a.size(), a.size() + bLength);
    result.append(b, bLength);
    return result;
}
