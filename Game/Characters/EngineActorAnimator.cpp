#include "Game/Characters/EngineActorAnimator.h"

#include "Game/Characters/CharacterModel.h"
#include "Game/Player/AnimatorUtil.h"
#include "Game/Player/SceneRules.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
using System::Ref;
using System::String;


EngineActorAnimator::EngineActorAnimator(const Ref<ZorvoEngine::Animator>& animator) : m_Animator(animator) {}
EngineActorAnimator::~EngineActorAnimator() = default;

std::shared_ptr<IActorAnimator> EngineActorAnimator::ForModel(CharacterModel& model)
{
    Ref<ZorvoEngine::Animator> animator;
    if (!IsDead(model.prefabInstance.Get()))
        animator = model.prefabInstance->GetComponentInSelfOrChildren<ZorvoEngine::Animator>();
    else
    {
        Ref<ZorvoEngine::RuntimeAnimatorController> controller = System::As<ZorvoEngine::RuntimeAnimatorController>(model.animatorController);
        Ref<ZorvoEngine::GameObject> host = model.CachedGameObject();
        animator = host->GetComponent<ZorvoEngine::Animator>();
        if (IsDead(controller.Get()))
        {
            // A released part model keeps its Animator without a controller.
            if (!IsDead(animator.Get()))
                animator->set_runtimeAnimatorController(nullptr);
            return nullptr;
        }
        if (IsDead(animator.Get()))
            animator = host->AddComponent<ZorvoEngine::Animator>();
        if (animator->get_runtimeAnimatorController().Get() != controller.Get())
            animator->set_runtimeAnimatorController(controller);
        ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(animator.Get()), model.animatorEnabled);
    }
    if (IsDead(animator.Get()))
        return nullptr;
    return std::make_shared<EngineActorAnimator>(animator);
}

void EngineActorAnimator::Install()
{
    ActorAvatar::AnimatorSource() = [](CharacterModel& model) { return ForModel(model); };
}

// A wrapper whose Animator was destroyed compares equal to null.
bool EngineActorAnimator::IsAlive() { return m_Animator != nullptr; }

bool EngineActorAnimator::HasController() { return IsAlive() && m_Animator->get_runtimeAnimatorController() != nullptr; }

void EngineActorAnimator::SetBool(int32_t id, bool value)
{
    if (IsAlive())
        m_Animator->SetBool(id, value);
}

void EngineActorAnimator::SetFloat(int32_t id, float value)
{
    if (IsAlive())
        m_Animator->SetFloat(id, value);
}

void EngineActorAnimator::SetInteger(int32_t id, int32_t value)
{
    if (IsAlive())
        m_Animator->SetInteger(id, value);
}

void EngineActorAnimator::SetTrigger(int32_t id)
{
    if (IsAlive())
        m_Animator->SetTrigger(id);
}

void EngineActorAnimator::ResetTrigger(int32_t id)
{
    if (IsAlive())
        m_Animator->ResetTrigger(id);
}

float EngineActorAnimator::GetSpeed() { return IsAlive() ? m_Animator->get_speed() : 0.0f; }

void EngineActorAnimator::SetSpeed(float speed)
{
    if (IsAlive())
        m_Animator->set_speed(speed);
}

bool EngineActorAnimator::CurrentStateIs(const std::string& name)
{
    return HasController() && m_Animator->GetCurrentAnimatorStateInfo(0).MatchesName(String::New(name));
}

float EngineActorAnimator::CurrentStateLength() { return HasController() ? m_Animator->GetCurrentAnimatorStateInfo(0).get_length() : 0.0f; }

void EngineActorAnimator::CrossFadeAllLayers(const std::string& state, float seconds)
{
    if (HasController())
        m_Animator->CrossFade(String::New(state), seconds);
}

void EngineActorAnimator::ResetLocalPlacement()
{
    if (!IsAlive())
        return;
    Ref<ZorvoEngine::Transform> t = m_Animator->get_transform();
    t->set_localPosition({0, 0, 0});
    t->set_localRotation({0, 0, 0, 1});
}

void EngineActorAnimator::ApplyActionKind(int32_t kind)
{
    AnimatorUtil::PlayState(m_Animator, kind);
}

int32_t EngineActorAnimator::GetInteger(int32_t id) { return IsAlive() ? m_Animator->GetInteger(id) : 0; }

std::string EngineActorAnimator::ControllerName()
{
    if (!IsAlive())
        return {};
    Ref<ZorvoEngine::RuntimeAnimatorController> controller = m_Animator->get_runtimeAnimatorController();
    if (IsDead(controller.Get()))
        return {};
    Ref<String> name = controller->get_name();
    return name.Get() != nullptr ? name->ToUtf8() : std::string();
}
} // namespace Game
