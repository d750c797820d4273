#include "Game/Player/ScriptAnimatorParams.h"

#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
ScriptAnimatorParams::ScriptAnimatorParams(const System::Ref<ZorvoEngine::Animator>& animator) : m_Animator(animator) {}
ScriptAnimatorParams::~ScriptAnimatorParams() = default;

// A wrapper whose Animator was destroyed compares equal to null.
bool ScriptAnimatorParams::Alive() const { return m_Animator != nullptr; }

bool ScriptAnimatorParams::IsActiveAndEnabled()
{
    return Alive() && ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled(System::Ref<ZorvoEngine::Behaviour>(m_Animator.Get()));
}

void ScriptAnimatorParams::SetBool(int32_t id, bool value)
{
    if (Alive())
        m_Animator->SetBool(id, value);
}

void ScriptAnimatorParams::SetFloat(int32_t id, float value)
{
    if (Alive())
        m_Animator->SetFloat(id, value);
}

void ScriptAnimatorParams::SetInteger(int32_t id, int32_t value)
{
    if (Alive())
        m_Animator->SetInteger(id, value);
}

void ScriptAnimatorParams::SetTrigger(int32_t id)
{
    if (Alive())
        m_Animator->SetTrigger(id);
}

void ScriptAnimatorParams::Play(const char* stateName)
{
    if (Alive() && stateName != nullptr)
        m_Animator->Play(System::String::New(stateName));
}

void GameUtil::SetObjectLayerByKind(const System::Ref<ZorvoEngine::GameObject>& object, int32_t kind)
{
    if (object == nullptr || kind < 0)
        return;
    ScriptAnimatorParams animator(object->GetComponentInSelfOrChildren<ZorvoEngine::Animator>());
    PlayAnimState(&animator, static_cast<uint32_t>(kind));
}
} // namespace Game
