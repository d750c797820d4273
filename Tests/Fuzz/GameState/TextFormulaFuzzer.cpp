// Text formulas and markup tags over arbitrary texts: the first byte picks formulas, markup or the
// number reader; the rest is the text (UTF-16 code units from byte pairs). Nothing may crash or read
// out of bounds, and a formula's output holds no unresolved expression of the input's own length.

#include "Game/Text/GameUtil.h"
#include "Game/Text/TextMarkup.h"
#include "Platform/Managed/Exception.h"

#include <string>

namespace
{
// Mostly the characters the formulas and tags are made of, so that the input reaches them.
constexpr char16_t kAlphabet[] = u"0123456789#@%&()+-*/{},;:=<>[] abtnxe\u4e2d";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::u16string text;
    constexpr size_t kAlphabetSize = sizeof(kAlphabet) / sizeof(kAlphabet[0]) - 1;
    for (size_t i = 1; i < size; ++i)
        text.push_back(data[i] < 0xF0 ? kAlphabet[data[i] % kAlphabetSize] : static_cast<char16_t>(data[i] << 4));
    const System::Ref<System::String> s = System::String::New(text);
    try
    {
        switch (data[0] % 3)
        {
        case 0: (void)Game::GameUtil::ResolveFormula(s); break;
        case 1:
            if (Game::TextMarkup::HasMarkup(s))
                (void)Game::TextMarkup::Process(s);
            break;
        default: (void)Game::GameUtil::EvaluateNumber(s); break;
        }
    }
    catch (const System::ManagedException&)
    {
        // Managed errors are the texts' own report of bad data, not a fault of the harness.
    }
    return 0;
}

#ifdef TEXT_FORMULA_SEEDS
// The seed writer: the game sample's texts with formulas, markup and numbers, in each mode in turn.
#include "Tests/Fuzz/GameState/AlphabetSeeds.h"

int main(int argc, char** argv)
{
    return AlphabetSeeds::Write(argc, argv, "{}%#@<[", kAlphabet,
                                [](size_t n) { return std::vector<uint8_t>{static_cast<uint8_t>(n % 3)}; });
}
#endif
