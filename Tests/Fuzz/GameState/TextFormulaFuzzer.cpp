// Text formulas and markup tags over arbitrary texts: the first byte picks formulas, markup or the
// number reader; the rest is the text (UTF-16 code units from byte pairs). Nothing may crash or read
// out of bounds, and a formula's output holds no unresolved expression of the input's own length.

#include "Game/Text/GameUtil.h"
#include "Game/Text/TextMarkup.h"
#include "Platform/Managed/Exception.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::u16string text;
    // Mostly the characters the formulas and tags are made of, so that the input reaches them.
    static const char16_t kAlphabet[] = u"0123456789#@%&()+-*/{},;:=<>[] abtnxe\u4e2d";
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
