#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Text/FontFaces.h"
#include "Tests/Runtime/Text/FontTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/FrameCountClock.h"
#include "Tools/BoxFont/BoxFont.h"

namespace
{
int gFontAssetRefreshes = 0;
int gFontAssetRebuilds = 0;
void FontAssetCountRefresh()
{
    ++gFontAssetRefreshes;
}
void FontAssetCountRebuilt(Font&)
{
    ++gFontAssetRebuilds;
}

class FontAssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetFrameTimeSource(&m_Clock);
        RegisterFontTextUsersRefresh(&FontAssetCountRefresh);
        SetFontTextureRebuiltHook(&FontAssetCountRebuilt);
        gFontAssetRefreshes = 0;
        gFontAssetRebuilds = 0;
        GetMemoryFontTextureServices() = MemoryFontTextureServices();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObject(object);
        SetFontTextureRebuiltHook(nullptr);
        UnregisterFontTextUsersRefresh(&FontAssetCountRefresh);
        SetFrameTimeSource(nullptr);
    }

    Font* Keep(Font* font)
    {
        m_Objects.push_back(font);
        if (Texture* texture = font->GetTexture())
            m_Objects.push_back(texture);
        return font;
    }
    Font* BoxFont16()
    {
        return Keep(NewDynamicTestFont(WriteBoxFont(MakeStandardBoxFont("Box Font")), 16));
    }
    static MemoryGlyphTexture& TextureOf(Font& font) { return static_cast<MemoryGlyphTexture&>(*font.GetTexture()); }
    static bool Request(Font& font, const std::string& text, int size = 0, int style = 0)
    {
        const std::vector<uint16_t> chars = FontTestUtf16(text);
        return font.RequestCharacters(chars.data(), int(chars.size()), size, style, FormatChanges(kMemTempAlloc));
    }

    FrameCountClock m_Clock{1};
    std::vector<Object*> m_Objects;
};
} // namespace

// ---- Stored form ---------------------------------------------------------------------------------

TEST_F(FontAssetTest, StaticFontRoundTripsItsFields)
{
    CharacterInfo glyph;
    glyph.index = 65;
    glyph.uv = Rectf(0.25f, 0.5f, 0.125f, -0.25f);
    glyph.vert = Rectf(1, -2, 3, -4);
    glyph.width = 7.0f;
    glyph.flipped = true;
    Font* source = Keep(NewStaticTestFont({glyph}, 12, 14.0f, 11.0f));
    source->SetFontNames({"ignored on a static font"});
    source->SetKerningValues(std::vector<KerningPair>{{{66, 65}, -1.0f}, {{65, 86}, -2.0f}}.data(), 2);
    source->SetCharacterPadding(2);
    source->SetDefaultStyle(1);
    source->SetFontRenderingMode(2);

    const dynamic_array<uint8_t> bytes = WriteFields(*source);
    Font* copy = Keep(NewStaticTestFont({}, 0, 0.0f, 0.0f));
    ReadFields(*copy, bytes);
    copy->RebuildCharacterLookup();

    EXPECT_EQ(copy->GetFontSize(), 12);
    EXPECT_FLOAT_EQ(copy->GetLineSpacing(), 14.0f);
    EXPECT_FLOAT_EQ(copy->GetAscent(), 11.0f);
    EXPECT_EQ(copy->GetCharacterPadding(), 2);
    EXPECT_EQ(copy->GetDefaultStyle(), 1u);
    EXPECT_EQ(copy->GetFontRenderingMode(), 2);
    ASSERT_EQ(copy->GetCharacterRects().size(), 1u);
    EXPECT_TRUE(copy->GetCharacterRects()[0].flipped);
    EXPECT_EQ(copy->GetCharacterRects()[0].uv, glyph.uv);
    EXPECT_FLOAT_EQ(copy->GetCharacterAdvance('A', 0, 0), 7.0f);
    ASSERT_EQ(copy->GetKerningValues().size(), 2u);
    EXPECT_EQ(copy->GetKerningValues()[0].first, std::make_pair(uint16_t(65), uint16_t(86)));
    // The size is stored as a float.
    const float twelve = 12.0f;
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&twelve),
                          reinterpret_cast<const uint8_t*>(&twelve) + 4),
              bytes.end());
}

TEST_F(FontAssetTest, StoredSizeIsTruncatedOnRead)
{
    Font* source = Keep(NewStaticTestFont({}, 12, 1.0f, 0.0f));
    dynamic_array<uint8_t> bytes = WriteFields(*source);
    const float twelve = 12.0f, stored = 12.7f;
    auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&twelve),
                          reinterpret_cast<const uint8_t*>(&twelve) + 4);
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, &stored, 4);
    Font* copy = Keep(NewStaticTestFont({}, 0, 0.0f, 0.0f));
    ReadFields(*copy, bytes);
    EXPECT_EQ(copy->GetFontSize(), 12);
}

TEST_F(FontAssetTest, DynamicFontNeverStoresGlyphs)
{
    CharacterInfo glyph;
    glyph.index = 65;
    glyph.width = 5.0f;
    Font* withGlyph = Keep(NewStaticTestFont({glyph}, 16, 1.0f, 0.0f));
    const dynamic_array<uint8_t> staticBytes = WriteFields(*withGlyph);
    withGlyph->SetConvertCase(kDynamicFontConvertCase);
    const dynamic_array<uint8_t> dynamicBytes = WriteFields(*withGlyph);
    EXPECT_EQ(withGlyph->GetCharacterRects().size(), 1u) << "writing keeps the glyphs in memory";
    EXPECT_EQ(staticBytes.size(), dynamicBytes.size() + 44u) << "one stored glyph record";

    Font* reader = Keep(NewStaticTestFont({}, 0, 0.0f, 0.0f));
    ReadFields(*reader, dynamicBytes);
    EXPECT_TRUE(reader->GetCharacterRects().empty());
    EXPECT_EQ(reader->GetFontSize(), 16);

    // Stored glyphs under a dynamic marker are read past and dropped. The marker follows the empty
    // name and five 4-byte fields.
    dynamic_array<uint8_t> patched = staticBytes;
    const int32_t marker = kDynamicFontConvertCase;
    std::memcpy(&patched[24], &marker, 4);
    Font* dynamicReader = Keep(NewStaticTestFont({}, 0, 0.0f, 0.0f));
    ReadFields(*dynamicReader, patched);
    EXPECT_TRUE(dynamicReader->IsDynamic());
    EXPECT_TRUE(dynamicReader->GetCharacterRects().empty());
    EXPECT_EQ(dynamicReader->GetFontSize(), 16) << "the fields after the glyphs stay in step";
}

namespace
{
// The fields of a font stored by an old version, with a grid of cells in place of glyph records.
struct FontAssetOldGrid
{
    DECLARE_SERIALIZE_NO_PPTR(Font)
    int version = 3;
    float lineSpacing = 15.0f;
    float pixelScale = 1.0f;
    bool grid = true;
    int countX = 16, countY = 16;
    std::vector<std::pair<int, float>> perCharacter{{32 + 5, 0.5f}};
    int asciiStart = 32;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(asciiStart, "m_AsciiStartOffset");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(pixelScale, "m_PixelScale");
        transfer.Transfer(grid, "m_GridFont");
        transfer.Align();
        transfer.Transfer(countX, "m_FontCountX");
        transfer.Transfer(countY, "m_FontCountY");
        transfer.Transfer(perCharacter, "m_PerCharacterKerning");
    }
};
} // namespace

TEST_F(FontAssetTest, OldGridFontBecomesGlyphRecords)
{
    FontAssetOldGrid old;
    Font* font = Keep(NewStaticTestFont({}, 0, 0.0f, 0.0f));
    ReadFieldsTolerant(*font, StoreFields(old));
    EXPECT_FLOAT_EQ(font->GetPixelScale(), -16.0f);
    ASSERT_EQ(font->GetCharacterRects().size(), 256u);

    MemoryGlyphTexture* texture = static_cast<MemoryGlyphTexture*>(GetMemoryFontTextureServices().CreateGlyphTexture());
    m_Objects.push_back(texture);
    texture->width = 256;
    font->SetTexture(texture);
    font->PostLoad(1);
    EXPECT_FLOAT_EQ(font->GetPixelScale(), 0.0625f);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), 15.0f / 0.0625f);
    const CharacterInfo& first = font->GetCharacterRects()[0];
    EXPECT_EQ(first.vert, Rectf(0, 0, 16, -16));
    EXPECT_FLOAT_EQ(first.width, 16.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterRects()[5].width, 0.5f / 0.0625f);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('!', 0, 0), 16.0f);
}

TEST_F(FontAssetTest, VersionOneLineSpacingGainsOne)
{
    FontAssetOldGrid old;
    old.version = 1;
    old.grid = false;
    Font* font = Keep(NewStaticTestFont({}, 0, 0.0f, 0.0f));
    ReadFieldsTolerant(*font, StoreFields(old));
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), 16.0f);
    EXPECT_TRUE(font->GetCharacterRects().empty());
}

TEST_F(FontAssetTest, HostileGridCountsAreRefused)
{
    FontAssetOldGrid old;
    old.countX = 100000;
    old.countY = 100000;
    Font* font = Keep(NewStaticTestFont({}, 0, 0.0f, 0.0f));
    ReadFieldsTolerant(*font, StoreFields(old));
    EXPECT_TRUE(font->GetCharacterRects().empty());
    EXPECT_FLOAT_EQ(font->GetPixelScale(), 1.0f);
}

// ---- Names and post-load -------------------------------------------------------------------------

TEST_F(FontAssetTest, FontNamesOnlyForDynamicFonts)
{
    LogCapture log;
    Font* font = Keep(NewStaticTestFont({}, 12, 1.0f, 0.0f));
    font->SetFontNames({"Other"});
    EXPECT_TRUE(log.Contains("Font.names can only be set for dynamic fonts."));
    EXPECT_TRUE(font->GetFontNames().empty());

    Font* dynamic = BoxFont16();
    ASSERT_TRUE(Request(*dynamic, "AB"));
    dynamic->SetFontNames(dynamic->GetFontNames());
    EXPECT_EQ(dynamic->GetCharacterRects().size(), 2u) << "the same names keep the glyphs";
    dynamic->SetFontNames({"Box Font"});
    EXPECT_TRUE(dynamic->GetCharacterRects().empty()) << "new names empty the texture";
}

TEST_F(FontAssetTest, DynamicFontWithoutNamesGetsArial)
{
    LogCapture log;
    Font* font = Keep(NewStaticTestFont({}, 12, 1.0f, 0.0f));
    font->SetConvertCase(kDynamicFontConvertCase);
    font->PostLoad(1);
    EXPECT_TRUE(log.Contains("Font does not contain font names!"));
    ASSERT_EQ(font->GetFontNames().size(), 1u);
    EXPECT_EQ(font->GetFontNames()[0], "Arial");
    EXPECT_EQ(gFontAssetRebuilds, 1) << "a font loaded from a file tells the scripting side";
    EXPECT_EQ(gFontAssetRefreshes, 0);
}

TEST_F(FontAssetTest, PostLoadTakesMetricsFromTheEmbeddedFace)
{
    Font* font = BoxFont16();
    // 768 units of ascender and 1024 of height at 16 pixels on a 1024-unit em.
    EXPECT_FLOAT_EQ(font->GetAscent(), 12.0f);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), 16.0f);
    ASSERT_FALSE(font->GetFontNames().empty());
    EXPECT_EQ(font->GetFontNames()[0], "Box Font");
    EXPECT_EQ(gFontAssetRefreshes, 1);
}

// ---- The glyph texture ---------------------------------------------------------------------------

TEST_F(FontAssetTest, GlyphsArePackedAndUploaded)
{
    Font* font = BoxFont16();
    MemoryGlyphTexture& texture = TextureOf(*font);
    ASSERT_EQ(texture.width, 256);
    EXPECT_EQ(font->GetPacker().GetCellSize(), 128u) << "cells of 8 x the font size";
    ASSERT_TRUE(Request(*font, "AB"));

    Rectf vert, uv;
    bool flipped = true;
    font->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_FALSE(flipped);
    EXPECT_EQ(vert, Rectf(1, 8 - 12, 1, -8));
    EXPECT_EQ(uv, Rectf(0, 8.0f / 256, 1.0f / 256, -8.0f / 256));
    font->GetCharacterRenderInfo('B', 0, 0, vert, uv, flipped);
    EXPECT_EQ(uv, Rectf(1.0f / 256, 8.0f / 256, 2.0f / 256, -8.0f / 256)) << "the second glyph beside the first";
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(texture.At(x, y), (y < 8 && x < 3) ? 255 : 0) << x << "," << y;
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', 0, 0), 3.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('B', 16, 0), 4.0f) << "the font's own size is size 0";

    const int writes = texture.writes;
    m_Clock.frame = 2;
    ASSERT_TRUE(Request(*font, "BA"));
    EXPECT_EQ(texture.writes, writes) << "cached glyphs are not rendered again";
    EXPECT_EQ(font->GetCharacterRects().size(), 2u);
}

TEST_F(FontAssetTest, PaddingAndSpacingReserveRoom)
{
    Font* font = BoxFont16();
    font->SetCharacterPadding(1);
    font->SetCharacterSpacing(1);
    ASSERT_TRUE(Request(*font, "D")); // 4 x 8 pixels
    MemoryGlyphTexture& texture = TextureOf(*font);
    Rectf vert, uv;
    bool flipped;
    font->GetCharacterRenderInfo('D', 0, 0, vert, uv, flipped);
    EXPECT_EQ(uv, Rectf(0, 10.0f / 256, 6.0f / 256, -10.0f / 256));
    EXPECT_EQ(vert, Rectf(0, 8 - 12 + 1, 6, -10));
    EXPECT_EQ(texture.At(0, 0), 0);
    EXPECT_EQ(texture.At(1, 1), 255);
    EXPECT_EQ(texture.At(4, 8), 255);
    EXPECT_EQ(texture.At(5, 9), 0);
    ASSERT_TRUE(Request(*font, "A"));
    font->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_FLOAT_EQ(uv.x * 256, 7.0f) << "the next glyph after the 7-pixel reservation";
}

TEST_F(FontAssetTest, WideGlyphIsStoredTurned)
{
    BoxFontDescription description = MakeStandardBoxFont("Wide Box");
    description.glyphs.push_back(BoxGlyph{'_', 0, 0, 1280, 640, 1344}); // 20 x 10 pixels
    Font* font = Keep(NewDynamicTestFont(WriteBoxFont(description), 16));
    ASSERT_TRUE(Request(*font, "_"));
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('_', 0, 0, vert, uv, flipped);
    EXPECT_TRUE(flipped);
    EXPECT_FLOAT_EQ(uv.width * 256, 10.0f);
    EXPECT_FLOAT_EQ(uv.height * 256, -20.0f);
    EXPECT_FLOAT_EQ(vert.width, 20.0f) << "the quad keeps the glyph's own shape";
    EXPECT_EQ(TextureOf(*font).At(9, 19), 255);
    EXPECT_EQ(TextureOf(*font).At(10, 0), 0);
}

TEST_F(FontAssetTest, SizesAreCappedAndStylesKeptApart)
{
    Font* font = BoxFont16();
    ASSERT_TRUE(Request(*font, "A", 700));
    ASSERT_EQ(font->GetCharacterRects().size(), 1u);
    EXPECT_EQ(font->GetCharacterRects()[0].size, 500);
    EXPECT_TRUE(font->HasCharacterInTexture('A', 600, 0));
    ASSERT_TRUE(Request(*font, "A", 0, 1));
    EXPECT_EQ(font->GetCharacterRects().size(), 2u);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', 0, 1), 4.0f) << "a bold regular face is widened by a quarter";
}

TEST_F(FontAssetTest, FullTextureRebuildsWithGlyphsOfThisFrame)
{
    Font* font = BoxFont16();
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // At 100 pixels the glyphs are up to 25 x 50: the first texture does not hold them all.
    ASSERT_TRUE(Request(*font, letters.substr(0, 10), 100));
    EXPECT_EQ(gFontAssetRebuilds, 1) << "post-load";
    const int refreshes = gFontAssetRefreshes;
    m_Clock.frame = 2;
    ASSERT_TRUE(Request(*font, letters.substr(10), 100));
    EXPECT_EQ(gFontAssetRebuilds, 2);
    EXPECT_EQ(gFontAssetRefreshes, refreshes + 1);
    EXPECT_GT(TextureOf(*font).width * TextureOf(*font).height, 256 * 256) << "the texture grew";
    for (const CharacterInfo& info : font->GetCharacterRects())
        EXPECT_EQ(info.lastUsedFrame, 2);
    EXPECT_FALSE(font->HasCharacterInTexture('A', 100, 0)) << "glyphs of an earlier frame were dropped";
    EXPECT_TRUE(font->HasCharacterInTexture('z', 100, 0));
}

TEST_F(FontAssetTest, TextureOverTheMaximumFails)
{
    GetMemoryFontTextureServices().maxTextureSize = 8192;
    Font* font = BoxFont16();
    GetMemoryFontTextureServices().maxTextureSize = 256;
    LogCapture log;
    EXPECT_FALSE(Request(*font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 100));
    EXPECT_TRUE(log.ContainsSubstring("texture; all the needed characters do not fit onto a single texture (max size 256)"));
    EXPECT_EQ(font->GetPacker().GetTextureHeight(), 256u);

    // A maximum that is no power of two: the packer is clamped past the texture's own size while the
    // texture keeps it. Later requests still write inside the texture.
    Font* other = BoxFont16();
    GetMemoryFontTextureServices().maxTextureSize = 300;
    EXPECT_FALSE(Request(*other, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 100));
    EXPECT_EQ(other->GetPacker().GetTextureWidth(), 300u);
    EXPECT_EQ(TextureOf(*other).width, 256);
    Request(*other, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 100);
    Request(*other, "AB");
}

TEST_F(FontAssetTest, CharacterIndexAtWidth)
{
    Font* font = BoxFont16();
    const std::vector<uint16_t> abd = FontTestUtf16("ABD"); // advances 3, 4, 6
    EXPECT_EQ(font->GetCharacterIndexAtWidth(abd.data(), 3, 0, 0, 6.5f), 1);
    EXPECT_EQ(font->GetCharacterIndexAtWidth(abd.data(), 3, 0, 0, 100.0f), 3);
    const std::vector<uint16_t> missing = {'A', 0x4E2D};
    EXPECT_EQ(font->GetCharacterIndexAtWidth(missing.data(), 2, 0, 0, 100.0f), -1);
}

TEST_F(FontAssetTest, ResetAllDynamicFontsEmptiesTextures)
{
    Font* font = BoxFont16();
    ASSERT_TRUE(Request(*font, "AB"));
    const int refreshes = gFontAssetRefreshes;
    Font::ResetAllDynamicFonts();
    EXPECT_TRUE(font->GetCharacterRects().empty());
    EXPECT_EQ(TextureOf(*font).At(0, 0), 0);
    EXPECT_EQ(gFontAssetRefreshes, refreshes + 1);
}

TEST_F(FontAssetTest, CreateDynamicFontMakesTextureAndMaterial)
{
    Font* font = TextRenderingPrivate::CreateDynamicFont({"Made Font"}, 600);
    ASSERT_NE(font, nullptr);
    Keep(font);
    m_Objects.push_back(font->GetMaterial());
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(font->GetFontSize(), 500);
    EXPECT_STREQ(font->GetName(), "Made Font");
    ASSERT_NE(font->GetTexture(), nullptr);
    EXPECT_STREQ(font->GetTexture()->GetName(), "Made Font");
    EXPECT_EQ(TextureOf(*font).width, 256);
    ASSERT_NE(font->GetMaterial(), nullptr);
    EXPECT_EQ(font->GetMaterial()->GetSavedProperties().m_TexEnvs[PropertyNameToIndex("_MainTex")].m_Texture,
              font->GetTexture()->GetInstanceID());
}

TEST_F(FontAssetTest, StoredFlagByteOtherThanOneReadsAsTrue)
{
    CharacterInfo glyph;
    glyph.index = 65;
    glyph.width = 5.0f;
    Font* source = Keep(NewStaticTestFont({glyph}, 12, 1.0f, 0.0f));
    dynamic_array<uint8_t> bytes = WriteFields(*source);
    // The flag follows the empty name, six 4-byte fields, the material reference, the glyph count and
    // the glyph's index, two rectangles and advance.
    ASSERT_EQ(bytes[84], 0);
    bytes[84] = 255;
    Font* copy = Keep(NewStaticTestFont({}, 0, 0.0f, 0.0f));
    ReadFields(*copy, bytes);
    ASSERT_EQ(copy->GetCharacterRects().size(), 1u);
    EXPECT_TRUE(copy->GetCharacterRects()[0].flipped);
    EXPECT_EQ(copy->GetFontSize(), 12);
}

TEST_F(FontAssetTest, NegativePaddingAndSpacingCountAsZero)
{
    Font* font = BoxFont16();
    font->SetCharacterPadding(-3);
    font->SetCharacterSpacing(-5);
    // The memory texture refuses any write outside its texels.
    ASSERT_TRUE(Request(*font, "DAB"));
    Rectf vert, uv;
    bool flipped;
    font->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_FLOAT_EQ(uv.x * 256, 4.0f) << "placed right after the 4-pixel D";
    EXPECT_EQ(vert, Rectf(1, 8 - 12, 1, -8));
}
