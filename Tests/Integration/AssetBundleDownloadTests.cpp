#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "Classes/Engine/iPhoneWWW.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/URLConnection.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"
#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoading.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/CloneObject.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/WebStream/WebStream.h"
#include "Tests/Runtime/AssetBundles/StoredManifest.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"
#include "Tests/Support/Web/WaitForWWW.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tools/WebStream/AssetBundleFileWriter.h"
#include "Tools/WebStream/WebStreamWriter.h"

namespace
{
::testing::Environment* const gEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterAssetBundleClass, &RegisterAssetBundleManifestClass};
        startup.lastStage = kEngineStartClasses;
    });

// A bundle of one asset (a manifest named "kingdoms" under assets/config/kingdoms.asset), written by
// the tools as the content builder writes it, LZMA-compressed; a large bundle also carries a
// resource entry of bytes that do not compress.
std::string BuildBundle(size_t resourceBytes = 0)
{
    SerializedFileWriter writer(15, false);
    AssetBundleFileContent content;
    content.name = "config";
    content.bundleName = "config";
    content.entries.push_back({"assets/config/kingdoms.asset", 2, {2}});
    content.mainAsset = 2;
    content.mainAssetPreload = {2};
    AddAssetBundleObject(writer, content);
    StoredManifest manifest;
    manifest.name = "kingdoms";
    manifest.names = {{0, "config"}, {1, "maps"}};
    AssetBundleInfo info;
    info.AssetBundleHash.bytes[0] = 0x5A;
    info.AssetBundleDependencies.push_back(1);
    manifest.infos[0] = info;
    writer.AddObject(2, kManifestClassID, manifest, kManifestClassID, 1);
    std::vector<uint8_t> file = writer.Finish();
    std::vector<WebStreamEntry> entries = {{"CAB-config", std::string(file.begin(), file.end())}};
    if (resourceBytes != 0)
    {
        std::string noise(resourceBytes, '\0');
        uint32_t state = 2463534242u;
        for (char& c : noise)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            c = char(state);
        }
        entries.push_back({"CAB-config.resource", noise});
    }
    return BuildWebStream(entries);
}

} // namespace

TEST(AssetBundleDownload, BundleIsServedDownloadedDecodedLoadedAndItsAssetInstantiated)
{
    CreateFileSystem();
    CreatePersistentManager();
    InstallWebRequestPlatform();
    ios::SetURLConnectionCAFile(LoopbackHttpServer::TestCAFile());
    LogCapture log;
    {
        LoopbackHttpServer server(LoopbackHttpServer::kHttps);
        server.AddTrickle("/bundles/config.zorvo3d", BuildBundle(), 4096, 0);
        const std::string url = server.URL("/bundles/config.zorvo3d");

        WWW* request = CreateWebRequest(url.c_str(), nullptr, -1, {}, false, 0, 0, 0);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ExtractAssetBundleFromWWW(*request), nullptr); // not finished yet
        ASSERT_TRUE(WaitForWWW(request));
        ASSERT_EQ(request->GetError(), nullptr) << request->GetError();

        AssetBundle* bundle = ExtractAssetBundleFromWWW(*request);
        ASSERT_NE(bundle, nullptr) << log.ConsoleText();
        EXPECT_EQ(ExtractAssetBundleFromWWW(*request), bundle);

        LoadAssetBundleOperation* load = new LoadAssetBundleOperation(*bundle, "Kingdoms", ClassID_AssetBundleManifest);
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        ASSERT_TRUE(load->IsDone());
        AssetBundleManifest* asset = dynamic_object_cast<AssetBundleManifest>(load->GetAsset());
        ASSERT_NE(asset, nullptr);
        EXPECT_STREQ(asset->GetName(), "kingdoms");

        AssetBundleManifest* copy = dynamic_object_cast<AssetBundleManifest>(CloneObject(*asset));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->GetInstanceID(), asset->GetInstanceID());
        ASSERT_EQ(copy->m_AssetBundleNames.size(), 2u);
        EXPECT_EQ(copy->m_AssetBundleNames[1].second, "maps");
        ASSERT_EQ(copy->m_AssetBundleInfos.size(), 1u);
        EXPECT_EQ(copy->m_AssetBundleInfos[0].second.AssetBundleHash.bytes[0], 0x5A);
        EXPECT_EQ(log.Size(), 0u) << log.ConsoleText();

        DeleteObject(copy);
        load->Release();
        GetAssetBundleManager().UnregisterAssetBundle(*bundle);
        DiscardAssetBundle(*bundle, *request->GetWebStream());
        request->Release();
    }
    ios::SetURLConnectionCAFile("");
    DestroyPersistentManager();
    DestroyFileSystem();
}

// The same bundle file handed over as bytes: it decodes over the next frames' updates, loads, and its
// asset loads; the bytes of a second copy cannot load while the first is loaded.
TEST(AssetBundleDownload, BundleLoadsFromMemoryOverSeveralFrames)
{
    CreateFileSystem();
    CreatePersistentManager();
    {
        // 1.5 MiB that do not compress: more than the decoder's buffers take at once.
        const std::string file = BuildBundle(3u << 19);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.data());
        AssetBundleCreateRequest* request = new AssetBundleCreateRequest(bytes, file.size());
        EXPECT_FALSE(request->IsDone());
        EXPECT_EQ(request->GetAssetBundle(), nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        float progress = 0.0f;
        bool progressGrew = true;
        int frames = 0;
        while (!request->IsDone() && std::chrono::steady_clock::now() < end)
        {
            UpdateAssetBundleCreateRequests();
            ++frames;
            progressGrew = progressGrew && request->GetProgress() >= progress;
            progress = request->GetProgress();
        }
        ASSERT_TRUE(request->IsDone());
        EXPECT_GT(frames, 1);
        EXPECT_TRUE(progressGrew);
        EXPECT_EQ(request->GetProgress(), 1.0f);
        AssetBundle* bundle = request->GetAssetBundle();
        ASSERT_NE(bundle, nullptr);

        LoadAssetBundleOperation* load = new LoadAssetBundleOperation(*bundle, "Kingdoms", ClassID_AssetBundleManifest);
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        AssetBundleManifest* asset = dynamic_object_cast<AssetBundleManifest>(load->GetAsset());
        ASSERT_NE(asset, nullptr);
        EXPECT_STREQ(asset->GetName(), "kingdoms");
        load->Release();

        LogCapture log;
        AssetBundleCreateRequest* again = new AssetBundleCreateRequest(bytes, file.size());
        while (!again->IsDone() && std::chrono::steady_clock::now() < end)
            UpdateAssetBundleCreateRequests();
        EXPECT_EQ(again->GetAssetBundle(), nullptr);
        EXPECT_TRUE(log.Contains("The AssetBundle 'memory' can't be loaded because another AssetBundle with the same files are already loaded"))
            << log.ConsoleText();
        again->Release();

        UnloadAssetBundle(*bundle, true);
        request->Release();
    }
    DestroyPersistentManager();
    DestroyFileSystem();
}
