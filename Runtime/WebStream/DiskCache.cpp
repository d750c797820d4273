#include "Runtime/WebStream/DiskCache.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/CachePaths.h"
#include "Runtime/Utilities/AtomicFile.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/UUID.h"

namespace
{
uint64_t (*gClock)() = nullptr;
std::mutex gManagerMutex;
DiskCacheManager* gManager = nullptr;

bool IsFolder(const std::string& path)
{
    FileSystemEntry entry(path);
    return entry.Exists() && entry.IsDirectory();
}

bool IsLockedPath(const std::string& path)
{
    FileSystemEntry entry(path);
    return entry.IsLocked();
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
}

uint64_t DiskCacheNow()
{
    return gClock != nullptr ? gClock() : static_cast<uint64_t>(std::time(nullptr));
}

void SetDiskCacheClockForTests(uint64_t (*clock)())
{
    gClock = clock;
}

std::string CacheFolderPath(const std::string& relative, bool create)
{
    // No library folder, no cache: never a path relative to the working folder.
    if (GetCacheFolder().empty())
        return std::string();
    return GetCachePath(relative, create ? kCachePathCreate : 0);
}

std::string CacheEntryName(const DiskCache&, const std::string& url, uint64_t hashLow, uint64_t hashHigh)
{
    Hash128 hash;
    for (int i = 0; i < 8; ++i)
    {
        hash.bytes[i] = static_cast<uint8_t>(hashLow >> (8 * i));
        hash.bytes[8 + i] = static_cast<uint8_t>(hashHigh >> (8 * i));
    }
    return MakeCachedFileName(false, url, hash);
}

size_t WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names)
{
    std::string text = FormatString("%d\n%d\n%d\n", -1, static_cast<int32_t>(DiskCacheNow()), static_cast<int32_t>(names.size()));
    for (const std::string& name : names)
        text += name + "\n";
    std::string path = AppendPathName(folder, "__info");
    if (!WriteBytesToFileAtomically(text.data(), text.size(), path))
        return 0;
    SetFileFlags(path, 10, 10);
    return text.size();
}

bool ReadEntryInfo(const std::string& folder, uint64_t* time, std::vector<std::string>* names)
{
    std::string text;
    if (!ReadStringFromFile(&text, AppendPathName(folder, "__info")))
        return false;
    std::vector<std::string> lines = SplitLines(text);
    if (lines.size() < 3 || std::strtoll(lines[0].c_str(), nullptr, 10) >= 0)
        return false;
    if (time != nullptr)
        *time = static_cast<uint64_t>(std::strtoull(lines[1].c_str(), nullptr, 10));
    if (names != nullptr)
    {
        long count = std::strtol(lines[2].c_str(), nullptr, 10);
        names->clear();
        for (long i = 0; i < count && 3 + static_cast<size_t>(i) < lines.size(); ++i)
            names->push_back(lines[3 + i]);
    }
    return true;
}

std::string NewCacheTempFolder()
{
    uint8_t bytes[16];
    GenerateUUIDBytes(bytes);
    return CacheFolderPath(AppendPathName("Temp", Bytes16ToHexString(bytes)), true);
}

void CleanCacheTempFolder()
{
    std::string temp = CacheFolderPath("Temp", false);
    if (temp.empty() || !IsFolder(temp))
        return;
    std::set<std::string> children;
    GetFolderContentsAtPath(temp, children);
    for (const std::string& child : children)
    {
        std::string lock = AppendPathName(child, "__lock");
        if (EngineFileExists(lock) && IsLockedPath(lock))
            continue;
        DeletePathRecursive(child);
    }
}

// ---------------------------------------------------------------------------------------------

DiskCache::DiskCache()
{
    m_IndexThread.SetName("ReadCacheIndex");
}

DiskCache::~DiskCache()
{
    Destroy();
}

std::string DiskCache::EntryPath(const std::string& name, bool create)
{
    if (GetCacheFolder().empty())
        return std::string();
    return CacheFolderPath(AppendPathName(m_Name, name), create);
}

void DiskCache::Open(const std::string& name, bool readIndex)
{
    // A reading of the index still running from an earlier open ends, and its thread is joined,
    // before anything else changes.
    if (m_ThreadStarted)
    {
        {
            Mutex::AutoLock lock(m_IndexLock);
            m_IndexDone = true;
        }
        m_IndexThread.WaitForExit(true);
        m_ThreadStarted = false;
    }
    m_Name = name;
    m_ExpirationTime = DiskCacheNow() + static_cast<uint64_t>(m_ExpirationPeriod);
    std::string text;
    std::string folder = EntryPath("", false);
    // Index files whose writing was cut short left their temporary files.
    if (!folder.empty())
        RemoveStaleTemporaryFiles(AppendPathName(folder, "__info"));
    if (!folder.empty() && ReadStringFromFile(&text, AppendPathName(folder, "__info")))
    {
        std::vector<std::string> lines = SplitLines(text);
        // Read as 64 bits: a 32-bit read would turn times after 2038 into the past.
        if (!lines.empty() && !lines[0].empty())
            m_ExpirationTime = std::strtoull(lines[0].c_str(), nullptr, 10);
    }
    if (readIndex)
    {
        {
            Mutex::AutoLock lock(m_IndexLock);
            m_UsedBytes = 0;
            m_Entries.clear();
            m_IndexDone = false;
        }
        m_IndexThread.Run(ReadCacheIndexMain, this);
        m_ThreadStarted = true;
    }
    else
    {
        Mutex::AutoLock lock(m_IndexLock);
        m_IndexDone = true;
    }
}

void* DiskCache::ReadCacheIndexMain(void* pointer)
{
    DiskCache* cache = static_cast<DiskCache*>(pointer);
    std::set<std::string> children;
    std::string folder = cache->EntryPath("", false);
    if (!folder.empty())
        GetFolderContentsAtPath(folder, children);
    for (const std::string& child : children)
    {
        {
            Mutex::AutoLock lock(cache->m_IndexLock);
            if (cache->m_IndexDone || cache->m_IndexThread.IsQuitSignaled())
                break;
        }
        if (!IsFolder(child))
            continue;
        RemoveStaleTemporaryFiles(AppendPathName(child, "__info"));
        if (IsFolder(child))
            cache->AddEntry(child, static_cast<uint64_t>(GetFolderSizeRecursive(child)));
    }
    Mutex::AutoLock lock(cache->m_IndexLock);
    cache->WriteInfo(false);
    cache->m_IndexDone = true;
    return nullptr;
}

void DiskCache::WaitForIndex()
{
    if (m_ThreadStarted)
    {
        m_IndexThread.WaitForExit(false);
        m_ThreadStarted = false;
    }
}

void DiskCache::AddEntry(const std::string& folder, uint64_t size)
{
    uint64_t time = 0;
    if (!ReadEntryInfo(folder, &time, nullptr))
        time = 0;
    uint64_t now = DiskCacheNow();
    if (time > 0 && time + static_cast<uint64_t>(m_ExpirationPeriod) < now)
    {
        DeletePathRecursive(folder);
        return;
    }
    DiskCacheEntry entry;
    entry.folder = folder;
    entry.size = size;
    entry.lastUse = time;
    std::string last = GetLastPathNameComponent(folder);
    size_t at = last.rfind('@');
    entry.version = at != std::string::npos ? std::atoi(last.c_str() + at + 1) : 0;
    Mutex::AutoLock lock(m_IndexLock);
    m_UsedBytes += size;
    entry.order = m_Order++;
    m_Entries.insert(entry);
}

bool DiskCache::FreeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_IndexLock);
    auto room = [&] { return m_LimitBytes >= m_UsedBytes ? m_LimitBytes - m_UsedBytes : 0; };
    for (auto it = m_Entries.begin(); room() < bytes && it != m_Entries.end();)
    {
        if (IsFolder(it->folder) && !IsLockedPath(it->folder) && DeletePathRecursive(it->folder))
        {
            m_UsedBytes -= it->size;
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
    return room() >= bytes;
}

void DiskCache::TouchEntry(const std::string& folder, uint64_t time)
{
    Mutex::AutoLock lock(m_IndexLock);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->folder == folder)
        {
            DiskCacheEntry entry = *it;
            m_Entries.erase(it);
            entry.lastUse = time;
            entry.order = m_Order++;
            m_Entries.insert(entry);
            return;
        }
    }
}

void DiskCache::SetEntrySize(const std::string& folder, uint64_t size)
{
    Mutex::AutoLock lock(m_IndexLock);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->folder != folder)
            continue;
        DiskCacheEntry entry = *it;
        m_Entries.erase(it);
        m_UsedBytes = m_UsedBytes - entry.size + size;
        entry.size = size;
        m_Entries.insert(entry);
        return;
    }
    DiskCacheEntry entry;
    entry.folder = folder;
    entry.size = size;
    entry.lastUse = DiskCacheNow();
    entry.order = m_Order++;
    m_UsedBytes += size;
    m_Entries.insert(entry);
}

void DiskCache::RemoveEntry(const std::string& folder)
{
    DeletePathRecursive(folder);
    Mutex::AutoLock lock(m_IndexLock);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->folder == folder)
        {
            m_UsedBytes -= it->size;
            m_Entries.erase(it);
            return;
        }
    }
}

void DiskCache::WriteInfo(bool refreshExpiration)
{
    std::string folder = EntryPath("", false);
    if (folder.empty() || !IsFolder(folder))
        return;
    if (refreshExpiration)
        m_ExpirationTime = DiskCacheNow() + static_cast<uint64_t>(m_ExpirationPeriod);
    uint64_t oldest;
    {
        Mutex::AutoLock lock(m_IndexLock);
        oldest = m_Entries.empty() ? 0 : m_Entries.begin()->lastUse;
    }
    std::string text = FormatString("%llu\n%d\n%llu\n", static_cast<unsigned long long>(m_ExpirationTime), 1,
                                    static_cast<unsigned long long>(oldest));
    std::string path = AppendPathName(folder, "__info");
    if (WriteBytesToFileAtomically(text.data(), text.size(), path))
        SetFileFlags(path, 10, 10);
}

void DiskCache::Destroy()
{
    {
        Mutex::AutoLock lock(m_IndexLock);
        m_IndexDone = true;
    }
    if (m_ThreadStarted)
    {
        m_IndexThread.WaitForExit(true);
        m_ThreadStarted = false;
    }
    Mutex::AutoLock lock(m_IndexLock);
    m_Entries.clear();
}

uint64_t DiskCache::GetUsedBytes()
{
    Mutex::AutoLock lock(m_IndexLock);
    return m_UsedBytes;
}

std::vector<DiskCacheEntry> DiskCache::GetEntries()
{
    Mutex::AutoLock lock(m_IndexLock);
    return std::vector<DiskCacheEntry>(m_Entries.begin(), m_Entries.end());
}

// ---------------------------------------------------------------------------------------------

namespace
{
// The manager outlives the player: its shutdown waits for the current cache's index scan and joins
// the scanning thread, which nobody would join otherwise.
void DiskCacheShutdownHook()
{
    std::lock_guard<std::mutex> lock(gManagerMutex);
    if (gManager != nullptr && gManager->GetCurrentCache() != nullptr)
        gManager->GetCurrentCache()->WaitForIndex();
}
} // namespace

void RegisterDiskCacheModule()
{
    CallbackArray& shutdown = GetGlobalCallbacks()[kCallbackPlayerShutdown];
    shutdown.Unregister(&DiskCacheShutdownHook);
    shutdown.Register(&DiskCacheShutdownHook);
}

DiskCacheManager& DiskCacheManager::Get()
{
    std::lock_guard<std::mutex> lock(gManagerMutex);
    if (gManager == nullptr)
    {
        gManager = new DiskCacheManager;
        gManager->Init();
    }
    return *gManager;
}

void DiskCacheManager::ResetForTests()
{
    std::lock_guard<std::mutex> lock(gManagerMutex);
    if (gManager != nullptr)
    {
        delete gManager->m_Current;
        delete gManager;
        gManager = nullptr;
    }
}

void DiskCacheManager::Init()
{
    delete m_Current;
    m_Current = nullptr;
    SetCurrentCache("Shared", 9223372036854775807ull);
    CleanCacheTempFolder();
    m_Initialised = true;
}

void DiskCacheManager::SetCurrentCache(const std::string& name, uint64_t limit)
{
    delete m_Current;
    m_Current = new DiskCache;
    std::string folder = CacheFolderPath(name, false);
    if (!folder.empty() && IsFolder(folder))
    {
        DiskCache named;
        named.Open(name, false);
        named.WriteInfo(true);
    }
    m_Current->SetLimitBytes(limit);
    m_Current->Open(name, true);
}
