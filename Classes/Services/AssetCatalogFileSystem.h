#pragma once
// Files stored as data assets of the application's asset catalog, served to the engine's file
// system under the root "res:". "res:name", "res:/name" and "res://name" all open the data asset
// "name". The catalog is read-only.
//
// The catalog here is the bundle's "DataAssets" folder: a data asset is the file of its name in it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"

typedef std::vector<uint8_t> DataAssetBytes;

// The data asset of the name, null when there is none or it holds no data. Names that would leave
// the catalog (absolute, or with a ".." component) have none.
std::shared_ptr<const DataAssetBytes> LoadDataAsset(const std::string& name);

class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const std::string& root);
    ~AssetCatalogFileSystemHandler() override;

    // The asset name of a path: the root's matching characters and every "/" after them skipped.
    std::string AssetName(const char* path) const;

    bool Open(FileSystemEntry& entry, int mode, int flags) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileSystemEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, int origin) override;
    uint64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry&, uint64_t) override { return false; }
    uint64_t Size(FileSystemEntry& entry) override;

    bool HandlesPath(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return HandlesPath(path); }
    void BindEntry(FileSystemEntry& entry) override;
    void ReleaseEntry(FileSystemEntry& entry) override;
    const char* Name() override { return "AssetCatalog"; }
    bool IsDirectory(FileSystemEntry&) override { return false; }
    bool CreateDirectory(FileSystemEntry&) override { return false; }
    bool Delete(FileSystemEntry&, bool) override { return false; }
    bool Enumerate(const char*, FileEnumerationList&, bool, int, uint32_t) override { return false; }
    bool Exists(FileSystemEntry& entry) override;

private:
    std::string m_Root;
};

// Start-up and quit: mounts the "res:" handler in the engine's file system / removes it again.
void MountAssetCatalogFileSystem();
void UnmountAssetCatalogFileSystem();

// The platform's fallback fonts, in order, null-terminated.
const char** GetFallbackFontNames();
