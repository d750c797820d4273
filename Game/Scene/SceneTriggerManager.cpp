#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Scene/SceneTriggerManager.h"
#include "Game/Scene/InteractionFactory.h"

#include "Game/Characters/ActorModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Records/ReplyRecords.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Game/Text/GameText.h"
#include "Platform/Tween/Tween.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cstring>
#include <string>

namespace Game
{
GAME_DEFINE_CLASS(TriggerSpawnRequest) {}
GAME_DEFINE_CLASS(TriggerSpawnHandler) {}
GAME_DEFINE_SEAM(SceneTriggerManager)

namespace
{
constexpr int32_t kObjectLayer = 9;
// The target type of a trigger object's interaction.
constexpr uint8_t kInteractionTargetType = 4;

void TraceTriggers([[maybe_unused]] const std::string& line)
{
#if !defined(NDEBUG)
    LogString(std::string(SceneTriggerManager::kName) + ": " + line);
#endif
}

// The key's bytes: u16 id, initial state, solid flag, x (f32).
uint16_t KeyId(uint64_t key) { return static_cast<uint16_t>(key & 0xFFFF); }
uint8_t KeyState(uint64_t key) { return static_cast<uint8_t>((key >> 16) & 0xFF); }
uint8_t KeySolid(uint64_t key) { return static_cast<uint8_t>((key >> 24) & 0xFF); }

uint64_t MakeKey(uint16_t id, uint8_t state, uint8_t solid, float x)
{
    uint32_t xBits = 0;
    std::memcpy(&xBits, &x, sizeof xBits);
    return static_cast<uint64_t>(id) | (static_cast<uint64_t>(state) << 16) | (static_cast<uint64_t>(solid) << 24) |
           (static_cast<uint64_t>(xBits) << 32);
}

uint32_t FloatBits(float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
} // namespace

CoroutineHandle TriggerSpawnHandler::Spawn(int32_t kind, Ref<EffectDisplayInfo> data, int32_t number, const Ref<GameObject>& parent,
                                           const SceneObjectRow& row, uint64_t spawnKey, uint32_t spawnExtra, Vector3 position,
                                           Quaternion rotation)
{
    Ref<TriggerSpawnRequest> request = System::New<TriggerSpawnRequest>();
    request->Ctor(std::move(data), number, CompletionCallback(), position, rotation);
    request->row = row;
    request->spawnKey = spawnKey;
    request->spawnExtra = spawnExtra;
    return SpawnHandler::Spawn(kind, request, parent);
}

void SceneTriggerManager::Init()
{
    m_Handler = NewOwnedSpawnHandler<TriggerSpawnHandler>(this, &SceneTriggerManager::OnObjectLoaded);
}

void SceneTriggerManager::OnRelease()
{
    if (m_Handler)
        m_Handler->CancelAll();
}

uint64_t SceneTriggerManager::SpawnKeyOf(const SceneSpawnEntry& entry)
{
    return MakeKey(entry.Id, entry.Value2, entry.Value3, entry.Seconds1);
}

uint32_t SceneTriggerManager::SpawnExtraOf(const SceneSpawnEntry& entry) { return FloatBits(entry.Seconds2); }

void SceneTriggerManager::SpawnAll(const std::vector<SceneSpawnEntry>& entries)
{
    for (const SceneSpawnEntry& entry : entries)
        Spawn(SpawnKeyOf(entry), SpawnExtraOf(entry));
}

void SceneTriggerManager::Spawn(uint64_t spawnKey, uint32_t spawnExtra)
{
    const uint16_t id = KeyId(spawnKey);
    if (id == 0)
        return;
    const SceneObjectRow row = ConfigTables::GetSceneObjectRow(id);
    if (row.id == 0)
        return;
    SpawnFromRow(row, spawnKey, spawnExtra);
}

void SceneTriggerManager::SpawnFromRow(const SceneObjectRow& row, uint64_t spawnKey, uint32_t spawnExtra)
{
    const Vector3 position{static_cast<float>(row.x) / 1000.0f, 0, static_cast<float>(row.z) / 1000.0f};
    const Quaternion rotation = Quaternion::FromEulerDegrees(0, static_cast<float>(row.rotation), 0);
    Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromRow(row.id, ConfigTables::GetEffectRow(row.effectRowId));
    info->Name = GameText::GetText(static_cast<int32_t>(row.nameTextId));
    m_Handler->Spawn(kSpawnKind, info, 1, nullptr, row, spawnKey, spawnExtra, position, rotation);
}

void SceneTriggerManager::SpawnDefault(const SceneObjectRow& row)
{
    if (row.id == 0)
        return;
    const float x = static_cast<float>(row.x) / 1000.0f;
    const float z = static_cast<float>(row.z) / 1000.0f;
    SpawnFromRow(row, MakeKey(row.id, row.initialState, row.solidFlag, x), FloatBits(z));
}

void SceneTriggerManager::OnObjectLoaded(const Ref<TriggerSpawnRequest>& request)
{
    if (!request)
        return;
    const Ref<ActorModel> model = request->model;
    if (IsDead(model.Get()))
        return;
    Ref<SceneTriggerObject> object = model->get_gameObject()->AddComponent<SceneTriggerObject>();
    object->model = model;
    object->Init(request->row, request->spawnKey, request->spawnExtra);
    if (object->row.effectRowId == 0)
        object->row.scale = 100;
    const float p = static_cast<float>(object->row.scale) / 100.0f;
    model->CachedTransform()->set_localScale(Vector3{p, p, p});
    model->get_gameObject()->set_layer(kObjectLayer);
    model->CreateHeadAnchor();
    object->interaction =
        InteractionFactory::Attach(model->get_gameObject(), object->row.interactionId, nullptr, kInteractionTargetType, object->row.id);
    Register(object);
}

void SceneTriggerManager::Register(const Ref<SceneTriggerObject>& object)
{
    const uint16_t id = KeyId(object->spawnKey);
    if (objects.count(id) != 0)
    {
        TraceTriggers("object " + std::to_string(id) + " is already registered");
        SceneSpawner::Instance()->ReleaseModel(object->model);
        return;
    }
    objects[id] = object;
    object->SetupCollider();
    object->SetColliderTrigger(KeySolid(object->spawnKey) != 1);
    object->SetState(KeyState(object->spawnKey), true);
}

void SceneTriggerManager::Show(uint16_t id)
{
    if (!SetVisible(id, true))
        SpawnDefault(ConfigTables::GetSceneObjectRow(id));
}

void SceneTriggerManager::Hide(uint16_t id) { SetVisible(id, false); }

bool SceneTriggerManager::SetVisible(uint16_t id, bool visible)
{
    SceneTriggerObject* object = GetById(id);
    if (object == nullptr)
        return false;
    object->SetVisible(visible);
    return true;
}

SceneTriggerObject* SceneTriggerManager::GetById(uint16_t id) const
{
    const auto it = objects.find(id);
    return it != objects.end() && !IsDead(it->second.Get()) ? it->second.Get() : nullptr;
}

bool SceneTriggerManager::GetById(uint16_t id, TriggerState& found) const
{
    SceneTriggerObject* object = GetById(id);
    if (object == nullptr)
        return false;
    found.active = object->get_gameObject()->get_activeSelf();
    found.state = static_cast<uint8_t>(object->state);
    return true;
}

bool SceneTriggerManager::SetState(uint16_t id, uint8_t state)
{
    SceneTriggerObject* object = GetById(id);
    if (object == nullptr)
        return false;
    object->SetState(state, false);
    if (state == SceneTriggerObject::kRemoved)
        objects.erase(id);
    return true;
}

bool SceneTriggerManager::PlayEffect(uint16_t id, const TriggerEffectDesc& description)
{
    SceneTriggerObject* object = GetById(id);
    if (object == nullptr)
        return false;
    object->PlayEffect(description);
    return true;
}

bool SceneTriggerManager::PlayAnimation(uint16_t id, int32_t value)
{
    SceneTriggerObject* object = GetById(id);
    if (object == nullptr)
        return false;
    object->PlayAnimation(value);
    return true;
}

bool SceneTriggerManager::SetHeadIcon(uint16_t id, int32_t icon)
{
    SceneTriggerObject* object = GetById(id);
    if (object == nullptr)
        return false;
    object->SetHeadIcon(icon);
    return true;
}

bool SceneTriggerManager::ShowBubble(uint16_t id, const System::Ref<System::String>& text, float seconds)
{
    SceneTriggerObject* object = GetById(id);
    if (object == nullptr)
        return false;
    object->ShowBubble(text, seconds);
    return true;
}

bool SceneTriggerManager::OnReached(uint16_t id)
{
    SceneTriggerObject* object = GetById(id);
    return object != nullptr && object->CheckReach();
}

void SceneTriggerManager::Reset()
{
    m_Handler->CancelAll();
    const auto snapshot = objects;
    objects.clear();
    for (const auto& [id, object] : snapshot)
        if (!IsDead(object.Get()))
            SceneSpawner::Instance()->ReleaseModel(object->model);
}
} // namespace Game
