#pragma once
// Serializable events: a list of listeners that runs when the event is invoked. Persistent
// listeners are stored records (target, method name, argument mode, stored argument) bound to a
// method by name on the first invocation after a change; runtime listeners are delegates added by
// script code. Persistent listeners run first, each group in the order of addition.

#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
using ZorvoAction = System::Action<>;

enum ListenerArgumentMode : int32_t
{
    EventArguments = 0,
    NoArgument = 1,
    ObjectArgument = 2,
    IntArgument = 3,
    FloatArgument = 4,
    StringArgument = 5,
    BoolArgument = 6,
};

class ListenerCallBase : public System::Object
{
    ZORVO_CLASS(ListenerCallBase, System::Object)
    virtual void Invoke(const System::Ref<System::Array<System::Ref<System::Object>>>&) {}
    virtual bool Find(const System::Ref<System::Object>&, const System::MethodDef*) { return false; }
    // Null and non-engine targets count as alive; an engine object only while it exists.
    static bool IsTargetAlive(const System::Ref<System::Delegate>& d);
    // Raises ArgumentNullException for a null target or method.
    static void CheckTargetAndMethod(const System::Ref<System::Object>& target, const System::MethodDef* method);
};

#define ZORVO_LISTENER_CALL_FIELDS(F) F(System::Ref<ZorvoAction>, m_Delegate, ::System::Fields::Private)
class ListenerCall : public ListenerCallBase
{
    ZORVO_CLASS(ListenerCall, ListenerCallBase)
    ZORVO_DECLARE_FIELDS(ZORVO_LISTENER_CALL_FIELDS)
    void Ctor(const System::Ref<System::Object>& target, const System::MethodDef* method);
    void Ctor(const System::Ref<ZorvoAction>& action);
    void Invoke(const System::Ref<System::Array<System::Ref<System::Object>>>& args) override;
    bool Find(const System::Ref<System::Object>& target, const System::MethodDef* method) override;
};

// A call of a one-parameter method with an argument stored with the listener.
#define ZORVO_BOUND_ARGUMENT_CALL_FIELDS(F)                                                      \
    F(System::Ref<System::Delegate>, m_Delegate, ::System::Fields::Private)                      \
    F(int32_t, m_Mode, ::System::Fields::Private)                                                \
    F(int32_t, m_Int, ::System::Fields::Private)                                                 \
    F(float, m_Float, ::System::Fields::Private)                                                 \
    F(System::Boolean, m_Bool, ::System::Fields::Private)                                        \
    F(System::Ref<System::Object>, m_Object, ::System::Fields::Private)
class BoundArgumentCall : public ListenerCallBase
{
    ZORVO_CLASS(BoundArgumentCall, ListenerCallBase)
    ZORVO_DECLARE_FIELDS(ZORVO_BOUND_ARGUMENT_CALL_FIELDS)
    void Ctor(const System::Ref<System::Object>& target, const System::MethodDef* method, int32_t mode);
    void Invoke(const System::Ref<System::Array<System::Ref<System::Object>>>& args) override;
    bool Find(const System::Ref<System::Object>& target, const System::MethodDef* method) override;
};

using ListenerCallBaseList = System::List<System::Ref<ListenerCallBase>>;
#define ZORVO_LISTENER_CALL_LIST_FIELDS(F)                                                       \
    F(System::Ref<ListenerCallBaseList>, m_PersistentCalls, ::System::Fields::Private)           \
    F(System::Ref<ListenerCallBaseList>, m_RuntimeCalls, ::System::Fields::Private)              \
    F(System::Ref<ListenerCallBaseList>, m_ExecutingCalls, ::System::Fields::Private)            \
    F(System::Boolean, m_NeedsUpdate, ::System::Fields::Private)
class ListenerCallList : public System::Object
{
    ZORVO_CLASS(ListenerCallList, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_LISTENER_CALL_LIST_FIELDS)
    void Ctor();
    int32_t get_Count() const;
    void AddPersistentCall(const System::Ref<ListenerCallBase>& call);
    void AddListener(const System::Ref<ListenerCallBase>& call);
    void RemoveListener(const System::Ref<System::Object>& target, const System::MethodDef* method);
    void Clear();
    void ClearPersistent();
    void Invoke(const System::Ref<System::Array<System::Ref<System::Object>>>& args);
};

// The stored part of an event: its persistent listeners with their targets, methods and arguments.
#define ZORVO_EVENT_STORED (::System::Fields::Private | ::ZorvoEngine::SerializeFieldSpec())

#define ZORVO_LISTENER_ARGUMENTS_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::Object>, m_ObjectArgument, ZORVO_EVENT_STORED)                      \
    F(System::Ref<System::String>, m_ObjectArgumentTypeName, ZORVO_EVENT_STORED)                   \
    F(int32_t, m_IntArgument, ZORVO_EVENT_STORED)                                                  \
    F(float, m_FloatArgument, ZORVO_EVENT_STORED)                                                  \
    F(System::Ref<System::String>, m_StringArgument, ZORVO_EVENT_STORED)                           \
    F(System::Boolean, m_BoolArgument, ZORVO_EVENT_STORED)
class ListenerArguments : public System::Object
{
    ZORVO_CLASS(ListenerArguments, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_LISTENER_ARGUMENTS_FIELDS)
    // The stored type name loses its version, culture and key parts.
    void TidyTypeName();
    void OnBeforeSerialize() { TidyTypeName(); }
    void OnAfterDeserialize() { TidyTypeName(); }
};

class ZorvoEventBase;

#define ZORVO_PERSISTENT_LISTENER_FIELDS(F)                                                      \
    F(System::Ref<ZorvoEngine::Object>, m_Target, ZORVO_EVENT_STORED)                              \
    F(System::Ref<System::String>, m_MethodName, ZORVO_EVENT_STORED)                               \
    F(int32_t, m_Mode, ZORVO_EVENT_STORED)                                                         \
    F(System::Ref<ListenerArguments>, m_Arguments, ZORVO_EVENT_STORED)                             \
    F(int32_t, m_CallState, ZORVO_EVENT_STORED)
class PersistentListener : public System::Object
{
    ZORVO_CLASS(PersistentListener, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_PERSISTENT_LISTENER_FIELDS)
    void Ctor();
    bool IsValid() const;
    System::Ref<ListenerCallBase> GetRuntimeCall(ZorvoEventBase* event);
    void set_callState(int32_t state) { m_CallState = state; }
};

using PersistentListenerList = System::List<System::Ref<PersistentListener>>;
#define ZORVO_PERSISTENT_GROUP_FIELDS(F)                                                         \
    F(System::Ref<PersistentListenerList>, m_Entries, ZORVO_EVENT_STORED)
class PersistentListenerGroup : public System::Object
{
    ZORVO_CLASS(PersistentListenerGroup, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_PERSISTENT_GROUP_FIELDS)
    void Ctor();
    void Initialize(ListenerCallList* calls, ZorvoEventBase* event);
};

#define ZORVO_EVENT_BASE_FIELDS(F)                                                               \
    F(System::Ref<ListenerCallList>, m_Calls, ::System::Fields::Private)                         \
    F(System::Ref<PersistentListenerGroup>, m_PersistentGroup, ZORVO_EVENT_STORED)                 \
    F(System::Ref<System::String>, m_EventTypeName, ::System::Fields::Private)                   \
    F(System::Boolean, m_CallsDirty, ::System::Fields::Private)
class ZorvoEventBase : public System::Object
{
    ZORVO_CLASS(ZorvoEventBase, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_EVENT_BASE_FIELDS)
    void Ctor();

    // Supplied by each concrete event: the method of its own signature and a call of it.
    virtual const System::MethodDef* FindListenerMethod(const System::Ref<System::String>&,
                                                        const System::Ref<System::Object>&) { return nullptr; }
    virtual System::Ref<ListenerCallBase> CreateCall(const System::Ref<System::Object>&, const System::MethodDef*)
    {
        return nullptr;
    }

    void AddCall(const System::Ref<ListenerCallBase>& call);
    void RemoveListener(const System::Ref<System::Object>& target, const System::MethodDef* method);
    void RemoveAllListeners();
    int32_t GetPersistentCount() const;
    System::Ref<System::String> GetPersistentMethodName(int32_t index) const;
    void SetPersistentCallState(int32_t index, int32_t state);
    void MarkPersistentDirty();
    void RebuildPersistentIfDirty();
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();
    System::Ref<System::String> ToString() override;

    // The stored listener records (the serialized group), for set-up from data.
    PersistentListenerList* PersistentEntries() const { return m_PersistentGroup->m_Entries.Get(); }

    const System::MethodDef* FindMethodForMode(const System::Ref<System::String>& name,
                                               const System::Ref<System::Object>& target, int32_t mode,
                                               System::ClassInfo* argumentClass);
    static System::ClassInfo* ObjectArgumentClass(const System::Ref<System::String>& typeName);
    // Instance methods of the target's class and its bases (not the root object class) by name
    // whose parameters agree with the given types.
    static const System::MethodDef* FindValidMethod(const System::Ref<System::Object>& target,
                                                    const System::Ref<System::String>& name,
                                                    const std::vector<System::TypeRef>& parameterTypes);

protected:
    void InvokeCalls(const System::Ref<System::Array<System::Ref<System::Object>>>& args);
};

#define ZORVO_EVENT_FIELDS(F)                                                                    \
    F(System::Ref<System::Array<System::Ref<System::Object>>>, m_InvokeArray, ::System::Fields::Private)
class ZorvoEvent : public ZorvoEventBase
{
    ZORVO_CLASS(ZorvoEvent, ZorvoEventBase)
    ZORVO_DECLARE_FIELDS(ZORVO_EVENT_FIELDS)
    void Ctor();
    void AddListener(const System::Ref<ZorvoAction>& call);
    void RemoveListener(const System::Ref<ZorvoAction>& call);
    void Invoke();
    static System::Ref<ListenerCallBase> WrapListener(const System::Ref<ZorvoAction>& action);
    const System::MethodDef* FindListenerMethod(const System::Ref<System::String>& name,
                                                const System::Ref<System::Object>& target) override;
    System::Ref<ListenerCallBase> CreateCall(const System::Ref<System::Object>& target,
                                             const System::MethodDef* method) override;
};

void RegisterScriptingEventClasses();
} // namespace ZorvoEngine
