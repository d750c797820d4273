// Terrain patches drawn by a camera on the GL ES device: the level-of-detail tree hands the camera one
// renderer per drawn patch and material, the patches' vertices come from the heightmap, and the
// vertex buffers are pooled and given back to the device. Checked by reading the pixels back.
#include <gtest/gtest.h>

#include <cfloat>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainLodTree.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/ShadowTestSupport.h"
#include "Tools/SampleData/ShadowShaders.h"

namespace
{
constexpr uint32_t kTerrainRed = CameraTestRGBA(255, 0, 0);
constexpr uint32_t kTerrainGreen = CameraTestRGBA(0, 255, 0);
constexpr uint32_t kTerrainBackground = CameraTestRGBA(49, 77, 121, 5);

// The camera tests' engine with the terrain asset.
const bool gTerrainDataRegistered = (CameraTestExtraClasses().push_back(&RegisterTerrainDataClass), true);

class TerrainRender : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
    }
    void TearDown() override
    {
        for (TerrainData* data : m_Data)
            DestroyObjectChecked(data);
        m_Data.clear();
        CameraGLESTest::TearDown();
    }

    // A 129 x 129 terrain of 3 levels, 128 units square and 10 high, every sample at the given
    // height; patch errors grow from 1 at the finest level.
    TerrainData* MakeFlatTerrain(float height)
    {
        TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
        if (data == nullptr)
            return nullptr;
        m_Data.push_back(data);
        constexpr int levels = 3, side = (16 << levels) + 1;
        const Vector3f scale(1, 10, 1);
        const int16_t raw = int16_t(height / scale.y * 32766.0f);
        dynamic_array<int16_t> samples(kMemTempAlloc);
        samples.resize_initialized(size_t(side) * size_t(side), raw);
        dynamic_array<float> errors(kMemTempAlloc), ranges(kMemTempAlloc);
        for (int level = 0; level <= levels; ++level)
            for (int k = 0; k < (1 << (levels - level)) * (1 << (levels - level)); ++k)
            {
                errors.push_back(float(1 << level));
                ranges.push_back(float(raw) / 32766.0f);
                ranges.push_back(float(raw) / 32766.0f);
            }
        data->GetHeightmap().SetData(side, side, levels, scale, samples, errors, ranges);
        return data;
    }

    static TerrainLodView ViewOf(const Vector3f& position)
    {
        TerrainLodView view;
        view.position = position;
        view.nearClip = 0.3f;
        view.fieldOfView = 60.0f;
        view.viewportHeight = float(kSize);
        return view;
    }

    // One frame: selection, restriction, the walk handing out renderers, then the camera's render.
    void DrawFrame(Camera& camera, TerrainLodTree& tree, const Vector3f& eye, float pixelError, float splatDistance,
                   const dynamic_array<Material*>& passes, Material* base)
    {
        tree.ComputeLod(ViewOf(eye), 0, pixelError, splatDistance);
        tree.EnforceNeighbourLimits();
        tree.Render(camera, 0, false, 0, nullptr, passes, base);
        RenderCamera(camera);
    }

    int CountRows(int column, uint32_t colour)
    {
        int rows = 0;
        for (int y = 0; y < kSize; ++y)
            rows += At(column, y) == colour;
        return rows;
    }

    std::vector<TerrainData*> m_Data;
};
} // namespace

TEST_F(TerrainRender, NearPatchesUseThePassMaterialsAndFarOnesTheBaseMaterial)
{
    TerrainData* data = MakeFlatTerrain(0.0f);
    ASSERT_NE(data, nullptr);
    // Looking straight down from 40 units over the middle: the terrain fills the view.
    const Vector3f eye(64, 40, 64);
    Camera& camera = NewCamera(eye, AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));
    TerrainLodTree tree(*data, Vector3f(0, 0, 0));
    dynamic_array<Material*> passes(kMemTempAlloc);
    passes.push_back(MakeMaterial(MakeColorShader(1, 0, 0)));
    Material* base = MakeMaterial(MakeColorShader(0, 1, 0));

    DrawFrame(camera, tree, eye, 1.0f, FLT_MAX, passes, base);
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty()) << "the patch renderers last one frame";
    for (int p : {0, kSize / 2, kSize - 1})
    {
        EXPECT_EQ(At(p, kSize / 2), kTerrainRed) << p;
        EXPECT_EQ(At(kSize / 2, p), kTerrainRed) << p;
    }

    // With no splat distance every patch is far and drawn with the base material.
    DrawFrame(camera, tree, eye, 1.0f, 0.0f, passes, base);
    EXPECT_EQ(At(kSize / 2, kSize / 2), kTerrainGreen);
    EXPECT_EQ(At(0, 0), kTerrainGreen);

    // No material at all: nothing is drawn, the clear colour shows.
    DrawFrame(camera, tree, eye, 1.0f, 0.0f, passes, nullptr);
    EXPECT_EQ(At(kSize / 2, kSize / 2), kTerrainBackground);
}

TEST_F(TerrainRender, PatchVerticesCarryTheHeightsAndTheTerrainPosition)
{
    // Looking along +Z from 2 units up: a terrain at height 0 fills the lower half of the view, one
    // at height 5 (above the eye) the upper half.
    const Vector3f eye(64, 2, 1);
    Camera& camera = NewCamera(eye, Quaternionf::identity());
    dynamic_array<Material*> passes(kMemTempAlloc);
    passes.push_back(MakeMaterial(MakeColorShader(1, 0, 0)));
    const int column = kSize / 2;

    TerrainLodTree low(*MakeFlatTerrain(0.0f), Vector3f(0, 0, 0));
    DrawFrame(camera, low, eye, 1.0f, FLT_MAX, passes, nullptr);
    EXPECT_EQ(At(column, 2), kTerrainRed);
    EXPECT_EQ(At(column, kSize - 3), kTerrainBackground);
    const int lowRows = CountRows(column, kTerrainRed);
    EXPECT_GT(lowRows, kSize / 4);
    EXPECT_LT(lowRows, kSize / 2 + 1);

    TerrainLodTree high(*MakeFlatTerrain(5.0f), Vector3f(0, 0, 0));
    DrawFrame(camera, high, eye, 1.0f, FLT_MAX, passes, nullptr);
    EXPECT_EQ(At(column, 2), kTerrainBackground);
    EXPECT_EQ(At(column, kSize - 3), kTerrainRed);

    // The low terrain placed behind the camera is not seen at all.
    TerrainLodTree behind(*m_Data[0], Vector3f(0, 0, -200));
    DrawFrame(camera, behind, eye, 1.0f, FLT_MAX, passes, nullptr);
    EXPECT_EQ(CountRows(column, kTerrainRed), 0);
}

TEST_F(TerrainRender, VertexBuffersArePooledAndGivenBackToTheDevice)
{
    TerrainData* data = MakeFlatTerrain(0.0f);
    ASSERT_NE(data, nullptr);
    const Vector3f eye(64, 40, 64);
    Camera& camera = NewCamera(eye, AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));
    TerrainLodTree tree(*data, Vector3f(0, 0, 0));
    dynamic_array<Material*> passes(kMemTempAlloc);
    passes.push_back(MakeMaterial(MakeColorShader(1, 0, 0)));

    // Every finest patch selected (those in view get buffers), then only the root: the finest
    // patches' buffers go to the pool and the root takes one of them.
    auto buffered = [&tree] {
        int count = 0;
        for (const TerrainLodNode& node : tree.GetNodes())
            count += node.vertexBuffer != nullptr;
        return count;
    };
    DrawFrame(camera, tree, eye, 0.0f, FLT_MAX, passes, nullptr);
    const int finest = buffered();
    EXPECT_GT(finest, 4);
    EXPECT_EQ(tree.GetPooledVertexBufferCount(), 0);
    DrawFrame(camera, tree, eye, 1e9f, FLT_MAX, passes, nullptr);
    EXPECT_EQ(At(kSize / 2, kSize / 2), kTerrainRed);
    EXPECT_EQ(tree.GetRoot().mask, 15);
    EXPECT_EQ(buffered(), 1);
    EXPECT_EQ(tree.GetPooledVertexBufferCount(), finest - 1);

    // Back to the finest level: the pooled buffers are reused, none is made anew.
    DrawFrame(camera, tree, eye, 0.0f, FLT_MAX, passes, nullptr);
    EXPECT_EQ(buffered() + tree.GetPooledVertexBufferCount(), finest);
    EXPECT_EQ(At(kSize / 2, kSize / 2), kTerrainRed);

    // After the device resources are dropped, the next frame fills new buffers.
    tree.ReleaseGpuResources();
    EXPECT_EQ(tree.GetPooledVertexBufferCount(), 0);
    DrawFrame(camera, tree, eye, 0.0f, FLT_MAX, passes, nullptr);
    EXPECT_EQ(At(kSize / 2, kSize / 2), kTerrainRed);
    EXPECT_EQ(At(0, kSize - 1), kTerrainRed);
}

namespace
{
// The terrain shaders of the built-in resource file, found by name through a script mapper.
class TerrainSplatRender : public TerrainRender
{
protected:
    void SetUp() override
    {
        TerrainRender::SetUp();
        if (HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(m_Mount.Mount(&error)) << error;
        m_Resources.InitializeResources();
        InstallScriptMapper();
        MapBuiltinShaders(m_Resources,
                          {"TerrainSplatFirstPass.shader", "TerrainSplatAddPass.shader", "Normal-Diffuse.shader",
                           "TerrainStandardFirstPass.shader", "TerrainStandardAddPass.shader"},
                          false);
    }
    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            DestroyObjectChecked(texture);
        m_Textures.clear();
        RemoveScriptMapper();
        m_Resources.UnloadAllResources();
        m_Mount.Unmount();
        TerrainRender::TearDown();
    }
    Texture2D* MakeTexture(int side, int format, const std::vector<ColorRGBA32>& pixels)
    {
        Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        m_Textures.push_back(texture);
        texture->InitTexture(side, side, format, 0);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        texture->Apply(false, false);
        return texture;
    }
    // The flat terrain with one dark red layer over all of it.
    TerrainData* MakeRedLayerTerrain()
    {
        TerrainData* data = MakeFlatTerrain(0.0f);
        SplatDatabase& splat = data->GetSplatDatabase();
        SplatPrototype layer;
        layer.texture = PPtr<Texture2D>(MakeTexture(2, kTexFormatRGBA32, std::vector<ColorRGBA32>(4, ColorRGBA32(200, 0, 0, 255)))->GetInstanceID());
        layer.tileSize = Vector2f(128, 128);
        splat.m_Splats.push_back(layer);
        splat.m_AlphamapResolution = 4;
        splat.m_BaseMapResolution = 16;
        splat.m_AlphaTextures.push_back(
            PPtr<Texture2D>(MakeTexture(4, kTexFormatARGB32, std::vector<ColorRGBA32>(16, ColorRGBA32(255, 0, 0, 0)))->GetInstanceID()));
        return data;
    }

    BuiltinResourceFileMount m_Mount;
    BuiltinResourceManager m_Resources;
    std::vector<Texture2D*> m_Textures;
};

bool Near(uint32_t pixel, uint32_t expected)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int a = int((pixel >> shift) & 255), b = int((expected >> shift) & 255);
        if (a - b > 3 || b - a > 3)
            return false;
    }
    return true;
}
} // namespace

TEST_F(TerrainSplatRender, LayersShowNearAndTheBaseMapFar)
{
    TerrainData* data = MakeFlatTerrain(0.0f);
    SplatDatabase& splat = data->GetSplatDatabase();
    // Layer 0 red over the terrain's -X half, layer 1 blue over its +X half (one tile each).
    for (const ColorRGBA32& colour : {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 255)})
    {
        SplatPrototype layer;
        layer.texture = PPtr<Texture2D>(MakeTexture(2, kTexFormatRGBA32, std::vector<ColorRGBA32>(4, colour))->GetInstanceID());
        layer.tileSize = Vector2f(128, 128);
        splat.m_Splats.push_back(layer);
    }
    std::vector<ColorRGBA32> control;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            control.push_back(x < 2 ? ColorRGBA32(255, 0, 0, 0) : ColorRGBA32(0, 255, 0, 0));
    splat.m_AlphamapResolution = 4;
    splat.m_BaseMapResolution = 16;
    splat.m_AlphaTextures.push_back(PPtr<Texture2D>(MakeTexture(4, kTexFormatARGB32, control)->GetInstanceID()));

    SplatMaterialSet materials(data, nullptr, GetTerrainShaderNames(1), ColorRGBA32(127, 127, 127, 255), 0.078125f);
    ASSERT_NE(materials.GetFirstPassShader(), nullptr);
    EXPECT_EQ(materials.GetFirstPassShader()->GetShaderName(), "Nature/Terrain/Diffuse");
    ASSERT_NE(materials.GetAddPassShader(), nullptr);
    EXPECT_EQ(materials.GetAddPassShader()->GetShaderName(), "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass") << "the dependency";
    ASSERT_NE(materials.GetBaseShader(), nullptr);
    EXPECT_EQ(materials.GetBaseShader()->GetShaderName(), "Diffuse");
    dynamic_array<Material*> passes(kMemTempAlloc);
    materials.GetPassMaterials(passes);
    ASSERT_EQ(passes.size(), 1u);
    ASSERT_NE(materials.GetBaseMaterial(), nullptr);
    EXPECT_FALSE(splat.GetMaterialRequiresMetallic());
    EXPECT_FALSE(splat.GetMaterialRequiresSmoothness());

    const Vector3f eye(64, 40, 64);
    Camera& camera = NewCamera(eye, AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));
    TerrainLodTree tree(*data, Vector3f(0, 0, 0));
    DrawFrame(camera, tree, eye, 1.0f, FLT_MAX, passes, materials.GetBaseMaterial());
    EXPECT_EQ(At(2, kSize / 2), kTerrainRed);
    EXPECT_EQ(At(kSize - 3, kSize / 2), CameraTestRGBA(0, 0, 255));

    // Far: the base map mixed from the same layers, given to the base material by the set's first
    // update although this database was never post-loaded. The set's smoothness/metallic answers
    // leave it dirty: rebuilt in place, as the manager does before drawing.
    splat.UpdateBasemapIfDirty();
    DrawFrame(camera, tree, eye, 1.0f, 0.0f, passes, materials.GetBaseMaterial());
    EXPECT_TRUE(Near(At(2, kSize / 2), kTerrainRed)) << std::hex << At(2, kSize / 2);
    EXPECT_TRUE(Near(At(kSize - 3, kSize / 2), CameraTestRGBA(0, 0, 255))) << std::hex << At(kSize - 3, kSize / 2);
}

TEST_F(TerrainSplatRender, PassesFollowTheControlTexturesAndATemplateWithoutSplatTagKeepsItsLayers)
{
    TerrainData* data = MakeFlatTerrain(0.0f);
    SplatDatabase& splat = data->GetSplatDatabase();
    splat.m_AlphamapResolution = 4;
    splat.m_BaseMapResolution = 16;
    for (int i = 0; i < 5; ++i)
    {
        SplatPrototype layer;
        layer.texture = PPtr<Texture2D>(MakeTexture(2, kTexFormatRGBA32, std::vector<ColorRGBA32>(4, ColorRGBA32(9, 9, 9, 255)))->GetInstanceID());
        layer.tileSize = Vector2f(32, 64);
        layer.tileOffset = Vector2f(8, 0);
        splat.m_Splats.push_back(layer);
    }
    splat.CreateMissingAlphaTextures();
    for (const PPtr<Texture2D>& alpha : splat.m_AlphaTextures)
        m_Textures.push_back(alpha);
    ASSERT_EQ(splat.m_AlphaTextures.size(), 2u);

    SplatMaterialSet materials(data, nullptr, GetTerrainShaderNames(1), ColorRGBA32(127, 127, 127, 255), 0.078125f);
    dynamic_array<Material*> passes(kMemTempAlloc);
    materials.GetPassMaterials(passes);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0]->GetShader(), materials.GetFirstPassShader());
    EXPECT_EQ(passes[1]->GetShader(), materials.GetAddPassShader());
    EXPECT_EQ(passes[0]->GetRenderQueue(), 1900);
    EXPECT_EQ(passes[1]->GetRenderQueue(), 1901 + 1) << "the add pass's own queue plus its index";
    const int32_t control = PropertyNameToIndex("_Control"), splat0 = PropertyNameToIndex("_Splat0"),
                  splat1 = PropertyNameToIndex("_Splat1");
    EXPECT_EQ(passes[1]->GetTexture(control), splat.m_AlphaTextures[1].GetInstanceID());
    EXPECT_EQ(passes[1]->GetTexture(splat0), splat.m_Splats[4].texture.GetInstanceID());
    EXPECT_EQ(passes[1]->GetTexture(splat1), 0) << "no layer 5";
    EXPECT_EQ(passes[0]->GetTexture(splat1), splat.m_Splats[1].texture.GetInstanceID());

    // One control texture less: the second pass goes.
    splat.m_AlphaTextures.resize_initialized(1);
    materials.UpdateMaterials();
    passes.clear();
    materials.GetPassMaterials(passes);
    EXPECT_EQ(passes.size(), 1u);

    // A template whose shader has no "SplatCount" tag: its own layer textures stay.
    Shader* plain = MakeColorShader(0, 1, 0);
    Material* materialTemplate = MakeMaterial(plain);
    materials.SetTemplate(materialTemplate, GetTerrainShaderNames(3));
    EXPECT_EQ(materials.GetFirstPassShader(), plain);
    passes.clear();
    materials.GetPassMaterials(passes);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0]->GetShader(), plain);
    EXPECT_FALSE(passes[0]->HasProperty(control));
    EXPECT_NE(materials.GetBaseMaterial(), nullptr);
}

TEST_F(TerrainSplatRender, StandardTerrainIsLitByTheMainDirectionalLight)
{
    TerrainData* data = MakeRedLayerTerrain();

    SplatMaterialSet materials(data, nullptr, GetTerrainShaderNames(0), ColorRGBA32(127, 127, 127, 255), 0.078125f);
    ASSERT_NE(materials.GetFirstPassShader(), nullptr);
    EXPECT_EQ(materials.GetFirstPassShader()->GetShaderName(), "Nature/Terrain/Standard");
    ASSERT_NE(materials.GetAddPassShader(), nullptr);
    EXPECT_EQ(materials.GetAddPassShader()->GetShaderName(), "Hidden/TerrainEngine/Splatmap/Standard-AddPass");
    dynamic_array<Material*> passes(kMemTempAlloc);
    materials.GetPassMaterials(passes);
    ASSERT_EQ(passes.size(), 1u);

    Zorvo::GameObject* go = CreateGameObjectWithComponents("Sun", "Transform", "Light", nullptr);
    m_Objects.push_back(go);
    Light& sun = *static_cast<Light*>(go->GetComponentExactClassID(ClassID_Light));
    sun.SetType(kLightDirectional);
    sun.SetColor(ColorRGBAf(1, 1, 1, 1));
    sun.SetIntensity(1.0f);
    Transform* sunTransform = static_cast<Transform*>(go->GetTransform());

    const Vector3f eye(64, 40, 64);
    Camera& camera = NewCamera(eye, AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));
    TerrainLodTree tree(*data, Vector3f(0, 0, 0));
    // Straight down onto the flat ground: full light.
    sunTransform->SetLocalRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));
    DrawFrame(camera, tree, eye, 1.0f, FLT_MAX, passes, materials.GetBaseMaterial());
    const uint32_t overhead = At(kSize / 2, kSize / 2);
    // Grazing along the ground: only the ambient part is left.
    sunTransform->SetLocalRotation(Quaternionf(0, 0, 0, 1));
    DrawFrame(camera, tree, eye, 1.0f, FLT_MAX, passes, materials.GetBaseMaterial());
    const uint32_t grazing = At(kSize / 2, kSize / 2);
    EXPECT_GE(overhead & 0xFF, 200u) << std::hex << overhead;
    EXPECT_LT(grazing & 0xFF, (overhead & 0xFF) - 60) << std::hex << grazing;
    EXPECT_EQ((overhead >> 8) & 0xFF, 0u) << "the layer's colour";
}

TEST_F(TerrainSplatRender, StandardTerrainReceivesTheSunsShadow)
{
    // The flat red terrain of the test above seen from 40 over its middle; a 4 x 1 x 4 box hangs 5
    // over the ground at (64, 64); the sun shines down 0.8 rad off the vertical towards +x, so the box's
    // shadow lies 5 x tan 0.8 = 5.15 to the east: x 67.2 to 71.2 (pixel column about 39). The box
    // itself covers columns 29 to 35; column 24 (x 58) stays lit either way.
    TerrainData* data = MakeRedLayerTerrain();
    SplatMaterialSet materials(data, nullptr, GetTerrainShaderNames(0), ColorRGBA32(127, 127, 127, 255), 0.078125f);
    ASSERT_NE(materials.GetFirstPassShader(), nullptr);
    dynamic_array<Material*> passes(kMemTempAlloc);
    materials.GetPassMaterials(passes);

    QualitySettings* quality = InstallShadowQuality(1, 100.0f, 1, 3);
    Shader* lit = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    m_Shaders.push_back(lit);
    lit->SetScript(ShadowedLitShaderText("Test/ShadowedBox", 0, 0, 1));
    ShadowTestRenderer box("Box", Vector3f(64, 5, 64), Vector3f(2, 0.5f, 2), MakeMaterial(lit), true);

    Zorvo::GameObject* go = CreateGameObjectWithComponents("Sun", "Transform", "Light", nullptr);
    m_Objects.push_back(go);
    Light& sun = *static_cast<Light*>(go->GetComponentExactClassID(ClassID_Light));
    sun.SetType(kLightDirectional);
    sun.SetColor(ColorRGBAf(1, 1, 1, 1));
    sun.SetIntensity(1.0f);
    sun.SetRenderMode(1);
    static_cast<Transform*>(go->GetTransform())
        ->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.8f) * AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));

    const Vector3f eye(64, 40, 64);
    Camera& camera = NewCamera(eye, AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));
    TerrainLodTree tree(*data, Vector3f(0, 0, 0));
    auto red = [&](int x) { return int(At(x, kSize / 2) & 0xFF); };
    sun.SetShadowType(0);
    DrawFrame(camera, tree, eye, 1.0f, FLT_MAX, passes, materials.GetBaseMaterial());
    const int unshadowed = red(39), elsewhere = red(24);
    EXPECT_GT(unshadowed, 120);
    EXPECT_NEAR(unshadowed, elsewhere, 6) << "the whole ground is lit alike without shadows";
    sun.SetShadowType(1);
    DrawFrame(camera, tree, eye, 1.0f, FLT_MAX, passes, materials.GetBaseMaterial());
    EXPECT_LT(red(39), unshadowed - 60) << "the box's shadow on the terrain";
    EXPECT_NEAR(red(24), elsewhere, 6) << "the ground away from the shadow stays lit";
    RemoveShadowQuality(quality);
}
