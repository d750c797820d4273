#include "Tests/Runtime/NavMesh/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
class CollectPolys : public dtQueryCallback
{
public:
    void process(const dtMeshTile*, const NavPoly**, const NavPolyRef* refs, int count) override
    {
        EXPECT_LE(count, 32);
        refs_.insert(refs, refs + count);
        ++batches;
    }
    std::set<NavPolyRef> refs_;
    int batches = 0;
};

int CountLinksAcrossSide(const dtNavMesh& mesh, const dtMeshTile* tile, int side)
{
    int n = 0;
    const NavPolyRef base = mesh.getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
        for (const NavLink* l = mesh.getFirstLink(base | NavPolyRef(i)); l; l = mesh.getNextLink(l))
            n += l->side == side ? 1 : 0;
    return n;
}

const std::vector<std::string> kTwoTiles = {"................", "................"};
} // namespace

TEST(NavMeshRuntime, TilesLinkAcrossBordersOnlyWithinOneSurface)
{
    NavTestMesh nav(kTwoTiles);
    ASSERT_EQ(2, nav.mesh.getTileCount());
    const dtMeshTile* left = nav.mesh.getTileByRef(nav.tileRefs[0]);
    const dtMeshTile* right = nav.mesh.getTileByRef(nav.tileRefs[1]);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(2, CountLinksAcrossSide(nav.mesh, left, 0));
    EXPECT_EQ(2, CountLinksAcrossSide(nav.mesh, right, 4));

    // A portal covering the whole border edge and pointing at the polygon across it.
    const NavPolyRef a = nav.nearest(7.5f, 0, 0.5f);
    const NavPolyRef b = nav.nearest(8.5f, 0, 0.5f);
    float l[3], r[3];
    ASSERT_EQ(kNavSuccess, nav.query.getPortalPoints(a, b, l, r));
    EXPECT_FLOAT_EQ(8.0f, l[0]);
    EXPECT_FLOAT_EQ(8.0f, r[0]);
    EXPECT_FLOAT_EQ(1.0f, std::fabs(l[2] - r[2]));

    // The same tile again under the same surface fails and leaves the first; another surface
    // is accepted at the same cell but never links to the first.
    std::vector<unsigned char> copy = nav.tiles[0].data;
    EXPECT_EQ(kNavFailure, nav.mesh.addTile(copy.data(), int(copy.size()), 0, 1, nullptr));
    EXPECT_EQ(2, nav.mesh.getTileCount());
    NavPolyRef other = 0;
    ASSERT_EQ(kNavSuccess, nav.mesh.addTile(copy.data(), int(copy.size()), 0, 2, &other));
    const dtMeshTile* otherTile = nav.mesh.getTileByRef(other);
    for (int side : {0, 4, 255})
        EXPECT_EQ(side == 255 ? CountLinksAcrossSide(nav.mesh, left, 255) : 0, CountLinksAcrossSide(nav.mesh, otherTile, side));
    EXPECT_EQ(2, CountLinksAcrossSide(nav.mesh, right, 4));
    EXPECT_EQ(other, nav.mesh.getTileRefAt(2, 0, 0));
    EXPECT_EQ(nav.tileRefs[0], nav.mesh.getTileRefAt(1, 0, 0));
}

TEST(NavMeshRuntime, BorderPortalsFollowTheHeightStepBetweenTiles)
{
    struct Case
    {
        float step;
        int links;
    };
    for (const Case c : {Case{0.0f, 2}, Case{0.5f, 2}, Case{1.5f, 0}})
    {
        // The left tile lies at height 0, the right one is rebuilt raised by the step.
        NavTestMesh nav(kTwoTiles);
        NavMapSettings raised;
        raised.height = [step = c.step](float, float) { return step; };
        std::vector<NavMapTile> tiles = BuildNavMapTiles(kTwoTiles, raised);
        ASSERT_EQ(kNavSuccess, nav.mesh.removeTile(nav.tileRefs[1], nullptr, nullptr));
        NavPolyRef rightRef = 0;
        ASSERT_EQ(kNavSuccess, nav.mesh.addTile(tiles[1].data.data(), int(tiles[1].data.size()), 0, 1, &rightRef));
        EXPECT_EQ(c.links, CountLinksAcrossSide(nav.mesh, nav.mesh.getTileByRef(rightRef), 4)) << c.step;
        EXPECT_EQ(c.links, CountLinksAcrossSide(nav.mesh, nav.mesh.getTileByRef(nav.tileRefs[0]), 0)) << c.step;
    }
}

TEST(NavMeshRuntime, RemovedAndReusedSlotsInvalidateReferences)
{
    NavTestMesh nav(kTwoTiles);
    const NavPolyRef poly = nav.nearest(12.5f, 0, 0.5f);
    ASSERT_TRUE(nav.mesh.isValidPolyRef(poly));
    unsigned char* data = nullptr;
    int size = 0;
    ASSERT_EQ(kNavSuccess, nav.mesh.removeTile(nav.tileRefs[1], &data, &size));
    EXPECT_EQ(nav.tiles[1].data.data(), data);
    EXPECT_EQ(int(nav.tiles[1].data.size()), size);
    EXPECT_FALSE(nav.mesh.isValidPolyRef(poly));
    EXPECT_EQ(nullptr, nav.mesh.getTileByRef(nav.tileRefs[1]));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.mesh.removeTile(nav.tileRefs[1], nullptr, nullptr));
    // The left tile lost its portals to the removed one.
    EXPECT_EQ(0, CountLinksAcrossSide(nav.mesh, nav.mesh.getTileByRef(nav.tileRefs[0]), 0));

    // The slot is reused with a new salt.
    NavPolyRef again = 0;
    ASSERT_EQ(kNavSuccess, nav.mesh.addTile(data, size, 0, 1, &again));
    EXPECT_EQ(NavRefTile(nav.tileRefs[1]), NavRefTile(again));
    EXPECT_NE(NavRefSalt(nav.tileRefs[1]), NavRefSalt(again));
    EXPECT_FALSE(nav.mesh.isValidPolyRef(poly));
    EXPECT_EQ(2, CountLinksAcrossSide(nav.mesh, nav.mesh.getTileByRef(nav.tileRefs[0]), 0));

    // After 65535 reuses the salt wraps to 1, never 0.
    NavPolyRef ref = again;
    for (int i = 0; i < 70000; ++i)
    {
        ASSERT_EQ(kNavSuccess, nav.mesh.removeTile(ref, nullptr, nullptr));
        ASSERT_EQ(kNavSuccess, nav.mesh.addTile(data, size, 0, 1, &ref));
        ASSERT_NE(0u, NavRefSalt(ref));
    }
    // Lookups never accept a free slot even when the salt matches.
    ASSERT_EQ(kNavSuccess, nav.mesh.removeTile(ref, nullptr, nullptr));
    const uint32_t freeSalt = nav.mesh.getTile(int(NavRefTile(ref)))->salt;
    const NavPolyRef forged = EncodeNavPolyRef(freeSalt, NavRefTile(ref), 0, 0);
    EXPECT_EQ(nullptr, nav.mesh.getTileByRef(forged));
    EXPECT_FALSE(nav.mesh.isValidPolyRef(forged));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.mesh.removeTile(forged, nullptr, nullptr));
}

TEST(NavMeshRuntime, PolygonQueriesAgreeWithAndWithoutBoundingVolumes)
{
    const std::vector<std::string> map = {"........##......", ".....1..##......", "................",
                                          "..####..........", "................", "......2222......",
                                          "................", "................", "........####...."};
    NavMapSettings withTree;
    withTree.height = [](float x, float z) { return 0.05f * x - 0.02f * z; };
    NavMapSettings without = withTree;
    without.bvTree = false;
    NavTestMesh a(map, withTree);
    NavTestMesh b(map, without);
    ASSERT_EQ(a.mesh.getTileCount(), b.mesh.getTileCount());
    const float boxes[][6] = {
        {3.2f, 0, 2.7f, 1.0f, 5, 1.0f}, {8, 0, 4, 0.2f, 5, 6}, {15.5f, 0, 8.5f, 0.1f, 5, 0.1f},
        {0, 0, 0, 100, 100, 100},       {4, 0, 4, 0.0f, 0, 0}, {12, 0.3f, 1, 2, 0.05f, 2},
    };
    for (const auto& box : boxes)
    {
        CollectPolys qa, qb;
        a.mesh.queryPolygons(box, box + 3, &qa);
        b.mesh.queryPolygons(box, box + 3, &qb);
        std::set<uint32_t> ia, ib;
        for (NavPolyRef r : qa.refs_)
            ia.insert(NavRefIndex(r) | (NavRefTile(r) << 16));
        for (NavPolyRef r : qb.refs_)
            ib.insert(NavRefIndex(r) | (NavRefTile(r) << 16));
        // The tree's 16-bit boxes are conservative: they may add neighbours, never lose one.
        for (uint32_t r : ib)
            EXPECT_TRUE(ia.count(r)) << box[0] << "," << box[2];
        // With a box tall enough for the tree's coarse heights, the nearest point is the same.
        if (box[4] < 2)
            continue;
        float pa[3], pb[3];
        EXPECT_EQ(a.mesh.findNearestPoly(box, box + 3, pa) != 0, b.mesh.findNearestPoly(box, box + 3, pb) != 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(pa[k], pb[k]);
    }
    CollectPolys all;
    const float center[3] = {8, 0, 4}, ext[3] = {100, 100, 100};
    a.mesh.queryPolygons(center, ext, &all);
    EXPECT_GE(all.batches, 5); // more than 32 polygons per tile arrive in batches
}

TEST(NavMeshRuntime, BoxOutsideTheTileBoundsDeliversNothingAndBoundsStayWide)
{
    NavTestMesh nav(kTwoTiles);
    CollectPolys q;
    const float center[3] = {40, 0, 0.5f}, ext[3] = {1, 1, 1};
    nav.mesh.queryPolygons(center, ext, &q);
    EXPECT_TRUE(q.refs_.empty());
    ASSERT_EQ(kNavSuccess, nav.mesh.removeTile(nav.tileRefs[1], nullptr, nullptr));
    int minX, minY, maxX, maxY;
    nav.mesh.getTileBounds(&minX, &minY, &maxX, &maxY);
    EXPECT_EQ(0, minX);
    EXPECT_EQ(1, maxX);
    EXPECT_EQ(0, minY);
    EXPECT_EQ(0, maxY);
    float pt[3] = {9, 9, 9};
    const float far[3] = {1000, 0, 1000};
    EXPECT_EQ(0u, nav.mesh.findNearestPoly(far, ext, pt));
    EXPECT_EQ(0.0f, pt[0]);
}

TEST(NavMeshRuntime, OffMeshConnectionsConnectWhenTheirTilesArriveAndOneWayLinksEnterFromTheStart)
{
    NavTestMesh nav(kTwoTiles);
    unsigned char* rightData = nullptr;
    int rightSize = 0;
    ASSERT_EQ(kNavSuccess, nav.mesh.removeTile(nav.tileRefs[1], &rightData, &rightSize));

    OffMeshConnectionParams p{};
    const float start[3] = {2.5f, 0, 0.5f}, end[3] = {13.5f, 0, 1.5f};
    std::copy(start, start + 3, p.startPos);
    std::copy(end, end + 3, p.endPos);
    p.costModifier = -1;
    p.linkDirection = 0; // one way
    p.flags = 1;
    p.area = 0;
    p.userID = 42;
    const uint32_t stampBefore = nav.mesh.getTimeStamp();
    const NavPolyRef con = nav.mesh.addOffMeshConnection(p);
    ASSERT_NE(0u, con);
    EXPECT_TRUE(IsOffMeshConnectionRef(con));
    EXPECT_NE(stampBefore, nav.mesh.getTimeStamp());
    const NavOffMeshConnection* c = nav.mesh.getOffMeshConnection(con);
    ASSERT_NE(nullptr, c);
    EXPECT_TRUE(c->endPoints[0].connected);
    EXPECT_FALSE(c->endPoints[1].connected);

    NavPolyRef rightRef = 0;
    ASSERT_EQ(kNavSuccess, nav.mesh.addTile(rightData, rightSize, 0, 1, &rightRef));
    c = nav.mesh.getOffMeshConnection(con);
    EXPECT_TRUE(c->endPoints[1].connected);

    const NavPolyRef startPoly = nav.nearest(2.5f, 0, 0.5f);
    const NavPolyRef endPoly = nav.nearest(13.5f, 0, 1.5f);
    auto linksTo = [&](NavPolyRef from, NavPolyRef to) {
        int n = 0;
        for (const NavLink* l = nav.mesh.getFirstLink(from); l; l = nav.mesh.getNextLink(l))
            n += l->ref == to ? 1 : 0;
        return n;
    };
    EXPECT_EQ(1, linksTo(startPoly, con));
    EXPECT_EQ(0, linksTo(endPoly, con));
    EXPECT_EQ(1, linksTo(con, startPoly));
    EXPECT_EQ(1, linksTo(con, endPoly));

    float a[3], b[3];
    ASSERT_EQ(kNavSuccess, nav.mesh.getOffMeshConnectionEndPoints(startPoly, con, a, b));
    EXPECT_FLOAT_EQ(2.5f, a[0]);
    EXPECT_FLOAT_EQ(13.5f, b[0]);
    ASSERT_EQ(kNavSuccess, nav.mesh.getOffMeshConnectionEndPoints(endPoly, con, a, b));
    EXPECT_FLOAT_EQ(13.5f, a[0]);
    EXPECT_EQ(kNavFailure, nav.mesh.getOffMeshConnectionEndPoints(nav.nearest(5.5f, 0, 0.5f), con, a, b));
    uint32_t user = 0;
    EXPECT_EQ(kNavSuccess, nav.mesh.getOffMeshConnectionUserID(con, &user));
    EXPECT_EQ(42u, user);

    // Removing the tile under the end clears that end; adding it back reconnects.
    ASSERT_EQ(kNavSuccess, nav.mesh.removeTile(rightRef, &rightData, &rightSize));
    c = nav.mesh.getOffMeshConnection(con);
    EXPECT_FALSE(c->endPoints[1].connected);
    EXPECT_TRUE(c->endPoints[0].connected);
    ASSERT_EQ(kNavSuccess, nav.mesh.addTile(rightData, rightSize, 0, 1, &rightRef));
    EXPECT_TRUE(nav.mesh.getOffMeshConnection(con)->endPoints[1].connected);

    // Setters bump the change counter; negative costs are stored as -1.
    const uint32_t stamp = nav.mesh.getTimeStamp();
    EXPECT_EQ(kNavSuccess, nav.mesh.setOffMeshConnectionCostModifier(con, -5));
    EXPECT_EQ(-1.0f, nav.mesh.getOffMeshConnection(con)->costModifier);
    EXPECT_EQ(kNavSuccess, nav.mesh.setOffMeshConnectionFlags(con, 4));
    EXPECT_EQ(4u, nav.mesh.getPolyFlags(con));
    EXPECT_EQ(stamp + 2, nav.mesh.getTimeStamp());

    ASSERT_EQ(kNavSuccess, nav.mesh.removeOffMeshConnection(con));
    EXPECT_EQ(0, linksTo(startPoly, con));
    EXPECT_EQ(nullptr, nav.mesh.getOffMeshConnection(con));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.mesh.removeOffMeshConnection(con));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.mesh.setOffMeshConnectionFlags(con, 1));

    // An area outside the cost table makes no connection.
    p.area = 40;
    EXPECT_EQ(0u, nav.mesh.addOffMeshConnection(p));
}

TEST(NavMeshRuntime, ConnectionsNeedTilesAndPolygonLookupsCheckTheirReferences)
{
    dtNavMesh empty;
    ASSERT_EQ(kNavSuccess, empty.init(NavMapParams(NavMapSettings())));
    OffMeshConnectionParams p{};
    EXPECT_EQ(0u, empty.addOffMeshConnection(p));

    NavTestMesh nav(kTwoTiles);
    const NavPolyRef poly = nav.nearest(3.5f, 0, 1.5f);
    const dtMeshTile* tile;
    const NavPoly* np;
    EXPECT_EQ(kNavSuccess, nav.mesh.getTileAndPolyByRef(poly, &tile, &np));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.mesh.getTileAndPolyByRef(poly | 0xff, &tile, &np));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, nav.mesh.getTileAndPolyByRef(0, &tile, &np));
    EXPECT_EQ(kNavFailure | kNavInvalidParam,
              nav.mesh.getTileAndPolyByRef(EncodeNavPolyRef(1, 5000, 0, 0), &tile, &np));
    EXPECT_EQ(0u, nav.mesh.getPolyFlags(poly | 0xff));

    float verts[18];
    NavPolyRef neis[6 * 4] = {};
    ASSERT_EQ(4, nav.mesh.getPolyVerticesAndNeighbours(poly, verts, neis, 4));
    int neighbours = 0;
    for (NavPolyRef r : neis)
        neighbours += r != 0 ? 1 : 0;
    EXPECT_EQ(3, neighbours); // the map's top row is a wall
    EXPECT_EQ(0, nav.mesh.getPolyVerticesAndNeighbours(poly | 0xff, verts, neis, 4));
}

namespace
{
// Every tile's search adjacency against its link chains: the same neighbours in the same order,
// each neighbour's flags, connections marked for the general path, and the same entries a fresh
// build gives.
void ExpectSearchAdjacencyMatchesLinks(const dtNavMesh& mesh, const char* when)
{
    for (int t = 0; t < mesh.getMaxTiles(); ++t)
    {
        const dtMeshTile* tile = mesh.getTile(t);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        ASSERT_NE(nullptr, tile->searchFirst) << when << " tile " << t;
        ASSERT_NE(nullptr, tile->searchPolys) << when << " tile " << t;
        const NavPolyRef base = mesh.getPolyRefBase(tile);
        for (int i = 0; i < tile->header->polyCount; ++i)
        {
            // The search's copy of the polygon is the polygon of the tile in the slot now.
            const NavPoly& poly = tile->polys[i];
            const NavSearchPoly& copy = tile->searchPolys[i];
            ASSERT_EQ(poly.vertCount, copy.vertCount) << when << " tile " << t << " polygon " << i;
            EXPECT_EQ(poly.area, copy.area) << when << " tile " << t << " polygon " << i;
            EXPECT_TRUE(std::equal(poly.verts, poly.verts + poly.vertCount, copy.verts)) << when << " tile " << t << " polygon " << i;
            const NavPolyRef ref = base | NavPolyRef(i);
            std::vector<NavPolyRef> chain;
            for (const NavLink* l = mesh.getFirstLink(ref); l; l = mesh.getNextLink(l))
                if (l->ref != 0)
                    chain.push_back(l->ref);
            const int count = tile->searchCount[i];
            ASSERT_LE(tile->searchFirst[i] + uint32_t(count), tile->searchFirst[i + 1]);
            ASSERT_EQ(int(chain.size()), count) << when << " tile " << t << " polygon " << i;
            std::vector<NavSearchLink> fresh(chain.size() + 1);
            NavSearchTables tables{};
            ASSERT_EQ(count, mesh.buildSearchLinks(ref, fresh.data(), int(fresh.size()), &tables));
            for (int k = 0; k < count; ++k)
            {
                const NavSearchLink& e = tile->searchLinks[tile->searchFirst[i] + uint32_t(k)];
                const NavPolyRef neighbour = tile->searchTables->bases[e.base] | e.index;
                EXPECT_EQ(chain[size_t(k)], neighbour) << when << " tile " << t << " polygon " << i << " entry " << k;
                EXPECT_EQ(neighbour, tables.bases[fresh[size_t(k)].base] | fresh[size_t(k)].index);
                EXPECT_EQ(fresh[size_t(k)].info, e.info);
                EXPECT_EQ(fresh[size_t(k)].edge, e.edge);
                EXPECT_EQ(IsOffMeshConnectionRef(neighbour), (e.info & kNavSearchGeneral) != 0);
                if ((e.info & kNavSearchGeneral) == 0)
                {
                    EXPECT_EQ(mesh.getPolyFlags(neighbour), tile->searchTables->flags[e.flags]);
                    EXPECT_NE(0, e.info & kNavSearchPortal);
                }
            }
        }
    }
}
} // namespace

// The search adjacency is rebuilt whenever links change: tiles arriving beside others, a tile
// going and its slot coming back, connections added and removed. Paths read the adjacency, so a
// stale entry would send a search to a polygon that is gone or miss a new portal.
TEST(NavMeshRuntime, SearchAdjacencyFollowsTheLinksThroughTileAndConnectionChanges)
{
    std::vector<std::string> rows(16, std::string(24, '.'));
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 24; ++x)
            if ((x + z) % 7 == 0)
                rows[size_t(z)][size_t(x)] = char('1' + (x % 3)); // areas 1-3: polygon flags differ
    rows[5][9] = '#';
    NavTestMesh nav(rows); // 3 x 2 tiles of 8 cells
    ASSERT_EQ(6u, nav.tileRefs.size());
    ExpectSearchAdjacencyMatchesLinks(nav.mesh, "loaded");

    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {23.5f, 0, 15.5f};
    std::vector<NavPolyRef> before;
    ASSERT_TRUE(NavStatusSucceeded(nav.findPath(start, end, before)));

    // The middle tile goes: its neighbours lose their portals to it.
    unsigned char* data = nullptr;
    int size = 0;
    ASSERT_EQ(kNavSuccess, nav.mesh.removeTile(nav.tileRefs[1], &data, &size));
    ExpectSearchAdjacencyMatchesLinks(nav.mesh, "tile removed");

    OffMeshConnectionParams p{};
    const float a[3] = {6.5f, 0, 2.5f}, b[3] = {17.5f, 0, 2.5f};
    std::copy(a, a + 3, p.startPos);
    std::copy(b, b + 3, p.endPos);
    p.costModifier = -1;
    p.linkDirection = 1;
    p.flags = 1;
    const NavPolyRef con = nav.mesh.addOffMeshConnection(p);
    ASSERT_NE(0u, con);
    ExpectSearchAdjacencyMatchesLinks(nav.mesh, "connection added");

    NavPolyRef again = 0;
    ASSERT_EQ(kNavSuccess, nav.mesh.addTile(data, size, 0, 1, &again));
    ExpectSearchAdjacencyMatchesLinks(nav.mesh, "tile back");
    std::vector<NavPolyRef> withConnection;
    ASSERT_TRUE(NavStatusSucceeded(nav.findPath(start, end, withConnection)));

    ASSERT_EQ(kNavSuccess, nav.mesh.removeOffMeshConnection(con));
    ExpectSearchAdjacencyMatchesLinks(nav.mesh, "connection removed");

    // Another tile in the freed slot, as carving puts a tile with other polygons (more of them,
    // other areas) back: the slot's buffers hold its polygons, not the last tile's.
    std::vector<std::string> carved = rows;
    for (int z = 1; z < 7; ++z)
        carved[size_t(z)][size_t(8 + z)] = z % 2 ? '#' : '3';
    std::vector<NavMapTile> carvedTiles = BuildNavMapTiles(carved, nav.settings);
    ASSERT_EQ(kNavSuccess, nav.mesh.removeTile(again, nullptr, nullptr));
    NavPolyRef carvedRef = 0;
    ASSERT_EQ(kNavSuccess, nav.mesh.addTile(carvedTiles[1].data.data(), int(carvedTiles[1].data.size()), 0, 1, &carvedRef));
    ASSERT_EQ(NavRefTile(again), NavRefTile(carvedRef));
    ExpectSearchAdjacencyMatchesLinks(nav.mesh, "carved tile in the slot");
    ASSERT_EQ(kNavSuccess, nav.mesh.removeTile(carvedRef, nullptr, nullptr));
    ASSERT_EQ(kNavSuccess, nav.mesh.addTile(data, size, 0, 1, &again));
    ExpectSearchAdjacencyMatchesLinks(nav.mesh, "baked tile back");
    // Back to the first layout (the middle tile under a new salt): the same path polygon for polygon.
    std::vector<NavPolyRef> after;
    ASSERT_TRUE(NavStatusSucceeded(nav.findPath(start, end, after)));
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        const bool inMiddle = NavRefTile(before[i]) == NavRefTile(nav.tileRefs[1]);
        EXPECT_EQ(inMiddle ? NavRefIndex(before[i]) : before[i], inMiddle ? NavRefIndex(after[i]) : after[i]) << i;
    }
}
