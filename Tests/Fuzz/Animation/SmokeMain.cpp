// Runs an animation harness over its seeds and over changed copies of them (bytes flipped, cut
// short, runs overwritten): the same inputs every run, in ordinary builds under ctest.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Tests/Fuzz/Animation/AnimationFuzzShared.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main()
{
    AnimationFuzz::StartEngine();
    int count = 0;
    uint32_t state = 2025;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (const std::vector<uint8_t>& seed : AnimationFuzz::ANIMATION_FUZZ_SEEDS())
    {
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        ++count;
        for (int variant = 0; variant < 150; ++variant)
        {
            std::vector<uint8_t> bytes = seed;
            switch (variant % 3)
            {
                case 0:
                    for (int k = 0; k < 1 + variant % 7; ++k)
                        bytes[3 + next() % (bytes.size() - 3)] ^= uint8_t(1u << (next() % 8));
                    break;
                case 1:
                    bytes.resize(3 + next() % (bytes.size() - 3));
                    break;
                default:
                {
                    const size_t at = 3 + next() % (bytes.size() - 3);
                    for (size_t k = at; k < bytes.size() && k < at + 8; ++k)
                        bytes[k] = uint8_t(next());
                    break;
                }
            }
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    }
    std::printf("%d inputs run\n", count);
    return 0;
}
