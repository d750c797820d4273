#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "Runtime/Text/TextMeshGenerator.h"
#include "Tests/Runtime/Text/FontTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/BoxFont/BoxFont.h"

namespace
{
// A static font: every letter advances 10 with an 8 x 8 quad one pixel in, a space advances 5.
// Size 10, line spacing 12, ascent 10.
Font* MakeLayoutTestFont()
{
    std::vector<CharacterInfo> glyphs;
    auto add = [&](int c, float advance, Rectf vert) {
        CharacterInfo info;
        info.index = uint32_t(c);
        info.width = advance;
        info.vert = vert;
        info.uv = Rectf(float(c) / 256.0f, 0.5f, 0.01f, -0.25f);
        glyphs.push_back(info);
    };
    for (int c = 'a'; c <= 'z'; ++c)
        add(c, 10.0f, Rectf(1, 0, 8, -8));
    for (int c = 'A'; c <= 'Z'; ++c)
        add(c, 10.0f, Rectf(1, 0, 8, -8));
    add(' ', 5.0f, Rectf());
    // A character beyond the UTF-16 units (an emoji), twice as wide as a letter.
    add(0x1F600, 20.0f, Rectf(1, 0, 18, -8));
    return NewStaticTestFont(glyphs, 10, 12.0f, 10.0f);
}

struct LayoutRun
{
    dynamic_array<UIVertex> vertices{kMemTempAlloc};
    bool prepared = false;
    bool generated = false;
};

class TextMeshGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Font = MakeLayoutTestFont(); }
    void TearDown() override
    {
        DeleteObject(m_Font);
        for (Object* object : m_Extra)
            DeleteObject(object);
    }

    struct Settings
    {
        float width = 0.0f;
        float height = FLT_MAX;
        int alignment = kTextAlignLeft;
        int tabSize = 4;
        bool richText = false;
        bool pixelCorrect = false;
        bool outOfBounds = false;
        int fontSize = 0;
    };

    std::unique_ptr<TextMeshGenerator> Run(const std::vector<uint16_t>& text, const Settings& s, LayoutRun& run,
                                           Font* font = nullptr)
    {
        run.vertices.resize_initialized(text.size() * 4 + 4, MakeDefaultUIVertex());
        auto generator = std::make_unique<TextMeshGenerator>(
            text.data(), int(text.size()), font != nullptr ? *font : *m_Font, ColorRGBA32(10, 20, 30, 255), s.fontSize,
            s.width, s.height, s.richText, 0, 1.0f, 1.0f, 1.0f, s.alignment, s.tabSize, s.pixelCorrect, s.outOfBounds,
            run.vertices);
        run.prepared = generator->Prepare();
        run.generated = generator->Generate();
        return generator;
    }
    std::unique_ptr<TextMeshGenerator> Run(const std::string& text, const Settings& s, LayoutRun& run, Font* font = nullptr)
    {
        return Run(FontTestUtf16(text), s, run, font);
    }

    static std::vector<int> Lines(const TextMeshGenerator& g)
    {
        return std::vector<int>(g.GetLineStarts().begin(), g.GetLineStarts().end());
    }

    Font* m_Font = nullptr;
    std::vector<Object*> m_Extra;
};
} // namespace

TEST_F(TextMeshGeneratorTest, EmptyTextIsOneDegenerateQuadAndOneLine)
{
    LayoutRun run;
    auto g = Run("", Settings(), run);
    EXPECT_TRUE(run.prepared);
    EXPECT_TRUE(run.generated);
    EXPECT_EQ(g->GetVertexCount(), 4);
    EXPECT_EQ(Lines(*g), std::vector<int>{0});
    EXPECT_FLOAT_EQ(g->GetLineHeights()[0], 12.0f);
    EXPECT_EQ(g->GetCharacterCount(), 1);
    EXPECT_EQ(g->GetCursorPositions()[0], Vector2f(0, 0));
    EXPECT_EQ(g->GetTextBounds(), Rectf(0, 0, 0, 12));

    Settings low;
    low.height = 11.0f;
    auto tooLow = Run("", low, run);
    EXPECT_FALSE(run.prepared) << "the default line does not fit";
}

TEST_F(TextMeshGeneratorTest, GlyphQuadsFollowThePen)
{
    LayoutRun run;
    auto g = Run("ab\nc", Settings(), run);
    EXPECT_EQ(g->GetVertexCount(), 20);
    EXPECT_EQ(Lines(*g), (std::vector<int>{0, 3}));
    // Glyph b: pen (10, 0), quad from (11, 0) to (19, 8) in layout space (y down).
    const UIVertex* b = &run.vertices[4];
    EXPECT_EQ(b[0].position, Vector3f(11, 0, 0));
    EXPECT_EQ(b[2].position, Vector3f(19, 8, 0));
    EXPECT_EQ(b[1].uv0, Vector2f('b' / 256.0f + 0.01f, 0.25f));
    EXPECT_EQ(b[3].uv0, Vector2f('b' / 256.0f, 0.5f));
    EXPECT_EQ(b[0].color.g, 20);
    EXPECT_EQ(b[0].normal, Vector3f(0, 0, -1)) << "fields the layout does not write are kept";
    EXPECT_EQ(g->GetCursorPositions()[3], Vector2f(0, 12));
    EXPECT_EQ(g->GetCursorPositions()[4], Vector2f(10, 12));
    EXPECT_FLOAT_EQ(g->GetAdvances()[1], 10.0f);
    ASSERT_EQ(g->GetIndices(0).size(), 18u) << "three glyphs of two triangles";
    EXPECT_EQ(g->GetIndices(0)[6], 5);
    EXPECT_EQ(g->GetTextBounds(), Rectf(0, 0, 20, 24));
}

TEST_F(TextMeshGeneratorTest, SoftWrapAlignsWithoutTrailingSpaces)
{
    struct Case
    {
        int alignment;
        float firstLineDx;
    } cases[] = {{kTextAlignLeft, 0.0f}, {kTextAlignCenter, -15.0f}, {kTextAlignRight, -30.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        Settings s;
        s.width = 35.0f;
        s.alignment = c.alignment;
        LayoutRun run;
        auto g = Run("abc abc", s, run);
        EXPECT_EQ(Lines(*g), (std::vector<int>{0, 4}));
        EXPECT_FLOAT_EQ(g->GetCursorPositions()[0].x, c.firstLineDx);
        EXPECT_FLOAT_EQ(run.vertices[0].position.x, 1.0f + c.firstLineDx);
        // The second word starts line 2 at x 0 before its own alignment by its width (30).
        EXPECT_FLOAT_EQ(g->GetCursorPositions()[4].x, c.firstLineDx);
        EXPECT_FLOAT_EQ(g->GetCursorPositions()[4].y, 12.0f);
        EXPECT_FLOAT_EQ(run.vertices[16].position.y, 12.0f);
    }
}

TEST_F(TextMeshGeneratorTest, HardBreakAlignsWithTrailingSpaces)
{
    Settings s;
    s.alignment = kTextAlignRight;
    LayoutRun run;
    auto g = Run("ab  \nc", s, run);
    EXPECT_FLOAT_EQ(g->GetCursorPositions()[0].x, -30.0f);
    EXPECT_FLOAT_EQ(g->GetLargestLineWidth(), 30.0f);
}

TEST_F(TextMeshGeneratorTest, OverWideCharactersTakeALineEach)
{
    Settings s;
    s.width = 5.0f;
    LayoutRun run;
    auto g = Run("abc", s, run);
    EXPECT_EQ(Lines(*g), (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(g->GetCursorPositions()[2], Vector2f(0, 36));
    EXPECT_EQ(run.vertices[8].position, Vector3f(1, 36, 0));
}

TEST_F(TextMeshGeneratorTest, TabStops)
{
    struct Case
    {
        std::string text;
        int tabSize;
        float endX;
    } cases[] = {{"\t", 8, 40.0f}, {"\t\t", 8, 80.0f}, {"abcd\t", 8, 80.0f}, {"ab\t", 0, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Settings s;
        s.tabSize = c.tabSize;
        LayoutRun run;
        auto g = Run(c.text, s, run);
        EXPECT_FLOAT_EQ(g->GetCursorPositions()[c.text.size()].x, c.endX);
    }
}

TEST_F(TextMeshGeneratorTest, TabPastTheWidthBreaksTheLine)
{
    Settings s;
    s.tabSize = 8;
    s.width = 30.0f;
    LayoutRun run;
    auto g = Run("a\tb", s, run);
    EXPECT_EQ(Lines(*g), (std::vector<int>{0, 2}));
    EXPECT_EQ(g->GetCursorPositions()[2], Vector2f(0, 12));
}

TEST_F(TextMeshGeneratorTest, KerningSpansSpaces)
{
    const KerningPair pairs[] = {{{'A', 'V'}, -2.0f}};
    m_Font->SetKerningValues(pairs, 1);
    LayoutRun run;
    auto close = Run("AV", Settings(), run);
    EXPECT_FLOAT_EQ(close->GetCursorPositions()[2].x, 18.0f);
    EXPECT_FLOAT_EQ(run.vertices[4].position.x, 9.0f);
    auto spaced = Run("A V", Settings(), run);
    EXPECT_FLOAT_EQ(run.vertices[8].position.x, 14.0f) << "the pair applies across the space";
}

TEST_F(TextMeshGeneratorTest, HeightLimitTruncates)
{
    Settings s;
    s.height = 30.0f;
    LayoutRun run;
    auto g = Run("a\nb\nc", s, run);
    EXPECT_FALSE(run.generated);
    EXPECT_EQ(Lines(*g), (std::vector<int>{0, 2}));
    EXPECT_EQ(g->GetVertexCount(), 16);

    s.outOfBounds = true;
    auto all = Run("a\nb\nc", s, run);
    EXPECT_FALSE(run.generated);
    EXPECT_EQ(Lines(*all), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(all->GetVertexCount(), 24);
}

TEST_F(TextMeshGeneratorTest, SoftWrapPastTheHeightRemovesTheCharacter)
{
    Settings s;
    s.width = 25.0f;
    s.height = 20.0f;
    LayoutRun run;
    auto g = Run("abc", s, run);
    EXPECT_FALSE(run.generated);
    EXPECT_EQ(Lines(*g), std::vector<int>{0});
    EXPECT_EQ(g->GetVertexCount(), 8) << "the character that did not fit has no quad";
}

TEST_F(TextMeshGeneratorTest, LongTextIsCut)
{
    LogCapture log;
    const std::vector<uint16_t> text(16383, 'a');
    LayoutRun run;
    auto g = Run(text, Settings(), run);
    EXPECT_TRUE(log.Contains("String too long for TextMeshGenerator. Cutting off characters."));
    EXPECT_EQ(g->GetMaxCharacterCount(), 16382);
    EXPECT_EQ(g->GetVertexCount(), 65532);
    uint16_t largest = 0;
    for (uint16_t index : g->GetIndices(0))
        largest = std::max(largest, index);
    EXPECT_EQ(largest, 65527);
}

TEST_F(TextMeshGeneratorTest, MaterialTagsAndTheirLimit)
{
    Settings s;
    s.richText = true;
    LayoutRun run;
    {
        auto g = Run("a<material=2>b</material>", s, run);
        EXPECT_EQ(g->GetMaterialCount(), 3);
        EXPECT_EQ(g->GetIndices(0).size(), 6u);
        ASSERT_EQ(g->GetIndices(2).size(), 6u);
        EXPECT_EQ(g->GetIndices(2)[2], 4 * 13) << "b stands at index 13";
        EXPECT_EQ(g->GetVertexCount(), 4 * 26);
    }
    LogCapture log;
    auto g = Run("<material=9>a</material>", s, run);
    EXPECT_TRUE(log.Contains("Only 8 materials are allowed per TextMesh."));
    EXPECT_EQ(g->GetMaterialCount(), 1);
    EXPECT_EQ(g->GetIndices(0).size(), 6u);
}

TEST_F(TextMeshGeneratorTest, BoldTagOnStaticFontKeepsGlyphs)
{
    Settings s;
    s.richText = true;
    LayoutRun run;
    LogCapture log;
    auto g = Run("<b>ab</b>", s, run);
    // Tags take empty quads; the style override is refused by the static font and the glyph drawn plain.
    EXPECT_EQ(run.vertices[0].position, run.vertices[2].position);
    EXPECT_EQ(g->GetCursorPositions()[4].x, 10.0f);
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
}

TEST_F(TextMeshGeneratorTest, SizeTagRaisesAndLowersItsLine)
{
    // The box font: size 16, line spacing 16, ascent 12.
    Font* font = NewDynamicTestFont(WriteBoxFont(MakeStandardBoxFont("Layout Box")), 16);
    m_Extra.push_back(font);
    m_Extra.push_back(font->GetTexture());
    Settings s;
    s.richText = true;
    LayoutRun run;
    auto g = Run("a<size=32>b</size>\nc", s, run, font);
    ASSERT_EQ(Lines(*g).size(), 2u);
    EXPECT_FLOAT_EQ(g->GetLineHeights()[0], 32.0f);
    EXPECT_FLOAT_EQ(g->GetLineHeights()[1], 16.0f) << "the default line height stays that of size 16";
    // The tall line moves down by ascent x (32 / 16 - 1) = 12.
    EXPECT_FLOAT_EQ(run.vertices[0].position.y, 12.0f - 8.0f + 12.0f);
    EXPECT_FLOAT_EQ(g->GetCursorPositions()[19].y, 32.0f);

    auto small = Run("a<size=8>b</size>", s, run, font);
    EXPECT_FLOAT_EQ(small->GetDefaultLineHeight(), 8.0f) << "a smaller size tag lowers the default";
}

TEST_F(TextMeshGeneratorTest, LoneSurrogatesBecomeReplacementCharacters)
{
    struct Case
    {
        std::vector<uint16_t> in;
        std::vector<uint16_t> out;
    } cases[] = {
        {{'a', 0xD800, 'b'}, {'a', 0xFFFD, 'b'}},
        {{0xDC00, 'a'}, {0xFFFD, 'a'}},
        {{'a', 0xD83D}, {'a', 0xFFFD}},
        {{0xD83D, 0xDE00, 'a'}, {0xD83D, 0xDE00, 'a'}},
        {{0xD83D, 0xD83D, 0xDE00}, {0xFFFD, 0xD83D, 0xDE00}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint16_t> out(kMemTempAlloc);
        ReplaceLoneSurrogates(c.in.data(), int(c.in.size()), out);
        EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.end()), c.out);
    }
    LayoutRun run;
    auto g = Run(std::vector<uint16_t>{'a', 0xD800, 'b'}, Settings(), run);
    EXPECT_EQ(g->GetCharacterCount(), 4) << "one unit stays one character";
}

// A surrogate pair draws the character it encodes on its first unit; its second unit adds nothing.
TEST_F(TextMeshGeneratorTest, ASurrogatePairDrawsItsCharacterOnce)
{
    LayoutRun run;
    auto g = Run(std::vector<uint16_t>{'a', 0xD83D, 0xDE00, 'b'}, Settings(), run);
    EXPECT_TRUE(run.generated);
    const UIVertex* emoji = &run.vertices[4];
    EXPECT_EQ(emoji[0].position, Vector3f(11, 0, 0));
    EXPECT_EQ(emoji[2].position, Vector3f(29, 8, 0));
    EXPECT_EQ(emoji[3].uv0, Vector2f(0x1F600 / 256.0f, 0.5f));
    EXPECT_FLOAT_EQ(g->GetAdvances()[1], 20.0f);
    EXPECT_FLOAT_EQ(g->GetAdvances()[2], 0.0f);
    // Glyph b stands after the emoji's advance.
    EXPECT_EQ(run.vertices[12].position, Vector3f(31, 0, 0));
    EXPECT_EQ(g->GetTextBounds(), Rectf(0, 0, 40, 12));
}

TEST_F(TextMeshGeneratorTest, PixelCorrectRoundsCentring)
{
    Settings s;
    s.alignment = kTextAlignCenter;
    s.pixelCorrect = true;
    LayoutRun run;
    auto g = Run("a b", s, run); // width 25
    EXPECT_FLOAT_EQ(g->GetCursorPositions()[0].x, -12.0f);
    EXPECT_EQ(g->GetTextBounds(), Rectf(-12, 0, 25, 12));
}
