#include "Game/Foundation/Crc32.h"

#include "Runtime/Utilities/CRC32.h"

namespace Game
{
void Crc32::UpdateByte(uint8_t value) { m_Crc = Crc32Update(m_Crc, &value, 1); }

void Crc32::Update(const uint8_t* bytes, size_t count) { m_Crc = Crc32Update(m_Crc, bytes, count); }

uint32_t Crc32::Compute(const uint8_t* bytes, size_t count)
{
    Crc32 c;
    c.Update(bytes, count);
    return c.Value();
}

bool Crc32::Verify(uint32_t expected, const uint8_t* bytes, size_t count) { return expected == Compute(bytes, count); }
} // namespace Game
