#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Math/Random.h"

TEST(HtmlColorTest, ParsesHexAndNames)
{
    struct Case
    {
        const char* text;
        bool ok;
        ColorRGBA32 expected;
    } cases[] = {
        {"#abc", true, ColorRGBA32(170, 187, 204, 255)},
        {"#1a2", true, ColorRGBA32(0x11, 0xaa, 0x22, 255)},
        {"#1a2b", true, ColorRGBA32(0x11, 0xaa, 0x22, 0xbb)},
        {"#FF8000", true, ColorRGBA32(255, 128, 0, 255)},
        {"#ff800040", true, ColorRGBA32(255, 128, 0, 0x40)},
        {"#12345", false, ColorRGBA32(255, 255, 255, 255)},
        {"#1234567890", false, ColorRGBA32(255, 255, 255, 255)},
        {"#12g", false, ColorRGBA32(255, 255, 255, 255)},
        {"#", false, ColorRGBA32(255, 255, 255, 255)},
        {"Red", true, ColorRGBA32(255, 0, 0, 255)},
        {"RED", true, ColorRGBA32(255, 0, 0, 255)},
        {"darkblue", true, ColorRGBA32(0, 0, 160, 255)},
        {"LightBlue", true, ColorRGBA32(173, 216, 230, 255)},
        {"magenta", true, ColorRGBA32(255, 0, 255, 255)},
        {"black", true, ColorRGBA32(0, 0, 0, 255)},
        {"gray", false, ColorRGBA32(255, 255, 255, 255)},
        {"redd", false, ColorRGBA32(255, 255, 255, 255)},
        {"", false, ColorRGBA32(255, 255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_EQ(c.ok, ParseHtmlColor(c.text, out)) << c.text;
        EXPECT_EQ(c.expected, out) << c.text;
    }
}

TEST(HtmlColorTest, PackedWordKeepsMemoryOrder)
{
    ColorRGBA32 c(1, 2, 3, 4);
    const uint32_t word = c.GetUInt32();
    unsigned char bytes[4];
    std::memcpy(bytes, &word, 4);
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(4, bytes[3]);
}

namespace
{
uint16_t ToHalf(const FloatToHalfTables& t, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x7FFFFF;
    return (uint16_t)(((bits >> 16) & 0x8000) | (t.base[exponent] + (mantissa >> t.shift[exponent])));
}
}

TEST(FloatToHalfTest, TablesConvertRepresentativeValues)
{
    FloatToHalfTables tables;
    std::memset(&tables, 0xCD, sizeof(tables));
    BuildFloatToHalfTables(tables);
    EXPECT_EQ(1, tables.initialized);

    EXPECT_EQ(0x3C00, ToHalf(tables, 1.0f));
    EXPECT_EQ(0xC000, ToHalf(tables, -2.0f));
    EXPECT_EQ(0x3555, ToHalf(tables, 1.0f / 3.0f)); // truncated mantissa
    EXPECT_EQ(0x7BFF, ToHalf(tables, 65504.0f));
    EXPECT_EQ(0x7C00, ToHalf(tables, 1e10f));
    EXPECT_EQ(0x0001, ToHalf(tables, 5.9604645e-8f)); // smallest half denormal
    EXPECT_EQ(0x0200, ToHalf(tables, 3.0517578e-5f)); // 2^-15, a denormal
    EXPECT_EQ(0x0000, ToHalf(tables, 1e-10f));
    EXPECT_EQ(0x7C00, ToHalf(tables, INFINITY));

    // Table rows at the range boundaries.
    EXPECT_EQ(0, tables.base[127 - 25]);
    EXPECT_EQ(24, tables.shift[127 - 25]);
    EXPECT_EQ(0x0001, tables.base[127 - 24]);
    EXPECT_EQ(23, tables.shift[127 - 24]);
    EXPECT_EQ(0x0400, tables.base[127 - 14]);
    EXPECT_EQ(0x7800, tables.base[127 + 15]);
    EXPECT_EQ(24, tables.shift[127 + 16]);
    EXPECT_EQ(13, tables.shift[255]);
}

TEST(RandomTest, SeedRule)
{
    Rand r;
    r.SetSeed(12345u);
    EXPECT_EQ(12345u, r.s0);
    EXPECT_EQ(12345u * 1812433253u + 1u, r.s1);
    EXPECT_EQ(12345u * 88293849u + 1812433254u, r.s2);
    EXPECT_EQ(12345u * 1790253981u + 1900727103u, r.s3);

    // Seeded at load from the clock: the state is not all zero.
    const Rand& g = GetGlobalRandom();
    EXPECT_TRUE(g.s0 != 0 || g.s1 != 0);
}
