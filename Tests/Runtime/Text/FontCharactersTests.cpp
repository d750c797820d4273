#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Text/FontCharacters.h"
#include "Tests/Support/LogCapture.h"

static CharacterInfo Glyph(uint32_t index, float width, int size = 0, int style = 0)
{
    CharacterInfo info;
    info.index = index;
    info.width = width;
    info.size = size;
    info.style = style;
    info.vert = Rectf(1, 2, 3, 4);
    info.uv = Rectf(0.5f, 0.25f, 0.125f, -0.125f);
    return info;
}

TEST(FontCharactersTest, ConvertCharacterCasesAndOffsets)
{
    FontCharacterTable table;
    table.convertCase = 2;
    table.asciiStartOffset = 32;
    EXPECT_EQ(table.ConvertCharacter('A'), 'a' - 32);
    EXPECT_EQ(table.ConvertCharacter(0x141), 'a' - 32); // low byte only
    table.convertCase = 1;
    EXPECT_EQ(table.ConvertCharacter('q'), 'Q' - 32);
    table.convertCase = kDynamicFontConvertCase;
    table.asciiStartOffset = 0;
    EXPECT_EQ(table.ConvertCharacter(0x4E2D), 0x4E2D);
}

TEST(FontCharactersTest, LookupsUseAsciiTableAndSortedCache)
{
    FontCharacterTable table;
    table.convertCase = kDynamicFontConvertCase;
    table.fontSize = 14;
    table.kerning = 2.0f;
    const CharacterInfo rects[] = {
        Glyph('A', 5), Glyph('A', 6),               // a later ASCII record replaces the earlier
        Glyph(0x4E2D, 9), Glyph(0x4E2D, 10),        // the first cache record of a key stays
        Glyph('A', 7, 20, 1), Glyph('A', 8, 500, 0), Glyph(0xFFFFFFFFu, 3),
    };
    table.SetCharacterRects(rects, 7);
    EXPECT_FLOAT_EQ(table.GetCharacterAdvance('A', 0, 0), 12.0f);
    EXPECT_FLOAT_EQ(table.GetCharacterAdvance('A', 14, 0), 12.0f); // the font's size counts as 0
    EXPECT_FLOAT_EQ(table.GetCharacterAdvance(0x4E2D, 0, 0), 18.0f);
    EXPECT_FLOAT_EQ(table.GetCharacterAdvance('A', 20, 1), 14.0f);
    EXPECT_FLOAT_EQ(table.GetCharacterAdvance('A', 600, 0), 16.0f); // looked up as 500
    EXPECT_FLOAT_EQ(table.GetCharacterAdvance('A', 20, 2), 0.0f);
    // A record with index -1 takes its position.
    EXPECT_EQ(table.GetCharacterRects()[6].index, 6u);
    EXPECT_FLOAT_EQ(table.GetCharacterAdvance(6, 0, 0), 6.0f);

    const dynamic_array<CharacterInfo>& cache = table.GetGlyphCache();
    ASSERT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache[0].size, 20);
    EXPECT_EQ(cache[1].size, 500);
    EXPECT_EQ(cache[2].index, 0x4E2Du);

    Rectf vert, uv;
    bool flipped = true;
    table.GetCharacterRenderInfo('A', 20, 1, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(1, 2, 3, 4));
    EXPECT_FALSE(flipped);
    table.GetCharacterRenderInfo('Z', 20, 1, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf());
    EXPECT_EQ(uv, Rectf());
}

TEST(FontCharactersTest, PresenceStampsFrameAndZeroAdvanceIsAbsent)
{
    FontCharacterTable table;
    table.convertCase = kDynamicFontConvertCase;
    const CharacterInfo rects[] = {Glyph('A', 5), Glyph('B', 0), Glyph(0x100, 4)};
    table.SetCharacterRects(rects, 3);
    EXPECT_TRUE(table.HasCharacterInTexture('A', 0, 0, 42));
    EXPECT_FALSE(table.HasCharacterInTexture('B', 0, 0, 42));
    EXPECT_TRUE(table.HasCharacterInTexture(0x100, 0, 0, 43));
    EXPECT_EQ(table.GetGlyphCache()[0].lastUsedFrame, 43);
    // Dynamic fonts can draw any character from the space on.
    EXPECT_TRUE(table.HasCharacter('Q', 0, 0, 0));
    EXPECT_FALSE(table.HasCharacter('\n', 0, 0, 0));
}

TEST(FontCharactersTest, StaticFontsRefuseSizeAndStyle)
{
    FontCharacterTable table;
    const CharacterInfo rects[] = {Glyph('A', 5)};
    table.SetCharacterRects(rects, 1);
    LogCapture log;
    EXPECT_FLOAT_EQ(table.GetCharacterAdvance('A', 30, 1), 5.0f);
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_TRUE(table.HasCharacter('A', 0, 0, 0));
    EXPECT_FALSE(table.HasCharacter('B', 0, 0, 0));
}

TEST(FontCharactersTest, SaturatingSizesAndLineSpacing)
{
    EXPECT_EQ(SaturateFontSize(12.7f), 12);
    EXPECT_EQ(SaturateFontSize(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(SaturateFontSize(-3.0f), 0);
    EXPECT_EQ(SaturateFontSize(1e30f), 500);
    EXPECT_FLOAT_EQ(FontSizePerLineSpacing(2.0f, 16, 8.0f), 4.0f);
    EXPECT_FLOAT_EQ(FontSizePerLineSpacing(2.0f, 16, 0.0f), 0.0f);
}

TEST(FontCharactersTest, GridFontConversion)
{
    dynamic_array<CharacterInfo> rects(kMemFont);
    float pixelScale = 0.1f, lineSpacing = 1.0f;
    ASSERT_TRUE(ConvertGridFont(16, 16, {{32 + 5, 0.5f}, {32 + 5, 0.75f}}, 32, rects, pixelScale));
    ASSERT_EQ(rects.size(), 256u);
    EXPECT_FLOAT_EQ(pixelScale, -16.0f);
    EXPECT_FLOAT_EQ(rects[17].uv.x, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(rects[17].uv.y, 1.0f - 1.0f / 16.0f - 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(rects[5].width, 0.75f); // the last kerning entry wins

    FinishGridFontScale(pixelScale, 256, rects, lineSpacing);
    EXPECT_FLOAT_EQ(pixelScale, 0.0625f);
    EXPECT_EQ(rects[0].vert, Rectf(0, 0, 16, -16));
    EXPECT_FLOAT_EQ(rects[0].width, 16.0f);
    EXPECT_FLOAT_EQ(rects[5].width, 12.0f);
    EXPECT_FLOAT_EQ(lineSpacing, 16.0f);

    // Hostile cell counts are refused without touching anything.
    const int counts[][2] = {{0, 4}, {4, -1}, {257, 256}, {65536, 65536}, {-2147483647 - 1, -1}};
    for (const auto& c : counts)
    {
        dynamic_array<CharacterInfo> none(kMemFont);
        float scale = 0.1f;
        EXPECT_FALSE(ConvertGridFont(c[0], c[1], {}, 0, none, scale));
        EXPECT_TRUE(none.empty());
        EXPECT_FLOAT_EQ(scale, 0.1f);
    }
    // Without a texture the scale is 1.
    dynamic_array<CharacterInfo> one(kMemFont);
    float scale = 0.1f, spacing = 2.0f;
    ASSERT_TRUE(ConvertGridFont(1, 1, {}, 0, one, scale));
    FinishGridFontScale(scale, 0, one, spacing);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_FLOAT_EQ(spacing, 2.0f);
}

TEST(FontCharactersTest, KerningPairsCompareFullCodes)
{
    // Codes that share their low byte must stay apart.
    const KerningPair pairs[] = {
        {{'A', 'V'}, -1.0f}, {{'A', 0x156}, -2.0f}, {{0x141, 'V'}, -3.0f}, {{0x4E2D, 0x6587}, 0.5f},
    };
    struct Case
    {
        uint16_t previous, current;
        bool found;
        float value;
    } cases[] = {
        {'A', 'V', true, -1.0f}, {'A', 0x156, true, -2.0f}, {0x141, 'V', true, -3.0f},
        {0x4E2D, 0x6587, true, 0.5f}, {'V', 'A', false, 0.0f}, {0x141, 0x156, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        float value = 0.0f;
        EXPECT_EQ(KerningTableFind(pairs, 4, c.previous, c.current, value), c.found);
        EXPECT_FLOAT_EQ(value, c.value);
    }
    float value = 0.0f;
    EXPECT_FALSE(KerningTableFind(nullptr, 0, 'A', 'V', value));
}
