#pragma once
// CRC-32 as zlib, PNG and ZIP use it (reflected polynomial 0xEDB88320, initial value 0xFFFFFFFF,
// final complement), folded byte by byte.

#include <cstddef>
#include <cstdint>

namespace Game
{
class Crc32
{
public:
    Crc32() = default;
    void Reset() { m_Crc = 0xFFFFFFFFu; }
    void UpdateByte(uint8_t value);
    void Update(const uint8_t* bytes, size_t count);
    // The finished value; more bytes can be added afterwards.
    uint32_t Value() const { return ~m_Crc; }
    static uint32_t Compute(const uint8_t* bytes, size_t count);
    static bool Verify(uint32_t expected, const uint8_t* bytes, size_t count);

private:
    uint32_t m_Crc = 0xFFFFFFFFu;
};
} // namespace Game
