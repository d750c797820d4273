#include "Game/Scene/SceneEnvironment.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Module15/TextSetCtrl.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"

#include <vector>

namespace Game
{
using ZorvoEngine::Texture;

GAME_DEFINE_CLASS(SceneData) { ZORVO_FIELDS(GAME_SCENE_DATA_FIELDS) }
GAME_DEFINE_CLASS(ScenePrefabSet) { ZORVO_FIELDS(GAME_SCENE_PREFAB_SET_FIELDS) }
GAME_DEFINE_CLASS(SceneEnvironment)
{
    ZORVO_CTOR()
    // What the environment holds stays loaded while it is held: the asset unload that ends every map
    // load would otherwise take the scene data and the prefab sets the areas and the backdrop are
    // built from later.
    ZORVO_REGISTER_FIELD(System::Ref<PrefabSetTable>, prefabSets, Private)
    ZORVO_REGISTER_FIELD(System::Ref<SceneData>, sceneData, Private)
    ZORVO_REGISTER_FIELD(System::Ref<ZorvoEngine::Material>, groundMaterial, Private)
    ZORVO_REGISTER_FIELD(System::Ref<ZorvoEngine::Material>, sharedMaterial, Private)
    ZORVO_REGISTER_FIELD(System::Ref<MaterialTable>, partMaterials, Private)
}

namespace
{
Ref<String> Text(const char* s) { return String::New(s); }

std::string FormatPath(const char16_t* format, uint8_t a, uint8_t b)
{
    return String::Format(std::u16string_view(format), int32_t(a), int32_t(b))->ToUtf8();
}

int32_t LengthOf(const Ref<TextureArray>& textures) { return textures.Get() == nullptr ? 0 : textures->get_Length(); }

Ref<Texture> TextureAt(const Ref<TextureArray>& textures, int32_t i)
{
    return i < LengthOf(textures) ? (*textures)[i] : Ref<Texture>();
}

Ref<ZorvoEngine::Object> AsObject(const Ref<Texture>& texture) { return Ref<ZorvoEngine::Object>(texture.Get()); }

// A copy of base material i of the material set, or null when the set has not loaded it.
Ref<Material> CopyBaseMaterial(int32_t index)
{
    Ref<Material> base = TextSetCtrl::Instance()->Get(static_cast<MaterialKind>(index));
    if (IsDead(base.Get()))
        return nullptr;
    return System::New<Material>(base);
}

void DestroyMaterial(const Ref<Material>& material)
{
    if (!IsDead(material.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(material.Get()));
}

Ref<System::IEnumerator> RunAndWait(Ref<System::IEnumerator> routine)
{
    co_yield CoroutineMgr::Start(std::move(routine)).Coroutine();
}
} // namespace

void SceneEnvironment::Ctor()
{
    prefabSets = System::New<PrefabSetTable>();
    partMaterials = System::New<MaterialTable>();
}

uint8_t SceneEnvironment::SceneKeyOf(const MapRow& row) { return static_cast<uint8_t>(row.returnSceneId & 0xFF); }
uint8_t SceneEnvironment::VariantKeyOf(const MapRow& row) { return static_cast<uint8_t>(row.returnSceneId >> 8); }

MapRow SceneEnvironment::RowOf(uint8_t scene, uint8_t variant)
{
    MapRow row = NewRecord<MapRow>();
    row.returnSceneId = static_cast<uint16_t>(scene | (variant << 8));
    return row;
}

std::string SceneEnvironment::DataPath(uint8_t scene, uint8_t variant) { return FormatPath(kDataPathFormat, scene, variant); }
std::string SceneEnvironment::SetPath(uint8_t scene, uint8_t set) { return FormatPath(kSetPathFormat, scene, set); }

void SceneEnvironment::SetSceneFromRow(const MapRow& row)
{
    sceneKey = SceneKeyOf(row);
    variantKey = VariantKeyOf(row);
}

Ref<ScenePrefabSet> SceneEnvironment::GetPrefabSet(uint8_t key) const
{
    Ref<ScenePrefabSet> set;
    prefabSets->TryGetValue(key, set);
    return set;
}

Ref<Material> SceneEnvironment::GetMaterial(uint8_t key) const
{
    if (key == kGroundMaterialKey)
        return groundMaterial;
    if (key == kSharedMaterialKey)
        return sharedMaterial;
    Ref<Material> material;
    partMaterials->TryGetValue(key, material);
    return material;
}

void SceneEnvironment::Clear()
{
    sceneKey = 0;
    UnloadData();
    UnloadPrefabSets();
}

void SceneEnvironment::UnloadData()
{
    sceneData = nullptr;
    DestroyMaterial(groundMaterial);
    groundMaterial = nullptr;
    DestroyMaterial(sharedMaterial);
    sharedMaterial = nullptr;
    for (auto entry : *partMaterials)
        DestroyMaterial(entry.Value);
    partMaterials->Clear();
}

void SceneEnvironment::UnloadPrefabSets() { prefabSets->Clear(); }

// ---- Materials ----

void SceneEnvironment::BuildGroundMaterial()
{
    const Ref<TextureArray> textures = sceneData->groundTextures;
    const int32_t count = LengthOf(textures);
    if (IsDead(groundMaterial.Get()))
    {
        // One layered material per count of ground layers (1 or 2 share the two-layer one).
        int32_t base = -1;
        if (count == 1 || count == 2)
            base = 1;
        else if (count == 3)
            base = 2;
        else if (count == 4)
            base = 3;
        if (base < 0)
        {
            // No layered material exists for such ground: the areas show without one.
            WarningString("Scene " + std::to_string(sceneKey) + "/" + std::to_string(variantKey) + " has " +
                          std::to_string(count) + " ground textures: no ground material");
            groundMaterial = nullptr;
            return;
        }
        groundMaterial = CopyBaseMaterial(base);
        if (groundMaterial.Get() == nullptr)
            return;
    }
    for (int32_t i = 0; i < count && i < 4; ++i)
    {
        const Ref<String> property = String::Format(std::u16string_view(kGroundTexturePattern), i + 1);
        groundMaterial->SetTexture(property, AsObject(TextureAt(textures, i)));
        groundMaterial->SetTextureScale(property, ZorvoEngine::Vector2{kGroundTextureScale, kGroundTextureScale});
    }
}

void SceneEnvironment::BuildPartMaterials()
{
    const Ref<TextureArray> textures = sceneData->partTextures;
    const int32_t count = LengthOf(textures);
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t key = static_cast<uint8_t>(i + 1);
        const Ref<Texture> texture = TextureAt(textures, i);
        Ref<Material> material;
        if (partMaterials->TryGetValue(key, material) && !IsDead(material.Get()))
        {
            material->SetTexture(Text(kMainTextureProperty), AsObject(texture));
            continue;
        }
        material = CopyBaseMaterial(0);
        if (material.Get() == nullptr)
            continue;
        material->SetTexture(Text(kMainTextureProperty), AsObject(texture));
        material->SetInt(Text(kPartSrcBlend), 1);
        material->SetInt(Text(kPartDstBlend), 0);
        material->SetInt(Text(kPartZWrite), 1);
        material->EnableKeyword(Text(kPartKeywordOn));
        material->DisableKeyword(Text(kPartKeywordOff1));
        material->DisableKeyword(Text(kPartKeywordOff2));
        material->set_renderQueue(kPartRenderQueue);
        partMaterials->set_Item(key, material);
    }
}

void SceneEnvironment::BuildSharedMaterial()
{
    const Ref<TextureArray> textures = sceneData->sharedTextures;
    if (LengthOf(textures) == 0)
        return;
    if (IsDead(sharedMaterial.Get()))
    {
        sharedMaterial = CopyBaseMaterial(4);
        if (sharedMaterial.Get() == nullptr)
            return;
    }
    sharedMaterial->SetTexture(Text(kMainTextureProperty), AsObject(TextureAt(textures, 0)));
    sharedMaterial->SetTexture(Text(kSharedTextureProperty2), AsObject(TextureAt(textures, 1)));
    sharedMaterial->SetTexture(Text(kSharedTextureProperty3), AsObject(TextureAt(textures, 2)));
}

// ---- Loads ----

Ref<System::IEnumerator> SceneEnvironment::CreateLoadRoutine(const MapRow& row, bool withObjects) { return LoadRoutine(row, withObjects); }
Ref<System::IEnumerator> SceneEnvironment::CreateDataLoadRoutine(const MapRow& row) { return DataLoadRoutine(row); }
Ref<System::IEnumerator> SceneEnvironment::CreateSetsLoadRoutine(const MapRow& row, const Ref<AreaRecordTable>& areas)
{
    return SetsLoadRoutine(row, areas);
}
Ref<System::IEnumerator> SceneEnvironment::CreateSpecialSetLoadRoutine(const MapRow& row) { return SpecialSetLoadRoutine(row); }

Ref<System::IEnumerator> SceneEnvironment::LoadRoutine(MapRow row, bool withObjects)
{
    Ref<SceneEnvironment> self(this);
    co_yield RunAndWait(self->CreateDataLoadRoutine(row));
    co_yield RunAndWait(self->CreateSpecialSetLoadRoutine(row));
    if (withObjects)
        co_yield RunAndWait(self->CreateSetsLoadRoutine(row, ConfigTables::HomeSpawnRows()));
}

Ref<System::IEnumerator> SceneEnvironment::DataLoadRoutine(MapRow row)
{
    Ref<SceneEnvironment> self(this);
    const uint8_t scene = SceneKeyOf(row);
    const uint8_t variant = VariantKeyOf(row);
    if (self->IsScene(scene, variant))
        co_return;
    self->UnloadData();
    Ref<AssetRequest> request = System::New<AssetRequest>();
    co_yield CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<SceneData>(DataPath(scene, variant), request)).Coroutine();
    Ref<ZorvoEngine::Object> asset = request->Asset();
    request->Release();
    if (IsDead(asset.Get()))
        co_return;
    self->sceneData = System::As<SceneData>(asset);
    // An asset of another type counts as absent: nothing to build from.
    if (self->sceneData.Get() == nullptr)
        co_return;
    self->BuildGroundMaterial();
    self->BuildPartMaterials();
    self->BuildSharedMaterial();
}

Ref<System::IEnumerator> SceneEnvironment::LoadSet(uint8_t scene, uint8_t key)
{
    Ref<SceneEnvironment> self(this);
    Ref<AssetRequest> request = System::New<AssetRequest>();
    co_yield CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<ScenePrefabSet>(SetPath(scene, key), request)).Coroutine();
    Ref<ZorvoEngine::Object> asset = request->Asset();
    request->Release();
    if (IsDead(asset.Get()))
        co_return;
    Ref<ScenePrefabSet> set = System::As<ScenePrefabSet>(asset);
    if (set.Get() != nullptr && !self->prefabSets->ContainsKey(key))
        self->prefabSets->Add(key, set);
}

Ref<System::IEnumerator> SceneEnvironment::SetsLoadRoutine(MapRow row, Ref<AreaRecordTable> areas)
{
    Ref<SceneEnvironment> self(this);
    const uint8_t scene = SceneKeyOf(row);
    if (self->sceneKey != scene)
        self->UnloadPrefabSets();
    if (areas.Get() == nullptr)
        co_return;
    // The records are copied first: the table may be replaced while the sets load.
    std::vector<IdBytesRow> records;
    for (auto entry : *areas)
        records.push_back(entry.Value);
    for (const IdBytesRow& record : records)
    {
        const uint8_t key = record.value2;
        if (self->prefabSets->ContainsKey(key))
            continue;
        co_yield RunAndWait(self->LoadSet(scene, key));
    }
}

Ref<System::IEnumerator> SceneEnvironment::SpecialSetLoadRoutine(MapRow row)
{
    Ref<SceneEnvironment> self(this);
    const uint8_t scene = SceneKeyOf(row);
    if (self->sceneKey != scene)
        self->UnloadPrefabSets();
    if (!self->prefabSets->ContainsKey(kSpecialSetKey))
        co_yield RunAndWait(self->LoadSet(scene, kSpecialSetKey));
}
} // namespace Game
