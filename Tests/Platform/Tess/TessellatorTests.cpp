#include <gtest/gtest.h>

#include <cmath>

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
    EXPECT_FALSE(tess.Tessellate(Tess::kWindingNonZero, 4, 2));
}
