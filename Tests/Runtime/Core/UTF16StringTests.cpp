#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/UTF16String.h"

namespace
{
std::vector<uint16_t> Units(const UTF16String& text)
{
    return std::vector<uint16_t>(text.GetText(), text.GetText() + text.GetLength());
}
}

TEST(UTF16String, EmptyOwnsNothing)
{
    UTF16String empty("");
    EXPECT_EQ(empty.GetText(), nullptr);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_FALSE(empty.OwnsBuffer());
    UTF16String null(nullptr);
    EXPECT_EQ(null.GetText(), nullptr);
}

TEST(UTF16String, ConvertsUTF8)
{
    // a, e acute, euro sign, G clef (a surrogate pair)
    UTF16String text("a\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e");
    EXPECT_TRUE(text.OwnsBuffer());
    EXPECT_EQ(Units(text), (std::vector<uint16_t>{0x61, 0xe9, 0x20ac, 0xd834, 0xdd1e}));

    UTF16String malformed("a\xff" "b");
    EXPECT_EQ(Units(malformed), (std::vector<uint16_t>{0x61, 0xfffd, 0x62}));
}

TEST(UTF16String, CopiesOwnTheirUnits)
{
    UTF16String text("copy");
    UTF16String copy(text);
    EXPECT_TRUE(copy.OwnsBuffer());
    EXPECT_NE(copy.GetText(), text.GetText());
    EXPECT_EQ(Units(copy), Units(text));

    UTF16String& same = copy;
    copy = same; // assigned to itself
    EXPECT_EQ(Units(copy), Units(text));

    const uint16_t managed[] = {'m', 'g', 'd'};
    copy.AssignManaged(managed, 3);
    EXPECT_FALSE(copy.OwnsBuffer());
    EXPECT_EQ(copy.GetText(), managed);
    EXPECT_EQ(copy.GetLength(), 3);

    UTF16String owned;
    owned = copy;
    EXPECT_TRUE(owned.OwnsBuffer());
    EXPECT_NE(owned.GetText(), managed);
    EXPECT_EQ(Units(owned), (std::vector<uint16_t>{'m', 'g', 'd'}));

    copy.AssignManaged(nullptr, 0);
    EXPECT_EQ(copy.GetText(), nullptr);
    EXPECT_EQ(copy.GetLength(), 0);
}
