#pragma once
// Published non-cryptographic hashes and the engine's string hash.

#include <cstdint>

// FNV-1a over the bytes (taken as signed chars) followed by an avalanche; "abc" gives 0x02062503.
uint32_t HashCString32(const char* text);
// MurmurHash64A (Austin Appleby), as published.
uint64_t MurmurHash64A(const void* key, int length, uint64_t seed);
// MurmurHash2A, the incremental-construction variant of MurmurHash2, as published.
uint32_t MurmurHash2A(const void* key, uint32_t length, uint32_t seed);
