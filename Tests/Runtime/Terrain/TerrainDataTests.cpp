// The terrain data asset: its stored form (type tree, defaults, padding, both byte orders, older
// layouts), its user list with the change broadcast, and the repairs of its consistency check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"
#include "Tests/Support/Serialization/ByteOrderRoundTrip.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/Serialization/OldLayout.h"

namespace TerrainDataTesting
{
TerrainData* MakeTerrainData()
{
    StartTerrainTestEngine();
    TerrainData* data = static_cast<TerrainData*>(ProduceObject(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
    data->ResetToDefaults();
    return data;
}

// One line per node below the root: depth, name, type, a version above 1, the aligned mark and the
// vector-node flag; a vector's "Array" and "size" nodes are folded into it, its element follows as
// "data". References, vectors of floats and strings are not opened.
void DumpTypeTree(TypeTreeIterator node, int depth, std::string& out)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
    {
        if (child.IsArray())
        {
            DumpTypeTree(child, depth, out); // "size", then the "data" element
            continue;
        }
        if (std::strcmp(child.Name(), "size") == 0 && child.Parent().IsArray())
            continue;
        out += std::string(size_t(depth) * 2, ' ') + child.Name() + " " + child.Type();
        if (child.GetNode().m_Version > 1)
            out += " v" + std::to_string(child.GetNode().m_Version);
        if (child.MetaFlags() & 0x4000)
            out += " aligned";
        if (child.MetaFlags() & 0x200000)
            out += " vec";
        out += "\n";
        const bool opaque = std::strncmp(child.Type(), "PPtr<", 5) == 0 || std::strncmp(child.Type(), "Vector", 6) == 0 ||
                            std::strcmp(child.Type(), "string") == 0;
        if (!opaque)
            DumpTypeTree(child, depth + 1, out);
    }
}

// Bytes as the writer lays them out (little-endian), for the expected empty asset.
struct ByteList
{
    std::vector<uint8_t> bytes;
    template<class T>
    ByteList& Add(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    ByteList& Pad()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
};

using TestLayouts::OldLayout;

// The first layout of a detail layer: no mesh switch, its object decided.
struct OldDetailPrototype
{
    int prototypeID = 0;
    DECLARE_SERIALIZE_NO_PPTR(DetailPrototype)
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(1);
        PPtr<Zorvo::GameObject> prototype(prototypeID);
        PPtr<Texture2D> texture;
        float minWidth = 3, maxWidth = 4, minHeight = 1, maxHeight = 2, noise = 10, bend = 1, lightmap = 1;
        ColorRGBAf healthy(0, 1, 0, 1), dry(1, 1, 0, 1);
        int renderMode = 2;
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(texture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noise, "noiseSpread");
        transfer.Transfer(bend, "bendFactor");
        TransferColorRGBAf(transfer, healthy, "healthyColor");
        TransferColorRGBAf(transfer, dry, "dryColor");
        transfer.Transfer(lightmap, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
    }
};

void FillSample(TerrainData& data, int prefabID)
{
    SplatDatabase& splats = data.GetSplatDatabase();
    SplatPrototype splat;
    splat.tileSize = Vector2f(4, 6);
    splat.smoothness = 0.25f;
    splat.specularMetallic = Vector4f(0.1f, 0.2f, 0.3f, 0.4f);
    splats.m_Splats.push_back(splat);
    splats.m_AlphamapResolution = 64;
    splats.m_ColorSpace = 1;
    splats.m_MaterialRequiresSmoothness = false;

    DetailDatabase& details = data.GetDetailDatabase();
    details.m_PatchCount = 1;
    details.m_PatchSamples = 2;
    DetailPatch patch;
    patch.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    patch.layerIndices.push_back(0);
    for (uint8_t k = 0; k < 5; ++k) // five bytes: three of padding follow
        patch.numberOfObjects.push_back(uint8_t(k + 1));
    details.m_Patches.push_back(patch);
    DetailPrototype grass;
    grass.minHeight = 0.5f;
    grass.renderMode = 1;
    grass.usePrototypeMesh = 1;
    grass.prototype.SetInstanceID(prefabID);
    details.m_DetailPrototypes.push_back(grass);
    details.m_RandomRotations.push_back(Vector3f(0.5f, 0.25f, 1));
    details.m_WavingGrassSpeed = 0.75f;

    TreeDatabase& trees = data.GetTreeDatabase();
    TreePrototype kind;
    kind.prefab.SetInstanceID(prefabID);
    kind.bendFactor = 0.5f;
    trees.GetTreePrototypes().push_back(kind);
    TreeInstance tree;
    tree.position = Vector3f(0.25f, 0.5f, 0.75f);
    tree.widthScale = 1.5f;
    tree.heightScale = 2;
    tree.rotation = 1;
    tree.color = ColorRGBA32(10, 20, 30, 40);
    tree.lightmapColor = ColorRGBA32(200, 150, 100, 255);
    trees.GetInstances().push_back(tree);

    // 17 x 17 samples: an odd count, two bytes of padding follow.
    FillHeightmap(data.GetHeightmap(), 0, Vector3f(2, 30, 2), [](int x, int y) { return int16_t(x * 300 - y * 7); });
}
} // namespace TerrainDataTesting

using namespace TerrainDataTesting;

TEST(TerrainDataFormat, TypeTreePinsTheFieldList)
{
    TerrainData* data = MakeTerrainData();
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    data->VirtualTransferTypeTree(build);
    EXPECT_STREQ(tree.Root().Type(), "TerrainData");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 1);
    std::string dump;
    DumpTypeTree(tree.Root(), 0, dump);
    EXPECT_EQ(dump, "m_Name string\n"
                    "m_SplatDatabase SplatDatabase\n"
                    "  m_Splats vector\n"
                    "    data SplatPrototype\n"
                    "      texture PPtr<Texture2D>\n"
                    "      normalMap PPtr<Texture2D>\n"
                    "      tileSize Vector2f vec\n"
                    "      tileOffset Vector2f vec\n"
                    "      specularMetallic Vector4f vec\n"
                    "      smoothness float\n"
                    "  m_AlphaTextures vector\n"
                    "    data PPtr<Texture2D>\n"
                    "  m_AlphamapResolution int\n"
                    "  m_BaseMapResolution int\n"
                    "  m_ColorSpace int\n"
                    "  m_MaterialRequiresMetallic bool\n"
                    "  m_MaterialRequiresSmoothness bool aligned\n"
                    "m_DetailDatabase DetailDatabase v2\n"
                    "  m_Patches vector\n"
                    "    data DetailPatch\n"
                    "      bounds AABB\n"
                    "        m_Center Vector3f\n"
                    "        m_Extent Vector3f\n"
                    "      layerIndices vector aligned\n"
                    "        data UInt8\n"
                    "      numberOfObjects vector aligned\n"
                    "        data UInt8\n"
                    "  m_DetailPrototypes vector\n"
                    "    data DetailPrototype v2\n"
                    "      prototype PPtr<GameObject>\n"
                    "      prototypeTexture PPtr<Texture2D>\n"
                    "      minWidth float\n"
                    "      maxWidth float\n"
                    "      minHeight float\n"
                    "      maxHeight float\n"
                    "      noiseSpread float\n"
                    "      bendFactor float\n"
                    "      healthyColor ColorRGBA vec\n"
                    "        r float\n"
                    "        g float\n"
                    "        b float\n"
                    "        a float\n"
                    "      dryColor ColorRGBA vec\n"
                    "        r float\n"
                    "        g float\n"
                    "        b float\n"
                    "        a float\n"
                    "      lightmapFactor float\n"
                    "      renderMode int\n"
                    "      usePrototypeMesh int\n"
                    "  m_PatchCount int\n"
                    "  m_PatchSamples int\n"
                    "  m_RandomRotations vector\n"
                    "    data Vector3f\n"
                    "  WavingGrassTint ColorRGBA vec\n"
                    "    r float\n"
                    "    g float\n"
                    "    b float\n"
                    "    a float\n"
                    "  m_WavingGrassStrength float\n"
                    "  m_WavingGrassAmount float\n"
                    "  m_WavingGrassSpeed float\n"
                    "  m_TreeInstances vector\n"
                    "    data TreeInstance\n"
                    "      position Vector3f vec\n"
                    "      widthScale float\n"
                    "      heightScale float\n"
                    "      rotation float\n"
                    "      color ColorRGBA v2\n"
                    "        rgba unsigned int\n"
                    "      lightmapColor ColorRGBA v2\n"
                    "        rgba unsigned int\n"
                    "      index int\n"
                    "  m_TreePrototypes vector\n"
                    "    data TreePrototype\n"
                    "      prefab PPtr<GameObject>\n"
                    "      bendFactor float\n"
                    "  m_PreloadTextureAtlasData vector\n"
                    "    data PPtr<Texture2D>\n"
                    "m_Heightmap Heightmap\n"
                    "  m_Heights vector aligned\n"
                    "    data SInt16\n"
                    "  m_PrecomputedError vector\n"
                    "    data float\n"
                    "  m_MinMaxPatchHeights vector\n"
                    "    data float\n"
                    "  m_Width int\n"
                    "  m_Height int\n"
                    "  m_Thickness float\n"
                    "  m_Levels int\n"
                    "  m_Scale Vector3f vec\n");
    for (const char* path : {"m_SplatDatabase", "m_DetailDatabase", "m_Heightmap"})
        EXPECT_EQ(FindTypeTreeChildByPath(tree.Root(), path).MetaFlags() & 1, 1u) << path;
    DestroyObjectChecked(data);
}

TEST(TerrainDataFormat, EmptyAssetWritesCountsAndDefaults)
{
    TerrainData* data = MakeTerrainData();
    const dynamic_array<uint8_t> bytes = WriteFields(*data);
    ByteList expected;
    expected.Add(int32_t(0));                                                   // name
    expected.Add(int32_t(0)).Add(int32_t(0)).Add(int32_t(512)).Add(int32_t(512)) // splats, alpha textures, resolutions
        .Add(int32_t(-1)).Add(uint8_t(1)).Add(uint8_t(1)).Pad();                  // colour space, the two bools, 2 bytes
    expected.Add(int32_t(0)).Add(int32_t(0)).Add(int32_t(0)).Add(int32_t(8)).Add(int32_t(0)); // patches .. rotations
    expected.Add(0.7f).Add(0.6f).Add(0.5f).Add(0.0f).Add(0.5f).Add(0.5f).Add(0.5f);          // waving grass
    expected.Add(int32_t(0)).Add(int32_t(0)).Add(int32_t(0));                                 // trees, kinds, atlas
    expected.Add(int32_t(0)).Add(int32_t(0)).Add(int32_t(0)).Add(int32_t(0)).Add(int32_t(0)) // heightmap
        .Add(1.0f).Add(int32_t(0)).Add(1.0f).Add(1.0f).Add(1.0f);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected.bytes);
    DestroyObjectChecked(data);
}

TEST(TerrainDataFormat, BothByteOrdersRoundTrip)
{
    Zorvo::GameObject& prefab = MakePhysicsObject("TreePrefab", {ClassID_Transform});
    TerrainData* source = MakeTerrainData();
    FillSample(*source, prefab.GetInstanceID());
    const dynamic_array<uint8_t> bytes = WriteFields(*source);
    // The five object counts and the 289 heights are followed by padding.
    EXPECT_EQ(bytes.size() % 4, 0u);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    source->VirtualTransferTypeTree(build);
    for (int swapped = 0; swapped < 2; ++swapped)
    {
        TerrainData* target = MakeTerrainData();
        if (swapped)
        {
            dynamic_array<uint8_t> other(bytes);
            ASSERT_EQ(TestLayouts::SwapStored(tree.Root(), other.data(), 0, "rgba"), other.size());
            // The colour words keep their stored byte order: r, g, b, a.
            const uint8_t rgba[4] = {10, 20, 30, 40};
            const auto at = std::search(other.begin(), other.end(), std::begin(rgba), std::end(rgba));
            EXPECT_NE(at, other.end());
            ReadFields<SwappedReadTransfer>(*target, other, kSwapEndianess);
        }
        else
            ReadFields<ReadTransfer>(*target, bytes);
        const dynamic_array<uint8_t> again = WriteFields(*target);
        EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(bytes.begin(), bytes.end())) << swapped;
        const TreeInstance& tree0 = target->GetTreeDatabase().GetInstances()[0];
        EXPECT_EQ(tree0.color, ColorRGBA32(10, 20, 30, 40)) << swapped;
        EXPECT_EQ(tree0.lightmapColor, ColorRGBA32(200, 150, 100, 255)) << swapped;
        EXPECT_EQ(target->GetTreeDatabase().GetTreePrototypes()[0].prefab.GetInstanceID(), prefab.GetInstanceID());
        EXPECT_EQ(target->GetHeightmap().GetRawHeights()[17 * 3 + 2], int16_t(3 * 300 - 2 * 7)) << swapped;
        EXPECT_EQ(target->GetDetailDatabase().m_Patches[0].numberOfObjects.size(), 5u);
        DestroyObjectChecked(target);
    }
    DestroyObjectChecked(source);
    DestroyPhysicsObject(prefab);
}

TEST(TerrainDataFormat, FirstLayoutsOfDetailsAndTreesConvertOnLoad)
{
    Zorvo::GameObject& prefab = MakePhysicsObject("GrassMesh", {ClassID_Transform});
    const int prefabID = prefab.GetInstanceID();
    std::vector<OldDetailPrototype> prototypes = {{prefabID}, {0}, {987654}};
    for (int databaseVersion : {1, 2})
    {
        auto fields = [&](auto& transfer) {
            dynamic_array<DetailPatch> patches(kMemTempAlloc);
            int patchCount = 0, patchSamples = 8;
            dynamic_array<Vector3f> rotations(kMemTempAlloc);
            ColorRGBAf tint(0.7f, 0.6f, 0.5f, 0);
            float strength = 0.5f;
            dynamic_array<TreeInstance> trees(kMemTempAlloc);
            dynamic_array<TreePrototype> kinds(kMemTempAlloc);
            dynamic_array<PPtr<Texture2D>> atlas(kMemTempAlloc);
            transfer.Transfer(patches, "m_Patches");
            transfer.Transfer(prototypes, "m_DetailPrototypes");
            transfer.Transfer(patchCount, "m_PatchCount");
            transfer.Transfer(patchSamples, "m_PatchSamples");
            transfer.Transfer(rotations, "m_RandomRotations");
            TransferColorRGBAf(transfer, tint, "WavingGrassTint");
            transfer.Transfer(strength, "m_WavingGrassStrength");
            transfer.Transfer(strength, "m_WavingGrassAmount");
            transfer.Transfer(strength, "m_WavingGrassSpeed");
            transfer.Transfer(trees, "m_TreeInstances");
            transfer.Transfer(kinds, "m_TreePrototypes");
            transfer.Transfer(atlas, "m_PreloadTextureAtlasData");
        };
        OldLayout<decltype(fields)> database{"DetailDatabase", databaseVersion, fields};
        TerrainData* empty = MakeTerrainData();
        auto asset = [&](auto& transfer) {
            std::string name = "Old";
            transfer.Transfer(name, "m_Name");
            transfer.Transfer(empty->GetSplatDatabase(), "m_SplatDatabase", kHideInEditorMask);
            transfer.TransferWithTypeString(database, "m_DetailDatabase", "DetailDatabase", kHideInEditorMask);
            transfer.Transfer(empty->GetHeightmap(), "m_Heightmap", kHideInEditorMask);
        };
        OldLayout<decltype(asset)> layout{"TerrainData", 1, asset};
        const StoredFields stored = StoreFields(layout);
        DestroyObjectChecked(empty);
        TerrainData* data = MakeTerrainData();
        ReadFieldsTolerant(*data, stored);
        EXPECT_STREQ(data->GetName(), "Old");
        const dynamic_array<DetailPrototype>& read = data->GetDetailDatabase().m_DetailPrototypes;
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(read[0].usePrototypeMesh, 1);
        EXPECT_EQ(read[1].usePrototypeMesh, 0);
        EXPECT_EQ(read[2].usePrototypeMesh, 0); // an object that cannot be found
        EXPECT_EQ(read[0].minWidth, 3.0f);
        EXPECT_EQ(data->GetTreeDatabase().GetIgnorePrefabScale(), databaseVersion == 1) << databaseVersion;
        DestroyObjectChecked(data);
    }
    DestroyPhysicsObject(prefab);
}

TEST(TerrainData, UserListStaysSortedWithoutDuplicates)
{
    TerrainData* data = MakeTerrainData();
    Zorvo::GameObject& a = MakePhysicsObject("A", {ClassID_Transform});
    Zorvo::GameObject& b = MakePhysicsObject("B", {ClassID_Transform});
    Zorvo::GameObject& c = MakePhysicsObject("C", {ClassID_Transform});
    EXPECT_TRUE(data->InsertUser(&b));
    EXPECT_TRUE(data->InsertUser(&c));
    EXPECT_TRUE(data->InsertUser(&a));
    EXPECT_FALSE(data->InsertUser(&b));
    EXPECT_TRUE(data->InsertUser(nullptr));
    std::vector<int> ids = {0, a.GetInstanceID(), b.GetInstanceID(), c.GetInstanceID()};
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::vector<int>(data->GetUsers().begin(), data->GetUsers().end()), ids);
    EXPECT_TRUE(data->ContainsUser(nullptr));
    EXPECT_TRUE(data->EraseUser(nullptr));
    EXPECT_FALSE(data->EraseUser(nullptr));
    EXPECT_FALSE(data->ContainsUser(nullptr));
    EXPECT_TRUE(data->ContainsUser(&c));
    EXPECT_EQ(data->GetUsers().size(), 3u);
    DestroyObjectChecked(data);
    for (Zorvo::GameObject* go : {&a, &b, &c})
        DestroyPhysicsObject(*go);
}

TEST(TerrainData, BroadcastVisitsUsersInOrderAndSurvivesUsersLeaving)
{
    TerrainData* data = MakeTerrainData();
    std::vector<Zorvo::GameObject*> users;
    for (const char* name : {"First", "Second", "Third"})
    {
        Zorvo::GameObject& go = MakePhysicsObject(name, {ClassID_Transform});
        // Every user leaves the list while it hears the change.
        AddTerrainChangeRecorder(go, data);
        users.push_back(&go);
    }
    Zorvo::GameObject& gone = MakePhysicsObject("Gone", {ClassID_Transform});
    for (Zorvo::GameObject* go : {users[2], users[0], &gone, users[1]})
        data->InsertUser(go);
    const int goneID = gone.GetInstanceID();
    DestroyPhysicsObject(gone); // stays listed, skipped

    TerrainChangeLog().clear();
    data->BroadcastChange(kTerrainChangedHeightmap | kTerrainChangedTreeInstances);
    std::vector<int> ids;
    for (Zorvo::GameObject* go : users)
        ids.push_back(go->GetInstanceID());
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(TerrainChangeLog().size(), 3u);
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(TerrainChangeLog()[k].first, ids[k]);
        EXPECT_EQ(TerrainChangeLog()[k].second, 3);
    }
    EXPECT_EQ(std::vector<int>(data->GetUsers().begin(), data->GetUsers().end()), std::vector<int>{goneID});
    DestroyObjectChecked(data);
    for (Zorvo::GameObject* go : users)
        DestroyPhysicsObject(*go);
}

TEST(TerrainData, LoadingAndDestructionTellTheUsers)
{
    TerrainData* data = MakeTerrainData();
    FillHeightmap(data->GetHeightmap(), 0, Vector3f(1, 10, 1), [](int x, int) { return int16_t(x); });
    Zorvo::GameObject& a = MakePhysicsObject("TerrainA", {ClassID_Transform});
    Zorvo::GameObject& b = MakePhysicsObject("TerrainB", {ClassID_Transform});
    AddTerrainChangeRecorder(a);
    AddTerrainChangeRecorder(b);
    data->InsertUser(&a);
    data->InsertUser(&b);

    TerrainChangeLog().clear();
    data->PostLoad(0);
    // Twice each: once from the tree prototypes' refresh, once at the end of the post-load.
    ASSERT_EQ(TerrainChangeLog().size(), 4u);
    for (const auto& change : TerrainChangeLog())
        EXPECT_EQ(change.second, 8);
    EXPECT_EQ(TerrainChangeLog()[0].first, TerrainChangeLog()[2].first);
    EXPECT_NE(data->GetHeightmap().GetPhysicsHeightfield(), nullptr);

    TerrainChangeLog().clear();
    DestroyObjectChecked(data);
    ASSERT_EQ(TerrainChangeLog().size(), 2u);
    EXPECT_EQ(TerrainChangeLog()[0].second, 256);
    EXPECT_EQ(TerrainChangeLog()[1].second, 256);
    DestroyPhysicsObject(a);
    DestroyPhysicsObject(b);

    // A fresh asset without users tells nobody.
    TerrainData* fresh = MakeTerrainData();
    TerrainChangeLog().clear();
    fresh->PostLoad(0);
    EXPECT_TRUE(TerrainChangeLog().empty());
    DestroyObjectChecked(fresh);
}

TEST(TerrainData, ConsistencyCheckRepairsTreesDetailsAndHeights)
{
    TerrainData* data = MakeTerrainData();
    TreeDatabase& trees = data->GetTreeDatabase();
    trees.GetTreePrototypes().resize_initialized(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Placed
    {
        Vector3f position;
        int index;
    };
    for (const Placed& p : {Placed{Vector3f(-1, 0.5f, 2), 0}, Placed{Vector3f(0.5f, 0.5f, 0.5f), 3}, Placed{Vector3f(0, 0, 0), -1},
                            Placed{Vector3f(nan, 0.25f, 1), 1}, Placed{Vector3f(0.1f, 0.1f, 0.1f), 3}})
    {
        TreeInstance tree;
        tree.position = p.position;
        tree.index = p.index;
        trees.GetInstances().push_back(tree);
    }

    DetailDatabase& details = data->GetDetailDatabase();
    details.m_PatchSamples = 2;
    details.m_DetailPrototypes.resize_initialized(1);
    DetailPatch good, broken;
    good.layerIndices.push_back(5);
    good.layerIndices.push_back(0);
    for (uint8_t k = 0; k < 8; ++k)
        good.numberOfObjects.push_back(k);
    broken.layerIndices.push_back(0);
    broken.numberOfObjects.push_back(1); // one count where four belong
    details.m_Patches.push_back(good);
    details.m_Patches.push_back(broken);
    details.m_Patches.resize_initialized(4); // two empty patches: 2 x 2
    details.m_PatchCount = 2;

    dynamic_array<int16_t> samples(10, int16_t(1), kMemTempAlloc);
    dynamic_array<float> none(kMemTempAlloc);
    data->GetHeightmap().SetData(17, 17, 0, Vector3f(1, 1, 1), samples, none, none);

    LogCapture log;
    data->CheckConsistency();
    ASSERT_EQ(trees.GetInstances().size(), 2u);
    EXPECT_EQ(trees.GetInstances()[0].position, Vector3f(0, 0.5f, 1));
    EXPECT_EQ(trees.GetInstances()[1].position, Vector3f(0, 0.25f, 1));
    EXPECT_EQ(trees.GetInstances()[1].index, 1);
    EXPECT_EQ(details.m_Patches[0].layerIndices.size(), 1u);
    EXPECT_EQ(details.m_Patches[0].layerIndices[0], 0);
    EXPECT_EQ(std::vector<uint8_t>(details.m_Patches[0].numberOfObjects.begin(), details.m_Patches[0].numberOfObjects.end()),
              (std::vector<uint8_t>{4, 5, 6, 7}));
    EXPECT_TRUE(details.m_Patches[1].layerIndices.empty());
    EXPECT_TRUE(details.m_Patches[1].numberOfObjects.empty());
    EXPECT_TRUE(data->GetHeightmap().IsEmpty());
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 5u) << log.ConsoleText();
    EXPECT_NE(messages[0].find("Terrain heightmap is inconsistent"), std::string::npos);
    EXPECT_EQ(messages[1], "Tree removed: invalid prototype -1");
    EXPECT_EQ(messages[2], "Tree removed: invalid prototype 3");
    EXPECT_EQ(messages[3], "Detail patch emptied: its object counts do not match its layers and samples");
    EXPECT_EQ(messages[4], "Detail removed: invalid detail layer 5");
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.instanceID, data->GetInstanceID());

    // A stored patch count that disagrees with the patch list drops the details (the renderers walk
    // the count).
    log.Clear();
    details.m_PatchCount = 1000;
    data->CheckConsistency();
    EXPECT_TRUE(details.m_Patches.empty());
    EXPECT_EQ(details.m_PatchCount, 0);
    EXPECT_TRUE(log.Contains("Detail patches emptied: the patch count does not match the patch list"));
    DestroyObjectChecked(data);
}

TEST(Tree, StoredFormNamesTheWindAssetAndRoundTrips)
{
    StartTerrainTestEngine();
    Tree* tree = static_cast<Tree*>(ProduceObject(ClassID_Tree, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetLastWindTime(), -1.0f);
    EXPECT_EQ(tree->GetLocalWind(), nullptr);
    TypeTree typeTree;
    TypeTreeBuildTransfer build(typeTree, 0);
    tree->VirtualTransferTypeTree(build);
    EXPECT_STREQ(typeTree.Root().Type(), "Tree");
    EXPECT_EQ(typeTree.Root().GetNode().m_Version, 1);
    std::string dump;
    DumpTypeTree(typeTree.Root(), 0, dump);
    EXPECT_EQ(dump, "m_GameObject PPtr<GameObject>\n"
                    "m_SpeedTreeWindAsset PPtr<SpeedTreeWindAsset>\n");

    tree->SetWindAsset(4242);
    const dynamic_array<uint8_t> bytes = WriteFields(*tree);
    Tree* copy = static_cast<Tree*>(ProduceObject(ClassID_Tree, 0, kMemBaseObject, kCreateObjectDefault));
    ReadFields(*copy, bytes);
    EXPECT_EQ(copy->GetWindAssetID(), 4242);
    DestroyObjectChecked(copy);
    DestroyObjectChecked(tree);
}
