#include <cstring>

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Utilities/Log.h"

namespace
{
struct AnimationEventClasses
{
    ScriptingClass event = nullptr;
    ScriptingClass state = nullptr;
    const System::FieldDef* fields[11] = {};
};

// The script classes and the field block of the script event, found by name once they exist.
const AnimationEventClasses& EventClasses()
{
    static AnimationEventClasses classes;
    if (classes.event == nullptr)
    {
        classes.event = ScriptingClassByName("ZorvoEngine.dll", "ZorvoEngine", "AnimationEvent");
        classes.state = ScriptingClassByName("ZorvoEngine.dll", "ZorvoEngine", "AnimationState");
        static const char* const kNames[11] = {"m_Time", "m_FunctionName", "m_StringParameter", "m_ObjectReferenceParameter",
                                               "m_FloatParameter", "m_IntParameter", "m_MessageOptions", "m_Source",
                                               "m_StateSender", "m_AnimatorStateInfo", "m_AnimatorClipInfo"};
        if (classes.event != nullptr)
            for (int i = 0; i < 11; ++i)
                classes.fields[i] = classes.event->FindField(kNames[i]);
    }
    return classes;
}

template<class T>
void StoreField(System::Object* object, const System::FieldDef* field, const T& value)
{
    if (field != nullptr)
        std::memcpy(field->AddressIn(object), &value, sizeof(T));
}

void StoreReference(System::Object* object, const System::FieldDef* field, System::Object* value)
{
    if (field == nullptr)
        return;
    // The field is a strong reference of the runtime: assign through its reference type.
    *static_cast<System::Ref<System::Object>*>(field->AddressIn(object)) = System::Ref<System::Object>(value);
}

// The state's wrapper: created on first use and kept by the state.
System::Object* StateWrapper(AnimationState& state)
{
    ScriptingClass klass = EventClasses().state;
    return klass != nullptr ? GetOrCreateCachedScriptingObject(&state.m_ScriptingHandle, klass) : nullptr;
}

// A new script event, created without its constructor, holding the view of the record.
System::Ref<System::Object> MakeScriptEvent(const AnimationEvent& event)
{
    const AnimationEventClasses& classes = EventClasses();
    if (classes.event == nullptr)
        return nullptr;
    System::Ref<System::Object> object = ScriptingObjectNew(classes.event);
    if (object.Get() == nullptr)
        return nullptr;
    System::Object* o = object.Get();
    StoreField(o, classes.fields[0], event.time);
    StoreReference(o, classes.fields[1], ScriptingStringNew(event.functionName.c_str()).Get());
    StoreReference(o, classes.fields[2], ScriptingStringNew(event.data.c_str()).Get());
    ::Object* referenced = event.objectReferenceParameter;
    StoreReference(o, classes.fields[3], referenced != nullptr ? GetScriptingObjectOf(referenced) : nullptr);
    StoreField(o, classes.fields[4], event.floatParameter);
    StoreField(o, classes.fields[5], event.intParameter);
    StoreField(o, classes.fields[6], event.messageOptions);
    const int32_t source = event.stateSender != nullptr ? 1 : (event.animatorClipInfo != nullptr ? 2 : 0);
    StoreField(o, classes.fields[7], source);
    StoreReference(o, classes.fields[8], event.stateSender != nullptr ? StateWrapper(*event.stateSender) : nullptr);
    AnimatorStateInfo info;
    if (event.animatorStateSender != nullptr)
        info = *event.animatorStateSender;
    StoreField(o, classes.fields[9], info);
    AnimatorClipInfo clip;
    if (event.animatorClipInfo != nullptr)
    {
        clip = *event.animatorClipInfo;
        if (DerefInstanceID(clip.clipInstanceID) == nullptr)
            clip.clipInstanceID = 0;
    }
    StoreField(o, classes.fields[10], clip);
    return object;
}

bool IsIntegerCode(System::TypeCode code) { return code == System::kTypeI4; }
} // namespace

System::Object* AnimationStateScriptingWrapper(AnimationState& state) { return StateWrapper(state); }

bool DispatchAnimationEvent(AnimationEvent& event, Zorvo::Component& player, AnimationState* firingState,
                            const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo)
{
    Zorvo::GameObject* gameObject = player.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    const ScriptingClass eventClass = EventClasses().event;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(&gameObject->GetComponentAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingMethod method = behaviour->FindMethod(event.functionName.c_str());
        if (method == nullptr)
            continue;
        event.stateSender = firingState;
        event.animatorStateSender = stateInfo;
        event.animatorClipInfo = clipInfo;
        ScriptingInvocation invocation(method, behaviour->GetInstance());
        invocation.logContextInstanceID = behaviour->GetInstanceID();
        bool callable = true;
        System::Ref<System::Object> view;
        if (method->ParameterCount() == 1)
        {
            const System::TypeRef& parameter = method->parameters[0];
            ScriptingClass parameterClass = parameter.Class();
            ::Object* referenced = event.objectReferenceParameter;
            ScriptingObjectPtr referencedWrapper = referenced != nullptr ? GetScriptingObjectOf(referenced) : nullptr;
            if (parameter.code == System::kTypeR4)
                invocation.AddFloat(event.floatParameter);
            else if (IsIntegerCode(parameter.code))
                invocation.AddInt(event.intParameter);
            else if (parameter.code == System::kTypeString)
                invocation.AddString(event.data.c_str());
            else if (parameterClass != nullptr && eventClass != nullptr && parameterClass == eventClass)
            {
                view = MakeScriptEvent(event);
                invocation.AddObject(view.Get());
            }
            else if (referencedWrapper != nullptr && parameterClass != nullptr &&
                     ScriptingClassIsSubclassOf(referencedWrapper->GetClass(), parameterClass))
                invocation.AddObject(referencedWrapper);
            else if (parameterClass != nullptr && parameterClass->IsEnum())
                invocation.AddEnum(event.intParameter);
            else if (referenced == nullptr && event.objectReferenceParameter.GetInstanceID() == 0 && parameter.IsReference())
                invocation.AddObject(nullptr);
            else
                callable = false;
        }
        else if (method->ParameterCount() > 1)
            callable = false;
        if (!callable)
        {
            ErrorStringObject(Format("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the "
                                     "parameter can only be: string, float, int, enum, Object and AnimationEvent.",
                                     method->name, behaviour->GetScriptClassName().c_str()),
                              behaviour->GetInstanceID());
        }
        else
        {
            const bool disallowed = IsImmediateDestroyDisallowed();
            SetDisallowImmediateDestroy(true);
            System::Ref<System::Object> result = invocation.Invoke();
            SetDisallowImmediateDestroy(disallowed);
            if (result.Get() != nullptr && method->returnType.Class() == GetKnownScriptingClasses().iEnumerator)
                behaviour->CreateCoroutine(result.Get(), method);
        }
        event.stateSender = nullptr;
        event.animatorStateSender = nullptr;
        event.animatorClipInfo = nullptr;
    }
    return true;
}

void FireEventsBetween(AnimationClip& clip, Zorvo::Component& player, const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo,
                       bool reverse, float from, float to)
{
    if (from == to)
        return;
    // Copied: a called method may change the clip.
    AnimationClip::Events events = clip.GetEvents();
    const int count = int(events.size());
    auto fire = [&](AnimationEvent& e) { DispatchAnimationEvent(e, player, nullptr, stateInfo, clipInfo); };
    if (!reverse)
    {
        if (from < to)
        {
            for (int i = 0; i < count && events[size_t(i)].time <= to; ++i)
                if (events[size_t(i)].time > from)
                    fire(events[size_t(i)]);
        }
        else
        {
            for (int i = 0; i < count; ++i)
                if (events[size_t(i)].time > from)
                    fire(events[size_t(i)]);
            for (int i = 0; i < count; ++i)
                if (events[size_t(i)].time < to)
                    fire(events[size_t(i)]);
        }
    }
    else
    {
        if (to < from)
        {
            for (int i = count - 1; i >= 0; --i)
            {
                if (events[size_t(i)].time < from && events[size_t(i)].time >= to)
                    fire(events[size_t(i)]);
                if (events[size_t(i)].time <= to)
                    break;
            }
        }
        else
        {
            for (int i = count - 1; i >= 0; --i)
                if (events[size_t(i)].time < from)
                    fire(events[size_t(i)]);
            for (int i = count - 1; i >= 0; --i)
                if (events[size_t(i)].time > to)
                    fire(events[size_t(i)]);
        }
    }
}
