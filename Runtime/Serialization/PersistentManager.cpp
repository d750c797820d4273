#include "Runtime/Serialization/PersistentManager.h"

#include <algorithm>
#include <climits>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ObjectModel/ScriptComponentBridge.h"
#include "Runtime/Serialization/AsyncReadManager.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Threads/ObjectIDQueue.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
PersistentManager* gPersistentManager = nullptr;

std::string ToLowerASCII(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

void LogError(const std::string& message, int instanceID = 0) { LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeError, instanceID); }
} // namespace

PersistentManager::PersistentManager(int options) : m_Options(options) { RegisterBuiltinConverters(); }

PersistentManager::~PersistentManager()
{
    Mutex::AutoLock lock(m_ManagerMutex);
    for (Stream& stream : m_Streams)
    {
        CloseStream(stream);
        delete stream.destroyed;
        stream.destroyed = nullptr;
    }
    ClearConverters();
}

void PersistentManager::AddStream() { m_Streams.emplace_back(); }

void PersistentManager::CloseStream(Stream& stream)
{
    if (stream.file != nullptr)
        stream.file->Release();
    stream.file = nullptr;
    stream.localToGlobal.clear();
    stream.globalToLocal.clear();
}

void PersistentManager::SetPathRemap(const std::string& path, const std::string& replacement)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    std::string key = ToLowerASCII(path);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), key, [](const auto& p, const std::string& k) { return p.first < k; });
    bool found = it != m_PathRemap.end() && it->first == key;
    if (replacement.empty())
    {
        if (found)
            m_PathRemap.erase(it);
    }
    else if (found)
        it->second = replacement;
    else
        m_PathRemap.insert(it, {key, replacement});
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& path)
{
    std::string key = ToLowerASCII(path);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), key, [](const auto& p, const std::string& k) { return p.first < k; });
    if (it != m_PathRemap.end() && it->first == key)
        return it->second;
    return PathToAbsolutePath(path);
}

SerializedDataFile* PersistentManager::GetStream(int index)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    if (index < 0 || size_t(index) >= m_Streams.size())
        return nullptr;
    if (m_Streams[size_t(index)].file != nullptr)
        return m_Streams[size_t(index)].file;
    std::string path = PathIDToPathName(index);
    if (path.empty())
        return nullptr;
    std::string filePath = RemapToAbsolutePath(path);
    if (!EngineFileExists(filePath))
        return nullptr;
    std::string lower = ToLowerASCII(path);
    uint32_t builtin = lower == "library/zorvo default resources" || lower == "library/zorvo editor resources" ? uint32_t(kSerializedFileIsBuiltinResources) : 0u;

    ResourceImage* images[kResourceImageCount] = {nullptr, nullptr, nullptr};
    const char* extensions[kResourceImageCount] = {"resG", "res", "resS"};
    for (int kind = 0; kind < kResourceImageCount; ++kind)
    {
        std::string imagePath = AppendPathNameExtension(filePath, extensions[kind]);
        if (EngineFileExists(imagePath))
            images[kind] = CreateResourceImage(imagePath, kind == 2);
    }
    SerializedDataFile* file = ZORVO_NEW(SerializedDataFile, kMemSerialization)();
    int result = file->InitializeRead(filePath, images, kPersistentFileBlockSize, uint32_t(m_Options) | builtin);
    Stream& stream = m_Streams[size_t(index)];
    stream.loadResult = result;
    stream.rejectReason = file->GetRejectReason();
    if (result != kSerializedFileLoadAccepted)
    {
        file->Release();
        return nullptr;
    }
    stream.file = file;
    // External references become file indices: local file ID n <-> global index.
    const auto& externals = file->GetExternals();
    std::vector<int> globals;
    for (const ExternalFileReference& external : externals)
        globals.push_back(InsertPathName(external.path, true));
    Stream& again = m_Streams[size_t(index)]; // InsertPathName may have grown the array
    for (size_t n = 0; n < globals.size(); ++n)
    {
        again.localToGlobal[int32_t(n + 1)] = globals[n];
        again.globalToLocal[globals[n]] = int32_t(n + 1);
    }
    again.localToGlobal[0] = index;
    again.globalToLocal[index] = 0;
    return file;
}

bool PersistentManager::LoadExternalStream(const std::string& path, const std::string& filePath, uint32_t options)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    int index = InsertPathName(path, true);
    Stream& stream = m_Streams[size_t(index)];
    if (stream.file != nullptr)
    {
        LogError("Tryng to load a stream which is already loaded.");
        return false;
    }
    SerializedDataFile* file = ZORVO_NEW(SerializedDataFile, kMemSerialization)();
    int result = file->InitializeRead(filePath, nullptr, kPersistentFileBlockSize, uint32_t(m_Options) | options);
    stream.loadResult = result;
    stream.rejectReason = file->GetRejectReason();
    if (result != kSerializedFileLoadAccepted)
    {
        file->Release();
        return false;
    }
    file->m_KeepLoaded[1] = true;
    stream.file = file;
    std::vector<int> globals;
    for (const ExternalFileReference& external : file->GetExternals())
        globals.push_back(InsertPathName(external.path, true));
    Stream& again = m_Streams[size_t(index)];
    for (size_t n = 0; n < globals.size(); ++n)
    {
        again.localToGlobal[int32_t(n + 1)] = globals[n];
        again.globalToLocal[globals[n]] = int32_t(n + 1);
    }
    again.localToGlobal[0] = index;
    again.globalToLocal[index] = 0;
    Mutex::AutoLock pathLock(m_PathSetMutex);
    m_ExternalStreams.insert(path);
    return true;
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    int index = InsertPathName(path, false);
    return index >= 0 && m_Streams[size_t(index)].file != nullptr;
}

SerializedDataFile* PersistentManager::GetSerializedFileAtPath(const std::string& path)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    return GetStream(InsertPathName(path, false));
}

bool PersistentManager::IsExternalStream(const std::string& path)
{
    Mutex::AutoLock lock(m_PathSetMutex);
    return m_ExternalStreams.count(path) != 0;
}

void PersistentManager::UnloadStream(const std::string& path)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    int index = InsertPathName(path, false);
    if (index >= 0)
        CloseStream(m_Streams[size_t(index)]);
    Mutex::AutoLock pathLock(m_PathSetMutex);
    m_ExternalStreams.erase(path);
}

void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_ManagerMutex);
    int closed = 0;
    int kept = 0;
    for (Stream& stream : m_Streams)
    {
        if (stream.file == nullptr)
            continue;
        if (stream.file->m_KeepLoaded[1] || (stream.destroyed != nullptr && !stream.destroyed->empty()))
        {
            ++kept;
            continue;
        }
        CloseStream(stream);
        ++closed;
    }
    LogMessage(FormatString("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", closed, kept).c_str(), 0, __FILE__,
               __LINE__, kModeLog, 0);
}

std::string PersistentManager::GetLoadErrorMessage(const std::string& path)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    int index = InsertPathName(path, false);
    int result = index >= 0 ? m_Streams[size_t(index)].loadResult : -1;
    if (index >= 0 && result == 0)
        return std::string();
    if (result == 1)
        return FormatString("Failed to load '%s' because its serialized file version is higher than what this version of Zorvo supports.", path.c_str());
    return FormatString("Unknown error occurred while loading '%s'.", path.c_str());
}

std::string PersistentManager::GetLoadRejectReason(const std::string& path)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    const int index = InsertPathName(path, false);
    return index >= 0 && m_Streams[size_t(index)].loadResult != 0 ? m_Streams[size_t(index)].rejectReason : std::string();
}

// ---- Instance IDs --------------------------------------------------------------------------------

int PersistentManager::GetInstanceIDForFileObject(const std::string& path, int64_t localIdentifier)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    return RemapFileObjectToInstanceID(InsertPathName(path, true), localIdentifier);
}

int PersistentManager::RemapFileObjectToInstanceID(int fileIndex, int64_t localIdentifier)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    if (fileIndex == -1)
        return 0;
    if (fileIndex == m_RangeFile)
        return int(int64_t(m_RangeStart) + 2 * localIdentifier);
    SerializedObjectIdentifier key{fileIndex, localIdentifier};
    auto it = m_FileToInstance.find(key);
    if (it != m_FileToInstance.end())
        return it->second;
    if (m_HighestID > INT_MAX - 2)
    {
        LogError("The persistent manager has run out of instance IDs for file objects.");
        return 0;
    }
    m_HighestID += 2;
    m_FileToInstance[key] = m_HighestID;
    m_InstanceToFile[m_HighestID] = key;
    return m_HighestID;
}

bool PersistentManager::InstanceIDToSerializedObject(int instanceID, SerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    if (m_RangeFile != -1 && instanceID >= m_RangeStart && instanceID <= m_RangeEnd)
    {
        identifier = {m_RangeFile, int64_t(instanceID - m_RangeStart) / 2};
        return true;
    }
    auto it = m_InstanceToFile.find(instanceID);
    if (it == m_InstanceToFile.end())
    {
        identifier = {-1, 0};
        return false;
    }
    identifier = it->second;
    return true;
}

bool PersistentManager::IsFileObject(int instanceID, SerializedObjectIdentifier& identifier)
{
    return InstanceIDToSerializedObject(instanceID, identifier);
}

void PersistentManager::ForgetFileInstanceIDs(const std::string& path)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    int index = InsertPathName(path, false);
    if (index < 0)
        return;
    auto begin = m_FileToInstance.lower_bound(SerializedObjectIdentifier{index, INT64_MIN});
    auto it = begin;
    for (; it != m_FileToInstance.end() && it->first.fileIndex == index; ++it)
        m_InstanceToFile.erase(it->second);
    m_FileToInstance.erase(begin, it);
}

void PersistentManager::ReserveLowInstanceIDs()
{
    Mutex::AutoLock lock(m_ManagerMutex);
    m_HighestID = std::max(m_HighestID, 10000);
    ReserveLowRuntimeInstanceIDs(-10000);
}

void PersistentManager::InstanceIDToLocalFileAndPathID(int instanceID, int& localFileID, int64_t& localPathID)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    localFileID = 0;
    localPathID = 0;
    SerializedObjectIdentifier identifier;
    if (instanceID == 0 || !InstanceIDToSerializedObject(instanceID, identifier) || m_WritingFileIndex < 0 ||
        size_t(m_WritingFileIndex) >= m_Streams.size())
        return;
    Stream& writing = m_Streams[size_t(m_WritingFileIndex)];
    auto it = writing.globalToLocal.find(identifier.fileIndex);
    int32_t local;
    if (it != writing.globalToLocal.end())
        local = it->second;
    else
    {
        local = int32_t(writing.localToGlobal.size());
        while (writing.localToGlobal.count(local))
            ++local;
        writing.localToGlobal[local] = identifier.fileIndex;
        writing.globalToLocal[identifier.fileIndex] = local;
        if (writing.file != nullptr)
        {
            ExternalFileReference reference;
            reference.path = PathIDToPathName(identifier.fileIndex);
            writing.file->AddExternalRef(reference);
        }
    }
    localFileID = local;
    localPathID = identifier.localIdentifier;
}

int PersistentManager::LocalFileIDToInstanceID(int localFileID, int64_t localPathID)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    if (localPathID == 0)
        return 0;
    int fileIndex = -1;
    if (m_CurrentFileIndex >= 0 && size_t(m_CurrentFileIndex) < m_Streams.size())
    {
        const Stream& current = m_Streams[size_t(m_CurrentFileIndex)];
        auto it = current.localToGlobal.find(localFileID);
        if (localFileID == 0)
            fileIndex = m_CurrentFileIndex;
        else if (it != current.localToGlobal.end())
            fileIndex = it->second;
        else
            return 0;
    }
    int instanceID = RemapFileObjectToInstanceID(fileIndex, localPathID);
    if (m_Preallocate && instanceID != 0)
        PreallocateObject(instanceID);
    return instanceID;
}

// ---- Objects -------------------------------------------------------------------------------------

Object* PersistentManager::ProduceStoredObject(SerializedDataFile& file, int64_t localIdentifier, int instanceID)
{
    int classID;
    ScriptTypeReference script;
    MemLabelIdentifier label;
    if (!file.FindObject(localIdentifier, classID, script, label))
        return nullptr;
    Object* object = ::ProduceObject(classID, instanceID, label, kCreateObjectFromLoadingThread);
    if (object == nullptr)
        LogError("Could not produce class with ID " + std::to_string(classID));
    return object;
}

SerializedDataFile* PersistentManager::StoredFileOf(int instanceID, SerializedObjectIdentifier& identifier)
{
    if (!InstanceIDToSerializedObject(instanceID, identifier))
        return nullptr;
    // Not while the file being read is opened for the first time: GetStream keeps it.
    SerializedDataFile* file = GetStream(identifier.fileIndex);
    if (file == nullptr || !file->HasObject(identifier.localIdentifier))
        return nullptr;
    const std::set<int64_t>* destroyed = m_Streams[size_t(identifier.fileIndex)].destroyed;
    if (destroyed != nullptr && destroyed->count(identifier.localIdentifier))
        return nullptr;
    return file;
}

Object* PersistentManager::LoadObjectLocked(int instanceID, bool persistent)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        auto it = m_Integration.find(instanceID);
        if (it != m_Integration.end() && it->second.loadRequested)
            return it->second.object;
    }
    SerializedObjectIdentifier identifier;
    SerializedDataFile* file = StoredFileOf(instanceID, identifier);
    if (file == nullptr)
        return nullptr;
    Object* object = FindProducedObject(instanceID);
    if (object == nullptr)
        object = ProduceStoredObject(*file, identifier.localIdentifier, instanceID);
    if (object == nullptr)
        return nullptr;
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        IntegrationEntry& entry = m_Integration[instanceID];
        entry.object = object;
        entry.loadRequested = true;
    }
    m_CurrentFileIndex = identifier.fileIndex;
    bool tolerant = false;
    // Read mode 1: immediate pointers (component lists, a component's game object, transform links)
    // take the objects created for them instead of dereferencing, which is refused during a read.
    bool damaged = false;
    const TypeTree* type = file->ReadObject(identifier.localIdentifier, kObjectReadFromMainThread, persistent, *object, tolerant, &damaged);
    m_CurrentFileIndex = -1;
    if (damaged)
        m_DamagedReads.fetch_add(1);
    object->PostLoadThreaded();
    Mutex::AutoLock integration(m_IntegrationMutex);
    IntegrationEntry& entry = m_Integration[instanceID];
    entry.read = true;
    entry.type = type;
    entry.tolerant = tolerant;
    return object;
}

Object* PersistentManager::LoadObject(int instanceID)
{
    bool read;
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        auto it = m_Integration.find(instanceID);
        read = it != m_Integration.end() && it->second.read;
    }
    if (read)
        return IntegrateObjectNow(instanceID);
    Object* object;
    {
        Mutex::AutoLock lock(m_ManagerMutex);
        if (m_CurrentFileIndex != -1)
        {
            LogError("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# classes may "
                     "not load objects either eg. ZurivuRADAvivedu.TextContent should be moved to OnEnable. See stacktrace.)");
            return nullptr;
        }
        object = LoadObjectLocked(instanceID);
    }
    if (object != nullptr)
        LoadAndIntegrateAllPending();
    return object;
}

Object* PersistentManager::FindReadObject(int instanceID)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    auto it = m_Integration.find(instanceID);
    return it != m_Integration.end() && it->second.read ? it->second.object : nullptr;
}

Object* PersistentManager::TakeReadObjectAndRegister(int instanceID)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    auto it = m_Integration.find(instanceID);
    if (it == m_Integration.end() || !it->second.read)
        return nullptr;
    Object* object = it->second.object;
    m_Integration.erase(it);
    ObjectRegistryLock registry;
    RegisterLoadedObject(object);
    return object;
}

Object* PersistentManager::IntegrateObjectNow(int instanceID)
{
    // Finished outside the integration lock: a finishing step that loads takes the manager lock,
    // which a loading thread holds while it waits for the integration lock.
    Object* object = TakeReadObjectAndRegister(instanceID);
    if (object != nullptr)
        object->PostLoad(kPostLoadLoadedFromFile);
    return object;
}

void PersistentManager::LoadRemainingObjects()
{
    while (true)
    {
        std::vector<int> pending;
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            for (const auto& [id, entry] : m_Integration)
                if (!entry.loadRequested)
                    pending.push_back(id);
        }
        if (pending.empty())
        {
            FinishReads();
            return;
        }
        for (int id : pending)
        {
            if (LoadObjectLocked(id) == nullptr)
            {
                // A reference that cannot be loaded is dropped rather than retried forever.
                Mutex::AutoLock integration(m_IntegrationMutex);
                auto it = m_Integration.find(id);
                if (it != m_Integration.end() && !it->second.loadRequested)
                    m_Integration.erase(it);
            }
        }
    }
}

void PersistentManager::FinishReads()
{
    if (ScriptComponentBridge* bridge = GetScriptComponentBridge())
        bridge->FinishLoadedReads();
}

void PersistentManager::IntegrateAllObjects()
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    LoadedObjectQueue queue;
    queue.Reserve(m_Integration.size());
    for (const auto& [id, entry] : m_Integration)
        if (entry.object != nullptr)
            queue.Add(*entry.object);
    m_Integration.clear();
    queue.RegisterAll();
    queue.PostLoadAll(kPostLoadLoadedFromFile);
}

void PersistentManager::LoadAndIntegrateAllPending()
{
    // The manager lock before the integration lock, in the order a loading thread takes them.
    Mutex::AutoLock lock(m_ManagerMutex);
    Mutex::AutoLock integration(m_IntegrationMutex);
    while (!m_Integration.empty())
    {
        LoadRemainingObjects();
        IntegrateAllObjects();
    }
}

void PersistentManager::CopyPendingInstanceIDs(ObjectIDQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    for (const auto& [id, entry] : m_Integration)
        queue.Push(id);
}

void PersistentManager::IntegrateObjectAndUnlock(int instanceID)
{
    Object* object = TakeReadObjectAndRegister(instanceID);
    m_IntegrationMutex.Unlock();
    if (object != nullptr)
        object->PostLoad(kPostLoadLoadedFromFile);
}

void PersistentManager::MoveToLoadedObjectQueue(const std::vector<int>& instanceIDs, LoadedObjectQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    for (int id : instanceIDs)
    {
        auto it = m_Integration.find(id);
        if (it == m_Integration.end() || !it->second.read || it->second.object == nullptr)
            continue;
        queue.Add(*it->second.object);
        m_Integration.erase(it);
    }
}

bool PersistentManager::IsFileKept(const std::string& path)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    int index = InsertPathName(path, false);
    if (index < 0)
        return false;
    const Stream& stream = m_Streams[size_t(index)];
    return stream.file != nullptr && (stream.file->m_KeepLoaded[1] || (stream.destroyed != nullptr && !stream.destroyed->empty()));
}

void LoadProgress::Advance()
{
    done = std::min(done + 1, total);
    if (value != nullptr)
        *value = total == 0 ? 1.0f : float(done) * scale / float(total);
}

void LoadProgress::Report(Object* object)
{
    for (const auto& [callback, userData] : callbacks)
        callback(object, userData);
}

void PersistentManager::LoadObjects(const int* instanceIDs, int count, LoadProgress* progress)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    std::vector<int> ids(instanceIDs, instanceIDs + std::max(count, 0));
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        // Loads may run on a loading thread while the main thread registers objects.
        ObjectRegistryLock registry;
        for (int& id : ids)
            if (m_Integration.count(id) || FindObjectInRegistry(id) != nullptr)
                id = 0;
    }
    for (int id : ids)
    {
        if (id == 0)
            continue;
        if (progress != nullptr)
            progress->Advance();
        Object* object = LoadObjectLocked(id);
        if (progress != nullptr)
            progress->Report(object);
    }
    LoadRemainingObjects();
}

int PersistentManager::ReloadFromDisk(Object* object)
{
    if (object == nullptr)
        return 0;
    Mutex::AutoLock lock(m_ManagerMutex);
    const int instanceID = object->GetInstanceID();
    SerializedObjectIdentifier identifier;
    if (!InstanceIDToSerializedObject(instanceID, identifier))
    {
        LogError("Trying to reload asset from disk that is not stored on disk", instanceID);
        return 0;
    }
    SerializedDataFile* file = GetStream(identifier.fileIndex);
    if (file == nullptr || !file->HasObject(identifier.localIdentifier))
    {
        LogError("Trying to reload asset but can't find object on disk", instanceID);
        return 0;
    }
    m_CurrentFileIndex = identifier.fileIndex;
    bool tolerant = false;
    file->ReadObject(identifier.localIdentifier, kObjectReadFromMainThread, true, *object, tolerant);
    m_CurrentFileIndex = -1;
    FinishReads();
    object->PostLoadThreaded();
    object->PostLoad(kPostLoadLoadedFromFile);
    LoadAndIntegrateAllPending();
    return 1;
}

bool PersistentManager::LoadFileCompletely(const std::string& path, std::vector<int64_t>* localIDs, std::vector<int>& instanceIDs, LoadFileOptions options,
                                           LoadProgress* progress)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    int index = InsertPathName(path, false);
    SerializedDataFile* file = GetStream(index);
    if (file == nullptr)
        return false;
    std::vector<int64_t> all;
    if (localIDs == nullptr)
    {
        GetLoadableLocalIDsAtPath(path, all);
        localIDs = &all;
        if (progress != nullptr)
            progress->total += int(all.size());
    }
    instanceIDs.assign(localIDs->size(), 0);
    bool useRange = (options & kLoadFileIntoFreshIDRange) != 0;
    if (useRange)
    {
        int64_t largest = 0;
        for (int64_t id : *localIDs)
            largest = std::max(largest, id);
        int64_t start = int64_t(m_HighestID) + 2;
        int64_t end = start + 2 * largest;
        // 64-bit local identifiers that do not fit 32-bit instance IDs refuse the load.
        bool negative = std::any_of(localIDs->begin(), localIDs->end(), [](int64_t id) { return id < 0; });
        if (negative || largest > (int64_t(INT_MAX) - start) / 2 || end > INT_MAX)
        {
            LogError(FormatString("The local identifiers of '%s' do not fit into instance IDs; the file is not loaded.", path.c_str()));
            return false;
        }
        m_RangeStart = int(start);
        m_RangeEnd = int(end);
        m_RangeFile = index;
        m_HighestID = int(end);
        for (size_t i = 0; i < localIDs->size(); ++i)
            instanceIDs[i] = int(start + 2 * (*localIDs)[i]);
    }
    else
    {
        for (size_t i = 0; i < localIDs->size(); ++i)
        {
            int id = RemapFileObjectToInstanceID(index, (*localIDs)[i]);
            Mutex::AutoLock integration(m_IntegrationMutex);
            ObjectRegistryLock registry;
            if (m_Integration.count(id) || FindObjectInRegistry(id) != nullptr)
                id = 0;
            instanceIDs[i] = id;
        }
    }
    for (int id : instanceIDs)
    {
        if (m_AbortLoading)
            break;
        if (id == 0)
            continue;
        if (progress != nullptr)
            progress->Advance();
        Object* object = LoadObjectLocked(id, !useRange);
        if (progress != nullptr)
            progress->Report(object);
    }
    m_CurrentFileIndex = -1;
    LoadRemainingObjects();
    if (useRange)
    {
        m_RangeStart = 0;
        m_RangeEnd = 0;
        m_RangeFile = -1;
    }
    return true;
}

Object* PersistentManager::PreallocateObject(int instanceID)
{
    {
        // Reads run on loading threads too, while the main thread registers objects.
        ObjectRegistryLock registry;
        if (Object* registered = FindObjectInRegistry(instanceID))
            return registered;
    }
    Mutex::AutoLock lock(m_ManagerMutex);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        auto it = m_Integration.find(instanceID);
        if (it != m_Integration.end())
            return it->second.object;
    }
    SerializedObjectIdentifier identifier;
    SerializedDataFile* file = StoredFileOf(instanceID, identifier);
    if (file == nullptr)
        return nullptr;
    Object* object = ProduceStoredObject(*file, identifier.localIdentifier, instanceID);
    if (object == nullptr)
        return nullptr;
    Mutex::AutoLock integration(m_IntegrationMutex);
    m_Integration[instanceID].object = object;
    return object;
}

Object* PersistentManager::FindProducedObject(int instanceID)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    auto it = m_Integration.find(instanceID);
    return it != m_Integration.end() ? it->second.object : nullptr;
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>& instanceIDs)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    int index = InsertPathName(path, false);
    if (index < 0)
        return;
    for (auto it = m_FileToInstance.lower_bound(SerializedObjectIdentifier{index, INT64_MIN});
         it != m_FileToInstance.end() && it->first.fileIndex == index; ++it)
        if (FindObjectInRegistry(it->second) != nullptr)
            instanceIDs.insert(it->second);
}

void PersistentManager::GetLoadableObjectsAtPath(const std::string& path, std::vector<int64_t>& localIDs, std::vector<int>& classIDs)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    std::vector<int64_t> ids;
    GetLoadableLocalIDsAtPath(path, ids);
    SerializedDataFile* file = GetStream(InsertPathName(path, false));
    for (int64_t id : ids)
    {
        localIDs.push_back(id);
        classIDs.push_back(file->GetClassID(id));
    }
}

bool PersistentManager::IsObjectAvailable(int instanceID)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    SerializedObjectIdentifier identifier;
    if (!InstanceIDToSerializedObject(instanceID, identifier))
        return false;
    SerializedDataFile* file = GetStream(identifier.fileIndex);
    if (file == nullptr)
        return false;
    const ClassInfo* info = FindClassInfo(file->GetClassID(identifier.localIdentifier));
    return info != nullptr && !info->isAbstract && info->factory != nullptr;
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, int mode)
{
    Object* object = FindObjectInRegistry(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_ManagerMutex);
    SerializedObjectIdentifier identifier;
    if (InstanceIDToSerializedObject(instanceID, identifier))
    {
        if (mode == kMakeUnpersistentDestroyFromFile && size_t(identifier.fileIndex) < m_Streams.size())
        {
            Stream& stream = m_Streams[size_t(identifier.fileIndex)];
            if (stream.destroyed == nullptr)
                stream.destroyed = new std::set<int64_t>();
            stream.destroyed->insert(identifier.localIdentifier);
        }
        m_FileToInstance.erase(identifier);
        m_InstanceToFile.erase(instanceID);
    }
    if (object != nullptr)
        object->SetIsPersistent(false);
}

int PersistentManager::GetSerializedClassID(int instanceID)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    SerializedObjectIdentifier identifier;
    if (!InstanceIDToSerializedObject(instanceID, identifier))
        return -1;
    SerializedDataFile* file = GetStream(identifier.fileIndex);
    return file != nullptr ? file->GetClassID(identifier.localIdentifier) : -1;
}

int PersistentManager::GetSerializedClassIDAtPath(const std::string& path, int64_t localIdentifier)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    SerializedDataFile* file = GetStream(InsertPathName(path, false));
    return file != nullptr ? file->GetClassID(localIdentifier) : -1;
}

void PersistentManager::GetLoadableLocalIDsAtPath(const std::string& path, std::vector<int64_t>& out)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    int index = InsertPathName(path, false);
    SerializedDataFile* file = GetStream(index);
    if (file == nullptr)
        return;
    const std::set<int64_t>* destroyed = m_Streams[size_t(index)].destroyed;
    for (const ObjectTableEntry& entry : file->GetObjects())
    {
        if (destroyed != nullptr && destroyed->count(entry.localIdentifier))
            continue;
        const ClassInfo* info = FindClassInfo(entry.classID);
        if (info != nullptr && info->factory != nullptr)
            out.push_back(entry.localIdentifier);
    }
}

// ---- Path names ----------------------------------------------------------------------------------

int PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    Lock();
    std::string lower = ToLowerASCII(path);
    auto it = m_IndexByLowerPath.find(lower);
    int index = -1;
    if (it != m_IndexByLowerPath.end())
        index = it->second;
    else if (create)
    {
        index = int(m_Paths.size());
        m_IndexByLowerPath[lower] = index;
        m_Paths.push_back(path);
        AddStream();
    }
    Unlock();
    return index;
}

std::string PathNamePersistentManager::PathIDToPathName(int index) const
{
    return index >= 0 && size_t(index) < m_Paths.size() ? m_Paths[size_t(index)] : std::string();
}

void CreatePersistentManager()
{
    if (gPersistentManager != nullptr)
        return;
    gPersistentManager = ZORVO_NEW(PathNamePersistentManager, kMemManager)(2);
    SetPersistentObjectSource(gPersistentManager);
}

void DestroyPersistentManager()
{
    if (gPersistentManager == nullptr)
        return;
    SetPersistentObjectSource(nullptr);
    ZORVO_DELETE(gPersistentManager, kMemManager);
    gPersistentManager = nullptr;
    DestroyAsyncReadManager();
}

PersistentManager* GetPersistentManagerPtr() { return gPersistentManager; }
PersistentManager& GetPersistentManager() { return *gPersistentManager; }
