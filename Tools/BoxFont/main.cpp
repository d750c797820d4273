// box-font-gen FAMILY OUT.ttf [--bold] [--italic]: writes the standard box-glyph font.
#include "Tools/BoxFont/BoxFont.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: box-font-gen FAMILY OUT.ttf [--bold] [--italic]\n");
        return 2;
    }
    BoxFontDescription d = MakeStandardBoxFont(argv[1]);
    for (int i = 3; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--bold") == 0)
            d.bold = true;
        else if (std::strcmp(argv[i], "--italic") == 0)
            d.italic = true;
    }
    d.styleName = d.bold ? (d.italic ? "Bold Italic" : "Bold") : (d.italic ? "Italic" : "Regular");
    const std::vector<uint8_t> bytes = WriteBoxFont(d);
    FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    {
        std::fprintf(stderr, "box-font-gen: cannot write %s\n", argv[2]);
        if (file)
            std::fclose(file);
        return 1;
    }
    std::fclose(file);
    return 0;
}
