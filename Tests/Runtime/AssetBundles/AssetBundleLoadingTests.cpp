#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdlib.h>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoading.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Player/CachePaths.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebStream/DiskCache.h"
#include "Runtime/WebStream/FileStream.h"
#include "Runtime/WebStream/WebStream.h"
#include "Tests/Runtime/AssetBundles/StoredManifest.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Web/HeldDownload.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tools/WebStream/AssetBundleFileWriter.h"
#include "Tools/WebStream/WebStreamWriter.h"
#include "Tests/Support/TestFolders.h"

namespace
{
std::string BundleFile(uint32_t compatibility = 1, bool withBundleObject = true, bool withMainAsset = true)
{
    SerializedFileWriter writer(15, false);
    if (withBundleObject)
    {
        AssetBundleFileContent content;
        content.name = "heroes";
        content.bundleName = "heroes";
        content.entries.push_back({"assets/data/hero.asset", 2, {2}});
        if (withMainAsset)
        {
            content.mainAsset = 2;
            content.mainAssetPreload = {2};
        }
        content.runtimeCompatibility = compatibility;
        AddAssetBundleObject(writer, content);
    }
    StoredManifest manifest;
    manifest.name = "hero";
    manifest.names[0] = "heroes";
    writer.AddObject(2, kManifestClassID, manifest, kManifestClassID, 1);
    std::vector<uint8_t> bytes = writer.Finish();
    return std::string(bytes.begin(), bytes.end());
}

// A file without type trees whose type entry carries a hash this runtime does not know (negative
// keys are script types).
std::string UntypedFile(int32_t typeKey)
{
    SerializedFileWriter writer(15, false);
    writer.writeTypeTrees = false;
    StoredManifest manifest;
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 1);
    build.Transfer(manifest, "Base");
    const uint32_t scriptHash[4] = {1, 2, 3, 4};
    const uint32_t typeHash[4] = {5, 6, 7, 8};
    writer.SetType(typeKey, tree, scriptHash, typeHash);
    writer.AddObject(2, kManifestClassID, manifest, typeKey, 1);
    std::vector<uint8_t> bytes = writer.Finish();
    return std::string(bytes.begin(), bytes.end());
}

WebStream* Decode(const std::vector<WebStreamEntry>& entries)
{
    std::string file = BuildWebStream(entries);
    WebStream* stream = new WebStream(nullptr, 0, 0, 0);
    stream->Retain();
    stream->Feed(reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()), true);
    stream->WaitUntilProcessed();
    return stream;
}

class AssetBundleLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        CreatePersistentManager();
        GetAssetBundleManager().ResetForTests();
    }
    void TearDown() override
    {
        for (auto& loaded : m_Loaded)
        {
            GetAssetBundleManager().UnregisterAssetBundle(*loaded.first);
            DiscardAssetBundle(*loaded.first, *loaded.second);
        }
        for (WebStream* stream : m_Streams)
            stream->Release();
        GetAssetBundleManager().ResetForTests();
        DestroyPersistentManager();
        DestroyFileSystem();
    }

    WebStream* Stream(const std::vector<WebStreamEntry>& entries)
    {
        m_Streams.push_back(Decode(entries));
        return m_Streams.back();
    }
    AssetBundle* Extract(WebStream* stream, bool check = true)
    {
        AssetBundle* bundle = ExtractAssetBundle(stream, "http://127.0.0.1/heroes.zorvo3d", check);
        if (bundle != nullptr)
            m_Loaded.push_back({bundle, stream});
        return bundle;
    }

    std::vector<WebStream*> m_Streams;
    std::vector<std::pair<AssetBundle*, WebStream*>> m_Loaded;
};
} // namespace

TEST_F(AssetBundleLoadingTest, BundleLoadsItsFilesUnderArchivePathsAndFindsItsAsset)
{
    LogCapture log;
    WebStream* stream = Stream({{"CAB-heroes", BundleFile()}, {"CAB-heroes.resS", "pixels"}});
    AssetBundle* bundle = Extract(stream);
    ASSERT_NE(bundle, nullptr) << log.ConsoleText();
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_TRUE(GetPersistentManager().IsStreamLoaded("archive:/CAB-heroes/CAB-heroes"));
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("archive:/CAB-heroes/CAB-heroes.resS"));
    ASSERT_NE(GetArchiveFileSystem().FindRedirect("archive:/CAB-heroes/CAB-heroes.resS"), nullptr);
    EXPECT_EQ(bundle->GetSourceStream(), stream);
    EXPECT_EQ(stream->GetAssetBundleID(), bundle->GetInstanceID());
    EXPECT_EQ(GetAssetBundleManager().FindBundleByName("heroes"), bundle);

    AssetBundle::Range range = bundle->GetPathRange("Hero");
    ASSERT_NE(range.first, range.second);
    AssetBundleManifest* asset = dynamic_object_cast<AssetBundleManifest>(range.first->second.asset);
    ASSERT_NE(asset, nullptr);
    EXPECT_STREQ(asset->GetName(), "hero");
    ASSERT_EQ(asset->m_AssetBundleNames.size(), 1u);
    EXPECT_EQ(asset->m_AssetBundleNames[0].second, "heroes");
    dynamic_array<int> preload;
    bundle->AppendPreloadSlice(bundle->m_MainAsset, preload);
    ASSERT_EQ(preload.size(), 1u);
    EXPECT_EQ(preload[0], asset->GetInstanceID());

    // Asking again gives the same bundle; a second download of the same files is refused.
    EXPECT_EQ(Extract(stream), bundle);
    m_Loaded.pop_back();
    EXPECT_EQ(log.Size(), 0u);
    WebStream* again = Stream({{"CAB-heroes", BundleFile()}});
    EXPECT_EQ(Extract(again), nullptr);
    EXPECT_TRUE(log.Contains("The AssetBundle 'http://127.0.0.1/heroes.zorvo3d' can't be loaded because another AssetBundle with the same "
                             "files are already loaded"));
}

TEST_F(AssetBundleLoadingTest, RefusedBundlesLeaveNothingLoaded)
{
    const std::string newer = "The AssetBundle 'http://127.0.0.1/heroes.zorvo3d' could not be loaded because it is not compatible with "
                              "this newer version of the Zorvo runtime. Rebuild the AssetBundle to fix this error.";
    struct Case
    {
        const char* label;
        std::vector<WebStreamEntry> entries;
        std::string message;
        const char* leftUnloaded;
    } cases[] = {
        {"lower-case name", {{"cab-1234", BundleFile()}}, "The zorvo3d file is not a valid AssetBundle.", nullptr},
        {"old runtime", {{"CAB-old", BundleFile(0)}}, newer, "archive:/CAB-old/CAB-old"},
        {"no bundle object", {{"CAB-plain", BundleFile(1, false)}}, newer, "archive:/CAB-plain/CAB-plain"},
        {"resource files only", {{"CAB-res.resS", "abc"}}, newer, nullptr},
        {"class of another version",
         {{"CAB-class", UntypedFile(kManifestClassID)}},
         "The AssetBundle 'http://127.0.0.1/heroes.zorvo3d' could not be loaded because it contains run-time classes of incompatible "
         "version. Rebuild the AssetBundle to fix this error.",
         "archive:/CAB-class/CAB-class"},
        {"script of another version",
         {{"CAB-script", UntypedFile(-1)}},
         "The AssetBundle 'http://127.0.0.1/heroes.zorvo3d' could not be loaded because it references scripts that are not compatible "
         "with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
         "archive:/CAB-script/CAB-script"},
        {"damaged file",
         {{"CAB-bad", "not a serialized file at all, just text"}},
         "The AssetBundle 'http://127.0.0.1/heroes.zorvo3d' can't be loaded because it was not built with the right version or build "
         "target.",
         "archive:/CAB-bad/CAB-bad"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        WebStream* stream = Stream(c.entries);
        EXPECT_EQ(Extract(stream), nullptr) << c.label;
        EXPECT_TRUE(log.Contains(c.message)) << c.label << "\n" << log.ConsoleText();
        if (c.leftUnloaded != nullptr)
        {
            EXPECT_FALSE(GetPersistentManager().IsStreamLoaded(c.leftUnloaded)) << c.label;
        }
        EXPECT_EQ(stream->GetAssetBundleID(), 0) << c.label;
    }
    EXPECT_EQ(GetAssetBundleManager().GetBundleCount(), 0u);
    EXPECT_EQ(ExtractAssetBundle(nullptr, "x", true), nullptr);
}

// A runtime that cannot make bundle objects (the class left out of its registration list) refuses
// the download as an incompatible bundle and gives back the files it loaded for it.
TEST_F(AssetBundleLoadingTest, WithoutTheBundleClassDownloadsAreRefused)
{
    ClassInfo* info = const_cast<ClassInfo*>(FindClassInfo(ClassID_AssetBundle));
    ASSERT_NE(info, nullptr);
    const ObjectFactoryFunction factory = info->factory;
    info->factory = nullptr;
    for (const char* name : {"CAB-stored", "CAB-empty"})
    {
        LogCapture log;
        WebStream* stream = Stream({{name, BundleFile(1, std::string(name) == "CAB-stored")}});
        EXPECT_EQ(Extract(stream), nullptr) << name;
        EXPECT_TRUE(log.Contains("The AssetBundle 'http://127.0.0.1/heroes.zorvo3d' could not be loaded because it is not compatible "
                                 "with this newer version of the Zorvo runtime. Rebuild the AssetBundle to fix this error."))
            << name << "\n" << log.ConsoleText();
        EXPECT_FALSE(GetPersistentManager().IsStreamLoaded(std::string("archive:/") + name + "/" + name)) << name;
        EXPECT_EQ(stream->GetAssetBundleID(), 0) << name;
    }
    info->factory = factory;
    EXPECT_EQ(GetAssetBundleManager().GetBundleCount(), 0u);
}

TEST_F(AssetBundleLoadingTest, SecondFileNamedBuildPlayerMakesABundleWithTheBarePrefix)
{
    LogCapture log;
    WebStream* stream = Stream({{"level0", BundleFile()}, {"BuildPlayer-level0.sharedAssets", BundleFile(1, false)}});
    AssetBundle* bundle = Extract(stream);
    ASSERT_NE(bundle, nullptr) << log.ConsoleText();
    EXPECT_TRUE(GetPersistentManager().IsStreamLoaded("archive:/level0"));
    EXPECT_TRUE(GetPersistentManager().IsStreamLoaded("archive:/BuildPlayer-level0.sharedAssets"));
}

TEST_F(AssetBundleLoadingTest, AssetRequestsLoadOnTheLoadingThreadAndFilterByClass)
{
    LogCapture log;
    AssetBundle* bundle = Extract(Stream({{"CAB-heroes", BundleFile()}}));
    ASSERT_NE(bundle, nullptr) << log.ConsoleText();

    LoadAssetBundleOperation* byName = new LoadAssetBundleOperation(*bundle, "HERO", ClassID_AssetBundleManifest);
    LoadAssetBundleOperation* wrongClass = new LoadAssetBundleOperation(*bundle, "hero", ClassID_AssetBundle);
    LoadAssetBundleOperation* missing = new LoadAssetBundleOperation(*bundle, "nothing", ClassID_Object);
    EXPECT_TRUE(missing->IsDone());
    EXPECT_EQ(missing->GetProgress(), 1.0f);
    EXPECT_EQ(missing->GetReferenceCount(), 1);
    EXPECT_EQ(missing->GetAsset(), nullptr);

    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    ASSERT_TRUE(byName->IsDone());
    AssetBundleManifest* asset = dynamic_object_cast<AssetBundleManifest>(byName->GetAsset());
    ASSERT_NE(asset, nullptr);
    EXPECT_STREQ(asset->GetName(), "hero");
    std::vector<Object*> all;
    byName->GetAllAssets(all);
    EXPECT_EQ(all, std::vector<Object*>{asset});
    ASSERT_TRUE(wrongClass->IsDone());
    EXPECT_EQ(wrongClass->GetAsset(), nullptr);

    // The asset is loaded now: the main-asset request has nothing to queue.
    LoadAssetBundleOperation* main = new LoadAssetBundleOperation(*bundle, "", ClassID_Object);
    EXPECT_TRUE(main->IsDone());
    EXPECT_EQ(main->GetAsset(), asset);
    EXPECT_EQ(log.Size(), 0u);
    for (LoadAssetBundleOperation* operation : {byName, wrongClass, missing, main})
        operation->Release();
}

TEST_F(AssetBundleLoadingTest, MainAssetRequestOnABundleWithoutOne)
{
    LogCapture log;
    AssetBundle* bundle = Extract(Stream({{"CAB-heroes", BundleFile(1, true, false)}}));
    ASSERT_NE(bundle, nullptr) << log.ConsoleText();
    LoadAssetBundleOperation* main = new LoadAssetBundleOperation(*bundle, "", ClassID_Object);
    EXPECT_TRUE(log.Contains("AssetBundle heroes doesn't have main asset!"));
    EXPECT_TRUE(main->IsDone());
    EXPECT_EQ(main->GetAsset(), nullptr);
    main->Release();
}

// Unloading with every object: the bundle's objects go (even those still referred to), its files
// are unmounted and closed, its name is free again and the same download extracts anew.
TEST_F(AssetBundleLoadingTest, UnloadWithObjectsDestroysThemAndFreesTheDownload)
{
    LogCapture log;
    WebStream* stream = Stream({{"CAB-heroes", BundleFile()}, {"CAB-heroes.resS", "pixels"}});
    AssetBundle* bundle = Extract(stream);
    ASSERT_NE(bundle, nullptr) << log.ConsoleText();
    m_Loaded.pop_back();
    const int bundleID = bundle->GetInstanceID();
    Object* asset = bundle->GetPathRange("hero").first->second.asset;
    ASSERT_NE(asset, nullptr);
    const int assetID = asset->GetInstanceID();

    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(FindObjectInRegistry(bundleID), nullptr);
    EXPECT_EQ(FindObjectInRegistry(assetID), nullptr);
    EXPECT_EQ(DerefInstanceID(assetID), nullptr);
    EXPECT_EQ(GetAssetBundleManager().FindBundleByName("heroes"), nullptr);
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("archive:/CAB-heroes/CAB-heroes"));
    EXPECT_EQ(GetArchiveFileSystem().FindRedirect("archive:/CAB-heroes/CAB-heroes.resS"), nullptr);
    EXPECT_EQ(stream->GetAssetBundleID(), 0);

    AssetBundle* again = Extract(stream);
    ASSERT_NE(again, nullptr) << log.ConsoleText();
    EXPECT_EQ(GetAssetBundleManager().FindBundleByName("heroes"), again);
}

// Unloading without the objects: a loaded asset stays usable but is detached from its file, so once
// deleted it cannot come back; the bundle itself goes.
TEST_F(AssetBundleLoadingTest, UnloadWithoutObjectsDetachesThem)
{
    WebStream* stream = Stream({{"CAB-heroes", BundleFile()}});
    AssetBundle* bundle = Extract(stream);
    ASSERT_NE(bundle, nullptr);
    m_Loaded.pop_back();
    const int bundleID = bundle->GetInstanceID();
    AssetBundleManifest* asset = dynamic_object_cast<AssetBundleManifest>(bundle->GetPathRange("hero").first->second.asset);
    ASSERT_NE(asset, nullptr);
    const int assetID = asset->GetInstanceID();

    UnloadAssetBundle(*bundle, false);
    EXPECT_EQ(FindObjectInRegistry(bundleID), nullptr);
    ASSERT_EQ(DerefInstanceID(assetID), asset);
    EXPECT_STREQ(asset->GetName(), "hero");
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("archive:/CAB-heroes/CAB-heroes"));
    DeleteObject(asset);
    EXPECT_EQ(DerefInstanceID(assetID), nullptr);
}

// A bundle without a stream written into memory only leaves the registry.
TEST_F(AssetBundleLoadingTest, UnloadOfABundleWithoutMemoryStreamOnlyUnregisters)
{
    AssetBundle* bundle = static_cast<AssetBundle*>(ProduceObject(ClassID_AssetBundle, 0, kMemResource, kCreateObjectDefault));
    bundle->SetAssetBundleName("loose");
    GetAssetBundleManager().RegisterAssetBundle(*bundle);
    LogCapture log;
    UnloadAssetBundle(*bundle, true);
    EXPECT_TRUE(log.Contains("Resource file has already been unloaded."));
    EXPECT_EQ(GetAssetBundleManager().FindBundleByName("loose"), nullptr);
    EXPECT_EQ(FindObjectInRegistry(bundle->GetInstanceID()), bundle);
    DeleteObject(bundle);
}

namespace
{
std::string gBundleCacheLibrary;
std::string BundleCacheLibrary() { return gBundleCacheLibrary; }

// A request that is already finished, for the extraction entry point: a cached-bundle request
// (kind 2) whose stream wrote into the disk cache, or a plain one.
class FinishedBundleRequest : public HeldDownload
{
public:
    FinishedBundleRequest(WebStream* stream, int kind) : HeldDownload(kind == 2, 7)
    {
        m_WebStream = stream;
        url = "http://127.0.0.1/heroes.zorvo3d";
        done = true;
        this->kind = kind;
    }
    ~FinishedBundleRequest() override { m_WebStream = nullptr; }
    void WaitForWebStream() override { m_WebStream->WaitUntilProcessed(); }
};
} // namespace

// Bundles whose streams were written into the disk cache (compressed, kind 1, and raw, kind 3) load
// from the cache entry folder; unloading one only unregisters it.
TEST_F(AssetBundleLoadingTest, CachedBundlesLoadFromTheDiskCacheEntry)
{
    gBundleCacheLibrary = NewTestFolder("zorvo-bundle-cache");
    ASSERT_FALSE(gBundleCacheLibrary.empty());
    SetLibraryDirectoryQuery(&BundleCacheLibrary);
    for (bool compressed : {true, false})
    {
        WebStreamOptions options;
        options.compressed = compressed;
        const std::string file = BuildWebStream({{"CAB-heroes", BundleFile()}, {"CAB-heroes.resS", "pixels"}}, options);
        const std::string url = std::string("http://127.0.0.1/heroes.zorvo3d?") + (compressed ? "lzma" : "raw");
        WebStream* stream = new WebStream(url.c_str(), 7, 0, 0);
        stream->Retain();
        m_Streams.push_back(stream);
        stream->Feed(reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()), true);
        stream->WaitUntilProcessed();
        ASSERT_FALSE(stream->HasFailed()) << stream->GetError();
        EXPECT_EQ(stream->GetFileStream()->GetKind(), compressed ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache);
        const std::string& firstPath = stream->GetFileStream()->GetEntries()[0].path;
        EXPECT_EQ(firstPath.rfind(gBundleCacheLibrary + "/ZorvoCache/Shared/", 0), 0u) << firstPath;

        FinishedBundleRequest request(stream, 2);
        LogCapture log;
        AssetBundle* bundle = ExtractAssetBundleFromWWW(request);
        ASSERT_NE(bundle, nullptr) << log.ConsoleText();
        AssetBundleManifest* asset = dynamic_object_cast<AssetBundleManifest>(bundle->GetPathRange("hero").first->second.asset);
        ASSERT_NE(asset, nullptr);
        EXPECT_STREQ(asset->GetName(), "hero");

        UnloadAssetBundle(*bundle, true);
        EXPECT_TRUE(log.Contains("Resource file has already been unloaded."));
        EXPECT_EQ(GetAssetBundleManager().FindBundleByName("heroes"), nullptr);
        EXPECT_EQ(FindObjectInRegistry(bundle->GetInstanceID()), bundle);
        // Leaves the registry as it found it for the next round.
        GetAssetBundleManager().RegisterAssetBundle(*bundle);
        m_Loaded.push_back({bundle, stream});
        TearDown();
        m_Loaded.clear();
        m_Streams.clear();
        SetUp();
    }
    SetLibraryDirectoryQuery(nullptr);
    DiskCacheManager::ResetForTests();
    std::filesystem::remove_all(gBundleCacheLibrary);
}
