#pragma once
// The script object that carries one animation event to a script method: its time, the method's
// name, the string, float, int and object arguments and what the firing system handed over. The
// event dispatch fills new instances field by field in this order.
#include "ScriptingAPI/Bindings/AnimatorInfo.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
class AnimationState;

// Which system fired an event.
enum AnimationEventSource : int32_t
{
    kAnimationEventSourceNone = 0,
    kAnimationEventSourceLegacy = 1,
    kAnimationEventSourceAnimator = 2,
};

#define ZORVO_ANIMATION_EVENT_FIELDS(F)                                                                         \
    F(float, m_Time, ::System::Fields::Internal)                                                              \
    F(System::Ref<System::String>, m_FunctionName, ::System::Fields::Internal)                                \
    F(System::Ref<System::String>, m_StringParameter, ::System::Fields::Internal)                             \
    F(System::Ref<ZorvoEngine::Object>, m_ObjectReferenceParameter, ::System::Fields::Internal)               \
    F(float, m_FloatParameter, ::System::Fields::Internal)                                                    \
    F(int32_t, m_IntParameter, ::System::Fields::Internal)                                                    \
    F(int32_t, m_MessageOptions, ::System::Fields::Internal)                                                  \
    F(int32_t, m_Source, ::System::Fields::Internal)                                                          \
    F(System::Ref<ZorvoEngine::AnimationState>, m_StateSender, ::System::Fields::Internal)                    \
    F(ZorvoEngine::AnimatorStateInfo, m_AnimatorStateInfo, ::System::Fields::Internal)                        \
    F(ZorvoEngine::AnimatorClipInfo, m_AnimatorClipInfo, ::System::Fields::Internal)

class AnimationEvent : public System::Object
{
    ZORVO_CLASS(AnimationEvent, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_ANIMATION_EVENT_FIELDS)

    void Ctor();

    Ref<System::String> get_data() const { return m_StringParameter; }
    void set_data(const Ref<System::String>& value) { m_StringParameter = value; }
    Ref<System::String> get_stringParameter() const { return m_StringParameter; }
    void set_stringParameter(const Ref<System::String>& value) { m_StringParameter = value; }
    float get_floatParameter() const { return m_FloatParameter; }
    void set_floatParameter(float value) { m_FloatParameter = value; }
    int32_t get_intParameter() const { return m_IntParameter; }
    void set_intParameter(int32_t value) { m_IntParameter = value; }
    Ref<ZorvoEngine::Object> get_objectReferenceParameter() const { return m_ObjectReferenceParameter; }
    void set_objectReferenceParameter(const Ref<ZorvoEngine::Object>& value) { m_ObjectReferenceParameter = value; }
    Ref<System::String> get_functionName() const { return m_FunctionName; }
    void set_functionName(const Ref<System::String>& value) { m_FunctionName = value; }
    float get_time() const { return m_Time; }
    void set_time(float value) { m_Time = value; }
    int32_t get_messageOptions() const { return m_MessageOptions; }
    void set_messageOptions(int32_t value) { m_MessageOptions = value; }
    bool get_isFiredByLegacy() const { return m_Source == kAnimationEventSourceLegacy; }
    bool get_isFiredByAnimator() const { return m_Source == kAnimationEventSourceAnimator; }
    Ref<AnimationState> get_animationState();
    AnimatorStateInfo get_animatorStateInfo();
    AnimatorClipInfo get_animatorClipInfo();
    int32_t GetHash() const;
};
} // namespace ZorvoEngine
