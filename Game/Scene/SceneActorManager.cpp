#include "Game/Scene/SceneActorManager.h"

#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/SceneRules.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Records/PlayerStateRecords.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneTeamFollowCtrl.h"
#include "Game/Scene/SceneSpawner.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Hub/HubListening.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <algorithm>
#include <string>

namespace Game
{
GAME_DEFINE_SEAM(SceneActorManager)

namespace
{
constexpr int32_t kModelRequestKind = 1;
constexpr int32_t kPartsMapFlag = 13;

bool CurrentMapHasFlag(int32_t flag)
{
    const SceneRuleHooks& hooks = GetSceneRuleHooks();
    return hooks.CurrentMapHasFlag && hooks.CurrentMapHasFlag(flag);
}

std::vector<uint32_t> LooksOf(const SceneActorRecord& record)
{
    std::vector<uint32_t> looks;
    if (record.LookIds)
        looks.assign(record.LookIds->Data(), record.LookIds->Data() + record.LookIds->GetLength());
    return looks;
}

// Diagnostic lines of the registry go to the debug log only.
void TraceRegistry([[maybe_unused]] const std::string& line)
{
#if !defined(NDEBUG)
    LogString("SceneActorManager: " + line);
#endif
}
} // namespace

void SceneActorManager::Init()
{
    listReceived = false;
    pendingLoads = -1;
    placeholder = System::New<SceneActor>(0, std::vector<uint32_t>{});
    m_Actors.clear();
    EventHub::Instance()->AddStateCodeListener(this);
    m_Listening = true;
}

void SceneActorManager::OnRelease()
{
    StopHubListening<StateCode>(m_Listening, &EventHub::RemoveStateCodeListener, this);
    if (m_Loader)
        m_Loader->CancelAll();
}

void SceneActorManager::OnEvent(const StateCode& code)
{
    if (static_cast<int32_t>(code) == kNewList)
        listReceived = false;
}

Ref<ActorSpawnHandler> SceneActorManager::Loader()
{
    if (!m_Loader)
    {
        m_Loader = NewOwnedSpawnHandler<ActorSpawnHandler>(this, &SceneActorManager::OnModelLoaded);
    }
    return m_Loader;
}

SceneActor* SceneActorManager::GetActor(uint32_t actorId)
{
    for (const auto& [id, actor] : m_Actors)
        if (id == static_cast<int32_t>(actorId))
            return actor.Get();
    return nullptr;
}

bool SceneActorManager::HasActor(uint32_t actorId) const
{
    return std::any_of(m_Actors.begin(), m_Actors.end(), [&](const auto& entry) { return entry.first == static_cast<int32_t>(actorId); });
}

SceneActor* SceneActorManager::GetPlayerActor() { return playerActor ? playerActor.Get() : placeholder.Get(); }

bool SceneActorManager::IsLoading() const { return !listReceived || pendingLoads > 0; }

void SceneActorManager::LoadActorList(const std::vector<SceneActorRecord>& records)
{
    listReceived = true;
    if (records.empty())
    {
        pendingLoads = 0;
        EventHub::Instance()->DispatchStateCode(kActorsReady);
        return;
    }
    pendingLoads = static_cast<int32_t>(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        AddActor(records[i]);
}

void SceneActorManager::AddActor(const SceneActorRecord& record)
{
    if (HasActor(static_cast<uint32_t>(record.Id)))
    {
        TraceRegistry("actor " + std::to_string(record.Id) + " is already in the scene");
        --pendingLoads;
        return;
    }
    if (GameUtil::IsFlag1996Unset())
    {
        const uint32_t playerId = PlayerData::Instance()->GetPlayerId();
        if (static_cast<uint32_t>(record.Id) != playerId)
        {
            --pendingLoads;
            TraceRegistry("actor " + std::to_string(record.Id) + " is not shown before the first steps are done");
            return;
        }
        m_Actors.emplace_back(static_cast<int32_t>(playerId), System::New<SceneActor>(static_cast<int32_t>(playerId), LooksOf(record)));
        RequestPlayerModel(record);
        return;
    }
    Ref<SceneActor> actor = System::New<SceneActor>(static_cast<int32_t>(record.Id), LooksOf(record));
    m_Actors.emplace_back(static_cast<int32_t>(record.Id), actor);
    actor->SetPartsWanted(SceneTeamFollowCtrl::Instance()->IsNotFollowing(static_cast<uint32_t>(record.Id)) && CurrentMapHasFlag(kPartsMapFlag) &&
                          SettingsStore::Instance()->IsOption14Set());
    actor->LoadAppearance(record);
}

void SceneActorManager::OnModelLoaded(const Ref<ActorSpawnRequest>& request)
{
    --pendingLoads;
    const Ref<ActorModel> model = request->model;
    SceneActor* actor = GetActor(static_cast<uint32_t>(request->actorId));
    if (actor == nullptr)
    {
        // The actor left before its model arrived.
        if (!IsDead(model.Get()))
            SceneSpawner::Instance()->ReleaseModel(model);
        return;
    }
    actor->AttachModel(model, request->valueA != 0, request->number != 0);
    if (listReceived && pendingLoads < 1)
        EventHub::Instance()->DispatchStateCode(kActorsReady);
}

void SceneActorManager::SetPlayerActor(SceneActor* actor)
{
    playerActor = Ref<SceneActor>(actor);
    if (actor != nullptr && HomeSceneManager::HasInstance())
    {
        HomeSceneManager* home = HomeSceneManager::Instance();
        if (!home->IsTutorialScene(home->GetSceneId()))
            home->FocusCamera(nullptr, true);
    }
    EventHub::Instance()->DispatchStateCode(kPlayerActorReady);
}

void SceneActorManager::RemoveActor(uint32_t actorId)
{
    const auto it = std::find_if(m_Actors.begin(), m_Actors.end(), [&](const auto& entry) { return entry.first == static_cast<int32_t>(actorId); });
    if (it == m_Actors.end())
        return;
    const Ref<SceneActor> actor = it->second;
    if (playerActor.Get() == actor.Get())
        playerActor = nullptr;
    actor->Release();
    m_Actors.erase(std::find_if(m_Actors.begin(), m_Actors.end(), [&](const auto& entry) { return entry.first == static_cast<int32_t>(actorId); }));
}

void SceneActorManager::ClearActors()
{
    if (m_Loader)
        m_Loader->CancelAll();
    const auto snapshot = m_Actors;
    for (const auto& [id, actor] : snapshot)
        actor->Release();
    m_Actors.clear();
}

void SceneActorManager::UpdateActor(const SceneActorRecord& record)
{
    SceneActor* actor = GetActor(static_cast<uint32_t>(record.Id));
    if (actor == nullptr)
        return;
    actor->ApplyRecord(record);
    actor->SetLooks(LooksOf(record));
    if (actor->HasModel() && actor->partFlag1 && actor->partFlag2 && actor->GetPartsWanted())
    {
        actor->RemoveParts();
        actor->ReloadParts();
    }
}

void SceneActorManager::SetActorMarker(uint32_t actorId, uint8_t kind)
{
    if (SceneActor* actor = GetActor(actorId))
        actor->SetMarker(kind);
}

void SceneActorManager::MoveActor(uint32_t actorId, bool path, int32_t speedBonus, bool near, float x, float z)
{
    if (SceneActor* actor = GetActor(actorId))
    {
        actor->SetMoveSpeedBonus(speedBonus);
        actor->GoTo(path, near, x, z);
    }
}

void SceneActorManager::MoveActorBy(uint32_t actorId, int32_t heading, int32_t kind, float x, float z)
{
    if (SceneActor* actor = GetActor(actorId))
        actor->PlaceAndMove(heading, kind, actor->GetId() == GetPlayerActor()->GetId(), x, z);
}

void SceneActorManager::MoveActorAndSync(uint32_t actorId, uint32_t heading, const WalkTarget& entry, float x, float z)
{
    SceneActor* actor = GetActor(actorId);
    if (actor == nullptr)
        return;
    const bool isPlayer = actor->GetId() == GetPlayerActor()->GetId();
    actor->PlaceAndMove(static_cast<int32_t>(heading), 0, isPlayer, x, z);
    if (isPlayer && entry.SceneId != 0)
        PlayerData::Instance()->SetWalkTargetValues(entry.SceneId, entry.X, entry.Z, entry.TargetType, entry.TargetId);
}

bool SceneActorManager::InteractWithActor(uint32_t actorId, float range)
{
    SceneActor* actor = GetActor(actorId);
    return actor != nullptr && actor->Interact(range);
}

bool SceneActorManager::SetActorHeading(uint32_t actorId, int32_t degrees)
{
    SceneActor* actor = GetActor(actorId);
    if (actor == nullptr || degrees < 0 || degrees > 360)
        return false;
    actor->SetHeading(degrees);
    return true;
}

void SceneActorManager::SetActorValue(uint32_t actorId, uint16_t value)
{
    if (SceneActor* actor = GetActor(actorId))
        actor->SetDisplayValue(value);
}

void SceneActorManager::SetActorsVisible(bool visible, bool includePlayer)
{
    const SceneActor* player = GetPlayerActor();
    const auto snapshot = m_Actors;
    for (const auto& [id, actor] : snapshot)
        if (includePlayer || actor.Get() != player)
            actor->SetVisible(visible);
}

void SceneActorManager::SetPartsShown(bool shown)
{
    const auto snapshot = m_Actors;
    if (!shown)
    {
        for (const auto& [id, actor] : snapshot)
            if (actor->HasPartKind3())
            {
                actor->RemovePart(1);
                actor->RemovePart(2);
                actor->SetPartsWanted(false);
            }
        return;
    }
    if (!CurrentMapHasFlag(kPartsMapFlag))
        return;
    for (const auto& [id, actor] : snapshot)
    {
        if (!SceneTeamFollowCtrl::Instance()->IsNotFollowing(static_cast<uint32_t>(id)))
            return;
        if (!actor->HasPartKind3())
        {
            actor->SetPartsWanted(true);
            actor->ReloadParts();
        }
    }
}

void SceneActorManager::RequestModel(const Ref<EffectDisplayInfo>& info, bool visible, bool player, int32_t id, Vector3 position, Quaternion rotation)
{
    Loader()->Spawn(kModelRequestKind, info, visible ? 1 : 0, nullptr, player ? 1 : 0, id, position, rotation);
}

void SceneActorManager::RequestModelAt(const Ref<EffectDisplayInfo>& info, float x, float y, float z)
{
    Instance()->RequestModel(info, true, false, info ? info->ActorId : 0, Vector3{x, y, z}, Quaternion{0, 0, 0, 1});
}

void SceneActorManager::RequestPlayerModel(const SceneActorRecord& record)
{
    Ref<EffectDisplayInfo> info = SceneActor::BuildDisplayInfo(record);
    const Vector3 euler = HomeSceneManager::kStartEuler;
    Instance()->RequestModel(info, false, true, record.Id, HomeSceneManager::kStartPosition, Quaternion::FromEulerDegreesVector(euler));
}
} // namespace Game
