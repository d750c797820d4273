// Script fields that refer to behaviours of their own file: a behaviour read before the ones it names
// (or naming itself) finds them once the whole file is read, and an instance of the loaded prefab
// points at its own copies.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Managed/Array.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/CloneObject.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tests/Support/TestFolders.h"

using System::Array;
using System::Ref;

namespace ScriptReferenceTests
{
class Linked;
#define LINK_SLOT_FIELDS(F) F(Ref<Linked>, target, Public) F(int32_t, weight, Public)
struct LinkSlot
{
    ZORVO_VALUE_TYPE(LinkSlot)
    ZORVO_DECLARE_FIELDS(LINK_SLOT_FIELDS)
};

// A behaviour naming others of its prefab: a single field, itself, an array and an array of structs.
class Linked : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Linked, ZorvoEngine::MonoBehaviour)
#define LINKED_FIELDS(F)                                                                                               \
    F(Ref<Linked>, next, Public)                                                                                       \
    F(Ref<Linked>, self, Public)                                                                                       \
    F(Ref<Array<Ref<Linked>>>, later, Public)                                                                          \
    F(Ref<Array<LinkSlot>>, slots, Public)
    ZORVO_DECLARE_FIELDS(LINKED_FIELDS)
};
} // namespace ScriptReferenceTests

ZORVO_DEFINE_VALUE_TYPE_IN(ScriptReferenceTests::LinkSlot, "Assembly-CSharp.dll", "ScriptReferenceTests", "LinkSlot")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(LINK_SLOT_FIELDS)
}
ZORVO_DEFINE_CLASS_IN(ScriptReferenceTests::Linked, "Assembly-CSharp.dll", "ScriptReferenceTests", "Linked") { ZORVO_FIELDS(LINKED_FIELDS) }

namespace
{
using ScriptReferenceTests::Linked;
using SceneRecords::StoredReference;

struct SlotRecord
{
    DECLARE_SERIALIZE(LinkSlot)
    StoredReference<ClassID_MonoBehaviour> target;
    int32_t weight = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(target, "target");
        transfer.Transfer(weight, "weight");
    }
};

struct LinkedRecord : SceneRecords::BehaviourHeader
{
    DECLARE_SERIALIZE(MonoBehaviour)
    StoredReference<ClassID_MonoBehaviour> next, self;
    std::vector<StoredReference<ClassID_MonoBehaviour>> later;
    std::vector<SlotRecord> slots;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(next, "next");
        transfer.Transfer(self, "self");
        transfer.Transfer(later, "later");
        transfer.Transfer(slots, "slots");
    }
};

// The engine's whole script layout (with its properties hash), for the file without type trees.
struct ScriptRecord : SceneRecords::MonoScriptRecord
{
    uint8_t hash[16] = {};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(executionOrder, "m_ExecutionOrder");
        for (uint8_t& byte : hash)
            transfer.Transfer(byte, "bytes");
        transfer.Transfer(className, "m_ClassName");
        transfer.Align();
        transfer.Transfer(namespaze, "m_Namespace");
        transfer.Align();
        transfer.Transfer(assemblyName, "m_AssemblyName");
        transfer.Align();
        transfer.Transfer(isEditorScript, "m_IsEditorScript");
    }
};

// Local IDs: script 1; game object 2 and its transform 3; behaviours 4 (first), 5 and 6.
constexpr int64_t kScript = 1, kGameObject = 2, kTransform = 3, kFirst = 4, kSecond = 5, kThird = 6;

std::vector<uint8_t> WritePrefab(bool typeTrees)
{
    SerializedFileWriter writer(15, false);
    writer.writeTypeTrees = typeTrees;
    ScriptRecord script;
    script.name = script.className = "Linked";
    script.namespaze = "ScriptReferenceTests";
    script.assemblyName = "Assembly-CSharp.dll";
    writer.AddObject(kScript, int16_t(ClassID_MonoScript), script, ClassID_MonoScript);
    SceneRecords::GameObjectRecord go;
    go.name = "Linked";
    go.isActive = false; // a prefab's root, not awakened by the load
    for (int64_t id : {kTransform, kFirst, kSecond, kThird})
    {
        SceneRecords::ComponentEntry entry;
        entry.classID = id == kTransform ? ClassID_Transform : ClassID_MonoBehaviour;
        entry.component.pathID = id;
        go.components.push_back(entry);
    }
    writer.AddObject(kGameObject, int16_t(ClassID_GameObject), go, ClassID_GameObject);
    SceneRecords::TransformRecord transform;
    transform.gameObject.pathID = kGameObject;
    writer.AddObject(kTransform, int16_t(ClassID_Transform), transform, ClassID_Transform);
    for (int64_t id : {kFirst, kSecond, kThird})
    {
        LinkedRecord record;
        record.gameObject.pathID = kGameObject;
        record.script.pathID = kScript;
        record.name = "Linked";
        if (id == kFirst)
        {
            record.next.pathID = kSecond;
            record.self.pathID = kFirst;
            record.later = {StoredReference<ClassID_MonoBehaviour>{0, kSecond}, StoredReference<ClassID_MonoBehaviour>{0, kThird}};
            record.slots = {SlotRecord{{0, kThird}, 3}, SlotRecord{{0, kFirst}, 1}};
        }
        else if (id == kSecond)
            record.next.pathID = kFirst; // a cycle back to the first
        writer.AddObject(id, int16_t(ClassID_MonoBehaviour), record, -1);
    }
    return writer.Finish();
}

Linked* InstanceOf(Zorvo::GameObject& go, int index)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(go.GetComponentPtrAtIndex(index));
    return behaviour != nullptr ? static_cast<Linked*>(behaviour->GetInstance()) : nullptr;
}

// The references of the game object's three behaviours point at its own behaviours.
void ExpectLinks(Zorvo::GameObject& go, const char* what)
{
    SCOPED_TRACE(what);
    Linked* first = InstanceOf(go, 1);
    Linked* second = InstanceOf(go, 2);
    Linked* third = InstanceOf(go, 3);
    ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
    EXPECT_EQ(first->next.Get(), second);
    EXPECT_EQ(first->self.Get(), first);
    ASSERT_TRUE(first->later.Get());
    ASSERT_EQ(first->later->GetLength(), 2);
    EXPECT_EQ((*first->later)[0].Get(), second);
    EXPECT_EQ((*first->later)[1].Get(), third);
    ASSERT_TRUE(first->slots.Get());
    ASSERT_EQ(first->slots->GetLength(), 2);
    EXPECT_EQ((*first->slots)[0].target.Get(), third);
    EXPECT_EQ((*first->slots)[0].weight, 3);
    EXPECT_EQ((*first->slots)[1].target.Get(), first);
    EXPECT_EQ(second->next.Get(), first);
    EXPECT_EQ(second->self.Get(), nullptr);
    EXPECT_EQ(third->next.Get(), nullptr);
}

TEST(ScriptReferenceLoadTest, ReferencesToLaterBehavioursOfTheFileResolveWhenLoadedAndInTheCopies)
{
    const bool ownFiles = GetFileSystemPointer() == nullptr;
    if (ownFiles)
        CreateFileSystem();
    const bool ownManager = GetPersistentManagerPtr() == nullptr;
    if (ownManager)
        CreatePersistentManager();
    ASSERT_NE(Linked::StaticClass(), nullptr);
    const std::string folder = NewTestFolder("zorvo-script-links");
    // With type trees the behaviours are read by name (their stored layout is a script type's);
    // without, as plain streams.
    for (bool typeTrees : {true, false})
    {
        SCOPED_TRACE(typeTrees ? "type trees" : "plain");
        const std::string path = folder + (typeTrees ? "/tolerant.assets" : "/plain.assets");
        const std::vector<uint8_t> bytes = WritePrefab(typeTrees);
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);

        LogCapture log;
        std::vector<int> loaded;
        PersistentManager& pm = GetPersistentManager();
        const int prefabID = pm.GetInstanceIDForFileObject(path, kGameObject);
        ASSERT_TRUE(pm.LoadFileCompletely(path, nullptr, loaded, kLoadFileDefault)) << pm.GetLoadErrorMessage(path);
        pm.LoadAndIntegrateAllPending();
        Zorvo::GameObject* prefab = dynamic_object_cast<Zorvo::GameObject>(PPtr<Object>(prefabID));
        ASSERT_NE(prefab, nullptr);
        ASSERT_EQ(prefab->GetComponentCount(), 4);
        ExpectLinks(*prefab, "loaded");

        Zorvo::GameObject* copy = dynamic_object_cast<Zorvo::GameObject>(CloneObject(*prefab));
        ASSERT_NE(copy, nullptr);
        ExpectLinks(*copy, "instantiated");
        EXPECT_NE(InstanceOf(*copy, 1), InstanceOf(*prefab, 1));
        EXPECT_EQ(log.Size(), 0u) << [&] { std::string all; for (const std::string& m : log.Messages()) all += m + "\n"; return all; }();
        DestroyObjectChecked(copy);
        for (int id : loaded)
            if (Object* object = FindObjectInRegistry(id); object != nullptr && object->GetClassID() == ClassID_GameObject)
                DestroyObjectChecked(object);
        pm.UnloadStream(path);
    }
    std::filesystem::remove_all(folder);
    if (ownManager)
        DestroyPersistentManager();
    if (ownFiles)
        DestroyFileSystem();
}
} // namespace
