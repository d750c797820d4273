#pragma once
// A bool as components store it: one "bool" byte; any non-zero byte reads as true.

#include <cstdint>

template<class TransferFunction>
void TransferBoolByte(TransferFunction& transfer, bool& value, const char* name, uint32_t metaFlags = 0)
{
    uint8_t byte = value ? 1 : 0;
    transfer.TransferWithTypeString(byte, name, "bool", metaFlags);
    value = byte != 0;
}
