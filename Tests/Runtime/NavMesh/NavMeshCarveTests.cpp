#include "Runtime/NavMesh/DynamicMesh.h"
#include "Runtime/NavMesh/NavMeshCarveDetail.h"
#include "Runtime/NavMesh/NavMeshCarveHull.h"
#include "Runtime/NavMesh/NavMeshCarveTile.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Tests/Runtime/NavMesh/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
NavMeshObstacleShape MakeBox(Vector3f c, Vector3f e, float yawDegrees = 0.0f, int shape = NavMeshObstacle::kBox)
{
    NavMeshObstacleShape s{};
    s.shape = shape;
    const float a = yawDegrees * 3.14159265f / 180.0f;
    const Vector3f x(std::cos(a), 0, -std::sin(a)), y(0, 1, 0), z(std::sin(a), 0, std::cos(a));
    for (int i = 0; i < 3; ++i)
    {
        s.center[i] = (&c.x)[i];
        s.extents[i] = (&e.x)[i];
        s.xAxis[i] = (&x.x)[i];
        s.yAxis[i] = (&y.x)[i];
        s.zAxis[i] = (&z.x)[i];
        const float half = std::fabs((&x.x)[i]) * e.x + std::fabs((&y.x)[i]) * e.y + std::fabs((&z.x)[i]) * e.z;
        s.boundsMin[i] = (&c.x)[i] - half;
        s.boundsMax[i] = (&c.x)[i] + half;
    }
    return s;
}

bool Inside(const dynamic_array<Plane>& planes, const Vector3f& p)
{
    for (const Plane& plane : planes)
        if (plane.GetDistanceToPoint(p) > 0.0f)
            return false;
    return true;
}

// Clockwise rectangle's edge planes (x to the right, z up).
dynamic_array<Plane> RectPlanes(float x0, float z0, float x1, float z1)
{
    const NavPoint2D p[4] = {{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}};
    dynamic_array<Plane> planes;
    for (int i = 0; i < 4; ++i)
        planes.push_back(NavEdgePlane2D(p[i], p[(i + 1) % 4]));
    return planes;
}

// The square turned by 45 degrees around (cx, cz), corners r away.
dynamic_array<Plane> DiamondPlanes(float cx, float cz, float r)
{
    const NavPoint2D p[4] = {{cx, cz - r}, {cx - r, cz}, {cx, cz + r}, {cx + r, cz}};
    dynamic_array<Plane> planes;
    for (int i = 0; i < 4; ++i)
        planes.push_back(NavEdgePlane2D(p[i], p[(i + 1) % 4]));
    return planes;
}
} // namespace

TEST(NavMeshCarveHull, BoxOutlineIsGrownByTheAgentRadiusWithMiterCorners)
{
    dynamic_array<Plane> planes;
    ASSERT_TRUE(CalcCarveHull(MakeBox(Vector3f(5, 0, 5), Vector3f(1, 1, 1)), Vector3f(5, 0, 5), 2.0f, 0.5f, planes));
    ASSERT_EQ(6u, planes.size()); // four edges, bottom, top
    EXPECT_TRUE(Inside(planes, Vector3f(1.49f, 0, 1.49f)));
    EXPECT_FALSE(Inside(planes, Vector3f(1.51f, 0, 0)));
    EXPECT_FALSE(Inside(planes, Vector3f(0, 0, -1.51f)));
    EXPECT_TRUE(Inside(planes, Vector3f(0, -2.99f, 0))); // bottom lowered by the agent height
    EXPECT_FALSE(Inside(planes, Vector3f(0, -3.01f, 0)));
    EXPECT_TRUE(Inside(planes, Vector3f(0, 0.99f, 0)));
    EXPECT_FALSE(Inside(planes, Vector3f(0, 1.01f, 0)));

    // Turned by 45 degrees: the same square turned, so its corner reaches 1.5 * sqrt(2) along x.
    ASSERT_TRUE(CalcCarveHull(MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1), 45.0f), Vector3f(0, 0, 0), 2.0f, 0.5f, planes));
    EXPECT_EQ(6u, planes.size());
    EXPECT_TRUE(Inside(planes, Vector3f(2.1f, 0, 0)));
    EXPECT_FALSE(Inside(planes, Vector3f(1.5f, 0, 1.5f)));
}

TEST(NavMeshCarveHull, ShapesCapsulesTiltedAndThinBoxes)
{
    dynamic_array<Plane> planes;
    const Vector3f origin(0, 0, 0);
    EXPECT_FALSE(CalcCarveHull(MakeBox(origin, Vector3f(1, 1, 1), 0.0f, 7), origin, 2.0f, 0.5f, planes));

    // Capsule radius 0.5, half height 1: an octagon (eight edge planes) plus bottom and top.
    ASSERT_TRUE(CalcCarveHull(MakeBox(origin, Vector3f(0.5f, 1, 0.5f), 0.0f, NavMeshObstacle::kCapsule), origin, 2.0f, 0.5f, planes));
    ASSERT_EQ(10u, planes.size());
    const float u = 0.5f * 1.0823922f;
    EXPECT_TRUE(Inside(planes, Vector3f(0, 0.5f + u - 0.01f, 0)));
    EXPECT_FALSE(Inside(planes, Vector3f(0, 0.5f + u + 0.01f, 0)));
    EXPECT_TRUE(Inside(planes, Vector3f(u + 0.49f, 0, 0)));
    EXPECT_FALSE(Inside(planes, Vector3f(u + 0.6f, 0, 0)));

    // A beam tilted by 30 degrees about z gains the horizontal floor and ceiling.
    NavMeshObstacleShape beam = MakeBox(origin, Vector3f(2, 0.2f, 0.2f));
    const float a = 30.0f * 3.14159265f / 180.0f;
    const float xs[3] = {std::cos(a), std::sin(a), 0}, ys[3] = {-std::sin(a), std::cos(a), 0};
    std::memcpy(beam.xAxis, xs, sizeof(xs));
    std::memcpy(beam.yAxis, ys, sizeof(ys));
    ASSERT_TRUE(CalcCarveHull(beam, origin, 2.0f, 0.5f, planes));
    ASSERT_EQ(8u, planes.size());
    EXPECT_NEAR(0.89f, -planes[planes.size() - 4].normal.y, 0.01f);
    EXPECT_EQ(Vector3f(0, -1, 0), planes[planes.size() - 2].normal);

    // A box much thinner than 0.1 R: a segment outline bevelled at both ends into a rectangle.
    ASSERT_TRUE(CalcCarveHull(MakeBox(origin, Vector3f(1, 1, 0.001f)), origin, 2.0f, 0.5f, planes));
    ASSERT_EQ(6u, planes.size());
    EXPECT_TRUE(Inside(planes, Vector3f(1.49f, 0, 0.49f)));
    EXPECT_FALSE(Inside(planes, Vector3f(1.51f, 0, 0)));
    EXPECT_FALSE(Inside(planes, Vector3f(0, 0, 0.52f)));
}

TEST(NavMeshCarveHull, ConvexHullAndSimplification)
{
    const std::vector<NavPoint2D> points = {{0, 0}, {1, 1}, {2, 2}, {0, 2}, {2, 0}, {1, 0}, {0, 2}};
    const std::vector<NavPoint2D> hull = ConvexHull2D(points);
    ASSERT_EQ(4u, hull.size());
    // Clockwise from the lowest x, lowest z: up the left side first.
    EXPECT_EQ(0.0f, hull[0].x);
    EXPECT_EQ(0.0f, hull[0].z);
    EXPECT_EQ(0.0f, hull[1].x);
    EXPECT_EQ(2.0f, hull[1].z);
    EXPECT_TRUE(ConvexHull2D({{3, 3}}).empty());

    std::vector<NavPoint2D> poly = {{0, 0}, {0, 1}, {0.001f, 2}, {2, 2}, {2, 0}};
    SimplifyPolygon2D(poly, 0.01f);
    EXPECT_EQ(4u, poly.size());
    std::vector<NavPoint2D> flat = {{0, 0}, {1, 0.001f}, {2, 0}};
    SimplifyPolygon2D(flat, 0.01f);
    EXPECT_EQ(2u, flat.size());
}

namespace
{
// A 2 x 2 square (clockwise) as polygon 0 of a fresh mesh.
void AddSquare(DynamicMesh& mesh, float x0, float z0, float size, int source)
{
    const int base = mesh.GetVertCount();
    mesh.AddVertex(Vector3f(x0, 0, z0));
    mesh.AddVertex(Vector3f(x0, 0, z0 + size));
    mesh.AddVertex(Vector3f(x0 + size, 0, z0 + size));
    mesh.AddVertex(Vector3f(x0 + size, 0, z0));
    const uint16_t idx[4] = {uint16_t(base), uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3)};
    mesh.AddPolygon(idx, 4, source);
}

std::vector<DynamicMesh::DetailHull> OneHull(dynamic_array<Plane> planes, std::initializer_list<int> polys)
{
    std::vector<DynamicMesh::DetailHull> hulls(1);
    hulls[0].planes = planes;
    for (int p : polys)
        hulls[0].polygons.push_back(p);
    return hulls;
}

float PolyArea(const DynamicMesh& mesh, int p)
{
    const DynamicMesh::Poly& poly = mesh.GetPoly(p);
    const Vector3f& v0 = mesh.GetVertices()[poly.vertices[0]];
    float a = 0;
    for (int k = 1; k + 1 < poly.vertexCount; ++k)
    {
        const Vector3f& b = mesh.GetVertices()[poly.vertices[k]];
        const Vector3f& c = mesh.GetVertices()[poly.vertices[k + 1]];
        a += (b.z - v0.z) * (c.x - v0.x) - (b.x - v0.x) * (c.z - v0.z);
    }
    return a * 0.5f;
}
} // namespace

TEST(NavMeshDynamicMesh, HullsCoverMissTouchAndCutCorners)
{
    struct Case
    {
        const char* name;
        dynamic_array<Plane> planes;
        bool cut;
        int polys;
        int firstVertexCount;
        float area;
    };
    const Case cases[] = {
        {"covers", RectPlanes(-1, -1, 3, 3), true, 0, 0, 0},
        {"misses", RectPlanes(3, 3, 4, 4), false, 1, 4, 4},
        {"listed elsewhere", RectPlanes(-1, -1, 3, 3), false, 1, 4, 4},
        {"corner cut by one plane", DiamondPlanes(2, 2, 0.5f), true, 1, 5, 4 - 0.125f},
        {"corner cut by two planes", RectPlanes(1.5f, 1.5f, 3, 3), true, 2, 4, 0},
        {"touches a vertex", RectPlanes(2, 2, 3, 3), true, 1, 4, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DynamicMesh mesh(8.0f / 16384.0f);
        AddSquare(mesh, 0, 0, 2, 0);
        const bool other = std::strcmp(c.name, "listed elsewhere") == 0;
        EXPECT_EQ(c.cut, mesh.ClipPolys(OneHull(c.planes, {other ? 5 : 0})));
        mesh.Cleanup();
        ASSERT_EQ(c.polys, mesh.GetPolyCount());
        if (c.polys == 0)
            continue;
        EXPECT_EQ(c.firstVertexCount, mesh.GetPoly(0).vertexCount);
        if (c.polys == 1)
            EXPECT_NEAR(c.area, PolyArea(mesh, 0), 1e-4f);
        else // the reflex corner keeps the two quadrilaterals apart
            EXPECT_NEAR(3.75f, PolyArea(mesh, 0) + PolyArea(mesh, 1), 1e-4f);
        EXPECT_EQ(c.cut ? 1 : 0, mesh.GetPoly(0).status);
        EXPECT_EQ(0, mesh.GetPolyData()[0]);
    }
}

TEST(NavMeshDynamicMesh, AThinHullSplitsAPolygonIntoUnconnectedPieces)
{
    DynamicMesh mesh(8.0f / 16384.0f);
    AddSquare(mesh, 0, 0, 2, 0);
    AddSquare(mesh, 2, 0, 2, 1);
    ASSERT_TRUE(mesh.ClipPolys(OneHull(RectPlanes(0.9f, -1, 1.1f, 3), {0})));
    mesh.Cleanup();
    ASSERT_EQ(3, mesh.GetPolyCount());
    float area = 0;
    for (int p = 0; p < 3; ++p)
    {
        area += PolyArea(mesh, p);
        const DynamicMesh::Poly& poly = mesh.GetPoly(p);
        if (poly.status == 0)
            continue;
        EXPECT_EQ(0, mesh.GetPolyData()[size_t(p)]);
        for (int k = 0; k < poly.vertexCount; ++k)
            if (poly.neighbours[k] != 0)
            {
                EXPECT_EQ(0, mesh.GetPoly(poly.neighbours[k] - 1).status) << "pieces of one cut share no edge";
            }
    }
    EXPECT_NEAR(8.0f - 0.4f, area, 1e-4f);
    // The right piece still neighbours the untouched square.
    int links = 0;
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < mesh.GetPoly(p).vertexCount; ++k)
            links += mesh.GetPoly(p).neighbours[k] != 0;
    EXPECT_EQ(2, links);
}

TEST(NavMeshDynamicMesh, WeldingAndDegeneratePolygons)
{
    const float tol = 8.0f / 16384.0f;
    DynamicMesh mesh(tol);
    dynamic_array<Vector3f> a({Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0)}, kMemAI);
    dynamic_array<Vector3f> b({Vector3f(1 + tol * 0.5f, 0, 0), Vector3f(1, 0, 1 + tol * 0.5f), Vector3f(2, 0, 1), Vector3f(2, 0, 0)}, kMemAI);
    // A sliver whose long side runs along the second square's top edge.
    dynamic_array<Vector3f> sliver({Vector3f(1, 0, 1), Vector3f(1.5f, 0, 1 + 0.001f * tol), Vector3f(2, 0, 1)}, kMemAI);
    mesh.AddPolygon(a, 0, 1);
    mesh.AddPolygon(b, 1, 1);
    mesh.AddPolygon(sliver, 2, 1);
    EXPECT_EQ(7, mesh.GetVertCount()); // b's two near vertices welded onto a's
    mesh.Cleanup();
    ASSERT_EQ(2, mesh.GetPolyCount());
    EXPECT_EQ(6, mesh.GetVertCount());
    EXPECT_EQ(2, mesh.GetPoly(0).neighbours[2]);
    EXPECT_EQ(1, mesh.GetPoly(1).neighbours[0]);
}

namespace
{
const std::vector<std::string> kTile = {"........", "........", "........", "........",
                                        "........", "........", "........", "........"};

struct TileResult
{
    int status;
    void* data;
    int size;
    ~TileResult() { dtFree(data); }
};
} // namespace

TEST(NavMeshCarveTile, StatusesOfTheTileBuild)
{
    NavMapSettings settings;
    std::vector<NavMapTile> tiles = BuildNavMapTiles(kTile, settings);
    ASSERT_EQ(1u, tiles.size());
    std::vector<unsigned char>& blob = tiles[0].data;
    const NavMeshObstacleShape high = MakeBox(Vector3f(4, 10, 4), Vector3f(1, 1, 1));
    const NavMeshObstacleShape odd = MakeBox(Vector3f(4, 0, 4), Vector3f(1, 1, 1), 0.0f, 3);
    const NavMeshObstacleShape outside = MakeBox(Vector3f(20, 0, 4), Vector3f(1, 1, 1));
    struct Case
    {
        const char* name;
        int count;
        const NavMeshObstacleShape* shape;
        int expected;
    };
    const Case cases[] = {{"no obstacles", 0, &high, 1}, {"floating above the agent height", 1, &high, 1},
                          {"unknown shape", 1, &odd, 1}, {"outside every polygon", 1, &outside, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TileResult r{0, reinterpret_cast<void*>(1), 7};
        r.status = CarveTile(r.data, r.size, blob.data(), int(blob.size()), c.count, c.shape, 2.0f, 0.5f, 8.0f);
        EXPECT_EQ(c.expected, r.status);
        EXPECT_EQ(nullptr, r.data);
        EXPECT_EQ(0, r.size);
    }
    std::vector<unsigned char> wrong = blob;
    wrong[4] = 15; // version
    TileResult r{0, nullptr, 0};
    const NavMeshObstacleShape centre = MakeBox(Vector3f(4, 0, 4), Vector3f(1, 1, 1));
    EXPECT_EQ(2, CarveTile(r.data, r.size, wrong.data(), int(wrong.size()), 1, &centre, 2.0f, 0.5f, 8.0f));
    // A polygon index beyond the vertices: unusable, not read.
    std::vector<unsigned char> broken = blob;
    reinterpret_cast<NavPoly*>(broken.data() + sizeof(NavMeshTileHeader) +
                               12 * reinterpret_cast<NavMeshTileHeader*>(broken.data())->vertCount)
        ->verts[0] = 60000;
    EXPECT_EQ(2, CarveTile(r.data, r.size, broken.data(), int(broken.size()), 1, &centre, 2.0f, 0.5f, 8.0f));

    // Cells without detail vertices: new polygons with four vertices (as many as their source) are
    // written as fans whose first and last triangles mark the outer edges.
    TileResult cut{0, nullptr, 0};
    const NavMeshObstacleShape turned = MakeBox(Vector3f(4, 0, 4), Vector3f(1, 1, 1), 30.0f);
    ASSERT_EQ(0, CarveTile(cut.data, cut.size, blob.data(), int(blob.size()), 1, &turned, 2.0f, 0.5f, 8.0f));
    const NavMeshTileHeader& h = *static_cast<const NavMeshTileHeader*>(cut.data);
    const unsigned char* d = static_cast<const unsigned char*>(cut.data) + sizeof(NavMeshTileHeader) + 12 * h.vertCount;
    const NavPoly* polys = reinterpret_cast<const NavPoly*>(d);
    const NavPolyDetail* details = reinterpret_cast<const NavPolyDetail*>(polys + h.polyCount);
    const uint16_t* tris = reinterpret_cast<const uint16_t*>(reinterpret_cast<const unsigned char*>(details + h.polyCount) +
                                                             12 * h.detailVertCount);
    int fans = 0;
    for (int p = 0; p < h.polyCount; ++p)
    {
        const NavPolyDetail& pd = details[p];
        const int n = polys[p].vertCount;
        if (pd.vertCount != 0 || pd.triCount != 2 || n != 4)
            continue;
        for (int t = 0; t < 2; ++t)
        {
            const uint16_t* tri = &tris[(pd.triBase + t) * 4];
            EXPECT_EQ(0, tri[0]);
            EXPECT_EQ(t + 1, tri[1]);
            EXPECT_EQ(t + 2, tri[2]);
            EXPECT_EQ(t == 0 ? 5 : 20, tri[3]);
        }
        ++fans;
    }
    EXPECT_GT(fans, 0);
}

TEST(NavMeshCarveTile, ACarvedTileReplacesTheBakedOneAndStaysLinked)
{
    NavMapSettings settings;
    settings.detailCentres = true;
    const std::vector<std::string> rows(8, std::string(16, '.'));
    NavTestMesh world(rows, settings);
    ASSERT_EQ(2u, world.tiles.size());
    std::vector<unsigned char>& blob = world.tiles[0].data;
    const NavMeshTileHeader baked = *reinterpret_cast<const NavMeshTileHeader*>(blob.data());

    const NavMeshObstacleShape box = MakeBox(Vector3f(4, 0, 4), Vector3f(1, 1, 1));
    TileResult r{0, nullptr, 0};
    r.status = CarveTile(r.data, r.size, blob.data(), int(blob.size()), 1, &box, 2.0f, 0.5f, 8.0f);
    ASSERT_EQ(0, r.status);
    ASSERT_NE(nullptr, r.data);
    const NavMeshTileHeader& header = *static_cast<const NavMeshTileHeader*>(r.data);
    EXPECT_EQ(0, header.bvNodeCount);
    EXPECT_EQ(size_t(r.size), ComputeNavMeshTileDataSize(header));
    EXPECT_EQ(baked.x, header.x);
    EXPECT_EQ(baked.bmin[0], header.bmin[0]);
    EXPECT_EQ(header.polyCount, header.detailMeshCount);

    // Every polygon lies outside the grown square from 2.5 to 5.5; the rest of the tile keeps its area.
    const unsigned char* d = static_cast<const unsigned char*>(r.data) + sizeof(NavMeshTileHeader);
    const float* verts = reinterpret_cast<const float*>(d);
    const NavPoly* polys = reinterpret_cast<const NavPoly*>(verts + header.vertCount * 3);
    const NavPolyDetail* details = reinterpret_cast<const NavPolyDetail*>(polys + header.polyCount);
    const float* dverts = reinterpret_cast<const float*>(details + header.polyCount);
    const uint16_t* dtris = reinterpret_cast<const uint16_t*>(dverts + header.detailVertCount * 3);
    float area = 0;
    int portals = 0;
    for (int p = 0; p < header.polyCount; ++p)
    {
        const NavPoly& poly = polys[p];
        float cx = 0, cz = 0;
        for (int k = 0; k < poly.vertCount; ++k)
        {
            cx += verts[poly.verts[k] * 3] / poly.vertCount;
            cz += verts[poly.verts[k] * 3 + 2] / poly.vertCount;
            const float* a = &verts[poly.verts[k] * 3];
            const float* b = &verts[poly.verts[(k + 1) % poly.vertCount] * 3];
            area += 0.5f * (a[2] * b[0] - a[0] * b[2]);
            if (poly.neis[k] == 0x8000)
            {
                ++portals;
                EXPECT_NEAR(8.0f, a[0], 0.01f);
                EXPECT_LT(b[2], a[2]);
            }
        }
        EXPECT_FALSE(cx > 2.51f && cx < 5.49f && cz > 2.51f && cz < 5.49f) << "polygon " << p;
        EXPECT_EQ(1u, poly.flags);
        // Fans of new polygons without detail vertices: first and last triangle mark the outer edges.
        const NavPolyDetail& pd = details[p];
        for (int t = 0; t < pd.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                EXPECT_LT(dtris[(pd.triBase + t) * 4 + k], poly.vertCount + pd.vertCount);
    }
    EXPECT_NEAR(64.0f - 9.0f, area, 0.05f);
    EXPECT_EQ(8, portals); // the eight cells along +x still face the second tile

    // The mesh accepts it in place of the baked tile, and paths go round the hole into the next tile.
    world.mesh.removeTile(world.tileRefs[0], nullptr, nullptr);
    NavPolyRef ref = 0;
    ASSERT_TRUE(NavStatusSucceeded(world.mesh.addTile(static_cast<unsigned char*>(r.data), r.size, kNavTileFreeData, 1, &ref)));
    r.data = nullptr;
    EXPECT_EQ(0u, world.nearest(4, 0, 4) != 0 ? 1u : 0u);
    const float start[3] = {0.5f, 0, 4}, end[3] = {12, 0, 4};
    std::vector<NavPolyRef> path;
    EXPECT_EQ(kNavSuccess, world.findPath(start, end, path));
    EXPECT_EQ(world.mesh.getTileRefAt(1, 1, 0) != 0, true);
    EXPECT_GT(path.size(), 3u);
}

// Cells as triangle pairs (no detail vertices): a cut piece that is again a triangle takes its
// source's vertex count, gets no clipped mesh and is written as one fan triangle marking all three
// edges (flags 1 + 4 + 16).
TEST(NavMeshCarveTile, TrianglesCutToTrianglesAreOneFanTriangle)
{
    NavMapSettings settings;
    settings.triangles = true;
    const std::vector<NavMapTile> tiles = BuildNavMapTiles(std::vector<std::string>(8, std::string(8, '.')), settings);
    ASSERT_EQ(1u, tiles.size());
    const std::vector<unsigned char>& blob = tiles[0].data;
    {
        // The baked triangles form a usable tile: a path crosses it corner to corner.
        NavTestMesh baked(std::vector<std::string>(8, std::string(8, '.')), settings);
        ASSERT_EQ(kNavSuccess, baked.lastStatus);
        std::vector<NavPolyRef> path;
        const float a[3] = {0.2f, 0, 0.7f}, b[3] = {7.8f, 0, 7.3f};
        ASSERT_EQ(kNavSuccess, baked.findPath(a, b, path));
        EXPECT_GT(path.size(), 8u);
    }

    TileResult cut{0, nullptr, 0};
    const NavMeshObstacleShape turned = MakeBox(Vector3f(4, 0, 4), Vector3f(1, 1, 1), 20.0f);
    ASSERT_EQ(0, CarveTile(cut.data, cut.size, blob.data(), int(blob.size()), 1, &turned, 2.0f, 0.5f, 8.0f));
    const NavMeshTileHeader& h = *static_cast<const NavMeshTileHeader*>(cut.data);
    const float* verts = reinterpret_cast<const float*>(static_cast<const unsigned char*>(cut.data) + sizeof(NavMeshTileHeader));
    const NavPoly* polys = reinterpret_cast<const NavPoly*>(verts + 3 * h.vertCount);
    const NavPolyDetail* details = reinterpret_cast<const NavPolyDetail*>(polys + h.polyCount);
    const uint16_t* tris = reinterpret_cast<const uint16_t*>(reinterpret_cast<const unsigned char*>(details + h.polyCount) +
                                                             12 * h.detailVertCount);
    auto onGrid = [](float v) { return std::fabs(v - std::round(v)) < 1e-4f; };
    int newTriangles = 0;
    for (int p = 0; p < h.polyCount; ++p)
    {
        const NavPoly& poly = polys[p];
        bool cutPiece = false;
        for (int v = 0; v < poly.vertCount; ++v)
            cutPiece |= !onGrid(verts[poly.verts[v] * 3]) || !onGrid(verts[poly.verts[v] * 3 + 2]);
        if (!cutPiece || poly.vertCount != 3)
            continue;
        const NavPolyDetail& pd = details[p];
        EXPECT_EQ(0, pd.vertCount);
        ASSERT_EQ(1, pd.triCount);
        const uint16_t* tri = &tris[pd.triBase * 4];
        EXPECT_EQ(0, tri[0]);
        EXPECT_EQ(1, tri[1]);
        EXPECT_EQ(2, tri[2]);
        EXPECT_EQ(21, tri[3]);
        ++newTriangles;
    }
    EXPECT_GT(newTriangles, 0);

    // The carved tile is taken in place of the baked one.
    dtNavMesh mesh;
    ASSERT_EQ(kNavSuccess, mesh.init(NavMapParams(settings)));
    EXPECT_EQ(kNavSuccess, mesh.addTile(static_cast<unsigned char*>(cut.data), cut.size, 0, 1, nullptr));
}

TEST(NavMeshCarveDetail, TreesHeightsAndHullsPerWalkableArea)
{
    // Two walkable strips apart: an obstacle over both gives one detail hull per strip.
    NavMapSettings settings;
    settings.detailCentres = true;
    settings.height = [](float x, float) { return x * 0.25f; };
    const std::vector<std::string> rows = {"...#....", "...#....", "...#....", "...#...."};
    std::vector<NavMapTile> tiles = BuildNavMapTiles(rows, settings);
    ASSERT_EQ(1u, tiles.size());
    dtNavMesh mesh;
    mesh.init(NavMapParams(settings));
    NavPolyRef tileRef = 0;
    ASSERT_TRUE(NavStatusSucceeded(mesh.addTile(tiles[0].data.data(), int(tiles[0].data.size()), 0, 1, &tileRef)));
    const dtMeshTile* tile = mesh.getTileByRef(tileRef);
    const Vector3f tc = (Vector3f(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]) +
                         Vector3f(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2])) * 0.5f;
    DetailMesh detail;
    detail.Build(*tile, tc);
    ASSERT_EQ(size_t(tile->header->polyCount), detail.subMeshes.size());
    EXPECT_EQ(5, detail.subMeshes[0].vertCount);
    EXPECT_EQ(0, detail.subMeshes[0].bvCount); // four triangles: scanned

    // Height of the sloped detail surface under a point inside and just outside a polygon.
    const Vector3f corner = Vector3f(0, 0, 0) - tc;
    EXPECT_NEAR(0.5f * 0.25f - tc.y, PickDetailPolyHeight(detail, 0, Vector3f(0.5f, 0, 0.5f) - tc + Vector3f(0, tc.y, 0)), 1e-4f);
    EXPECT_NEAR(1.0f * 0.25f - tc.y, PickDetailPolyHeight(detail, 0, Vector3f(1.05f, 7, 0.5f) + corner - Vector3f(0, corner.y, 0)), 1e-4f);

    const NavMeshObstacleShape box = MakeBox(Vector3f(3.5f, 0.5f, 2), Vector3f(1.2f, 1, 0.6f));
    dynamic_array<Plane> planes;
    ASSERT_TRUE(CalcCarveHull(box, tc, 2.0f, 0.5f, planes));
    MinMaxAABB reach(Vector3f(box.boundsMin[0], box.boundsMin[1], box.boundsMin[2]) - tc,
                     Vector3f(box.boundsMax[0], box.boundsMax[1], box.boundsMax[2]) - tc);
    reach.m_Min -= Vector3f(0.71f, 2.83f, 0.71f);
    reach.m_Max += Vector3f(0.71f, 0, 0.71f);
    std::vector<DynamicMesh::DetailHull> hulls;
    BuildDetailHulls(hulls, planes, reach, detail, tile);
    ASSERT_EQ(2u, hulls.size());
    for (const DynamicMesh::DetailHull& hull : hulls)
    {
        ASSERT_FALSE(hull.polygons.empty());
        ASSERT_FALSE(hull.planes.empty());
        const float firstX = tile->verts[tile->polys[hull.polygons[0]].verts[0] * 3];
        for (int p : hull.polygons)
            EXPECT_EQ(firstX < 3.0f, tile->verts[tile->polys[p].verts[0] * 3] < 3.0f) << "one strip per hull";
    }

    // Floating above the agent height: the components are emptied.
    const NavMeshObstacleShape high = MakeBox(Vector3f(3.5f, 6, 2), Vector3f(1.2f, 1, 0.6f));
    ASSERT_TRUE(CalcCarveHull(high, tc, 2.0f, 0.5f, planes));
    MinMaxAABB wide(Vector3f(-100, -100, -100), Vector3f(100, 100, 100));
    hulls.clear();
    BuildDetailHulls(hulls, planes, wide, detail, tile);
    for (const DynamicMesh::DetailHull& hull : hulls)
        EXPECT_TRUE(hull.polygons.empty());
}

namespace
{
void* NavFailingAlloc(size_t)
{
    return nullptr;
}
void NavNoFree(void*) {}
} // namespace

// A point outside every detail triangle takes its height from the nearest edge. An upright edge (of
// no length in x-z) gives its first vertex's height plus none of its rise, to the bit: a zero
// height has the same sign wherever the point lies around the vertex.
TEST(NavMeshCarveDetail, APointNearestAnUprightEdgeTakesItsFirstVertexsHeight)
{
    struct Case
    {
        float firstY, secondY;
        Vector3f point;
    };
    const Case cases[] = {
        {-0.0f, 1.0f, Vector3f(-1, 5, -1)}, // before the vertex in both x and z
        {-0.0f, 1.0f, Vector3f(-1, 5, 0.5f)},
        {-0.0f, -1.0f, Vector3f(-1, 5, -1)},
        {-0.0f, -0.0f, Vector3f(-1, 5, -1)},
        {2.0f, 3.0f, Vector3f(-1, 5, -1)},
    };
    for (const Case& c : cases)
    {
        // One triangle, upright in x-z: its first edge joins two vertices over the same point.
        DetailMesh detail;
        detail.vertices.push_back(Vector3f(0, c.firstY, 0));
        detail.vertices.push_back(Vector3f(0, c.secondY, 0));
        detail.vertices.push_back(Vector3f(1, 0, 0));
        for (uint16_t k : {uint16_t(0), uint16_t(1), uint16_t(2), uint16_t(0)})
            detail.triangles.push_back(k);
        detail.subMeshes.push_back(DetailMesh::SubMesh{0, 3, 0, 1, 0, 0});
        const float expected = c.firstY + (c.secondY - c.firstY) * 0.0f;
        const float h = PickDetailPolyHeight(detail, 0, c.point);
        uint32_t hb, eb;
        std::memcpy(&hb, &h, sizeof(hb));
        std::memcpy(&eb, &expected, sizeof(eb));
        EXPECT_EQ(eb, hb) << c.firstY << " to " << c.secondY << " at " << c.point.x << ", " << c.point.z << ": " << h;
    }
}

TEST(NavMeshCarveTile, UntouchedPolygonsKeepTheirDetailAndAllocationFailureLeavesNoBlob)
{
    NavMapSettings settings;
    settings.detailCentres = true;
    std::vector<NavMapTile> tiles = BuildNavMapTiles(kTile, settings);
    std::vector<unsigned char>& blob = tiles[0].data;
    const NavMeshObstacleShape box = MakeBox(Vector3f(1, 0, 1), Vector3f(0.4f, 1, 0.4f));

    TileResult r{0, nullptr, 0};
    r.status = CarveTile(r.data, r.size, blob.data(), int(blob.size()), 1, &box, 2.0f, 0.5f, 8.0f);
    ASSERT_EQ(0, r.status);
    struct View
    {
        const NavMeshTileHeader* h;
        const float* verts;
        const NavPoly* polys;
        const NavPolyDetail* details;
        const float* dverts;
        const uint16_t* dtris;
        explicit View(const void* data)
        {
            const unsigned char* d = static_cast<const unsigned char*>(data);
            h = reinterpret_cast<const NavMeshTileHeader*>(d);
            verts = reinterpret_cast<const float*>(d + sizeof(NavMeshTileHeader));
            polys = reinterpret_cast<const NavPoly*>(verts + h->vertCount * 3);
            details = reinterpret_cast<const NavPolyDetail*>(polys + h->polyCount);
            dverts = reinterpret_cast<const float*>(details + h->polyCount);
            dtris = reinterpret_cast<const uint16_t*>(dverts + h->detailVertCount * 3);
        }
        Vector3f First(int p) const { return Vector3f(&verts[polys[p].verts[0] * 3]); }
    };
    const View baked(blob.data());
    const View carved(r.data);
    // Baked polygons far from the box are matched by their first vertex and compared bit for bit.
    int compared = 0;
    for (int b = 0; b < baked.h->polyCount; ++b)
    {
        const Vector3f first = baked.First(b);
        if (first.x < 3.0f && first.z < 3.0f)
            continue;
        for (int c = 0; c < carved.h->polyCount; ++c)
        {
            if (!(carved.First(c) == first) || carved.polys[c].vertCount != baked.polys[b].vertCount)
                continue;
            const NavPolyDetail& bd = baked.details[b];
            const NavPolyDetail& cd = carved.details[c];
            ASSERT_EQ(bd.vertCount, cd.vertCount);
            ASSERT_EQ(bd.triCount, cd.triCount);
            EXPECT_EQ(0, std::memcmp(&baked.dverts[bd.vertBase * 3], &carved.dverts[cd.vertBase * 3], size_t(bd.vertCount) * 12));
            EXPECT_EQ(0, std::memcmp(&baked.dtris[bd.triBase * 4], &carved.dtris[cd.triBase * 4], size_t(bd.triCount) * 8));
            ++compared;
        }
    }
    EXPECT_GT(compared, 40);

    // New polygons cut from cells with a centre detail vertex get clipped detail meshes whose
    // triangles stay inside the polygon's own vertex range.
    int clipped = 0;
    for (int c = 0; c < carved.h->polyCount; ++c)
        clipped += carved.details[c].vertCount > 0 && carved.details[c].vertCount != 1;
    EXPECT_GT(clipped, 0);

    dtAllocSetCustom(&NavFailingAlloc, &NavNoFree, nullptr, nullptr, nullptr);
    TileResult failed{0, nullptr, 5};
    failed.status = CarveTile(failed.data, failed.size, blob.data(), int(blob.size()), 1, &box, 2.0f, 0.5f, 8.0f);
    dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(0, failed.status);
    EXPECT_EQ(nullptr, failed.data);
    EXPECT_EQ(0, failed.size);
}

TEST(NavMeshDynamicMesh, IndicesBeyondSixteenBitsAreReportedNotWrapped)
{
    DynamicMesh mesh(8.0f / 16384.0f);
    for (int i = 0; i < 0x10000; ++i)
        mesh.AddVertex(Vector3f(float(i % 256), 0, float(i / 256)));
    EXPECT_FALSE(mesh.HasIndexOverflow());
    dynamic_array<Vector3f> near({Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)}, kMemAI);
    mesh.AddPolygon(near, 0, 1); // welded onto existing vertices
    EXPECT_FALSE(mesh.HasIndexOverflow());
    dynamic_array<Vector3f> beyond({Vector3f(0, 0, 300), Vector3f(0, 0, 301), Vector3f(1, 0, 301)}, kMemAI);
    mesh.AddPolygon(beyond, 0, 1);
    EXPECT_TRUE(mesh.HasIndexOverflow());
}
