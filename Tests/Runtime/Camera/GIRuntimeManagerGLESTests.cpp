// The realtime-GI manager over GI data files on disk: loading what the scene mapping and light probes
// want, registering it with the kit, solving into the atlas textures and probe output, and letting go
// again when the scene goes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Enlighten/EnlightenData.h"
#include "Platform/Enlighten/UpdateManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/GI/EnlightenRuntimeManager.h"
#include "Runtime/Lighting/GI/GIDataFiles.h"
#include "Runtime/Lighting/GI/HLRTManager.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/UUID.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

namespace gi_runtime_manager_tests
{
Hash128 Key(uint8_t value)
{
    Hash128 hash;
    hash.bytes[0] = value;
    hash.bytes[9] = 0xA5;
    return hash;
}

const Hash128 kInputA = Key(1), kInputB = Key(2), kRadiosityA = Key(11), kRadiosityB = Key(12), kProbeSet = Key(21), kAtlas = Key(31);

class GIRuntime : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        if (GetFileSystemPointer() == nullptr)
        {
            CreateFileSystem();
            m_OwnFileSystem = true;
        }
        if (Geo::GetAllocator() == nullptr)
        {
            Geo::SetAllocator(&m_Allocator);
            m_OwnAllocator = true;
        }
        m_OwnBuiltins = !BuiltinTextures::IsInitialized();
        if (m_OwnBuiltins)
            BuiltinTextures::Init();
        m_Root = NewTestFolder("zorvo-gi-runtime");
        ASSERT_FALSE(m_Root.empty());
        m_ScenePath = m_Root + "/Levels/Town.scene";
        m_Folder = EnlightenRuntimeManager::GetGIFolderOfScene(m_ScenePath);

        m_Settings = static_cast<LightmapSettings*>(ProduceObject(ClassID_LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kLightmapSettings, m_Settings);
        m_RenderSettings = static_cast<RenderSettings*>(ProduceObject(ClassID_RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
        m_PreviousRenderSettings = GetManagerPtrFromSlot(kRenderSettings);
        SetManagerInSlot(kRenderSettings, m_RenderSettings);
        // A flat white sky of intensity 1.
        m_RenderSettings->SetAmbientColors(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0, 0, 0, 1));
        m_RenderSettings->SetAmbientIntensity(1.0f);
        m_RenderSettings->SetAmbientMode(3);
    }
    void TearDown() override
    {
        SetManagerInSlot(kRenderSettings, m_PreviousRenderSettings);
        SetManagerInSlot(kLightmapSettings, nullptr);
        DeleteObject(m_RenderSettings);
        DeleteObject(m_Settings);
        if (m_Probes != nullptr)
            DeleteObject(m_Probes);
        GetFileSystem().Delete(m_Root.c_str(), true);
        if (m_OwnBuiltins)
            BuiltinTextures::Cleanup();
        if (m_OwnAllocator)
            Geo::SetAllocator(nullptr);
        if (m_OwnFileSystem)
            DestroyFileSystem();
        CameraGLESTest::TearDown();
    }

    template<class Fill>
    void WriteFile(const Hash128& hash, const char* extension, Fill fill)
    {
        const std::string name = GIDataFileName(hash, extension);
        GetFileSystem().CreateDirectoryRecursive((m_Folder + "/" + name.substr(0, 2)).c_str());
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(FileSystemEntry(m_Folder + "/" + name), kFileOpenWrite, 0));
        {
            ZorvoGeoStream stream(accessor);
            ASSERT_TRUE(fill(stream));
            ASSERT_TRUE(stream.FlushWritten());
        }
        accessor.Close();
    }

    // A 4 x 4 system of one upward element under the given input hash; `withNormals` false leaves out
    // its "rnt" file.
    void WriteSystem(const Hash128& input, const Hash128& radiosity, bool withNormals = true, int elementCount = 1)
    {
        Enlighten::RadSystemCore core{};
        std::memcpy(core.head, input.bytes, 16);
        const int32_t size[2] = {4, 4};
        std::memcpy(core.head + 16, size, 8);
        std::vector<int32_t> map(16, 0);
        core.blocks[0].length = int32_t(map.size() * 4);
        core.blocks[0].data = map.data();
        Enlighten::InputWorkspace iws{};
        std::memcpy(iws.id, input.bytes, 16);
        std::vector<Enlighten::SystemElement> elements(size_t(elementCount), Enlighten::SystemElement{{0, 0, 0}, {0, 1, 0}, 1, 0});
        iws.blocks[0].length = int32_t(elements.size() * sizeof(Enlighten::SystemElement));
        iws.blocks[0].data = elements.data();
        Enlighten::TextureAlbedoWorkspaceMaterialData taw{};
        if (!m_TawOwners.empty())
        {
            taw.blocks[0].length = int32_t(m_TawOwners.size() * 4);
            taw.blocks[0].data = m_TawOwners.data();
            taw.blocks[1].length = int32_t(m_TawInstances.size() * 16);
            taw.blocks[1].data = m_TawInstances.data();
        }
        const int32_t empty[2] = {0, 0};
        const uint8_t visibility[16] = {};
        WriteFile(radiosity, "iws", [&](Geo::IGeoStream& s) { return Enlighten::WriteInputWorkspace(s, iws); });
        WriteFile(radiosity, "vis", [&](Geo::IGeoStream& s) { return Enlighten::WritePrecomputedVisibility(s, visibility, 16); });
        WriteFile(radiosity, "rsc", [&](Geo::IGeoStream& s) { return Enlighten::WriteRadSystemCore(s, core); });
        if (withNormals)
            WriteFile(radiosity, "rnt", [&](Geo::IGeoStream& s) { return s.Write(empty, 4, 2) == 2; });
        WriteFile(radiosity, "ecm", [&](Geo::IGeoStream& s) { return s.Write(empty, 4, 2) == 2; });
        WriteFile(radiosity, "taw", [&](Geo::IGeoStream& s) { return Enlighten::WriteTextureAlbedoWorkspace(s, taw); });
    }

    void WriteProbeSet(const Hash128& hash, uint8_t guid)
    {
        Enlighten::RadProbeSetCore core{};
        core.head[0] = guid;
        std::vector<float> positions = {0, 0, 0, 0, 1, 0, 0, 0};
        core.blocks[0].length = int32_t(positions.size() * 4);
        core.blocks[0].data = positions.data();
        WriteFile(hash, "rpc", [&](Geo::IGeoStream& s) { return Enlighten::WriteRadProbeSetCore(s, core); });
    }

    // Systems A at (0, 0) and B at (4, 0) of one 8 x 8 atlas.
    void MapTwoSystems()
    {
        EnlightenSceneMapping& mapping = m_Settings->GetEnlightenSceneMapping();
        mapping.Clear();
        const Hash128 inputs[2] = {kInputA, kInputB}, radiosity[2] = {kRadiosityA, kRadiosityB};
        for (int s = 0; s < 2; ++s)
        {
            EnlightenRendererInformation renderer;
            renderer.systemId = s;
            renderer.renderer = PPtr<Object>(500 + s);
            mapping.GetRenderers().push_back(renderer);
            EnlightenSystemInformation system;
            system.rendererIndex = uint32_t(s);
            system.rendererSize = 1;
            system.atlasIndex = 0;
            system.atlasOffsetX = 4 * s;
            system.inputSystemHash = inputs[s];
            system.radiositySystemHash = radiosity[s];
            mapping.GetSystems().push_back(system);
        }
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 8;
        atlas.atlasHash = kAtlas;
        atlas.firstSystemId = 0;
        mapping.GetSystemAtlases().push_back(atlas);
        mapping.BuildRendererIndexMap();
    }

    // Two probes whose one probe set has the given hash.
    void MakeProbes(const Hash128& setHash)
    {
        m_Probes = static_cast<LightProbes*>(ProduceObject(ClassID_LightProbes, 0, kMemBaseObject, kCreateObjectDefault));
        m_Probes->GetData().m_Positions.push_back(Vector3f(0, 0, 0));
        m_Probes->GetData().m_Positions.push_back(Vector3f(0, 1, 0));
        ProbeSetIndex set;
        set.m_Hash = setHash;
        set.m_Offset = 0;
        set.m_Size = 2;
        m_Probes->GetData().m_ProbeSets.push_back(set);
        m_Settings->SetLightProbesReference(PPtr<LightProbesRef>(m_Probes->GetInstanceID()));
    }

    // The albedo workspace of the next system written: texel owners and instance hashes.
    std::vector<int32_t> m_TawOwners;
    std::vector<Hash128> m_TawInstances;
    Geo::AnsiAllocator m_Allocator;
    std::string m_Root, m_ScenePath, m_Folder;
    LightmapSettings* m_Settings = nullptr;
    RenderSettings* m_RenderSettings = nullptr;
    Object* m_PreviousRenderSettings = nullptr;
    LightProbes* m_Probes = nullptr;
    bool m_OwnFileSystem = false, m_OwnAllocator = false, m_OwnBuiltins = false;
};

float DecodeRed(const uint8_t* texel)
{
    return float(texel[0]) / 255.0f * float(texel[3]) / 255.0f * Enlighten::kRgbmRange;
}

TEST(GIRuntimeFolders, SceneDataLivesInTheGIFolderBesideTheScene)
{
    const char* cases[][2] = {{"Levels/Town.level", "Levels/GI/Town"}, {"Levels/Town", "Levels/GI/Town"}, {"a/b/Castle.v2.scene", "a/b/GI/Castle.v2"}};
    for (const auto& c : cases)
        EXPECT_EQ(EnlightenRuntimeManager::GetGIFolderOfScene(c[0]), c[1]) << c[0];
}

TEST_F(GIRuntime, LoadsSolvesPublishesAndLetsGo)
{
    WriteSystem(kInputA, kRadiosityA);
    WriteSystem(kInputB, kRadiosityB);
    WriteProbeSet(kProbeSet, 0x77);
    MapTwoSystems();
    MakeProbes(kProbeSet);

    EnlightenRuntimeManager manager;
    LogCapture log;
    manager.LoadGIData(m_Folder);
    EXPECT_EQ(log.Size(), 0u);
    ASSERT_NE(manager.GetUpdateManager(), nullptr);
    EXPECT_EQ(manager.GetCurrentSystems().Size(), 2u);
    EXPECT_EQ(manager.GetCurrentProbeSets().Size(), 1u);
    EXPECT_EQ(manager.FindDataHash(HashToGeoGuid(kInputB)), kRadiosityB);
    EXPECT_EQ(manager.GetPendingMaterialRenders().size(), 2u) << "new systems wait for their albedo";
    EXPECT_EQ(manager.GetProbeOutput().size(), 2u);
    EXPECT_EQ(m_Probes->GetRealtimeProbeOutput(), &manager.GetProbeOutput());
    Hash128 allOnes;
    std::memset(allOnes.bytes, 0xFF, 16);
    EXPECT_EQ(manager.GetStoredEnvironmentHash(), allOnes);
    int32_t ids[3];
    ASSERT_TRUE(m_Settings->GetRealtimeLightmapTextureIDs(0, ids));
    const AtlasTextureRecord* record = manager.GetAtlases().FindRecord(kAtlas);
    ASSERT_NE(record, nullptr);
    Texture2D* atlas = GetAtlasSlotTexture(*record, 0);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(ids[0], int32_t(atlas->GetTextureID()));

    // One frame: the white sky lights both systems' rectangles and the probes.
    manager.Update();
    manager.GetUpdateManager()->Flush();
    manager.UploadOutputs();
    EXPECT_EQ(manager.GetFrameCounter(), 1u);
    EXPECT_GE(manager.GetOutputGeneration(), 1);
    EXPECT_NE(manager.GetStoredEnvironmentHash(), allOnes);
    const uint8_t* texels = atlas->GetRawImageData(0);
    for (int x : {0, 3, 4, 7})
        EXPECT_NEAR(DecodeRed(texels + 3 * 32 + x * 4), 3.14159f, 0.05f) << x;
    EXPECT_NEAR(DecodeRed(texels + 5 * 32), 0.0f, 1e-3f) << "below the systems the atlas stays black";
    EXPECT_NEAR(manager.GetProbeOutput().Record(1)[0], 4.0f * 3.14159f * 0.282095f, 1e-2f);

    // The same scene again: nothing new for the kit.
    const std::vector<KeyedHash128Set<Geo::GeoGuid>::Entry> before = manager.GetCurrentSystems().Entries();
    manager.LoadGIData(m_Folder);
    EXPECT_EQ(manager.GetCurrentSystems().Entries().size(), before.size());
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(manager.GetStoredEnvironmentHash(), allOnes) << "the environment is sent again";

    // The scene goes: no mapping, no probes. Everything leaves the kit and the repository.
    m_Settings->GetEnlightenSceneMapping().Clear();
    m_Settings->SetLightProbesReference(PPtr<LightProbesRef>());
    manager.LoadGIData("");
    EXPECT_EQ(manager.GetCurrentSystems().Size(), 0u);
    EXPECT_EQ(manager.GetCurrentProbeSets().Size(), 0u);
    EXPECT_EQ(manager.GetGIData().FindSystemData(kRadiosityA), nullptr);
    EXPECT_EQ(manager.GetGIData().FindProbeSet(kProbeSet), nullptr);
    EXPECT_EQ(manager.GetProbeOutput().size(), 0u);
    EXPECT_EQ(log.Size(), 0u);
}

TEST_F(GIRuntime, MissingDataAndUnknownProbeSetsAreNotRegistered)
{
    WriteSystem(kInputA, kRadiosityA);
    WriteSystem(kInputB, kRadiosityB, false); // no "rnt"
    WriteProbeSet(kProbeSet, 0x77);
    MapTwoSystems();
    MakeProbes(Key(99)); // the asset names a probe set whose data is not there

    EnlightenRuntimeManager manager;
    LogCapture log;
    manager.LoadGIData(m_Folder);
    const std::string failed = "Failed loading system data for hash: 0x" + Bytes16ToHexString(kRadiosityB.bytes);
    EXPECT_EQ(log.Count(failed), 1);
    EXPECT_EQ(manager.GetCurrentSystems().Size(), 1u);
    EXPECT_EQ(manager.FindDataHash(HashToGeoGuid(kInputB)), Hash128());
    EXPECT_EQ(manager.GetCurrentProbeSets().Size(), 0u);
    // The albedo workspace, loaded after the failed core group, keeps a record: no second attempt
    // (the missing probe-set file is looked for again, and reported by its loader).
    manager.LoadGIData(m_Folder);
    EXPECT_EQ(log.Count(failed), 1);
    EXPECT_EQ(manager.GetCurrentSystems().Size(), 1u);
}

TEST_F(GIRuntime, FramesFollowTheSettingsAndReportFailedAlbedoIssues)
{
    MapTwoSystems();
    EnlightenRuntimeManager manager;
    manager.Update();
    EXPECT_EQ(manager.GetFrameCounter(), 0u) << "no update manager before the first GI data load";
    manager.LoadGIData(m_Folder); // nothing on disk: an update manager without systems
    ASSERT_NE(manager.GetUpdateManager(), nullptr);

    // Realtime lightmaps off: no solve.
    m_Settings->GetGISettingsForEdit().m_EnableRealtimeLightmaps = false;
    manager.Update();
    EXPECT_EQ(manager.GetFrameCounter(), 0u);
    m_Settings->GetGISettingsForEdit().m_EnableRealtimeLightmaps = true;

    // Two renderers of systems without data: their albedo issues fail, logged once each, one generation.
    SetGIMaterialRenderer([](const Geo::GeoGuid&, bool) { return true; });
    EXPECT_TRUE(manager.UpdateRendererMaterials(500));
    EXPECT_TRUE(manager.UpdateRendererMaterials(501));
    EXPECT_TRUE(manager.UpdateRendererMaterials(500));
    EXPECT_FALSE(manager.UpdateRendererMaterials(999));
    EXPECT_EQ(manager.GetPendingMaterialRenders().size(), 2u);
    LogCapture log;
    manager.Update();
    SetGIMaterialRenderer(nullptr);
    EXPECT_EQ(log.Count("Failed to issue albedo update."), 2);
    EXPECT_EQ(manager.GetAlbedoGeneration(), 1);
    EXPECT_TRUE(manager.GetPendingAlbedoIssues().empty());
    EXPECT_EQ(manager.GetFrameCounter(), 1u);

    // The solve settings go once when a GI value changes.
    EXPECT_FLOAT_EQ(manager.GetSolveSettings().bounceScale, 1.0f);
    m_Settings->GetGISettingsForEdit().m_BounceScale = 1.5f;
    manager.GetUpdateManager()->Flush(); // a frame while the worker still solves is skipped whole
    manager.Update();
    EXPECT_FLOAT_EQ(manager.GetSolveSettings().bounceScale, 1.5f);
    EXPECT_FLOAT_EQ(manager.GetSolveSettings().setOnSend, 0.2f);
}

TEST_F(GIRuntime, NewCpuUsageRecreatesTheUpdateManagerWithItsSystems)
{
    WriteSystem(kInputA, kRadiosityA);
    WriteSystem(kInputB, kRadiosityB);
    MapTwoSystems();
    SetProcessorCountOverride(4);
    EnlightenRuntimeManager manager;
    manager.LoadGIData(m_Folder);
    EXPECT_EQ(manager.GetWorkerThreadCount(), 1);
    HLRTManager* first = manager.GetUpdateManager();
    manager.Update();
    EXPECT_EQ(manager.GetUpdateManager(), first) << "same usage, same manager";
    m_Settings->SetRuntimeCPUUsage(50);
    manager.Update();
    SetProcessorCountOverride(0);
    EXPECT_EQ(manager.GetWorkerThreadCount(), 2);
    ASSERT_NE(manager.GetUpdateManager(), nullptr);
    EXPECT_EQ(manager.GetCurrentSystems().Size(), 2u);
    manager.GetUpdateManager()->Flush();
    EXPECT_NE(manager.GetUpdateManager()->FindSystem(HashToGeoGuid(kInputA)), nullptr);
    EXPECT_NE(manager.GetUpdateManager()->FindSystem(HashToGeoGuid(kInputB)), nullptr);
}

TEST_F(GIRuntime, DebugTexturesPictureInputLightingAndOutputs)
{
    WriteSystem(kInputA, kRadiosityA, true, 10);
    WriteSystem(kInputB, kRadiosityB);
    MapTwoSystems();
    EnlightenRuntimeManager manager;
    manager.LoadGIData(m_Folder);
    manager.Update();
    manager.GetUpdateManager()->Flush();
    manager.UploadOutputs();
    const Geo::GeoGuid a = HashToGeoGuid(kInputA);

    // Ten elements lit by the white sky: a 3 x 4 picture whose last two texels stay black.
    Texture2D* lighting = manager.CreateDebugTexture(a, 7);
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(std::string(lighting->GetName()), "Zorvo GI textype:7 (3x4)");
    dynamic_array<ColorRGBA32> texels(kMemTempAlloc);
    ASSERT_TRUE(lighting->GetPixels32(0, texels));
    ASSERT_EQ(texels.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(texels[i], i < 10 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0)) << i;
    DeleteObject(lighting);

    // The output picture is the system's rectangle of the atlas.
    Texture2D* output = manager.CreateDebugTexture(a, 3);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetDataWidth(), 4);
    dynamic_array<ColorRGBA32> picture(kMemTempAlloc), atlas(kMemTempAlloc);
    ASSERT_TRUE(output->GetPixels32(0, picture));
    ASSERT_TRUE(manager.GetOutputTexture(kRadiosityA, 0)->GetPixels32(0, atlas));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(picture[size_t(y * 4 + x)], atlas[size_t(y * 8 + x)]) << x << "," << y;
    DeleteObject(output);

    // No albedo rendered yet, and types without a picture: no texture.
    for (int textype : {0, 1, 2, 5, 6, 8})
        EXPECT_EQ(manager.CreateDebugTexture(a, textype), nullptr) << textype;
    EXPECT_EQ(manager.CreateDebugTexture(HashToGeoGuid(Key(77)), 7), nullptr);

    // The output picture's key moves with any output upload; the albedo key does not.
    const Hash128 outputKey = manager.GetDebugTextureHash(a, 3), albedoKey = manager.GetDebugTextureHash(a, 1);
    EXPECT_NE(outputKey, manager.GetDebugTextureHash(a, 4));
    m_RenderSettings->SetAmbientColors(ColorRGBAf(0.5f, 0.2f, 0.1f, 1), ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0, 0, 0, 1));
    manager.Update();
    manager.GetUpdateManager()->Flush();
    manager.UploadOutputs();
    EXPECT_NE(manager.GetDebugTextureHash(a, 3), outputKey);
    EXPECT_EQ(manager.GetDebugTextureHash(a, 1), albedoKey);
}

TEST_F(GIRuntime, AnimatedEmissionPatchesTheInstanceAndQueuesAnAlbedoIssue)
{
    // System A's 2 x 2 albedo texels: two of instance 0, one of instance 1, one of none.
    m_TawOwners = {0, 0, 1, -1};
    m_TawInstances = {Key(41), Key(42)};
    WriteSystem(kInputA, kRadiosityA);
    m_TawOwners.clear();
    m_TawInstances.clear();
    WriteSystem(kInputB, kRadiosityB);
    MapTwoSystems();
    m_Settings->GetEnlightenSceneMapping().GetRenderers()[0].instanceHash = Key(41);
    m_Settings->GetEnlightenSceneMapping().GetRenderers()[1].instanceHash = Key(43);
    EnlightenRuntimeManager manager;
    manager.LoadGIData(m_Folder);

    EXPECT_TRUE(manager.UpdateRendererEmission(500, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f)));
    ASSERT_EQ(manager.GetPendingAlbedoIssues().size(), 1u);
    EXPECT_EQ(manager.GetPendingAlbedoIssues()[0], HashToGeoGuid(kInputA));
    EXPECT_TRUE(manager.GetPendingMaterialRenders().size() == 2u) << "no re-render is queued";
    const uint8_t* emissive = GIDataRepository::PeekEmissiveTexels(*manager.GetGIData().FindSystemData(kRadiosityA));
    ASSERT_NE(emissive, nullptr);
    // Linear 0.21404114 x 97 in RGBM of range 97.
    auto decode = [&](int texel) { return float(emissive[texel * 4]) / 255.0f * float(emissive[texel * 4 + 3]) / 255.0f * 97.0f; };
    EXPECT_NEAR(decode(0), 0.21404114f * 97.0f, 0.2f);
    EXPECT_NEAR(decode(1), 0.21404114f * 97.0f, 0.2f);
    EXPECT_EQ(decode(2), 0.0f);
    EXPECT_EQ(decode(3), 0.0f);
    // A renderer outside the mapping, or whose instance the workspace does not know: nothing.
    EXPECT_FALSE(manager.UpdateRendererEmission(999, ColorRGBAf(1, 1, 1, 1)));
    EXPECT_FALSE(manager.UpdateRendererEmission(501, ColorRGBAf(1, 1, 1, 1)));
    EXPECT_EQ(manager.GetPendingAlbedoIssues().size(), 1u);
}
} // namespace gi_runtime_manager_tests
