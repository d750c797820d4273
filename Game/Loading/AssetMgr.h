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

// Downloads bundle files into the persistent data folder, a few at a time.
class BundleDownloader
{
public:
    using Completion = std::function<void(const std::string& assetName, const std::string& bundleName, bool ok)>;
    static BundleDownloader& Instance();

    void AddBytes(int64_t count) { m_TotalBytes += count; }
    // Queues one download of `bundleName` for the asset. Kinds Full and Patch fetch the LZ4 pack of
    // that name from the server's full or patch folder and extract it into the persistent data
    // folder; other kinds fetch the bundle file into the persistent data folder.
    void Enqueue(int32_t kind, const std::string& assetName, const std::string& bundleName, Completion done);
    // True when every queued download has ended; starts queued work while slots are free.
    bool IsDone();
    float Progress() const;
    int64_t TotalBytes() const { return m_TotalBytes; }
    int64_t ReceivedBytes() const { return m_ReceivedBytes; }
    std::string TotalText() const;
    std::string ReceivedText() const;
    int32_t Running() const { return m_Running; }
    int32_t Ended() const { return m_Ended; }
    float ReceivedMegabytes() const { return static_cast<float>(static_cast<double>(m_ReceivedBytes) / (1024.0 * 1024.0)); }
    float TotalMegabytes() const { return static_cast<float>(static_cast<double>(m_TotalBytes) / (1024.0 * 1024.0)); }
    // Tests: an empty queue and zero totals.
    void Reset();
    // On quit: every running download is stopped and released, the queue emptied and the counters
    // cleared.
    void ResetAll();

private:
    struct Item
    {
        int32_t kind;
        std::string asset, bundle;
        Completion done;
    };
    System::Ref<System::IEnumerator> Fetch(Item item, int32_t id);

    std::deque<Item> m_Queue;
    // The running downloads with their routines.
    struct Active
    {
        CoroutineHandle routine;
        System::Ref<WebDownload> download;
    };
    std::map<int32_t, Active> m_Active;
    int32_t m_NextActive = 0;
    int32_t m_Running = 0;
    int64_t m_TotalBytes = 0, m_ReceivedBytes = 0;
    int32_t m_Started = 0, m_Ended = 0;
    // A pack is being extracted (the pack service holds one pack at a time).
    bool m_Extracting = false;
};

class AssetMgr : public System::Object
{
    ZORVO_CLASS(AssetMgr, System::Object)

    // ---- The one instance and its state ----
    static System::Ref<AssetMgr> Current();
    bool UsesBundles();

    System::Ref<AssetOperation> m_AsyncLoad;
    uint8_t m_CatalogLoadStarted = 0;
    uint8_t m_Ready = 0;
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
