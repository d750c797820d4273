#include "Runtime/AssetBundles/AssetBundleLoading.h"

#include <cstring>
#include <set>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebStream/FileStream.h"
#include "Runtime/WebStream/WebStream.h"

namespace
{
const uint32_t kBundleStreamLoadOptions = 256;

const std::vector<WebStreamDirectoryEntry>* DirectoryOf(WebStream& stream)
{
    FileStream* files = stream.GetFileStream();
    return files != nullptr ? &files->GetEntries() : nullptr;
}

bool IsBundleDirectory(const std::vector<WebStreamDirectoryEntry>& entries)
{
    if (entries.empty())
        return false;
    std::string first = AssetPathFileName(entries[0].name);
    std::string second = entries.size() >= 2 ? AssetPathFileName(entries[1].name) : std::string();
    return first.find("BuildPlayer-") != std::string::npos || second.find("BuildPlayer-") != std::string::npos ||
           first.find("CustomAssetBundle") != std::string::npos || first.find("CAB") != std::string::npos;
}

void UnloadLoadedStreams(const std::vector<std::string>& paths)
{
    PersistentManager& persistent = GetPersistentManager();
    for (const std::string& path : paths)
        persistent.UnloadStream(path);
}

Hash128 HashFromWords(const uint32_t words[4])
{
    Hash128 hash;
    std::memcpy(hash.bytes, words, 16);
    return hash;
}
} // namespace

AssetBundle* ExtractCachedAssetBundle(WWW& request)
{
    // The stream wrote its files into the cache entry folder (or, without a cache folder, into
    // memory); the entries' paths lead there either way.
    return ExtractAssetBundle(request.GetWebStream(), request.GetUrl(), true);
}

AssetBundle* ExtractAssetBundleFromWWW(WWW& request)
{
    if (!request.IsDone())
        return nullptr;
    request.WaitForWebStream();
    // A cached-bundle request's stream wrote its files into the disk cache entry of its URL and
    // version: the bundle is read from there, and its data is never handed out as bytes.
    if (request.GetRequestKind() == 2)
        return ExtractCachedAssetBundle(request);
    return ExtractAssetBundle(request.GetWebStream(), request.GetUrl(), true);
}

AssetBundle* ExtractAssetBundle(WebStream* stream, const char* displayName, bool checkCompatibility)
{
    if (stream == nullptr)
        return nullptr;
    const std::vector<WebStreamDirectoryEntry>* directory = DirectoryOf(*stream);
    if (directory == nullptr)
        return nullptr;
    const std::vector<WebStreamDirectoryEntry>& entries = *directory;

    if (!entries.empty())
    {
        if (AssetBundle* earlier = PPtr<AssetBundle>::Deref(stream->GetAssetBundleID()))
            return earlier;
    }
    if (!IsBundleDirectory(entries))
    {
        ErrorString("The zorvo3d file is not a valid AssetBundle.");
        return nullptr;
    }

    PersistentManager& persistent = GetPersistentManager();
    persistent.Lock();
    std::string prefix = GetAssetBundleArchivePrefix(entries[0].name);
    for (const WebStreamDirectoryEntry& entry : entries)
    {
        if (persistent.IsStreamLoaded(prefix + entry.name))
        {
            persistent.Unlock();
            ErrorString(Format("The AssetBundle '%s' can't be loaded because another AssetBundle with the same files are already loaded",
                               displayName));
            return nullptr;
        }
    }

    std::vector<std::string> loaded;
    for (const WebStreamDirectoryEntry& entry : entries)
    {
        std::string path = prefix + entry.name;
        if (!IsSerializedFileName(path))
            continue;
        // An entry the writer did not complete has no file to read.
        if (entry.path.empty() || !persistent.LoadExternalStream(path, entry.path, kBundleStreamLoadOptions))
        {
            persistent.Unlock();
            ErrorString(Format("The AssetBundle '%s' can't be loaded because it was not built with the right version or build target.",
                               displayName));
            UnloadLoadedStreams(loaded);
            return nullptr;
        }
        loaded.push_back(path);
    }

    if (checkCompatibility)
    {
        for (const std::string& path : loaded)
        {
            std::string message;
            if (!CheckAssetBundleScriptCompatibility(path, displayName, message))
            {
                persistent.Unlock();
                ErrorString(message);
                UnloadLoadedStreams(loaded);
                return nullptr;
            }
        }
    }
    persistent.Unlock();
    return LoadAssetBundleObject(displayName, prefix + entries[0].name, *stream, checkCompatibility);
}

static void DiscardBundleFiles(AssetBundle* bundle, WebStream& stream);

AssetBundle* LoadAssetBundleObject(const char* displayName, const std::string& firstFilePath, WebStream& stream,
                                   bool checkCompatibility)
{
    PersistentManager& persistent = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    for (int64_t localID : {int64_t(1), int64_t(2)})
    {
        if (persistent.GetSerializedClassIDAtPath(firstFilePath, localID) != ClassID_AssetBundle)
            continue;
        int instanceID = persistent.GetInstanceIDForFileObject(firstFilePath, localID);
        bundle = PPtr<AssetBundle>::Deref(instanceID);
        break;
    }
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(ProduceObject(ClassID_AssetBundle, 0, kMemResource, kCreateObjectDefault));
        if (bundle == nullptr)
        {
            // Without the bundle class no bundle can stand for these files: refuse them as an
            // incompatible bundle and give back what was loaded for it.
            ErrorString(Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer version of the Zorvo "
                               "runtime. Rebuild the AssetBundle to fix this error.",
                               displayName));
            DiscardBundleFiles(nullptr, stream);
            return nullptr;
        }
        bundle->ResetToDefaults();
        bundle->PostLoad(4);
        bundle->m_RuntimeCompatibility = 0;
    }

    bundle->SetSourceStream(&stream);
    stream.SetAssetBundleID(bundle->GetInstanceID());

    if (checkCompatibility)
    {
        std::string message;
        if (!CheckAssetBundleRuntimeCompatibility(*bundle, displayName, message))
        {
            ErrorString(message);
            DiscardAssetBundle(*bundle, stream);
            return nullptr;
        }
    }
    GetAssetBundleManager().RegisterAssetBundle(*bundle);
    return bundle;
}

void DiscardAssetBundle(AssetBundle& bundle, WebStream& stream)
{
    DiscardBundleFiles(&bundle, stream);
}

static void DiscardBundleFiles(AssetBundle* bundle, WebStream& stream)
{
    PersistentManager& persistent = GetPersistentManager();
    std::vector<std::string> paths;
    if (const std::vector<WebStreamDirectoryEntry>* directory = DirectoryOf(stream))
    {
        if (!directory->empty())
        {
            std::string prefix = GetAssetBundleArchivePrefix((*directory)[0].name);
            for (const WebStreamDirectoryEntry& entry : *directory)
            {
                std::string path = prefix + entry.name;
                GetArchiveFileSystem().RemoveRedirect(path);
                if (IsSerializedFileName(path) && persistent.IsStreamLoaded(path))
                    paths.push_back(path);
            }
        }
    }
    std::set<int> objects;
    for (const std::string& path : paths)
        persistent.GetLoadedInstanceIDsAtPath(path, objects);
    if (bundle != nullptr)
        objects.erase(bundle->GetInstanceID());
    for (int instanceID : objects)
        DeleteObjectByInstanceID(instanceID);
    if (bundle != nullptr)
    {
        if (stream.GetAssetBundleID() == bundle->GetInstanceID())
            stream.SetAssetBundleID(0);
        DeleteObject(bundle);
    }
    UnloadLoadedStreams(paths);
}

bool CheckAssetBundleRuntimeCompatibility(AssetBundle& bundle, const char* displayName, std::string& message)
{
    message.clear();
    if (bundle.m_RuntimeCompatibility != 0)
        return true;
    message = Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer version of the Zorvo runtime. "
                     "Rebuild the AssetBundle to fix this error.",
                     displayName);
    return false;
}

bool CheckAssetBundleScriptCompatibility(const std::string& path, const char* displayName, std::string& message)
{
    message.clear();
    SerializedDataFile* file = GetPersistentManager().GetSerializedFileAtPath(path);
    if (file == nullptr || file->HasTypeTrees())
        return true;
    const BuildSettings* settings = GetBuildSettingsPtr();
    for (const auto& entry : file->GetTypeTable())
    {
        Hash128 runtime;
        bool script = entry.first < 0;
        if (settings != nullptr)
            runtime = script ? settings->GetScriptHash(HashFromWords(entry.second.scriptIdentifierHash))
                             : settings->GetRuntimeClassHash(entry.first);
        if (runtime == HashFromWords(entry.second.typeHash))
            continue;
        message = script ? Format("The AssetBundle '%s' could not be loaded because it references scripts that are not compatible with the "
                                  "currently loaded ones. Rebuild the AssetBundle to fix this error.",
                                  displayName)
                         : Format("The AssetBundle '%s' could not be loaded because it contains run-time classes of incompatible version. "
                                  "Rebuild the AssetBundle to fix this error.",
                                  displayName);
        return false;
    }
    return true;
}

void UnloadFileAndDestroyObjects(const std::string& path, int keepInstanceID)
{
    PersistentManager& persistent = GetPersistentManager();
    std::set<int> objects;
    persistent.GetLoadedInstanceIDsAtPath(path, objects);
    objects.erase(keepInstanceID);
    {
        ObjectRegistryLock lock;
        for (int instanceID : objects)
            if (Object* object = FindObjectInRegistry(instanceID))
                DeleteObjectUnlocked(object);
    }
    persistent.ForgetFileInstanceIDs(path);
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    const int bundleID = bundle.GetInstanceID();
    GetAssetBundleManager().UnregisterAssetBundle(bundle);

    WebStream* stream = bundle.GetSourceStream();
    FileStream* files = stream != nullptr ? stream->GetFileStream() : nullptr;
    const int kind = files != nullptr ? files->GetKind() : -1;
    if (kind != FileStream::kCompressedMemory && kind != FileStream::kUncompressedMemory)
    {
        ErrorString("Resource file has already been unloaded.");
        return;
    }

    PersistentManager& persistent = GetPersistentManager();
    const std::vector<WebStreamDirectoryEntry> entries = files->GetEntries();
    std::vector<std::string> paths;
    if (!entries.empty())
    {
        const std::string prefix = GetAssetBundleArchivePrefix(entries[0].name);
        for (const WebStreamDirectoryEntry& entry : entries)
        {
            const std::string path = prefix + entry.name;
            paths.push_back(path);
            // The bundle object lives in the first file; it is destroyed on its own below, once.
            if (unloadAllLoadedObjects)
                UnloadFileAndDestroyObjects(path, bundleID);
            else
                persistent.ForgetFileInstanceIDs(path);
            GetArchiveFileSystem().RemoveRedirect(path);
        }
    }

    // The same download may be extracted again once the bundle is gone.
    if (stream->GetAssetBundleID() == bundleID)
        stream->SetAssetBundleID(0);
    persistent.MakeObjectUnpersistent(bundleID, kMakeUnpersistentKeepID);
    DeleteObjectLocked(&bundle);

    for (const std::string& path : paths)
        if (IsSerializedFileName(path))
            persistent.UnloadStream(path);
}
