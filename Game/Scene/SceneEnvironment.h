#pragma once
// What one scene of the world map is assembled from at run time: the scene's texture sets (one data
// asset per scene and variant), the few shared materials built from them, and the scene's prefab
// sets (one mesh set per ground-area kind) that the spawner builds the areas from. The home scene
// keeps one environment for the current map and one for a switched-to scene.

#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <cstdint>
#include <string>

namespace Game
{
struct MapRow;

using TextureArray = System::Array<System::Ref<ZorvoEngine::Texture>>;

// The texture sets of one scene and variant.
#define GAME_SCENE_DATA_FIELDS(F)                                                                \
    F(System::Ref<TextureArray>, groundTextures, Public)                                         \
    F(System::Ref<TextureArray>, partTextures, Public)                                           \
    F(System::Ref<TextureArray>, sharedTextures, Public)
class SceneData final : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(SceneData, ZorvoEngine::ScriptableObject)
    ZORVO_DECLARE_FIELDS(GAME_SCENE_DATA_FIELDS)
};

// One ground area's meshes, collider boxes and effect spots; transforms are three floats per entry.
#define GAME_SCENE_PREFAB_SET_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::Mesh>, mainMesh, Public)                                          \
    F(System::Ref<ZorvoEngine::Mesh>, extraMesh, Public)                                         \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::Mesh>>>, partMeshes, Public)            \
    F(System::Ref<System::Array<System::Boolean>>, colliderFlags, Public)                       \
    F(System::Ref<System::Array<float>>, colliderPositions, Public)                              \
    F(System::Ref<System::Array<float>>, colliderRotations, Public)                              \
    F(System::Ref<System::Array<float>>, colliderScales, Public)                                 \
    F(System::Ref<System::Array<System::Ref<System::String>>>, effectNames, Public)              \
    F(System::Ref<System::Array<float>>, effectPositions, Public)                                \
    F(System::Ref<System::Array<float>>, effectRotations, Public)                                \
    F(System::Ref<System::Array<float>>, effectScales, Public)
class ScenePrefabSet final : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(ScenePrefabSet, ZorvoEngine::ScriptableObject)
    ZORVO_DECLARE_FIELDS(GAME_SCENE_PREFAB_SET_FIELDS)
};

// The ground-area records of the map (keyed by area id; byte 3 of a record is its prefab-set key).
using AreaRecordTable = System::Dictionary<uint16_t, IdBytesRow>;

class SceneEnvironment final : public System::Object
{
    ZORVO_CLASS(SceneEnvironment, System::Object)

public:
    using PrefabSetTable = System::Dictionary<uint8_t, System::Ref<ScenePrefabSet>>;
    using MaterialTable = System::Dictionary<uint8_t, System::Ref<ZorvoEngine::Material>>;

    // The set every scene has besides its areas' sets (the special objects are built from it).
    static constexpr uint8_t kSpecialSetKey = 99;
    static constexpr uint8_t kGroundMaterialKey = 0;
    static constexpr uint8_t kSharedMaterialKey = 100;
    static constexpr int32_t kPartRenderQueue = 2450;
    static constexpr float kGroundTextureScale = 5.0f;

    // Asset paths, formatted with (scene key, variant key) and (scene key, set key).
    static constexpr const char16_t* kDataPathFormat = u"Scenes/SceneData_{0}_{1}";
    static constexpr const char16_t* kSetPathFormat = u"Scenes/PrefabSet_{0}_{1}";
    // Ground texture i goes to the property of number i + 1.
    static constexpr const char16_t* kGroundTexturePattern = u"_Layer{0}";
    static constexpr const char* kMainTextureProperty = "_MainTex";
    static constexpr const char* kSharedTextureProperty2 = "_DetailTex";
    static constexpr const char* kSharedTextureProperty3 = "_MaskTex";
    // The part materials are alpha-tested cut-outs.
    static constexpr const char* kPartSrcBlend = "_SrcBlend";
    static constexpr const char* kPartDstBlend = "_DstBlend";
    static constexpr const char* kPartZWrite = "_ZWrite";
    static constexpr const char* kPartKeywordOn = "_ALPHATEST_ON";
    static constexpr const char* kPartKeywordOff1 = "_ALPHABLEND_ON";
    static constexpr const char* kPartKeywordOff2 = "_ALPHAPREMULTIPLY_ON";

    uint8_t sceneKey = 0;
    uint8_t variantKey = 0;
    System::Ref<PrefabSetTable> prefabSets;
    System::Ref<SceneData> sceneData;
    System::Ref<ZorvoEngine::Material> groundMaterial;
    System::Ref<ZorvoEngine::Material> sharedMaterial;
    System::Ref<MaterialTable> partMaterials;

    // Both dictionaries, empty.
    void Ctor();

    // The map row holds the scene key in its byte 9 and the variant key in its byte 10 (the two
    // bytes of the row's scene id).
    static uint8_t SceneKeyOf(const MapRow& row);
    static uint8_t VariantKeyOf(const MapRow& row);
    // A row that names only a scene and variant (what a battle backdrop loads).
    static MapRow RowOf(uint8_t scene, uint8_t variant);
    static std::string DataPath(uint8_t scene, uint8_t variant);
    static std::string SetPath(uint8_t scene, uint8_t set);

    bool IsScene(uint8_t scene, uint8_t variant) const { return sceneKey == scene && variantKey == variant; }
    // The scene id as one value, the scene key in the low byte.
    uint16_t GetSceneId() const { return static_cast<uint16_t>(sceneKey | (variantKey << 8)); }
    void SetSceneFromRow(const MapRow& row);
    uint8_t GetSceneKey() const { return sceneKey; }
    void SetSceneKey(uint8_t value) { sceneKey = value; }
    uint8_t GetVariantKey() const { return variantKey; }
    void SetVariantKey(uint8_t value) { variantKey = value; }
    const System::Ref<SceneData>& GetSceneData() const { return sceneData; }
    // Null when the set is not loaded.
    System::Ref<ScenePrefabSet> GetPrefabSet(uint8_t key) const;
    // 0 the ground material, 100 the shared one, any other key that part material (or null).
    System::Ref<ZorvoEngine::Material> GetMaterial(uint8_t key) const;

    // Scene key 0, no data, no materials, no prefab sets.
    void Clear();
    // Drops the data and destroys the built materials (at the end of the frame).
    void UnloadData();
    // Forgets the prefab sets; the assets go with the next unload of unused assets.
    void UnloadPrefabSets();

    // The data, the special set and, with objects, the sets of every area record, one after the
    // other. The scene id is not set here: the caller sets it once the whole load is done.
    System::Ref<System::IEnumerator> CreateLoadRoutine(const MapRow& row, bool withObjects);
    // Reloads data and materials unless the environment already holds the row's scene and variant.
    System::Ref<System::IEnumerator> CreateDataLoadRoutine(const MapRow& row);
    // Loads the prefab set of each area record not loaded yet (all sets are dropped first when the
    // scene key changes).
    System::Ref<System::IEnumerator> CreateSetsLoadRoutine(const MapRow& row, const System::Ref<AreaRecordTable>& areas);
    System::Ref<System::IEnumerator> CreateSpecialSetLoadRoutine(const MapRow& row);

    // The materials, from the scene data's textures (the base materials must be loaded).
    void BuildGroundMaterial();
    void BuildPartMaterials();
    void BuildSharedMaterial();

private:
    System::Ref<System::IEnumerator> LoadRoutine(MapRow row, bool withObjects);
    System::Ref<System::IEnumerator> DataLoadRoutine(MapRow row);
    System::Ref<System::IEnumerator> SetsLoadRoutine(MapRow row, System::Ref<AreaRecordTable> areas);
    System::Ref<System::IEnumerator> SpecialSetLoadRoutine(MapRow row);
    System::Ref<System::IEnumerator> LoadSet(uint8_t scene, uint8_t key);
};
} // namespace Game
