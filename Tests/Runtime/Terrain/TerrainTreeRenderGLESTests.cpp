// A terrain's trees drawn by a camera on the GL ES device with the built-in tree shaders: a near mesh
// tree as its mesh (through the camera's culling of the tree nodes), a far one as a billboard showing
// the imposter atlas, nothing beyond the tree distance.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/Shadows.h"
#include "Tests/Runtime/Camera/ShadowTestSupport.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/TreeImposterAtlas.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/Terrain/NullTerrainManager.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Tools/SampleData/ShadowShaders.h"

namespace
{
// Hands one tree renderer's nodes to the camera's culling, as the terrain module does.
class OneTreeRendererTerrains : public NullTerrainManager
{
public:
    explicit OneTreeRendererTerrains(TerrainTreeRenderer& trees) : m_Trees(trees) {}
    void AppendTreeRenderNodes(Camera&, dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) override
    {
        m_Trees.CollectCullingNodes(nodes, bounds);
    }
    void PrepareVisibleTreeNodes(const int32_t*, int count, const SceneNode*) override { visible = count; }

    int visible = -1;

private:
    TerrainTreeRenderer& m_Trees;
};

class TerrainTreeRender : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        SetUpWithBuiltinResources(m_Mount, m_Resources);
        if (HasFatalFailure())
            return;
        InstallScriptMapper();
        ASSERT_NO_FATAL_FAILURE(
            MapBuiltinShaders(m_Resources, {"TerrainBillboardTree.shader", "TreeSoftOcclusionBarkRendertex.shader", "TreeSoftOcclusionBark.shader"}, true));
        m_Bark = m_Mapper->FindShader("Nature/Tree Soft Occlusion Bark");
        ASSERT_NE(m_Bark, nullptr);
    }
    void TearDown() override
    {
        if (GetITerrainManager() == m_Terrains.get())
            SetITerrainManager(nullptr);
        m_Terrains.reset();
        for (TerrainData* data : m_Data)
            DestroyObjectChecked(data);
        for (Mesh* mesh : m_Meshes)
            DestroyObjectChecked(mesh);
        for (Texture2D* texture : m_Textures)
            DestroyObjectChecked(texture);
        m_Textures.clear();
        m_Data.clear();
        m_Meshes.clear();
        RemoveScriptMapper();
        m_Resources.UnloadAllResources();
        m_Mount.Unmount();
        CameraGLESTest::TearDown();
    }

    // A box 2 wide, 10 high and 2 deep standing on the origin.
    Mesh* BoxMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh);
        std::vector<Vector3f> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(Vector3f((i & 1) ? 1.0f : -1.0f, (i & 2) ? 10.0f : 0.0f, (i & 4) ? 1.0f : -1.0f));
        const uint16_t faces[36] = {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                    2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5};
        mesh->SetVertices(v.data(), 8);
        const std::vector<Vector3f> normals(8, Vector3f(0, 0, -1));
        mesh->SetNormals(normals.data(), 8);
        mesh->SetTrianglesU16(faces, 36, 0, kPrimitiveTriangles);
        return mesh;
    }

    // A tree 10 high whose upper half (the crown, 2 wide and deep) is wider than its lower half (the
    // trunk, 0.4 wide and deep): which way up a picture of it stands shows in its widths.
    Mesh* CrownMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh);
        std::vector<Vector3f> v;
        std::vector<uint16_t> faces;
        const uint16_t box[36] = {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5};
        for (const auto& [half, bottom, top] : {std::tuple<float, float, float>{0.2f, 0.0f, 5.0f}, {1.0f, 5.0f, 10.0f}})
        {
            const uint16_t base = uint16_t(v.size());
            for (int i = 0; i < 8; ++i)
                v.push_back(Vector3f((i & 1) ? half : -half, (i & 2) ? top : bottom, (i & 4) ? half : -half));
            for (uint16_t k : box)
                faces.push_back(uint16_t(base + k));
        }
        mesh->SetVertices(v.data(), uint32_t(v.size()));
        const std::vector<Vector3f> normals(v.size(), Vector3f(0, 0, -1));
        mesh->SetNormals(normals.data(), uint32_t(normals.size()));
        mesh->SetTrianglesU16(faces.data(), uint32_t(faces.size()), 0, kPrimitiveTriangles);
        return mesh;
    }

    // A 1000-unit square terrain with red box trees at the given (x, z, scale).
    TerrainData* Forest(const std::vector<Vector3f>& trees, Mesh* treeMesh = nullptr)
    {
        TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
        m_Data.push_back(data);
        dynamic_array<int16_t> samples(kMemTempAlloc);
        samples.resize_initialized(17 * 17, int16_t(0));
        dynamic_array<float> errors(kMemTempAlloc), ranges(kMemTempAlloc);
        errors.push_back(1.0f);
        ranges.push_back(0.0f);
        ranges.push_back(0.0f);
        data->GetHeightmap().SetData(17, 17, 0, Vector3f(62.5f, 100.0f, 62.5f), samples, errors, ranges);

        Material* red = MakeMaterial(m_Bark);
        const float colour[4] = {1, 0, 0, 1};
        red->SetColor(PropertyNameToIndex("_Color"), colour);
        Texture2D* white = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        m_Textures.push_back(white);
        white->InitTexture(2, 2, kTexFormatRGBA32, 0);
        const std::vector<ColorRGBA32> pixels(4, ColorRGBA32(255, 255, 255, 255));
        white->SetPixels32(0, pixels.data(), 4);
        white->Apply(false, false);
        red->SetTexture(PropertyNameToIndex("_MainTex"), white->GetInstanceID());
        Zorvo::GameObject* prefab = CreateGameObjectWithComponents("Box Tree", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_Objects.push_back(prefab);
        static_cast<MeshFilter*>(prefab->GetComponentDerivedFrom(ClassID_MeshFilter))->SetSharedMesh(treeMesh != nullptr ? treeMesh : BoxMesh());
        Renderer* renderer = static_cast<Renderer*>(prefab->GetComponentDerivedFrom(ClassID_Renderer));
        renderer->SetMaterialCount(1);
        renderer->SetMaterialIDAt(red->GetInstanceID(), 0);
        TreePrototype prototype;
        prototype.prefab = PPtr<Zorvo::GameObject>(prefab->GetInstanceID());
        data->GetTreeDatabase().GetTreePrototypes().push_back(prototype);
        data->GetTreeDatabase().RefreshPrototypes();
        for (const Vector3f& t : trees)
        {
            TreeInstance tree;
            tree.position = Vector3f(t.x / 1000.0f, 0.0f, t.y / 1000.0f);
            tree.widthScale = tree.heightScale = t.z;
            tree.color = tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
            data->GetTreeDatabase().GetInstances().push_back(tree);
        }
        return data;
    }

    // A camera 5 over the ground at (500, 0), looking north, clearing to a solid colour.
    Camera& NorthCamera(float farClip)
    {
        Camera& camera = MakeTestCamera();
        m_Objects.push_back(camera.GetGameObjectPtr());
        camera.SetClearFlags(kClearSolidColor);
        camera.SetFar(farClip);
        static_cast<Transform*>(camera.GetGameObjectPtr()->GetTransform())->SetPositionAndRotation(Vector3f(500, 5, 0), Quaternionf(0, 0, 0, 1));
        return camera;
    }
    // A directional light turned as given.
    Light& Sun(const Quaternionf& rotation)
    {
        Zorvo::GameObject* sun = CreateGameObjectWithComponents("Sun", "Transform", "Light", nullptr);
        m_Objects.push_back(sun);
        static_cast<Transform*>(sun->GetTransform())->SetLocalRotation(rotation);
        Light& light = *static_cast<Light*>(sun->GetComponentExactClassID(ClassID_Light));
        light.SetType(kLightDirectional);
        return light;
    }

    // Red pixels (the trees) in columns [first, last] and rows [firstRow, lastRow].
    int CountRed(int first, int last, int firstRow = 0, int lastRow = kSize - 1)
    {
        int count = 0;
        for (int y = firstRow; y <= lastRow; ++y)
            for (int x = first; x <= last; ++x)
            {
                const uint32_t c = At(x, y);
                count += (c & 0xFF) > 60 && ((c >> 8) & 0xFF) < 30 && ((c >> 16) & 0xFF) < 30;
            }
        return count;
    }

    BuiltinResourceFileMount m_Mount;
    BuiltinResourceManager m_Resources;
    Shader* m_Bark = nullptr;
    std::vector<TerrainData*> m_Data;
    std::vector<Mesh*> m_Meshes;
    std::vector<Texture2D*> m_Textures;
    std::unique_ptr<OneTreeRendererTerrains> m_Terrains;
};
} // namespace

TEST_F(TerrainTreeRender, NearTreeAsMeshFarTreeAsImposterBillboard)
{
    // Eye 5 over the ground looking north: a tree 30 ahead on the left, a ten times larger one 300
    // ahead on the right.
    TerrainData* data = Forest({Vector3f(490, 30, 1), Vector3f(560, 300, 10)});
    TerrainTreeRenderer trees(data->GetTreeDatabase(), Vector3f(0, 0, 0));
    ASSERT_NE(trees.GetBillboardMaterial(), nullptr);
    EXPECT_EQ(trees.GetBillboardMaterial()->GetShader()->GetShaderName(), "Hidden/TerrainEngine/BillboardTree");
    m_Terrains.reset(new OneTreeRendererTerrains(trees));
    SetITerrainManager(m_Terrains.get());

    Camera& camera = NorthCamera(2000.0f);
    const dynamic_array<Light*> noLights(kMemTempAlloc);

    trees.Render(camera, noLights, 0, 1000.0f, 50.0f, 0.0f);
    EXPECT_EQ(trees.GetFullTreeList(), (std::vector<uint32_t>{0}));
    ASSERT_NE(trees.GetSingleBillboardMesh(), nullptr) << "the far tree is a single billboard";
    RenderCamera(camera);
    EXPECT_EQ(m_Terrains->visible, 1) << "the near tree's renderer passed the camera's culling";
    const int nearMesh = CountRed(0, kSize / 2 - 1);
    const int farBillboard = CountRed(kSize / 2 + 4, kSize - 1);
    EXPECT_GT(nearMesh, 20) << "the mesh tree on the left";
    EXPECT_GT(farBillboard, 3) << "the imposter of the far tree on the right";

    // With the tree distance short of the far tree only the near mesh shows.
    trees.Render(camera, noLights, 0, 100.0f, 50.0f, 0.0f);
    EXPECT_EQ(trees.GetFullTreeList(), (std::vector<uint32_t>{0}));
    RenderCamera(camera);
    EXPECT_GT(CountRed(0, kSize / 2 - 1), 20);
    EXPECT_EQ(CountRed(kSize / 2 + 4, kSize - 1), 0);
}

TEST_F(TerrainTreeRender, TreeRenderersAreShadowCasterCandidatesOfTheCull)
{
    // The near mesh tree's renderer is node group 3 of the cull, and a shadowed sun lists it among
    // its casters (the tree is in view; the far tree is a billboard of the one-frame renderers).
    TerrainData* data = Forest({Vector3f(490, 30, 1), Vector3f(560, 300, 10)});
    TerrainTreeRenderer trees(data->GetTreeDatabase(), Vector3f(0, 0, 0));
    m_Terrains.reset(new OneTreeRendererTerrains(trees));
    SetITerrainManager(m_Terrains.get());
    QualitySettings* quality = InstallShadowQuality(1, 100.0f, 1, 0);

    Camera& camera = NorthCamera(2000.0f);
    Light& light = Sun(AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.9f));
    light.SetShadowType(1);
    const dynamic_array<Light*> noLights(kMemTempAlloc);
    trees.Render(camera, noLights, 0, 1000.0f, 50.0f, 0.0f);

    CullingOutput output;
    camera.CullDefault(output);
    ASSERT_TRUE(output.valid);
    ASSERT_EQ(output.treeNodes.size(), 1u) << "the near tree's one renderer";
    ASSERT_NE(output.shadows, nullptr);
    const ShadowNodeGroup group = GetShadowNodeGroup(*output.shadows, 3);
    ASSERT_EQ(group.count, 1);
    EXPECT_EQ(group.nodes[0].renderer, output.treeNodes[0].renderer);
    ASSERT_EQ(output.shadows->lights.size(), 1u);
    ShadowedLightCull& caster = *output.shadows->lights[0];
    if (!caster.fence.IsEmpty())
        CompleteJob(caster.fence);
    EXPECT_EQ(std::vector<int32_t>(caster.casters[3].begin(), caster.casters[3].end()), std::vector<int32_t>{0});
    output.WaitForJobs();
    RemoveShadowQuality(quality);
}

TEST_F(TerrainTreeRender, MeshTreesCastTheSunsShadowOntoAReceiverBeyondThem)
{
    // Eye 5 over the ground looking north at a white wall 45 ahead; a tree (2 wide, 10 high) 30 ahead
    // just left of the middle; the sun shines north-east, 0.5 rad right of the view, so the tree's
    // shadow falls 15 x tan 0.5 = 8.2 to the right of it on the wall: x 504.2 to 506.2 (pixel
    // columns 37 to 40), rows 26 to 38. The tree itself covers columns 25 to 28.
    TerrainData* data = Forest({Vector3f(497, 30, 1)});
    TerrainTreeRenderer trees(data->GetTreeDatabase(), Vector3f(0, 0, 0));
    m_Terrains.reset(new OneTreeRendererTerrains(trees));
    SetITerrainManager(m_Terrains.get());
    QualitySettings* quality = InstallShadowQuality(1, 100.0f, 1, 3);
    Shader* lit = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    m_Shaders.push_back(lit);
    lit->SetScript(ShadowedLitShaderText("Test/ShadowedWall", 1, 1, 1));
    ShadowTestRenderer wall("Wall", Vector3f(500, 5, 45), Vector3f(20, 20, 0), MakeMaterial(lit), false);

    Camera& camera = NorthCamera(200.0f);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Light& light = Sun(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    light.SetColor(ColorRGBAf(1, 1, 1, 1));
    light.SetIntensity(1.0f);
    light.SetRenderMode(1);
    const dynamic_array<Light*> noLights(kMemTempAlloc);
    auto wallRed = [&](int x) { return int(At(x, 32) & 0xFF); };

    light.SetShadowType(0);
    trees.Render(camera, noLights, 0, 1000.0f, 50.0f, 0.0f);
    RenderCamera(camera);
    EXPECT_GT(CountRed(24, 29), 20) << "the tree drawn as its mesh";
    const int litShadowSpot = wallRed(38), litElsewhere = wallRed(50);
    EXPECT_GT(litShadowSpot, 100) << "without shadows the wall is lit where the shadow would fall";

    light.SetShadowType(1);
    trees.Render(camera, noLights, 0, 1000.0f, 50.0f, 0.0f);
    RenderCamera(camera);
    EXPECT_GT(CountRed(24, 29), 20);
    EXPECT_LT(wallRed(38), litShadowSpot / 2) << "the tree's shadow on the wall";
    EXPECT_NEAR(wallRed(50), litElsewhere, 8) << "the rest of the wall stays lit";
    EXPECT_NEAR(wallRed(33), litElsewhere, 8) << "between the tree and its shadow";
    RemoveShadowQuality(quality);
}

TEST_F(TerrainTreeRender, ImposterBillboardsStandTheWayTheirMeshTreesStand)
{
    // The trees of the first test with a narrow trunk under a wide crown. The near mesh tree spans
    // rows 23 to 41 with its crown/trunk boundary (height 5) at row 32; the far billboard spans rows
    // 31 to 49 with its boundary (height 50) at row 40. Each has more red on its crown's side.
    TerrainData* data = Forest({Vector3f(490, 30, 1), Vector3f(560, 300, 10)}, CrownMesh());
    TerrainTreeRenderer trees(data->GetTreeDatabase(), Vector3f(0, 0, 0));
    m_Terrains.reset(new OneTreeRendererTerrains(trees));
    SetITerrainManager(m_Terrains.get());
    Camera& camera = NorthCamera(2000.0f);
    const dynamic_array<Light*> noLights(kMemTempAlloc);
    trees.Render(camera, noLights, 0, 1000.0f, 50.0f, 0.0f);
    ASSERT_NE(trees.GetSingleBillboardMesh(), nullptr);
    RenderCamera(camera);

    const int meshBelow = CountRed(0, kSize / 2 - 1, 23, 31), meshAbove = CountRed(0, kSize / 2 - 1, 33, 41);
    const int billboardBelow = CountRed(kSize / 2 + 4, kSize - 1, 31, 39), billboardAbove = CountRed(kSize / 2 + 4, kSize - 1, 41, 49);
    ASSERT_NE(meshBelow, meshAbove);
    ASSERT_NE(billboardBelow, billboardAbove);
    EXPECT_EQ(meshAbove > meshBelow, billboardAbove > billboardBelow)
        << "mesh rows 23-31: " << meshBelow << ", 33-41: " << meshAbove << "; billboard rows 31-39: " << billboardBelow
        << ", 41-49: " << billboardAbove;
}
