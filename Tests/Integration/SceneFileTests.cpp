// A scene written to a data file by the file writer (its own field records, independent of the
// engine's code) and loaded through the persistent manager: objects produced by class, read by their
// field lists, references turned into instance IDs; then the loaded hierarchy is cloned.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/CloneObject.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/Transform/TransformTestSupport.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tests/Support/TestFolders.h"

namespace
{
using SceneRecords::ComponentEntry;
using SceneRecords::GameObjectRecord;
using SceneRecords::StoredReference;

StoredReference<ClassID_Transform> TransformAt(int64_t pathID) { return {0, pathID}; }

struct FloatsRecord
{
    const char* typeName;
    std::vector<float> values;
    template<class TF>
    void Transfer(TF& transfer)
    {
        static const char* const kNames[] = {"x", "y", "z", "w"};
        for (size_t i = 0; i < values.size(); ++i)
            transfer.Transfer(values[i], kNames[i]);
    }
};

struct QuaternionRecord : FloatsRecord
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Quaternionf)
    QuaternionRecord() : FloatsRecord{"Quaternionf", {0, 0, 0, 1}} {}
};

struct Vector3Record : FloatsRecord
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Vector3f)
    Vector3Record(float x, float y, float z) : FloatsRecord{"Vector3f", {x, y, z}} {}
};

struct TransformRecord
{
    DECLARE_SERIALIZE(Transform)
    StoredReference<ClassID_GameObject> gameObject;
    QuaternionRecord rotation;
    Vector3Record position{0, 0, 0};
    Vector3Record scale{1, 1, 1};
    std::vector<StoredReference<ClassID_Transform>> children;
    StoredReference<ClassID_Transform> father;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(rotation, "m_LocalRotation", 0x200800);
        transfer.Transfer(position, "m_LocalPosition", 0x200800);
        transfer.Transfer(scale, "m_LocalScale", 0x200800);
        transfer.Transfer(children, "m_Children", 0x10041);
        transfer.Transfer(father, "m_Father", 0x10001);
    }
};

struct SortingLayerRecord
{
    DECLARE_SERIALIZE_NO_PPTR(SortingLayerEntry)
    std::string name;
    uint32_t uniqueID = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Align();
        transfer.Transfer(uniqueID, "uniqueID");
    }
};

struct TagManagerRecord
{
    DECLARE_SERIALIZE_NO_PPTR(TagManager)
    std::vector<std::string> tags{"Enemy", "Pickup"};
    std::vector<std::string> layers;
    std::vector<SortingLayerRecord> sortingLayers{{"Default", 0}};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(tags, "tags", 0x800);
        transfer.Transfer(layers, "layers", 0x800);
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};

// Local IDs of the scene: Root (1/2) with children Arm (3/4) and Leg (5/6); Hand (7/8) under Arm;
// the tag manager is 9.
struct SceneNode
{
    const char* name;
    int64_t gameObjectID;
    int64_t transformID;
    int64_t parentTransformID;
    Vector3Record position;
    uint16_t tag;
};
const SceneNode kScene[] = {
    {"Root", 1, 2, 0, {0, 0, 0}, 0},
    {"Arm", 3, 4, 2, {1, 2, 3}, 20000},
    {"Leg", 5, 6, 2, {-1, 0, 0.5f}, 0},
    {"Hand", 7, 8, 4, {0, 0.25f, 0}, 20001},
};

struct FileVariant
{
    uint32_t version;
    bool bigEndian;
    bool engineTypeTrees; // type trees of the engine's own field lists (read exactly), else the records' own
};

class SceneFileTest : public ::testing::TestWithParam<FileVariant>
{
protected:
    void SetUp() override
    {
        StartTransformTestEngine();
        if (GetFileSystemPointer() == nullptr)
            CreateFileSystem();
        m_Folder = NewTestFolder("zorvo_scene");
        CreatePersistentManager();
    }
    void TearDown() override
    {
        for (Transform* root : m_Roots)
            DestroyTransformHierarchy(*root);
        for (Object* object : m_Others)
            DeleteObject(object);
        DestroyPersistentManager();
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    void UseEngineTypeTree(SerializedFileWriter& writer, int classID)
    {
        Object* probe = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
        TypeTree tree;
        GenerateTypeTree(*probe, tree, 0);
        writer.SetType(classID, tree);
        DeleteObject(probe);
    }

    std::string WriteScene(const FileVariant& variant)
    {
        SerializedFileWriter writer(variant.version, variant.bigEndian);
        if (variant.engineTypeTrees)
            for (int classID : {int(ClassID_GameObject), int(ClassID_Transform), int(ClassID_TagManager)})
                UseEngineTypeTree(writer, classID);
        TagManagerRecord tags;
        writer.AddObject(9, int16_t(ClassID_TagManager), tags, ClassID_TagManager);
        for (const SceneNode& node : kScene)
        {
            GameObjectRecord go;
            go.name = node.name;
            go.tag = node.tag;
            go.components.push_back(ComponentEntry{});
            go.components.back().component.pathID = node.transformID;
            TransformRecord t;
            t.gameObject.pathID = node.gameObjectID;
            t.position = node.position;
            t.scale = Vector3Record(1, 1, node.gameObjectID == 1 ? 2.0f : 1.0f);
            t.father.pathID = node.parentTransformID;
            for (const SceneNode& child : kScene)
                if (child.parentTransformID == node.transformID)
                    t.children.push_back(TransformAt(child.transformID));
            writer.AddObject(node.gameObjectID, int16_t(ClassID_GameObject), go, ClassID_GameObject);
            writer.AddObject(node.transformID, int16_t(ClassID_Transform), t, ClassID_Transform);
        }
        std::vector<uint8_t> bytes = writer.Finish();
        std::string path = m_Folder + "/level0";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    // Checks a loaded or cloned hierarchy against the scene.
    static void ExpectScene(Transform& root, const char* rootName)
    {
        EXPECT_STREQ(root.GetGameObject().GetName(), rootName);
        EXPECT_EQ(root.GetParent(), nullptr);
        EXPECT_FLOAT_EQ(root.GetLocalScale().z, 2.0f);
        ASSERT_EQ(root.GetChildrenCount(), 2);
        Transform& arm = root.GetChild(0);
        Transform& leg = root.GetChild(1);
        EXPECT_STREQ(arm.GetGameObject().GetName(), "Arm");
        EXPECT_STREQ(leg.GetGameObject().GetName(), "Leg");
        EXPECT_EQ(arm.GetParent(), &root);
        EXPECT_EQ(leg.GetParent(), &root);
        EXPECT_EQ(arm.GetLocalPosition(), Vector3f(1, 2, 3));
        EXPECT_EQ(leg.GetLocalPosition(), Vector3f(-1, 0, 0.5f));
        EXPECT_EQ(leg.GetChildrenCount(), 0);
        ASSERT_EQ(arm.GetChildrenCount(), 1);
        Transform& hand = arm.GetChild(0);
        EXPECT_STREQ(hand.GetGameObject().GetName(), "Hand");
        EXPECT_EQ(hand.GetParent(), &arm);
        EXPECT_EQ(hand.GetLocalPosition(), Vector3f(0, 0.25f, 0));
        // Scale and positions compose down the chain.
        Vector3f handWorld = hand.GetPosition();
        EXPECT_NEAR(handWorld.x, 1.0f, 1e-5f);
        EXPECT_NEAR(handWorld.y, 2.25f, 1e-5f);
        EXPECT_NEAR(handWorld.z, 6.0f, 1e-5f);
        for (Transform* t : {&root, &arm, &leg, &hand})
        {
            Zorvo::GameObject& go = t->GetGameObject();
            ASSERT_EQ(go.GetComponentCount(), 1) << go.GetName();
            EXPECT_EQ(&go.GetComponentAtIndex(0), t);
            EXPECT_EQ(go.GetTransform(), static_cast<Zorvo::Component*>(t));
        }
        EXPECT_EQ(arm.GetGameObject().GetTag(), 20000);
        EXPECT_EQ(hand.GetGameObject().GetTag(), 20001);
    }

    std::string m_Folder;
    std::vector<Transform*> m_Roots;
    std::vector<Object*> m_Others;
};

TEST_P(SceneFileTest, LoadsTheHierarchyAndClonesIt)
{
    std::string path = WriteScene(GetParam());
    PersistentManager& pm = GetPersistentManager();
    std::vector<int> ids;
    pm.InsertPathName(path, true);
    pm.LoadFileCompletely(path, nullptr, ids, kLoadFileDefault);
    pm.LoadAndIntegrateAllPending();
    EXPECT_EQ(pm.GetLoadErrorMessage(path), "");
    ASSERT_EQ(ids.size(), 9u);

    // Every stored object was produced with its class and is registered under its instance ID.
    for (int64_t localID = 1; localID <= 9; ++localID)
    {
        int instanceID = pm.GetInstanceIDForFileObject(path, localID);
        Object* object = FindObjectInRegistry(instanceID);
        ASSERT_NE(object, nullptr) << localID;
        int expected = localID == 9 ? ClassID_TagManager : localID % 2 == 1 ? ClassID_GameObject : ClassID_Transform;
        EXPECT_EQ(object->GetClassID(), expected) << localID;
    }
    Object* tags = FindObjectInRegistry(pm.GetInstanceIDForFileObject(path, 9));
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(static_cast<TagManager*>(tags)->TagToString(20000), "Enemy");
    EXPECT_EQ(static_cast<TagManager*>(tags)->TagToString(20001), "Pickup");

    auto* root = dynamic_cast<Transform*>(FindObjectInRegistry(pm.GetInstanceIDForFileObject(path, 2)));
    ASSERT_NE(root, nullptr);
    // References became the instance IDs the manager hands out for the stored objects.
    EXPECT_EQ(root->GetGameObject().GetInstanceID(), pm.GetInstanceIDForFileObject(path, 1));
    ASSERT_EQ(root->GetChildrenCount(), 2);
    EXPECT_EQ(root->GetChild(0).GetInstanceID(), pm.GetInstanceIDForFileObject(path, 4));
    ExpectScene(*root, "Root");
    m_Roots.push_back(root);
    m_Others.push_back(tags);

    // The clone is a separate copy of the whole hierarchy, wired to itself.
    Object* cloned = CloneObject(root->GetGameObject());
    ASSERT_NE(cloned, nullptr);
    auto* cloneGo = dynamic_cast<Zorvo::GameObject*>(cloned);
    ASSERT_NE(cloneGo, nullptr);
    auto* cloneRoot = static_cast<Transform*>(cloneGo->GetTransform());
    ASSERT_NE(cloneRoot, nullptr);
    m_Roots.push_back(cloneRoot);
    EXPECT_NE(cloneRoot, root);
    EXPECT_FALSE(cloneGo->IsPersistent());
    ExpectScene(*cloneRoot, "Root(Clone)");
    ASSERT_EQ(cloneRoot->GetChildrenCount(), 2);
    EXPECT_NE(&cloneRoot->GetChild(0), &root->GetChild(0));
    EXPECT_NE(&cloneRoot->GetChild(0).GetChild(0), &root->GetChild(0).GetChild(0));
}

INSTANTIATE_TEST_SUITE_P(Variants, SceneFileTest,
                         ::testing::Values(FileVariant{15, false, false}, FileVariant{15, true, false}, FileVariant{15, false, true},
                                           FileVariant{15, true, true}, FileVariant{9, false, false}, FileVariant{9, true, true}),
                         [](const ::testing::TestParamInfo<FileVariant>& info)
                         {
                             return "Version" + std::to_string(info.param.version) + (info.param.bigEndian ? "BigEndian" : "LittleEndian") +
                                    (info.param.engineTypeTrees ? "EngineTypes" : "OwnTypes");
                         });
} // namespace

// ---- Loading with progress, aborting, reloading ----------------------------------------------------

#include "Tests/Support/LogCapture.h"

namespace
{
class SceneLoadingTest : public SceneFileTest
{
protected:
    static void Record(Object* object, void* userData)
    {
        static_cast<std::vector<Object*>*>(userData)->push_back(object);
    }
    // Keeps what the file loaded for the fixture's clean-up.
    void Adopt(const std::string& path)
    {
        PersistentManager& pm = GetPersistentManager();
        if (auto* root = dynamic_cast<Transform*>(FindObjectInRegistry(pm.GetInstanceIDForFileObject(path, 2))))
            m_Roots.push_back(root);
        if (Object* tags = FindObjectInRegistry(pm.GetInstanceIDForFileObject(path, 9)))
            m_Others.push_back(tags);
    }
};

TEST_F(SceneLoadingTest, ProgressCallbacksSeeEveryObjectInStoredOrder)
{
    std::string path = WriteScene(FileVariant{15, false, true});
    PersistentManager& pm = GetPersistentManager();
    pm.InsertPathName(path, true);
    float value = -1;
    std::vector<Object*> seen;
    LoadProgress progress;
    progress.value = &value;
    progress.callbacks.push_back({&Record, &seen});
    std::vector<int> ids;
    pm.LoadFileCompletely(path, nullptr, ids, kLoadFileDefault, &progress);
    pm.LoadAndIntegrateAllPending();
    Adopt(path);
    EXPECT_EQ(progress.total, 9);
    EXPECT_EQ(progress.done, 9);
    EXPECT_FLOAT_EQ(value, 0.9f);
    ASSERT_EQ(seen.size(), 9u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], FindObjectInRegistry(ids[i])) << i;

    // Objects already loaded are skipped by LoadObjects and not reported.
    seen.clear();
    LoadProgress again;
    again.callbacks.push_back({&Record, &seen});
    pm.LoadObjects(ids.data(), int(ids.size()), &again);
    EXPECT_TRUE(seen.empty());
}

TEST_F(SceneLoadingTest, AbortStopsBetweenObjects)
{
    std::string path = WriteScene(FileVariant{15, false, true});
    PersistentManager& pm = GetPersistentManager();
    pm.InsertPathName(path, true);
    std::vector<int> ids;
    pm.SetAbortLoading(true);
    pm.LoadFileCompletely(path, nullptr, ids, kLoadFileDefault);
    pm.SetAbortLoading(false);
    pm.LoadAndIntegrateAllPending();
    ASSERT_EQ(ids.size(), 9u);
    for (int id : ids)
        EXPECT_EQ(FindObjectInRegistry(id), nullptr);
}

TEST_F(SceneLoadingTest, ReloadFromDiskRestoresStoredValues)
{
    std::string path = WriteScene(FileVariant{15, true, false});
    PersistentManager& pm = GetPersistentManager();
    auto* arm = dynamic_cast<Transform*>(DerefInstanceID(pm.GetInstanceIDForFileObject(path, 4)));
    ASSERT_NE(arm, nullptr);
    Adopt(path);
    arm->SetLocalPosition(Vector3f(7, 7, 7));
    EXPECT_EQ(pm.ReloadFromDisk(arm), 1);
    EXPECT_EQ(arm->GetLocalPosition(), Vector3f(1, 2, 3));
    ASSERT_NE(arm->GetParent(), nullptr);
    EXPECT_STREQ(arm->GetParent()->GetGameObject().GetName(), "Root");

    Transform& loose = MakeTransform("Loose");
    m_Roots.push_back(&loose);
    LogCapture log;
    EXPECT_EQ(pm.ReloadFromDisk(&loose), 0);
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
}
} // namespace
