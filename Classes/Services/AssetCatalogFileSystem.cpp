#include "Classes/Services/AssetCatalogFileSystem.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Platform/iOS/Folders.h"

namespace
{
// The open file: the asset (kept alive while open) and the read position.
struct OpenDataAsset
{
    std::shared_ptr<const DataAssetBytes> asset;
    uint64_t position = 0;
};

OpenDataAsset* OpenRecord(FileSystemEntry& entry)
{
    return static_cast<OpenDataAsset*>(entry.m_Handle);
}

bool LeavesCatalog(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return true;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

AssetCatalogFileSystemHandler* s_Mounted = nullptr;
}

std::shared_ptr<const DataAssetBytes> LoadDataAsset(const std::string& name)
{
    if (LeavesCatalog(name))
        return nullptr;
    std::ifstream file(ios::BundlePath() + "/DataAssets/" + name, std::ios::binary);
    if (!file)
        return nullptr;
    auto bytes = std::make_shared<DataAssetBytes>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad())
        return nullptr;
    return bytes;
}

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const std::string& root) : m_Root(root)
{
}

AssetCatalogFileSystemHandler::~AssetCatalogFileSystemHandler() = default;

std::string AssetCatalogFileSystemHandler::AssetName(const char* path) const
{
    const char* p = path;
    const char* r = m_Root.c_str();
    while (*p != 0 && *r != 0 && *p == *r)
    {
        ++p;
        ++r;
    }
    while (*p == '/')
        ++p;
    return p;
}

bool AssetCatalogFileSystemHandler::Open(FileSystemEntry& entry, int mode, int)
{
    if (mode != kFileOpenRead)
        return false;
    std::shared_ptr<const DataAssetBytes> asset = LoadDataAsset(AssetName(entry.Path()));
    if (!asset)
        return false;
    if (entry.m_Handle != nullptr)
        Close(entry);
    OpenDataAsset* record = new OpenDataAsset;
    record->asset = std::move(asset);
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
    entry.m_Handle = record;
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size,
                                           void* destination, uint64_t* bytesRead)
{
    OpenDataAsset* record = OpenRecord(entry);
    if (record == nullptr || !record->asset)
        return false;
    uint64_t length = record->asset->size();
    uint64_t count = position <= length ? std::min(size, length - position) : 0;
    if (count != 0)
        std::memcpy(destination, record->asset->data() + position, count);
    if (bytesRead != nullptr)
        *bytesRead = count;
    record->position = position + count;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileSystemEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead)
{
    OpenDataAsset* record = OpenRecord(entry);
    if (record == nullptr)
        return false;
    return ReadAt(entry, record->position, size, destination, bytesRead);
}

bool AssetCatalogFileSystemHandler::Close(FileSystemEntry& entry)
{
    OpenDataAsset* record = OpenRecord(entry);
    if (record == nullptr)
        return false;
    delete record;
    entry.m_Handle = nullptr;
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileSystemEntry& entry, int64_t offset, int origin)
{
    OpenDataAsset* record = OpenRecord(entry);
    if (record == nullptr)
        return false;
    int64_t length = (int64_t)record->asset->size();
    int64_t target;
    switch (origin)
    {
    case kFileSeekBegin: target = offset; break;
    case kFileSeekCurrent: target = (int64_t)record->position + offset; break;
    case kFileSeekEnd: target = length - offset; break;
    default: record->position = 0; return true;
    }
    // A target outside the file is refused and the position kept.
    if (target < 0 || target > length)
        return false;
    record->position = (uint64_t)target;
    return true;
}

uint64_t AssetCatalogFileSystemHandler::Position(FileSystemEntry& entry)
{
    OpenDataAsset* record = OpenRecord(entry);
    return record != nullptr ? record->position : 0;
}

uint64_t AssetCatalogFileSystemHandler::Size(FileSystemEntry& entry)
{
    OpenDataAsset* record = OpenRecord(entry);
    if (record != nullptr)
        return record->asset->size();
    std::shared_ptr<const DataAssetBytes> asset = LoadDataAsset(AssetName(entry.Path()));
    return asset ? asset->size() : 0;
}

bool AssetCatalogFileSystemHandler::HandlesPath(const char* path)
{
    return path != nullptr && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

std::string AssetCatalogFileSystemHandler::ToAbsolutePath(const char* path)
{
    return m_Root + "/" + (path != nullptr ? path : "");
}

void AssetCatalogFileSystemHandler::BindEntry(FileSystemEntry& entry)
{
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
}

void AssetCatalogFileSystemHandler::ReleaseEntry(FileSystemEntry& entry)
{
    Close(entry);
}

bool AssetCatalogFileSystemHandler::Exists(FileSystemEntry& entry)
{
    return LoadDataAsset(AssetName(entry.Path())) != nullptr;
}

void MountAssetCatalogFileSystem()
{
    if (s_Mounted != nullptr)
        return;
    s_Mounted = new AssetCatalogFileSystemHandler("res:");
    GetFileSystem().Mount(s_Mounted);
}

void UnmountAssetCatalogFileSystem()
{
    if (s_Mounted == nullptr)
        return;
    if (FileSystem* fs = GetFileSystemPointer())
        fs->Unmount(s_Mounted);
    delete s_Mounted;
    s_Mounted = nullptr;
}

const char** GetFallbackFontNames()
{
    static const char* names[] = {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "AppleSDGothic Neo",
                                  ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica",
                                  ".LastResort", nullptr};
    return names;
}
