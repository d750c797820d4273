#include "Runtime/Player/RuntimeSceneManager.h"

#include <algorithm>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Player/PreloadManager.h"

namespace
{
LoadSceneOperationFactory gLoadSceneFactory = nullptr;
UnloadUnusedAssetsOperationFactory gUnloadUnusedFactory = nullptr;

RuntimeStatic<RuntimeSceneManager> gSceneManager("SceneManager", "RuntimeSceneManager", kRuntimeStaticCreateOnInit,
                                                 kMemSceneManager);
}

void SetSceneOperationFactories(LoadSceneOperationFactory loadScene, UnloadUnusedAssetsOperationFactory unloadUnused)
{
    gLoadSceneFactory = loadScene;
    gUnloadUnusedFactory = unloadUnused;
}

RuntimeSceneManager& GetSceneManager() { return gSceneManager.Get(); }

RuntimeSceneManager::RuntimeSceneManager() : m_NextHandle(100), m_ActiveHandle(0), m_ResetValue(0) {}

RuntimeSceneManager::~RuntimeSceneManager()
{
    for (SceneInfo* scene : m_Scenes)
        delete scene;
}

void RuntimeSceneManager::Reset(int activeHandle)
{
    m_DontDestroyOnLoad.clear();
    m_ActiveHandle = activeHandle;
    m_ResetValue = 0;
    m_ResetStrings[0].clear();
    m_ResetStrings[1].clear();
}

PreloadManagerOperation* RuntimeSceneManager::LoadSceneAsync(const std::string& path, const std::string& assetPath,
                                                             int sceneLoadMode, int operationLoadMode,
                                                             bool mustCompleteNextFrame, SceneInfo** outScene)
{
    SceneInfo* scene = new SceneInfo();
    scene->handle = m_NextHandle++;
    scene->path = path;
    scene->assetPath = assetPath;
    scene->loadMode = sceneLoadMode;
    m_Scenes.push_back(scene);
    if (outScene != nullptr)
        *outScene = scene;
    if (gLoadSceneFactory == nullptr)
        return nullptr;
    PreloadManagerOperation* operation = gLoadSceneFactory(*scene, path, operationLoadMode, mustCompleteNextFrame);
    if (operation == nullptr)
        return nullptr;
    GetPreloadManager().AddToQueue(operation);
    if (SceneLoadUnloadsUnusedAssets(operationLoadMode) && gUnloadUnusedFactory != nullptr)
    {
        if (PreloadManagerOperation* unload = gUnloadUnusedFactory())
        {
            GetPreloadManager().AddToQueue(unload);
            unload->Release();
        }
    }
    return operation;
}

SceneInfo* RuntimeSceneManager::LoadScene(const std::string& path, const std::string& assetPath, int sceneLoadMode,
                                          int operationLoadMode)
{
    SceneInfo* scene = nullptr;
    PreloadManagerOperation* operation = LoadSceneAsync(path, assetPath, sceneLoadMode, operationLoadMode, true, &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    if (operation != nullptr)
        operation->Release();
    return scene;
}

SceneInfo* RuntimeSceneManager::FindSceneByHandle(int handle)
{
    for (SceneInfo* scene : m_Scenes)
        if (scene->handle == handle)
            return scene;
    return nullptr;
}

void RuntimeSceneManager::AddLoadingScene(SceneInfo* scene) { m_LoadingScenes.push_back(scene); }

void RuntimeSceneManager::FinishLastLoadingScene()
{
    if (m_LoadingScenes.empty())
        return;
    m_LoadingScenes.back()->loaded = true;
    m_LoadingScenes.pop_back();
}

void RuntimeSceneManager::AddDontDestroyOnLoad(Object& object) { m_DontDestroyOnLoad.push_back(object.GetInstanceID()); }

void RuntimeSceneManager::CollectDontDestroyOnLoad(std::set<int>& instanceIDs)
{
    instanceIDs.clear();
    for (size_t i = 0; i < m_DontDestroyOnLoad.size();)
    {
        int instanceID = m_DontDestroyOnLoad[i];
        if (FindObjectInRegistry(instanceID) != nullptr)
        {
            instanceIDs.insert(instanceID);
            ++i;
            continue;
        }
        m_DontDestroyOnLoad[i] = m_DontDestroyOnLoad.back();
        m_DontDestroyOnLoad.pop_back();
    }
}

bool RuntimeSceneManager::UnloadScene(SceneInfo& scene, bool destroyRoots)
{
    if (!scene.loaded)
        return true;
    if (destroyRoots)
    {
        for (int instanceID : scene.roots)
        {
            Object* root = FindObjectInRegistry(instanceID);
            if (root != nullptr)
                DestroyObjectChecked(root, false);
        }
        scene.roots.clear();
    }
    GetGlobalCallbacks()[kCallbackSceneHandle].Invoke(scene.handle);
    return true;
}

void RuntimeSceneManager::RemoveLoadedScenes(std::vector<SceneInfo*>& scenes)
{
    std::vector<SceneInfo*> kept;
    for (SceneInfo* scene : scenes)
    {
        if (!scene->loaded)
        {
            kept.push_back(scene);
            continue;
        }
        UnloadScene(*scene, false);
        m_Scenes.erase(std::remove(m_Scenes.begin(), m_Scenes.end(), scene), m_Scenes.end());
        m_LoadingScenes.erase(std::remove(m_LoadingScenes.begin(), m_LoadingScenes.end(), scene), m_LoadingScenes.end());
        delete scene;
    }
    scenes.swap(kept);
}
