#include <gtest/gtest.h>

#include <string>

#include "Runtime/Text/RichText.h"

namespace
{
std::u16string U(const char* s)
{
    std::u16string out;
    for (; *s; ++s)
        out.push_back(char16_t(uint8_t(*s)));
    return out;
}

bool Parse(const std::u16string& text, FormatChanges& out)
{
    return ParseRichTextTags(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), out);
}
} // namespace

TEST(RichTextTest, BoldSpanGivesOpeningAndClosingChange)
{
    FormatChanges changes;
    ASSERT_TRUE(Parse(U("<b>bold</b>"), changes));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].startPosition, 0);
    EXPECT_EQ(changes[0].length, 3);
    EXPECT_EQ(changes[0].flags, kFormatBold);
    EXPECT_EQ(changes[1].startPosition, 7);
    EXPECT_EQ(changes[1].length, 4);
    EXPECT_EQ(changes[1].flags, kFormatBold | kFormatClosing);
}

TEST(RichTextTest, ColorValues)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 expected;
    } cases[] = {
        {"<color=#FF000080>x</color>", ColorRGBA32(255, 0, 0, 128)},
        {"<color=RED>x</color>", ColorRGBA32(255, 0, 0, 255)},
        {"<color=#GG0000>x</color>", ColorRGBA32(255, 255, 255, 255)},
        {"<color='blue'>x</color>", ColorRGBA32(0, 0, 255, 255)},
        {"<color=\"#0f0\">x</color>", ColorRGBA32(0, 255, 0, 255)},
        {"<COLOR=teal>x</Color>", ColorRGBA32(0, 128, 128, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        FormatChanges changes;
        ASSERT_TRUE(Parse(U(c.text), changes));
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].flags, kFormatColor);
        EXPECT_EQ(changes[0].color, c.expected);
        EXPECT_EQ(changes[1].flags, kFormatColor | kFormatClosing);
    }
}

TEST(RichTextTest, InvalidMarkupEmptiesTheList)
{
    const char* cases[] = {
        "<b><i>x</b></i>", "<b>open", "</b>", "a<x>b", "<b>x</i>", "<size=3>x</color>", "<x=1>",
    };
    for (const char* text : cases)
    {
        SCOPED_TRACE(text);
        FormatChanges changes;
        changes.push_back(FormatChange());
        EXPECT_FALSE(Parse(U(text), changes));
        EXPECT_TRUE(changes.empty());
    }
}

TEST(RichTextTest, PlainTextAndLoneBrackets)
{
    const char* cases[] = {"", "plain", "a<", "<", "<b", "a < b > c", "<bold>", "<quad", "</b"};
    for (const char* text : cases)
    {
        SCOPED_TRACE(text);
        FormatChanges changes;
        EXPECT_TRUE(Parse(U(text), changes));
        EXPECT_TRUE(changes.empty());
    }
}

TEST(RichTextTest, QuadClosesItself)
{
    FormatChanges changes;
    ASSERT_TRUE(Parse(U("a<quad material=1 size=20 x=0.25 y=0 width=0.5 height=0.5>b"), changes));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, 0x38);
    EXPECT_EQ(changes[0].startPosition, 1);
    EXPECT_EQ(changes[0].length, 57);
    EXPECT_EQ(changes[0].material, 1);
    EXPECT_EQ(changes[0].size, 20);
    EXPECT_FLOAT_EQ(changes[0].imageX, 0.25f);
    EXPECT_FLOAT_EQ(changes[0].imageY, 0.0f);
    EXPECT_FLOAT_EQ(changes[0].imageWidth, 0.5f);
    EXPECT_FLOAT_EQ(changes[0].imageHeight, 0.5f);
    EXPECT_EQ(changes[1].flags, 0x8038);
    EXPECT_EQ(changes[1].length, 0);
    EXPECT_EQ(changes[1].startPosition, 1);

    // Unknown attributes are skipped; a float without digits leaves the default.
    ASSERT_TRUE(Parse(U("<quad foo=3 color=red width=abc>"), changes));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, kFormatImage | kFormatColor);
    EXPECT_EQ(changes[0].color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(changes[0].imageWidth, 1.0f);
}

TEST(RichTextTest, SizeAndMaterialNumbers)
{
    struct Case
    {
        const char* text;
        int flag;
        int value;
    } cases[] = {
        {"<size=20>x</size>", kFormatSize, 20},
        {"<size=abc>x</size>", kFormatSize, 0},
        {"<size=12px>x</size>", kFormatSize, 12},
        {"<size=99999999999>x</size>", kFormatSize, INT32_MAX},
        {"<material=3>x</material>", kFormatMaterial, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        FormatChanges changes;
        ASSERT_TRUE(Parse(U(c.text), changes));
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].flags, c.flag);
        EXPECT_EQ(c.flag == kFormatSize ? changes[0].size : changes[0].material, c.value);
    }
}

TEST(RichTextTest, OnlyLowBytesOfUnitsAreCompared)
{
    // U+0162 has low byte 'b'; the name rule reads low bytes only.
    std::u16string text = u"<\u0162>x</b>";
    FormatChanges changes;
    ASSERT_TRUE(Parse(text, changes));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, kFormatBold);
}

TEST(RichTextTest, FormatStackPushesAndPops)
{
    TextFormatStack stack;
    stack.Init(0, ColorRGBA32(1, 2, 3, 4), 14);
    FormatChanges changes;
    ASSERT_TRUE(Parse(U("<b><color=red><size=30><material=2><i>x</i></material></size></color></b>"), changes));
    ASSERT_EQ(changes.size(), 10u);
    for (int i = 0; i < 5; ++i)
        stack.Apply(changes[i]);
    EXPECT_EQ(stack.Top().style, 3);
    EXPECT_EQ(stack.Top().color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(stack.Top().size, 30);
    EXPECT_EQ(stack.Top().material, 2);
    stack.Apply(changes[5]);
    EXPECT_EQ(stack.Top().style, 1);
    for (int i = 6; i < 10; ++i)
        stack.Apply(changes[i]);
    EXPECT_EQ(stack.Depth(), 1u);
    EXPECT_EQ(stack.Top().style, 0);
    EXPECT_EQ(stack.Top().color, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(stack.Top().size, 14);
    // A stray closing change keeps the base format.
    stack.Apply(changes[9]);
    EXPECT_EQ(stack.Depth(), 1u);
}
