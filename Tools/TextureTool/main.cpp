#include <cstdio>

#include "Tools/TextureTool/TextureTool.h"

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const int result = RunTextureTool(arguments, error);
    if (result != 0)
        std::fprintf(stderr, "texture-tool: %s\n", error.c_str());
    return result;
}
