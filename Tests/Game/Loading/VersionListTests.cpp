// The patch and full passes over the version lists: which files are fetched (once per file), the
// LZ4 packs extracted into the persistent data folder, the local version file, the full pass on a
// first start, and the failures (missing list, failed or corrupt download, an earlier failure).
#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/Notices.h"
#include "Game/Foundation/Pack.h"
#include "Game/Loading/AssetMgr.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace Game;
using LoadingTest::Http;
using LoadingTest::TheSource;

namespace
{
namespace fs = std::filesystem;

struct Key
{
    std::string key, file;
    int64_t checksum;
};

BundleCatalog List(const std::string& version, const std::vector<Key>& keys)
{
    BundleCatalog c;
    c.version = version;
    for (const Key& k : keys)
        c.Put(k.key, BundleCatalogEntry("", "", k.file, k.checksum, 64));
    return c;
}

// An LZ4 pack holding one file per (name, text).
std::string PackOf(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<PackSource> sources;
    for (const auto& [name, text] : files)
    {
        PackSource s;
        s.name = name;
        s.data.assign(text.begin(), text.end());
        s.Compress();
        sources.push_back(std::move(s));
    }
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(PackCodec::BuildPackBytes(sources, out, &error)) << error;
    return std::string(out.begin(), out.end());
}

class VersionListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = LoadingTest::NewGameFolders("versionlist");
        LoadingTest::InstallAfresh(TheSource());
    }
    void TearDown() override
    {
        BehaviourTest::Frames(2);
        LoadingTest::Uninstall();
        fs::remove_all(root);
    }

    void ServePatchList(const BundleCatalog& list) { TheSource().served[Http("patch/patchlist.txt")] = LoadingTest::Body(BundleCatalog::ToText(list)); }
    void ServeFullList(const BundleCatalog& list) { TheSource().served[Http("full/versions.txt")] = LoadingTest::Body(BundleCatalog::ToText(list)); }
    void ServePack(const std::string& folder, const std::string& file, const std::string& text)
    {
        TheSource().served[Http(folder + "/" + file + ".lz4")] = LoadingTest::Body(PackOf({{file, text}}));
    }
    void StoreLocal(const BundleCatalog& list) { PathUtil::SaveText("versions", BundleCatalog::ToText(list), false); }
    BundleCatalog Local() { return BundleCatalog::Load((root / "persistent" / "versions.txt").string()); }
    std::string Extracted(const std::string& name)
    {
        std::ifstream f(root / "persistent" / "Data" / (name + ".bytes"), std::ios::binary);
        return f ? std::string(std::istreambuf_iterator<char>(f), {}) : std::string("<none>");
    }
    int Requests(const std::string& prefix)
    {
        return static_cast<int>(std::count_if(TheSource().requested.begin(), TheSource().requested.end(),
                                               [&](const std::string& url) { return url.rfind(prefix, 0) == 0; }));
    }
    bool RunPatchPass()
    {
        bool done = false;
        CoroutineMgr::Start(AssetMgr::Current()->CreatePatchPassRoutine(), [&](CoroutineEx&, EndState) { done = true; });
        for (int i = 0; i < 300 && !done; ++i)
            BehaviourTest::Frame();
        return done;
    }
    static int64_t ChecksumOf(const BundleCatalog& c, const std::string& key)
    {
        const BundleCatalogEntry* e = c.Find(key);
        return e ? e->bundleVersion : -1;
    }

    fs::path root;
    RecordingGameUi ui;
};

TEST_F(VersionListTest, EqualListsFetchNothingAndTakeTheServersVersion)
{
    StoreLocal(List("1", {{"k1", "f1", 1}, {"k2", "f2", 2}}));
    ServePatchList(List("2", {{"k1", "f1", 1}, {"k2", "f2", 2}}));
    ASSERT_TRUE(RunPatchPass());
    EXPECT_EQ(BundleManager::Status(), 0);
    EXPECT_EQ(Requests(Http("patch/f")), 0);
    EXPECT_EQ(Requests(Http("full/")), 0);
    const BundleCatalog local = Local();
    EXPECT_EQ(local.version, "2");
    EXPECT_EQ(local.Entries().size(), 2u);
    EXPECT_EQ(AssetMgr::Current()->m_PassFiles, 0);
}

TEST_F(VersionListTest, AChangedFileIsFetchedOnceForItsKeysAndExtracted)
{
    // k1 and k2 share f1, only k2 changed; k3 is gone from the server and stays on the device.
    StoreLocal(List("1", {{"k1", "f1", 1}, {"k2", "f1", 1}, {"k3", "f3", 1}}));
    ServePatchList(List("2", {{"k1", "f1", 1}, {"k2", "f1", 5}, {"k4", "f4", 1}}));
    ServePack("patch", "f1", "first file, new");
    ServePack("patch", "f4", "fourth file");
    // Both downloads end in the same frame: the packs are extracted one after the other.
    TheSource().served[Http("patch/f1.lz4")].polls = 2;
    ASSERT_TRUE(RunPatchPass());
    EXPECT_EQ(BundleManager::Status(), 0);
    EXPECT_EQ(Requests(Http("patch/f1.lz4?t=")), 1);
    EXPECT_EQ(Requests(Http("patch/f4.lz4?t=")), 1);
    EXPECT_EQ(Extracted("f1"), "first file, new");
    EXPECT_EQ(Extracted("f4"), "fourth file");
    EXPECT_EQ(AssetMgr::Current()->m_PassFiles, 2);
    EXPECT_EQ(AssetMgr::Current()->m_PassFilesDone, 2);
    const BundleCatalog local = Local();
    EXPECT_EQ(local.version, "2");
    EXPECT_EQ(ChecksumOf(local, "k2"), 5);
    EXPECT_EQ(ChecksumOf(local, "k4"), 1);
    EXPECT_EQ(ChecksumOf(local, "k3"), 1) << "the passes never remove keys";
}

// Without a complete local list the full pass runs; afterwards the local file holds the patch list.
TEST_F(VersionListTest, AFirstStartRunsTheFullPassAndKeepsThePatchList)
{
    for (bool emptyVersion : {false, true})
    {
        SCOPED_TRACE(emptyVersion ? "local list with an empty version" : "no local list");
        TearDown();
        SetUp();
        if (emptyVersion)
            StoreLocal(List("", {{"k1", "f1", 1}})); // f1 arrived before an interruption
        const BundleCatalog patch = List("3", {{"k1", "f1", 1}, {"k2", "f2", 1}});
        ServePatchList(patch);
        ServeFullList(List("3", {{"k1", "f1", 1}, {"k2", "f2", 1}}));
        ServePack("full", "f1", "one");
        ServePack("full", "f2", "two");
        ASSERT_TRUE(RunPatchPass());
        EXPECT_EQ(BundleManager::Status(), 0);
        EXPECT_EQ(Requests(Http("full/versions.txt?t=")), 1);
        EXPECT_EQ(Requests(Http("full/f1.lz4")), emptyVersion ? 0 : 1);
        EXPECT_EQ(Requests(Http("full/f2.lz4")), 1);
        EXPECT_EQ(Requests(Http("patch/f")), 0);
        EXPECT_EQ(Extracted("f2"), "two");
        EXPECT_EQ(BundleCatalog::ToText(Local()), BundleCatalog::ToText(patch));
    }
}

TEST_F(VersionListTest, FailuresSetTheirValueAndKeepWhatIsMissingForTheNextStart)
{
    const BundleCatalog before = List("1", {{"k1", "f1", 1}, {"k2", "f2", 1}});
    struct Case
    {
        const char* name;
        int32_t earlierFailure;
        const char* patchList; // null: not served
        bool f2Corrupt;
        int32_t failure;
        int64_t k2Checksum; // in the local file afterwards
        const char* version;
    } cases[] = {
        {"no patch list", 0, nullptr, false, 4, 1, "1"},
        {"empty patch list", 0, R"({"version": "2", "entries": {}})", false, 4, 1, "1"},
        {"unreadable patch list", 0, "{", false, 4, 1, "1"},
        {"a corrupt pack", 0, "", true, 5, 1, "2"},
        {"failed before with 5", 5, "", false, 5, 1, "1"},
        {"failed before with 6", 6, "", false, 6, 1, "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StoreLocal(before);
        BundleManager::SetStatus(c.earlierFailure);
        if (c.patchList != nullptr && *c.patchList)
            TheSource().served[Http("patch/patchlist.txt")] = LoadingTest::Body(c.patchList);
        else if (c.patchList != nullptr)
            ServePatchList(List("2", {{"k1", "f1", 2}, {"k2", "f2", 2}}));
        ServePack("patch", "f1", "one");
        if (c.f2Corrupt)
            TheSource().served[Http("patch/f2.lz4")] = LoadingTest::Body("not a pack at all");
        else
            ServePack("patch", "f2", "two");
        LogCapture log;
        ASSERT_TRUE(RunPatchPass());
        EXPECT_EQ(BundleManager::Status(), c.failure);
        if (c.earlierFailure != 0)
        {
            EXPECT_TRUE(TheSource().requested.empty());
        }
        const BundleCatalog local = Local();
        EXPECT_EQ(local.version, c.version);
        EXPECT_EQ(ChecksumOf(local, "k2"), c.k2Checksum);
        if (c.f2Corrupt)
        {
            EXPECT_EQ(ChecksumOf(local, "k1"), 2) << "the file that arrived is kept";
            EXPECT_EQ(Extracted("f2"), "<none>");
        }
    }
}

// A full pass whose download fails saves the local list with an empty version, so the next start
// runs the full pass again for what is missing. The failure aborts what is still on the way: its
// entries are not taken over and no temporary file is left.
TEST_F(VersionListTest, AFailedFullPassLeavesAnEmptyVersion)
{
    for (bool f1First : {true, false})
    {
        SCOPED_TRACE(f1First ? "f1 arrives before f2 fails" : "f2 fails while f1 is on the way");
        TearDown();
        SetUp();
        ServePatchList(List("3", {{"k1", "f1", 1}, {"k2", "f2", 1}}));
        ServeFullList(List("3", {{"k1", "f1", 1}, {"k2", "f2", 1}}));
        ServePack("full", "f1", "one");
        TheSource().served[Http("full/f1.lz4")].polls = f1First ? 1 : 40;
        TheSource().served[Http("full/f2.lz4")] = LoadingTest::Body("", "404 Not Found");
        TheSource().served[Http("full/f2.lz4")].polls = f1First ? 20 : 1;
        LogCapture log;
        ASSERT_TRUE(RunPatchPass());
        EXPECT_EQ(BundleManager::Status(), 5);
        const BundleCatalog local = Local();
        EXPECT_EQ(local.version, "");
        EXPECT_EQ(ChecksumOf(local, "k1"), f1First ? 1 : -1);
        EXPECT_EQ(ChecksumOf(local, "k2"), -1);
        EXPECT_EQ(Extracted("f1"), f1First ? "one" : "<none>");
        EXPECT_TRUE(log.ContainsSubstring("Download failed: f2.lz4: 404 Not Found"));
        for (const char* file : {"f1.lz4.download", "f2.lz4.download"})
            EXPECT_FALSE(fs::exists(root / "persistent" / file)) << file;
    }
}
} // namespace
