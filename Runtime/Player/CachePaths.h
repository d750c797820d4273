#pragma once
// The download cache folder below the application's Library folder, paths inside it, its size, the
// names of cached downloads and the move of a finished download into place.

#include <cstdint>
#include <string>

#include "Runtime/Player/SettingsFieldTypes.h"

// The user Library directory comes from the platform shell; without a query it is unknown.
typedef std::string (*LibraryDirectoryQuery)();
void SetLibraryDirectoryQuery(LibraryDirectoryQuery query);

// "<Library>/ZorvoCache", or empty when the Library directory is unknown.
std::string GetCacheFolder();
enum CachePathFlags
{
    kCachePathCreate = 1, // create the folder at the path with its missing parents
};
// Empty when the folder had to be created and could not be.
std::string GetCachePath(const std::string& relativePath, int flags);
// 0 for a path that is not an existing folder.
int64_t GetFolderSizeRecursive(const std::string& path);
// 40 lowercase hexadecimal digits of the SHA-1 of the URL's file name (before any '?'), the player
// settings' absolute URL when asked, and the version hash unless it is all zero.
std::string MakeCachedFileName(bool appendAbsoluteURL, const std::string& url, const Hash128& version);
// Moves the file; on success clears file flag bit 0 of the destination.
bool MoveFileIntoCache(const std::string& source, const std::string& destination);
