#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Textures/AtlasPacking.h"

namespace
{
AtlasSource Source(int w, int h, TextureFormat format = kTexFormatARGB32, bool mips = false)
{
    AtlasSource s;
    s.width = w;
    s.height = h;
    s.format = format;
    s.hasMipMaps = mips;
    return s;
}

std::vector<float> Rect(const AtlasPlacement& p) { return {p.rect[0], p.rect[1], p.rect[2], p.rect[3]}; }
} // namespace

TEST(AtlasPackingTest, TwoSquaresShareAWideAtlas)
{
    AtlasLayout layout;
    ASSERT_TRUE(PackAtlasLayout({Source(64, 64), Source(64, 64)}, 2048, 0, layout));
    EXPECT_EQ(layout.width, 128);
    EXPECT_EQ(layout.height, 64);
    EXPECT_EQ(Rect(layout.placements[0]), (std::vector<float>{0, 0, 0.5f, 1}));
    EXPECT_EQ(Rect(layout.placements[1]), (std::vector<float>{0.5f, 0, 0.5f, 1}));
    EXPECT_EQ(ChooseAtlasFormat(layout, true, true), kTexFormatARGB32);
}

TEST(AtlasPackingTest, LargestFirstAndGrowth)
{
    AtlasLayout layout;
    ASSERT_TRUE(PackAtlasLayout({Source(16, 16), Source(64, 32), Source(32, 32)}, 2048, 0, layout));
    EXPECT_EQ(layout.order, (std::vector<int>{1, 2, 0}));
    // No two placements overlap and all lie inside the atlas.
    for (size_t i = 0; i < 3; ++i)
    {
        const AtlasPlacement& a = layout.placements[i];
        EXPECT_LE(a.x + a.width, layout.width);
        EXPECT_LE(a.y + a.height, layout.height);
        for (size_t j = i + 1; j < 3; ++j)
        {
            const AtlasPlacement& b = layout.placements[j];
            EXPECT_TRUE(a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y) << i << " " << j;
        }
    }
}

TEST(AtlasPackingTest, OversizedSourcesAreHalvedOrShrunk)
{
    AtlasLayout layout;
    // Only the dimension above the maximum is halved.
    ASSERT_TRUE(PackAtlasLayout({Source(4096, 64)}, 1024, 0, layout));
    EXPECT_EQ(layout.placements[0].width, 1024);
    EXPECT_EQ(layout.placements[0].height, 64);
    EXPECT_LE(layout.width, 1024);

    // Three 8 x 8 sources in at most 8 x 8 (a maximum below 8 counts as 8): shrunk twice by 3/4.
    ASSERT_TRUE(PackAtlasLayout({Source(8, 8), Source(8, 8), Source(8, 8)}, 2, 0, layout));
    EXPECT_EQ(layout.width, 8);
    EXPECT_EQ(layout.height, 8);
    for (const AtlasPlacement& p : layout.placements)
    {
        EXPECT_EQ(p.width, 4);
        EXPECT_EQ(p.height, 4);
    }

    // Five 8 x 8 sources can never share an 8 x 8 atlas once they stop shrinking at 4.
    EXPECT_FALSE(PackAtlasLayout({Source(8, 8), Source(8, 8), Source(8, 8), Source(8, 8), Source(8, 8)}, 8, 0, layout));
}

TEST(AtlasPackingTest, BlockFormatsPlaceOnBlockBoundaries)
{
    AtlasLayout layout;
    ASSERT_TRUE(PackAtlasLayout({Source(8, 8, kTexFormatDXT1), Source(6, 6, kTexFormatDXT1), Source(6, 2, kTexFormatDXT1)}, 64, 0, layout));
    EXPECT_EQ(layout.blockCopyMode, 1);
    EXPECT_EQ(ChooseAtlasFormat(layout, false, false), kTexFormatDXT1);
    for (const AtlasPlacement& p : layout.placements)
    {
        EXPECT_EQ(p.x % 4, 0);
        EXPECT_EQ(p.y % 4, 0);
    }
    ASSERT_TRUE(PackAtlasLayout({Source(8, 8, kTexFormatDXT1), Source(8, 8, kTexFormatDXT5)}, 64, 0, layout));
    EXPECT_EQ(layout.blockCopyMode, 2);
    EXPECT_EQ(ChooseAtlasFormat(layout, false, false), kTexFormatDXT5);
    // Mixed mip levels, or a reduced source, turn block copying off.
    ASSERT_TRUE(PackAtlasLayout({Source(8, 8, kTexFormatDXT1, true), Source(8, 8, kTexFormatDXT1, false)}, 64, 0, layout));
    EXPECT_EQ(layout.blockCopyMode, 0);
    ASSERT_TRUE(PackAtlasLayout({Source(128, 8, kTexFormatDXT1)}, 64, 0, layout));
    EXPECT_EQ(layout.blockCopyMode, 0);

    ASSERT_TRUE(PackAtlasLayout({Source(8, 8, kTexFormatARGB4444), Source(8, 8, kTexFormatRGBA4444)}, 64, 0, layout));
    EXPECT_EQ(ChooseAtlasFormat(layout, true, true), kTexFormatARGB4444);
    EXPECT_EQ(ChooseAtlasFormat(layout, false, true), kTexFormatRGBA4444);
    EXPECT_EQ(ChooseAtlasFormat(layout, false, false), kTexFormatARGB32);
}

TEST(AtlasPackingTest, PaddingKeepsSourcesApart)
{
    AtlasLayout layout;
    ASSERT_TRUE(PackAtlasLayout({Source(30, 30), Source(30, 30)}, 256, 2, layout));
    const AtlasPlacement& a = layout.placements[0];
    const AtlasPlacement& b = layout.placements[1];
    const bool apartX = a.x + a.width + 2 <= b.x || b.x + b.width + 2 <= a.x;
    const bool apartY = a.y + a.height + 2 <= b.y || b.y + b.height + 2 <= a.y;
    EXPECT_TRUE(apartX || apartY);
}
