#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"

#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_ENGINE_VALUE_TYPE(AnimatorTransitionInfo)
{
    b.AddField("m_FullPath", offsetof(AnimatorTransitionInfo, m_FullPath), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_UserName", offsetof(AnimatorTransitionInfo, m_UserName), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_Name", offsetof(AnimatorTransitionInfo, m_Name), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_NormalizedTime", offsetof(AnimatorTransitionInfo, m_NormalizedTime), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_AnyState", offsetof(AnimatorTransitionInfo, m_AnyState), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_TransitionType", offsetof(AnimatorTransitionInfo, m_TransitionType), TypeRefOf<int32_t>(), kFieldPrivate);
}

ZORVO_DEFINE_ENGINE_CLASS(RuntimeAnimatorController)
{
    ZORVO_METHOD(get_animationClips)
}

ZORVO_DEFINE_ENGINE_CLASS(Animator)
{
    ZORVO_METHOD(StringToHash)
    ZORVO_METHOD(get_isInitialized)
    ZORVO_METHOD(get_speed)
    ZORVO_METHOD(set_speed)
    ZORVO_METHOD(get_runtimeAnimatorController)
    ZORVO_METHOD(set_runtimeAnimatorController)
    ZORVO_METHOD(GetCurrentAnimatorStateInfo)
    ZORVO_METHOD(StopPlayback)
    ZORVO_METHOD_SIG(SetFloat, void(const Ref<String>&, float))
    ZORVO_METHOD_SIG(SetFloat, void(int32_t, float))
    ZORVO_METHOD_SIG(SetBool, void(const Ref<String>&, bool))
    ZORVO_METHOD_SIG(SetBool, void(int32_t, bool))
    ZORVO_METHOD_SIG(SetInteger, void(const Ref<String>&, int32_t))
    ZORVO_METHOD_SIG(SetInteger, void(int32_t, int32_t))
    ZORVO_METHOD_SIG(GetInteger, int32_t(const Ref<String>&))
    ZORVO_METHOD_SIG(GetInteger, int32_t(int32_t))
    ZORVO_METHOD_SIG(SetTrigger, void(const Ref<String>&))
    ZORVO_METHOD_SIG(SetTrigger, void(int32_t))
    ZORVO_METHOD_SIG(ResetTrigger, void(const Ref<String>&))
    ZORVO_METHOD_SIG(ResetTrigger, void(int32_t))
    ZORVO_METHOD_SIG(CrossFade, void(const Ref<String>&, float))
    ZORVO_METHOD_SIG(CrossFade, void(const Ref<String>&, float, int32_t, float))
    ZORVO_METHOD_SIG(Play, void(const Ref<String>&))
    ZORVO_METHOD_SIG(Play, void(const Ref<String>&, int32_t, float))
}

bool AnimatorTransitionInfo::IsName(const Ref<String>& name) const
{
    const int32_t id = AnimatorNameHash(name);
    return id == m_Name || id == m_FullPath;
}
bool AnimatorTransitionInfo::IsUserName(const Ref<String>& name) const { return AnimatorNameHash(name) == m_UserName; }

// ---- Managed members ----

Ref<Array<Ref<AnimationClip>>> RuntimeAnimatorController::get_animationClips()
{
    using Clips = Ref<Array<Ref<AnimationClip>>>;
    return ZORVO_ICALL(Clips(Object*), "ZorvoEngine.RuntimeAnimatorController::get_animationClips()")(this);
}

int32_t Animator::StringToHash(const Ref<String>& name)
{
    return ZORVO_ICALL(int32_t(String*), "ZorvoEngine.Animator::StringToHash(System.String)")(name.Get());
}
bool Animator::get_isInitialized() { return ZORVO_ICALL(bool(Object*), "ZorvoEngine.Animator::get_isInitialized()")(this); }
float Animator::get_speed() { return ZORVO_ICALL(float(Object*), "ZorvoEngine.Animator::get_speed()")(this); }
void Animator::set_speed(float speed) { ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Animator::set_speed(System.Single)")(this, speed); }
Ref<RuntimeAnimatorController> Animator::get_runtimeAnimatorController()
{
    return Ref<RuntimeAnimatorController>(
        ZORVO_ICALL(RuntimeAnimatorController*(Object*), "ZorvoEngine.Animator::get_runtimeAnimatorController()")(this));
}
void Animator::set_runtimeAnimatorController(const Ref<RuntimeAnimatorController>& controller)
{
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.Animator::set_runtimeAnimatorController(ZorvoEngine.RuntimeAnimatorController)")(
        this, controller.Get());
}
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    return ZORVO_ICALL(AnimatorStateInfo(Object*, int32_t), "ZorvoEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)")(this, layerIndex);
}
void Animator::StopPlayback() { ZORVO_ICALL(void(Object*), "ZorvoEngine.Animator::StopPlayback()")(this); }

void Animator::SetFloat(const Ref<String>& name, float value)
{
    ZORVO_ICALL(void(Object*, String*, float), "ZorvoEngine.Animator::SetFloatString(System.String,System.Single)")(this, name.Get(), value);
}
void Animator::SetFloat(int32_t id, float value)
{
    ZORVO_ICALL(void(Object*, int32_t, float), "ZorvoEngine.Animator::SetFloatID(System.Int32,System.Single)")(this, id, value);
}
void Animator::SetBool(const Ref<String>& name, bool value)
{
    ZORVO_ICALL(void(Object*, String*, bool), "ZorvoEngine.Animator::SetBoolString(System.String,System.Boolean)")(this, name.Get(), value);
}
void Animator::SetBool(int32_t id, bool value)
{
    ZORVO_ICALL(void(Object*, int32_t, bool), "ZorvoEngine.Animator::SetBoolID(System.Int32,System.Boolean)")(this, id, value);
}
void Animator::SetInteger(const Ref<String>& name, int32_t value)
{
    ZORVO_ICALL(void(Object*, String*, int32_t), "ZorvoEngine.Animator::SetIntegerString(System.String,System.Int32)")(this, name.Get(), value);
}
void Animator::SetInteger(int32_t id, int32_t value)
{
    ZORVO_ICALL(void(Object*, int32_t, int32_t), "ZorvoEngine.Animator::SetIntegerID(System.Int32,System.Int32)")(this, id, value);
}
int32_t Animator::GetInteger(const Ref<String>& name)
{
    return ZORVO_ICALL(int32_t(Object*, String*), "ZorvoEngine.Animator::GetIntegerString(System.String)")(this, name.Get());
}
int32_t Animator::GetInteger(int32_t id)
{
    return ZORVO_ICALL(int32_t(Object*, int32_t), "ZorvoEngine.Animator::GetIntegerID(System.Int32)")(this, id);
}
void Animator::SetTrigger(const Ref<String>& name)
{
    ZORVO_ICALL(void(Object*, String*), "ZorvoEngine.Animator::SetTriggerString(System.String)")(this, name.Get());
}
void Animator::SetTrigger(int32_t id) { ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Animator::SetTriggerID(System.Int32)")(this, id); }
void Animator::ResetTrigger(const Ref<String>& name)
{
    ZORVO_ICALL(void(Object*, String*), "ZorvoEngine.Animator::ResetTriggerString(System.String)")(this, name.Get());
}
void Animator::ResetTrigger(int32_t id) { ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Animator::ResetTriggerID(System.Int32)")(this, id); }
void Animator::CrossFade(const Ref<String>& name, float transitionDuration, int32_t layer, float normalizedTime)
{
    ZORVO_ICALL(void(Object*, int32_t, float, int32_t, float), "ZorvoEngine.Animator::CrossFade(System.Int32,System.Single,System.Int32,System.Single)")(
        this, StringToHash(name), transitionDuration, layer, normalizedTime);
}
void Animator::Play(const Ref<String>& name, int32_t layer, float normalizedTime)
{
    ZORVO_ICALL(void(Object*, int32_t, int32_t, float), "ZorvoEngine.Animator::Play(System.Int32,System.Int32,System.Single)")(this, StringToHash(name),
                                                                                                                               layer, normalizedTime);
}

// ---- Internal calls ----

namespace
{
::Animator& AnimatorOf(Object* self)
{
    ::Object* native = self != nullptr ? GetCachedNativePointer(self) : nullptr;
    if (native == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    return *static_cast<::Animator*>(native);
}

uint32_t IdOf(String* name) { return uint32_t(AnimatorNameHash(Ref<String>(name))); }

int32_t Animator_StringToHash(String* name) { return AnimatorNameHash(Ref<String>(name)); }
bool Animator_get_isInitialized(Object* self) { return AnimatorOf(self).IsInitialized(); }
float Animator_get_speed(Object* self) { return AnimatorOf(self).GetSpeed(); }
void Animator_set_speed(Object* self, float speed) { AnimatorOf(self).SetSpeed(speed); }
RuntimeAnimatorController* Animator_get_runtimeAnimatorController(Object* self)
{
    return static_cast<RuntimeAnimatorController*>(GetScriptingObjectOf(AnimatorOf(self).GetRuntimeAnimatorController()));
}
void Animator_set_runtimeAnimatorController(Object* self, Object* controller)
{
    ::Animator& animator = AnimatorOf(self);
    // A wrapper whose controller is gone counts as null.
    ::Object* native = controller != nullptr ? GetCachedNativePointer(controller) : nullptr;
    animator.SetRuntimeAnimatorController(native != nullptr && IsDerivedFromClassID(native->GetClassID(), ClassID_RuntimeAnimatorController)
                                              ? static_cast<::RuntimeAnimatorController*>(native)
                                              : nullptr);
}
AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(Object* self, int32_t layerIndex)
{
    ::AnimatorStateInfo native;
    AnimatorOf(self).GetCurrentStateInfo(layerIndex, native);
    AnimatorStateInfo info;
    static_assert(sizeof(info) == sizeof(native), "the same nine words");
    std::memcpy(&info, &native, sizeof(info));
    return info;
}
void Animator_StopPlayback(Object* self) { AnimatorOf(self).StopPlayback(); }
void Animator_SetFloatString(Object* self, String* name, float value) { AnimatorOf(self).SetFloat(IdOf(name), value); }
void Animator_SetFloatID(Object* self, int32_t id, float value) { AnimatorOf(self).SetFloat(uint32_t(id), value); }
void Animator_SetBoolString(Object* self, String* name, bool value) { AnimatorOf(self).SetBool(IdOf(name), value); }
void Animator_SetBoolID(Object* self, int32_t id, bool value) { AnimatorOf(self).SetBool(uint32_t(id), value); }
void Animator_SetIntegerString(Object* self, String* name, int32_t value) { AnimatorOf(self).SetInteger(IdOf(name), value); }
void Animator_SetIntegerID(Object* self, int32_t id, int32_t value) { AnimatorOf(self).SetInteger(uint32_t(id), value); }
int32_t Animator_GetIntegerString(Object* self, String* name)
{
    int32_t value = 0;
    if (AnimatorOf(self).GetInteger(IdOf(name), value) != kParameterSucceeded)
        return 0;
    return value;
}
int32_t Animator_GetIntegerID(Object* self, int32_t id)
{
    int32_t value = 0;
    if (AnimatorOf(self).GetInteger(uint32_t(id), value) != kParameterSucceeded)
        return 0;
    return value;
}
void Animator_SetTriggerString(Object* self, String* name) { AnimatorOf(self).SetTrigger(IdOf(name)); }
void Animator_SetTriggerID(Object* self, int32_t id) { AnimatorOf(self).SetTrigger(uint32_t(id)); }
void Animator_ResetTriggerString(Object* self, String* name) { AnimatorOf(self).ResetTrigger(IdOf(name)); }
void Animator_ResetTriggerID(Object* self, int32_t id) { AnimatorOf(self).ResetTrigger(uint32_t(id)); }
void Animator_CrossFade(Object* self, int32_t stateID, float transitionDuration, int32_t layer, float normalizedTime)
{
    AnimatorOf(self).GotoState(layer, uint32_t(stateID), normalizedTime, transitionDuration);
}
void Animator_Play(Object* self, int32_t stateID, int32_t layer, float normalizedTime)
{
    AnimatorOf(self).GotoState(layer, uint32_t(stateID), normalizedTime, 0);
}

Ref<Array<Ref<AnimationClip>>> RuntimeAnimatorController_get_animationClips(Object* self)
{
    ::RuntimeAnimatorController* controller = ScriptingNativeOrThrow<::RuntimeAnimatorController>(self);
    const dynamic_array<PPtr<::AnimationClip>>& clips = controller->GetAnimationClips();
    Ref<Array<Ref<AnimationClip>>> out = Array<Ref<AnimationClip>>::New(int32_t(clips.size()));
    for (size_t i = 0; i < clips.size(); ++i)
        out->Data()[i] = Ref<AnimationClip>(static_cast<AnimationClip*>(GetScriptingObjectOf(static_cast<::AnimationClip*>(clips[i]))));
    return out;
}
} // namespace

void RegisterAnimatorInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Animator::StringToHash", &Animator_StringToHash);
    RegisterTypedInternalCall("ZorvoEngine.Animator::get_isInitialized", &Animator_get_isInitialized);
    RegisterTypedInternalCall("ZorvoEngine.Animator::get_speed", &Animator_get_speed);
    RegisterTypedInternalCall("ZorvoEngine.Animator::set_speed", &Animator_set_speed);
    RegisterTypedInternalCall("ZorvoEngine.Animator::get_runtimeAnimatorController", &Animator_get_runtimeAnimatorController);
    RegisterTypedInternalCall("ZorvoEngine.Animator::set_runtimeAnimatorController", &Animator_set_runtimeAnimatorController);
    RegisterTypedInternalCall("ZorvoEngine.Animator::GetCurrentAnimatorStateInfo", &Animator_GetCurrentAnimatorStateInfo);
    RegisterTypedInternalCall("ZorvoEngine.Animator::StopPlayback", &Animator_StopPlayback);
    RegisterTypedInternalCall("ZorvoEngine.Animator::SetFloatString", &Animator_SetFloatString);
    RegisterTypedInternalCall("ZorvoEngine.Animator::SetFloatID", &Animator_SetFloatID);
    RegisterTypedInternalCall("ZorvoEngine.Animator::SetBoolString", &Animator_SetBoolString);
    RegisterTypedInternalCall("ZorvoEngine.Animator::SetBoolID", &Animator_SetBoolID);
    RegisterTypedInternalCall("ZorvoEngine.Animator::SetIntegerString", &Animator_SetIntegerString);
    RegisterTypedInternalCall("ZorvoEngine.Animator::SetIntegerID", &Animator_SetIntegerID);
    RegisterTypedInternalCall("ZorvoEngine.Animator::GetIntegerString", &Animator_GetIntegerString);
    RegisterTypedInternalCall("ZorvoEngine.Animator::GetIntegerID", &Animator_GetIntegerID);
    RegisterTypedInternalCall("ZorvoEngine.Animator::SetTriggerString", &Animator_SetTriggerString);
    RegisterTypedInternalCall("ZorvoEngine.Animator::SetTriggerID", &Animator_SetTriggerID);
    RegisterTypedInternalCall("ZorvoEngine.Animator::ResetTriggerString", &Animator_ResetTriggerString);
    RegisterTypedInternalCall("ZorvoEngine.Animator::ResetTriggerID", &Animator_ResetTriggerID);
    RegisterTypedInternalCall("ZorvoEngine.Animator::CrossFade", &Animator_CrossFade);
    RegisterTypedInternalCall("ZorvoEngine.Animator::Play", &Animator_Play);
    RegisterTypedInternalCall("ZorvoEngine.RuntimeAnimatorController::get_animationClips", &RuntimeAnimatorController_get_animationClips);
}
} // namespace ZorvoEngine
