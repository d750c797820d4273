#pragma once
// Numbered flags packed into bytes: flag n (from 1) is bit position (n - 1) mod 8 of byte
// (n - 1) / 8, least significant bit first. Wider numbers are tested as their little-endian bytes.

#include "Platform/Managed/Array.h"

#include <cstdint>

namespace Game
{
class BitFlags
{
public:
    static const uint16_t SetMasks[8];
    static const uint8_t ClearMasks[8];

    // Bit position n - 1 (n 1-8) of the value's low byte; false for n outside 1-8.
    static bool TestBit(uint16_t value, int32_t n);
    // False for a null array, n < 1 or n > 8 x length.
    static bool Test(const System::Ref<System::Array<uint8_t>>& bytes, int32_t n);
    static bool Test(const uint8_t* bytes, int32_t length, int32_t n);
    static bool TestUInt16Bit(uint16_t value, int32_t n);
    static bool TestUInt32Bit(uint32_t value, int32_t n);
    // Sets or clears flag n in place; n outside the array leaves it unchanged. Returns the array.
    static System::Ref<System::Array<uint8_t>> Set(const System::Ref<System::Array<uint8_t>>& bytes, int32_t n, bool on);
    static void Set(uint8_t* bytes, int32_t length, int32_t n, bool on);
    static uint8_t SetByteBit(uint8_t value, int32_t n, bool on);
};
} // namespace Game
