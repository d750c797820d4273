#pragma once
// System.Collections.IEnumerator / IEnumerable / System.IDisposable and the bridge that makes a C++20
// coroutine returning Ref<IEnumerator> an enumerator: every co_yield becomes one MoveNext step whose
// Current is the yielded object (null, a boxed number, a yield instruction, another enumerator).
// The body runs lazily: nothing runs before the first MoveNext. An exception thrown by the body leaves
// MoveNext and ends the enumerator.

#include "Platform/Managed/Box.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"

#include <coroutine>
#include <exception>
#include <type_traits>

namespace System
{

class IDisposable : public Interface
{
    ZORVO_INTERFACE(IDisposable, Interface)
    virtual void Dispose() = 0;
};

class IEnumerator : public Interface
{
    ZORVO_INTERFACE(IEnumerator, Interface)
    virtual bool MoveNext() = 0;
    virtual Ref<Object> get_Current() = 0;
    virtual void Reset() = 0;
};

class IEnumerable : public Interface
{
    ZORVO_INTERFACE(IEnumerable, Interface)
    virtual Ref<IEnumerator> GetEnumerator() = 0;
};

// A step in one direct call for an enumerator class whose get_Current only answers (it has no
// effect and does not throw): MoveNext, and when that answers true, Current into current. Those who
// step many enumerators of a class (the engine's coroutines) take it in place of the two calls.
typedef bool (*EnumeratorStep)(IEnumerator& enumerator, Ref<Object>& current);
void SetEnumeratorStep(const ClassInfo* klass, EnumeratorStep step);
// The step given for exactly this class, or null.
EnumeratorStep GetEnumeratorStep(const ClassInfo* klass);

class CoroutineEnumerator final : public Object, public IEnumerator, public IDisposable
{
    ZORVO_CLASS(CoroutineEnumerator, Object)

    ~CoroutineEnumerator() override;
    bool MoveNext() override;
    Ref<Object> get_Current() override { return _current; }
    // Enumerators made from coroutines cannot restart: NotSupportedException.
    void Reset() override;
    // Ends the enumerator; its body does not run further.
    void Dispose() override;

#define ZORVO_COROUTINE_FIELDS(F)                                                                \
    F(Ref<Object>, _current, Private)                                                            \
    F(Ref<Object>, _this, Private)                                                               \
    F(int32_t, _state, Private)
    ZORVO_DECLARE_FIELDS(ZORVO_COROUTINE_FIELDS)

    std::coroutine_handle<> m_Handle;
    std::exception_ptr m_Error;
};

struct CoroutinePromise
{
    CoroutineEnumerator* enumerator = nullptr; // owns the frame
    Ref<Object> self;                          // the object of a member coroutine, kept alive

    CoroutinePromise() = default;
    // The parameters of the coroutine, with the object first for a member coroutine.
    template<class First, class... Rest>
    CoroutinePromise(First& first, Rest&...)
    {
        using D = std::remove_cvref_t<First>;
        if constexpr (std::is_base_of_v<Object, D>)
            self = Ref<Object>(const_cast<Object*>(static_cast<const Object*>(&first)));
    }

    Ref<IEnumerator> get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    std::suspend_always yield_value(std::nullptr_t) noexcept;
    std::suspend_always yield_value(Ref<Object> value) noexcept;
    template<class T>
    std::suspend_always yield_value(const Ref<T>& value) noexcept
    {
        return yield_value(Ref<Object>(value.GetObject()));
    }
    // Numbers are boxed, as "yield return 0" does.
    template<class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
    std::suspend_always yield_value(T value)
    {
        return yield_value(Box(value));
    }
};

} // namespace System

template<class... Args>
struct std::coroutine_traits<System::Ref<System::IEnumerator>, Args...>
{
    using promise_type = System::CoroutinePromise;
};
