#pragma once

#include <cstdint>

// Xorshift-128 state shared by the scripting random-number functions.
struct Rand
{
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;

    // s0 = seed, each following word = previous * 1812433253 + 1 (mod 2^32).
    void SetSeed(uint32_t seed)
    {
        s0 = seed;
        s1 = s0 * 1812433253u + 1u;
        s2 = s1 * 1812433253u + 1u;
        s3 = s2 * 1812433253u + 1u;
    }
};

// The engine's xorshift-128 generator (state x, y, z, w), seeded as Rand is; a new one has seed 0.
struct Xorshift128
{
    uint32_t x = 0, y = 0, z = 0, w = 0;

    Xorshift128() { Seed(0); }
    explicit Xorshift128(uint32_t seed) { Seed(seed); }
    void Seed(uint32_t s)
    {
        x = s;
        y = 1812433253u * x + 1u;
        z = 1812433253u * y + 1u;
        w = 1812433253u * z + 1u;
    }
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    static float ToFloat(uint32_t value) { return float(value & 0x7FFFFFu) * (1.0f / 8388608.0f); }
    float NextFloat() { return ToFloat(Next()); }
};

// The one global state. It has no lock: concurrent users interleave its sequence.
Rand& GetGlobalRandom();
// Seeds the global state from the wall-clock time in seconds. Runs once at program load.
void InitGlobalRandomFromTime();
