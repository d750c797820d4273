#include "Game/Loading/AssetMgr.h"

#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Foundation/AtomicFile.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/Notices.h"
#include "Game/Foundation/Pack.h"
#include "Game/Log/GameLog.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Game
{
using namespace System;

namespace
{
// Starts a routine under the manager; what a routine yields to wait for it.
Ref<ZorvoEngine::Coroutine> StartAndWait(const Ref<IEnumerator>& routine)
{
    return CoroutineMgr::Start(routine).Coroutine();
}

Ref<String> Text(const std::string& s) { return String::New(s); }

// Error texts that mean the device's storage is full (update status 6 instead of 4).
bool IsStorageError(const std::string& error)
{
    return error.find("No space left") != std::string::npos || error.find("Disk full") != std::string::npos;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t block[16384];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof(block), file)) > 0)
        out.insert(out.end(), block, block + n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

std::string SizeText(int64_t bytes)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.2fMB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return buffer;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The downloader

HttpDownloader& HttpDownloader::Instance()
{
    static HttpDownloader* instance = new HttpDownloader();
    return *instance;
}

void HttpDownloader::Reset()
{
    ResetAll();
    m_Polled = false;
    m_Failed = false;
    m_FailValue = 5;
    m_ErrorText.clear();
}

void HttpDownloader::Enqueue(int32_t kind, const std::string& assetName, const std::string& bundleName, Completion done)
{
    if (m_Failed)
        return; // the next poll reports the failure; nothing more is fetched
    auto task = std::make_unique<Task>();
    task->kind = kind;
    task->asset = assetName;
    task->bundle = bundleName;
    task->done = std::move(done);
    m_Queue.push_back(std::move(task));
    StartQueued();
}

void HttpDownloader::StartQueued()
{
    while (!m_Queue.empty() && !m_Failed && static_cast<int32_t>(m_Tasks.size()) < BundleFiles::kDownloadLimit)
    {
        std::unique_ptr<Task> task = std::move(m_Queue.front());
        m_Queue.pop_front();
        const bool pack = task->kind == int32_t(DownloadKind::Full) || task->kind == int32_t(DownloadKind::Patch);
        task->fileName = task->bundle + (pack ? VersionFiles::kPackExtension : BundleFiles::kBundleSuffix);
        ++m_Started;
        Task* started = task.get();
        m_Tasks.push_back(std::move(task));
        if (!PathUtil::IsSafeFileName(started->fileName))
        {
            started->failValue = pack ? 5 : 4;
            Fail(*started, std::string(pack ? "unsafe file name " : "unsafe bundle name ") + started->bundle);
            return;
        }
        std::string url;
        if (started->kind == int32_t(DownloadKind::Full))
            url = PathUtil::FullFileUrl(started->fileName);
        else if (started->kind == int32_t(DownloadKind::Patch))
            url = PathUtil::PatchFileUrl(started->fileName);
        else
            url = PathUtil::DownloadBaseUrl() + started->fileName;
        started->tempPath = PathUtil::PersistentFilePath(started->fileName + kTempExtension);
        // A first start may have no persistent folder yet; a folder that cannot be made fails the
        // transfer when it creates its file.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(started->tempPath).parent_path(), ignored);
        GAME_LOG1(Text("Downloading {0}"), Text(started->fileName));
        started->transfer = AssetSource::Get().DownloadToFile(url, started->tempPath);
    }
}

void HttpDownloader::Fail(const Task& task, const std::string& error)
{
    if (m_Failed)
        return;
    m_Failed = true;
    m_FailValue = IsStorageError(error) ? 6 : task.failValue;
    m_ErrorText = task.fileName + ": " + error;
}

int64_t HttpDownloader::ReceivedBytes() const
{
    int64_t received = m_ReceivedDone;
    for (const std::unique_ptr<Task>& task : m_Tasks)
        if (task->transfer)
            received += task->transfer->ReceivedBytes();
    return received;
}

bool HttpDownloader::Poll()
{
    m_Polled = true;
    if (m_Tasks.empty() && m_Queue.empty())
    {
        ResetAll();
        return true;
    }
    // Each transfer is asked once per poll; one that ended badly fails the whole batch.
    std::vector<Task*> completed;
    bool allCompleted = true;
    for (const std::unique_ptr<Task>& task : m_Tasks)
    {
        if (!task->transfer || !task->transfer->IsDone())
        {
            allCompleted = allCompleted && task->transfer != nullptr;
            continue;
        }
        const std::string error = task->transfer->Error();
        if (!error.empty())
            Fail(*task, error);
        else
            completed.push_back(task.get());
    }
    if (m_Failed)
    {
        Abort();
        return true;
    }
    // Every transfer has completed (the files may still wait to be finished): downloads over.
    if (allCompleted && completed.size() == m_Tasks.size() && m_Queue.empty())
        StartupState::loadStage = 4;
    StartQueued();
    if (m_Busy || completed.empty())
        return false;
    m_Busy = true;
    m_Finisher = CoroutineMgr::Start(Finish(completed.front()));
    return false;
}

float HttpDownloader::Progress() const
{
    if (!m_Polled)
        return 0.0f;
    const int64_t received = ReceivedBytes();
    if (m_TotalBytes > 0)
        return std::min(1.0f, static_cast<float>(static_cast<double>(received) / static_cast<double>(m_TotalBytes)));
    return m_Started > 0 ? static_cast<float>(m_Ended) / static_cast<float>(m_Started) : 0.0f;
}

std::string HttpDownloader::TotalText() const { return SizeText(m_TotalBytes); }
std::string HttpDownloader::ReceivedText() const { return SizeText(ReceivedBytes()); }

void HttpDownloader::RemoveTask(Task* task)
{
    for (auto it = m_Tasks.begin(); it != m_Tasks.end(); ++it)
        if (it->get() == task)
        {
            m_Tasks.erase(it);
            return;
        }
}

void HttpDownloader::ResetAll()
{
    m_Finisher.Stop();
    m_Finisher = CoroutineHandle();
    std::deque<std::unique_ptr<Task>> tasks;
    tasks.swap(m_Tasks);
    for (std::unique_ptr<Task>& task : tasks)
    {
        if (task->transfer)
            task->transfer->Abort();
        task->transfer.reset();
        if (!task->tempPath.empty())
            std::remove(task->tempPath.c_str());
    }
    m_Queue.clear();
    m_Busy = false;
    m_TotalBytes = m_ReceivedDone = 0;
    m_Started = m_Ended = 0;
}

void HttpDownloader::Abort()
{
    ErrorString("Download failed: " + m_ErrorText);
    ResetAll();
    BundleManager::SetStatus(m_FailValue);
}

Ref<IEnumerator> HttpDownloader::Finish(Task* task)
{
    // The task stays in m_Tasks (owned there) until this routine removes it; an abort stops the
    // routine before it deletes the task.
    const bool pack = task->kind == int32_t(DownloadKind::Full) || task->kind == int32_t(DownloadKind::Patch);
    const int64_t received = task->transfer->ReceivedBytes();
    std::string error;
    if (pack)
    {
        std::vector<uint8_t> body;
        if (!ReadWholeFile(task->tempPath, body))
            error = "cannot read " + task->tempPath;
        else if (body.empty())
            error = "empty file " + task->fileName;
        else
        {
            // The pack's files go into the persistent data folder; a pack that cannot be read or
            // written fails the download (the extraction leaves no partial file).
            Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(static_cast<int32_t>(body.size()));
            std::copy(body.begin(), body.end(), bytes->Data());
            body = std::vector<uint8_t>();
            auto end = std::make_shared<EndState>(EndState::Failed);
            CoroutineHandle extract = CoroutineMgr::Start(
                PackService::Instance()->ExtractAsync(bytes, PathUtil::PersistentFilePath(VersionFiles::kExtractFolder) + "/"),
                [end](CoroutineEx&, EndState state) { *end = state; });
            co_yield extract.Coroutine();
            if (*end != EndState::Finished)
                error = "cannot extract " + task->fileName;
            else
                GAME_LOG1(Text("Extracted {0}"), Text(task->fileName));
        }
    }
    else
    {
        // The bundle file takes the temporary file's place in one step.
        std::error_code failure;
        std::filesystem::rename(task->tempPath, PathUtil::PersistentFilePath(task->fileName), failure);
        if (failure)
            error = "cannot store " + task->fileName + ": " + failure.message();
    }
    if (!error.empty())
    {
        Fail(*task, error);
        m_Busy = false;
        co_return;
    }
    std::remove(task->tempPath.c_str());
    m_ReceivedDone += received;
    ++m_Ended;
    Completion done = std::move(task->done);
    const std::string asset = task->asset, bundle = task->bundle;
    RemoveTask(task);
    m_Busy = false;
    m_Finisher = CoroutineHandle();
    if (done)
        done(asset, bundle, true);
}

// ---------------------------------------------------------------------------------------------
// The manager object

Ref<AssetMgr> AssetMgr::Current()
{
    if (s_Current.Get() == nullptr)
        s_Current = New<AssetMgr>();
    return s_Current;
}

void AssetMgr::ResetForTests()
{
    s_Current = nullptr;
    s_RunningDownloads = 0;
    s_Pending.clear();
    BundleDownloader::Instance().Reset();
}

bool AssetMgr::UsesBundles() { return AssetSource::Get().UsesBundles(); }

std::string AssetMgr::GetBundleUrl(const std::string& bundleName)
{
    const std::string fileName = bundleName + BundleFiles::kBundleSuffix;
    if (PathUtil::PersistentFileExists(fileName))
        return PathUtil::PersistentFileUrl(fileName);
    return PathUtil::PackagedFileUrl(fileName);
}

void AssetMgr::UnloadBundle(const std::string& bundleName)
{
    auto entry = m_Entries.find(bundleName);
    if (entry != m_Entries.end())
    {
        Ref<ZorvoEngine::Object> bundle = As<ZorvoEngine::Object>(entry->second.bundle);
        if (!IsDead(bundle.Get()))
        {
            AssetSource::Get().UnloadBundle(bundle, false);
            m_Entries.erase(entry);
        }
    }
    auto download = m_Downloads.find(bundleName);
    if (download != m_Downloads.end() && download->second.Get() != nullptr)
    {
        download->second->Dispose();
        m_Downloads.erase(download);
    }
}

void AssetMgr::AddKept(const std::string& bundleName) { m_Kept.insert(bundleName); }

void AssetMgr::RemoveKept(const std::string& bundleName)
{
    if (m_Kept.erase(bundleName) > 0)
        UnloadBundle(bundleName);
}

void AssetMgr::RecordEntry(int32_t kind, const std::string& assetName, bool record, bool write)
{
    if (!record)
        return;
    if (!m_Downloaded)
        m_Downloaded = std::make_unique<BundleCatalog>();
    if (const BundleCatalogEntry* entry = m_Packaged.Find(assetName))
        m_Downloaded->Put(assetName, *entry);
    if (write && kind >= 0 && kind <= 2)
        SaveTextFile(BundleFiles::kCatalogFile, BundleCatalog::ToText(*m_Downloaded), kind == 2);
}

void AssetMgr::SaveTextFile(const std::string& fileName, const std::string& text, bool encipher)
{
    if (!PathUtil::IsSafeFileName(fileName))
        ThrowArgumentException("The file name leaves the data folder.", "fileName");
    const std::string body = encipher ? PathUtil::Encipher(text) : text;
    std::string error;
    if (!WriteFileAtomically(PathUtil::PersistentFilePath(fileName), reinterpret_cast<const uint8_t*>(body.data()),
                             body.size(), &error))
        ThrowIOException(("Cannot store " + fileName + ": " + error).c_str());
}

void AssetMgr::RecordFrom(const std::string& assetName, const BundleCatalogEntry& entry)
{
    if (!m_Downloaded)
        m_Downloaded = std::make_unique<BundleCatalog>();
    m_Downloaded->Put(assetName, entry);
}

bool AssetMgr::IsMatched(const std::string& assetName, const BundleCatalogEntry& entry) const
{
    if (!m_Downloaded)
        return false;
    const BundleCatalogEntry* on = m_Downloaded->Find(assetName);
    return on != nullptr && on->bundleVersion == entry.bundleVersion;
}

// ---------------------------------------------------------------------------------------------
// Asset loads

Ref<IEnumerator> AssetMgr::LoadAssetRoutine(std::string name, Ref<AssetRequest> request, ClassInfo* type)
{
    Ref<AssetMgr> self(this);
    if (request.Get() == nullptr)
        ThrowNullReferenceException();
    request->SetAsset(nullptr);
    const bool bundles = UsesBundles();
    const BundleCatalogEntry* found = m_Packaged.Find(name);
    if (found == nullptr)
        co_return;
    const BundleCatalogEntry entry = *found;
    if (!bundles)
    {
        co_yield nullptr;
        request->SetAsset(AssetSource::Get().LoadResource(entry.resourcePath, type));
        co_return;
    }

    const std::string bundleName = entry.bundleName;
    m_RefCounts[bundleName] += 1;
    m_Entries.try_emplace(bundleName);
    if (m_Entries[bundleName].state == 0)
    {
        GAME_LOG1(Text("Downloading the bundle of {0} {1}"), Text(type ? type->name : "Object"), Text(name));
        m_Entries[bundleName].state = 1;
        Ref<WebDownload> download = AssetSource::Get().Download(GetBundleUrl(bundleName));
        m_Downloads[bundleName] = download;
        while (!download->IsDone())
            co_yield nullptr;
        Ref<ZorvoEngine::Object> bundle = download->Failed() ? nullptr : download->AssetBundle();
        download->Dispose();
        m_Downloads.erase(bundleName);
        if (IsDead(bundle.Get()))
        {
            // The bundle could not be had: release this load's reference and forget the entry, so
            // that waiting loads give up and a later load downloads again.
            ErrorString("Cannot load the bundle " + bundleName + " for " + name);
            m_Entries.erase(bundleName);
            m_RefCounts[bundleName] = std::max(m_RefCounts[bundleName] - 1, 0);
            co_return;
        }
        m_Entries[bundleName].bundle = Ref<Object>(bundle.Get());
        m_Entries[bundleName].state = 2;
    }
    else
    {
        // Another load is downloading the bundle: wait until it is there, or gone.
        for (;;)
        {
            auto it = m_Entries.find(bundleName);
            if (it == m_Entries.end() || it->second.state == 0)
            {
                m_RefCounts[bundleName] = std::max(m_RefCounts[bundleName] - 1, 0);
                co_return;
            }
            if (!IsDead(it->second.bundle.Get()))
                break;
            co_yield nullptr;
        }
    }

    Ref<ZorvoEngine::Object> bundle = As<ZorvoEngine::Object>(m_Entries[bundleName].bundle);
    Ref<AssetOperation> load = AssetSource::Get().LoadBundleAsset(bundle, name);
    while (!load->IsDone())
        co_yield load->Wait();
    request->SetAsset(load->Asset());
    int32_t& count = m_RefCounts[bundleName];
    count = std::max(count - 1, 0);
    if (m_Kept.count(bundleName) == 0 && count < 1)
        UnloadBundle(bundleName);
}

Ref<IEnumerator> ResourceLoader::LoadRoutineOf(std::string name, Ref<AssetRequest> request,
                                               std::function<void(const Ref<ZorvoEngine::Object>&)> callback, ClassInfo* type)
{
    GAME_LOG1(Text("Load {0} {1}"), Text(type ? type->name : "Object"), Text(name));
    if (request.Get() == nullptr)
        ThrowNullReferenceException();
    request->SetAsset(nullptr);
    co_yield StartAndWait(AssetMgr::WaitReady());
    Ref<AssetMgr> manager = AssetMgr::Current();
    co_yield StartAndWait(manager->LoadAssetRoutine(name, request, type));
    if (IsDead(request->Asset().Get()))
        GAME_LOG1(Text("Asset not loaded: {0}"), Text(name));
    if (callback)
        callback(request->Asset());
}

Ref<IEnumerator> ResourceLoader::CreateLoadRoutineOf(std::string name, Ref<AssetRequest> request, ClassInfo* type)
{
    co_yield StartAndWait(LoadRoutineOf(std::move(name), std::move(request), nullptr, type));
}

CoroutineHandle ResourceLoader::LoadOf(std::string name, std::function<void(const Ref<ZorvoEngine::Object>&)> callback,
                                       ClassInfo* type)
{
    return CoroutineMgr::Start(LoadRoutineOf(std::move(name), New<AssetRequest>(), std::move(callback), type));
}

// ---------------------------------------------------------------------------------------------
// Preparation and update

Ref<IEnumerator> AssetMgr::WaitReady()
{
    Ref<AssetMgr> manager = Current();
    if (!manager->m_CatalogLoadStarted && !manager->m_PreparedByStartup)
    {
        // The ready flag is set however the preparation ends, so that no load waits forever.
        CoroutineHandle prepare = CoroutineMgr::Start(manager->CreatePrepareRoutine(),
                                                      [manager](CoroutineEx&, EndState) { manager->m_Ready = 1; });
        co_yield prepare.Coroutine();
    }
    while (!manager->m_Ready)
        co_yield nullptr;
}

Ref<IEnumerator> AssetMgr::CreatePrepareRoutine()
{
    Ref<AssetMgr> self(this);
    if (m_CatalogLoadStarted && !m_Ready)
    {
        while (!m_Ready)
            co_yield nullptr;
        co_return;
    }
    m_Packaged.Clear();
    m_CatalogLoadStarted = 1;
    co_yield StartAndWait(CreateRemoteUpdateRoutine());
    co_yield StartAndWait(CreateUpdateRoutine());
    switch (BundleManager::Status())
    {
    case 5: BundleManager::NoticeUpdateAborted(); break;
    case 4: BundleManager::NoticeUpdateFailed(); break;
    case 6: BundleManager::NoticeStorageFailed(); break;
    default: break;
    }
    PackService::Release();
    m_Ready = 1;
}

Ref<IEnumerator> AssetMgr::CreateUpdateRoutine()
{
    return UpdateFrom(PathUtil::PackagedFileUrl(BundleFiles::kCatalogFile), true, 2);
}

Ref<IEnumerator> AssetMgr::CreateRemoteUpdateRoutine() { return CreatePatchPassRoutine(); }

// ---------------------------------------------------------------------------------------------
// Version lists: the patch and full passes

void AssetMgr::UpdateLocalEntry(DownloadKind kind, const std::string& key, bool apply, bool save)
{
    if (!apply)
        return;
    if (!m_LocalList)
        m_LocalList = std::make_unique<BundleCatalog>();
    const BundleCatalogEntry* entry = m_ServerList.Find(key);
    if (entry == nullptr)
    {
        GAME_LOG1(Text("Not on the server list any more: {0}"), Text(key));
        return;
    }
    m_LocalList->Put(key, *entry);
    if (!save || (kind != DownloadKind::Full && kind != DownloadKind::Patch))
        return;
    SaveLocalList(*m_LocalList);
}

void AssetMgr::SaveLocalList(const BundleCatalog& list)
{
    PathUtil::SaveText(VersionFiles::kVersionListBase, BundleCatalog::ToText(list), false);
}

Ref<IEnumerator> AssetMgr::FetchList(std::string url, std::shared_ptr<std::unique_ptr<BundleCatalog>> out)
{
    out->reset();
    Ref<WebDownload> download = AssetSource::Get().Download(url);
    while (!download->IsDone())
        co_yield nullptr;
    if (!download->Failed())
    {
        try
        {
            *out = std::make_unique<BundleCatalog>(BundleCatalog::Parse(download->Text()->ToUtf8(), url));
        }
        catch (const ManagedException&)
        {
            ErrorString("The version list cannot be read: " + url);
        }
    }
    download->Dispose();
}

Ref<IEnumerator> AssetMgr::SelectAndStart(DownloadKind kind)
{
    Ref<AssetMgr> self(this);
    if (!m_LocalList)
        m_LocalList = std::make_unique<BundleCatalog>();
    auto equalOnDevice = [this](const std::string& key, const BundleCatalogEntry& entry) {
        const BundleCatalogEntry* local = m_LocalList->Find(key);
        return local != nullptr && local->bundleVersion == entry.bundleVersion;
    };
    // The walks run over a copy: a pass started meanwhile must not move the entries under them.
    const std::vector<std::pair<std::string, BundleCatalogEntry>> entries = m_ServerList.Entries();
    std::set<std::string> changed;
    for (const auto& [key, entry] : entries)
        if (!changed.count(entry.bundleName) && !equalOnDevice(key, entry))
            changed.insert(entry.bundleName);
    m_PassFiles = static_cast<int32_t>(changed.size());
    m_PassFilesDone = 0;
    changed.clear();
    for (const auto& [key, entry] : entries)
    {
        const bool queue = changed.count(entry.bundleName) == 0;
        if (equalOnDevice(key, entry) || !queue)
        {
            // Unchanged, or its file is on the way for another key.
            UpdateLocalEntry(kind, key, true, false);
            continue;
        }
        GAME_LOG1(Text("File to fetch: {0}"), Text(entry.bundleName));
        changed.insert(entry.bundleName);
        StartupState::loadStage = 3;
        BundleDownloader& downloader = BundleDownloader::Instance();
        downloader.AddBytes(entry.size);
        // A file that does not arrive leaves its entries' old checksums: the next start fetches it again.
        downloader.Enqueue(int32_t(kind), key, entry.bundleName, [self, kind](const std::string& k, const std::string&, bool) {
            self->m_PassFilesDone += 1;
            self->UpdateLocalEntry(kind, k, true, true);
        });
        co_yield nullptr;
    }
}

Ref<IEnumerator> AssetMgr::CreatePatchPassRoutine()
{
    Ref<AssetMgr> self(this);
    if (AppFlow::HasFailed() == 5 || AppFlow::HasFailed() == 6)
        co_return;
    auto server = std::make_shared<std::unique_ptr<BundleCatalog>>();
    co_yield StartAndWait(FetchList(PathUtil::PatchFileUrl(VersionFiles::kPatchList), server));
    m_LocalList.reset();
    if (PathUtil::PersistentFileExists(VersionFiles::kVersionList))
    {
        auto local = std::make_shared<std::unique_ptr<BundleCatalog>>();
        co_yield StartAndWait(FetchList(PathUtil::PersistentFileUrl(VersionFiles::kVersionList), local));
        m_LocalList = std::move(*local);
    }
    if (!*server || (*server)->Entries().empty())
    {
        ErrorString("The patch list is missing or empty");
        AppFlow::SetFailure(4);
        co_return;
    }
    m_ServerList = std::move(**server);
    if (!m_LocalList || m_LocalList->version.empty())
    {
        co_yield StartAndWait(CreateFullPassRoutine());
        co_return;
    }
    co_yield StartAndWait(SelectAndStart(DownloadKind::Patch));
    while (!BundleDownloader::Instance().Poll())
        co_yield nullptr;
    m_LocalList->version = m_ServerList.version;
    SaveLocalList(*m_LocalList);
    co_yield StartAndWait(CreateUnloadRoutine());
    RuntimeCollectGarbage();
}

Ref<IEnumerator> AssetMgr::CreateFullPassRoutine()
{
    Ref<AssetMgr> self(this);
    // The caller's list (the patch list) becomes the local list once every file has arrived.
    const BundleCatalog kept = m_ServerList;
    auto server = std::make_shared<std::unique_ptr<BundleCatalog>>();
    co_yield StartAndWait(FetchList(PathUtil::FullFileUrl(VersionFiles::kVersionList), server));
    m_LocalList = std::make_unique<BundleCatalog>();
    if (PathUtil::PersistentFileExists(VersionFiles::kVersionList))
    {
        auto local = std::make_shared<std::unique_ptr<BundleCatalog>>();
        co_yield StartAndWait(FetchList(PathUtil::PersistentFileUrl(VersionFiles::kVersionList), local));
        if (*local)
            m_LocalList = std::move(*local);
    }
    if (!*server || (*server)->Entries().empty())
    {
        ErrorString("The full version list is missing or empty");
        AppFlow::SetFailure(4);
        co_return;
    }
    m_ServerList = std::move(**server);
    co_yield StartAndWait(SelectAndStart(DownloadKind::Full));
    while (!BundleDownloader::Instance().Poll())
        co_yield nullptr;
    if (AppFlow::HasFailed() == 0)
    {
        if (!kept.Entries().empty())
            SaveLocalList(kept);
        else
        {
            m_LocalList->version = m_ServerList.version;
            SaveLocalList(*m_LocalList);
        }
    }
    else
    {
        // Files are missing: the local list keeps an empty version, so the next start runs the
        // full pass again and fetches only what did not arrive.
        m_LocalList->version.clear();
        SaveLocalList(*m_LocalList);
    }
    co_yield StartAndWait(CreateUnloadRoutine());
    RuntimeCollectGarbage();
}

Ref<IEnumerator> AssetMgr::UpdateFrom(std::string url, bool decipher, int32_t kind)
{
    Ref<AssetMgr> self(this);
    if (BundleManager::Status() == 5 || BundleManager::Status() == 6)
        co_return;
    // The catalogue to compare with: the packaged one (kind 2) or the server's (kind 1).
    BundleCatalog source;
    bool haveSource = false;
    {
        Ref<WebDownload> download = AssetSource::Get().Download(url);
        while (!download->IsDone())
            co_yield nullptr;
        if (!download->Failed())
        {
            try
            {
                std::string text = download->Text()->ToUtf8();
                source = BundleCatalog::Parse(decipher ? PathUtil::Decipher(text) : text, url);
                haveSource = true;
            }
            catch (const ManagedException&)
            {
                ErrorString("The bundle catalogue cannot be read: " + url);
            }
        }
        download->Dispose();
    }
    if (kind == 1 && !haveSource)
        co_return; // no catalogue on the server: the packaged one decides
    if (kind == 2)
        m_Packaged = source;

    m_Downloaded.reset();
    if (PathUtil::PersistentFileExists(BundleFiles::kCatalogFile))
    {
        Ref<WebDownload> download = AssetSource::Get().Download(PathUtil::PersistentFileUrl(BundleFiles::kCatalogFile));
        while (!download->IsDone())
            co_yield nullptr;
        if (!download->Failed())
        {
            try
            {
                m_Downloaded = std::make_unique<BundleCatalog>(
                    BundleCatalog::Parse(PathUtil::Decipher(download->Text()->ToUtf8()), "downloaded catalogue"));
            }
            catch (const ManagedException&)
            {
                m_Downloaded.reset(); // unreadable counts as absent: every bundle is fetched again
            }
        }
        download->Dispose();
    }

    if (source.Entries().empty())
    {
        GAME_LOG1(Text("The bundle catalogue is empty: {0}"), Text(url));
        BundleManager::SetStatus(4);
        co_return;
    }
    if (!UsesBundles())
        co_return; // assets come from the resources: nothing to download

    std::set<std::string> changed;
    for (const auto& [asset, entry] : source.Entries())
        if (!IsMatched(asset, entry))
            changed.insert(entry.bundleName);
    if (static_cast<int32_t>(changed.size()) >= BundleFiles::kFullDownloadThreshold)
    {
        co_yield StartAndWait(CreateFullDownloadRoutine(std::move(changed), kind));
        co_return;
    }

    m_DownloadTotal = static_cast<float>(changed.size());
    m_DownloadsFinished = 0;
    changed.clear();
    // Entries wait for their bundle: recorded only once it has arrived.
    auto waiting = std::make_shared<std::map<std::string, std::vector<BundleCatalogEntry>>>();
    auto names = std::make_shared<std::map<std::string, std::vector<std::string>>>();
    for (const auto& [asset, entry] : source.Entries())
    {
        if (changed.count(entry.bundleName) || IsMatched(asset, entry))
        {
            if (changed.count(entry.bundleName))
            {
                (*waiting)[entry.bundleName].push_back(entry);
                (*names)[entry.bundleName].push_back(asset);
            }
            else
                RecordFrom(asset, entry);
            continue;
        }
        GAME_LOG1(Text("Bundle to fetch: {0}"), Text(entry.bundleName));
        changed.insert(entry.bundleName);
        (*waiting)[entry.bundleName].push_back(entry);
        (*names)[entry.bundleName].push_back(asset);
        BundleDownloader::Instance().AddBytes(entry.size);
        BundleDownloader::Instance().Enqueue(kind, asset, entry.bundleName,
                                             [self, waiting, names](const std::string&, const std::string& bundle, bool ok) {
                                                 self->m_DownloadsFinished += 1;
                                                 if (!ok)
                                                     return;
                                                 const auto& entries = (*waiting)[bundle];
                                                 const auto& assets = (*names)[bundle];
                                                 for (size_t i = 0; i < entries.size(); ++i)
                                                     self->RecordFrom(assets[i], entries[i]);
                                             });
        co_yield nullptr;
    }
    while (!BundleDownloader::Instance().Poll())
        co_yield nullptr;
    if (!m_Downloaded)
        m_Downloaded = std::make_unique<BundleCatalog>();
    m_Downloaded->version = source.version;
    SaveTextFile(BundleFiles::kCatalogFile, BundleCatalog::ToText(*m_Downloaded), true);
    co_yield StartAndWait(CreateUnloadRoutine());
}

Ref<IEnumerator> AssetMgr::CreateFullDownloadRoutine(std::set<std::string> bundles, int32_t kind)
{
    Ref<AssetMgr> self(this);
    m_DownloadTotal = static_cast<float>(bundles.size());
    m_DownloadsFinished = 0;
    auto arrived = std::make_shared<std::set<std::string>>();
    for (const std::string& bundle : bundles)
    {
        BundleDownloader::Instance().Enqueue(kind, std::string(), bundle,
                                             [self, arrived](const std::string&, const std::string& name, bool ok) {
                                                 self->m_DownloadsFinished += 1;
                                                 if (ok)
                                                     arrived->insert(name);
                                             });
    }
    while (!BundleDownloader::Instance().Poll())
        co_yield nullptr;
    if (!m_Downloaded)
        m_Downloaded = std::make_unique<BundleCatalog>();
    // Entries whose bundle is on the device: unchanged ones and those that arrived.
    for (const auto& [asset, entry] : m_Packaged.Entries())
        if (arrived->count(entry.bundleName) || bundles.count(entry.bundleName) == 0)
            RecordFrom(asset, entry);
    m_Downloaded->version = m_Packaged.version;
    SaveTextFile(BundleFiles::kCatalogFile, BundleCatalog::ToText(*m_Downloaded), true);
}

Ref<IEnumerator> AssetMgr::CreateBundleLoadRoutine(std::string name, BundleLoadCallback onLoaded, std::function<void()> done)
{
    Ref<AssetMgr> self(this);
    Ref<AssetRequest> request = New<AssetRequest>();
    // The count of running downloads falls when this routine ends, however it ends.
    struct DoneOnExit
    {
        std::function<void()> done;
        ~DoneOnExit()
        {
            if (done)
                done();
        }
    } doneOnExit{std::move(done)};
    co_yield StartAndWait(LoadAssetRoutine(name, request, nullptr));
    if (onLoaded)
        onLoaded(name, request->Asset());
}

Ref<IEnumerator> AssetMgr::LoadList(std::vector<std::string> names, BundleLoadCallback onLoaded)
{
    co_yield StartAndWait(WaitReady());
    for (const std::string& name : names)
    {
        if (s_RunningDownloads < BundleFiles::kDownloadLimit)
        {
            ++s_RunningDownloads;
            co_yield StartAndWait(Current()->CreateBundleLoadRoutine(name, onLoaded, &AssetMgr::OnDownloadDone));
        }
        else
            s_Pending.push_back(PendingBundleRequest{name, onLoaded});
    }
}

void AssetMgr::OnDownloadDone()
{
    s_RunningDownloads = std::max(s_RunningDownloads - 1, 0);
    if (s_Pending.empty())
        return;
    PendingBundleRequest next = std::move(s_Pending.front());
    s_Pending.pop_front();
    StartBundleLoad(std::move(next.name), std::move(next.onLoaded));
}

void AssetMgr::StartBundleLoad(std::string name, BundleLoadCallback onLoaded)
{
    ++s_RunningDownloads;
    CoroutineMgr::Start(Current()->CreateBundleLoadRoutine(std::move(name), std::move(onLoaded), &AssetMgr::OnDownloadDone));
}

float AssetMgr::LoadProgress()
{
    Ref<AssetMgr> manager = Current();
    return manager->m_AsyncLoad.Get() ? manager->m_AsyncLoad->Progress() : 0.0f;
}

std::string AssetMgr::ProgressText()
{
    const BundleDownloader& d = BundleDownloader::Instance();
    if (d.Progress() == 0.0f)
        return "Checking resources...";
    return "Downloading " + d.ReceivedText() + " / " + d.TotalText();
}

std::string AssetMgr::SizeText()
{
    const BundleDownloader& d = BundleDownloader::Instance();
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.1f / %.1f MB", static_cast<double>(d.ReceivedMegabytes()),
                  static_cast<double>(d.TotalMegabytes()));
    return buffer;
}

Ref<IEnumerator> AssetMgr::CreateFetchRoutine(std::string name, std::shared_ptr<Ref<Array<uint8_t>>> holder, bool firstFormat)
{
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%g", static_cast<double>(GameClock::Time()));
    const std::string base = PathUtil::DownloadBaseUrl();
    const std::string url = firstFormat ? base + name + "?t=" + stamp : base + "data/" + name + "?t=" + stamp;
    Ref<WebDownload> download = AssetSource::Get().Download(url);
    while (!download->IsDone())
        co_yield nullptr;
    if (!download->Failed())
        *holder = download->Bytes();
    else
    {
        *holder = nullptr;
        GAME_LOG1(Text("Fetch failed: {0}"), Text(name));
    }
    download->Dispose();
}

Ref<IEnumerator> AssetMgr::CreateUnloadRoutine()
{
    Ref<AssetOperation> unload = AssetSource::Get().UnloadUnusedAssets();
    while (unload.Get() != nullptr && !unload->IsDone())
        co_yield unload->Wait();
    co_yield nullptr;
}

GAME_DEFINE_CLASS(AssetMgr) {}
} // namespace Game
