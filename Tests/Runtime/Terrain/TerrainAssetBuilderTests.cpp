// The terrain tool's heightmaps: repeatable per seed, with patch errors that bound each patch's own
// geometric error and never fall below a child's, and ranges that hold every sample.
#include <gtest/gtest.h>

#include <algorithm>

#include "Tools/TerrainData/TerrainAssetBuilder.h"

TEST(TerrainAssetBuilder, PatchErrorsAndRangesFollowTheSelectionRule)
{
    const TerrainHeightData a = BuildTerrainHeights(7, 3), b = BuildTerrainHeights(7, 3), c = BuildTerrainHeights(8, 3);
    ASSERT_EQ(a.side, 129);
    EXPECT_EQ(a.samples, b.samples) << "the same seed gives the same terrain";
    EXPECT_NE(a.samples, c.samples);
    ASSERT_EQ(a.errors.size(), size_t(64 + 16 + 4 + 1));
    ASSERT_EQ(a.ranges.size(), a.errors.size() * 2);

    size_t first = 0;
    for (int level = 0; level <= 3; ++level)
    {
        const int patches = 1 << (3 - level), span = 16 << level;
        const size_t childFirst = first - size_t(patches * 2) * size_t(patches * 2);
        for (int py = 0; py < patches; ++py)
            for (int px = 0; px < patches; ++px)
            {
                const size_t i = first + size_t(px + py * patches);
                const float error = a.errors[i];
                if (level == 0)
                    EXPECT_EQ(error, 0.0f) << "full resolution";
                else
                {
                    EXPECT_GE(error, PatchGeometricError(a, px, py, level));
                    for (int k = 0; k < 4; ++k)
                    {
                        const size_t child = childFirst + size_t(px * 2 + (k & 1)) + size_t(py * 2 + (k >> 1)) * size_t(patches * 2);
                        EXPECT_GE(error, a.errors[child]) << level << " " << px << " " << py;
                    }
                }
                for (int x = px * span; x <= (px + 1) * span; x += 4)
                    for (int y = py * span; y <= (py + 1) * span; y += 4)
                    {
                        const float h = float(a.samples[size_t(y) + size_t(x) * size_t(a.side)]) / 32766.0f;
                        EXPECT_GE(h, a.ranges[2 * i]);
                        EXPECT_LE(h, a.ranges[2 * i + 1]);
                    }
            }
        first += size_t(patches) * size_t(patches);
    }
    EXPECT_GT(a.errors.back(), 0.0f) << "the hills are not flat";
}
