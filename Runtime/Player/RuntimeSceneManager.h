#pragma once
// The loaded and loading scenes with their handles, the queueing of scene loads as operations on the
// preload manager, and the objects marked to survive scene loads.

#include <set>
#include <string>
#include <vector>

class Object;
class PreloadManagerOperation;

struct SceneInfo
{
    int handle = 0;
    std::string path;
    std::string assetPath;
    int loadMode = 0;
    int buildIndex = -1; // the scene's place in the build list; -1 when it is not from the list
    bool loaded = false;
    std::vector<int> roots; // instance IDs of the root game objects
    // Set by the load operation when the scene could not be loaded completely; empty otherwise.
    std::string loadFailure;
};

// Operation load modes (0-5) of scene loads.
constexpr int kSceneLoadModeFirstScene = 2; // the first scene: replaces the level managers
constexpr int kSceneLoadModeDefault = 0;    // the scene load mode of the first scene's record
constexpr int kSceneLoadModeSingle = 0;     // replaces the open scene (teardown, "OnLevelWasLoaded")
// Additive loads (modes 1 and 5) keep the level managers and skip the file's own.
inline bool IsAdditiveSceneLoad(int operationLoadMode) { return operationLoadMode == 1 || operationLoadMode == 5; }
// Modes 0 and 3 also queue the unloading of unused assets after the load.
inline bool SceneLoadUnloadsUnusedAssets(int operationLoadMode) { return operationLoadMode == 0 || operationLoadMode == 3; }

// The scene-load operation comes from the resource-loading layer, which installs its factory; the
// unused-asset unloading likewise. Without a factory a scene record is created but nothing is queued.
typedef PreloadManagerOperation* (*LoadSceneOperationFactory)(SceneInfo& scene, const std::string& path, int operationLoadMode,
                                                             bool mustCompleteNextFrame);
typedef PreloadManagerOperation* (*UnloadUnusedAssetsOperationFactory)();
void SetSceneOperationFactories(LoadSceneOperationFactory loadScene, UnloadUnusedAssetsOperationFactory unloadUnused);

class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    ~RuntimeSceneManager();

    void Reset(int activeHandle);
    // The queued operation (the caller owns one reference), or null without an operation factory.
    PreloadManagerOperation* LoadSceneAsync(const std::string& path, const std::string& assetPath, int sceneLoadMode,
                                            int operationLoadMode, bool mustCompleteNextFrame, SceneInfo** scene);
    SceneInfo* LoadScene(const std::string& path, const std::string& assetPath, int sceneLoadMode, int operationLoadMode);
    SceneInfo* FindSceneByHandle(int handle);
    void AddLoadingScene(SceneInfo* scene);
    void FinishLastLoadingScene();
    void AddDontDestroyOnLoad(Object& object);
    // The live objects marked to survive; IDs of objects that are gone leave the list.
    void CollectDontDestroyOnLoad(std::set<int>& instanceIDs);
    bool UnloadScene(SceneInfo& scene, bool destroyRoots);
    // Loaded records of the list are unloaded (roots kept) and deleted; the others stay, in order.
    void RemoveLoadedScenes(std::vector<SceneInfo*>& scenes);

    int GetActiveSceneHandle() const { return m_ActiveHandle; }
    // The build index of the level loaded last in single mode (-1 before any, or not from the list).
    void SetLoadedLevel(int buildIndex) { m_LoadedLevel = buildIndex; }
    int GetLoadedLevel() const { return m_LoadedLevel; }
    size_t GetSceneCount() const { return m_Scenes.size(); }
    SceneInfo* GetSceneAt(size_t index) { return m_Scenes[index]; }
    const std::vector<int>& GetDontDestroyOnLoadIDs() const { return m_DontDestroyOnLoad; }

private:
    std::vector<SceneInfo*> m_Scenes;
    int m_NextHandle;
    std::vector<SceneInfo*> m_LoadingScenes;
    std::vector<int> m_DontDestroyOnLoad;
    int m_ActiveHandle;
    int m_LoadedLevel = -1;
    int m_ResetValue;
    std::string m_ResetStrings[2];
};

RuntimeSceneManager& GetSceneManager();
