#include "Runtime/SceneLoading/LoadOperation.h"

#include <chrono>
#include <set>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputServices.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/TransformHierarchyAccess.h"
#include "Runtime/SceneLoading/UnloadUnusedAssets.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeSceneManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/SceneLoading/EngineTeardown.h"
#include "Runtime/SceneLoading/PreloadData.h"
#include "Runtime/SceneLoading/ResourceManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr float kLoadingThreadProgress = 0.9f;
constexpr int kTransformRootPriority = 7;

bool DerivesFromAny(int classID, std::initializer_list<int> bases)
{
    for (int base : bases)
        if (IsDerivedFromClassID(classID, base))
            return true;
    return false;
}
} // namespace

bool IsQueuedIntegrationClass(int classID)
{
    return DerivesFromAny(classID, {ClassID_AnimationClip, ClassID_Texture, ClassID_Mesh});
}

bool IsSeparatelyIntegratedClass(int classID)
{
    return DerivesFromAny(classID, {ClassID_AnimationClip, ClassID_Texture, ClassID_Mesh, ClassID_Material, ClassID_Sprite});
}

void QueueObjectForIntegration(Object* object, void* queue)
{
    if (object != nullptr && IsQueuedIntegrationClass(object->GetClassID()))
        static_cast<ObjectIDQueue*>(queue)->Push(object->GetInstanceID());
}

bool IntegrateQueuedObjects(ObjectIDQueue& queue, int budgetMs)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return queue.IsEmpty();
    const auto start = std::chrono::steady_clock::now();
    int32_t instanceID = 0;
    while (queue.Peek(instanceID))
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= budgetMs)
            break;
        // Integration never waits for the loading thread: a busy lock ends this step.
        if (!manager->TryLockIntegration())
            return false;
        manager->IntegrateObjectAndUnlock(instanceID);
        queue.Advance();
    }
    return queue.IsEmpty();
}

// ---- LoadOperation -----------------------------------------------------------------------------------

LoadOperation::LoadOperation(const int* instanceIDs, int count) : m_LoadList(kMemSerialization), m_IntegrationQueue(kMemSerialization)
{
    for (int i = 0; i < count; ++i)
        m_LoadList.push_back(instanceIDs[i]);
}

LoadOperation::~LoadOperation() {}

void LoadOperation::CompleteImmediately()
{
    m_Progress = 1.0f;
    SetState(kPerformed);
    SetState(kDone);
}

void LoadOperation::Perform()
{
    if (SubstanceSystem* substances = GetSubstanceSystem())
        substances->NotifyThreadedLoadStarted();
    LoadProgress progress;
    progress.value = &m_Progress;
    progress.scale = kLoadingThreadProgress;
    progress.total = int(m_LoadList.size());
    progress.callbacks.push_back({&QueueObjectForIntegration, &m_IntegrationQueue});
    PersistentManager& manager = GetPersistentManager();
    manager.LoadObjects(m_LoadList.data(), int(m_LoadList.size()), &progress);
    // Objects the callback queued already come again; their second integration finds nothing to do.
    manager.CopyPendingInstanceIDs(m_IntegrationQueue);
    m_LoadList.clear();
    m_LoadList.shrink_to_fit();
    m_Progress = 1.0f;
}

bool LoadOperation::IntegrateTimeSliced(int budgetMs)
{
    if (!IntegrateQueuedObjects(m_IntegrationQueue, budgetMs))
        return false;
    // Procedural materials among the loaded objects finish generating before the load counts as done.
    if (SubstanceSystem* substances = GetSubstanceSystem())
        return !substances->IsBusy();
    return true;
}

// Texture data left pending by loading threads is uploaded here; the operation owns no other blocks.
void LoadOperation::IntegrateMainThread() { Texture2D::UploadPendingTextures(); }

// ---- LoadSceneOperation ------------------------------------------------------------------------------

LoadSceneOperation::LoadSceneOperation(SceneInfo& scene, const std::string& scenePath, int loadMode, bool mustCompleteNextFrame)
    : m_Scene(&scene),
      m_ScenePath(scenePath),
      m_PreloadList(kMemSerialization),
      m_LoadMode(loadMode),
      m_MustCompleteNextFrame(mustCompleteNextFrame)
{
}

LoadSceneOperation::~LoadSceneOperation() {}

void LoadSceneOperation::Perform()
{
    if (SubstanceSystem* substances = GetSubstanceSystem())
        substances->NotifyThreadedLoadStarted();
    PersistentManager& manager = GetPersistentManager();
    const std::string& assetPath = m_Scene->assetPath;

    // The shared-assets file's first object lists what the scene needs besides its own file. It is
    // read here without being integrated: integration belongs to the main thread.
    if (!assetPath.empty())
    {
        int preloadID = manager.GetInstanceIDForFileObject(assetPath, 1);
        Object* object;
        {
            ObjectRegistryLock registry;
            object = FindObjectInRegistry(preloadID);
        }
        if (object == nullptr)
        {
            manager.LoadObjects(&preloadID, 1);
            object = manager.FindProducedObject(preloadID);
        }
        // Without asset bundles the dependencies add nothing to the list.
        if (PreloadData* preload = dynamic_object_cast<PreloadData>(object))
            for (const PPtr<Object>& asset : preload->m_Assets)
                m_PreloadList.push_back(asset.GetInstanceID());
    }

    // The manager lock is held while the scene file is listed and while its objects are read; the
    // other loads take it themselves.
    manager.Lock();
    // The scene file is opened (when it is not open yet) before its load error is asked for.
    manager.GetStream(manager.InsertPathName(m_ScenePath, true));
    std::string error = manager.GetLoadErrorMessage(m_ScenePath);
    if (!error.empty())
    {
        ErrorString(error);
        m_Failure = error;
    }

    std::vector<int64_t> localIDs;
    std::vector<int> classIDs;
    manager.GetLoadableObjectsAtPath(m_ScenePath, localIDs, classIDs);
    std::vector<int64_t> kept;
    std::vector<size_t> finishedWithScene;
    for (size_t i = 0; i < localIDs.size(); ++i)
    {
        const int classID = classIDs[i];
        if (IsDerivedFromClassID(classID, ClassID_GlobalGameManager))
            continue;
        if (IsAdditiveSceneLoad(m_LoadMode) && IsDerivedFromClassID(classID, ClassID_LevelGameManager) &&
            classID != ClassID_LightmapSettings && classID != ClassID_NavMeshSettings)
            continue;
        if (!IsSeparatelyIntegratedClass(classID))
            finishedWithScene.push_back(kept.size());
        kept.push_back(localIDs[i]);
    }
    manager.Unlock();

    LoadProgress progress;
    progress.value = &m_Progress;
    progress.scale = kLoadingThreadProgress;
    progress.total = int(kept.size() + m_PreloadList.size());
    progress.callbacks.push_back({&QueueObjectForIntegration, &m_IntegrationQueue});

    manager.LoadObjects(m_PreloadList.data(), int(m_PreloadList.size()), &progress);
    if (!assetPath.empty())
    {
        std::vector<int> assetIDs;
        manager.LoadFileCompletely(assetPath, nullptr, assetIDs, kLoadFileDefault, &progress);
    }
    manager.CopyPendingInstanceIDs(m_IntegrationQueue);

    // Scene objects take a fresh block of instance IDs (start + 2 x local ID) and are not persistent.
    manager.Lock();
    const int damagedBefore = manager.GetDamagedReadCount();
    std::vector<int> sceneIDs;
    manager.LoadFileCompletely(m_ScenePath, &kept, sceneIDs, kLoadFileIntoFreshIDRange, &progress);
    const int damaged = manager.GetDamagedReadCount() - damagedBefore;

    std::vector<int> finishIDs;
    int missing = 0;
    for (size_t position : finishedWithScene)
    {
        if (position >= sceneIDs.size() || manager.FindReadObject(sceneIDs[position]) == nullptr)
        {
            ++missing;
            continue;
        }
        finishIDs.push_back(sceneIDs[position]);
    }
    manager.MoveToLoadedObjectQueue(finishIDs, m_LoadedObjects);
    manager.CopyPendingInstanceIDs(m_IntegrationQueue);
    if (m_Failure.empty() && (damaged > 0 || missing > 0))
        m_Failure = FormatString("%d objects of '%s' could not be read", damaged + missing, m_ScenePath.c_str());

    for (const std::string* path : {static_cast<const std::string*>(&m_ScenePath), &assetPath})
        if (!path->empty() && !manager.IsFileKept(*path))
            manager.UnloadStream(*path);
    manager.Unlock();
    m_Progress = kLoadingThreadProgress;
}

bool LoadSceneOperation::IntegrateTimeSliced(int budgetMs)
{
    if (!LoadOperation::IntegrateTimeSliced(budgetMs))
        return false;
    if (m_IntegrationDelayed || GetState() != kPerformed)
        return true;
    // One more step before the scene is finished: its progress stays visible for at least a frame.
    m_IntegrationDelayed = true;
    return false;
}

void LoadSceneOperation::FinishLoadedObjects()
{
    m_LoadedObjects.RegisterAll();
    // The game managers of the first priority group are finished first and fill the manager slots.
    ReassignManagerSlots(m_LoadedObjects);
    GetGlobalCallbacks()[kCallbackSceneIntegrated].Invoke(m_Scene->handle, &m_LoadedObjects, m_LoadMode);
    m_LoadedObjects.PostLoadSorted(kPostLoadLoadedFromFile, false);
    GetGlobalCallbacks()[kCallbackSceneIntegrated2].Invoke(m_Scene->handle, &m_LoadedObjects, m_LoadMode);
}

void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.AddLoadingScene(m_Scene);
    LoadOperation::IntegrateMainThread();
    if (IsAdditiveSceneLoad(m_LoadMode))
    {
        m_LoadedObjects.RegisterAll();
        GetGlobalCallbacks()[kCallbackSceneIntegrated].Invoke(m_Scene->handle, &m_LoadedObjects, m_LoadMode);
        m_LoadedObjects.PostLoadSorted(kPostLoadLoadedFromFile, false);
        GetGlobalCallbacks()[kCallbackSceneIntegrated2].Invoke(m_Scene->handle, &m_LoadedObjects, m_LoadMode);
    }
    else if (m_LoadMode == kSceneLoadModeSingle)
    {
        GetKeyboardService().HideIfShown();
        // What is kept across loads, with everything it references, carries hide flag 4 while the
        // open scene is torn down; objects that had the flag before keep it.
        std::set<int> keep;
        {
            std::set<int> marked;
            scenes.CollectDontDestroyOnLoad(marked);
            for (int id : marked)
                if (Object* object = FindObjectInRegistry(id))
                    CollectReferencedObjects(*object, keep);
        }
        std::vector<int> flagged;
        for (int id : keep)
        {
            Object* object = FindObjectInRegistry(id);
            if (object == nullptr || (object->GetHideFlags() & kHideFlagDontSave) != 0)
                continue;
            object->Object::SetHideFlags(object->GetHideFlags() | kHideFlagDontSave);
            flagged.push_back(id);
        }
        DestroyCurrentScene();
        for (int id : flagged)
            if (Object* object = FindObjectInRegistry(id))
                object->Object::SetHideFlags(object->GetHideFlags() & ~kHideFlagDontSave);

        scenes.SetLoadedLevel(m_Scene->buildIndex);
        FinishLoadedObjects();
        CleanupAfterSceneLoad();
        SendMessageToAllActiveGameObjects(kOnLevelWasLoaded, MessageData::Int(m_Scene->buildIndex));
        GetGlobalCallbacks()[kCallbackSceneLoaded].Invoke();
        if (TimeManager* time = GetTimeManagerPtr())
            time->DidLoadScene();
    }
    else
    {
        // The first scene (mode 2) replaces the level managers; mode 3 has no step of its own.
        if (m_LoadMode == kSceneLoadModeFirstScene)
            DestroyLevelManagers();
        FinishLoadedObjects();
        if (m_LoadMode == kSceneLoadModeFirstScene)
        {
            if (DelayedCallManager* delayed = dynamic_object_cast<DelayedCallManager>(GetManagerPtrFromSlot(kDelayedCallManager)))
                delayed->Update(kDelayedCallAfterLoading);
            if (QualitySettings* quality = GetQualitySettingsPtr())
                quality->ApplySettings(quality->GetQualityLevel(), true);
            UpdateDirtyRenderers();
        }
    }

    // Roots: transforms without a parent (rect transforms have a group of their own).
    for (const LoadedObjectQueue::Entry& entry : m_LoadedObjects.GetPriority(kTransformRootPriority))
        m_Scene->roots.push_back(entry.instanceID);
    m_Scene->loadFailure = m_Failure;
    scenes.FinishLastLoadingScene();
    if (m_LoadMode != kSceneLoadModeSingle)
        if (TimeManager* time = GetTimeManagerPtr())
            time->DidLoadScene();

    m_PreloadList.clear();
    m_LoadedObjects.ClearAll();
    m_Progress = 1.0f;
}

// ---- Scene teardown ----------------------------------------------------------------------------------

void CollectSceneGameObjectIDs(std::vector<int>& instanceIDs)
{
    std::vector<Object*> objects;
    FindObjectsOfType(ClassID_GameObject, objects, false);
    for (Object* object : objects)
        if ((object->GetHideFlags() & kHideFlagDontSave) == 0 && !object->IsPersistent())
            instanceIDs.push_back(object->GetInstanceID());
}

void DestroyCurrentScene()
{
    const auto start = std::chrono::steady_clock::now();
    RuntimeSceneManager& scenes = GetSceneManager();
    std::vector<SceneInfo*> records;
    for (size_t i = 0; i < scenes.GetSceneCount(); ++i)
        records.push_back(scenes.GetSceneAt(i));
    scenes.RemoveLoadedScenes(records);

    std::vector<int> ids;
    CollectSceneGameObjectIDs(ids);
    // Roots first, which takes their children along; then whatever is left.
    TransformHierarchyAccess* hierarchy = GetTransformHierarchyAccess();
    for (int id : ids)
    {
        Zorvo::GameObject* go = dynamic_object_cast<Zorvo::GameObject>(FindObjectInRegistry(id));
        if (go == nullptr)
            continue;
        Zorvo::Component* transform = go->GetTransform();
        if (transform != nullptr && hierarchy != nullptr && hierarchy->GetParent(*transform) != nullptr)
            continue;
        DestroyObjectChecked(go, false);
    }
    for (int id : ids)
        if (Object* object = FindObjectInRegistry(id))
            DestroyObjectChecked(object, false);

    DestroyLevelManagers();
    GetGlobalCallbacks()[kCallbackAfterSceneTeardown].Invoke();
    const double seconds = double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) * 1e-9;
    ConsolePrintf("UnloadTime: %f ms\n", float(seconds) * 1000.0f);
}

void CleanupAfterSceneLoad()
{
    GetGlobalCallbacks()[kCallbackAfterSceneLoadCleanup].Invoke();
    // Temporary render textures the old scene left unused go now; the device forgets its cached
    // state, and once-only messages may appear again for the new scene.
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Update(1);
    if (GfxDevice* device = GetGfxDevicePtr())
        device->InvalidateState();
    ClearLogMessagesOnce();
    ScriptingCollectGarbage();
    UpdateDirtyRenderers();
    if (DelayedCallManager* delayed = dynamic_object_cast<DelayedCallManager>(GetManagerPtrFromSlot(kDelayedCallManager)))
        delayed->Update(kDelayedCallAfterLoading);
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(quality->GetQualityLevel(), true);
}

// ---- Start-up ----------------------------------------------------------------------------------------

namespace
{
PreloadManagerOperation* CreateLoadSceneOperation(SceneInfo& scene, const std::string& path, int operationLoadMode, bool mustCompleteNextFrame)
{
    return new LoadSceneOperation(scene, path, operationLoadMode, mustCompleteNextFrame);
}

// Queued after a scene load that replaces the open scenes; the scene manager queues it.
PreloadManagerOperation* CreateUnloadAfterSceneLoad() { return new UnloadUnusedAssetsOperation(true); }
} // namespace

void RegisterSceneLoading()
{
    RegisterPreloadDataClass();
    RegisterResourceManagerClass();
    SetSceneOperationFactories(&CreateLoadSceneOperation, &CreateUnloadAfterSceneLoad);
    // The batch deletion thread starts with the first batch (DeleteObjectsInBatches): registration
    // runs before the memory manager's allocators are made, which the thread uses from its start.
    // Shutdown destroys every object through this module, and ends the batch deletion thread.
    GetGlobalCallbacks()[kCallbackEngineObjectCleanup].Unregister(&CleanupEngineObjects);
    GetGlobalCallbacks()[kCallbackEngineObjectCleanup].Register(&CleanupEngineObjects);
}
