#include "Classes/Zorvo/PlatformServices.h"

#include "Classes/Zorvo/Preferences.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Core/DataFolders.h"
#include "Runtime/Core/DownloadTimeEstimate.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"

bool SetFileFlagsNative(const char* path, unsigned mask, unsigned values)
{
    if (path == nullptr)
        return false;
    // Either of the two backup bits decides; with neither in the mask there is nothing to do.
    const unsigned backupBits = kFileFlagExcludeFromBackup | kFileFlagDontIndex;
    if ((mask & backupBits) == 0)
        return true;
    return ios::SetExcludedFromBackup(path, (values & backupBits) != 0);
}

void InstallDocumentsDirectoryQuery()
{
    SetDocumentsDirectoryQuery([] { return ios::DocumentsDirectory(); });
}

void InstallPlatformServices()
{
    InstallPreferenceSettingsStore();
    InstallDocumentsDirectoryQuery();
    SetTimeSinceStartupQuery([] { return ios::MediaTime(); });
    LocalFileSystemPlatformServices services;
    services.getBundlePath = [] { return ios::BundlePath(); };
    services.getCachesDirectory = [] { return ios::CachesDirectory(); };
    services.setFileFlagsNative = [](const char* path, uint32_t mask, uint32_t values) {
        return SetFileFlagsNative(path, mask, values);
    };
    SetLocalFileSystemPlatformServices(services);
}
