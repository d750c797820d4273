#pragma once
// Writes the bundle object into a bundle's first serialized file: the container of asset paths with
// their preload slices, the main asset, the compatibility word, the bundle's name and dependencies.
// Object references name objects of the same file by path ID (file ID 0).

#include <cstdint>
#include <string>
#include <vector>

class SerializedFileWriter;

struct AssetBundleFileContent
{
    struct Entry
    {
        std::string path;              // lower case, '/' separated
        int64_t pathID = 0;            // the asset
        std::vector<int64_t> preload;  // its slice of the preload table
    };

    std::string name;
    std::vector<Entry> entries;
    int64_t mainAsset = 0;
    std::vector<int64_t> mainAssetPreload;
    uint32_t runtimeCompatibility = 1;
    std::string bundleName;
    std::vector<std::string> dependencies;
    bool streamedScenes = false;
};

// Adds the bundle object (class 142, version 3) to the writer under the local ID.
void AddAssetBundleObject(SerializedFileWriter& writer, const AssetBundleFileContent& content, int64_t localIdentifier = 1);
