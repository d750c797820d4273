#pragma once
// C-string comparison and conversion, hex text, trimming and splitting, version numbers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// True when text begins with prefix (byte comparison).
bool StrStartsWith(const char* text, const char* prefix);
// Difference of the first differing bytes taken as unsigned values; 0 when equal.
int StrCmp(const char* a, const char* b);
// StrCmp after lowering ASCII 'A'-'Z'.
int StrICmp(const char* a, const char* b);

// Decimal conversion to a long (the C library's rules; out-of-range values saturate).
long CStringToInt(const char* text);
std::string IntToString(int value);
// [+|-] digits [. digits], no exponent. Stores the number of characters consumed when consumed is
// not null; text without digits gives 0 with nothing consumed.
float StringToFloat(const char* text, int* consumed = nullptr);

// Hex digits to bytes: byte i comes from characters 2i and 2i+1. Characters are not validated.
void HexStringToBytes(const char* text, size_t byteCount, uint8_t* destination);
// Two lower-case hex characters per byte, high nibble first; no terminator is written.
void BytesToHexChars(const uint8_t* bytes, size_t byteCount, char* destination);
std::string BytesToHexString(const void* bytes, size_t byteCount);

std::string ConcatCStringsToString(const char* a, const char* b);
std::string AppendCStringToString(const std::string& a, const char* b);
// Removes leading and trailing characters that occur in the set.
std::string TrimCharacters(const std::string& text, const char* set);
// Splits at the separator, skipping empty pieces. A limit n >= 1 yields at most n pieces (the last
// one holds the rest of the text); a limit of 0 or below yields all pieces.
void SplitStringLimited(std::string_view text, char separator, std::vector<std::string>& pieces, int limit);

// Packs an engine version text such as "5.2.5f1" into a number that compares by release
// (one decimal digit per nibble: major tens and units, minor, patch, release code, build digits).
uint32_t VersionStringToNumber(const char* text);
