#include "Game/Text/GameUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace System;
namespace GameUtil = Game::GameUtil;

namespace
{
std::string Formula(const char16_t* text) { return GameUtil::ResolveFormula(String::New(text))->ToUtf8(); }
} // namespace

TEST(TextFormula, Cases)
{
    struct Case
    {
        const char16_t* text;
        const char* expected;
    };
    const Case cases[] = {
        {u"@1@ and @1@", "1 and 1"},
        {u"@2=15@|@5=15@|@2@", "15|0|0"},
        {u"#2+3*4#", "14"},
        {u"#(1+2)*3#", "9"},
        {u"#7/0#", "0"},
        {u"#8/2*2#", "8"},
        {u"#1+1# #2+2#", "2 #2+2#"},
        {u"#1+1# and #1+1#", "2 and 2"},
        {u"#2-5#", "-3"},
        {u"#2-5-1#", "-4"},
        {u"#-3*-2#", "6"},
        {u"#(0-3)*2+1#", "-5"},
        {u"#2*(1+(3-1))#", "6"},
        {u"#(1+2#", "(1+2"},
        {u"#(1+(2)#", "(1+(2)"},
        {u"#(2)+(3#", "2+(3"},
        {u"#-2147483648/-1#", "-2147483648"},
        {u"#2147483647+1#", "-2147483648"},
        {u"#x+3#", "3"},
        {u"a @ b", "a @ b"},
        {u"#5", "#5"},
        {u"%2=5% %1% %9%", "+5 max "},
        {u"%2=-5%", "-5"},
        {u"@2=3@ #@2=4@*2# %2=@2=1@%", "3 8 +1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Formula(c.text), c.expected) << String::New(c.text)->ToUtf8();
}

TEST(TextFormula, EvaluateNumber)
{
    EXPECT_EQ(GameUtil::EvaluateNumber(String::New(u"#6*7#")), 42);
    EXPECT_EQ(GameUtil::EvaluateNumber(String::New(u"#1-8#")), -7);
    EXPECT_EQ(GameUtil::EvaluateNumber(String::New(u"seven")), 0);
}

TEST(TextFormula, DeepNestingAndLongChains)
{
    std::u16string deep = u"#";
    for (int i = 0; i < 50000; ++i)
        deep += u'(';
    deep += u"1+1";
    for (int i = 0; i < 50000; ++i)
        deep += u')';
    deep += u'#';
    // The nesting needs more steps than one formula may take: the text is returned as far as it
    // got instead of running without end.
    EXPECT_NO_THROW(GameUtil::ResolveFormula(String::New(deep)));
    std::u16string chain = u"#";
    for (int i = 0; i < 1000; ++i)
        chain += u"1+";
    chain += u"1#";
    EXPECT_EQ(Formula(chain.c_str()), "1001");
}
