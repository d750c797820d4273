#include "Game/Records/BitFlags.h"

namespace Game
{
using namespace System;

const uint16_t BitFlags::SetMasks[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
const uint8_t BitFlags::ClearMasks[8] = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F};

bool BitFlags::TestBit(uint16_t value, int32_t n)
{
    if (n < 1 || n > 8)
        return false;
    const uint16_t mask = SetMasks[n - 1];
    return (value & mask) == mask;
}

bool BitFlags::Test(const uint8_t* bytes, int32_t length, int32_t n)
{
    if (!bytes || n < 1 || static_cast<int64_t>(n) > int64_t{8} * length)
        return false;
    const uint16_t mask = SetMasks[(n - 1) % 8];
    return (bytes[(n - 1) / 8] & mask) == mask;
}

bool BitFlags::Test(const Ref<Array<uint8_t>>& bytes, int32_t n)
{
    return bytes && Test(bytes->Data(), bytes->GetLength(), n);
}

bool BitFlags::TestUInt16Bit(uint16_t value, int32_t n)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return Test(bytes, 2, n);
}

bool BitFlags::TestUInt32Bit(uint32_t value, int32_t n)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return Test(bytes, 4, n);
}

void BitFlags::Set(uint8_t* bytes, int32_t length, int32_t n, bool on)
{
    if (!bytes || n < 1 || static_cast<int64_t>(n) > int64_t{8} * length)
        return;
    uint8_t& b = bytes[(n - 1) / 8];
    b = on ? static_cast<uint8_t>(b | (SetMasks[(n - 1) % 8] & 0xFF)) : static_cast<uint8_t>(b & ClearMasks[(n - 1) % 8]);
}

Ref<Array<uint8_t>> BitFlags::Set(const Ref<Array<uint8_t>>& bytes, int32_t n, bool on)
{
    if (bytes)
        Set(bytes->Data(), bytes->GetLength(), n, on);
    return bytes;
}

uint8_t BitFlags::SetByteBit(uint8_t value, int32_t n, bool on)
{
    Set(&value, 1, n, on);
    return value;
}
} // namespace Game
