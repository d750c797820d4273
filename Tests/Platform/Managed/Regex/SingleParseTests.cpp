#include "Platform/Managed/Single.h"

#include "Platform/Managed/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace System;

namespace
{
const bool g_SingleRuntime = (RuntimeInitialize("Single Test Domain"), true);

uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// The class of the exception Parse throws for a text, or null when it parses.
ClassInfo* ParseError(const char16_t* text)
{
    try
    {
        Single::Parse(String::New(std::u16string_view(text)));
    }
    catch (const ManagedException& e)
    {
        return e.Get()->GetClass();
    }
    return nullptr;
}
} // namespace

TEST(SingleParseTest, AcceptedForms)
{
    struct Case
    {
        const char16_t* text;
        float value;
    };
    const Case cases[] = {
        {u"1.5", 1.5f},
        {u"  -2.25\t", -2.25f},
        {u"+3", 3.0f},
        {u".5", 0.5f},
        {u"5.", 5.0f},
        {u"1e3", 1000.0f},
        {u"1.5E-2", 0.015f},
        {u"1,234.5", 1234.5f},
        {u"1,,2", 12.0f},
        {u"0.1", 0.1f},                  // correctly rounded to the nearest float
        {u"16777217", 16777216.0f},      // halfway: ties to even
        {u"3.4028235e38", 3.4028235e38f},
        {u"1e-50", 0.0f},                // below the float range: zero
        {u"Infinity", INFINITY},
        {u"-Infinity", -INFINITY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bits(Single::Parse(String::New(std::u16string_view(c.text)))), Bits(c.value))
            << String::New(std::u16string_view(c.text))->ToUtf8();
    EXPECT_TRUE(std::isnan(Single::Parse(String::New("NaN"))));
    EXPECT_EQ(Bits(Single::Parse(String::New("-0"))), Bits(-0.0f));
}

TEST(SingleParseTest, RejectedForms)
{
    for (const char16_t* text : {u"", u"  ", u"abc", u"1.2.3", u",5", u"1e", u"1e+", u"- 1", u"1-", u"0x10", u"1.5f",
                                 u"\u0661", u"infinity", u"1 000"})
        EXPECT_EQ(ParseError(text), FormatException::StaticClass()) << String::New(std::u16string_view(text))->ToUtf8();
    EXPECT_EQ(ParseError(u"3.5e38"), OverflowException::StaticClass());
    EXPECT_EQ(ParseError(u"-1e39"), OverflowException::StaticClass());

    float out = 7;
    EXPECT_FALSE(Single::TryParse(String::New("3.5e38"), out));
    EXPECT_EQ(out, 0.0f);
    EXPECT_FALSE(Single::TryParse(nullptr, out));
    EXPECT_TRUE(Single::TryParse(String::New(" 2.5 "), out));
    EXPECT_EQ(out, 2.5f);
    try
    {
        Single::Parse(nullptr);
        ADD_FAILURE();
    }
    catch (const ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetClass(), ArgumentNullException::StaticClass());
    }
}
