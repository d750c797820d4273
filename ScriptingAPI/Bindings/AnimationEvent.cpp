#include "ScriptingAPI/Bindings/AnimationEvent.h"

#include "Runtime/Utilities/CRC32.h"
#include "ScriptingAPI/Bindings/AnimationStateBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"

namespace ZorvoEngine
{
using System::Ref;
using System::String;

int32_t AnimatorNameHash(const Ref<String>& name)
{
    if (name.GetObject() == nullptr || name->get_Length() == 0)
        return 0;
    std::string utf8 = name->ToUtf8();
    return int32_t(Crc32Finish(Crc32Update(Crc32Begin(), utf8.data(), utf8.size())));
}

ZORVO_DEFINE_ENGINE_VALUE_TYPE(AnimatorStateInfo)
{
    b.AddField("m_Name", offsetof(AnimatorStateInfo, m_Name), System::TypeRefOf<int32_t>(), System::kFieldPrivate);
    b.AddField("m_Path", offsetof(AnimatorStateInfo, m_Path), System::TypeRefOf<int32_t>(), System::kFieldPrivate);
    b.AddField("m_FullPath", offsetof(AnimatorStateInfo, m_FullPath), System::TypeRefOf<int32_t>(), System::kFieldPrivate);
    b.AddField("m_NormalizedTime", offsetof(AnimatorStateInfo, m_NormalizedTime), System::TypeRefOf<float>(), System::kFieldPrivate);
    b.AddField("m_Length", offsetof(AnimatorStateInfo, m_Length), System::TypeRefOf<float>(), System::kFieldPrivate);
    b.AddField("m_Speed", offsetof(AnimatorStateInfo, m_Speed), System::TypeRefOf<float>(), System::kFieldPrivate);
    b.AddField("m_SpeedMultiplier", offsetof(AnimatorStateInfo, m_SpeedMultiplier), System::TypeRefOf<float>(), System::kFieldPrivate);
    b.AddField("m_Tag", offsetof(AnimatorStateInfo, m_Tag), System::TypeRefOf<int32_t>(), System::kFieldPrivate);
    b.AddField("m_Loop", offsetof(AnimatorStateInfo, m_Loop), System::TypeRefOf<int32_t>(), System::kFieldPrivate);
}

ZORVO_DEFINE_ENGINE_VALUE_TYPE(AnimatorClipInfo)
{
    b.AddField("m_ClipInstanceID", offsetof(AnimatorClipInfo, m_ClipInstanceID), System::TypeRefOf<int32_t>(), System::kFieldPrivate);
    b.AddField("m_Weight", offsetof(AnimatorClipInfo, m_Weight), System::TypeRefOf<float>(), System::kFieldPrivate);
}

bool AnimatorStateInfo::MatchesName(const Ref<String>& name) const
{
    int32_t hash = AnimatorNameHash(name);
    return hash == m_FullPath || hash == m_Name || hash == m_Path;
}

bool AnimatorStateInfo::MatchesTag(const Ref<String>& tag) const { return AnimatorNameHash(tag) == m_Tag; }

ZORVO_DEFINE_ENGINE_CLASS(AnimationEvent)
{
    ZORVO_FIELDS(ZORVO_ANIMATION_EVENT_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(get_data)
    ZORVO_METHOD(set_data)
    ZORVO_METHOD(get_stringParameter)
    ZORVO_METHOD(set_stringParameter)
    ZORVO_METHOD(get_floatParameter)
    ZORVO_METHOD(set_floatParameter)
    ZORVO_METHOD(get_intParameter)
    ZORVO_METHOD(set_intParameter)
    ZORVO_METHOD(get_objectReferenceParameter)
    ZORVO_METHOD(set_objectReferenceParameter)
    ZORVO_METHOD(get_functionName)
    ZORVO_METHOD(set_functionName)
    ZORVO_METHOD(get_time)
    ZORVO_METHOD(set_time)
    ZORVO_METHOD(get_messageOptions)
    ZORVO_METHOD(set_messageOptions)
    ZORVO_METHOD(get_isFiredByLegacy)
    ZORVO_METHOD(get_isFiredByAnimator)
    ZORVO_METHOD(get_animationState)
    ZORVO_METHOD(get_animatorStateInfo)
    ZORVO_METHOD(get_animatorClipInfo)
    ZORVO_METHOD(GetHash)
}

void AnimationEvent::Ctor()
{
    m_Time = 0;
    m_FunctionName = String::New("");
    m_StringParameter = String::New("");
    m_ObjectReferenceParameter = nullptr;
    m_FloatParameter = 0;
    m_IntParameter = 0;
    m_MessageOptions = 0;
    m_Source = kAnimationEventSourceNone;
    m_StateSender = nullptr;
}

Ref<AnimationState> AnimationEvent::get_animationState()
{
    if (m_Source != kAnimationEventSourceLegacy)
        Debug::LogError(String::New("AnimationEvent.animationState is only set on events fired by an Animation component."));
    return m_StateSender;
}

AnimatorStateInfo AnimationEvent::get_animatorStateInfo()
{
    if (m_Source != kAnimationEventSourceAnimator)
        Debug::LogError(String::New("AnimationEvent.animatorStateInfo is only set on events fired by an Animator."));
    return m_AnimatorStateInfo;
}

AnimatorClipInfo AnimationEvent::get_animatorClipInfo()
{
    if (m_Source != kAnimationEventSourceAnimator)
        Debug::LogError(String::New("AnimationEvent.animatorClipInfo is only set on events fired by an Animator."));
    return m_AnimatorClipInfo;
}

int32_t AnimationEvent::GetHash() const
{
    if (m_FunctionName.GetObject() == nullptr)
        System::ThrowNullReferenceException();
    uint32_t h = 0;
    const String& name = *m_FunctionName;
    for (int32_t i = 0; i < name.get_Length(); ++i)
        h = h * 31u + uint32_t(name.get_Chars(i));
    uint32_t t;
    std::memcpy(&t, &m_Time, 4);
    return int32_t(h * 33u + t);
}
} // namespace ZorvoEngine
