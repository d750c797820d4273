#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshAreas.h"
#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Terrain/NullTerrainManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tools/NavMeshData/NavMeshMapBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class NavMeshAssetEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        LogCapture capture;
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterNavMeshClasses};
        StartEngine(startup);
    }
};
::testing::Environment* const gNavMeshAssetEnvironment = ::testing::AddGlobalTestEnvironment(new NavMeshAssetEnvironment());

template<class T>
T* Produce(int classID)
{
    return static_cast<T*>(ProduceObject(classID, 0, kMemBaseObject, 0));
}

dynamic_array<uint8_t> WriteObject(Object& object)
{
    return WriteObjectFields(object);
}

template<class Read>
void ReadObject(Object& object, const dynamic_array<uint8_t>& bytes, void (Object::*slot)(Read&))
{
    MemoryCacheReader source(bytes);
    Read read(0);
    read.GetCache().Init(&source, 0, bytes.size());
    (object.*slot)(read);
}

// Big-endian writer for stored data of the other byte order.
struct ForeignBytes
{
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
    void u32(uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            bytes.push_back(uint8_t(v >> s));
    }
    void f32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    void raw(const std::vector<unsigned char>& data)
    {
        for (unsigned char c : data)
            bytes.push_back(c);
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
};

std::vector<unsigned char> SampleTile()
{
    NavMapSettings settings;
    settings.detailCentres = true;
    settings.height = [](float x, float z) { return 0.25f * x - 0.125f * z; };
    return BuildNavMapTiles({"....", ".2..", "...."}, settings).at(0).data;
}

class FakeTerrainManager : public NullTerrainManager
{
public:
    bool SampleTerrainHeight(const TerrainData& data, const Vector3f& terrainPosition, const Vector3f& worldPoint,
                             float& outHeight) const override
    {
        if (reinterpret_cast<const Object*>(&data)->GetInstanceID() != terrainID)
            return false;
        if (worldPoint.x < terrainPosition.x || worldPoint.x > terrainPosition.x + 10)
            return false;
        outHeight = terrainPosition.y + height;
        return true;
    }

    int terrainID = 0;
    float height = 0;
};
} // namespace

TEST(NavMeshDataAsset, StoredFormKeepsTilesParametersHeightDataAndLinks)
{
    NavMeshData* data = Produce<NavMeshData>(ClassID_NavMeshData);
    data->SetNavMeshParams(NavMeshParams{8, 2, 0.5f, 0.4f, 0.25f});
    const std::vector<unsigned char> tile = SampleTile();
    data->GetNavMeshTiles().resize(3);
    data->GetNavMeshTiles()[0].m_MeshData.assign(tile.begin(), tile.end());
    // An empty element stays; a 5-byte one is followed by alignment.
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    data->GetNavMeshTiles()[2].m_MeshData.assign(five, five + 5);
    HeightmapData heightmap;
    heightmap.position = Vector3f(1, 2, 3);
    heightmap.terrainData = PPtr<Object>(data->GetInstanceID());
    data->GetHeightmaps().push_back(heightmap);
    HeightMeshData mesh;
    mesh.m_Vertices.push_back(Vector3f(0, 0, 0));
    mesh.m_Vertices.push_back(Vector3f(1, 0, 0));
    mesh.m_Vertices.push_back(Vector3f(0, 0, 1));
    for (int i : {0, 1, 2})
        mesh.m_Indices.push_back(i);
    mesh.m_Bounds = AABB(Vector3f(0.5f, 0, 0.5f), Vector3f(0.5f, 0, 0.5f));
    mesh.m_Nodes.push_back(HeightMeshBVNode{Vector3f(0, 0, 0), Vector3f(1, 0, 1), 0, 1});
    data->GetHeightMeshes().push_back(mesh);
    AutoOffMeshLinkData link;
    link.m_Start = Vector3f(1, 0, 1);
    link.m_End = Vector3f(3, 1, 1);
    link.m_Radius = 0.5f;
    link.m_LinkType = 7;
    link.m_Area = 2;
    link.m_LinkDirection = 1;
    data->GetOffMeshLinks().push_back(link);

    const dynamic_array<uint8_t> bytes = WriteObject(*data);
    // Name (4), tile count (4), tile 0 (4 + size), tile 1 (4), tile 2 (4 + 5 + 3 of alignment), params...
    const size_t paramsAt = 4 + 4 + 4 + tile.size() + 4 + 4 + 8;
    float tileSize;
    std::memcpy(&tileSize, bytes.data() + paramsAt, 4);
    EXPECT_EQ(8.0f, tileSize);

    NavMeshData* copy = Produce<NavMeshData>(ClassID_NavMeshData);
    ReadObject<ReadTransfer>(*copy, bytes, &Object::VirtualTransferRead);
    ASSERT_EQ(3u, copy->GetNavMeshTiles().size());
    EXPECT_EQ(tile.size(), copy->GetNavMeshTiles()[0].m_MeshData.size());
    EXPECT_EQ(0, std::memcmp(tile.data(), copy->GetNavMeshTiles()[0].m_MeshData.data(), tile.size()));
    EXPECT_EQ(0u, copy->GetNavMeshTiles()[1].m_MeshData.size());
    EXPECT_EQ(5u, copy->GetNavMeshTiles()[2].m_MeshData.size());
    EXPECT_EQ(0.25f, copy->GetNavMeshParams().cellSize);
    EXPECT_EQ(0.4f, copy->GetNavMeshParams().walkableClimb);
    ASSERT_EQ(1u, copy->GetHeightmaps().size());
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetHeightmaps()[0].position);
    ASSERT_EQ(1u, copy->GetHeightMeshes().size());
    EXPECT_EQ(3u, copy->GetHeightMeshes()[0].m_Vertices.size());
    ASSERT_EQ(1u, copy->GetHeightMeshes()[0].m_Nodes.size());
    EXPECT_EQ(1, copy->GetHeightMeshes()[0].m_Nodes[0].n);
    ASSERT_EQ(1u, copy->GetOffMeshLinks().size());
    EXPECT_EQ(7, copy->GetOffMeshLinks()[0].m_LinkType);
    EXPECT_EQ(2, copy->GetOffMeshLinks()[0].m_Area);
    EXPECT_EQ(1, copy->GetOffMeshLinks()[0].m_LinkDirection);
    EXPECT_EQ(Vector3f(3, 1, 1), copy->GetOffMeshLinks()[0].m_End);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    data->VirtualTransferTypeTree(build);
    EXPECT_STREQ("NavMeshData", tree.Root().Type());
    EXPECT_EQ(1, tree.Nodes()[0].m_Version);
    EXPECT_STREQ("UInt8", FindTypeTreeChildByPath(tree.Root(), "m_NavMeshTiles.Array.data.m_MeshData.Array.data").Type());
    EXPECT_STREQ("NavMeshParams", FindTypeTreeChildByPath(tree.Root(), "m_NavMeshParams").Type());
    EXPECT_STREQ("float", FindTypeTreeChildByPath(tree.Root(), "m_NavMeshParams.cellSize").Type());
    EXPECT_STREQ("PPtr<Object>", FindTypeTreeChildByPath(tree.Root(), "m_Heightmaps.Array.data.terrainData").Type());
    EXPECT_EQ(0x200000u, FindTypeTreeChildByPath(tree.Root(), "m_Heightmaps.Array.data.position").MetaFlags() & 0x200000u);
    EXPECT_STREQ("HeightMeshBVNode", FindTypeTreeChildByPath(tree.Root(), "m_HeightMeshes.Array.data.m_Nodes.Array.data").Type());
    EXPECT_STREQ("AABB", FindTypeTreeChildByPath(tree.Root(), "m_HeightMeshes.Array.data.m_Bounds").Type());
    EXPECT_STREQ("UInt16", FindTypeTreeChildByPath(tree.Root(), "m_OffMeshLinks.Array.data.m_LinkType").Type());
    EXPECT_STREQ("UInt8", FindTypeTreeChildByPath(tree.Root(), "m_OffMeshLinks.Array.data.m_LinkDirection").Type());

    DestroyObjectChecked(copy);
    DestroyObjectChecked(data);
}

TEST(NavMeshDataAsset, ForeignOrderTilesAreConvertedWhenRead)
{
    std::vector<unsigned char> foreignTile = SampleTile();
    const std::vector<unsigned char> nativeTile = foreignTile;
    ASSERT_TRUE(SwapNavMapTileToForeign(foreignTile));
    std::vector<unsigned char> broken(80, 0x11); // neither order's magic
    std::vector<unsigned char> stub(5, 0x22);    // shorter than a header

    ForeignBytes f;
    f.u32(0); // name
    f.u32(3);
    f.u32(uint32_t(foreignTile.size()));
    f.raw(foreignTile);
    f.u32(uint32_t(broken.size()));
    f.raw(broken);
    f.u32(uint32_t(stub.size()));
    f.raw(stub);
    for (float v : {8.0f, 2.0f, 0.5f, 0.4f, 0.25f})
        f.f32(v);
    f.u32(0);
    f.u32(0);
    f.u32(0);

    NavMeshData* data = Produce<NavMeshData>(ClassID_NavMeshData);
    LogCapture log;
    ReadObject<SwappedReadTransfer>(*data, f.bytes, &Object::VirtualTransferReadSwapped);
    ASSERT_EQ(3u, data->GetNavMeshTiles().size());
    const auto& tiles = data->GetNavMeshTiles();
    ASSERT_EQ(nativeTile.size(), tiles[0].m_MeshData.size());
    EXPECT_EQ(0, std::memcmp(nativeTile.data(), tiles[0].m_MeshData.data(), nativeTile.size()));
    EXPECT_EQ(0, std::memcmp(broken.data(), tiles[1].m_MeshData.data(), broken.size()));
    EXPECT_EQ(0, std::memcmp(stub.data(), tiles[2].m_MeshData.data(), stub.size()));
    EXPECT_EQ(2.0f, data->GetNavMeshParams().walkableHeight);
    int headerErrors = 0, bodyErrors = 0;
    for (const std::string& m : log.Messages())
    {
        headerErrors += m == "!dtNavMeshHeaderSwapEndian (&data[0])" ? 1 : 0;
        bodyErrors += m == "!dtNavMeshDataSwapEndian (&data[0], data.size ())" ? 1 : 0;
    }
    EXPECT_EQ(2, headerErrors);
    EXPECT_EQ(2, bodyErrors);
    DestroyObjectChecked(data);
}

TEST(NavMeshDataAsset, DestroyingTheAssetCallsTheCleanupHook)
{
    static int calls = 0;
    calls = 0;
    SetNavMeshDataCleanupHook([](NavMeshData&) { ++calls; });
    NavMeshData* data = Produce<NavMeshData>(ClassID_NavMeshData);
    DestroyObjectChecked(data);
    SetNavMeshDataCleanupHook(nullptr);
    EXPECT_EQ(1, calls);
}

TEST(NavMeshAreasTable, DefaultsCostsAndTheDefaultName)
{
    NavMeshAreas* areas = Produce<NavMeshAreas>(ClassID_NavMeshAreas);
    areas->ResetToDefaults();
    EXPECT_EQ("Walkable", areas->GetArea(0).name);
    EXPECT_EQ("Not Walkable", areas->GetArea(1).name);
    EXPECT_EQ("Jump", areas->GetArea(2).name);
    EXPECT_EQ("", areas->GetArea(3).name);
    EXPECT_EQ(2.0f, areas->GetAreaCost(2));
    for (uint32_t i = 3; i < 32; ++i)
        EXPECT_EQ(1.0f, areas->GetAreaCost(i));
    {
        LogCapture log;
        EXPECT_EQ(0.0f, areas->GetAreaCost(32));
        EXPECT_TRUE(log.Contains("Index out of bounds"));
    }

    areas->SetArea(0, "Default", 1.5f);
    areas->SetArea(5, "Default", 3.0f);
    areas->SetArea(31, "Last", 9.0f);
    // Writing renames entry 0; reading does too.
    const dynamic_array<uint8_t> bytes = WriteObject(*areas);
    areas->SetArea(0, "Default", 1.5f);
    NavMeshAreas* copy = Produce<NavMeshAreas>(ClassID_NavMeshAreas);
    copy->ResetToDefaults();
    ReadObject<ReadTransfer>(*copy, bytes, &Object::VirtualTransferRead);
    EXPECT_EQ("Walkable", copy->GetArea(0).name);
    EXPECT_EQ(1.5f, copy->GetAreaCost(0));
    EXPECT_EQ("Default", copy->GetArea(5).name);
    EXPECT_EQ(9.0f, copy->GetAreaCost(31));
    EXPECT_EQ("Last", copy->GetArea(31).name);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    copy->VirtualTransferTypeTree(build);
    EXPECT_EQ(2, tree.Nodes()[0].m_Version);
    EXPECT_STREQ("NavMeshAreaData", FindTypeTreeChildByPath(tree.Root(), "areas.Array.data").Type());
    EXPECT_STREQ("float", FindTypeTreeChildByPath(tree.Root(), "areas.Array.data.cost").Type());
    EXPECT_EQ(0x800u, FindTypeTreeChildByPath(tree.Root(), "areas").MetaFlags() & 0x800u);

    DestroyObjectChecked(copy);
    DestroyObjectChecked(areas);
}

TEST(HeightMeshQueryTerrain, TerrainHeightsThroughTheTerrainModuleAndTiesGoToTheTerrain)
{
    NavMeshData* terrainStandIn = Produce<NavMeshData>(ClassID_NavMeshData);
    FakeTerrainManager terrains;
    terrains.terrainID = terrainStandIn->GetInstanceID();
    terrains.height = 1.0f;
    ITerrainManager* previous = GetITerrainManager();
    SetITerrainManager(&terrains);

    dynamic_array<HeightmapData> heightmaps(kMemAI);
    HeightmapData hm;
    hm.position = Vector3f(0, 0, 0);
    hm.terrainData = PPtr<Object>(terrainStandIn->GetInstanceID());
    heightmaps.push_back(hm);
    HeightmapData missing;
    missing.terrainData = PPtr<Object>(123456789);
    heightmaps.push_back(missing);

    // A mesh square at 3.0 over a terrain at 1.0: from P.y = 2 the probe is 2.5, so the terrain is the
    // only candidate; from P.y = 2.6 both are and the mesh is nearer to the probe.
    HeightMeshData mesh;
    for (Vector3f v : {Vector3f(0, 3, 0), Vector3f(0, 3, 4), Vector3f(4, 3, 4), Vector3f(4, 3, 0)})
        mesh.m_Vertices.push_back(v);
    for (int i : {0, 1, 2, 0, 2, 3})
        mesh.m_Indices.push_back(i);
    mesh.m_Bounds = AABB(Vector3f(2, 3, 2), Vector3f(2, 0, 2));
    const std::vector<HeightMeshData> meshes = {mesh};

    HeightMeshQuery query;
    query.SetParameters(0.5f, 0.1f);
    query.Add(1, &meshes, &heightmaps);
    Vector3f p(1, 2, 1);
    EXPECT_TRUE(query.GetHeight(p));
    EXPECT_FLOAT_EQ(1.0f, p.y);
    p = Vector3f(1, 2.6f, 1);
    EXPECT_TRUE(query.GetHeight(p));
    EXPECT_FLOAT_EQ(3.0f, p.y);
    p = Vector3f(20, 0.8f, 1); // outside the terrain and the mesh
    EXPECT_FALSE(query.GetHeight(p));
    EXPECT_FLOAT_EQ(0.8f, p.y);

    HeightMeshData tie = mesh;
    for (size_t i = 0; i < tie.m_Vertices.size(); ++i)
        tie.m_Vertices[i].y = 2.0f;
    tie.m_Bounds = AABB(Vector3f(2, 2, 2), Vector3f(2, 0, 2));
    const std::vector<HeightMeshData> tieMeshes = {tie};
    HeightMeshQuery tied;
    tied.SetParameters(0.5f, 0.1f);
    tied.Add(1, &tieMeshes, &heightmaps);
    p = Vector3f(1, 1.0f, 1); // probe 1.5: terrain 1.0 (0.5 below); mesh at 2.0 is above the probe
    EXPECT_TRUE(tied.GetHeight(p));
    EXPECT_FLOAT_EQ(1.0f, p.y);
    terrains.height = 2.5f;
    p = Vector3f(1, 2.5f, 1);
    tied.SetParameters(1.0f, 0.1f); // probe 3.5: mesh 2.0 and terrain 2.5, the terrain is nearer
    EXPECT_TRUE(tied.GetHeight(p));
    EXPECT_FLOAT_EQ(2.5f, p.y);
    terrains.height = 2.0f; // both at the same distance
    p = Vector3f(1, 2.5f, 1);
    EXPECT_TRUE(tied.GetHeight(p));
    EXPECT_FLOAT_EQ(2.0f, p.y);

    SetITerrainManager(nullptr);
    p = Vector3f(1, 2.0f, 1);
    EXPECT_FALSE(query.GetHeight(p)); // the mesh at 3 is above the probe and no terrain module
    SetITerrainManager(previous);
    DestroyObjectChecked(terrainStandIn);
}

TEST(NavMeshDataAsset, TolerantReadOfTheStoredForm)
{
    NavMeshData* data = Produce<NavMeshData>(ClassID_NavMeshData);
    data->SetNavMeshParams(NavMeshParams{8, 2, 0.5f, 0.4f, 0.25f});
    const std::vector<unsigned char> tile = SampleTile();
    data->GetNavMeshTiles().resize(2);
    data->GetNavMeshTiles()[0].m_MeshData.assign(tile.begin(), tile.end());
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    data->GetNavMeshTiles()[1].m_MeshData.assign(five, five + 5);
    StoredFields stored;
    TypeTreeBuildTransfer build(stored.tree, 0);
    data->VirtualTransferTypeTree(build);
    const dynamic_array<uint8_t> bytes = WriteObject(*data);
    stored.bytes.assign(bytes.begin(), bytes.end());
    NavMeshData* copy = Produce<NavMeshData>(ClassID_NavMeshData);
    LogCapture log;
    MemoryCacheReader source(stored.bytes);
    TolerantReadTransfer transfer;
    transfer.SetupRead(stored.tree.Root(), 0, stored.bytes.size(), 0, kMemTempAlloc);
    transfer.GetCache().Init(&source, 0, stored.bytes.size());
    copy->VirtualTransferTolerantRead(transfer);
    EXPECT_TRUE(log.Messages().empty()) << (log.Messages().empty() ? "" : log.Messages()[0]);
    ASSERT_EQ(2u, copy->GetNavMeshTiles().size());
    EXPECT_EQ(tile.size(), copy->GetNavMeshTiles()[0].m_MeshData.size());
    EXPECT_EQ(5u, copy->GetNavMeshTiles()[1].m_MeshData.size());
    EXPECT_EQ(0.25f, copy->GetNavMeshParams().cellSize);
    DestroyObjectChecked(copy);
    DestroyObjectChecked(data);
}
