// Start-up runs once per process: every scenario runs in a child process of its own.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Tests/Support/TestFolders.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Tests/Support/ObjectModel/ListeningBehaviour.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/RuntimeSceneManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/ChildCheck.h"
#include "Tests/Support/LogCapture.h"
#include "ScriptingAPI/Attributes/StackTraceUtility.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace
{
// A stored manager: only its class matters to the start-up.
struct StoredManager
{
    DECLARE_SERIALIZE_NO_PPTR(GlobalGameManager)
    template<class TF>
    void Transfer(TF&) {}
};

std::string MakeDataFolder(const std::vector<int>& classIDs)
{
    std::string folder = NewTestFolder("zorvo-player");
    if (classIDs.empty())
        return folder;
    SerializedFileWriter writer(15, false);
    StoredManager manager;
    int64_t localID = 1;
    for (int classID : classIDs)
        writer.AddObject(localID++, int16_t(classID), manager, classID);
    std::vector<uint8_t> bytes = writer.Finish();
    std::ofstream(folder + "/mainData", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The folder is also the application folder: the engine's built-in resources are in its "Data".
    std::filesystem::create_directories(folder + "/Data");
    WriteBuiltinResourcesFile(folder + "/Data/" + kBuiltinResourcesFileName);
    return folder;
}

const std::vector<int> kAllManagers = {ClassID_PlayerSettings, ClassID_InputManager, ClassID_BuildSettings,
                                       ClassID_GraphicsSettings, ClassID_QualitySettings,
                                       ClassID_RuntimeInitializeOnLoadManager, ClassID_TimeManager};

double gClock = 0;
double ReadClock() { return gClock; }

void Prepare()
{
    SetPlatformTimeQuery(&ReadClock);
    RegisterMonoClasses();
    RegisterGraphicsSettingsClass();
    // The engine's script-side classes, which the scripting manager looks up when it loads.
    ZorvoEngine::RegisterScriptingCoreClasses();
    ZorvoEngine::RegisterScriptingAttributeClasses();
    EngineProcessInitialize(0, nullptr);
}

}

TEST(PlayerStartup, MissingMainDataFailsBeforeAnyClassIsRegistered)
{
    std::string folder = MakeDataFolder({});
    EXPECT_EXIT(
        {
            Prepare();
            LogCapture capture;
            CHILD_CHECK(!PlayerInitEngineNoGraphics(folder, folder));
            CHILD_CHECK(capture.ConsoleText() == "No mainData file was found, quitting player!\n");
            CHILD_CHECK(capture.Size() == 0);
            CHILD_CHECK(!IsClassRegistered(ClassID_TimeManager));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

TEST(PlayerStartup, MissingBuildSettingsNamesSlotTenAndCountTwo)
{
    std::string folder = MakeDataFolder({ClassID_PlayerSettings, ClassID_InputManager, ClassID_GraphicsSettings,
                                         ClassID_QualitySettings, ClassID_RuntimeInitializeOnLoadManager});
    EXPECT_EXIT(
        {
            Prepare();
            LogCapture capture;
            CHILD_CHECK(!PlayerInitEngineNoGraphics(folder, folder));
            CHILD_CHECK(capture.ConsoleText() ==
                        "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #10   i=2\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

TEST(PlayerStartup, StagesFramesAndShutdown)
{
    std::string folder = MakeDataFolder(kAllManagers);
    EXPECT_EXIT(
        {
            Prepare();
            LogCapture capture;
            bool started = PlayerInitEngineNoGraphics(folder, folder);
            CHILD_CHECK(started);
            CHILD_CHECK(capture.ConsoleText().empty());
            CHILD_CHECK(GetManagerPtrFromSlot(kBuildSettings) != nullptr);
            CHILD_CHECK(GetManagerPtrFromSlot(kTimeManager) == nullptr);

            CHILD_CHECK(!IsGfxDeviceCreated());
            CHILD_CHECK(PlayerInitEngineGraphics());
            // Without a display the graphics start-up created the null device for the loop.
            CHILD_CHECK(IsGfxDeviceCreated());
            CHILD_CHECK(GetGfxDevice().GetRenderer() == RendererNull);
            CHILD_CHECK(GetPlayerLoopDevice() != nullptr);
            NullGfxDevice& device = static_cast<NullGfxDevice&>(GetGfxDevice());
            // The script mapper, the scripting manager and the delayed-call manager are not in the file:
            // they are created from code.
            const std::string expected = "Initialize engine version: 5.2.5f1 (zorvo-1)\n"
                                         "Loading manager failed, creating from code 94\n"
                                         "Loading manager failed, creating from code 116\n"
                                         "Loading manager failed, creating from code 98\n";
            CHILD_CHECK(capture.ConsoleText() == expected);
            CHILD_CHECK(InitializeEngineGraphics());
            CHILD_CHECK(capture.ConsoleText() == expected);
            CHILD_CHECK(GetTimeManagerPtr() != nullptr);
            CHILD_CHECK(GetManagerPtrFromSlot(kDelayedCallManager) != nullptr);

            PlayerLoadFirstScene();
            CHILD_CHECK(GetSceneManager().FindSceneByHandle(100) != nullptr);
            for (int i = 0; i < 10; ++i)
            {
                gClock += 1.0 / 60.0;
                PlayerLoop();
            }
            CHILD_CHECK(GetTimeManager().GetFrameCount() == 10);
            CHILD_CHECK(device.GetPresentedFrameCount() == 10);
            CHILD_CHECK(GetTimeManager().GetCurTime() > 0.1);

            // Pause: state 1 after 2 stays 2.
            SetPlayerPause(2);
            SetPlayerPause(1);
            CHILD_CHECK(GetPlayerPause() == 2);
            SetPlayerPause(0);
            CHILD_CHECK(GetPlayerPause() == 0);
            SetPlayerPause(1);
            CHILD_CHECK(GetPlayerPause() == 1);
            SetPlayerPause(0);

            CHILD_CHECK(PlayerShutdown(true));
            CHILD_CHECK(GetPlayerPause() == 2);
            CHILD_CHECK(!IsGfxDeviceCreated());
            CHILD_CHECK(GetPlayerLoopDevice() == nullptr);
            EngineProcessShutdown();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

namespace
{
// A device the shell installed before the graphics start-up; it tells when it is destroyed.
class InstalledDevice : public NullGfxDevice
{
public:
    explicit InstalledDevice(GfxDeviceRenderer renderer, bool* destroyed) : m_Destroyed(destroyed) { m_Renderer = renderer; }
    ~InstalledDevice() override { *m_Destroyed = true; }

private:
    bool* m_Destroyed;
};
}

TEST(PlayerStartup, AnInstalledDeviceIsUsedAndLeftToItsOwner)
{
    std::string folder = MakeDataFolder(kAllManagers);
    EXPECT_EXIT(
        {
            Prepare();
            bool destroyed = false;
            InstalledDevice device(RendererMetal, &destroyed);
            SetGfxDevice(&device);
            CHILD_CHECK(PlayerInitEngineNoGraphics(folder, folder));
            CHILD_CHECK(PlayerInitEngineGraphics());
            CHILD_CHECK(GetGfxDevicePtr() == &device);
            PlayerLoadFirstScene();
            gClock += 1.0 / 60.0;
            PlayerLoop();
            CHILD_CHECK(device.GetPresentedFrameCount() == 1);
            CHILD_CHECK(PlayerShutdown(true));
            CHILD_CHECK(GetGfxDevicePtr() == &device);
            CHILD_CHECK(!destroyed);
            CHILD_CHECK(GetPlayerLoopDevice() == nullptr);
            SetGfxDevice(nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

TEST(PlayerStartup, AnUnsupportedGpuStopsTheGraphicsStageBeforeTheManagersLoad)
{
    std::string folder = MakeDataFolder(kAllManagers);
    EXPECT_EXIT(
        {
            Prepare();
            // A desktop OpenGL device whose driver reports no version.
            bool destroyed = false;
            InstalledDevice device(RendererOpenGLCore, &destroyed);
            SetGfxDevice(&device);
            CHILD_CHECK(PlayerInitEngineNoGraphics(folder, folder));
            LogCapture capture;
            CHILD_CHECK(!PlayerInitEngineGraphics());
            CHILD_CHECK(capture.ConsoleText() ==
                        "Initialize engine version: 5.2.5f1 (zorvo-1)\n"
                        "PlayerInitEngineGraphics: GPU not supported; OpenGL 3.2 is required. Your GPU () or OpenGL "
                        "drivers only supports OpenGL 0.0\n");
            CHILD_CHECK(GetTimeManagerPtr() == nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

namespace
{
std::vector<std::string> gMessages;

// The listener hears the application messages; it may take back a quit.
bool gCancelQuit = false;

void OnQuit(Zorvo::Component&, int, MessageData&)
{
    gMessages.push_back("quit");
    if (gCancelQuit)
        GetInputManager().SetShouldQuit(false);
}
void OnFocus(Zorvo::Component&, int, MessageData& data) { gMessages.push_back(data.GetBool() ? "focus" : "blur"); }
void ListeningInit()
{
    RegisterMessageHandler(ClassID_AudioListener, kOnApplicationQuit, &OnQuit, kMessageParamNone);
    RegisterMessageHandler(ClassID_AudioListener, kOnApplicationFocus, &OnFocus, kMessageParamBool);
}

void StartWithListener(const std::string& folder)
{
    Prepare();
    ListeningBehaviour::Register(&ListeningInit);
    CHILD_CHECK(PlayerInitEngineNoGraphics(folder, folder));
    CHILD_CHECK(PlayerInitEngineGraphics());
    PlayerLoadFirstScene();
    CreateGameObjectWithComponents("Listener", "Transform", "AudioListener", nullptr);
}
}

TEST(PlayerStartup, ScriptsMayTakeBackANonForcedQuit)
{
    std::string folder = MakeDataFolder(kAllManagers);
    EXPECT_EXIT(
        {
            StartWithListener(folder);
            gCancelQuit = true;
            CHILD_CHECK(!PlayerShutdown(false));
            CHILD_CHECK(GetPlayerPause() == 0);
            CHILD_CHECK(gMessages == std::vector<std::string>{"quit"});
            // The shell's termination path forces it.
            CHILD_CHECK(PlayerShutdown(true));
            CHILD_CHECK(gMessages.size() == 2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

TEST(PlayerStartup, FocusMessagesNeedContentNewerThanTheGate)
{
    std::string folder = MakeDataFolder(kAllManagers);
    for (const char* version : {"2.6.1f3", "5.2.5f1"})
    {
        EXPECT_EXIT(
            {
                StartWithListener(folder);
                GetBuildSettings().m_Version = version;
                GetBuildSettings().PostLoad(3);
                SetPlayerFocus(false);
                SetPlayerFocus(true);
                bool newer = std::string(version) == "5.2.5f1";
                CHILD_CHECK(gMessages == (newer ? std::vector<std::string>{"blur", "focus"} : std::vector<std::string>{}));
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
    std::filesystem::remove_all(folder);
}

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "Runtime/Mono/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
std::vector<std::string> gLoadHooks;

// Script methods marked to run at load; each notes whether the first scene is there yet.
class LoadHooks : public System::Object
{
    ZORVO_CLASS(LoadHooks, System::Object)
    static void Note(const char* name)
    {
        gLoadHooks.push_back(std::string(name) + (GetSceneManager().FindSceneByHandle(100) != nullptr ? " with scene" : " without scene"));
    }
    static void Early() { Note("Early"); }
    static void Late() { Note("Late"); }
};
} // namespace
ZORVO_DEFINE_CLASS_IN(LoadHooks, "Assembly-CSharp.dll", "Game", "LoadHooks")
{
    b.Method<&LoadHooks::Early>("Early");
    b.Method<&LoadHooks::Late>("Late");
}

namespace
{
void StartWithLoadHooks(const std::string& folder)
{
    Prepare();
    CHILD_CHECK(PlayerInitEngineNoGraphics(folder, folder));
    CHILD_CHECK(InitializeScriptingRuntime());
    CHILD_CHECK(PlayerInitEngineGraphics());
    // Script classes are found through the scripting manager's assemblies.
    CHILD_CHECK(GetMonoManager() != nullptr);
    GetMonoManager()->m_AssemblyNames = {"Assembly-CSharp.dll"};
    RuntimeInitializeOnLoadManager* hooks = GetRuntimeInitializeOnLoadManager();
    CHILD_CHECK(hooks != nullptr);
    hooks->m_AssemblyNames = {"Assembly-CSharp.dll"};
    hooks->m_NamespaceNames = {"Game"};
    hooks->m_ClassInfos.resize(1);
    hooks->m_ClassInfos[0].m_ClassName = "LoadHooks";
    hooks->m_ClassMethodInfos = {{0, "Early", 0}, {0, "Late", 1}};
    hooks->m_BeforeMethodExecutionOrders = {0};
    hooks->m_AfterMethodExecutionOrders = {1};
    PlayerLoadFirstScene();
    CHILD_CHECK(gLoadHooks == (std::vector<std::string>{"Early without scene", "Late with scene"}));
}
} // namespace

TEST(PlayerStartup, LoadTimeScriptMethodsRunAroundTheFirstScene)
{
    std::string folder = MakeDataFolder(kAllManagers);
    EXPECT_EXIT(
        {
            StartWithLoadHooks(folder);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

#include <chrono>
#include <thread>

#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Player/CachePaths.h"
#include "Runtime/Textures/ProceduralCache.h"
#include "Runtime/WebStream/ProceduralOutputDiskCache.h"
#include "Runtime/WebStream/DiskCache.h"
#include "Runtime/Textures/ProceduralMaterial.h"
#include "Runtime/Textures/ProceduralTexture.h"
#include "Runtime/Textures/SubstanceArchive.h"
#include "Tools/ProceduralPackage/ProceduralPackageFixture.h"

namespace
{
template<class T>
T* StartupProceduralMake()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
std::string gStartupProceduralLibrary;
std::string StartupProceduralLibrary() { return gStartupProceduralLibrary; }

struct StartupProceduralSet
{
    SubstanceArchive* archive;
    ProceduralTexture* texture;
    ProceduralMaterial* material;
};

// A material of the fixture package with one output (the constant of "colour"), cached on disk
// (loading behaviour 4), queued for generation.
StartupProceduralSet StartupProceduralMakeSet()
{
    SubstanceArchive* archive = StartupProceduralMake<SubstanceArchive>();
    const std::vector<uint8_t> package = ProceduralPackageFixture::MakePackage();
    archive->GetData().m_PackageData.assign(package.begin(), package.end());
    ProceduralTexture* texture = StartupProceduralMake<ProceduralTexture>();
    texture->GetOutput().format = 1; // raw
    texture->GetOutput().substanceTextureUID = uint64_t(ProceduralPackageFixture::kConstantOutput) << 32;
    texture->PostLoadThreaded();
    texture->PostLoad(kPostLoadCreated);
    ProceduralMaterial* material = StartupProceduralMake<ProceduralMaterial>();
    material->SetSubstancePackageID(archive->GetInstanceID());
    material->GetTextures().push_back(PPtr<ProceduralTextureReference>(texture->GetInstanceID()));
    SubstanceInput colour;
    colour.name = "colour";
    colour.internalType = 3;
    colour.internalIndex = 2;
    colour.value.scalar[0] = colour.value.scalar[3] = 1;
    colour.alteredTexturesUID = {ProceduralPackageFixture::kConstantOutput};
    material->GetData().inputs.push_back(colour);
    // Cached outputs go to the disk cache below the player's Library folder.
    material->GetData().loadingBehavior = 4;
    material->GetData().hash.bytes[0] = 7;
    material->PostLoad(kPostLoadCreated);
    return {archive, texture, material};
}
} // namespace

TEST(PlayerStartup, TheFrameGeneratesProceduralTexturesAndShutdownStopsTheSystem)
{
    std::string folder = MakeDataFolder(kAllManagers);
    EXPECT_EXIT(
        {
            Prepare();
            gStartupProceduralLibrary = folder + "/Library";
            SetLibraryDirectoryQuery(&StartupProceduralLibrary);
            InstallProceduralOutputDiskCache(); // as the shell does
            RegisterDiskCacheModule();
            CHILD_CHECK(PlayerInitEngineNoGraphics(folder, folder));
            CHILD_CHECK(GetSubstanceSystem() != nullptr);
            CHILD_CHECK(PlayerInitEngineGraphics());
            PlayerLoadFirstScene();

            const StartupProceduralSet set = StartupProceduralMakeSet();
            SubstanceArchive* archive = set.archive;
            ProceduralTexture* texture = set.texture;
            ProceduralMaterial* material = set.material;

            // Nothing waits for the generation: only the frames hand the work over and upload the result.
            int frames = 0;
            while (frames < 120 && texture->GetOutput().uploadState != kProceduralUploadGenerated)
            {
                gClock += 1.0 / 60.0;
                PlayerLoop();
                ++frames;
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
            CHILD_CHECK(texture->GetOutput().uploadState == kProceduralUploadGenerated);
            CHILD_CHECK(texture->GetDataWidth() == 4 && texture->GetDataHeight() == 4);
            CHILD_CHECK(material->GetPendingGenerations() == 0);
            GetSubstanceSystem()->WaitForCompletion(nullptr);
            const std::string cacheFolder =
                folder + "/Library/ZorvoCache/Shared/" + ProceduralCacheFolderName(material->GetData().hash);
            CHILD_CHECK(std::filesystem::is_regular_file(cacheFolder + "/1.cache"));

            DeleteObject(material);
            DeleteObject(texture);
            DeleteObject(archive);
            CHILD_CHECK(PlayerShutdown(true));
            CHILD_CHECK(GetSubstanceSystem() == nullptr);
            EngineProcessShutdown();
            UninstallProceduralOutputDiskCache();
            SetLibraryDirectoryQuery(nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

TEST(PlayerStartup, ALoadThatWaitsKeepsProceduralMaterialsGenerating)
{
    std::string folder = MakeDataFolder(kAllManagers);
    EXPECT_EXIT(
        {
            Prepare();
            CHILD_CHECK(PlayerInitEngineNoGraphics(folder, folder));
            CHILD_CHECK(PlayerInitEngineGraphics());
            PlayerLoadFirstScene();
            const StartupProceduralSet set = StartupProceduralMakeSet();
            // No frame runs: only the preload manager's steps, as while a load is waited for.
            for (int step = 0; step < 500 && set.texture->GetOutput().uploadState != kProceduralUploadGenerated; ++step)
            {
                GetPreloadManager().UpdatePreloadingSingleStep(kPreloadDontStartThread, 4);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            CHILD_CHECK(set.texture->GetOutput().uploadState == kProceduralUploadGenerated);
            CHILD_CHECK(set.material->GetPendingGenerations() == 0);
            DeleteObject(set.material);
            DeleteObject(set.texture);
            DeleteObject(set.archive);
            CHILD_CHECK(PlayerShutdown(true));
            EngineProcessShutdown();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}
