#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Runtime/Threads/ObjectIDQueue.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

// The six slots written out by hand, as the declare/define macro pair does once it is switched on.
#define LOAD_TEST_TRANSFER_SLOTS()                                                                   \
    void VirtualTransferWrite(WriteTransfer& t) override { Transfer(t); }                            \
    void VirtualTransferRead(ReadTransfer& t) override { Transfer(t); }                              \
    void VirtualTransferRemapPPtrs(PPtrRemapTransfer& t) override { Transfer(t); }                   \
    void VirtualTransferReadSwapped(SwappedReadTransfer& t) override { Transfer(t); }                \
    void VirtualTransferTypeTree(TypeTreeBuildTransfer& t) override                                  \
    {                                                                                                \
        TransferBaseTypeTree(t, *this, [this](TypeTreeBuildTransfer& tt) { Transfer(tt); });         \
    }                                                                                                \
    void VirtualTransferTolerantRead(TolerantReadTransfer& t) override                               \
    {                                                                                                \
        TransferBaseTolerantRead(t, *this, [this](TolerantReadTransfer& tt) { Transfer(tt); });      \
    }

namespace
{
class LoadTestAsset : public Object
{
    DECLARE_OBJECT_CLASS(LoadTestAsset, Object, ClassID_TextAsset)
public:
    explicit LoadTestAsset(int label) : Object(label) {}
    std::string m_Name;
    int32_t m_Value = 0;
    std::vector<float> m_Data;
    PPtr<Object> m_Ref;
    int resets = 0;
    int postLoadMode = -1;

    void ResetToDefaults() override
    {
        ++resets;
        m_Value = -5;
    }
    void PostLoad(int mode) override { postLoadMode = mode; }

    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_Name, "m_Name");
        t.Transfer(m_Value, "m_Value");
        t.Transfer(m_Data, "m_Data");
        t.Transfer(m_Ref, "m_Ref", kStrongPPtrMask);
    }
    LOAD_TEST_TRANSFER_SLOTS()
};
IMPLEMENT_OBJECT_CLASS(LoadTestAsset)

// Set by a test: the instance ID that LoadTestOther dereferences while it is being read.
int gDereferenceWhileReading = 0;
Object* gDereferenced = reinterpret_cast<Object*>(1);

class LoadTestOther : public Object
{
    DECLARE_OBJECT_CLASS(LoadTestOther, Object, ClassID_Mesh)
public:
    explicit LoadTestOther(int label) : Object(label) {}
    int32_t m_Count = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_Count, "m_Count");
        if (TF::IsReading() && gDereferenceWhileReading != 0)
            gDereferenced = DerefInstanceID(gDereferenceWhileReading);
    }
    LOAD_TEST_TRANSFER_SLOTS()
};
IMPLEMENT_OBJECT_CLASS(LoadTestOther)

// An older layout of the asset: the value was a 16-bit field and the data came first.
struct OldAsset
{
    DECLARE_SERIALIZE(TextAsset)
    std::vector<float> m_Data = {9, 8};
    int16_t m_Value = 31;
    std::string m_Name = "old";
    int32_t m_Gone = 4;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_Data, "m_Data");
        t.Transfer(m_Value, "m_Value");
        t.Transfer(m_Name, "m_Name");
        t.Transfer(m_Gone, "m_Gone");
    }
};

// The current layout as a plain struct, for writing files.
struct CurrentAsset
{
    DECLARE_SERIALIZE(TextAsset)
    std::string m_Name = "current";
    int32_t m_Value = 77;
    std::vector<float> m_Data = {1.5f, 2.5f};
    int32_t m_RefFile = 0;
    int64_t m_RefPath = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_Name, "m_Name");
        t.Transfer(m_Value, "m_Value");
        t.Transfer(m_Data, "m_Data");
        t.BeginField("m_Ref", "PPtr<Object>", nullptr, kStrongPPtrMask);
        t.Transfer(m_RefFile, "m_FileID", kHideInEditorMask);
        t.Transfer(m_RefPath, "m_PathID", kHideInEditorMask);
        t.EndField();
    }
};
template<>
void CurrentAsset::Transfer(FixtureWriteTransfer<false>& t)
{
    t.Transfer(m_Name, "m_Name");
    t.Transfer(m_Value, "m_Value");
    t.Transfer(m_Data, "m_Data");
    t.Transfer(m_RefFile, "m_FileID");
    t.Transfer(m_RefPath, "m_PathID");
}
template<>
void CurrentAsset::Transfer(FixtureWriteTransfer<true>& t)
{
    t.Transfer(m_Name, "m_Name");
    t.Transfer(m_Value, "m_Value");
    t.Transfer(m_Data, "m_Data");
    t.Transfer(m_RefFile, "m_FileID");
    t.Transfer(m_RefPath, "m_PathID");
}

// The instance IDs of the PostLoad calls, in call order.
std::vector<int> gPostLoadOrder;

// A stored object of the class ID that notes its PostLoad call; its class decides its load priority.
template<int kID>
class PostLoadRecorder : public Object
{
public:
    typedef Object Super;
    static constexpr int kClassID = kID;
    explicit PostLoadRecorder(int label) : Object(label) {}
    int GetClassID() const override { return kID; }
    static Object* ProduceInstance(int label, int) { return ConstructObject<PostLoadRecorder>(label); }
    void PostLoad(int mode) override
    {
        if (mode == 3)
            gPostLoadOrder.push_back(GetInstanceID());
    }
    int32_t m_Value = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_Value, "m_Value");
    }
    LOAD_TEST_TRANSFER_SLOTS()
};

// One class of each load priority (game manager 0, asset 1, canvas 2, rect transform 3, rigid body
// 4, 2D collider 5, component 6, animator 8, terrain data 9, script behaviour 10).
template<int... kIDs>
void RegisterPostLoadRecorders()
{
    (SetClassImplementation(kIDs, &PostLoadRecorder<kIDs>::ProduceInstance, int(sizeof(PostLoadRecorder<kIDs>))), ...);
}

class LoadingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        EngineStartup startup;
        startup.registerClasses = {
            [] { SetClassImplementation(LoadTestAsset::kClassID, &LoadTestAsset::ProduceInstance, int(sizeof(LoadTestAsset))); },
            [] { SetClassImplementation(LoadTestOther::kClassID, &LoadTestOther::ProduceInstance, int(sizeof(LoadTestOther))); },
            &RegisterPostLoadRecorders<ClassID_TimeManager, ClassID_Texture2D, ClassID_Canvas, ClassID_RectTransform, ClassID_Rigidbody,
                                       ClassID_BoxCollider2D, ClassID_AudioSource, ClassID_Animator, ClassID_TerrainData,
                                       ClassID_MonoBehaviour>,
        };
        startup.classesReady = {&RegisterBuiltinConverters};
        startup.lastStage = kEngineStartClasses;
        LogCapture quiet;
        StartEngine(startup);
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new LoadingEnvironment());

template<class T>
T* Produce()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

struct OpenFile
{
    std::vector<uint8_t> bytes;
    SerializedDataFile* file = nullptr;
    explicit OpenFile(std::vector<uint8_t> b, uint32_t options = 0) : bytes(std::move(b))
    {
        file = ZORVO_NEW(SerializedDataFile, kMemSerialization)();
        EXPECT_EQ(file->InitializeRead(ZORVO_NEW(MemoryCacheReader, kMemFile)(bytes.data(), bytes.size()), nullptr, options), 0);
    }
    ~OpenFile() { file->Release(); }
};

// Path IDs map to instance IDs 1000 + path ID in these tests.
class SerializedFileLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetPersistentIDConversion([](int, int64_t pathID) { return pathID != 0 ? int(1000 + pathID) : 0; },
                                  [](int id, int& fileID, int64_t& pathID) {
                                      fileID = 0;
                                      pathID = id != 0 ? id - 1000 : 0;
                                  });
    }
    void TearDown() override { SetPersistentIDConversion(nullptr, nullptr); }
};
} // namespace

TEST_F(SerializedFileLoading, SameLayoutReadsPlainlyInBothByteOrders)
{
    for (bool bigEndian : {false, true})
    {
        LoadTestAsset* probe = Produce<LoadTestAsset>();
        SerializedFileWriter writer(15, bigEndian);
        TypeTree tree;
        GenerateTypeTree(*probe, tree, 0);
        writer.SetType(ClassID_TextAsset, tree);
        CurrentAsset stored;
        stored.m_RefPath = 5;
        writer.AddRawObject(3, ClassID_TextAsset, ClassID_TextAsset, writer.Serialize(stored));
        OpenFile open(writer.Finish());

        LogCapture log;
        bool tolerant = true;
        const TypeTree* fileTree = open.file->ReadObject(3, kObjectReadDefault, true, *probe, tolerant);
        EXPECT_NE(fileTree, nullptr);
        EXPECT_FALSE(tolerant);
        EXPECT_EQ(open.file->GetTypeTable().at(ClassID_TextAsset).differs, 0);
        EXPECT_EQ(probe->m_Name, "current");
        EXPECT_EQ(probe->m_Value, 77);
        EXPECT_EQ(probe->m_Data, (std::vector<float>{1.5f, 2.5f}));
        EXPECT_EQ(probe->m_Ref.GetInstanceID(), 1005);
        EXPECT_TRUE(probe->IsPersistent());
        EXPECT_EQ(probe->resets, 0);
        EXPECT_EQ(log.Size(), 0u);
        DeleteObject(probe);
    }
}

TEST_F(SerializedFileLoading, OtherLayoutReadsTolerantly)
{
    SerializedFileWriter writer(15, false);
    OldAsset old;
    writer.AddObject(1, ClassID_TextAsset, old, ClassID_TextAsset);
    OpenFile open(writer.Finish());
    LoadTestAsset* asset = Produce<LoadTestAsset>();
    bool tolerant = false;
    open.file->ReadObject(1, kObjectReadFromMainThread, false, *asset, tolerant);
    EXPECT_TRUE(tolerant);
    EXPECT_EQ(open.file->GetTypeTable().at(ClassID_TextAsset).differs, 1);
    EXPECT_EQ(asset->resets, 1);
    EXPECT_EQ(asset->m_Name, "old");
    EXPECT_EQ(asset->m_Value, 31); // SInt16 -> int
    EXPECT_EQ(asset->m_Data, (std::vector<float>{9, 8}));
    DeleteObject(asset);
}

TEST_F(SerializedFileLoading, ObjectOfAnotherClassThanItsTypeKeyIsNotCompared)
{
    SerializedFileWriter writer(15, false);
    CurrentAsset stored;
    writer.AddObject(1, ClassID_TextAsset, stored, ClassID_TextAsset);
    OpenFile open(writer.Finish());
    LoadTestOther* other = Produce<LoadTestOther>();
    bool tolerant = false;
    open.file->ReadObject(1, kObjectReadDefault, false, *other, tolerant);
    EXPECT_TRUE(tolerant); // the entry has a tree and no settled comparison
    EXPECT_EQ(open.file->GetTypeTable().at(ClassID_TextAsset).differs, -1);
    EXPECT_EQ(other->m_Count, 0);
    DeleteObject(other);
}

TEST_F(SerializedFileLoading, SizeMismatchWithoutTypeTreesIsReported)
{
    SerializedFileWriter writer(15, false);
    writer.writeTypeTrees = false;
    CurrentAsset stored;
    std::vector<uint8_t> data = writer.Serialize(stored);
    data.resize(data.size() + 8, 0); // trailing bytes the class does not read
    writer.SetType(ClassID_TextAsset, TypeTree());
    writer.AddRawObject(1, ClassID_TextAsset, ClassID_TextAsset, data);
    OpenFile open(writer.Finish(), kSerializedFileIsBuiltinResources);
    LoadTestAsset* asset = Produce<LoadTestAsset>();
    LogCapture log;
    bool tolerant = true;
    EXPECT_EQ(open.file->ReadObject(1, kObjectReadDefault, false, *asset, tolerant), nullptr);
    EXPECT_FALSE(tolerant);
    std::string expected = FormatString("Mismatched serialization in the builtin class 'TextAsset'. (Read %d bytes but expected %d bytes)",
                                        int(data.size() - 8), int(data.size()));
    ASSERT_TRUE(log.Contains(expected));
    EXPECT_EQ(log.Entries()[0].instanceID, asset->GetInstanceID());
    EXPECT_EQ(asset->m_Value, 77); // what was read stays
    EXPECT_EQ(asset->GetHideFlags(), 0x3F);

    EXPECT_EQ(open.file->ReadObject(99, kObjectReadDefault, false, *asset, tolerant), nullptr);
    DeleteObject(asset);
}

TEST_F(SerializedFileLoading, BytesRoundTripAndCopy)
{
    LoadTestAsset* a = Produce<LoadTestAsset>();
    LoadTestAsset* b = Produce<LoadTestAsset>();
    LoadTestOther* other = Produce<LoadTestOther>();
    a->m_Name = "source";
    a->m_Value = 12;
    a->m_Data = {3, 4, 5};
    a->m_Ref.SetInstanceID(other->GetInstanceID());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*a, bytes, 0);
    ReadObjectFromBytes(*b, bytes, 0);
    EXPECT_EQ(b->m_Name, "source");
    EXPECT_EQ(b->m_Ref.GetInstanceID(), other->GetInstanceID()); // in memory the instance ID itself

    LoadTestAsset* c = Produce<LoadTestAsset>();
    CopySerializedObject(*a, *c);
    EXPECT_EQ(c->m_Data, a->m_Data);
    EXPECT_EQ(c->postLoadMode, 4);

    LogCapture log;
    other->m_Count = 3;
    CopySerializedObject(*a, *other);
    EXPECT_TRUE(log.Contains("Source and Destination Types do not match"));
    EXPECT_EQ(other->m_Count, 3);

    // A truncated array reads as zeros after the corruption report; nothing is read past it.
    bytes.resize(3);
    ReadObjectFromBytes(*b, bytes, 0);
    EXPECT_TRUE(log.ContainsSubstring("is corrupted!"));
    EXPECT_EQ(b->m_Value, 0);
    for (Object* o : std::initializer_list<Object*>{a, b, c, other})
        DeleteObject(o);
}

TEST_F(SerializedFileLoading, CollectingReferencesVisitsEachObjectOnce)
{
    LoadTestAsset* a = Produce<LoadTestAsset>();
    LoadTestAsset* b = Produce<LoadTestAsset>();
    a->m_Ref.SetInstanceID(b->GetInstanceID());
    b->m_Ref.SetInstanceID(b->GetInstanceID()); // refers to itself
    std::set<int> ids;
    CollectReferencedObjects(*a, ids);
    EXPECT_EQ(ids, (std::set<int>{a->GetInstanceID(), b->GetInstanceID()}));
    DeleteObject(a);
    DeleteObject(b);
}

// ---- Persistent manager ----------------------------------------------------------------------------

#include <cstdio>
#include <cstdlib>

#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/TestFolders.h"

namespace
{
class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = NewTestFolder("zorvo_persistent");
        CreatePersistentManager();
    }
    void TearDown() override
    {
        DestroyPersistentManager();
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = m_Folder + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    // Assets 1, 2 and 7; asset 1 refers to asset 2 of the same file, asset 2 to asset 5 of the
    // second external file.
    std::string WriteAssets(const std::string& name)
    {
        SerializedFileWriter writer(15, false);
        LoadTestAsset* probe = Produce<LoadTestAsset>();
        TypeTree tree;
        GenerateTypeTree(*probe, tree, 0);
        DeleteObject(probe);
        writer.SetType(ClassID_TextAsset, tree);
        for (int64_t id : {1, 2, 7})
        {
            CurrentAsset asset;
            asset.m_Name = "asset" + std::to_string(id);
            asset.m_RefFile = id == 2 ? 2 : 0;
            asset.m_RefPath = id == 1 ? 2 : id == 2 ? 5 : 0;
            writer.AddRawObject(id, ClassID_TextAsset, ClassID_TextAsset, writer.Serialize(asset));
        }
        writer.AddExternal("library/zorvo default resources");
        writer.AddExternal("other.assets");
        return WriteFile(name, writer.Finish());
    }
    std::string m_Folder;
};
} // namespace

TEST_F(ManagerTest, InstanceIDsOfFileObjects)
{
    PersistentManager& pm = GetPersistentManager();
    int index = pm.InsertPathName("Data/SharedAssets0.assets", true);
    EXPECT_EQ(pm.InsertPathName("data/sharedassets0.ASSETS", false), index);
    EXPECT_EQ(pm.PathIDToPathName(0), "Data/SharedAssets0.assets");
    EXPECT_EQ(pm.InsertPathName("never", false), -1);
    EXPECT_EQ(pm.GetInstanceIDForFileObject("a", 1), 2);
    EXPECT_EQ(pm.GetInstanceIDForFileObject("a", 1), 2);
    EXPECT_EQ(pm.GetInstanceIDForFileObject("b", 1), 4);
    pm.ReserveLowInstanceIDs();
    EXPECT_EQ(pm.GetInstanceIDForFileObject("b", 9000000000LL), 10002); // a 64-bit local ID gets a counter ID
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(pm.InstanceIDToSerializedObject(10002, identifier));
    EXPECT_EQ(identifier.localIdentifier, 9000000000LL);
    EXPECT_FALSE(pm.InstanceIDToSerializedObject(10004, identifier));
    EXPECT_EQ(pm.LocalFileIDToInstanceID(0, 0), 0);
    EXPECT_EQ(pm.GetLoadErrorMessage("nowhere"), "Unknown error occurred while loading 'nowhere'.");
}

TEST_F(ManagerTest, DereferencingLoadsReferencedObjectsAndIntegrates)
{
    std::string path = WriteAssets("level.assets");
    PersistentManager& pm = GetPersistentManager();
    int id1 = pm.GetInstanceIDForFileObject(path, 1);
    LoadTestAsset* first = dynamic_cast<LoadTestAsset*>(DerefInstanceID(id1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pm.GetLoadErrorMessage(path), "");
    EXPECT_EQ(first->m_Name, "asset1");
    EXPECT_TRUE(first->IsPersistent());
    EXPECT_EQ(first->postLoadMode, 3);
    EXPECT_EQ(FindObjectInRegistry(id1), first);
    // Its reference got the ID of the other asset, which loads when it is dereferenced.
    int id2 = first->m_Ref.GetInstanceID();
    EXPECT_EQ(id2, pm.GetInstanceIDForFileObject(path, 2));
    EXPECT_EQ(FindObjectInRegistry(id2), nullptr);
    LoadTestAsset* second = dynamic_cast<LoadTestAsset*>(DerefInstanceID(id2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Name, "asset2");
    // The second asset refers into an external file that does not exist: an ID, but no object.
    EXPECT_NE(second->m_Ref.GetInstanceID(), 0);
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(pm.InstanceIDToSerializedObject(second->m_Ref.GetInstanceID(), identifier));
    EXPECT_EQ(pm.PathIDToPathName(identifier.fileIndex), "other.assets");
    EXPECT_EQ(DerefInstanceID(second->m_Ref.GetInstanceID()), nullptr);
    EXPECT_EQ(pm.GetSerializedClassID(id1), ClassID_TextAsset);
    EXPECT_TRUE(pm.IsObjectAvailable(id1));

    // A destroyed asset is never produced again and keeps its stream loaded.
    int id7 = pm.GetInstanceIDForFileObject(path, 7);
    pm.MakeObjectUnpersistent(id7, kMakeUnpersistentDestroyFromFile);
    std::vector<int64_t> loadable;
    pm.GetLoadableLocalIDsAtPath(path, loadable);
    EXPECT_EQ(loadable, (std::vector<int64_t>{1, 2}));
    LogCapture log;
    pm.UnloadUnusedStreams();
    EXPECT_TRUE(pm.IsStreamLoaded(path));
    EXPECT_TRUE(log.Contains("Unloading 0 Unused Serialized files (Serialized files now loaded: 1)\n"));
    DeleteObject(first);
    DeleteObject(second);
}

TEST_F(ManagerTest, LoadingAFileCompletelyInOneIDRange)
{
    std::string path = WriteAssets("scene.assets");
    PersistentManager& pm = GetPersistentManager();
    pm.InsertPathName(path, true);
    pm.GetInstanceIDForFileObject("x", 1);
    pm.ReserveLowInstanceIDs();
    for (int i = 0; i < 5; ++i)
        pm.GetInstanceIDForFileObject("x", i + 2); // highest ID 10010
    std::vector<int> ids;
    EXPECT_TRUE(pm.LoadFileCompletely(path, nullptr, ids, kLoadFileIntoFreshIDRange));
    EXPECT_EQ(ids, (std::vector<int>{10014, 10016, 10026}));
    pm.LoadAndIntegrateAllPending();
    std::vector<Object*> loaded;
    for (int id : ids)
    {
        Object* object = FindObjectInRegistry(id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_FALSE(object->IsPersistent());
        loaded.push_back(object);
    }
    EXPECT_EQ(static_cast<LoadTestAsset*>(loaded[0])->m_Ref.GetInstanceID(), 10016);
    // 10028 went to the reference into "other.assets" read with the second asset.
    EXPECT_EQ(pm.GetInstanceIDForFileObject("x", 99), 10030);
    for (Object* object : loaded)
        DeleteObject(object);

    // Local identifiers beyond what 32-bit instance IDs can number refuse the load.
    LogCapture log;
    std::vector<int64_t> huge = {1, 4000000000LL};
    EXPECT_FALSE(pm.LoadFileCompletely(path, &huge, ids, kLoadFileIntoFreshIDRange));
    EXPECT_TRUE(log.ContainsSubstring("do not fit into instance IDs"));
    EXPECT_FALSE(pm.LoadFileCompletely("unknown.assets", nullptr, ids, kLoadFileDefault));
}

namespace
{
struct StoredOther
{
    DECLARE_SERIALIZE(Mesh)
    int32_t m_Count = 6;
    template<class TF>
    void Transfer(TF& t) { t.Transfer(m_Count, "m_Count"); }
};
} // namespace

TEST_F(ManagerTest, DereferencingWhileReadingIsRefused)
{
    SerializedFileWriter writer(15, false);
    StoredOther other;
    writer.AddObject(1, ClassID_Mesh, other, ClassID_Mesh);
    std::string path = WriteFile("mesh.assets", writer.Finish());
    std::string assets = WriteAssets("assets.assets");
    PersistentManager& pm = GetPersistentManager();
    gDereferenceWhileReading = pm.GetInstanceIDForFileObject(assets, 7);
    LogCapture log;
    Object* mesh = DerefInstanceID(pm.GetInstanceIDForFileObject(path, 1));
    gDereferenceWhileReading = 0;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(static_cast<LoadTestOther*>(mesh)->m_Count, 6);
    EXPECT_EQ(gDereferenced, nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Recursive Serialization is not supported. You can't dereference a PPtr while loading."));
    DeleteObject(mesh);
}

TEST_F(ManagerTest, PreallocatedReferencesLoadWithTheObjectThatNamesThem)
{
    std::string path = WriteAssets("prealloc.assets");
    PersistentManager& pm = GetPersistentManager();
    pm.SetAllowPreallocation(true);
    int id1 = pm.GetInstanceIDForFileObject(path, 1);
    LoadTestAsset* first = dynamic_cast<LoadTestAsset*>(DerefInstanceID(id1));
    pm.SetAllowPreallocation(false);
    ASSERT_NE(first, nullptr);
    // The reference was created while reading and loaded and integrated with the first asset.
    LoadTestAsset* second = dynamic_cast<LoadTestAsset*>(FindObjectInRegistry(first->m_Ref.GetInstanceID()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Name, "asset2");
    EXPECT_EQ(second->postLoadMode, 3);
    EXPECT_EQ(pm.FindProducedObject(id1), nullptr); // integrated: no longer pending
    std::set<int> loaded;
    pm.GetLoadedInstanceIDsAtPath(path, loaded);
    EXPECT_EQ(loaded, (std::set<int>{id1, second->GetInstanceID()}));
    std::vector<int64_t> localIDs;
    std::vector<int> classIDs;
    pm.GetLoadableObjectsAtPath(path, localIDs, classIDs);
    EXPECT_EQ(localIDs, (std::vector<int64_t>{1, 2, 7}));
    EXPECT_EQ(classIDs, (std::vector<int>{ClassID_TextAsset, ClassID_TextAsset, ClassID_TextAsset}));
    DeleteObject(first);
    DeleteObject(second);
}

namespace
{
struct StoredValue
{
    DECLARE_SERIALIZE_NO_PPTR(Recorded)
    int32_t m_Value = 1;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_Value, "m_Value");
    }
};
} // namespace

// A file loaded completely and then integrated: every object is registered first, then finished
// priority by priority, each priority in instance-ID order, whatever the order in the file.
TEST_F(ManagerTest, ObjectsOfALoadedFileAreFinishedByPriorityThenInstanceID)
{
    // Local ID -> class, in file order.
    const std::vector<std::pair<int64_t, int>> stored = {
        {1, ClassID_MonoBehaviour}, {2, ClassID_AudioSource},  {3, ClassID_Animator},      {4, ClassID_TimeManager},
        {5, ClassID_Rigidbody},     {6, ClassID_TerrainData},  {7, ClassID_BoxCollider2D}, {8, ClassID_Canvas},
        {9, ClassID_RectTransform}, {10, ClassID_Texture2D},   {11, ClassID_AudioSource},
    };
    SerializedFileWriter writer(15, false);
    writer.writeTypeTrees = false;
    for (const auto& [localID, classID] : stored)
    {
        StoredValue value;
        writer.AddObject(localID, int16_t(classID), value, classID);
    }
    const std::string path = WriteFile("order.assets", writer.Finish());
    PersistentManager& pm = GetPersistentManager();
    pm.InsertPathName(path, true);
    std::vector<int> ids;
    ASSERT_TRUE(pm.LoadFileCompletely(path, nullptr, ids, kLoadFileDefault));
    ASSERT_EQ(ids.size(), stored.size());

    // Read and waiting: none is registered yet, and all are handed out for integration.
    ObjectIDQueue pending;
    pm.CopyPendingInstanceIDs(pending);
    std::set<int> waiting;
    for (int32_t id = 0; pending.Pop(id);)
        waiting.insert(id);
    EXPECT_EQ(waiting, std::set<int>(ids.begin(), ids.end()));
    for (int id : ids)
        EXPECT_EQ(FindObjectInRegistry(id), nullptr);

    gPostLoadOrder.clear();
    pm.LoadAndIntegrateAllPending();
    std::vector<int64_t> finished;
    for (int id : gPostLoadOrder)
        finished.push_back(stored[size_t(std::find(ids.begin(), ids.end(), id) - ids.begin())].first);
    EXPECT_EQ(finished, (std::vector<int64_t>{4, 10, 8, 9, 5, 7, 2, 11, 3, 6, 1}));
    for (int id : ids)
    {
        Object* object = FindObjectInRegistry(id);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsPersistent());
        DeleteObject(object);
    }
}

// Objects moved out of the waiting table are neither registered nor finished by the manager: their
// queue does that.
TEST_F(ManagerTest, ReadObjectsMoveToALoadedObjectQueue)
{
    SerializedFileWriter writer(15, false);
    writer.writeTypeTrees = false;
    StoredValue value;
    writer.AddObject(1, int16_t(ClassID_AudioSource), value, ClassID_AudioSource);
    writer.AddObject(2, int16_t(ClassID_Texture2D), value, ClassID_Texture2D);
    const std::string path = WriteFile("move.assets", writer.Finish());
    PersistentManager& pm = GetPersistentManager();
    pm.InsertPathName(path, true);
    std::vector<int> ids;
    ASSERT_TRUE(pm.LoadFileCompletely(path, nullptr, ids, kLoadFileDefault));
    LoadedObjectQueue queue;
    pm.MoveToLoadedObjectQueue({ids[0]}, queue);
    ASSERT_EQ(queue.GetPriority(6).size(), 1u);
    EXPECT_EQ(queue.GetPriority(6)[0].instanceID, ids[0]);
    EXPECT_EQ(pm.FindReadObject(ids[0]), nullptr);
    EXPECT_NE(pm.FindReadObject(ids[1]), nullptr);

    // The integration lock is free: the second object is integrated on its own.
    ASSERT_TRUE(pm.TryLockIntegration());
    gPostLoadOrder.clear();
    pm.IntegrateObjectAndUnlock(ids[1]);
    EXPECT_EQ(gPostLoadOrder, std::vector<int>{ids[1]});
    EXPECT_NE(FindObjectInRegistry(ids[1]), nullptr);
    EXPECT_EQ(FindObjectInRegistry(ids[0]), nullptr);
    queue.RegisterAll();
    queue.PostLoadAll(3);
    EXPECT_EQ(gPostLoadOrder, (std::vector<int>{ids[1], ids[0]}));
    for (int id : ids)
        DeleteObject(FindObjectInRegistry(id));
}
