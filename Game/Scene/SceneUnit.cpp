#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/InteractionFactory.h"

#include "Game/Chat/ChatCtrl.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Characters/TriggerRelay.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/Text/GameSprites.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/SceneRules.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneSpawner.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Game
{
GAME_DEFINE_CLASS(SceneUnit) {}

namespace
{
constexpr uint8_t kKindTalkBattle = 13;
constexpr uint8_t kKindGreetingA = 12;
constexpr uint8_t kKindGreetingB = 19;
constexpr uint8_t kKindPlacedHidden = 14;
// The target type of a unit's interaction.
constexpr uint8_t kInteractionTargetType = 1;

bool EffectSequenceActive()
{
    GateHooks& h = GetGateHooks();
    return h.EffectSequenceActive && h.EffectSequenceActive();
}

bool BattleBusy()
{
    GateHooks& h = GetGateHooks();
    return h.BattleBusyFlag && h.BattleBusyFlag();
}

// A table never loaded has no rows either (the plain lookup refuses it): the unit shows no appearance.
EffectRow EffectRowOf(uint16_t id)
{
    EffectRow row{};
    if (const Ref<System::Dictionary<uint16_t, EffectRow>> table = ConfigTables::EffectRows(); table.Get() != nullptr)
        table->TryGetValue(id, row);
    return row;
}

Ref<SceneUnit> Common(uint16_t unitId, uint16_t effectRowId)
{
    Ref<SceneUnit> u = System::New<SceneUnit>();
    u->row = ConfigTables::GetSceneUnitDefRow(unitId);
    u->effectRow = EffectRowOf(effectRowId);
    if (effectRowId == 0)
        u->row.scale = 100;
    u->name = GameText::GetText(static_cast<int32_t>(u->row.nameTextId));
    u->mark = SceneUnit::kNoMark;
    return u;
}

// The active task list entry of a task, or null.
bool ActiveStep(uint16_t task, uint16_t& step)
{
    PlayerData* player = PlayerData::Instance();
    for (int32_t i = 0; i < PlayerData::kCounterCount; ++i)
    {
        const CounterEntry e = player->GetCounterEntryAt(i);
        if (e.Id != 0 && e.Id == task)
        {
            step = e.Value;
            return true;
        }
    }
    return false;
}

bool Passes(const SceneUnitCandidate& c)
{
    PlayerData* player = PlayerData::Instance();
    if (c.setFlag != 0 && !player->HasFlag(c.setFlag))
        return false;
    if (c.clearFlag != 0 && player->HasFlag(c.clearFlag))
        return false;
    uint16_t step = 0;
    if (c.activeTask != 0 && (!ActiveStep(c.activeTask, step) || step < c.lowestStep || step > c.highestStep))
        return false;
    if (c.absentTask != 0 && ActiveStep(c.absentTask, step))
        return false;
    return true;
}
} // namespace

SceneUnit::Hooks& SceneUnit::GetHooks()
{
    static Hooks hooks;
    return hooks;
}

Ref<SceneUnit> SceneUnit::FromRow(uint16_t unitId)
{
    const SceneUnitDefRow row = ConfigTables::GetSceneUnitDefRow(unitId);
    Ref<SceneUnit> u = Common(unitId, row.effectRowId);
    u->spawn.EffectRowId = row.effectRowId;
    u->spawn.UnitId = unitId;
    u->spawn.Value6 = kShown;
    u->spawn.X = static_cast<float>(row.x) / 1000.0f;
    u->spawn.Z = static_cast<float>(row.z) / 1000.0f;
    u->state = kShown;
    u->position = Vector3{u->spawn.X, 0, u->spawn.Z};
    return u;
}

Ref<SceneUnit> SceneUnit::FromRecord(const SceneUnitRecord& record)
{
    Ref<SceneUnit> u = Common(record.UnitId, record.EffectRowId);
    u->spawn = record;
    u->state = record.Value6;
    u->position = Vector3{record.X, 0, record.Z};
    return u;
}

bool SceneUnit::HasModel() const { return !IsDead(model.Get()); }

void SceneUnit::SetState(uint8_t value)
{
    previousState = state;
    state = value;
    if (!SceneUnitManager::Instance()->LazyModelFlag() && !HasModel())
        RequestModel();
    EnterState();
}

void SceneUnit::EnterState()
{
    SceneUnitManager* manager = SceneUnitManager::Instance();
    switch (state)
    {
    case kShown:
        if (!HasModel())
        {
            if (manager->LazyModelFlag())
                RequestModel();
            return;
        }
        model->SetVisible(true);
        if (previousState == kHiddenWithModel || previousState == kHidden)
            SendGreeting();
        manager->SelectUnit(Id(), true);
        return;
    case kArrived: state = HasModel() ? kShown : kHidden; return;
    case kHiddenWithModel:
        if (HasModel())
        {
            model->SetVisible(false);
            manager->SelectUnit(Id(), false);
        }
        return;
    case kApproaching: ApproachStep(); return;
    case kHidden:
        if (!HasModel())
            return;
        if (manager->LazyModelFlag())
            ReleaseModel();
        else
        {
            model->SetVisible(false);
            manager->SelectUnit(Id(), false);
        }
        return;
    default: return;
    }
}

void SceneUnit::SendGreeting()
{
    if (Kind() != kKindGreetingA && Kind() != kKindGreetingB)
        return;
    Ref<String> text = GameText::GetText(static_cast<int32_t>(row.greetingTextId));
    if (String::IsNullOrEmpty(text))
        return;
    if (GameUtil::CanShowSceneMessage())
        GameUtil::ShowMessageWithId(kGreetingMessageType, text, 0);
    ChatMessage message = ChatMessage::Create();
    message.Channel = kGreetingChannel;
    message.Text = text;
    message.ExtraFlag = 1;
    ChatCtrl::Instance()->AddMessage(message);
}

void SceneUnit::RequestModel()
{
    if (modelRequested)
        return;
    modelRequested = true;
    if (Kind() == kKindTalkBattle)
        position = Vector3{spawn.X, 0, spawn.Z};
    Ref<EffectDisplayInfo> info = AppearanceInfo();
    info->Name = name;
    SceneUnitManager::Instance()->SpawnUnitModel(info, Id(), Ref<SceneUnit>(this), position, Vector3{0, static_cast<float>(row.rotation), 0});
}

Ref<EffectDisplayInfo> SceneUnit::AppearanceInfo() const
{
    // Without the effect tables (never loaded) there is no appearance to read: the plain info of the id.
    if (ConfigTables::EffectRows().Get() == nullptr || ConfigTables::EffectDisplayRows().Get() == nullptr)
    {
        Ref<EffectDisplayInfo> plain = EffectDisplayInfo::CreateEmpty();
        plain->ActorId = Id();
        return plain;
    }
    return EffectDisplayInfo::FromRow(Id(), effectRow);
}

void SceneUnit::SetName(const Ref<String>& text)
{
    name = text;
    if (HasModel())
        model->SetName(text);
}

void SceneUnit::SetProgressValue(int32_t value)
{
    progressValue = value;
    UpdateBar();
}

Ref<HeadDisplay> SceneUnit::Head() const
{
    return HasModel() && !IsDead(model->headDisplay.Get()) ? model->headDisplay : nullptr;
}

void SceneUnit::UpdateBar()
{
    Ref<HeadDisplay> head = Head();
    if (!head)
        return;
    const float fill = progressMax == 0 ? 0.0f : static_cast<float>(progressValue) / static_cast<float>(progressMax);
    head->SetBarValue(true, fill);
}

Ref<ZorvoEngine::Collider> SceneUnit::ModelCollider() const
{
    if (!HasModel() || IsDead(model->avatar.Get()))
        return nullptr;
    Ref<CharacterModel> body = model->avatar->GetModel();
    if (IsDead(body.Get()))
        return nullptr;
    // The model object carries the body's animator; a prefab body's own animator sits on its root.
    Ref<ZorvoEngine::Collider> found = body->get_gameObject()->GetComponent<ZorvoEngine::Collider>();
    if (IsDead(found.Get()) && !IsDead(body->prefabInstance.Get()))
        found = body->prefabInstance->GetComponent<ZorvoEngine::Collider>();
    return IsDead(found.Get()) ? nullptr : found;
}

void SceneUnit::SetupModelCollider() { SetupModelCollider(ModelCollider()); }

void SceneUnit::SetupModelCollider(const Ref<ZorvoEngine::Collider>& collider)
{
    if (!HasModel())
        return;
    if (effectRow.displayId != 0)
    {
        if (collider)
            PickLink::LinkCollider(collider, model, interaction);
        // A body with a collider of its own keeps the controller's collider off.
        model->SetControllerHeight(!collider, model->DefaultHeight());
        model->SetControllerRadius(model->DefaultRadius());
    }
    hasModelCollider = collider ? 1 : 0;
    if (collider)
        model->AlignControllerCenter();
}

void SceneUnit::SetupHeadDisplay()
{
    Ref<HeadDisplay> head = Head();
    if (!head)
        return;
    if (Kind() == kKindTalkBattle)
    {
        head->SetBarShown(true);
        UpdateBar();
    }
    if (row.titleTextId != 0)
    {
        head->SetTitleBackground(String::New(kTitleSprite));
        head->SetTitle(GameText::GetText(static_cast<int32_t>(row.titleTextId)), true);
    }
    if (Kind() == 1)
        SetMark(true, false, mark);
    else
        head->SetKindIcon(Kind(), false);
    head->ColorName(GameUtil::GetUnitNameColor(Kind()));
}

Vector3 SceneUnit::GetPosition() { return HasModel() ? model->CachedTransform()->get_position() : position; }

void SceneUnit::SetPosition(float x, float y, float z)
{
    position = Vector3{x, y, z};
    if (HasModel())
        model->Place(0, -1, position);
}

void SceneUnit::MoveTo(float x, float y, float z)
{
    position = Vector3{x, y, z};
    if (HasModel())
        model->MoveTo(true, false, position);
}

void SceneUnit::SetRotation(int32_t degrees)
{
    if (HasModel())
        model->SetHeading(degrees);
}

void SceneUnit::SetMark(bool relayout, bool hidden, uint8_t value)
{
    mark = value;
    Ref<HeadDisplay> head = Head();
    if (!head)
        return;
    head->SetIcon(relayout, hidden, value);
    if (Kind() != 1 && head->GetIcon() == 0)
        head->SetKindIcon(Kind(), false);
}

void SceneUnit::RefreshKindIcon()
{
    Ref<HeadDisplay> head = Head();
    if (!head || Kind() == 1 || head->GetIcon() != 0)
        return;
    head->SetKindIcon(Kind(), true);
}

void SceneUnit::ShowBubble(const Ref<String>& text, float seconds)
{
    if (HasModel())
        model->ShowBubble(text, kBubbleKind, seconds);
}

void SceneUnit::PlayStandingAction(int32_t unitType)
{
    if (!HasModel() || unitType < 0 || unitType > 16 || IsDead(model->avatar.Get()))
        return;
    IActorAnimator* animator = model->avatar->GetAnimator();
    if (animator != nullptr && animator->IsAlive())
        animator->ApplyActionKind(GameUtil::UnitTypeToAnimState(unitType));
}

Ref<System::IEnumerator> SceneUnit::ShowRoleModel(uint16_t roleId, int32_t index, const Ref<String>& roleName)
{
    Ref<SceneUnit> self(this);
    if (!self->HasModel())
        co_return;
    Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromIdList(self->Id(), ConfigTables::GetRoleRow(roleId), index - 1);
    info->Name = roleName;
    info->Title = String::Empty();
    info->ValueI = 0;
    info->FloatParam = kRoleModelSpeed;
    self->model->SetDisplayInfo(info);
    Ref<System::Func<bool>> ready = System::Func<bool>::New([self] {
        return !self->HasModel() || IsDead(self->model->avatar.Get()) || self->model->avatar->IsLoaded();
    });
    Ref<System::IEnumerator> wait = MiscUtil::WaitForCondition(ready);
    co_yield wait;
    self->SetState(kShown);
    self->PlayStandingAction(self->row.unitType);
    if (self->HasModel() && !IsDead(self->model->avatar.Get()))
        if (IActorAnimator* animator = self->model->avatar->GetAnimator(); animator != nullptr && animator->IsAlive())
            animator->SetSpeed(0);
}

void SceneUnit::Approach(const Ref<GameObject>& approachTarget)
{
    if (state != kShown)
        return;
    target = approachTarget;
    SetState(kApproaching);
}

void SceneUnit::ApproachStep()
{
    if (!HasModel())
    {
        SetState(kHidden);
        return;
    }
    if (EffectSequenceActive())
    {
        SetState(kShown);
        return;
    }
    if (IsDead(target.Get()))
        return;
    const Vector3 here = GetPosition();
    const Vector3 there = target->get_transform()->get_position();
    const float dx = there.x - here.x, dy = there.y - here.y, dz = there.z - here.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > kArriveDistance)
    {
        if (!(there == lastTargetPosition))
        {
            lastTargetPosition = there;
            model->MoveTo(true, false, there);
        }
        return;
    }
    lastTargetPosition = Vector3{0, 0, 0};
    if (row.talkFlag == 0)
    {
        SetState(kShown);
        return;
    }
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    if (player != nullptr && !IsDead(player->model.Get()) && player->model->get_gameObject().Get() == target.Get())
        SendTalk();
    SetState(kArrived);
}

void SceneUnit::SendTalk()
{
    if (BattleBusy())
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(Id());
    NetManager::SendRequest(2, 21, true);
    EventHub::Instance()->DispatchBattleCode(1);
}

bool SceneUnit::OnReached()
{
    if (!HasModel())
        return false;
    Hooks& hooks = GetHooks();
    const Vector3 here = GetPosition();
    const float reach = hooks.ModelReach ? hooks.ModelReach(*model, here) : model->ReachAt(here);
    const bool within = hooks.PlayerWithin && hooks.PlayerWithin(here, std::max(2.5f, reach + 0.5f));
    if (row.talkFlag != 0)
    {
        if (within)
            SendTalk();
        return true;
    }
    if (Kind() == kKindTalkBattle)
    {
        if (hooks.TriggerUnitBattle)
            hooks.TriggerUnitBattle(interaction);
        return true;
    }
    if (row.interactionId <= 0)
        return false;
    if (!within)
        return true;
    return hooks.FireInteraction ? hooks.FireInteraction(model->get_gameObject()) : false;
}

int32_t SceneUnit::PickPosition(float& x, float& z) const
{
    x = position.x;
    z = position.z;
    const Ref<System::Array<SceneUnitCandidate>>& list = row.candidates;
    if (list.Get() == nullptr || list->GetLength() == 0 || list->Data()[0].x == SceneUnitCandidate::kEndMarker)
        return kPickNone;
    for (int32_t i = 0; i < list->GetLength(); ++i)
    {
        const SceneUnitCandidate& c = list->Data()[i];
        if (c.x == SceneUnitCandidate::kEndMarker)
            break;
        if (Passes(c))
        {
            x = static_cast<float>(c.x / 1000);
            z = static_cast<float>(c.z / 1000);
            return kPickFound;
        }
    }
    return kPickNonePassed;
}

void SceneUnit::OnModelLoaded(const Ref<ActorModel>& loaded)
{
    model = loaded;
    if (!HasModel())
    {
        modelRequested = false;
        return;
    }
    const float s = static_cast<float>(row.scale) / 100.0f;
    model->CachedTransform()->set_localScale(Vector3{s, s, s});
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(model->get_gameObject().Get()), name ? name : String::Empty());
    model->get_gameObject()->set_layer(9);
    model->CreateHeadAnchor();
    model->BindHeadDisplay();
    // Talk-and-battle units take the unit-battle interaction; the others their row's.
    interaction = InteractionFactory::Attach(model->get_gameObject(), Kind() == kKindTalkBattle ? 0 : row.interactionId, this,
                                             kInteractionTargetType, Id());
    SetupModelCollider();
    SetupHeadDisplay();
    model->SetVisible(IsVisibleState());
    if (IsVisibleState())
        SendGreeting();
    PlayStandingAction(row.unitType);
    if (Kind() == kKindPlacedHidden)
    {
        PacketIO::BeginRequest();
        PacketIO::WriteUInt16(Id());
        NetManager::SendRequest(2, 33, true);
    }
    modelRequested = false;
}

void SceneUnit::ReleaseModel()
{
    modelRequested = false;
    // The pooled model goes to other units: it keeps no interaction of this one.
    if (!IsDead(interaction.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(interaction.Get()));
    interaction = nullptr;
    if (!HasModel())
        return;
    model->StopMove();
    SceneSpawner::Instance()->ReleaseModel(model);
    model = nullptr;
}

void SceneUnit::Reset()
{
    mark = kNoMark;
    ReleaseModel();
    name = String::Empty();
    progressValue = 0;
    progressMax = 0;
    target = nullptr;
}
} // namespace Game
