#include "Tests/Runtime/NavMesh/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace
{
std::vector<unsigned char> SmallTileBlob(bool bvTree = true)
{
    NavMapSettings settings;
    settings.bvTree = bvTree;
    settings.detailCentres = true;
    settings.height = [](float x, float z) { return 0.1f * x + 0.05f * z; };
    return BuildNavMapTiles({"...", ".1.", "..."}, settings).at(0).data;
}

NavMeshTileHeader& HeaderOf(std::vector<unsigned char>& blob)
{
    return *reinterpret_cast<NavMeshTileHeader*>(blob.data());
}

NavPoly* PolysOf(std::vector<unsigned char>& blob)
{
    return reinterpret_cast<NavPoly*>(blob.data() + sizeof(NavMeshTileHeader) + 12 * HeaderOf(blob).vertCount);
}
} // namespace

TEST(NavMeshTileFormat, HeaderSwapConvertsBothWaysAndRefusesMixedOrders)
{
    std::vector<unsigned char> blob = SmallTileBlob();
    const std::vector<unsigned char> native = blob;
    // Little-endian blobs begin with V, A, N, D.
    EXPECT_EQ(0, std::memcmp(blob.data(), "VAND", 4));

    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(blob.data()));
    EXPECT_EQ(0, std::memcmp(blob.data(), "DNAV", 4));
    EXPECT_NE(0, std::memcmp(blob.data(), native.data(), 72));
    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(blob.data()));
    EXPECT_EQ(blob, native);

    // Foreign magic with a native version (or the reverse) is neither order.
    std::vector<unsigned char> mixed = native;
    const uint32_t foreignMagic = 0x56414E44u;
    std::memcpy(mixed.data(), &foreignMagic, 4);
    EXPECT_FALSE(dtNavMeshHeaderSwapEndian(mixed.data()));
    EXPECT_EQ(0, std::memcmp(mixed.data() + 4, native.data() + 4, 68));
}

TEST(NavMeshTileFormat, ForeignBlobReadsEqualToTheNativeOne)
{
    for (bool bvTree : {true, false})
    {
        std::vector<unsigned char> blob = SmallTileBlob(bvTree);
        const std::vector<unsigned char> native = blob;
        ASSERT_TRUE(SwapNavMapTileToForeign(blob));
        EXPECT_NE(blob, native);
        // The body needs a native header first.
        EXPECT_FALSE(dtNavMeshDataSwapEndian(blob.data(), int(blob.size())));
        ASSERT_TRUE(dtNavMeshHeaderSwapEndian(blob.data()));
        ASSERT_TRUE(dtNavMeshDataSwapEndian(blob.data(), int(blob.size())));
        EXPECT_EQ(blob, native);
    }
}

TEST(NavMeshTileFormat, SizeMustMatchTheCounts)
{
    std::vector<unsigned char> blob = SmallTileBlob(false);
    EXPECT_EQ(ComputeNavMeshTileDataSize(HeaderOf(blob)), blob.size());
    const std::vector<unsigned char> before = blob;
    EXPECT_FALSE(dtNavMeshDataSwapEndian(blob.data(), int(blob.size()) - 1));
    EXPECT_FALSE(dtNavMeshDataSwapEndian(blob.data(), int(blob.size()) + 1));
    EXPECT_EQ(blob, before);

    dtNavMesh mesh;
    ASSERT_TRUE(NavStatusSucceeded(mesh.init(NavMapParams(NavMapSettings()))));
    std::vector<unsigned char> longer = blob;
    longer.push_back(0);
    EXPECT_EQ(kNavFailure, mesh.addTile(longer.data(), int(longer.size()), 0, 1, nullptr));
    EXPECT_EQ(kNavFailure, mesh.addTile(blob.data(), int(blob.size()) - 1, 0, 1, nullptr));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh.addTile(blob.data(), 0, 0, 1, nullptr));
    EXPECT_EQ(0, mesh.getTileCount());
    EXPECT_EQ(kNavSuccess, mesh.addTile(blob.data(), int(blob.size()), 0, 1, nullptr));
}

TEST(NavMeshTileFormat, AddTileRefusesBadMagicVersionAndInconsistentContent)
{
    struct Case
    {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
        NavStatus expected;
    };
    const Case cases[] = {
        {"magic", [](std::vector<unsigned char>& b) { HeaderOf(b).magic = 0x12345678; }, kNavFailure | kNavWrongMagic},
        {"version", [](std::vector<unsigned char>& b) { HeaderOf(b).version = 15; }, kNavFailure | kNavWrongVersion},
        {"vertex count 7", [](std::vector<unsigned char>& b) { PolysOf(b)[0].vertCount = 7; }, kNavFailure | kNavInvalidParam},
        {"vertex count 2", [](std::vector<unsigned char>& b) { PolysOf(b)[0].vertCount = 2; }, kNavFailure | kNavInvalidParam},
        {"vertex index", [](std::vector<unsigned char>& b) { PolysOf(b)[1].verts[2] = 999; }, kNavFailure | kNavInvalidParam},
        {"neighbour index", [](std::vector<unsigned char>& b) { PolysOf(b)[0].neis[1] = 100; }, kNavFailure | kNavInvalidParam},
        {"border side", [](std::vector<unsigned char>& b) { PolysOf(b)[0].neis[0] = 0x8009; }, kNavFailure | kNavInvalidParam},
        {"area 32", [](std::vector<unsigned char>& b) { PolysOf(b)[4].area = 32; }, kNavFailure | kNavInvalidParam},
        {"detail vertices",
         [](std::vector<unsigned char>& b) {
             NavPolyDetail* d = reinterpret_cast<NavPolyDetail*>(reinterpret_cast<unsigned char*>(PolysOf(b)) +
                                                                 32 * HeaderOf(b).polyCount);
             d[8].vertBase = 9;
         },
         kNavFailure | kNavInvalidParam},
        {"detail triangle index",
         [](std::vector<unsigned char>& b) {
             const NavMeshTileHeader& h = HeaderOf(b);
             uint16_t* tris = reinterpret_cast<uint16_t*>(b.data() + 72 + 12 * h.vertCount + 32 * h.polyCount +
                                                         12 * h.detailMeshCount + 12 * h.detailVertCount);
             tris[2] = 6;
         },
         kNavFailure | kNavInvalidParam},
        {"vertex not a number",
         [](std::vector<unsigned char>& b) {
             reinterpret_cast<float*>(b.data() + sizeof(NavMeshTileHeader))[4] = std::numeric_limits<float>::quiet_NaN();
         },
         kNavFailure | kNavInvalidParam},
        {"detail vertex infinite",
         [](std::vector<unsigned char>& b) {
             const NavMeshTileHeader& h = HeaderOf(b);
             ASSERT_GT(h.detailVertCount, 0);
             float* detail = reinterpret_cast<float*>(b.data() + 72 + 12 * h.vertCount + 32 * h.polyCount + 12 * h.detailMeshCount);
             detail[3 * h.detailVertCount - 1] = std::numeric_limits<float>::infinity();
         },
         kNavFailure | kNavInvalidParam},
        {"bounding-volume escape",
         [](std::vector<unsigned char>& b) {
             const NavMeshTileHeader& h = HeaderOf(b);
             NavBVNode* nodes = reinterpret_cast<NavBVNode*>(b.data() + b.size() - 16 * h.bvNodeCount);
             nodes[0].i = -(h.bvNodeCount + 1);
         },
         kNavFailure | kNavInvalidParam},
        {"bounding-volume leaf",
         [](std::vector<unsigned char>& b) {
             NavBVNode* nodes = reinterpret_cast<NavBVNode*>(b.data() + b.size() - 16);
             nodes[0].i = 9;
         },
         kNavFailure | kNavInvalidParam},
    };
    for (const Case& c : cases)
    {
        std::vector<unsigned char> blob = SmallTileBlob();
        c.damage(blob);
        dtNavMesh mesh;
        ASSERT_TRUE(NavStatusSucceeded(mesh.init(NavMapParams(NavMapSettings()))));
        NavPolyRef ref = 77;
        EXPECT_EQ(c.expected, mesh.addTile(blob.data(), int(blob.size()), 0, 1, &ref)) << c.name;
        EXPECT_EQ(0, mesh.getTileCount()) << c.name;
        EXPECT_EQ(77u, ref) << c.name;
    }
}
