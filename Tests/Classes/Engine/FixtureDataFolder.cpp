// Writes the shell tests' data folder for the player.
//
//   zorvo-shell-fixture-data <folder>

#include <cstdio>

#include "Tests/Classes/Engine/FixtureData.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    if (!WriteFixtureDataFolder(argv[1]))
    {
        std::fprintf(stderr, "could not write %s/mainData\n", argv[1]);
        return 1;
    }
    return 0;
}
