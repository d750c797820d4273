#pragma once
// The root of the engine's class hierarchy: instance ID, flag word, event list and the managed
// wrapper. Objects are created only through ProduceObject and deleted only through DeleteObject (or
// the destroy rules of GameObjectUtility.h).

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"

class Object;
struct ObjectEventEntry;

// Called with (user data, object, event kind).
typedef void (*ObjectEventCallback)(void* userData, Object* object, int eventKind);

enum ObjectEventKind
{
    kObjectEventWillDestroy = 2,
};

// How ProduceObject numbers and registers a new object.
enum ObjectCreationMode
{
    kCreateObjectDefault = 0,      // registered under the registry lock
    kCreateObjectFromLoadingThread = 1, // given IDs are not registered (the loader does it later)
    kCreateObjectDefaultNoLock = 2,     // the caller holds the registry lock
};

// Object::PostLoad modes.
enum PostLoadMode
{
    kPostLoadInactive = 0,
    kPostLoadLoadedFromFile = 3,
    kPostLoadCreated = 4,
    kPostLoadActivated = 8,
};

class Object
{
public:
    // Flag word layout.
    enum
    {
        kMemLabelBits = 12,
        kMemLabelMask = 0xFFF,
        kHideFlagsShift = 14,
        kHideFlagsMask = 0x3F << 14,
        kPersistentBit = 1u << 20,
        kClassIDShift = 21,
        kClassIDBitCount = 11,
    };

    explicit Object(int memLabel);

    // Slots in order; the comments name the slot numbers the rest of the engine refers to.
    virtual ~Object();                                   // 0, 1
    virtual void CleanupBeforeDestroy();                 // 2
    virtual void PostLoad(int mode);                     // 3
    virtual void PostLoadThreaded();                     // 4
    virtual void CheckConsistency();                     // 5
    virtual void ResetToDefaults();                      // 6
    virtual void ResetFromContext();                     // 7
    virtual const char* GetName() const;                 // 8
    virtual void SetName(const char* name);              // 9
    virtual bool ClassQueryFlag() const;                 // 10
    virtual void SetHideFlags(int flags);                // 11
    virtual int64_t GetMemoryUsage() const;              // 12
    virtual int GetClassID() const;                      // 13
    virtual void SetCachedScriptingObject(void* wrapper); // 14
    virtual bool HasPerInstanceTypeTree() const;         // 15
    virtual void VirtualTransferWrite(WriteTransfer& transfer);             // 16
    virtual void VirtualTransferRead(ReadTransfer& transfer);               // 17
    virtual void VirtualTransferRemapPPtrs(PPtrRemapTransfer& transfer);    // 18
    virtual void VirtualTransferTypeTree(TypeTreeBuildTransfer& transfer);  // 19
    virtual void VirtualTransferReadSwapped(SwappedReadTransfer& transfer); // 20
    virtual void VirtualTransferTolerantRead(TolerantReadTransfer& transfer); // 21
    virtual void ReservedHook();                         // 22

    static constexpr int kClassID = ClassID_Object;

    // Object serializes no field; derived field lists call this first like any other base.
    template<class TransferFunction> void Transfer(TransferFunction&) {}

    int GetInstanceID() const { return m_InstanceID; }
    uint32_t GetFlagWord() const { return m_Bits; }
    int GetMemoryLabel() const { return int(m_Bits & kMemLabelMask); }
    int GetHideFlags() const { return int((m_Bits & kHideFlagsMask) >> kHideFlagsShift); }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    // Only the persistent manager calls this.
    void SetIsPersistent(bool persistent);
    // The class ID stored in the flag word when the object received its instance ID.
    int GetCachedClassID() const { return int(m_Bits >> kClassIDShift); }
    const char* GetClassName() const;
    bool IsDerivedFrom(int classID) const;

    // Instance-ID assignment under the registry lock (also stores the class-ID bits and registers).
    void AssignNewInstanceID();
    // Used by the registry and the loader: store an ID / refresh the class bits from GetClassID.
    void SetInstanceIDUnchecked(int instanceID) { m_InstanceID = instanceID; }
    void StoreClassIDBits();

    // Event list (main thread).
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    void InvokeEvent(int eventKind);
    ObjectEventEntry* GetEventList() const { return m_EventList; }

    // Managed wrapper.
    void* GetCachedScriptingObject() const { return m_ScriptingObject; }
    uint64_t GetScriptingHandle() const { return m_ScriptingHandle; }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

private:
    friend void UnregisterObject(Object* object);

    int m_InstanceID;
    uint32_t m_Bits;
    ObjectEventEntry* m_EventList;
    uint64_t m_ScriptingHandle;
    void* m_ScriptingObject;
};

// ---- Class registration helpers --------------------------------------------------------------

// Produces a new object of the class (memory label, creation mode); null for classes that cannot be
// created.
typedef Object* (*ObjectFactoryFunction)(int memLabel, int creationMode);

// In a class body: the class ID constant, the base typedef and the GetClassID override.
#define DECLARE_OBJECT_CLASS(Class, Base, ID)                                                       \
public:                                                                                             \
    typedef Base Super;                                                                             \
    static constexpr int kClassID = ID;                                                             \
    int GetClassID() const override { return ID; }                                                  \
    static Object* ProduceInstance(int memLabel, int creationMode);

// In a .cpp: the factory. Objects are allocated with the given label and alignment 16.
#define IMPLEMENT_OBJECT_CLASS(Class)                                                               \
    Object* Class::ProduceInstance(int memLabel, int creationMode)                                  \
    {                                                                                               \
        return ConstructObject<Class>(memLabel);                                                    \
    }

// Abstract classes have no factory.
#define IMPLEMENT_ABSTRACT_OBJECT_CLASS(Class)                                                      \
    Object* Class::ProduceInstance(int, int) { return nullptr; }

void* AllocateObjectMemory(size_t size, int label);
void FreeObjectMemory(void* memory, int label);

template<class T>
Object* ConstructObject(int memLabel)
{
    void* memory = AllocateObjectMemory(sizeof(T), memLabel);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(memLabel);
}

// ---- Instance IDs and the object registry -----------------------------------------------------

void LockObjectRegistry();
void UnlockObjectRegistry();

struct ObjectRegistryLock
{
    ObjectRegistryLock() { LockObjectRegistry(); }
    ~ObjectRegistryLock() { UnlockObjectRegistry(); }
    ObjectRegistryLock(const ObjectRegistryLock&) = delete;
    ObjectRegistryLock& operator=(const ObjectRegistryLock&) = delete;
};

// Next run-time instance ID (counter - 2); the caller holds the registry lock.
int TakeNextInstanceIDUnlocked();
// After the global managers are loaded: lower the run-time counter to the limit when it is above it.
void ReserveLowRuntimeInstanceIDs(int limit);
// The current counter value (the last ID handed out).
int GetRuntimeInstanceIDCounter();

void RegisterInstanceID(Object* object);
void RegisterInstanceIDUnlocked(Object* object);
void RegisterLoadedObject(Object* object);

// The object registered under the ID, or null; never loads. Main thread, or with the lock held.
Object* FindObjectInRegistry(int instanceID);
// Number of live entries in the registry.
size_t GetRegisteredObjectCount();

// Loading-aware lookups (PPtr dereference goes through Object* DerefInstanceID).
Object* DerefInstanceID(int instanceID);
Object* LoadPersistentObject(int instanceID);
Object* FindLoadedObjectThreadSafe(int instanceID, int options);
bool IsObjectAvailable(int instanceID);
void ClearLoadedInstanceIDs(int* instanceIDs, int count);
void InstanceIDToFilePathID(int instanceID, int& localFileID, int64_t& localPathID);
int FilePathIDToInstanceID(int localFileID, int64_t localPathID);

// ---- Creation and deletion --------------------------------------------------------------------

Object* ProduceObject(int classID, int instanceID, int memLabel, int creationMode);

void DeleteObject(Object* object);
void DeleteObjectUnlocked(Object* object);
void DeleteObjectLocked(Object* object);
void DeleteObjectByInstanceID(int instanceID);
void DeleteObjectMemory(Object* object);
void UnregisterObject(Object* object);

// ---- Searches over live objects (main thread) ---------------------------------------------------

void FindObjectsOfType(int classID, std::vector<Object*>& result, bool sort);
void FindObjectIDsOfType(int classID, std::vector<int>& result, bool sort);

// ---- Immediate-destroy guard --------------------------------------------------------------------

void SetDisallowImmediateDestroy(bool value);
bool IsImmediateDestroyDisallowed();

// Casts after a class test on the flag word; null when the object is null or of another class.
template<class T>
T* dynamic_object_cast(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

// ---- EditorExtension ----------------------------------------------------------------------------

// Adds no field; GameObject, Component and NamedObject derive from it.
class EditorExtension : public Object
{
    DECLARE_OBJECT_CLASS(EditorExtension, Object, ClassID_EditorExtension)
public:
    explicit EditorExtension(int memLabel) : Object(memLabel) {}
};

