#include "Runtime/Utilities/Hash.h"

#include <cstring>

uint32_t HashCString32(const char* text)
{
    uint32_t h = 2166136261u;
    for (const char* p = text; *p != '\0'; ++p)
    {
        // Sign-extended on purpose: bytes from 0x80 flip the upper bits too.
        uint32_t c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
        h = (h ^ c) * 16777619u;
    }
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}

uint64_t MurmurHash64A(const void* key, int length, uint64_t seed)
{
    const uint64_t m = 0xc6a4a7935bd1e995ull;
    const int r = 47;
    uint64_t h = seed ^ (static_cast<uint64_t>(static_cast<int64_t>(length)) * m);

    const uint8_t* data = static_cast<const uint8_t*>(key);
    const uint8_t* end = data + (length / 8) * 8;
    for (; data != end; data += 8)
    {
        uint64_t k;
        memcpy(&k, data, 8);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }

    int tail = length & 7;
    if (tail != 0)
    {
        for (int i = tail - 1; i >= 0; --i)
            h ^= static_cast<uint64_t>(data[i]) << (8 * i);
        h *= m;
    }

    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

namespace
{
inline void MurmurMix(uint32_t& h, uint32_t k)
{
    const uint32_t m = 0x5bd1e995u;
    k *= m;
    k ^= k >> 24;
    k *= m;
    h *= m;
    h ^= k;
}
}

uint32_t MurmurHash2A(const void* key, uint32_t length, uint32_t seed)
{
    const uint32_t m = 0x5bd1e995u;
    const uint8_t* data = static_cast<const uint8_t*>(key);
    uint32_t h = seed;
    uint32_t remaining = length;
    while (remaining >= 4)
    {
        uint32_t k;
        memcpy(&k, data, 4);
        MurmurMix(h, k);
        data += 4;
        remaining -= 4;
    }

    uint32_t t = 0;
    switch (remaining)
    {
        case 3: t ^= static_cast<uint32_t>(data[2]) << 16; [[fallthrough]];
        case 2: t ^= static_cast<uint32_t>(data[1]) << 8; [[fallthrough]];
        case 1: t ^= data[0];
    }
    MurmurMix(h, t);
    MurmurMix(h, length);

    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}
