#include "Runtime/WebStream/ProceduralOutputDiskCache.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/CachePaths.h"
#include "Runtime/Textures/ProceduralCache.h"
#include "Runtime/WebStream/DiskCache.h"

namespace
{
class DownloadCacheProceduralOutputs final : public ProceduralDiskCache
{
public:
    std::string GetFolder(const std::string& name, bool create) override
    {
        DiskCache* cache = DiskCacheManager::Get().GetCurrentCache();
        return cache != nullptr && !name.empty() ? cache->EntryPath(name, create) : std::string();
    }
    bool ReadFolderIndex(const std::string& folder, uint64_t* time, std::vector<std::string>* names) override
    {
        return ReadEntryInfo(folder, time, names);
    }
    size_t WriteFolderIndex(const std::string& folder, const std::vector<std::string>& names) override
    {
        return WriteEntryInfo(folder, names);
    }
    void Touch(const std::string& folder, uint64_t time) override
    {
        if (DiskCache* cache = DiskCacheManager::Get().GetCurrentCache())
            cache->TouchEntry(folder, time);
    }
    bool Reserve(uint64_t bytes) override
    {
        DiskCache* cache = DiskCacheManager::Get().GetCurrentCache();
        return cache != nullptr && cache->FreeSpace(bytes);
    }
    void UpdateFolderSize(const std::string& folder) override
    {
        if (DiskCache* cache = DiskCacheManager::Get().GetCurrentCache())
            cache->SetEntrySize(folder, uint64_t(GetFolderSizeRecursive(folder)));
    }
    void ExcludeFromBackup(const std::string& path) override
    {
        SetFileFlags(path, kFileFlagExcludeFromBackup, kFileFlagExcludeFromBackup);
    }
    void DeleteFolder(const std::string& folder) override
    {
        if (DiskCache* cache = DiskCacheManager::Get().GetCurrentCache())
            cache->RemoveEntry(folder);
        else
            DeletePathRecursive(folder);
    }
    uint64_t Now() override { return DiskCacheNow(); }
};

DownloadCacheProceduralOutputs gDownloadCacheProceduralOutputs;
} // namespace

void InstallProceduralOutputDiskCache() { SetProceduralDiskCache(&gDownloadCacheProceduralOutputs); }

void UninstallProceduralOutputDiskCache()
{
    if (GetProceduralDiskCache() == &gDownloadCacheProceduralOutputs)
        SetProceduralDiskCache(nullptr);
}
