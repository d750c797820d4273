#pragma once
// Game texts: lookup of numeric text ids in the text table, and the padding of fixed-width texts.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class GameText
{
public:
    // The padding unit of fixed-width texts: the record codec pads with zero units.
    static constexpr char16_t kPadding = u'\0';

    // The text of the id from the text table; the empty text for id 0, before the table is
    // loaded and for an id the table does not hold (the last two are logged).
    static System::Ref<System::String> GetText(int32_t id);
    static System::Ref<System::String> GetText(int32_t id, const System::Ref<System::Array<System::Ref<System::String>>>& args);
    // Resolves the placeholders that take the caller's arguments.
    static System::Ref<System::String> Format(const System::Ref<System::String>& text,
                                              const System::Ref<System::Array<System::Ref<System::String>>>& args);
    // Removes every padding unit; null gives the empty text.
    static System::Ref<System::String> StripPadding(const System::Ref<System::String>& text);
};
} // namespace Game
