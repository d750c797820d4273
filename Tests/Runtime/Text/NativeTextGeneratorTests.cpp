#include <gtest/gtest.h>

#include "Runtime/Text/NativeTextGenerator.h"
#include "Tests/Runtime/Text/FontTestSupport.h"
#include "Tools/BoxFont/BoxFont.h"

namespace
{
class NativeTextGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Box glyphs: size 16, line spacing 16, ascent 12; 'A' advances 3, 'B' 4, 'C' 5, 'D' 6.
        m_Font = NewDynamicTestFont(WriteBoxFont(MakeStandardBoxFont("Populate Box")), 16);
        m_Settings.font = m_Font;
        m_Settings.fontSize = 16;
        m_Settings.extents = Vector2f(100.0f, 100.0f);
        m_Settings.pivot = Vector2f(0.0f, 1.0f);
    }
    void TearDown() override
    {
        Texture* texture = m_Font->GetTexture();
        DeleteObject(m_Font);
        DeleteObject(texture);
    }
    void Populate(const std::string& text)
    {
        const std::vector<uint16_t> units = FontTestUtf16(text);
        m_Generator.Populate(units.data(), int(units.size()), m_Settings);
    }

    Font* m_Font = nullptr;
    TextGenerationSettings m_Settings;
    NativeTextGenerator m_Generator;
};
} // namespace

TEST_F(NativeTextGeneratorTest, ScaleFactorMultipliesTheSize)
{
    m_Settings.fontSize = 14;
    m_Settings.scaleFactor = 2.0f;
    Populate("A");
    EXPECT_TRUE(m_Generator.IsValid());
    EXPECT_EQ(m_Generator.GetFontSizeUsedForBestFit(), 28);
    EXPECT_FLOAT_EQ(m_Generator.GetRectWidth(), 200.0001f);
    // 'A' at 28 pixels advances floor(3 x 28 / 16 + 0.5) = 5.
    EXPECT_FLOAT_EQ(m_Generator.GetCharacters()[1].cursorPos.x, 5.0f);
}

TEST_F(NativeTextGeneratorTest, BestFitSearch)
{
    struct Case
    {
        float height;
        int expected;
    } cases[] = {
        {100.0f, 40}, // every size fits: the largest
        {20.0f, 20},  // a 20-pixel line fits, 21 does not
        {1.0f, 14},   // nothing fits: the start size
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        m_Settings.fontSize = 14;
        m_Settings.bestFit = true;
        m_Settings.minSize = 10;
        m_Settings.maxSize = 40;
        m_Settings.extents = Vector2f(1000.0f, c.height);
        Populate("AB");
        EXPECT_TRUE(m_Generator.IsValid());
        EXPECT_EQ(m_Generator.GetFontSizeUsedForBestFit(), c.expected);
    }
}

TEST_F(NativeTextGeneratorTest, OverflowAndUpdateBounds)
{
    m_Settings.extents = Vector2f(5.0f, 100.0f);
    Populate("ABCD");
    EXPECT_EQ(m_Generator.GetLines().size(), 4u) << "wrapped at 5 pixels";

    m_Settings.horizontalOverflow = 1;
    Populate("ABCD");
    EXPECT_EQ(m_Generator.GetLines().size(), 1u);
    EXPECT_FLOAT_EQ(m_Generator.GetRectWidth(), 5.0001f);
    m_Settings.updateBounds = true;
    Populate("ABCD");
    EXPECT_FLOAT_EQ(m_Generator.GetRectWidth(), 18.0f) << "the widest line";
}

TEST_F(NativeTextGeneratorTest, PlacementByAnchorAndPivot)
{
    // Pivot (0, 1), upper-left: layout positions are only flipped.
    Populate("A\nB");
    ASSERT_EQ(m_Generator.GetCharacters().size(), 4u);
    EXPECT_EQ(m_Generator.GetCharacters()[2].cursorPos, Vector2f(0.0f, -16.0f));
    EXPECT_EQ(m_Generator.GetLines()[1].startCharIdx, 2);
    EXPECT_EQ(m_Generator.GetLines()[1].height, 16);
    // Glyph A: quad top at y 4 in layout space (8-pixel box under a 12-pixel ascent).
    EXPECT_FLOAT_EQ(m_Generator.GetVertices()[0].position.y, -4.0f);

    // Lower-right in a 100 x 100 box, pivot at the centre.
    m_Settings.anchor = kLowerRight;
    m_Settings.pivot = Vector2f(0.5f, 0.5f);
    Populate("A");
    // Right-aligned: the pen starts at -3; dx = 100 - 50; free height 100 - 16 rounds to 84, dy = 84 - 50.
    // (The box is 100.0001 high and wide: limits get a small margin.)
    EXPECT_NEAR(m_Generator.GetCharacters()[0].cursorPos.x, -3.0f + 50.0f, 0.001f);
    EXPECT_NEAR(m_Generator.GetCharacters()[0].cursorPos.y, -34.0f, 0.001f);

    // A box lower than one line: a lower anchor places the text as the upper one does.
    m_Settings.anchor = kLowerLeft;
    m_Settings.pivot = Vector2f(0.0f, 1.0f);
    m_Settings.extents = Vector2f(100.0f, 10.0f);
    Populate("A");
    EXPECT_EQ(m_Generator.GetCharacters()[0].cursorPos, Vector2f(0.0f, 0.0f));
}

TEST_F(NativeTextGeneratorTest, EmptyTextAndMissingFont)
{
    Populate("");
    EXPECT_TRUE(m_Generator.IsValid());
    EXPECT_EQ(m_Generator.GetVertexCount(), 4);
    EXPECT_EQ(m_Generator.GetCharacters().size(), 1u);
    EXPECT_EQ(m_Generator.GetLines().size(), 1u);

    Populate("AB");
    m_Settings.font = nullptr;
    Populate("ABCD");
    EXPECT_FALSE(m_Generator.IsValid());
    EXPECT_EQ(m_Generator.GetCharacters().size(), 3u) << "the lists keep the last population";
}

TEST_F(NativeTextGeneratorTest, Utf8Length)
{
    const std::vector<uint16_t> text = {'a', 0xE9, 0x4E2D, 0xD83D, 0xDE00, 0xD800};
    EXPECT_EQ(Utf8LengthOfUtf16(text.data(), int(text.size())), 1 + 2 + 3 + 4 + 3);
}
