// A system's albedo and emission rendered through the "Standard" shader's meta pass on the GL ES
// device: a quad covering the left half of lightmap space, read back, filled once and halved.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/GI/GIAlbedoRendering.h"
#include "Runtime/Lighting/GI/GIEnvironment.h"
#include "Runtime/Lighting/GI/GIInputs.h"
#include "Runtime/Lighting/GI/GISkyboxEnvironment.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/ColorSpaceForTests.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SampleData/LightingShaders.h"

namespace
{
const bool gMeshRendererClassesRegistered = (CameraTestExtraClasses().push_back(&RegisterRendererClasses), true);

class GIAlbedoRender : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        if (HasFatalFailure())
            return;
        m_OwnBuiltins = !BuiltinTextures::IsInitialized();
        if (m_OwnBuiltins)
            BuiltinTextures::Init();
        m_Settings = static_cast<LightmapSettings*>(ProduceObject(ClassID_LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kLightmapSettings, m_Settings);
        SetColorSpaceForTests(0);

        Shader* shader = KeepShader(StandardShaderText());
        m_Material = MakeMaterial(shader);
        const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
        m_Material->SetColor(PropertyNameToIndex("_Color"), red);
        m_Material->SetColor(PropertyNameToIndex("_EmissionColor"), green);
        m_Material->SetTexture(PropertyNameToIndex("_MainTex"), BuiltinTextures::GetWhite()->GetInstanceID());

        // A quad over the left half of lightmap space (both lightmap coordinate sets).
        m_Mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const float uvs[8] = {0, 0, 0.5f, 0, 0.5f, 1, 0, 1};
        m_Mesh->SetVertices(corners, 4);
        for (int set = 0; set < 3; ++set)
            m_Mesh->SetUv(set, uvs, 2, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        m_Mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles);

        m_Object = CreateGameObjectWithComponents("GI Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        ASSERT_NE(m_Object, nullptr);
        m_Renderer = static_cast<MeshRenderer*>(m_Object->GetComponentExactClassID(ClassID_MeshRenderer));
        ASSERT_NE(m_Renderer, nullptr);
        m_Renderer->SetSharedMeshID(m_Mesh->GetInstanceID());
        m_Renderer->UpdateCachedMesh();
        m_Renderer->SetMaterialCount(1);
        m_Renderer->SetMaterialIDAt(m_Material->GetInstanceID(), 0);
        m_Record.instanceID = m_Renderer->GetInstanceID();
    }
    void TearDown() override
    {
        if (m_Object != nullptr)
            DestroyTestObject(*m_Object);
        if (m_Mesh != nullptr)
        {
            m_Mesh->CleanupBeforeDestroy();
            DeleteObject(m_Mesh);
        }
        SetManagerInSlot(kLightmapSettings, nullptr);
        if (m_Settings != nullptr)
            DeleteObject(m_Settings);
        if (m_OwnBuiltins)
            BuiltinTextures::Cleanup();
        CameraGLESTest::TearDown();
    }

    // 8 x 4 texels from a 16 x 8 render.
    std::vector<uint8_t> Render(bool emission, uint32_t flags)
    {
        std::vector<uint8_t> texels(8 * 4 * 4, 0xCD);
        const bool ok = emission ? RenderGIEmission(16, 8, &m_Record, 1, texels.data(), 1, 1, flags, true, nullptr)
                                 : RenderGIAlbedo(16, 8, &m_Record, 1, texels.data(), 1, 1, flags, true, nullptr);
        EXPECT_TRUE(ok);
        return texels;
    }
    static std::vector<int> Texel(const std::vector<uint8_t>& texels, int x, int y)
    {
        const uint8_t* t = &texels[size_t(y * 8 + x) * 4];
        return {t[0], t[1], t[2], t[3]};
    }

    bool m_OwnBuiltins = false;
    LightmapSettings* m_Settings = nullptr;
    Material* m_Material = nullptr;
    Mesh* m_Mesh = nullptr;
    Zorvo::GameObject* m_Object = nullptr;
    MeshRenderer* m_Renderer = nullptr;
    GIRendererRecord m_Record;
};
} // namespace

TEST_F(GIAlbedoRender, AlbedoCoversTheRenderersChartsAndTheFillPassGrowsThemByOneTexel)
{
    const std::vector<uint8_t> texels = Render(false, kGIMetaAlbedo);
    // Red albedo clamped to 0.97; the right half stays empty but for the texel column the fill pass
    // grew at the render's resolution (half of one output texel).
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Texel(texels, x, y), (std::vector<int>{247, 0, 0, 255})) << x << "," << y;
        EXPECT_EQ(Texel(texels, 4, y), (std::vector<int>{123, 0, 0, 127})) << y;
        for (int x = 5; x < 8; ++x)
            EXPECT_EQ(Texel(texels, x, y), (std::vector<int>{0, 0, 0, 0})) << x << "," << y;
    }
    // The lightmap scale and offset place the renderer: shifted by half, it covers the right half.
    m_Record.lightmapST = Vector4f(1, 1, 0.5f, 0);
    const std::vector<uint8_t> shifted = Render(false, kGIMetaAlbedo);
    EXPECT_EQ(Texel(shifted, 0, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Texel(shifted, 7, 3), (std::vector<int>{247, 0, 0, 255}));
}

TEST_F(GIAlbedoRender, EmissionDrawsOnlyMaterialsMarkedForTheRequestedKind)
{
    const struct
    {
        uint32_t giFlags;
        uint32_t metaFlags;
        bool drawn;
    } cases[] = {
        {1, kGIMetaRealtimeEmissive, true},
        {5, kGIMetaRealtimeEmissive, false}, // "no emission" wins
        {2, kGIMetaRealtimeEmissive, false},
        {2, kGIMetaRealtimeEmissive | kGIMetaBakedEmissive, true},
        {0, kGIMetaRealtimeEmissive | kGIMetaBakedEmissive, false},
    };
    for (const auto& c : cases)
    {
        m_Material->SetLightmapFlags(c.giFlags);
        const std::vector<uint8_t> texels = Render(true, c.metaFlags);
        EXPECT_EQ(Texel(texels, 1, 1), c.drawn ? (std::vector<int>{0, 255, 0, 255}) : (std::vector<int>{0, 0, 0, 0}))
            << "GI flags " << c.giFlags << ", meta flags " << c.metaFlags;
    }
}

TEST_F(GIAlbedoRender, MetaInputsFollowTheModeFlagsBoostAndColourSpace)
{
    const GIMetaInputs albedo = ComputeGIMetaInputs(kGIMetaAlbedo, true);
    EXPECT_EQ(albedo.fragmentControl, Vector4f(1, 0, 0, 0));
    EXPECT_EQ(albedo.vertexControl, Vector4f(0, 1, 0, 0));
    EXPECT_FLOAT_EQ(albedo.maxOutputValue, 0.97f);
    EXPECT_FLOAT_EQ(albedo.useLinearSpace, 0.0f);
    for (uint32_t flags : {uint32_t(kGIMetaRealtimeEmissive), uint32_t(kGIMetaRealtimeEmissive | kGIMetaBakedEmissive)})
        EXPECT_EQ(ComputeGIMetaInputs(flags, false).fragmentControl, Vector4f(0, 1, 0, 0));
    EXPECT_EQ(ComputeGIMetaInputs(kGIMetaBakedUVs, false).vertexControl, Vector4f(1, 0, 0, 0));
    m_Settings->GetGISettingsForEdit().m_AlbedoBoost = 2.0f;
    SetColorSpaceForTests(1);
    const GIMetaInputs boosted = ComputeGIMetaInputs(kGIMetaAlbedo, true);
    EXPECT_FLOAT_EQ(boosted.oneOverOutputBoost, 0.5f);
    EXPECT_FLOAT_EQ(boosted.useLinearSpace, 1.0f);
    SetColorSpaceForTests(0);
}

TEST_F(GIAlbedoRender, MaterialWithoutMetaPassFallsBackToTheDefaultOrIsReported)
{
    // A one-pass colour shader has no meta pass: the default material's is used when there is one,
    // else the object is reported and contributes nothing.
    Material* plain = MakeMaterial(MakeColorShader(0, 0, 1));
    EXPECT_EQ(GetMetaPassIndex(*plain), -1);
    EXPECT_EQ(GetMetaPassIndex(*m_Material), 1);
    m_Renderer->SetMaterialIDAt(plain->GetInstanceID(), 0);
    LogCapture log;
    std::vector<uint8_t> texels(8 * 4 * 4, 0);
    ASSERT_TRUE(RenderGIAlbedo(16, 8, &m_Record, 1, texels.data(), 1, 1, kGIMetaAlbedo, true, nullptr));
    Material* fallback = Material::GetDefault();
    if (fallback == nullptr || GetMetaPassIndex(*fallback) < 0)
    {
        EXPECT_NE(log.ConsoleText().find("GI: material does not have Meta pass, and could not find default material. Object will not be affecting GI.\n"),
                  std::string::npos);
        EXPECT_EQ(Texel(texels, 1, 1), (std::vector<int>{0, 0, 0, 0}));
    }
    // A record naming no loaded renderer is skipped.
    GIRendererRecord missing;
    missing.instanceID = 987654;
    std::vector<uint8_t> empty(8 * 4 * 4, 0xCD);
    ASSERT_TRUE(RenderGIAlbedo(16, 8, &missing, 1, empty.data(), 1, 1, kGIMetaAlbedo, true, nullptr));
    EXPECT_EQ(std::vector<uint8_t>(empty.size(), 0), empty);
    EXPECT_EQ(FindMeshRenderer(missing.instanceID), nullptr);
    EXPECT_EQ(FindMeshRenderer(m_Renderer->GetInstanceID()), m_Renderer);
    EXPECT_EQ(FindTerrain(m_Renderer->GetInstanceID()), nullptr);
}

TEST_F(GIAlbedoRender, SkyboxAmbientIsRenderedIntoTheEnvironmentCube)
{
    // A one-pass sky of constant colour: every face reads it back, linearised and scaled by the
    // (linearised) ambient intensity.
    RenderSettings* settings = static_cast<RenderSettings*>(ProduceObject(ClassID_RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    Material* sky = MakeMaterial(MakeColorShader(1.0f, 0.5f, 0.0f));
    settings->SetSkyboxMaterialInstanceID(sky->GetInstanceID());
    settings->SetAmbientMode(0);
    settings->SetAmbientIntensity(1.0f);
    const int resolution = 8;
    std::vector<float> texels(size_t(6 * resolution * resolution * 4), -1.0f);
    ASSERT_TRUE(GenerateEnvironmentTexels(settings, resolution, texels.data(), &RenderSkyboxEnvironment));
    const float green = GILinearColorChannel(128.0f / 255.0f);
    for (int face = 0; face < 6; ++face)
        for (int i : {0, resolution * resolution / 2 + 3, resolution * resolution - 1})
        {
            const float* t = &texels[size_t((face * resolution * resolution + i) * 4)];
            EXPECT_NEAR(t[0], 1.0f, 1e-3f) << "face " << face << " texel " << i;
            EXPECT_NEAR(t[1], green, 0.01f) << "face " << face << " texel " << i;
            EXPECT_NEAR(t[2], 0.0f, 1e-3f) << "face " << face << " texel " << i;
            EXPECT_FLOAT_EQ(t[3], 1.0f);
        }
    // Without a skybox renderer (or a material) the skybox mode fails; with the material gone it is
    // the flat sky colour instead.
    EXPECT_FALSE(GenerateEnvironmentTexels(settings, resolution, texels.data(), nullptr));
    settings->SetSkyboxMaterialInstanceID(0);
    EXPECT_TRUE(GenerateEnvironmentTexels(settings, resolution, texels.data(), &RenderSkyboxEnvironment));
    DeleteObject(settings);
}

TEST(GIAlbedoTerrainChunk, TheTerrainsChunkScaleOffsetIsFoldedIntoTheLightmapScaleOffset)
{
    const struct
    {
        Vector4f lightmap, chunk, expected;
    } cases[] = {
        {{0.5f, 0.25f, 0.1f, 0.2f}, {1, 1, 0, 0}, {0.5f, 0.25f, 0.1f, 0.2f}},
        {{0.5f, 0.25f, 0.1f, 0.2f}, {0.5f, 0.5f, 0.5f, 0.25f}, {0.25f, 0.125f, 0.35f, 0.2625f}},
        {{1, 1, 0, 0}, {0.25f, 0.5f, 0.75f, 0.5f}, {0.25f, 0.5f, 0.75f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        const Vector4f result = ApplyTerrainChunkDynamicUVST(c.lightmap, c.chunk);
        EXPECT_FLOAT_EQ(result.x, c.expected.x);
        EXPECT_FLOAT_EQ(result.y, c.expected.y);
        EXPECT_FLOAT_EQ(result.z, c.expected.z);
        EXPECT_FLOAT_EQ(result.w, c.expected.w);
    }
}
