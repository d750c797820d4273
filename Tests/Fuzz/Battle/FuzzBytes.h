#pragma once
// Reads a fuzz input front to back; past its end every read gives 0.

#include <cstddef>
#include <cstdint>

namespace BattleFuzz
{
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t U8() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    // Low byte first, each read in its own statement: the operands of one expression may be read in
    // any order, and an input would then not mean the same in every build.
    uint16_t U16()
    {
        const uint16_t low = U8();
        return static_cast<uint16_t>(low | U8() << 8);
    }
    uint32_t U32()
    {
        const uint32_t low = U16();
        return low | static_cast<uint32_t>(U16()) << 16;
    }
    bool Empty() const { return m_At >= m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};
} // namespace BattleFuzz
