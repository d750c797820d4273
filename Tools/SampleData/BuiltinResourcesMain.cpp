// zorvo-make-builtin-resources <file>: writes the engine's built-in resource file.

#include <cstdio>
#include <string>

#include "Tools/SampleData/BuiltinResources.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 1;
    }
    std::string error;
    if (!WriteBuiltinResourcesFile(argv[1], &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
