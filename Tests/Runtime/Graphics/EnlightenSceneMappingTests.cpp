#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
Hash128 GIMappingHash(uint8_t value)
{
    Hash128 hash;
    hash.bytes[0] = value;
    hash.bytes[15] = 0xA5;
    return hash;
}

// One scene: systems of `systemRenderers[i]` renderers each, renderer IDs from `firstID`, one atlas per
// system, input hashes from `hashBase`.
EnlightenSceneMapping GIMappingScene(std::initializer_list<int> systemRenderers, int32_t firstID, uint8_t hashBase)
{
    EnlightenSceneMapping mapping;
    int32_t id = firstID;
    int system = 0;
    for (int count : systemRenderers)
    {
        EnlightenSystemInformation info;
        info.rendererIndex = uint32_t(mapping.GetRenderers().size());
        info.rendererSize = uint32_t(count);
        info.atlasIndex = system;
        info.inputSystemHash = GIMappingHash(uint8_t(hashBase + system));
        info.radiositySystemHash = GIMappingHash(uint8_t(hashBase + 100 + system));
        for (int i = 0; i < count; ++i)
        {
            EnlightenRendererInformation renderer;
            renderer.renderer.SetInstanceID(id++);
            renderer.systemId = system;
            renderer.instanceHash = GIMappingHash(uint8_t(id));
            mapping.GetRenderers().push_back(renderer);
        }
        mapping.GetSystems().push_back(info);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 64;
        atlas.firstSystemId = system;
        mapping.GetSystemAtlases().push_back(atlas);
        ++system;
    }
    mapping.BuildRendererIndexMap();
    return mapping;
}
}

TEST(EnlightenSceneMapping, LookupsByRendererAndHashAndTheirMisses)
{
    EnlightenSceneMapping mapping = GIMappingScene({2, 1}, 10, 1);
    // A renderer listed twice is found at its first record.
    EnlightenRendererInformation again = mapping.GetRenderers()[0];
    again.systemId = 1;
    mapping.GetRenderers().push_back(again);
    mapping.BuildRendererIndexMap();
    ASSERT_NE(mapping.FindRendererInformation(10), nullptr);
    EXPECT_EQ(mapping.FindRendererInformation(10), &mapping.GetRenderers()[0]);
    EXPECT_EQ(mapping.GetInputSystemHashOfRenderer(12), GIMappingHash(2));
    EXPECT_EQ(mapping.GetInstanceHash(11), GIMappingHash(12));
    EXPECT_EQ(mapping.FindSystemIndex(GIMappingHash(2)), 1);
    EXPECT_EQ(mapping.FindAtlasOfSystem(GIMappingHash(2)), &mapping.GetSystemAtlases()[1]);
    dynamic_array<Hash128> hashes;
    mapping.GetRadiositySystemHashes(hashes);
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(hashes[1], GIMappingHash(102));

    EXPECT_EQ(mapping.FindRendererInformation(99), nullptr);
    EXPECT_TRUE(mapping.GetInputSystemHashOfRenderer(99).IsZero());
    EXPECT_TRUE(mapping.GetInstanceHash(99).IsZero());
    int first = -7;
    EXPECT_FALSE(mapping.FindTerrainChunks(99, first));
    EXPECT_EQ(first, -7) << "outputs stay untouched";
    EXPECT_EQ(mapping.FindSystemIndex(GIMappingHash(77)), -1);
    EXPECT_EQ(mapping.FindAtlasOfSystem(GIMappingHash(77)), nullptr);
    for (int index : {-1, 2})
    {
        EXPECT_EQ(mapping.GetRenderersOfSystem(index), nullptr);
        EXPECT_EQ(mapping.GetRendererCountOfSystem(index), 0);
    }
    EXPECT_EQ(mapping.GetRendererCountOfSystem(0), 2);
}

TEST(EnlightenSceneMapping, TerrainChunksGiveTheirTileAndFirstRecordHash)
{
    // A terrain of 4 x 2 chunks: eight one-record systems, all naming the terrain.
    EnlightenSceneMapping mapping = GIMappingScene({1, 1, 1, 1, 1, 1, 1, 1}, 50, 20);
    for (EnlightenRendererInformation& record : mapping.GetRenderers())
        record.renderer.SetInstanceID(50);
    mapping.GetTerrainChunks().push_back(EnlightenTerrainChunksInformation{0, 4, 2});
    mapping.BuildRendererIndexMap();
    float st[4] = {};
    ASSERT_TRUE(mapping.GetTerrainChunkUVST(50, GIMappingHash(26), st));
    EXPECT_FLOAT_EQ(st[0], 0.25f);
    EXPECT_FLOAT_EQ(st[1], 0.5f);
    EXPECT_FLOAT_EQ(st[2], 0.5f);
    EXPECT_FLOAT_EQ(st[3], 0.5f);
    EXPECT_FALSE(mapping.GetTerrainChunkUVST(50, GIMappingHash(90), st));
    int first = -1, x = 0, y = 0;
    ASSERT_TRUE(mapping.FindTerrainChunks(50, first, &x, &y));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 2);
    EXPECT_TRUE(mapping.GetTerrainChunkCounts(GIMappingHash(20), x, y));
    EXPECT_FALSE(mapping.GetTerrainChunkCounts(GIMappingHash(21), x, y)) << "only a terrain's first system counts";
    EXPECT_EQ(mapping.GetInstanceHash(50), mapping.GetRenderers()[0].instanceHash);

    // Stored counts that do not fit the systems find nothing instead of reading past them.
    mapping.GetTerrainChunks()[0] = EnlightenTerrainChunksInformation{6, 4, 2};
    EXPECT_FALSE(mapping.GetTerrainChunkUVST(50, GIMappingHash(20), st));
}

TEST(EnlightenSceneMapping, AppendAndRemoveScenesRebaseTheirIndices)
{
    EnlightenSceneMapping mapping = GIMappingScene({2}, 10, 1);
    mapping.ResetSceneRanges(7);
    ASSERT_EQ(mapping.GetSceneRanges().size(), 1u);
    EnlightenSceneMapping second = GIMappingScene({1, 3}, 30, 40);
    second.GetTerrainChunks().push_back(EnlightenTerrainChunksInformation{1, 1, 1});
    mapping.AppendScene(8, second);
    ASSERT_EQ(mapping.GetSystems().size(), 3u);
    EXPECT_EQ(mapping.GetSystems()[2].rendererIndex, 3u);
    EXPECT_EQ(mapping.GetSystems()[2].atlasIndex, 2);
    EXPECT_EQ(mapping.GetSystemAtlases()[2].firstSystemId, 2);
    EXPECT_EQ(mapping.GetTerrainChunks()[0].firstSystemId, 2);
    EXPECT_EQ(mapping.FindRendererInformation(33)->systemId, 2);
    EXPECT_EQ(mapping.FindSceneRangeIndex(8), 1);
    EXPECT_EQ(mapping.GetSceneRanges()[1].first, 1);

    const std::pair<int32_t, int32_t> moved = mapping.RemoveSceneRange(0);
    EXPECT_EQ(moved, (std::pair<int32_t, int32_t>(1, -1)));
    EXPECT_EQ(mapping.FindRendererInformation(10), nullptr) << "a renderer only the removed scene had";
    ASSERT_NE(mapping.FindRendererInformation(33), nullptr);
    EXPECT_EQ(mapping.FindRendererInformation(33), &mapping.GetRenderers()[3]);
    EXPECT_EQ(mapping.FindRendererInformation(33)->systemId, 1);
    EXPECT_EQ(mapping.GetSystems()[1].rendererIndex, 1u);
    EXPECT_EQ(mapping.GetSystems()[1].atlasIndex, 1);
    EXPECT_EQ(mapping.GetSceneRanges()[0].first, 0);
    EXPECT_EQ(mapping.GetTerrainChunks()[0].firstSystemId, 1);
    EXPECT_EQ(mapping.RemoveSceneRange(0), (std::pair<int32_t, int32_t>(-1, 0))) << "the last range";
    EXPECT_TRUE(mapping.GetSystems().empty());
    EXPECT_TRUE(mapping.GetTerrainChunks().empty());

    SceneRangeList ranges;
    AddSceneRange(3, 0, 2, ranges);
    SetSingleSceneRange(4, 0, ranges);
    EXPECT_EQ(FindSceneRangeIndex(ranges, 3), 0) << "a count of 0 leaves the list";
    SetSingleSceneRange(4, 5, ranges);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].count, 5);
    EnlightenSceneMapping empty;
    empty.ResetSceneRanges(1);
    EXPECT_TRUE(empty.GetSceneRanges().empty());
}

TEST(EnlightenSceneMapping, StoredFormRoundTripsAndRebuildsTheIndexMap)
{
    EnlightenSceneMapping mapping = GIMappingScene({1, 2}, 5, 60);
    mapping.GetRenderers()[1].dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.125f, 1.0f);
    mapping.GetTerrainChunks().push_back(EnlightenTerrainChunksInformation{1, 2, 1});
    const dynamic_array<uint8_t> bytes = WriteFields(mapping);
    // Four counts; a renderer record is a reference (4 + 8 bytes), 4 floats, an int and 16 hash bytes.
    EXPECT_EQ(bytes.size(), 4u * 4 + 3 * (12 + 16 + 4 + 16) + 2 * (20 + 32) + 2 * (8 + 16) + 12);
    EnlightenSceneMapping read;
    ReadFields(read, bytes);
    ASSERT_EQ(read.GetRenderers().size(), 3u);
    EXPECT_EQ(read.GetRenderers()[1].dynamicLightmapSTInSystem, Vector4f(0.5f, 0.25f, 0.125f, 1.0f));
    EXPECT_EQ(read.GetSystems()[1].radiositySystemHash, GIMappingHash(161));
    EXPECT_EQ(read.GetTerrainChunks()[0].numChunksInX, 2);

    // Scale and offset within the system: as stored, or through a batched renderer's own tiling.
    const EnlightenRendererInformation& info = mapping.GetRenderers()[1];
    EXPECT_EQ(GetRendererSTInSystem(false, Vector4f(2, 2, 0, 0), info), info.dynamicLightmapSTInSystem);
    const Vector4f st = GetRendererSTInSystem(true, Vector4f(2, 4, 1, 2), info);
    EXPECT_FLOAT_EQ(st.x, 0.25f);
    EXPECT_FLOAT_EQ(st.y, 0.0625f);
    EXPECT_FLOAT_EQ(st.z, 0.125f - 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(st.w, 1.0f - 0.25f * 0.5f);
}

namespace
{
// A systems array whose reader is sent to the resource image for it.
struct GIMappingImageSystems
{
    dynamic_array<EnlightenSystemInformation> systems;
    DECLARE_SERIALIZE(GIMappingImageSystems)
    template<class TF>
    void Transfer(TF& t)
    {
        if constexpr (TF::IsReading())
        {
            t.SetResourceImagePending(true);
            t.GetCache().SetActiveResourceImage(t.GetCache().GetResourceImage(0));
        }
        t.Transfer(systems, "systems");
    }
};
} // namespace

// Systems, atlases and terrain records are stored as they lie in memory, so a resource image can hold
// them: the array points into the image, and the mapping copies it before changing anything.
TEST(EnlightenSceneMapping, ResourceImageRecordsAreBorrowedAndCopiedBeforeAChange)
{
    EnlightenSceneMapping source = GIMappingScene({1, 1}, 5, 20);
    dynamic_array<uint8_t> image(kMemTempAlloc);
    image.resize_initialized(8 + 2 * sizeof(EnlightenSystemInformation), 0);
    std::memcpy(image.data() + 8, source.GetSystems().data(), 2 * sizeof(EnlightenSystemInformation));

    ResourceImage resource;
    resource.data = image.data();
    resource.size = image.size();
    ResourceImage* images[kResourceImageCount] = {&resource, nullptr, nullptr};
    const dynamic_array<uint8_t> bytes({2, 0, 0, 0, 8, 0, 0, 0}, kMemTempAlloc); // count 2 at offset 8
    MemoryCacheReader reader(bytes);
    ReadTransfer transfer;
    transfer.GetCache().Init(&reader, 0, bytes.size());
    transfer.GetCache().SetResourceImages(images);
    GIMappingImageSystems read;
    transfer.Transfer(read, "Base");
    ASSERT_EQ(read.systems.size(), 2u);
    EXPECT_FALSE(read.systems.owns_data());
    EXPECT_EQ(static_cast<const void*>(read.systems.data()), image.data() + 8);
    EXPECT_EQ(read.systems[1].inputSystemHash, GIMappingHash(21));

    // A mapping of two scenes whose systems lie in an image: removing the first scene rebases a copy.
    EnlightenSceneMapping mapping = GIMappingScene({1, 1}, 5, 20);
    mapping.ResetSceneRanges(1);
    mapping.AppendScene(2, GIMappingScene({1}, 9, 40));
    ASSERT_EQ(mapping.GetSystems().size(), 3u);
    EnlightenSystemInformation stored[3], storedBefore[3];
    std::memcpy(stored, mapping.GetSystems().data(), sizeof(stored));
    std::memcpy(storedBefore, stored, sizeof(stored));
    mapping.GetSystems().assign_external(stored, stored + 3);
    mapping.RemoveSceneRange(0);
    ASSERT_EQ(mapping.GetSystems().size(), 1u);
    EXPECT_TRUE(mapping.GetSystems().owns_data());
    EXPECT_EQ(mapping.GetSystems()[0].inputSystemHash, GIMappingHash(40));
    EXPECT_EQ(mapping.GetSystems()[0].rendererIndex, 0u);
    EXPECT_EQ(std::memcmp(stored, storedBefore, sizeof(stored)), 0);
}

TEST(EnlightenSceneMapping, GISettingsDefaultsAndStoredForm)
{
    GISettings settings;
    EXPECT_EQ(settings.m_BounceScale, 1.0f);
    EXPECT_EQ(settings.m_IndirectOutputScale, 1.0f);
    EXPECT_EQ(settings.m_AlbedoBoost, 1.0f);
    EXPECT_EQ(settings.m_TemporalCoherenceThreshold, 1.0f);
    EXPECT_EQ(settings.m_EnvironmentLightingMode, 0u);
    EXPECT_TRUE(settings.m_EnableBakedLightmaps);
    EXPECT_TRUE(settings.m_EnableRealtimeLightmaps);

    settings.m_IndirectOutputScale = 2.5f;
    settings.m_EnvironmentLightingMode = 1;
    settings.m_EnableRealtimeLightmaps = false;
    const dynamic_array<uint8_t> bytes = WriteFields(settings);
    // Four floats, the mode and two flags aligned to 4.
    EXPECT_EQ(bytes.size(), 4u * 4 + 4 + 4);
    GISettings read;
    ReadFields(read, bytes);
    EXPECT_EQ(read.m_IndirectOutputScale, 2.5f);
    EXPECT_EQ(read.m_EnvironmentLightingMode, 1u);
    EXPECT_TRUE(read.m_EnableBakedLightmaps);
    EXPECT_FALSE(read.m_EnableRealtimeLightmaps);
}

// Every cross-reference of a mapping must lie in its tables; Clear empties all of them.
TEST(EnlightenSceneMapping, ConsistencyOfCrossReferences)
{
    using Damage = void (*)(EnlightenSceneMapping&);
    struct Case
    {
        const char* what;
        Damage damage;
        bool consistent;
    };
    const Case cases[] = {
        {"as built", [](EnlightenSceneMapping&) {}, true},
        {"terrain of 2 x 1 chunks", [](EnlightenSceneMapping& m) { m.GetTerrainChunks().push_back({0, 2, 1}); }, true},
        {"renderer run past the end", [](EnlightenSceneMapping& m) { m.GetSystems()[1].rendererSize = 5; }, false},
        {"renderer run naming another system", [](EnlightenSceneMapping& m) { m.GetSystems()[1].rendererIndex = 0; }, false},
        {"renderer of a missing system", [](EnlightenSceneMapping& m) { m.GetRenderers()[0].systemId = 7; }, false},
        {"negative atlas", [](EnlightenSceneMapping& m) { m.GetSystems()[0].atlasIndex = -1; }, false},
        {"atlas past the end", [](EnlightenSceneMapping& m) { m.GetSystems()[0].atlasIndex = 2; }, false},
        {"atlas of a missing system", [](EnlightenSceneMapping& m) { m.GetSystemAtlases()[1].firstSystemId = 2; }, false},
        {"terrain grid past the systems", [](EnlightenSceneMapping& m) { m.GetTerrainChunks().push_back({1, 2, 1}); }, false},
        {"terrain without chunks", [](EnlightenSceneMapping& m) { m.GetTerrainChunks().push_back({0, 0, 1}); }, false},
        {"terrain grid overflowing", [](EnlightenSceneMapping& m) { m.GetTerrainChunks().push_back({0, 0x7FFFFFFF, 0x7FFFFFFF}); }, false},
    };
    for (const Case& c : cases)
    {
        EnlightenSceneMapping mapping = GIMappingScene({2, 1}, 10, 1);
        c.damage(mapping);
        EXPECT_EQ(mapping.IsConsistent(), c.consistent) << c.what;
    }
    EnlightenSceneMapping mapping = GIMappingScene({2, 1}, 10, 1);
    mapping.ResetSceneRanges(4);
    mapping.Clear();
    EXPECT_TRUE(mapping.GetRenderers().empty() && mapping.GetSystems().empty() && mapping.GetSystemAtlases().empty());
    EXPECT_TRUE(mapping.GetSceneRanges().empty());
    EXPECT_EQ(mapping.FindRendererInformation(10), nullptr);
    EXPECT_TRUE(mapping.IsConsistent());
}
