#include "Game/Loading/EngineAssetSource.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/FileTransfer.h"

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Type.h"
#include "ScriptingAPI/Web/WebBindings.h"

namespace Game
{
using namespace System;

namespace
{
// A GET download through the engine's web request.
class EngineWebDownload final : public WebDownload
{
    ZORVO_CLASS(EngineWebDownload, WebDownload)

public:
    Ref<ZorvoEngine::WWW> request;

    bool IsDone() override { return request.Get() == nullptr || request->get_isDone(); }
    Ref<String> Error() override
    {
        if (request.Get() == nullptr)
            return String::New("The download was released.");
        return request->get_isDone() ? request->get_error() : nullptr;
    }
    Ref<Array<uint8_t>> Bytes() override
    {
        if (request.Get() == nullptr || !request->get_isDone())
            return nullptr;
        return request->get_bytes();
    }
    Ref<ZorvoEngine::Object> AssetBundle() override
    {
        if (request.Get() == nullptr || !request->get_isDone())
            return nullptr;
        return Ref<ZorvoEngine::Object>(request->get_assetBundle().Get());
    }
    void Dispose() override
    {
        if (request.Get() != nullptr)
            request->Dispose();
        request = nullptr;
    }
};

// An engine operation: a load from a bundle or the unloading of unused assets. The engine resumes a
// routine that yielded the operation only once it has finished, so the operation counts as done
// from the first resume after it was handed out to be yielded.
class EngineAssetOperation final : public AssetOperation
{
    ZORVO_CLASS(EngineAssetOperation, AssetOperation)

public:
    Ref<ZorvoEngine::AsyncOperation> operation;
    bool handedOut = false;

    bool IsDone() override { return operation.Get() == nullptr || handedOut; }
    float Progress() override { return operation.Get() == nullptr ? 1.0f : operation->get_progress(); }
    Ref<ZorvoEngine::Object> Asset() override
    {
        Ref<ZorvoEngine::AssetBundleRequest> load = As<ZorvoEngine::AssetBundleRequest>(operation);
        return load.Get() != nullptr ? load->get_asset() : nullptr;
    }
    Ref<Object> Wait() override
    {
        handedOut = true;
        return Ref<Object>(operation.Get());
    }
};

// A transfer of the worker thread.
class StreamedFileDownload final : public FileDownload
{
public:
    explicit StreamedFileDownload(std::shared_ptr<FileTransfer> transfer) : m_Transfer(std::move(transfer)) {}
    ~StreamedFileDownload() override { m_Transfer->Abort(); }

    bool IsDone() override { return m_Transfer->IsDone(); }
    std::string Error() override
    {
        switch (m_Transfer->GetState())
        {
            case FileTransfer::State::Failed: return m_Transfer->Error();
            case FileTransfer::State::Aborted: return "The download was stopped.";
            default: return std::string();
        }
    }
    int64_t ReceivedBytes() const override { return m_Transfer->ReceivedBytes(); }
    void Abort() override { m_Transfer->Abort(); }

private:
    std::shared_ptr<FileTransfer> m_Transfer;
};

GAME_DEFINE_CLASS(EngineWebDownload) {}
GAME_DEFINE_CLASS(EngineAssetOperation) {}
} // namespace

Ref<WebDownload> EngineAssetSource::Download(const std::string& url)
{
    Ref<EngineWebDownload> download = New<EngineWebDownload>();
    download->request = ZorvoEngine::WWW::New(String::New(url));
    return download;
}

std::unique_ptr<FileDownload> EngineAssetSource::DownloadToFile(const std::string& url, const std::string& path)
{
    return std::make_unique<StreamedFileDownload>(FileTransfer::Start(url, path));
}

Ref<ZorvoEngine::Object> EngineAssetSource::LoadResource(const std::string& path, ClassInfo* type)
{
    ClassInfo* klass = type != nullptr ? type : ZorvoEngine::Object::StaticClass();
    return ZorvoEngine::Resources::Load(String::New(path), Type::Of(klass));
}

Ref<AssetOperation> EngineAssetSource::LoadBundleAsset(const Ref<ZorvoEngine::Object>& bundle, const std::string& assetName)
{
    Ref<ZorvoEngine::AssetBundle> engineBundle = As<ZorvoEngine::AssetBundle>(bundle);
    if (engineBundle.Get() == nullptr)
        ThrowNullReferenceException();
    Ref<EngineAssetOperation> load = New<EngineAssetOperation>();
    load->operation = engineBundle->LoadAssetAsync(String::New(assetName), Type::Of(ZorvoEngine::Object::StaticClass()));
    return load;
}

void EngineAssetSource::UnloadBundle(const Ref<ZorvoEngine::Object>& bundle, bool unloadLoadedObjects)
{
    Ref<ZorvoEngine::AssetBundle> engineBundle = As<ZorvoEngine::AssetBundle>(bundle);
    if (engineBundle.Get() == nullptr)
        ThrowNullReferenceException();
    engineBundle->Unload(unloadLoadedObjects);
}

Ref<AssetOperation> EngineAssetSource::UnloadUnusedAssets()
{
    Ref<EngineAssetOperation> unload = New<EngineAssetOperation>();
    unload->operation = ZorvoEngine::Resources::UnloadUnusedAssets();
    return unload;
}

EngineAssetSource& EngineAssetSource::Shared()
{
    static EngineAssetSource source;
    return source;
}
} // namespace Game
