// Action descriptions over arbitrary texts and levels: the first two bytes give the level, the rest
// the description (UTF-16 units, mostly the characters placeholders and growth clauses are made of).
// Nothing may crash, read outside the text or loop without end.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Roles/ActionText.h"
#include "Platform/Managed/Exception.h"

#include <string>

namespace
{
void ActionTextFuzzSetUp()
{
    using namespace System;
    Ref<Array<Game::EffectSetRow>> groups = Array<Game::EffectSetRow>::New(2);
    for (int32_t g = 0; g < 2; ++g)
    {
        Game::EffectSetRow& row = (*groups)[g];
        row = Game::NewRecord<Game::EffectSetRow>();
        row.id = static_cast<uint16_t>(g + 1);
        for (int32_t i = 0; i < 4; ++i)
        {
            Game::RoleEffectSlot& s = row.entries->Data()[i];
            s.op = static_cast<uint8_t>(g == 0 ? (i == 0 ? 2 : 13 + i) : 4 + i);
            s.param1 = static_cast<uint16_t>(g == 0 ? 2 : 30 * i);
            s.attr = static_cast<uint16_t>(1000 + i);
            s.base = 7;
            s.perLevel = 65535;
            s.param5 = static_cast<uint16_t>(i);
        }
    }
    Game::ConfigTables::FillEffectSetRows(groups);
    Game::ActionText::SetEffectParamLookup([](uint16_t id) -> uint16_t { return id; });
}
// Mostly the characters placeholders and growth clauses are made of.
constexpr char16_t kAlphabet[] = u"{}[]+%0123456789: ab";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (ActionTextFuzzSetUp(), true);
    (void)ready;
    if (size < 2)
        return 0;
    const int32_t level = static_cast<int32_t>(data[0] | (data[1] << 8)) - 1000;
    constexpr size_t kAlphabetSize = sizeof(kAlphabet) / sizeof(kAlphabet[0]) - 1;
    std::u16string text;
    for (size_t i = 2; i < size; ++i)
        text.push_back(data[i] < 0xF0 ? kAlphabet[data[i] % kAlphabetSize] : static_cast<char16_t>(0xD800 + data[i]));
    try
    {
        (void)Game::ActionText::FormatText(System::String::New(text), 1, level);
    }
    catch (const System::ManagedException&)
    {
    }
    return 0;
}

#ifdef ACTION_TEXT_SEEDS
// The seed writer: the game sample's texts with placeholders, at levels 1, 20 and 99.
#include "Tests/Fuzz/GameState/AlphabetSeeds.h"

int main(int argc, char** argv)
{
    return AlphabetSeeds::Write(argc, argv, "{}%[", kAlphabet, [](size_t n) {
        const int level = (n % 3 == 0 ? 1 : n % 3 == 1 ? 20 : 99) + 1000;
        return std::vector<uint8_t>{static_cast<uint8_t>(level), static_cast<uint8_t>(level >> 8)};
    });
}
#endif
