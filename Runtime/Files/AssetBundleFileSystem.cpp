#include "Runtime/Files/AssetBundleFileSystem.h"

#include <cstring>

#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Redirects may lead to further archive paths; a chain this long is a loop.
constexpr int kMaxRedirectDepth = 32;
thread_local int tRedirectDepth = 0;

struct ArchiveFileSystemHolder
{
    AssetBundleFileSystem* instance = nullptr;
    ~ArchiveFileSystemHolder()
    {
        ZORVO_DELETE(instance, kMemFile);
        instance = nullptr;
    }
};
ArchiveFileSystemHolder gArchiveFileSystem;
}

AssetBundleFileSystem::AssetBundleFileSystem(const char* prefix)
    : m_Prefix(prefix != nullptr ? prefix : ""), m_ArchiveHandler(nullptr), m_Mounted(false)
{
    m_Redirects.set_empty_key(std::string());
    m_Redirects.set_deleted_key(std::string("<>"));
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    ZORVO_DELETE(m_ArchiveHandler, kMemFile);
}

bool AssetBundleFileSystem::HandlesPath(const char* path)
{
    return path != nullptr && strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

std::string AssetBundleFileSystem::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        return m_Prefix;
    if (IsAbsolutePath(path))
        return path;
    return AppendPathName(m_Prefix, path);
}

std::string AssetBundleFileSystem::RedirectKey(const char* path) const
{
    if (path == nullptr)
        return std::string();
    const char* rest = path;
    if (strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0)
        rest += m_Prefix.size();
    while (*rest == '/')
        ++rest;
    return rest;
}

const std::string* AssetBundleFileSystem::FindRedirect(const std::string& archivePath) const
{
    std::string key = RedirectKey(archivePath.c_str());
    if (IsReservedKey(key))
        return nullptr;
    RedirectMap::const_iterator found = m_Redirects.find(key);
    return found != m_Redirects.end() ? &found->second : nullptr;
}

void AssetBundleFileSystem::BindEntry(FileSystemEntry& entry)
{
    std::string key = RedirectKey(entry.Path());
    RedirectMap::const_iterator found = IsReservedKey(key) ? m_Redirects.end() : m_Redirects.find(key);
    FileSystem* fs = GetFileSystemPointer();
    if (found != m_Redirects.end())
    {
        FileSystemHandler* handler = nullptr;
        // A real path that does not fit the entry (or a redirect loop) leaves it unbound rather
        // than pointed at a cut path.
        if (tRedirectDepth < kMaxRedirectDepth && entry.SetPathText(found->second.c_str()) && fs != nullptr)
            handler = fs->GetHandlerForPath(entry.Path());
        if (handler == nullptr)
        {
            entry.SetPathText("");
            entry.m_Handler = nullptr;
            entry.m_AccessorHandler = nullptr;
            entry.m_Status = kFileStatusOther;
            return;
        }
        ++tRedirectDepth;
        handler->BindEntry(entry);
        --tRedirectDepth;
        return;
    }
    if (m_ArchiveHandler != nullptr)
        m_ArchiveHandler->BindEntry(entry);
    else if (fs != nullptr)
        fs->GetLocalHandler()->BindEntry(entry);
}

bool AssetBundleFileSystem::AddRedirect(const std::string& archivePath, const std::string& realPath)
{
    std::string key = RedirectKey(archivePath.c_str());
    if (IsReservedKey(key))
        return false;
    FileSystem* fs = GetFileSystemPointer();
    if (fs != nullptr && !fs->IsMounted(this))
    {
        fs->Mount(this);
        m_Mounted = true;
    }
    m_Redirects[key] = realPath;
    return true;
}

void AssetBundleFileSystem::RemoveRedirect(const std::string& archivePath)
{
    std::string key = RedirectKey(archivePath.c_str());
    if (!IsReservedKey(key))
        m_Redirects.erase(key);
    UnmountIfUnused();
}

void AssetBundleFileSystem::RemoveArchive(ArchiveStorage* archive)
{
    // The archive handler owns the archive list; none is attached in this system.
    if (m_ArchiveHandler == nullptr)
        return;
    UnmountIfUnused();
}

void AssetBundleFileSystem::UnmountIfUnused()
{
    // Only an attached archive handler that holds no archive lets the handler go; without one it
    // stays mounted once mounted.
    if (!m_Mounted || !m_Redirects.empty() || m_ArchiveHandler == nullptr)
        return;
}

AssetBundleFileSystem& GetArchiveFileSystem()
{
    if (gArchiveFileSystem.instance == nullptr)
        gArchiveFileSystem.instance = ZORVO_NEW(AssetBundleFileSystem, kMemFile)("archive:/");
    return *gArchiveFileSystem.instance;
}
