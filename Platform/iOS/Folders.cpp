#include "Platform/iOS/Folders.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace ios
{
const char* const kExcludedFromBackupAttribute = "user.zorvo.excluded-from-backup";

namespace
{
std::string gHome;
std::string gBundle;
}

const std::string& ApplicationHome()
{
    if (gHome.empty())
    {
        if (const char* env = std::getenv("ZORVO_APP_HOME"); env != nullptr && *env != 0)
            gHome = env;
        else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0)
            gHome = std::string(home) + "/.local/share/zorvo";
        else
            gHome = "/tmp/zorvo";
    }
    return gHome;
}

void SetApplicationHome(const std::string& path)
{
    gHome = path;
}

std::string BundlePath()
{
    if (gBundle.empty())
    {
        char buffer[4096];
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (n > 0)
        {
            std::string exe(buffer, static_cast<size_t>(n));
            gBundle = exe.substr(0, exe.find_last_of('/'));
        }
        else
            gBundle = ".";
    }
    return gBundle;
}

void SetBundlePath(const std::string& path)
{
    gBundle = path;
}

std::string DocumentsDirectory() { return ApplicationHome() + "/Documents"; }
std::string LibraryDirectory() { return ApplicationHome() + "/Library"; }
std::string CachesDirectory() { return ApplicationHome() + "/Library/Caches"; }
std::string PreferencesDirectory() { return ApplicationHome() + "/Library/Preferences"; }
std::string TemporaryDirectory() { return ApplicationHome() + "/tmp"; }

bool EnsureDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !EnsureDirectory(path.substr(0, slash)))
        return false;
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool SetExcludedFromBackup(const std::string& path, bool excluded)
{
    if (excluded)
        return setxattr(path.c_str(), kExcludedFromBackupAttribute, "1", 1, 0) == 0;
    return removexattr(path.c_str(), kExcludedFromBackupAttribute) == 0 || errno == ENODATA;
}

bool IsExcludedFromBackup(const std::string& path)
{
    char value[4];
    return getxattr(path.c_str(), kExcludedFromBackupAttribute, value, sizeof(value)) > 0;
}
}
