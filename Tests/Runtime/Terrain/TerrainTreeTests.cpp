// The tree database's prototype records built from tree prefabs (mesh trees with their material
// copies and billboard sizing, level-of-detail trees with their billboard), the warnings that leave
// a record unusable, and the world matrix of one placed tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardBatchManager.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Shaders/PropertySheet.h"
#include <memory>
#include "Runtime/Terrain/TreeImposterAtlas.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Wind/WindZone.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Trees, their wind assets and wind zones in this program's engine.
const bool gTreeClassesRegistered = (CameraTestExtraClasses().push_back([] {
                                         RegisterTreeClass();
                                         RegisterSpeedTreeWindAssetClass();
                                         RegisterWindZoneClass();
                                         RegisterTerrainClasses(); // the terrain component too
                                     }),
                                     true);

const char kPlainProgram[] = "\"!!GLES3#ifdef VERTEX\n#version 300 es\nuniform highp mat4 glstate_matrix_mvp;\n"
                             "in highp vec4 in_POSITION0;\nvoid main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                             "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform lowp vec4 _Color;\n"
                             "out mediump vec4 c;\nvoid main() { c = _Color; }\n#endif\n\"";

class TerrainTree : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        SetUpWithScriptMapper();
        if (HasFatalFailure())
            return;
        m_Billboard = MakeShader("Test/TreeBillboard", "_Color (\"Color\", Color) = (1,1,1,1)\n_HalfOverCutoff (\"h\", float) = 1", "");
        m_Tree = MakeShader("Test/Tree", "_Color (\"Color\", Color) = (1,1,1,1)\n_Cutoff (\"Cutoff\", float) = 0.5",
                            "Dependency \"BillboardShader\" = \"Test/TreeBillboard\"\n");
        m_Plain = MakeShader("Test/Plain", "_Color (\"Color\", Color) = (1,1,1,1)", "");
        m_WindShader = MakeShader("Test/WindTree", "_Color (\"Color\", Color) = (1,1,1,1)\n_WindQuality (\"Wind\", float) = 3", "");
    }
    void TearDown() override
    {
        for (TerrainData* data : m_Data)
            DestroyObjectChecked(data);
        for (Mesh* mesh : m_Meshes)
            DestroyObjectChecked(mesh);
        m_Data.clear();
        m_Meshes.clear();
        RemoveScriptMapper();
        CameraGLESTest::TearDown();
    }

    Shader* MakeShader(const std::string& name, const std::string& properties, const std::string& dependencies)
    {
        const std::string text = "Shader \"" + name + "\" {\n  Properties { " + properties + " }\n  SubShader {\n    Pass {\n      Cull Off ZTest Always\n" +
                                 "      Program \"vp\" { SubProgram \"gles3 \" { " + kPlainProgram + " } }\n" +
                                 "      Program \"fp\" { SubProgram \"gles3 \" { " + kPlainProgram + " } }\n" + "    }\n  }\n" +
                                 dependencies + "}";
        Shader* shader = KeepShader(text);
        m_Mapper->AddShader(shader, name);
        return shader;
    }

    TerrainData* MakeData()
    {
        TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
        m_Data.push_back(data);
        return data;
    }

    // A mesh spanning x -1..3, y 0..10, z -2..2.
    Mesh* TreeMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh);
        const Vector3f vertices[3] = {{-1, 0, -2}, {3, 10, 0}, {0, 5, 2}};
        const uint16_t triangle[3] = {0, 1, 2};
        mesh->SetVertices(vertices, 3);
        mesh->SetTrianglesU16(triangle, 3, 0, kPrimitiveTriangles);
        return mesh;
    }

    Zorvo::GameObject& Object(const char* name, std::initializer_list<const char*> components)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        for (const char* component : components)
            AddComponentByName(*go, component);
        m_Objects.push_back(go);
        return *go;
    }

    // A mesh tree prefab: a mesh filter with the tree mesh and a mesh renderer with these materials.
    Zorvo::GameObject& MeshTreePrefab(const std::vector<Material*>& materials, const char* name = "Oak")
    {
        Zorvo::GameObject& go = Object(name, {"MeshFilter", "MeshRenderer"});
        static_cast<MeshFilter*>(go.GetComponentDerivedFrom(ClassID_MeshFilter))->SetSharedMesh(TreeMesh());
        SetMaterials(*static_cast<Renderer*>(go.GetComponentDerivedFrom(ClassID_Renderer)), materials);
        return go;
    }

    static void SetMaterials(Renderer& renderer, const std::vector<Material*>& materials)
    {
        renderer.SetMaterialCount(int(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer.SetMaterialIDAt(materials[i] != nullptr ? materials[i]->GetInstanceID() : 12345678, int(i));
    }

    // An LOD-tree prefab whose LODs hold these renderers, in order.
    Zorvo::GameObject& LodTreePrefab(const std::vector<std::vector<Renderer*>>& lods)
    {
        Zorvo::GameObject& go = Object("Pine", {"LODGroup"});
        std::vector<LOD> list;
        for (const std::vector<Renderer*>& renderers : lods)
        {
            LOD lod;
            lod.screenRelativeHeight = 0.5f / float(list.size() + 1);
            for (Renderer* renderer : renderers)
                lod.renderers.push_back(LODRenderer{PPtr<Renderer>(renderer != nullptr ? renderer->GetInstanceID() : 0)});
            list.push_back(lod);
        }
        static_cast<LODGroup*>(go.GetComponentDerivedFrom(ClassID_LODGroup))->SetLODs(list);
        return go;
    }

    Renderer& MeshPart(Material* material)
    {
        Zorvo::GameObject& go = MeshTreePrefab({material}, "Part");
        return *static_cast<Renderer*>(go.GetComponentDerivedFrom(ClassID_Renderer));
    }

    Renderer& BillboardPart()
    {
        Zorvo::GameObject& go = Object("Billboard", {"BillboardRenderer"});
        return *static_cast<Renderer*>(go.GetComponentDerivedFrom(ClassID_BillboardRenderer));
    }

    static void AddPrototype(TerrainData& data, Zorvo::GameObject* prefab, float bend = 1.0f)
    {
        TreePrototype prototype;
        prototype.prefab = PPtr<Zorvo::GameObject>(prefab != nullptr ? prefab->GetInstanceID() : 0);
        prototype.bendFactor = bend;
        data.GetTreeDatabase().GetTreePrototypes().push_back(prototype);
    }

    // Terrain data with one prototype: a mesh tree in one red tree-shader material, its prototypes
    // refreshed.
    TerrainData* DataWithOneRedMeshTree()
    {
        TerrainData* data = MakeData();
        Material* red = MakeMaterial(m_Tree);
        const float colour[4] = {1, 0, 0, 1};
        red->SetColor(PropertyNameToIndex("_Color"), colour);
        AddPrototype(*data, &MeshTreePrefab({red}));
        data->GetTreeDatabase().RefreshPrototypes();
        return data;
    }

    Shader* m_Billboard = nullptr;
    Shader* m_Tree = nullptr;
    Shader* m_Plain = nullptr;
    Shader* m_WindShader = nullptr;
    std::vector<TerrainData*> m_Data;
    std::vector<Mesh*> m_Meshes;
};
} // namespace

TEST_F(TerrainTree, MeshTreesCopyTheirMaterialsAndSizeTheirBillboards)
{
    TerrainData* data = MakeData();
    Material* leaves = MakeMaterial(m_Tree);
    leaves->SetFloat(PropertyNameToIndex("_Cutoff"), 0.25f);
    const float tint[4] = {0.5f, 0.25f, 1, 1};
    leaves->SetColor(PropertyNameToIndex("_Color"), tint);
    Material* bark = MakeMaterial(m_Plain); // no billboard shader, no cutoff
    Zorvo::GameObject& prefab = MeshTreePrefab({leaves, bark});
    static_cast<Transform*>(prefab.GetTransform())->SetLocalScale(Vector3f(2, 3, 2));
    AddPrototype(*data, &prefab, 0.7f);

    LogCapture log;
    data->GetTreeDatabase().RefreshPrototypes();
    EXPECT_EQ(log.Count("The tree Oak must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not work correctly."), 1);
    ASSERT_EQ(data->GetTreeDatabase().GetPrototypes().size(), 1u);
    const TreeDatabase::Prototype& record = data->GetTreeDatabase().GetPrototypes()[0];
    EXPECT_EQ(record.kind, kTreePrototypeMesh) << "a missing billboard shader leaves the tree usable";
    EXPECT_EQ(record.prefab, prefab.GetInstanceID());
    ASSERT_EQ(record.treeMaterials.size(), 2u);
    EXPECT_FLOAT_EQ(record.halfOverCutoff[0], 2.0f);
    EXPECT_FLOAT_EQ(record.halfOverCutoff[1], 1.0f);
    EXPECT_FLOAT_EQ(record.baseColors[0].g, 0.25f);
    for (size_t i = 0; i < 2; ++i)
    {
        ASSERT_NE(record.treeMaterials[i], nullptr);
        ASSERT_NE(record.billboardMaterials[i], nullptr);
        EXPECT_EQ(record.treeMaterials[i]->GetHideFlags(), 61);
    }
    EXPECT_EQ(record.treeMaterials[0]->GetShader(), m_Tree);
    EXPECT_EQ(record.billboardMaterials[0]->GetShader(), m_Billboard);
    EXPECT_FLOAT_EQ(record.billboardMaterials[0]->GetFloat(PropertyNameToIndex("_HalfOverCutoff")), 2.0f);
    EXPECT_EQ(record.billboardMaterials[1]->GetShader(), m_Plain) << "keeps its own shader";

    // Mesh bounds centre (1, 5, 0), extent (2, 5, 2).
    EXPECT_FLOAT_EQ(record.treeHeight, 10.0f);
    EXPECT_FLOAT_EQ(record.treeVisibleHeight, 10.0f);
    EXPECT_FLOAT_EQ(record.treeWidth, 1.9f * 3.0f);
    EXPECT_FLOAT_EQ(record.treeAspectRatio, 0.57f);
    EXPECT_FLOAT_EQ(record.bendFactor, 0.7f);
    EXPECT_EQ(record.prefabScale, Vector3f(2, 3, 2));
    EXPECT_EQ(record.bounds.m_Center, Vector3f(2, 15, 0));

    // A mesh tree ignores the instance's rotation; the scale multiplies the prefab's.
    TreeInstance instance;
    instance.widthScale = 2;
    instance.heightScale = 3;
    instance.rotation = 1.0f;
    Matrix4x4f m;
    record.GetInstanceMatrix(m, Vector3f(10, 0, 20), instance);
    EXPECT_FLOAT_EQ(m.Get(0, 0), 4.0f);
    EXPECT_FLOAT_EQ(m.Get(1, 1), 9.0f);
    EXPECT_FLOAT_EQ(m.Get(0, 2), 0.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 3), 20.0f);

    // A refresh replaces the records: the old hidden copies are deleted.
    const int oldCopy = record.treeMaterials[0]->GetInstanceID();
    data->GetTreeDatabase().RefreshPrototypes();
    EXPECT_EQ(static_cast<Material*>(PPtr<Material>(oldCopy)), nullptr);

    // Data read from the first layouts ignores the prefab scale.
    data->GetTreeDatabase().SetIgnorePrefabScale(true);
    data->GetTreeDatabase().RefreshPrototypes();
    EXPECT_EQ(data->GetTreeDatabase().GetPrototypes()[0].prefabScale, Vector3f(1, 1, 1));
}

TEST_F(TerrainTree, LodTreesAndTheWarningsThatLeaveARecordUnusable)
{
    Material* leaves = MakeMaterial(m_Tree);
    TerrainData* data = MakeData();
    Renderer& near = MeshPart(leaves);
    Renderer& billboard = BillboardPart();
    Renderer& gone = MeshPart(leaves);
    Zorvo::GameObject& good = LodTreePrefab({{&near}, {&billboard}});
    Zorvo::GameObject& early = LodTreePrefab({{&billboard}, {&near}});
    Zorvo::GameObject& deleted = LodTreePrefab({{&near, &gone}});
    Zorvo::GameObject* goneObject = &gone.GetGameObject();
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), goneObject));
    DestroyTestObject(*goneObject);
    Zorvo::GameObject& noMaterial = MeshTreePrefab({});
    Zorvo::GameObject& missingMaterial = MeshTreePrefab({leaves, nullptr});
    Zorvo::GameObject& noMesh = Object("Bush", {"MeshRenderer"});
    for (Zorvo::GameObject* prefab : {&good, &early, &deleted, &noMaterial, &missingMaterial, &noMesh})
        AddPrototype(*data, prefab);
    AddPrototype(*data, nullptr);

    LogCapture log;
    data->GetTreeDatabase().RefreshPrototypes();
    const std::vector<TreeDatabase::Prototype>& records = data->GetTreeDatabase().GetPrototypes();
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[0].kind, kTreePrototypeLOD);
    EXPECT_EQ(records[0].lodGroup, good.GetComponentDerivedFrom(ClassID_LODGroup)->GetInstanceID());
    EXPECT_EQ(records[0].billboardRenderer, billboard.GetInstanceID());
    EXPECT_FLOAT_EQ(records[0].treeHeight, 1.0f) << "LOD trees keep the defaults";
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i].kind, kTreePrototypeInvalid) << i;
    EXPECT_EQ(records[1].prefab, early.GetInstanceID()) << "the prefab is recorded";
    EXPECT_TRUE(log.Contains("The tree Pine couldn't be instanced because billboard can only appear as the last LOD."));
    EXPECT_TRUE(log.Contains("The tree Pine couldn't be instanced because one of its LODs contains renderer of type other than "
                             "MeshRenderer and BillboardRenderer."));
    EXPECT_TRUE(log.Contains("The tree Oak couldn't be instanced because it has no material."));
    EXPECT_TRUE(log.Contains("The tree Oak couldn't be instanced because one of the materials is missing."));
    EXPECT_TRUE(log.Contains("The tree Bush couldn't be instanced because the prefab contains no valid mesh renderer."));
    EXPECT_TRUE(log.Contains("A tree couldn't be loaded because the prefab is missing."));

    // An LOD tree turns by its instance's rotation about y.
    TreeInstance instance;
    instance.widthScale = instance.heightScale = 1;
    instance.rotation = 1.5707964f;
    Matrix4x4f m;
    records[0].GetInstanceMatrix(m, Vector3f(0, 0, 0), instance);
    EXPECT_NEAR(m.Get(0, 2), 1.0f, 1e-6f);
    EXPECT_NEAR(m.Get(2, 0), -1.0f, 1e-6f);
}

namespace
{
float FirstValue(const MaterialPropertyBlock& block)
{
    float value = 0.0f;
    if (block.GetValueWordCount() > 0)
        std::memcpy(&value, block.GetValueWords(), sizeof(value));
    return value;
}
} // namespace

TEST_F(TerrainTree, LegacyTreesTakeTheZonesWindInTheirOwnSpace)
{
    Material* bark = MakeMaterial(m_Plain);
    Zorvo::GameObject& oak = MeshTreePrefab({bark});
    AddComponentByName(oak, "Tree");
    Tree& tree = *static_cast<Tree*>(oak.GetComponentDerivedFrom(ClassID_Tree));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(oak.GetComponentDerivedFrom(ClassID_MeshRenderer));
    EXPECT_EQ(tree.CollectMessageMask(), 16u);

    // No zones: "_Wind" is zero in a fresh block.
    oak.SendMessage(kOnWillRenderObject, MessageData());
    const int32_t windName = PropertyNameToIndex("_Wind");
    ASSERT_NE(renderer.GetPropertyBlock(), nullptr);
    const float* wind = renderer.GetPropertyBlock()->GetVector(windName);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind[0], 0.0f);
    EXPECT_EQ(wind[3], 0.0f);

    // A zone blowing along world +x (its forward turned +90 degrees about y); the tree turned the same
    // way has its local +z along world +x.
    Zorvo::GameObject& zoneObject = Object("Wind", {"WindZone"});
    WindZone& zone = *static_cast<WindZone*>(zoneObject.GetComponentDerivedFrom(ClassID_WindZone));
    zone.GetParameters().m_Mode = kWindZoneDirectional;
    zone.GetParameters().m_WindMain = 2.0f;
    zone.GetParameters().m_WindTurbulence = 0.5f;
    zone.GetParameters().m_WindPulseMagnitude = 0.0f;
    const Quaternionf quarter = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f);
    static_cast<Transform*>(zoneObject.GetTransform())->SetRotation(quarter);
    static_cast<Transform*>(oak.GetTransform())->SetRotation(quarter);
    oak.SendMessage(kOnWillRenderObject, MessageData());
    wind = renderer.GetPropertyBlock()->GetVector(windName);
    ASSERT_NE(wind, nullptr);
    EXPECT_NEAR(wind[0], 0.0f, 1e-5f);
    EXPECT_NEAR(wind[2], 2.0f, 1e-5f);
    EXPECT_NEAR(wind[3], 0.5f, 1e-5f);
    EXPECT_EQ(renderer.GetPropertyBlock()->GetPropertyCount(), 1u) << "the block is emptied first";
    EXPECT_TRUE(renderer.CanBatch()) << "legacy wind keeps the tree batchable";
}

TEST_F(TerrainTree, CamerasSendWillRenderObjectToTheVisibleTreesThatAskForIt)
{
    Material* bark = MakeMaterial(m_Plain);
    Zorvo::GameObject& seen = MeshTreePrefab({bark}, "Seen");
    Zorvo::GameObject& behind = MeshTreePrefab({bark}, "Behind");
    Zorvo::GameObject& plain = MeshTreePrefab({bark}, "Plain");
    AddComponentByName(seen, "Tree");
    AddComponentByName(behind, "Tree");
    static_cast<Transform*>(seen.GetTransform())->SetPosition(Vector3f(0, 0, 5));
    static_cast<Transform*>(behind.GetTransform())->SetPosition(Vector3f(0, 0, -5));
    static_cast<Transform*>(plain.GetTransform())->SetPosition(Vector3f(1, 0, 5));
    auto rendererOf = [](Zorvo::GameObject& go) {
        return static_cast<MeshRenderer*>(go.GetComponentDerivedFrom(ClassID_MeshRenderer));
    };
    Camera& viewer = MakeTestCamera("Viewer");
    m_Objects.push_back(viewer.GetGameObjectPtr());
    // The frame's renderer update puts the new renderers into the scene.
    UpdateDirtyRenderers();

    CullingOutput output;
    viewer.CullDefault(output);
    ASSERT_TRUE(output.valid);
    EXPECT_EQ(output.visibleObjects.size(), 2u) << "the two trees in front";
    // Only the visible tree's renderer is listed (the plain mesh takes no such message) and its wind
    // block was written by the tree's handler during the cull.
    ASSERT_EQ(output.willRenderObjects.size(), 1u);
    EXPECT_EQ(output.willRenderObjects[0], static_cast<BaseRenderer*>(rendererOf(seen)));
    EXPECT_NE(rendererOf(seen)->GetPropertyBlock(), nullptr);
    EXPECT_EQ(rendererOf(behind)->GetPropertyBlock(), nullptr);
    EXPECT_EQ(rendererOf(plain)->GetPropertyBlock(), nullptr);

    // The mask follows the game object's components: without its tree the renderer is no longer listed.
    DestroyObjectChecked(seen.GetComponentDerivedFrom(ClassID_Tree));
    CullingOutput again;
    viewer.CullDefault(again);
    EXPECT_TRUE(again.willRenderObjects.empty());
}

TEST_F(TerrainTree, TreeWindIsEvaluatedOncePerTimeByTheGroupsOwner)
{
    InitializeSpeedTreeWind();
    SpeedTreeWindAsset* asset =
        static_cast<SpeedTreeWindAsset*>(ProduceObject(ClassID_SpeedTreeWindAsset, 0, kMemBaseObject, kCreateObjectDefault));
    asset->PostLoad(0); // joins the wind manager
    // A directional zone: the shared wind of the asset blows.
    Zorvo::GameObject& zoneObject = Object("Wind", {"WindZone"});
    static_cast<WindZone*>(zoneObject.GetComponentDerivedFrom(ClassID_WindZone))->GetParameters().m_WindMain = 1.0f;
    Material* leaves = MakeMaterial(m_WindShader);
    Material* still = MakeMaterial(m_WindShader);
    still->SetFloat(PropertyNameToIndex("_WindQuality"), 0.0f);

    // A tree whose material turns its wind off ends with no block and its batching allowed.
    Zorvo::GameObject& calm = MeshTreePrefab({still}, "Calm");
    AddComponentByName(calm, "Tree");
    Tree& calmTree = *static_cast<Tree*>(calm.GetComponentDerivedFrom(ClassID_Tree));
    calmTree.SetWindAsset(asset->GetInstanceID());
    MeshRenderer& calmRenderer = *static_cast<MeshRenderer*>(calm.GetComponentDerivedFrom(ClassID_MeshRenderer));
    calmRenderer.GetOrCreatePropertyBlock();
    calmRenderer.SetTreeFlag(1);
    calm.SendMessage(kOnWillRenderObject, MessageData());
    EXPECT_EQ(calmRenderer.GetPropertyBlock(), nullptr);
    EXPECT_TRUE(calmRenderer.CanBatch());
    EXPECT_EQ(calmTree.GetLastWindTime(), -1.0f);

    // Two LOD renderers of one group with the same asset: the first one's tree owns the wind.
    Renderer& near = MeshPart(leaves);
    Renderer& far = MeshPart(leaves);
    for (Renderer* part : {&near, &far})
    {
        AddComponentByName(part->GetGameObject(), "Tree");
        static_cast<Tree*>(part->GetGameObject().GetComponentDerivedFrom(ClassID_Tree))->SetWindAsset(asset->GetInstanceID());
    }
    Zorvo::GameObject& group = LodTreePrefab({{&near}, {&far}});
    static_cast<LODGroup*>(group.GetComponentDerivedFrom(ClassID_LODGroup))->SetLODs(
        static_cast<LODGroup*>(group.GetComponentDerivedFrom(ClassID_LODGroup))->GetLODsForLoading());
    ASSERT_EQ(near.GetLODGroup(), group.GetComponentDerivedFrom(ClassID_LODGroup)) << "the group claims its renderers";
    Tree& owner = *static_cast<Tree*>(near.GetGameObject().GetComponentDerivedFrom(ClassID_Tree));
    Tree& follower = *static_cast<Tree*>(far.GetGameObject().GetComponentDerivedFrom(ClassID_Tree));

    far.GetGameObject().SendMessage(kOnWillRenderObject, MessageData());
    EXPECT_NE(owner.GetLastWindTime(), -1.0f) << "the owner evaluated for the follower";
    EXPECT_EQ(follower.GetLastWindTime(), -1.0f);
    ASSERT_NE(near.GetPropertyBlock(), nullptr);
    ASSERT_NE(far.GetPropertyBlock(), nullptr);
    EXPECT_EQ(far.GetPropertyBlock()->GetHash(), near.GetPropertyBlock()->GetHash()) << "a copy of the owner's block";
    EXPECT_EQ(FirstValue(*near.GetPropertyBlock()), 1.0f) << "wind enabled";
    EXPECT_FALSE(static_cast<MeshRenderer&>(far).CanBatch()) << "a tree with active wind is drawn alone";

    // Asked again at the same time, the owner does not evaluate again.
    const uint32_t hash = near.GetPropertyBlock()->GetHash();
    near.GetGameObject().SendMessage(kOnWillRenderObject, MessageData());
    EXPECT_EQ(near.GetPropertyBlock()->GetHash(), hash);

    // A billboard of the group copies the owner's wind in the reduced layout.
    Renderer& board = BillboardPart();
    static_cast<BillboardRenderer&>(board).SetBatchMaterial(leaves);
    AddComponentByName(board.GetGameObject(), "Tree");
    static_cast<Tree*>(board.GetGameObject().GetComponentDerivedFrom(ClassID_Tree))->SetWindAsset(asset->GetInstanceID());
    board.SetLODGroup(near.GetLODGroup());
    board.GetGameObject().SendMessage(kOnWillRenderObject, MessageData());
    ASSERT_NE(board.GetPropertyBlock(), nullptr);
    EXPECT_LT(board.GetPropertyBlock()->GetValueWordCount(), near.GetPropertyBlock()->GetValueWordCount()) << "the reduced layout";
    board.SetLODGroup(nullptr);

    // Destroying a tree hands its renderer back.
    follower.WillDestroy();
    EXPECT_EQ(far.GetPropertyBlock(), nullptr);
    EXPECT_TRUE(static_cast<MeshRenderer&>(far).CanBatch());
    DestroyObjectChecked(asset);
    CleanupSpeedTreeWind();
}

TEST_F(TerrainTree, ImposterAtlasSizesAndBillboardTilt)
{
    struct Width
    {
        float total;
        int width;
    };
    for (const Width& w : {Width{129, 128}, Width{3000, 2048}, Width{192, 256}, Width{180, 128}, Width{1, 1}, Width{2.6f, 4}})
        EXPECT_EQ(TreeImposterAtlas::AtlasWidth(w.total), w.width) << w.total;

    // One mesh tree (aspect ratio 0.57): one image 145.92 texels wide plus its gap.
    TerrainData* data = DataWithOneRedMeshTree();
    TreeImposterAtlas atlas(data->GetTreeDatabase());
    const float w = 256.0f * 0.57f, total = w + 1.0f;
    EXPECT_EQ(atlas.GetAtlasWidth(), 128);
    ASSERT_EQ(atlas.GetAreas().size(), 1u);
    EXPECT_FLOAT_EQ(atlas.GetAreas()[0].x, 1.0f / 128.0f);
    EXPECT_NEAR(atlas.GetAreas()[0].width, w / total - 2.0f / 128.0f, 1e-5f);
    ASSERT_NE(atlas.GetImposterCamera(), nullptr);
    EXPECT_FALSE(atlas.GetImposterCamera()->GetEnabled());

    struct Tilt
    {
        float pitchDegrees, result, fade, offset;
    };
    Camera& viewer = MakeTestCamera("Viewer");
    m_Objects.push_back(viewer.GetGameObjectPtr());
    Transform& view = *static_cast<Transform*>(viewer.GetGameObjectPtr()->GetTransform());
    for (const Tilt& t : {Tilt{90, 1, 1, 1}, Tilt{30, 0, 0.1f, 1 - std::cos(30 * 3.14159265f / 180)}, Tilt{65, 0.5f, 0.5f, 1 - std::cos(65 * 3.14159265f / 180)}})
    {
        view.SetRotation(EulerToQuaternion(Vector3f(t.pitchDegrees * 3.14159265f / 180, 0, 0)));
        atlas.Update(viewer);
        float offset = 0, fade = 0;
        EXPECT_NEAR(atlas.GetBillboardParams(offset, fade), t.result, 1e-4f) << t.pitchDegrees;
        EXPECT_NEAR(fade, t.fade, 1e-4f) << t.pitchDegrees;
        EXPECT_NEAR(offset, t.offset, 1e-4f) << t.pitchDegrees;
    }
}

TEST_F(TerrainTree, ImposterImagesRenderWhenTheViewTurnsAndSettleIntoTheMipMappedTexture)
{
    TerrainData* data = DataWithOneRedMeshTree();
    ASSERT_EQ(data->GetTreeDatabase().GetPrototypes()[0].kind, kTreePrototypeMesh);
    TreeImposterAtlas atlas(data->GetTreeDatabase());
    Camera& viewer = MakeTestCamera("Viewer");
    m_Objects.push_back(viewer.GetGameObjectPtr());
    Transform& view = *static_cast<Transform*>(viewer.GetGameObjectPtr()->GetTransform());

    EXPECT_FALSE(atlas.Update(viewer)) << "the first images go into the mip-mapped texture in use";
    RenderTexture* mipMapped = atlas.GetTexture();
    ASSERT_NE(mipMapped, nullptr);
    ASSERT_TRUE(mipMapped->IsCreated());

    // The image: the tree's billboard shader in red over the grey background.
    Texture2D* copy = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    copy->InitTexture(atlas.GetAtlasWidth(), TreeImposterAtlas::kImageHeight, kTexFormatRGBA32, 0);
    RenderTexture::SetActive(mipMapped);
    copy->ReadPixels(0, 0, 0, atlas.GetAtlasWidth(), TreeImposterAtlas::kImageHeight, 0, 0, false, false);
    RenderTexture::SetActive(nullptr);
    const Rectf& area = atlas.GetAreas()[0];
    const int cx = int((area.x + area.width * 0.5f) * float(atlas.GetAtlasWidth()));
    dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
    ASSERT_TRUE(copy->GetPixels32(0, pixels));
    int red_ = 0, grey = 0;
    for (int y = 0; y < TreeImposterAtlas::kImageHeight; ++y)
    {
        const ColorRGBA32 c = pixels[size_t(y) * size_t(atlas.GetAtlasWidth()) + size_t(cx)];
        red_ += c.r == 255 && c.g == 0;
        grey += c.r == 51 && c.g == 51 && c.b == 51;
    }
    EXPECT_GT(red_, 0) << "the tree's image";
    EXPECT_GT(grey, 0) << "the background around it";
    DestroyObjectChecked(copy);

    // Rolling alone changes nothing; a turn renders into the plain texture.
    view.SetRotation(EulerToQuaternion(Vector3f(0, 0, 0.7f)));
    EXPECT_FALSE(atlas.Update(viewer));
    EXPECT_EQ(atlas.GetStillUpdates(), 1);
    view.SetRotation(EulerToQuaternion(Vector3f(0, 0.3f, 0)));
    EXPECT_TRUE(atlas.Update(viewer)) << "switched to the plain texture";
    EXPECT_NE(atlas.GetTexture(), mipMapped);
    EXPECT_EQ(atlas.GetStillUpdates(), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(atlas.Update(viewer));
    EXPECT_TRUE(atlas.Update(viewer)) << "still for 16 updates: back to the mip-mapped texture";
    EXPECT_EQ(atlas.GetTexture(), mipMapped);
}

// ---- The tree renderer: spatial tree, distances, classification, instance renderers ------------

namespace
{
// A flat terrain 1000 units square and 100 high (17 x 17 samples of spacing 62.5).
void SizeTerrain(TerrainData& data)
{
    const int side = 17;
    dynamic_array<int16_t> samples(kMemTempAlloc);
    samples.resize_initialized(size_t(side) * size_t(side), int16_t(0));
    dynamic_array<float> errors(kMemTempAlloc), ranges(kMemTempAlloc);
    errors.push_back(1.0f);
    ranges.push_back(0.0f);
    ranges.push_back(0.0f);
    data.GetHeightmap().SetData(side, side, 0, Vector3f(62.5f, 100.0f, 62.5f), samples, errors, ranges);
}

// A tree at world (x, 0, z) of the 1000-unit terrain placed at the origin.
void AddTree(TerrainData& data, int prototype, float x, float z, float width = 1.0f, float height = 1.0f)
{
    TreeInstance tree;
    tree.position = Vector3f(x / 1000.0f, 0.0f, z / 1000.0f);
    tree.widthScale = width;
    tree.heightScale = height;
    tree.color = ColorRGBA32(255, 255, 255, 255);
    tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
    tree.index = prototype;
    data.GetTreeDatabase().GetInstances().push_back(tree);
}

int CountLeaves(const TreeSpatialNode* node, std::vector<size_t>& sizes)
{
    if (node == nullptr)
        return 0;
    if (node->IsLeaf())
    {
        sizes.push_back(node->instances.size());
        return 1;
    }
    return CountLeaves(node->positiveChild, sizes) + CountLeaves(node->negativeChild, sizes);
}
} // namespace

TEST_F(TerrainTree, SpatialTreeSplitsOnlyAboveTheLeafLimitAndAtDistinctPlaces)
{
    struct Case
    {
        const char* name;
        int trees;
        bool onePlace;
        bool meshTrees;
        int leaves; // -1: no spatial tree
    };
    const Case cases[] = {
        {"no mesh trees", 10, false, false, -1},
        {"500 stay in one leaf", 500, false, true, 1},
        {"501 split the root", 501, false, true, 2},
        {"10000 at one point stay together", 10000, true, true, 1},
    };
    Material* bark = MakeMaterial(m_Plain);
    Zorvo::GameObject& oak = MeshTreePrefab({bark});
    Zorvo::GameObject& pine = LodTreePrefab({{&MeshPart(bark)}});
    for (const Case& c : cases)
    {
        TerrainData* data = MakeData();
        SizeTerrain(*data);
        AddPrototype(*data, c.meshTrees ? &oak : &pine);
        data->GetTreeDatabase().RefreshPrototypes();
        for (int i = 0; i < c.trees; ++i)
            AddTree(*data, 0, c.onePlace ? 300.0f : 1.0f + float(i % 100) * 9.0f, c.onePlace ? 300.0f : 1.0f + float(i / 100) * 9.0f);
        std::unique_ptr<TreeSpatialNode> root(BuildTreeSpatialTree(data->GetTreeDatabase(), Vector3f(0, 0, 0), Vector3f(1000, 100, 1000), 500));
        if (c.leaves < 0)
        {
            EXPECT_EQ(root, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(root, nullptr) << c.name;
        std::vector<size_t> sizes;
        EXPECT_EQ(CountLeaves(root.get(), sizes), c.leaves) << c.name;
        size_t total = 0;
        for (size_t n : sizes)
            total += n;
        EXPECT_EQ(total, size_t(c.trees)) << c.name;
        // The root's box holds every tree's box (mesh x -1..3, y 0..10, z -2..2).
        EXPECT_FLOAT_EQ(root->boundsMax.y, 10.0f) << c.name;
        EXPECT_FLOAT_EQ(root->boundsMin.x, c.onePlace ? 299.0f : 0.0f) << c.name;
    }
}

TEST(TerrainTreeDistances, FadeBandAndMeshWeight)
{
    struct Case
    {
        float tree, billboard, fade;
        bool atlas;
        float treeDistance, start, band;
    };
    const Case cases[] = {
        {200, 50, 100, true, 200, 50, 100},  // band as given
        {200, 50, -5, true, 200, 50, 0},     // a negative length is 0
        {200, 150, 100, true, 200, 150, 50}, // cut to the room left before the tree distance
        {200, 300, 10, true, 200, 200, 0},   // billboards beyond the tree distance: none, no fade
        {200, 50, 100, false, 50, 50, 0},    // no render textures: meshes end at the billboard distance
    };
    for (const Case& c : cases)
    {
        const TreeDistances d = ComputeTreeDistances(c.tree, c.billboard, c.fade, c.atlas);
        EXPECT_FLOAT_EQ(d.treeDistance, c.treeDistance);
        EXPECT_FLOAT_EQ(d.start, c.start);
        EXPECT_FLOAT_EQ(d.fadeBand, c.band);
        EXPECT_FLOAT_EQ(d.fullEnd, c.start + c.band);
    }
    EXPECT_FLOAT_EQ(ComputeMeshFade(150, 100, 50 * 50), 1.0f);
    EXPECT_FLOAT_EQ(ComputeMeshFade(150, 100, 100 * 100), 0.5f);
    EXPECT_NEAR(ComputeMeshFade(150, 100, 149.9f * 149.9f), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ComputeMeshFade(150, 0, 149.9f * 149.9f), 1.0f) << "no band: full weight";
}

TEST(TerrainTreeBillboardRuns, RunsCloseBeforeTheNodeThatWouldPassALimit)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> vertices, indices;
        bool combine;
        std::vector<int> ends;
    };
    const Case cases[] = {
        {"one run", {4, 4, 4}, {6, 6, 6}, true, {3}},
        {"no combining: one run per node", {4, 4, 4}, {6, 6, 6}, false, {1, 2, 3}},
        {"indices past 32000", {4, 4, 4, 4}, {12000, 12000, 12000, 6}, true, {2, 4}},
        {"exactly 32000 stays", {4, 4}, {16000, 16000}, true, {2}},
        {"vertices past 65535", {40000, 30000, 4}, {6, 6, 6}, true, {1, 3}},
        {"an oversized node runs alone", {70000, 4}, {6, 6}, true, {1, 2}},
    };
    for (const Case& c : cases)
    {
        std::vector<int> ends;
        SplitBillboardRuns(c.vertices.data(), c.indices.data(), int(c.vertices.size()), c.combine, ends);
        EXPECT_EQ(ends, c.ends) << c.name;
    }
}

namespace
{
Camera& TreeCamera(std::vector<Zorvo::GameObject*>& objects, const Vector3f& position, float yawDegrees)
{
    Camera& camera = MakeTestCamera();
    objects.push_back(camera.GetGameObjectPtr());
    camera.SetFar(2000.0f);
    const float half = yawDegrees * 0.5f * 0.017453292f;
    static_cast<Transform*>(camera.GetGameObjectPtr()->GetTransform())
        ->SetPositionAndRotation(position, Quaternionf(0, std::sin(half), 0, std::cos(half)));
    return camera;
}
} // namespace

TEST_F(TerrainTree, PassSortsMeshTreesIntoMeshesSingleBillboardsAndLeafBatches)
{
    TerrainData* data = MakeData();
    SizeTerrain(*data);
    AddPrototype(*data, &MeshTreePrefab({MakeMaterial(m_Plain)}));
    data->GetTreeDatabase().RefreshPrototypes();
    // Near group (one leaf): three trees 20 ahead and one 120 ahead; far group (another leaf) 400 ahead.
    AddTree(*data, 0, 500, 20);
    AddTree(*data, 0, 502, 20);
    AddTree(*data, 0, 498, 20);
    AddTree(*data, 0, 500, 120);
    AddTree(*data, 0, 480, 400);
    AddTree(*data, 0, 493, 410);
    AddTree(*data, 0, 507, 420);
    AddTree(*data, 0, 520, 430);

    TerrainTreeRenderer renderer(data->GetTreeDatabase(), Vector3f(0, 0, 0));
    ASSERT_TRUE(renderer.IsActive());
    renderer.InvalidateTrees(4);
    ASSERT_TRUE(renderer.GetImposterAtlas()->IsBuilt()) << "the GL ES device renders to textures";
    Camera& camera = TreeCamera(m_Objects, Vector3f(500, 20, 0), 0.0f);
    const dynamic_array<Light*> noLights(kMemTempAlloc);
    renderer.Render(camera, noLights, 0, 1000.0f, 50.0f, 0.0f);

    std::vector<uint32_t> full = renderer.GetFullTreeList();
    std::sort(full.begin(), full.end());
    EXPECT_EQ(full, (std::vector<uint32_t>{0, 1, 2})) << "nearer than the full-tree end";
    ASSERT_NE(renderer.GetSingleBillboardMesh(), nullptr) << "the tree 120 ahead in the near leaf";
    EXPECT_EQ(renderer.GetSingleBillboardMesh()->GetVertexCount(), 4u);
    ASSERT_EQ(renderer.GetVisibleBatches().size(), 1u);
    TreeSpatialNode& far = *renderer.GetVisibleBatches()[0];
    ASSERT_NE(far.billboardMesh, nullptr);
    EXPECT_EQ(far.billboardMesh->GetVertexCount(), 16u);
    EXPECT_EQ(far.octant, 7) << "camera in front of the leaf on z, inside its x range";
    std::vector<uint32_t> indices;
    far.billboardMesh->GetIndices(indices, 0);
    ASSERT_EQ(indices.size(), 24u);
    EXPECT_EQ(indices[0], 12u) << "back to front: the farthest tree (largest z) first";
    EXPECT_EQ(indices[18], 0u);

    // Only the full trees reach the camera's node list; their renderers draw the prototype mesh.
    dynamic_array<SceneNode> nodes(kMemTempAlloc);
    dynamic_array<AABB> boxes(kMemTempAlloc);
    renderer.CollectCullingNodes(nodes, boxes);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_NE(static_cast<IntermediateRenderer*>(nodes[0].renderer)->GetMesh(), nullptr);

    // Turned away, the far leaf leaves the view: its mesh is dropped at the end of that pass.
    Camera& back = TreeCamera(m_Objects, Vector3f(500, 20, 0), 180.0f);
    renderer.Render(back, noLights, 0, 1000.0f, 50.0f, 0.0f);
    EXPECT_TRUE(renderer.GetVisibleBatches().empty());
    EXPECT_EQ(far.billboardMesh, nullptr);
    EXPECT_EQ(far.batchState, 0);
}

TEST_F(TerrainTree, FullTreesFadeTowardsTheFullTreeEnd)
{
    TerrainData* data = MakeData();
    SizeTerrain(*data);
    AddPrototype(*data, &MeshTreePrefab({MakeMaterial(m_Plain)}));
    data->GetTreeDatabase().RefreshPrototypes();
    for (float z : {50.0f, 100.0f, 149.9f, 150.0f})
        AddTree(*data, 0, 500, z);

    TerrainTreeRenderer renderer(data->GetTreeDatabase(), Vector3f(0, 0, 0));
    Camera& camera = TreeCamera(m_Objects, Vector3f(500, 20, 0), 0.0f);
    const dynamic_array<Light*> noLights(kMemTempAlloc);
    // Fade band 100 ending at 150.
    renderer.Render(camera, noLights, 3, 200.0f, 50.0f, 100.0f);
    EXPECT_EQ(renderer.GetFullTreeList(), (std::vector<uint32_t>{0, 1, 2})) << "a tree at exactly the end is no mesh";
    ASSERT_NE(renderer.GetSingleBillboardMesh(), nullptr) << "it is a billboard";

    const int32_t squash = PropertyNameToIndex("_SquashAmount");
    const int32_t scale = PropertyNameToIndex("_TreeInstanceScale");
    const struct
    {
        float squash;
        bool shadows;
    } expected[3] = {{1.0f, true}, {0.52f, false}, {0.04f, false}};
    for (size_t i = 0; i < 3; ++i)
    {
        LegacyTreeInstanceRenderer* tree = renderer.GetLegacyRenderer(i);
        ASSERT_NE(tree, nullptr);
        const float* amount = tree->GetEmbeddedPropertyBlock().GetFloat(squash);
        ASSERT_NE(amount, nullptr);
        EXPECT_NEAR(*amount, expected[i].squash, 1e-3f) << i;
        EXPECT_EQ(tree->GetCastShadows() != 0, expected[i].shadows) << i;
        EXPECT_EQ(tree->GetReceiveShadows(), expected[i].shadows) << i;
        EXPECT_EQ(tree->GetLayer(), 3);
        EXPECT_NE(tree->GetEmbeddedPropertyBlock().GetVector(scale), nullptr);
    }
    // The four light colours are zero without a directional light on the layer.
    const float* colour = Quillon::GetVectorProperty(nullptr, Quillon::GetGlobalShaderProperties(), PropertyNameToIndex("_TerrainTreeLightColors0"));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour[0], 0.0f);
}

TEST_F(TerrainTree, InstanceRenderersRecordsLODMasksAndProbeBinding)
{
    Material* bark = MakeMaterial(m_Plain);
    Renderer& a = MeshPart(bark);
    Renderer& b = MeshPart(bark);
    Renderer& c = MeshPart(bark);
    for (Renderer* part : {&a, &b, &c})
        part->SetLightProbeUsage(1);
    Zorvo::GameObject& pine = LodTreePrefab({{&a}, {&a, &b}, {&c}});
    TerrainData* data = MakeData();
    SizeTerrain(*data);
    AddPrototype(*data, &pine);
    AddPrototype(*data, &MeshTreePrefab({bark}));
    AddPrototype(*data, nullptr); // unusable
    data->GetTreeDatabase().RefreshPrototypes();
    AddTree(*data, 0, 100, 100);
    AddTree(*data, 0, 200, 100, 0.0f, 1.0f); // no width: hidden, still grouped
    AddTree(*data, 2, 300, 100);
    AddTree(*data, 1, 400, 100);
    AddTree(*data, 0, 500, 100);

    TerrainTreeRenderer renderer(data->GetTreeDatabase(), Vector3f(0, 0, 0));
    const std::vector<TerrainTreeRenderer::PrototypeLODData>& lod = renderer.GetPrototypeLODData();
    ASSERT_EQ(lod.size(), 3u);
    ASSERT_EQ(lod[0].renderers.size(), 3u) << "one entry per distinct mesh renderer";
    EXPECT_EQ(lod[0].renderers[0].lodMask, 0b011u);
    EXPECT_EQ(lod[0].renderers[1].lodMask, 0b010u);
    EXPECT_EQ(lod[0].renderers[2].lodMask, 0b100u);
    EXPECT_TRUE(lod[0].isLOD);
    EXPECT_NE(lod[1].mesh, nullptr);

    EXPECT_EQ(renderer.GetInstanceRecordIndex(), (std::vector<int32_t>{0, 3, -1, 0, 6}));
    const dynamic_array<SceneNode>& nodes = renderer.GetLODNodes();
    ASSERT_EQ(nodes.size(), 9u);
    EXPECT_EQ(renderer.GetLODGroupManager().GetEntryCount(), 4) << "entry 0 stays reserved";
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        EXPECT_EQ(nodes[i].lodGroup, renderer.GetLODGroupManager().GetManagerId()) << i;
        EXPECT_EQ(nodes[i].lodIndex, i / 3 + 1) << i;
        EXPECT_EQ(nodes[i].lodMask, lod[0].renderers[i % 3].lodMask) << i;
        EXPECT_EQ(nodes[i].skip, i / 3 == 1 ? 1 : 0) << i;
    }
    ASSERT_EQ(renderer.GetLegacyNodes().size(), 1u);

    // No wind asset: no wind record, no block, and the LOD renderers stay batchable.
    EXPECT_EQ(renderer.GetWindRecordCount(), 0u);
    uint64_t packed = 7;
    EXPECT_EQ(renderer.GetWindPropertyBlock(-1, false, packed), nullptr);
    EXPECT_EQ(packed, 0u);
    LODTreeInstanceRenderer* first = static_cast<LODTreeInstanceRenderer*>(nodes[0].renderer);
    first->RefreshWind();
    EXPECT_EQ(first->GetPropertyBlock(), nullptr);
    EXPECT_TRUE(first->CanBatch());
    EXPECT_EQ(first->GetMaterialCount(), 1);
    EXPECT_EQ(first->GetMaterial(0), bark);

    // Probe range (5, 3): trees 0 and 1 take entries 5 and 6, tree 4 interpolates; the legacy tree
    // (probes off) is left alone.
    renderer.SetLightProbeRange(5, 3);
    EXPECT_EQ(nodes[0].renderer->GetLightProbeUsage(), 2);
    EXPECT_EQ(nodes[0].renderer->GetProbeSlot(), 5);
    EXPECT_EQ(nodes[3].renderer->GetProbeSlot(), 6);
    EXPECT_EQ(nodes[6].renderer->GetLightProbeUsage(), 1);
    EXPECT_EQ(nodes[6].renderer->GetProbeSlot(), -1);
    EXPECT_EQ(renderer.GetLegacyNodes()[0].renderer->GetLightProbeUsage(), 0);

    // A legacy renderer over an empty material list has no materials.
    const std::vector<Material*> none;
    LegacyTreeInstanceRenderer empty(renderer, 3, nullptr, &none, Matrix4x4f(Matrix4x4f::kIdentity), AABB());
    EXPECT_EQ(empty.GetMaterialCount(), 0);
    EXPECT_FALSE(empty.CanBatch());

    // Rebuilding after an invalidation reuses the first storage block.
    renderer.InvalidateTrees();
    const dynamic_array<Light*> noLights(kMemTempAlloc);
    Camera& camera = TreeCamera(m_Objects, Vector3f(500, 20, 0), 0.0f);
    renderer.Render(camera, noLights, 0, 1000.0f, 50.0f, 5.0f);
    EXPECT_FALSE(renderer.AreRenderersDirty());
    EXPECT_EQ(renderer.GetRendererStorageBlocks(), 1u);
    EXPECT_EQ(renderer.GetLODNodes().size(), 9u);
}

TEST_F(TerrainTree, LODTreeBillboardsJoinTheBatchManagerAndFollowItsMaterial)
{
    Material* leaves = MakeMaterial(m_Plain);
    Material* pictures = MakeMaterial(m_Plain);
    BillboardAsset* asset = static_cast<BillboardAsset*>(ProduceObject(ClassID_BillboardAsset, 0, kMemBaseObject, kCreateObjectDefault));
    asset->width = 2;
    asset->height = 4;
    asset->imageTexCoords.push_back(Vector4f(0, 0, 1, 1));
    asset->rotated.push_back(0);
    for (auto [x, y] : {std::pair{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {-0.5f, 1.0f}})
        asset->vertices.push_back(Vector2f(x, y));
    asset->indices = {0, 1, 2, 0, 2, 3};
    asset->material = PPtr<Material>(pictures);
    Renderer& billboard = BillboardPart();
    static_cast<BillboardRenderer&>(billboard).SetBillboard(asset->GetInstanceID());
    Zorvo::GameObject& pine = LodTreePrefab({{&MeshPart(leaves)}, {&billboard}});
    TerrainData* data = MakeData();
    SizeTerrain(*data);
    AddPrototype(*data, &pine);
    data->GetTreeDatabase().RefreshPrototypes();
    AddTree(*data, 0, 100, 100);
    AddTree(*data, 0, 200, 100);

    BillboardBatchManager& batches = GetBillboardBatchManager();
    const int entriesBefore = batches.GetEntryCount();
    {
        TerrainTreeRenderer renderer(data->GetTreeDatabase(), Vector3f(0, 0, 0));
        ASSERT_EQ(renderer.GetBillboardGroupCount(), 1u);
        const dynamic_array<SceneNode>& nodes = renderer.GetLODNodes();
        ASSERT_EQ(nodes.size(), 4u) << "one mesh LOD and one billboard per tree";
        EXPECT_EQ(nodes[1].lodMask, 0b10u) << "the billboard is the last LOD";
        BillboardTreeInstanceRenderer* b = static_cast<BillboardTreeInstanceRenderer*>(nodes[1].renderer);
        ASSERT_EQ(b->GetKind(), kTreeInstanceBillboard);
        EXPECT_EQ(b->GetCastShadows(), 0);
        EXPECT_FLOAT_EQ(b->GetWidth(), 1.0f);
        EXPECT_GE(b->GetBillboardIndex(), 0);
        EXPECT_EQ(batches.GetEntryReferences(b->GetBillboardIndex()), 1);
        const int material = renderer.GetBillboardGroupMaterial(0);
        EXPECT_EQ(nodes[1].skip, material == 0 ? 1 : 0) << "hidden exactly while the batch has no material";
        EXPECT_EQ(b->GetMaterialID(), material);

        // Without "_WindQuality" the billboard asks for no wind and keeps the batch manager's block.
        EXPECT_TRUE(b->HasNoWind());
        b->RefreshWind();
        EXPECT_EQ(b->GetPropertyBlock(), &batches.GetCameraProperties());
        EXPECT_EQ(b->GetWindPhase(), 0.0f);

        // A pass re-reads the batch material: an unchanged one leaves the records as they are.
        const dynamic_array<Light*> noLights(kMemTempAlloc);
        Camera& camera = TreeCamera(m_Objects, Vector3f(150, 20, 0), 0.0f);
        renderer.Render(camera, noLights, 0, 1000.0f, 50.0f, 5.0f);
        EXPECT_EQ(renderer.GetBillboardGroupMaterial(0), material);
    }
    // Releasing the renderers drops their reference on the entry.
    EXPECT_LE(batches.GetEntryCount(), entriesBefore + 1);
    for (int entry = 0; entry < batches.GetEntryCount(); ++entry)
    {
        if (batches.GetEntryAsset(entry) == asset->GetInstanceID())
        {
            EXPECT_EQ(batches.GetEntryReferences(entry), 0);
        }
    }
    DestroyObjectChecked(asset);
}

TEST_F(TerrainTree, TheManagerHandsCamerasTheTreeNodesOfTheSelectedLevels)
{
    Material* bark = MakeMaterial(m_Plain);
    // LOD 0 down to half the screen height, LOD 1 down to a quarter (group size 1).
    Zorvo::GameObject& pine = LodTreePrefab({{&MeshPart(bark)}, {&MeshPart(bark)}});
    TerrainData* data = MakeData();
    SizeTerrain(*data);
    AddPrototype(*data, &pine);
    data->GetTreeDatabase().RefreshPrototypes();
    AddTree(*data, 0, 100, 100); // about 1.1 from the eye: LOD 0
    AddTree(*data, 0, 102, 100); // about 2.3: LOD 1
    AddTree(*data, 0, 100, 130); // far: culled

    Zorvo::GameObject& go = Object("Terrain", {"Terrain"});
    Terrain& terrain = *static_cast<Terrain*>(go.GetComponentExactClassID(ClassID_Terrain));
    terrain.AssignTerrainData(data->GetInstanceID());
    TerrainManager manager;
    manager.RegisterTerrain(terrain);
    // Selection runs when the LOD clock has moved on since the camera's last one.
    static double clock = 0.0;
    SetLODTimeQuery([] { return clock += 1.0; });
    Camera& camera = TreeCamera(m_Objects, Vector3f(100, 0.5f, 99), 0.0f);
    manager.PrepareTerrainsForCamera(camera, ~0u);
    TerrainCameraRenderers* record = terrain.AcquireCameraRenderers(camera, false);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->treeRenderer, nullptr);

    // The renderer's own LOD groups are published in the slot of their manager id.
    dynamic_array<LODGroupManager*> managers(kMemTempAlloc);
    managers.resize_initialized(size_t(GetLODGroupManagerIdCount()), nullptr);
    manager.PublishTreeLODData(&camera, managers);
    EXPECT_EQ(managers[size_t(record->treeRenderer->GetLODGroupManager().GetManagerId())], &record->treeRenderer->GetLODGroupManager());

    dynamic_array<SceneNode> nodes(kMemTempAlloc);
    dynamic_array<AABB> boxes(kMemTempAlloc);
    manager.AppendTreeRenderNodes(camera, nodes, boxes);
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(manager.GetPreparedMarks().size(), 6u);
    const uint8_t skipped[6] = {0, 1, 1, 0, 1, 1};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(nodes[i].skip, skipped[i]) << i;
        EXPECT_EQ(nodes[i].lodMask, 0u) << "left to no scene-wide test";
    }
    // The stored records keep their masks for the next camera.
    EXPECT_EQ(record->treeRenderer->GetLODNodes()[1].lodMask, 0b10u);

    // Each visible tree is prepared once per list.
    const int32_t visible[3] = {0, 3, 0};
    manager.PrepareVisibleTreeNodes(visible, 3, nodes.data());
    EXPECT_EQ(manager.GetPreparedMarks()[0], 1);
    EXPECT_EQ(manager.GetPreparedMarks()[3], 1);
    EXPECT_EQ(manager.GetPreparedMarks()[1], 0);
    manager.UnregisterTerrain(terrain);
    terrain.DiscardCameraRenderers();
    SetLODTimeQuery(nullptr);
}

TEST_F(TerrainTree, BillboardMeshRefilledInPlaceEqualsAFreshFill)
{
    // A mesh refilled with as many trees is written where its vertices lie; it must hold exactly what
    // a new mesh filled once with the same trees holds. A fill with another count lays it out anew.
    TerrainData* data = MakeData();
    SizeTerrain(*data);
    AddPrototype(*data, &MeshTreePrefab({MakeMaterial(m_Plain)}));
    data->GetTreeDatabase().RefreshPrototypes();
    for (float z : {400.0f, 410.0f, 420.0f})
        AddTree(*data, 0, 500, z, 1.5f, 2.0f);
    dynamic_array<TreeInstance>& instances = data->GetTreeDatabase().GetInstances();
    const std::vector<TreeDatabase::Prototype>& prototypes = data->GetTreeDatabase().GetPrototypes();
    const std::vector<Rectf> areas = {Rectf(0.25f, 0.0f, 0.5f, 1.0f)};
    const Vector3f origin(10, 0, 0), size(1000, 100, 1000);
    const uint32_t order[3] = {2, 0, 1};

    Mesh* refilled = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    Mesh* fresh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    FillTreeBillboardMesh(*refilled, instances, prototypes, &areas, origin, size, order, 2, true);
    FillTreeBillboardMesh(*refilled, instances, prototypes, &areas, origin, size, order, 3, true);
    // The trees move, grow and change colour between the two fills of three.
    instances[0].position.x = 0.3f;
    instances[1].heightScale = 3.0f;
    instances[2].color = ColorRGBA32(10, 200, 30, 255);
    FillTreeBillboardMesh(*refilled, instances, prototypes, &areas, origin, size, order, 3, true);
    FillTreeBillboardMesh(*fresh, instances, prototypes, &areas, origin, size, order, 3, true);

    auto contents = [](const Mesh& mesh) {
        const uint32_t n = mesh.GetVertexCount();
        std::vector<Vector3f> positions(n);
        std::vector<ColorRGBA32> colours(n);
        std::vector<float> uv0(n * 2), uv1(n * 2);
        mesh.ExtractPositions(positions.data());
        mesh.GetColors32(colours.data());
        mesh.GetUv(0, uv0.data(), 2);
        mesh.GetUv(1, uv1.data(), 2);
        std::vector<uint32_t> indices;
        mesh.GetIndices(indices, 0);
        std::vector<float> flat;
        for (const Vector3f& p : positions)
            flat.insert(flat.end(), {p.x, p.y, p.z});
        for (const ColorRGBA32& c : colours)
            flat.insert(flat.end(), {float(c.r), float(c.g), float(c.b), float(c.a)});
        flat.insert(flat.end(), uv0.begin(), uv0.end());
        flat.insert(flat.end(), uv1.begin(), uv1.end());
        for (uint32_t i : indices)
            flat.push_back(float(i));
        const AABB& b = mesh.GetBounds();
        flat.insert(flat.end(), {b.m_Center.x, b.m_Center.y, b.m_Center.z, b.m_Extent.x, b.m_Extent.y, b.m_Extent.z,
                                 float(mesh.GetSubMesh(0).firstVertex), float(mesh.GetSubMesh(0).vertexCount)});
        return flat;
    };
    ASSERT_EQ(refilled->GetVertexCount(), 12u);
    EXPECT_EQ(contents(*refilled), contents(*fresh));
    std::vector<Vector3f> positions(12);
    refilled->ExtractPositions(positions.data());
    EXPECT_FLOAT_EQ(positions[4].x, 310.0f) << "the first listed tree (2) then tree 0, moved";
    DestroyObjectChecked(refilled);
    DestroyObjectChecked(fresh);
}
