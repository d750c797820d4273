#pragma once
// The least of the script-side engine classes that the scripting bridge itself relies on: the
// managed wrapper of an engine object (ZorvoEngine.Object, whose first two fields are the instance
// ID and the cached native pointer), the behaviour bases, the yield instructions that coroutines hand
// to the scheduler, the serialization attributes and the engine's exception class. The rest of the
// script API builds on these.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"
#include "Platform/Managed/Type.h"

#define ZORVO_ENGINE_IMAGE "ZorvoEngine.dll"
// The engine's own managed classes, in its image and namespace under their C++ names.
#define ZORVO_DEFINE_ENGINE_CLASS(ClassName) ZORVO_DEFINE_CLASS_IN(ClassName, ZORVO_ENGINE_IMAGE, "ZorvoEngine", #ClassName)
#define ZORVO_DEFINE_ENGINE_VALUE_TYPE(StructName)                                               \
    ZORVO_DEFINE_VALUE_TYPE_IN(StructName, ZORVO_ENGINE_IMAGE, "ZorvoEngine", #StructName)
#define ZORVO_DEFINE_ENGINE_INTERFACE(ClassName)                                                 \
    ZORVO_DEFINE_INTERFACE_IN(ClassName, ZORVO_ENGINE_IMAGE, "ZorvoEngine", #ClassName)

namespace System
{
template<class T> class List;
} // namespace System

namespace ZorvoEngine
{
using System::Ref;

class GameObject;
class Object;
class Transform;

// The invalid-cast error of a checked conversion, naming the object's class and the target class.
[[noreturn]] void ThrowInvalidCastNaming(const System::Object* object, const System::ClassInfo* target);

// A conversion to T that lets null pass and raises the invalid-cast error for anything that is not a T.
template<class T, class U>
Ref<T> CheckedCast(const Ref<U>& value)
{
    if (value.GetObject() == nullptr)
        return nullptr;
    Ref<T> result = System::As<T>(value);
    if (result.GetObject() == nullptr)
        ThrowInvalidCastNaming(value.GetObject(), T::StaticClass());
    return result;
}

// The same for a reference to an engine object that the caller gives up (what an internal call
// answers): it is handed over without counting the object again.
template<class T>
Ref<T> CheckedCastTaking(Ref<Object>&& value)
{
    static_assert(std::is_base_of_v<Object, T>, "a managed class of engine objects");
    if (value.GetObject() == nullptr)
        return nullptr;
    if (!System::detail::ObjectIsInstanceOf(value.GetObject(), T::StaticClass()))
        ThrowInvalidCastNaming(value.GetObject(), T::StaticClass());
    return Ref<T>::Adopt(static_cast<T*>(value.Detach()));
}

// The type object of a managed class T (the one the type-of operator yields; it lives as long as the class).
template<class T>
System::Type* TypeOf()
{
    return System::Type::Of(T::StaticClass()).Get();
}

// Two words on the caller's stack: the typed single lookups hand the native side the address of
// word 1, and the native side writes the found component into word 0. Nothing is allocated and no
// managed type test is made on the answer.
struct ComponentResultSlot
{
    System::Object* component = nullptr;
    void* marker = nullptr;
    void* Address() { return &marker; }
};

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

    // The text of the argument error for a null source, shared by every instantiate form.
    static const char* InstantiateNullMessage();
    // A null reference raises the argument error with the message; a dead wrapper passes.
    static void CheckNullArgument(const Ref<System::Object>& argument, const char* message);
    // A clone named "<name>(Clone)": a null source raises the argument error, a dead one the
    // null-reference error.
    static Ref<Object> Instantiate(const Ref<Object>& original);
    // The same with the clone checked to be a T.
    template<class T>
    static Ref<T> Instantiate(const Ref<T>& original)
    {
        CheckNullArgument(Ref<System::Object>(original.GetObject()), InstantiateNullMessage());
        return CheckedCast<T>(CloneSingle(original.GetObject()));
    }
    // Every loaded object of the type (an array of that type), or null after a logged error.
    static Ref<System::ArrayBase> FindObjectsOfType(const Ref<System::Type>& type);
    // The first of them, or null when there is none; a type the finder refuses raises the
    // null-reference error.
    static Ref<Object> FindFirstObjectOfType(const Ref<System::Type>& type);

private:
    static Ref<Object> CloneSingle(System::Object* original);
};

// Typed single lookups, list lookups and tag access go through the component's game object; the
// template members are defined in ScriptingAPI/Core/GameObject.h.
class Component : public Object
{
    ZORVO_CLASS(Component, Object)

    Ref<Transform> get_transform();
    // Null for a component that belongs to no game object.
    Ref<GameObject> get_gameObject();

    Ref<Component> GetComponent(const Ref<System::Type>& type);
    Ref<Component> GetComponentInSelfOrChildren(const Ref<System::Type>& type);
    Ref<Component> GetComponentInSelfOrParents(const Ref<System::Type>& type);
    void GetComponents(const Ref<System::Type>& type, const Ref<System::List<Ref<Component>>>& results);
    Ref<System::String> get_tag();
    void set_tag(const Ref<System::String>& tag);
    bool CompareTag(const Ref<System::String>& tag);

    template<class T> Ref<T> GetComponent();
    template<class T> Ref<T> GetComponentInSelfOrChildren();
    template<class T> Ref<T> GetComponentInSelfOrParents();
    template<class T> void GetComponents(const Ref<System::List<Ref<T>>>& results);
    template<class T> Ref<System::Array<Ref<T>>> GetComponentsInSelfAndChildren(bool includeInactive);
    template<class T> Ref<System::Array<Ref<T>>> GetComponentsInSelfAndChildren();
    template<class T> void GetComponentsInSelfAndChildren(bool includeInactive, const Ref<System::List<Ref<T>>>& results);
    template<class T> void GetComponentsInSelfAndChildren(const Ref<System::List<Ref<T>>>& results);

    // The untyped operations behind the typed front ends.
    void GetComponentFastPath(System::Type* type, void* resultAddress);
    void GetComponentsForListInternal(System::Type* type, System::Object* results);

private:
    // The component's game object; a component without one raises the null-reference error.
    Ref<GameObject> GameObjectOrThrow();
};

class Behaviour : public Component
{
    ZORVO_CLASS(Behaviour, Component)
};

class Coroutine;
class AsyncOperation;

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

    // A new script data object of the class; its native side is made with it.
    static Ref<ScriptableObject> CreateInstance(const Ref<System::Type>& type);
    template<class T>
    static Ref<T> CreateInstance()
    {
        return CheckedCast<T>(CreateInstanceFromType(TypeOf<T>()));
    }

private:
    static Ref<System::Object> CreateInstanceFromType(System::Type* type);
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

// The script handle of an engine operation that runs over several frames (loads, unloads, scenes);
// it holds one reference to the native operation, given back when the handle goes.
#define ZORVO_ASYNC_OPERATION_FIELDS(F) F(void*, m_Ptr, ::System::Fields::Internal)
class AsyncOperation : public YieldInstruction
{
    ZORVO_CLASS(AsyncOperation, YieldInstruction)
    ZORVO_DECLARE_FIELDS(ZORVO_ASYNC_OPERATION_FIELDS)
    ~AsyncOperation() override;

    // 0 to 1.
    float get_progress();
    // Gives the reference back; a handle without an operation raises the null-reference error.
    void InternalDestroy();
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

// Every constructor but the serialization one sets the error code 0x80004003.
class ZorvoException : public System::SystemException
{
    ZORVO_CLASS(ZorvoException, System::SystemException)
    static constexpr int32_t kErrorCode = int32_t(0x80004003u);

    void Ctor();
    void Ctor(const Ref<System::String>& message);
    void Ctor(const Ref<System::String>& message, const Ref<System::Exception>& inner);
    // Restores a stored exception; the error code comes from the stored data.
    void Ctor(const Ref<System::Object>& info, const Ref<System::Object>& context);
    const char* DefaultMessage() const override;
};

// The attribute objects to put on a field of a script class's field list.
System::FieldSpec SerializeFieldSpec();

// Makes sure every class of this file is described (images are filled when classes are first asked for).
void RegisterScriptingCoreClasses();

} // namespace ZorvoEngine
