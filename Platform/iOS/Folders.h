#pragma once
// The application's folders: the bundle, and the sandbox home with Documents, Library,
// Library/Caches, Library/Preferences and tmp. The home is "ZORVO_APP_HOME" when set, else
// "$HOME/.local/share/zorvo"; tests set it with SetApplicationHome.

#include <string>

namespace ios
{
const std::string& ApplicationHome();
void SetApplicationHome(const std::string& path);
std::string BundlePath();
void SetBundlePath(const std::string& path);
std::string DocumentsDirectory();
std::string LibraryDirectory();
std::string CachesDirectory();
std::string PreferencesDirectory();
std::string TemporaryDirectory();

// Creates the directory and any missing parents.
bool EnsureDirectory(const std::string& path);

// The no-backup attribute, kept as the user extended attribute below.
extern const char* const kExcludedFromBackupAttribute;
bool SetExcludedFromBackup(const std::string& path, bool excluded);
bool IsExcludedFromBackup(const std::string& path);
}
