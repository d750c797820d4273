#include "Runtime/Utilities/SpookyV2.h"

#include <cstring>

namespace
{
inline uint64_t Rot64(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// Little-endian load of count (0..8) bytes, zero-extended.
inline uint64_t LoadPartial(const uint8_t* bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

inline uint64_t Load64(const uint8_t* bytes)
{
    uint64_t value;
    memcpy(&value, bytes, 8);
    return value;
}

void Mix(const uint64_t* data, uint64_t* s)
{
    static const int kRotations[12] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
    for (int i = 0; i < 12; ++i)
    {
        s[i] += data[i];
        s[(i + 2) % 12] ^= s[(i + 10) % 12];
        s[(i + 11) % 12] ^= s[i];
        s[i] = Rot64(s[i], kRotations[i]);
        s[(i + 11) % 12] += s[(i + 1) % 12];
    }
}

void EndPartial(uint64_t* h)
{
    static const int kRotations[12] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
    for (int i = 0; i < 12; ++i)
    {
        h[(i + 11) % 12] += h[(i + 1) % 12];
        h[(i + 2) % 12] ^= h[(i + 11) % 12];
        h[(i + 1) % 12] = Rot64(h[(i + 1) % 12], kRotations[i]);
    }
}

void End(const uint64_t* data, uint64_t* h)
{
    for (int i = 0; i < 12; ++i)
        h[i] += data[i];
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
}

void ShortMix(uint64_t* h)
{
    static const int kRotations[12] = {50, 52, 30, 41, 54, 48, 38, 37, 62, 34, 5, 36};
    for (int i = 0; i < 12; ++i)
    {
        int x = (i + 2) % 4;
        h[x] = Rot64(h[x], kRotations[i]);
        h[x] += h[(x + 1) % 4];
        h[(x + 2) % 4] ^= h[x];
    }
}

void ShortEnd(uint64_t* h)
{
    static const int kRotations[11] = {15, 52, 26, 51, 28, 9, 47, 54, 32, 25, 63};
    for (int i = 0; i < 11; ++i)
    {
        int x = (i + 2) % 4;
        int y = (x + 1) % 4;
        h[y] ^= h[x];
        h[x] = Rot64(h[x], kRotations[i]);
        h[y] += h[x];
    }
}
}

void SpookyHash::Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint8_t* p = static_cast<const uint8_t*>(message);
    size_t remainder = length % 32;
    uint64_t h[4] = {*hash1, *hash2, kConst, kConst};

    if (length > 15)
    {
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            h[2] += Load64(p);
            h[3] += Load64(p + 8);
            ShortMix(h);
            h[0] += Load64(p + 16);
            h[1] += Load64(p + 24);
        }
        if (remainder >= 16)
        {
            h[2] += Load64(p);
            h[3] += Load64(p + 8);
            ShortMix(h);
            p += 16;
            remainder -= 16;
        }
    }

    h[3] += static_cast<uint64_t>(length) << 56;
    if (remainder == 0)
    {
        h[2] += kConst;
        h[3] += kConst;
    }
    else
    {
        // The last 1..15 bytes: the first eight go into c, the rest into d.
        h[2] += LoadPartial(p, remainder < 8 ? remainder : 8);
        if (remainder > 8)
            h[3] += LoadPartial(p + 8, remainder - 8);
    }
    ShortEnd(h);
    *hash1 = h[0];
    *hash2 = h[1];
}

void SpookyHash::Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (length < kBufferSize)
    {
        Short(message, length, hash1, hash2);
        return;
    }

    uint64_t h[12];
    h[0] = h[3] = h[6] = h[9] = *hash1;
    h[1] = h[4] = h[7] = h[10] = *hash2;
    h[2] = h[5] = h[8] = h[11] = kConst;

    const uint8_t* p = static_cast<const uint8_t*>(message);
    const uint8_t* end = p + (length / kBlockSize) * kBlockSize;
    uint64_t block[kNumVars];
    for (; p < end; p += kBlockSize)
    {
        memcpy(block, p, kBlockSize);
        Mix(block, h);
    }

    // The last partial block, zero-padded, with its length in the final byte.
    size_t remainder = length - (end - static_cast<const uint8_t*>(message));
    memset(block, 0, kBlockSize);
    memcpy(block, end, remainder);
    reinterpret_cast<uint8_t*>(block)[kBlockSize - 1] = static_cast<uint8_t>(remainder);

    End(block, h);
    *hash1 = h[0];
    *hash2 = h[1];
}
