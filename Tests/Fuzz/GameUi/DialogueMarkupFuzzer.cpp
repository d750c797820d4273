// The dialogue's typewriter reveal over any text (UTF-8 bytes; invalid sequences become U+FFFD), the
// colour tags of the dialogue window among them: a reveal ends, after at most one step a character,
// with the whole text; every step shows a prefix of the text, closed with the closing tag when it
// ends inside a coloured span, and never a shorter one than the step before.
// With DIALOGUE_MARKUP_SEEDS the source is the seed writer: speaker lines coloured by the palette's
// own tag writer, whole, nested, cut and unclosed.
#include "Game/MainScreen/Dialogue/TypewriterText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::u16string FromUtf8(const uint8_t* data, size_t size)
{
    std::u16string out;
    for (size_t i = 0; i < size;)
    {
        const uint8_t b = data[i];
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= size)
        {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (data[i + size_t(k)] & 0x3F);
        i += size_t(extra) + 1;
        if (c >= 0x10000)
        {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        }
        else
            out.push_back(char16_t(c));
    }
    return out;
}

[[noreturn]] void Broken(const char* what, size_t step)
{
    std::fprintf(stderr, "DialogueMarkupFuzzer: %s (step %zu)\n", what, step);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text = FromUtf8(data, size);
    const std::vector<std::u16string> steps = Game::TypewriterReveal::RevealSequence(text);
    if (text.empty() != steps.empty())
        Broken("an empty text reveals, or a text does not", 0);
    // The first step shows nothing; then at least one character a step.
    if (steps.size() > text.size() + 1)
        Broken("more steps than characters", steps.size());
    const std::u16string_view close = Game::TypewriterReveal::kCloseTag;
    size_t shown = 0;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        std::u16string_view part = steps[i];
        if (text.compare(0, part.size(), part) != 0)
        {
            if (part.size() < close.size() || part.substr(part.size() - close.size()) != close)
                Broken("a step that is no prefix of the text", i);
            part.remove_suffix(close.size());
            if (text.compare(0, part.size(), part) != 0)
                Broken("a closed step that is no prefix of the text", i);
        }
        if (part.size() < shown)
            Broken("a step shows less than the one before", i);
        shown = part.size();
    }
    if (!steps.empty() && steps.back() != text)
        Broken("the reveal does not end with the whole text", steps.size());
    return 0;
}

#ifdef DIALOGUE_MARKUP_SEEDS
#include "Game/Data/Palette/UIPalette.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <fstream>

int main(int argc, char** argv)
{
    const std::string folder = SeedFiles::FolderArgument(argc, argv);
    if (folder.empty())
        return 2;
    auto coloured = [](const char* text, float r, float g, float b) {
        return Game::UIPalette::WrapColorTag(System::String::New(text), ZorvoEngine::Color{r, g, b, 1.0f})->ToUtf8();
    };
    const std::string name = coloured("Guan", 0.9f, 0.8f, 0.2f);
    const std::string place = coloured("the river ford", 0.2f, 0.6f, 0.9f);
    const std::pair<const char*, std::string> seeds[] = {
        {"plain", "We ride at dawn."},
        {"speaker", name + ": we ride at dawn."},
        {"two-spans", name + " holds " + place + " until the drums."},
        {"nested", coloured((name + " and his men").c_str(), 0.1f, 0.1f, 0.1f)},
        {"unclosed", name.substr(0, name.size() - 8) + " never closes"},
        {"cut-tag", name.substr(0, 10)},
        {"close-first", "</color>" + name},
        // Findings of this harness: an opening marker whose span closes before a whole tag; a span
        // closed and the next opened at once; an empty span.
        {"open-cut-short", "<color=#E5is men</color>"},
        {"adjacent", name + place},
        {"empty-span", coloured("", 1.0f, 1.0f, 1.0f) + name},
        {"wide", "\xe5\x85\xb3\xe7\xbe\xbd " + name + " \xf0\x9f\x90\x8e"},
    };
    return SeedFiles::WriteAll(folder, seeds) ? 0 : 1;
}
#endif
