// Random text through the icon-tag pattern of inline-icon texts: every tag found lies inside the
// text, and no input runs past the match limit or fails in another way.
#include "Game/UI/IconText/IconTags.h"
#include "Platform/Managed/Runtime.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = (System::RuntimeInitialize("Icon Fuzz Domain"), true);
    (void)initialized;
    // Two bytes a code unit, so that surrogates and every other unit occur; an odd last byte is a
    // unit of its own.
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    if (size % 2)
        text.push_back(static_cast<char16_t>(data[size - 1]));
    const auto entries = Game::IconTags::Parse(System::String::New(text));
    const int64_t units = static_cast<int64_t>(text.size());
    for (const auto& e : entries)
        if (e->vertexIndex < 3 || e->vertexIndex > units * 4 - 1 || !e->spriteName.Get() || e->spriteName->Length() == 0)
            std::abort();
    return 0;
}

#ifdef ICON_TAG_SEEDS
// The seed writer (IconTagSeedGenerator DIR): inline-icon texts as the game writes them (two bytes a
// code unit), each checked to give the tags it holds.
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 1;
    }
    System::RuntimeInitialize("Icon Seed Domain");
    const struct { const char* name; std::u16string text; size_t tags; } seeds[] = {
        {"one-icon", u"Gold {icon:coin,1,0} x20", 1},
        {"two-icons", u"{icon:food,0.8,-2}500 and {icon:wood,1.25,3}120", 2},
        {"not-a-number", u"{icon:coin,big,0} and {icon:gem,1,0}", 1},
        {"wide-text", u"\u8d2d\u4e70 {icon:yuanbao,1,1} \u5143\u5b9d", 1},
        {"unclosed", u"{icon:coin,1,0 no end {icon:", 0},
    };
    for (const auto& seed : seeds)
    {
        if (Game::IconTags::Parse(System::String::New(seed.text)).size() != seed.tags)
        {
            std::fprintf(stderr, "%s does not give %zu tags\n", seed.name, seed.tags);
            return 1;
        }
        if (std::FILE* f = std::fopen((std::string(argv[1]) + "/" + seed.name).c_str(), "wb"))
        {
            for (char16_t unit : seed.text)
            {
                const uint8_t bytes[2] = {uint8_t(unit & 0xFF), uint8_t(unit >> 8)};
                std::fwrite(bytes, 1, 2, f);
            }
            std::fclose(f);
        }
    }
    return 0;
}
#endif
