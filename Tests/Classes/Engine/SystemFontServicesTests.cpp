#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Classes/Engine/SystemFontServices.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontServices.h"

class SystemFontServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetFontServices();
        InstallSystemFontServices();
        InitializeFontClass();
    }
    void TearDown() override
    {
        CleanupFontClass();
        SetFontServices(m_Previous);
    }
    FontServices* m_Previous = nullptr;
    FontFaceCacheList m_NoFallbacks{kMemFont};
};

TEST_F(SystemFontServicesTest, AliasTable)
{
    EXPECT_STREQ(GetSystemFontAlias("arial"), "Liberation Sans");
    EXPECT_STREQ(GetSystemFontAlias("Heiti SC"), "Droid Sans Fallback");
    EXPECT_STREQ(GetSystemFontAlias(".Sukhumvit Set UI"), "Loma");
    EXPECT_EQ(GetSystemFontAlias("Comic Sans"), nullptr);
}

// Uses the fonts installed by the set-up script.
TEST_F(SystemFontServicesTest, GameFamiliesReachInstalledFonts)
{
    FontFaceCache cache;
    FT_Face latin = cache.SelectFaceForCharacter({"Arial"}, m_NoFallbacks, 0, 'A');
    ASSERT_NE(latin, nullptr);
    EXPECT_STREQ(latin->family_name, "Liberation Sans");

    FT_Face chinese = cache.SelectFaceForCharacter({"Arial"}, m_NoFallbacks, 0, 0x4E2D);
    ASSERT_NE(chinese, nullptr);
    EXPECT_STREQ(chinese->family_name, "Droid Sans Fallback");

    FT_Face thai = cache.SelectFaceForCharacter({"Arial"}, m_NoFallbacks, 0, 0x0E01);
    ASSERT_NE(thai, nullptr);
    EXPECT_NE(FT_Get_Char_Index(thai, 0x0E01), 0u);

    // An emoji of a player's text is drawn by a face that has it, not as the missing glyph's box.
    for (uint32_t emoji : {0x1F600u, 0x1F44Du, 0x2764u})
    {
        FT_Face face = cache.SelectFaceForCharacter({"Arial"}, m_NoFallbacks, 0, emoji);
        ASSERT_NE(face, nullptr) << std::hex << emoji;
        EXPECT_NE(FT_Get_Char_Index(face, emoji), 0u) << std::hex << emoji;
    }

    FT_Face bold = cache.SelectFaceForCharacter({"Arial Bold"}, m_NoFallbacks, 0, 'A');
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->style_flags & FT_STYLE_FLAG_BOLD);
}
