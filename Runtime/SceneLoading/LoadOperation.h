#pragma once
// Loading from data files in two halves: the preload manager's loading thread reads the objects, the
// main thread then finishes them (registration and post-load step) within the per-frame budget.
// LoadOperation does this for a list of objects; LoadSceneOperation for a whole scene.

#include <string>
#include <vector>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Threads/ObjectIDQueue.h"

class Object;
struct SceneInfo;

class LoadOperation : public PreloadManagerOperation
{
public:
    explicit LoadOperation(const int* instanceIDs = nullptr, int count = 0);
    ~LoadOperation() override;

    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;

    // Done at once, for a request that has nothing to load.
    void CompleteImmediately();

    dynamic_array<int>& GetLoadList() { return m_LoadList; }
    ObjectIDQueue& GetIntegrationQueue() { return m_IntegrationQueue; }

protected:
    dynamic_array<int> m_LoadList;
    ObjectIDQueue m_IntegrationQueue;
};

// Classes whose objects are integrated while the rest of their load goes on (animation clips,
// textures, meshes), and those plus materials and sprites, which a scene load does not finish with
// the scene's own objects.
bool IsQueuedIntegrationClass(int classID);
bool IsSeparatelyIntegratedClass(int classID);
// The loading thread's per-object callback: queues the object's ID when its class is a
// queued-integration class. The user data is the ObjectIDQueue.
void QueueObjectForIntegration(Object* object, void* queue);
// Main thread: integrates queued objects while the whole milliseconds elapsed stay below the budget;
// stops early when the persistent manager's integration lock is busy. True when the queue is empty.
bool IntegrateQueuedObjects(ObjectIDQueue& queue, int budgetMs);

class LoadSceneOperation : public LoadOperation
{
public:
    LoadSceneOperation(SceneInfo& scene, const std::string& scenePath, int loadMode, bool mustCompleteNextFrame);
    ~LoadSceneOperation() override;

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    int GetLoadMode() const { return m_LoadMode; }
    const dynamic_array<int>& GetPreloadList() const { return m_PreloadList; }
    // Why the scene could not be loaded completely (its file's load error, or objects whose data is
    // damaged); empty when it loaded. Set on the loading thread, read after integration.
    const std::string& GetFailure() const { return m_Failure; }

private:
    void FinishLoadedObjects();

    SceneInfo* m_Scene;
    std::string m_ScenePath;
    dynamic_array<int> m_PreloadList;
    LoadedObjectQueue m_LoadedObjects;
    int m_LoadMode;
    bool m_AllowSceneActivation = true;
    bool m_IntegrationDelayed = false;
    bool m_MustCompleteNextFrame;
    std::string m_Failure;
};

// Hide flag 4: kept out of scene teardown and of the shutdown's first destruction pass.
constexpr int kHideFlagDontSave = 4;
// The instance IDs of every game object that is neither persistent nor carries hide flag 4.
void CollectSceneGameObjectIDs(std::vector<int>& instanceIDs);
// Main thread: drops the loaded scene records, destroys the scene's game objects (roots first) and
// the level managers, and prints "UnloadTime".
void DestroyCurrentScene();
// Main thread, after a single-mode load: once-only messages reset, a managed collection, the
// after-load delayed calls, the quality level applied again.
void CleanupAfterSceneLoad();

// Installs the scene-load operation with the runtime scene manager and the class implementations of
// this module. Called once at start-up, before the engine registers its classes.
void RegisterSceneLoading();
