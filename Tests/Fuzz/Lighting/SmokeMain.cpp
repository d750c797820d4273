// Runs a lighting harness over a fixed set of generated inputs of growing length (ordinary builds,
// under ctest), and over inputs shaped like what the harness reads: the same bytes every run.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Tests/Fuzz/SmokeInputs.h"

namespace
{
void PutWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}
} // namespace

int main()
{
    int count = 0;
    // Heads of each GI kind with blocks of plausible, huge and negative lengths.
    const uint32_t versions[] = {15, 32, 27, 3};
    for (uint8_t kind = 0; kind < 7; ++kind)
        for (uint32_t length : {0u, 8u, 0x7FFFFFF0u, 0xFFFFFFFBu})
        {
            std::vector<uint8_t> bytes = {kind, 0xFF};
            if (kind < 4)
            {
                PutWord(bytes, 0xAD105174u);
                PutWord(bytes, versions[kind]);
                bytes.resize(bytes.size() + 128, 0x11);
                PutWord(bytes, 0x00020001u);
            }
            PutWord(bytes, length);
            PutWord(bytes, length);
            bytes.resize(bytes.size() + 32, 0x22);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    // Small counts, so that arrays of a few elements are read whole.
    count += SmokeInputs::RunGrowing(2025, 900, [](std::vector<uint8_t>& bytes) {
        for (size_t i = 1; i + 4 <= bytes.size(); i += 29)
            std::memset(&bytes[i + 1], 0, 3);
    });
    std::printf("%d inputs\n", count);
    return 0;
}
