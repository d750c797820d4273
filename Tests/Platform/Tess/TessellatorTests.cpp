#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/Tess/Tessellator.h"

namespace
{
float TriangleArea(const float* v, const int* tri)
{
    const float* a = v + 2 * tri[0];
    const float* b = v + 2 * tri[1];
    const float* c = v + 2 * tri[2];
    return 0.5f * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

float TotalArea(const Tess::Tessellator& tess)
{
    float area = 0.0f;
    for (int t = 0; t < tess.GetElementCount(); ++t)
        area += std::fabs(TriangleArea(tess.GetVertices(), tess.GetElements() + 3 * t));
    return area;
}
}

TEST(TessellatorTest, SquareWithAHoleUnderTheNonZeroRule)
{
    // Outer square counter-clockwise, inner square clockwise; stride skips a padding float.
    const float outer[4][3] = {{0, 0, 9}, {4, 0, 9}, {4, 4, 9}, {0, 4, 9}};
    const float inner[4][3] = {{1, 1, 9}, {1, 3, 9}, {3, 3, 9}, {3, 1, 9}};
    Tess::Tessellator tess;
    tess.AddContour(2, outer, sizeof(outer[0]), 4);
    tess.AddContour(2, inner, sizeof(inner[0]), 4);
    ASSERT_TRUE(tess.Tessellate(Tess::kWindingNonZero, 3, 2));
    EXPECT_EQ(8, tess.GetElementCount());
    EXPECT_EQ(8, tess.GetVertexCount());
    EXPECT_FLOAT_EQ(12.0f, TotalArea(tess));
}

TEST(TessellatorTest, SelfIntersectingContourGetsNewVertices)
{
    // A bow tie: the crossing becomes a vertex of its own.
    const float bowTie[4][2] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    Tess::Tessellator tess;
    tess.AddContour(2, bowTie, sizeof(bowTie[0]), 4);
    ASSERT_TRUE(tess.Tessellate(Tess::kWindingNonZero, 3, 2));
    EXPECT_EQ(2, tess.GetElementCount());
    EXPECT_EQ(5, tess.GetVertexCount());
    EXPECT_FLOAT_EQ(2.0f, TotalArea(tess));
}

TEST(TessellatorTest, NothingToTessellate)
{
    Tess::Tessellator tess;
    ASSERT_TRUE(tess.Tessellate(Tess::kWindingNonZero, 3, 2));
    EXPECT_EQ(0, tess.GetElementCount());
    EXPECT_FALSE(tess.Tessellate(Tess::kWindingNonZero, 2, 2));
}

namespace
{
struct PolygonCase
{
    const char* name;
    std::vector<std::vector<float>> contours; // x, y pairs
    int polySize;
    float area;
    int maxPolygons; // the merge must do at least this well
};

// Checks every output polygon: padded with kUndef after its vertices, at least 3 and at most
// polySize vertices, counter-clockwise and strictly convex; returns the total area.
float CheckConvexPolygons(const Tess::Tessellator& tess, int polySize)
{
    const float* v = tess.GetVertices();
    float total = 0.0f;
    for (int p = 0; p < tess.GetElementCount(); ++p)
    {
        const int* poly = tess.GetElements() + p * polySize;
        int n = 0;
        while (n < polySize && poly[n] != Tess::Tessellator::kUndef)
            ++n;
        for (int k = n; k < polySize; ++k)
            EXPECT_EQ(poly[k], Tess::Tessellator::kUndef);
        EXPECT_GE(n, 3);
        for (int k = 0; k < n; ++k)
        {
            const float* a = v + 2 * poly[k];
            const float* b = v + 2 * poly[(k + 1) % n];
            const float* c = v + 2 * poly[(k + 2) % n];
            EXPECT_GT((b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]), 0.0f)
                << "polygon " << p << " corner " << k;
            total += 0.5f * (a[0] * b[1] - b[0] * a[1]);
        }
    }
    return total;
}
} // namespace

TEST(TessellatorTest, PolygonModeMergesIntoConvexPieces)
{
    const PolygonCase cases[] = {
        {"square", {{0, 0, 4, 0, 4, 4, 0, 4}}, 8, 16.0f, 1},
        {"octagon in quads",
         {{2, 0, 4, 0, 6, 2, 6, 4, 4, 6, 2, 6, 0, 4, 0, 2}}, 4, 28.0f, 3},
        {"L shape", {{0, 0, 4, 0, 4, 1, 1, 1, 1, 4, 0, 4}}, 8, 7.0f, 2},
        // Odd rule: the inner square is a hole whichever way it winds.
        {"square with a hole", {{0, 0, 4, 0, 4, 4, 0, 4}, {1, 1, 3, 1, 3, 3, 1, 3}}, 8, 12.0f, 4},
        // Nested three deep: the innermost square is filled again.
        {"island in a hole",
         {{0, 0, 6, 0, 6, 6, 0, 6}, {1, 1, 5, 1, 5, 5, 1, 5}, {2, 2, 4, 2, 4, 4, 2, 4}}, 8, 24.0f, 5},
        {"bow tie", {{0, 0, 2, 2, 2, 0, 0, 2}}, 8, 2.0f, 2},
    };
    for (const PolygonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tess::Tessellator tess;
        for (const std::vector<float>& contour : c.contours)
            tess.AddContour(2, contour.data(), 2 * sizeof(float), (int)contour.size() / 2);
        ASSERT_TRUE(tess.Tessellate(Tess::kWindingOdd, c.polySize, 2));
        EXPECT_NEAR(CheckConvexPolygons(tess, c.polySize), c.area, 1e-4f);
        EXPECT_LE(tess.GetElementCount(), c.maxPolygons);
        EXPECT_GE(tess.GetElementCount(), 1);
    }
}
