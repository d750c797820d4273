#pragma once
// A copyable callable like std::function that keeps a callable of up to N bytes (its captures)
// inside itself: a tween's getter and setter cost no heap block of their own. Larger callables go
// to the heap. Empty when default-made or set to nullptr; calling an empty one throws
// std::bad_function_call.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Tweening
{
template<class Signature, size_t N = 48>
class TweenFunction;

namespace detail
{
template<class T>
struct IsStdFunction : std::false_type
{
};
template<class S>
struct IsStdFunction<std::function<S>> : std::true_type
{
};
} // namespace detail

template<class R, class... A, size_t N>
class TweenFunction<R(A...), N>
{
public:
    TweenFunction() noexcept = default;
    TweenFunction(std::nullptr_t) noexcept {}
    TweenFunction(const TweenFunction& o) { CopyFrom(o); }
    TweenFunction(TweenFunction&& o) noexcept { MoveFrom(o); }
    template<class F, class D = std::decay_t<F>,
             std::enable_if_t<!std::is_same_v<D, TweenFunction> && std::is_invocable_r_v<R, D&, A...>, int> = 0>
    TweenFunction(F&& f)
    {
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || detail::IsStdFunction<D>::value)
        {
            // A null function pointer or an empty std::function makes an empty one, as std::function does.
            if (f == nullptr)
                return;
        }
        if constexpr (kInline<D>)
            ::new (static_cast<void*>(m_Storage)) D(std::forward<F>(f));
        else
            *reinterpret_cast<D**>(m_Storage) = new D(std::forward<F>(f));
        m_Ops = &OpsFor<D>::ops;
    }
    ~TweenFunction() { Clear(); }

    TweenFunction& operator=(const TweenFunction& o)
    {
        if (this != &o)
        {
            TweenFunction copy(o);
            Clear();
            MoveFrom(copy);
        }
        return *this;
    }
    TweenFunction& operator=(TweenFunction&& o) noexcept
    {
        if (this != &o)
        {
            Clear();
            MoveFrom(o);
        }
        return *this;
    }
    TweenFunction& operator=(std::nullptr_t) noexcept
    {
        Clear();
        return *this;
    }
    template<class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, TweenFunction>, int> = 0>
    TweenFunction& operator=(F&& f)
    {
        return *this = TweenFunction(std::forward<F>(f));
    }

    explicit operator bool() const noexcept { return m_Ops != nullptr; }
    bool operator==(std::nullptr_t) const noexcept { return m_Ops == nullptr; }

    R operator()(A... args) const
    {
        if (!m_Ops)
            throw std::bad_function_call();
        return m_Ops->invoke(const_cast<unsigned char*>(m_Storage), std::forward<A>(args)...);
    }

private:
    template<class D>
    static constexpr bool kInline = sizeof(D) <= N && alignof(D) <= alignof(std::max_align_t) &&
                                    std::is_nothrow_move_constructible_v<D>;

    struct Ops
    {
        R (*invoke)(void* storage, A... args);
        void (*copy)(const void* from, void* to);
        void (*move)(void* from, void* to) noexcept; // leaves from destroyed
        void (*destroy)(void* storage) noexcept;
    };

    template<class D>
    struct OpsFor
    {
        static D* Get(void* storage)
        {
            if constexpr (kInline<D>)
                return std::launder(reinterpret_cast<D*>(storage));
            else
                return *reinterpret_cast<D**>(storage);
        }
        static R Invoke(void* storage, A... args) { return std::invoke(*Get(storage), std::forward<A>(args)...); }
        static void Copy(const void* from, void* to)
        {
            const D& d = *Get(const_cast<void*>(from));
            if constexpr (kInline<D>)
                ::new (to) D(d);
            else
                *reinterpret_cast<D**>(to) = new D(d);
        }
        static void Move(void* from, void* to) noexcept
        {
            if constexpr (kInline<D>)
            {
                D* d = Get(from);
                ::new (to) D(std::move(*d));
                d->~D();
            }
            else
                *reinterpret_cast<D**>(to) = *reinterpret_cast<D**>(from);
        }
        static void Destroy(void* storage) noexcept
        {
            if constexpr (kInline<D>)
                Get(storage)->~D();
            else
                delete Get(storage);
        }
        static constexpr Ops ops{&Invoke, &Copy, &Move, &Destroy};
    };

    void Clear() noexcept
    {
        if (m_Ops)
        {
            const Ops* ops = m_Ops;
            m_Ops = nullptr;
            ops->destroy(m_Storage);
        }
    }
    void CopyFrom(const TweenFunction& o)
    {
        if (o.m_Ops)
        {
            o.m_Ops->copy(o.m_Storage, m_Storage);
            m_Ops = o.m_Ops;
        }
    }
    void MoveFrom(TweenFunction& o) noexcept
    {
        if (o.m_Ops)
        {
            o.m_Ops->move(o.m_Storage, m_Storage);
            m_Ops = o.m_Ops;
            o.m_Ops = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char m_Storage[N];
    const Ops* m_Ops = nullptr;
};
} // namespace Tweening
