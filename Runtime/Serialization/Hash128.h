#pragma once
#include "Runtime/Serialization/DeclareSerialize.h"
// A sixteen-byte hash as stored files carry it (settings, bundle manifests, lighting data).

#include <cstdint>
#include <cstring>

// Sixteen bytes without byte order, moved byte by byte as "bytes[0]".."bytes[15]".
struct Hash128
{
    DECLARE_SERIALIZE_NO_PPTR(Hash128)

    uint8_t bytes[16] = {};

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]", "bytes[3]", "bytes[4]", "bytes[5]",
                                               "bytes[6]", "bytes[7]", "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }

    // The two little-endian 64-bit words, bytes 0-7 first.
    uint64_t Word(int index) const
    {
        uint64_t word = 0;
        for (int i = 7; i >= 0; --i)
            word = (word << 8) | bytes[index * 8 + i];
        return word;
    }
    bool IsZero() const
    {
        for (uint8_t b : bytes)
            if (b != 0)
                return false;
        return true;
    }
    bool operator==(const Hash128& other) const { return std::memcmp(bytes, other.bytes, 16) == 0; }
    bool operator<(const Hash128& other) const
    {
        return Word(0) != other.Word(0) ? Word(0) < other.Word(0) : Word(1) < other.Word(1);
    }
};
