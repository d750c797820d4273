// Realtime lightmap atlases: systems writing their outputs in place into shared atlas textures, the
// upload of changed slots, publication to the lightmap settings and the end of unused atlases.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/GI/AtlasedSystem.h"
#include "Runtime/Lighting/GI/GIAtlasTextures.h"
#include "Runtime/Lighting/GI/GIDataRepository.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class GIAtlases : public CameraGLESTest
{
};

Hash128 AtlasTestHash(uint8_t value)
{
    Hash128 hash;
    hash.bytes[0] = value;
    hash.bytes[15] = 0x5A;
    return hash;
}

// Systems 0 and 1 share atlas 0 (size 64; system 0 at (16, 8), system 1 at (0, 0)); system 2 has
// atlas 1 of its own, system 3 atlas 2.
EnlightenSceneMapping AtlasTestMapping()
{
    EnlightenSceneMapping mapping;
    const int atlasOf[4] = {0, 0, 1, 2};
    const int offsets[4][2] = {{16, 8}, {0, 0}, {0, 0}, {0, 0}};
    for (int s = 0; s < 4; ++s)
    {
        EnlightenRendererInformation renderer;
        renderer.systemId = s;
        mapping.GetRenderers().push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererIndex = uint32_t(s);
        system.rendererSize = 1;
        system.atlasIndex = atlasOf[s];
        system.atlasOffsetX = offsets[s][0];
        system.atlasOffsetY = offsets[s][1];
        system.inputSystemHash = AtlasTestHash(uint8_t(10 + s));
        system.radiositySystemHash = AtlasTestHash(uint8_t(20 + s));
        mapping.GetSystems().push_back(system);
    }
    for (int a = 0; a < 3; ++a)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 64;
        atlas.atlasHash = AtlasTestHash(uint8_t(30 + a));
        atlas.firstSystemId = a == 0 ? 0 : a + 1;
        mapping.GetSystemAtlases().push_back(atlas);
    }
    mapping.BuildRendererIndexMap();
    return mapping;
}
} // namespace

TEST_F(GIAtlases, SystemsWriteInPlaceAndUnusedAtlasesGo)
{
    const EnlightenSceneMapping mapping = AtlasTestMapping();
    GIDataRepository repository;
    GIAtlasTextures atlases;
    AtlasTextureRecord* first = nullptr;
    AtlasTextureRecord* second = nullptr;
    uint8_t* texels = atlases.GetSystemOutputTexels(mapping, repository, AtlasTestHash(10), first, 0);
    ASSERT_NE(first, nullptr);
    Texture2D* slot0 = GetAtlasSlotTexture(*first, 0);
    ASSERT_NE(slot0, nullptr);
    EXPECT_EQ(texels, slot0->GetRawImageData(0) + 8 * 256 + 16 * 4);
    EXPECT_EQ(GIAtlasTextures::GetSystemOutputPitch(mapping, AtlasTestHash(10)), 256);
    EXPECT_EQ(GIAtlasTextures::GetSystemOutputPitch(mapping, AtlasTestHash(99)), 0);
    EXPECT_EQ(slot0->GetUsageMode(), 2);

    // The second system of the atlas: the same record and texture, one more use.
    EXPECT_EQ(atlases.GetSystemOutputTexels(mapping, repository, AtlasTestHash(11), second, 0), slot0->GetRawImageData(0));
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->useCount.load(), 2);
    EXPECT_EQ(atlases.GetRecordCount(), 1u);
    // A directional output: slot 1 and the directionality slot.
    ASSERT_NE(atlases.GetSystemOutputTexels(mapping, repository, AtlasTestHash(10), second, 1), nullptr);
    ASSERT_NE(GetAtlasSlotTexture(*first, 1), nullptr);
    Texture2D* directionality = GetAtlasSlotTexture(*first, 2);
    ASSERT_NE(directionality, nullptr);
    EXPECT_STREQ(directionality->GetName(), "Zorvo GI SystemTex Directionality");
    // Unknown systems get nothing.
    AtlasTextureRecord* none = first;
    EXPECT_EQ(atlases.GetSystemOutputTexels(mapping, repository, AtlasTestHash(99), none, 0), nullptr);
    EXPECT_EQ(none, nullptr);

    EXPECT_TRUE(atlases.UploadOutputs());
    EXPECT_EQ(atlases.GetOutputGeneration(), 1);
    EXPECT_FALSE(atlases.UploadOutputs()) << "nothing changed since";
    {
        LogCapture log;
        EXPECT_FALSE(first->Release());
        EXPECT_TRUE(log.Contains("Attempting to release atlas texture that is in use. Cannot release texture."));
    }
    // Systems going away lower the count; at 0 the next upload destroys the textures and the record.
    const int id = slot0->GetInstanceID();
    first->useCount.fetch_sub(2);
    atlases.UploadOutputs();
    EXPECT_EQ(atlases.GetRecordCount(), 1u);
    first->useCount.fetch_sub(1);
    atlases.UploadOutputs();
    EXPECT_EQ(atlases.GetRecordCount(), 0u);
    EXPECT_EQ(FindObjectInRegistry(id), nullptr);
}

TEST_F(GIAtlases, PublishedRecordsStandInBlackForMissingOutputs)
{
    const bool ownBuiltins = !BuiltinTextures::IsInitialized();
    if (ownBuiltins)
        BuiltinTextures::Init();
    const EnlightenSceneMapping mapping = AtlasTestMapping();
    GIDataRepository repository;
    GIAtlasTextures atlases;
    // Outputs of atlases 0 and 2 exist (slot 0 only); atlas 1 has none.
    AtlasTextureRecord* a = nullptr;
    AtlasTextureRecord* c = nullptr;
    atlases.GetSystemOutputTexels(mapping, repository, AtlasTestHash(10), a, 0);
    atlases.GetSystemOutputTexels(mapping, repository, AtlasTestHash(13), c, 0);
    auto outputOf = [&](const Hash128& radiosity, int slot) -> Texture2D* {
        AtlasTextureRecord* record = radiosity == AtlasTestHash(20) ? a : radiosity == AtlasTestHash(23) ? c : nullptr;
        return record != nullptr ? GetAtlasSlotTexture(*record, slot) : nullptr;
    };
    LightmapSettings* settings =
        static_cast<LightmapSettings*>(ProduceObject(ClassID_LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    LogCapture log;
    atlases.PublishRealtimeLightmaps(mapping, *settings, outputOf);
    const int32_t black = int32_t(BuiltinTextures::GetBlackTextureID());
    int32_t ids[3];
    ASSERT_TRUE(settings->GetRealtimeLightmapTextureIDs(1, ids));
    EXPECT_EQ(ids[0], black);
    EXPECT_EQ(ids[1], black);
    EXPECT_EQ(ids[2], black);
    ASSERT_TRUE(settings->GetRealtimeLightmapTextureIDs(0, ids));
    EXPECT_EQ(ids[0], int32_t(GetAtlasSlotTexture(*a, 0)->GetTextureID()));
    EXPECT_EQ(ids[1], black);
    ASSERT_TRUE(settings->GetRealtimeLightmapTextureIDs(2, ids));
    EXPECT_FALSE(settings->GetRealtimeLightmapTextureIDs(3, ids));
    EXPECT_EQ(log.Size(), 1u);
    EXPECT_TRUE(log.ContainsSubstring("GI output for inputsystem: 0c"));
    DeleteObject(settings);
    a->useCount.store(0);
    c->useCount.store(0);
    atlases.DestroyAtlasTextures();
    EXPECT_EQ(atlases.GetRecordCount(), 0u);
    if (ownBuiltins)
        BuiltinTextures::Cleanup();
}

namespace
{
// The manager's side of system outputs, over the atlases of a mapping.
class AtlasTestProvider : public AtlasOutputProvider
{
public:
    AtlasTestProvider(const EnlightenSceneMapping& mapping, GIDataRepository& repository, GIAtlasTextures& atlases)
        : m_Mapping(mapping), m_Repository(repository), m_Atlases(atlases)
    {
    }
    uint8_t* GetSystemOutputTexels(const Geo::GeoGuid& system, AtlasTextureRecord*& record, int32_t outputIndex) override
    {
        return m_Atlases.GetSystemOutputTexels(m_Mapping, m_Repository, GeoGuidToHash(system), record, outputIndex);
    }
    int32_t GetSystemOutputPitch(const Geo::GeoGuid& system) override
    {
        return GIAtlasTextures::GetSystemOutputPitch(m_Mapping, GeoGuidToHash(system));
    }

private:
    const EnlightenSceneMapping& m_Mapping;
    GIDataRepository& m_Repository;
    GIAtlasTextures& m_Atlases;
};
} // namespace

TEST_F(GIAtlases, AtlasedSystemsPlaceCommitAndRelease)
{
    Geo::AnsiAllocator allocator;
    Geo::SetAllocator(&allocator);
    EnlightenSceneMapping mapping = AtlasTestMapping();
    mapping.GetSystemAtlases()[0].atlasSize = 256;
    GIDataRepository repository;
    GIAtlasTextures atlases;
    AtlasTestProvider provider(mapping, repository, atlases);

    // Destroyed before any output was placed: no record touched.
    AtlasedSystem* idle = Enlighten::CpuSystem::Create<AtlasedSystem>();
    idle->SetProvider(&provider);
    idle->guid = HashToGeoGuid(AtlasTestHash(10));
    idle->Release();
    EXPECT_EQ(atlases.GetRecordCount(), 0u);

    AtlasedSystem* system = Enlighten::CpuSystem::Create<AtlasedSystem>();
    system->SetProvider(&provider);
    system->guid = HashToGeoGuid(AtlasTestHash(10));
    system->PlaceOutput(0);
    system->PlaceOutput(1);
    AtlasTextureRecord* record = system->GetAtlasRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->useCount.load(), 2);
    EXPECT_EQ(system->GetOutputPitch(0), 1024);
    EXPECT_NE(system->GetOutputTexels(1), nullptr);
    atlases.UploadOutputs();

    const struct
    {
        int output;
        bool slot0, slot1;
    } commits[] = {{1, false, true}, {0, true, false}, {2, true, false}};
    for (const auto& c : commits)
    {
        record->changed[0] = record->changed[1] = false;
        system->SetOutputDirty(c.output, true);
        system->CommitOutputs();
        EXPECT_FALSE(system->IsOutputDirty(c.output));
        EXPECT_EQ(record->changed[0], c.slot0) << c.output;
        EXPECT_EQ(record->changed[1], c.slot1) << c.output;
    }
    system->Release();
    EXPECT_EQ(record->useCount.load(), 0) << "one release per placed output";
    atlases.UploadOutputs();
    EXPECT_EQ(atlases.GetRecordCount(), 0u);
    Geo::SetAllocator(nullptr);
}
