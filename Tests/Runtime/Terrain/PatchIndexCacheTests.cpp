// The sixteen patch index lists: each covers the 16 x 16 quads exactly once with the interior's
// winding, uses only even vertices on a stitched edge, and survives the strip round trip.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/Terrain/PatchIndexCache.h"

namespace PatchIndexTesting
{
struct GridPoint
{
    double i, j;
};

GridPoint PointOf(uint32_t index)
{
    return {double(index / 17), double(index % 17)};
}

double SignedArea(GridPoint a, GridPoint b, GridPoint c)
{
    return ((b.i - a.i) * (c.j - a.j) - (b.j - a.j) * (c.i - a.i)) / 2;
}

bool Inside(GridPoint p, GridPoint a, GridPoint b, GridPoint c)
{
    const double d1 = SignedArea(p, a, b), d2 = SignedArea(p, b, c), d3 = SignedArea(p, c, a);
    return (d1 < 0 && d2 < 0 && d3 < 0) || (d1 > 0 && d2 > 0 && d3 > 0);
}

// Every probe point of the patch (none on a grid line or diagonal through vertices) lies in exactly
// one triangle, every triangle has the interior's (negative) winding, and areas sum to 256.
template<class Index>
void ExpectCoversPatchOnce(const std::vector<Index>& triangles, int mask)
{
    ASSERT_EQ(triangles.size() % 3, 0u);
    double area = 0;
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const double a = SignedArea(PointOf(triangles[t]), PointOf(triangles[t + 1]), PointOf(triangles[t + 2]));
        EXPECT_LT(a, 0) << "mask " << mask << " triangle " << t / 3;
        area -= a;
    }
    EXPECT_DOUBLE_EQ(area, 256) << "mask " << mask;
    for (double i = 0.13; i < 16; i += 0.25)
        for (double j = 0.07; j < 16; j += 0.25)
        {
            int hits = 0;
            for (size_t t = 0; t < triangles.size(); t += 3)
                hits += Inside({i, j}, PointOf(triangles[t]), PointOf(triangles[t + 1]), PointOf(triangles[t + 2]));
            ASSERT_EQ(hits, 1) << "mask " << mask << " at " << i << "," << j;
        }
}
} // namespace PatchIndexTesting

using namespace PatchIndexTesting;

TEST(PatchIndexCache, EveryMaskCoversThePatchOnceAndStitchesOnEvenVertices)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        dynamic_array<uint32_t> list(kMemTempAlloc);
        PatchIndexCache::BuildTriangleList(mask, list);
        const std::vector<uint32_t> triangles(list.begin(), list.end());
        ExpectCoversPatchOnce(triangles, mask);
        for (uint32_t index : triangles)
        {
            const int i = int(index / 17), j = int(index % 17);
            // A stitched edge's vertices: the other coordinate is even.
            const bool onStitchedX = ((mask & 1) == 0 && i == 0) || ((mask & 2) == 0 && i == 16);
            const bool onStitchedZ = ((mask & 4) == 0 && j == 16) || ((mask & 8) == 0 && j == 0);
            EXPECT_TRUE(!onStitchedX || j % 2 == 0) << "mask " << mask << " vertex " << i << "," << j;
            EXPECT_TRUE(!onStitchedZ || i % 2 == 0) << "mask " << mask << " vertex " << i << "," << j;
        }
    }
}

TEST(PatchIndexCache, PiecesOfTheReferenceMasks)
{
    struct Case
    {
        int mask;
        size_t triangles;
    };
    // 15: the 16 x 16 quads alone. 0: four edge strips of 18, four corners of 4, 14 x 14 quads.
    // 14: the -X strip, corners (0, 16) and (0, 0) of 3 each, 15 x 16 quads.
    for (const Case& c : {Case{15, 512}, Case{0, 4 * 18 + 4 * 4 + 14 * 14 * 2}, Case{14, 18 + 2 * 3 + 15 * 16 * 2}})
    {
        dynamic_array<uint32_t> list(kMemTempAlloc);
        PatchIndexCache::BuildTriangleList(c.mask, list);
        EXPECT_EQ(list.size(), 3 * c.triangles) << c.mask;
    }
    // Mask 14 starts with the -X strip exactly as drawn: (1, 2), (0, 2), (1, 3); ...
    dynamic_array<uint32_t> list(kMemTempAlloc);
    PatchIndexCache::BuildTriangleList(14, list);
    const uint32_t first[9] = {17 + 2, 2, 17 + 3, 2, 4, 17 + 3, 4, 17 + 4, 17 + 3};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(list[size_t(k)], first[k]) << k;
}

TEST(PatchIndexCache, CachedStripsTurnBackIntoTheSameCover)
{
    PatchIndexCache::Clear();
    for (int mask = 0; mask < 16; ++mask)
    {
        const PatchIndexList strip = PatchIndexCache::Get(mask);
        ASSERT_GT(strip.count, 0) << mask;
        EXPECT_EQ(PatchIndexCache::Get(mask + 16).indices, strip.indices); // one entry per mask & 15
        dynamic_array<uint16_t> list(kMemTempAlloc);
        StripToTriangleList16(strip.indices, strip.count, list);
        ExpectCoversPatchOnce(std::vector<uint16_t>(list.begin(), list.end()), mask);
    }
}
