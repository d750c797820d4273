#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontGlyph.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/BoxFont/BoxFont.h"

class FontGlyphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeFontClass();
        m_Regular = Load(MakeStandardBoxFont("Glyph Box"));
    }
    void TearDown() override
    {
        m_Caches.clear();
        CleanupFontClass();
    }

    FT_Face Load(const BoxFontDescription& d)
    {
        const std::vector<uint8_t> bytes = WriteBoxFont(d);
        m_Caches.emplace_back(new FontFaceCache());
        std::vector<std::string> names;
        if (!m_Caches.back()->LoadMemoryFaces(bytes.data(), bytes.size(), names))
            return nullptr;
        return m_Caches.back()->GetOwnFace(FontFaceKey(d.familyName, (d.bold ? 1 : 0) | (d.italic ? 2 : 0)));
    }

    static int CountValue(const GlyphBitmap& g, uint8_t value)
    {
        int n = 0;
        for (uint32_t y = 0; y < g.rows; ++y)
            for (uint32_t x = 0; x < g.width; ++x)
                n += g.pixels[y * g.pitch + x] == value;
        return n;
    }

    std::vector<std::unique_ptr<FontFaceCache>> m_Caches;
    FT_Face m_Regular = nullptr;
};

// At 16 pixels on a 1024-unit em one pixel is 64 units, so box glyphs cover whole pixels.
TEST_F(FontGlyphTest, BoxGlyphsCoverExactPixels)
{
    ASSERT_NE(m_Regular, nullptr);
    struct Case
    {
        uint32_t character;
        uint32_t width;
        float advance;
    } cases[] = {{'A', 1, 3}, {'B', 2, 4}, {'D', 4, 6}, {'a', 3, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.character);
        GlyphBitmap g;
        ASSERT_TRUE(RenderGlyphOnFace(m_Regular, c.character, 16, 0, kFontRenderingSmooth, 12.0f, g));
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.rows, 8u);
        ASSERT_NE(g.pixels, nullptr);
        EXPECT_EQ(CountValue(g, 255), int(c.width * 8));
        EXPECT_FLOAT_EQ(g.vertX, 1.0f);
        EXPECT_FLOAT_EQ(g.vertY, 8.0f - 12.0f);
        EXPECT_FLOAT_EQ(g.vertWidth, float(c.width));
        EXPECT_FLOAT_EQ(g.vertHeight, -8.0f);
        EXPECT_FLOAT_EQ(g.advance, c.advance);
    }
}

TEST_F(FontGlyphTest, SpaceHasAdvanceWithoutPixels)
{
    GlyphBitmap g;
    ASSERT_TRUE(RenderGlyphOnFace(m_Regular, ' ', 16, 0, kFontRenderingSmooth, 0.0f, g));
    EXPECT_EQ(g.pixels, nullptr);
    EXPECT_FLOAT_EQ(g.advance, 4.0f);
}

TEST_F(FontGlyphTest, MissingCharacterLeavesOutputsUntouched)
{
    GlyphBitmap g;
    g.advance = 99.0f;
    EXPECT_FALSE(RenderGlyphOnFace(m_Regular, 0x4E2D, 16, 0, kFontRenderingSmooth, 0.0f, g));
    EXPECT_FLOAT_EQ(g.advance, 99.0f);
    EXPECT_FALSE(RenderGlyphOnFace(nullptr, 'A', 16, 0, kFontRenderingSmooth, 0.0f, g));
}

TEST_F(FontGlyphTest, SyntheticBoldWidensAndRoundsAdvance)
{
    // 'D' advances 384 units; widened by a quarter that is 480 units = 7.5 pixels, rounded to 8.
    GlyphBitmap g;
    ASSERT_TRUE(RenderGlyphOnFace(m_Regular, 'D', 16, kFaceStyleBold, kFontRenderingSmooth, 0.0f, g));
    EXPECT_EQ(g.width, 6u); // 1.25 .. 6.25 pixels
    EXPECT_FLOAT_EQ(g.advance, 8.0f);
}

TEST_F(FontGlyphTest, SyntheticItalicSlantsOnlyRegularFaces)
{
    GlyphBitmap g;
    ASSERT_TRUE(RenderGlyphOnFace(m_Regular, 'A', 16, kFaceStyleItalic, kFontRenderingSmooth, 0.0f, g));
    EXPECT_EQ(g.width, 3u); // 1 pixel wide, slanted by 8 x 0.25
    EXPECT_EQ(g.rows, 8u);

    BoxFontDescription d = MakeStandardBoxFont("Glyph Slant");
    d.italic = true;
    d.styleName = "Italic";
    FT_Face italic = Load(d);
    ASSERT_NE(italic, nullptr);
    ASSERT_TRUE(RenderGlyphOnFace(italic, 'A', 16, kFaceStyleItalic, kFontRenderingSmooth, 0.0f, g));
    EXPECT_EQ(g.width, 1u);
}

TEST_F(FontGlyphTest, MonochromeIsConvertedToFullGreyLevels)
{
    GlyphBitmap g;
    ASSERT_TRUE(RenderGlyphOnFace(m_Regular, 'B', 16, kFaceStyleItalic, kFontRenderingHintedRaster, 0.0f, g));
    ASSERT_NE(g.pixels, nullptr);
    std::set<int> values;
    for (uint32_t y = 0; y < g.rows; ++y)
        for (uint32_t x = 0; x < g.width; ++x)
            values.insert(g.pixels[y * g.pitch + x]);
    EXPECT_EQ(values, (std::set<int>{0, 255}));
    EXPECT_EQ(g.pitch % 4, 0);
}

TEST_F(FontGlyphTest, LoadFlagsPerRenderingMode)
{
    EXPECT_EQ(GetFontLoadFlags(kFontRenderingSmooth), 2);
    EXPECT_EQ(GetFontLoadFlags(kFontRenderingHintedSmooth), 0);
    EXPECT_EQ(GetFontLoadFlags(kFontRenderingHintedRaster), 0x20000);
    EXPECT_EQ(GetFontLoadFlags(kFontRenderingOSDefault), 2);
    LogCapture log;
    EXPECT_EQ(GetFontLoadFlags(7), 2);
    EXPECT_TRUE(log.Contains("Unknown font rendering mode."));
    GlyphBitmap g;
    EXPECT_TRUE(RenderGlyphOnFace(m_Regular, 'A', 16, 0, 7, 0.0f, g));
}

TEST_F(FontGlyphTest, SizesAreCappedAndHugeGlyphsRefused)
{
    GlyphBitmap g;
    ASSERT_TRUE(RenderGlyphOnFace(m_Regular, 'A', 100000, 0, kFontRenderingSmooth, 0.0f, g));
    EXPECT_EQ(g.rows, 250u); // 500 pixels x 512 / 1024

    BoxFontDescription d;
    d.familyName = "Glyph Tower";
    d.unitsPerEm = 16;
    d.ascender = 12;
    d.descender = -4;
    d.glyphs.push_back(BoxGlyph{'T', 0, 0, 16, 200, 16});
    FT_Face tower = Load(d);
    ASSERT_NE(tower, nullptr);
    EXPECT_TRUE(RenderGlyphOnFace(tower, 'T', 16, 0, kFontRenderingSmooth, 0.0f, g));
    EXPECT_EQ(g.rows, 200u);
    // 500 pixels per em makes the tower 6250 pixels tall.
    EXPECT_FALSE(RenderGlyphOnFace(tower, 'T', 500, 0, kFontRenderingSmooth, 0.0f, g));
}
