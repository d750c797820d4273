#include "Runtime/Player/CachePaths.h"

#include <openssl/evp.h>
#include <set>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
LibraryDirectoryQuery gLibraryQuery = nullptr;

bool IsExistingFolder(const std::string& path)
{
    FileSystemEntry entry(path);
    return entry.Exists() && entry.IsDirectory();
}
}

void SetLibraryDirectoryQuery(LibraryDirectoryQuery query) { gLibraryQuery = query; }

std::string GetCacheFolder()
{
    std::string library = gLibraryQuery != nullptr ? gLibraryQuery() : std::string();
    if (library.empty())
        return std::string();
    return AppendPathName(library, "ZorvoCache");
}

std::string GetCachePath(const std::string& relativePath, int flags)
{
    std::string folder = GetCacheFolder();
    if (relativePath.empty() && (flags & kCachePathCreate) == 0)
        return folder;
    std::string path = AppendPathName(folder, relativePath);
    if ((flags & kCachePathCreate) != 0)
    {
        FileSystem* fileSystem = GetFileSystemPointer();
        if (fileSystem == nullptr || !fileSystem->CreateDirectoryRecursive(path.c_str()))
            return std::string();
    }
    return path;
}

int64_t GetFolderSizeRecursive(const std::string& path)
{
    if (!IsExistingFolder(path))
        return 0;
    std::set<std::string> contents;
    if (!GetFolderContentsAtPath(path, contents))
        return 0;
    int64_t total = 0;
    for (const std::string& child : contents)
    {
        if (IsExistingFolder(child))
            total += GetFolderSizeRecursive(child);
        else
            total += int64_t(GetFileLength(child));
    }
    return total;
}

std::string MakeCachedFileName(bool appendAbsoluteURL, const std::string& url, const Hash128& version)
{
    std::string key = GetLastPathNameComponent(url);
    size_t query = key.find('?');
    if (query != std::string::npos)
        key.resize(query);
    if (appendAbsoluteURL)
    {
        if (PlayerSettings* settings = GetPlayerSettingsPtr())
            key += settings->absoluteURL;
    }
    if (!version.IsZero())
    {
        std::string hex;
        for (uint8_t b : version.bytes)
            hex += FormatString("%02x", b);
        key += FormatString("%s", hex.c_str());
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha1(), nullptr);
    std::string text;
    for (unsigned int i = 0; i < length; ++i)
        text += FormatString("%02x", digest[i]);
    return text;
}

bool MoveFileIntoCache(const std::string& source, const std::string& destination)
{
    if (!MoveFileOrDirectory(source, destination))
        return false;
    SetFileFlags(destination, 1, 0);
    return true;
}
