#include "ScriptingAPI/Core/EngineObject.h"

#include "Platform/Managed/Runtime.h"
#include "Runtime/Mono/ScriptingWrapperLayout.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <string>

namespace ZorvoEngine
{
// The scripting bridge reads these fields through its own layouts.
static_assert(offsetof(Object, m_InstanceID) == offsetof(ScriptingWrapperLayout, m_InstanceID));
static_assert(offsetof(Object, m_CachedPtr) == offsetof(ScriptingWrapperLayout, m_CachedPtr));
static_assert(offsetof(WaitForSeconds, m_Seconds) == offsetof(WaitForSecondsLayout, m_Seconds));
static_assert(offsetof(Coroutine, m_Ptr) == offsetof(CoroutineObjectLayout, m_Ptr));

namespace
{
// An internal call resolved by name on first use; the engine registers them before scripts run.
template<class Fn>
Fn* Icall(const char* name)
{
    Fn* f = System::ResolveTypedInternalCall<Fn>(name);
    if (f == nullptr)
        System::Throw(System::RuntimeExceptionFromName(System::CorlibImage(), "System", "MissingMethodException",
                                                       name));
    return f;
}
} // namespace

ZORVO_DEFINE_ENGINE_CLASS(Object)
{
    ZORVO_FIELDS(ZORVO_ENGINE_OBJECT_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(get_name)
}

Ref<System::String> Object::get_name()
{
    using Fn = Ref<System::String>(Object*);
    static Fn* f = Icall<Fn>("ZorvoEngine.Object::get_name");
    return f(this);
}

void ThrowInvalidCastNaming(const System::Object* object, const System::ClassInfo* target)
{
    const std::string text = "Unable to cast object of type '" + object->GetClass()->FullName() + "' to type '" +
                             target->FullName() + "'.";
    System::ThrowWithMessage(System::InvalidCastException::StaticClass(), text.c_str());
}

const char* Object::InstantiateNullMessage() { return "The Object you want to instantiate is null."; }

void Object::CheckNullArgument(const Ref<System::Object>& argument, const char* message)
{
    // Only a null reference fails here: a dead wrapper passes.
    if (argument.GetObject() == nullptr)
        System::ThrowArgumentException(message, nullptr);
}

Ref<Object> Object::CloneSingle(System::Object* original)
{
    return ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.Object::Internal_CloneSingle(ZorvoEngine.Object)")(
        static_cast<Object*>(original));
}

Ref<Object> Object::Instantiate(const Ref<Object>& original)
{
    CheckNullArgument(Ref<System::Object>(original.GetObject()), InstantiateNullMessage());
    return CloneSingle(original.GetObject());
}

Ref<System::ArrayBase> Object::FindObjectsOfType(const Ref<System::Type>& type)
{
    Ref<System::Object> found =
        ZORVO_ICALL(Ref<System::Object>(System::Type*), "ZorvoEngine.Object::FindObjectsOfType(System.Type)")(type.Get());
    return Ref<System::ArrayBase>(static_cast<System::ArrayBase*>(found.GetObject()));
}

Ref<Object> Object::FindFirstObjectOfType(const Ref<System::Type>& type)
{
    Ref<System::ArrayBase> found = FindObjectsOfType(type);
    if (found.Get() == nullptr)
        System::ThrowNullReferenceException();
    if (found->GetLength() == 0)
        return nullptr;
    return Ref<Object>(static_cast<Object*>(*static_cast<System::Object**>(static_cast<void*>(found->DataBytes()))));
}

ZORVO_DEFINE_ENGINE_CLASS(Component) {}
ZORVO_DEFINE_ENGINE_CLASS(Behaviour) {}

ZORVO_DEFINE_ENGINE_CLASS(MonoBehaviour)
{
    ZORVO_METHOD(StartCoroutine_Auto)
    ZORVO_METHOD(StopAllCoroutines)
    ZORVO_METHOD(Invoke)
    ZORVO_METHOD(InvokeRepeating)
    ZORVO_METHOD(IsInvoking)
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(const Ref<System::IEnumerator>& routine)
{
    using Fn = Ref<Coroutine>(MonoBehaviour*, System::Object*);
    static Fn* f = Icall<Fn>("ZorvoEngine.MonoBehaviour::StartCoroutine_Auto");
    return f(this, routine.GetObject());
}
void MonoBehaviour::StopCoroutine(const Ref<System::IEnumerator>& routine)
{
    using Fn = void(MonoBehaviour*, System::Object*);
    static Fn* f = Icall<Fn>("ZorvoEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto");
    f(this, routine.GetObject());
}
void MonoBehaviour::StopCoroutineByObject(const Ref<Coroutine>& routine)
{
    using Fn = void(MonoBehaviour*, Coroutine*);
    static Fn* f = Icall<Fn>("ZorvoEngine.MonoBehaviour::StopCoroutine_Auto");
    f(this, routine.Get());
}
void MonoBehaviour::StopAllCoroutines()
{
    using Fn = void(MonoBehaviour*);
    static Fn* f = Icall<Fn>("ZorvoEngine.MonoBehaviour::StopAllCoroutines");
    f(this);
}
void MonoBehaviour::Invoke(const Ref<System::String>& methodName, float time)
{
    using Fn = void(MonoBehaviour*, System::String*, float, float);
    static Fn* f = Icall<Fn>("ZorvoEngine.MonoBehaviour::InvokeRepeating");
    f(this, methodName.Get(), time, 0.0f);
}
void MonoBehaviour::InvokeRepeating(const Ref<System::String>& methodName, float time, float repeatRate)
{
    using Fn = void(MonoBehaviour*, System::String*, float, float);
    static Fn* f = Icall<Fn>("ZorvoEngine.MonoBehaviour::InvokeRepeating");
    f(this, methodName.Get(), time, repeatRate);
}
void MonoBehaviour::CancelInvoke()
{
    using Fn = void(MonoBehaviour*);
    static Fn* f = Icall<Fn>("ZorvoEngine.MonoBehaviour::Internal_CancelInvokeAll");
    f(this);
}
void MonoBehaviour::CancelInvokeNamed(const Ref<System::String>& methodName)
{
    using Fn = void(MonoBehaviour*, System::String*);
    static Fn* f = Icall<Fn>("ZorvoEngine.MonoBehaviour::CancelInvoke");
    f(this, methodName.Get());
}
bool MonoBehaviour::IsInvoking(const Ref<System::String>& methodName)
{
    using Fn = bool(MonoBehaviour*, System::String*);
    static Fn* f = Icall<Fn>("ZorvoEngine.MonoBehaviour::IsInvoking");
    return f(this, methodName.Get());
}

ZORVO_DEFINE_ENGINE_CLASS(ScriptableObject) {}

Ref<System::Object> ScriptableObject::CreateInstanceFromType(System::Type* type)
{
    return ZORVO_ICALL(Ref<System::Object>(System::Type*),
                       "ZorvoEngine.ScriptableObject::CreateInstanceFromType(System.Type)")(type);
}

Ref<ScriptableObject> ScriptableObject::CreateInstance(const Ref<System::Type>& type)
{
    return CheckedCast<ScriptableObject>(CreateInstanceFromType(type.Get()));
}
ZORVO_DEFINE_ENGINE_CLASS(StateMachineBehaviour) {}
ZORVO_DEFINE_ENGINE_CLASS(YieldInstruction) {}
ZORVO_DEFINE_ENGINE_CLASS(WaitForSeconds)
{
    ZORVO_FIELDS(ZORVO_WAIT_FOR_SECONDS_FIELDS)
}
ZORVO_DEFINE_ENGINE_CLASS(WaitForFixedUpdate) {}
ZORVO_DEFINE_ENGINE_CLASS(WaitForEndOfFrame) {}
ZORVO_DEFINE_ENGINE_CLASS(Coroutine)
{
    ZORVO_FIELDS(ZORVO_COROUTINE_OBJECT_FIELDS)
}

ZORVO_DEFINE_ENGINE_CLASS(AsyncOperation)
{
    ZORVO_FIELDS(ZORVO_ASYNC_OPERATION_FIELDS)
    ZORVO_METHOD(get_progress)
}

float AsyncOperation::get_progress()
{
    return ZORVO_ICALL(float(AsyncOperation*), "ZorvoEngine.AsyncOperation::get_progress()")(this);
}
void AsyncOperation::InternalDestroy()
{
    ZORVO_ICALL(void(AsyncOperation*), "ZorvoEngine.AsyncOperation::InternalDestroy()")(this);
}
// The reference is given back when the handle goes. A destructor cannot raise: a handle that holds
// no operation (never bound, or given back already) has nothing to release.
AsyncOperation::~AsyncOperation()
{
    if (m_Ptr == nullptr)
        return;
    using Fn = void(AsyncOperation*);
    if (Fn* destroy = System::ResolveTypedInternalCall<Fn>("ZorvoEngine.AsyncOperation::InternalDestroy"))
        destroy(this);
}

// The finalizer of the original becomes the destructor: the native record may go now.
Coroutine::~Coroutine()
{
    if (m_Ptr == nullptr)
        return;
    using Fn = void(void*);
    if (Fn* f = System::ResolveTypedInternalCall<Fn>("ZorvoEngine.Coroutine::ReleaseCoroutine"))
        f(m_Ptr);
}

ZORVO_DEFINE_ENGINE_CLASS(SerializeField) {}
ZORVO_DEFINE_ENGINE_CLASS(SerializePrivateVariables) {}
ZORVO_DEFINE_CLASS_IN(SharedBetweenAnimatorsAttribute, ZORVO_ENGINE_IMAGE, "ZorvoEngine",
                      "SharedBetweenAnimatorsAttribute") {}
ZORVO_DEFINE_ENGINE_CLASS(ImageEffectTransformsToLDR) {}
ZORVO_DEFINE_ENGINE_CLASS(ImageEffectOpaque) {}
ZORVO_DEFINE_CLASS_IN(RuntimeInitializeOnLoadMethodAttribute, ZORVO_ENGINE_IMAGE, "ZorvoEngine",
                      "RuntimeInitializeOnLoadMethodAttribute") {}

ZORVO_DEFINE_INTERFACE_IN(ISerializationCallbackReceiver, ZORVO_ENGINE_IMAGE, "ZorvoEngine",
                          "ISerializationCallbackReceiver")
{
    ZORVO_METHOD(OnBeforeSerialize)
    ZORVO_METHOD(OnAfterDeserialize)
}

ZORVO_DEFINE_ENGINE_CLASS(ZorvoException)
{
    ZORVO_CTOR()
}
const char* ZorvoException::DefaultMessage() const { return "A Zorvo Runtime error occurred!"; }

void ZorvoException::Ctor()
{
    System::Exception::Ctor(System::String::New(DefaultMessage()));
    _HResult = kErrorCode;
}
void ZorvoException::Ctor(const Ref<System::String>& message)
{
    System::Exception::Ctor(message);
    _HResult = kErrorCode;
}
void ZorvoException::Ctor(const Ref<System::String>& message, const Ref<System::Exception>& inner)
{
    System::Exception::Ctor(message, inner);
    _HResult = kErrorCode;
}
// The runtime keeps no serialization records: a restored exception starts empty and keeps the
// code it was given by the class library.
void ZorvoException::Ctor(const Ref<System::Object>&, const Ref<System::Object>&) { System::Exception::Ctor(); }

System::FieldSpec SerializeFieldSpec()
{
    return System::Fields::WithAttribute(System::New<SerializeField>());
}

void RegisterScriptingCoreClasses()
{
    Object::StaticClass();
    Component::StaticClass();
    Behaviour::StaticClass();
    MonoBehaviour::StaticClass();
    ScriptableObject::StaticClass();
    StateMachineBehaviour::StaticClass();
    YieldInstruction::StaticClass();
    WaitForSeconds::StaticClass();
    WaitForFixedUpdate::StaticClass();
    WaitForEndOfFrame::StaticClass();
    Coroutine::StaticClass();
    AsyncOperation::StaticClass();
    SerializeField::StaticClass();
    SerializePrivateVariables::StaticClass();
    SharedBetweenAnimatorsAttribute::StaticClass();
    ImageEffectTransformsToLDR::StaticClass();
    ImageEffectOpaque::StaticClass();
    RuntimeInitializeOnLoadMethodAttribute::StaticClass();
    ISerializationCallbackReceiver::StaticClass();
    ZorvoException::StaticClass();
}

} // namespace ZorvoEngine
