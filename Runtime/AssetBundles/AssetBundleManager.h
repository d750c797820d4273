#pragma once
// The registry of loaded asset bundles: bundles by their bundle name (so that dependency names find
// loaded bundles), scenes of streamed-scene bundles by scene name, and the expansion of a preload list
// through dependency bundles into the ordered list the loading thread loads.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"

class AssetBundle;

class AssetBundleManager
{
public:
    AssetBundleManager() = default;
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    // Main thread.
    void RegisterAssetBundle(AssetBundle& bundle);
    void UnregisterAssetBundle(AssetBundle& bundle);
    // Loading thread: rewrites the list into the objects and everything they need from the named
    // dependency bundles, scripts first, then by file and local ID.
    void CollectPreloadData(const std::vector<std::string>& dependencies, dynamic_array<int>& list);

    AssetBundle* FindBundleByName(const std::string& name);
    AssetBundle* FindBundleForScene(const std::string& sceneName);
    size_t GetBundleCount();

    // Forgets every registration (tests).
    void ResetForTests();

private:
    typedef std::vector<std::pair<std::string, AssetBundle*>> NameRegistry;

    NameRegistry::iterator LowerBound(const std::string& name);
    AssetBundle* FindBundleByNameLocked(const std::string& name);
    void CollectDependencyClosure(const dynamic_array<int>& ids, const std::vector<std::string>& dependencies,
                                  std::vector<int>& collected);
    AssetBundle* FindDependencyForAsset(int instanceID, const std::vector<std::string>& dependencies, dynamic_array<int>& slice);

    // Registration runs on the main thread while the loading thread may be collecting preload data.
    Mutex m_Mutex;
    NameRegistry m_Names;
    std::map<std::string, AssetBundle*> m_Scenes;
};

AssetBundleManager& GetAssetBundleManager();

// The stream files of a bundle are named under "archive:/" plus this folder of the first file's name:
// the whole name for "CustomAssetBundle..." and "CAB..." names, the last component without extension
// for "BuildPlayer..." names, nothing otherwise.
std::string GetAssetBundleDirectoryName(const std::string& fileName);
std::string GetAssetBundleArchivePrefix(const std::string& fileName);
// Serialized files have no extension or "assets" / "sharedAssets"; others are resource files.
bool IsSerializedFileName(const std::string& path);
