// Runs a harness over a fixed set of generated inputs of growing length (ordinary builds, under
// ctest): the same bytes every run.

#include <cstdio>

#include "Tests/Fuzz/SmokeInputs.h"

int main()
{
    const int count = SmokeInputs::RunGrowing(12345, 600);
    std::printf("%d inputs run\n", count);
    return 0;
}
