#include "Classes/Services/Folders.h"

#include <sys/xattr.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/iOS/Folders.h"

namespace
{
// The copy is kept for the process, never freed.
const char* Cached(const char*& cache, const std::string& path)
{
    if (cache == nullptr && !path.empty())
        cache = strdup(path.c_str());
    return cache;
}

const char* s_Bundle = nullptr;
const char* s_Documents = nullptr;
const char* s_Library = nullptr;
const char* s_Caches = nullptr;
}

const char* GetBundlePath()
{
    return s_Bundle != nullptr ? s_Bundle : Cached(s_Bundle, ios::BundlePath());
}

const char* GetDocumentsDirectory()
{
    return s_Documents != nullptr ? s_Documents : Cached(s_Documents, ios::DocumentsDirectory());
}

const char* GetLibraryDirectory()
{
    return s_Library != nullptr ? s_Library : Cached(s_Library, ios::LibraryDirectory());
}

const char* GetCachesDirectory()
{
    return s_Caches != nullptr ? s_Caches : Cached(s_Caches, ios::CachesDirectory());
}

bool SetFileExcludedFromBackup(const char* path, bool exclude)
{
    if (path == nullptr)
        return false;
    if (exclude)
    {
        const unsigned char value = 1;
        return setxattr(path, ios::kExcludedFromBackupAttribute, &value, 1, 0) == 0;
    }
    return removexattr(path, ios::kExcludedFromBackupAttribute) == 0;
}
