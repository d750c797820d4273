#pragma once
// The registry between serialized data files and engine objects: numbers file paths, opens data
// files on demand, gives stored objects instance IDs, creates and reads them when their IDs are
// dereferenced and hands read objects to the main thread for their post-load step.
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/ObjectModel/PersistentObjectSource.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Serialization/SerializedFile.h"

class LoadedObjectQueue;
class Object;
class ObjectIDQueue;

struct SerializedObjectIdentifier
{
    int32_t fileIndex;
    int64_t localIdentifier;
    bool operator<(const SerializedObjectIdentifier& o) const
    {
        return fileIndex != o.fileIndex ? fileIndex < o.fileIndex : localIdentifier < o.localIdentifier;
    }
};

// Progress of a load: each object loaded advances the count, updates the value (done x scale / total,
// 1 when there is nothing to load) and is handed to every callback.
struct LoadProgress
{
    float* value = nullptr;
    float scale = 0.9f;
    int total = 0;
    int done = 0;
    std::vector<std::pair<void (*)(Object*, void*), void*>> callbacks;

    void Advance();
    void Report(Object* object);
};

// Options of PersistentManager::LoadFileCompletely.
enum LoadFileOptions
{
    kLoadFileDefault = 0,
    // Scene objects: instance IDs start + 2 x local ID in a fresh block, read as non-persistent.
    kLoadFileIntoFreshIDRange = 1 << 0,
};

class PersistentManager : public PersistentObjectSource
{
public:
    explicit PersistentManager(int options);
    ~PersistentManager() override;

    // Paths and files.
    virtual int InsertPathName(const std::string& path, bool create) = 0;
    virtual std::string PathIDToPathName(int index) const = 0;
    void SetPathRemap(const std::string& path, const std::string& replacement);
    SerializedDataFile* GetStream(int index);
    bool LoadExternalStream(const std::string& path, const std::string& filePath, uint32_t options);
    bool IsStreamLoaded(const std::string& path);
    SerializedDataFile* GetSerializedFileAtPath(const std::string& path);
    bool IsExternalStream(const std::string& path);
    void UnloadStream(const std::string& path);
    void UnloadUnusedStreams();
    std::string GetLoadErrorMessage(const std::string& path);
    // What was found wrong with a file whose load was refused, for tools to print beside the message
    // above; empty when it loaded or nothing more is known.
    std::string GetLoadRejectReason(const std::string& path);

    // Instance IDs.
    int GetInstanceIDForFileObject(const std::string& path, int64_t localIdentifier);
    int RemapFileObjectToInstanceID(int fileIndex, int64_t localIdentifier);
    bool InstanceIDToSerializedObject(int instanceID, SerializedObjectIdentifier& identifier);
    void ForgetFileInstanceIDs(const std::string& path);
    void ReserveLowInstanceIDs();

    // Objects.
    Object* LoadObject(int instanceID) override;
    Object* FindReadObject(int instanceID) override;
    bool IsObjectAvailable(int instanceID) override;
    void MakeObjectUnpersistent(int instanceID, int mode) override;
    void InstanceIDToLocalFileAndPathID(int instanceID, int& localFileID, int64_t& localPathID) override;
    int LocalFileIDToInstanceID(int localFileID, int64_t localPathID) override;
    Object* IntegrateObjectNow(int instanceID);
    void IntegrateAllObjects();
    void LoadAndIntegrateAllPending();
    // Loads every loadable object of a file (localIDs null) or the given local IDs; with
    // kLoadFileIntoFreshIDRange they are numbered in one fresh ID range and read as non-persistent.
    // False when the file is unknown or cannot be opened, or its identifiers do not fit the range.
    bool LoadFileCompletely(const std::string& path, std::vector<int64_t>* localIDs, std::vector<int>& instanceIDs,
                            LoadFileOptions options, LoadProgress* progress = nullptr);
    // Loads the objects of the IDs that are neither loaded nor waiting for integration, reporting each.
    void LoadObjects(const int* instanceIDs, int count, LoadProgress* progress = nullptr);
    // Reads a file object again in place; 1 when it was read, 0 with an error when it is not on disk.
    int ReloadFromDisk(Object* object);
    // While set, LoadFileCompletely stops between objects.
    void SetAbortLoading(bool abort) { m_AbortLoading = abort; }
    // The object when it is in the registry or already created for integration; otherwise it is
    // created from its file without being read (loaded later with the pending objects).
    Object* PreallocateObject(int instanceID) override;
    Object* FindProducedObject(int instanceID);
    // While set, references translated during a read also preallocate the objects they name.
    void SetAllowPreallocation(bool allow) { m_Preallocate = allow; }
    void GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>& instanceIDs);
    void GetLoadableObjectsAtPath(const std::string& path, std::vector<int64_t>& localIDs, std::vector<int>& classIDs);
    int GetSerializedClassID(int instanceID);
    int GetSerializedClassIDAtPath(const std::string& path, int64_t localIdentifier);
    void GetLoadableLocalIDsAtPath(const std::string& path, std::vector<int64_t>& out);

    // Asynchronous loading. Appends the instance ID of every object waiting for integration (read, or
    // only created for a reference) to the queue.
    void CopyPendingInstanceIDs(ObjectIDQueue& queue);
    // Main thread: takes the integration lock only when it is free.
    bool TryLockIntegration() { return m_IntegrationMutex.TryLock(); }
    // With the integration lock held (TryLockIntegration): takes the object out of the waiting table
    // when it has been read and registers it, releases the lock, then calls its PostLoad with mode 3.
    void IntegrateObjectAndUnlock(int instanceID);
    // Moves the read objects of the IDs out of the waiting table into the queue; they are neither
    // registered nor finished here.
    void MoveToLoadedObjectQueue(const std::vector<int>& instanceIDs, LoadedObjectQueue& queue);
    // Whether the file's stream stays open when unused streams are closed (kept loaded, or objects of
    // it were destroyed).
    bool IsFileKept(const std::string& path);
    // Object reads whose data did not match the size stored for it or ran past it (damaged data),
    // since the manager was created.
    int GetDamagedReadCount() const { return m_DamagedReads.load(); }

    void SetWritingFileIndex(int index) { m_WritingFileIndex = index; }
    void Lock() { m_ManagerMutex.Lock(); }
    void Unlock() { m_ManagerMutex.Unlock(); }

protected:
    struct Stream
    {
        SerializedDataFile* file = nullptr;
        std::set<int64_t>* destroyed = nullptr;
        int loadResult = -1;
        std::string rejectReason; // what the file's reading refused, when it was refused
        std::map<int32_t, int32_t> localToGlobal;
        std::map<int32_t, int32_t> globalToLocal;
    };
    void AddStream();
    virtual std::string RemapToAbsolutePath(const std::string& path);

private:
    struct IntegrationEntry
    {
        Object* object = nullptr;
        const TypeTree* type = nullptr;
        bool tolerant = false;
        bool read = false;
        bool loadRequested = false;
    };

    void CloseStream(Stream& stream);
    Object* ProduceStoredObject(SerializedDataFile& file, int64_t localIdentifier, int instanceID);
    // The open file that stores the object of instanceID and has not destroyed it (nullptr otherwise);
    // with the manager locked.
    SerializedDataFile* StoredFileOf(int instanceID, SerializedObjectIdentifier& identifier);
    Object* LoadObjectLocked(int instanceID, bool persistent = true);
    // A read object leaves the waiting table and is registered; null when it is not read yet.
    Object* TakeReadObjectAndRegister(int instanceID);
    // Reads every object still waiting to be read, then finishes the reads.
    void LoadRemainingObjects();
    // Every object of the load has been read: the script bridge resolves what waited for later objects.
    void FinishReads();
    bool IsFileObject(int instanceID, SerializedObjectIdentifier& identifier);

    int m_Options;
    std::vector<Stream> m_Streams;
    std::map<SerializedObjectIdentifier, int> m_FileToInstance;
    std::map<int, SerializedObjectIdentifier> m_InstanceToFile;
    int m_HighestID = 0;
    int m_RangeStart = 0;
    int m_RangeEnd = 0;
    int m_RangeFile = -1;
    std::vector<std::pair<std::string, std::string>> m_PathRemap;
    std::set<std::string> m_ExternalStreams;
    Mutex m_ManagerMutex;
    Mutex m_IntegrationMutex;
    Mutex m_PathSetMutex;
    std::unordered_map<int, IntegrationEntry> m_Integration;
    int m_CurrentFileIndex = -1;
    int m_WritingFileIndex = -1;
    bool m_Preallocate = false;
    volatile bool m_AbortLoading = false;
    std::atomic<int> m_DamagedReads{0};
};

class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int options = 2) : PersistentManager(options) {}
    int InsertPathName(const std::string& path, bool create) override;
    std::string PathIDToPathName(int index) const override;

private:
    std::map<std::string, int> m_IndexByLowerPath;
    std::vector<std::string> m_Paths;
};

void CreatePersistentManager();
void DestroyPersistentManager();
PersistentManager* GetPersistentManagerPtr();
PersistentManager& GetPersistentManager();
