#include "Game/Bootstrap/SceneTrigger.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Guide/Win134Ctrl.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleScripts.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/SceneTags.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/SceneUnitRows.h"
#include "Game/Data/Rows/StoredRows.h"
#include "Game/Login/Windows/TimedNoticeWindow.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/SceneRules.h"
#include "Game/Scene/InteractionFactory.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Widgets/VirtualJoystick.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"

#include <algorithm>
#include <memory>

namespace Game
{
GAME_DEFINE_CLASS(SceneTrigger) {}
GAME_DEFINE_CLASS(TouchTrigger) { ZORVO_METHOD(OnTriggerEnter); }
GAME_DEFINE_CLASS(InteractTrigger) {}
GAME_DEFINE_CLASS(ContactTrigger) {}
GAME_DEFINE_CLASS(EncounterTrigger) {}
GAME_DEFINE_CLASS(GatherTrigger) {}

namespace
{
template<class T>
Ref<SceneTrigger> FetchOrAdd(const Ref<GameObject>& object)
{
    Ref<T> found = object->GetComponent<T>();
    if (IsDead(found.Get()))
        found = object->AddComponent<T>();
    return Ref<SceneTrigger>(found.Get());
}

bool IsPlayerModel(const Ref<GameObject>& object)
{
    if (IsDead(object.Get()))
        return false;
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    if (player == nullptr || IsDead(player->GetModel().Get()))
        return false;
    return player->GetModel()->get_gameObject().Get() == object.Get();
}

void SetPlayerLayerKind(uint8_t kind)
{
    if (SceneActor* player = SceneActorManager::Instance()->GetPlayerActor())
        player->SetLayerKind(kind);
}

// Turns `who` about the vertical axis to look at `at`.
void FaceHorizontally(const Ref<ZorvoEngine::Transform>& who, const Ref<ZorvoEngine::Transform>& at)
{
    const Vector3 own = who->get_position();
    const Vector3 target = at->get_position();
    who->LookAt(Vector3{target.x, own.y, target.z});
}
} // namespace

const char* SceneTrigger::InteractiveTag() { return SceneTags::kActor; }
const char* SceneTrigger::PlayerTag() { return SceneTags::kSecond; }

bool SceneTrigger::StartSequence(const Ref<GameObject>& target, int32_t sequenceId, uint8_t ownerKind, uint8_t triggerKind,
                                 uint16_t unitId)
{
    IBattleScripts* scripts = BattleScripts::Get();
    if (scripts == nullptr || scripts->IsScriptRunning())
        return false;
    const EffectSequenceRow row = ConfigTables::GetEffectSequenceRow(sequenceId);
    if (!row.Steps.Get() || row.Steps->GetLength() < 1)
        return false;
    if (triggerKind != 0 && triggerKind != kUnset && triggerKind != row.Value)
        return false;
    if (BattleScene::Instance()->IsRunning() && triggerKind != 3 && triggerKind != 4)
        return false;
    // The runner refuses on its own when it cannot start now or the id is being handled.
    scripts->StartScript(target.Get(), sequenceId, ownerKind, triggerKind, unitId);
    return scripts->IsScriptRunning();
}

bool SceneTrigger::Attach(const Ref<GameObject>& object, int32_t sequenceId, Ref<SceneTrigger>& slot, const SceneUnit* unit, uint8_t kind)
{
    slot = nullptr;
    if (kind == 0)
        kind = ConfigTables::GetEffectSequenceRow(sequenceId).Value;
    if (unit != nullptr && unit->row.unitType == kEncounterUnitType)
        kind = kEncounter;
    switch (kind)
    {
        case kTouch: slot = FetchOrAdd<TouchTrigger>(object); break;
        case kInteract: slot = FetchOrAdd<InteractTrigger>(object); break;
        case kContact: slot = FetchOrAdd<ContactTrigger>(object); break;
        case kEncounter:
            slot = FetchOrAdd<EncounterTrigger>(object);
            slot->sequenceId = 0;
            slot->unitId = unit != nullptr ? unit->row.id : 0;
            slot->triggerKind = kEncounter;
            return true;
        case kGather:
            slot = FetchOrAdd<GatherTrigger>(object);
            slot->sequenceId = 0;
            slot->triggerKind = kGather;
            return true;
        default: return false;
    }
    slot->sequenceId = sequenceId;
    slot->triggerKind = kind;
    return true;
}

void SceneTrigger::InstallInteractionFactory()
{
    // The guide's entries start their sequences here too.
    GuideSequenceAction::SetStartHook(&SceneTrigger::StartSequence);
    InteractionFactory::Install([](const Ref<GameObject>& object, int32_t interactionId, const SceneUnit* unit, uint8_t targetType,
                                   uint16_t targetId) -> Ref<ZorvoEngine::Component> {
        Ref<SceneTrigger> trigger;
        if (IsDead(object.Get()) || !Attach(object, interactionId, trigger, unit, 0))
            return nullptr;
        trigger->ownerKind = targetType;
        trigger->unitId = targetId;
        return Ref<ZorvoEngine::Component>(trigger.Get());
    });
    SceneUnit::GetHooks().PlayerWithin = &IsPlayerWithin;
    SceneUnit::GetHooks().FireInteraction = &FireInteraction;
    SceneUnit::GetHooks().TriggerUnitBattle = [](const Ref<ZorvoEngine::Component>& interaction) {
        const Ref<EncounterTrigger> encounter = System::As<EncounterTrigger>(interaction);
        SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
        if (IsDead(encounter.Get()) || player == nullptr || IsDead(player->GetModel().Get()))
            return;
        encounter->Touch(player->GetModel()->get_gameObject());
    };
    SceneTriggerObject::GetHooks().PlayerWithin = &IsPlayerWithin;
    SceneTriggerObject::GetHooks().FireInteraction = &FireInteraction;
    // A tap on the scene starts the tapped object's interaction for the player's model.
    GetJoystickHooks().TapTrigger = [](const Ref<GameObject>& target, const Ref<GameObject>& model) {
        const Ref<SceneTrigger> trigger = IsDead(target.Get()) ? Ref<SceneTrigger>() : target->GetComponent<SceneTrigger>();
        if (IsDead(trigger.Get()))
            return false;
        trigger->Trigger(model);
        return true;
    };
}

bool SceneTrigger::IsPlayerWithin(Vector3 point, float radius)
{
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    if (player == nullptr || IsDead(player->GetModel().Get()))
        return false;
    const Ref<ActorModel>& model = player->GetModel();
    const float own = model->Motor() != nullptr ? model->Motor()->Radius() : 0.0f;
    const Vector3 at = model->CachedTransform()->get_position();
    const float dx = at.x - point.x;
    const float dz = at.z - point.z;
    const float reach = std::max(2.5f, own + radius);
    return dx * dx + dz * dz <= reach * reach;
}

bool SceneTrigger::FireInteraction(const Ref<GameObject>& object)
{
    if (IsDead(object.Get()))
        return false;
    const Ref<SceneTrigger> trigger = object->GetComponent<SceneTrigger>();
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    if (IsDead(trigger.Get()) || player == nullptr || IsDead(player->GetModel().Get()))
        return false;
    trigger->Trigger(player->GetModel()->get_gameObject());
    return true;
}

void SceneTrigger::Fire(const Ref<GameObject>& target, uint8_t kind)
{
    const Ref<GameObject> own = CachedGameObject();
    if (!own->get_activeInHierarchy())
        return;
    if (!IsDead(target.Get()) && SceneTags::Has(own, InteractiveTag()))
    {
        FaceHorizontally(target->get_transform(), CachedTransform());
        SceneUnit* unit = ownerKind == 1 ? SceneUnitManager::Instance()->GetUnit(unitId) : nullptr;
        if (unit != nullptr && unit->row.raw63 != kNoTurn)
            FaceHorizontally(CachedTransform(), target->get_transform());
    }
    StartSequence(target, sequenceId, ownerKind, kind, unitId);
}

void TouchTrigger::OnTriggerEnter(const Ref<ZorvoEngine::Collider>& other)
{
    if (!IsDead(other.Get()))
        Touch(other->get_gameObject());
}

void TouchTrigger::Touch(const Ref<GameObject>& object)
{
    if (!SceneTags::Has(object, PlayerTag()))
        return;
    Mod7Ctrl* party = Mod7Ctrl::Instance();
    if (party->IsState1() && !party->IsPlayerFirstMember())
        return;
    Fire(object, kTouch);
}

void ContactTrigger::Contact(const Ref<GameObject>& object)
{
    if (SceneTags::Has(object, PlayerTag()) || SceneTags::Has(object, InteractiveTag()))
        Fire(object, kContact);
}

void EncounterTrigger::Touch(const Ref<GameObject>& object)
{
    if (IsPlayerModel(object))
        BattleScene::Instance()->RequestSceneBattle(unitId);
}

void GatherTrigger::Touch(const Ref<GameObject>& object)
{
    if (!IsPlayerModel(object))
        return;
    Ref<GatherTrigger> self(this);
    Ref<TimedPromptRecord> request = System::New<TimedPromptRecord>();
    request->Ctor(GameText::GetText(kTextId), System::Action<>::New([self] {
                      if (!IsDead(self.Get()))
                          self->Cancel();
                  }),
                  System::Action<>::New([self] {
                      if (!IsDead(self.Get()))
                          self->Complete();
                  }),
                  kSeconds);
    // The counter starts at 1: the first update shows the gathering look, then about once a second.
    auto counter = std::make_shared<float>(1.0f);
    auto value = std::make_shared<float>(0.0f);
    tween = Tweening::Tweens::ToFloat([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, kSeconds);
    tween->SetAutoKill(true);
    tween->OnUpdate(System::Action<>::New([counter] {
        if (*counter >= 1.0f)
        {
            *counter = 0;
            SetPlayerLayerKind(GameUtil::UnitTypeToObjectKind(kGatherUnitType));
        }
        else
            *counter += GameClock::DeltaTime();
    }));
    tween->Play();
    Win54Ctrl::Instance()->Open(request);
}

void GatherTrigger::Cancel()
{
    if (tween.Get() != nullptr)
        Tweening::TweenStop(Ref<Tweening::Tween>(tween.Get()), false);
    tween = nullptr;
    SetPlayerLayerKind(0);
}

void GatherTrigger::Complete()
{
    Cancel();
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(unitId);
    NetManager::SendRequest(18, 29, true);
}
} // namespace Game
