#pragma once
// Character queries of the class library (System.Char) for one UTF-16 code unit: Unicode general
// categories and simple case mappings from ICU's character database. A surrogate half is a
// character of category Surrogate and has no case.

#include <cstdint>

namespace System
{
// The class library's UnicodeCategory numbering.
enum class UnicodeCategory : int32_t
{
    UppercaseLetter = 0,
    LowercaseLetter = 1,
    TitlecaseLetter = 2,
    ModifierLetter = 3,
    OtherLetter = 4,
    NonSpacingMark = 5,
    SpacingCombiningMark = 6,
    EnclosingMark = 7,
    DecimalDigitNumber = 8,
    LetterNumber = 9,
    OtherNumber = 10,
    SpaceSeparator = 11,
    LineSeparator = 12,
    ParagraphSeparator = 13,
    Control = 14,
    Format = 15,
    Surrogate = 16,
    PrivateUse = 17,
    ConnectorPunctuation = 18,
    DashPunctuation = 19,
    OpenPunctuation = 20,
    ClosePunctuation = 21,
    InitialQuotePunctuation = 22,
    FinalQuotePunctuation = 23,
    OtherPunctuation = 24,
    MathSymbol = 25,
    CurrencySymbol = 26,
    ModifierSymbol = 27,
    OtherSymbol = 28,
    OtherNotAssigned = 29,
};

struct Char
{
    static UnicodeCategory GetUnicodeCategory(char16_t c);
    // Letter categories: upper, lower, title case, modifier and other letters.
    static bool IsLetter(char16_t c);
    static bool IsUpper(char16_t c);
    static bool IsLower(char16_t c);
    static bool IsDigit(char16_t c);
    static bool IsLetterOrDigit(char16_t c);
    static bool IsWhiteSpace(char16_t c);
    // Simple one-to-one case mappings; a character without one, or whose mapping lies outside the
    // basic plane, is returned unchanged.
    static char16_t ToUpper(char16_t c);
    static char16_t ToLower(char16_t c);
    static char16_t ToUpperInvariant(char16_t c) { return ToUpper(c); }
    static char16_t ToLowerInvariant(char16_t c) { return ToLower(c); }
};
} // namespace System
