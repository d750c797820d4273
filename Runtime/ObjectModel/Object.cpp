#include "Runtime/ObjectModel/Object.h"

#include <algorithm>
#include <atomic>
#include <sparsehash/dense_hash_map>

#include "Runtime/Core/BlockPool.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectModelSupport.h"
#include "Runtime/ObjectModel/PersistentObjectSource.h"
#include "Runtime/ObjectModel/RegistryRemovals.h"
#include "Runtime/ObjectModel/ScriptComponentBridge.h"
#include "Runtime/ObjectModel/ScriptingObjectBridge.h"

// ---- Event entries --------------------------------------------------------------------------------

struct ObjectEventEntry
{
    void* userData;
    ObjectEventEntry* next;
    ObjectEventCallback callback;
};
static_assert(sizeof(ObjectEventEntry) == 24, "event entries are 24-byte pool blocks");

namespace
{
// Event entries come from a pool of 24-byte blocks, so adding and removing listeners never reaches
// the general allocator once a chunk exists. Main-thread state.
class EventManager
{
public:
    EventManager() : m_Pool(true, "EventManager", int(sizeof(ObjectEventEntry)), 4096, kMemPoolAlloc) {}

    ObjectEventEntry* Allocate() { return static_cast<ObjectEventEntry*>(m_Pool.AllocateBlock()); }
    void Deallocate(ObjectEventEntry* entry) { m_Pool.Deallocate(entry); }

    void FreeEvents(ObjectEventEntry* list)
    {
        while (list != nullptr)
        {
            ObjectEventEntry* next = list->next;
            Deallocate(list);
            list = next;
        }
    }

    static void InvokeEvents(ObjectEventEntry* list, Object* object, int kind)
    {
        while (list != nullptr)
        {
            // The successor is read first so that a callback may remove its own entry.
            ObjectEventEntry* next = list->next;
            list->callback(list->userData, object, kind);
            list = next;
        }
    }

private:
    BlockPool m_Pool;
};

EventManager& GetEventManager()
{
    static EventManager* manager = new EventManager();
    return *manager;
}

// ---- Instance-ID map --------------------------------------------------------------------------------

// Robert Jenkins' 32-bit integer hash.
struct InstanceIDHash
{
    size_t operator()(int key) const
    {
        uint32_t a = uint32_t(key);
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }
};

typedef google::dense_hash_map<int, Object*, InstanceIDHash> InstanceIDMap;

struct ObjectRegistry
{
    ObjectRegistry() : map(65536) // 131072 buckets at the library's load factor
    {
        map.set_empty_key(-1);
        map.set_deleted_key(-2);
    }
    InstanceIDMap map;
    ObjectRegistryMutex mutex;
    int counter = -10;
};

ObjectRegistry& Registry()
{
    static ObjectRegistry* registry = new ObjectRegistry();
    return *registry;
}

using registry_detail::LastFoundObject;
using registry_detail::LastFoundSlot;

PersistentObjectSource* gPersistentSource = nullptr;
ScriptingObjectBridge* gScriptingBridge = nullptr;
ScriptComponentBridge* gScriptComponentBridge = nullptr;
bool gDisallowImmediateDestroy = false;
} // namespace

std::atomic<uint64_t> gRegistryRemovals{0};
thread_local constinit registry_detail::LastFoundObject registry_detail::tLastFound[registry_detail::kLastFoundSlots];

void SetPersistentObjectSource(PersistentObjectSource* source) { gPersistentSource = source; }
PersistentObjectSource* GetPersistentObjectSource() { return gPersistentSource; }

Object* PreallocateObjectForRead(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (gPersistentSource != nullptr)
        if (Object* object = gPersistentSource->PreallocateObject(instanceID))
            return object;
    // Reads run on loading threads too, while the main thread registers objects.
    ObjectRegistryLock lock;
    return FindObjectInRegistry(instanceID);
}
void SetScriptingObjectBridge(ScriptingObjectBridge* bridge) { gScriptingBridge = bridge; }
ScriptingObjectBridge* GetScriptingObjectBridge() { return gScriptingBridge; }
void SetScriptComponentBridge(ScriptComponentBridge* bridge) { gScriptComponentBridge = bridge; }
ScriptComponentBridge* GetScriptComponentBridge() { return gScriptComponentBridge; }

// ---- Object -------------------------------------------------------------------------------------------

Object::Object(int memLabel)
    : m_InstanceID(0)
    , m_EventList(nullptr)
    , m_ScriptingHandle(0)
    , m_ScriptingObject(nullptr)
{
    // The class ID (bits 21-31) is stored when the instance ID is assigned.
    m_Bits = uint32_t(memLabel) & kMemLabelMask;
}

Object::~Object() {}
void Object::CleanupBeforeDestroy() {}
void Object::PostLoad(int) {}
void Object::PostLoadThreaded() {}
void Object::CheckConsistency() {}
void Object::ResetToDefaults() {}
void Object::ResetFromContext() {}
const char* Object::GetName() const { return ""; }
void Object::SetName(const char*) {}
bool Object::ClassQueryFlag() const { return false; }

void Object::SetHideFlags(int flags)
{
    m_Bits = (m_Bits & ~uint32_t(kHideFlagsMask)) | ((uint32_t(flags) & 0x3Fu) << kHideFlagsShift);
}

int64_t Object::GetMemoryUsage() const { return 0; }
int Object::GetClassID() const { return ClassID_Object; }

void Object::SetCachedScriptingObject(void* wrapper)
{
    if (wrapper != nullptr)
    {
        if (wrapper == m_ScriptingObject)
            return;
        // A wrapper that is replaced would otherwise keep its strong handle for ever.
        if (m_ScriptingObject != nullptr && gScriptingBridge != nullptr)
            gScriptingBridge->FreeStrongHandle(m_ScriptingHandle);
        m_ScriptingHandle = gScriptingBridge != nullptr ? gScriptingBridge->NewStrongHandle(wrapper) : 0;
        m_ScriptingObject = wrapper;
        return;
    }
    if (m_ScriptingObject == nullptr)
        return;
    if (gScriptingBridge != nullptr)
    {
        gScriptingBridge->SetWrapperNativeObject(m_ScriptingObject, nullptr);
        gScriptingBridge->FreeStrongHandle(m_ScriptingHandle);
    }
    m_ScriptingHandle = 0;
    m_ScriptingObject = nullptr;
}

bool Object::HasPerInstanceTypeTree() const { return false; }
void Object::VirtualTransferWrite(WriteTransfer&) {}
void Object::VirtualTransferRead(ReadTransfer&) {}
void Object::VirtualTransferRemapPPtrs(PPtrRemapTransfer&) {}
void Object::VirtualTransferTypeTree(TypeTreeBuildTransfer&) {}
void Object::VirtualTransferReadSwapped(SwappedReadTransfer&) {}
void Object::VirtualTransferTolerantRead(TolerantReadTransfer&) {}
void Object::ReservedHook() {}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Bits |= kPersistentBit;
    else
        m_Bits &= ~uint32_t(kPersistentBit);
}

const char* Object::GetClassName() const { return ClassIDToName(GetCachedClassID()); }

bool Object::IsDerivedFrom(int classID) const { return IsDerivedFromClassID(GetCachedClassID(), classID); }

void Object::StoreClassIDBits()
{
    uint32_t classID = uint32_t(GetClassID()) & ((1u << kClassIDBitCount) - 1u);
    m_Bits = (m_Bits & ((1u << kClassIDShift) - 1u)) | (classID << kClassIDShift);
}

void Object::AssignNewInstanceID()
{
    ObjectRegistryLock lock;
    m_InstanceID = TakeNextInstanceIDUnlocked();
    StoreClassIDBits();
    RegisterInstanceIDUnlocked(this);
}

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    ObjectEventEntry* entry = GetEventManager().Allocate();
    if (entry == nullptr)
        return;
    entry->userData = userData;
    entry->callback = callback;
    entry->next = m_EventList;
    m_EventList = entry;
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    ObjectEventEntry** link = &m_EventList;
    while (*link != nullptr)
    {
        ObjectEventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            GetEventManager().Deallocate(entry);
            return;
        }
        link = &entry->next;
    }
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    for (ObjectEventEntry* entry = m_EventList; entry != nullptr; entry = entry->next)
        if (entry->callback == callback && entry->userData == userData)
            return true;
    return false;
}

void Object::InvokeEvent(int eventKind) { EventManager::InvokeEvents(m_EventList, this, eventKind); }

// ---- Registry -------------------------------------------------------------------------------------------

void LockObjectRegistry() { Registry().mutex.Lock(); }
void UnlockObjectRegistry() { Registry().mutex.Unlock(); }

int TakeNextInstanceIDUnlocked()
{
    ObjectRegistry& registry = Registry();
    registry.counter -= 2;
    return registry.counter;
}

void ReserveLowRuntimeInstanceIDs(int limit)
{
    ObjectRegistryLock lock;
    ObjectRegistry& registry = Registry();
    if (registry.counter > limit)
        registry.counter = limit;
}

int GetRuntimeInstanceIDCounter()
{
    ObjectRegistryLock lock;
    return Registry().counter;
}

void RegisterInstanceIDUnlocked(Object* object)
{
    // An ID that is already present keeps its first object. The map's two reserved keys are never
    // handed out; an object carrying one is not entered.
    int id = object->GetInstanceID();
    if (id == -1 || id == -2)
        return;
    Registry().map.insert(InstanceIDMap::value_type(id, object));
}

void RegisterInstanceID(Object* object)
{
    ObjectRegistryLock lock;
    RegisterInstanceIDUnlocked(object);
}

void RegisterLoadedObject(Object* object)
{
    object->StoreClassIDBits();
    RegisterInstanceIDUnlocked(object);
}

Object* FindObjectInRegistry(int instanceID)
{
    if (instanceID == -1 || instanceID == -2)
        return nullptr;
    LastFoundObject& last = LastFoundSlot(instanceID);
    const uint64_t removals = gRegistryRemovals.load(std::memory_order_acquire);
    if (last.object != nullptr && last.instanceID == instanceID && last.removals == removals)
        return last.object;
    const InstanceIDMap& map = Registry().map;
    InstanceIDMap::const_iterator it = map.find(instanceID);
    if (it == map.end())
        return nullptr;
    last = LastFoundObject{instanceID, it->second, removals};
    return it->second;
}

size_t GetRegisteredObjectCount() { return Registry().map.size(); }

Object* LoadPersistentObject(int instanceID)
{
    if (instanceID <= 0 || gPersistentSource == nullptr)
        return nullptr;
    return gPersistentSource->LoadObject(instanceID);
}

Object* DerefInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = FindObjectInRegistry(instanceID);
    if (object != nullptr)
        return object;
    return LoadPersistentObject(instanceID);
}

Object* FindLoadedObjectThreadSafe(int instanceID, int options)
{
    if ((options & 1) == 0)
        return DerefInstanceID(instanceID);
    {
        ObjectRegistryLock lock;
        Object* object = FindObjectInRegistry(instanceID);
        if (object != nullptr)
            return object;
    }
    if (gPersistentSource == nullptr)
        return nullptr;
    if (Object* read = gPersistentSource->FindReadObject(instanceID))
        return read;
    // The main thread may have integrated it in between: it leaves the waiting objects registered.
    ObjectRegistryLock lock;
    return FindObjectInRegistry(instanceID);
}

bool IsObjectAvailable(int instanceID)
{
    if (FindObjectInRegistry(instanceID) != nullptr)
        return true;
    return gPersistentSource != nullptr && instanceID != 0 && gPersistentSource->IsObjectAvailable(instanceID);
}

void ClearLoadedInstanceIDs(int* instanceIDs, int count)
{
    ObjectRegistryLock lock;
    for (int i = 0; i < count; ++i)
        if (FindObjectInRegistry(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
}

void InstanceIDToFilePathID(int instanceID, int& localFileID, int64_t& localPathID)
{
    localFileID = 0;
    localPathID = 0;
    if (instanceID == 0 || gPersistentSource == nullptr)
        return;
    gPersistentSource->InstanceIDToLocalFileAndPathID(instanceID, localFileID, localPathID);
}

int FilePathIDToInstanceID(int localFileID, int64_t localPathID)
{
    if (gPersistentSource == nullptr)
        return 0;
    return gPersistentSource->LocalFileIDToInstanceID(localFileID, localPathID);
}

// ---- Creation -------------------------------------------------------------------------------------------

Object* ProduceObject(int classID, int instanceID, int memLabel, int creationMode)
{
    const ClassInfo* info = FindClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    Object* object = info->factory(memLabel, creationMode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->SetInstanceIDUnchecked(instanceID);
        object->StoreClassIDBits();
        if (creationMode == kCreateObjectDefault)
            RegisterInstanceID(object);
        else if (creationMode == kCreateObjectDefaultNoLock)
            RegisterInstanceIDUnlocked(object);
        return object;
    }

    if (creationMode == kCreateObjectDefaultNoLock)
    {
        object->SetInstanceIDUnchecked(TakeNextInstanceIDUnlocked());
        object->StoreClassIDBits();
        RegisterInstanceIDUnlocked(object);
    }
    else
    {
        object->AssignNewInstanceID();
    }
    return object;
}

// ---- Deletion -------------------------------------------------------------------------------------------

void UnregisterObject(Object* object)
{
    if (object->m_EventList != nullptr)
    {
        EventManager::InvokeEvents(object->m_EventList, object, kObjectEventWillDestroy);
        GetEventManager().FreeEvents(object->m_EventList);
        object->m_EventList = nullptr;
    }
    InstanceIDMap& map = Registry().map;
    InstanceIDMap::iterator it = map.find(object->m_InstanceID);
    if (it != map.end() && it->second == object)
    {
        gRegistryRemovals.fetch_add(1, std::memory_order_acq_rel);
        map.erase(it);
    }
    object->CleanupBeforeDestroy();
    object->m_InstanceID = 0;
    if (object->m_ScriptingObject != nullptr)
    {
        if (gScriptingBridge != nullptr)
            gScriptingBridge->SetWrapperInstanceID(object->m_ScriptingObject, 0);
        object->SetCachedScriptingObject(nullptr);
    }
}

void DeleteObjectMemory(Object* object)
{
    if (object == nullptr)
        return;
    int label = object->GetMemoryLabel();
    object->~Object();
    FreeObjectMemory(object, label);
}

void DeleteObjectUnlocked(Object* object)
{
    if (object == nullptr)
        return;
    UnregisterObject(object);
    DeleteObjectMemory(object);
}

void DeleteObjectLocked(Object* object)
{
    if (object == nullptr)
        return;
    {
        ObjectRegistryLock lock;
        UnregisterObject(object);
    }
    // The destructor runs outside the registry lock: the persistent manager and the registry are
    // always locked in that order (a loading thread holds the manager's lock while it waits for the
    // registry), and a destructor may reach the manager.
    DeleteObjectMemory(object);
}

void DeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent() && gPersistentSource != nullptr)
        gPersistentSource->MakeObjectUnpersistent(object->GetInstanceID(), kMakeUnpersistentDestroyFromFile);
    DeleteObjectLocked(object);
}

void DeleteObjectByInstanceID(int instanceID)
{
    if (gPersistentSource != nullptr)
        gPersistentSource->MakeObjectUnpersistent(instanceID, kMakeUnpersistentKeepID);
    Object* object = FindObjectInRegistry(instanceID);
    if (object != nullptr)
        DeleteObjectLocked(object);
}

// ---- Searches -------------------------------------------------------------------------------------------

void FindObjectsOfType(int classID, std::vector<Object*>& result, bool sort)
{
    size_t first = result.size();
    for (const auto& entry : Registry().map)
        if (entry.second != nullptr && entry.second->IsDerivedFrom(classID))
            result.push_back(entry.second);
    if (sort)
        std::sort(result.begin() + std::ptrdiff_t(first), result.end(),
                  [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void FindObjectIDsOfType(int classID, std::vector<int>& result, bool sort)
{
    size_t first = result.size();
    for (const auto& entry : Registry().map)
        if (entry.second != nullptr && entry.second->IsDerivedFrom(classID))
            result.push_back(entry.first);
    if (sort)
        std::sort(result.begin() + std::ptrdiff_t(first), result.end());
}

// ---- Immediate-destroy guard ------------------------------------------------------------------------

void SetDisallowImmediateDestroy(bool value) { gDisallowImmediateDestroy = value; }
bool IsImmediateDestroyDisallowed() { return gDisallowImmediateDestroy; }

// ---- EditorExtension ------------------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(EditorExtension)
