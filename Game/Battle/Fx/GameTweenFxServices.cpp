#include "Game/Battle/Fx/GameTweenFxServices.h"

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Player/SceneRules.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneObjectManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneTriggerManager.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/UI/Effects/TweenFx.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>

namespace Game
{
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector3;

namespace
{
Ref<ActorModel> AsModel(const TweenFxServices::ModelRef& model)
{
    Ref<ActorModel> m = System::As<ActorModel>(model);
    return IsDead(m.Get()) ? nullptr : m;
}

Ref<ActorModel> PlayerModel()
{
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    return player && player->HasModel() ? player->GetModel() : nullptr;
}

// The transform of a battle unit's model object, null without a live one.
Ref<Transform> UnitModelTransform(const Ref<BattleUnit>& unit)
{
    if (!unit || !unit->view)
        return nullptr;
    const Ref<GameObject> model = unit->view->GetModel();
    return IsDead(model.Get()) ? nullptr : model->get_transform();
}

// A scene model's transform, or nothing when the model is gone.
Ref<Transform> ModelTransform(const Ref<ActorModel>& model)
{
    return IsDead(model.Get()) ? nullptr : model->get_transform();
}

// Target kind 2: the model of the scene unit with the id.
Ref<Transform> SceneUnitTransform(uint16_t id)
{
    if (!SceneUnitManager::HasInstance())
        return nullptr;
    SceneUnit* unit = SceneUnitManager::Instance()->GetUnit(id);
    return unit != nullptr ? ModelTransform(unit->model) : nullptr;
}

// Target kind 4: the object registered under the id in the scene-object manager.
Ref<Transform> SceneObjectTransform(uint16_t id)
{
    if (!SceneObjectManager::HasInstance())
        return nullptr;
    const Ref<GameObject> object = SceneObjectManager::Instance()->GetById(id);
    return IsDead(object.Get()) ? nullptr : object->get_transform();
}

// The player's avatar, the model part that keeps the timed sub-events; null without a live one.
Ref<ActorAvatar> PlayerAvatar()
{
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    const Ref<ActorAvatar> avatar = player && player->HasAvatar() ? player->GetAvatar() : nullptr;
    return IsDead(avatar.Get()) ? nullptr : avatar;
}

// Target kind 8: the model of the trigger object with the id.
Ref<Transform> TriggerTransform(uint16_t id)
{
    if (!SceneTriggerManager::HasInstance())
        return nullptr;
    SceneTriggerObject* object = SceneTriggerManager::Instance()->GetById(id);
    return object != nullptr ? ModelTransform(object->model) : nullptr;
}

Ref<CameraController> Camera()
{
    return HomeSceneManager::Instance()->GetCameraController();
}

Ref<Transform> Live(Ref<Transform> t) { return IsDead(t.Get()) ? nullptr : t; }
} // namespace

GameTweenFxServices::Links& GameTweenFxServices::GetLinks()
{
    static Links links;
    return links;
}

TweenFxServices::TransformRef GameTweenFxServices::ResolveTarget(int32_t kind, int32_t id)
{
    const Links& links = GetLinks();
    const uint16_t key = static_cast<uint16_t>(id);
    switch (kind)
    {
    case 1:
    {
        SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
        return player ? Live(player->GetModelTransform()) : nullptr;
    }
    case 2:
        return Live(links.sceneUnit ? links.sceneUnit(key) : SceneUnitTransform(key));
    case 3:
        return Live(Camera()->transform);
    case 4:
        return Live(links.sceneObject ? links.sceneObject(key) : SceneObjectTransform(key));
    case 5:
        return BattleScene::HasInstance() ? UnitModelTransform(BattleScene::Instance()->GetFirstMarkedUnit()) : nullptr;
    case 6:
    case 7:
        if (!BattleScene::HasInstance() || id < 0 || id > 8)
            return nullptr;
        return UnitModelTransform(BattleScene::Instance()->GetUnitAt(static_cast<uint8_t>(kind - 6), static_cast<uint8_t>(id)));
    case 8:
        return Live(links.trigger ? links.trigger(key) : TriggerTransform(key));
    default:
        return nullptr;
    }
}

TweenFxServices::ModelRef GameTweenFxServices::GetModel(const TransformRef& target)
{
    if (IsDead(target.Get()))
        return nullptr;
    const Ref<ActorModel> m = target->get_gameObject()->GetComponent<ActorModel>();
    return IsDead(m.Get()) ? nullptr : ModelRef(m.Get());
}

void GameTweenFxServices::ShowBubble(const ModelRef& model, const Ref<System::String>& text, int32_t kind, float seconds)
{
    const Ref<ActorModel> m = AsModel(model);
    if (!m)
        return;
    if (GetLinks().showBubble)
        GetLinks().showBubble(m, text, kind, seconds);
    else if (m.Get() == PlayerModel().Get())
        SceneActorManager::Instance()->GetPlayerActor()->ShowBubble(text, kind, seconds);
    else
        m->ShowBubble(text, kind, seconds); // on the model's own head display, when it has one
}

void GameTweenFxServices::SetLayerByUnitType(const ModelRef& model, int32_t unitType)
{
    if (unitType < 0 || unitType > 16)
        return;
    const Ref<ActorModel> m = AsModel(model);
    if (!m)
        return;
    const uint8_t objectKind = GameUtil::UnitTypeToObjectKind(unitType);
    if (GetLinks().setLayerByKind)
        GetLinks().setLayerByKind(m, objectKind);
    else if (m.Get() == PlayerModel().Get())
        SceneActorManager::Instance()->GetPlayerActor()->SetLayerKind(objectKind);
    else
        m->PlayAnimState(objectKind); // as the player's actor applies it to its own model
}

void GameTweenFxServices::SetModelVisible(const ModelRef& model, bool visible)
{
    if (const Ref<ActorModel> m = AsModel(model))
        m->SetVisible(visible);
}

void GameTweenFxServices::SetUnitOfModelVisible(const ModelRef& model, bool visible)
{
    const Ref<ActorModel> m = AsModel(model);
    if (!m)
        return;
    const uint16_t unitId = static_cast<uint16_t>(m->GetInfoId());
    if (visible)
        SceneUnitManager::Instance()->ActivateUnit(unitId);
    else
        SceneUnitManager::Instance()->DeactivateUnit(unitId);
}

bool GameTweenFxServices::IsModelObjectActive(const ModelRef& model)
{
    const Ref<ActorModel> m = AsModel(model);
    return m && m->get_gameObject()->get_activeSelf();
}

Ref<System::Object> GameTweenFxServices::GetAttachedEffect(const ModelRef& model)
{
    m_Attached.erase(std::remove_if(m_Attached.begin(), m_Attached.end(),
                                    [](const auto& e) { return IsDead(e.first.Get()); }),
                     m_Attached.end());
    for (const auto& e : m_Attached)
        if (e.first.Get() == model.Get())
            return e.second;
    return nullptr;
}

void GameTweenFxServices::AttachEffect(const ModelRef& model, const Ref<System::Object>& effect)
{
    if (!AsModel(model))
        return;
    StopAttachedEffect(model);
    m_Attached.emplace_back(model, effect);
}

void GameTweenFxServices::StopAttachedEffect(const ModelRef& model)
{
    const Ref<System::Object> effect = GetAttachedEffect(model);
    if (!effect)
        return;
    EffectManager::StopEffect(effect);
    m_Attached.erase(std::remove_if(m_Attached.begin(), m_Attached.end(),
                                    [&](const auto& e) { return e.first.Get() == model.Get(); }),
                     m_Attached.end());
}

void GameTweenFxServices::SetMoveSpeed(const ModelRef& model, float speed)
{
    if (const Ref<ActorModel> m = AsModel(model))
        m->SetMoveSpeed(speed);
}

void GameTweenFxServices::ResetMoveSpeed(const ModelRef& model)
{
    if (const Ref<ActorModel> m = AsModel(model))
        m->ResetMoveSpeed();
}

void GameTweenFxServices::WalkTo(const ModelRef& model, uint16_t sceneId, Vector3 point, float tolerance,
                                 std::function<void()> arrived)
{
    const Ref<ActorModel> m = AsModel(model);
    if (!m)
    {
        // The walk cannot start: whoever waits for the arrival goes on.
        if (arrived)
            arrived();
        return;
    }
    // A walk that ends without arriving (refused, cut short) also ends the wait, so a paused
    // sequence never stays paused for good.
    m->WalkToTarget(sceneId, [arrived = std::move(arrived)](bool) {
        if (arrived)
            arrived();
    }, point, tolerance);
}

void GameTweenFxServices::MoveModelTo(const ModelRef& model, Vector3 point)
{
    if (const Ref<ActorModel> m = AsModel(model))
        m->MoveTo(true, false, point);
}

void GameTweenFxServices::PlaceModelAt(const ModelRef& model, Vector3 point)
{
    if (const Ref<ActorModel> m = AsModel(model))
    {
        m->StopMove();
        m->Place(0, -1, point);
    }
}

void GameTweenFxServices::SetPlayerModelFlag(uint8_t flag)
{
    if (const Ref<ActorModel> m = PlayerModel())
        m->modelFlag = flag;
}

bool GameTweenFxServices::PlayerHasModelPart()
{
    if (GetLinks().playerHasModelPart)
        return GetLinks().playerHasModelPart();
    return PlayerAvatar() != nullptr;
}

void GameTweenFxServices::QueueTimedEventOnPlayer(int32_t entry, float speedFactor)
{
    if (GetLinks().queueTimedEventOnPlayer)
    {
        GetLinks().queueTimedEventOnPlayer(entry, speedFactor);
        return;
    }
    // The avatar plays the sound of the entry's id once its delay, shortened by the speed, is over.
    if (const Ref<ActorAvatar> avatar = PlayerAvatar())
        avatar->QueueSound(static_cast<uint32_t>(entry), speedFactor > 0 ? speedFactor : 1.0f);
}

void GameTweenFxServices::SetCameraFollowEnabled(bool enabled) { Camera()->followEnabled = enabled; }

void GameTweenFxServices::SetCameraFollowTarget(const TransformRef& target) { Camera()->followTarget = target; }

void GameTweenFxServices::CameraFollowPlayer()
{
    const Ref<ActorModel> m = PlayerModel();
    Camera()->followTarget = m ? m->CachedTransform() : nullptr;
}

void GameTweenFxServices::SetCameraCullingLayer(int32_t layer)
{
    Camera()->cullingMask = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
}

void GameTweenFxServices::RestoreCameraCullingMask()
{
    const Ref<CameraController> camera = Camera();
    camera->cullingMask = camera->savedCullingMask;
}

void GameTweenFxServices::SnapCameraToFollow() { ++Camera()->snaps; }

uint16_t GameTweenFxServices::CurrentSceneId() { return HomeSceneManager::Instance()->GetSceneId(); }

Ref<System::Object> GameTweenFxServices::SpawnEffect(int32_t kind, int32_t effectId, const TransformRef& parent,
                                                     Vector3 position, Vector3 rotation, float duration)
{
    if (effectId <= 0 || effectId > 0xFFFF || kind < 0 || kind > 0xFF)
        return nullptr;
    // Under the parent at the offsets, or (no parent) under the effect manager; it lives the given
    // duration (0: the prefab's own).
    return EffectManager::Instance()->PlayEffectTimed(static_cast<uint8_t>(kind), static_cast<uint16_t>(effectId),
                                                      IsDead(parent.Get()) ? nullptr : parent, false, false, false, position, rotation,
                                                      1, duration);
}

void GameTweenFxServices::StopEffect(const Ref<System::Object>& effect) { EffectManager::StopEffect(effect); }

std::vector<int32_t> GameTweenFxServices::EffectSubEvents(int32_t effectId)
{
    if (GetLinks().effectSubEvents)
        return GetLinks().effectSubEvents(effectId);
    std::vector<int32_t> entries;
    if (effectId <= 0 || effectId > 0xFFFF)
        return entries;
    // The timed cues of the effect's row: delay in the high 16 bits, the cue's id in the low ones.
    const TimedCueRow row = ConfigTables::GetActionAnimRow(static_cast<uint16_t>(effectId));
    if (row.cues.Get() != nullptr)
        for (const TimedCue& cue : *row.cues)
            if (cue.cueId != 0)
                entries.push_back(static_cast<int32_t>(uint32_t{cue.delayMs} << 16 | cue.cueId));
    return entries;
}

bool GameTweenFxServices::IsBattleRunning() { return BattleScene::HasInstance() && BattleScene::Instance()->IsRunning(); }

void GameTweenFxServices::RunFirstList()
{
    if (BattleFlow::HasInstance())
        BattleFlow::Instance()->RunPendingList1();
}

void GameTweenFxServices::RunSecondList()
{
    if (BattleFlow::HasInstance())
        BattleFlow::Instance()->RunPendingList2();
}

float GameTweenFxServices::BattleSpeedFactor()
{
    const float speed = BattleFlow::HasInstance() ? BattleFlow::Instance()->GetSpeed() : 1.0f;
    return speed > 0 ? speed : 1.0f;
}

void GameTweenFxServices::SetCellEffect(int32_t cellA, int32_t cellB, int32_t rowId, int32_t value)
{
    if (!BattleScene::HasInstance() || cellA < 0 || cellA > 1 || cellB < 0 || cellB > 8 || rowId < 0 || rowId > 0xFFFF)
        return;
    BattleScene::Instance()->ChangeUnitModel(static_cast<uint8_t>(cellA), static_cast<uint8_t>(cellB),
                                             static_cast<uint16_t>(rowId), value);
}

void GameTweenFxServices::SpawnUnitEffect(int32_t side, int32_t slot, int32_t kind, int32_t effectId, Vector3 position,
                                          Vector3 rotation)
{
    if (!BattleScene::HasInstance() || side < 0 || side > 1 || slot < 0 || slot > 8 || effectId <= 0 || effectId > 0xFFFF)
        return;
    BattleScene::Instance()->PlaySlotEffect(static_cast<uint8_t>(side), static_cast<uint8_t>(slot), kind,
                                            static_cast<uint16_t>(effectId), position, rotation);
}

void GameTweenFxServices::ShakeCamera(int32_t level, float seconds)
{
    if (BattleFlow::HasInstance())
    {
        BattleFlow::Instance()->ShakeCamera(level, seconds);
        return;
    }
    float strength = 0, defaultSeconds = 0, second = 0;
    if (BattleFlow::ShakePreset(level, strength, defaultSeconds, second))
        Camera()->Shake(strength, seconds == 0 ? defaultSeconds : seconds, second);
}

void GameTweenFxServices::RecordStepWindow(int32_t windowId) { BattleTween::Instance()->AwaitWindow(windowId); }

void GameTweenFxServices::PauseBattleTween() { BattleTween::Instance()->Pause(); }

void GameTweenFxServices::PauseEffectPlayer() { EventScriptSystem::Instance()->PauseTweens(); }

void GameTweenFxServices::PlayEffectPlayer() { EventScriptSystem::Instance()->ResumeTweens(); }

void InstallTweenFxServices()
{
    // Kept to the end of the process: the attached effects it holds are managed objects, which must not
    // be released by static destruction after the runtime is gone.
    static GameTweenFxServices* services = new GameTweenFxServices();
    SetTweenFxServices(services);
    // The scene's trigger objects play their server effects as steps of these tweens.
    SceneTriggerObject::EffectStepSource() = [](const Ref<Tweening::Sequence>& sequence, const BattleAction& step) {
        TweenFx::Instance()->AddStep(sequence, step, nullptr);
    };
}
} // namespace Game
