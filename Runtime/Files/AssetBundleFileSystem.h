#pragma once
// The archive-redirect file system ("archive:/"): a table from archive paths to the real paths where
// the asset-bundle cache stored the files. It serves no file itself; an entry bound to an archive
// path is handed, with the real path, to the handler of that path.
#include <cstdint>
#include <string>

#include <sparsehash/dense_hash_map>

#include "Runtime/Files/FileSystem.h"

class ArchiveStorage;

// Hash of a redirect key: h = h * 33 XOR b from 5381 over the bytes (each read as a signed byte).
struct RedirectKeyHash
{
    size_t operator()(const std::string& key) const
    {
        uint64_t h = 5381;
        for (char c : key)
        {
            if (c == 0)
                break;
            h = (h * 33) ^ (uint64_t)(int64_t)(signed char)c;
        }
        return (size_t)h;
    }
};

class AssetBundleFileSystem : public FileSystemHandler
{
public:
    explicit AssetBundleFileSystem(const char* prefix);
    ~AssetBundleFileSystem() override;

    // Nothing is opened, read, written, created or deleted through this handler.
    bool Open(FileSystemEntry&, int, int) override { return false; }
    bool ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileSystemEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileSystemEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileSystemEntry&) override { return false; }
    bool Seek(FileSystemEntry&, int64_t, int) override { return false; }
    uint64_t Position(FileSystemEntry&) override { return 0; }
    bool SetLength(FileSystemEntry&, uint64_t) override { return false; }
    uint64_t Size(FileSystemEntry&) override { return 0; }

    bool HandlesPath(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return HandlesPath(path); }
    void BindEntry(FileSystemEntry& entry) override;
    void ReleaseEntry(FileSystemEntry&) override {}
    const char* Name() override { return "ArchiveRedirect"; }
    bool IsDirectory(FileSystemEntry&) override { return false; }
    bool CreateDirectory(FileSystemEntry&) override { return false; }
    bool Delete(FileSystemEntry&, bool) override { return false; }
    bool Enumerate(const char*, FileEnumerationList&, bool, int, uint32_t) override { return false; }
    bool Exists(FileSystemEntry&) override { return false; }

    // Mounts this handler on first use, then sets (or replaces) the key's redirect. The two texts
    // the table reserves for itself (the empty key and "<>") cannot be redirected: false.
    bool AddRedirect(const std::string& archivePath, const std::string& realPath);
    void RemoveRedirect(const std::string& archivePath);
    // Forgets an archive of the archive handler; without one nothing happens.
    void RemoveArchive(ArchiveStorage* archive);
    // Unmounts when no redirect is left and an attached archive handler holds no archive.
    void UnmountIfUnused();

    // The key of a path: the text after the prefix (the whole path without it), leading '/' skipped.
    std::string RedirectKey(const char* path) const;
    // The real path for an archive path, or null.
    const std::string* FindRedirect(const std::string& archivePath) const;
    size_t RedirectCount() const { return m_Redirects.size(); }
    size_t BucketCount() const { return m_Redirects.bucket_count(); }
    bool IsMountedHere() const { return m_Mounted; }

private:
    typedef google::dense_hash_map<std::string, std::string, RedirectKeyHash> RedirectMap;

    static bool IsReservedKey(const std::string& key) { return key.empty() || key == "<>"; }

    std::string m_Prefix;
    RedirectMap m_Redirects;
    // Would serve the contents of mounted archives; nothing in this system attaches one.
    FileSystemHandler* m_ArchiveHandler;
    bool m_Mounted;
};

// The one instance, made on first use and destroyed at process exit.
AssetBundleFileSystem& GetArchiveFileSystem();

// Lists the files of an archive's node list (in path order) for the asset-bundle subsystem: with a
// prefix, the run of nodes whose path begins with it. pathOf(node) gives a node's path text. False
// when there is no list, or when a path does not fit an enumeration entry (it is left out).
template<class NodeList, class PathOf>
bool ListArchiveFiles(const NodeList* nodes, const std::string& prefix, FileEnumerationList& list, uint32_t filter, PathOf pathOf)
{
    if (nodes == nullptr)
        return false;
    bool matched = false;
    bool complete = true;
    for (const auto& node : *nodes)
    {
        const std::string& path = pathOf(node);
        bool matches = prefix.empty() || path.compare(0, prefix.size(), prefix) == 0;
        if (!matches)
        {
            if (matched)
                break;
            continue;
        }
        matched = true;
        FileEnumerationEntry listed;
        if (!listed.SetPath(path.c_str()))
        {
            complete = false;
            continue;
        }
        size_t slash = path.rfind('/');
        const char* name = path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
        if (IsSkippedByEnumerationFilter(listed, name, filter))
            continue;
        list.push_back(listed);
    }
    return complete;
}
