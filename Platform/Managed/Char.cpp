#include "Platform/Managed/Char.h"

#include <unicode/uchar.h>

namespace System
{
namespace
{
UnicodeCategory CategoryFromIcu(int8_t type)
{
    switch (type)
    {
    case U_UPPERCASE_LETTER: return UnicodeCategory::UppercaseLetter;
    case U_LOWERCASE_LETTER: return UnicodeCategory::LowercaseLetter;
    case U_TITLECASE_LETTER: return UnicodeCategory::TitlecaseLetter;
    case U_MODIFIER_LETTER: return UnicodeCategory::ModifierLetter;
    case U_OTHER_LETTER: return UnicodeCategory::OtherLetter;
    case U_NON_SPACING_MARK: return UnicodeCategory::NonSpacingMark;
    case U_COMBINING_SPACING_MARK: return UnicodeCategory::SpacingCombiningMark;
    case U_ENCLOSING_MARK: return UnicodeCategory::EnclosingMark;
    case U_DECIMAL_DIGIT_NUMBER: return UnicodeCategory::DecimalDigitNumber;
    case U_LETTER_NUMBER: return UnicodeCategory::LetterNumber;
    case U_OTHER_NUMBER: return UnicodeCategory::OtherNumber;
    case U_SPACE_SEPARATOR: return UnicodeCategory::SpaceSeparator;
    case U_LINE_SEPARATOR: return UnicodeCategory::LineSeparator;
    case U_PARAGRAPH_SEPARATOR: return UnicodeCategory::ParagraphSeparator;
    case U_CONTROL_CHAR: return UnicodeCategory::Control;
    case U_FORMAT_CHAR: return UnicodeCategory::Format;
    case U_SURROGATE: return UnicodeCategory::Surrogate;
    case U_PRIVATE_USE_CHAR: return UnicodeCategory::PrivateUse;
    case U_CONNECTOR_PUNCTUATION: return UnicodeCategory::ConnectorPunctuation;
    case U_DASH_PUNCTUATION: return UnicodeCategory::DashPunctuation;
    case U_START_PUNCTUATION: return UnicodeCategory::OpenPunctuation;
    case U_END_PUNCTUATION: return UnicodeCategory::ClosePunctuation;
    case U_INITIAL_PUNCTUATION: return UnicodeCategory::InitialQuotePunctuation;
    case U_FINAL_PUNCTUATION: return UnicodeCategory::FinalQuotePunctuation;
    case U_OTHER_PUNCTUATION: return UnicodeCategory::OtherPunctuation;
    case U_MATH_SYMBOL: return UnicodeCategory::MathSymbol;
    case U_CURRENCY_SYMBOL: return UnicodeCategory::CurrencySymbol;
    case U_MODIFIER_SYMBOL: return UnicodeCategory::ModifierSymbol;
    case U_OTHER_SYMBOL: return UnicodeCategory::OtherSymbol;
    default: return UnicodeCategory::OtherNotAssigned;
    }
}

char16_t MapInPlane(char16_t c, UChar32 mapped)
{
    return mapped >= 0 && mapped <= 0xffff ? static_cast<char16_t>(mapped) : c;
}
} // namespace

UnicodeCategory Char::GetUnicodeCategory(char16_t c)
{
    return CategoryFromIcu(u_charType(c));
}

bool Char::IsLetter(char16_t c)
{
    return GetUnicodeCategory(c) <= UnicodeCategory::OtherLetter;
}

bool Char::IsUpper(char16_t c)
{
    return u_charType(c) == U_UPPERCASE_LETTER;
}

bool Char::IsLower(char16_t c)
{
    return u_charType(c) == U_LOWERCASE_LETTER;
}

bool Char::IsDigit(char16_t c)
{
    return u_charType(c) == U_DECIMAL_DIGIT_NUMBER;
}

bool Char::IsLetterOrDigit(char16_t c)
{
    return IsLetter(c) || IsDigit(c);
}

bool Char::IsWhiteSpace(char16_t c)
{
    // Separators, plus the control characters tab to carriage return and next line.
    const UnicodeCategory category = GetUnicodeCategory(c);
    if (category == UnicodeCategory::SpaceSeparator || category == UnicodeCategory::LineSeparator ||
        category == UnicodeCategory::ParagraphSeparator)
        return true;
    return (c >= 0x09 && c <= 0x0d) || c == 0x85;
}

char16_t Char::ToUpper(char16_t c)
{
    return MapInPlane(c, u_toupper(c));
}

char16_t Char::ToLower(char16_t c)
{
    return MapInPlane(c, u_tolower(c));
}
} // namespace System
