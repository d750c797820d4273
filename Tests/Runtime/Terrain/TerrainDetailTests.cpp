// Detail layers of a terrain asset: prototypes checked and turned into geometry, their images packed
// into one atlas, and the mesh of one patch built for one render mode (dithered counts, budget,
// placement on the heightmap, repeatable results).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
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
#include "Runtime/Terrain/DetailPatchRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Mesh prototypes (and tree prefabs) live on game objects with renderers; this program's engine
// registers the renderer classes here, once.
const bool gDetailRendererClassesRegistered = (CameraTestExtraClasses().push_back(&RegisterRendererClasses), true);

class TerrainDetail : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        SetUpWithBuiltinResources(m_Mount, m_Resources);
        if (HasFatalFailure())
            return;
        m_Diffuse = dynamic_object_cast<Shader>(m_Resources.GetResource(ClassID_Shader, "Normal-Diffuse.shader"));
        ASSERT_NE(m_Diffuse, nullptr);
        m_Diffuse->EnsureParsed();
        InstallScriptMapper();
        MapBuiltinShaders(m_Resources,
                          {"TerrainDetailBillboard.shader", "TerrainDetailVertexLit.shader", "TerrainDetailWaving.shader", "Normal-Diffuse.shader"},
                          true);
    }
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroyObjectChecked(mesh);
        for (TerrainData* data : m_Data)
            DestroyObjectChecked(data);
        for (Object* object : m_Owned)
            DestroyObjectChecked(object);
        m_Meshes.clear();
        m_Data.clear();
        m_Owned.clear();
        RemoveScriptMapper();
        m_Resources.UnloadAllResources();
        m_Mount.Unmount();
        CameraGLESTest::TearDown();
    }

    // A terrain of size 64 x 8 x 64 on a 17 x 17 heightmap rising along x, split into
    // patchCount^2 detail patches of the given samples.
    TerrainData* MakeTerrain(int patchCount, int samples)
    {
        TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
        m_Data.push_back(data);
        dynamic_array<int16_t> heights(kMemTempAlloc);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x)
                heights.push_back(int16_t(x * 2000));
        dynamic_array<float> errors(kMemTempAlloc), ranges(kMemTempAlloc);
        errors.push_back(0.0f);
        ranges.push_back(0.0f);
        ranges.push_back(32000.0f / 32766.0f);
        data->GetHeightmap().SetData(17, 17, 0, Vector3f(4, 8, 4), heights, errors, ranges);
        DetailDatabase& details = data->GetDetailDatabase();
        details.m_PatchCount = patchCount;
        details.m_PatchSamples = samples;
        details.m_Patches.resize_initialized(size_t(patchCount) * size_t(patchCount));
        return data;
    }

    // Layer entry of prototype `prototype` in patch (px, py), every sample holding `count`.
    static void FillLayer(DetailDatabase& details, int px, int py, uint8_t prototype, uint8_t count)
    {
        DetailPatch& patch = details.m_Patches[size_t(px + py * details.m_PatchCount)];
        patch.layerIndices.push_back(prototype);
        for (int i = 0; i < details.m_PatchSamples * details.m_PatchSamples; ++i)
            patch.numberOfObjects.push_back(count);
    }

    Texture2D* Solid(int side, const ColorRGBA32& colour)
    {
        Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.push_back(texture);
        texture->InitTexture(side, side, kTexFormatRGBA32, 0);
        std::vector<ColorRGBA32> pixels(size_t(side) * size_t(side), colour);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        texture->Apply(false, false);
        return texture;
    }

    DetailPrototype Billboard(Texture2D* texture, int mode = kDetailBillboard)
    {
        DetailPrototype p;
        p.prototypeTexture = PPtr<Texture2D>(texture != nullptr ? texture->GetInstanceID() : 0);
        p.renderMode = mode;
        p.usePrototypeMesh = 0;
        return p;
    }

    // A game object with a mesh filter (a unit triangle, uvs when asked) and a mesh renderer with
    // the given number of materials, each drawing `texture` as its "_MainTex".
    Zorvo::GameObject& MeshObject(bool uvs, int materials, Texture2D* texture)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Detail", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_Objects.push_back(go);
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh);
        const Vector3f vertices[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
        const float uv[6] = {0, 0, 0, 1, 1, 0};
        const uint16_t triangle[3] = {0, 1, 2};
        mesh->SetVertices(vertices, 3);
        if (uvs)
            mesh->SetUv(0, uv, 2, 3);
        mesh->SetTrianglesU16(triangle, 3, 0, kPrimitiveTriangles);
        static_cast<MeshFilter*>(go->GetComponentDerivedFrom(ClassID_MeshFilter))->SetSharedMesh(mesh);
        MeshRenderer* renderer = static_cast<MeshRenderer*>(go->GetComponentDerivedFrom(ClassID_MeshRenderer));
        renderer->SetMaterialCount(materials);
        for (int i = 0; i < materials; ++i)
        {
            Material* material = MakeMaterial(m_Diffuse);
            material->SetTexture(PropertyNameToIndex("_MainTex"), texture != nullptr ? texture->GetInstanceID() : 0);
            renderer->SetMaterialIDAt(material->GetInstanceID(), i);
        }
        return *go;
    }

    Mesh* Build(DetailDatabase& details, int px, int py, int mode, float density)
    {
        Mesh* mesh = details.BuildPatchMesh(px, py, mode, details.GetOwner()->GetHeightmap().GetSize(), density);
        if (mesh != nullptr)
            m_Meshes.push_back(mesh);
        return mesh;
    }

    static std::vector<Vector3f> Positions(const Mesh& mesh)
    {
        std::vector<Vector3f> out(mesh.GetVertexCount());
        mesh.ExtractPositions(out.data());
        return out;
    }

    // A flat 64 x 64 terrain of 4 x 4 detail patches of 8 x 8 samples, every sample holding four
    // pure green grass billboards 1 unit wide and high.
    TerrainData* MakeMeadow()
    {
        TerrainData* data = MakeTerrain(4, 8);
        data->GetHeightmap().SetData(17, 17, 0, Vector3f(4, 8, 4), dynamic_array<int16_t>(17 * 17, int16_t(0), kMemTempAlloc),
                                     dynamic_array<float>(1, 0.0f, kMemTempAlloc), dynamic_array<float>(2, 0.0f, kMemTempAlloc));
        DetailDatabase& details = data->GetDetailDatabase();
        DetailPrototype grass = Billboard(Solid(4, ColorRGBA32(255, 255, 255, 255)));
        grass.minWidth = grass.maxWidth = 1.0f;
        grass.minHeight = grass.maxHeight = 1.0f;
        grass.healthyColor = grass.dryColor = ColorRGBAf(0, 1, 0, 1);
        details.m_DetailPrototypes.push_back(grass);
        for (int py = 0; py < 4; ++py)
            for (int px = 0; px < 4; ++px)
                FillLayer(details, px, py, 0, 4);
        return data;
    }

    int CountGrass(int firstRow, int lastRow)
    {
        int count = 0;
        for (int y = firstRow; y <= lastRow; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const uint32_t c = At(x, y);
                count += (c & 0xFF) == 0 && ((c >> 16) & 0xFF) == 0 && ((c >> 8) & 0xFF) > 0;
            }
        return count;
    }

    BuiltinResourceFileMount m_Mount;
    BuiltinResourceManager m_Resources;
    Shader* m_Diffuse = nullptr;
    std::vector<Mesh*> m_Meshes;
    std::vector<TerrainData*> m_Data;
    std::vector<Object*> m_Owned;
};
} // namespace

TEST_F(TerrainDetail, PrototypesBecomeGeometryAndUnusableOnesStayEmpty)
{
    TerrainData* data = MakeTerrain(1, 8);
    DetailDatabase& details = data->GetDetailDatabase();
    Texture2D* image = Solid(4, ColorRGBA32(0, 255, 0, 255));
    details.m_DetailPrototypes.push_back(Billboard(image));
    details.m_DetailPrototypes.push_back(Billboard(nullptr)); // texture missing
    DetailPrototype mesh;
    mesh.usePrototypeMesh = 1;
    mesh.renderMode = kDetailMeshLit;
    mesh.prototype = PPtr<Zorvo::GameObject>(MeshObject(true, 1, image).GetInstanceID());
    details.m_DetailPrototypes.push_back(mesh);
    mesh.prototype = PPtr<Zorvo::GameObject>(MeshObject(false, 1, image).GetInstanceID()); // no uvs
    details.m_DetailPrototypes.push_back(mesh);
    mesh.prototype = PPtr<Zorvo::GameObject>(MeshObject(true, 2, image).GetInstanceID()); // two materials
    details.m_DetailPrototypes.push_back(mesh);

    LogCapture log;
    dynamic_array<Texture2D*> textures(kMemTempAlloc);
    details.SetupPrototypes(textures);
    EXPECT_TRUE(log.Messages().empty()) << "unusable prototypes are silent";
    ASSERT_EQ(textures.size(), 5u);

    const DetailPrototype& quad = details.m_DetailPrototypes[0];
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_EQ(quad.vertices[1], Vector3f(-0.5f, 1, 0));
    EXPECT_EQ(quad.colors[0], ColorRGBA32(160, 160, 160, 0));
    EXPECT_EQ(quad.colors[2], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(std::vector<uint16_t>(quad.triangles.begin(), quad.triangles.end()), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_TRUE(quad.normals.empty());
    EXPECT_EQ(textures[0], image);

    const DetailPrototype& lit = details.m_DetailPrototypes[2];
    ASSERT_EQ(lit.vertices.size(), 3u);
    EXPECT_EQ(lit.normals[0], Vector3f(0, 1, 0)) << "a mesh without normals points up";
    EXPECT_EQ(lit.colors[1], ColorRGBA32(255, 255, 255, 255)) << "a mesh without colours is white";
    EXPECT_EQ(lit.uvs[1], Vector2f(0, 1));
    EXPECT_EQ(textures[2], image) << "the material's _MainTex";

    for (size_t i : {size_t(1), size_t(3), size_t(4)})
    {
        EXPECT_TRUE(details.m_DetailPrototypes[i].vertices.empty()) << i;
        EXPECT_TRUE(details.m_DetailPrototypes[i].triangles.empty()) << i;
        EXPECT_EQ(textures[i], nullptr) << i;
    }

    // Patches of the unusable prototypes give no mesh.
    FillLayer(details, 0, 0, 1, 3);
    EXPECT_EQ(Build(details, 0, 0, kDetailBillboard, 1.0f), nullptr);
}

TEST_F(TerrainDetail, AtlasHoldsThePrototypeImagesAndUvsPointIntoIt)
{
    TerrainData* data = MakeTerrain(1, 8);
    DetailDatabase& details = data->GetDetailDatabase();
    details.m_DetailPrototypes.push_back(Billboard(Solid(8, ColorRGBA32(255, 0, 0, 255))));
    details.m_DetailPrototypes.push_back(Billboard(Solid(8, ColorRGBA32(0, 0, 255, 255))));
    ASSERT_TRUE(details.ArePrototypesDirty());
    details.RefreshPrototypesIfDirty();
    EXPECT_FALSE(details.ArePrototypesDirty());
    Texture2D* atlas = details.GetAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetHideFlags(), 61);
    dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
    ASSERT_TRUE(atlas->GetPixels32(0, pixels));
    for (size_t i = 0; i < 2; ++i)
    {
        const DetailPrototype& p = details.m_DetailPrototypes[i];
        // The quad's top-right uv lands inside this prototype's image.
        const Vector2f lo = p.uvs[0], hi = p.uvs[2];
        EXPECT_LT(lo.x, hi.x);
        const int x = int((lo.x + hi.x) * 0.5f * float(atlas->GetDataWidth()));
        const int y = int((lo.y + hi.y) * 0.5f * float(atlas->GetDataHeight()));
        const ColorRGBA32 c = pixels[size_t(y) * size_t(atlas->GetDataWidth()) + size_t(x)];
        EXPECT_EQ(c, i == 0 ? ColorRGBA32(255, 0, 0, 255) : ColorRGBA32(0, 0, 255, 255)) << i;
    }
    data->GetDetailDatabase().Cleanup();
    EXPECT_EQ(details.GetAtlas(), nullptr);
}

TEST_F(TerrainDetail, DitheredCountsFollowDensityAndTheBudget)
{
    struct Case
    {
        int samples;
        uint8_t count;
        float density;
        int instances;
    };
    // A sample count of 1 at half density places an object on 32 of the 64 dither positions;
    // density 0 places nothing.
    const Case cases[] = {{8, 1, 0.5f, 32}, {8, 1, 0.0f, 0}, {8, 3, 1.0f, 192}, {1, 1, 0.5f, 0}, {2, 2, 0.25f, 2}};
    for (const Case& c : cases)
    {
        TerrainData* data = MakeTerrain(1, c.samples);
        DetailDatabase& details = data->GetDetailDatabase();
        details.m_DetailPrototypes.push_back(Billboard(Solid(2, ColorRGBA32(9, 9, 9, 255))));
        details.RefreshPrototypesIfDirty();
        FillLayer(details, 0, 0, 0, c.count);
        const DetailDatabase::PatchCounts counts = details.ComputePatchCounts(details.m_Patches[0], kDetailBillboard, c.density);
        EXPECT_EQ(counts.vertices, 4 * c.instances) << c.samples << " " << int(c.count) << " " << c.density;
        EXPECT_EQ(counts.indices, 6 * c.instances);
        EXPECT_EQ(details.ComputePatchCounts(details.m_Patches[0], kDetailMeshGrass, c.density).vertices, 0) << "other mode";
        Mesh* mesh = Build(details, 0, 0, kDetailBillboard, c.density);
        EXPECT_EQ(mesh != nullptr ? int(mesh->GetVertexCount()) : 0, 4 * c.instances);
        EXPECT_EQ(mesh == nullptr, c.instances == 0) << "no mesh for an empty result";
    }

    // 64 samples of 255 quads pass 65,000 vertices: the patch stops at the budget with the warning.
    TerrainData* data = MakeTerrain(1, 8);
    DetailDatabase& details = data->GetDetailDatabase();
    details.m_DetailPrototypes.push_back(Billboard(Solid(2, ColorRGBA32(9, 9, 9, 255))));
    details.RefreshPrototypesIfDirty();
    FillLayer(details, 0, 0, 0, 255);
    LogCapture log;
    const DetailDatabase::PatchCounts counts = details.ComputePatchCounts(details.m_Patches[0], kDetailBillboard, 1.0f);
    EXPECT_EQ(counts.vertices, 65000);
    EXPECT_TRUE(log.ContainsSubstring("exceeding the limit (65k)"));
    Mesh* full = Build(details, 0, 0, kDetailBillboard, 1.0f);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetVertexCount(), 65000u);
}

TEST_F(TerrainDetail, PatchMeshesStandOnTheHeightmapAndComeOutTheSameTwice)
{
    TerrainData* data = MakeTerrain(2, 4);
    DetailDatabase& details = data->GetDetailDatabase();
    DetailPrototype grass = Billboard(Solid(2, ColorRGBA32(200, 200, 200, 255)));
    grass.minWidth = 1.0f;
    grass.maxWidth = 3.0f;
    grass.minHeight = 2.0f;
    grass.maxHeight = 4.0f;
    details.m_DetailPrototypes.push_back(grass);
    details.m_DetailPrototypes.push_back(Billboard(Solid(2, ColorRGBA32(200, 200, 200, 255)), kDetailMeshGrass));
    details.RefreshPrototypesIfDirty();
    FillLayer(details, 1, 0, 0, 2);
    FillLayer(details, 1, 0, 1, 1);

    Mesh* first = Build(details, 1, 0, kDetailBillboard, 1.0f);
    Mesh* second = Build(details, 1, 0, kDetailBillboard, 1.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetHideFlags(), 61);
    const std::vector<Vector3f> positions = Positions(*first);
    EXPECT_EQ(positions, Positions(*second)) << "reseeded per sample";
    ASSERT_EQ(positions.size(), 4u * 2u * 16u);
    std::vector<float> uv1(positions.size() * 2);
    first->GetUv(1, uv1.data(), 2);
    std::vector<ColorRGBA32> colours(positions.size()), colours2(positions.size());
    first->GetColors32(colours.data());
    second->GetColors32(colours2.data());
    EXPECT_EQ(colours, colours2);
    const Heightmap& heightmap = data->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    for (size_t i = 0; i < positions.size(); i += 4)
    {
        const float u = uv1[i * 2], v = uv1[i * 2 + 1];
        EXPECT_GE(u, 0.5f);
        EXPECT_LE(u, 1.0f) << "patch (1, 0) covers the +x half";
        EXPECT_LE(v, 0.5f);
        EXPECT_NEAR(positions[i].x, size.x * u, 1e-3f);
        EXPECT_NEAR(positions[i].z, size.z * v, 1e-3f);
        EXPECT_NEAR(positions[i].y, heightmap.GetInterpolatedHeight(u, v), 1e-3f);
        EXPECT_EQ(positions[i + 3], positions[i]) << "billboard corners share the root";
        EXPECT_EQ(colours[i].a, 0) << "bottom corners keep the prototype's alpha 0";
    }
    // The bounds grow by the largest billboard (half-width and height at most 1.5 and 4).
    const AABB bounds = first->GetBounds();
    EXPECT_GE(bounds.GetMax().y, positions[0].y + 2.0f);

    // The mesh-grass layer builds its own mesh: rotated, scaled quads with the ground normal.
    Mesh* meshes = Build(details, 1, 0, kDetailMeshGrass, 1.0f);
    ASSERT_NE(meshes, nullptr);
    EXPECT_EQ(meshes->GetVertexCount(), 4u * 16u);
    EXPECT_EQ(Build(details, 0, 0, kDetailBillboard, 1.0f), nullptr) << "an empty patch";
    EXPECT_TRUE(details.IsPatchEmpty(0, 0));
    EXPECT_FALSE(details.IsPatchEmpty(1, 0));
}

TEST_F(TerrainDetail, GrassShowsOnlyWithinTheDetailDistance)
{
    TerrainData* data = MakeMeadow();
    // Standing at the meadow's south edge, eye 3 over the ground (above the 1-high grass), looking
    // north: grass d units away shows its tops atan(2 / d) below the horizon (about 1.07 rows per
    // degree), so the six rows under the horizon see only grass beyond 18 units, the thirteen rows
    // only grass beyond 9.3 units.
    Camera& camera = NewCamera(Vector3f(32, 3.0f, -0.5f), Quaternionf(0, 0, 0, 1));
    DetailPatchRenderer renderer(data->GetInstanceID(), Vector3f(0, 0, 0));
    for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
        ASSERT_NE(renderer.GetMaterial(mode), nullptr) << mode;
    EXPECT_EQ(renderer.GetMaterial(kDetailBillboard)->GetShader()->GetShaderName(), "Hidden/TerrainEngine/Details/BillboardWavingDoublePass");

    renderer.Render(camera, 0, true, 100.0f, 1.0f);
    // The two near corner patches lie outside the view.
    EXPECT_EQ(camera.GetIntermediateRenderers().size(), 14u);
    RenderCamera(camera);
    EXPECT_GT(CountGrass(0, kSize / 4), 0) << "near grass";
    EXPECT_GT(CountGrass(kSize / 2 - 6, kSize / 2 - 1), 0) << "far grass under the horizon";
    EXPECT_GT(CountGrass(kSize / 2 - 13, kSize / 2 - 7), 0) << "grass 9 to 18 units away";
    EXPECT_EQ(CountGrass(kSize / 2 + 2, kSize - 1), 0) << "the sky stays background";

    // Within 8 units only: the two near middle patches are drawn (the far ones drawn last frame are
    // not), and the shader cuts their grass beyond 8 units.
    renderer.Render(camera, 0, true, 8.0f, 1.0f);
    EXPECT_EQ(camera.GetIntermediateRenderers().size(), 2u);
    RenderCamera(camera);
    EXPECT_GT(CountGrass(0, kSize / 4), 0);
    EXPECT_EQ(CountGrass(kSize / 2 - 13, kSize - 1), 0) << "grass of the drawn patches beyond 8 units";
    EXPECT_EQ(renderer.GetPatches(kDetailBillboard).size(), 12u) << "the patch row out of range is dropped";
}

TEST_F(TerrainDetail, RendererCachesRangesAndDensity)
{
    TerrainData* data = MakeMeadow();
    Camera& camera = NewCamera(Vector3f(32, 0.6f, -0.5f), Quaternionf(0, 0, 0, 1));

    // Density 0: every patch is built once, comes out empty and is marked failed.
    {
        DetailPatchRenderer renderer(data->GetInstanceID(), Vector3f(0, 0, 0));
        renderer.Render(camera, 0, true, 100.0f, 0.0f);
        EXPECT_TRUE(camera.GetIntermediateRenderers().empty());
        ASSERT_EQ(renderer.GetPatches(kDetailBillboard).size(), 16u);
        for (const auto& entry : renderer.GetPatches(kDetailBillboard))
            EXPECT_TRUE(entry.second.failed && entry.second.mesh == nullptr);
    }
    // Without collecting, patches outside the distance are built once and kept.
    {
        DetailPatchRenderer renderer(data->GetInstanceID(), Vector3f(0, 0, 0));
        renderer.Render(camera, 0, false, 8.0f, 1.0f);
        EXPECT_EQ(renderer.GetPatches(kDetailBillboard).size(), 16u);
        const Mesh* kept = renderer.GetPatches(kDetailBillboard).rbegin()->second.mesh;
        EXPECT_NE(kept, nullptr);
        EXPECT_FALSE(renderer.GetPatches(kDetailBillboard).rbegin()->second.visible);
        RenderCamera(camera);
        renderer.Render(camera, 0, false, 8.0f, 1.0f);
        EXPECT_EQ(renderer.GetPatches(kDetailBillboard).rbegin()->second.mesh, kept) << "reused";
        RenderCamera(camera);
        // A dirty patch is dropped on its own; all go when the detail data change.
        data->GetDetailDatabase().SetPatchDirty(3, 3, true);
        renderer.ReleaseDirtyPatches();
        EXPECT_EQ(renderer.GetPatches(kDetailBillboard).size(), 15u);
        renderer.ReleaseAllPatches();
        EXPECT_TRUE(renderer.GetPatches(kDetailBillboard).empty());
    }
    // A camera far outside: the ranges clamp to the border patches and all fail the distance.
    {
        DetailPatchRenderer renderer(data->GetInstanceID(), Vector3f(0, 0, 0));
        Camera& far = NewCamera(Vector3f(5000, 0.6f, -5000), Quaternionf(0, 0, 0, 1));
        renderer.Render(far, 0, true, 80.0f, 1.0f);
        EXPECT_TRUE(far.GetIntermediateRenderers().empty());
        ASSERT_EQ(renderer.GetPatches(kDetailBillboard).size(), 1u) << "the nearest corner patch only";
        EXPECT_EQ(renderer.GetPatches(kDetailBillboard).begin()->second.px, 3);
        EXPECT_EQ(renderer.GetPatches(kDetailBillboard).begin()->second.py, 0);
        EXPECT_FALSE(renderer.GetPatches(kDetailBillboard).begin()->second.visible);
        RenderCamera(far);
    }
}
