// The first scene loaded at start-up from a data folder, in a process of its own per scenario: its
// objects are created, registered, finished and activated on the main thread, its behaviours get
// Awake and OnEnable during the load and Start in the first frame, and a scene that cannot be read
// fails the stage.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Managed/ClassInfo.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeSceneManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/SceneLoading/LoadOperation.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Support/ChildCheck.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SampleScripts.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tests/Support/TestFolders.h"

namespace SceneLoadingTests
{
// Writes each message it receives, with its game object's name, to one list.
class Recorder : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Recorder, ZorvoEngine::MonoBehaviour)

    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    void Note(const char* message);
    void Awake() { Note("Awake"); }
    void OnEnable() { Note("OnEnable"); }
    void Start() { Note("Start"); }
    void Update() { Note("Update"); }
};

ZORVO_DEFINE_CLASS_IN(Recorder, "Assembly-CSharp.dll", "SceneLoadingTests", "Recorder")
{
    ZORVO_METHOD(Awake)
    ZORVO_METHOD(OnEnable)
    ZORVO_METHOD(Start)
    ZORVO_METHOD(Update)
}

void Recorder::Note(const char* message)
{
    ::Object* native = GetCachedNativePointer(this);
    Zorvo::Component* component = dynamic_object_cast<Zorvo::Component>(native);
    Zorvo::GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    Calls().push_back(std::string(message) + " " + (go != nullptr ? go->GetName() : "?"));
}
} // namespace SceneLoadingTests

namespace
{
using namespace SceneRecords;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// "Parent" with the child "Child" below it, each with a Recorder behaviour; the script is in the
// shared-assets file and listed by its preload data.
std::string MakeHierarchyFolder()
{
    std::string folder = NewTestFolder("zorvo-first-scene");

    SerializedFileWriter shared(15, false);
    PreloadDataRecord preload;
    preload.assets.push_back(StoredReference<ClassID_Object>{0, 2});
    shared.AddObject(1, int16_t(ClassID_PreloadData), preload, ClassID_PreloadData);
    MonoScriptRecord script;
    script.name = script.className = "Recorder";
    script.namespaze = "SceneLoadingTests";
    script.assemblyName = "Assembly-CSharp.dll";
    shared.AddObject(2, int16_t(ClassID_MonoScript), script, ClassID_MonoScript);
    WriteBytes(folder + "/sharedassets0.assets", shared.Finish());

    SerializedFileWriter writer(15, false);
    const int64_t first = AddSampleGlobalManagers(writer, SampleDataOptions{});
    writer.AddExternal("sharedassets0.assets");
    const int64_t parent = first, parentTransform = first + 1, parentBehaviour = first + 2;
    const int64_t child = first + 3, childTransform = first + 4, childBehaviour = first + 5;
    auto addGameObject = [&](int64_t id, const char* name, int64_t transform, int64_t behaviour) {
        GameObjectRecord go;
        go.name = name;
        go.components.push_back(ComponentEntry{ClassID_Transform, {0, transform}});
        go.components.push_back(ComponentEntry{ClassID_MonoBehaviour, {0, behaviour}});
        writer.AddObject(id, int16_t(ClassID_GameObject), go, ClassID_GameObject);
    };
    auto addBehaviour = [&](int64_t id, int64_t go) {
        ScriptBehaviourRecord behaviour;
        behaviour.gameObject.pathID = go;
        behaviour.script = StoredReference<ClassID_MonoScript>{1, 2};
        writer.AddObject(id, int16_t(ClassID_MonoBehaviour), behaviour, ClassID_MonoBehaviour);
    };
    addGameObject(parent, "Parent", parentTransform, parentBehaviour);
    addGameObject(child, "Child", childTransform, childBehaviour);
    TransformRecord top;
    top.gameObject.pathID = parent;
    top.children.push_back(StoredReference<ClassID_Transform>{0, childTransform});
    writer.AddObject(parentTransform, int16_t(ClassID_Transform), top, ClassID_Transform);
    TransformRecord below;
    below.gameObject.pathID = child;
    below.father.pathID = parentTransform;
    writer.AddObject(childTransform, int16_t(ClassID_Transform), below, ClassID_Transform);
    addBehaviour(parentBehaviour, parent);
    addBehaviour(childBehaviour, child);
    WriteBytes(folder + "/mainData", writer.Finish());
    return folder;
}

// A sample data folder with the options.
std::string MakeSampleFolder(const SampleDataOptions& options)
{
    const std::string folder = NewTestFolder("zorvo-first-scene");
    EXPECT_TRUE(WriteSampleDataFolder(folder, options));
    return folder;
}

double gClock = 0;
double ReadClock() { return gClock; }

// The start-up of the player programs, up to the first scene.
bool StartEngine(const std::string& folder)
{
    SetPlatformTimeQuery(&ReadClock);
    SceneLoadingTests::Recorder::StaticClass();
    RegisterSampleScripts();
    RegisterMonoClasses();
    RegisterGraphicsSettingsClass();
    RegisterSceneLoading();
    EngineProcessInitialize(0, nullptr);
    return InitializeScriptingRuntime() && PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics();
}

Zorvo::GameObject* FindGameObject(const char* name)
{
    std::vector<Object*> objects;
    FindObjectsOfType(ClassID_GameObject, objects, false);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name)
            return static_cast<Zorvo::GameObject*>(object);
    return nullptr;
}

Transform* TransformOf(Zorvo::GameObject* go)
{
    return go != nullptr ? dynamic_object_cast<Transform>(&go->GetComponentAtIndex(0)) : nullptr;
}

std::string Joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += call + "; ";
    return text;
}
} // namespace

TEST(FirstScene, ObjectsAreCreatedWiredActivatedAndAwakened)
{
    const std::string folder = MakeHierarchyFolder();
    EXPECT_EXIT(
        {
            CHILD_CHECK(StartEngine(folder));
            LogCapture capture;
            CHILD_CHECK(PlayerLoadFirstScene());
            CHILD_CHECK(capture.ConsoleText().empty());
            CHILD_CHECK(capture.Size() == 0);

            // The scene record: the first handle, loaded, its one root transform.
            SceneInfo* scene = GetSceneManager().FindSceneByHandle(100);
            CHILD_CHECK(scene != nullptr && scene->loaded && scene->loadFailure.empty());
            Zorvo::GameObject* parent = FindGameObject("Parent");
            Zorvo::GameObject* child = FindGameObject("Child");
            CHILD_CHECK(parent != nullptr && child != nullptr);
            CHILD_CHECK(parent->IsActive() && child->IsActive());
            CHILD_CHECK(TransformOf(child)->GetParent() == TransformOf(parent));
            CHILD_CHECK(TransformOf(parent)->GetParent() == nullptr);
            CHILD_CHECK(scene->roots == std::vector<int>{TransformOf(parent)->GetInstanceID()});
            // Scene objects are not persistent: nothing ties them to the file any more.
            CHILD_CHECK(!parent->IsPersistent() && !child->IsPersistent());

            // Awake and OnEnable come during the load, when the behaviours are finished last of all
            // the scene's objects: scripts of equal execution order in falling instance-ID order, so
            // the child's behaviour (stored after the parent's) comes first.
            CHILD_CHECK(Joined(SceneLoadingTests::Recorder::Calls()) ==
                        "Awake Child; OnEnable Child; Awake Parent; OnEnable Parent; ");

            // Start runs in the first frame, before that frame's Update; Update every frame after.
            SceneLoadingTests::Recorder::Calls().clear();
            gClock += 1.0 / 60.0;
            PlayerLoop();
            gClock += 1.0 / 60.0;
            PlayerLoop();
            CHILD_CHECK(Joined(SceneLoadingTests::Recorder::Calls()) ==
                        "Start Child; Start Parent; Update Child; Update Parent; Update Child; Update Parent; ");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// The sample content: its behaviour reads its serialized seconds and asks to quit once they passed.
TEST(FirstScene, SampleBehaviourQuitsAfterItsSeconds)
{
    SampleDataOptions options;
    options.quitAfterSeconds = 0.5f;
    const std::string folder = MakeSampleFolder(options);
    EXPECT_EXIT(
        {
            CHILD_CHECK(StartEngine(folder));
            CHILD_CHECK(PlayerLoadFirstScene());
            InputManager* input = GetInputManagerPtr();
            CHILD_CHECK(input != nullptr);
            int frames = 0;
            while (!input->GetShouldQuit() && frames < 600)
            {
                gClock += 1.0 / 60.0;
                PlayerLoop();
                ++frames;
            }
            CHILD_CHECK(input->GetShouldQuit());
            // Half a second at 60 frames a second, counted from the frame after the load.
            std::fprintf(stderr, "frames: %d\n", frames);
            CHILD_CHECK(frames >= 30 && frames <= 33);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

TEST(FirstScene, UnreadableSceneObjectFailsTheStageWithItsLine)
{
    SampleDataOptions options;
    options.damageScene = true;
    const std::string folder = MakeSampleFolder(options);
    EXPECT_EXIT(
        {
            CHILD_CHECK(StartEngine(folder));
            LogCapture capture;
            CHILD_CHECK(!PlayerLoadFirstScene());
            // The reader's corruption report comes first (it is logged, and shown on the console).
            const std::string line = "PlayerLoadFirstScene: 1 objects of 'mainData' could not be read\n";
            const std::string console = capture.ConsoleText();
            CHILD_CHECK(console.size() > line.size() && console.compare(console.size() - line.size(), line.size(), line) == 0);
            CHILD_CHECK(capture.ContainsSubstring("is corrupted!"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// Loaded asynchronously with scene activation held back, the scene waits at 0.9, performed but not
// integrated, until activation is allowed; then the next step finishes it.
TEST(FirstScene, AsynchronousLoadWaitsForSceneActivation)
{
    const std::string folder = MakeHierarchyFolder();
    EXPECT_EXIT(
        {
            CHILD_CHECK(StartEngine(folder));
            auto* operation = dynamic_cast<LoadSceneOperation*>(ResetAndLoadFirstScene(true));
            CHILD_CHECK(operation != nullptr);
            operation->SetAllowSceneActivation(false);
            CHILD_CHECK(operation->GetLoadMode() == 2 && !operation->MustCompleteNextFrame());
            for (int step = 0; step < 400 && operation->GetState() != PreloadManagerOperation::kPerformed; ++step)
            {
                UpdatePreloading();
                usleep(5000);
            }
            CHILD_CHECK(operation->GetState() == PreloadManagerOperation::kPerformed);
            // The shared-assets file's preload data listed the script.
            CHILD_CHECK(operation->GetPreloadList().size() == 1);
            for (int step = 0; step < 5; ++step)
                UpdatePreloading();
            SceneInfo* scene = GetSceneManager().FindSceneByHandle(100);
            CHILD_CHECK(scene != nullptr && !scene->loaded);
            CHILD_CHECK(operation->GetProgress() == 0.9f && !operation->IsDone());
            CHILD_CHECK(FindGameObject("Parent") == nullptr);
            CHILD_CHECK(SceneLoadingTests::Recorder::Calls().empty());

            operation->SetAllowSceneActivation(true);
            UpdatePreloading();
            CHILD_CHECK(operation->IsDone() && operation->GetProgress() == 1.0f);
            CHILD_CHECK(scene->loaded && FindGameObject("Parent") != nullptr);
            CHILD_CHECK(SceneLoadingTests::Recorder::Calls().size() == 4);
            operation->Release();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

TEST(FirstScene, ObjectListOfNoIDsIsCompleteWithoutLoading)
{
    const std::string folder = MakeSampleFolder(SampleDataOptions{});
    EXPECT_EXIT(
        {
            CHILD_CHECK(StartEngine(folder));
            // A threaded load tells the procedural-material system that it started.
            if (GetSubstanceSystem() == nullptr)
                SubstanceSystem::Create();
            const int started = GetSubstanceSystem()->GetThreadedLoadsStarted();
            LoadOperation empty;
            empty.Perform();
            CHILD_CHECK(GetSubstanceSystem()->GetThreadedLoadsStarted() == started + 1);
            CHILD_CHECK(empty.GetProgress() == 1.0f);
            CHILD_CHECK(empty.GetIntegrationQueue().IsEmpty());
            LoadOperation immediate;
            immediate.CompleteImmediately();
            CHILD_CHECK(immediate.IsDone() && immediate.GetProgress() == 1.0f);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}
