#pragma once
// Number texts of the class library with the invariant culture: ToString with standard and custom
// format strings, and parsing with FormatException and OverflowException.

#include <cstdint>
#include <string>
#include <string_view>

namespace System::Number
{
// bytes: the width of the integer type (for hexadecimal formats of negative values).
std::string FormatInt64(int64_t value, std::string_view format, int bytes = 8);
std::string FormatUInt64(uint64_t value, std::string_view format, int bytes = 8);
// isSingle: a float (7 significant digits by default, 15 for a double).
std::string FormatDouble(double value, std::string_view format, bool isSingle = false);

// Parsing of trimmed text with an optional sign (and, for floating point, a fraction and exponent).
// FormatException for bad text, OverflowException outside [min, max].
int64_t ParseInt64(std::u16string_view text, int64_t min, int64_t max);
uint64_t ParseUInt64(std::u16string_view text, uint64_t max);
double ParseDouble(std::u16string_view text);
// False (and out untouched) for bad text or a value outside [min, max].
bool TryParseInt64(std::u16string_view text, int64_t min, int64_t max, int64_t& out);
bool TryParseDouble(std::u16string_view text, double& out);
// Single.Parse with the invariant culture (number style Float | AllowThousands): blanks around the
// text, a leading sign, group separators (',') among the integral digits, a decimal point, an
// exponent, or "Infinity", "-Infinity", "NaN". Correctly rounded; a value beyond the float range is
// an OverflowException, one below it rounds to zero.
float ParseSingle(std::u16string_view text);
// 0 parsed, 1 bad text, 2 beyond the float range.
int TryParseSingle(std::u16string_view text, float& out);
} // namespace System::Number
