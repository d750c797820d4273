#pragma once
// printf-style formatting into strings.

#include <cstdarg>
#include <string>

// vsnprintf into a 10,240-byte buffer; longer results are cut to 10,239 characters.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);

// The short name used across the engine for FormatString.
inline constexpr auto& Format = FormatString;
