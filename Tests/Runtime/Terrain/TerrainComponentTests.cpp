// The Terrain component and the terrain manager: stored form, registration with its asset's user
// list, lightmap indices and scale-offsets, per-camera records, height sampling and the camera pass.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainLodTree.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace TerrainComponentTesting
{
TerrainData* MakeFlatData(int16_t height = 0)
{
    TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
    FillHeightmap(data->GetHeightmap(), 1, Vector3f(2, 50, 3), [height](int x, int) { return int16_t(height + x * 10); });
    return data;
}

Terrain& AddTerrain(Zorvo::GameObject& go)
{
    return *static_cast<Terrain*>(AddComponent(go, ClassID_Terrain));
}

// The second layout of the component: no material type yet.
struct OldTerrainLayout
{
    int ownerID;
    int templateID;
    DECLARE_SERIALIZE_NO_PPTR(Terrain)
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        PPtr<Zorvo::GameObject> owner(ownerID);
        uint8_t enabled = 1;
        PPtr<TerrainData> asset(0);
        PPtr<Material> material(templateID);
        transfer.Transfer(owner, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(asset, "m_TerrainData");
        transfer.Transfer(material, "m_MaterialTemplate");
    }
};

TerrainManager& Manager()
{
    return *static_cast<TerrainManager*>(GetITerrainManager());
}
} // namespace TerrainComponentTesting

using namespace TerrainComponentTesting;

TEST(TerrainComponent, StoredFormRoundTripsAndConvertsTheFirstLayouts)
{
    Zorvo::GameObject& go = MakePhysicsObject("Stored", {ClassID_Transform});
    Terrain& source = AddTerrain(go);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    source.VirtualTransferTypeTree(build);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 3);
    std::string names;
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.Next())
        names += std::string(i.Name()) + " ";
    EXPECT_EQ(names, "m_GameObject m_Enabled m_TerrainData m_TreeDistance m_TreeBillboardDistance m_TreeCrossFadeLength "
                     "m_TreeMaximumFullLODCount m_DetailObjectDistance m_DetailObjectDensity m_HeightmapPixelError "
                     "m_SplatMapDistance m_HeightmapMaximumLOD m_CastShadows m_DrawHeightmap m_DrawTreesAndFoliage "
                     "m_ReflectionProbeUsage m_MaterialType m_LegacySpecular m_LegacyShininess m_MaterialTemplate "
                     "m_LightmapIndex m_LightmapIndexDynamic m_LightmapTilingOffset m_LightmapTilingOffsetDynamic "
                     "m_BakeLightProbesForTrees m_DynamicUVST m_ChunkDynamicUVST ");
    EXPECT_EQ(FindTypeTreeChildByPath(tree.Root(), "m_LightmapIndex").MetaFlags() & 0x800001u, 0x800001u);
    EXPECT_EQ(FindTypeTreeChildByPath(tree.Root(), "m_DynamicUVST").MetaFlags() & 0x200000u, 0x200000u);

    TerrainData* data = MakeFlatData();
    source.AssignTerrainData(data->GetInstanceID());
    source.m_TreeDistance = 321;
    source.m_MaterialType = 2;
    source.m_LegacySpecular = ColorRGBA32(1, 2, 3, 4);
    source.m_DrawHeightmap = false;
    source.AssignLightmapIndex(7, 0);
    source.m_DynamicUVST = Vector4f(0.5f, 0.5f, 0.25f, 0.25f);
    const dynamic_array<uint8_t> bytes = WriteFields(source);
    Zorvo::GameObject& other = MakePhysicsObject("Read", {ClassID_Transform});
    Terrain& target = AddTerrain(other);
    ReadFields<ReadTransfer>(target, bytes);
    const dynamic_array<uint8_t> again = WriteFields(target);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(target.GetTerrainDataID(), data->GetInstanceID());
    EXPECT_EQ(target.m_LegacySpecular, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(target.GetLightmapIndices(), 0xFFFF0007u);

    // Version 2 had no material type: a template made it custom (3), none legacy diffuse (1).
    for (int templateID : {0, 12345})
    {
        OldTerrainLayout old{other.GetInstanceID(), templateID};
        const StoredFields stored = StoreFields(old);
        target.m_MaterialType = 0;
        ReadFieldsTolerant(target, stored);
        EXPECT_EQ(target.m_MaterialType, templateID != 0 ? 3 : 1);
        EXPECT_EQ(target.GetMaterialTemplateID(), templateID);
    }
    DestroyPhysicsObject(go);
    DestroyPhysicsObject(other);
    DestroyObjectChecked(data);
}

TEST(TerrainComponent, RegistrationFollowsTheEnabledStateAndTheAsset)
{
    TerrainData* first = MakeFlatData();
    TerrainData* second = MakeFlatData();
    Zorvo::GameObject& go = MakePhysicsObject("Registered", {ClassID_Transform});
    Terrain& terrain = AddTerrain(go);
    terrain.AssignTerrainData(first->GetInstanceID());
    ASSERT_TRUE(terrain.IsRegistered());
    EXPECT_EQ(std::count(Manager().GetTerrainList().begin(), Manager().GetTerrainList().end(), &terrain), 1);
    EXPECT_TRUE(first->ContainsUser(&go));

    terrain.AssignTerrainData(second->GetInstanceID());
    EXPECT_FALSE(first->ContainsUser(&go));
    EXPECT_TRUE(second->ContainsUser(&go));
    Manager().RegisterTerrain(terrain); // twice: still one entry
    EXPECT_EQ(std::count(Manager().GetTerrainList().begin(), Manager().GetTerrainList().end(), &terrain), 1);

    terrain.SetEnabled(false);
    EXPECT_FALSE(terrain.IsRegistered());
    EXPECT_EQ(std::count(Manager().GetTerrainList().begin(), Manager().GetTerrainList().end(), &terrain), 0);
    EXPECT_FALSE(second->ContainsUser(&go));
    terrain.SetEnabled(true);
    EXPECT_TRUE(second->ContainsUser(&go));

    // A registration the asset lost is made again.
    second->EraseUser(&go);
    Manager().RefreshTerrainRegistrations();
    EXPECT_TRUE(second->ContainsUser(&go));

    // Resetting keeps the asset and the template.
    terrain.m_TreeDistance = 1;
    terrain.ResetToDefaults();
    EXPECT_EQ(terrain.m_TreeDistance, 5000.0f);
    EXPECT_EQ(terrain.GetTerrainDataID(), second->GetInstanceID());
    DestroyPhysicsObject(go);
    DestroyObjectChecked(first);
    DestroyObjectChecked(second);
}

TEST(TerrainComponent, LightmapIndicesAndScaleOffsets)
{
    Zorvo::GameObject& go = MakePhysicsObject("Lightmapped", {ClassID_Transform});
    Terrain& terrain = AddTerrain(go);
    LogCapture log;
    terrain.AssignLightmapIndex(65535, 0);
    EXPECT_EQ(log.Size(), 0u);
    terrain.AssignLightmapIndex(12, 0);
    terrain.AssignLightmapIndex(-1, 1);
    EXPECT_EQ(terrain.GetLightmapIndices(), 0xFFFF000Cu);
    terrain.AssignLightmapIndex(65536, 0);
    EXPECT_EQ(terrain.GetLightmapIndices(), 0xFFFFFFFFu);
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Lightmap index must be less than 65535");

    terrain.AssignLightmapTilingOffset(Vector4f(2, 2, 0.5f, 0.5f), 1);
    terrain.m_DynamicUVST = Vector4f(0.5f, 0.5f, 0.25f, 0.25f);
    const Vector4f st = terrain.ComputeLightmapST(1);
    EXPECT_EQ(st.x, 1);
    EXPECT_EQ(st.y, 1);
    EXPECT_EQ(st.z, 1);
    EXPECT_EQ(st.w, 1);

    // Loaded with offsets (3, 1): a static 2 becomes 5, the dynamic "none" stays.
    terrain.StoreLightmapIndices(2 | (65534u << 16));
    Manager().OffsetLightmapIndices({&terrain}, 3, 1);
    EXPECT_EQ(terrain.GetLightmapIndices(), 5 | (65534u << 16));
    terrain.StoreLightmapIndices(9 | (4u << 16));
    Manager().CompactLightmapIndices(6, -2, 5, -1);
    EXPECT_EQ(terrain.GetLightmapIndices(), 7 | (4u << 16));
    Manager().ClearTerrainLightmaps();
    EXPECT_EQ(terrain.GetLightmapIndices(), 0xFFFFFFFFu);

    const char* names[3];
    Terrain::GetShaderNames(7, names);
    EXPECT_STREQ(names[0], "Nature/Terrain/Diffuse");
    Terrain::GetShaderNames(2, names);
    EXPECT_STREQ(names[2], "Hidden/TerrainEngine/Splatmap/Specular-Base");
    DestroyPhysicsObject(go);
}

TEST(TerrainManager, SampleTerrainHeightInsideTheTerrainOnly)
{
    TerrainData* data = MakeFlatData(100);
    const Vector3f position(10, 5, -20);
    const Vector3f size = data->GetHeightmap().GetSize(); // (64, 50, 96)
    float height = -1;
    struct Case
    {
        Vector3f point;
        bool inside;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{position, true}, Case{position + size, true}, Case{position + Vector3f(32, 0, 48), true},
                          Case{position + Vector3f(64.01f, 0, 0), false}, Case{position + Vector3f(-0.01f, 0, 0), false},
                          Case{Vector3f(nan, 0, 0), false}, Case{Vector3f(20, 0, nan), false}})
    {
        const bool inside = Manager().SampleTerrainHeight(*data, position, c.point, height);
        EXPECT_EQ(inside, c.inside) << c.point.x << "," << c.point.z;
    }
    ASSERT_TRUE(Manager().SampleTerrainHeight(*data, position, position + Vector3f(32, 0, 48), height));
    EXPECT_FLOAT_EQ(height, 5 + float(100 + 16 * 10) * 50 / 32766);
    EXPECT_EQ(Manager().GetHeightmapExtent(data->GetHeightmap()), size);

    TerrainData* empty = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
    height = -1;
    EXPECT_FALSE(Manager().SampleTerrainHeight(*empty, position, position, height));
    EXPECT_EQ(height, -1);
    DestroyObjectChecked(data);
    DestroyObjectChecked(empty);
}

TEST(TerrainManager, CameraPassBuildsRecordsAndDropsThemWhenMovedOrStale)
{
    TerrainData* data = MakeFlatData();
    Zorvo::GameObject* go = Manager().CreateTerrainObject(*data);
    ASSERT_NE(go, nullptr);
    Terrain& terrain = *static_cast<Terrain*>(go->GetComponentExactClassID(ClassID_Terrain));
    EXPECT_EQ(terrain.GetTerrainDataID(), data->GetInstanceID());
    Zorvo::GameObject& cameraObject = MakePhysicsObject("Camera", {ClassID_Transform, ClassID_Camera}, Vector3f(30, 40, 30));
    Camera& camera = ComponentOf<Camera>(cameraObject);

    // A terrain whose layer the camera does not see is left alone.
    Manager().PrepareTerrainsForCamera(camera, 0u);
    EXPECT_EQ(terrain.GetCameraRendererCount(), 0);
    Manager().PrepareTerrainsForCamera(camera, ~0u);
    ASSERT_EQ(terrain.GetCameraRendererCount(), 1);
    TerrainCameraRenderers* record = terrain.AcquireCameraRenderers(camera, false);
    ASSERT_NE(record, nullptr);
    int drawn = 0;
    for (const TerrainLodNode& node : record->lodTree->GetNodes())
        drawn += record->lodTree->GetNodeState(node) == kLodNodeDrawn;
    EXPECT_GT(drawn, 0);
    // The same asset again keeps the records.
    terrain.AssignTerrainData(data->GetInstanceID());
    EXPECT_EQ(terrain.GetCameraRendererCount(), 1);

    // Moving the terrain by any amount discards them at the next pass (and a new one is made).
    TransformOf(*go).SetPosition(Vector3f(0, 0, 0.001f));
    Manager().PrepareTerrainsForCamera(camera, ~0u);
    ASSERT_EQ(terrain.GetCameraRendererCount(), 1);
    EXPECT_FLOAT_EQ(terrain.AcquireCameraRenderers(camera, false)->lodTree->GetRoot().worldBounds.m_Center.z, 48.001f);

    // Unused for 100 frames it stays, for 101 it goes.
    for (int frame = 0; frame < 100; ++frame)
        AdvancePhysicsFrame(0.02);
    terrain.PurgeStaleCameraRenderers();
    EXPECT_EQ(terrain.GetCameraRendererCount(), 1);
    AdvancePhysicsFrame(0.02);
    terrain.PurgeStaleCameraRenderers();
    EXPECT_EQ(terrain.GetCameraRendererCount(), 0);

    // The asset's "renderers are stale" change drops them at once.
    Manager().PrepareTerrainsForCamera(camera, ~0u);
    EXPECT_EQ(terrain.GetCameraRendererCount(), 1);
    data->BroadcastChange(kTerrainChangedDiscardRenderers);
    EXPECT_EQ(terrain.GetCameraRendererCount(), 0);

    Mesh* quad = Manager().GetTerrainQuadMesh(terrain);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(Manager().GetTerrainQuadMesh(terrain), quad);
    const AABB bounds = Manager().GetTerrainWorldAABB(terrain);
    EXPECT_FLOAT_EQ(bounds.m_Center.x, 32);
    EXPECT_FLOAT_EQ(bounds.m_Center.z, 48.001f);
    DestroyPhysicsObject(cameraObject);
    DestroyPhysicsObject(*go);
    DestroyObjectChecked(data);
}

TEST(TerrainManager, CameraCullingPreparesTheTerrainsItSees)
{
    TerrainData* data = MakeFlatData();
    Zorvo::GameObject* go = Manager().CreateTerrainObject(*data);
    Terrain& terrain = *static_cast<Terrain*>(go->GetComponentExactClassID(ClassID_Terrain));
    Zorvo::GameObject& cameraObject = MakePhysicsObject("CullingCamera", {ClassID_Transform, ClassID_Camera}, Vector3f(30, 40, 30));
    Camera& camera = ComponentOf<Camera>(cameraObject);
    camera.SetCullingMask(0);
    {
        CullingOutput output;
        camera.Cull(0, nullptr, 0, output);
    }
    EXPECT_EQ(terrain.GetCameraRendererCount(), 0);
    camera.SetCullingMask(~0u);
    {
        CullingOutput output;
        camera.Cull(0, nullptr, 0, output);
    }
    EXPECT_EQ(terrain.GetCameraRendererCount(), 1);
    DestroyPhysicsObject(cameraObject);
    DestroyPhysicsObject(*go);
    DestroyObjectChecked(data);
}
