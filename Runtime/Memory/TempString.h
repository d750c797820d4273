#pragma once
// TempString: the engine string whose heap storage (anything longer than the inline buffer) comes
// from the calling thread's temporary memory (label TempAlloc, alignment 16). Meant for short-lived
// text such as reports and formatted messages.
#include <string>
#include <string_view>

#include "Runtime/Memory/StlAllocator.h"

typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTempAlloc, 16>> TempStringBase;

class TempString : public TempStringBase
{
public:
    using TempStringBase::TempStringBase;
    TempString() = default;
    TempString(const TempStringBase& other) : TempStringBase(other) {}
    TempString(TempStringBase&& other) : TempStringBase(std::move(other)) {}
    TempString(std::string_view text) : TempStringBase(text.data(), text.size()) {}
    using TempStringBase::operator=;

    std::string_view view() const { return std::string_view(data(), size()); }
    std::string str() const { return std::string(data(), size()); }
};

// Formats into a 10,240-byte buffer with the C library's printf rules (longer output is cut).
TempString FormatToTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));
