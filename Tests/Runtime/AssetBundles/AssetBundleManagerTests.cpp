#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Tests/Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A dependency bundle whose asset's slice is the given IDs.
void MakeDependency(AssetBundle& bundle, const char* name, int asset, const std::vector<int>& slice,
                    const std::vector<std::string>& dependencies = {})
{
    bundle.SetAssetBundleName(name);
    int first = int(bundle.m_PreloadTable.size());
    for (int id : slice)
        bundle.m_PreloadTable.push_back(PPtr<Object>(id));
    AddEntry(bundle, (std::string("assets/") + std::to_string(asset)).c_str(), asset, first, int(slice.size()));
    bundle.SetDependencyNames(dependencies);
}

std::vector<int> Collect(const std::vector<std::string>& dependencies, std::vector<int> ids)
{
    dynamic_array<int> list;
    for (int id : ids)
        list.push_back(id);
    GetAssetBundleManager().CollectPreloadData(dependencies, list);
    return std::vector<int>(list.begin(), list.end());
}

class AssetBundleManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { GetAssetBundleManager().ResetForTests(); }
    void TearDown() override { GetAssetBundleManager().ResetForTests(); }
};
} // namespace

TEST_F(AssetBundleManagerTest, LaterBundleOfTheSameNameWinsAndUnregisteringEitherRemovesTheName)
{
    BundleHolder first, second, unnamed;
    first->SetAssetBundleName("ui");
    second->SetAssetBundleName("ui");
    AssetBundleManager& manager = GetAssetBundleManager();
    manager.RegisterAssetBundle(*first);
    manager.RegisterAssetBundle(*second);
    manager.RegisterAssetBundle(*unnamed);
    EXPECT_EQ(manager.FindBundleByName("ui"), second.bundle);
    EXPECT_EQ(manager.GetBundleCount(), 1u);
    EXPECT_EQ(manager.FindBundleByName(""), nullptr);
    manager.UnregisterAssetBundle(*first);
    EXPECT_EQ(manager.FindBundleByName("ui"), nullptr);
}

TEST_F(AssetBundleManagerTest, NamesStaySortedForBisection)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    BundleHolder bundles[4];
    const char* names[] = {"m", "b", "z", "a"};
    for (int i = 0; i < 4; ++i)
    {
        bundles[i]->SetAssetBundleName(names[i]);
        manager.RegisterAssetBundle(*bundles[i]);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(manager.FindBundleByName(names[i]), bundles[i].bundle) << names[i];
    EXPECT_EQ(manager.FindBundleByName("c"), nullptr);
}

TEST_F(AssetBundleManagerTest, DuplicateSceneWarnsOnceAndKeepsTheFirst)
{
    BundleHolder first, second;
    first->m_IsStreamedSceneAssetBundle = true;
    second->m_IsStreamedSceneAssetBundle = true;
    AddEntry(*first, "a/home.x", 1);
    AddEntry(*second, "b/other/home.y", 2);
    AddEntry(*second, "b/field.y", 3);
    AssetBundleManager& manager = GetAssetBundleManager();
    LogCapture log;
    manager.RegisterAssetBundle(*first);
    manager.RegisterAssetBundle(*second);
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Level 'home' is already registered with another AssetBundle");
    EXPECT_EQ(log.Entries()[0].mode, 0x200);
    EXPECT_EQ(manager.FindBundleForScene("home"), first.bundle);
    EXPECT_EQ(manager.FindBundleForScene("field"), second.bundle);
    manager.UnregisterAssetBundle(*second);
    EXPECT_EQ(manager.FindBundleForScene("home"), first.bundle);
    EXPECT_EQ(manager.FindBundleForScene("field"), nullptr);
}

TEST_F(AssetBundleManagerTest, CollectPreloadDataFollowsDependencies)
{
    // IDs with no file sort by instance ID alone.
    const int A = 100, B = 101, X = 102, Y = 103, Z = 104;
    BundleHolder d, e;
    MakeDependency(*d, "d", A, {A, X, Y}, {"e"});
    MakeDependency(*e, "e", X, {X, Z}, {"d"}); // a cycle back to d
    AssetBundleManager& manager = GetAssetBundleManager();
    manager.RegisterAssetBundle(*d);
    manager.RegisterAssetBundle(*e);

    EXPECT_EQ(Collect({"missing", "d"}, {B, A, B}), (std::vector<int>{A, B, X, Y, Z}));
    // Without dependencies repetitions stay.
    EXPECT_EQ(Collect({}, {B, A, B}), (std::vector<int>{B, A, B}));
    EXPECT_TRUE(Collect({"d"}, {}).empty());
    // Only the first dependency bundle that lists the asset expands it.
    BundleHolder other;
    MakeDependency(*other, "other", A, {A, 999});
    manager.RegisterAssetBundle(*other);
    EXPECT_EQ(Collect({"other", "d"}, {A}), (std::vector<int>{A, 999}));
}

TEST(AssetBundleNames, ArchivePrefixesAndSerializedFileNames)
{
    struct Case
    {
        const char* name;
        const char* prefix;
    } cases[] = {
        {"CAB-9f2c", "archive:/CAB-9f2c/"},
        {"CustomAssetBundle-1", "archive:/CustomAssetBundle-1/"},
        {"BuildPlayer-Town.sharedAssets", "archive:/BuildPlayer-Town/"},
        {"level0", "archive:/"},
        {"cab-1234", "archive:/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAssetBundleArchivePrefix(c.name), c.prefix) << c.name;
    EXPECT_TRUE(IsSerializedFileName("archive:/CAB-9f2c/CAB-9f2c"));
    EXPECT_TRUE(IsSerializedFileName("archive:/BuildPlayer-level0.sharedAssets"));
    EXPECT_TRUE(IsSerializedFileName("archive:/x/level.assets"));
    EXPECT_FALSE(IsSerializedFileName("archive:/CAB-9f2c/CAB-9f2c.res"));
    EXPECT_TRUE(IsSerializedFileName("archive:/a.b/file"));
}
