// Runs a login harness over a fixed set of generated inputs of growing length (ordinary builds,
// under ctest), and over a few inputs that look like what the harness reads: the same bytes every
// run.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Fuzz/SmokeInputs.h"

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
    count += SmokeInputs::RunGrowing(2024, 600);
    std::printf("%d inputs run\n", count);
    return 0;
}
