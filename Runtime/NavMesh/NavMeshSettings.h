#pragma once
// The scene's navigation manager (slot 24): which navigation data the scene uses, loaded into the
// navigation manager keyed by the scene that brought it. NavMeshObsolete is the empty asset of the
// older navigation format, recognised only to ask for a rebake.

#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/PPtr.h"

#include <map>
#include <vector>

class LoadedObjectQueue;

class NavMeshObsolete : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(NavMeshObsolete, NamedObject, ClassID_NavMeshObsolete)
    ~NavMeshObsolete() override;
};

class NavMeshSettings : public LevelGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(NavMeshSettings, LevelGameManager, ClassID_NavMeshSettings)
    ~NavMeshSettings() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    // True when the data reference names an existing object.
    bool HasContent() const;

    void LoadSceneData(int sceneHandle, PPtr<NavMeshData> data);
    void MergeSceneSettings(int sceneHandle, NavMeshSettings& other);
    void UnloadSceneData(int sceneHandle);
    void UnloadAll();
    static void OnSceneUnloaded(int sceneHandle);

    PPtr<NavMeshData> GetNavMeshData() const { return m_NavMeshData; }
    void SetNavMeshData(PPtr<NavMeshData> data) { m_NavMeshData = data; }
    const std::map<int, int>& GetLoadedScenes() const { return m_LoadedScenes; }
    // How many NavMeshSettings objects exist in the process.
    static int GetInstanceCount();

private:
    PPtr<NavMeshData> m_NavMeshData;
    std::map<int, int> m_LoadedScenes; // scene handle → surface id
};

// The object in manager slot 24, or null.
NavMeshSettings* GetNavMeshSettings();
// The scene-loaded hook: for load modes 1 and 5 the first NavMeshSettings among the scene's loaded
// objects is merged into the one of slot 24 and destroyed.
void NavMeshSceneLoadedHook(int sceneHandle, LoadedObjectQueue* loadedObjects, int loadMode);

// Class registrations of the navigation module, and the module itself (start-up creates the
// navigation manager and installs the scene hooks; shutdown removes them).
void RegisterNavMeshClasses();
void RegisterNavMeshModule();
void NavMeshModuleStartup();
void NavMeshModuleShutdown();
