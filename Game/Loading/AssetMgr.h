#pragma once
// The bundle manager's loading half: the one manager object with its bundle table, reference
// counts and catalogues; the preparation that brings the downloaded bundles up to date with the
// catalogue; asset loads by name from bundles or from the resources; the download queue with its
// limit; kept bundles. The notices and the update status are BundleManager's (Notices.h).

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Loading/VersionFiles.h"
#include "Platform/Managed/Enumerator.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Game
{
class AssetMgr;

// Fixed texts of the bundle files.
struct BundleFiles
{
    static constexpr const char* kCatalogFile = "bundles.json";
    static constexpr const char* kBundleSuffix = ".bundle";
    static constexpr int32_t kDownloadLimit = 10;
    static constexpr int32_t kFullDownloadThreshold = 60;
};

using BundleLoadCallback = std::function<void(const std::string& name, const System::Ref<ZorvoEngine::Object>& asset)>;

// Fetches the files the update passes find changed: each body is streamed into a temporary file of
// the persistent data folder; the main thread polls once a frame and finishes the completed
// downloads one at a time, in start order (packs extracted into the data folder, bundles stored
// beside it), then calls their completions. A failed transfer or finishing step aborts every
// download (no completions, temporary files deleted) and fails the start-up with 5 (6 when the
// error names storage).
class HttpDownloader
{
public:
    using Completion = std::function<void(const std::string& assetName, const std::string& bundleName, bool ok)>;
    // The temporary file of a download: <persistent folder>/<file name> + this.
    static constexpr const char* kTempExtension = ".download";
    static HttpDownloader& Instance();

    void AddBytes(int64_t count) { m_TotalBytes += count; }
    // Queues one download of `bundleName` for the asset. Kinds Full and Patch fetch the LZ4 pack of
    // that name from the server's full or patch folder and extract it into the persistent data
    // folder; other kinds fetch the bundle file into the persistent data folder. At most
    // kDownloadLimit transfers run at once; the next poll starts queued ones.
    void Enqueue(int32_t kind, const std::string& assetName, const std::string& bundleName, Completion done);
    // Once a frame while a pass waits: true when nothing is left (the counters are then cleared)
    // or after a failure aborted everything; else starts queued downloads and, unless one is being
    // finished, finishes the first completed one.
    bool Poll();
    // 0 until the first poll; then received over expected bytes (finished over started files while
    // no size is expected).
    float Progress() const;
    int64_t TotalBytes() const { return m_TotalBytes; }
    int64_t ReceivedBytes() const;
    std::string TotalText() const;
    std::string ReceivedText() const;
    // Downloads started and not yet finished or aborted.
    int32_t Running() const { return static_cast<int32_t>(m_Tasks.size()); }
    // Downloads finished (their files handed on) since the counters were last cleared.
    int32_t Ended() const { return m_Ended; }
    bool Busy() const { return m_Busy; }
    // Set by the first failure; never cleared (but by Reset).
    bool Failed() const { return m_Failed; }
    const std::string& ErrorText() const { return m_ErrorText; }
    float ReceivedMegabytes() const { return static_cast<float>(static_cast<double>(ReceivedBytes()) / (1024.0 * 1024.0)); }
    float TotalMegabytes() const { return static_cast<float>(static_cast<double>(m_TotalBytes) / (1024.0 * 1024.0)); }
    // Tests: everything stopped, the failure forgotten.
    void Reset();
    // On quit and once a pass is over: every running download is stopped and released, its
    // temporary file deleted, the queue emptied and the counters cleared.
    void ResetAll();
    // After a failure: ResetAll, the start-up failure value, the finishing step stopped.
    void Abort();

private:
    struct Task
    {
        int32_t kind = 0;
        std::string asset, bundle, fileName, tempPath;
        Completion done;
        std::unique_ptr<FileDownload> transfer;
        // The failure value a failure of this download gives (a refused name fails the bundle pass
        // with 4, as a missing catalogue does).
        int32_t failValue = 5;
    };
    void StartQueued();
    void Fail(const Task& task, const std::string& error);
    System::Ref<System::IEnumerator> Finish(Task* task);
    void RemoveTask(Task* task);

    std::deque<std::unique_ptr<Task>> m_Queue;
    // Started downloads in start order.
    std::deque<std::unique_ptr<Task>> m_Tasks;
    CoroutineHandle m_Finisher;
    bool m_Busy = false;
    // Set by the first poll; never cleared (but by Reset).
    bool m_Polled = false;
    bool m_Failed = false;
    int32_t m_FailValue = 5;
    std::string m_ErrorText;
    int64_t m_TotalBytes = 0, m_ReceivedDone = 0;
    int32_t m_Started = 0, m_Ended = 0;
};
using BundleDownloader = HttpDownloader;

class AssetMgr : public System::Object
{
    ZORVO_CLASS(AssetMgr, System::Object)

    // ---- The one instance and its state ----
    static System::Ref<AssetMgr> Current();
    bool UsesBundles();

    System::Ref<AssetOperation> m_AsyncLoad;
    uint8_t m_CatalogLoadStarted = 0;
    uint8_t m_Ready = 0;
    // Set by the start-up: the bundles are brought up to date by its update check, which needs the
    // server's folder list first, so a load before that check waits for it instead of starting the
    // preparation itself.
    uint8_t m_PreparedByStartup = 0;
    bool WaitsForStartup() const { return m_PreparedByStartup && !m_CatalogLoadStarted; }
    float m_DownloadTotal = -1;
    int32_t m_DownloadsFinished = 0;
    std::set<std::string> m_Kept;
    std::map<std::string, System::Ref<WebDownload>> m_Downloads;
    std::map<std::string, BundleEntry> m_Entries;
    std::map<std::string, int32_t> m_RefCounts;
    BundleCatalog m_Packaged;
    std::unique_ptr<BundleCatalog> m_Downloaded;

    // The bundle file's address: the downloaded copy when one exists, else the packaged one.
    std::string GetBundleUrl(const std::string& bundleName);
    void UnloadBundle(const std::string& bundleName);
    void AddKept(const std::string& bundleName);
    void RemoveKept(const std::string& bundleName);
    // Copies the packaged entry of the asset into the downloaded catalogue (record set); writes
    // that catalogue's file for kinds 0-2 when asked (kind 2 enciphered).
    void RecordEntry(int32_t kind, const std::string& assetName, bool record, bool write);
    // Writes a text (enciphered on request) to that file of the persistent data folder.
    static void SaveTextFile(const std::string& fileName, const std::string& text, bool encipher);

    // ---- Version lists (patch and full passes) ----
    // The list fetched by the running pass, and the list of the files present on the device
    // (absent until a pass has read it).
    BundleCatalog m_ServerList;
    std::unique_ptr<BundleCatalog> m_LocalList;
    // Distinct files the last pass selected, and those that arrived.
    int32_t m_PassFiles = 0;
    int32_t m_PassFilesDone = 0;
    // Takes the server's entry of the key over into the local list; with `save`, writes the local
    // version file (Full, Patch). A key the server list no longer holds is left alone.
    void UpdateLocalEntry(DownloadKind kind, const std::string& key, bool apply, bool save);
    // The incremental pass over the patch list; runs the full pass instead while the device has
    // no complete local list. Does nothing once the start-up failed with 5 or 6.
    System::Ref<System::IEnumerator> CreatePatchPassRoutine();
    // The pass over the full folder's version list.
    System::Ref<System::IEnumerator> CreateFullPassRoutine();

    // ---- Routines ----
    // Loads the asset from its bundle (or the resources) into the request.
    System::Ref<System::IEnumerator> LoadAssetRoutine(std::string name, System::Ref<AssetRequest> request,
                                                      System::ClassInfo* type);
    System::Ref<System::IEnumerator> CreatePrepareRoutine();
    // Brings the downloaded bundles up to date with the packaged catalogue (kind 2); the remote
    // update is the patch pass (kind 1).
    System::Ref<System::IEnumerator> CreateUpdateRoutine();
    System::Ref<System::IEnumerator> CreateRemoteUpdateRoutine();
    System::Ref<System::IEnumerator> CreateFullDownloadRoutine(std::set<std::string> bundles, int32_t kind);
    System::Ref<System::IEnumerator> CreateBundleLoadRoutine(std::string name, BundleLoadCallback onLoaded,
                                                             std::function<void()> done);

    // ---- Static state and operations ----
    static System::Ref<System::IEnumerator> WaitReady();
    static System::Ref<System::IEnumerator> LoadList(std::vector<std::string> names, BundleLoadCallback onLoaded);
    static void OnDownloadDone();
    static void KeepBundle(const std::string& bundleName) { Current()->AddKept(bundleName); }
    static void ReleaseKeptBundle(const std::string& bundleName) { Current()->RemoveKept(bundleName); }
    static float LoadProgress();
    static float DownloadProgress() { return BundleDownloader::Instance().Progress(); }
    // Downloads ended so far.
    static int32_t DownloadValue() { return BundleDownloader::Instance().Ended(); }
    // A fixed text while nothing has arrived, else received / total sizes.
    static std::string ProgressText();
    // The received and total megabytes as numbers.
    static std::string SizeText();
    // Fetches a file of the download server into the holder (null on error).
    static System::Ref<System::IEnumerator> CreateFetchRoutine(std::string name,
                                                               std::shared_ptr<System::Ref<System::Array<uint8_t>>> holder,
                                                               bool firstFormat);
    static System::Ref<System::IEnumerator> CreateUnloadRoutine();
    static int32_t RunningDownloads() { return s_RunningDownloads; }
    static size_t PendingRequests() { return s_Pending.size(); }

    // Tests: a fresh manager and static state.
    static void ResetForTests();

private:
    // Reads a plain JSON list; null when it cannot be fetched or read.
    static System::Ref<System::IEnumerator> FetchList(std::string url, std::shared_ptr<std::unique_ptr<BundleCatalog>> out);
    // Starts one download per changed file (one a frame), taking over the entries that need none.
    System::Ref<System::IEnumerator> SelectAndStart(DownloadKind kind);
    void SaveLocalList(const BundleCatalog& list);
    System::Ref<System::IEnumerator> UpdateFrom(std::string url, bool decipher, int32_t kind);
    bool IsMatched(const std::string& assetName, const BundleCatalogEntry& entry) const;
    void RecordFrom(const std::string& assetName, const BundleCatalogEntry& entry);

    struct PendingBundleRequest
    {
        std::string name;
        BundleLoadCallback onLoaded;
    };
    static void StartBundleLoad(std::string name, BundleLoadCallback onLoaded);

    static inline System::Ref<AssetMgr> s_Current;
    static inline int32_t s_RunningDownloads = 0;
    static inline std::deque<PendingBundleRequest> s_Pending;
};

// Loads by name: the routines every loading feature starts and waits for.
class ResourceLoader
{
public:
    // Adds the bundle to the set kept loaded (nothing when it is there already).
    static void KeepResident(const std::string& bundleName) { AssetMgr::KeepBundle(bundleName); }
    // Starts LoadRoutine (no callback) and waits for it.
    template<class T>
    static System::Ref<System::IEnumerator> CreateLoadRoutine(std::string name, System::Ref<AssetRequest> request)
    {
        return CreateLoadRoutineOf(std::move(name), std::move(request), T::StaticClass());
    }
    template<class T>
    static System::Ref<System::IEnumerator> LoadRoutine(std::string name, System::Ref<AssetRequest> request,
                                                        std::function<void(const System::Ref<ZorvoEngine::Object>&)> callback)
    {
        return LoadRoutineOf(std::move(name), std::move(request), std::move(callback), T::StaticClass());
    }
    // A new request, the load routine started; the callback receives the asset (null included).
    template<class T>
    static CoroutineHandle Load(std::string name, std::function<void(const System::Ref<ZorvoEngine::Object>&)> callback)
    {
        return LoadOf(std::move(name), std::move(callback), T::StaticClass());
    }

    static System::Ref<System::IEnumerator> CreateLoadRoutineOf(std::string name, System::Ref<AssetRequest> request,
                                                                System::ClassInfo* type);
    static System::Ref<System::IEnumerator> LoadRoutineOf(std::string name, System::Ref<AssetRequest> request,
                                                          std::function<void(const System::Ref<ZorvoEngine::Object>&)> callback,
                                                          System::ClassInfo* type);
    static CoroutineHandle LoadOf(std::string name, std::function<void(const System::Ref<ZorvoEngine::Object>&)> callback,
                                  System::ClassInfo* type);
};
} // namespace Game
