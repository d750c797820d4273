#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
std::vector<std::string> KeysOf(AssetBundle::Range range)
{
    std::vector<std::string> keys;
    for (auto it = range.first; it != range.second; ++it)
        keys.push_back(it->first + "#" + std::to_string(it->second.asset.GetInstanceID()));
    return keys;
}

// The first stored layout: paths straight to references.
struct AssetBundleVersion1
{
    DECLARE_SERIALIZE(AssetBundle)
    std::string name = "old";
    std::multimap<std::string, PPtr<Object>> container;
    PPtr<Object> mainAsset;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
    }
};

// Version 2 stored a compatibility word too; such bundles never pass the runtime check.
struct AssetBundleVersion2
{
    DECLARE_SERIALIZE(AssetBundle)
    std::string name = "two";
    std::vector<PPtr<Object>> preload;
    uint32_t compatibility = 7;
    std::string bundleName = "two-bundle";
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(preload, "m_PreloadTable");
        transfer.Transfer(compatibility, "m_RuntimeCompatibility");
        transfer.Transfer(bundleName, "m_AssetBundleName");
    }
};
} // namespace

TEST(AssetBundle, NewBundleIsHiddenAndCompatible)
{
    BundleHolder bundle;
    EXPECT_EQ(bundle->GetHideFlags(), 61);
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
    EXPECT_EQ(bundle->GetClassID(), 142);
    EXPECT_TRUE(bundle->ClassQueryFlag());
}

TEST(AssetBundle, LookupByPathAndFileName)
{
    BundleHolder bundle;
    AddEntry(*bundle, "assets/ui/hero.png", 1);
    AddEntry(*bundle, "assets/b/icon.png", 2);
    AddEntry(*bundle, "assets/a/icon.png", 3);
    AddEntry(*bundle, "assets/data/table.bytes", 4);
    AddEntry(*bundle, "assets/data/table", 5);
    AddEntry(*bundle, "assets/old.maps/readme", 6);
    AddEntry(*bundle, "assets/twice.txt", 7);
    AddEntry(*bundle, "assets/twice.txt", 8);

    struct Case
    {
        const char* name;
        std::vector<std::string> keys;
    } cases[] = {
        {"Assets/UI/Hero.png", {"assets/ui/hero.png#1"}},
        {"assets\\ui\\hero.png", {"assets/ui/hero.png#1"}},
        {"Hero", {"assets/ui/hero.png#1"}},
        {"HERO.PNG", {"assets/ui/hero.png#1"}},
        {"ui/hero", {}},
        {"hero.jpg", {}},
        {"icon", {"assets/a/icon.png#3"}},
        {"icon.png", {"assets/a/icon.png#3"}},
        // "assets/data/table" sorts before "assets/data/table.bytes".
        {"table", {"assets/data/table#5"}},
        {"table.bytes", {"assets/data/table.bytes#4"}},
        {"readme", {"assets/old.maps/readme#6"}},
        {"old", {}},
        {"twice.txt", {"assets/twice.txt#7", "assets/twice.txt#8"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeysOf(bundle->GetPathRange(c.name)), c.keys) << c.name;

    BundleHolder empty;
    EXPECT_TRUE(KeysOf(empty->GetPathRange("anything")).empty());
    EXPECT_EQ(KeysOf(bundle->GetAll()).size(), 8u);
}

TEST(AssetBundle, PreloadSlicesOfEveryMatchingEntryAndDamagedSlicesStayInTheTable)
{
    BundleHolder bundle;
    for (int id : {10, 11, 12, 13, 14})
        bundle->m_PreloadTable.push_back(PPtr<Object>(id));
    AddEntry(*bundle, "assets/a.png", 10, 0, 2);
    AddEntry(*bundle, "assets/b.png", 10, 3, 2); // the same asset under a second path
    AddEntry(*bundle, "assets/c.png", 12, 4, 1000);
    AddEntry(*bundle, "assets/d.png", 13, -3, 4);
    AddEntry(*bundle, "assets/e.png", 14, 2147483647, 2147483647);

    dynamic_array<int> list;
    EXPECT_TRUE(bundle->AppendPreloadForAsset(10, list));
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{10, 11, 13, 14}));
    list.clear();
    EXPECT_TRUE(bundle->AppendPreloadForAsset(12, list));
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{14}));
    list.clear();
    EXPECT_TRUE(bundle->AppendPreloadForAsset(13, list));
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{10}));
    list.clear();
    EXPECT_TRUE(bundle->AppendPreloadForAsset(14, list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(bundle->AppendPreloadForAsset(99, list));
}

TEST(AssetBundle, SceneNamesOnlyForStreamedSceneBundles)
{
    BundleHolder bundle;
    AddEntry(*bundle, "assets/maps/town.dat", 1);
    AddEntry(*bundle, "assets/maps/castle.zorvo", 2);
    std::vector<std::string> names;
    bundle->GetSceneNames(names);
    EXPECT_TRUE(names.empty());
    bundle->m_IsStreamedSceneAssetBundle = true;
    bundle->GetSceneNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"castle", "town"}));
}

TEST(AssetBundle, WrittenLayout)
{
    IdentityReferences references;
    BundleHolder bundle;
    bundle->SetName("b");
    bundle->m_PreloadTable.push_back(PPtr<Object>(9));
    AddEntry(*bundle, "ab", 9, 0, 1);
    bundle->m_MainAsset.asset = PPtr<Object>(9);
    bundle->m_RuntimeCompatibility = 1;
    bundle->SetAssetBundleName("xyz");
    bundle->SetDependencyNames({"d"});
    bundle->m_IsStreamedSceneAssetBundle = true;

    dynamic_array<uint8_t> bytes = WriteFields(*bundle, kReadWriteFromSerializedFile);
    std::vector<uint8_t> expected;
    auto i32 = [&](int32_t v) { for (int k = 0; k < 4; ++k) expected.push_back(uint8_t(uint32_t(v) >> (8 * k))); };
    auto i64 = [&](int64_t v) { for (int k = 0; k < 8; ++k) expected.push_back(uint8_t(uint64_t(v) >> (8 * k))); };
    auto str = [&](const char* s) {
        i32(int32_t(std::strlen(s)));
        for (const char* c = s; *c; ++c)
            expected.push_back(uint8_t(*c));
        while (expected.size() % 4 != 0)
            expected.push_back(0);
    };
    str("b");
    i32(1); i32(0); i64(9);                 // preload table
    i32(1); str("ab"); i32(0); i32(1); i32(0); i64(9); // container
    i32(0); i32(0); i32(0); i64(9);         // main asset
    i32(1);                                 // compatibility
    str("xyz");
    i32(1); str("d");                       // dependencies
    expected.push_back(1); expected.push_back(0); expected.push_back(0); expected.push_back(0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);

    BundleHolder read;
    ReadFields(*read, bytes, kReadWriteFromSerializedFile);
    EXPECT_STREQ(read->GetName(), "b");
    EXPECT_EQ(KeysOf(read->GetAll()), (std::vector<std::string>{"ab#9"}));
    EXPECT_EQ(read->m_MainAsset.asset.GetInstanceID(), 9);
    EXPECT_STREQ(read->GetAssetBundleName(), "xyz");
    EXPECT_EQ(read->GetDependencyNames(), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(read->m_IsStreamedSceneAssetBundle);

    // A stored flag byte other than 0 or 1 reads as true and is written back as 1.
    bytes[bytes.size() - 4] = 5;
    BundleHolder odd;
    ReadFields(*odd, bytes, kReadWriteFromSerializedFile);
    std::vector<std::string> scenes;
    odd->GetSceneNames(scenes);
    EXPECT_EQ(scenes, (std::vector<std::string>{"ab"}));
    dynamic_array<uint8_t> again = WriteFields(*odd, kReadWriteFromSerializedFile);
    EXPECT_EQ(again[again.size() - 4], 1);
}

TEST(AssetBundle, RoundTripKeepsRepeatedPathsInOrder)
{
    IdentityReferences references;
    BundleHolder bundle;
    AddEntry(*bundle, "assets/z.png", 3);
    AddEntry(*bundle, "assets/a.png", 1);
    AddEntry(*bundle, "assets/a.png", 2);
    dynamic_array<uint8_t> bytes = WriteFields(*bundle);
    BundleHolder read;
    AddEntry(*read, "assets/stale.png", 5);
    read->SetDependencyNames({"stale"});
    ReadFields(*read, bytes);
    EXPECT_EQ(KeysOf(read->GetAll()), (std::vector<std::string>{"assets/a.png#1", "assets/a.png#2", "assets/z.png#3"}));
    EXPECT_TRUE(read->GetDependencyNames().empty());

    // The other byte order reads the same layout reversed.
    dynamic_array<uint8_t> swapped = bytes;
    BundleHolder garbage;
    LogCapture log; // reversed counts run past the data: the reader reports it and stops
    ReadFields<SwappedReadTransfer>(*garbage, swapped);
}

TEST(AssetBundle, TolerantReadOfOlderVersions)
{
    IdentityReferences references;
    AssetBundleVersion1 v1;
    v1.container.insert({"assets/a.png", PPtr<Object>(4)});
    v1.container.insert({"assets/a.png", PPtr<Object>(5)});
    v1.mainAsset = PPtr<Object>(4);
    BundleHolder bundle;
    ReadFieldsTolerant(*bundle, StoreFields(v1));
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
    EXPECT_EQ(KeysOf(bundle->GetAll()), (std::vector<std::string>{"assets/a.png#4", "assets/a.png#5"}));
    for (auto& entry : bundle->m_Container)
    {
        EXPECT_EQ(entry.second.preloadIndex, 0);
        EXPECT_EQ(entry.second.preloadSize, 0);
    }
    EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), 4);

    AssetBundleVersion2 v2;
    v2.preload.push_back(PPtr<Object>(8));
    BundleHolder two;
    ReadFieldsTolerant(*two, StoreFields(v2));
    EXPECT_EQ(two->m_RuntimeCompatibility, 0u);
    EXPECT_EQ(two->m_PreloadTable.size(), 1u);
    EXPECT_STREQ(two->GetAssetBundleName(), "two-bundle");

    // The current version read tolerantly keeps its compatibility word.
    BundleHolder current;
    current->m_RuntimeCompatibility = 5;
    current->SetAssetBundleName("now");
    BundleHolder read;
    StoredFields stored;
    GenerateTypeTree(*current, stored.tree, 0);
    EXPECT_EQ(stored.tree.Root().GetNode().m_Version, 3);
    dynamic_array<uint8_t> bytes = WriteFields(*current);
    stored.bytes.assign(bytes.begin(), bytes.end());
    ReadFieldsTolerant(*read, stored);
    EXPECT_EQ(read->m_RuntimeCompatibility, 5u);
    EXPECT_STREQ(read->GetAssetBundleName(), "now");
}
