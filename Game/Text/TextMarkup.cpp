#include "Game/Text/TextMarkup.h"

#include "Game/Data/Palette/UIPalette.h"
#include "Game/Log/GameLog.h"
#include "Game/Text/GameText.h"

#include <string>
#include <vector>

namespace Game
{
using namespace System;

namespace
{
using Parts = std::vector<std::u16string>;

constexpr std::u16string_view kTextKey = u"text";
constexpr std::u16string_view kColorKey = u"color";

const uint8_t kColors[MarkupTag::ColorCount][4] = {
    {245, 245, 245, 255}, {255, 0, 0, 255},   {0, 0, 255, 255}, {0, 255, 0, 255},  {255, 0, 255, 255},   {80, 80, 80, 255},
    {255, 124, 0, 255},   {10, 90, 10, 255},  {1, 66, 253, 255}, {255, 192, 21, 255}, {183, 120, 242, 255},
};

ZorvoEngine::Color ColorAt(int32_t i)
{
    return ZorvoEngine::Color{kColors[i][0] / 255.f, kColors[i][1] / 255.f, kColors[i][2] / 255.f, kColors[i][3] / 255.f};
}

Parts Split(std::u16string_view s, char16_t at)
{
    Parts parts;
    size_t from = 0;
    for (;;)
    {
        const size_t hit = s.find(at, from);
        parts.emplace_back(s.substr(from, hit == std::u16string_view::npos ? std::u16string_view::npos : hit - from));
        if (hit == std::u16string_view::npos)
            return parts;
        from = hit + 1;
    }
}

std::u16string Lower(std::u16string_view s) { return std::u16string(String::New(s)->ToLower()->View()); }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; }

// The tag pattern: an opening brace, then anything but braces, then two closing braces. Matches
// are found left to right without overlap.
std::vector<std::pair<size_t, size_t>> FindTags(std::u16string_view s)
{
    std::vector<std::pair<size_t, size_t>> found;
    size_t pos = 0;
    while (pos < s.size())
    {
        const size_t open = s.find(u'{', pos);
        if (open == std::u16string_view::npos)
            break;
        size_t i = open + 1;
        while (i < s.size() && s[i] != u'{' && s[i] != u'}')
            ++i;
        if (i + 1 < s.size() && s[i] == u'}' && s[i + 1] == u'}')
        {
            found.emplace_back(open, i + 2 - open);
            pos = i + 2;
        }
        else
            pos = open + 1;
    }
    return found;
}

Ref<Array<Ref<String>>> ToArray(const Parts& parts, size_t from)
{
    auto a = Array<Ref<String>>::New(static_cast<int32_t>(parts.size() - from));
    for (size_t i = from; i < parts.size(); ++i)
        (*a)[static_cast<int32_t>(i - from)] = String::New(parts[i]);
    return a;
}
} // namespace

MarkupTag::MarkupTag(const Ref<Array<Ref<String>>>& parameters)
    : Text(String::Empty())
{
    if (!parameters)
        return;
    for (const Ref<String>& parameter : *parameters)
    {
        if (!parameter)
            continue;
        const Parts pieces = Split(parameter->View(), u'=');
        if (pieces.size() < 2)
            continue;
        if (pieces[0] == kTextKey)
            Text = String::New(pieces[1]);
        else if (pieces[0] == kColorKey)
        {
            int32_t index = 0;
            if (!GameText::TryParseInt(pieces[1], index) || index < 0 || index >= ColorCount)
            {
                GAME_LOG3(String::New("MarkupTag: no colour "), String::New(pieces[1]));
                index = 0;
            }
            ColorIndex = index;
        }
    }
}

Ref<String> MarkupTag::GetText() const
{
    if (!Text || Text->get_Length() == 0 || ColorIndex == 0)
        return Text ? Text : String::Empty();
    return UIPalette::WrapColorTag(Text, ColorAt(ColorIndex));
}

PlayerNameTag::PlayerNameTag(const Ref<Array<Ref<String>>>& parameters)
    : MarkupTag(parameters)
{
    Text = GameText::PlayerName();
}

bool TextMarkup::HasMarkup(const Ref<String>& text) { return text && !FindTags(text->View()).empty(); }

Ref<String> TextMarkup::Process(const Ref<String>& text)
{
    if (!text)
        return String::Empty();
    const std::u16string_view original = text->View();
    std::u16string out(original);
    for (const auto& [start, length] : FindTags(original))
    {
        const std::u16string_view match = original.substr(start, length);
        size_t b = 0, e = match.size();
        while (b < e && IsBlank(match[b]))
            ++b;
        while (e > b && IsBlank(match[e - 1]))
            --e;
        // The body lies between the opening brace and the two closing braces of the trimmed match.
        if (e - b < 3)
            continue;
        const std::u16string_view body = match.substr(b + 1, e - b - 3);
        const Parts parts = Split(body, u',');
        const Parts head = Split(Lower(parts[0]), u'=');
        std::u16string name;
        Ref<Array<Ref<String>>> parameters;
        if (head.size() == 2)
        {
            name = head[0];
            parameters = ToArray(parts, 0);
        }
        else if (head.size() == 1)
        {
            name = head[0];
            parameters = ToArray(parts, 1);
        }
        else
        {
            GAME_LOG3(String::New("TextMarkup: malformed tag head "), String::New(parts[0]));
            continue;
        }
        Ref<String> replacement;
        if (name == u"name")
            replacement = PlayerNameTag(ToArray(parts, 0)).GetText();
        else if (name == kTextKey)
            replacement = MarkupTag(parameters).GetText();
        else if (name == u"textb")
            replacement = MarkupTagB(parameters).GetText();
        if (!replacement || replacement->get_Length() == 0)
            replacement = UIPalette::WrapColorTag(String::New(match), ColorAt(1));
        ReplaceAll(out, match, replacement->View());
    }
    return String::New(out);
}
} // namespace Game
