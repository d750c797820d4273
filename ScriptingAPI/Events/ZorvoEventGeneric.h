#pragma once
// Events that carry one to four typed arguments, and the typed listener calls that adapt a delegate
// of the same arity to the untyped call list. One invoke array per event carries the arguments
// (values boxed) to every call; each call checks and converts them back.

#include "Platform/Managed/Box.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"

#include <string>
#include <type_traits>

namespace ZorvoEngine
{
// Listener delegates of one to four arguments, and the callback delegates of the ads events and
// the advertising-identifier request.
template<class... A> using ZorvoActionOf = System::Action<A...>;
template<class T1, class T2> using AdsCallback = System::Action<T1, T2>;
using PlainCallback = System::Action<>;
using TextFlagCallback = System::Action<System::Ref<System::String>, bool>;

namespace detail
{
template<class T> struct IsRef : std::false_type {};
template<class U> struct IsRef<System::Ref<U>> : std::true_type { using Element = U; };

[[noreturn]] void ThrowWrongArgumentType(const System::Object* argument, const System::ClassInfo* expected);
[[noreturn]] void ThrowWrongArgumentCount();

template<class T> System::Ref<System::Object> ToArgument(const T& value)
{
    if constexpr (IsRef<T>::value)
        return System::Ref<System::Object>(value);
    else
        return System::Box(value);
}

template<class T> System::ClassInfo* ArgumentClass() { return System::TypeRefOf<T>().Class(); }
} // namespace detail

// Returns when the argument is null or a T (a boxed T for value types); raises ArgumentException.
template<class T> void CheckArgumentType(const System::Ref<System::Object>& argument)
{
    if (!argument.Get())
        return;
    System::ClassInfo* expected = detail::ArgumentClass<T>();
    if (expected && !System::detail::ObjectIsInstanceOf(argument.Get(), expected))
        detail::ThrowWrongArgumentType(argument.Get(), expected);
}

template<class T> T FromArgument(const System::Ref<System::Object>& argument)
{
    if constexpr (detail::IsRef<T>::value)
        return System::Ref<typename detail::IsRef<T>::Element>(
            static_cast<typename detail::IsRef<T>::Element*>(argument.Get()));
    else
    {
        if (!argument.Get())
            System::ThrowNullReferenceException();
        return System::Unbox<T>(argument);
    }
}

inline const char* const kGenericListenerCallNames[] = {"", "ListenerCall`1", "ListenerCall`2", "ListenerCall`3",
                                                        "ListenerCall`4"};
inline const char* const kGenericEventNames[] = {"", "ZorvoEvent`1", "ZorvoEvent`2", "ZorvoEvent`3", "ZorvoEvent`4"};

template<class... A>
class TypedListenerCall final : public ListenerCallBase
{
public:
    using ThisClass = TypedListenerCall;
    using Super = ListenerCallBase;
    using ActionType = System::Action<A...>;
    static System::ClassInfo* StaticClass()
    {
        static System::ClassInfo* k = System::BuildObjectClass<TypedListenerCall>(
            ZORVO_ENGINE_IMAGE, "ZorvoEngine.Events", kGenericListenerCallNames[sizeof...(A)], System::kClassGeneric);
        return k;
    }
    static void DescribeClass(System::ClassBuilder& b)
    {
        b.AddField("m_Delegate", offsetof(TypedListenerCall, m_Delegate), System::TypeRefOf<System::Ref<ActionType>>(),
                   System::kFieldPrivate);
    }
    System::Object* InterfaceObject() override { return this; }

    System::Ref<ActionType> m_Delegate;

    void Ctor(const System::Ref<System::Object>& target, const System::MethodDef* method)
    {
        CheckTargetAndMethod(target, method);
        m_Delegate = System::Delegate::Combine(m_Delegate, System::ActionFromMethod<A...>(target, method));
    }
    void Ctor(const System::Ref<ActionType>& action) { m_Delegate = System::Delegate::Combine(m_Delegate, action); }

    void Invoke(const System::Ref<System::Array<System::Ref<System::Object>>>& args) override
    {
        if (!args.Get() || args->get_Length() != static_cast<int32_t>(sizeof...(A)))
            detail::ThrowWrongArgumentCount();
        InvokeWith(args, std::index_sequence_for<A...>{});
    }
    bool Find(const System::Ref<System::Object>& target, const System::MethodDef* method) override
    {
        return m_Delegate.Get() && m_Delegate->get_Target().Get() == target.Get() &&
               m_Delegate->get_Method() == method;
    }

private:
    template<size_t... I>
    void InvokeWith(const System::Ref<System::Array<System::Ref<System::Object>>>& args, std::index_sequence<I...>)
    {
        (CheckArgumentType<A>((*args)[static_cast<int32_t>(I)]), ...);
        if (!IsTargetAlive(m_Delegate) || !m_Delegate.Get())
            return;
        m_Delegate->Invoke(FromArgument<A>((*args)[static_cast<int32_t>(I)])...);
    }
};

template<class... A>
class TypedZorvoEvent : public ZorvoEventBase
{
public:
    using ThisClass = TypedZorvoEvent;
    using Super = ZorvoEventBase;
    using ActionType = System::Action<A...>;
    using CallType = TypedListenerCall<A...>;
    using ArgArray = System::Array<System::Ref<System::Object>>;
    static System::ClassInfo* StaticClass()
    {
        static System::ClassInfo* k = System::BuildObjectClass<TypedZorvoEvent>(
            ZORVO_ENGINE_IMAGE, "ZorvoEngine.Events", kGenericEventNames[sizeof...(A)], System::kClassGeneric);
        return k;
    }
    static void DescribeClass(System::ClassBuilder& b)
    {
        b.AddField("m_InvokeArray", offsetof(TypedZorvoEvent, m_InvokeArray), System::TypeRefOf<System::Ref<ArgArray>>(),
                   System::kFieldPrivate);
        b.template Method<static_cast<void (TypedZorvoEvent::*)()>(&TypedZorvoEvent::Ctor)>(".ctor",
                                                                                        System::kMethodSpecialName);
    }
    System::Object* InterfaceObject() override { return this; }

    System::Ref<ArgArray> m_InvokeArray;

    void Ctor()
    {
        m_InvokeArray = ArgArray::New(static_cast<int32_t>(sizeof...(A)));
        ZorvoEventBase::Ctor();
    }
    void AddListener(const System::Ref<ActionType>& call) { AddCall(WrapListener(call)); }
    void RemoveListener(const System::Ref<ActionType>& call)
    {
        if (!call.Get())
            System::ThrowNullReferenceException();
        ZorvoEventBase::RemoveListener(call->get_Target(), call->get_Method());
    }
    void Invoke(A... values)
    {
        int32_t i = 0;
        (((*m_InvokeArray)[i++] = detail::ToArgument<A>(values)), ...);
        InvokeCalls(m_InvokeArray);
    }
    static System::Ref<ListenerCallBase> WrapListener(const System::Ref<ActionType>& action)
    {
        return System::New<CallType>(action);
    }
    const System::MethodDef* FindListenerMethod(const System::Ref<System::String>& name,
                                                const System::Ref<System::Object>& target) override
    {
        return FindValidMethod(target, name, {System::TypeRefOf<A>()...});
    }
    System::Ref<ListenerCallBase> CreateCall(const System::Ref<System::Object>& target,
                                             const System::MethodDef* method) override
    {
        return System::New<CallType>(target, method);
    }
};
} // namespace ZorvoEngine
