#include "Game/Data/Loading/TableLoader.h"

#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Log/GameLog.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/TextAssetBindings.h"

#include <ctime>

namespace Game
{
using namespace System;

namespace
{
constexpr const char* kMissingLead = "Table not loaded: ";
constexpr const char* kMissingClose = ".";
constexpr const char* kFailureLead = "Table load failed: ";
constexpr const char* kFailureClose = "";

// The address of a file of the download server with a time stamp of the local clock, so that
// no cache answers with an old copy.
std::string FreshUrl(const std::string& path)
{
    return PathUtil::DownloadBaseUrl() + path + "?t=" + std::to_string(static_cast<long long>(std::time(nullptr)));
}

void Delivered(const std::shared_ptr<TableLoadStatus>& status)
{
    ConfigTables::AddLoadedTable();
    if (status)
        status->delivered = true;
}

void LogFailure(const std::string& name, const ManagedException& e)
{
    ZorvoEngine::Debug::LogError(Ref<Object>(String::New(std::string(kFailureLead) + name + kFailureClose).Get()));
    ZorvoEngine::Debug::LogException(e.Get());
}

// The asset of the request as a text asset's bytes; InvalidCastException for another kind.
Ref<Array<uint8_t>> TextAssetBytes(const Ref<AssetRequest>& request)
{
    Ref<ZorvoEngine::TextAsset> text = ZorvoEngine::CheckedCast<ZorvoEngine::TextAsset>(request->Asset());
    return text->get_bytes();
}

Ref<Array<uint8_t>> InflateOrThrow(const Ref<Array<uint8_t>>& bytes)
{
    Ref<Array<uint8_t>> inflated = PacketIO::Inflate(bytes, 0, bytes->GetLength(), TableLoader::kInflateCap);
    if (inflated.Get() == nullptr)
        ThrowInvalidOperationException(("The table cannot be inflated: " + PacketIO::LastCompressionError()).c_str());
    return inflated;
}
} // namespace

Ref<IEnumerator> TableLoader::DownloadTable(std::string name, RowReader parseJson, LoadedHandler handler,
                                            std::shared_ptr<TableLoadStatus> status)
{
    const std::string path = std::string(kTableFolder) + name;
    Ref<WebDownload> download = AssetSource::Get().Download(FreshUrl(path + kDownloadSuffix));
    // The request is released on every path, also when the text cannot be read.
    const DisposeDownloadOnExit disposeOnExit{download};
    while (!download->IsDone())
        co_yield nullptr;
    if (download->Failed())
    {
        GAME_LOG3(String::New(std::string(kMissingLead) + path + kMissingClose));
        co_return;
    }
    Ref<Array<uint8_t>> bytes = download->Bytes();
    Ref<Object> rows = parseJson(bytes.Get() ? bytes : Array<uint8_t>::New(0));
    Delivered(status);
    if (handler && rows.Get() != nullptr)
        handler(rows);
}

Ref<IEnumerator> TableLoader::LoadTextTable(std::string name, RowReader parseJson, LoadedHandler handler,
                                            std::shared_ptr<TableLoadStatus> status)
{
    Ref<AssetRequest> request = New<AssetRequest>();
    co_yield ResourceLoader::CreateLoadRoutine<ZorvoEngine::TextAsset>(name, request);
    if (IsDead(request->Asset().Get()))
    {
        GAME_LOG1(String::New(std::string(kMissingLead) + name + kMissingClose));
        co_return;
    }
    try
    {
        Ref<Object> rows = parseJson(InflateOrThrow(TextAssetBytes(request)));
        Delivered(status);
        if (handler && rows.Get() != nullptr)
            handler(rows);
    }
    catch (const ManagedException& e)
    {
        LogFailure(name, e);
    }
}

Ref<IEnumerator> TableLoader::LoadPackedTable(std::string name, bool inflate, RowReader reader,
                                              std::vector<LoadedHandler> handlers, EmptyRows empty,
                                              std::shared_ptr<TableLoadStatus> status)
{
    if (handlers.empty() || !handlers.front())
        ThrowArgumentException("A packed table needs a handler.", "handlers");
    Ref<AssetRequest> request = New<AssetRequest>();
    co_yield ResourceLoader::CreateLoadRoutine<ZorvoEngine::TextAsset>(name, request);
    if (IsDead(request->Asset().Get()))
    {
        GAME_LOG1(String::New(std::string(kMissingLead) + name + kMissingClose));
        handlers.front()(empty ? empty() : nullptr);
        co_return;
    }
    if (!reader)
        co_return;
    try
    {
        Ref<Array<uint8_t>> bytes = TextAssetBytes(request);
        if (inflate)
            bytes = InflateOrThrow(bytes);
        ConfigTables::AddLoadedBytes(bytes->GetLength());
        Ref<Object> rows = reader(bytes);
        handlers.front()(rows);
        Delivered(status);
    }
    catch (const ManagedException& e)
    {
        LogFailure(name, e);
    }
}
} // namespace Game
