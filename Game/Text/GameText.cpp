#include "Game/Text/GameText.h"
#include "Runtime/Utilities/Log.h"
#include "Game/Foundation/Hook.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Log/GameLog.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Exception.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Game
{
using namespace System;

namespace
{
using Args = Ref<Array<Ref<String>>>;

// The escape that data texts use for a line break, and what it becomes.
constexpr std::u16string_view kLineBreakEscape = u"\\n";
constexpr std::u16string_view kLineSeparator = u"\n";

PlayerTextSource g_Player;
uint16_t g_LastVoiceId = 0;
Hook<void(uint16_t)> g_PlaySound{"GameText", "PlaySound"};
Hook<void(uint16_t)> g_StopSound{"GameText", "StopSound"};
std::unordered_map<int32_t, TextVoiceRow> g_Voices;

const char* const kSharedTexts[GameText::kSharedTextCount] = {
    "Notice", "OK", "Cancel", "Confirm", "Close", "Retry", "Please try again later.", "Got it", "Yes", "No",
};

uint8_t Gender() { return g_Player.Gender ? g_Player.Gender() : 0; }
} // namespace

void ReplaceAll(std::u16string& s, std::u16string_view what, std::u16string_view with)
{
    if (what.empty())
        return;
    // In place: the search goes on after the inserted text, so what it brings is never replaced.
    for (size_t hit = s.find(what); hit != std::u16string::npos; hit = s.find(what, hit + with.size()))
        s.replace(hit, what.size(), with);
}

uint8_t GameText::PlayerCategory() { return g_Player.Category ? g_Player.Category() : 0; }

namespace
{

// The table's entry itself: no placeholders, no voice.
Ref<String> RawText(int32_t id)
{
    const ConfigTables::TextTable* table = ConfigTables::GetTextTable();
    Ref<String> text;
    if (table && table->TryGetValue(id, text) && text)
        return text;
    return String::Empty();
}

} // namespace

bool GameText::HasText(int32_t id) { return id != 0 && RawText(id)->Length() > 0; }

namespace
{
Ref<String> ByGender(int32_t male, int32_t female) { return RawText(Gender() == 0 ? male : female); }

int32_t FindPlaceholderIn(std::u16string_view s, int32_t from)
{
    size_t pos = from < 0 ? 0 : static_cast<size_t>(from);
    for (;;)
    {
        const size_t b = s.find(u'%', pos);
        if (b == std::u16string_view::npos || b + 1 >= s.size())
            return -1;
        if (GameText::IsNumberChar(s[b + 1]))
            return static_cast<int32_t>(b);
        pos = b + 1;
    }
}
} // namespace

bool GameText::IsNumberChar(char16_t c)
{
    // The ranges of the decimal digit, letter number and other number categories in the basic
    // multilingual plane that game texts can hold.
    static constexpr struct
    {
        char16_t first, last;
    } kRanges[] = {
        {0x0030, 0x0039}, {0x00B2, 0x00B3}, {0x00B9, 0x00B9}, {0x00BC, 0x00BE}, {0x0660, 0x0669},
        {0x06F0, 0x06F9}, {0x07C0, 0x07C9}, {0x0966, 0x096F}, {0x09E6, 0x09EF}, {0x0A66, 0x0A6F},
        {0x0AE6, 0x0AEF}, {0x0B66, 0x0B6F}, {0x0BE6, 0x0BF2}, {0x0C66, 0x0C6F}, {0x0CE6, 0x0CEF},
        {0x0D66, 0x0D75}, {0x0E50, 0x0E59}, {0x0ED0, 0x0ED9}, {0x0F20, 0x0F33}, {0x1040, 0x1049},
        {0x1369, 0x137C}, {0x16EE, 0x16F0}, {0x17E0, 0x17E9}, {0x1810, 0x1819}, {0x2070, 0x2070},
        {0x2074, 0x2079}, {0x2080, 0x2089}, {0x2150, 0x2182}, {0x2185, 0x2189}, {0x2460, 0x249B},
        {0x24EA, 0x24FF}, {0x2776, 0x2793}, {0x2CFD, 0x2CFD}, {0x3007, 0x3007}, {0x3021, 0x3029},
        {0x3038, 0x303A}, {0x3192, 0x3195}, {0x3220, 0x3229}, {0x3248, 0x324F}, {0x3251, 0x325F},
        {0x3280, 0x3289}, {0x32B1, 0x32BF}, {0xA620, 0xA629}, {0xA6E6, 0xA6EF}, {0xA830, 0xA835},
        {0xA8D0, 0xA8D9}, {0xA900, 0xA909}, {0xA9D0, 0xA9D9}, {0xAA50, 0xAA59}, {0xABF0, 0xABF9},
        {0xFF10, 0xFF19},
    };
    for (const auto& r : kRanges)
        if (c >= r.first && c <= r.last)
            return true;
    return false;
}

Ref<String> GameText::ResolveTextId(const Ref<String>& text)
{
    if (!text.Get() || text->Length() < 3)
        return text;
    const std::u16string_view v = text->View();
    int32_t id = 0;
    if (v.front() != u'@' || v.back() != u'@' || !TryParseInt(v.substr(1, v.size() - 2), id))
        return text;
    return GetText(id);
}

bool GameText::TryParseInt(std::u16string_view v, int32_t& value)
{
    // Leading and trailing blanks are allowed, as the number parser allows them.
    while (!v.empty() && (v.front() == u' ' || v.front() == u'\t'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == u' ' || v.back() == u'\t'))
        v.remove_suffix(1);
    bool negative = false;
    if (!v.empty() && (v[0] == u'-' || v[0] == u'+'))
    {
        negative = v[0] == u'-';
        v.remove_prefix(1);
    }
    if (v.empty())
        return false;
    int64_t n = 0;
    for (char16_t c : v)
    {
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c - u'0');
        if (n > int64_t{INT32_MAX} + 1)
            return false;
    }
    if (negative)
        n = -n;
    if (n > INT32_MAX || n < INT32_MIN)
        return false;
    value = static_cast<int32_t>(n);
    return true;
}

int32_t GameText::ParseIntOrZero(std::u16string_view v)
{
    int32_t n = 0;
    return TryParseInt(v, n) ? n : 0;
}

namespace
{
// The last texts handed out, by identity, so that a shown text can be named by its id.
struct Remembered
{
    Ref<String> text;
    int32_t id = 0;
};
constexpr size_t kRemembered = 512;
Remembered g_Remembered[kRemembered];
size_t g_NextRemembered = 0;

void Remember(const Ref<String>& text, int32_t id)
{
    if (!text || text->Length() == 0)
        return;
    g_Remembered[g_NextRemembered] = Remembered{text, id};
    g_NextRemembered = (g_NextRemembered + 1) % kRemembered;
}

// The table's text of the id, both placeholder kinds filled: the composite ones first, from the
// values, on the stored text alone, so that braces in an inserted name are never read as a format.
Ref<String> Lookup(int32_t id, const Args& args, const FormatArg* values, int32_t count)
{
    if (id == 0)
        return String::Empty();
    const ConfigTables::TextTable* table = ConfigTables::GetTextTable();
    if (!table)
        return String::Empty();
    if (table->get_Count() == 0)
    {
        GAME_LOG2(String::New("GameText.GetText: the text table is empty"));
        return String::Empty();
    }
    Ref<String> text;
    if (!table->TryGetValue(id, text))
    {
        // The engine's log too, where a tool watching the game (the explorer, a walk's checks)
        // sees a text shown without its words.
        const std::string missing = "GameText.GetText: no text " + std::to_string(id) + " in the text table";
        GAME_LOG2(String::New(missing));
        LogString(missing);
        return String::Empty();
    }
    // Placeholders 104, 301, 400, 401 and 111 fetch further texts; a text that reaches itself
    // again that way would never end, so nesting stops at a fixed depth with the empty text.
    static int32_t s_Depth = 0;
    if (s_Depth >= GameText::kMaxNesting)
    {
        GAME_LOG2(String::New("GameText.GetText: texts nest too deep at " + std::to_string(id)));
        return String::Empty();
    }
    ++s_Depth;
    Ref<String> result;
    try
    {
        result = GameText::Format(GameText::FillComposite(text ? text : String::Empty(), values, count), args, -1);
    }
    catch (...)
    {
        --s_Depth;
        throw;
    }
    --s_Depth;
    GameText::PlayTextVoice(id);
    Remember(result, id);
    return result;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The index that follows the brace at pos: where it ends (0 when no index starts there, or one
// too large to be a placeholder's).
size_t IndexAfterBrace(std::u16string_view s, size_t pos, int64_t& index)
{
    size_t i = pos + 1;
    if (i >= s.size() || !IsDigit(s[i]))
        return 0;
    index = 0;
    while (i < s.size() && IsDigit(s[i]))
    {
        index = index * 10 + (s[i] - u'0');
        if (index > 1000000)
            return 0;
        ++i;
    }
    return i;
}

// The end (one past the closing brace) of a count's word {index|one|other} at pos, with its index;
// 0 when none starts there. Neither form holds a brace or a bar.
size_t CountWordEnd(std::u16string_view s, size_t pos, int64_t& index)
{
    size_t i = IndexAfterBrace(s, pos, index);
    if (i == 0 || i >= s.size() || s[i] != u'|')
        return 0;
    int bars = 0;
    for (; i < s.size(); ++i)
    {
        if (s[i] == u'|')
            ++bars;
        else if (s[i] == u'}')
            return bars == 2 ? i + 1 : 0;
        else if (s[i] == u'{')
            return 0;
    }
    return 0;
}

// The end (one past the closing brace) of a composite placeholder {index[,alignment][:format]}
// at pos, with its index; 0 when none starts there.
size_t CompositeEnd(std::u16string_view s, size_t pos, int64_t& index)
{
    size_t i = IndexAfterBrace(s, pos, index);
    if (i == 0)
        return 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    if (i < s.size() && s[i] == u',')
    {
        ++i;
        while (i < s.size() && s[i] == u' ')
            ++i;
        if (i < s.size() && s[i] == u'-')
            ++i;
        if (i >= s.size() || !IsDigit(s[i]))
            return 0;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        while (i < s.size() && s[i] == u' ')
            ++i;
    }
    if (i < s.size() && s[i] == u':')
        while (i < s.size() && s[i] != u'}' && s[i] != u'{')
            ++i;
    return i < s.size() && s[i] == u'}' ? i + 1 : 0;
}
} // namespace

Ref<String> GameText::GetText(int32_t id) { return GetText(id, nullptr); }

Ref<String> GameText::GetText(int32_t id, std::initializer_list<Ref<String>> args)
{
    Ref<Array<Ref<String>>> array = Array<Ref<String>>::New(static_cast<int32_t>(args.size()));
    int32_t i = 0;
    for (const Ref<String>& a : args)
        (*array)[i++] = a;
    return GetText(id, array);
}

Ref<String> GameText::GetText(int32_t id, const Args& args)
{
    const int32_t count = args ? args->GetLength() : 0;
    if (count == 0)
        return Lookup(id, args, nullptr, 0);
    std::vector<FormatArg> values(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        values[static_cast<size_t>(i)] = FormatArg((*args)[i] ? (*args)[i] : String::Empty());
    return Lookup(id, args, values.data(), count);
}

Ref<String> GameText::GetTextWithArgs(int32_t id, const FormatArg* values, int32_t count)
{
    Args args = Array<Ref<String>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        args->Data()[i] = ToStringOf(values[i]);
    return Lookup(id, args, values, count);
}

Ref<String> GameText::ProgressText(int32_t id, int64_t count, int64_t target)
{
    const int64_t shown = target > 0 && count > target ? target : count;
    return GetTextWith(id, shown, target);
}

Ref<String> GameText::FillComposite(const Ref<String>& text, const FormatArg* values, int32_t count)
{
    if (!text || count <= 0)
        return text ? text : String::Empty();
    const std::u16string_view s = text->View();
    if (s.find_first_of(u"{}") == std::u16string_view::npos)
        return text;
    std::u16string out;
    out.reserve(s.size() + 16);
    for (size_t i = 0; i < s.size();)
    {
        const char16_t c = s[i];
        if ((c == u'{' || c == u'}') && i + 1 < s.size() && s[i + 1] == c)
        {
            out.push_back(c);
            i += 2;
            continue;
        }
        int64_t index = 0;
        // The word that follows a count: {n|one|other}, the first form for a count of one.
        if (const size_t chosen = c == u'{' ? CountWordEnd(s, i, index) : 0; chosen != 0 && index < count)
        {
            const std::u16string_view forms = s.substr(i, chosen - i - 1);
            const size_t one = forms.find(u'|');
            const size_t other = forms.find(u'|', one + 1);
            const Ref<String> value = ToStringOf(values[index]);
            const bool single = value && (value->View() == u"1" || value->View() == u"-1");
            out.append(single ? forms.substr(one + 1, other - one - 1) : forms.substr(other + 1));
            i = chosen;
            continue;
        }
        const size_t end = c == u'{' ? CompositeEnd(s, i, index) : 0;
        if (end == 0 || index >= count)
        {
            // Not a placeholder, or one beyond the values: as written.
            const size_t next = end == 0 ? i + 1 : end;
            out.append(s.substr(i, next - i));
            i = next;
            continue;
        }
        // The placeholder itself, renumbered 0, formats its one value as String::Format would.
        std::u16string one = u"{0";
        size_t rest = i + 1;
        while (rest < end && IsDigit(s[rest]))
            ++rest;
        one.append(s.substr(rest, end - rest));
        try
        {
            out.append(String::FormatArgs(one, &values[index], 1)->View());
        }
        catch (const ManagedException&)
        {
            out.append(s.substr(i, end - i));
        }
        i = end;
    }
    return String::New(out);
}

Ref<String> GameText::FillCompositeStrict(const Ref<String>& text, const FormatArg* values, int32_t count)
{
    if (!text)
        return String::Empty();
    // The text without its words after a count is what composite formatting must read: it throws
    // where the text is malformed.
    const std::u16string_view s = text->View();
    std::u16string plain;
    plain.reserve(s.size());
    for (size_t i = 0; i < s.size();)
    {
        int64_t index = 0;
        if (s[i] == u'{' && !(i + 1 < s.size() && s[i + 1] == u'{'))
            if (const size_t end = CountWordEnd(s, i, index); end != 0)
            {
                i = end;
                continue;
            }
        if ((s[i] == u'{' || s[i] == u'}') && i + 1 < s.size() && s[i + 1] == s[i])
        {
            plain.append(s.substr(i, 2));
            i += 2;
            continue;
        }
        plain.push_back(s[i]);
        ++i;
    }
    String::FormatArgs(plain, values, count);
    return FillComposite(text, values, count);
}

bool GameText::HoldsPlaceholder(std::u16string_view s)
{
    for (size_t at = s.find(u"%112&"); at != std::u16string_view::npos; at = s.find(u"%112&", at + 1))
    {
        size_t i = at + 5;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        if (i > at + 5 && i < s.size() && s[i] == u'%')
            return true;
    }
    for (size_t at = s.find(u'{'); at != std::u16string_view::npos; at = s.find(u'{', at + 1))
    {
        int64_t index = 0;
        if (CompositeEnd(s, at, index) != 0)
            return true;
    }
    return false;
}

int32_t GameText::TextIdOf(const String* text)
{
    if (!text)
        return -1;
    for (size_t n = 0; n < kRemembered; ++n)
    {
        const Remembered& r = g_Remembered[(g_NextRemembered + kRemembered - 1 - n) % kRemembered];
        if (r.text.Get() == text)
            return r.id;
    }
    return -1;
}

int32_t GameText::FindPlaceholder(const Ref<String>& text, int32_t from)
{
    return text ? FindPlaceholderIn(text->View(), from) : -1;
}

// One pass per placeholder, as a loop: each substitution resumes the scan right after the
// inserted text.
Ref<String> GameText::Format(const Ref<String>& text, const Args& args, int32_t start)
{
    if (!text)
        return String::Empty();
    if (start >= text->get_Length())
        return text;
    // Most texts have nothing to replace: hand back the stored text without copying it.
    const std::u16string_view stored = text->View();
    if (FindPlaceholderIn(stored, start + 1) < 0 && stored.find(kLineBreakEscape) == std::u16string_view::npos)
        return text;
    std::u16string s(stored);
    for (;;)
    {
        const int32_t b = FindPlaceholderIn(s, start + 1);
        if (b < 0)
            break;
        const size_t e = s.find(u'%', static_cast<size_t>(b) + 1);
        if (e == std::u16string::npos)
            break;
        const std::u16string_view body = std::u16string_view(s).substr(b + 1, e - b - 1);
        const size_t amp = body.find(u'&');
        const int32_t code = ParseIntOrZero(body.substr(0, amp));
        const int32_t selector = amp == std::u16string_view::npos ? 0 : ParseIntOrZero(body.substr(amp + 1));
        Ref<String> value = String::Empty();
        if (!ResolvePlaceholder(value, code, selector, args))
            break;
        const std::u16string_view inserted = value ? value->View() : std::u16string_view();
        const std::u16string placeholder = s.substr(b, e - b + 1);
        ReplaceAll(s, placeholder, inserted);
        start = b + static_cast<int32_t>(inserted.size()) - 1;
        if (start >= static_cast<int32_t>(s.size()))
            break;
    }
    ReplaceAll(s, kLineBreakEscape, kLineSeparator);
    return String::New(s);
}

bool GameText::ResolvePlaceholder(Ref<String>& result, int32_t code, int32_t selector, const Args& args)
{
    result = String::Empty();
    switch (code)
    {
    case 0:
    case 108:
        return true;
    case 1:
        if (g_Player.Name)
            if (Ref<String> name = g_Player.Name())
                result = name;
        return true;
    case 2: result = ByGender(21757, 21758); return true;
    case 3: result = ByGender(21759, 21760); return true;
    case 4: result = ByGender(21761, 21762); return true;
    case 5: result = ByGender(21763, 21764); return true;
    case 6: result = ByGender(21765, 21766); return true;
    case 7: result = ByGender(21767, 21768); return true;
    case 101:
    case 105:
    case 106:
    case 107:
    case 110:
        // The scene actor's text key, the module-10 records and sounds of the map are not
        // available to texts yet: the placeholder yields the empty text.
        return true;
    case 102:
    case 103:
    case 104:
    {
        uint16_t roleId = 0;
        uint8_t byte52 = 0;
        if (!g_Player.FirstRole || !g_Player.FirstRole(roleId, byte52))
            return true;
        if (code == 104)
        {
            if (byte52 != 0)
                result = GetText(69500 + byte52);
            return true;
        }
        const RoleRow row = ConfigTables::GetRoleRow(roleId);
        result = code == 102 ? NineValueText(row.type) : FiveValueText(row.category);
        return true;
    }
    case 111:
        if (args && args->GetLength() >= 2)
        {
            const Ref<String> format = GetText(selector);
            const Ref<String> arg = (*args)[1] ? (*args)[1] : String::Empty();
            try
            {
                result = FillWithStrict(format, arg);
            }
            catch (const ManagedException&)
            {
                // A malformed format in the data yields nothing rather than ending the lookup.
                result = String::Empty();
            }
        }
        return true;
    case 112:
        if (args && selector >= 0 && selector < args->GetLength() && (*args)[selector])
            result = (*args)[selector];
        return true;
    case 201:
        result = String::New(std::to_string(g_Player.Counter ? g_Player.Counter(static_cast<uint16_t>(selector)) : 0));
        return true;
    case 202:
        result = String::New(std::to_string(g_Player.ItemCount ? g_Player.ItemCount(static_cast<uint16_t>(selector)) : 0));
        return true;
    case 301: result = GameUtil::GetChannelName(static_cast<uint8_t>(selector)); return true;
    case 400: result = GameUtil::FormatKindText(static_cast<uint8_t>(selector), String::Empty(), false); return true;
    case 401:
    {
        const ItemRow row = ConfigTables::GetItemRow(static_cast<uint16_t>(selector));
        const ZorvoEngine::Color c = UIPalette::GetQualityColor(static_cast<QualityGrade>(row.quality));
        result = UIPalette::WrapColorTag(GetText(static_cast<int32_t>(row.nameTextId)), c);
        return true;
    }
    default: return false;
    }
}

Ref<String> GameText::NineValueText(int32_t value)
{
    if (value >= 1 && value <= 8)
        return RawText(59001 + value);
    if (value == 9)
        return RawText(59001);
    return String::Empty();
}

Ref<String> GameText::FiveValueText(int32_t value)
{
    if (value >= 0 && value <= 4)
        return RawText(20189 + value);
    return String::Empty();
}

Ref<String> GameText::ColorText(const Ref<String>& text, float r, float g, float b, float a)
{
    return UIPalette::WrapColorTag(text ? text : String::Empty(), ZorvoEngine::Color{r, g, b, a});
}

Ref<String> GameText::SharedText(int32_t index)
{
    if (index < 0 || index >= kSharedTextCount)
        return String::Empty();
    static Ref<String> texts[kSharedTextCount];
    if (!texts[index])
        texts[index] = String::New(kSharedTexts[index]);
    return texts[index];
}

void GameText::SetSoundPlayer(SoundAction play, SoundAction stop)
{
    g_PlaySound = play;
    g_StopSound = stop;
}

void GameText::SetTextVoices(const Ref<Array<TextVoiceRow>>& rows)
{
    g_Voices.clear();
    if (!rows)
        return;
    for (const TextVoiceRow& row : *rows)
        g_Voices[static_cast<int32_t>(row.textId)] = row;
}

void GameText::PlayTextVoice(int32_t id)
{
    if (g_Voices.empty())
        return;
    const auto it = g_Voices.find(id);
    if (it == g_Voices.end() || it->second.textId == 0)
        return;
    const TextVoiceRow& row = it->second;
    const uint16_t voice = row.soundId2 == 0 || Gender() == 0 ? row.soundId : row.soundId2;
    g_LastVoiceId = voice;
    if (g_PlaySound)
        g_PlaySound(voice);
}

void GameText::StopTextVoice()
{
    if (g_LastVoiceId != 0 && g_StopSound)
        g_StopSound(g_LastVoiceId);
    g_LastVoiceId = 0;
}

uint16_t GameText::GetLastVoiceId() { return g_LastVoiceId; }

void GameText::SetPlayerSource(const PlayerTextSource& source) { g_Player = source; }

uint16_t GameText::PlayerLevel()
{
    return g_Player.Level ? g_Player.Level() : 0;
}

Ref<String> GameText::PlayerName()
{
    Ref<String> name;
    ResolvePlaceholder(name, 1, 0, nullptr);
    return name;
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
