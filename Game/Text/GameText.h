#pragma once
// Game texts: lookup of numeric text ids in the text table with their placeholders resolved, the
// shared interface texts, text voices, and the padding of fixed-width texts.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace System
{
template<class T>
class List;
}

namespace Game
{
// Every occurrence of what in s, from the left and not overlapping, replaced by with (the inserted
// text is not searched again); an empty what changes nothing.
void ReplaceAll(std::u16string& s, std::u16string_view what, std::u16string_view with);

struct TextVoiceRow;
struct BannedWordRow;

// What the placeholders read of the player's state. The player state installs it when it is
// created; until then the player's values read as empty (name), 0 (gender, counters, bag) and no
// role.
struct PlayerTextSource
{
    System::Ref<System::String> (*Name)() = nullptr;
    uint8_t (*Gender)() = nullptr;
    uint8_t (*Category)() = nullptr;
    uint16_t (*Counter)(uint16_t id) = nullptr;
    int32_t (*ItemCount)(uint16_t itemId) = nullptr;
    // The role id and byte 52 of the role at index 0; false when there is none.
    bool (*FirstRole)(uint16_t& roleId, uint8_t& byte52) = nullptr;
    uint16_t (*Level)() = nullptr;
};

class GameText
{
public:
    // The padding unit of fixed-width texts: the record codec pads with zero units.
    static constexpr char16_t kPadding = u'\0';
    static constexpr int32_t kSharedTextCount = 10;
    // The deepest chain of texts fetched inside placeholders.
    static constexpr int32_t kMaxNesting = 8;

    // The text of the id from the text table with its placeholders resolved; the empty text for
    // id 0, before the table is loaded and for an id the table does not hold (the last two are
    // logged). Plays the text's voice.
    static System::Ref<System::String> GetText(int32_t id);
    static System::Ref<System::String> GetText(int32_t id, const System::Ref<System::Array<System::Ref<System::String>>>& args);
    // The same with the arguments written out as a list.
    static System::Ref<System::String> GetText(int32_t id, std::initializer_list<System::Ref<System::String>> args);
    // Whether the text table holds a text of the id that is not empty (asked without a log).
    static bool HasText(int32_t id);
    // The one rule that fills a text shown to a person: the text of the id with both kinds of
    // placeholder filled from the same values, the table's %112&n% (value n, written as composite
    // formatting writes it) and the composite {n} ({n,alignment:format} as String::Format reads it).
    // A {n} beyond the values stays as written, and so does a malformed brace.
    template<class... A>
    static System::Ref<System::String> GetTextWith(int32_t id, const A&... values)
    {
        const System::FormatArg args[] = {System::FormatArg(values)..., System::FormatArg()};
        return GetTextWithArgs(id, args, static_cast<int32_t>(sizeof...(A)));
    }
    static System::Ref<System::String> GetTextWithArgs(int32_t id, const System::FormatArg* values, int32_t count);
    // A count towards a target in the text of the id ({0} the count, {1} the target), the way every
    // task board and progress row writes it: a count past its target reads as the target reached,
    // never "20/10"; a target of 0 (nothing to reach) leaves the count as it is.
    static System::Ref<System::String> ProgressText(int32_t id, int64_t count, int64_t target);
    // The composite placeholders {n} of a text filled from the values (no values: the text as it is).
    static System::Ref<System::String> FillComposite(const System::Ref<System::String>& text,
                                                     const System::FormatArg* values, int32_t count);
    // A text of the table fetched already (kept, or given by a caller) filled from the values by the
    // same rule as GetTextWith: the word after a count {n|one|other} follows the count, and a
    // malformed brace stays as written. Composite formatting (String::Format) knows no such word:
    // a text of the table is never passed to it.
    template<class... A>
    static System::Ref<System::String> FillWith(const System::Ref<System::String>& text, const A&... values)
    {
        const System::FormatArg args[] = {System::FormatArg(values)..., System::FormatArg()};
        return FillComposite(text, args, static_cast<int32_t>(sizeof...(A)));
    }
    // As FillWith, for a caller that keeps what it showed when the text is malformed: a brace that
    // composite formatting refuses, or a placeholder beyond the values, throws its FormatException.
    template<class... A>
    static System::Ref<System::String> FillWithStrict(const System::Ref<System::String>& text, const A&... values)
    {
        const System::FormatArg args[] = {System::FormatArg(values)..., System::FormatArg()};
        return FillCompositeStrict(text, args, static_cast<int32_t>(sizeof...(A)));
    }
    static System::Ref<System::String> FillCompositeStrict(const System::Ref<System::String>& text,
                                                           const System::FormatArg* values, int32_t count);
    // True when a text still holds a placeholder of either kind: %112&n% or a composite {n}.
    static bool HoldsPlaceholder(std::u16string_view text);
    // The text id a text shown now was fetched as (-1 when it was not fetched from the table, or
    // was changed since): the game's texts remember their last results by identity.
    static int32_t TextIdOf(const System::String* text);
    // Resolves the placeholders that begin after start (-1: all), then turns the line-break
    // escape into a line break.
    static System::Ref<System::String> Format(const System::Ref<System::String>& text,
                                              const System::Ref<System::Array<System::Ref<System::String>>>& args,
                                              int32_t start = -1);
    // The position of the next placeholder start at or after from, or -1.
    static int32_t FindPlaceholder(const System::Ref<System::String>& text, int32_t from);
    // The replacement of one placeholder; false for a code that is not a placeholder code.
    static bool ResolvePlaceholder(System::Ref<System::String>& result, int32_t code, int32_t selector,
                                   const System::Ref<System::Array<System::Ref<System::String>>>& args);
    static System::Ref<System::String> NineValueText(int32_t value);
    static System::Ref<System::String> FiveValueText(int32_t value);
    // The text inside the UI text's colour markup, colour given as RGBA 0-1.
    static System::Ref<System::String> ColorText(const System::Ref<System::String>& text, float r, float g, float b,
                                                 float a);

    // The fixed interface texts 0-9 (an index outside gives the empty text).
    static System::Ref<System::String> SharedText(int32_t index);

    // Text voices: the sound player is installed by the sound manager; without one voices are
    // only remembered.
    using SoundAction = void (*)(uint16_t soundId);
    static void SetSoundPlayer(SoundAction play, SoundAction stop);
    static void PlayTextVoice(int32_t id);
    static void StopTextVoice();
    static uint16_t GetLastVoiceId();

    static void SetPlayerSource(const PlayerTextSource& source);
    // The player's name as placeholder 1 gives it.
    static System::Ref<System::String> PlayerName();
    // The player's level (0 without a player source).
    static uint16_t PlayerLevel();
    // The player's category byte (0 before a player state is installed).
    static uint8_t PlayerCategory();
    // The voice rows of the texts (second sound 0: one voice for both genders). The table loader
    // hands them over; null clears them.
    static void SetTextVoices(const System::Ref<System::Array<TextVoiceRow>>& rows);

    // Colouring and joining: the separator goes after a non-empty first text; the second text is
    // coloured unless the colour is the default light text colour.
    static System::Ref<System::String> AppendColored(const System::Ref<System::String>& first,
                                                     const System::Ref<System::String>& second,
                                                     const System::Ref<System::String>& separator, float r, float g,
                                                     float b, float a);
    static System::Ref<System::String> AppendColoredLine(const System::Ref<System::String>& first,
                                                         const System::Ref<System::String>& second, float r, float g,
                                                         float b, float a);

    // Name checks. A name fails the pattern when it is empty or holds a blank, a control
    // character or a character of the text markups.
    static bool FailsNamePattern(const System::Ref<System::String>& text);
    // True when the name may be used; otherwise shows why (message type 7) and answers false.
    static bool ValidateName(const System::Ref<System::String>& name);
    // True (after showing text 28080) when one of the texts equals a reserved word; the chat
    // check passes over words that are allowed in chat.
    static bool IsReservedWord(const System::Ref<System::Array<System::Ref<System::String>>>& texts);
    static bool IsReservedChatWord(const System::Ref<System::Array<System::Ref<System::String>>>& texts);
    // The same for one text (text 28080 shown on a match).
    static bool HasForbiddenWord(const System::Ref<System::String>& text);
    // The reserved-word rows in key order, as the table loader hands them over.
    static void SetReservedWords(const System::Ref<System::Array<BannedWordRow>>& rows);

    // The two optional word lists (nothing fills them by default) and their masking.
    static System::Ref<System::List<System::Ref<System::String>>> GetBlockedWords();
    static System::Ref<System::List<System::Ref<System::String>>> GetBlockedWords2();
    static System::Ref<System::String> MaskBlockedWords(const System::Ref<System::String>& text);
    static System::Ref<System::String> MaskBlockedWords2(const System::Ref<System::String>& text);
    static bool HasNoBlockedWord(const System::Ref<System::String>& text);

    // Removes every padding unit; null gives the empty text.
    static System::Ref<System::String> StripPadding(const System::Ref<System::String>& text);

    // True for a character of a Unicode number category (decimal digit, letter number, other number).
    static bool IsNumberChar(char16_t c);
    // A signed 32-bit decimal integer; anything else (empty, other characters, overflow) reads as 0.
    static int32_t ParseIntOrZero(std::u16string_view text);
    static bool TryParseInt(std::u16string_view text, int32_t& value);
    // "@1203@" (at least three characters, at signs at both ends, an integer inside) becomes the
    // text of id 1203; any other text comes back unchanged.
    static System::Ref<System::String> ResolveTextId(const System::Ref<System::String>& text);
};
} // namespace Game
