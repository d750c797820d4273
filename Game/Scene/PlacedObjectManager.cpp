#include "Game/Scene/PlacedObjectManager.h"

#include "Game/Characters/ActorModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Game
{
GAME_DEFINE_CLASS(PlacedObject) {}
GAME_DEFINE_CLASS(PlacedObjectSpawnRequest) {}
GAME_DEFINE_CLASS(PlacedObjectSpawnHandler) {}
GAME_DEFINE_SEAM(PlacedObjectManager)

namespace
{
constexpr uint8_t kDisplayKind = 7;
constexpr float kMinReach = 2.5f;

void TracePlaced([[maybe_unused]] const std::string& line)
{
#if !defined(NDEBUG)
    LogString("PlacedObjectManager: " + line);
#endif
}

float ModelRadius(const Ref<ActorModel>& model)
{
    if (IsDead(model.Get()))
        return 0.0f;
    IActorMotor* motor = model->Motor();
    return motor != nullptr && motor->IsAlive() ? motor->Radius() : 0.0f;
}
} // namespace

void PlacedObject::Init(const HomeObjectRow& objectRow, const SpotRecord& placement)
{
    row = objectRow;
    record = placement;
    try
    {
        get_gameObject()->set_tag(System::String::New(SceneTags::kActor));
    }
    catch (const System::ManagedException&)
    {
        // The project's tag list does not define the actor tag: the object keeps its tag.
    }
    if (!IsDead(model.Get()) && model->displayInfo && model->displayInfo->Name)
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(get_gameObject().Get()), model->displayInfo->Name);
}

void PlacedObject::SetVisible(bool visible)
{
    if (!IsDead(model.Get()))
        model->SetVisible(visible);
}

bool PlacedObject::TryInteract()
{
    if (record.Id == 0 && record.RowKey == 0 && record.X == 0 && record.Z == 0)
        return false;
    const Vector3 p = CachedTransform()->get_position();
    const float reach = std::max(kMinReach, ModelRadius(model) + 0.5f);
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    if (!player->HasModel())
        return false;
    const Vector3 at = player->GetPosition();
    const float dx = at.x - p.x;
    const float dz = at.z - p.z;
    const float within = std::max(kMinReach, ModelRadius(player->GetModel()) + reach);
    if (std::sqrt(dx * dx + dz * dz) > within)
        return false;
    // No interaction component is attached yet: being close enough is the whole touch.
    return true;
}

CoroutineHandle PlacedObjectSpawnHandler::Spawn(int32_t kind, Ref<EffectDisplayInfo> data, int32_t number, const Ref<ZorvoEngine::GameObject>& parent,
                                                const HomeObjectRow& row, const SpotRecord& record, Vector3 position, Quaternion rotation)
{
    Ref<PlacedObjectSpawnRequest> request = System::New<PlacedObjectSpawnRequest>();
    request->Ctor(std::move(data), number, CompletionCallback(), position, rotation);
    request->row = row;
    request->record = record;
    return SpawnHandler::Spawn(kind, request, parent);
}

void PlacedObjectManager::Init()
{
    m_Handler = NewOwnedSpawnHandler<PlacedObjectSpawnHandler>(this, &PlacedObjectManager::OnObjectSpawned);
}

void PlacedObjectManager::OnRelease()
{
    if (m_Handler)
        m_Handler->CancelAll();
}

void PlacedObjectManager::AddAll(const std::vector<SpotRecord>& records)
{
    for (const SpotRecord& record : records)
        Add(record);
}

void PlacedObjectManager::Add(const SpotRecord& record)
{
    if (record.Id == 0)
        return;
    // A table that was never loaded has no rows either (the plain lookup refuses it).
    HomeObjectRow row{};
    ConfigTables::HomeObjectRows()->TryGetValue(record.RowKey, row);
    if (row.id == 0)
        return;
    Ref<EffectDisplayInfo> info = EffectDisplayInfo::CreateEmpty();
    info->ActorId = record.Id;
    info->Name = GameText::GetText(static_cast<int32_t>(row.value1));
    info->DisplayId = row.value2;
    info->BodyKind = kDisplayKind;
    info->DurationSeconds = 1.0f;
    info->FadeSeconds = 0.5f;
    m_Handler->Spawn(kSpawnKind, info, 1, nullptr, row, record, Vector3{record.X, 0, record.Z}, Quaternion{0, 0, 0, 1});
}

void PlacedObjectManager::OnObjectSpawned(const Ref<PlacedObjectSpawnRequest>& request)
{
    const uint16_t id = request->record.Id;
    if (Get(id) != nullptr)
    {
        TracePlaced("object " + std::to_string(id) + " is already placed");
        SceneSpawner::Instance()->ReleaseRequestModel(request);
        return;
    }
    const Ref<ActorModel> model = request->model;
    if (IsDead(model.Get()))
        return;
    Ref<PlacedObject> object = model->get_gameObject()->AddComponent<PlacedObject>();
    object->model = model;
    object->Init(request->row, request->record);
    model->CachedTransform()->set_localScale(Vector3{1, 1, 1});
    model->get_gameObject()->set_layer(SceneSpawner::kModelLayer);
    TracePlaced("object " + std::to_string(id) + " placed");
    m_Objects.emplace_back(id, object);
}

void PlacedObjectManager::Remove(uint16_t id)
{
    const auto it = std::find_if(m_Objects.begin(), m_Objects.end(), [&](const auto& entry) { return entry.first == id; });
    if (it == m_Objects.end())
        return;
    const Ref<PlacedObject> object = it->second;
    m_Objects.erase(it);
    if (!IsDead(object.Get()))
    {
        const Ref<ActorModel> model = object->model;
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(object.Get()));
        SceneSpawner::Instance()->ReleaseModel(model);
    }
}

PlacedObject* PlacedObjectManager::Get(uint16_t id)
{
    for (const auto& [key, object] : m_Objects)
        if (key == id)
            return object.Get();
    return nullptr;
}

void PlacedObjectManager::SetVisible(uint16_t id, bool visible)
{
    if (PlacedObject* object = Get(id))
        object->SetVisible(visible);
}

void PlacedObjectManager::Interact(uint16_t id)
{
    if (PlacedObject* object = Get(id))
        object->TryInteract();
    else
        GameUtil::ShowMessage(GameText::GetText(kFarTextId), 7);
}

void PlacedObjectManager::ReleaseAll()
{
    m_Handler->CancelAll();
    const auto snapshot = m_Objects;
    m_Objects.clear();
    for (const auto& [id, object] : snapshot)
        if (!IsDead(object.Get()))
        {
            const Ref<ActorModel> model = object->model;
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(object.Get()));
            SceneSpawner::Instance()->ReleaseModel(model);
        }
}
} // namespace Game
