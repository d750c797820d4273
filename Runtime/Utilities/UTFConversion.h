#pragma once
// UTF-8 to UTF-16 conversion.

#include <cstddef>
#include <cstdint>

// Converts byteCount bytes of UTF-8 into destination, which must hold at least byteCount units, and
// stores the number of units written. Malformed sequences become U+FFFD.
void ConvertUTF8toUTF16(const char* source, size_t byteCount, uint16_t* destination, int& unitCount);
