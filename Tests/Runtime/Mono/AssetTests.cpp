#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Runtime/Mono/MonoTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class StartUpHooks : public System::Object
{
    ZORVO_CLASS(StartUpHooks, System::Object)
    static void First() { Trace().push_back("First"); }
    static void Second() { Trace().push_back("Second"); }
};
} // namespace
ZORVO_DEFINE_CLASS_IN(StartUpHooks, "Assembly-CSharp.dll", "Game", "StartUpHooks")
{
    b.Method<&StartUpHooks::First>("First");
    b.Method<&StartUpHooks::Second>("Second");
}

namespace
{
template<class T>
dynamic_array<uint8_t> WriteObject(T& object)
{
    return WriteFields(object, 0, kMemTempAlloc);
}
template<class T>
void ReadObject(T& object, const dynamic_array<uint8_t>& bytes)
{
    ReadFields<ReadTransfer>(object, bytes);
}

TEST(AssetTest, TextAssetKeepsBytesAndPadsToFour)
{
    TextAsset* text = static_cast<TextAsset*>(ProduceObject(ClassID_TextAsset, 0, kMemBaseObject, 0));
    text->SetText(std::string("ab\0de", 5));
    dynamic_array<uint8_t> bytes = WriteObject(*text);
    // m_Name (empty: 4 bytes), then the length 5, five bytes, three zero bytes, then m_PathName.
    ASSERT_EQ(bytes.size(), 4u + 4u + 8u + 4u);
    int32_t length;
    std::memcpy(&length, bytes.data() + 4, 4);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "ab\0de\0\0\0", 8), 0);
    TextAsset* copy = static_cast<TextAsset*>(ProduceObject(ClassID_TextAsset, 0, kMemBaseObject, 0));
    ReadObject(*copy, bytes);
    EXPECT_EQ(copy->GetScriptText(), std::string("ab\0de", 5));
    DestroyObjectChecked(text);
    DestroyObjectChecked(copy);
}

TEST(AssetTest, ScriptsShareOneCachePerClass)
{
    MonoScript* a = static_cast<MonoScript*>(ProduceObject(ClassID_MonoScript, 0, kMemBaseObject, 0));
    MonoScript* b = static_cast<MonoScript*>(ProduceObject(ClassID_MonoScript, 0, kMemBaseObject, 0));
    a->Init("", "MonoBehaviour", "ZorvoEngine", "ZorvoEngine.dll", false);
    b->Init("", "MonoBehaviour", "ZorvoEngine", "ZorvoEngine.dll", false);
    a->PostLoad(0);
    b->PostLoad(0);
    ASSERT_NE(a->GetScriptCache(), nullptr);
    EXPECT_EQ(a->GetScriptCache(), b->GetScriptCache());
    EXPECT_EQ(a->GetScriptType(), kScriptTypeMonoBehaviour);
    dynamic_array<uint8_t> bytes = WriteObject(*a);
    MonoScript* c = static_cast<MonoScript*>(ProduceObject(ClassID_MonoScript, 0, kMemBaseObject, 0));
    ReadObject(*c, bytes);
    EXPECT_EQ(c->GetQualifiedClassName(), "ZorvoEngine.MonoBehaviour");
    EXPECT_EQ(c->GetAssemblyName(), "ZorvoEngine.dll");
    DestroyObjectChecked(a);
    DestroyObjectChecked(b);
    DestroyObjectChecked(c);

    MonoScript* missing = static_cast<MonoScript*>(ProduceObject(ClassID_MonoScript, 0, kMemBaseObject, 0));
    missing->Init("", "", "", "Assembly-CSharp.dll", false);
    missing->PostLoad(0);
    EXPECT_EQ(missing->GetScriptType(), kScriptTypeNoClass);
    EXPECT_EQ(ScriptTypeMessage(missing->GetScriptType(), ""), "The referenced script on this Behaviour is missing!");
    DestroyObjectChecked(missing);
}

TEST(RuntimeInitializeOnLoadTest, ListsRunOnTheirSideOfTheFirstScene)
{
    RuntimeInitializeOnLoadManager* m = static_cast<RuntimeInitializeOnLoadManager*>(
        ProduceObject(ClassID_RuntimeInitializeOnLoadManager, 0, kMemBaseObject, 0));
    m->m_AssemblyNames = {"Assembly-CSharp.dll"};
    m->m_NamespaceNames = {"Game", "Gone"};
    RuntimeInitializeOnLoadManager::ClassInfo hooks;
    hooks.m_ClassName = "StartUpHooks";
    RuntimeInitializeOnLoadManager::ClassInfo stripped;
    stripped.m_NamespaceIndex = 1;
    stripped.m_ClassName = "Stripped";
    m->m_ClassInfos = {hooks, stripped};
    m->m_ClassMethodInfos = {{0, "First", 0}, {1, "Lost", 1}, {0, "Second", 2}};
    m->m_BeforeMethodExecutionOrders = {0, 1, 2};
    m->m_AfterMethodExecutionOrders = {2, 7};

    // The stored form reads back unchanged.
    dynamic_array<uint8_t> bytes = WriteObject(*m);
    RuntimeInitializeOnLoadManager* copy = static_cast<RuntimeInitializeOnLoadManager*>(
        ProduceObject(ClassID_RuntimeInitializeOnLoadManager, 0, kMemBaseObject, 0));
    ReadObject(*copy, bytes);
    EXPECT_EQ(copy->m_ClassInfos.size(), 2u);
    EXPECT_EQ(copy->m_ClassMethodInfos[2].m_MethodName, "Second");

    Trace().clear();
    LogCapture log;
    copy->ExecuteInitializeOnLoad(1);
    copy->ExecuteInitializeOnLoad(0);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"First", "Second", "Second"}));
    EXPECT_EQ(log.Size(), 0u);
    DestroyObjectChecked(m);
    DestroyObjectChecked(copy);
}
} // namespace

#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/Serialization/PersistentManager.h"

namespace
{
TEST(BuiltinResourceTest, EntriesByClassAndNameAndTheEarlyNames)
{
    const bool ownManager = GetPersistentManagerPtr() == nullptr;
    if (ownManager)
        CreatePersistentManager();
    BuiltinResourceManager resources;
    LogCapture log;
    EXPECT_EQ(resources.GetResource(48, "Internal-ErrorShader.shader"), nullptr);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(resources.GetResource(48, "Internal-Halo.shader"), nullptr);
    EXPECT_TRUE(log.Contains("The resource Internal-Halo.shader could not be loaded from the resource file!"));

    resources.InitializeResources();
    const int material = resources.GetResourceInstanceID(21, "Arial.ttf");
    const int font = resources.GetResourceInstanceID(128, "Arial.ttf");
    const int texture = resources.GetResourceInstanceID(28, "Arial.ttf");
    EXPECT_NE(material, 0);
    EXPECT_NE(material, font);
    EXPECT_NE(font, texture);
    EXPECT_NE(resources.GetResourceInstanceID(28, "GameSkin/textfield hover.png"), 0);
    EXPECT_EQ(resources.GetResourceInstanceID(28, "Internal-Halo.shader"), 0);
    log.Clear();
    EXPECT_EQ(resources.GetResource(28, "Internal-Halo.shader"), nullptr);
    EXPECT_TRUE(log.Contains("The resource Internal-Halo.shader could not be loaded from the resource file!"));
    resources.UnloadAllResources();
    EXPECT_EQ(resources.GetResourceInstanceID(21, "Arial.ttf"), 0);
    if (ownManager)
        DestroyPersistentManager();
}
} // namespace

namespace
{
TEST(ScriptingManagerTest, ClassIDTablesFollowTheNearestBase)
{
    ScriptingClass behaviour = ZorvoEngine::Behaviour::StaticClass();
    EXPECT_EQ(ClassIDToScriptingClass(ClassID_Behaviour), behaviour);
    EXPECT_EQ(ClassIDToScriptingClass(ClassID_FlareLayer), behaviour); // no managed FlareLayer here
    EXPECT_EQ(ClassIDForScriptingClass(behaviour), ClassID_Behaviour);
    EXPECT_EQ(ClassIDForScriptingClass(ZorvoEngine::MonoBehaviour::StaticClass()), ClassID_MonoBehaviour);
    EXPECT_EQ(ClassIDForScriptingClass(ZorvoEngine::ScriptableObject::StaticClass()), -1);
    EXPECT_EQ(ScriptingClassByName("any.dll", "ZorvoEngine", "MonoBehaviour"), ZorvoEngine::MonoBehaviour::StaticClass());
    EXPECT_EQ(ScriptingClassByName("ZorvoEngine.dll", "System", "String"), System::String::StaticClass());
}

TEST(ScriptingManagerTest, MonoManagerStoresScriptsAndAssemblies)
{
    MonoManager* m = static_cast<MonoManager*>(ProduceObject(ClassID_MonoManager, 0, kMemBaseObject, 0));
    m->m_Scripts = {12, 4};
    m->m_AssemblyNames = {"ZorvoEngine.dll", "", "Assembly-CSharp.dll"};
    dynamic_array<uint8_t> bytes = WriteObject(*m);
    // Count 2, then per script 4 + 8 bytes; the names follow.
    int32_t count, first;
    std::memcpy(&count, bytes.data(), 4);
    std::memcpy(&first, bytes.data() + 4, 4);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, 4);
    MonoManager* copy = static_cast<MonoManager*>(ProduceObject(ClassID_MonoManager, 0, kMemBaseObject, 0));
    copy->m_Scripts = {99};
    ReadObject(*copy, bytes);
    EXPECT_EQ(copy->m_Scripts, (std::set<int32_t>{4, 12}));
    EXPECT_EQ(copy->m_AssemblyNames, m->m_AssemblyNames);
    copy->PostLoad(0);
    ASSERT_EQ(copy->m_AssemblyImages.size(), 3u);
    EXPECT_NE(copy->m_AssemblyImages[0], nullptr);
    EXPECT_EQ(copy->m_AssemblyImages[1], nullptr);
    DestroyObjectChecked(m);
    DestroyObjectChecked(copy);
}
} // namespace

#include "Runtime/Mono/ResourcePathLookup.h"
#include "Runtime/ObjectModel/PersistentObjectSource.h"

namespace
{
TEST(ResourcePathTest, MixedCasePathsAndDependencyCycles)
{
    ResourceContainer container = {{"levels/one", 10}, {"levels/one", 11}, {"levels/two", 12}};
    auto range = GetResourcePathRange(container, "Levels/ONE");
    ASSERT_EQ(std::distance(range.first, range.second), 2);
    EXPECT_EQ(range.first->second, 10);

    // Objects that are not loaded are asked of the persistent source, each once per pass, depth
    // first; a cycle ends through the visited set and an object without an entry loads nothing.
    struct Recorder : PersistentObjectSource
    {
        std::vector<int> loads;
        Object* LoadObject(int id) override
        {
            loads.push_back(id);
            return nullptr;
        }
        Object* FindReadObject(int) override { return nullptr; }
        bool IsObjectAvailable(int) override { return false; }
        void MakeObjectUnpersistent(int, int) override {}
        void InstanceIDToLocalFileAndPathID(int, int&, int64_t&) override {}
        int LocalFileIDToInstanceID(int, int64_t) override { return 0; }
    } recorder;
    PersistentObjectSource* previous = GetPersistentObjectSource();
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
    {
        SetPersistentObjectSource(&recorder);
        ResourceDependencyTable table = {{1002, {1004, 1006}}, {1004, {1002, 1008}}};
        PreloadResourceDependencies(table, 1002);
        EXPECT_EQ(recorder.loads, (std::vector<int>{1004, 1002, 1008, 1006}));
        recorder.loads.clear();
        PreloadResourceDependencies(table, 1010);
        EXPECT_TRUE(recorder.loads.empty());
        SetPersistentObjectSource(previous);
    }
}
} // namespace

#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
struct VersionOneScript
{
    DECLARE_SERIALIZE(MonoScript)
    std::string name, className = "Handler", identifier;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(className, "m_ClassName");
        transfer.Transfer(identifier, "m_AssemblyIdentifier");
    }
};

TEST(AssetTest, VersionOneScriptsConvertTheirAssemblyIdentifier)
{
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        {"Zorvo Engine Special", {"ZorvoEngine.dll", "ZorvoEngine"}},
        {"Zorvo Editor Special", {"ZorvoEditor.dll", "ZorvoEditor"}},
        {"Game", {"Assembly - Game.dll", ""}},
    };
    for (const auto& c : cases)
    {
        VersionOneScript old;
        old.identifier = c.first;
        StoredFields stored = StoreFields(old);
        const TypeTree& tree = stored.tree;
        const dynamic_array<uint8_t>& bytes = stored.bytes;

        MonoScript* script = static_cast<MonoScript*>(ProduceObject(ClassID_MonoScript, 0, kMemBaseObject, 0));
        MemoryCacheReader source(bytes);
        TolerantReadTransfer read;
        read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
        read.GetCache().Init(&source, 0, bytes.size());
        ConversionFunction conversion = nullptr;
        ASSERT_NE(read.BeginField("Base", "MonoScript", &conversion, true), 0);
        script->Transfer(read);
        read.EndField();
        EXPECT_EQ(script->GetScriptClassName(), "Handler");
        EXPECT_EQ(script->GetAssemblyName(), c.second.first);
        EXPECT_EQ(script->GetNameSpace(), c.second.second);
        DestroyObjectChecked(script);
    }
}
} // namespace
