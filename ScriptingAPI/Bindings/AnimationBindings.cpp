#include "ScriptingAPI/Bindings/AnimationBindings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Director/Director.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptBuiltinFieldType.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Core/InternalCall.h"

System::Object* AnimationStateScriptingWrapper(AnimationState& state);

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_ENGINE_VALUE_TYPE(Keyframe)
{
    b.AddField("m_Time", offsetof(Keyframe, m_Time), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_Value", offsetof(Keyframe, m_Value), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_InTangent", offsetof(Keyframe, m_InTangent), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_OutTangent", offsetof(Keyframe, m_OutTangent), TypeRefOf<float>(), kFieldPrivate);
}

ZORVO_DEFINE_ENGINE_CLASS(Motion) {}

ZORVO_DEFINE_ENGINE_CLASS(AnimationClip)
{
    ZORVO_METHOD(get_length)
}

ZORVO_DEFINE_ENGINE_CLASS(AnimationCurve)
{
    ZORVO_FIELDS(ZORVO_ANIMATION_CURVE_FIELDS)
    ZORVO_CTOR()
}

ZORVO_DEFINE_ENGINE_CLASS(Animation)
{
    b.Interface(IEnumerable::StaticClass());
    ZORVO_METHOD_SIG(Play, bool(const Ref<String>&))
    ZORVO_METHOD_SIG(Play, bool(const Ref<String>&, PlayMode))
    ZORVO_METHOD(Rewind)
    ZORVO_METHOD(Sample)
    ZORVO_METHOD_SIG(AddClip, void(const Ref<AnimationClip>&, const Ref<String>&))
    ZORVO_METHOD(get_Item)
    ZORVO_METHOD(GetEnumerator)
}

ZORVO_DEFINE_CLASS_IN(Animation::Enumerator, ZORVO_ENGINE_IMAGE, "", "Enumerator")
{
    b.DeclaringClass(Animation::StaticClass());
    b.Interface(IEnumerator::StaticClass());
    ZORVO_FIELDS(ZORVO_ANIMATION_ENUMERATOR_FIELDS)
    ZORVO_METHOD(MoveNext)
    ZORVO_METHOD(get_Current)
    ZORVO_METHOD(Reset)
}

// ---- Managed members ----

float AnimationClip::get_length() { return ZORVO_ICALL(float(Object*), "ZorvoEngine.AnimationClip::get_length()")(this); }

void AnimationCurve::Init(const Ref<Array<Keyframe>>& keys)
{
    ZORVO_ICALL(void(AnimationCurve*, Array<Keyframe>*), "ZorvoEngine.AnimationCurve::Init(ZorvoEngine.Keyframe[])")(this, keys.Get());
}

void AnimationCurve::Cleanup()
{
    // The wrapper may go after the calls were unregistered (process end): then there is nothing to call.
    using Fn = void(AnimationCurve*);
    if (Fn* cleanup = ResolveTypedInternalCall<Fn>("ZorvoEngine.AnimationCurve::Cleanup()"))
        cleanup(this);
}

float AnimationCurve::EvaluateClamped(float time)
{
    return m_Ptr != nullptr ? static_cast<::AnimationCurve*>(m_Ptr)->EvaluateClamp(time) : 0.0f;
}

bool Animation::Play(const Ref<String>& name, PlayMode mode)
{
    return ZORVO_ICALL(bool(Object*, String*, int32_t), "ZorvoEngine.Animation::Play(System.String,ZorvoEngine.PlayMode)")(this, name.Get(),
                                                                                                                          int32_t(mode));
}
void Animation::Rewind(const Ref<String>& name)
{
    ZORVO_ICALL(void(Object*, String*), "ZorvoEngine.Animation::Internal_RewindByName(System.String)")(this, name.Get());
}
void Animation::Sample() { ZORVO_ICALL(void(Object*), "ZorvoEngine.Animation::INTERNAL_CALL_Sample(ZorvoEngine.Animation)")(this); }
void Animation::AddClip(const Ref<AnimationClip>& clip, const Ref<String>& newName) { AddClip(clip, newName, INT32_MIN, INT32_MAX, false); }
void Animation::AddClip(const Ref<AnimationClip>& clip, const Ref<String>& newName, int32_t firstFrame, int32_t lastFrame)
{
    AddClip(clip, newName, firstFrame, lastFrame, false);
}
void Animation::AddClip(const Ref<AnimationClip>& clip, const Ref<String>& newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
{
    ZORVO_ICALL(void(Object*, Object*, String*, int32_t, int32_t, bool),
                "ZorvoEngine.Animation::AddClip(ZorvoEngine.AnimationClip,System.String,System.Int32,System.Int32,System.Boolean)")(
        this, clip.Get(), newName.Get(), firstFrame, lastFrame, addLoopFrame);
}
Ref<AnimationState> Animation::get_Item(const Ref<String>& name)
{
    return Ref<AnimationState>(
        ZORVO_ICALL(AnimationState*(Object*, String*), "ZorvoEngine.Animation::GetState(System.String)")(this, name.Get()));
}
Ref<AnimationState> Animation::GetStateAtIndex(int32_t index)
{
    return Ref<AnimationState>(ZORVO_ICALL(AnimationState*(Object*, int32_t), "ZorvoEngine.Animation::GetStateAtIndex(System.Int32)")(this, index));
}
int32_t Animation::GetStateCount() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Animation::GetStateCount()")(this); }
Ref<IEnumerator> Animation::GetEnumerator() { return Ref<IEnumerator>(New<Enumerator>(Ref<Animation>(this))); }

void Animation::Enumerator::Ctor(const Ref<Animation>& outer)
{
    m_Outer = outer;
    m_CurrentIndex = -1;
}
bool Animation::Enumerator::MoveNext()
{
    if (m_Outer.GetObject() == nullptr)
        ThrowNullReferenceException();
    const int32_t count = static_cast<Animation*>(m_Outer.GetObject())->GetStateCount();
    return ++m_CurrentIndex < count;
}
Ref<System::Object> Animation::Enumerator::get_Current()
{
    if (m_Outer.GetObject() == nullptr)
        ThrowNullReferenceException();
    return Ref<System::Object>(static_cast<Animation*>(m_Outer.GetObject())->GetStateAtIndex(m_CurrentIndex).Get());
}

// ---- Internal calls ----

namespace
{
::Animation& AnimationOf(Object* self) { return *ScriptingNativeOrThrow<::Animation>(self); }

// The native state behind a state wrapper; "GetRef" when the wrapper or its state is gone.
::AnimationState& StateOf(ZorvoEngine::AnimationState* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::AnimationState*>(self->m_Ptr);
}

ZorvoEngine::AnimationState* WrapperOf(::AnimationState* state)
{
    return state != nullptr ? static_cast<ZorvoEngine::AnimationState*>(AnimationStateScriptingWrapper(*state)) : nullptr;
}

float AnimationClip_get_length(Object* self) { return ScriptingNativeOrThrow<::AnimationClip>(self)->GetLength(); }

void AnimationCurve_Init(ZorvoEngine::AnimationCurve* self, Array<Keyframe>* keys)
{
    auto* curve = ZORVO_NEW(::AnimationCurve, kMemScriptingNativeRuntime)(kMemDynamicArray);
    if (keys != nullptr)
    {
        auto& out = curve->GetKeys();
        for (const Keyframe& key : *keys)
        {
            // A key without a time cannot be placed.
            if (std::isnan(key.m_Time))
                continue;
            ::Keyframe k(key.m_Time, key.m_Value);
            k.inSlope = key.m_InTangent;
            k.outSlope = key.m_OutTangent;
            out.push_back(k);
        }
        curve->InvalidateCache();
        std::stable_sort(out.begin(), out.end(), [](const ::Keyframe& a, const ::Keyframe& b) { return a.time < b.time; });
        curve->InvalidateCache();
    }
    self->m_Ptr = curve;
}

void AnimationCurve_Cleanup(ZorvoEngine::AnimationCurve* self)
{
    if (self->m_Ptr == nullptr)
        return;
    ZORVO_DELETE(static_cast<::AnimationCurve*>(self->m_Ptr), kMemScriptingNativeRuntime);
    self->m_Ptr = nullptr;
}

void Animation_Internal_RewindByName(Object* self, String* name) { AnimationOf(self).Rewind(ScriptingStringToUtf8(name)); }
void Animation_INTERNAL_CALL_Sample(Object* self) { AnimationOf(self).Sample(); }
bool Animation_Play(Object* self, String* name, int32_t mode)
{
    return AnimationOf(self).Play(ScriptingStringToUtf8(name), mode);
}
void Animation_AddClip(Object* self, Object* clip, String* newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
{
    ::Animation& animation = AnimationOf(self);
    ::AnimationClip* native = ScriptingNativeOrThrow<::AnimationClip>(clip);
    animation.AddClip(native, ScriptingStringToUtf8(newName), firstFrame, lastFrame, addLoopFrame);
}
ZorvoEngine::AnimationState* Animation_GetState(Object* self, String* name)
{
    return WrapperOf(AnimationOf(self).GetState(ScriptingStringToUtf8(name)));
}
ZorvoEngine::AnimationState* Animation_GetStateAtIndex(Object* self, int32_t index)
{
    ::Animation& animation = AnimationOf(self);
    if (index < 0 || index >= animation.GetStateCount())
        RaiseZorvoException("Animation State out of bounds!");
    return WrapperOf(animation.GetStateAtIndex(index));
}
int32_t Animation_GetStateCount(Object* self) { return AnimationOf(self).GetStateCount(); }

void AnimationState_set_enabled(ZorvoEngine::AnimationState* self, bool value) { StateOf(self).SetEnabled(value); }
void AnimationState_set_weight(ZorvoEngine::AnimationState* self, float value) { StateOf(self).SetWeight(value); }
void AnimationState_set_normalizedTime(ZorvoEngine::AnimationState* self, float value)
{
    ::AnimationState& state = StateOf(self);
    state.SetTime(value * state.GetStopTime());
}
void AnimationState_set_speed(ZorvoEngine::AnimationState* self, float value) { StateOf(self).SetSpeed(value); }
float AnimationState_get_length(ZorvoEngine::AnimationState* self) { return StateOf(self).GetLength(); }
} // namespace

void DirectorPlayer_Stop(Object* self) { ScriptingNativeOrThrow<::DirectorPlayer>(self)->Stop(); }

void RegisterAnimationInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Experimental.Director.DirectorPlayer::Stop", &DirectorPlayer_Stop);
    RegisterTypedInternalCall("ZorvoEngine.AnimationClip::get_length", &AnimationClip_get_length);
    RegisterTypedInternalCall("ZorvoEngine.AnimationCurve::Init", &AnimationCurve_Init);
    RegisterTypedInternalCall("ZorvoEngine.AnimationCurve::Cleanup", &AnimationCurve_Cleanup);
    RegisterTypedInternalCall("ZorvoEngine.Animation::Internal_RewindByName", &Animation_Internal_RewindByName);
    RegisterTypedInternalCall("ZorvoEngine.Animation::INTERNAL_CALL_Sample", &Animation_INTERNAL_CALL_Sample);
    RegisterTypedInternalCall("ZorvoEngine.Animation::Play", &Animation_Play);
    RegisterTypedInternalCall("ZorvoEngine.Animation::AddClip", &Animation_AddClip);
    RegisterTypedInternalCall("ZorvoEngine.Animation::GetState", &Animation_GetState);
    RegisterTypedInternalCall("ZorvoEngine.Animation::GetStateAtIndex", &Animation_GetStateAtIndex);
    RegisterTypedInternalCall("ZorvoEngine.Animation::GetStateCount", &Animation_GetStateCount);
    RegisterTypedInternalCall("ZorvoEngine.AnimationState::set_enabled", &AnimationState_set_enabled);
    RegisterTypedInternalCall("ZorvoEngine.AnimationState::set_weight", &AnimationState_set_weight);
    RegisterTypedInternalCall("ZorvoEngine.AnimationState::set_normalizedTime", &AnimationState_set_normalizedTime);
    RegisterTypedInternalCall("ZorvoEngine.AnimationState::set_speed", &AnimationState_set_speed);
    RegisterTypedInternalCall("ZorvoEngine.AnimationState::get_length", &AnimationState_get_length);
    // Curves held in script fields travel as their native keys.
    if (const FieldDef* pointer = ZorvoEngine::AnimationCurve::StaticClass()->FindField("m_Ptr"))
        RegisterScriptBuiltinFieldType(ZorvoEngine::AnimationCurve::StaticClass(),
                                       MakeScriptBuiltinFieldType<::AnimationCurve>("AnimationCurve", pointer->offset, false));
}
} // namespace ZorvoEngine

ZORVO_DEFINE_ENUM(ZorvoEngine::PlayMode, ZORVO_ENGINE_IMAGE, "ZorvoEngine", "PlayMode")
{
    ZORVO_ENUM_VALUE(StopSameLayer)
    ZORVO_ENUM_VALUE(StopAll)
}

namespace ZorvoEngine::Experimental::Director
{
ZORVO_DEFINE_CLASS_IN(DirectorPlayer, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Experimental.Director", "DirectorPlayer")
{
    ZORVO_METHOD(Stop)
}

void DirectorPlayer::Stop() { ZORVO_ICALL(void(Object*), "ZorvoEngine.Experimental.Director.DirectorPlayer::Stop()")(this); }
} // namespace ZorvoEngine::Experimental::Director
