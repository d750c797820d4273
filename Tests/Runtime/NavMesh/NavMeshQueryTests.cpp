#include "Tests/Runtime/NavMesh/NavMeshTestSupport.h"
#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshNode.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
const std::vector<std::string> kUTurn = {".....", "####.", "....."};

struct Cell
{
    int x, z;
};

std::vector<Cell> CellsOf(const NavTestMesh& nav, const std::vector<NavPolyRef>& path)
{
    std::vector<Cell> cells;
    for (NavPolyRef ref : path)
    {
        float verts[18];
        const int n = nav.mesh.getPolyVerticesAndNeighbours(ref, verts, nullptr, 0);
        EXPECT_EQ(4, n);
        cells.push_back({int(verts[0]), int(verts[2])});
    }
    return cells;
}

std::string Describe(const std::vector<Cell>& cells)
{
    std::string s;
    for (const Cell& c : cells)
        s += "(" + std::to_string(c.x) + "," + std::to_string(c.z) + ")";
    return s;
}

OffMeshConnectionParams Connection(const float* a, const float* b, bool bidirectional)
{
    OffMeshConnectionParams p{};
    for (int k = 0; k < 3; ++k)
    {
        p.startPos[k] = a[k];
        p.endPos[k] = b[k];
    }
    p.costModifier = -1;
    p.linkDirection = bidirectional ? 1 : 0;
    p.flags = 1;
    return p;
}
// A path's corners as findStraightPath gives them, up to eight.
struct StraightPath
{
    float points[8 * 3];
    uint8_t flags[8];
    NavPolyRef refs[8];
    int count = 0;
    NavStatus Find(NavTestMesh& nav, const float* start, const float* end, const std::vector<NavPolyRef>& path,
                   int most = 8)
    {
        return nav.query.findStraightPath(start, end, path.data(), int(path.size()), points, flags, refs, &count, most);
    }
};
} // namespace

TEST(NavMeshQuery, PathAroundAUTurnAndItsStraightPath)
{
    NavTestMesh nav(kUTurn);
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {0.5f, 0, 2.5f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(kNavSuccess, nav.findPath(start, end, path));
    EXPECT_EQ("(0,0)(1,0)(2,0)(3,0)(4,0)(4,1)(4,2)(3,2)(2,2)(1,2)(0,2)", Describe(CellsOf(nav, path)));

    StraightPath corners;
    ASSERT_EQ(kNavSuccess, corners.Find(nav, start, end, path));
    ASSERT_EQ(4, corners.count);
    const float expected[4][3] = {{0.5f, 0, 0.5f}, {4, 0, 1}, {4, 0, 2}, {0.5f, 0, 2.5f}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(expected[i][k], corners.points[i * 3 + k]) << i;
    EXPECT_EQ(kStraightPathStart, corners.flags[0]);
    EXPECT_EQ(0, corners.flags[1]);
    EXPECT_EQ(0, corners.flags[2]);
    EXPECT_EQ(kStraightPathEnd, corners.flags[3]);
    EXPECT_EQ(path[0], corners.refs[0]);
    EXPECT_EQ(0u, corners.refs[3]);

    // A short output keeps what fits and says so.
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, corners.Find(nav, start, end, path, 2));
    EXPECT_EQ(2, corners.count);
    // The sliced search can be spread over calls of a few iterations.
    NavStatus status = nav.query.initSlicedFindPath(path.front(), path.back(), start, end, &nav.filter);
    int calls = 0;
    while (NavStatusInProgress(status))
    {
        int done = 0;
        status = nav.query.updateSlicedFindPath(2, &done);
        EXPECT_LE(done, 2);
        ++calls;
    }
    EXPECT_GT(calls, 3);
    int n = 0;
    EXPECT_EQ(kNavSuccess, nav.query.finalizeSlicedFindPath(&n));
    EXPECT_EQ(11, n);
    std::vector<NavPolyRef> small(4);
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, nav.query.getSlicedPath(small.data(), &n, 4));
    EXPECT_EQ(4, n);
}

TEST(NavMeshQuery, DisconnectedGoalGivesAPartialPathToTheClosestPolygon)
{
    NavTestMesh nav({"..#..", "..#.."});
    const float start[3] = {0.5f, 0, 1.5f}, end[3] = {4.5f, 0, 0.5f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(kNavSuccess | kNavPartialResult, nav.findPath(start, end, path));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ("(1,0)", Describe(CellsOf(nav, {path.back()})));

    // Partial finalisation from an existing path ends at its last visited polygon.
    const NavPolyRef s = nav.nearest(0.5f, 0, 1.5f), e = nav.nearest(4.5f, 0, 0.5f);
    ASSERT_TRUE(NavStatusInProgress(nav.query.initSlicedFindPath(s, e, start, end, &nav.filter)));
    nav.query.updateSlicedFindPath(100, nullptr);
    const NavPolyRef existing[3] = {s, nav.nearest(1.5f, 0, 1.5f), e};
    int n = 0;
    EXPECT_EQ(kNavSuccess | kNavPartialResult, nav.query.finalizeSlicedFindPathPartial(existing, 3, &n));
    EXPECT_EQ(2, n);
    std::vector<NavPolyRef> out(4);
    EXPECT_TRUE(NavStatusSucceeded(nav.query.getSlicedPath(out.data(), &n, 4)));
    EXPECT_EQ(s, out[0]);
    EXPECT_EQ(existing[1], out[1]);
    EXPECT_EQ(kNavFailure, nav.query.finalizeSlicedFindPathPartial(existing, 0, &n));
}

TEST(NavMeshQuery, AreaCostsSteerThePath)
{
    const std::vector<std::string> map = {".......", ".22222.", "......."};
    const float start[3] = {0.5f, 0, 1.5f}, end[3] = {6.5f, 0, 1.5f};
    struct Case
    {
        float cost;
        bool throughArea2;
    };
    for (const Case c : {Case{1.0f, true}, Case{10.0f, false}})
    {
        NavTestMesh nav(map);
        nav.filter.setAreaCost(2, c.cost);
        std::vector<NavPolyRef> path;
        ASSERT_EQ(kNavSuccess, nav.findPath(start, end, path));
        bool through = false;
        for (NavPolyRef r : path)
            through |= nav.mesh.getPolyArea(r) == 2;
        EXPECT_EQ(c.throughArea2, through) << c.cost;
    }
    // Excluded flags close the area: flags are 1 << area.
    NavTestMesh nav(map);
    nav.filter.setIncludeFlags(1u);
    std::vector<NavPolyRef> path;
    ASSERT_EQ(kNavSuccess, nav.findPath(start, end, path));
    for (NavPolyRef r : path)
        EXPECT_EQ(0, nav.mesh.getPolyArea(r));
}

TEST(NavMeshQuery, OneWayAndDeactivatedConnections)
{
    NavTestMesh nav({"...#..."});
    const float a[3] = {1.5f, 0, 0.5f}, b[3] = {5.5f, 0, 0.5f};
    const NavPolyRef con = nav.mesh.addOffMeshConnection(Connection(a, b, false));
    ASSERT_NE(0u, con);

    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {6.5f, 0, 0.5f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(kNavSuccess, nav.findPath(start, end, path));
    ASSERT_EQ(5u, path.size());
    EXPECT_EQ(con, path[2]);

    StraightPath corners;
    ASSERT_EQ(kNavSuccess, corners.Find(nav, start, end, path));
    ASSERT_EQ(4, corners.count);
    EXPECT_EQ(kStraightPathOffMeshConnection, corners.flags[1]);
    EXPECT_EQ(con, corners.refs[1]);
    EXPECT_FLOAT_EQ(1.5f, corners.points[3]);
    EXPECT_FLOAT_EQ(5.5f, corners.points[6]);

    // The way back is not allowed.
    std::vector<NavPolyRef> back;
    EXPECT_EQ(kNavSuccess | kNavPartialResult, nav.findPath(end, start, back));

    // A connection whose flags the filter excludes is not taken.
    ASSERT_EQ(kNavSuccess, nav.mesh.setOffMeshConnectionFlags(con, 0));
    EXPECT_EQ(kNavSuccess | kNavPartialResult, nav.findPath(start, end, path));

    // Heights on a connection interpolate between its snapped ends.
    NavTestMesh sloped({"...#..."}, [] {
        NavMapSettings s;
        s.height = [](float x, float) { return x > 4 ? 0.4f : 0.0f; };
        return s;
    }());
    const float hiEnd[3] = {5.5f, 0.4f, 0.5f};
    const NavPolyRef c2 = sloped.mesh.addOffMeshConnection(Connection(a, hiEnd, true));
    ASSERT_NE(0u, c2);
    const float mid[3] = {3.5f, 0.2f, 0.5f};
    float h = 0;
    ASSERT_EQ(kNavSuccess, sloped.query.getPolyHeight(c2, mid, &h));
    EXPECT_NEAR(0.2f, h, 1e-5f);
}

TEST(NavMeshQuery, SearchEdgeCases)
{
    NavTestMesh nav(kUTurn);
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {0.5f, 0, 2.5f};
    const NavPolyRef s = nav.nearest(0.5f, 0, 0.5f), e = nav.nearest(0.5f, 0, 2.5f);

    // Equal start and end.
    EXPECT_EQ(kNavSuccess, nav.query.initSlicedFindPath(s, s, start, start, &nav.filter));
    int n = 0;
    EXPECT_EQ(kNavSuccess, nav.query.finalizeSlicedFindPath(&n));
    EXPECT_EQ(1, n);
    NavPolyRef out[4] = {};
    EXPECT_EQ(kNavSuccess, nav.query.getSlicedPath(out, &n, 4));
    EXPECT_EQ(1, n);
    EXPECT_EQ(s, out[0]);

    // Bad references and a start that fails the filter.
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.query.initSlicedFindPath(0, e, start, end, &nav.filter));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.query.initSlicedFindPath(s | 0xff, e, start, end, &nav.filter));
    dtQueryFilter none;
    none.setIncludeFlags(0);
    EXPECT_EQ(kNavFailure, nav.query.initSlicedFindPath(s, e, start, end, &none));
    EXPECT_EQ(kNavFailure, nav.query.finalizeSlicedFindPath(&n));

    // A search pool of one node runs out and still finishes.
    dtNavMeshQuery tiny;
    ASSERT_EQ(kNavSuccess, tiny.init(&nav.mesh, 1));
    NavStatus status = tiny.initSlicedFindPath(s, e, start, end, &nav.filter);
    while (NavStatusInProgress(status))
        status = tiny.updateSlicedFindPath(10, nullptr);
    EXPECT_TRUE(NavStatusSucceeded(status));
    EXPECT_TRUE(NavStatusDetail(status, kNavOutOfNodes));
    EXPECT_TRUE(NavStatusSucceeded(tiny.finalizeSlicedFindPath(&n)));
    EXPECT_EQ(1, n);

    // A path invalidated by a tile removal fails the next update.
    NavTestMesh two({"................"});
    const NavPolyRef ls = two.nearest(0.5f, 0, 0.5f), re = two.nearest(15.5f, 0, 0.5f);
    const float p0[3] = {0.5f, 0, 0.5f}, p1[3] = {15.5f, 0, 0.5f};
    ASSERT_TRUE(NavStatusInProgress(two.query.initSlicedFindPath(ls, re, p0, p1, &two.filter)));
    ASSERT_EQ(kNavSuccess, two.mesh.removeTile(two.tileRefs[1], nullptr, nullptr));
    EXPECT_EQ(kNavFailure, two.query.updateSlicedFindPath(100, nullptr));
}

// Ground polygons inside the direct table, references outside it (another kind, a tile slot or
// index beyond it) and a polygon of a replaced tile (same slot, new salt) each get their own node,
// stay findable until the pool is cleared, and clearing often enough to wrap the stamps loses nothing.
TEST(NavMeshNodePool, DirectTableAndHashKeepEveryReferenceApart)
{
    const NavPolyRef refs[] = {
        EncodeNavPolyRef(1, 0, kNavPolyKindGround, 0), EncodeNavPolyRef(1, 3, kNavPolyKindGround, 7),
        EncodeNavPolyRef(2, 3, kNavPolyKindGround, 7), // the tile in slot 3 replaced
        EncodeNavPolyRef(1, 3, kNavPolyKindOffMeshConnection, 7), EncodeNavPolyRef(1, 4, kNavPolyKindGround, 0),
        EncodeNavPolyRef(1, 0, kNavPolyKindGround, 8)};
    for (const bool table : {true, false})
    {
        SCOPED_TRACE(table ? "table" : "hash only");
        dtNodePool pool(64, 16);
        pool.setDirectIndex(table ? 4 : 1 << 12, table ? 8 : 1 << 12);
        for (int round = 0; round < 70000; ++round)
        {
            pool.clear();
            const bool check = round < 2 || round > 65530;
            if (!check && round % 97 != 0)
                continue;
            dtNode* nodes[6];
            for (int i = 0; i < 6; ++i)
            {
                ASSERT_EQ(nullptr, pool.findNode(refs[i])) << round << " " << i;
                nodes[i] = pool.getNode(refs[i]);
                ASSERT_NE(nullptr, nodes[i]);
                nodes[i]->cost = float(i);
            }
            for (int i = 0; i < 6; ++i)
            {
                ASSERT_EQ(nodes[i], pool.getNode(refs[i]));
                ASSERT_EQ(nodes[i], pool.findNode(refs[i]));
                EXPECT_EQ(refs[i], nodes[i]->id);
                EXPECT_EQ(float(i), nodes[i]->cost);
            }
            EXPECT_EQ(6, pool.getNodeCount());
        }
    }

    // A change of layout (table, hash only, table again) starts an empty pool each time.
    dtNodePool pool(64, 16);
    for (const int slots : {4, 1 << 12, 4})
    {
        pool.setDirectIndex(slots, slots == 4 ? 8 : 1 << 12);
        EXPECT_EQ(0, pool.getNodeCount());
        for (const NavPolyRef ref : refs)
        {
            EXPECT_EQ(nullptr, pool.findNode(ref));
            dtNode* node = pool.getNode(ref);
            ASSERT_NE(nullptr, node);
            EXPECT_EQ(node, pool.findNode(ref));
        }
    }
}

// The search's heuristic takes the closest outline point four edges at a time; it must give the
// scalar edge distances' answer to the bit (first edge of least distance, the inside test), or
// stored paths change. Grid coordinates make ties between edges, collinear and repeated vertices
// make zero-length edges, and points fall inside, on vertices and far off.
TEST(NavMeshGeometry, ClosestOutlinePointMatchesTheEdgeDistancesToTheBit)
{
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const uint16_t identity[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    int inside = 0, ties = 0;
    for (int round = 0; round < 20000; ++round)
    {
        const int nv = 3 + int(next() % 4);
        float verts[8 * 3];
        const bool grid = round % 2 == 0;
        for (int i = 0; i < nv; ++i)
        {
            // A convex-ish fan round a centre, or cell corners; now and then a vertex repeats.
            const float angle = 6.2831853f * (float(i) + float(next() % 100) / 200.0f) / float(nv);
            const float radius = 0.5f + float(next() % 100) / 50.0f;
            verts[i * 3 + 0] = grid ? float(int(std::cos(angle) * 2.0f + 2.0f)) : std::cos(angle) * radius;
            verts[i * 3 + 1] = float(next() % 16) / 8.0f;
            verts[i * 3 + 2] = grid ? float(int(std::sin(angle) * 2.0f + 2.0f)) : std::sin(angle) * radius;
            if (i > 0 && next() % 8 == 0)
                std::memcpy(&verts[i * 3], &verts[(i - 1) * 3], sizeof(float) * 3);
        }
        float pt[3];
        const int kind = int(next() % 4);
        if (kind == 0)
            std::memcpy(pt, &verts[(next() % uint32_t(nv)) * 3], sizeof(pt));
        else
            for (int k = 0; k < 3; k += 2)
                pt[k] = kind == 1 ? float(int(next() % 9)) - 2.0f : (float(next() % 4001) - 2000.0f) / (kind == 2 ? 500.0f : 5.0f);
        pt[1] = 0.25f;
        float ed[8], et[8], expected[3], got[3];
        if (NavDistancePtPolyEdgesSqr(pt, verts, nv, ed, et))
        {
            ++inside;
            std::memcpy(expected, pt, sizeof(expected));
        }
        else
        {
            int best = 0;
            for (int i = 1; i < nv; ++i)
                if (ed[i] < ed[best])
                    best = i;
            for (int i = 0; i < nv; ++i)
                ties += i != best && ed[i] == ed[best];
            NavVlerp(expected, &verts[best * 3], &verts[((best + 1) % nv) * 3], et[best]);
        }
        NavClosestPointOnOutline2D(pt, verts, identity, nv, got);
        ASSERT_EQ(0, std::memcmp(expected, got, sizeof(got))) << "round " << round << " got " << got[0] << " " << got[1]
                                                               << " " << got[2] << " expected " << expected[0] << " "
                                                               << expected[1] << " " << expected[2];
    }
    // The cases the table means to reach are reached.
    EXPECT_GT(inside, 100);
    EXPECT_GT(ties, 100);
}

// Vertices out of range (addTile checks counts and indices, not coordinates) make path costs NaN;
// such nodes must not reopen each other, so the search still ends.
TEST(NavMeshQuery, NaNVerticesDoNotKeepTheSearchOpen)
{
    NavTestMesh nav({"....#.", "....#.", "....#."}); // the goal lies beyond the wall: the whole region is searched
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {5.5f, 0, 2.5f};
    const NavPolyRef s = nav.nearest(0.5f, 0, 0.5f), e = nav.nearest(5.5f, 0, 2.5f);
    ASSERT_NE(0u, s);
    ASSERT_NE(0u, e);
    dtMeshTile* tile = const_cast<dtMeshTile*>(nav.mesh.getTileByRef(nav.tileRefs[0]));
    ASSERT_NE(nullptr, tile);
    for (int v = 0; v < tile->header->vertCount; ++v)
        if (tile->verts[v * 3] > 1.5f && tile->verts[v * 3] < 2.5f)
            tile->verts[v * 3] = std::nanf("");
    NavStatus status = nav.query.initSlicedFindPath(s, e, start, end, &nav.filter);
    for (int round = 0; round < 1000 && NavStatusInProgress(status); ++round)
        status = nav.query.updateSlicedFindPath(16, nullptr);
    EXPECT_FALSE(NavStatusInProgress(status));
}

// Portal points at infinity compare unequal to themselves, so the funnel would keep restarting at
// the same apex; the string pulling ends instead.
TEST(NavMeshQuery, StraightPathEndsWithInfiniteVertices)
{
    NavTestMesh nav({"....", "....", "...."});
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {3.5f, 0, 2.5f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(kNavSuccess, nav.findPath(start, end, path));
    ASSERT_GT(path.size(), 2u);
    dtMeshTile* tile = const_cast<dtMeshTile*>(nav.mesh.getTileByRef(nav.tileRefs[0]));
    for (int v = 0; v < tile->header->vertCount; ++v)
        if (tile->verts[v * 3] > 0.5f && tile->verts[v * 3] < 1.5f)
            tile->verts[v * 3] = INFINITY;
    float points[16 * 3];
    uint8_t flags[16];
    int count = 0;
    const NavStatus status =
        nav.query.findStraightPath(start, end, path.data(), int(path.size()), points, flags, nullptr, &count, 16);
    EXPECT_TRUE(NavStatusSucceeded(status));
    ASSERT_GE(count, 2);
    EXPECT_EQ(kStraightPathEnd, flags[count - 1]);
}

TEST(NavMeshQuery, StraightPathOnOnePolygon)
{
    NavTestMesh nav({".."});
    const NavPolyRef p = nav.nearest(0.5f, 0, 0.5f);
    const float a[3] = {0.2f, 0, 0.3f}, b[3] = {0.8f, 0, 0.6f};
    float points[4 * 3];
    uint8_t flags[4];
    int count = 0;
    ASSERT_EQ(kNavSuccess, nav.query.findStraightPath(a, b, &p, 1, points, flags, nullptr, &count, 4));
    ASSERT_EQ(2, count);
    EXPECT_EQ(kStraightPathStart, flags[0]);
    EXPECT_EQ(kStraightPathEnd, flags[1]);
    // Start and end coincide: the end replaces the start.
    ASSERT_EQ(kNavSuccess, nav.query.findStraightPath(a, a, &p, 1, points, flags, nullptr, &count, 4));
    ASSERT_EQ(1, count);
    EXPECT_EQ(kStraightPathEnd, flags[0]);
    // An empty path is refused.
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.query.findStraightPath(a, b, &p, 0, points, flags, nullptr, &count, 4));
    const NavPolyRef nullPath[1] = {0};
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.query.findStraightPath(a, b, nullPath, 1, points, flags, nullptr, &count, 4));
}

TEST(NavMeshQuery, RaycastsStopAtWallsAndCrossPolygons)
{
    NavTestMesh nav(kUTurn);
    const NavPolyRef s = nav.nearest(0.5f, 0, 0.5f);
    NavPolyRef path[16];
    int n = 0;
    NavRaycastHit hit;

    const float a[3] = {0.5f, 0, 0.5f};
    const float inside[3] = {0.7f, 0, 0.8f};
    ASSERT_EQ(kNavSuccess, nav.query.raycast(s, a, inside, &nav.filter, &hit, path, &n, 16));
    EXPECT_EQ(1.0f, hit.t);
    EXPECT_EQ(s, hit.lastPoly);
    EXPECT_EQ(s, hit.stopPoly);
    EXPECT_EQ(1, n);

    const float wall[3] = {0.5f, 0, 2.5f};
    ASSERT_EQ(kNavSuccess, nav.query.raycast(s, a, wall, &nav.filter, &hit, path, &n, 16));
    EXPECT_FLOAT_EQ(0.25f, hit.t);
    EXPECT_FLOAT_EQ(0.0f, hit.hitNormal[0]);
    EXPECT_FLOAT_EQ(-1.0f, hit.hitNormal[1]);
    EXPECT_EQ(s, hit.lastPoly);
    EXPECT_EQ(0u, hit.stopPoly);

    const float along[3] = {4.5f, 0, 0.5f};
    ASSERT_EQ(kNavSuccess, nav.query.raycast(s, a, along, &nav.filter, &hit, path, &n, 16));
    EXPECT_EQ(1.0f, hit.t);
    EXPECT_EQ(5, n);
    EXPECT_NEAR(4.0f, hit.pathCost, 1e-5f);
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, nav.query.raycast(s, a, along, &nav.filter, &hit, path, &n, 2));
    EXPECT_EQ(2, n);

    // A neighbour that fails the filter stops the ray there.
    NavTestMesh areas({"..2.."});
    areas.filter.setIncludeFlags(1u);
    const NavPolyRef s2 = areas.nearest(0.5f, 0, 0.5f);
    const float far[3] = {4.5f, 0, 0.5f};
    ASSERT_EQ(kNavSuccess, areas.query.raycast(s2, a, far, &areas.filter, &hit, path, &n, 16));
    EXPECT_FLOAT_EQ(0.375f, hit.t);
    const float blockedCell[3] = {2.5f, 0, 0.5f}, ext[3] = {0.4f, 1, 0.4f};
    EXPECT_EQ(areas.mesh.findNearestPoly(blockedCell, ext, nullptr), hit.stopPoly);
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.query.raycast(0, a, far, &nav.filter, &hit, path, &n, 16));
}

// Neighbour codes that do not match the geometry (addTile checks the indices only) can send a ray
// back and forth between two polygons without it getting further: the walk ends there.
TEST(NavMeshQuery, RaycastEndsWhenLinksSendItRoundInACircle)
{
    NavMapSettings settings;
    std::vector<NavMapTile> tiles = BuildNavMapTiles({".."}, settings);
    ASSERT_EQ(1u, tiles.size());
    dtNavMesh mesh;
    ASSERT_EQ(kNavSuccess, mesh.init(NavMapParams(settings)));
    NavPolyRef tileRef = 0;
    ASSERT_EQ(kNavSuccess, mesh.addTile(tiles[0].data.data(), int(tiles[0].data.size()), 0, 1, &tileRef));
    // The right cell's outer (x = 2) edge is made to lead back into the left cell.
    dtMeshTile* tile = const_cast<dtMeshTile*>(mesh.getTileByRef(tileRef));
    ASSERT_EQ(2, tile->header->polyCount);
    int left = -1, right = -1;
    for (int i = 0; i < 2; ++i)
        (tile->verts[tile->polys[i].verts[0] * 3] < 1.0f || tile->verts[tile->polys[i].verts[1] * 3] < 1.0f ? left : right) = i;
    ASSERT_TRUE(left >= 0 && right >= 0);
    NavPoly& rp = tile->polys[right];
    int outer = -1;
    for (int j = 0; j < rp.vertCount; ++j)
        if (tile->verts[rp.verts[j] * 3] == 2.0f && tile->verts[rp.verts[(j + 1) % rp.vertCount] * 3] == 2.0f)
            outer = j;
    ASSERT_GE(outer, 0);
    rp.neis[outer] = uint16_t(left + 1);
    ASSERT_EQ(kNavSuccess, mesh.removeTile(tileRef, nullptr, nullptr));
    ASSERT_EQ(kNavSuccess, mesh.addTile(tiles[0].data.data(), int(tiles[0].data.size()), 0, 1, &tileRef));

    dtNavMeshQuery query;
    ASSERT_EQ(kNavSuccess, query.init(&mesh, 64));
    dtQueryFilter filter;
    const NavPolyRef start = mesh.getPolyRefBase(mesh.getTileByRef(tileRef)) | NavPolyRef(left);
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {6.5f, 0, 0.5f};
    NavRaycastHit hit;
    NavPolyRef path[8];
    int n = 0;
    const NavStatus status = query.raycast(start, a, b, &filter, &hit, path, &n, 8);
    EXPECT_TRUE(NavStatusSucceeded(status));
    EXPECT_TRUE(NavStatusDetail(status, kNavBufferTooSmall)); // the circle was walked a while
    EXPECT_FLOAT_EQ(0.25f, hit.t);                             // and stopped at x = 2
    EXPECT_EQ(8, n);
}

TEST(NavMeshQuery, MovesAlongTheSurfaceSlideOnWalls)
{
    NavTestMesh nav(kUTurn);
    const NavPolyRef s = nav.nearest(0.5f, 0, 0.5f);
    const float a[3] = {0.5f, 0, 0.5f};
    float result[3];
    NavPolyRef visited[8];
    int n = 0;

    const float free[3] = {2.5f, 0, 0.6f};
    ASSERT_EQ(kNavSuccess, nav.query.moveAlongSurface(s, a, free, &nav.filter, result, visited, &n, 8));
    EXPECT_FLOAT_EQ(2.5f, result[0]);
    EXPECT_FLOAT_EQ(0.6f, result[2]);
    ASSERT_EQ(3, n);
    EXPECT_EQ(s, visited[0]);
    EXPECT_EQ(nav.nearest(2.5f, 0, 0.5f), visited[2]);

    const float blocked[3] = {1.5f, 0, 1.8f};
    ASSERT_EQ(kNavSuccess, nav.query.moveAlongSurface(s, a, blocked, &nav.filter, result, visited, &n, 8));
    EXPECT_FLOAT_EQ(1.5f, result[0]);
    EXPECT_FLOAT_EQ(1.0f, result[2]);
    EXPECT_EQ(nav.nearest(1.5f, 0, 0.5f), visited[n - 1]);

    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.query.moveAlongSurface(0, a, blocked, &nav.filter, result, visited, &n, 8));
}

TEST(NavMeshQuery, NeighbourhoodWallsClosestPointsAndHeights)
{
    NavMapSettings settings;
    settings.detailCentres = true;
    settings.height = [](float x, float z) { return 0.1f * std::sin(x) + 0.05f * z; };
    NavTestMesh nav({"...", "...", "..#"}, settings);
    const NavPolyRef centre = nav.nearest(1.5f, 0.175f, 1.5f);

    NavPolyRef refs[16], parents[16];
    int n = 0;
    const float c[3] = {1.5f, 0.175f, 1.5f};
    ASSERT_EQ(kNavSuccess, nav.query.findLocalNeighbourhood(centre, c, 0.6f, &nav.filter, refs, parents, &n, 16));
    EXPECT_EQ(5, n); // itself and its four sides, whose portals lie within 0.6
    EXPECT_EQ(centre, refs[0]);
    EXPECT_EQ(0u, parents[0]);
    EXPECT_EQ(centre, parents[1]);
    ASSERT_EQ(kNavSuccess | kNavBufferTooSmall,
              nav.query.findLocalNeighbourhood(centre, c, 5.0f, &nav.filter, refs, parents, &n, 3));
    EXPECT_EQ(3, n);

    // The corner cell (0, 0) has two walls; with references all four edges come back.
    const NavPolyRef corner = nav.nearest(0.5f, 0, 0.5f);
    float segs[16 * 6];
    NavPolyRef segRefs[16];
    ASSERT_EQ(kNavSuccess, nav.query.getPolyWallSegments(corner, &nav.filter, segs, nullptr, &n, 16));
    EXPECT_EQ(2, n);
    ASSERT_EQ(kNavSuccess, nav.query.getPolyWallSegments(corner, &nav.filter, segs, segRefs, &n, 16));
    EXPECT_EQ(4, n);
    int walls = 0;
    for (int i = 0; i < n; ++i)
        walls += segRefs[i] == 0 ? 1 : 0;
    EXPECT_EQ(2, walls);
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, nav.query.getPolyWallSegments(corner, &nav.filter, segs, segRefs, &n, 1));

    // Closest points: inside keeps x and z and takes the surface height; outside clamps to the edge.
    const float inside[3] = {1.3f, 10.0f, 1.6f};
    float pt[3];
    ASSERT_EQ(kNavSuccess, nav.query.closestPointOnPoly(centre, inside, pt));
    EXPECT_FLOAT_EQ(1.3f, pt[0]);
    EXPECT_FLOAT_EQ(1.6f, pt[2]);
    float h = 0;
    ASSERT_EQ(kNavSuccess, nav.query.getPolyHeight(centre, inside, &h));
    EXPECT_FLOAT_EQ(h, pt[1]);
    EXPECT_NEAR(0.1f * std::sin(1.3f) + 0.05f * 1.6f, h, 0.01f);
    ASSERT_EQ(kNavSuccess, nav.query.closestPointOnPolyBoundary(centre, inside, pt));
    EXPECT_EQ(10.0f, pt[1]);
    const float outside[3] = {3.0f, 0, 1.5f};
    ASSERT_EQ(kNavSuccess, nav.query.closestPointOnPoly(centre, outside, pt));
    EXPECT_FLOAT_EQ(2.0f, pt[0]);
    EXPECT_FLOAT_EQ(1.5f, pt[2]);
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.query.closestPointOnPoly(0, outside, pt));

    // Nearest with a filter skips excluded polygons.
    NavPolyRef ref = 0;
    const float ext[3] = {2, 2, 2};
    dtQueryFilter none;
    none.setIncludeFlags(0);
    ASSERT_EQ(kNavSuccess, nav.query.findNearestPoly(c, ext, &none, &ref, pt));
    EXPECT_EQ(0u, ref);
    ASSERT_EQ(kNavSuccess, nav.query.findNearestPoly(c, ext, &nav.filter, &ref, pt));
    EXPECT_EQ(centre, ref);
}
