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
