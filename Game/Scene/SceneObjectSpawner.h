#pragma once
// The ground of the world map: a grid of at most 18 x 18 square areas of 45 units. The spawner builds
// the ground object of each area near the player from the scene environment's prefab sets, out of
// pooled pieces (meshes, collider boxes, effect spots), and gives them back as the player walks
// away; the area triggers on the built areas tell it where the player is. Only the 3 x 3 block
// around the player is kept built.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/SceneEnvironment.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Enumerator.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
class ColliderPiece;
class SceneEffectSpot;

// A pooled mesh piece: the root of an area object, or one of its parts. A root also holds the pieces
// placed under it; all of it is cleared when the piece goes back to its pool.
class SceneMeshPiece final : public GameBehaviour, public IPoolable
{
    ZORVO_CLASS(SceneMeshPiece, GameBehaviour)

public:
    static constexpr const char* kTemplateName = "SceneMeshPiece";

    System::Ref<ZorvoEngine::MeshFilter> filter;
    System::Ref<ZorvoEngine::MeshRenderer> meshRenderer;
    System::Ref<SceneMeshPiece> extraPiece;
    std::vector<System::Ref<SceneMeshPiece>> parts;
    std::vector<System::Ref<ColliderPiece>> colliders;
    std::vector<System::Ref<SceneEffectSpot>> spots;

    // The inactive template of the pool (mesh filter and renderer; kept through scene loads).
    static System::Ref<ZorvoEngine::GameObject> CreateTemplate();
    void SetMesh(const System::Ref<ZorvoEngine::Mesh>& mesh);
    System::Ref<ZorvoEngine::Mesh> GetMesh();
    void SetMaterial(const System::Ref<ZorvoEngine::Material>& material);
    System::Ref<ZorvoEngine::Material> GetMaterial();
    void SetCastShadows(bool cast);
    void OnSpawn() override {}
    // No mesh, no material, no extra piece, empty lists.
    void OnDespawn() override;
};

// A pooled spot that plays one looping effect, chosen by name, under itself.
class SceneEffectSpot final : public GameBehaviour, public IPoolable
{
    ZORVO_CLASS(SceneEffectSpot, GameBehaviour)

public:
    static constexpr const char* kObjectName = "SceneEffectSpot";
    // Removed from an effect name before its number is read.
    static constexpr const char16_t* kNamePrefix = u"effect_";
    static constexpr int32_t kEffectKind = 1;

    // The playing effect (the effect manager's record), null before the first play.
    System::Ref<EffectData> effect;

    // A new inactive spot object, kept through scene loads.
    static System::Ref<ZorvoEngine::GameObject> Create();
    // The number of an effect name: the prefix removed, the rest read as a 16-bit number (white
    // space and a sign allowed); false when it does not read.
    static bool ParseEffectId(const System::Ref<System::String>& name, uint16_t& id);
    void Play(const System::Ref<System::String>& name, float px, float py, float pz, float rx, float ry, float rz, float scale);
    // Stops the effect (it keeps the reference) and resets the local transform.
    void Release();
    void NoOp() {}
    void OnSpawn() override {}
    void OnDespawn() override { Release(); }
};

// The trigger box of one built area: tells the spawner when the player walks in or out.
class AreaTrigger final : public GameBehaviour
{
    ZORVO_CLASS(AreaTrigger, GameBehaviour)

public:
    static constexpr float kSize = 45.0f;
    static constexpr const char16_t* kPlayerTag = u"Player";
    static constexpr const char16_t* kEnterLog = u"Area entered: {0}";
    static constexpr const char16_t* kExitLog = u"Area left: {0}";

    uint16_t areaId = 0;

    void SetAreaId(uint16_t value) { areaId = value; }
    uint16_t GetAreaId() const { return areaId; }
    void Awake();
    void OnTriggerEnter(const System::Ref<ZorvoEngine::Collider>& other);
    void OnTriggerExit(const System::Ref<ZorvoEngine::Collider>& other);
};

class SceneObjectSpawner final : public Singleton<SceneObjectSpawner>
{
    ZORVO_CLASS(SceneObjectSpawner, Singleton<SceneObjectSpawner>)

public:
    static constexpr float kAreaSize = 45.0f;
    static constexpr int32_t kGridSize = 18;
    static constexpr int32_t kPiecesKept = 30;
    static constexpr int32_t kCollidersKept = 100;
    static constexpr int32_t kSpotsKept = 10;
    static constexpr int32_t kSpecialCount = 3;
    static constexpr const char* kRootName = "SceneObjects";
    static constexpr const char* kPieceHolderName = "MeshPieces";
    static constexpr const char* kColliderHolderName = "ColliderPieces";
    static constexpr const char* kSpotHolderName = "EffectSpots";
    static constexpr const char* kDecorationHolderName = "Decorations";
    static constexpr const char16_t* kSpecialNamePattern = u"Special_{0}";

    using AreaTable = System::Dictionary<uint16_t, System::Ref<SceneMeshPiece>>;

    System::Ref<AreaTable> areas;
    std::array<System::Ref<SceneMeshPiece>, kSpecialCount> specialObjects;
    System::Ref<ZorvoEngine::GameObject> root;
    System::Ref<ZorvoEngine::GameObject> pieceTemplate, pieceHolder;
    System::Ref<ZorvoEngine::GameObject> colliderTemplate, colliderHolder;
    System::Ref<ZorvoEngine::GameObject> spotTemplate, spotHolder;
    std::unique_ptr<PrefabPool<SceneMeshPiece>> piecePool;
    std::unique_ptr<PrefabPool<ColliderPiece>> colliderPool;
    std::unique_ptr<PrefabPool<SceneEffectSpot>> spotPool;
    std::vector<System::Ref<ZorvoEngine::GameObject>> decorations;
    System::Ref<ZorvoEngine::GameObject> decorationHolder;
    uint16_t currentArea = 0;
    uint16_t previousArea = 0;
    bool mapLoaded = false;
    // The home scene's environment of the current map.
    System::Ref<SceneEnvironment> mainEnvironment;

    // Area ids are row * 100 + column; rows run along x, columns along z.
    static uint16_t AreaOfPosition(float x, float z);
    static ZorvoEngine::Vector3 AreaCentre(int32_t row, int32_t column);

    // Holders, templates and pools, once.
    void Init() override;
    void OnRelease() override;
    const System::Ref<SceneEnvironment>& GetMainEnvironment() const { return mainEnvironment; }

    System::Ref<System::IEnumerator> CreateMapLoadRoutine(const System::Ref<SceneEnvironment>& environment, const MapRow& row);
    System::Ref<System::IEnumerator> CreateSceneSwitchRoutine(const System::Ref<SceneEnvironment>& environment, const MapRow& row,
                                                              bool takeScene);
    // Scene mode 1 builds area (1, 1) alone at the origin; else the area at (x, z) and its block.
    void SpawnAround(const System::Ref<SceneEnvironment>& environment, float x, float z);
    void SpawnAt(const System::Ref<SceneEnvironment>& environment, int32_t row, int32_t column, bool single);
    void SpawnArea(const System::Ref<SceneEnvironment>& environment, int32_t row, int32_t column, bool single);
    // The 3 x 3 block around the area, inside the grid.
    void LoadAreasAround(const System::Ref<SceneEnvironment>& environment, uint16_t area);
    // Frees every built area outside the 3 x 3 block around the area.
    void RefreshAreasAround(uint16_t area);
    // Null when the set of the key is not loaded or holds an asset of the wrong kind (logged).
    System::Ref<SceneMeshPiece> BuildAreaObject(const System::Ref<SceneEnvironment>& environment,
                                                const System::Ref<System::String>& name, uint8_t key);
    void Despawn(const System::Ref<SceneMeshPiece>& object);
    void RebuildSpecialObjects(const System::Ref<SceneEnvironment>& environment, bool rebuild);
    // For every decoration row of the map (the home-object table): the object its display row names
    // (a prefab model) is loaded and placed by OnDecorationLoaded; a row naming none is logged.
    void BuildDecorations();
    // A clone of the prefab under the decoration holder, placed by the row's three points in
    // thousandths (position, Euler angles, scale); nothing for a missing prefab.
    void OnDecorationLoaded(const System::Ref<ZorvoEngine::GameObject>& prefab, const IdPointsRow& row);
    static constexpr const char16_t* kDecorationNamePattern = u"Decoration_{0}";
    // Frees the areas and special objects, destroys the decorations; answers the unload's runner.
    CoroutineHandle Reset();
    std::vector<System::Ref<ZorvoEngine::GameObject>> GetSpecialObjects() const;
    bool IsAreaBuiltAt(float x, float z) const;
    System::Ref<SceneMeshPiece> GetAreaObject(uint16_t objectId) const;

    // The material key of a part mesh: the fourth "_" field of its name, modulo 10 (0 when absent
    // or not a number).
    static uint8_t PartMaterialKey(const System::Ref<System::String>& meshName);

private:
    System::Ref<System::IEnumerator> MapLoadRoutine(System::Ref<SceneEnvironment> environment, MapRow row);
    System::Ref<System::IEnumerator> SceneSwitchRoutine(System::Ref<SceneEnvironment> environment, MapRow row, bool takeScene);
};

namespace HomeSceneCells
{
// The home scene's cells around the 45-unit cell of a position of the current map (cell (1, 1) in
// scene mode 1), built in the spawner's main environment.
void RefreshAround(uint16_t mapId, float x, float z);
} // namespace HomeSceneCells
} // namespace Game
