// Grid graphs: searches around walls and through gaps, ends on blocked nodes, unreachable targets,
// the walkable ground's points, and the serialized form with damaged data refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Platform/PathFinding/GridGraph.h"

namespace
{
using Pathfinding::GraphData;
using Pathfinding::GridGraph;
using Pathfinding::Point3;

// A grid from rows of text (row 0 is z = 0): '#' blocked, anything else walkable.
std::unique_ptr<GridGraph> Grid(const std::vector<std::string>& rows, float nodeSize = 1.0f, Point3 corner = {})
{
    auto g = std::make_unique<GridGraph>(int32_t(rows[0].size()), int32_t(rows.size()), nodeSize, corner);
    for (size_t z = 0; z < rows.size(); ++z)
        for (size_t x = 0; x < rows[z].size(); ++x)
            g->SetWalkable(int32_t(x), int32_t(z), rows[z][x] != '#');
    return g;
}

float Length(const std::vector<Point3>& path)
{
    float sum = 0;
    for (size_t i = 1; i < path.size(); ++i)
        sum += std::hypot(path[i].x - path[i - 1].x, path[i].z - path[i - 1].z);
    return sum;
}

// Every leg of a path stays on walkable nodes (sampled finely).
bool StaysOnWalkable(const GridGraph& g, const std::vector<Point3>& path)
{
    for (size_t i = 1; i < path.size(); ++i)
        for (int s = 0; s <= 200; ++s)
        {
            const float t = float(s) / 200.0f;
            Point3 p{path[i - 1].x + (path[i].x - path[i - 1].x) * t, 0, path[i - 1].z + (path[i].z - path[i - 1].z) * t};
            int32_t x, z;
            g.NodeAt(p, x, z);
            if (!g.Walkable(x, z))
                return false;
        }
    return true;
}

TEST(GridGraphSearch, PathsAroundWallsAndThroughGaps)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        Point3 from, to;
        bool reachable;
        float minLength, maxLength; // of the straightened path
        size_t maxPoints;
    };
    const Case cases[] = {
        {"open field, one straight leg", {".....", ".....", "....."}, {0.5f, 0, 0.5f}, {4.5f, 0, 2.5f}, true, 4.47f, 4.48f, 2},
        {"around a wall",
         {".....", ".###.", ".#...", ".#...", "....."},
         {0.5f, 0, 4.5f},
         {2.5f, 0, 2.5f},
         true,
         4.0f,
         9.0f,
         5},
        {"through a one-node gap", {"..#..", "..#..", ".....", "..#.."}, {0.5f, 0, 0.5f}, {4.5f, 0, 0.5f}, true, 4.0f, 7.0f, 4},
        {"a walled-in target", {".....", ".###.", ".#.#.", ".###.", "....."}, {0.5f, 0, 0.5f}, {2.5f, 0, 2.5f}, false, 0, 0, 0},
        // Diagonal neighbours touching only at a corner do not connect.
        {"corner only", {".#", "#."}, {0.5f, 0, 0.5f}, {1.5f, 0, 1.5f}, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto g = Grid(c.rows);
        Pathfinding::PathResult r = Pathfinding::FindGridPath(*g, c.from, c.to);
        EXPECT_EQ(r.error, !c.reachable);
        if (!c.reachable)
        {
            EXPECT_TRUE(r.vectorPath.empty());
            EXPECT_FALSE(r.errorLog.empty());
            continue;
        }
        ASSERT_GE(r.vectorPath.size(), 2u);
        EXPECT_LE(r.vectorPath.size(), c.maxPoints);
        EXPECT_FLOAT_EQ(r.vectorPath.front().x, c.from.x);
        EXPECT_FLOAT_EQ(r.vectorPath.back().z, c.to.z);
        EXPECT_GE(Length(r.vectorPath), c.minLength);
        EXPECT_LE(Length(r.vectorPath), c.maxLength);
        EXPECT_TRUE(StaysOnWalkable(*g, r.vectorPath));
    }
}

TEST(GridGraphSearch, EndsOnBlockedNodesMoveToTheNearestWalkableOne)
{
    auto g = Grid({"...", ".#.", "..."}, 2.0f, {10, 3, 20});
    g->SetHeight(2, 1, 7.5f);
    // The target is on the blocked centre node; the nearest walkable node is one of its neighbours, and
    // the path ends on that node's edge nearest the target, at its height.
    Pathfinding::PathResult r = Pathfinding::FindGridPath(*g, {11, 0, 21}, {13, 0, 23});
    ASSERT_FALSE(r.error);
    const Point3 end = r.vectorPath.back();
    EXPECT_NEAR(std::hypot(end.x - 13.0f, end.z - 23.0f), 1.0f, 1e-5f);
    // A start outside the grid is taken to its nearest node and clamped onto it.
    r = Pathfinding::FindGridPath(*g, {-100, 0, 21}, {15, 0, 23});
    ASSERT_FALSE(r.error);
    EXPECT_FLOAT_EQ(r.vectorPath.front().x, 10.0f);
    EXPECT_FLOAT_EQ(r.vectorPath.back().y, 7.5f);
    // Points that are not numbers land on the corner node.
    r = Pathfinding::FindGridPath(*g, {NAN, 0, NAN}, {15, 0, 25});
    EXPECT_FALSE(r.error);
    // A grid with no walkable node fails.
    auto blocked = Grid({"##", "##"});
    EXPECT_TRUE(Pathfinding::FindGridPath(*blocked, {0.5f, 0, 0.5f}, {1.5f, 0, 1.5f}).error);
}

// What moves without a path asks of the ground: whether a point lies on a walkable node inside the
// grid, and the nearest point on one (on it, not on a blocked neighbour's edge).
TEST(GridGraphGround, PointsOnTheWalkableGroundAndTheNearestOne)
{
    auto g = Grid({"...", ".#.", "..."}, 2.0f, {10, 3, 20});
    struct Case
    {
        Point3 p;
        bool walkable;
        Point3 nearest;
    };
    const Case cases[] = {
        {{11, 0, 21}, true, {11, 3, 21}},
        {{15.99f, 0, 25.99f}, true, {15.99f, 3, 25.99f}},
        {{16, 0, 21}, false, {15.98f, 3, 21}},   // beyond the far edge
        {{9.5f, 0, 23}, false, {10.02f, 3, 23}}, // beyond the near edge, by a blocked row's walkable end
        {{13, 0, 23}, false, {0, 0, 0}},        // the blocked centre: a neighbour's edge, tested below
        {{NAN, 0, 21}, false, {11, 3, 21}}, // the corner node's centre
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(g->IsWalkableAt(c.p), c.walkable) << c.p.x << " " << c.p.z;
        Point3 nearest;
        ASSERT_TRUE(g->NearestWalkablePoint(c.p, nearest));
        EXPECT_TRUE(g->IsWalkableAt(nearest)) << c.p.x << " " << c.p.z;
        if (c.nearest.y != 0)
        {
            EXPECT_NEAR(nearest.x, c.nearest.x, 1e-4f) << c.p.x << " " << c.p.z;
            EXPECT_NEAR(nearest.z, c.nearest.z, 1e-4f) << c.p.x << " " << c.p.z;
        }
        else
            EXPECT_NEAR(std::hypot(nearest.x - 13.0f, nearest.z - 23.0f), 1.0f, 0.05f);
    }
    auto blocked = Grid({"##", "##"});
    Point3 none;
    EXPECT_FALSE(blocked->NearestWalkablePoint({0.5f, 0, 0.5f}, none));
}

TEST(GridGraphData, RoundTripAndDamagedBytes)
{
    GraphData data;
    data.graphs.push_back(Grid({"..#", "#..", "..."}, 0.5f, {1, 2, 3}));
    static_cast<GridGraph&>(*data.graphs[0]).SetHeight(1, 2, -4.0f);
    const std::vector<uint8_t> bytes = data.SerializeGraphs();
    ASSERT_EQ(bytes.size(), 12u + 28u + 9u + 36u);

    GraphData read;
    std::string error;
    ASSERT_TRUE(read.DeserializeGraphs(bytes.data(), bytes.size(), &error)) << error;
    GridGraph* g = read.FirstGridGraph();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width(), 3);
    EXPECT_EQ(g->depth(), 3);
    EXPECT_FLOAT_EQ(g->nodeSize(), 0.5f);
    EXPECT_FALSE(g->Walkable(2, 0));
    EXPECT_FALSE(g->Walkable(0, 1));
    EXPECT_TRUE(g->Walkable(1, 1));
    EXPECT_FLOAT_EQ(g->Height(1, 2), -4.0f);
    EXPECT_EQ(read.SerializeGraphs(), bytes);

    auto patched = [&](size_t at, const void* value, size_t n) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(b.data() + at, value, n);
        return b;
    };
    const int32_t hugeWidth = 1 << 20, negative = -1;
    const float nan = NAN, zero = 0.0f;
    const uint32_t version2 = 2, navMeshType = 2;
    struct Damaged
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damaged> damaged = {
        {"empty", {}},
        {"wrong magic", patched(0, "ABCD", 4)},
        {"unknown version", patched(4, &version2, 4)},
        {"unknown graph type", patched(12, &navMeshType, 4)},
        {"negative width", patched(16, &negative, 4)},
        {"huge width", patched(16, &hugeWidth, 4)},
        {"zero node size", patched(24, &zero, 4)},
        {"corner not a number", patched(28, &nan, 4)},
        {"height not a number", patched(12 + 28 + 9, &nan, 4)},
        {"cut short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"bytes after the graphs", [&] {
             std::vector<uint8_t> b = bytes;
             b.push_back(0);
             return b;
         }()},
    };
    for (const Damaged& d : damaged)
    {
        SCOPED_TRACE(d.name);
        GraphData target;
        target.graphs.push_back(Grid({".."}));
        std::string why;
        EXPECT_FALSE(target.DeserializeGraphs(d.bytes.data(), d.bytes.size(), &why));
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(target.graphs.empty()) << "damaged data leaves no graphs";
    }
}
} // namespace
