#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Text/FontGlyphPacker.h"
#include "Tests/Support/LogCapture.h"

TEST(FontGlyphPackerTest, CellsFollowTheFontSize)
{
    FontGlyphPacker packer;
    packer.ResetForFontSize(16);
    EXPECT_EQ(packer.GetCellSize(), 128u); // four cells on 256 x 256
    EXPECT_EQ(NextPowerOfTwo(0), 1u);
    EXPECT_EQ(NextPowerOfTwo(129), 256u);
}

TEST(FontGlyphPackerTest, PlacesAtCornersWithSmallestSum)
{
    FontGlyphPacker packer;
    packer.ResetForFontSize(16);
    GlyphPackRect r;
    int u = -1, v = -1;
    ASSERT_TRUE(packer.Place(13, 15, r, u, v));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 0);
    // Free points (13, 0) and (0, 15): the smaller sum wins.
    ASSERT_TRUE(packer.Place(5, 5, r, u, v));
    EXPECT_EQ(r.x, 13);
    EXPECT_EQ(r.y, 0);
    // Next from the point after the chosen one: (0, 15) then slides cannot reach row 0.
    ASSERT_TRUE(packer.Place(5, 5, r, u, v));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 15);
}

TEST(FontGlyphPackerTest, SearchResumesAfterTheChosenPoint)
{
    FontGlyphPacker packer;
    packer.ResetForFontSize(16);
    GlyphPackRect r;
    int u, v;
    ASSERT_TRUE(packer.Place(10, 2, r, u, v));  // (0,0)
    ASSERT_TRUE(packer.Place(2, 10, r, u, v));  // (0,2)
    ASSERT_TRUE(packer.Place(4, 4, r, u, v));   // (10,0)
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 0);
    // The search goes on from the point after (10, 0), not from the first free point (2, 2).
    ASSERT_TRUE(packer.Place(3, 3, r, u, v));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 12);
}

TEST(FontGlyphPackerTest, FullCellsMoveOnThenFail)
{
    FontGlyphPacker packer;
    packer.ResetForFontSize(16); // 128-pixel cells, four of them
    GlyphPackRect r;
    int u, v;
    std::vector<std::pair<int, int>> corners;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(packer.Place(128, 128, r, u, v));
        corners.emplace_back(u, v);
    }
    EXPECT_EQ(corners, (std::vector<std::pair<int, int>>{{0, 0}, {128, 0}, {0, 128}, {128, 128}}));
    EXPECT_FALSE(packer.Place(1, 1, r, u, v));
    EXPECT_FALSE(packer.Place(200, 1, r, u, v));
}

TEST(FontGlyphPackerTest, AGlyphLargerThanEveryCellFailsWithoutWalkingTheCells)
{
    // Font size 0 gives one-pixel cells; on a 4096 x 4096 texture that is 16 million cells, each of
    // which used to be emptied in turn before the packer gave up on a two-pixel glyph.
    FontGlyphPacker packer;
    for (int i = 0; i < 8; ++i)
        packer.Grow(0);
    packer.ResetForFontSize(0);
    ASSERT_EQ(packer.GetTextureWidth(), 4096u);
    ASSERT_EQ(packer.GetTextureHeight(), 4096u);
    ASSERT_EQ(packer.GetCellSize(), 1u);
    GlyphPackRect r;
    int u = -1, v = -1;
    EXPECT_FALSE(packer.Place(2, 1, r, u, v));
    EXPECT_FALSE(packer.Place(1, 2, r, u, v));
    EXPECT_EQ(packer.GetCellIndex(), 0u);
    // A glyph that fits still goes into the current cell.
    ASSERT_TRUE(packer.Place(1, 1, r, u, v));
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 0);
}

TEST(FontGlyphPackerTest, GrowthAndMaximum)
{
    FontGlyphPacker packer;
    packer.ResetForFontSize(16);
    packer.Grow(100); // equal sides: the height doubles; cells for 400-pixel glyphs, at most the width
    EXPECT_EQ(packer.GetTextureWidth(), 256u);
    EXPECT_EQ(packer.GetTextureHeight(), 512u);
    EXPECT_EQ(packer.GetCellSize(), 256u);
    packer.Grow(0);
    EXPECT_EQ(packer.GetTextureWidth(), 512u);
    for (int i = 0; i < 6; ++i)
        packer.Grow(0);
    EXPECT_EQ(packer.GetTextureWidth(), 4096u);
    EXPECT_EQ(packer.GetTextureHeight(), 4096u);
    EXPECT_TRUE(packer.ClampToMaximum(8192, "Test"));
    packer.Grow(0);
    LogCapture log;
    EXPECT_FALSE(packer.ClampToMaximum(8192, "Test"));
    EXPECT_TRUE(log.Contains("Failed to update dynamic font (Test) texture; all the needed characters do not fit "
                             "onto a single texture (max size 4096). Try using less text or a smaller font size."));
    EXPECT_EQ(packer.GetTextureHeight(), 4096u);
}

TEST(FontGlyphPackerTest, WideGlyphsAreRotated)
{
    uint8_t src[10 * 20];
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 20; ++i)
            src[j * 20 + i] = uint8_t(j * 20 + i);
    dynamic_array<uint8_t> dst(kMemFont);
    int w = 0, h = 0;
    EXPECT_TRUE(OrientGlyphBitmap(src, 20, 10, 20, dst, w, h));
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(dst[19 * 10 + 9], src[0]);          // row 0, column 0 -> row 19, column 9
    EXPECT_EQ(dst[0 * 10 + 0], src[9 * 20 + 19]); // last pixel -> first

    // Tall glyphs with wide rows are packed tightly.
    uint8_t tall[3 * 8] = {};
    tall[1 * 8 + 2] = 7;
    EXPECT_FALSE(OrientGlyphBitmap(tall, 3, 3, 8, dst, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(dst[1 * 3 + 2], 7);
    // A pitch shorter than the row is refused.
    EXPECT_FALSE(OrientGlyphBitmap(tall, 3, 3, 2, dst, w, h));
    EXPECT_EQ(w, 0);
    EXPECT_TRUE(dst.empty());
}

TEST(FontGlyphPackerTest, PlacedGlyphsNeverOverlapAndStayInTheTexture)
{
    FontGlyphPacker packer;
    packer.ResetForFontSize(16);
    std::vector<GlyphPackRect> placed;
    uint32_t seed = 12345;
    for (int i = 0; i < 2000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const int w = 1 + int((seed >> 8) % 24), h = 1 + int((seed >> 16) % 24);
        GlyphPackRect r;
        int u, v;
        if (!packer.Place(w, h, r, u, v))
            break;
        placed.push_back(GlyphPackRect{u, v, w, h});
    }
    ASSERT_GT(placed.size(), 100u);
    for (size_t a = 0; a < placed.size(); ++a)
    {
        const GlyphPackRect& p = placed[a];
        ASSERT_GE(p.x, 0);
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.x + p.width, 256);
        ASSERT_LE(p.y + p.height, 256);
        for (size_t b = a + 1; b < placed.size(); ++b)
        {
            const GlyphPackRect& q = placed[b];
            const bool overlap = p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height &&
                                 q.y < p.y + p.height;
            ASSERT_FALSE(overlap) << a << " and " << b;
        }
    }
}

// One large cell filled with thousands of glyphs, zero-sized ones among them: the packer's fit test
// (which looks only at nearby glyphs) answers as a test against every placed glyph does, and the
// placed glyphs never overlap.
TEST(FontGlyphPackerTest, ALargeCellWithThousandsOfGlyphsAgreesWithTheFullFitTest)
{
    FontGlyphPacker packer;
    for (int i = 0; i < 8; ++i)
        packer.Grow(300);
    ASSERT_EQ(packer.GetTextureWidth(), 4096u);
    packer.ResetForFontSize(300);
    ASSERT_EQ(packer.GetCellSize(), 4096u);
    std::vector<GlyphPackRect> placed;
    uint32_t seed = 777;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 6000; ++i)
    {
        const int w = int((next() >> 8) % 41), h = int((next() >> 8) % 41);
        GlyphPackRect r;
        int u, v;
        ASSERT_TRUE(packer.Place(w, h, r, u, v));
        placed.push_back(r);
    }
    auto overlaps = [](const GlyphPackRect& p, const GlyphPackRect& q) {
        return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
    };
    for (size_t a = 0; a < placed.size(); ++a)
        for (size_t b = a + 1; b < placed.size(); ++b)
            ASSERT_FALSE(overlaps(placed[a], placed[b])) << a << " and " << b;
    for (int i = 0; i < 5000; ++i)
    {
        const GlyphPackRect q{int(next() >> 8) % 4200 - 50, int(next() >> 8) % 4200 - 50, int((next() >> 8) % 80),
                              int((next() >> 8) % 80)};
        bool fits = q.x >= 0 && q.y >= 0 && q.x + q.width <= 4096 && q.y + q.height <= 4096;
        for (size_t a = 0; fits && a < placed.size(); ++a)
            fits = !overlaps(q, placed[a]);
        ASSERT_EQ(packer.RectFitsInCell(q), fits) << q.x << "," << q.y << " " << q.width << "x" << q.height;
    }
}
