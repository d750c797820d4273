// Runs a harness over a fixed set of generated inputs of growing length (ordinary builds, under
// ctest): the same bytes every run.

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main()
{
    uint32_t state = 12345;
    int count = 0;
    for (size_t length = 0; length < 600; length += 3)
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
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    std::printf("%d inputs run\n", count);
    return 0;
}
