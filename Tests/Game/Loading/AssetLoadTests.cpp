// Loads by name over a test asset source: shared bundle downloads with reference counts and kept
// bundles, loads from the resources, missing names, failed downloads; the preparation that
// brings the downloaded bundles up to date with the catalogue, and the download list.
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Foundation/Notices.h"
#include "Game/Loading/AssetMgr.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace Game;
using System::Ref;
using LoadingTest::Http;
using LoadingTest::TheSource;

namespace
{
namespace fs = std::filesystem;

class AssetLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = LoadingTest::NewGameFolders("assetload");
        LoadingTest::InstallAfresh(TheSource());
        LoadingTest::ServeCurrentPatchList();
    }
    void TearDown() override
    {
        BehaviourTest::Frames(2);
        LoadingTest::Uninstall();
        fs::remove_all(root);
    }

    // The packaged catalogue (enciphered) with (asset, bundle, version) entries.
    void Package(const std::vector<std::tuple<std::string, std::string, int64_t>>& entries, bool alsoOnDevice)
    {
        BundleCatalog c;
        c.version = "7";
        for (const auto& [asset, bundle, version] : entries)
            c.Add(asset, BundleCatalogEntry("", "res/" + asset, bundle, version, 100));
        LoadingTest::ServePackagedCatalog(TheSource(), c);
        if (alsoOnDevice)
            BundleCatalog::Save(c, (root / "persistent").string(), BundleFiles::kCatalogFile, true);
    }
    void PackageBundle(const std::string& bundle, std::vector<std::string> assets, int polls = 1)
    {
        LoadingTest::Served s;
        s.assets = std::move(assets);
        s.polls = polls;
        TheSource().served[PathUtil::PackagedFileUrl(bundle + BundleFiles::kBundleSuffix)] = s;
    }
    int Requests(const std::string& url)
    {
        return static_cast<int>(std::count(TheSource().requested.begin(), TheSource().requested.end(), url));
    }
    Ref<AssetRequest> Load(const std::string& name)
    {
        Ref<AssetRequest> request = System::New<AssetRequest>();
        CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<ZorvoEngine::GameObject>(name, request));
        return request;
    }
    static std::string NameOf(const Ref<AssetRequest>& r)
    {
        return IsDead(r->Asset().Get()) ? std::string("<null>") : r->Asset()->get_name()->ToUtf8();
    }
    void RunUntil(const std::function<bool()>& done, int frames = 200)
    {
        for (int i = 0; i < frames && !done(); ++i)
            BehaviourTest::Frame();
    }

    fs::path root;
    RecordingGameUi ui;
};

TEST_F(AssetLoadTest, LoadsOfOneBundleShareOneDownloadAndUnloadAfterTheLast)
{
    Package({{"a1", "b", 1}, {"a2", "b", 1}}, true);
    PackageBundle("b", {"a1", "a2"}, 3);
    Ref<AssetRequest> r1 = Load("a1");
    Ref<AssetRequest> r2 = Load("a2");
    RunUntil([&] { return !IsDead(r1->Asset().Get()) && !IsDead(r2->Asset().Get()); });
    EXPECT_EQ(NameOf(r1), "a1");
    EXPECT_EQ(NameOf(r2), "a2");
    EXPECT_EQ(Requests(PathUtil::PackagedFileUrl("b.bundle")), 1);
    BehaviourTest::Frames(3);
    EXPECT_EQ(TheSource().unloaded, std::vector<std::string>{"b"});
    EXPECT_EQ(AssetMgr::Current()->m_RefCounts["b"], 0);
    EXPECT_EQ(AssetMgr::Current()->m_Entries.count("b"), 0u);

    // A kept bundle stays loaded when its count returns to 0, and a second load skips the download.
    AssetMgr::KeepBundle("b");
    Ref<AssetRequest> r3 = Load("a1");
    RunUntil([&] { return !IsDead(r3->Asset().Get()); });
    Ref<AssetRequest> r4 = Load("a2");
    RunUntil([&] { return !IsDead(r4->Asset().Get()); });
    EXPECT_EQ(NameOf(r4), "a2");
    EXPECT_EQ(Requests(PathUtil::PackagedFileUrl("b.bundle")), 2);
    EXPECT_EQ(TheSource().unloaded.size(), 1u);
    AssetMgr::ReleaseKeptBundle("b");
    EXPECT_EQ(TheSource().unloaded.size(), 2u);
}

TEST_F(AssetLoadTest, ResourcesMissingNamesAndFailedDownloads)
{
    Package({{"a1", "b", 1}, {"lost", "gone", 1}}, true);
    TheSource().usesBundles = false;
    TheSource().resources["res/a1"] = "a1 from resources";
    std::vector<std::string> seen;
    ResourceLoader::Load<ZorvoEngine::GameObject>("a1", [&](const Ref<ZorvoEngine::Object>& o) {
        seen.push_back(IsDead(o.Get()) ? "<null>" : o->get_name()->ToUtf8());
    });
    ResourceLoader::Load<ZorvoEngine::GameObject>("nowhere", [&](const Ref<ZorvoEngine::Object>& o) {
        seen.push_back(IsDead(o.Get()) ? "<null>" : o->get_name()->ToUtf8());
    });
    RunUntil([&] { return seen.size() == 2; });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "a1 from resources"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "<null>"), seen.end());

    // A bundle that cannot be downloaded: both loads end with nothing, the entry is forgotten and
    // the next load tries again.
    TheSource().usesBundles = true;
    LogCapture log;
    Ref<AssetRequest> r1 = Load("lost");
    Ref<AssetRequest> r2 = Load("lost");
    BehaviourTest::Frames(10);
    EXPECT_EQ(NameOf(r1), "<null>");
    EXPECT_EQ(NameOf(r2), "<null>");
    EXPECT_EQ(AssetMgr::Current()->m_Entries.count("gone"), 0u);
    EXPECT_EQ(AssetMgr::Current()->m_RefCounts["gone"], 0);
    EXPECT_TRUE(log.ContainsSubstring("Cannot load the bundle gone for lost"));
    PackageBundle("gone", {"lost"});
    Ref<AssetRequest> r3 = Load("lost");
    RunUntil([&] { return !IsDead(r3->Asset().Get()); });
    EXPECT_EQ(NameOf(r3), "lost");
}

TEST_F(AssetLoadTest, PreparationFetchesChangedBundlesOnceAndStoresTheCatalogue)
{
    // On the device: a1 at version 1. Packaged: a1 at 1 (matched), a2 and a3 in bundle c at 2, a4
    // only in the packaged catalogue.
    BundleCatalog device;
    device.Add("a1", BundleCatalogEntry("", "res/a1", "b", 1, 10));
    device.Add("a2", BundleCatalogEntry("", "res/a2", "c", 1, 10));
    BundleCatalog::Save(device, (root / "persistent").string(), BundleFiles::kCatalogFile, true);
    Package({{"a1", "b", 1}, {"a2", "c", 2}, {"a3", "c", 2}, {"a4", "d", 1}}, false);
    TheSource().served[Http("c.bundle")] = LoadingTest::Body("bundle c");
    TheSource().served[Http("d.bundle")] = LoadingTest::Body("bundle d");

    bool done = false;
    CoroutineMgr::Start(AssetMgr::LoadList({}, nullptr), [&](CoroutineEx&, EndState) { done = true; });
    RunUntil([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_EQ(AssetMgr::Current()->m_Ready, 1);
    EXPECT_EQ(BundleManager::Status(), 0);
    EXPECT_EQ(Requests(Http("c.bundle")), 1);
    EXPECT_EQ(Requests(Http("d.bundle")), 1);
    EXPECT_EQ(Requests(Http("b.bundle")), 0);
    EXPECT_EQ(TheSource().unloadUnused, 2) << "after the patch pass and after the bundle pass";
    // The pass's last poll found nothing left and cleared the counters.
    EXPECT_EQ(AssetMgr::DownloadValue(), 0);
    EXPECT_EQ(AssetMgr::DownloadProgress(), 0.0f);
    EXPECT_EQ(AssetMgr::ProgressText(), "Checking resources...");
    EXPECT_FALSE(fs::exists(root / "persistent" / ("c.bundle" + std::string(HttpDownloader::kTempExtension))));
    std::ifstream f(root / "persistent" / "c.bundle");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "bundle c");

    std::ifstream stored(root / "persistent" / BundleFiles::kCatalogFile);
    const BundleCatalog written = BundleCatalog::Parse(
        PathUtil::Decipher(std::string(std::istreambuf_iterator<char>(stored), {})), "stored");
    EXPECT_EQ(written.version, "7");
    for (const char* asset : {"a1", "a2", "a3", "a4"})
        ASSERT_NE(written.Find(asset), nullptr) << asset;
    EXPECT_EQ(written.Find("a2")->bundleVersion, 2);
    EXPECT_EQ(written.Find("a3")->bundleVersion, 2);
}

TEST_F(AssetLoadTest, FailedBundleIsNotRecordedAndAnEmptyCatalogueFailsTheUpdate)
{
    Package({{"a1", "b", 1}, {"a2", "c", 1}}, false);
    TheSource().served[Http("b.bundle")] = LoadingTest::Body("bundle b");
    // c fails once b has arrived: the failure aborts whatever is still running.
    TheSource().served[Http("c.bundle")] = LoadingTest::Body("", "No space left on device");
    TheSource().served[Http("c.bundle")].polls = 20;
    LogCapture log;
    bool done = false;
    CoroutineMgr::Start(AssetMgr::WaitReady(), [&](CoroutineEx&, EndState) { done = true; });
    RunUntil([&] { return done; });
    EXPECT_EQ(BundleManager::Status(), 6);
    std::ifstream stored(root / "persistent" / BundleFiles::kCatalogFile);
    const BundleCatalog written = BundleCatalog::Parse(
        PathUtil::Decipher(std::string(std::istreambuf_iterator<char>(stored), {})), "stored");
    EXPECT_NE(written.Find("a1"), nullptr);
    EXPECT_EQ(written.Find("a2"), nullptr);
    ASSERT_FALSE(ui.dialogs.empty());

    // A bundle name from a catalogue that would leave the data folder is refused, nothing written.
    AssetMgr::ResetForTests();
    BundleManager::SetStatus(0);
    Package({{"a1", "../outside", 2}}, false);
    TheSource().served[Http("../outside.bundle")] = LoadingTest::Body("escaped");
    done = false;
    CoroutineMgr::Start(AssetMgr::WaitReady(), [&](CoroutineEx&, EndState) { done = true; });
    RunUntil([&] { return done; });
    EXPECT_EQ(BundleManager::Status(), 4);
    EXPECT_FALSE(fs::exists(root / "outside.bundle"));
    EXPECT_EQ(Requests(Http("../outside.bundle")), 0);

    AssetMgr::ResetForTests();
    BundleManager::SetStatus(0);
    Package({}, false);
    done = false;
    CoroutineMgr::Start(AssetMgr::WaitReady(), [&](CoroutineEx&, EndState) { done = true; });
    RunUntil([&] { return done; });
    EXPECT_TRUE(done);
    EXPECT_EQ(BundleManager::Status(), 4);

    // No packaged catalogue at all fails the update the same way: the manager still becomes ready.
    AssetMgr::ResetForTests();
    BundleManager::SetStatus(0);
    TheSource().served.erase(PathUtil::PackagedFileUrl(BundleFiles::kCatalogFile));
    done = false;
    CoroutineMgr::Start(AssetMgr::WaitReady(), [&](CoroutineEx&, EndState) { done = true; });
    RunUntil([&] { return done; });
    EXPECT_TRUE(done);
    EXPECT_EQ(BundleManager::Status(), 4);
}

TEST_F(AssetLoadTest, SixtyChangedBundlesGoToTheFullDownload)
{
    for (int changed : {59, 60})
    {
        AssetMgr::ResetForTests();
        TheSource().requested.clear();
        std::vector<std::tuple<std::string, std::string, int64_t>> entries;
        for (int i = 0; i < changed; ++i)
        {
            const std::string b = "bundle" + std::to_string(i);
            entries.emplace_back("asset" + std::to_string(i), b, 1);
            entries.emplace_back("other" + std::to_string(i), b, 1);
            TheSource().served[Http(b + ".bundle")] = LoadingTest::Body(b);
        }
        fs::remove(root / "persistent" / BundleFiles::kCatalogFile);
        Package(entries, false);
        auto fetched = [] {
            int n = 0;
            for (const std::string& url : TheSource().requested)
                n += url.find(BundleFiles::kBundleSuffix) != std::string::npos;
            return n;
        };
        bool done = false;
        int frames = 0, firstFetch = -1, tenthFetch = -1;
        CoroutineMgr::Start(AssetMgr::WaitReady(), [&](CoroutineEx&, EndState) { done = true; });
        for (; frames < 400 && !done; ++frames)
        {
            BehaviourTest::Frame();
            if (firstFetch < 0 && fetched() > 0)
                firstFetch = frames;
            if (tenthFetch < 0 && fetched() >= 10)
                tenthFetch = frames;
        }
        ASSERT_TRUE(done) << changed;
        EXPECT_EQ(BundleManager::Status(), 0);
        EXPECT_EQ(fetched(), changed);
        // One by one, a frame each, below the threshold; from it on all queued at once, the first
        // ten (the limit) started together.
        if (changed == 59)
            EXPECT_GE(tenthFetch - firstFetch, 9);
        else
            EXPECT_EQ(tenthFetch, firstFetch);
    }
}
} // namespace

namespace
{
TEST_F(AssetLoadTest, ResetAllStopsAndReleasesRunningDownloads)
{
    LoadingTest::Served slow = LoadingTest::Body("bytes");
    slow.polls = 1000;
    TheSource().served[PathUtil::DownloadBaseUrl() + "slow.bundle"] = slow;
    TheSource().served[PathUtil::DownloadBaseUrl() + "next.bundle"] = slow;
    HttpDownloader& downloader = HttpDownloader::Instance();
    int completions = 0;
    downloader.AddBytes(100);
    downloader.Enqueue(int32_t(DownloadKind::Bundle), "a", "slow", [&](const std::string&, const std::string&, bool) { ++completions; });
    EXPECT_FALSE(downloader.Poll());
    BehaviourTest::Frames(2);
    EXPECT_EQ(downloader.Running(), 1);
    downloader.Enqueue(int32_t(DownloadKind::Bundle), "b", "next", [&](const std::string&, const std::string&, bool) { ++completions; });
    EXPECT_EQ(downloader.Running(), 2) << "a download starts when it is asked for";

    downloader.ResetAll();
    EXPECT_EQ(downloader.Running(), 0);
    EXPECT_EQ(downloader.TotalBytes(), 0);
    EXPECT_TRUE(downloader.Poll());
    BehaviourTest::Frames(3);
    // The released downloads end nothing: no completion, no failed update, no file.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(BundleManager::Status(), 0);
    EXPECT_EQ(downloader.Ended(), 0);
    EXPECT_FALSE(fs::exists(root / "persistent" / "next.bundle"));
    EXPECT_FALSE(fs::exists(root / "persistent" / "next.bundle.download"));
}

// The start-up's download stage ends (4) when the last running transfer completes, not before; the
// completed files are then finished one at a time in start order.
TEST_F(AssetLoadTest, TheLastCompletedTransferEndsTheDownloadStage)
{
    LoadingTest::Served quick = LoadingTest::Body("quick"), slow = LoadingTest::Body("slow");
    slow.polls = 30;
    TheSource().served[PathUtil::DownloadBaseUrl() + "quick.bundle"] = quick;
    TheSource().served[PathUtil::DownloadBaseUrl() + "slow.bundle"] = slow;
    HttpDownloader& downloader = HttpDownloader::Instance();
    std::vector<std::string> finished;
    auto done = [&](const std::string&, const std::string& bundle, bool) { finished.push_back(bundle); };
    StartupState::loadStage = 3;
    downloader.AddBytes(10);
    downloader.Enqueue(int32_t(DownloadKind::Bundle), "s", "slow", done);
    downloader.Enqueue(int32_t(DownloadKind::Bundle), "q", "quick", done);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(downloader.Poll());
    EXPECT_EQ(finished, std::vector<std::string>{"quick"}) << "a completed file need not wait for an earlier one";
    EXPECT_FLOAT_EQ(downloader.Progress(), 0.5f) << "received over expected bytes";
    EXPECT_EQ(StartupState::loadStage, 3);
    int polls = 0;
    while (!downloader.Poll() && ++polls < 100)
        BehaviourTest::Frame();
    EXPECT_EQ(StartupState::loadStage, 4);
    EXPECT_EQ(finished, (std::vector<std::string>{"quick", "slow"}));
    EXPECT_EQ(BundleManager::Status(), 0);
    StartupState::loadStage = 0;
}
} // namespace
