#include "Runtime/Core/DataFolders.h"

#include <atomic>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
std::atomic<DocumentsDirectoryQuery> gDocumentsDirectoryQuery{nullptr};
}

void SetDocumentsDirectoryQuery(DocumentsDirectoryQuery query)
{
    gDocumentsDirectoryQuery.store(query);
}

std::string GetDataFolderPath()
{
    return AppendPathName(GetApplicationContentsPath(), "Data");
}

std::string GetStreamingAssetsFolderPath()
{
    return AppendPathName(GetDataFolderPath(), "Raw");
}

std::string GetPersistentDataFolderPath()
{
    DocumentsDirectoryQuery query = gDocumentsDirectoryQuery.load();
    std::string documents = query != nullptr ? query() : std::string();
    if (documents.empty())
        return std::string();
    std::string path = AppendPathName(documents, "");
    if (!EngineDirectoryExists(path))
        path = AppendPathName(documents, "");
    return CreateDirectoryChain(path) ? path : std::string();
}

bool CreateDirectoryChain(const std::string& path)
{
    if (path.empty() || EngineDirectoryExists(path))
        return true;

    std::string parent = DeleteLastPathNameComponent(path);
    if (EngineDirectoryExists(parent))
    {
        if (EngineFileExists(path))
            return false;
        return CreateDirectoryLogged(path);
    }

    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return true;
    if (!CreateDirectoryChain(path.substr(0, slash)))
        return false;
    // The parent must exist now; if it still does not (a first component that was not created, as
    // in a relative path whose first folder is missing), trying again would never end.
    if (!EngineDirectoryExists(parent))
        return false;
    return CreateDirectoryChain(path);
}
