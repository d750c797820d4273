// Unloading unused assets, loading resources by path and replacing the open scene (single mode), each
// scenario in a process of its own on the player's start-up with the sample content.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Managed/ClassInfo.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Input/InputServices.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/RuntimeSceneManager.h"
#include "Runtime/SceneLoading/EngineTeardown.h"
#include "Runtime/SceneLoading/LoadOperation.h"
#include "Runtime/SceneLoading/ResourceManager.h"
#include "Runtime/SceneLoading/UnloadUnusedAssets.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Text/ITextRendering.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Support/ChildCheck.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SampleScripts.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tests/Support/TestFolders.h"

namespace UnloadTests
{
// A scene behaviour holding one engine object in a serialized field.
class Holder : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Holder, ZorvoEngine::MonoBehaviour)
#define UNLOAD_HOLDER_FIELDS(F) F(System::Ref<ZorvoEngine::Object>, held, Public)
    ZORVO_DECLARE_FIELDS(UNLOAD_HOLDER_FIELDS)
    static inline System::Ref<ZorvoEngine::Object> fromStatic;
    static inline std::vector<int> levelsLoaded;
    static inline std::vector<std::string> destroyed;
    void OnLevelWasLoaded(int32_t level) { levelsLoaded.push_back(level); }
    // Whether the held asset still existed when the behaviour went.
    void OnDestroy() { destroyed.push_back(held != nullptr && held->GetInstanceID() != 0 && FindObjectInRegistry(held->GetInstanceID()) ? "held" : "gone"); }
};
ZORVO_DEFINE_CLASS_IN(Holder, "Assembly-CSharp.dll", "UnloadTests", "Holder")
{
    ZORVO_FIELDS(UNLOAD_HOLDER_FIELDS)
    ZORVO_STATIC_FIELD(fromStatic, Public)
    ZORVO_METHOD(OnLevelWasLoaded)
    ZORVO_METHOD(OnDestroy)
}

// A script data object (no game object) linking to the next object.
class Node : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(Node, ZorvoEngine::ScriptableObject)
#define UNLOAD_NODE_FIELDS(F) F(System::Ref<ZorvoEngine::Object>, next, Public)
    ZORVO_DECLARE_FIELDS(UNLOAD_NODE_FIELDS)
};
ZORVO_DEFINE_CLASS_IN(Node, "Assembly-CSharp.dll", "UnloadTests", "Node") { ZORVO_FIELDS(UNLOAD_NODE_FIELDS) }
} // namespace UnloadTests

namespace
{
using namespace SceneRecords;

double gUnloadClock = 0;
double UnloadReadClock() { return gUnloadClock; }

std::string UnloadSampleFolder()
{
    const std::string folder = NewTestFolder("zorvo-unload");
    EXPECT_TRUE(WriteSampleDataFolder(folder, SampleDataOptions{}));
    return folder;
}

bool UnloadStartEngine(const std::string& folder)
{
    SetPlatformTimeQuery(&UnloadReadClock);
    UnloadTests::Holder::StaticClass();
    UnloadTests::Node::StaticClass();
    RegisterSampleScripts();
    RegisterMonoClasses();
    RegisterGraphicsSettingsClass();
    RegisterSceneLoading();
    EngineProcessInitialize(0, nullptr);
    return InitializeScriptingRuntime() && PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics() &&
           PlayerLoadFirstScene();
}

int NewTextAsset()
{
    Object* text = ProduceObject(ClassID_TextAsset, 0, kMemBaseObject, 0);
    return text->GetInstanceID();
}

template<class T>
System::Ref<T> WrapperOf(int instanceID)
{
    return System::Ref<T>(static_cast<T*>(InstanceIDToScriptingObject(instanceID)));
}

MonoBehaviour* AddHolder(const char* name, int heldID)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(AddComponent(*go, ClassID_MonoBehaviour, UnloadTests::Holder::StaticClass()));
    if (heldID != 0)
        static_cast<UnloadTests::Holder*>(behaviour->GetInstance())->held = WrapperOf<ZorvoEngine::Object>(heldID);
    return behaviour;
}

int NewNode(int nextID)
{
    MonoBehaviour* node = static_cast<MonoBehaviour*>(ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, 0));
    node->SetScriptClass(UnloadTests::Node::StaticClass());
    ResetAndPostLoad(*node);
    if (nextID != 0)
        static_cast<UnloadTests::Node*>(node->GetInstance())->next = WrapperOf<ZorvoEngine::Object>(nextID);
    return node->GetInstanceID();
}

bool Alive(int instanceID) { return FindObjectInRegistry(instanceID) != nullptr; }

// The first number of the collection's first console line.
int UnloadedCount(const std::string& console)
{
    const std::string prefix = "\nUnloading ";
    size_t at = console.find(prefix);
    return at == std::string::npos ? -1 : std::atoi(console.c_str() + at + prefix.size());
}

void WriteUnloadFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
} // namespace

// What survives a collection: objects reached from scene components (through serialized fields and
// script objects), from static fields, or carrying the keep-loaded flag; everything else goes.
TEST(UnloadUnusedAssets, KeepsWhatIsReachableAndDeletesTheRest)
{
    const std::string folder = UnloadSampleFolder();
    EXPECT_EXIT(
        {
            CHILD_CHECK(UnloadStartEngine(folder));
            const int held = NewTextAsset();
            AddHolder("Holder", held);
            const int chainEnd = NewTextAsset();
            const int node = NewNode(chainEnd);
            AddHolder("ChainHolder", node);
            const int fromStatic = NewTextAsset();
            UnloadTests::Holder::fromStatic = WrapperOf<ZorvoEngine::Object>(fromStatic);
            const int kept = NewTextAsset();
            FindObjectInRegistry(kept)->SetHideFlags(32);
            const int keptChainEnd = NewTextAsset();
            const int keptNode = NewNode(keptChainEnd);
            FindObjectInRegistry(keptNode)->SetHideFlags(32);
            const int loose = NewTextAsset();
            const int looseEnd = NewTextAsset();
            const int looseNode = NewNode(looseEnd);
            // Reached only from a managed object that nothing reaches.
            const int orphanEnd = NewTextAsset();
            {
                System::Ref<UnloadTests::Node> orphan = WrapperOf<UnloadTests::Node>(NewNode(orphanEnd));
                (void)orphan;
            }

            LogCapture capture;
            CollectUnusedAssets(true);
            WaitForBatchDeletes();
            for (int id : {held, node, chainEnd, fromStatic, kept, keptNode, keptChainEnd})
                CHILD_CHECK(Alive(id));
            for (int id : {loose, looseEnd, looseNode, orphanEnd})
                CHILD_CHECK(!Alive(id));
            CHILD_CHECK(capture.ConsoleText().find("Loaded Objects now: ") != std::string::npos);
            CHILD_CHECK(capture.ConsoleText().find(" ms  DeleteObjects: ") != std::string::npos);
            CHILD_CHECK(capture.Size() == 0);
            // Wrappers of deleted objects compare equal to null.
            CHILD_CHECK(GetManagedInstanceID(InstanceIDToScriptingObject(held)) == held);

            // Without the script scan, what only statics and script objects reach goes as well.
            LogCapture second;
            CollectUnusedAssets(false);
            WaitForBatchDeletes();
            CHILD_CHECK(!Alive(fromStatic));
            CHILD_CHECK(Alive(held) && Alive(node) && Alive(kept) && Alive(keptNode));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// Sweeps run in batches of at most 256; a run with nothing to unload reports 0; a queued operation collects on the main thread after its loading-thread half.
TEST(UnloadUnusedAssets, BatchesCountsBundlesAndTheQueuedOperation)
{
    const std::string folder = UnloadSampleFolder();
    EXPECT_EXIT(
        {
            CHILD_CHECK(UnloadStartEngine(folder));
            // The first run takes what start-up left unreferenced (the scene's preload data); the
            // second has nothing left to do.
            CollectUnusedAssets(true);
            {
                LogCapture capture;
                CollectUnusedAssets(true);
                WaitForBatchDeletes();
                CHILD_CHECK(UnloadedCount(capture.ConsoleText()) == 0);
            }
            std::vector<int> loose;
            for (int i = 0; i < 300; ++i)
                loose.push_back(NewTextAsset());
            const int batchesBefore = GetCommittedBatchCount();
            {
                LogCapture capture;
                CollectUnusedAssets(true);
                WaitForBatchDeletes();
                CHILD_CHECK(UnloadedCount(capture.ConsoleText()) == 300);
            }
            CHILD_CHECK(GetCommittedBatchCount() - batchesBefore == 2);
            for (int id : loose)
                CHILD_CHECK(!Alive(id));

            const int queued = NewTextAsset();
            UnloadUnusedAssetsOperation* operation = CreateUnloadUnusedAssetsOperation(true);
            CHILD_CHECK(operation->GetProgress() == 0.0f);
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
            CHILD_CHECK(operation->IsDone() && operation->GetProgress() == 1.0f);
            operation->Release();
            WaitForBatchDeletes();
            CHILD_CHECK(!Alive(queued));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// Unused stored game objects with components (prefabs no longer referenced) are unloaded over
// several batches, the game objects listed first and their behaviours batches later: each
// behaviour's clean-up still finds its game object alive while the earlier batches are deleted on
// their own thread, as game objects are deleted after every other object.
TEST(UnloadUnusedAssets, StoredGameObjectsOutliveTheirComponentsAcrossBatches)
{
    const std::string folder = UnloadSampleFolder();
    EXPECT_EXIT(
        {
            CHILD_CHECK(UnloadStartEngine(folder));
            CollectUnusedAssets(true);
            WaitForBatchDeletes();
            std::vector<Zorvo::GameObject*> stored;
            for (int i = 0; i < 300; ++i)
                stored.push_back(CreateGameObjectWithComponents("Stored", "Transform", nullptr));
            for (Zorvo::GameObject* go : stored)
                AddComponent(*go, ClassID_MonoBehaviour, UnloadTests::Holder::StaticClass());
            std::vector<int> ids;
            for (Zorvo::GameObject* go : stored)
            {
                for (const Zorvo::ComponentPair& pair : go->GetComponentContainer())
                {
                    pair.component->SetIsPersistent(true);
                    ids.push_back(pair.component->GetInstanceID());
                }
                go->SetIsPersistent(true);
                ids.push_back(go->GetInstanceID());
            }
            const int batchesBefore = GetCommittedBatchCount();
            CollectUnusedAssets(true);
            WaitForBatchDeletes();
            CHILD_CHECK(GetCommittedBatchCount() - batchesBefore >= 4);
            for (int id : ids)
                CHILD_CHECK(!Alive(id));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

TEST(Resources, FolderMatchingFollowsTheSeparatorRule)
{
    struct Case
    {
        const char* key;
        const char* path;
        bool matches;
    };
    const Case cases[] = {
        {"ui", "ui", true},           {"ui/icons/a", "ui", true}, {"uibutton", "ui", false}, {"ui/a", "ui/", true},
        {"ui", "ui/", false},         {"anything", "", true},     {"UI/a", "ui", true},      {"ui/a", "UI", true},
        {"ui\\a", "ui", false},       {"u", "ui", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourcePathMatchesFolder(c.key, c.path), c.matches) << c.key << " / " << c.path;
}

// Load by path: lower-cased lookups only, duplicates in insertion order with the type deciding, a
// prefab's own component (inactive too) for a component type; LoadAll in key order; UnloadAsset
// deletes an asset read from a file, which then loads again from it, and refuses game objects.
TEST(Resources, LoadLoadAllAndUnloadAsset)
{
    const std::string folder = UnloadSampleFolder();
    EXPECT_EXIT(
        {
            CHILD_CHECK(UnloadStartEngine(folder));
            ResourceManager* resources = GetResourceManagerPtr();
            CHILD_CHECK(resources != nullptr && resources->m_Container.empty());

            // An asset stored in a file of its own.
            SerializedFileWriter writer(15, false);
            MonoScriptRecord script;
            script.name = script.className = "Holder";
            script.namespaze = "UnloadTests";
            script.assemblyName = "Assembly-CSharp.dll";
            writer.AddObject(7, int16_t(ClassID_MonoScript), script, ClassID_MonoScript);
            const std::string assetFile = folder + "/resources.assets";
            WriteUnloadFile(assetFile, writer.Finish());
            const int fromFile = GetPersistentManager().GetInstanceIDForFileObject(assetFile, 7);

            const int text = NewTextAsset();
            Zorvo::GameObject* prefab = CreateGameObjectWithComponents("Prefab", "Transform", nullptr);
            MonoBehaviour* prefabHolder =
                static_cast<MonoBehaviour*>(AddComponent(*prefab, ClassID_MonoBehaviour, UnloadTests::Holder::StaticClass()));
            prefab->SetActive(false);
            auto add = [&](const char* key, int id) {
                PPtr<Object> reference;
                reference.SetInstanceID(id);
                resources->m_Container.insert({key, reference});
            };
            add("textures/icon", text);
            add("same", prefab->GetInstanceID());
            add("same", text);
            add("ui/prefab", prefab->GetInstanceID());
            add("ui/script", fromFile);
            add("ui", text);
            add("uibutton", text);

            ScriptingClass objectClass = ZorvoEngine::Object::StaticClass();
            ScriptingClass textClass = ClassIDToScriptingClass(ClassID_TextAsset);
            ScriptingClass holderClass = UnloadTests::Holder::StaticClass();
            auto idOf = [](ScriptingObjectPtr wrapper) { return wrapper != nullptr ? GetManagedInstanceID(wrapper) : 0; };
            CHILD_CHECK(idOf(ResourcesLoad("Textures/Icon", objectClass)) == text);
            CHILD_CHECK(idOf(ResourcesLoad("textures/icon.png", objectClass)) == 0);
            CHILD_CHECK(idOf(ResourcesLoad("textures\\icon", objectClass)) == 0);
            CHILD_CHECK(idOf(ResourcesLoad("same", objectClass)) == prefab->GetInstanceID());
            CHILD_CHECK(idOf(ResourcesLoad("same", textClass)) == text);
            CHILD_CHECK(idOf(ResourcesLoad("ui/prefab", holderClass)) == prefabHolder->GetInstanceID());
            CHILD_CHECK(idOf(ResourcesLoad("ui/prefab", textClass)) == 0);

            std::vector<int> all;
            ResourcesLoadAll("UI", objectClass, all);
            CHILD_CHECK((all == std::vector<int>{text, prefab->GetInstanceID(), fromFile}));
            all.clear();
            ResourcesLoadAll("ui/", objectClass, all);
            CHILD_CHECK((all == std::vector<int>{prefab->GetInstanceID(), fromFile}));
            all.clear();
            // Script assets are text assets too.
            ResourcesLoadAll("", textClass, all);
            CHILD_CHECK((all == std::vector<int>{text, text, text, fromFile, text}));

            // Unloaded, then loaded again from its file under the same instance ID.
            CHILD_CHECK(Alive(fromFile));
            ResourcesUnloadAsset(FindObjectInRegistry(fromFile));
            CHILD_CHECK(!Alive(fromFile));
            CHILD_CHECK(idOf(ResourcesLoad("ui/script", objectClass)) == fromFile);
            CHILD_CHECK(Alive(fromFile));

            LogCapture capture;
            ResourcesUnloadAsset(prefab);
            ResourcesUnloadAsset(prefabHolder);
            CHILD_CHECK(Alive(prefab->GetInstanceID()) && Alive(prefabHolder->GetInstanceID()));
            CHILD_CHECK(capture.Size() == 2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// Order of the hooks a scene replacement runs.
std::vector<std::string> gUnloadTestsHooks;
void UnloadTestsAfterTeardown() { gUnloadTestsHooks.push_back("teardown"); }
void UnloadTestsAfterLoadCleanup() { gUnloadTestsHooks.push_back("cleanup"); }

// Counts the hide requests a scene replacement makes of the on-screen keyboard.
class UnloadTestsKeyboard final : public KeyboardService
{
public:
    std::unique_ptr<OnScreenKeyboard> Open(const OnScreenKeyboardArguments&) override { return nullptr; }
    void SetInputHidden(bool) override {}
    void HideIfShown() override { ++hideRequests; }
    int hideRequests = 0;
};

// A single-mode load tears the open scene down (except what is kept across loads, with what it
// references, and prefabs), finishes the new scene, sends "OnLevelWasLoaded" and then collects.
TEST(SceneLoad, SingleModeReplacesTheOpenScene)
{
    const std::string folder = UnloadSampleFolder();
    SerializedFileWriter level(15, false);
    GameObjectRecord go;
    go.name = "Second";
    go.components.push_back(ComponentEntry{ClassID_Transform, {0, 2}});
    level.AddObject(1, int16_t(ClassID_GameObject), go, ClassID_GameObject);
    TransformRecord transform;
    transform.gameObject.pathID = 1;
    level.AddObject(2, int16_t(ClassID_Transform), transform, ClassID_Transform);
    WriteUnloadFile(folder + "/level1", level.Finish());

    EXPECT_EXIT(
        {
            CHILD_CHECK(UnloadStartEngine(folder));
            std::vector<Object*> before;
            FindObjectsOfType(ClassID_GameObject, before, false);
            CHILD_CHECK(!before.empty());
            const int firstSceneObject = before.front()->GetInstanceID();

            const int keptText = NewTextAsset();
            MonoBehaviour* keeper = AddHolder("Keeper", keptText);
            Zorvo::GameObject* keeperObject = keeper->GetGameObjectPtr();
            GetSceneManager().AddDontDestroyOnLoad(*keeperObject);
            Zorvo::GameObject* flagged = CreateGameObjectWithComponents("Flagged", "Transform", nullptr);
            flagged->SetHideFlags(kHideFlagDontSave);
            const int loose = NewTextAsset();

            UnloadTestsKeyboard keyboard;
            SetKeyboardService(&keyboard);
            GetGlobalCallbacks()[kCallbackAfterSceneTeardown].Register(&UnloadTestsAfterTeardown);
            GetGlobalCallbacks()[kCallbackAfterSceneLoadCleanup].Register(&UnloadTestsAfterLoadCleanup);
            LogCapture capture;
            SceneInfo* scene = GetSceneManager().LoadScene(folder + "/level1", "", 0, kSceneLoadModeSingle);
            WaitForBatchDeletes();
            SetKeyboardService(nullptr);
            CHILD_CHECK(scene != nullptr && scene->loaded);
            CHILD_CHECK(keyboard.hideRequests == 1);
            CHILD_CHECK((gUnloadTestsHooks == std::vector<std::string>{"teardown", "cleanup"}));
            CHILD_CHECK(!Alive(firstSceneObject));
            CHILD_CHECK(Alive(keeperObject->GetInstanceID()) && Alive(keeper->GetInstanceID()) && Alive(keptText));
            CHILD_CHECK((keeperObject->GetHideFlags() & kHideFlagDontSave) == 0);
            CHILD_CHECK(Alive(flagged->GetInstanceID()) && (flagged->GetHideFlags() & kHideFlagDontSave) != 0);
            CHILD_CHECK(!Alive(loose));
            std::vector<Object*> after;
            FindObjectsOfType(ClassID_GameObject, after, false);
            bool second = false;
            for (Object* object : after)
                second = second || std::string(object->GetName()) == "Second";
            CHILD_CHECK(second);
            CHILD_CHECK(scene->roots.size() == 1);
            CHILD_CHECK(GetSceneManager().FindSceneByHandle(100) == nullptr);
            CHILD_CHECK((UnloadTests::Holder::levelsLoaded == std::vector<int>{-1}));
            CHILD_CHECK(capture.ConsoleText().find("UnloadTime: ") != std::string::npos);
            CHILD_CHECK(capture.ConsoleText().find("\nUnloading ") > capture.ConsoleText().find("UnloadTime: "));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// Mode 3 finishes the scene next to the open one and collects afterwards.
TEST(SceneLoad, ModeThreeKeepsTheOpenSceneAndCollects)
{
    const std::string folder = UnloadSampleFolder();
    SerializedFileWriter level(15, false);
    GameObjectRecord go;
    go.name = "Third";
    go.components.push_back(ComponentEntry{ClassID_Transform, {0, 2}});
    level.AddObject(1, int16_t(ClassID_GameObject), go, ClassID_GameObject);
    TransformRecord transform;
    transform.gameObject.pathID = 1;
    level.AddObject(2, int16_t(ClassID_Transform), transform, ClassID_Transform);
    WriteUnloadFile(folder + "/level3", level.Finish());

    EXPECT_EXIT(
        {
            CHILD_CHECK(UnloadStartEngine(folder));
            std::vector<Object*> before;
            FindObjectsOfType(ClassID_GameObject, before, false);
            const int firstSceneObject = before.front()->GetInstanceID();
            const int loose = NewTextAsset();
            LogCapture capture;
            UnloadTestsKeyboard keyboard;
            SetKeyboardService(&keyboard);
            SceneInfo* scene = GetSceneManager().LoadScene(folder + "/level3", "", 0, 3);
            WaitForBatchDeletes();
            SetKeyboardService(nullptr);
            CHILD_CHECK(keyboard.hideRequests == 0);
            CHILD_CHECK(scene != nullptr && scene->loaded && scene->roots.size() == 1);
            CHILD_CHECK(Alive(firstSceneObject));
            CHILD_CHECK(!Alive(loose));
            CHILD_CHECK(capture.ConsoleText().find("UnloadTime: ") == std::string::npos);
            CHILD_CHECK(UnloadTests::Holder::levelsLoaded.empty());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// Shutdown's teardown: scene objects go first with their regular destruction (their assets still
// exist then), then assets and managers; nothing is left.
TEST(EngineTeardown, DestroysEverythingSceneObjectsFirst)
{
    const std::string folder = UnloadSampleFolder();
    EXPECT_EXIT(
        {
            CHILD_CHECK(UnloadStartEngine(folder));
            AddHolder("Holder", NewTextAsset());
            CHILD_CHECK(GetManagerPtrFromSlot(kPlayerSettings) != nullptr);
            DestroyAllObjects();
            CHILD_CHECK((UnloadTests::Holder::destroyed == std::vector<std::string>{"held"}));
            CHILD_CHECK(GetRegisteredObjectCount() == 0);
            CHILD_CHECK(GetManagerPtrFromSlot(kPlayerSettings) == nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// What the shutdown's teardown hands the modules: the before-clean-up hooks run while every
// object exists, and the text mesh cache is emptied after the scene objects went but before the
// assets its meshes could be are deleted; the temporary render-texture pool keeps nothing.
namespace
{
std::vector<std::string> gTeardownSteps;
int gTeardownHolderObject = 0;
int gTeardownAsset = 0;

void TeardownBeforeCleanup()
{
    gTeardownSteps.push_back(std::string("hook:") + (Alive(gTeardownHolderObject) ? "scene" : "-") +
                             (Alive(gTeardownAsset) ? "+asset" : ""));
}

class TeardownTextRendering final : public TextRendering::ITextRendering
{
public:
    CachedTextMesh* GetCachedTextMesh(const uint16_t*, int, TextRenderingPrivate::Font*, int, int, bool, bool, ColorRGBA32,
                                      int, float, float, float, float, int) override
    {
        return nullptr;
    }
    Vector2f GetCursorPosition(CachedTextMesh&, const Rectf&, int) override { return Vector2f(0.0f, 0.0f); }
    int GetCursorIndex(CachedTextMesh&, const Rectf&, Vector2f) override { return 0; }
    void FlushTextMeshCache() override
    {
        gTeardownSteps.push_back(std::string("text:") + (Alive(gTeardownHolderObject) ? "scene" : "-") +
                                 (Alive(gTeardownAsset) ? "+asset" : ""));
    }
    int GetCharacterIndexAtWidth(TextRenderingPrivate::Font&, const uint16_t*, int, int, int, float) override { return 0; }
};
} // namespace

TEST(EngineTeardown, BeforeCleanupHooksAndTheTextCacheRunWhileTheirObjectsExist)
{
    const std::string folder = UnloadSampleFolder();
    EXPECT_EXIT(
        {
            CHILD_CHECK(UnloadStartEngine(folder));
            // An asset loaded from the data folder (the scene's own materials are not persistent): only
            // the deletion passes free it.
            std::vector<Object*> materials;
            FindObjectsOfType(ClassID_Material, materials, false);
            const auto asset = std::find_if(materials.begin(), materials.end(), [](Object* material) { return material->IsPersistent(); });
            CHILD_CHECK(asset != materials.end());
            gTeardownAsset = (*asset)->GetInstanceID();
            gTeardownHolderObject = AddHolder("Holder", gTeardownAsset)->GetGameObjectPtr()->GetInstanceID();
            GetGlobalCallbacks()[kCallbackDestroyAllLoadedObjects].Register(&TeardownBeforeCleanup);
            static TeardownTextRendering text;
            SetITextRendering(&text);
            TempRenderTexturePool* pool = GetTempRenderTexturePool();
            CHILD_CHECK(pool != nullptr);
            RenderTexture* held = pool->Get(16, 16, 0, 0, 0, 0, 1);
            RenderTexture* freed = pool->Get(32, 32, 0, 0, 0, 0, 1);
            CHILD_CHECK(held != nullptr && freed != nullptr);
            pool->Release(freed);
            DestroyAllObjects();
            CHILD_CHECK((gTeardownSteps == std::vector<std::string>{"hook:scene+asset", "text:-+asset"}));
            CHILD_CHECK(pool->GetHandedOutCount() == 0 && pool->GetFreeCount() == 0);
            CHILD_CHECK(GetRegisteredObjectCount() == 0);
            SetITextRendering(nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// An additive load (modes 1 and 5) adds the scene next to the open one and queues no collection.
TEST(SceneLoad, AdditiveModesAddTheSceneWithoutCollecting)
{
    const std::string folder = UnloadSampleFolder();
    SerializedFileWriter level(15, false);
    GameObjectRecord go;
    go.name = "Added";
    go.components.push_back(ComponentEntry{ClassID_Transform, {0, 2}});
    level.AddObject(1, int16_t(ClassID_GameObject), go, ClassID_GameObject);
    TransformRecord transform;
    transform.gameObject.pathID = 1;
    level.AddObject(2, int16_t(ClassID_Transform), transform, ClassID_Transform);
    WriteUnloadFile(folder + "/added", level.Finish());

    EXPECT_EXIT(
        {
            CHILD_CHECK(UnloadStartEngine(folder));
            std::vector<Object*> before;
            FindObjectsOfType(ClassID_GameObject, before, false);
            const int firstSceneObject = before.front()->GetInstanceID();
            for (int mode : {1, 5})
            {
                const int loose = NewTextAsset();
                LogCapture capture;
                SceneInfo* scene = GetSceneManager().LoadScene(folder + "/added", "", 0, mode);
                WaitForBatchDeletes();
                CHILD_CHECK(scene != nullptr && scene->loaded && scene->roots.size() == 1);
                CHILD_CHECK(Alive(firstSceneObject) && Alive(loose));
                CHILD_CHECK(capture.ConsoleText().find("\nUnloading ") == std::string::npos);
            }
            CHILD_CHECK(GetSceneManager().FindSceneByHandle(100) != nullptr);
            CHILD_CHECK(UnloadTests::Holder::levelsLoaded.empty());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}
