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
    return Format(text ? text : String::Empty(), args);
}

// Placeholders %code% and %code&selector%; code 112 inserts the argument at the selector's index.
// A code this lookup does not resolve ends the substitution and leaves the rest as written.
Ref<String> GameText::Format(const Ref<String>& text, const Ref<Array<Ref<String>>>& args)
{
    std::u16string s(text->View());
    size_t from = 0;
    for (;;)
    {
        size_t b = s.find(u'%', from);
        while (b != std::u16string::npos && (b + 1 >= s.size() || s[b + 1] < u'0' || s[b + 1] > u'9'))
            b = s.find(u'%', b + 1);
        if (b == std::u16string::npos)
            break;
        const size_t e = s.find(u'%', b + 2);
        if (e == std::u16string::npos)
            break;
        const std::u16string body = s.substr(b + 1, e - b - 1);
        const size_t amp = body.find(u'&');
        auto parse = [](std::u16string_view v) {
            int64_t n = 0;
            bool negative = !v.empty() && v[0] == u'-';
            if (negative)
                v.remove_prefix(1);
            if (v.empty())
                return int32_t{0};
            for (char16_t c : v)
            {
                if (c < u'0' || c > u'9')
                    return int32_t{0};
                n = n * 10 + (c - u'0');
                if (n > INT32_MAX)
                    return int32_t{0};
            }
            return static_cast<int32_t>(negative ? -n : n);
        };
        const int32_t code = parse(std::u16string_view(body).substr(0, amp));
        const int32_t selector = amp == std::u16string::npos ? 0 : parse(std::u16string_view(body).substr(amp + 1));
        std::u16string value;
        if (code == 0)
            value.clear();
        else if (code == 112)
        {
            if (args && selector >= 0 && selector < args->GetLength() && (*args)[selector])
                value = std::u16string((*args)[selector]->View());
        }
        else
            break;
        const std::u16string placeholder = s.substr(b, e - b + 1);
        std::u16string out;
        size_t pos = 0;
        for (size_t hit = s.find(placeholder); hit != std::u16string::npos; hit = s.find(placeholder, pos))
        {
            out.append(s, pos, hit - pos);
            out += value;
            pos = hit + placeholder.size();
        }
        out.append(s, pos, std::u16string::npos);
        s = std::move(out);
        from = b + value.size();
    }
    return String::New(s);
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
