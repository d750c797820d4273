#include "Runtime/Utilities/DataFolders.h"

#include <atomic>

#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
std::atomic<FolderServices*> gServices{nullptr};

bool IsDirectoryCreated(FolderServices* services, const std::string& path)
{
    return services != nullptr && services->IsDirectoryCreated(path);
}
}

void SetFolderServices(FolderServices* services)
{
    gServices.store(services);
}

std::string GetDataFolderPath()
{
    FolderServices* services = gServices.load();
    return AppendPathName(services != nullptr ? services->GetApplicationContentsPath() : std::string(), "Data");
}

std::string GetStreamingAssetsFolderPath()
{
    return AppendPathName(GetDataFolderPath(), "Raw");
}

std::string GetPersistentDataFolderPath()
{
    FolderServices* services = gServices.load();
    std::string documents = services != nullptr ? services->GetDocumentsDirectoryString() : std::string();
    if (documents.empty())
        return std::string();
    std::string path = AppendPathName(documents, "");
    if (!IsDirectoryCreated(services, path))
        path = AppendPathName(documents, "");
    return CreateDirectoryChain(path) ? path : std::string();
}

bool CreateDirectoryChain(const std::string& path)
{
    FolderServices* services = gServices.load();
    if (path.empty() || IsDirectoryCreated(services, path))
        return true;
    if (services == nullptr)
        return false;

    std::string parent = DeleteLastPathNameComponent(path);
    if (IsDirectoryCreated(services, parent))
    {
        if (services->IsFileCreated(path))
            return false;
        return services->CreateDirectoryLogged(path);
    }

    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return true;
    if (!CreateDirectoryChain(path.substr(0, slash)))
        return false;
    // The parent must exist now; if it still does not (a first component that cannot be created,
    // as in a relative path), trying again would never end.
    if (!IsDirectoryCreated(services, parent))
        return false;
    return CreateDirectoryChain(path);
}
