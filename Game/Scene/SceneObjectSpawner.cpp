#include "Game/Scene/SceneObjectSpawner.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Log/GameLog.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/ColliderPiece.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/GameGeometry.h"
#include "Game/Text/Misc/TransformHelpers.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Number.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cstdlib>

namespace Game
{
GAME_DEFINE_CLASS(SceneMeshPiece) {}
GAME_DEFINE_CLASS(SceneEffectSpot) {}
GAME_DEFINE_CLASS(AreaTrigger)
{
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(OnTriggerEnter);
    ZORVO_METHOD(OnTriggerExit);
}
GAME_DEFINE_CLASS(SceneObjectSpawner) {}

namespace
{
Ref<String> Text(const char* s) { return String::New(s); }
Ref<String> Text(const char16_t* s) { return String::New(std::u16string_view(s)); }

void SetTag(const Ref<GameObject>& go, const char* tag)
{
    try
    {
        go->set_tag(Text(tag));
    }
    catch (const System::ManagedException&)
    {
        // The project's tag list does not define it: the object keeps its tag.
    }
}

Ref<GameObject> NewHolder(const char* name, const Ref<ZorvoEngine::Transform>& parent)
{
    Ref<GameObject> go = System::New<GameObject>(Text(name));
    Ref<ZorvoEngine::Transform> t = go->get_transform();
    if (parent.Get() != nullptr)
        t->SetParent(parent, false);
    t->set_localPosition(Vector3{0, 0, 0});
    t->set_localRotation(Quaternion{0, 0, 0, 1});
    t->set_localScale(Vector3{1, 1, 1});
    return go;
}

float At(const Ref<System::Array<float>>& values, int32_t i)
{
    if (values.Get() == nullptr || i < 0 || i >= values->get_Length())
        System::ThrowIndexOutOfRangeException();
    return (*values)[i];
}

// A pooled piece comes back with the place it had under the pool (its last area's place): under
// its new area it starts at the area's origin, as a piece made for it does.
void Attach(const Ref<GameBehaviour>& child, const Ref<SceneMeshPiece>& parent)
{
    Ref<ZorvoEngine::Transform> transform = child->CachedTransform();
    transform->SetParent(parent->CachedTransform(), false);
    transform->set_localPosition(Vector3{0, 0, 0});
    transform->set_localRotation(Quaternion{0, 0, 0, 1});
    transform->set_localScale(Vector3{1, 1, 1});
}
} // namespace

// ---- Mesh pieces ----

Ref<GameObject> SceneMeshPiece::CreateTemplate()
{
    Ref<GameObject> go = System::New<GameObject>(Text(kTemplateName));
    Ref<SceneMeshPiece> piece = go->AddComponent<SceneMeshPiece>();
    piece->filter = go->AddComponent<ZorvoEngine::MeshFilter>();
    piece->meshRenderer = go->AddComponent<ZorvoEngine::MeshRenderer>();
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(go.Get()));
    go->SetActive(false);
    return go;
}

void SceneMeshPiece::SetMesh(const Ref<ZorvoEngine::Mesh>& mesh)
{
    if (IsDead(filter.Get()))
        filter = get_gameObject()->GetComponent<ZorvoEngine::MeshFilter>();
    filter->set_sharedMesh(mesh);
}

Ref<ZorvoEngine::Mesh> SceneMeshPiece::GetMesh()
{
    if (IsDead(filter.Get()))
        filter = get_gameObject()->GetComponent<ZorvoEngine::MeshFilter>();
    return filter->get_sharedMesh();
}

void SceneMeshPiece::SetMaterial(const Ref<ZorvoEngine::Material>& material)
{
    if (IsDead(meshRenderer.Get()))
        meshRenderer = get_gameObject()->GetComponent<ZorvoEngine::MeshRenderer>();
    meshRenderer->set_material(Ref<ZorvoEngine::Object>(material.Get()));
}

Ref<ZorvoEngine::Material> SceneMeshPiece::GetMaterial()
{
    if (IsDead(meshRenderer.Get()))
        meshRenderer = get_gameObject()->GetComponent<ZorvoEngine::MeshRenderer>();
    return System::As<ZorvoEngine::Material>(meshRenderer->get_sharedMaterial());
}

void SceneMeshPiece::SetCastShadows(bool cast)
{
    if (IsDead(meshRenderer.Get()))
        meshRenderer = get_gameObject()->GetComponent<ZorvoEngine::MeshRenderer>();
    meshRenderer->set_shadowCastingMode(cast ? 1 : 0);
}

void SceneMeshPiece::OnDespawn()
{
    SetMesh(nullptr);
    SetMaterial(nullptr);
    extraPiece = nullptr;
    parts.clear();
    colliders.clear();
    spots.clear();
}

// ---- Effect spots ----

Ref<GameObject> SceneEffectSpot::Create()
{
    Ref<GameObject> go = System::New<GameObject>(Text(kObjectName));
    go->AddComponent<SceneEffectSpot>();
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(go.Get()));
    go->SetActive(false);
    return go;
}

bool SceneEffectSpot::ParseEffectId(const Ref<String>& name, uint16_t& id)
{
    if (name.Get() == nullptr)
        return false;
    const Ref<String> rest = name->Replace(Text(kNamePrefix), String::New(std::u16string_view()));
    int64_t value = 0;
    if (!System::Number::TryParseInt64(rest->View(), 0, 65535, value))
        return false;
    id = static_cast<uint16_t>(value);
    return true;
}

void SceneEffectSpot::Play(const Ref<String>& name, float px, float py, float pz, float rx, float ry, float rz, float scale)
{
    TransformHelpers::ResetLocalTransform(CachedTransform());
    uint16_t id = 0;
    if (!ParseEffectId(name, id))
        return;
    // The effect loops under the spot at the given offsets, taken as they stand.
    effect = EffectManager::Instance()->PlayEffectOn(kEffectKind, id, true, CachedTransform(), true, Vector3{px, py, pz},
                                                     Vector3{rx, ry, rz}, Vector3{scale, scale, scale});
}

void SceneEffectSpot::Release()
{
    if (effect.Get() != nullptr)
        EffectManager::StopEffect(effect);
    TransformHelpers::ResetLocalTransform(CachedTransform());
}

// ---- Area triggers ----

void AreaTrigger::Awake()
{
    SetTag(get_gameObject(), GameUtil::kGroundPointTag);
    Ref<ZorvoEngine::BoxCollider> box = get_gameObject()->AddComponent<ZorvoEngine::BoxCollider>();
    box->set_center(Vector3{0, 0, 0});
    box->set_size(Vector3{kSize, kSize, kSize});
    box->set_isTrigger(true);
}

namespace
{
bool IsPlayer(const Ref<ZorvoEngine::Collider>& other)
{
    if (other.Get() == nullptr)
        System::ThrowNullReferenceException();
    return other->get_tag() == std::u16string_view(AreaTrigger::kPlayerTag);
}
} // namespace

void AreaTrigger::OnTriggerEnter(const Ref<ZorvoEngine::Collider>& other)
{
    if (!IsPlayer(other))
        return;
    GAME_LOG1(Text(kEnterLog), static_cast<int32_t>(areaId));
    SceneObjectSpawner* spawner = SceneObjectSpawner::Instance();
    if (spawner->currentArea == areaId)
        return;
    spawner->previousArea = spawner->currentArea;
    spawner->currentArea = areaId;
    spawner->LoadAreasAround(spawner->GetMainEnvironment(), areaId);
}

void AreaTrigger::OnTriggerExit(const Ref<ZorvoEngine::Collider>& other)
{
    if (!IsPlayer(other))
        return;
    GAME_LOG1(Text(kExitLog), static_cast<int32_t>(areaId));
    SceneObjectSpawner* spawner = SceneObjectSpawner::Instance();
    if (spawner->previousArea == areaId)
        spawner->RefreshAreasAround(spawner->currentArea);
    else
        spawner->currentArea = spawner->previousArea;
}

// ---- Spawner ----

uint16_t SceneObjectSpawner::AreaOfPosition(float x, float z)
{
    const int32_t row = static_cast<int32_t>(x / kAreaSize + 1);
    const int32_t column = static_cast<int32_t>(z / kAreaSize + 1);
    return static_cast<uint16_t>(row * 100 + column);
}

Vector3 SceneObjectSpawner::AreaCentre(int32_t row, int32_t column)
{
    return Vector3{(row - 1) * kAreaSize + kAreaSize / 2, 0, (column - 1) * kAreaSize + kAreaSize / 2};
}

void SceneObjectSpawner::Init()
{
    areas = System::New<AreaTable>();
    mainEnvironment = System::New<SceneEnvironment>();
    // The home scene's objects hang under one kept root.
    root = NewHolder(kRootName, nullptr);
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(root.Get()));
    Ref<ZorvoEngine::Transform> parent = root->get_transform();
    pieceHolder = NewHolder(kPieceHolderName, parent);
    colliderHolder = NewHolder(kColliderHolderName, parent);
    spotHolder = NewHolder(kSpotHolderName, parent);
    decorationHolder = NewHolder(kDecorationHolderName, parent);
    pieceTemplate = SceneMeshPiece::CreateTemplate();
    colliderTemplate = ColliderPiece::CreateTemplate();
    spotTemplate = SceneEffectSpot::Create();
    const Vector3 origin{0, 0, 0};
    const Quaternion identity{0, 0, 0, 1};
    piecePool = std::make_unique<PrefabPool<SceneMeshPiece>>(pieceHolder->get_transform(), kPiecesKept,
                                                             Ref<ZorvoEngine::Object>(pieceTemplate.Get()), origin, identity);
    colliderPool = std::make_unique<PrefabPool<ColliderPiece>>(colliderHolder->get_transform(), kCollidersKept,
                                                               Ref<ZorvoEngine::Object>(colliderTemplate.Get()), origin, identity);
    spotPool = std::make_unique<PrefabPool<SceneEffectSpot>>(spotHolder->get_transform(), kSpotsKept,
                                                             Ref<ZorvoEngine::Object>(spotTemplate.Get()), origin, identity);
}

void SceneObjectSpawner::OnRelease()
{
    piecePool.reset();
    colliderPool.reset();
    spotPool.reset();
    for (const Ref<GameObject>& go : {root, pieceTemplate, colliderTemplate, spotTemplate})
        if (!IsDead(go.Get()))
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
}

uint8_t SceneObjectSpawner::PartMaterialKey(const Ref<String>& meshName)
{
    if (meshName.Get() == nullptr)
        return 0;
    Ref<System::Array<Ref<String>>> fields = meshName->Split(u'_');
    if (fields.Get() == nullptr || fields->get_Length() < 4)
        return 0;
    int64_t value = 0;
    if (!System::Number::TryParseInt64((*fields)[3]->View(), INT32_MIN, INT32_MAX, value))
        return 0;
    return static_cast<uint8_t>(std::abs(value % 10));
}

Ref<SceneMeshPiece> SceneObjectSpawner::BuildAreaObject(const Ref<SceneEnvironment>& environment, const Ref<String>& name, uint8_t key)
{
    Ref<ScenePrefabSet> set = environment->GetPrefabSet(key);
    if (set.Get() == nullptr)
    {
        // No set loaded for the key: the area stays empty.
        GAME_LOG1(Text(u"Area object {0}: prefab set {1} not loaded"), name, static_cast<int32_t>(key));
        return nullptr;
    }
    Ref<SceneMeshPiece> object = piecePool->Get();
    try
    {
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(object->get_gameObject().Get()), name);
        object->SetMesh(set->mainMesh);
        object->SetMaterial(environment->GetMaterial(SceneEnvironment::kGroundMaterialKey));
        object->SetCastShadows(false);
        if (set->partMeshes.Get() != nullptr)
            for (int32_t i = 0; i < set->partMeshes->get_Length(); ++i)
            {
                Ref<ZorvoEngine::Mesh> mesh = (*set->partMeshes)[i];
                Ref<SceneMeshPiece> part = piecePool->Get();
                Attach(Ref<GameBehaviour>(part.Get()), object);
                part->SetMesh(mesh);
                part->SetMaterial(environment->GetMaterial(PartMaterialKey(IsDead(mesh.Get()) ? nullptr : mesh->get_name())));
                object->parts.push_back(part);
            }
        if (!IsDead(set->extraMesh.Get()))
        {
            object->extraPiece = piecePool->Get();
            Attach(Ref<GameBehaviour>(object->extraPiece.Get()), object);
            object->extraPiece->SetMesh(set->extraMesh);
            object->extraPiece->SetMaterial(environment->GetMaterial(SceneEnvironment::kSharedMaterialKey));
        }
        const int32_t boxes = set->colliderFlags.Get() == nullptr ? 0 : set->colliderFlags->get_Length();
        for (int32_t i = 0; i < boxes; ++i)
        {
            Ref<ColliderPiece> box = colliderPool->Get();
            Attach(Ref<GameBehaviour>(box.Get()), object);
            object->colliders.push_back(box);
            box->Setup(static_cast<bool>((*set->colliderFlags)[i]),
                       Vector3{At(set->colliderPositions, 3 * i), At(set->colliderPositions, 3 * i + 1), At(set->colliderPositions, 3 * i + 2)},
                       Vector3{At(set->colliderRotations, 3 * i), At(set->colliderRotations, 3 * i + 1), At(set->colliderRotations, 3 * i + 2)},
                       Vector3{At(set->colliderScales, 3 * i), At(set->colliderScales, 3 * i + 1), At(set->colliderScales, 3 * i + 2)});
        }
        const int32_t spots = set->effectNames.Get() == nullptr ? 0 : set->effectNames->get_Length();
        for (int32_t j = 0; j < spots; ++j)
        {
            Ref<SceneEffectSpot> spot = spotPool->Get();
            Attach(Ref<GameBehaviour>(spot.Get()), object);
            object->spots.push_back(spot);
            spot->Play((*set->effectNames)[j], At(set->effectPositions, 3 * j), At(set->effectPositions, 3 * j + 1),
                       At(set->effectPositions, 3 * j + 2), At(set->effectRotations, 3 * j), At(set->effectRotations, 3 * j + 1),
                       At(set->effectRotations, 3 * j + 2), At(set->effectScales, 3 * j));
        }
    }
    catch (const System::ManagedException&)
    {
        // A set whose arrays do not match: the pieces taken so far go back and the area stays empty.
        GAME_LOG1(Text(u"Area object {0} could not be built"), name);
        Despawn(object);
        return nullptr;
    }
    return object;
}

void SceneObjectSpawner::SpawnArea(const Ref<SceneEnvironment>& environment, int32_t row, int32_t column, bool single)
{
    IdBytesRow record{};
    const uint16_t area = static_cast<uint16_t>(row * 100 + column);
    Ref<AreaRecordTable> records = ConfigTables::HomeSpawnRows();
    if (records.Get() == nullptr || !records->TryGetValue(area, record))
        return;
    const uint16_t objectId = record.id;
    if (objectId == 0 || areas->ContainsKey(objectId))
        return;
    Ref<SceneMeshPiece> object = BuildAreaObject(environment, String::New(std::to_string(objectId)), record.value2);
    // An area whose object cannot be built stays unbuilt, so a later pass may try again.
    if (object.Get() == nullptr)
        return;
    Vector3 position{0, 0, 0};
    if (single)
    {
        // A pooled root may still carry the trigger of an area it was before: a single area has none.
        Ref<GameObject> go = object->get_gameObject();
        Ref<AreaTrigger> stale = go->GetComponent<AreaTrigger>();
        if (!IsDead(stale.Get()))
        {
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(stale.Get()));
            Ref<ZorvoEngine::BoxCollider> box = go->GetComponent<ZorvoEngine::BoxCollider>();
            if (!IsDead(box.Get()))
                ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(box.Get()));
        }
    }
    else
    {
        position = AreaCentre(row, column);
        Ref<AreaTrigger> trigger = object->get_gameObject()->GetComponent<AreaTrigger>();
        if (IsDead(trigger.Get()))
            trigger = object->get_gameObject()->AddComponent<AreaTrigger>();
        trigger->SetAreaId(objectId);
    }
    object->CachedTransform()->set_position(position);
    areas->Add(objectId, object);
}

void SceneObjectSpawner::SpawnAt(const Ref<SceneEnvironment>& environment, int32_t row, int32_t column, bool single)
{
    const uint16_t area = static_cast<uint16_t>(row * 100 + column);
    Ref<AreaRecordTable> records = ConfigTables::HomeSpawnRows();
    if (records.Get() == nullptr || !records->ContainsKey(area))
        return;
    currentArea = area;
    SpawnArea(environment, row, column, single);
    if (!single)
        LoadAreasAround(environment, currentArea);
}

void SceneObjectSpawner::SpawnAround(const Ref<SceneEnvironment>& environment, float x, float z)
{
    if (HomeSceneManager::Instance()->GetSceneMode() == 1)
    {
        SpawnAt(environment, 1, 1, true);
        return;
    }
    const uint16_t area = AreaOfPosition(x, z);
    SpawnAt(environment, area / 100, area % 100, false);
}

void HomeSceneCells::RefreshAround(uint16_t, float x, float z)
{
    SceneObjectSpawner* spawner = SceneObjectSpawner::Instance();
    spawner->SpawnAround(spawner->GetMainEnvironment(), x, z);
}

void SceneObjectSpawner::LoadAreasAround(const Ref<SceneEnvironment>& environment, uint16_t area)
{
    const int32_t row = area / 100;
    const int32_t column = area % 100;
    for (int32_t r = row - 1; r <= row + 1; ++r)
        for (int32_t c = column - 1; c <= column + 1; ++c)
            if (r >= 1 && r <= kGridSize && c >= 1 && c <= kGridSize)
                SpawnArea(environment, r, c, false);
}

void SceneObjectSpawner::RefreshAreasAround(uint16_t area)
{
    const int32_t row = area / 100;
    const int32_t column = area % 100;
    std::vector<uint16_t> away;
    for (auto entry : *areas)
    {
        const int32_t r = entry.Key / 100;
        const int32_t c = entry.Key % 100;
        if (std::abs(r - row) > 1 || std::abs(c - column) > 1)
            away.push_back(entry.Key);
    }
    for (uint16_t id : away)
    {
        Despawn(areas->get_Item(id));
        areas->Remove(id);
    }
}

void SceneObjectSpawner::Despawn(const Ref<SceneMeshPiece>& object)
{
    if (IsDead(object.Get()))
        return;
    // The lists are read before the root goes back (its pool reset clears them).
    const Ref<SceneMeshPiece> extra = object->extraPiece;
    const std::vector<Ref<SceneMeshPiece>> parts = object->parts;
    const std::vector<Ref<ColliderPiece>> boxes = object->colliders;
    const std::vector<Ref<SceneEffectSpot>> spots = object->spots;
    if (!IsDead(extra.Get()))
        piecePool->Release(extra);
    for (const Ref<SceneMeshPiece>& part : parts)
        if (!IsDead(part.Get()))
            piecePool->Release(part);
    Ref<AreaTrigger> trigger = object->get_gameObject()->GetComponent<AreaTrigger>();
    piecePool->Release(object);
    for (const Ref<ColliderPiece>& box : boxes)
        if (!IsDead(box.Get()))
            colliderPool->Release(box);
    for (const Ref<SceneEffectSpot>& spot : spots)
        if (!IsDead(spot.Get()))
            spotPool->Release(spot);
}

void SceneObjectSpawner::RebuildSpecialObjects(const Ref<SceneEnvironment>& environment, bool rebuild)
{
    for (int32_t i = 0; i < kSpecialCount; ++i)
    {
        Ref<SceneMeshPiece>& slot = specialObjects[static_cast<size_t>(i)];
        const bool alive = !IsDead(slot.Get());
        if (alive && !rebuild)
        {
            slot->get_gameObject()->SetActive(false);
            continue;
        }
        if (alive)
            Despawn(slot);
        slot = BuildAreaObject(environment, String::Format(std::u16string_view(kSpecialNamePattern), i + 1),
                               SceneEnvironment::kSpecialSetKey);
        if (slot.Get() == nullptr)
            continue;
        slot->CachedTransform()->set_position(Vector3{0, 0, 0});
        slot->get_gameObject()->SetActive(false);
    }
}

CoroutineHandle SceneObjectSpawner::Reset()
{
    for (auto entry : *areas)
        Despawn(entry.Value);
    areas->Clear();
    for (Ref<SceneMeshPiece>& slot : specialObjects)
    {
        Despawn(slot);
        slot = nullptr;
    }
    for (const Ref<GameObject>& go : decorations)
        if (!IsDead(go.Get()))
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
    decorations.clear();
    return CoroutineMgr::Start(AssetMgr::CreateUnloadRoutine());
}

namespace
{
Ref<System::IEnumerator> LoadDecoration(Ref<EffectDisplayInfo> info, IdPointsRow row)
{
    co_yield CoroutineMgr::Start(CharacterModelManager::Instance()->LoadModelAssets(info, true)).Coroutine();
    const auto found = CharacterModelManager::PrefabCache().find(CharacterModelManager::PrefabPath(info->DisplayId));
    Ref<GameObject> prefab = found == CharacterModelManager::PrefabCache().end() ? nullptr : System::As<GameObject>(found->second);
    SceneObjectSpawner::Instance()->OnDecorationLoaded(prefab, row);
}

float Thousandths(const Ref<System::Array<IdPoint>>& points, int32_t point, int32_t axis)
{
    if (points.Get() == nullptr || point >= points->GetLength())
        return 0;
    const IdPoint& p = points->Data()[point];
    return static_cast<float>(axis == 0 ? p.x : axis == 1 ? p.y : p.z) / 1000.0f;
}
} // namespace

void SceneObjectSpawner::BuildDecorations()
{
    for (auto entry : *ConfigTables::HomeObjectRows())
    {
        const IdPointsRow row = entry.Value;
        Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromDisplayRow(row.id, 0, ConfigTables::GetEffectDisplayRow(row.value2));
        if (info->DisplayId == 0 || !CharacterModelManager::IsPrefabKind(info->BodyKind))
        {
            WarningString("Decoration row " + std::to_string(row.id) + " names no object");
            continue;
        }
        CoroutineMgr::Start(LoadDecoration(info, row));
    }
}

void SceneObjectSpawner::OnDecorationLoaded(const Ref<GameObject>& prefab, const IdPointsRow& row)
{
    if (IsDead(prefab.Get()))
        return;
    Ref<GameObject> made = System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(prefab.Get())));
    if (IsDead(made.Get()))
        return;
    Ref<ZorvoEngine::Transform> t = made->get_transform();
    t->SetParent(decorationHolder->get_transform(), false);
    made->SetActive(true);
    const Ref<System::Array<IdPoint>>& points = row.points;
    t->set_localPosition(Vector3{Thousandths(points, 0, 0), Thousandths(points, 0, 1), Thousandths(points, 0, 2)});
    t->set_localEulerAngles(Vector3{Thousandths(points, 1, 0), Thousandths(points, 1, 1), Thousandths(points, 1, 2)});
    t->set_localScale(Vector3{Thousandths(points, 2, 0), Thousandths(points, 2, 1), Thousandths(points, 2, 2)});
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(made.Get()),
                                     String::Format(std::u16string_view(kDecorationNamePattern), static_cast<int32_t>(row.id)));
    decorations.push_back(made);
}

std::vector<Ref<GameObject>> SceneObjectSpawner::GetSpecialObjects() const
{
    std::vector<Ref<GameObject>> objects;
    for (const Ref<SceneMeshPiece>& slot : specialObjects)
        objects.push_back(IsDead(slot.Get()) ? Ref<GameObject>() : slot->get_gameObject());
    return objects;
}

bool SceneObjectSpawner::IsAreaBuiltAt(float x, float z) const { return areas->ContainsKey(AreaOfPosition(x, z)); }

Ref<SceneMeshPiece> SceneObjectSpawner::GetAreaObject(uint16_t objectId) const
{
    Ref<SceneMeshPiece> object;
    areas->TryGetValue(objectId, object);
    return object;
}

Ref<System::IEnumerator> SceneObjectSpawner::CreateMapLoadRoutine(const Ref<SceneEnvironment>& environment, const MapRow& row)
{
    return MapLoadRoutine(environment, row);
}

Ref<System::IEnumerator> SceneObjectSpawner::CreateSceneSwitchRoutine(const Ref<SceneEnvironment>& environment, const MapRow& row,
                                                                      bool takeScene)
{
    return SceneSwitchRoutine(environment, row, takeScene);
}

Ref<System::IEnumerator> SceneObjectSpawner::MapLoadRoutine(Ref<SceneEnvironment> environment, MapRow row)
{
    Ref<SceneObjectSpawner> self(this);
    self->mapLoaded = true;
    co_yield CoroutineMgr::Start(environment->CreateLoadRoutine(row, true)).Coroutine();
    environment->SetSceneFromRow(row);
    const Vector3 at = PlayerData::Instance()->GetPosition();
    self->SpawnAround(environment, at.x, at.z);
    self->BuildDecorations();
    co_yield CoroutineMgr::Start(AssetMgr::CreateUnloadRoutine()).Coroutine();
    System::RuntimeCollectGarbage();
}

Ref<System::IEnumerator> SceneObjectSpawner::SceneSwitchRoutine(Ref<SceneEnvironment> environment, MapRow row, bool takeScene)
{
    Ref<SceneObjectSpawner> self(this);
    const bool changed = !environment->IsScene(SceneEnvironment::SceneKeyOf(row), SceneEnvironment::VariantKeyOf(row));
    co_yield CoroutineMgr::Start(environment->CreateLoadRoutine(row, false)).Coroutine();
    if (takeScene)
        environment->SetSceneFromRow(row);
    self->RebuildSpecialObjects(environment, changed);
    co_yield CoroutineMgr::Start(AssetMgr::CreateUnloadRoutine()).Coroutine();
    System::RuntimeCollectGarbage();
}
} // namespace Game
