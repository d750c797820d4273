// The heightmap: patch addressing, interpolated heights and normals, blocks of heights, patch bounds
// and vertices (across a neighbour's edge too), the checks made on load and the physics field.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace HeightmapTesting
{
// Raw samples read back as heights in the stored units when the height scale is 32766.
const Vector3f kUnitScale(1, 32766, 1);

class CountingColliderLink : public HeightmapColliderLink
{
public:
    void RebuildShape() override { ++rebuilds; }
    int rebuilds = 0;
};
} // namespace HeightmapTesting

using namespace HeightmapTesting;

TEST(Heightmap, PatchAddressingCoversEveryLevel)
{
    Heightmap heightmap(nullptr);
    FillHeightmap(heightmap, 1, kUnitScale, [](int, int) { return int16_t(0); });
    EXPECT_EQ(heightmap.GetPatchCount(), 5);
    EXPECT_TRUE(heightmap.ValidateAfterLoad());

    // 513 x 513 samples, 5 levels: 1024 + 256 + 64 + 16 + 4 + 1 patches.
    dynamic_array<int16_t> none(kMemTempAlloc);
    dynamic_array<float> noFloats(kMemTempAlloc);
    heightmap.SetData(513, 513, 5, kUnitScale, none, noFloats, noFloats);
    EXPECT_EQ(heightmap.GetPatchCount(), 1365);
    struct Case
    {
        int px, py, level, index;
    };
    for (const Case& c : {Case{0, 0, 5, 1364}, Case{1, 0, 0, 1}, Case{0, 1, 0, 32}, Case{0, 0, 1, 1024},
                          Case{3, 2, 2, 1024 + 256 + 3 + 2 * 8}, Case{1, 1, 4, 1360 + 3}})
        EXPECT_EQ(heightmap.GetPatchIndex(c.px, c.py, c.level), c.index) << c.px << "," << c.py << "," << c.level;
}

TEST(Heightmap, InterpolatedHeightSplitsEachCellAlongItsDiagonal)
{
    Heightmap heightmap(nullptr);
    // Cell (0, 0): h00 = 0, h10 = 100, h01 = 0, h11 = 0; elsewhere x * 10 + y.
    FillHeightmap(heightmap, 0, kUnitScale, [](int x, int y) {
        if (x <= 1 && y <= 1)
            return int16_t(x == 1 && y == 0 ? 100 : 0);
        return int16_t(x * 10 + y);
    });
    const float cell = 1.0f / 16;
    struct Case
    {
        float u, v, height;
    };
    for (const Case& c : {
             Case{0.75f * cell, 0.25f * cell, 50.0f}, // ty < tx: h00 + tx (h10 - h00) + ty (h11 - h10)
             Case{0.25f * cell, 0.75f * cell, 0.0f},  // otherwise: h00 + ty (h01 - h00) + tx (h11 - h01)
             Case{0.5f * cell, 0.5f * cell, 0.0f},    // tx == ty takes the second form
             Case{1.0f, 1.0f, 176.0f},                // the far corner: clamped, no read past the array
             Case{1.5f, 1.0f, 176.0f},
         })
        EXPECT_FLOAT_EQ(heightmap.GetInterpolatedHeight(c.u, c.v), c.height) << c.u << "," << c.v;

    // Points that are no coordinates at all stay inside the samples.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float u : {nan, inf, -inf, 1e30f})
    {
        const float h = heightmap.GetInterpolatedHeight(u, 0.5f);
        (void)h;
        const Vector3f n = heightmap.GetInterpolatedNormal(u, 0.5f);
        (void)n;
    }
}

TEST(Heightmap, EmptyHeightmapAnswersWithoutReading)
{
    Heightmap heightmap(nullptr);
    EXPECT_TRUE(heightmap.IsEmpty());
    EXPECT_EQ(heightmap.GetHeight(3, 4), 0.0f);
    EXPECT_EQ(heightmap.GetInterpolatedHeight(0.5f, 0.5f), 0.0f);
    float block[4] = {9, 9, 9, 9};
    heightmap.GetHeights(0, 0, 2, 2, block);
    EXPECT_EQ(block[0], 0.0f);
    EXPECT_EQ(block[3], 0.0f);
}

TEST(Heightmap, GetHeightsReadsNormalisedRowsAlongY)
{
    Heightmap heightmap(nullptr);
    FillHeightmap(heightmap, 0, kUnitScale, [](int x, int y) { return int16_t(x == 16 && y == 16 ? 32766 : x * 100 + y); });
    float block[6];
    heightmap.GetHeights(2, 3, 3, 2, block); // three columns x = 2..4, two rows y = 3..4
    const float expected[6] = {203, 303, 403, 204, 304, 404};
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(block[k], expected[k] / 32766.0f) << k;
    // A block past the end clamps the flat index to the last sample (32766 -> 1).
    heightmap.GetHeights(16, 16, 2, 1, block);
    EXPECT_FLOAT_EQ(block[0], 1.0f);
    EXPECT_FLOAT_EQ(block[1], 1.0f);
    heightmap.GetHeights(-5, -5, 1, 1, block);
    EXPECT_FLOAT_EQ(block[0], 0.0f);
}

TEST(Heightmap, PatchBoundsFollowTheStoredRanges)
{
    Heightmap heightmap(nullptr);
    FillHeightmap(heightmap, 1, Vector3f(2, 100, 3), [](int x, int) { return int16_t(x <= 16 ? 0 : 16383); });
    const AABB flat = heightmap.GetPatchBounds(0, 0, 0);
    EXPECT_EQ(flat.m_Center, Vector3f(16, 0, 24));
    EXPECT_FLOAT_EQ(flat.m_Extent.x, 16);
    EXPECT_FLOAT_EQ(flat.m_Extent.y, 0.0001f); // a flat patch never gets a zero height
    EXPECT_FLOAT_EQ(flat.m_Extent.z, 24);
    const AABB root = heightmap.GetBounds();
    EXPECT_FLOAT_EQ(root.m_Center.x, 32);
    EXPECT_FLOAT_EQ(root.m_Center.y, 16383.0f / 32766.0f * 100 / 2);
    EXPECT_FLOAT_EQ(root.m_Extent.y, 16383.0f / 32766.0f * 100 / 2);
    EXPECT_EQ(heightmap.GetSize(), Vector3f(64, 100, 96));
}

TEST(Heightmap, SobelNormalsClampAtTheEdgeAndInterpolate)
{
    Heightmap heightmap(nullptr);
    FillHeightmap(heightmap, 0, kUnitScale, [](int x, int) { return int16_t(x * 10); });
    const auto expect = [](const Vector3f& n, float gx) {
        const float length = std::sqrt(gx * gx + 64);
        EXPECT_FLOAT_EQ(n.x, -gx / length);
        EXPECT_FLOAT_EQ(n.y, 8 / length);
        EXPECT_FLOAT_EQ(n.z, 0);
    };
    expect(heightmap.ComputeNormal(5, 5), 80);  // (60 + 120 + 60) - (40 + 80 + 40)
    expect(heightmap.ComputeNormal(0, 5), 40);  // the column left of the edge repeats the edge
    expect(heightmap.ComputeNormal(0, 0), 40);
    expect(heightmap.ComputeNormal(16, 3), 40);
    expect(heightmap.GetInterpolatedNormal(5.0f / 16, 0.5f), 80);
}

TEST(Heightmap, PatchVerticesShareEdgeNormalsWithANeighbour)
{
    // Two terrains side by side along X: the right one's first column is the left one's last.
    const auto surface = [](int x, int y) { return int16_t(1000 + ((x * 37 + y * 91) % 211) * 7 + x * 3); };
    Heightmap left(nullptr), right(nullptr);
    FillHeightmap(left, 1, Vector3f(1, 50, 1), surface);
    FillHeightmap(right, 1, Vector3f(1, 50, 1), [&](int x, int y) { return surface(x + 32, y); });
    TerrainNeighborLinks leftLinks, rightLinks;
    leftLinks.heightmap = &left;
    rightLinks.heightmap = &right;
    leftLinks.right = &rightLinks;
    rightLinks.left = &leftLinks;

    struct Vertex
    {
        float position[3];
        float uv[2];
        float normal[3];
    };
    std::vector<Vertex> a(289), b(289);
    left.FillPatchVertices(a[0].position, sizeof(Vertex), a[0].uv, sizeof(Vertex), a[0].normal, sizeof(Vertex), 1, 1, 0, &leftLinks);
    right.FillPatchVertices(b[0].position, sizeof(Vertex), b[0].uv, sizeof(Vertex), b[0].normal, sizeof(Vertex), 0, 1, 0, &rightLinks);
    for (int j = 0; j <= 16; ++j)
    {
        const Vertex& edgeOfLeft = a[17 * 16 + j];
        const Vertex& edgeOfRight = b[j];
        EXPECT_FLOAT_EQ(edgeOfLeft.position[1], edgeOfRight.position[1]) << j;
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(edgeOfLeft.normal[k], edgeOfRight.normal[k]) << j << "," << k;
    }
    // Vertex 17 i + j sits at sample (16 px + i, 16 py + j).
    const Vertex& v = a[17 * 3 + 5];
    EXPECT_FLOAT_EQ(v.position[0], 19);
    EXPECT_FLOAT_EQ(v.position[2], 21);
    EXPECT_FLOAT_EQ(v.position[1], float(surface(19, 21)) * 50 / 32766);
    EXPECT_FLOAT_EQ(v.uv[0], 19.0f / 32);
    EXPECT_FLOAT_EQ(v.uv[1], 21.0f / 32);

    // Without the link the edge normal repeats the edge column and differs.
    std::vector<Vertex> alone(289);
    left.FillPatchVertices(nullptr, 0, nullptr, 0, alone[0].normal, sizeof(Vertex), 1, 1, 0, nullptr);
    EXPECT_NE(alone[17 * 16 + 8].normal[0], a[17 * 16 + 8].normal[0]);

    // A coarser level uses every second sample.
    std::vector<Vertex> coarse(289);
    left.FillPatchVertices(coarse[0].position, sizeof(Vertex), nullptr, 0, nullptr, 0, 0, 0, 1, &leftLinks);
    EXPECT_FLOAT_EQ(coarse[17 * 16 + 16].position[0], 32);
    EXPECT_FLOAT_EQ(coarse[17 * 2 + 3].position[1], float(surface(4, 6)) * 50 / 32766);
}

TEST(Heightmap, InconsistentSizesAreRefusedOnLoad)
{
    struct Case
    {
        const char* what;
        int width, height, levels;
        size_t samples, errors, ranges;
    };
    const Case cases[] = {
        {"sample count does not match width and height", 33, 33, 1, 33 * 33 - 1, 5, 10},
        {"patch error count does not match the levels", 33, 33, 1, 33 * 33, 4, 10},
        {"patch height range count does not match the levels", 33, 33, 1, 33 * 33, 5, 5},
        {"width, height and levels do not agree", 33, 33, 2, 33 * 33, 21, 42},
        {"width, height and levels do not agree", 33, 17, 1, 33 * 17, 5, 10},
        {"levels out of range", 33, 33, -1, 33 * 33, 5, 10},
        {"levels out of range", 33, 33, 40, 33 * 33, 5, 10},
    };
    for (const Case& c : cases)
    {
        Heightmap heightmap(nullptr);
        dynamic_array<int16_t> samples(c.samples, int16_t(7), kMemTempAlloc);
        dynamic_array<float> errors(c.errors, 0.0f, kMemTempAlloc), ranges(c.ranges, 0.0f, kMemTempAlloc);
        heightmap.SetData(c.width, c.height, c.levels, kUnitScale, samples, errors, ranges);
        LogCapture log;
        EXPECT_FALSE(heightmap.ValidateAfterLoad()) << c.what;
        ASSERT_EQ(log.Size(), 1u) << c.what;
        EXPECT_TRUE(log.ContainsSubstring(c.what)) << log.ConsoleText();
        EXPECT_TRUE(heightmap.IsEmpty());
        EXPECT_EQ(heightmap.GetInterpolatedHeight(0.5f, 0.5f), 0.0f);
        float block[2];
        heightmap.GetHeights(0, 0, 2, 1, block);
        EXPECT_EQ(block[1], 0.0f);
    }
    Heightmap fine(nullptr);
    FillHeightmap(fine, 2, kUnitScale, [](int, int) { return int16_t(1); });
    LogCapture log;
    EXPECT_TRUE(fine.ValidateAfterLoad());
    EXPECT_EQ(log.Size(), 0u);
}

TEST(Heightmap, PhysicsFieldHoldsTheSamplesAndTellsItsColliders)
{
    StartTerrainTestEngine();
    Heightmap heightmap(nullptr);
    FillHeightmap(heightmap, 0, Vector3f(2, 10, 3), [](int x, int y) { return int16_t(x * 100 + y); });
    CountingColliderLink first, second;
    heightmap.AddCollider(first);
    heightmap.AddCollider(second);
    EXPECT_EQ(heightmap.GetColliderCount(), 2);

    physx::PxHeightField* field = heightmap.GetPhysicsHeightfield();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(heightmap.GetPhysicsHeightfield(), field); // cached
    EXPECT_EQ(field->getNbRows(), 17u);    // along X
    EXPECT_EQ(field->getNbColumns(), 17u); // along Z
    EXPECT_EQ(field->getThickness(), -1.0f);
    const physx::PxHeightFieldSample sample = field->getSample(5, 9);
    EXPECT_EQ(sample.height, 509);
    EXPECT_EQ(sample.materialIndex0, 0x80);
    EXPECT_EQ(sample.materialIndex1, 0);
    EXPECT_EQ(first.rebuilds, 0);

    heightmap.UpdatePhysics();
    EXPECT_NE(heightmap.GetPhysicsHeightfield(), nullptr);
    EXPECT_EQ(first.rebuilds, 1);
    EXPECT_EQ(second.rebuilds, 1);

    {
        CountingColliderLink third;
        heightmap.AddCollider(third);
        EXPECT_EQ(heightmap.GetColliderCount(), 3);
    }
    EXPECT_EQ(heightmap.GetColliderCount(), 2); // a collider that goes unlinks itself
    first.Unlink();
    heightmap.UpdatePhysics();
    EXPECT_EQ(first.rebuilds, 1);
    EXPECT_EQ(second.rebuilds, 2);
}

TEST(Heightmap, NoPhysicsFieldWithoutThePhysicsModuleOrSamples)
{
    StartTerrainTestEngine();
    Heightmap empty(nullptr);
    CountingColliderLink link;
    empty.AddCollider(link);
    empty.UpdatePhysics();
    EXPECT_EQ(empty.GetPhysicsHeightfield(), nullptr);
    EXPECT_EQ(link.rebuilds, 1); // still told

    IPhysics* physics = GetIPhysics();
    SetIPhysics(nullptr);
    Heightmap heightmap(nullptr);
    FillHeightmap(heightmap, 0, kUnitScale, [](int, int) { return int16_t(3); });
    EXPECT_EQ(heightmap.GetPhysicsHeightfield(), nullptr);
    SetIPhysics(physics);
    EXPECT_NE(heightmap.GetPhysicsHeightfield(), nullptr);
}

TEST(Heightmap, DestructionLetsItsCollidersGo)
{
    CountingColliderLink link;
    {
        Heightmap heightmap(nullptr);
        heightmap.AddCollider(link);
        EXPECT_TRUE(link.IsLinked());
    }
    EXPECT_FALSE(link.IsLinked());
}

TEST(Heightmap, EveryPatchVertexNormalIsTheSampleNormal)
{
    // Patches clear of the edges read their samples once for all their vertices, edge patches sample
    // by sample: every vertex normal of every full-resolution patch is the heightmap's normal at its
    // sample, to the bit, on a spacing of 1 and of 2.
    const auto surface = [](int x, int y) { return int16_t(900 + ((x * 53 + y * 29) % 199) * 9 + y * 5); };
    for (float spacing : {1.0f, 2.0f})
    {
        Heightmap heightmap(nullptr);
        FillHeightmap(heightmap, 2, Vector3f(spacing, 40, spacing), surface);
        const int patches = (heightmap.GetWidth() - 1) / 16;
        std::vector<float> normals(289 * 3);
        int differing = 0;
        for (int px = 0; px < patches; ++px)
            for (int py = 0; py < patches; ++py)
            {
                heightmap.FillPatchVertices(nullptr, 0, nullptr, 0, normals.data(), 12, px, py, 0, nullptr);
                for (int i = 0; i <= 16; ++i)
                    for (int j = 0; j <= 16; ++j)
                    {
                        const Vector3f n = heightmap.ComputeNormal(16 * px + i, 16 * py + j);
                        const float* got = &normals[size_t(17 * i + j) * 3];
                        differing += std::memcmp(got, &n.x, 12) != 0;
                    }
            }
        EXPECT_EQ(differing, 0) << "spacing " << spacing;
    }
}
