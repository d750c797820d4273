#pragma once
// The smoke runs' generated inputs (ordinary builds, under ctest): the same bytes every run.
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace SmokeInputs
{
// Runs the harness over inputs of growing length, 0, 3, 6 ... below `below`, eight of each length:
// bytes from a linear congruential generator started at `seed`, the first byte telling the eight
// apart. `shape` may change each input before it runs. Returns how many ran.
template<class Shape>
int RunGrowing(uint32_t seed, size_t below, Shape shape)
{
    int count = 0;
    uint32_t state = seed;
    for (size_t length = 0; length < below; length += 3)
        for (int variant = 0; variant < 8; ++variant)
        {
            std::vector<uint8_t> bytes(length);
            for (uint8_t& b : bytes)
            {
                state = state * 1664525u + 1013904223u;
                b = static_cast<uint8_t>(state >> 24);
            }
            if (!bytes.empty())
                bytes[0] = static_cast<uint8_t>(variant * 37 + length);
            shape(bytes);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    return count;
}

inline int RunGrowing(uint32_t seed, size_t below)
{
    return RunGrowing(seed, below, [](std::vector<uint8_t>&) {});
}
} // namespace SmokeInputs
