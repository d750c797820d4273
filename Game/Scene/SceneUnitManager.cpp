#include "Game/Scene/SceneUnitManager.h"

#include "Game/Characters/ActorModel.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Records/ReplyRecords.h"
#include "Game/Scene/FollowerManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Hub/EventHub.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <exception>
#include <string>

namespace Game
{
GAME_DEFINE_CLASS(UnitSpawnRequest) {}
GAME_DEFINE_CLASS(UnitSpawnHandler) {}
GAME_DEFINE_SEAM(SceneUnitManager)

namespace
{
constexpr uint8_t kKindMarked = 1;
constexpr uint8_t kKindKeepA = 12;
constexpr uint8_t kKindTalkBattle = 13;
constexpr uint8_t kKindPlacedHidden = 14;
constexpr uint8_t kKindKeepB = 19;
constexpr uint8_t kNoMark = 255;

void TraceUnits(const std::string& line) { LogString(std::string(SceneUnitManager::kName) + ": " + line); }

std::string NameOf(const SceneUnit& unit) { return unit.name ? unit.name->ToUtf8() : std::string(); }

// Euler degrees about the vertical axis as the spawner's rotation.
Quaternion Yaw(Vector3 euler) { return Quaternion::FromEulerDegrees(euler.x, euler.y, euler.z); }
} // namespace

UnitValue UnitSelection::ToHubValue() const
{
    UnitValue v;
    v.unitId = unitId;
    v.value = static_cast<int32_t>(setFlag) | (static_cast<int32_t>(mark) << 8) | (static_cast<int32_t>(shown) << 16);
    return v;
}

CoroutineHandle UnitSpawnHandler::Spawn(int32_t kind, Ref<EffectDisplayInfo> data, int32_t number, const Ref<GameObject>& parent,
                                        const Ref<SceneUnit>& unit, Vector3 position, Quaternion rotation)
{
    Ref<UnitSpawnRequest> request = System::New<UnitSpawnRequest>();
    request->Ctor(std::move(data), number, CompletionCallback(), position, rotation);
    request->unit = unit;
    return SpawnHandler::Spawn(kind, request, parent);
}

void SceneUnitManager::Init()
{
    m_Handler = NewOwnedSpawnHandler<UnitSpawnHandler>(this, &SceneUnitManager::OnUnitSpawned);
    selection = UnitSelection{};
    EventHub::Instance()->AddStateCodeListener(this);
    m_Listening = true;
}

void SceneUnitManager::OnRelease()
{
    if (m_Listening)
        RemoveHubListener(&EventHub::RemoveStateCodeListener, static_cast<IEventListener<StateCode>*>(this));
    m_Listening = false;
    if (m_Handler)
        m_Handler->CancelAll();
    units.clear();
}

// ---- Registration and loading ----

void SceneUnitManager::LoadUnits(const std::vector<SceneUnitRecord>& records)
{
    loading = true;
    pendingModels = 0;
    for (const SceneUnitRecord& record : records)
    {
        const Ref<SceneUnit> unit = AddUnitFromRecord(record, 0, 0);
        if (!unit)
            continue;
        if (!lazyModelFlag || unit->IsVisibleState())
            ++pendingModels;
    }
    if (records.empty())
        EventHub::Instance()->DispatchStateCode(kLoadedCode);
}

Ref<SceneUnit> SceneUnitManager::AddUnitFromRecord(const SceneUnitRecord& record, uint32_t value, uint32_t maximum)
{
    if (HasUnit(record.UnitId))
    {
        TraceUnits("unit " + std::to_string(record.UnitId) + " is already registered");
        return nullptr;
    }
    Ref<SceneUnit> unit = SceneUnit::FromRecord(record);
    units[record.UnitId] = unit;
    unit->SetProgressValue(static_cast<int32_t>(value));
    unit->progressMax = static_cast<int32_t>(maximum);
    RefreshUnit(record.UnitId);
    return unit;
}

void SceneUnitManager::AddUnit(uint16_t unitId)
{
    if (unitId == 0 || HasUnit(unitId))
    {
        TraceUnits("unit " + std::to_string(unitId) + " not added (id 0 or registered)");
        return;
    }
    units[unitId] = SceneUnit::FromRow(unitId);
    RefreshUnit(unitId);
}

void SceneUnitManager::OnUnitSpawned(const Ref<UnitSpawnRequest>& request)
{
    if (pendingModels >= 1)
        --pendingModels;
    if (!request->unit)
    {
        SceneSpawner::Instance()->ReleaseRequestModel(request);
        return;
    }
    // A unit that left the manager while its model loaded (a kind-13 unit hidden for good) would keep
    // the model for nobody: it goes back like a model without unit.
    if (GetUnit(request->unit->Id()) != request->unit.Get())
    {
        SceneSpawner::Instance()->ReleaseRequestModel(request);
        return;
    }
    try
    {
        request->unit->OnModelLoaded(request->model);
    }
    catch (const System::ManagedException& e)
    {
        TraceUnits(std::string("a unit failed to take its model: ") + e.what());
    }
    catch (const std::exception& e)
    {
        TraceUnits(std::string("a unit failed to take its model: ") + e.what());
    }
    if (loading && pendingModels <= 0)
        EventHub::Instance()->DispatchStateCode(kLoadedCode);
}

void SceneUnitManager::OnEvent(const StateCode& code)
{
    if (static_cast<int32_t>(code) == kLoadEndEvent)
        loading = false;
}

// ---- Queries ----

SceneUnit* SceneUnitManager::GetUnit(uint16_t unitId) const
{
    const auto it = units.find(unitId);
    return it != units.end() ? it->second.Get() : nullptr;
}

bool SceneUnitManager::GetUnitPosition(uint16_t unitId, float& x, float& z) const
{
    SceneUnit* unit = GetUnit(unitId);
    if (unit == nullptr)
        return false;
    const Vector3 p = unit->GetPosition();
    x = p.x;
    z = p.z;
    return true;
}

bool SceneUnitManager::IsUnitPresent(uint16_t unitId) const
{
    const SceneUnit* unit = GetUnit(unitId);
    return unit != nullptr && unit->IsVisibleState();
}

uint8_t SceneUnitManager::GetMarkerIcon(uint8_t kind)
{
    static constexpr uint8_t kIcons[20] = {255, 1, 5, 4, 6, 7, 8, 9, 10, 11, 255, 12, 2, 3, 13, 14, 12, 255, 255, 2};
    return kind < 20 ? kIcons[kind] : 255;
}

Ref<System::String> SceneUnitManager::GetIconFor(const SceneUnit* unit, uint8_t (&rgba)[4])
{
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 255;
    if (unit == nullptr || unit->state == SceneUnit::kHiddenWithModel || unit->state == SceneUnit::kHidden)
        return System::String::Empty();
    const uint8_t icon = GetMarkerIcon(unit->Kind());
    if (icon == 255)
        return System::String::Empty();
    return System::String::Format(kMapIconFormat, int32_t(icon));
}

MapEntry SceneUnitManager::GetMapEntry(uint16_t unitId) const
{
    MapEntry entry;
    const SceneUnit* unit = GetUnit(unitId);
    if (unit == nullptr)
    {
        entry.r = entry.g = entry.b = entry.a = 0;
        entry.iconName = System::String::Empty();
        entry.displayName = System::String::Empty();
        entry.source = 0;
        return entry;
    }
    entry.id = unitId;
    GetUnitPosition(unitId, entry.x, entry.z);
    uint8_t rgba[4];
    entry.iconName = GetIconFor(unit, rgba);
    entry.r = rgba[0], entry.g = rgba[1], entry.b = rgba[2], entry.a = rgba[3];
    entry.displayName = unit->name.Get() ? unit->name : System::String::Empty();
    entry.sortKey = unit->Kind();
    entry.source = 1;
    return entry;
}

std::optional<std::vector<MapEntry>> SceneUnitManager::GetMapEntries() const
{
    if (units.empty())
        return std::nullopt;
    std::vector<MapEntry> entries;
    for (const auto& [id, unit] : units)
    {
        if (!unit.Get() || unit->state == SceneUnit::kHiddenWithModel || unit->state == SceneUnit::kHidden)
            continue;
        if (!unit->name.Get() || unit->name->get_Length() == 0)
            continue;
        entries.push_back(GetMapEntry(id));
    }
    return entries;
}

std::vector<Ref<SceneUnit>> SceneUnitManager::Snapshot() const
{
    std::vector<Ref<SceneUnit>> list;
    list.reserve(units.size());
    for (const auto& [id, unit] : units)
        list.push_back(unit);
    return list;
}

// ---- Unit operations ----

void SceneUnitManager::RefreshUnit(uint16_t unitId)
{
    SceneUnit* unit = GetUnit(unitId);
    if (unit == nullptr)
        return;
    float x = 0, z = 0;
    const int32_t d = unit->PickPosition(x, z);
    const uint8_t kind = unit->Kind();
    const auto keepVisibility = [unit] { unit->SetState(unit->IsVisibleState() ? SceneUnit::kShown : SceneUnit::kHidden); };
    if (kind == kKindKeepA || kind == kKindTalkBattle || kind == kKindKeepB)
    {
        keepVisibility();
        return;
    }
    if (kind == kKindPlacedHidden)
    {
        unit->SetPosition(x, 0, z);
        unit->SetState(SceneUnit::kHidden);
        return;
    }
    switch (d)
    {
    case SceneUnit::kPickNonePassed: unit->SetState(SceneUnit::kHidden); break;
    case SceneUnit::kPickFound:
        unit->SetPosition(x, 0, z);
        unit->SetState(SceneUnit::kShown);
        break;
    case SceneUnit::kPickNone: keepVisibility(); break;
    default: unit->SetState(SceneUnit::kShown); break;
    }
}

void SceneUnitManager::RefreshAll()
{
    std::vector<uint16_t> ids;
    for (const auto& [id, unit] : units)
        ids.push_back(id);
    for (uint16_t id : ids)
        RefreshUnit(id);
}

void SceneUnitManager::RefreshUnitsOfKind(uint8_t kind)
{
    for (const Ref<SceneUnit>& unit : Snapshot())
    {
        if (unit->Kind() != kind)
            continue;
        RefreshUnit(unit->Id());
        unit->RefreshKindIcon();
    }
}

void SceneUnitManager::SetUnitState(uint16_t unitId, uint8_t state, bool reposition)
{
    const auto it = units.find(unitId);
    if (it == units.end())
        return;
    const Ref<SceneUnit> unit = it->second;
    unit->SetState(state);
    if (state == SceneUnit::kShown && reposition)
    {
        float x = 0, z = 0;
        unit->PickPosition(x, z);
        unit->SetPosition(x, 0, z);
        TraceUnits(NameOf(*unit) + " placed at " + std::to_string(x) + ", " + std::to_string(z));
    }
    else if (state == SceneUnit::kHidden && unit->Kind() == kKindTalkBattle)
    {
        SelectUnit(unitId, false);
        unit->Reset();
        units.erase(unitId);
    }
}

void SceneUnitManager::PlaceUnit(uint16_t unitId, float x, float z)
{
    if (SceneUnit* unit = GetUnit(unitId))
    {
        unit->SetPosition(x, 0, z);
        unit->SetState(SceneUnit::kShown);
    }
}

void SceneUnitManager::MoveUnit(uint16_t unitId, float x, float z)
{
    if (SceneUnit* unit = GetUnit(unitId))
        unit->MoveTo(x, 0, z);
}

void SceneUnitManager::HideUnit(uint16_t unitId)
{
    if (SceneUnit* unit = GetUnit(unitId))
        unit->SetState(SceneUnit::kHidden);
}

void SceneUnitManager::ShowUnit(uint16_t unitId)
{
    if (SceneUnit* unit = GetUnit(unitId))
        unit->SetState(SceneUnit::kShown);
}

void SceneUnitManager::SetUnitTarget(uint16_t unitId, const Ref<GameObject>& target)
{
    if (SceneUnit* unit = GetUnit(unitId))
        unit->Approach(target);
}

void SceneUnitManager::AttachUnit(uint16_t unitId, SceneActor* actor)
{
    if (actor == nullptr || !actor->HasModel())
        return;
    SetUnitTarget(unitId, actor->GetModel()->get_gameObject());
}

void SceneUnitManager::SetUnitProgress(uint16_t unitId, uint32_t value)
{
    if (SceneUnit* unit = GetUnit(unitId))
        unit->SetProgressValue(static_cast<int32_t>(value));
}

void SceneUnitManager::SetUnitFacing(uint16_t unitId, uint16_t degrees)
{
    if (SceneUnit* unit = GetUnit(unitId))
        unit->SetRotation(degrees);
}

void SceneUnitManager::SetUnitPosition(uint16_t unitId, float x, float y, float z)
{
    if (SceneUnit* unit = GetUnit(unitId))
        unit->SetPosition(x, y, z);
}

void SceneUnitManager::ShowUnitBubble(uint16_t unitId, const Ref<String>& text, float duration)
{
    if (SceneUnit* unit = GetUnit(unitId))
        unit->ShowBubble(text, duration);
}

void SceneUnitManager::SetUnitAnimKind(uint16_t unitId, uint8_t unitType)
{
    if (SceneUnit* unit = GetUnit(unitId))
        unit->PlayStandingAction(unitType);
}

bool SceneUnitManager::InteractUnit(uint16_t unitId)
{
    SceneUnit* unit = GetUnit(unitId);
    return unit != nullptr && unit->OnReached();
}

CoroutineHandle SceneUnitManager::StartUnitRoutine(uint16_t unitId, uint16_t roleId, uint8_t index, const Ref<String>& name)
{
    SceneUnit* unit = GetUnit(unitId);
    if (unit == nullptr)
        return {};
    return CoroutineMgr::Start(unit->ShowRoleModel(roleId, index, name));
}

void SceneUnitManager::HideAllUnits()
{
    ResetAllMarks();
    for (const Ref<SceneUnit>& unit : Snapshot())
        if (unit->HasModel())
            unit->model->SetVisible(false);
}

void SceneUnitManager::ShowAllUnits()
{
    for (const Ref<SceneUnit>& unit : Snapshot())
        if (unit->HasModel())
            unit->model->SetVisible(unit->IsVisibleState());
    RestoreAllMarks();
}

// ---- Marks and selection ----

void SceneUnitManager::ResetAllMarks()
{
    for (const Ref<SceneUnit>& unit : Snapshot())
        unit->SetMark(false, true, kNoMark);
}

void SceneUnitManager::RestoreAllMarks()
{
    for (const Ref<SceneUnit>& unit : Snapshot())
        unit->SetMark(false, false, unit->ShownMark());
}

void SceneUnitManager::ClearMarksOfKind(uint8_t kind)
{
    for (const Ref<SceneUnit>& unit : Snapshot())
    {
        TraceUnits(NameOf(*unit) + " kind " + std::to_string(unit->Kind()));
        if (unit->Kind() == kind)
            unit->SetMark(false, true, kNoMark);
    }
}

void SceneUnitManager::Raise(const UnitSelection& value)
{
    selection = value;
    EventHub::Instance()->DispatchUnitValue(value.ToHubValue());
}

void SceneUnitManager::SelectUnit(uint16_t unitId, bool shown)
{
    const SceneUnit* unit = GetUnit(unitId);
    UnitSelection s;
    s.setFlag = 1;
    s.unitId = unitId;
    s.mark = unit != nullptr ? unit->ShownMark() : 0;
    s.shown = shown ? 1 : 0;
    Raise(s);
}

void SceneUnitManager::SelectUnitById(uint16_t unitId, uint8_t mark)
{
    SceneUnit* unit = GetUnit(unitId);
    if (unit == nullptr)
        return;
    unit->SetMark(true, false, mark);
    UnitSelection s;
    s.setFlag = 1;
    s.unitId = unitId;
    s.mark = mark;
    s.shown = unit->IsVisibleState() ? 1 : 0;
    Raise(s);
}

void SceneUnitManager::SpawnUnitModel(const Ref<EffectDisplayInfo>& info, int32_t number, const Ref<SceneUnit>& unit, Vector3 position,
                                      Vector3 rotation)
{
    m_Handler->Spawn(kSpawnKind, info, number, nullptr, unit, position, Yaw(rotation));
}

// ---- Teardown ----

void SceneUnitManager::DestroyAllUnits()
{
    m_Handler->CancelAll();
    ReleaseCompanion();
    for (const Ref<SceneUnit>& unit : Snapshot())
    {
        try
        {
            unit->Reset();
        }
        catch (const System::ManagedException& e)
        {
            TraceUnits(std::string("a unit failed to go: ") + e.what());
        }
    }
    units.clear();
}

// ---- Companions ----

void SceneUnitManager::SpawnCompanion(uint16_t unitId)
{
    System::WeakRef<SceneUnitManager> self(Ref<SceneUnitManager>(this));
    SpawnCompanionWith(unitId, kCompanionFollowerKind, [self](IFollowerOwner* owner, const Ref<FollowerComponent>& follower) {
        if (Ref<SceneUnitManager> manager = self.Lock())
            manager->OnCompanionSpawned(owner, follower);
    });
}

void SceneUnitManager::SpawnCompanionWith(uint16_t unitId, int32_t followerKind,
                                          std::function<void(IFollowerOwner*, const Ref<FollowerComponent>&)> callback)
{
    ++companionCount;
    SceneUnit* unit = GetUnit(unitId);
    if (unit == nullptr)
        return;
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    Ref<EffectDisplayInfo> info = unit->AppearanceInfo();
    info->Name = unit->name;
    info->FloatParam = player->GetMoveSpeed();
    FollowerManager::Instance()->SpawnFollower(Ref<System::Object>(player), info, followerKind, unitId, std::move(callback), -1);
}

void SceneUnitManager::ReleaseCompanion()
{
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    const std::shared_ptr<ActorPart> part = player->FindPart(kCompanionFollowerKind, -1);
    auto* followerPart = dynamic_cast<FollowerPart*>(part.get());
    if (followerPart == nullptr)
        return;
    const Ref<FollowerComponent> follower = followerPart->Follower();
    player->RemovePartObject(part);
    FollowerManager::Instance()->Remove(follower);
}

void SceneUnitManager::OnCompanionSpawned(IFollowerOwner*, const Ref<FollowerComponent>& follower)
{
    --companionCount;
    if (IsDead(follower.Get()))
        return;
    SceneUnit* unit = GetUnit(static_cast<uint16_t>(follower->GetNumber()));
    const Ref<ActorModel>& model = follower->GetModel();
    if (unit == nullptr || IsDead(model.Get()))
        return;
    const float p = static_cast<float>(unit->row.scale) / 100.0f;
    model->CachedTransform()->set_localScale(Vector3{p, p, p});
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(model->get_gameObject().Get()),
                                     GameText::GetText(static_cast<int32_t>(unit->row.nameTextId)));
    model->get_gameObject()->set_layer(SceneSpawner::kModelLayer);
}
} // namespace Game
