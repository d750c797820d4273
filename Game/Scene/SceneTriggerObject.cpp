#include "Game/Scene/SceneTriggerObject.h"

#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Characters/SceneTags.h"
#include "Game/Characters/TriggerRelay.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/BattleActionRecords.h"
#include "Game/Records/ReplyRecords.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Game
{
GAME_DEFINE_CLASS(SceneTriggerObject) {}

namespace
{
void SetTag(const Ref<GameObject>& object, const char* tag)
{
    try
    {
        object->set_tag(String::New(tag));
    }
    catch (const System::ManagedException&)
    {
        // The project's tag list does not define the tag: the object keeps its own.
    }
}

Ref<System::Action<>> Callback(std::function<void()> f) { return System::Action<>::New(std::move(f)); }
} // namespace

Hook<void(const Ref<Tweening::Sequence>&, const BattleAction&)>& SceneTriggerObject::EffectStepSource()
{
    static Hook<void(const Ref<Tweening::Sequence>&, const BattleAction&)> source{"SceneTriggerObject", "EffectStepSource"};
    return source;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kEffectStepSourceMade = (SceneTriggerObject::EffectStepSource(), true);

SceneTriggerObject::Hooks& SceneTriggerObject::GetHooks()
{
    static Hooks hooks;
    return hooks;
}

void SceneTriggerObject::Init(const SceneObjectRow& objectRow, uint64_t key, uint32_t extra)
{
    stateCallbacks[0] = [this] {
        SetVisible(true);
        PlayAnimation(state);
    };
    stateCallbacks[1] = stateCallbacks[0];
    stateCallbacks[2] = [this] { SetVisible(false); };
    spawnKey = key;
    spawnExtra = extra;
    row = objectRow;
    SetTag(CachedGameObject(), SceneTags::kActor);
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(CachedGameObject().Get()), String::New(std::to_string(row.id)));
}

void SceneTriggerObject::SetState(int32_t value, bool force)
{
    if (value < 0 || value >= kStateCount)
        return;
    if (value == state && !force)
        return;
    state = value;
    if (stateCallbacks[static_cast<size_t>(value)])
        stateCallbacks[static_cast<size_t>(value)]();
}

void SceneTriggerObject::SetColliderTrigger(bool trigger)
{
    if (!IsDead(collider.Get()))
        collider->set_isTrigger(trigger);
}

void SceneTriggerObject::SetupCollider()
{
    const EffectRow effect = ConfigTables::GetEffectRow(row.effectRowId);
    collider = nullptr;
    if (!IsDead(model.Get()) && !IsDead(model->avatar.Get()))
    {
        Ref<CharacterModel> body = model->avatar->GetModel();
        if (!IsDead(body.Get()) && !IsDead(body->prefabInstance.Get()))
            collider = body->prefabInstance->GetComponent<ZorvoEngine::Collider>();
    }
    SetColliderTrigger(row.solidFlag == 0);
    if (effect.displayId == 0)
        return;
    if (!IsDead(model.Get()))
    {
        model->SetControllerHeight(false, static_cast<float>(effect.durationMs) / 1000.0f);
        model->SetControllerRadius(static_cast<float>(effect.fadeMs) / 1000.0f);
    }
    if (!IsDead(collider.Get()))
        PickLink::LinkCollider(collider, model, interaction);
}

void SceneTriggerObject::SetVisible(bool visible)
{
    if (!IsDead(model.Get()))
        model->SetVisible(visible);
}

void SceneTriggerObject::PlayAnimation(int32_t value)
{
    if (IsDead(model.Get()) || IsDead(model->avatar.Get()))
        return;
    IActorAnimator* animator = model->avatar->GetAnimator();
    if (animator != nullptr && animator->IsAlive())
        animator->ApplyActionKind(value);
}

void SceneTriggerObject::SetHeadIcon(int32_t icon)
{
    if (!IsDead(model.Get()) && !IsDead(model->headDisplay.Get()))
        model->headDisplay->SetIcon(true, false, icon);
}

void SceneTriggerObject::ShowBubble(const Ref<String>& text, float seconds)
{
    if (!IsDead(model.Get()))
        model->ShowBubble(text, kBubbleKind, seconds);
}

void SceneTriggerObject::OnDespawn()
{
    if (!IsDead(interaction.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(interaction.Get()));
    interaction = nullptr;
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(this));
}

void SceneTriggerObject::MoveTo(float x, float z)
{
    if (!IsDead(model.Get()))
        model->Place(0, -1, Vector3{x, 0, z});
}

bool SceneTriggerObject::CheckReach()
{
    if (row.interactionId == 0)
        return false;
    Hooks& hooks = GetHooks();
    const Vector3 position = CachedTransform()->get_position();
    float reach = 0.0f;
    if (!IsDead(model.Get()))
        reach = hooks.ModelReach ? hooks.ModelReach(*model, position) : model->ReachAt(position);
    reach += 0.5f;
    const float radius = std::max(2.5f, reach);
    if (!(hooks.PlayerWithin && hooks.PlayerWithin(position, radius)))
        return true;
    return hooks.FireInteraction ? hooks.FireInteraction(CachedGameObject()) : false;
}

Ref<Tweening::Sequence> SceneTriggerObject::PlayEffect(const TriggerEffectDesc& d)
{
    Ref<Tweening::Sequence> sequence = Tweening::Tweens::NewSequence();
    if (d.EffectId != 0)
    {
        BattleAction step{};
        step.InitDefaults();
        step.Kind = row.id;
        step.Sub = d.EffectId;
        step.Value1 = 1000;
        step.Byte1 = 8;
        step.Byte3 = 0; // u16 512 at 34: bytes 0, 2
        step.Byte4 = 2;
        (*step.Params)[0] = 1;
        if (EffectStepSource())
            EffectStepSource()(sequence, step);
    }
    Ref<SceneTriggerObject> self(this);
    if (d.StateStep == 1 || d.StateStep == 2)
    {
        const int32_t target = d.StateStep - 1;
        sequence->AppendCallback(Callback([self, target] {
            if (!IsDead(self.Get()))
                self->SetState(target, false);
        }));
    }
    if (d.LeaveAfterDelay != 0 || d.ColliderChange != 0)
    {
        // The delay: a paused float tween of its own, as long as the delay.
        auto value = std::make_shared<float>(1.0f);
        Ref<Tweening::Tweener> delay = Tweening::Tweens::ToFloat([value] { return *value; }, [value](float v) { *value = v; }, 0,
                                                                 static_cast<float>(d.DelayMs) / 1000.0f);
        delay->Pause();
        sequence->Append(Ref<Tweening::Tween>(delay.Get()));
        if (d.ColliderChange != 0)
        {
            const bool trigger = d.ColliderChange == 2;
            sequence->AppendCallback(Callback([self, trigger] {
                if (!IsDead(self.Get()))
                    self->SetColliderTrigger(trigger);
            }));
        }
        if (d.LeaveAfterDelay == 1)
            sequence->AppendCallback(Callback([self] {
                if (!IsDead(self.Get()))
                    self->SetState(kRemoved, false);
            }));
    }
    sequence->Play();
    return sequence;
}
} // namespace Game
