#pragma once
// The player's data folders (data, streaming assets, persistent data) and the directory-chain
// creator. The file system and the platform layer supply the queries below when they start; until
// then no folder exists and nothing can be created.

#include <string>

class FolderServices
{
public:
    virtual ~FolderServices() = default;
    // Where the application's contents (the "Data" folder's parent) are.
    virtual std::string GetApplicationContentsPath() = 0;
    // The application's documents directory; empty when it cannot be determined.
    virtual std::string GetDocumentsDirectoryString() = 0;
    virtual bool IsDirectoryCreated(const std::string& path) = 0;
    virtual bool IsFileCreated(const std::string& path) = 0;
    // Creates one directory, printing the failure on the console.
    virtual bool CreateDirectoryLogged(const std::string& path) = 0;
};

// The services stay owned by the caller; null uninstalls them.
void SetFolderServices(FolderServices* services);

std::string GetDataFolderPath();
std::string GetStreamingAssetsFolderPath();
// The documents directory, created when missing; empty when it is unknown or cannot be created.
std::string GetPersistentDataFolderPath();
// Creates the directory and every missing parent; true when the directory exists afterwards.
bool CreateDirectoryChain(const std::string& path);
