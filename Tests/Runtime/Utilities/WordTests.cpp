#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Utilities/Word.h"

TEST(Word, Comparisons)
{
    EXPECT_TRUE(StrStartsWith("library/x", "library"));
    EXPECT_FALSE(StrStartsWith("lib", "library"));
    EXPECT_EQ(StrCmp("abc", "abc"), 0);
    EXPECT_EQ(StrCmp("abd", "abc"), 1);
    // Bytes compare as unsigned values.
    EXPECT_GT(StrCmp("\xe0", "a"), 0);
    EXPECT_LT(StrCmp("ab", "abc"), 0);
    EXPECT_EQ(StrICmp("Resources/Builtin", "resources/BUILTIN"), 0);
    EXPECT_LT(StrICmp("A", "b"), 0);
    EXPECT_LT(StrICmp("[", "A"), 0) << "letters fold to lower case";
}

TEST(Word, NumberConversions)
{
    EXPECT_EQ(CStringToInt("-42xyz"), -42);
    EXPECT_EQ(CStringToInt("junk"), 0);
    EXPECT_EQ(IntToString(-7), "-7");

    int consumed = -1;
    EXPECT_FLOAT_EQ(StringToFloat("-2.5x", &consumed), -2.5f);
    EXPECT_EQ(consumed, 4);
    EXPECT_FLOAT_EQ(StringToFloat("+.25", &consumed), 0.25f);
    EXPECT_EQ(consumed, 4);
    EXPECT_FLOAT_EQ(StringToFloat("12", &consumed), 12.0f);
    EXPECT_EQ(consumed, 2);
    EXPECT_FLOAT_EQ(StringToFloat("1e5", &consumed), 1.0f) << "no exponent";
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(StringToFloat("-x", &consumed), 0.0f);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(StringToFloat("3.75", nullptr), 3.75f);
}

TEST(Word, HexConversions)
{
    const uint8_t bytes[] = {0x00, 0xab, 0x10};
    EXPECT_EQ(BytesToHexString(bytes, 3), "00ab10");

    uint8_t decoded[3] = {};
    HexStringToBytes("00AB10", 3, decoded);
    EXPECT_EQ(decoded[1], 0xab);
    HexStringToBytes("00ab10", 3, decoded);
    EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + 3), std::vector<uint8_t>(bytes, bytes + 3));

    char chars[4] = {'x', 'x', 'x', 'x'};
    BytesToHexChars(bytes + 1, 1, chars);
    EXPECT_EQ(std::string(chars, 4), "abxx") << "no terminator is written";
}

TEST(Word, ConcatAndTrim)
{
    EXPECT_EQ(ConcatCStringsToString("ab", "cd"), "abcd");
    EXPECT_EQ(AppendCStringToString("ab", "cd"), "abcd");
    EXPECT_EQ(TrimCharacters(" \tinner text\n", " \t\n"), "inner text");
    EXPECT_EQ(TrimCharacters(" \t ", " \t"), "");
    EXPECT_EQ(TrimCharacters(" a ", ""), " a ");
}

TEST(Word, SplitStringLimited)
{
    struct Case { const char* text; int limit; std::vector<std::string> expected; };
    const Case cases[] = {
        {"a,,b,c", 2, {"a", "b,c"}},
        {"a,,b,c", 0, {"a", "b", "c"}},
        {",a", 0, {"a"}},
        {"a,b,c", 1, {"a,b,c"}},
        {"a,b,c,d", 3, {"a", "b", "c,d"}},
        {"a,,,b", 2, {"a", "b"}},
        {"a,b,", -1, {"a", "b"}},
        {"", 0, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> pieces;
        SplitStringLimited(c.text, ',', pieces, c.limit);
        EXPECT_EQ(pieces, c.expected) << c.text << " limit " << c.limit;
    }
}

TEST(Word, VersionStringToNumber)
{
    EXPECT_EQ(VersionStringToNumber("5.2.5f1"), 0x05258001u);
    EXPECT_EQ(VersionStringToNumber("5.2.5p3"), 0x0525A003u);
    EXPECT_EQ(VersionStringToNumber("5"), 0x05008000u);
    EXPECT_EQ(VersionStringToNumber(""), 0u);
    EXPECT_EQ(VersionStringToNumber("10.1.0f1"), 0x10108001u);
    EXPECT_EQ(VersionStringToNumber("19") >> 24, 0x01u) << "'9' is never a second major digit";
    EXPECT_EQ(VersionStringToNumber("4.6.1a12") & 0xFFFF, 0x4012u);
    EXPECT_LT(VersionStringToNumber("5.2.5b1"), VersionStringToNumber("5.2.5f1"));
    EXPECT_LT(VersionStringToNumber("5.2.5f1"), VersionStringToNumber("5.2.5p1"));
}
