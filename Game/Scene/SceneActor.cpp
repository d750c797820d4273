#include "Game/Scene/SceneActor.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/SceneRules.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneSpawner.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneModelPool.h"
#include "Game/Scene/SceneTeamFollowCtrl.h"
#include "Game/Text/GameText.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Runtime/Utilities/Log.h"
#include <string>

#include <algorithm>
#include <cmath>

namespace Game
{
GAME_DEFINE_CLASS(SceneActor) {}

namespace
{
constexpr float kBaseMoveSpeed = 8.0f;
constexpr float kNoModelRadius = 0.5f;

uint16_t RoleOf(uint32_t look) { return static_cast<uint16_t>(look & 0xFFFF); }
int32_t GradeIndexOf(uint32_t look) { return static_cast<int32_t>((look >> 16) & 0xFF) - 1; }
uint8_t RankOf(uint32_t look) { return static_cast<uint8_t>(look >> 24); }
} // namespace

void SceneActor::Ctor(int32_t actorId, std::vector<uint32_t> actorLooks)
{
    id = actorId;
    looks = std::move(actorLooks);
    SetState(kStateCreated);
}

void SceneActor::SetState(int32_t value)
{
    if (state != kStateReleased)
        state = value;
}

bool SceneActor::HasModel() const { return !IsDead(model.Get()); }
bool SceneActor::HasAvatar() const { return HasModel() && !IsDead(model->avatar.Get()); }
System::Ref<ActorAvatar> SceneActor::GetAvatar() const { return HasAvatar() ? model->avatar : nullptr; }
bool SceneActor::IsAvatarLoaded() const { return HasAvatar() && model->avatar->IsLoaded(); }
bool SceneActor::IsGoingToTarget() const { return HasModel() && model->arrivePending; }
bool SceneActor::IsModelActive() const { return HasModel() && model->get_gameObject()->get_activeSelf(); }
bool SceneActor::IsMoving() const { return HasModel() && model->IsMoving(); }

SceneActor::Vector3 SceneActor::GetPosition() const
{
    return HasModel() ? model->CachedTransform()->get_position() : Vector3{0, 0, 0};
}

SceneActor::Vector3 SceneActor::GetLocalEuler() const
{
    return HasModel() ? model->CachedTransform()->get_localEulerAngles() : Vector3{0, 0, 0};
}

System::Ref<EffectDisplayInfo> SceneActor::GetDisplayInfo() const { return HasModel() ? model->displayInfo : nullptr; }
System::Ref<ZorvoEngine::Transform> SceneActor::GetModelTransform() const { return HasModel() ? model->CachedTransform() : nullptr; }
System::Ref<ZorvoEngine::GameObject> SceneActor::GetModelGameObject() const { return HasModel() ? model->get_gameObject() : nullptr; }
float SceneActor::GetMoveSpeed() const { return HasModel() ? model->GetMoveSpeed() : kBaseMoveSpeed; }
bool SceneActor::GetGravityOn() const { return HasModel() && model->useGravity; }
System::Ref<ZorvoEngine::GameObject> SceneActor::GetExtraObject() const { return HasModel() ? model->attachmentA : nullptr; }
bool SceneActor::HasPartKind3() const { return partChain && partChain->Find(kPartKind, -1) != nullptr; }

float SceneActor::GetModelRadius() const
{
    if (!HasModel())
        return kNoModelRadius;
    return model->displayInfo ? modelRadius : 0.0f;
}

void SceneActor::SetGravityOn(bool on)
{
    if (HasModel())
        model->useGravity = on;
}

void SceneActor::SetVisible(bool visible)
{
    if (!HasModel())
        return;
    model->SetVisible(visible);
    if (partChain)
        partChain->SetVisible(visible);
}

void SceneActor::SetPosition(float x, float y, float z)
{
    // No ground colliders are cast against yet: the ground point is the point itself.
    if (HasModel())
        model->CachedTransform()->set_position(Vector3{x, y, z});
}

void SceneActor::SetLocalEuler(float x, float y, float z)
{
    if (HasModel())
        model->CachedTransform()->set_localEulerAngles(Vector3{x, y, z});
}

void SceneActor::SetHeading(int32_t degrees)
{
    if (HasModel())
        model->SetHeading(degrees);
}

void SceneActor::StopMove()
{
    if (HasModel())
        model->StopMove();
}

void SceneActor::ClearGoingToTarget()
{
    if (HasModel())
        model->arrivePending = false;
}

void SceneActor::SetVelocity(float x, float y, float z)
{
    if (HasModel())
        model->SetVelocity(x, y, z);
}

void SceneActor::WalkTo(uint16_t targetMap, std::function<void(bool)> callback, Vector3 position, float reach)
{
    if (HasModel())
        model->WalkToTarget(targetMap, std::move(callback), position, reach);
}

void SceneActor::SetMarker(uint8_t kind)
{
    if (HasAvatar())
        model->avatar->SetMarker(kind);
}

void SceneActor::PlayAction(int32_t kind)
{
    if (HasAvatar())
        model->avatar->PlayAction(kind);
}

float SceneActor::SpeedForBonus(int32_t percent)
{
    return std::clamp((static_cast<float>(percent) / 100.0f + 1.0f) * kBaseMoveSpeed, 4.0f, 12.0f);
}

void SceneActor::SetMoveSpeedBonus(int32_t percent)
{
    if (!HasModel())
        return;
    const float speed = SpeedForBonus(percent);
    if (speed == model->GetMoveSpeed())
        return;
    model->SetMoveSpeed(speed);
#if !defined(NDEBUG)
    LogString("Actor " + std::to_string(id) + " moves at " + std::to_string(speed));
#endif
}

bool SceneActor::IsControllable() const
{
    if (!HasModel())
        return false;
    IActorMotor* motor = model->Motor();
    return motor != nullptr && motor->IsAlive() && motor->IsEnabled();
}

void SceneActor::WalkToPoint(bool option1, bool option2, float x, float z)
{
    if (!IsModelActive())
        return;
    GoTo(option1, option2, x, z);
}

void SceneActor::RefreshMoveSpeed()
{
    PlayerData* player = PlayerData::Instance();
    SetMoveSpeedBonus(player->GetMountSpeedValue() + player->SumBuffValues(kSpeedStat));
    if (HasModel() && partChain)
        partChain->SetMoveSpeed(model->GetMoveSpeed());
}

Ref<FollowerComponent> SceneActor::GetFollower()
{
    if (!HasModel())
        return nullptr;
    if (IsDead(teamFollower.Get()) || teamFollower->GetModel().Get() != model.Get())
    {
        teamFollower = model->get_gameObject()->GetComponent<FollowerComponent>();
        if (IsDead(teamFollower.Get()))
            teamFollower = model->get_gameObject()->AddComponent<FollowerComponent>();
        // Kind 0: the model stays this actor's when the follower goes.
        teamFollower->Init(0, model, 0);
    }
    return teamFollower;
}

void SceneActor::GoTo(bool path, bool near, float x, float z)
{
    if (!HasModel())
        return;
    const Vector3 target{x, 0, z};
    if (!model->get_gameObject()->get_activeInHierarchy())
    {
        model->CachedTransform()->set_position(target);
        return;
    }
    if (path)
    {
        model->SlideTowards(target, 0.8f, 2.5f);
        return;
    }
    if (near)
    {
        const Vector3 at = model->CachedTransform()->get_position();
        const float dx = at.x - x;
        const float dz = at.z - z;
        if (dx * dx + dz * dz > 100.0f)
        {
            const bool follow = SceneActorManager::Instance()->GetPlayerActor() == this;
            PlaceAndMove(-1, 0, follow, x, z);
        }
        else
        {
            model->MoveTo(false, true, target);
        }
        return;
    }
    model->MoveTo(true, false, target);
}

void SceneActor::PlaceAndMove(int32_t heading, int32_t kind, bool follow, float x, float z)
{
    if (!HasModel())
        return;
    model->Place(kind, heading, Vector3{x, 0, z});
    if (follow)
        RecordCall("SceneAreaLoader", "UpdateAround", x, z);
}

System::Ref<EffectDisplayInfo> SceneActor::BuildPartInfo(uint32_t look) const
{
    const uint16_t roleId = RoleOf(look);
    if (roleId == 0)
        return nullptr;
    const RoleRow row = ConfigTables::GetRoleRow(roleId);
    System::Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromIdList(id, row, GradeIndexOf(look));
    info->FloatParam = GetMoveSpeed();
    info->Name = GameText::GetText(static_cast<int32_t>(row.nameTextId));
    info->Mark = RankOf(look);
    return info;
}

void SceneActor::RefreshPartsDisplay()
{
    if (!HasPartKind3())
        return;
    for (size_t slot = 1; slot <= 2 && slot < looks.size(); ++slot)
    {
        if (RoleOf(looks[slot]) == 0)
            continue;
        System::Ref<EffectDisplayInfo> info = BuildPartInfo(looks[slot]);
        const std::shared_ptr<ActorPart> part = partChain->Find(kPartKind, static_cast<int32_t>(slot));
        if (!part)
            continue;
        const System::Ref<ActorModel> partModel = part->GetModel();
        if (!IsDead(partModel.Get()))
            partModel->SetDisplayInfo(info);
    }
}

void SceneActor::RefreshPartDisplays()
{
    if (partsWanted)
        RefreshPartsDisplay();
}

void SceneActor::Release()
{
    state = kStateReleased;
    if (partChain)
    {
        // A team member walking in this actor's line is linked by its own follower (kind 0: the
        // member's, not spawned by the follower manager): it is let go, not released with the
        // spawned parts.
        for (const std::shared_ptr<ActorPart>& part : std::vector<std::shared_ptr<ActorPart>>(partChain->Parts()))
            if (part && part->GetKind() == 0)
                partChain->Remove(part);
        partChain->Clear();
    }
    // The pooled model does not keep walking in a line.
    if (!IsDead(teamFollower.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(teamFollower.Get()));
    teamFollower = nullptr;
    if (!HasModel())
        return;
    model->StopMove();
    model->arrivePending = false;
    SceneModelPool::Instance()->Return(model);
    model = nullptr;
}

void SceneActor::SetPartShown(int32_t type, bool shown)
{
    if (type == 1)
        partFlag1 = shown;
    else if (type == 2)
        partFlag2 = shown;
}

void SceneActor::OnPartLoaded(const std::shared_ptr<ActorPart>& part)
{
    if (!part)
        return;
    if (!HasModel())
    {
        part->Dispose();
        if (partChain)
            partChain->Remove(part);
        return;
    }
    SetPartShown(part->GetOrder(), true);
    LinkParts();
}

void SceneActor::LinkParts()
{
    if (!partFlag1 || !partFlag2)
        return;
    for (size_t slot = 1; slot < looks.size(); ++slot)
    {
        const System::Ref<EffectDisplayInfo> wanted = BuildPartInfo(looks[slot]);
        if (!wanted)
            continue;
        const std::shared_ptr<ActorPart> part = FindPart(kPartKind, static_cast<int32_t>(slot));
        if (!part)
        {
            RemoveParts();
            ReloadParts();
            return;
        }
        part->SetOwnerModel(model);
        const System::Ref<ActorModel> partModel = part->GetModel();
        const System::Ref<EffectDisplayInfo> shown = IsDead(partModel.Get()) ? nullptr : partModel->displayInfo;
        if (shown && shown->DisplayId == wanted->DisplayId)
            continue;
        RefreshPartsDisplay();
        return;
    }
    if (partChain)
        partChain->SetVisible(IsModelActive());
    if (state == kStateReleased)
        Release();
    else
        state = kStateReady;
}

void SceneActor::RemovePart(int32_t slot)
{
    const std::shared_ptr<ActorPart> part = FindPart(kPartKind, slot);
    if (!part)
        return;
    partChain->Remove(part);
    // Released, not only untracked: nothing else would give its model back.
    part->Dispose();
}

void SceneActor::RemoveParts()
{
    RemovePart(1);
    RemovePart(2);
}

void SceneActor::AddPart(const std::shared_ptr<ActorPart>& part)
{
    if (partChain)
        partChain->Add(part);
}

void SceneActor::RemovePartObject(const std::shared_ptr<ActorPart>& part)
{
    if (partChain)
        partChain->Remove(part);
}

std::shared_ptr<ActorPart> SceneActor::FindPart(int32_t kind, int32_t slot) const
{
    return partChain ? partChain->Find(kind, slot) : nullptr;
}

namespace
{
constexpr int32_t kModelLayer = 9;

// The record's body info: role row and display index of look 0; texts; the byte and 16-bit value at
// its end read together (byte low, value high) as the display value and the value alone as its short
// copy; its first 16-bit value as the second display value.
Ref<EffectDisplayInfo> InfoFromRecord(const SceneActorRecord& record)
{
    if (!record.LookIds || record.LookIds->GetLength() < 1)
        System::ThrowIndexOutOfRangeException();
    const uint32_t look = record.LookIds->Data()[0];
    const RoleRow row = ConfigTables::GetRoleRow(RoleOf(look));
    Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromIdList(record.Id, row, GradeIndexOf(look));
    info->Name = record.Name;
    info->Title = record.Text;
    info->ValueI = static_cast<int32_t>(static_cast<uint32_t>(record.Value48) | (static_cast<uint32_t>(record.Value50) << 16));
    info->Extra = record.Value50;
    info->ValueU = record.Value28;
    info->FloatParam = kBaseMoveSpeed;
    // The record's byte after the name is the actor's kind, its first 16-bit value its group: the
    // map's effect rule reads both.
    info->Kind = record.Value16;
    info->GroupId = record.Value28;
    if (static_cast<uint32_t>(record.Id) == PlayerData::Instance()->GetPlayerId())
        info->Mark = PlayerData::Instance()->GetRoleDetail(0).value1;
    else
        info->Mark = RankOf(look);
    return info;
}
} // namespace

Ref<EffectDisplayInfo> SceneActor::BuildDisplayInfo(const SceneActorRecord& record)
{
    Ref<EffectDisplayInfo> info = InfoFromRecord(record);
    HomeSceneManager::Instance()->AdjustDisplayInfo(info);
    return info;
}

void SceneActor::LoadAppearance(const SceneActorRecord& record)
{
    SetState(2);
    Ref<EffectDisplayInfo> info = BuildDisplayInfo(record);
    SceneActorManager::Instance()->RequestModel(info, true, false, info->ActorId, Vector3{record.X, 0, record.Z},
                                                ZorvoEngine::Quaternion{0, 0, 0, 1});
}

void SceneActor::ApplyRecord(const SceneActorRecord& record)
{
    // A newer record holds the value as it stands now.
    displayValueTold = false;
    if (!HasModel())
        return;
    model->SetDisplayInfo(InfoFromRecord(record));
}

int32_t SceneActor::GetDisplayValue() const { return HasModel() && model->displayInfo ? model->displayInfo->ValueI : 0; }

void SceneActor::SetDisplayValue(int32_t value)
{
    // The value told (the title worn, told at the map entry) outlives a model still on its way.
    displayValueTold = true;
    toldDisplayValue = value;
    if (HasModel())
        model->SetDisplayValue(value);
}

void SceneActor::AttachModel(const Ref<ActorModel>& loaded, bool player, bool visible)
{
    if (HasModel() && model.Get() != loaded.Get())
    {
        LogString("SceneActor " + std::to_string(id) + " already holds model " + model->get_gameObject()->get_name()->ToUtf8());
        SceneSpawner::Instance()->ReleaseModel(model);
    }
    model = loaded;
    if (!HasModel())
        return;
    model->SetVisible(player ? true : visible);
    model->get_gameObject()->set_layer(kModelLayer);
    // The name plate follows the anchor above the head.
    model->CreateHeadAnchor();
    partChain = std::make_unique<PartChain>(model->GetInfoFadeTime(), model);
    const uint32_t playerId = PlayerData::Instance()->GetPlayerId();
    const bool ownDisplay = model->displayInfo && static_cast<uint32_t>(model->displayInfo->ActorId) == playerId;
    const Ref<EffectDisplayInfo> info = model->displayInfo;
    model->BindTouchTarget();
    if (info)
    {
        // The name plate shows the record's title, or the one told since the record came.
        model->SetDisplayValue(displayValueTold ? toldDisplayValue : info->ValueI);
        model->SetName(info->Name);
        model->SetSubtitle(info->Title);
    }
    if (player)
    {
        if (ownDisplay)
        {
            if (!Mod19Sub1Ctrl::Instance()->IsActive() && !Mod7Ctrl::Instance()->IsState1())
                ReloadParts();
            SceneActorManager::Instance()->SetPlayerActor(this);
        }
        else if (partsWanted)
        {
            ReloadParts();
        }
        return;
    }
    if (ownDisplay)
        SceneActorManager::Instance()->SetPlayerActor(this);
    if (partsWanted)
        ReloadParts();
    else
        NotifyGroup();
}

void SceneActor::ReloadParts()
{
    SetState(3);
    for (int32_t slot = 1; slot <= 2; ++slot)
        SpawnPart(static_cast<size_t>(slot) < looks.size() ? looks[static_cast<size_t>(slot)] : 0u, slot, slot);
}

void SceneActor::SpawnPart(uint32_t look, int32_t slot, int32_t type)
{
    const Ref<EffectDisplayInfo> info = BuildPartInfo(look);
    if (!info)
        return;
    SetPartShown(type, false);
    System::WeakRef<SceneActor> self(Ref<SceneActor>(this));
    FollowerManager::Instance()->SpawnFollower(
        Ref<System::Object>(this), info, kPartKind, slot,
        [self](IFollowerOwner*, const Ref<FollowerComponent>& follower) {
            if (Ref<SceneActor> actor = self.Lock())
                actor->OnFollowerLoaded(follower);
        },
        type);
}

void SceneActor::AddFollower(const Ref<FollowerComponent>& follower)
{
    if (!partChain)
        partChain = std::make_unique<PartChain>(HasModel() ? model->GetInfoFadeTime() : 0.0f, model);
    partChain->Add(std::make_shared<FollowerPart>(follower));
}

void SceneActor::RemoveFollower(const Ref<FollowerComponent>& follower)
{
    if (!partChain)
        return;
    const std::vector<std::shared_ptr<ActorPart>> parts = partChain->Parts();
    for (const std::shared_ptr<ActorPart>& part : parts)
        if (auto* link = dynamic_cast<FollowerPart*>(part.get()); link != nullptr && link->Follower().Get() == follower.Get())
        {
            partChain->Remove(part);
            return;
        }
}

void SceneActor::OnFollowerLoaded(const Ref<FollowerComponent>& follower)
{
    std::shared_ptr<ActorPart> found;
    if (partChain)
        for (const std::shared_ptr<ActorPart>& part : partChain->Parts())
            if (auto* link = dynamic_cast<FollowerPart*>(part.get()); link != nullptr && link->Follower().Get() == follower.Get())
                found = part;
    OnPartLoaded(found ? found : std::make_shared<FollowerPart>(follower));
}

bool SceneActor::Interact(float range)
{
    if (!HasModel())
        return false;
    const SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    const Vector3 from = player->GetPosition();
    const Vector3 to = GetPosition();
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    if (std::sqrt(dx * dx + dz * dz) > range)
        return false;
    const SceneRuleHooks& hooks = GetSceneRuleHooks();
    if (!hooks.CurrentMapHasFlag || !hooks.CurrentMapHasFlag(10))
        return false;
    TargetActor target;
    target.exists = true;
    target.hasData = model->displayInfo.Get() != nullptr;
    target.ownerId = static_cast<uint32_t>(model->GetInfoId());
    target.side = model->displayInfo ? model->displayInfo->Side : 0;
    if (!GameUtil::IsEnemyTarget(1, target))
        return false;
    PacketIO::WriteUInt32(static_cast<uint32_t>(id));
    NetManager::SendRequest(5, 10, true);
    return true;
}

void SceneActor::NotifyGroup() { SceneTeamFollowCtrl::Instance()->OnActorModelReady(static_cast<uint32_t>(id)); }
void SceneActor::SetTitle(const System::Ref<System::String>& title) { RecordCall("SceneActor", "SetTitle", title); }
void SceneActor::SetGroupPlate(uint8_t rank, const System::Ref<System::String>& groupName)
{
    RecordCall("SceneActor", "SetGroupPlate", rank, groupName);
}
void SceneActor::SetModelFlag(uint8_t flag)
{
    if (HasModel())
        model->modelFlag = flag;
}

void SceneActor::SetLayerKind(uint8_t objectKind)
{
    RecordCall("SceneActor", "SetLayerKind", objectKind);
    if (HasModel())
        model->PlayAnimState(objectKind);
}
void SceneActor::SetFacing(float degrees) { RecordCall("SceneActor", "SetFacing", degrees); }
void SceneActor::ShowBubble(const System::Ref<System::String>& text, int32_t kind, float duration)
{
    // Traced for the event scripts' and effects' callers, then shown by the model's head display.
    RecordCall("SceneActor", "ShowBubble", text, kind, duration);
    if (HasModel())
        model->ShowBubble(text, kind, duration);
}
} // namespace Game
