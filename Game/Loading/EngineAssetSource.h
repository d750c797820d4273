#pragma once
// The asset source of a running player: downloads through the engine's web requests, assets from
// the application's resources or from asset bundles, and the unloading of unused assets. Whether
// this platform takes its assets from bundles is decided by the player when it creates the source.

#include "Game/Loading/AssetSource.h"

namespace Game
{
class EngineAssetSource final : public AssetSource
{
public:
    explicit EngineAssetSource(bool usesBundles = false) : m_UsesBundles(usesBundles) {}

    System::Ref<WebDownload> Download(const std::string& url) override;
    // Streams the body to the file on the file transfers' worker thread.
    std::unique_ptr<FileDownload> DownloadToFile(const std::string& url, const std::string& path) override;
    bool UsesBundles() override { return m_UsesBundles; }
    System::Ref<ZorvoEngine::Object> LoadResource(const std::string& path, System::ClassInfo* type) override;
    System::Ref<AssetOperation> LoadBundleAsset(const System::Ref<ZorvoEngine::Object>& bundle,
                                                const std::string& assetName) override;
    void UnloadBundle(const System::Ref<ZorvoEngine::Object>& bundle, bool unloadLoadedObjects) override;
    System::Ref<AssetOperation> UnloadUnusedAssets() override;

    void SetUsesBundles(bool usesBundles) { m_UsesBundles = usesBundles; }
    // The one source the player installs.
    static EngineAssetSource& Shared();

private:
    bool m_UsesBundles;
};
} // namespace Game
