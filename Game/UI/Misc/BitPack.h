#pragma once
// Nibble, byte and half-word fields of unsigned values. The Set... helpers do not mask the new low
// part, as the game's callers expect.

#include <cstdint>

namespace Game
{
struct BitPack
{
    static constexpr uint32_t HighNibble(uint32_t v) { return v >> 4; }
    static constexpr uint32_t HighByte(uint32_t v) { return v >> 8; }
    static constexpr uint32_t HighHalf(uint32_t v) { return v >> 16; }
    static constexpr uint32_t LowNibble(uint32_t v) { return v & 0xFu; }
    static constexpr uint32_t LowByte(uint32_t v) { return v & 0xFFu; }
    static constexpr uint32_t LowHalf(uint32_t v) { return v & 0xFFFFu; }
    static constexpr uint32_t PackNibbles(uint32_t low, uint32_t high) { return ((high & 0xFu) << 4) | (low & 0xFu); }
    static constexpr uint32_t PackBytes(uint32_t low, uint32_t high) { return ((high & 0xFFu) << 8) | (low & 0xFFu); }
    static constexpr uint32_t PackHalves(uint32_t low, uint32_t high)
    {
        return ((high & 0xFFFFu) << 16) | (low & 0xFFFFu);
    }
    static constexpr uint32_t SetLowNibble(uint32_t v, uint32_t low) { return (v & 0xF0u) | low; }
    static constexpr uint32_t SetLowByte(uint32_t v, uint32_t low) { return (v & 0xFF00u) | low; }
    static constexpr uint32_t SetLowHalf(uint32_t v, uint32_t low) { return (v & ~0xFFFFu) | low; }
};
static_assert(BitPack::SetLowByte(0x1234, 0x56) == 0x1256 && BitPack::PackNibbles(0x1F, 0x2) == 0x2F);
} // namespace Game
