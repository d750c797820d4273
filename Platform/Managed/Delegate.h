#pragma once
// System.Delegate and System.MulticastDelegate with the typed forms Action<A...> and Func<R, A...>.
//
// A single delegate holds its target, the identity of its callee (a member function, a function, a
// lambda object or a method record) and a typed invoker. Combining makes a new delegate whose
// invocation list holds the single delegates in order; removing takes out the last occurrence of
// another delegate's list, matched by target and callee.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace System
{
class MulticastDelegate;

class Delegate : public Object
{
    ZORVO_CLASS(Delegate, Object)

    ~Delegate() override;

    Ref<Object> get_Target() const { return m_target; }
    // The method record when the delegate was made from one, else null.
    const MethodDef* get_Method() const { return m_method; }
    // Same target and same callee.
    bool SameCallee(const Delegate* other) const noexcept;
    bool Equals(const Ref<Object>& other) override;
    int32_t GetHashCode() override;

    // Delegate.Combine and Delegate.Remove: new delegates, never changing a and b. Combining
    // delegates of different classes throws ArgumentException.
    static Ref<Delegate> Combine(const Ref<Delegate>& a, const Ref<Delegate>& b);
    static Ref<Delegate> Remove(const Ref<Delegate>& source, const Ref<Delegate>& value);
    template<class D>
    static Ref<D> Combine(const Ref<D>& a, const Ref<D>& b)
    {
        return Ref<D>::Adopt(static_cast<D*>(Combine(Ref<Delegate>(a), Ref<Delegate>(b)).Detach()));
    }
    template<class D>
    static Ref<D> Remove(const Ref<D>& a, const Ref<D>& b)
    {
        return Ref<D>::Adopt(static_cast<D*>(Remove(Ref<Delegate>(a), Ref<Delegate>(b)).Detach()));
    }

    // Number of single delegates this delegate calls, and the i-th of them.
    int32_t InvocationCount() const noexcept;
    Delegate* InvocationAt(int32_t index) const noexcept;

#define ZORVO_DELEGATE_FIELDS(F)                                                                 \
    F(Ref<Object>, m_target, Private)                                                            \
    F(Ref<Array<Ref<Delegate>>>, m_invocationList, Private)
    ZORVO_DECLARE_FIELDS(ZORVO_DELEGATE_FIELDS)

    const MethodDef* m_method;
    void* m_invoker;                 // R (*)(Delegate*, A...) of the typed form
    unsigned char m_key[16];         // identity of the callee
    void* m_callable;                // owned lambda object
    void (*m_destroyCallable)(void*);
};

class MulticastDelegate : public Delegate
{
    ZORVO_CLASS(MulticastDelegate, Delegate)
};

// Shared by the typed forms: the class record of one instantiation.
ClassInfo* BuildDelegateClass(const char* name, size_t size, Object* (*construct)(void*), void (*describe)(ClassBuilder&));
// A fresh, unconstructed delegate of a class, with extraBytes of room after its fields (a lambda
// delegate keeps its callable there).
Delegate* AllocateDelegate(ClassInfo* klass, size_t extraBytes = 0);

namespace detail
{
template<class D, class R, class... A>
struct DelegateFactory
{
    using Invoker = R (*)(Delegate*, A...);

    static Ref<D> Make(Invoker invoker, Object* target, const void* key, size_t keySize, size_t extraBytes = 0)
    {
        Delegate* d = AllocateDelegate(D::StaticClass(), extraBytes);
        d->AddRef();
        Ref<D> r = Ref<D>::Adopt(static_cast<D*>(d));
        d->m_target = Ref<Object>(target);
        d->m_invoker = reinterpret_cast<void*>(invoker);
        std::memcpy(d->m_key, key, keySize);
        return r;
    }

    template<class C>
    static Ref<D> FromMember(const Ref<C>& target, R (C::*method)(A...))
    {
        using M = R (C::*)(A...);
        static_assert(sizeof(M) <= 16);
        Invoker invoke = [](Delegate* self, A... args) -> R {
            M m;
            std::memcpy(&m, self->m_key, sizeof(M));
            C* t = static_cast<C*>(self->m_target.Get());
            if (!t)
                ThrowNullReferenceException();
            return (t->*m)(std::forward<A>(args)...);
        };
        if (!target.Get())
            ThrowNullReferenceException();
        return Make(invoke, target.GetObject(), &method, sizeof(M));
    }

    static Ref<D> FromFunction(R (*fn)(A...))
    {
        Invoker invoke = [](Delegate* self, A... args) -> R {
            R (*f)(A...);
            std::memcpy(&f, self->m_key, sizeof f);
            return f(std::forward<A>(args)...);
        };
        return Make(invoke, nullptr, &fn, sizeof fn);
    }

    template<class F>
    static Ref<D> FromCallable(F&& callable)
    {
        using L = std::decay_t<F>;
        Invoker invoke = [](Delegate* self, A... args) -> R {
            return (*static_cast<L*>(self->m_callable))(std::forward<A>(args)...);
        };
        // The callable lives in the delegate's own block, after its fields: one allocation.
        static_assert(alignof(L) <= 16, "the runtime aligns objects to 16 bytes");
        const size_t size = D::StaticClass()->instanceSize;
        const size_t at = (size + alignof(L) - 1) / alignof(L) * alignof(L);
        Ref<D> r = Make(invoke, nullptr, "", 0, at - size + sizeof(L));
        r->m_callable = ::new (static_cast<void*>(reinterpret_cast<unsigned char*>(r.Get()) + at)) L(std::forward<F>(callable));
        r->m_destroyCallable = [](void* p) { static_cast<L*>(p)->~L(); };
        void* identity = r->m_callable;
        std::memcpy(r->m_key, &identity, sizeof identity);
        return r;
    }

    static R Invoke(Delegate* d, A... args)
    {
        if (!d->m_invoker)
            ThrowNullReferenceException(); // a delegate allocated without a callee
        // Every call but the last gets copies; the last (or only) one takes the arguments over, so a
        // reference argument is not counted up and down once more per call.
        const int32_t n = d->InvocationCount();
        if (n <= 1)
            return reinterpret_cast<Invoker>(d->m_invoker)(d, std::forward<A>(args)...);
        for (int32_t i = 0; i < n - 1; ++i)
        {
            Delegate* single = d->InvocationAt(i);
            reinterpret_cast<Invoker>(single->m_invoker)(single, args...);
        }
        Delegate* last = d->InvocationAt(n - 1);
        return reinterpret_cast<Invoker>(last->m_invoker)(last, std::forward<A>(args)...);
    }
};
} // namespace detail

template<class... A>
class Action final : public MulticastDelegate
{
public:
    using ThisClass = Action;
    using Super = MulticastDelegate;
    using Factory = detail::DelegateFactory<Action, void, A...>;

    static ClassInfo* StaticClass()
    {
        static const char* names[] = {"Action", "Action`1", "Action`2", "Action`3", "Action`4", "Action`5"};
        static ClassInfo* k = BuildDelegateClass(names[sizeof...(A) < 6 ? sizeof...(A) : 5], sizeof(Action),
                                                 &detail::ConstructObject<Action>, &DescribeClass);
        return k;
    }
    static void DescribeClass(ClassBuilder& b) { b.Method<&Action::Invoke>("Invoke"); }
    Object* InterfaceObject() override { return this; }

    template<class C>
    static Ref<Action> New(const Ref<C>& target, void (C::*method)(A...))
    {
        return Factory::FromMember(target, method);
    }
    static Ref<Action> New(void (*fn)(A...)) { return Factory::FromFunction(fn); }
    template<class F, std::enable_if_t<std::is_invocable_v<F&, A...> && !std::is_pointer_v<std::decay_t<F>>, int> = 0>
    static Ref<Action> New(F&& callable)
    {
        return Factory::FromCallable(std::forward<F>(callable));
    }

    void Invoke(A... args) { Factory::Invoke(this, std::forward<A>(args)...); }
    void operator()(A... args) { Invoke(args...); }
};

template<class R, class... A>
class Func final : public MulticastDelegate
{
public:
    using ThisClass = Func;
    using Super = MulticastDelegate;
    using Factory = detail::DelegateFactory<Func, R, A...>;

    static ClassInfo* StaticClass()
    {
        static const char* names[] = {"Func`1", "Func`2", "Func`3", "Func`4", "Func`5", "Func`6"};
        static ClassInfo* k = BuildDelegateClass(names[sizeof...(A) < 6 ? sizeof...(A) : 5], sizeof(Func),
                                                 &detail::ConstructObject<Func>, &DescribeClass);
        return k;
    }
    static void DescribeClass(ClassBuilder& b) { b.Method<&Func::Invoke>("Invoke"); }
    Object* InterfaceObject() override { return this; }

    template<class C>
    static Ref<Func> New(const Ref<C>& target, R (C::*method)(A...))
    {
        return Factory::FromMember(target, method);
    }
    static Ref<Func> New(R (*fn)(A...)) { return Factory::FromFunction(fn); }
    template<class F, std::enable_if_t<std::is_invocable_r_v<R, F&, A...> && !std::is_pointer_v<std::decay_t<F>>, int> = 0>
    static Ref<Func> New(F&& callable)
    {
        return Factory::FromCallable(std::forward<F>(callable));
    }

    // Calls every delegate in order; the result is the last one's.
    R Invoke(A... args) { return Factory::Invoke(this, std::forward<A>(args)...); }
    R operator()(A... args) { return Invoke(args...); }
};

namespace detail
{
template<class T>
void* ArgPointer(T& v)
{
    if constexpr (IsRef<std::remove_cv_t<T>>::value)
        return v.GetObject();
    else
        return const_cast<void*>(static_cast<const void*>(&v));
}
} // namespace detail

// An Action made from a method record and a target (persistent listeners): the method runs through
// its invoker with the arguments' addresses; its exceptions propagate.
Ref<Delegate> CreateDelegateFromMethod(ClassInfo* delegateClass, const Ref<Object>& target, const MethodDef* method);

template<class... A>
Ref<Action<A...>> ActionFromMethod(const Ref<Object>& target, const MethodDef* method)
{
    Ref<Delegate> d = CreateDelegateFromMethod(Action<A...>::StaticClass(), target, method);
    using Invoker = void (*)(Delegate*, A...);
    Invoker invoke = [](Delegate* self, A... args) {
        void* pointers[sizeof...(A) + 1] = {detail::ArgPointer(args)..., nullptr};
        self->m_method->thunk(self->m_method, self->m_target.Get(), pointers, nullptr);
    };
    d->m_invoker = reinterpret_cast<void*>(invoke);
    return Ref<Action<A...>>::Adopt(static_cast<Action<A...>*>(d.Detach()));
}

} // namespace System
