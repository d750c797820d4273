// Writes the procedural package fixture: procedural-package-gen out.zpkg
#include <cstdio>

#include "Tools/ProceduralPackage/ProceduralPackageFixture.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: procedural-package-gen out.zpkg\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = ProceduralPackageFixture::MakePackage();
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
