#pragma once
// The player's data folders (data, streaming assets, persistent data) and the directory-chain
// creator, over the engine's file system.

#include <string>

std::string GetDataFolderPath();
std::string GetStreamingAssetsFolderPath();
// The documents directory, created when missing; empty when it is unknown or cannot be created.
std::string GetPersistentDataFolderPath();
// Creates the directory and every missing parent; true when the directory exists afterwards.
bool CreateDirectoryChain(const std::string& path);

// The application's documents directory comes from the platform layer, which installs its query at
// start-up; without one there is no documents directory.
typedef std::string (*DocumentsDirectoryQuery)();
void SetDocumentsDirectoryQuery(DocumentsDirectoryQuery query);
