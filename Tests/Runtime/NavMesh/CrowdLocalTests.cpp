#include "Runtime/NavMesh/ObstacleAvoidance.h"
#include "Runtime/NavMesh/ProximityGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

TEST(ProximityGrid, ItemsAppearOncePerQueryAndFarQueriesFindNothing)
{
    ProximityGrid grid;
    ASSERT_TRUE(grid.init(64));
    grid.clear(1.0f, 1.0f);
    grid.addItem(7, 0.2f, 0.2f, 4.8f, 3.9f); // spans 5 × 4 cells
    grid.addItem(3, 10.5f, 10.5f, 10.6f, 10.6f);
    grid.addItem(5, -2.5f, 1.5f, -2.4f, 1.6f);
    EXPECT_EQ(22, grid.getItemCount());

    uint16_t ids[16];
    int n = grid.queryItems(-5, -5, 20, 20, ids, 16);
    std::vector<uint16_t> found(ids, ids + n);
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<uint16_t>{3, 5, 7}), found);
    // A wide output buffer (deduplicated by scanning instead of the small set) gives the same ids
    // in the same order.
    uint16_t wide[200];
    ASSERT_EQ(n, grid.queryItems(-5, -5, 20, 20, wide, 200));
    EXPECT_TRUE(std::equal(ids, ids + n, wide));

    // A single cell.
    n = grid.queryItems(2.5f, 2.5f, 2.6f, 2.6f, ids, 16);
    ASSERT_EQ(1, n);
    EXPECT_EQ(7, ids[0]);
    // Entirely outside everything inserted.
    EXPECT_EQ(0, grid.queryItems(100, 100, 110, 110, ids, 16));
    // The spiral visits the centre first: the nearest item comes first and a cut keeps it.
    n = grid.queryItems(8, 8, 13, 13, ids, 1);
    ASSERT_EQ(1, n);
    EXPECT_EQ(3, ids[0]);
}

TEST(ProximityGrid, FullPoolsAndHugeRangesStayBounded)
{
    ProximityGrid grid;
    ASSERT_TRUE(grid.init(8));
    grid.clear(0.5f, 0.5f);
    grid.addItem(1, 0, 0, 100, 100); // far more cells than the pool holds: the rest is not entered
    EXPECT_EQ(8, grid.getItemCount());
    // An item at the edge of the 16-bit cell range and a query over everything.
    grid.clear(0.001f, 0.001f);
    grid.addItem(2, -1e9f, -1e9f, -1e9f, -1e9f);
    grid.addItem(4, 1e9f, 1e9f, 1e9f, 1e9f);
    uint16_t ids[4];
    const int n = grid.queryItems(-1e9f, -1e9f, 1e9f, 1e9f, ids, 4);
    EXPECT_EQ(2, n);
}

// Cells are the floors of the coordinates over the cell size: a point just below a cell border
// (negative ones too) lies in the cell below it, and the 16-bit range clamps at its ends.
TEST(ProximityGrid, ItemsFallInTheCellsBelowTheirCoordinates)
{
    struct Case
    {
        float at;      // item and query point, x = z
        float outside; // a point of the next cell up
    };
    const Case cases[] = {{-0.5f, 0.25f}, {-1.0f, 0.0f}, {-0.0001f, 0.0f}, {2.999f, 3.0f}, {-32766.5f, -32765.5f}, {32767.5f, 40000.0f}};
    for (const Case& c : cases)
    {
        ProximityGrid grid;
        ASSERT_TRUE(grid.init(8));
        grid.clear(1.0f, 1.0f);
        grid.addItem(1, c.at, c.at, c.at, c.at);
        uint16_t ids[4];
        EXPECT_EQ(1, grid.queryItems(c.at, c.at, c.at, c.at, ids, 4)) << c.at;
        if (c.at < 32767.0f)
            EXPECT_EQ(0, grid.queryItems(c.outside, c.outside, c.outside, c.outside, ids, 4)) << c.at;
        else
            EXPECT_EQ(1, grid.queryItems(c.outside, c.outside, c.outside, c.outside, ids, 4)) << c.at; // both clamp
    }
}

// The order of a query, worked out the long way: step round the spiral cell by cell over the odd
// square of the range's longer side from its middle, and in each cell inside the range take the
// items over it last added first, each id once, until the output is full.
TEST(ProximityGrid, QueriesTakeTheCellsInSpiralOrder)
{
    struct Item
    {
        uint16_t id;
        int x0, z0, x1, z1;
    };
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 30; ++round)
    {
        ProximityGrid grid;
        ASSERT_TRUE(grid.init(4096));
        grid.clear(1.0f, 1.0f);
        std::vector<Item> items;
        for (int i = 0; i < 120; ++i)
        {
            const int x0 = int(next() % 30) - 15, z0 = int(next() % 30) - 15;
            const Item item{uint16_t(next() % 90), x0, z0, x0 + int(next() % 3), z0 + int(next() % 3)};
            items.push_back(item);
            grid.addItem(item.id, float(item.x0) + 0.5f, float(item.z0) + 0.5f, float(item.x1) + 0.5f, float(item.z1) + 0.5f);
        }
        if (round % 2)
            grid.finishItems();
        ProximityGrid::QueryMarks marks;
        for (int q = 0; q < 20; ++q)
        {
            // Ranges, some of one cell, clipped to the items' bounds as a query is.
            const int rx0 = int(next() % 20) - 10, rz0 = int(next() % 20) - 10;
            const int rx1 = rx0 + int(next() % 9), rz1 = rz0 + (q % 5 == 0 ? 0 : int(next() % 12));
            int bx0 = items[0].x0, bz0 = items[0].z0, bx1 = items[0].x1, bz1 = items[0].z1;
            for (const Item& item : items)
            {
                bx0 = std::min(bx0, item.x0);
                bz0 = std::min(bz0, item.z0);
                bx1 = std::max(bx1, item.x1);
                bz1 = std::max(bz1, item.z1);
            }
            const int ix0 = std::max(rx0, bx0), iz0 = std::max(rz0, bz0);
            const int ix1 = std::min(rx1, bx1), iz1 = std::min(rz1, bz1);
            const int maxIds = 1 + int(next() % 40);
            std::vector<uint16_t> expected;
            const int cx = (ix0 + ix1) / 2, cz = (iz0 + iz1) / 2;
            const int side = std::max((ix1 - ix0 + 1) | 1, (iz1 - iz0 + 1) | 1);
            int x = 0, z = 0, dx = 0, dz = -1;
            for (int step = 0; step < side * side && int(expected.size()) < maxIds; ++step)
            {
                const int px = cx + x, pz = cz + z;
                if (px >= ix0 && px <= ix1 && pz >= iz0 && pz <= iz1)
                    for (auto it = items.rbegin(); it != items.rend() && int(expected.size()) < maxIds; ++it)
                        if (px >= it->x0 && px <= it->x1 && pz >= it->z0 && pz <= it->z1 &&
                            ((ix0 == ix1 && iz0 == iz1) || std::find(expected.begin(), expected.end(), it->id) == expected.end()))
                            expected.push_back(it->id);
                if (x == z || (x < 0 && x == -z) || (x > 0 && x == 1 - z))
                {
                    const int t = dx;
                    dx = -dz;
                    dz = t;
                }
                x += dx;
                z += dz;
            }
            uint16_t got[64];
            const float r[4] = {float(rx0) + 0.5f, float(rz0) + 0.5f, float(rx1) + 0.5f, float(rz1) + 0.5f};
            for (ProximityGrid::QueryMarks* m : {(ProximityGrid::QueryMarks*)nullptr, &marks})
            {
                const int n = grid.queryItems(r[0], r[1], r[2], r[3], got, maxIds, m);
                EXPECT_EQ(expected, std::vector<uint16_t>(got, got + n)) << "round " << round << " query " << q;
            }
        }
    }
}

namespace
{
// The same sequence of layouts on every platform.
struct GridRandom
{
    uint32_t seed;
    uint32_t operator()()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
};
} // namespace

// A finished grid reads its cells from one table; with or without it, and with or without a
// query's marks, every query gives the same ids in the same order as the bucket chains do.
TEST(ProximityGrid, FinishedGridsAnswerAsTheChainsDo)
{
    GridRandom next{99};
    ProximityGrid chains, table;
    ProximityGrid::QueryMarks marks;
    for (int round = 0; round < 40; ++round)
    {
        // Crowded and sparse layouts, items over several cells, pools that fill up, and an id of
        // 0xFFFF (the small set cannot hold it).
        const int items = 20 + int(next() % 300);
        const int capacity = round % 5 == 4 ? items : 8 * items;
        ASSERT_TRUE(chains.init(capacity));
        ASSERT_TRUE(table.init(capacity));
        const float cell = 0.5f + float(next() % 8) / 4.0f;
        chains.clear(cell, cell);
        table.clear(cell, cell, round % 2 == 0); // chains made only when the table is refused
        const float spread = round % 3 == 0 ? 10.0f : 60.0f;
        for (int i = 0; i < items; ++i)
        {
            const float x = float(next() % 10000) / 10000.0f * spread - spread / 2;
            const float z = float(next() % 10000) / 10000.0f * spread - spread / 2;
            const float hx = float(next() % 100) / 40.0f, hz = float(next() % 100) / 40.0f;
            const uint16_t id = i == 7 ? uint16_t(0xffff) : uint16_t(next() % 512);
            chains.addItem(id, x - hx, z - hz, x + hx, z + hz);
            table.addItem(id, x - hx, z - hz, x + hx, z + hz);
        }
        table.finishItems();
        for (int q = 0; q < 50; ++q)
        {
            if (q == 40)
            {
                // An item added to a finished grid: both read the chains again.
                chains.addItem(3, -1.0f, -1.0f, 1.0f, 1.0f);
                table.addItem(3, -1.0f, -1.0f, 1.0f, 1.0f);
            }
            const float x = float(next() % 1000) / 1000.0f * spread - spread / 2;
            const float z = float(next() % 1000) / 1000.0f * spread - spread / 2;
            const float range = q % 10 == 0 ? 0.01f : float(next() % 100) / 10.0f;
            const int maxIds = q % 4 == 0 ? 200 : 1 + int(next() % 64);
            uint16_t expected[200], got[200], marked[200];
            const int n = chains.queryItems(x - range, z - range, x + range, z + range, expected, maxIds);
            ASSERT_EQ(n, table.queryItems(x - range, z - range, x + range, z + range, got, maxIds)) << round << " " << q;
            ASSERT_TRUE(std::equal(expected, expected + n, got)) << round << " " << q;
            ASSERT_EQ(n, table.queryItems(x - range, z - range, x + range, z + range, marked, maxIds, &marks)) << round << " " << q;
            ASSERT_TRUE(std::equal(expected, expected + n, marked)) << round << " " << q;
        }
    }
}

// Items added together (the crowd's way) make the grid that adding them one by one and finishing
// makes: the same ids in the same order for every query, also where the pool fills up, the table
// would be too large, a box is NaN or inside out, or the grid keeps its chains.
TEST(ProximityGrid, ItemsAddedTogetherMakeTheGridOfItemsAddedOneByOne)
{
    GridRandom next{7};
    ProximityGrid single, together;
    ProximityGrid::QueryMarks singleMarks, togetherMarks;
    for (int round = 0; round < 48; ++round)
    {
        const int items = 1 + int(next() % 300);
        const int capacity = round % 6 == 5 ? items : 8 * items;
        ASSERT_TRUE(single.init(capacity));
        ASSERT_TRUE(together.init(capacity));
        const float cell = 0.5f + float(next() % 8) / 4.0f;
        const bool defer = round % 8 != 7;
        single.clear(cell, cell, defer);
        together.clear(cell, cell, defer);
        const float spread = round % 4 == 0 ? 10.0f : (round % 4 == 1 ? 60.0f : (round % 4 == 2 ? 4000.0f : 120.0f));
        std::vector<float> boxes;
        for (int i = 0; i < items; ++i)
        {
            const float x = float(next() % 10000) / 10000.0f * spread - spread / 2;
            const float z = float(next() % 10000) / 10000.0f * spread - spread / 2;
            const float hx = float(next() % 100) / 40.0f, hz = float(next() % 100) / 40.0f;
            float box[4] = {x - hx, z - hz, x + hx, z + hz};
            if (i % 37 == 5)
                box[2] = box[0] - 2; // inside out: no cells
            if (i % 53 == 9)
                box[1] = std::nanf("");
            boxes.insert(boxes.end(), box, box + 4);
            single.addItem(uint16_t(i), box[0], box[1], box[2], box[3]);
        }
        single.finishItems();
        together.addItemsAndFinish(boxes.data(), items);
        ASSERT_EQ(single.getItemCount(), together.getItemCount()) << round;
        for (int q = 0; q < 40; ++q)
        {
            const float x = float(next() % 1000) / 1000.0f * spread - spread / 2;
            const float z = float(next() % 1000) / 1000.0f * spread - spread / 2;
            // Now and then a range over more cells than a query walks: it reads the pool itself.
            const float range = q % 10 == 0 ? 0.01f : (q % 10 == 1 ? 100.0f : float(next() % 100) / 10.0f);
            const int maxIds = q % 4 == 0 ? 200 : 1 + int(next() % 64);
            uint16_t expected[200], got[200];
            for (bool marked : {false, true})
            {
                const int n = single.queryItems(x - range, z - range, x + range, z + range, expected, maxIds, marked ? &singleMarks : nullptr);
                ASSERT_EQ(n, together.queryItems(x - range, z - range, x + range, z + range, got, maxIds, marked ? &togetherMarks : nullptr))
                    << round << " " << q;
                ASSERT_TRUE(std::equal(expected, expected + n, got)) << round << " " << q;
            }
        }
    }
}

namespace
{
ObstacleAvoidanceParams DefaultParams() { return ObstacleAvoidanceParams{0.7f, 0.2f, 0.1f, 2.0f, 7, 3, 3, 0}; }

CrowdObstacle Obstacle(CrowdObstacleShape shape, float x, float z, float sx, float sy, float sz)
{
    CrowdObstacle o{};
    o.pos[0] = x;
    o.pos[1] = sy;
    o.pos[2] = z;
    o.size[0] = sx;
    o.size[1] = sy;
    o.size[2] = sz;
    o.xAxis[0] = 1;
    o.yAxis[1] = 1;
    o.zAxis[2] = 1;
    o.shape = shape;
    ComputeObstacleExtents(o);
    return o;
}
} // namespace

TEST(ObstacleAvoidance, NothingAroundKeepsTheDesiredVelocity)
{
    ObstacleAvoidanceQuery query;
    const float pos[3] = {0, 0, 0}, vel[3] = {0, 0, 0}, desired[3] = {5, 0, 0};
    query.reset(pos, 0.5f, 2.0f);
    float out[3];
    EXPECT_EQ(0, query.sampleVelocity(vel, desired, DefaultParams(), 1.0f, 2.0f, out));
    EXPECT_EQ(5.0f, out[0]);
}

TEST(ObstacleAvoidance, AnAgentAheadIsAvoidedAndTheDesiredVelocityIsTheFirstSample)
{
    ObstacleAvoidanceQuery query;
    const float pos[3] = {0, 0, 0}, vel[3] = {1, 0, 0}, desired[3] = {1, 0, 0};
    query.reset(pos, 0.5f, 2.0f);
    const float other[3] = {1.5f, 0, 0}, otherVel[3] = {-1, 0, 0};
    query.addCircle(other, otherVel, 0.5f, 1.0f);
    float out[3];
    const int scored = query.sampleVelocity(vel, desired, DefaultParams(), 1.0f, 2.0f, out);
    EXPECT_EQ(3 * 22, scored);
    EXPECT_GT(std::fabs(out[2]), 0.2f); // turns aside
    EXPECT_EQ(0.0f, out[1]);

    // With a faster desired velocity than the maximum, the desired one is still scored first (one
    // pass, so the first pass's best is the result).
    query.reset(pos, 0.5f, 2.0f);
    const float far[3] = {50, 0, 50};
    query.addCircle(far, otherVel, 0.5f, 1.0f);
    const float fast[3] = {3, 0, 0};
    ObstacleAvoidanceParams onePass = DefaultParams();
    onePass.adaptiveDepth = 1;
    // The other samples lie around 0.7 × the desired velocity, beyond the maximum speed.
    EXPECT_EQ(1, query.sampleVelocity(vel, fast, onePass, 1.0f, 2.0f, out));
    EXPECT_FLOAT_EQ(3.0f, out[0]);
}

TEST(ObstacleAvoidance, TouchingWallsBlockCandidatesIntoThem)
{
    ObstacleAvoidanceQuery query;
    const float pos[3] = {0, 0, 0.01f};
    query.reset(pos, 0.5f, 2.0f);
    // A wall along x at z = 0, facing +z (the agent's side).
    const float a[3] = {-5, 0, 0}, b[3] = {5, 0, 0};
    query.addWallSegment(b, a);
    ASSERT_EQ(1, query.getWallSegmentCount());
    const float vel[3] = {0, 0, 0};
    float out[3];
    // Unbiased samples all around: every candidate into (or along) the wall has time of impact 0, so
    // the chosen one points away from it even though the agent wants to go into it.
    ObstacleAvoidanceParams unbiased = DefaultParams();
    unbiased.velBias = 0.0f;
    unbiased.adaptiveDepth = 1;
    const float into[3] = {0, 0, -1};
    query.sampleVelocity(vel, into, unbiased, 1.0f, 2.0f, out);
    EXPECT_GT(out[2], 0.0f);
    const float away[3] = {0, 0, 1};
    query.sampleVelocity(vel, away, DefaultParams(), 1.0f, 2.0f, out);
    EXPECT_NEAR(1.0f, out[2], 0.05f);

    // A wall whose back faces the agent is not collected.
    const float farPos[3] = {0, 0, -3};
    query.reset(farPos, 0.5f, 2.0f);
    query.addWallSegment(b, a);
    EXPECT_EQ(0, query.getWallSegmentCount());
}

TEST(ObstacleAvoidance, ObstacleShapes)
{
    // An upright capsule beside the agent is one circle; a leaning one is two circles and a segment.
    ObstacleAvoidanceQuery query;
    const float pos[3] = {0, 0, 0};
    query.reset(pos, 0.5f, 2.0f);
    CrowdObstacle capsule = Obstacle(kCrowdObstacleCapsule, 3, 0, 0.5f, 1.0f, 0.5f);
    capsule.pos[1] = 5.0f; // above the agent: sliced below its lower cap
    query.addCapsuleObstacle(capsule);
    EXPECT_EQ(0, query.getCircleCount());
    capsule.pos[1] = 2.8f; // its lower cap reaches down into the agent's height: one point
    query.addCapsuleObstacle(capsule);
    EXPECT_EQ(1, query.getCircleCount());
    EXPECT_EQ(0, query.getObstacleSegmentCount());

    query.reset(pos, 0.5f, 2.0f);
    CrowdObstacle leaning = Obstacle(kCrowdObstacleCapsule, 3, 0, 0.5f, 2.0f, 0.5f);
    const float s = std::sqrt(0.5f);
    leaning.yAxis[0] = s;
    leaning.yAxis[1] = s;
    leaning.pos[1] = 1.0f;
    ComputeObstacleExtents(leaning);
    query.addCapsuleObstacle(leaning);
    EXPECT_EQ(2, query.getCircleCount());
    EXPECT_EQ(1, query.getObstacleSegmentCount());

    // A box: the facing edges become segments and their corners circles.
    query.reset(pos, 0.5f, 2.0f);
    const CrowdObstacle box = Obstacle(kCrowdObstacleBox, 3, 0, 1, 2, 1); // y from 0 to 4
    float hull[64];
    EXPECT_EQ(4, SliceBoxObstacle(box, 0.0f, 2.0f, hull));
    EXPECT_EQ(0, SliceBoxObstacle(box, 5.0f, 6.0f, hull));
    query.addBoxObstacle(box);
    EXPECT_EQ(1, query.getObstacleSegmentCount());
    EXPECT_EQ(2, query.getCircleCount());

    // Penetration: inside the box and beside it.
    float depth = 0;
    const float inside[3] = {3.5f, 0, 0};
    ASSERT_TRUE(ObstaclePenetrationDepth(box, inside, 0.5f, 2.0f, depth));
    EXPECT_FLOAT_EQ(1.0f, depth);
    const float beside[3] = {1.8f, 0, 0};
    ASSERT_TRUE(ObstaclePenetrationDepth(box, beside, 0.5f, 2.0f, depth));
    EXPECT_NEAR(0.3f, depth, 1e-5f);
    const float clear[3] = {0, 0, 0};
    EXPECT_FALSE(ObstaclePenetrationDepth(box, clear, 0.5f, 2.0f, depth));
}
