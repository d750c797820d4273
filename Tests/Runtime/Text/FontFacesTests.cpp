#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontGlyph.h"
#include "Runtime/Text/FontServices.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/BoxFont/BoxFont.h"
#include "Tests/Support/TestFolders.h"

// Installed fonts made of box-glyph files in a temporary folder.
class FakeFontServices : public FontServices
{
public:
    std::vector<PlatformFontInfo> fonts;
    std::map<std::string, PlatformFontInfo> aliases; // family asked -> record answered
    std::vector<std::string> fallbackNames;
    std::vector<std::pair<std::string, int>> finds;

    PlatformFontInfo FindFont(const std::string& familyName, bool bold, bool italic) override
    {
        finds.emplace_back(familyName, (bold ? 1 : 0) | (italic ? 2 : 0));
        for (const PlatformFontInfo& f : fonts)
            if (f.familyName == familyName && f.bold == bold && f.italic == italic)
                return f;
        auto alias = aliases.find(familyName);
        if (alias != aliases.end())
            return alias->second;
        return PlatformFontInfo();
    }
    void ListFonts(std::vector<PlatformFontInfo>& out) override { out = fonts; }
    void GetFallbackFamilyNames(std::vector<std::string>& out) override { out = fallbackNames; }
};

class FontFacesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = NewTestFolder("zorvo-fonts");
        ASSERT_FALSE(m_Folder.empty());
        SetFontServices(&m_Services);
        InitializeFontClass();
        ASSERT_NE(GetFreeTypeLibrary(), nullptr);
    }

    void TearDown() override
    {
        CleanupFontClass();
        SetFontServices(nullptr);
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_Folder + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    // Installs a box font file for the family and style.
    void Install(BoxFontDescription d, bool bold, bool italic)
    {
        d.bold = bold;
        d.italic = italic;
        d.styleName = bold ? (italic ? "Bold Italic" : "Bold") : (italic ? "Italic" : "Regular");
        PlatformFontInfo info;
        info.familyName = d.familyName;
        info.fontName = d.familyName + " " + d.styleName;
        info.styleName = d.styleName;
        info.bold = bold;
        info.italic = italic;
        info.path = WriteFile(info.fontName + ".ttf", WriteBoxFont(d));
        m_Services.fonts.push_back(info);
    }

    std::string m_Folder;
    FakeFontServices m_Services;
    FontFaceCacheList m_NoFallbacks;
};

static BoxFontDescription CjkFont()
{
    BoxFontDescription d;
    d.familyName = "Box CJK";
    BoxGlyph g;
    g.character = 0x4E2D;
    g.xMin = 0;
    g.xMax = 1024;
    g.yMin = 0;
    g.yMax = 768;
    g.advance = 1024;
    d.glyphs.push_back(g);
    return d;
}

TEST_F(FontFacesTest, EmbeddedFaceGoesFirstAndOutlivesCallerData)
{
    std::vector<uint8_t> bytes = WriteBoxFont(MakeStandardBoxFont("Box Sans"));
    FontFaceCache cache;
    std::vector<std::string> names = {"Arial"};
    ASSERT_TRUE(cache.LoadMemoryFaces(bytes.data(), bytes.size(), names));
    EXPECT_EQ(names, (std::vector<std::string>{"Box Sans", "Arial"}));
    // The caller may replace its data; the open face keeps reading its own copy.
    std::fill(bytes.begin(), bytes.end(), 0xEE);
    FT_Face face = cache.SelectFaceForCharacter(names, m_NoFallbacks, 0, 'A');
    ASSERT_NE(face, nullptr);
    GlyphBitmap glyph;
    EXPECT_TRUE(RenderGlyphOnFace(face, 'A', 16, 0, kFontRenderingSmooth, 12.0f, glyph));
    EXPECT_EQ(glyph.width, 1u);

    // A second load into a filled cache does nothing.
    EXPECT_FALSE(cache.LoadMemoryFaces(bytes.data(), bytes.size(), names));
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(FontFacesTest, BoldEmbeddedFaceServesPlainRequests)
{
    BoxFontDescription d = MakeStandardBoxFont("Box Heavy");
    d.bold = true;
    d.styleName = "Bold";
    const std::vector<uint8_t> bytes = WriteBoxFont(d);
    FontFaceCache cache;
    std::vector<std::string> names = {"Box Heavy"};
    ASSERT_TRUE(cache.LoadMemoryFaces(bytes.data(), bytes.size(), names));
    EXPECT_EQ(names.size(), 1u);
    EXPECT_NE(cache.GetOwnFace(FontFaceKey("Box Heavy", kFaceStyleBold)), nullptr);
    FT_Face plain = cache.GetOwnFace(FontFaceKey("Box Heavy", 0));
    ASSERT_NE(plain, nullptr);
    // Bold asked on the bold face is not widened again: 'D' stays 4 pixels wide.
    GlyphBitmap glyph;
    ASSERT_TRUE(RenderGlyphOnFace(plain, 'D', 16, kFaceStyleBold, kFontRenderingSmooth, 0.0f, glyph));
    EXPECT_EQ(glyph.width, 4u);
}

TEST_F(FontFacesTest, UnreadableEmbeddedDataIsReported)
{
    const std::vector<uint8_t> junk(100, 0x42);
    FontFaceCache cache;
    std::vector<std::string> names = {"Arial"};
    LogCapture log;
    EXPECT_FALSE(cache.LoadMemoryFaces(junk.data(), junk.size(), names));
    EXPECT_TRUE(log.Contains("Failed to load font from memory"));
    EXPECT_EQ(names, std::vector<std::string>{"Arial"});
}

TEST_F(FontFacesTest, StyleWordsInNamesAreRetriedAsStyles)
{
    Install(MakeStandardBoxFont("Box Sans"), false, false);
    Install(MakeStandardBoxFont("Box Sans"), true, false);
    FontFaceCache cache;

    FT_Face face = cache.SelectFaceForCharacter({"Box Sans Bold"}, m_NoFallbacks, 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->style_flags & FT_STYLE_FLAG_BOLD);

    m_Services.finds.clear();
    EXPECT_NE(cache.SelectFaceForCharacter({"Box Sans Bold Italic"}, m_NoFallbacks, 0, 'A'), nullptr);
    ASSERT_GE(m_Services.finds.size(), 2u);
    EXPECT_EQ(m_Services.finds[0], std::make_pair(std::string("Box Sans Bold Italic"), 0));
    // The shortened name asks for bold italic; without such a file the plain face draws it.
    EXPECT_EQ(m_Services.finds[1], std::make_pair(std::string("Box Sans"), 3));

    m_Services.finds.clear();
    cache.SelectFaceForCharacter({" Bold"}, m_NoFallbacks, 0, 'A');
    ASSERT_GE(m_Services.finds.size(), 2u);
    EXPECT_EQ(m_Services.finds[1], std::make_pair(std::string(""), 1));
}

TEST_F(FontFacesTest, MissingCharactersComeFromFallbackFamilies)
{
    Install(MakeStandardBoxFont("Box Sans"), false, false);
    Install(CjkFont(), false, false);
    m_Services.fallbackNames = {"Box CJK"};
    FontFaceCache cache;
    FT_Face face = cache.SelectFaceForCharacter({"Box Sans"}, m_NoFallbacks, 0, 0x4E2D);
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "Box CJK");
    EXPECT_EQ(cache.SelectFaceForCharacter({"Box Sans"}, m_NoFallbacks, 0, 0x0E01), nullptr);
    const std::vector<std::string>& fallbacks = TextRenderingPrivate::GetFallbackFontNames();
    ASSERT_EQ(fallbacks.size(), 8u);
    EXPECT_EQ(fallbacks[5], "MS Gothic");
    EXPECT_EQ(fallbacks[6], "Box CJK");
    EXPECT_EQ(fallbacks[7], "LastResort");
}

TEST_F(FontFacesTest, FallbackFontsLendOnlyTheirOwnFaces)
{
    const std::vector<uint8_t> bytes = WriteBoxFont(MakeStandardBoxFont("Embedded Only"));
    FontFaceCache other;
    std::vector<std::string> otherNames;
    ASSERT_TRUE(other.LoadMemoryFaces(bytes.data(), bytes.size(), otherNames));

    FontFaceCache cache;
    FontFaceCacheList fallbacks(kMemFont);
    fallbacks.push_back(&other);
    EXPECT_EQ(cache.FindFace(FontFaceKey("Embedded Only", 0), fallbacks),
              other.GetOwnFace(FontFaceKey("Embedded Only", 0)));
    EXPECT_EQ(cache.FindFace(FontFaceKey("Embedded Only", 0), m_NoFallbacks), nullptr);
}

TEST_F(FontFacesTest, AliasedFamiliesShareOrMissTogether)
{
    Install(MakeStandardBoxFont("Box Sans"), false, false);
    PlatformFontInfo answer = m_Services.fonts[0];
    m_Services.aliases["Helvetica"] = answer;
    FontFaceCache cache;
    // Known file: the alias shares the family's entry once the family's file was scanned.
    ASSERT_NE(cache.LoadOSFace(FontFaceKey("Box Sans", 0)), nullptr);
    ASSERT_NE(cache.LoadOSFace(FontFaceKey("Helvetica", 0)), nullptr);
    OSFontEntry entry;
    ASSERT_TRUE(OSFontRegistry::Lookup(FontFaceKey("Helvetica", 0), entry));
    EXPECT_EQ(entry.path, answer.path);

    // Answered with a family whose entry is unknown: both are marked missing.
    PlatformFontInfo unknown = answer;
    unknown.familyName = "Nowhere";
    m_Services.aliases["Courier"] = unknown;
    EXPECT_EQ(cache.LoadOSFace(FontFaceKey("Courier", 0)), nullptr);
    ASSERT_TRUE(OSFontRegistry::Lookup(FontFaceKey("Nowhere", 0), entry));
    EXPECT_TRUE(entry.path.empty());
    ASSERT_TRUE(OSFontRegistry::Lookup(FontFaceKey("Courier", 0), entry));
    EXPECT_TRUE(entry.path.empty());

    // Missing keys are not asked again.
    m_Services.finds.clear();
    FontFaceCache again;
    EXPECT_EQ(again.LoadOSFace(FontFaceKey("Courier", 0)), nullptr);
    EXPECT_TRUE(m_Services.finds.empty());
}

TEST_F(FontFacesTest, CollectionScanStopsAtFirstBrokenFace)
{
    BoxFontDescription first = MakeStandardBoxFont("First Face");
    BoxFontDescription second = MakeStandardBoxFont("Second Face");
    BoxFontDescription third = MakeStandardBoxFont("Third Face");
    std::vector<uint8_t> bytes = WriteBoxFontCollection({first, second}, {0xFFFFFF00u});
    // A face after the broken one must not be read.
    const std::string path = WriteFile("c.ttc", bytes);
    OSFontRegistry::ScanFontFile(path);
    OSFontEntry entry;
    ASSERT_TRUE(OSFontRegistry::Lookup(FontFaceKey("First Face", 0), entry));
    EXPECT_EQ(entry.faceIndex, 0);
    ASSERT_TRUE(OSFontRegistry::Lookup(FontFaceKey("Second Face", 0), entry));
    EXPECT_EQ(entry.faceIndex, 1);
    EXPECT_TRUE(OSFontRegistry::WasScanned(path));

    // The first registration of a key wins; an unknown index is replaced.
    OSFontRegistry::Register(FontFaceKey("First Face", 0), OSFontEntry{"/elsewhere", 3});
    ASSERT_TRUE(OSFontRegistry::Lookup(FontFaceKey("First Face", 0), entry));
    EXPECT_EQ(entry.path, path);
    OSFontRegistry::Register(FontFaceKey("Later", 0), OSFontEntry{"/a", -1});
    OSFontRegistry::Register(FontFaceKey("Later", 0), OSFontEntry{"/b", 2});
    ASSERT_TRUE(OSFontRegistry::Lookup(FontFaceKey("Later", 0), entry));
    EXPECT_EQ(entry.path, "/b");
}

TEST_F(FontFacesTest, InstalledFontNamesListRegistryKeys)
{
    Install(MakeStandardBoxFont("Box Sans"), false, false);
    Install(MakeStandardBoxFont("Box Sans"), true, true);
    Install(MakeStandardBoxFont("Alpha"), false, true);
    std::vector<std::string> names;
    GetOSFontNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha Italic", "Box Sans", "Box Sans Bold Italic"}));
}

TEST_F(FontFacesTest, InstalledFontNamesAfterDrawingListOnlyWhatWasSeen)
{
    Install(MakeStandardBoxFont("Box Sans"), false, false);
    Install(MakeStandardBoxFont("Alpha"), false, false);
    FontFaceCache cache;
    ASSERT_NE(cache.SelectFaceForCharacter({"Box Sans"}, m_NoFallbacks, 0, 'A'), nullptr);
    std::vector<std::string> names;
    GetOSFontNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"Box Sans"});
}

TEST_F(FontFacesTest, LineMetricsFromDesignUnits)
{
    Install(MakeStandardBoxFont("Box Sans"), false, false);
    FontFaceCache cache;
    float ascent = 0, lineHeight = 0;
    ASSERT_TRUE(cache.GetLineMetrics({"Nothing Here", "Box Sans"}, 16, m_NoFallbacks, ascent, lineHeight));
    EXPECT_FLOAT_EQ(ascent, 12.0f);
    EXPECT_FLOAT_EQ(lineHeight, 16.0f);
    EXPECT_FALSE(cache.GetLineMetrics({"Nothing Here"}, 16, m_NoFallbacks, ascent, lineHeight));
}

TEST_F(FontFacesTest, LoadingFacesFillsMissingLineMetrics)
{
    BoxFontDescription d = MakeStandardBoxFont("Box Sans");
    d.lineGap = 128;
    const std::vector<uint8_t> bytes = WriteBoxFont(d);
    {
        FontFaceCache cache;
        std::vector<std::string> names = {"Arial"};
        float ascent = 0.0f, lineSpacing = 0.1f;
        LoadFontFaces(cache, bytes.data(), bytes.size(), names, 32, m_NoFallbacks, ascent, lineSpacing);
        EXPECT_FLOAT_EQ(ascent, 24.0f);
        EXPECT_FLOAT_EQ(lineSpacing, 36.0f);
    }
    {
        // A stored ascent is kept.
        FontFaceCache cache;
        std::vector<std::string> names = {"Arial"};
        float ascent = 5.0f, lineSpacing = 7.0f;
        LoadFontFaces(cache, bytes.data(), bytes.size(), names, 32, m_NoFallbacks, ascent, lineSpacing);
        EXPECT_FLOAT_EQ(ascent, 5.0f);
        EXPECT_FLOAT_EQ(lineSpacing, 7.0f);
    }
    {
        // No embedded file: the names, then the fallback families, give the metrics.
        Install(MakeStandardBoxFont("Box Fallback"), false, false);
        m_Services.fallbackNames = {"Box Fallback"};
        FontFaceCache cache;
        std::vector<std::string> names = {"Nothing Here"};
        float ascent = 0.0f, lineSpacing = 0.1f;
        LoadFontFaces(cache, nullptr, 0, names, 16, m_NoFallbacks, ascent, lineSpacing);
        EXPECT_FLOAT_EQ(ascent, 12.0f);
        EXPECT_FLOAT_EQ(lineSpacing, 16.0f);
    }
}
