// Reads any bytes through the bit stream reader: the first byte of every step picks the read (bit,
// bit field of 1-64 bits, whole bytes, big-endian stamp, skip, align), the rest is the stream.
#include <cstddef>
#include <cstdint>

#include "Platform/Net/BitStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    const uint8_t* program = data;
    BitStream stream(data + 8, size - 8);
    uint8_t scratch[64];
    for (int step = 0; step < 8; ++step)
    {
        const uint8_t op = program[step];
        bool bit = false;
        uint64_t stamp = 0;
        switch (op & 7)
        {
        case 0:
            stream.ReadBit(bit);
            break;
        case 1:
            stream.ReadBitField(scratch, 1u + (op >> 3));
            break;
        case 2:
            stream.ReadBytes(scratch, (op >> 3) % sizeof(scratch));
            break;
        case 3:
            stream.ReadBigEndian64(stamp);
            break;
        case 4:
            stream.IgnoreBits(op >> 3);
            break;
        case 5:
            stream.AlignReadToByteBoundary();
            break;
        case 6:
            stream.WriteBitField(scratch, 1u + (op >> 3));
            break;
        default:
            stream.ResetReadPointer();
            break;
        }
    }
    return 0;
}
