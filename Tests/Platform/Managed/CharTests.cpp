#include "Platform/Managed/Char.h"

#include <gtest/gtest.h>

using System::Char;
using System::UnicodeCategory;

TEST(CharTests, CategoriesComeFromTheCharacterDatabase)
{
    struct Case
    {
        char16_t c;
        UnicodeCategory category;
        bool letter, upper, lower;
    };
    const Case cases[] = {
        {u'A', UnicodeCategory::UppercaseLetter, true, true, false},
        {u'z', UnicodeCategory::LowercaseLetter, true, false, true},
        {u'\u00c9', UnicodeCategory::UppercaseLetter, true, true, false}, // E acute
        {u'\u03c9', UnicodeCategory::LowercaseLetter, true, false, true}, // omega
        {u'\u01c5', UnicodeCategory::TitlecaseLetter, true, false, false},
        {u'\u02b0', UnicodeCategory::ModifierLetter, true, false, false},
        {u'\u5218', UnicodeCategory::OtherLetter, true, false, false}, // a Han ideograph
        {u'7', UnicodeCategory::DecimalDigitNumber, false, false, false},
        {u' ', UnicodeCategory::SpaceSeparator, false, false, false},
        {u'\'', UnicodeCategory::OtherPunctuation, false, false, false},
        {u'\n', UnicodeCategory::Control, false, false, false},
        {u'\xd800', UnicodeCategory::Surrogate, false, false, false},
        {u'\x0378', UnicodeCategory::OtherNotAssigned, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(c.category, Char::GetUnicodeCategory(c.c));
        EXPECT_EQ(c.letter, Char::IsLetter(c.c));
        EXPECT_EQ(c.upper, Char::IsUpper(c.c));
        EXPECT_EQ(c.lower, Char::IsLower(c.c));
    }
    EXPECT_TRUE(Char::IsDigit(u'\u0663')); // Arabic-Indic three
    EXPECT_TRUE(Char::IsLetterOrDigit(u'\u0663'));
    EXPECT_FALSE(Char::IsLetterOrDigit(u'-'));
    EXPECT_TRUE(Char::IsWhiteSpace(u'\t'));
    EXPECT_TRUE(Char::IsWhiteSpace(u'\u3000'));
    EXPECT_FALSE(Char::IsWhiteSpace(u'x'));
}

TEST(CharTests, CaseMappingsAreSimpleAndStayInThePlane)
{
    struct Case
    {
        char16_t c, upper, lower;
    };
    const Case cases[] = {
        {u'a', u'A', u'a'},
        {u'Q', u'Q', u'q'},
        {u'\u00e9', u'\u00c9', u'\u00e9'},
        {u'\u03a3', u'\u03a3', u'\u03c3'},
        {u'\u00df', u'\u00df', u'\u00df'}, // sharp s has no one-character upper case
        {u'5', u'5', u'5'},
        {u'\xdc00', u'\xdc00', u'\xdc00'},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(c.upper, Char::ToUpper(c.c));
        EXPECT_EQ(c.lower, Char::ToLower(c.c));
        EXPECT_EQ(c.upper, Char::ToUpperInvariant(c.c));
    }
}
