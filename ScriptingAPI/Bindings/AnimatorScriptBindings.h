#pragma once
// The Animator component and animator controllers as script code reaches them: parameters and
// triggers by name or ID, states played or cross-faded, the current state's information, the speed
// and the controller.
#include <limits>

#include "ScriptingAPI/Bindings/AnimationBindings.h"
#include "ScriptingAPI/Bindings/AnimatorInfo.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
// A transition of a layer as script code sees it (no call of the engine fills it).
struct AnimatorTransitionInfo
{
    ZORVO_VALUE_TYPE(AnimatorTransitionInfo)
    int32_t m_FullPath;
    int32_t m_UserName;
    int32_t m_Name;
    float m_NormalizedTime;
    int32_t m_AnyState; // a bool held in four bytes
    int32_t m_TransitionType;

    bool IsName(const System::Ref<System::String>& name) const;
    bool IsUserName(const System::Ref<System::String>& name) const;
    int32_t get_fullPathHash() const { return m_FullPath; }
    int32_t get_userNameHash() const { return m_UserName; }
    int32_t get_nameHash() const { return m_Name; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    bool get_anyState() const { return m_AnyState != 0; }
    bool get_entry() const { return (m_TransitionType & 2) != 0; }
    bool get_exit() const { return (m_TransitionType & 4) != 0; }
};

class RuntimeAnimatorController : public Object
{
    ZORVO_CLASS(RuntimeAnimatorController, Object)
    System::Ref<System::Array<System::Ref<AnimationClip>>> get_animationClips();
};

class Animator : public Behaviour
{
    ZORVO_CLASS(Animator, Behaviour)

    static int32_t StringToHash(const System::Ref<System::String>& name);
    bool get_isInitialized();
    float get_speed();
    void set_speed(float speed);
    System::Ref<RuntimeAnimatorController> get_runtimeAnimatorController();
    void set_runtimeAnimatorController(const System::Ref<RuntimeAnimatorController>& controller);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    void StopPlayback();

    void SetFloat(const System::Ref<System::String>& name, float value);
    void SetFloat(int32_t id, float value);
    void SetBool(const System::Ref<System::String>& name, bool value);
    void SetBool(int32_t id, bool value);
    void SetInteger(const System::Ref<System::String>& name, int32_t value);
    void SetInteger(int32_t id, int32_t value);
    int32_t GetInteger(const System::Ref<System::String>& name);
    int32_t GetInteger(int32_t id);
    void SetTrigger(const System::Ref<System::String>& name);
    void SetTrigger(int32_t id);
    void ResetTrigger(const System::Ref<System::String>& name);
    void ResetTrigger(int32_t id);

    void CrossFade(const System::Ref<System::String>& name, float transitionDuration)
    {
        CrossFade(name, transitionDuration, -1, -std::numeric_limits<float>::infinity());
    }
    void CrossFade(const System::Ref<System::String>& name, float transitionDuration, int32_t layer, float normalizedTime);
    void Play(const System::Ref<System::String>& name) { Play(name, -1, -std::numeric_limits<float>::infinity()); }
    void Play(const System::Ref<System::String>& name, int32_t layer, float normalizedTime);
};

void RegisterAnimatorInternalCalls();
} // namespace ZorvoEngine
