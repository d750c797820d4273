#include "Runtime/Player/PlayerStartup.h"

#include "Runtime/Mono/RuntimeInitializeOnLoadManager.h"

#include <filesystem>
#include <vector>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/IAudio.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/CachePaths.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/RuntimeSceneManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TimeBindings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/AsyncReadManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Textures/ProceduralKitServices.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Utilities/InitAndCleanup.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Start-up's warm-up of the preloaded shader variant collections.
void WarmUpPreloadedCollection(Object& object)
{
    if (object.IsDerivedFrom(ClassID_ShaderVariantCollection))
        static_cast<ShaderVariantCollection&>(object).WarmUp();
}

bool gProcessInitialized = false;
bool gGraphicsInitialized = false;
int gPlayerPause = 0;
int gFocusGate = -1; // computed on the first focus change
std::string gDataFolder;
// The device start-up created because none was installed; released at cleanup.
GfxDevice* gOwnedGfxDevice = nullptr;

const char kMainData[] = "mainData";
const char kSharedAssets[] = "sharedassets0.assets";

// The global managers are listed from "mainData" through the persistent manager.
class PersistentManagerFileSource : public GlobalManagerFileSource
{
public:
    void Lock() override { GetPersistentManager().Lock(); }
    void Unlock() override { GetPersistentManager().Unlock(); }
    void GetLoadableObjectsAtPath(const std::string& path, std::vector<int64_t>& localFileIDs, std::vector<int>& classIDs) override
    {
        PersistentManager& manager = GetPersistentManager();
        manager.InsertPathName(path, true);
        manager.GetLoadableLocalIDsAtPath(path, localFileIDs);
        for (int64_t localID : localFileIDs)
            classIDs.push_back(manager.GetSerializedClassIDAtPath(path, localID));
    }
    int GetInstanceIDForFileObject(const std::string& path, int64_t localFileID) override
    {
        return GetPersistentManager().GetInstanceIDForFileObject(path, localFileID);
    }
    void ReserveLowInstanceIDs() override { GetPersistentManager().ReserveLowInstanceIDs(); }
};

PersistentManagerFileSource gFileSource;

// Without a display no device is installed before the graphics start-up: the engine then draws
// with the null device. The loop uses whichever device is installed.
bool InitializeHeadlessGfxDevice()
{
    if (!IsGfxDeviceCreated())
    {
        gOwnedGfxDevice = CreateRealGfxDevice(RendererNull);
        if (gOwnedGfxDevice == nullptr)
            return false;
        SetGfxDevice(gOwnedGfxDevice);
    }
    if (GetPlayerLoopDevice() == nullptr)
        SetPlayerLoopGfxDevice(GetGfxDevicePtr());
    return true;
}

// The loop lets go of the device; the one start-up created is destroyed, one the shell installed is
// left to the shell.
void ReleaseHeadlessGfxDevice()
{
    SetPlayerLoopGfxDevice(nullptr);
    if (gOwnedGfxDevice == nullptr)
        return;
    if (GetGfxDevicePtr() == gOwnedGfxDevice)
        SetGfxDevice(nullptr);
    DestroyGfxDevice(gOwnedGfxDevice);
    gOwnedGfxDevice = nullptr;
}

void SendToEveryActiveGameObject(const MessageDescriptor& message, const MessageData& data)
{
    std::vector<int> ids;
    FindObjectIDsOfType(ClassID_GameObject, ids, false);
    for (int id : ids)
    {
        // A receiver may destroy other game objects: each is looked up again.
        Zorvo::GameObject* gameObject = dynamic_object_cast<Zorvo::GameObject>(FindObjectInRegistry(id));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessage(message, data);
    }
}

void ReleaseCursor()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->ChangeCursorLocked(false);
        screen->ChangeCursorInWindow(false);
    }
}
}

const char* GetEngineVersionText() { return "5.2.5f1 (zorvo-1)"; }
bool IsEngineProcessInitialized() { return gProcessInitialized; }
bool IsGraphicsInitialized() { return gGraphicsInitialized; }
const std::string& GetPlayerDataFolder() { return gDataFolder; }

void EngineProcessInitialize(int, const char**)
{
    if (gProcessInitialized)
        return;
    gProcessInitialized = true;
    RecordMainThread();
    GetMemoryManager().ThreadInitialize();
    CreateFileSystem();
    RunInitializers();
}

void EngineProcessShutdown()
{
    if (!gProcessInitialized)
        return;
    gProcessInitialized = false;
    RunCleanups();
    DestroyFileSystem();
    GetMemoryManager().FrameMaintenance(true);
}

void SetupDefaultResources(const std::string& applicationFolder)
{
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap("library/zorvo default resources", AppendPathName(applicationFolder, "Data/zorvo default resources"));
    std::string extra = "Resources/zorvo_builtin_extra";
    for (char& c : extra)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    manager.SetPathRemap(extra, AppendPathName(applicationFolder, "Resources/zorvo_builtin_extra"));
}

namespace
{
void StartProceduralMaterials()
{
    InstallProceduralKitServices();
    if (GetSubstanceSystem() == nullptr)
        SubstanceSystem::Create();
}

void StopProceduralMaterials()
{
    SubstanceSystem::Destroy();
    UninstallProceduralKitServices();
}
} // namespace

bool InitializeEngine()
{
    RecordMainThread();
    EngineStartup startup;
    startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterTransformClass, &RegisterShaderClasses,
                               &RegisterMeshClass, &RegisterTextureClasses, &RegisterModuleClasses};
    startup.classesReady = {&RegisterTimeInternalCalls, [] { GraphicsSettings::SetWarmUpFunc(&WarmUpPreloadedCollection); }};
    startup.messageTables = {&CreateAsyncReadManager};
    startup.beforeInitHooks = {
        [] {
            if (GetTempRenderTexturePool() == nullptr)
                CreateTempRenderTexturePool();
        },
        [] { InitializeModules(GetModuleCallbacks()); },
        &StartProceduralMaterials,
        [] {
            if (GetScreenManagerPtr() == nullptr)
                SetScreenManager(new ScreenManagerHeadless(1024, 768));
        },
    };
    // Post-init hooks and the completed message tables wait for the graphics start-up.
    startup.lastStage = kEngineStartInitHooks;
    StartEngine(startup);
    return true;
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    // The data folder is held as an absolute path and becomes the current directory: relative paths of
    // the content (such as a clip's streamed resource) resolve against it.
    std::string folder = dataFolder;
    if (!IsAbsoluteFilePath(folder))
        folder = std::filesystem::absolute(folder).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string mainData = AppendPathName(folder, kMainData);
    if (!EngineFileExists(mainData))
    {
        ConsolePrintf("No mainData file was found, quitting player!\n");
        return false;
    }
    gDataFolder = folder;
    SetCurrentDirectory(folder);
    CreatePersistentManager();
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap(kMainData, mainData);
    manager.SetPathRemap(kSharedAssets, AppendPathName(folder, kSharedAssets));
    SetGlobalManagerFileSource(&gFileSource);
    SetupDefaultResources(applicationFolder);

    if (!InitializeEngine())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    std::string error = PreloadGlobalManagers(kMainData);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    GetGlobalCallbacks()[kCallbackInitializedEngineNoGraphics].Invoke();
    return true;
}

bool InitializeEngineGraphics()
{
    if (gGraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", GetEngineVersionText());
    if (!InitializeHeadlessGfxDevice())
        return false;
    if (!JobQueueExists())
        CreateJobQueue();
    CompleteEngineStart();
    // The built-in resources become available, and the default (error) shader is loaded from them.
    GetBuiltinResourceManager().InitializeResources();
    Shader::GetDefault();
    // White, black and the other small textures that materials and UI graphics fall back to.
    BuiltinTextures::Init();
    gGraphicsInitialized = true;
    GetGlobalCallbacks()[kCallbackInitializedEngineGraphics].Invoke();
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    std::string gpuError = CheckGPUSupport();
    if (!gpuError.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuError.c_str());
        return false;
    }
    // Slots whose class this build cannot produce (its subsystem is not part of it) stay empty.
    uint32_t slots = 0;
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        int classID = GetManagerContext().m_ManagerClassIDs[slot];
        const ClassInfo* info = classID >= 0 ? FindClassInfo(classID) : nullptr;
        if (classID < 0 || (info != nullptr && info->factory != nullptr))
            slots |= 1u << slot;
    }
    std::string error = PlayerLoadGlobalManagers(kMainData, slots);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // The shader variants the content asks for are compiled before the first frame.
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->PrewarmPreloadedShaders();
    return true;
}

PreloadManagerOperation* ResetAndLoadFirstScene(bool async)
{
    GetSceneManager().Reset(0);
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime(true);
    if (async)
        return GetSceneManager().LoadSceneAsync(kMainData, kSharedAssets, kSceneLoadModeDefault, kSceneLoadModeFirstScene,
                                                false, nullptr);
    GetSceneManager().LoadScene(kMainData, kSharedAssets, kSceneLoadModeDefault, kSceneLoadModeFirstScene);
    return nullptr;
}

bool PlayerLoadFirstScene()
{
    // Static script methods marked to run at load: one list before the first scene, one after it.
    if (RuntimeInitializeOnLoadManager* initializeOnLoad = GetRuntimeInitializeOnLoadManager())
        initializeOnLoad->ExecuteInitializeOnLoad(1);
    ResetAndLoadFirstScene(false);
    // The first scene is the newest record: the reset keeps the records of earlier loads. (Without a
    // scene-load operation installed the record stays unloaded and nothing reports a failure.)
    RuntimeSceneManager& scenes = GetSceneManager();
    const SceneInfo* scene = scenes.GetSceneCount() > 0 ? scenes.GetSceneAt(scenes.GetSceneCount() - 1) : nullptr;
    if (scene != nullptr && !scene->loadFailure.empty())
    {
        ConsolePrintf("PlayerLoadFirstScene: %s\n", scene->loadFailure.c_str());
        // The process ends next: the loading thread is stopped first.
        if (PreloadManager* preload = GetPreloadManagerPtr())
            preload->Stop();
        return false;
    }
    if (RuntimeInitializeOnLoadManager* initializeOnLoad = GetRuntimeInitializeOnLoadManager())
        initializeOnLoad->ExecuteInitializeOnLoad(2);
    return true;
}

bool BroadcastPlayerQuit(bool forceQuit)
{
    if (GetPlayerSettingsPtr() == nullptr)
        return true;
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
        input->SetShouldQuit(true);
    SendToEveryActiveGameObject(kOnApplicationQuit, MessageData{});
    if (forceQuit || (input != nullptr && input->GetShouldQuit()))
    {
        if (IAudio* audio = GetIAudio())
            audio->StopAllVideoTextures();
        for (int slot : {int(kNetworkManager), int(kMasterServerInterface)})
            if (GameManager* manager = static_cast<GameManager*>(GetManagerPtrFromSlot(slot)))
                manager->GameManagerSlot24();
        ReleaseCursor();
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->ChangeCursorVisible(true);
        if (PreloadManager* preload = GetPreloadManagerPtr())
            preload->Stop();
        return true;
    }
    return false;
}

bool PlayerShutdown(bool forceQuit)
{
    gPlayerPause = 2;
    if (!BroadcastPlayerQuit(forceQuit))
    {
        gPlayerPause = 0;
        return false;
    }
    GetGlobalCallbacks()[kCallbackPlayerShutdown].Invoke();
    DestroyPreloadManager();
    EngineCleanup();
    DestroyPersistentManager();
    SetGlobalManagerFileSource(nullptr);
    ClearCurrentDirectory();
    return true;
}

void EngineCleanup()
{
    if (gGraphicsInitialized)
        BuiltinTextures::Cleanup();
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ReleaseDeviceResources();
    GetGlobalCallbacks()[kCallbackEngineObjectCleanup].Invoke();
    CleanupAllClasses();
    CleanupModules(GetModuleCallbacks());
    StopProceduralMaterials();
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->DestroyAll();
    DestroyTempRenderTexturePool();
    if (gGraphicsInitialized)
    {
        GetBuiltinResourceManager().UnloadAllResources();
        Shader::UnloadErrorForm();
        Shader::ResetStatics();
    }
    gGraphicsInitialized = false;
    ReleaseHeadlessGfxDevice();
    if (JobQueueExists())
        DestroyJobQueue();
    ReleaseScreenManager();
}

void SetPlayerPause(int state, int)
{
    if (state == gPlayerPause || (state == 1 && gPlayerPause == 2))
        return;
    if (GetBuildSettingsPtr() == nullptr)
        return;
    if (IAudio* audio = GetIAudio())
        audio->SetPlayerPause(state != 0);
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetFirstFrameAfterPause();
    if (state == 2)
    {
        ReleaseCursor();
        gPlayerPause = 2;
    }
    else if (state == 1)
        gPlayerPause = 1;
    else
        gPlayerPause = 0;
}

int GetPlayerPause() { return gPlayerPause; }

void SetPlayerFocus(bool focus)
{
    BuildSettings* build = GetBuildSettingsPtr();
    if (build == nullptr)
        return;
    if (gFocusGate < 0)
        gFocusGate = build->buildVersionNumber > VersionStringToNumber("2.6.1f3") ? 1 : 0;
    if (gFocusGate == 1)
        SendToEveryActiveGameObject(kOnApplicationFocus, MessageData::Bool(focus));
}
