// Runs a lighting harness over a fixed set of generated inputs of growing length (ordinary builds,
// under ctest), and over inputs shaped like what the harness reads: the same bytes every run.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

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
    uint32_t state = 2025;
    for (size_t length = 0; length < 900; length += 3)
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
            // Small counts, so that arrays of a few elements are read whole.
            for (size_t i = 1; i + 4 <= bytes.size(); i += 29)
                std::memset(&bytes[i + 1], 0, 3);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    std::printf("%d inputs\n", count);
    return 0;
}
