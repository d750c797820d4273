#pragma once
// SpookyHash version 2 (Bob Jenkins), 128-bit form: the key of cached data. Results are those of the
// published algorithm on a little-endian machine.

#include <cstddef>
#include <cstdint>

class SpookyHash
{
public:
    // hash1 and hash2 carry the two seeds in and the two halves of the hash out.
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
    // The path Hash128 takes for messages shorter than 192 bytes.
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);

    static constexpr uint64_t kConst = 0xDEADBEEFDEADBEEFull;
    static constexpr size_t kNumVars = 12;
    static constexpr size_t kBlockSize = kNumVars * 8;  // 96
    static constexpr size_t kBufferSize = 2 * kBlockSize; // 192
};
