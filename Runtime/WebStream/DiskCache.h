#pragma once
// The download cache on disk: one folder per cached download ("<Library>/ZorvoCache/Shared/<name>")
// with an "__info" file, and an index of all entries (size, last use) that a thread builds at
// start-up; it accounts sizes, evicts the least recently used entries when a limit is reached and
// expires entries not used for a period.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

struct DiskCacheEntry
{
    std::string folder;
    uint64_t size = 0;
    int32_t version = 0;
    uint64_t lastUse = 0;
    uint64_t order = 0; // insertion order among equal times
    bool operator<(const DiskCacheEntry& other) const
    {
        return lastUse != other.lastUse ? lastUse < other.lastUse : order < other.order;
    }
};

class DiskCache
{
public:
    DiskCache();
    ~DiskCache();
    DiskCache(const DiskCache&) = delete;
    DiskCache& operator=(const DiskCache&) = delete;

    void Open(const std::string& name, bool readIndex);
    void Destroy();
    // The folder of an entry of this cache; with create, made with its parents (empty on failure).
    std::string EntryPath(const std::string& name, bool create);
    void AddEntry(const std::string& folder, uint64_t size);
    bool FreeSpace(uint64_t bytes);
    void TouchEntry(const std::string& folder, uint64_t time);
    // Accounts the entry at a new size (added, used now, when it is not listed yet).
    void SetEntrySize(const std::string& folder, uint64_t size);
    // Deletes the entry's folder and forgets it.
    void RemoveEntry(const std::string& folder);
    void WriteInfo(bool refreshExpiration);
    // Waits until the start-up scan has ended.
    void WaitForIndex();

    const std::string& GetName() const { return m_Name; }
    uint64_t GetExpirationTime() const { return m_ExpirationTime; }
    uint64_t GetUsedBytes();
    uint64_t GetLimitBytes() const { return m_LimitBytes; }
    void SetLimitBytes(uint64_t bytes) { m_LimitBytes = bytes; }
    int32_t GetExpirationPeriod() const { return m_ExpirationPeriod; }
    std::vector<DiskCacheEntry> GetEntries();

private:
    static void* ReadCacheIndexMain(void* cache);

    std::string m_Name;
    uint64_t m_ExpirationTime = 2147483647;
    uint64_t m_UsedBytes = 0;
    uint64_t m_LimitBytes = 0;
    int32_t m_ExpirationPeriod = 12960000; // 150 days
    Thread m_IndexThread;
    Mutex m_IndexLock;
    bool m_IndexDone = true;
    bool m_ThreadStarted = false;
    uint64_t m_Order = 0;
    std::multiset<DiskCacheEntry> m_Entries;
};

class DiskCacheManager
{
public:
    // Made on first use (serialised), with the cache "Shared" opened and the temporary folder cleaned.
    static DiskCacheManager& Get();
    void SetCurrentCache(const std::string& name, uint64_t limit);
    DiskCache* GetCurrentCache() { return m_Current; }
    // For tests: closes the current cache and forgets the manager; the next Get starts again.
    static void ResetForTests();

private:
    void Init();
    DiskCache* m_Current = nullptr;
    bool m_Initialised = false;
};

// Main thread, once at start-up (again is harmless): the player's shutdown waits for the current
// cache's index scan and joins its thread.
void RegisterDiskCacheModule();

// "<cache root>" joined with the relative path; create: made with its parents (empty on failure).
std::string CacheFolderPath(const std::string& relative, bool create);
// 40 hex digits naming the entry folder of a download (the URL's file name and the version hash).
std::string CacheEntryName(const DiskCache& cache, const std::string& url, uint64_t hashLow, uint64_t hashHigh);
// The entry's "__info": bytes written (0 on failure).
size_t WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names);
bool ReadEntryInfo(const std::string& folder, uint64_t* time, std::vector<std::string>* names);
std::string NewCacheTempFolder();
void CleanCacheTempFolder();
// Seconds since the epoch; tests may move it.
uint64_t DiskCacheNow();
void SetDiskCacheClockForTests(uint64_t (*clock)());
