// Layer masks, ground heights over recorded ground, the cell grid, flat ranges and small helpers.
#include "Game/Text/GameGeometry.h"
#include "Tests/Support/GameScene/RecordingSceneServices.h"

#include <gtest/gtest.h>

using namespace Game;

TEST(GameGeometry, LayerMasksCellsRangesAndPages)
{
    EXPECT_EQ(GameUtil::BuildLayerMask({0, 31, 32, -1}, false), static_cast<int32_t>(0x80000001u));
    EXPECT_EQ(GameUtil::BuildLayerMask({0, 31, 32, -1}, true), static_cast<int32_t>(0x7FFFFFFEu));

    EXPECT_EQ(GameUtil::CellIdAt(10, 100), 103);
    EXPECT_EQ(GameUtil::CellIdAt(-10, 10), 1);
    EXPECT_EQ(GameUtil::CellIdAt(45, 0), 201);
    uint8_t column = 0, row = 0;
    GameUtil::SplitCellId(103, column, row);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 3);

    const ZorvoEngine::Vector3 a{0, 0, 0}, b{3, 50, 4};
    EXPECT_TRUE(GameUtil::IsWithinFlatRange(a, b, 5));
    EXPECT_TRUE(GameUtil::IsBeyondFlatRange(a, b, 5)); // exactly one range apart: both
    EXPECT_FALSE(GameUtil::IsBeyondFlatRange(a, b, 6));

    struct IndexCase
    {
        int32_t count;
        float position, size;
        int32_t index;
    };
    for (const IndexCase& c : {IndexCase{5, 75, 10, 4}, IndexCase{5, -3, 10, 0}, IndexCase{5, 25, 10, 2}})
        EXPECT_EQ(GameUtil::CellIndexAt(c.count, c.position, c.size), c.index) << c.position;
    EXPECT_EQ(GameUtil::CountPagesFrom(25, 0, 10), 4);  // ceil(2.5) - 0 + 1
    EXPECT_EQ(GameUtil::CountPagesFrom(25, 20, 10), 2); // 3 - 2 + 1
    EXPECT_EQ(GameUtil::CountPagesFrom(5, 90, 10), 0);  // never below 0
    EXPECT_EQ(GameUtil::CountPagesFrom(5, 0, 0), 0);    // no page size
    EXPECT_EQ(GameUtil::CeilInRange(1, 10, -1, 12.0f), 10);
    EXPECT_EQ(GameUtil::CeilInRange(1, 10, -1, 1.0f), -1);
    EXPECT_EQ(GameUtil::CeilInRange(1, 10, -1, 4.2f), 5);
    EXPECT_TRUE(GameUtil::InRange(3, 3, 3));
    EXPECT_FALSE(GameUtil::InRangeF(0, 2, 2.5f));
}

TEST(GameGeometry, GroundHeightsFromTheFourSides)
{
    RecordingGroundRays rays;
    // Around (10, y, 10) with radius 1: +z at height 2, -z at 5, -x at 3, +x no ground.
    rays.ground = {{10, 11, 2}, {10, 9, 5}, {9, 10, 3}};
    const ZorvoEngine::Vector3 point = GameUtil::GetGroundPoint({10, 99, 10}, 1);
    EXPECT_FLOAT_EQ(point.y, 5.1f);
    EXPECT_EQ(point.x, 10);
    ASSERT_EQ(rays.origins.size(), 4u);
    EXPECT_FLOAT_EQ(rays.origins[0].y, 1099.0f); // 1000 above the point
    EXPECT_EQ(rays.masks[0], 1 << 30);
    rays.ground.clear();
    EXPECT_EQ(GameUtil::GetGroundPoint({10, 99, 10}, 1).y, 0.0f);
    EXPECT_EQ(GameUtil::RaycastGroundAt({0, 0, 0}, 0, {0, 0, 0}), GameUtil::kNoHitHeight);

    // The first hit that is no trigger and carries the tag.
    rays.allHits = {{{1, 2, 3}, false, false}, {{4, 5, 6}, true, true}, {{7, 8, 9}, false, true}};
    const ZorvoEngine::Vector3 tagged = GameUtil::FindTaggedGroundPoint({1, 1, 1});
    EXPECT_EQ(tagged.x, 7);
    EXPECT_EQ(rays.origins.back().y, 30);
    rays.allHits.resize(2);
    EXPECT_EQ(GameUtil::FindTaggedGroundPoint({1, 1, 1}).y, 1); // none qualifies: unchanged
}
