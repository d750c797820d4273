#include "Game/Text/GameText.h"

#include "Game/Data/ConfigTables.h"
#include "Runtime/Utilities/Log.h"

#include <string>

namespace Game
{
using namespace System;

Ref<String> GameText::GetText(int32_t id)
{
    return GetText(id, nullptr);
}

Ref<String> GameText::GetText(int32_t id, const Ref<Array<Ref<String>>>& args)
{
    if (id == 0)
        return String::Empty();
    const ConfigTables::TextTable* table = ConfigTables::GetTextTable();
    if (!table)
        return String::Empty();
    if (table->get_Count() == 0)
    {
        LogString("GameText.GetText: the text table is empty");
        return String::Empty();
    }
    Ref<String> text;
    if (!table->TryGetValue(id, text))
    {
        LogString("GameText.GetText: no text " + std::to_string(id) + " in the text table");
        return String::Empty();
    }
    return text ? text : String::Empty();
}

Ref<String> GameText::StripPadding(const Ref<String>& text)
{
    if (!text)
        return String::Empty();
    const std::u16string_view v = text->View();
    if (v.find(kPadding) == std::u16string_view::npos)
        return text;
    std::u16string out;
    out.reserve(v.size());
    for (char16_t c : v)
        if (c != kPadding)
            out.push_back(c);
    return String::New(out);
}
} // namespace Game
