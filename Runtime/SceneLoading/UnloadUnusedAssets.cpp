#include "Runtime/SceneLoading/UnloadUnusedAssets.h"

#include <atomic>
#include <chrono>
#include <vector>

#include "Platform/Managed/Runtime.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Threads/CommandRingBuffer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// ---- The object table ---------------------------------------------------------------------------------

constexpr uint32_t kCollectorClassMask = 0x7FF;
constexpr uint32_t kCollectorMarked = 1u << 29;
constexpr uint32_t kCollectorPersistent = 1u << 30;
constexpr uint32_t kCollectorKeepLoaded = 1u << 31;
// Hide flag 32: the object and what it references stay loaded.
constexpr int kHideFlagDontUnloadUnusedAsset = 32;

struct CollectorEntry
{
    Object* object;
    uint32_t bits;
    int ClassID() const { return int(bits & kCollectorClassMask); }
    bool IsMarked() const { return (bits & kCollectorMarked) != 0; }
};

// Objects of these classes reference nothing the collector follows (exact class, not derivation).
bool IsLeafClass(int classID)
{
    switch (classID)
    {
    case ClassID_Texture:
    case ClassID_Texture2D:
    case ClassID_Mesh:
    case ClassID_TagManager:
    case ClassID_RenderTexture:
    case ClassID_Cubemap:
    case ClassID_MonoScript:
    case ClassID_Texture3D:
    case ClassID_AssetBundle:
    case ClassID_ResourceManager:
    case ClassID_NetworkManager:
    case ClassID_PreloadData:
    case ClassID_WebCamTexture:
    case ClassID_SparseTexture:
        return true;
    default:
        return false;
    }
}

// ---- Instance ID -> row: open addressing, only candidates (roots are kept out) ------------------------

class InstanceIDToIndexMap
{
public:
    static constexpr int32_t kEmpty = -1;
    static constexpr int32_t kDeleted = -2;

    explicit InstanceIDToIndexMap(size_t expected) : m_Keys(kMemTempAlloc), m_Values(kMemTempAlloc)
    {
        size_t buckets = 32;
        while (buckets < expected * 2)
            buckets *= 2;
        m_Keys.resize_initialized(buckets, kEmpty);
        m_Values.resize_initialized(buckets, 0);
    }

    void Insert(int32_t key, uint32_t value)
    {
        size_t mask = m_Keys.size() - 1;
        size_t slot = Hash(uint32_t(key)) & mask;
        while (m_Keys[slot] != kEmpty && m_Keys[slot] != kDeleted && m_Keys[slot] != key)
            slot = (slot + 1) & mask;
        m_Keys[slot] = key;
        m_Values[slot] = value;
    }

    bool Find(int32_t key, uint32_t& value) const
    {
        if (key == kEmpty || key == kDeleted)
            return false;
        size_t mask = m_Keys.size() - 1;
        size_t slot = Hash(uint32_t(key)) & mask;
        while (m_Keys[slot] != kEmpty)
        {
            if (m_Keys[slot] == key)
            {
                value = m_Values[slot];
                return true;
            }
            slot = (slot + 1) & mask;
        }
        return false;
    }

private:
    // Robert Jenkins' 32-bit integer hash.
    static uint32_t Hash(uint32_t a)
    {
        a = (a + 0x7ed55d16) + (a << 12);
        a = (a ^ 0xc761c23c) ^ (a >> 19);
        a = (a + 0x165667b1) + (a << 5);
        a = (a + 0xd3a2646c) ^ (a << 9);
        a = (a + 0xfd7046c5) + (a << 3);
        a = (a ^ 0xb55a4f09) ^ (a >> 16);
        return a;
    }

    dynamic_array<int32_t> m_Keys;
    dynamic_array<uint32_t> m_Values;
};

// ---- The collector -------------------------------------------------------------------------------------

class GarbageCollector : public GenerateIDFunctor
{
public:
    GarbageCollector(dynamic_array<CollectorEntry>& table, InstanceIDToIndexMap& map)
        : m_Table(table), m_Map(map), m_Stack(kMemTempAlloc), m_Remap(kReadWriteFromSerializedFile, false)
    {
        m_Remap.SetGenerateIDFunctor(this);
    }

    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        MarkInstanceID(instanceID, m_Stack);
        return instanceID;
    }

    void MarkInstanceID(int32_t instanceID, dynamic_array<uint32_t>& stack)
    {
        uint32_t row;
        if (instanceID == 0 || !m_Map.Find(instanceID, row))
            return;
        CollectorEntry& entry = m_Table[row];
        if (entry.IsMarked())
            return;
        entry.bits |= kCollectorMarked;
        if (!IsLeafClass(entry.ClassID()))
            stack.push_back(row);
    }

    void MarkObjectReferences(uint32_t row)
    {
        const CollectorEntry entry = m_Table[row];
        Object& object = *entry.object;
        if (entry.ClassID() == ClassID_MonoBehaviour && m_ScanScripts != nullptr)
        {
            MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
            // A scene object's game object is not in the table; a prefab's is.
            if (object.IsPersistent())
                if (Zorvo::GameObject* go = behaviour.GetGameObjectPtr())
                    MarkInstanceID(go->GetInstanceID(), m_Stack);
            MarkInstanceID(behaviour.GetScriptInstanceID(), m_Stack);
            if (ScriptingObjectPtr instance = behaviour.GetInstance())
                System::LivenessCalculationFromRoot(instance, m_ScanScripts);
            std::vector<ScriptingObjectPtr> enumerators;
            behaviour.CollectCoroutineEnumerators(enumerators);
            for (ScriptingObjectPtr enumerator : enumerators)
                System::LivenessCalculationFromRoot(enumerator, m_ScanScripts);
            return;
        }
        // Every other class: every reference the object serializes.
        object.VirtualTransferRemapPPtrs(m_Remap);
    }

    void DrainOwnStack()
    {
        while (!m_Stack.empty())
        {
            uint32_t row = m_Stack.back();
            m_Stack.pop_back();
            MarkObjectReferences(row);
        }
    }

    System::LivenessState* m_ScanScripts = nullptr;

private:
    dynamic_array<CollectorEntry>& m_Table;
    InstanceIDToIndexMap& m_Map;
    dynamic_array<uint32_t> m_Stack;
    PPtrRemapTransfer m_Remap;
};

void ScanScriptObjectsCallback(System::Object** objects, int32_t count, void* userData)
{
    GarbageCollector& collector = *static_cast<GarbageCollector*>(userData);
    for (int32_t i = 0; i < count; ++i)
        if (objects[i] != nullptr)
            collector.GenerateInstanceID(GetManagedInstanceID(objects[i]), 0);
}

float MillisecondsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    const double seconds = double(std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count()) * 1e-9;
    return float(seconds) * 1000.0f;
}

// The disable calls a behaviour gets before the sweep deletes it: an enabled, active behaviour leaves
// its managers (OnDisable runs); a script-only object that woke gets its OnDisable directly.
void CallDisableBeforeUnload(MonoBehaviour& behaviour)
{
    if (behaviour.GetInstance() == nullptr || behaviour.GetScript() == nullptr)
        return;
    if (behaviour.GetGameObjectPtr() != nullptr)
    {
        if (behaviour.IsAddedToManager())
            behaviour.UpdateEnabledState(false);
    }
    else if (behaviour.DidAwake() && behaviour.GetMethod(kSlotOnDisable) != nullptr)
        behaviour.CallMessageMethod(kSlotOnDisable);
}
} // namespace

void CollectUnusedAssets(bool scanScripts)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now();
    const int count0 = int(GetRegisteredObjectCount());

    const Clock::time_point t1 = Clock::now();
    dynamic_array<CollectorEntry> table(kMemTempAlloc);
    {
        std::vector<Object*> objects;
        FindObjectsOfType(ClassID_Object, objects, false);
        table.reserve(objects.size());
        for (Object* object : objects)
        {
            uint32_t bits = uint32_t(object->GetCachedClassID()) & kCollectorClassMask;
            if (object->IsPersistent())
                bits |= kCollectorPersistent;
            if (object->GetHideFlags() & kHideFlagDontUnloadUnusedAsset)
                bits |= kCollectorKeepLoaded;
            table.push_back(CollectorEntry{object, bits});
        }
    }
    const int count1 = int(GetRegisteredObjectCount());

    // Roots. Removing a row moves the last row into its place and examines the position again.
    dynamic_array<uint32_t> roots(kMemTempAlloc);
    auto makeRoot = [&](size_t row) {
        table[row].bits |= kCollectorMarked;
        if (!IsLeafClass(table[row].ClassID()))
            roots.push_back(uint32_t(row));
    };
    for (size_t row = 0; row < table.size();)
    {
        CollectorEntry& entry = table[row];
        const int classID = entry.ClassID();
        const bool keepLoaded = (entry.bits & kCollectorKeepLoaded) != 0;
        bool remove = false;
        if ((entry.bits & kCollectorPersistent) == 0)
        {
            if (classID == ClassID_GameObject || classID == ClassID_Transform)
                remove = true;
            else if (classID == ClassID_MonoBehaviour)
            {
                if (static_cast<MonoBehaviour*>(entry.object)->GetGameObjectPtr() != nullptr || keepLoaded)
                    makeRoot(row);
            }
            else if (IsDerivedFromClassID(classID, ClassID_Component))
                makeRoot(row);
            else if (classID == ClassID_AssetBundle)
                remove = true;
            else if (keepLoaded)
                makeRoot(row);
        }
        else if (classID == ClassID_AssetBundle)
            remove = true; // bundles go only through their own unload call
        else if (keepLoaded)
            makeRoot(row);

        if (remove)
        {
            table[row] = table.back();
            table.pop_back();
            continue;
        }
        ++row;
    }
    const Clock::time_point t2 = Clock::now();
    const size_t rowCount = table.size();

    const Clock::time_point t3 = Clock::now();
    InstanceIDToIndexMap map(rowCount);
    for (size_t row = 0; row < rowCount; ++row)
        if (!table[row].IsMarked())
            map.Insert(table[row].object->GetInstanceID(), uint32_t(row));
    const Clock::time_point t4 = Clock::now();

    const Clock::time_point t5 = Clock::now();
    GarbageCollector collector(table, map);
    for (int slot = 0; slot < kManagerCount; ++slot)
        if (Object* manager = GetManagerPtrFromSlot(slot))
            collector.MarkInstanceID(manager->GetInstanceID(), roots);

    if (scanScripts)
    {
        ScriptingClass filter = ClassIDToScriptingClass(ClassID_Object);
        if (filter != nullptr)
        {
            collector.m_ScanScripts = System::LivenessCalculationBegin(filter, int32_t(rowCount), &ScanScriptObjectsCallback, &collector);
            System::LivenessCalculationFromStatics(collector.m_ScanScripts);
        }
    }

    // The shared counter lets several markers take roots; one runs here.
    std::atomic<int> remaining(int(roots.size()));
    for (;;)
    {
        const int index = remaining.fetch_sub(1) - 1;
        if (index >= 0)
            collector.MarkObjectReferences(roots[size_t(index)]);
        collector.DrainOwnStack();
        if (index < 0)
            break;
    }
    if (collector.m_ScanScripts != nullptr)
    {
        System::LivenessCalculationEnd(collector.m_ScanScripts);
        collector.m_ScanScripts = nullptr;
        // Objects the end of the scan reported may still have references to follow.
        collector.DrainOwnStack();
    }
    const Clock::time_point t6 = Clock::now();

    if (int(GetRegisteredObjectCount()) != count1)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    const Clock::time_point t7 = Clock::now();
    // Game objects are deleted after everything else: the batches are deleted on their own thread
    // while later ones are still being unregistered, and a component's clean-up (a behaviour's
    // among them) reaches its game object.
    dynamic_array<int32_t> unused(kMemTempAlloc);
    dynamic_array<int32_t> gameObjects(kMemTempAlloc);
    dynamic_array<int32_t> behaviours(kMemTempAlloc);
    for (size_t row = 0; row < rowCount; ++row)
    {
        if (table[row].IsMarked())
            continue;
        const int id = table[row].object->GetInstanceID();
        const int classID = table[row].ClassID();
        if (classID == ClassID_GameObject)
            gameObjects.push_back(id);
        else
            unused.push_back(id);
        if (classID == ClassID_MonoBehaviour)
            behaviours.push_back(id);
    }
    for (int32_t id : gameObjects)
        unused.push_back(id);
    table.clear();
    // Every disable call runs before anything is deleted, so disable code can still use the others.
    for (int32_t id : behaviours)
        if (MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(FindObjectInRegistry(id)))
            CallDisableBeforeUnload(*behaviour);
    DeleteObjectsInBatches(unused.data(), int(unused.size()));
    const Clock::time_point t8 = Clock::now();

    const int countNow = int(GetRegisteredObjectCount());
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", count0 - countNow, countNow);
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                  MillisecondsBetween(t0, t8), MillisecondsBetween(t1, t2), MillisecondsBetween(t3, t4), MillisecondsBetween(t5, t6),
                  MillisecondsBetween(t7, t8));
}

// ---- The operation ---------------------------------------------------------------------------------------

void UnloadUnusedAssetsOperation::Perform()
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->UnloadUnusedStreams();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    CollectUnusedAssets(m_ScanScripts);
    GetGlobalCallbacks()[kCallbackUnloadedUnusedAssets].Invoke();
    m_Progress = 1.0f;
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool scanScripts)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(scanScripts);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

// ---- Batch deletion ---------------------------------------------------------------------------------------

namespace
{
constexpr uint32_t kBatchDeleteRingSize = 0x100000;
constexpr int kMaxBatchSize = 256;

struct BatchDeleteQueue
{
    CommandRingBuffer ring;
    Thread thread;
    std::atomic<int> committed{0};
    std::atomic<int> destroyed{0};
};

BatchDeleteQueue* gBatchDelete = nullptr;

// The destructor, then the memory with the label kept in the flag word.
void DestroyAndFreeObject(Object* object) { DeleteObjectMemory(object); }

void* BatchDeleteThreadMain(void* userData)
{
    BatchDeleteQueue& queue = *static_cast<BatchDeleteQueue*>(userData);
    for (;;)
    {
        const uint32_t count = queue.ring.ReadValueType<uint32_t>();
        if (count == 0)
        {
            queue.ring.ReleaseReadData();
            break;
        }
        for (uint32_t i = 0; i < count; ++i)
            if (Object* object = queue.ring.ReadValueType<Object*>())
                DestroyAndFreeObject(object);
        queue.ring.ReleaseReadData();
        queue.destroyed.fetch_add(1);
    }
    return nullptr;
}
} // namespace

void StartBatchDeleteThread()
{
    if (gBatchDelete != nullptr)
        return;
    gBatchDelete = new BatchDeleteQueue();
    gBatchDelete->ring.Create(CommandRingBuffer::kModeThreaded, kBatchDeleteRingSize);
    gBatchDelete->thread.SetName("BatchDeleteObjects");
    gBatchDelete->thread.Run(&BatchDeleteThreadMain, gBatchDelete);
    gBatchDelete->thread.SetPriority(kBelowNormalPriority);
}

void StopBatchDeleteThread()
{
    if (gBatchDelete == nullptr)
        return;
    gBatchDelete->ring.WriteValueType<uint32_t>(0);
    gBatchDelete->ring.SubmitWrites();
    gBatchDelete->thread.WaitForExit(false);
    gBatchDelete->ring.Destroy();
    delete gBatchDelete;
    gBatchDelete = nullptr;
}

bool IsBatchDeleteThreadRunning() { return gBatchDelete != nullptr; }

void DeleteObjectsInBatches(const int32_t* instanceIDs, int count)
{
    if (count <= 0)
        return;
    StartBatchDeleteThread();
    BatchDeleteQueue& queue = *gBatchDelete;
    Object* slots[kMaxBatchSize];
    for (int offset = 0; offset < count; offset += kMaxBatchSize)
    {
        const int n = count - offset < kMaxBatchSize ? count - offset : kMaxBatchSize;
        {
            // Only unregistration happens under the lock: event callbacks, leaving the map,
            // CleanupBeforeDestroy, the wrapper detached.
            ObjectRegistryLock lock;
            for (int i = 0; i < n; ++i)
            {
                Object* object = FindObjectInRegistry(instanceIDs[offset + i]);
                if (object != nullptr)
                    UnregisterObject(object);
                slots[i] = object;
            }
        }
        queue.ring.WriteValueType<uint32_t>(uint32_t(n));
        for (int i = 0; i < n; ++i)
            queue.ring.WriteValueType<Object*>(slots[i]);
        queue.ring.SubmitWrites();
        queue.committed.fetch_add(1);
    }
}

void WaitForBatchDeletes()
{
    if (gBatchDelete == nullptr)
        return;
    while (gBatchDelete->destroyed.load() < gBatchDelete->committed.load())
        ThreadSleep(0.0005);
}

int GetCommittedBatchCount() { return gBatchDelete != nullptr ? gBatchDelete->committed.load() : 0; }
