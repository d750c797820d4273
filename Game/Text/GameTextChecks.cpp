// Colouring and joining of texts, name and reserved-word checks, and the word lists.
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/List.h"

#include <string>

namespace Game
{
using namespace System;

namespace
{
constexpr std::u16string_view kMarkupOpen = u"<color=#";
constexpr std::u16string_view kMarkupOpenEnd = u">";
constexpr std::u16string_view kMarkupClose = u"</color>";
constexpr std::u16string_view kChecksLineSeparator = u"\n";
constexpr char16_t kMask = u'*';
constexpr int32_t kBadNameText = 28080;
constexpr int32_t kLongNameText = 28079;
constexpr int32_t kMaxNameUnits = 8;
// What a name may not hold, said where a name holds it.
constexpr const char16_t* kNameCharactersMessage = u"A name cannot hold spaces or any of these: < > [ ] % @ # & \\ / ' \"";
constexpr std::u16string_view kMarkupCharacters = u"<>[]%@#&\\/'\"";

Ref<Array<BannedWordRow>> g_Reserved;
Ref<List<Ref<String>>> g_Blocked;
Ref<List<Ref<String>>> g_Blocked2;

std::u16string_view View(const Ref<String>& s) { return s ? s->View() : std::u16string_view(); }

bool IsDefaultLight(const ZorvoEngine::Color& c)
{
    const float dr = c.r - 245.f / 255.f, dg = c.g - 245.f / 255.f, db = c.b - 245.f / 255.f, da = c.a - 1.f;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

Ref<String> Append(const Ref<String>& first, const Ref<String>& second, std::u16string_view separator,
                   const ZorvoEngine::Color& color, bool line)
{
    std::u16string out(View(first));
    if (!out.empty())
        out += separator;
    if (line && View(second).empty())
        return String::New(out);
    if (IsDefaultLight(color))
        return String::New(out += View(second));
    out += kMarkupOpen;
    out += UIPalette::ToHex(color)->View();
    out += kMarkupOpenEnd;
    out += View(second);
    out += kMarkupClose;
    return String::New(out);
}

bool IsReserved(const Ref<Array<Ref<String>>>& texts, bool chat)
{
    if (!g_Reserved || !texts)
        return false;
    for (const BannedWordRow& row : *g_Reserved)
    {
        if (chat && row.exempt == 1)
            continue;
        const std::u16string_view word = View(row.word);
        for (const Ref<String>& text : *texts)
            if (text && text->View() == word)
            {
                GameUtil::ShowMessage(GameText::GetText(kBadNameText), kMessageNotice);
                return true;
            }
    }
    return false;
}

Ref<List<Ref<String>>>& Words(Ref<List<Ref<String>>>& list)
{
    if (!list)
        list = List<Ref<String>>::New();
    return list;
}

Ref<String> Mask(const Ref<String>& text, const Ref<List<Ref<String>>>& words)
{
    std::u16string s(View(text));
    if (words)
        for (int32_t i = 0; i < words->get_Count(); ++i)
        {
            const std::u16string_view word = View((*words)[i]);
            const size_t n = std::min<size_t>(word.size(), 4);
            if (n == 0)
                continue;
            ReplaceAll(s, word, std::u16string(n, kMask));
        }
    return String::New(s);
}
} // namespace

Ref<String> GameText::AppendColored(const Ref<String>& first, const Ref<String>& second, const Ref<String>& separator,
                                    float r, float g, float b, float a)
{
    return Append(first, second, View(separator), ZorvoEngine::Color{r, g, b, a}, false);
}

Ref<String> GameText::AppendColoredLine(const Ref<String>& first, const Ref<String>& second, float r, float g, float b,
                                        float a)
{
    return Append(first, second, kChecksLineSeparator, ZorvoEngine::Color{r, g, b, a}, true);
}

bool GameText::FailsNamePattern(const Ref<String>& text)
{
    const std::u16string_view v = View(text);
    if (v.empty())
        return true;
    for (char16_t c : v)
        if (c <= u' ' || c == 0x7F || c == 0x3000 || c == kPadding || kMarkupCharacters.find(c) != std::u16string_view::npos)
            return true;
    return false;
}

bool GameText::ValidateName(const Ref<String>& name)
{
    if (FailsNamePattern(name))
    {
        // A name that holds what no name may is told so; the general refusal is for a name that
        // is not there at all.
        GameUtil::ShowMessage(View(name).empty() ? GetText(kBadNameText) : String::New(kNameCharactersMessage), kMessageNotice);
        return false;
    }
    if (name->get_Length() < kMaxNameUnits)
    {
        Ref<Array<Ref<String>>> one = Array<Ref<String>>::New(1);
        (*one)[0] = name;
        return !IsReservedWord(one);
    }
    GameUtil::ShowMessage(GetText(kLongNameText), kMessageNotice);
    return false;
}

bool GameText::IsReservedWord(const Ref<Array<Ref<String>>>& texts) { return IsReserved(texts, false); }

bool GameText::IsReservedChatWord(const Ref<Array<Ref<String>>>& texts) { return IsReserved(texts, true); }

bool GameText::HasForbiddenWord(const Ref<String>& text)
{
    Ref<Array<Ref<String>>> one = Array<Ref<String>>::New(1);
    (*one)[0] = text;
    return IsReserved(one, true);
}

void GameText::SetReservedWords(const Ref<Array<BannedWordRow>>& rows) { g_Reserved = rows; }

Ref<List<Ref<String>>> GameText::GetBlockedWords() { return Words(g_Blocked); }

Ref<List<Ref<String>>> GameText::GetBlockedWords2() { return Words(g_Blocked2); }

Ref<String> GameText::MaskBlockedWords(const Ref<String>& text) { return Mask(text, g_Blocked); }

Ref<String> GameText::MaskBlockedWords2(const Ref<String>& text) { return Mask(text, g_Blocked2); }

bool GameText::HasNoBlockedWord(const Ref<String>& text)
{
    if (!g_Blocked)
        return true;
    const std::u16string_view v = View(text);
    for (int32_t i = 0; i < g_Blocked->get_Count(); ++i)
        if (v.find(View((*g_Blocked)[i])) != std::u16string_view::npos)
            return false;
    return true;
}
} // namespace Game
