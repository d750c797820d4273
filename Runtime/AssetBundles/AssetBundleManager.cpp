#include "Runtime/AssetBundles/AssetBundleManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Utilities/InitAndCleanup.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/WebStream/FileStream.h"
#include "Runtime/WebStream/WebStream.h"

namespace
{
AssetBundleManager* gAssetBundleManager = nullptr;

void CreateAssetBundleManager(void*)
{
    if (gAssetBundleManager == nullptr)
        gAssetBundleManager = ZORVO_NEW(AssetBundleManager, kMemResource)();
}

void DestroyAssetBundleManager(void*)
{
    ZORVO_DELETE(gAssetBundleManager, kMemResource);
    gAssetBundleManager = nullptr;
}

const bool gAssetBundleManagerRegistered =
    (RegisterInitAndCleanup(&CreateAssetBundleManager, &DestroyAssetBundleManager, 0, nullptr), true);

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

struct PreloadEntry
{
    int32_t instanceID;
    int32_t fileIndex;
    int64_t localID;
    int32_t scriptFlag;
};
} // namespace

AssetBundleManager& GetAssetBundleManager()
{
    (void)gAssetBundleManagerRegistered;
    if (gAssetBundleManager == nullptr)
        CreateAssetBundleManager(nullptr);
    return *gAssetBundleManager;
}

std::string GetAssetBundleDirectoryName(const std::string& fileName)
{
    if (StartsWith(fileName, "CustomAssetBundle") || StartsWith(fileName, "CAB"))
        return fileName + "/";
    if (StartsWith(fileName, "BuildPlayer"))
        return AssetPathFileNameWithoutExtension(fileName) + "/";
    return std::string();
}

std::string GetAssetBundleArchivePrefix(const std::string& fileName)
{
    return "archive:/" + GetAssetBundleDirectoryName(fileName);
}

bool IsSerializedFileName(const std::string& path)
{
    std::string name = AssetPathFileName(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return true;
    std::string extension = name.substr(dot + 1);
    return extension.empty() || extension == "assets" || extension == "sharedAssets";
}

AssetBundleManager::NameRegistry::iterator AssetBundleManager::LowerBound(const std::string& name)
{
    return std::lower_bound(m_Names.begin(), m_Names.end(), name, [](const NameRegistry::value_type& entry, const std::string& key) {
        return std::strcmp(entry.first.c_str(), key.c_str()) < 0;
    });
}

AssetBundle* AssetBundleManager::FindBundleByNameLocked(const std::string& name)
{
    auto it = LowerBound(name);
    if (it != m_Names.end() && std::strcmp(it->first.c_str(), name.c_str()) == 0)
        return it->second;
    return nullptr;
}

AssetBundle* AssetBundleManager::FindBundleByName(const std::string& name)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindBundleByNameLocked(name);
}

AssetBundle* AssetBundleManager::FindBundleForScene(const std::string& sceneName)
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_Scenes.find(sceneName);
    return it != m_Scenes.end() ? it->second : nullptr;
}

size_t AssetBundleManager::GetBundleCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Names.size();
}

void AssetBundleManager::ResetForTests()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Names.clear();
    m_Scenes.clear();
}

void AssetBundleManager::RegisterAssetBundle(AssetBundle& bundle)
{
    std::vector<std::string> scenes;
    bundle.GetSceneNames(scenes);
    std::vector<std::string> duplicates;
    {
        Mutex::AutoLock lock(m_Mutex);
        std::string name = bundle.GetAssetBundleName();
        if (!name.empty())
        {
            auto it = LowerBound(name);
            if (it != m_Names.end() && std::strcmp(it->first.c_str(), name.c_str()) == 0)
                it->second = &bundle;
            else
                m_Names.insert(it, NameRegistry::value_type(name, &bundle));
        }
        for (const std::string& scene : scenes)
        {
            if (!m_Scenes.emplace(scene, &bundle).second)
                duplicates.push_back(scene);
        }
    }

    // Files of streams that live in memory are read through the archive paths.
    WebStream* stream = bundle.GetSourceStream();
    FileStream* files = stream != nullptr ? stream->GetFileStream() : nullptr;
    if (files != nullptr && (files->GetKind() == FileStream::kCompressedMemory || files->GetKind() == FileStream::kUncompressedMemory))
    {
        const std::vector<WebStreamDirectoryEntry>& entries = files->GetEntries();
        if (!entries.empty())
        {
            std::string prefix = GetAssetBundleArchivePrefix(entries[0].name);
            for (const WebStreamDirectoryEntry& entry : entries)
                GetArchiveFileSystem().AddRedirect(prefix + entry.name, entry.path);
        }
    }

    for (const std::string& scene : duplicates)
        WarningString(Format("Level '%s' is already registered with another AssetBundle", scene.c_str()));
}

void AssetBundleManager::UnregisterAssetBundle(AssetBundle& bundle)
{
    std::vector<std::string> scenes;
    bundle.GetSceneNames(scenes);
    Mutex::AutoLock lock(m_Mutex);
    std::string name = bundle.GetAssetBundleName();
    if (!name.empty())
    {
        auto it = LowerBound(name);
        if (it != m_Names.end() && std::strcmp(it->first.c_str(), name.c_str()) == 0)
            m_Names.erase(it);
    }
    for (const std::string& scene : scenes)
    {
        auto it = m_Scenes.find(scene);
        if (it != m_Scenes.end() && it->second == &bundle)
            m_Scenes.erase(it);
    }
}

AssetBundle* AssetBundleManager::FindDependencyForAsset(int instanceID, const std::vector<std::string>& dependencies,
                                                        dynamic_array<int>& slice)
{
    for (const std::string& name : dependencies)
    {
        AssetBundle* bundle = FindBundleByNameLocked(name);
        if (bundle != nullptr && bundle->AppendPreloadForAsset(instanceID, slice))
            return bundle;
    }
    return nullptr;
}

void AssetBundleManager::CollectDependencyClosure(const dynamic_array<int>& ids, const std::vector<std::string>& dependencies,
                                                  std::vector<int>& collected)
{
    // An explicit work list instead of recursion: a long chain of dependency bundles cannot
    // exhaust the loading thread's stack.
    struct Work
    {
        dynamic_array<int> ids;
        std::vector<std::string> dependencies;
        size_t next = 0;
    };
    std::set<int> seen(collected.begin(), collected.end());
    std::vector<Work> stack;
    stack.push_back(Work{ids, dependencies, 0});
    while (!stack.empty())
    {
        Work& top = stack.back();
        if (top.next >= top.ids.size())
        {
            stack.pop_back();
            continue;
        }
        int id = top.ids[top.next++];
        if (!seen.insert(id).second)
            continue;
        collected.push_back(id);
        dynamic_array<int> slice(kMemTempAlloc);
        AssetBundle* found = FindDependencyForAsset(id, top.dependencies, slice);
        if (found != nullptr)
        {
            std::vector<std::string> names = found->GetDependencyNames();
            stack.push_back(Work{std::move(slice), std::move(names), 0});
        }
    }
}

void AssetBundleManager::CollectPreloadData(const std::vector<std::string>& dependencies, dynamic_array<int>& list)
{
    if (list.empty())
        return;

    std::vector<int> ids;
    if (dependencies.empty())
        ids.assign(list.begin(), list.end());
    else
    {
        Mutex::AutoLock lock(m_Mutex);
        CollectDependencyClosure(list, dependencies, ids);
        std::sort(ids.begin(), ids.end());
    }

    PersistentManager* persistent = GetPersistentManagerPtr();
    std::vector<PreloadEntry> records;
    records.reserve(ids.size());
    for (int id : ids)
    {
        PreloadEntry record{id, 0, 0, 0};
        if (persistent != nullptr)
        {
            if (persistent->GetSerializedClassID(id) == ClassID_MonoScript)
                record.scriptFlag = -1;
            SerializedObjectIdentifier identifier{0, 0};
            if (persistent->InstanceIDToSerializedObject(id, identifier))
            {
                record.fileIndex = identifier.fileIndex;
                record.localID = identifier.localIdentifier;
            }
        }
        records.push_back(record);
    }
    std::stable_sort(records.begin(), records.end(), [](const PreloadEntry& a, const PreloadEntry& b) {
        if (a.scriptFlag != b.scriptFlag)
            return a.scriptFlag < b.scriptFlag;
        if (a.fileIndex != b.fileIndex)
            return a.fileIndex < b.fileIndex;
        return a.localID < b.localID;
    });
    list.resize_uninitialized(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        list[i] = records[i].instanceID;
}
