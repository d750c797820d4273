#include "Game/Foundation/Crc32.h"

#include <array>

namespace Game
{
namespace
{
constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t v = i;
        for (int k = 0; k < 8; ++k)
            v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
        t[i] = v;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();
} // namespace

void Crc32::UpdateByte(uint8_t value) { m_Crc = kTable[(m_Crc & 0xFF) ^ value] ^ (m_Crc >> 8); }

void Crc32::Update(const uint8_t* bytes, size_t count)
{
    uint32_t c = m_Crc;
    for (size_t i = 0; i < count; ++i)
        c = kTable[(c & 0xFF) ^ bytes[i]] ^ (c >> 8);
    m_Crc = c;
}

uint32_t Crc32::Compute(const uint8_t* bytes, size_t count)
{
    Crc32 c;
    c.Update(bytes, count);
    return c.Value();
}

bool Crc32::Verify(uint32_t expected, const uint8_t* bytes, size_t count) { return expected == Compute(bytes, count); }
} // namespace Game
