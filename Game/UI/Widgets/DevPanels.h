#pragma once
// Developer test panels of the test scenes that wait for the game's loading before they show their
// buttons: the effect test (plays, stops and reports one effect under an anchor object), the asset
// timing panel (loads a skinned part's four assets and builds the character, or loads and places one
// prefab, and shows how long it took) and the scene timing panel (loads the scene set-ups 1 and 2 in
// turn and shows how long each load took).
//
// The loading sequence they share waits in turn for the server folder list, the bundle manager and
// the data tables, and then marks the panel ready; a panel draws nothing before that.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Scene/EffectData.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Enumerator.h"

#include <functional>
#include <string>

namespace Game
{
class SkinnedPartAsset;

// The three routines of the loading sequence. The defaults are the game's own start-up routines; a
// test scene may put in others.
struct DevLoadingSteps
{
    std::function<System::Ref<System::IEnumerator>()> folders;
    std::function<System::Ref<System::IEnumerator>()> bundles;
    std::function<System::Ref<System::IEnumerator>()> tables;
};

class DevLoadingSequence
{
public:
    static DevLoadingSteps& Steps();
    // Puts the game's own routines back.
    static void RestoreSteps();
    // Runs the three routines one after the other (each through the routine runner) and then calls
    // `ready`.
    static System::Ref<System::IEnumerator> Create(std::function<void()> ready);
    // The label text of a timed action that took `elapsed`.
    static std::string TimeText(System::TimeSpan elapsed);
};

#define GAME_EFFECT_TEST_PANEL_FIELDS(F)                                                         \
    F(int16_t, effectKind, Private)                                                              \
    F(int16_t, effectId, Private)                                                                \
    F(System::Boolean, ready, Private)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, anchor, Public)                                      \
    F(System::Ref<System::String>, label, Private)                                               \
    F(System::Ref<EffectData>, effect, Private)

class EffectTestPanel final : public GameBehaviour
{
    ZORVO_CLASS(EffectTestPanel, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_EFFECT_TEST_PANEL_FIELDS)

public:
    void Ctor();
    // Starts the loading sequence.
    void Start();
    // After the loading: the label and the play, stop and log buttons.
    void OnGUI();

    // The buttons' actions. Play needs the anchor (a missing one raises the null-reference error).
    void Play();
    void Stop();
    void LogEffect();
    // Writes the panel's fixed line to the log.
    void Ping();

    bool Ready() const { return ready; }
    const System::Ref<EffectData>& Effect() const { return effect; }
};

#define GAME_ASSET_TIMING_PANEL_FIELDS(F)                                                        \
    F(int32_t, partId, Public)                                                                   \
    F(int32_t, controllerId, Public)                                                             \
    F(System::Boolean, ready, Private)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, spawned, Private)                                    \
    F(System::Ref<System::String>, label, Private)                                               \
    F(System::Ref<SkinnedPartAsset>, skin, Private)                                              \
    F(System::Ref<ZorvoEngine::Texture>, texture, Private)                                       \
    F(System::Ref<ZorvoEngine::RuntimeAnimatorController>, controller, Private)                   \
    F(System::Ref<ZorvoEngine::Material>, material, Private)                                     \
    F(int32_t, pending, Private)

class AssetTimingPanel final : public GameBehaviour
{
    ZORVO_CLASS(AssetTimingPanel, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_ASSET_TIMING_PANEL_FIELDS)

public:
    // The four assets of a skinned part: its skin and texture by the part id, its animator
    // controller by the controller id, and the shared material.
    struct PartNames
    {
        std::string skin, texture, controller, material;
    };
    static PartNames PartAssetNames(int32_t partId, int32_t controllerId);
    // The prefab the single load places, by the part id.
    static std::string PrefabName(int32_t partId);

    void Ctor();
    void Start();
    // After the loading: the label and the load-four, load-one and clear buttons.
    void OnGUI();

    // Timed: loads the four assets, waits for all four answers and builds the character.
    void StartLoadFour();
    // Timed: loads the prefab and places a copy of it when it arrived.
    void StartLoadOne();
    // Destroys the placed copy and unloads what no longer is in use.
    void Clear();

    bool Ready() const { return ready; }
    System::Ref<System::String> Label() const { return label; }
    const System::Ref<ZorvoEngine::GameObject>& Spawned() const { return spawned; }
    int32_t Pending() const { return pending; }

private:
    System::Ref<System::IEnumerator> TimedLoadFour();
    System::Ref<System::IEnumerator> TimedLoadOne();
    void ShowTime(System::DateTime start);
};

using DevMeshTable = System::Dictionary<System::Ref<System::String>, System::Ref<ZorvoEngine::Mesh>>;
using DevMaterialTable = System::Dictionary<System::Ref<System::String>, System::Ref<ZorvoEngine::Material>>;
using DevTextureTable = System::Dictionary<System::Ref<System::String>, System::Ref<ZorvoEngine::Texture>>;

#define GAME_SCENE_TIMING_PANEL_FIELDS(F)                                                        \
    F(System::Ref<DevMeshTable>, meshes, Private)                                                \
    F(System::Ref<DevMaterialTable>, materials, Private)                                         \
    F(System::Ref<DevTextureTable>, textures, Private)                                           \
    F(int16_t, sceneCounter, Private)                                                            \
    F(System::Ref<System::String>, label, Private)                                               \
    F(int32_t, pendingMeshes, Private)                                                           \
    F(int32_t, pendingMaterials, Private)                                                        \
    F(int32_t, pendingTextures, Private)                                                         \
    F(System::Boolean, ready, Private)

class SceneTimingPanel final : public GameBehaviour
{
    ZORVO_CLASS(SceneTimingPanel, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_SCENE_TIMING_PANEL_FIELDS)

public:
    // The further values every set-up load is asked with.
    static constexpr int32_t kLoadBudget = 10;
    static constexpr int32_t kLoadSpot = -1;
    static constexpr int32_t kLoadFlag = 0;
    static constexpr int32_t kLoadSteps = 10;

    void Ctor();
    void Start();
    // After the loading: the label and two buttons that each start a timed set-up load.
    void OnGUI();

    // The set-up number the next load uses (1, 2, 1, 2, ...); the counter moves on.
    int16_t TakeSceneNumber();
    // Starts the timed load of the next set-up.
    void StartSceneLoad();

    // The part of an instance's name before this marker names its mesh.
    static constexpr const char* kCloneMarker = "(Clone)";
    // The bundle the batch loads keep loaded while they run.
    static constexpr const char* kBatchBundle = "scenetiming";
    // Loads one asset by its fixed path and logs its name.
    static void LoadAndLogProbe();

    // Load answers: a mesh prefab is placed to take its mesh (the copy is destroyed again); the
    // first asset of a name is kept and its pending count goes down; no asset logs an error.
    void OnMeshLoaded(const System::Ref<ZorvoEngine::Object>& asset);
    void OnMaterialLoaded(const System::Ref<ZorvoEngine::Object>& asset);
    void OnTextureLoaded(const System::Ref<ZorvoEngine::Object>& asset);
    // Batch loads of 8 mesh prefabs, 9 materials and 4 textures with the bundle kept; each ends
    // when its pending count has run out. No button starts them.
    System::Ref<System::IEnumerator> LoadMeshBatch();
    System::Ref<System::IEnumerator> LoadMaterialBatch();
    System::Ref<System::IEnumerator> LoadTextureBatch();

    // The two swap targets of the scene and the mesh and material they are given.
    static constexpr const char16_t* kSwapTargetA = u"SwapTargetA";
    static constexpr const char16_t* kSwapTargetB = u"SwapTargetB";
    static constexpr const char16_t* kSwapMesh = u"SwapMesh";
    static constexpr const char16_t* kSwapMaterial = u"SwapMaterial";
    // Gives both swap targets the kept mesh and material of the swap names (a missing target,
    // component or name raises its error).
    void SwapOnSceneObjects();
    // Makes two new objects at the origin with a mesh filter and a mesh renderer showing the kept
    // mesh and material of the swap names (a missing name raises its error).
    static constexpr const char16_t* kSwapObjectA = u"SwapObjectA";
    static constexpr const char16_t* kSwapObjectB = u"SwapObjectB";
    void SwapOnNewObjects();

    const System::Ref<DevMeshTable>& Meshes() const { return meshes; }
    const System::Ref<DevMaterialTable>& Materials() const { return materials; }
    const System::Ref<DevTextureTable>& Textures() const { return textures; }
    int32_t PendingMeshes() const { return pendingMeshes; }
    int32_t PendingMaterials() const { return pendingMaterials; }

    bool Ready() const { return ready; }
    System::Ref<System::String> Label() const { return label; }

private:
    System::Ref<System::IEnumerator> TimedSceneLoad(int16_t setup);
};
} // namespace Game
