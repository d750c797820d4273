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

// The one global state. It has no lock: concurrent users interleave its sequence.
Rand& GetGlobalRandom();
// Seeds the global state from the wall-clock time in seconds. Runs once at program load.
void InitGlobalRandomFromTime();
