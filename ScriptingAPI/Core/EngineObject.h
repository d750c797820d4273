#pragma once
// The least of the script-side engine classes that the scripting bridge itself relies on: the
// managed wrapper of an engine object (ZorvoEngine.Object, whose first two fields are the instance
// ID and the cached native pointer), the behaviour bases, the yield instructions that coroutines hand
// to the scheduler, the serialization attributes and the engine's exception class. The rest of the
// script API builds on these.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#define ZORVO_ENGINE_IMAGE "ZorvoEngine.dll"

namespace ZorvoEngine
{
using System::Ref;

#define ZORVO_ENGINE_OBJECT_FIELDS(F)                                                            \
    F(int32_t, m_InstanceID, ::System::Fields::Private)                                          \
    F(void*, m_CachedPtr, ::System::Fields::Private)

class Object : public System::Object
{
    ZORVO_CLASS(Object, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_ENGINE_OBJECT_FIELDS)

    void Ctor() {}

    // A wrapper whose native object is gone counts as null; two wrappers are equal by instance ID.
    static constexpr bool kEngineEquality = true;
    bool IsAliveForEquality() const override { return m_CachedPtr != nullptr; }
    int64_t EqualityIdentity() const override { return m_InstanceID; }

    int32_t GetInstanceID() const { return m_InstanceID; }
    Ref<System::String> get_name();
};

class Component : public Object
{
    ZORVO_CLASS(Component, Object)
};

class Behaviour : public Component
{
    ZORVO_CLASS(Behaviour, Component)
};

class Coroutine;

// The script base of every game behaviour. The message methods (Update, Start ...) are the script
// class's own, found by name; what this base offers is reached through internal calls.
class MonoBehaviour : public Behaviour
{
    ZORVO_CLASS(MonoBehaviour, Behaviour)

    Ref<Coroutine> StartCoroutine(const Ref<System::IEnumerator>& routine);
    Ref<Coroutine> StartCoroutine_Auto(const Ref<System::IEnumerator>& routine) { return StartCoroutine(routine); }
    void StopCoroutine(const Ref<System::IEnumerator>& routine);
    void StopCoroutineByObject(const Ref<Coroutine>& routine);
    void StopAllCoroutines();
    void Invoke(const Ref<System::String>& methodName, float time);
    void InvokeRepeating(const Ref<System::String>& methodName, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvokeNamed(const Ref<System::String>& methodName);
    bool IsInvoking(const Ref<System::String>& methodName);
};

class ScriptableObject : public Object
{
    ZORVO_CLASS(ScriptableObject, Object)
};

// Script classes that the animator drives; a class of this base that is not shared between
// animators is a template when it is an asset.
class StateMachineBehaviour : public ScriptableObject
{
    ZORVO_CLASS(StateMachineBehaviour, ScriptableObject)
};

class YieldInstruction : public System::Object
{
    ZORVO_CLASS(YieldInstruction, System::Object)
};

#define ZORVO_WAIT_FOR_SECONDS_FIELDS(F) F(float, m_Seconds, ::System::Fields::Private)
class WaitForSeconds : public YieldInstruction
{
    ZORVO_CLASS(WaitForSeconds, YieldInstruction)
    ZORVO_DECLARE_FIELDS(ZORVO_WAIT_FOR_SECONDS_FIELDS)
    void Ctor(float seconds) { m_Seconds = seconds; }
};

class WaitForFixedUpdate : public YieldInstruction
{
    ZORVO_CLASS(WaitForFixedUpdate, YieldInstruction)
};

class WaitForEndOfFrame : public YieldInstruction
{
    ZORVO_CLASS(WaitForEndOfFrame, YieldInstruction)
};

// The managed face of a running coroutine: its first field is the native record.
#define ZORVO_COROUTINE_OBJECT_FIELDS(F) F(void*, m_Ptr, ::System::Fields::Internal)
class Coroutine : public YieldInstruction
{
    ZORVO_CLASS(Coroutine, YieldInstruction)
    ZORVO_DECLARE_FIELDS(ZORVO_COROUTINE_OBJECT_FIELDS)
    ~Coroutine() override;
};

class SerializeField : public System::Attribute
{
    ZORVO_CLASS(SerializeField, System::Attribute)
};
class SerializePrivateVariables : public System::Attribute
{
    ZORVO_CLASS(SerializePrivateVariables, System::Attribute)
};
class SharedBetweenAnimatorsAttribute : public System::Attribute
{
    ZORVO_CLASS(SharedBetweenAnimatorsAttribute, System::Attribute)
};
class ImageEffectTransformsToLDR : public System::Attribute
{
    ZORVO_CLASS(ImageEffectTransformsToLDR, System::Attribute)
};
class ImageEffectOpaque : public System::Attribute
{
    ZORVO_CLASS(ImageEffectOpaque, System::Attribute)
};
class RuntimeInitializeOnLoadMethodAttribute : public System::Attribute
{
    ZORVO_CLASS(RuntimeInitializeOnLoadMethodAttribute, System::Attribute)
};

// Scripts implement this to prepare their fields before they are written and after they are read.
class ISerializationCallbackReceiver : public System::Interface
{
    ZORVO_INTERFACE(ISerializationCallbackReceiver, System::Interface)
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

class ZorvoException : public System::SystemException
{
    ZORVO_CLASS(ZorvoException, System::SystemException)
    const char* DefaultMessage() const override;
};

// The attribute objects to put on a field of a script class's field list.
System::FieldSpec SerializeFieldSpec();

// Makes sure every class of this file is described (images are filled when classes are first asked for).
void RegisterScriptingCoreClasses();

} // namespace ZorvoEngine
