#include <algorithm>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/PersistentObjectSource.h"
#include "Runtime/ObjectModel/ScriptingObjectBridge.h"
#include "Tests/Support/ObjectModel/ObjectModelTestClasses.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(ClassRegistryTest, DerivedFromMatrixFollowsTheClassTable)
{
    struct Case
    {
        int derived;
        int base;
        bool expected;
    };
    const Case cases[] = {
        {224, 4, true}, {224, 2, true}, {224, 18, true}, {224, 0, true}, {4, 224, false},
        {185, 21, true}, {185, 130, true}, {1, 2, false}, {114, 8, true}, {8, 114, false},
        // IDs outside the registry (for instance read from a file) are never derived from anything.
        {-1, 0, false}, {321, 0, false}, {0, 321, false}, {2047, 2, false}, {7, 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDerivedFromClassID(c.derived, c.base), c.expected) << c.derived << " from " << c.base;

    int registered = 0;
    for (int id = 0; id < kClassCount; ++id)
    {
        if (FindClassInfo(id) == nullptr)
            continue;
        ++registered;
        EXPECT_TRUE(IsDerivedFromClassID(id, id)) << id;
        EXPECT_TRUE(IsDerivedFromClassID(id, ClassID_Object)) << id;
        EXPECT_TRUE(IsClassRegistered(id));
    }
    EXPECT_EQ(registered, 176);
}

TEST(ClassRegistryTest, NamesAndBases)
{
    EXPECT_EQ(NameToClassID("Transform"), 4);
    EXPECT_EQ(NameToClassID("GameObject"), 1);
    EXPECT_EQ(NameToClassID("Nothing"), -1);
    EXPECT_STREQ(ClassIDToName(7), "");
    EXPECT_STREQ(ClassIDToName(224), "RectTransform");
    EXPECT_EQ(GetSuperClassID(1), 18);
    EXPECT_EQ(GetSuperClassID(18), 0);
    EXPECT_EQ(GetSuperClassID(0), 0);
    EXPECT_EQ(GetSuperClassID(7), 0);

    // A class registers after its whole base chain: 15 is registered before its base 88.
    const ClassInfo* emitter = FindClassInfo(15);
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->base, nullptr);
    EXPECT_EQ(emitter->base->classID, 88);
    EXPECT_EQ(emitter->base->base->classID, 2);
    EXPECT_TRUE(FindClassInfo(88)->isAbstract);
    EXPECT_EQ(FindClassInfo(0)->base, nullptr);
}

TEST(ClassRegistryTest, FindDerivedClassesOfBehaviourSkipsAbstractOnes)
{
    std::vector<int> classes;
    ClassRegistry::FindDerivedClasses(ClassID_Behaviour, classes, true);
    const std::vector<int> expected = {20, 45, 58, 60, 61, 68, 75, 81, 82, 92, 95, 108, 111, 114, 119, 122, 123,
                                       124, 125, 131, 132, 148, 164, 165, 166, 167, 168, 169, 170, 182, 183, 191,
                                       195, 208, 215, 218, 220, 223, 225, 231, 232, 233, 234, 235, 247, 249, 250,
                                       251, 252};
    EXPECT_EQ(classes, expected);
}

TEST(ClassRegistryTest, DuplicateCallbackRegistrationIsReportedAndReplaced)
{
    LogCapture capture;
    RegisterClassCallbacks(310, nullptr, nullptr, nullptr, []() {});
    EXPECT_EQ(capture.Size(), 0u);
    RegisterClassCallbacks(310, nullptr, nullptr, nullptr, []() {});
    ASSERT_EQ(capture.Size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "ClassID: 310 is already registered. ClassID's have to be unique");
    EXPECT_EQ(capture.Entries()[0].mode, 0x8011);
    RegisterClassCallbacks(310, nullptr, nullptr, nullptr, nullptr); // leave the entry empty again
}

TEST(ProduceObjectTest, ClassesWithoutFactoryProduceNothing)
{
    for (int id : {int(ClassID_GameManager), 0, 8, 7, -3, 5000, 43})
        EXPECT_EQ(ProduceObject(id, 0, kMemBaseObject, kCreateObjectDefault), nullptr) << id;
}

TEST(ProduceObjectTest, NewObjectIsNumberedRegisteredAndFlagged)
{
    Object* a = ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
    Object* b = ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_LT(a->GetInstanceID(), 0);
    EXPECT_EQ(a->GetInstanceID() % 2, 0);
    EXPECT_EQ(b->GetInstanceID(), a->GetInstanceID() - 2);
    EXPECT_EQ(FindObjectInRegistry(a->GetInstanceID()), a);
    EXPECT_EQ(FindObjectInRegistry(b->GetInstanceID()), b);
    EXPECT_EQ(a->GetFlagWord(), (1u << 21) | uint32_t(kMemBaseObject));
    EXPECT_EQ(a->GetMemoryLabel(), kMemBaseObject);
    EXPECT_EQ(a->GetCachedClassID(), 1);
    EXPECT_EQ(a->GetHideFlags(), 0);
    EXPECT_FALSE(a->IsPersistent());
    EXPECT_STREQ(a->GetClassName(), "GameObject");
    DeleteObject(a);
    DeleteObject(b);
}

TEST(ProduceObjectTest, LoadingThreadModeDoesNotRegisterAGivenID)
{
    Object* object = ProduceObject(ClassID_GameObject, 20002, kMemBaseObject, kCreateObjectFromLoadingThread);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetInstanceID(), 20002);
    EXPECT_EQ(object->GetCachedClassID(), 1);
    EXPECT_EQ(FindObjectInRegistry(20002), nullptr);
    RegisterInstanceID(object);
    EXPECT_EQ(FindObjectInRegistry(20002), object);

    // A second object under the same ID does not replace the first.
    Object* twin = ProduceObject(ClassID_GameObject, 20002, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(FindObjectInRegistry(20002), object);
    DeleteObjectMemory(twin);
    DeleteObject(object);
    EXPECT_EQ(FindObjectInRegistry(20002), nullptr);
}

TEST(ProduceObjectTest, ReservedMapKeysAreNeverRegistered)
{
    // -1 and -2 mark empty and deleted buckets of the instance-ID map; IDs from files may carry them.
    for (int id : {-1, -2})
    {
        Object* object = ProduceObject(ClassID_EditorExtension, id, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(FindObjectInRegistry(id), nullptr);
        EXPECT_EQ(DerefInstanceID(id), nullptr);
        EXPECT_FALSE(IsObjectAvailable(id));
        DeleteObject(object);
    }
}

TEST(ProduceObjectTest, ReadsOnALoadingThreadFindObjectsWhileTheMainThreadRegistersOthers)
{
    // A read resolving references on a loading thread looks objects up while the main thread
    // creates and deletes others (under the thread sanitizer an unlocked lookup is reported).
    Object* anchor = ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(anchor, nullptr);
    std::atomic<bool> done{false};
    std::atomic<int> latest{0};
    int misses = 0;
    std::thread reader([&] {
        while (!done.load())
        {
            if (PreallocateObjectForRead(anchor->GetInstanceID()) != anchor)
                ++misses;
            PreallocateObjectForRead(latest.load(std::memory_order_relaxed));
        }
    });
    Object* previous = nullptr;
    for (int i = 0; i < 2000; ++i)
    {
        Object* object = ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
        latest.store(object->GetInstanceID(), std::memory_order_relaxed);
        DeleteObject(previous);
        previous = object;
    }
    DeleteObject(previous);
    done.store(true);
    reader.join();
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(FindObjectInRegistry(anchor->GetInstanceID()), anchor);
    DeleteObject(anchor);
}

TEST(ProduceObjectTest, AnObjectLookedUpOverAndOverIsNotFoundOnceDeletedOnAnyThread)
{
    Object* a = ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
    Object* b = ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
    const int aID = a->GetInstanceID();
    EXPECT_EQ(FindObjectInRegistry(aID), a);
    EXPECT_EQ(FindObjectInRegistry(aID), a);
    DeleteObject(b); // another object leaving changes nothing for this one
    EXPECT_EQ(FindObjectInRegistry(aID), a);

    // A thread that found the object before it was deleted on the main thread finds nothing after.
    std::atomic<int> phase{0};
    Object* seenBefore = nullptr;
    Object* seenAfter = a;
    std::thread other([&] {
        seenBefore = FindObjectInRegistry(aID);
        phase.store(1);
        while (phase.load() != 2)
            std::this_thread::yield();
        seenAfter = FindObjectInRegistry(aID);
    });
    while (phase.load() != 1)
        std::this_thread::yield();
    DeleteObject(a);
    EXPECT_EQ(FindObjectInRegistry(aID), nullptr);
    phase.store(2);
    other.join();
    EXPECT_EQ(seenBefore, a);
    EXPECT_EQ(seenAfter, nullptr);
}

// Objects looked up in turn (more of them than the lookups remembered, so that some share a place)
// are each found as themselves, and one deleted is found no more while the others still are.
TEST(ProduceObjectTest, ObjectsLookedUpInTurnAreEachFoundUntilDeleted)
{
    std::vector<Object*> objects;
    for (int i = 0; i < 200; ++i)
        objects.push_back(ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    for (int round = 0; round < 2; ++round)
        for (Object* object : objects)
            ASSERT_EQ(FindObjectInRegistry(object->GetInstanceID()), object) << "round " << round;
    const int goneID = objects[70]->GetInstanceID();
    DeleteObject(objects[70]);
    objects.erase(objects.begin() + 70);
    EXPECT_EQ(FindObjectInRegistry(goneID), nullptr);
    EXPECT_EQ(DerefInstanceID(goneID), nullptr);
    for (Object* object : objects)
        ASSERT_EQ(FindObjectInRegistry(object->GetInstanceID()), object);
    for (Object* object : objects)
        DeleteObject(object);
}

TEST(ProduceObjectTest, HideFlagsTakeSixBits)
{
    Object* object = ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
    object->SetHideFlags(0xFFFF);
    EXPECT_EQ(object->GetHideFlags(), 63);
    EXPECT_EQ(object->GetCachedClassID(), 1);
    EXPECT_EQ(object->GetMemoryLabel(), kMemBaseObject);
    object->SetIsPersistent(true);
    EXPECT_TRUE(object->IsPersistent());
    object->SetIsPersistent(false);
    DeleteObject(object);
}

TEST(ObjectSearchTest, FindObjectsOfTypeSortsByInstanceID)
{
    std::vector<Object*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Object*> found;
    FindObjectsOfType(ClassID_EditorExtension, found, true);
    std::vector<int> ids;
    FindObjectIDsOfType(ClassID_EditorExtension, ids, true);
    EXPECT_GE(found.size(), 5u);
    EXPECT_EQ(found.size(), ids.size());
    for (size_t i = 1; i < found.size(); ++i)
        EXPECT_LT(found[i - 1]->GetInstanceID(), found[i]->GetInstanceID());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    for (Object* object : made)
        EXPECT_NE(std::find(found.begin(), found.end(), object), found.end());
    for (Object* object : made)
        DeleteObject(object);
}

// ---- Events and deletion ------------------------------------------------------------------------------

class RecordingObject : public EditorExtension
{
public:
    explicit RecordingObject(int label) : EditorExtension(label) {}
    void CleanupBeforeDestroy() override { Calls().push_back({"Cleanup", GetInstanceID(), 0}); }
    ~RecordingObject() override { Calls().push_back({"Destructor", GetInstanceID(), 0}); }
};

void RecordEvent(void* userData, Object* object, int kind)
{
    int id = object->GetInstanceID();
    Calls().push_back({static_cast<const char*>(userData), id, kind});
    // Still findable while the events run.
    EXPECT_EQ(FindObjectInRegistry(id), object);
}

TEST(ObjectDeletionTest, EventsRunNewestFirstBeforeCleanupAndTheIDIsClearedAfterwards)
{
    ClearCalls();
    Object* object = ConstructObject<RecordingObject>(kMemBaseObject);
    object->AssignNewInstanceID();
    int id = object->GetInstanceID();
    static char first[] = "first";
    static char second[] = "second";
    object->AddEvent(&RecordEvent, first);
    object->AddEvent(&RecordEvent, second);
    EXPECT_TRUE(object->HasEvent(&RecordEvent, first));
    object->RemoveEvent(&RecordEvent, nullptr); // absent: nothing changes
    EXPECT_TRUE(object->HasEvent(&RecordEvent, second));

    DeleteObject(object);
    ASSERT_EQ(Calls().size(), 4u);
    EXPECT_EQ(Calls()[0].what, "second");
    EXPECT_EQ(Calls()[0].value, 2);
    EXPECT_EQ(Calls()[1].what, "first");
    EXPECT_EQ(Calls()[2].what, "Cleanup");
    EXPECT_EQ(Calls()[2].instanceID, id);
    EXPECT_EQ(Calls()[3].what, "Destructor");
    EXPECT_EQ(Calls()[3].instanceID, 0);
    EXPECT_EQ(FindObjectInRegistry(id), nullptr);
}

void RemoveSelf(void* userData, Object* object, int kind)
{
    object->RemoveEvent(&RemoveSelf, userData);
    Calls().push_back({"removed", object->GetInstanceID(), kind});
}

TEST(ObjectDeletionTest, AnEventMayRemoveItselfWhileInvoked)
{
    ClearCalls();
    Object* object = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    int a = 1, b = 2;
    object->AddEvent(&RemoveSelf, &a);
    object->AddEvent(&RemoveSelf, &b);
    object->InvokeEvent(0);
    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_FALSE(object->HasEvent(&RemoveSelf, &a));
    EXPECT_FALSE(object->HasEvent(&RemoveSelf, &b));
    DeleteObject(object);
}

struct FakeWrapper
{
    int instanceID = 0;
    Object* native = nullptr;
    bool handleHeld = false;
};

class FakeScriptingBridge : public ScriptingObjectBridge
{
public:
    uint64_t NewStrongHandle(void* wrapper) override
    {
        static_cast<FakeWrapper*>(wrapper)->handleHeld = true;
        return reinterpret_cast<uint64_t>(wrapper);
    }
    void FreeStrongHandle(uint64_t handle) override { reinterpret_cast<FakeWrapper*>(handle)->handleHeld = false; }
    void SetWrapperInstanceID(void* wrapper, int id) override { static_cast<FakeWrapper*>(wrapper)->instanceID = id; }
    void SetWrapperNativeObject(void* wrapper, Object* object) override { static_cast<FakeWrapper*>(wrapper)->native = object; }
};

TEST(ObjectDeletionTest, ManagedWrapperReportsDestroyedObject)
{
    FakeScriptingBridge bridge;
    SetScriptingObjectBridge(&bridge);
    Object* object = ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
    FakeWrapper wrapper;
    wrapper.instanceID = object->GetInstanceID();
    wrapper.native = object;
    object->SetCachedScriptingObject(&wrapper);
    EXPECT_TRUE(wrapper.handleHeld);
    EXPECT_EQ(object->GetCachedScriptingObject(), &wrapper);
    DeleteObject(object);
    EXPECT_EQ(wrapper.instanceID, 0);
    EXPECT_EQ(wrapper.native, nullptr);
    EXPECT_FALSE(wrapper.handleHeld);
    SetScriptingObjectBridge(nullptr);
}

class FakePersistentSource : public PersistentObjectSource
{
public:
    Object* LoadObject(int id) override
    {
        loads.push_back(id);
        if (id != 30000)
            return nullptr;
        Object* object = ProduceObject(ClassID_EditorExtension, id, kMemBaseObject, kCreateObjectDefault);
        object->SetIsPersistent(true);
        return object;
    }
    Object* FindReadObject(int) override { return nullptr; }
    bool IsObjectAvailable(int id) override { return id == 30000; }
    void MakeObjectUnpersistent(int id, int mode) override { unpersisted.push_back({id, mode}); }
    void InstanceIDToLocalFileAndPathID(int id, int& file, int64_t& path) override
    {
        file = id == 30000 ? 1 : 0;
        path = id == 30000 ? 77 : 0;
    }
    int LocalFileIDToInstanceID(int file, int64_t path) override { return file == 1 && path == 77 ? 30000 : 0; }

    std::vector<int> loads;
    std::vector<std::pair<int, int>> unpersisted;
};

TEST(PPtrTest, DereferenceLoadsFileObjectsOnly)
{
    FakePersistentSource source;
    SetPersistentObjectSource(&source);
    EXPECT_EQ(PPtr<Object>::Deref(0), nullptr);
    EXPECT_EQ(PPtr<Object>::Deref(-123456), nullptr);
    EXPECT_TRUE(source.loads.empty()) << "run-time IDs are never loaded";
    EXPECT_EQ(PPtr<Object>::Deref(30002), nullptr);
    Object* loaded = PPtr<Object>(30000);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(source.loads, (std::vector<int>{30002, 30000}));
    // Registered now: no second load. A typed PPtr of another class gives null.
    EXPECT_EQ(PPtr<EditorExtension>::Deref(30000), loaded);
    EXPECT_EQ(PPtr<Zorvo::GameObject>::Deref(30000), nullptr);
    EXPECT_EQ(source.loads.size(), 2u);
    EXPECT_TRUE(IsObjectAvailable(30000));

    int file = -1;
    int64_t path = -1;
    InstanceIDToFilePathID(30000, file, path);
    EXPECT_EQ(file, 1);
    EXPECT_EQ(path, 77);
    InstanceIDToFilePathID(0, file, path);
    EXPECT_EQ(file, 0);
    EXPECT_EQ(path, 0);
    EXPECT_EQ(FilePathIDToInstanceID(1, 77), 30000);

    int ids[3] = {30000, 5, -44};
    ClearLoadedInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 5);

    DeleteObject(loaded);
    ASSERT_EQ(source.unpersisted.size(), 1u);
    EXPECT_EQ(source.unpersisted[0], std::make_pair(30000, 1));

    DeleteObjectByInstanceID(40000);
    EXPECT_EQ(source.unpersisted.back(), std::make_pair(40000, 0));
    SetPersistentObjectSource(nullptr);
}
} // namespace
