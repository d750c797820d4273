#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/Events/ZorvoEventGeneric.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/Type.h"

#include <regex>

namespace ZorvoEngine
{
using namespace System;
using ArgArray = Array<Ref<System::Object>>;

ZORVO_DEFINE_CLASS_IN(ListenerCallBase, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Events", "ListenerCallBase") {}
ZORVO_DEFINE_CLASS_IN(ListenerCall, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Events", "ListenerCall")
{
    ZORVO_FIELDS(ZORVO_LISTENER_CALL_FIELDS)
}
ZORVO_DEFINE_CLASS_IN(BoundArgumentCall, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Events", "BoundArgumentCall")
{
    ZORVO_FIELDS(ZORVO_BOUND_ARGUMENT_CALL_FIELDS)
}
ZORVO_DEFINE_CLASS_IN(ListenerCallList, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Events", "ListenerCallList")
{
    ZORVO_FIELDS(ZORVO_LISTENER_CALL_LIST_FIELDS)
    ZORVO_CTOR()
}
ZORVO_DEFINE_CLASS_IN(ListenerArguments, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Events", "ListenerArguments")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(ZORVO_LISTENER_ARGUMENTS_FIELDS)
    ZORVO_METHOD(OnBeforeSerialize)
    ZORVO_METHOD(OnAfterDeserialize)
}

void ListenerArguments::TidyTypeName()
{
    if (String::IsNullOrEmpty(m_ObjectArgumentTypeName))
        return;
    static const std::regex kParts[] = {std::regex(", Version=[0-9.]+"), std::regex(", Culture=[A-Za-z0-9-]+"),
                                        std::regex(", PublicKeyToken=[A-Za-z0-9]+")};
    std::string text;
    for (char16_t c : m_ObjectArgumentTypeName->View())
        text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    if (text.find('?') != std::string::npos)
        return; // names outside ASCII are kept as they are
    for (const std::regex& part : kParts)
        text = std::regex_replace(text, part, "");
    m_ObjectArgumentTypeName = String::New(text);
}
ZORVO_DEFINE_CLASS_IN(PersistentListener, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Events", "PersistentListener")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(ZORVO_PERSISTENT_LISTENER_FIELDS)
    ZORVO_CTOR()
}
ZORVO_DEFINE_CLASS_IN(PersistentListenerGroup, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Events", "PersistentListenerGroup")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(ZORVO_PERSISTENT_GROUP_FIELDS)
    ZORVO_CTOR()
}
ZORVO_DEFINE_CLASS_IN(ZorvoEventBase, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Events", "ZorvoEventBase")
{
    ZORVO_FIELDS(ZORVO_EVENT_BASE_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(RemoveAllListeners)
    ZORVO_METHOD(GetPersistentCount)
    ZORVO_METHOD(GetPersistentMethodName)
    ZORVO_METHOD(SetPersistentCallState)
    ZORVO_METHOD(OnBeforeSerialize)
    ZORVO_METHOD(OnAfterDeserialize)
}
ZORVO_DEFINE_CLASS_IN(ZorvoEvent, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Events", "ZorvoEvent")
{
    ZORVO_FIELDS(ZORVO_EVENT_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(AddListener)
    ZORVO_METHOD_SIG(RemoveListener, void(const Ref<ZorvoAction>&))
    ZORVO_METHOD(Invoke)
}

// ---- Listener calls ----

bool ListenerCallBase::IsTargetAlive(const Ref<Delegate>& d)
{
    Ref<System::Object> target = d.Get() ? d->get_Target() : nullptr;
    if (!target.Get())
        return true;
    if (auto* engineObject = dynamic_cast<ZorvoEngine::Object*>(target.Get()))
        return engineObject->IsAliveForEquality();
    return true;
}

void ListenerCallBase::CheckTargetAndMethod(const Ref<System::Object>& target, const MethodDef* method)
{
    if (!target.Get())
        ThrowArgumentNullException("target");
    if (method == nullptr)
        ThrowArgumentNullException("function");
}

void ListenerCall::Ctor(const Ref<System::Object>& target, const MethodDef* method)
{
    CheckTargetAndMethod(target, method);
    m_Delegate = Delegate::Combine(m_Delegate, ActionFromMethod<>(target, method));
}

void ListenerCall::Ctor(const Ref<ZorvoAction>& action) { m_Delegate = Delegate::Combine(m_Delegate, action); }

void ListenerCall::Invoke(const Ref<ArgArray>&)
{
    if (IsTargetAlive(m_Delegate) && m_Delegate.Get())
        m_Delegate->Invoke();
}

bool ListenerCall::Find(const Ref<System::Object>& target, const MethodDef* method)
{
    return m_Delegate.Get() && m_Delegate->get_Target().Get() == target.Get() && m_Delegate->get_Method() == method;
}

void BoundArgumentCall::Ctor(const Ref<System::Object>& target, const MethodDef* method, int32_t mode)
{
    CheckTargetAndMethod(target, method);
    m_Mode = mode;
    switch (mode)
    {
    case IntArgument: m_Delegate = ActionFromMethod<int32_t>(target, method); break;
    case FloatArgument: m_Delegate = ActionFromMethod<float>(target, method); break;
    case BoolArgument: m_Delegate = ActionFromMethod<bool>(target, method); break;
    default: m_Delegate = ActionFromMethod<Ref<System::Object>>(target, method); break;
    }
}

void BoundArgumentCall::Invoke(const Ref<ArgArray>&)
{
    if (!m_Delegate.Get() || !IsTargetAlive(m_Delegate))
        return;
    switch (m_Mode)
    {
    case IntArgument: static_cast<Action<int32_t>*>(m_Delegate.Get())->Invoke(m_Int); break;
    case FloatArgument: static_cast<Action<float>*>(m_Delegate.Get())->Invoke(m_Float); break;
    case BoolArgument: static_cast<Action<bool>*>(m_Delegate.Get())->Invoke(m_Bool != 0); break;
    default: static_cast<Action<Ref<System::Object>>*>(m_Delegate.Get())->Invoke(m_Object); break;
    }
}

bool BoundArgumentCall::Find(const Ref<System::Object>& target, const MethodDef* method)
{
    return m_Delegate.Get() && m_Delegate->get_Target().Get() == target.Get() && m_Delegate->get_Method() == method;
}

// ---- Call list ----

void ListenerCallList::Ctor()
{
    m_PersistentCalls = ListenerCallBaseList::New();
    m_RuntimeCalls = ListenerCallBaseList::New();
    m_ExecutingCalls = ListenerCallBaseList::New();
    m_NeedsUpdate = true;
}

int32_t ListenerCallList::get_Count() const { return m_PersistentCalls->get_Count() + m_RuntimeCalls->get_Count(); }

void ListenerCallList::AddPersistentCall(const Ref<ListenerCallBase>& call)
{
    m_PersistentCalls->Add(call);
    m_NeedsUpdate = true;
}

void ListenerCallList::AddListener(const Ref<ListenerCallBase>& call)
{
    m_RuntimeCalls->Add(call);
    m_NeedsUpdate = true;
}

void ListenerCallList::RemoveListener(const Ref<System::Object>& target, const MethodDef* method)
{
    for (int32_t i = m_RuntimeCalls->get_Count() - 1; i >= 0; --i)
        if ((*m_RuntimeCalls)[i]->Find(target, method))
            m_RuntimeCalls->RemoveAt(i);
    m_NeedsUpdate = true;
}

void ListenerCallList::Clear()
{
    m_RuntimeCalls->Clear();
    m_NeedsUpdate = true;
}

void ListenerCallList::ClearPersistent()
{
    m_PersistentCalls->Clear();
    m_NeedsUpdate = true;
}

void ListenerCallList::Invoke(const Ref<ArgArray>& args)
{
    if (m_NeedsUpdate)
    {
        m_ExecutingCalls->Clear();
        for (int32_t i = 0; i < m_PersistentCalls->get_Count(); ++i)
            m_ExecutingCalls->Add((*m_PersistentCalls)[i]);
        for (int32_t i = 0; i < m_RuntimeCalls->get_Count(); ++i)
            m_ExecutingCalls->Add((*m_RuntimeCalls)[i]);
        m_NeedsUpdate = false;
    }
    // Changes during the pass only mark the list; a nested pass rebuilds it in place.
    Ref<ListenerCallBaseList> executing = m_ExecutingCalls;
    for (int32_t i = 0; i < executing->get_Count(); ++i)
    {
        Ref<ListenerCallBase> call = (*executing)[i];
        call->Invoke(args);
    }
}

// ---- Persistent listeners ----

void PersistentListener::Ctor()
{
    m_Arguments = New<ListenerArguments>();
    m_CallState = 2;
}

bool PersistentListener::IsValid() const
{
    return m_Target.Get() && m_Target->IsAliveForEquality() && !String::IsNullOrEmpty(m_MethodName);
}

Ref<ListenerCallBase> PersistentListener::GetRuntimeCall(ZorvoEventBase* event)
{
    if (event == nullptr || m_CallState == 0)
        return nullptr;
    Ref<System::Object> target = m_Target;
    ClassInfo* argumentClass = ZorvoEventBase::ObjectArgumentClass(m_Arguments->m_ObjectArgumentTypeName);
    const MethodDef* method = event->FindMethodForMode(m_MethodName, target, m_Mode, argumentClass);
    if (method == nullptr)
        return nullptr;
    Ref<BoundArgumentCall> bound;
    switch (m_Mode)
    {
    case EventArguments: return event->CreateCall(target, method);
    case NoArgument: return New<ListenerCall>(target, method);
    case ObjectArgument:
    case IntArgument:
    case FloatArgument:
    case StringArgument:
    case BoolArgument: bound = New<BoundArgumentCall>(target, method, m_Mode); break;
    default: return nullptr;
    }
    const ListenerArguments& a = *m_Arguments;
    bound->m_Int = a.m_IntArgument;
    bound->m_Float = a.m_FloatArgument;
    bound->m_Bool = a.m_BoolArgument;
    if (m_Mode == StringArgument)
        bound->m_Object = a.m_StringArgument;
    else if (m_Mode == ObjectArgument)
    {
        // A live stored object of a type the method cannot take is passed as null.
        Ref<System::Object> stored = a.m_ObjectArgument;
        if (a.m_ObjectArgument.Get() && a.m_ObjectArgument->IsAliveForEquality() &&
            !System::detail::ObjectIsInstanceOf(stored.Get(), argumentClass))
            stored = nullptr;
        bound->m_Object = stored;
    }
    return bound;
}

void PersistentListenerGroup::Ctor() { m_Entries = PersistentListenerList::New(); }

void PersistentListenerGroup::Initialize(ListenerCallList* calls, ZorvoEventBase* event)
{
    for (int32_t i = 0; i < m_Entries->get_Count(); ++i)
    {
        Ref<PersistentListener> entry = (*m_Entries)[i];
        if (!entry.Get() || !entry->IsValid())
            continue;
        if (Ref<ListenerCallBase> call = entry->GetRuntimeCall(event); call.Get())
            calls->AddPersistentCall(call);
    }
}

// ---- Events ----

void ZorvoEventBase::Ctor()
{
    m_CallsDirty = true;
    m_Calls = New<ListenerCallList>();
    m_PersistentGroup = New<PersistentListenerGroup>();
    m_EventTypeName = String::New(GetClass()->name);
}

void ZorvoEventBase::AddCall(const Ref<ListenerCallBase>& call) { m_Calls->AddListener(call); }

void ZorvoEventBase::RemoveListener(const Ref<System::Object>& target, const MethodDef* method)
{
    m_Calls->RemoveListener(target, method);
}

void ZorvoEventBase::RemoveAllListeners() { m_Calls->Clear(); }

int32_t ZorvoEventBase::GetPersistentCount() const { return m_PersistentGroup->m_Entries->get_Count(); }

Ref<String> ZorvoEventBase::GetPersistentMethodName(int32_t index) const
{
    Ref<PersistentListener> entry = m_PersistentGroup->m_Entries->get_Item(index);
    return entry.Get() ? entry->m_MethodName : String::Empty();
}

void ZorvoEventBase::SetPersistentCallState(int32_t index, int32_t state)
{
    PersistentListenerList& entries = *m_PersistentGroup->m_Entries;
    if (index >= 0 && index < entries.get_Count() && entries[index].Get())
        entries[index]->set_callState(state);
    MarkPersistentDirty();
}

void ZorvoEventBase::MarkPersistentDirty()
{
    m_Calls->ClearPersistent();
    m_CallsDirty = true;
}

void ZorvoEventBase::RebuildPersistentIfDirty()
{
    if (!m_CallsDirty)
        return;
    m_PersistentGroup->Initialize(m_Calls.Get(), this);
    m_CallsDirty = false;
}

void ZorvoEventBase::OnAfterDeserialize()
{
    MarkPersistentDirty();
    m_EventTypeName = String::New(GetClass()->name);
}

Ref<String> ZorvoEventBase::ToString()
{
    return String::Concat(System::Object::ToString(), String::New(" "), String::New(GetClass()->name));
}

void ZorvoEventBase::InvokeCalls(const Ref<ArgArray>& args)
{
    RebuildPersistentIfDirty();
    m_Calls->Invoke(args);
}

namespace
{
ClassInfo* ClassInImage(const std::string& image, const std::string& fullName)
{
    const size_t dot = fullName.rfind('.');
    const std::string ns = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    const std::string name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    return ImageClassByName(GetOrCreateImage(image.c_str()), ns.c_str(), name.c_str());
}

std::string Trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    const size_t e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
} // namespace

// The stored type name ("Namespace.Name" or "Namespace.Name, Module, ..."): first as a type of the
// engine's own module when it names no module, then as written; the engine object base otherwise.
ClassInfo* ZorvoEventBase::ObjectArgumentClass(const Ref<String>& typeName)
{
    ClassInfo* fallback = ZorvoEngine::Object::StaticClass();
    if (String::IsNullOrEmpty(typeName))
        return fallback;
    std::string text;
    for (char16_t c : typeName->View())
        text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    const size_t comma = text.find(',');
    const std::string fullName = Trimmed(text.substr(0, comma));
    if (comma == std::string::npos)
        if (ClassInfo* k = ClassInImage(ZORVO_ENGINE_IMAGE, fullName))
            return k;
    if (comma != std::string::npos)
    {
        std::string module = Trimmed(text.substr(comma + 1));
        module = Trimmed(module.substr(0, module.find(',')));
        if (ClassInfo* k = ClassInImage(module + ".dll", fullName))
            return k;
    }
    if (ClassInfo* k = ClassInImage(ZORVO_CORLIB, fullName))
        return k;
    return fallback;
}

const MethodDef* ZorvoEventBase::FindMethodForMode(const Ref<String>& name, const Ref<System::Object>& target,
                                                   int32_t mode, ClassInfo* argumentClass)
{
    switch (mode)
    {
    case EventArguments: return FindListenerMethod(name, target);
    case NoArgument: return FindValidMethod(target, name, {});
    case ObjectArgument:
    {
        TypeRef type = TypeRefOf<Ref<ZorvoEngine::Object>>();
        if (argumentClass != nullptr)
        {
            static thread_local ClassInfo* sRequested;
            sRequested = argumentClass;
            type.getClass = [] { return sRequested; };
        }
        return FindValidMethod(target, name, {type});
    }
    case IntArgument: return FindValidMethod(target, name, {TypeRefOf<int32_t>()});
    case FloatArgument: return FindValidMethod(target, name, {TypeRefOf<float>()});
    case StringArgument: return FindValidMethod(target, name, {TypeRefOf<Ref<String>>()});
    case BoolArgument: return FindValidMethod(target, name, {TypeRefOf<bool>()});
    default: return nullptr;
    }
}

namespace
{
bool IsPrimitive(const TypeRef& t) { return !t.IsReference(); }

// The class library's default binder: a primitive parameter takes its own type only, a reference
// parameter takes the requested class or a class deriving from it.
bool Accepts(const TypeRef& parameter, const TypeRef& requested)
{
    if (parameter.byRef)
        return false;
    if (IsPrimitive(parameter) != IsPrimitive(requested))
        return false;
    if (IsPrimitive(parameter))
        return parameter.code == requested.code;
    const ClassInfo* p = parameter.Class();
    const ClassInfo* r = requested.Class();
    return p == nullptr || p == r || (r != nullptr && r->IsSubclassOf(p));
}
} // namespace

const MethodDef* ZorvoEventBase::FindValidMethod(const Ref<System::Object>& target, const Ref<String>& name,
                                                 const std::vector<TypeRef>& parameterTypes)
{
    if (!target.Get() || !name.Get())
        return nullptr;
    const ClassInfo* root = System::Object::StaticClass();
    for (const ClassInfo* c = target->GetClass(); c != nullptr && c != root; c = c->parent)
        for (const MethodDef* m : c->methods)
        {
            if (m->IsStatic() || m->parameters.size() != parameterTypes.size() ||
                !String::Equals(String::New(m->name), name))
                continue;
            bool all = true;
            for (size_t i = 0; i < parameterTypes.size() && all; ++i)
                all = Accepts(m->parameters[i], parameterTypes[i]);
            if (all)
                return m;
        }
    return nullptr;
}

void ZorvoEvent::Ctor()
{
    m_InvokeArray = ArgArray::New(0);
    ZorvoEventBase::Ctor();
}

void ZorvoEvent::AddListener(const Ref<ZorvoAction>& call) { AddCall(WrapListener(call)); }

void ZorvoEvent::RemoveListener(const Ref<ZorvoAction>& call)
{
    if (!call.Get())
        ThrowNullReferenceException();
    if (call->get_Method() != nullptr)
    {
        ZorvoEventBase::RemoveListener(call->get_Target(), call->get_Method());
        return;
    }
    // A delegate made from a member function or a function has no method record: it is matched by
    // target and callee.
    Ref<ListenerCallBaseList> calls = m_Calls->m_RuntimeCalls;
    for (int32_t i = calls->get_Count() - 1; i >= 0; --i)
    {
        auto* listener = dynamic_cast<ListenerCall*>((*calls)[i].Get());
        if (listener && listener->m_Delegate.Get() && listener->m_Delegate->SameCallee(call.Get()))
            calls->RemoveAt(i);
    }
    m_Calls->m_NeedsUpdate = true;
}

void ZorvoEvent::Invoke() { InvokeCalls(m_InvokeArray); }

Ref<ListenerCallBase> ZorvoEvent::WrapListener(const Ref<ZorvoAction>& action) { return New<ListenerCall>(action); }

const MethodDef* ZorvoEvent::FindListenerMethod(const Ref<String>& name, const Ref<System::Object>& target)
{
    return FindValidMethod(target, name, {});
}

Ref<ListenerCallBase> ZorvoEvent::CreateCall(const Ref<System::Object>& target, const MethodDef* method)
{
    return New<ListenerCall>(target, method);
}

namespace detail
{
void ThrowWrongArgumentType(const System::Object* argument, const ClassInfo* expected)
{
    const std::string message = std::string("A listener argument of type ") + argument->GetClass()->name +
                                " was given where " + expected->name + " is expected";
    ThrowArgumentException(message.c_str(), nullptr);
}

void ThrowWrongArgumentCount() { ThrowArgumentException("The argument count does not match the listener's parameters", nullptr); }
} // namespace detail

void RegisterScriptingEventClasses()
{
    ZorvoEvent::StaticClass();
    PersistentListener::StaticClass();
    ListenerCall::StaticClass();
    BoundArgumentCall::StaticClass();
}
} // namespace ZorvoEngine
