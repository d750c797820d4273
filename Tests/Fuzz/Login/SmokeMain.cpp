// Runs a login harness over a fixed set of generated inputs of growing length (ordinary builds,
// under ctest), and over a few inputs that look like what the harness reads: the same bytes every
// run.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main()
{
    int count = 0;
    const char* const shaped[] = {
        "{\"defaultOptions\":[3],\"accounts\":[{\"account\":\"a\",\"recentServers\":[1,2,3]}],\"optionBits\":[1]}",
        "{\"accounts\":[{\"account\":\"a\"},{\"account\":\"b\"},{\"account\":\"c\"},{\"account\":\"d\"}],\"optionBits\":[]}",
        "{\"optionBits\":[300,-1,\"x\"],\"accounts\":{}}",
        "\x01\x00{11}[+22: x]{23}[%34%: y]{99}{",
    };
    for (const char* s : shaped)
    {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s), std::string(s).size());
        ++count;
    }
    uint32_t state = 2024;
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
