#pragma once
// The root of every managed class, the strong reference Ref<T> and the weak reference WeakRef<T>.
//
// A managed object's header is the C++ vtable pointer, its class record, an atomic reference count,
// header flags and the lazily made weak-reference block. Objects are allocated zeroed by the runtime
// (see Runtime.h: AllocateObject) and constructed as a separate step; the C++ constructors of managed
// classes hold no logic.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace System
{
struct ClassInfo;
class ClassBuilder;
class Object;
class String;
class Type;
template<class T> class Ref;

[[noreturn]] void ThrowNullReferenceException();
[[noreturn]] void ThrowInvalidCastException();

// Root of the C++ side of managed interfaces. A managed class implements an interface by deriving
// from System::Object first and from the interface after it; the class macro supplies the override
// of InterfaceObject that leads back to the object.
class Interface
{
public:
    virtual ~Interface() = default;
    virtual Object* InterfaceObject() = 0;
};

struct WeakBlock;

class Object
{
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    static ClassInfo* StaticClass();
    static void DescribeClass(ClassBuilder& b);
    ClassInfo* GetClass() const noexcept { return m_Class; }
    Ref<Type> GetType() const;

    // The managed virtuals of System.Object.
    virtual Ref<String> ToString();
    virtual bool Equals(const Ref<Object>& other);
    virtual int32_t GetHashCode();

    // Equality hook for engine objects: a class that sets kEngineEquality makes Ref<T> compare by
    // EqualityIdentity and count an object whose IsAliveForEquality is false as null.
    static constexpr bool kEngineEquality = false;
    virtual bool IsAliveForEquality() const { return true; }
    virtual int64_t EqualityIdentity() const { return static_cast<int64_t>(reinterpret_cast<intptr_t>(this)); }

    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        // The caller's reference is the only one and no weak reference was ever taken: no other
        // thread can reach the object (making a reference needs one), so it dies without the locked
        // decrement. The acquire load orders the other owners' earlier releases before the death.
        if (m_RefCount.load(std::memory_order_acquire) == 1 && m_Weak.load(std::memory_order_relaxed) == nullptr)
        {
            m_RefCount.store(0, std::memory_order_relaxed);
            Destroy();
        }
        else if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Destroy();
    }
    int32_t GetRefCount() const noexcept { return m_RefCount.load(std::memory_order_relaxed); }
    // The first reference to an object the runtime has just allocated, while no other thread can
    // see it yet: a plain store, where AddRef's locked add would wait for the object's fresh bytes.
    void TakeFirstReference() const noexcept { m_RefCount.store(1, std::memory_order_relaxed); }

    // Virtual so that the class macro's definition of it overrides in every class, whether or not
    // the class implements an interface (whose InterfaceObject it then overrides as well).
    virtual Object* InterfaceObject() { return this; }

    // Header. Public so that the runtime and the bridge read it without friends.
    ClassInfo* m_Class;
    mutable std::atomic<int32_t> m_RefCount;
    uint32_t m_HeaderFlags;
    std::atomic<WeakBlock*> m_Weak;

private:
    void Destroy() const noexcept;
};

// Size of the object header; the first declared field of a class derived from Object lies here.
constexpr size_t kObjectHeaderSize = sizeof(Object);

namespace detail
{
template<class T>
inline Object* ObjectOf(T* p) noexcept
{
    if constexpr (std::is_base_of_v<Object, T>)
        return const_cast<Object*>(static_cast<const Object*>(p));
    else
        return p ? const_cast<std::remove_const_t<T>*>(p)->InterfaceObject() : nullptr;
}

template<class T>
constexpr bool UsesEngineEquality()
{
    if constexpr (requires { T::kEngineEquality; })
        return T::kEngineEquality;
    else
        return false;
}

bool EngineRefEquals(const Object* a, const Object* b);
bool EngineRefIsNull(const Object* a);
} // namespace detail

template<class T>
class Ref
{
public:
    using element_type = T;

    constexpr Ref() noexcept = default;
    constexpr Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : m_Ptr(p)
    {
        if (p)
            detail::ObjectOf(p)->AddRef();
    }
    Ref(const Ref& o) noexcept : m_Ptr(o.m_Ptr)
    {
        if (m_Ptr)
            detail::ObjectOf(m_Ptr)->AddRef();
    }
    Ref(Ref&& o) noexcept : m_Ptr(o.m_Ptr) { o.m_Ptr = nullptr; }
    template<class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.Get()))
    {
    }
    template<class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref(Ref<U>&& o) noexcept : m_Ptr(static_cast<T*>(o.Detach()))
    {
    }
    ~Ref()
    {
        if (m_Ptr)
            detail::ObjectOf(m_Ptr)->Release();
    }

    Ref& operator=(const Ref& o) noexcept
    {
        // The same object again changes no count (copies of records holding the same arrays).
        if (m_Ptr != o.m_Ptr)
            Ref(o).Swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept
    {
        if (this != &o)
            Ref(std::move(o)).Swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept
    {
        Ref().Swap(*this);
        return *this;
    }

    // Takes over a reference that the caller already owns (no count change).
    static Ref Adopt(T* p) noexcept
    {
        Ref r;
        r.m_Ptr = p;
        return r;
    }
    T* Detach() noexcept
    {
        T* p = m_Ptr;
        m_Ptr = nullptr;
        return p;
    }
    void Swap(Ref& o) noexcept { std::swap(m_Ptr, o.m_Ptr); }

    T* Get() const noexcept { return m_Ptr; }
    T* operator->() const
    {
        if (!m_Ptr)
            ThrowNullReferenceException();
        return m_Ptr;
    }
    T& operator*() const { return *operator->(); }
    Object* GetObject() const noexcept { return detail::ObjectOf(m_Ptr); }

    // True for a live reference; for engine objects a destroyed object counts as null.
    explicit operator bool() const noexcept
    {
        if constexpr (detail::UsesEngineEquality<T>())
            return !detail::EngineRefIsNull(detail::ObjectOf(m_Ptr));
        else
            return m_Ptr != nullptr;
    }

private:
    T* m_Ptr = nullptr;
};

template<class T, class U>
inline bool operator==(const Ref<T>& a, const Ref<U>& b) noexcept
{
    // As the managed == picks: engine-object equality only when both sides are engine objects.
    if constexpr (detail::UsesEngineEquality<T>() && detail::UsesEngineEquality<U>())
        return detail::EngineRefEquals(a.GetObject(), b.GetObject());
    else
        return a.GetObject() == b.GetObject();
}
template<class T>
inline bool operator==(const Ref<T>& a, std::nullptr_t) noexcept
{
    return !a;
}
template<class T, class U>
inline bool operator==(const Ref<T>& a, U* b) noexcept
{
    return a == Ref<U>(b);
}

// Checked conversions between managed reference types.
namespace detail
{
bool ObjectIsInstanceOf(const Object* o, const ClassInfo* k) noexcept;
}

template<class T, class U>
inline Ref<T> As(const Ref<U>& r) noexcept
{
    if (!r.Get())
        return nullptr;
    if constexpr (std::is_convertible_v<U*, T*>)
        return Ref<T>(r.Get());
    else if constexpr (std::is_base_of_v<Object, T>)
    {
        // Managed classes are checked by their class records (generic instances and array
        // classes have a record each but may share a C++ type).
        Object* o = r.GetObject();
        return detail::ObjectIsInstanceOf(o, T::StaticClass()) ? Ref<T>(static_cast<T*>(o)) : Ref<T>();
    }
    else
        return Ref<T>(dynamic_cast<T*>(r.GetObject()));
}
template<class T, class U>
inline Ref<T> Cast(const Ref<U>& r)
{
    if (!r.Get())
        return nullptr;
    Ref<T> result = As<T>(r);
    if (!result.Get())
        ThrowInvalidCastException();
    return result;
}
template<class T, class U>
inline bool Is(const Ref<U>& r) noexcept
{
    return r.Get() && As<T>(r).Get() != nullptr;
}

// Weak reference: does not keep the object alive; Lock gives a strong reference or null.
struct WeakBlock;
WeakBlock* AcquireWeakBlock(Object* o);
void ReleaseWeakBlock(WeakBlock* b) noexcept;
void RetainWeakBlock(WeakBlock* b) noexcept;
// Returns the object with one added reference, or null when it is gone.
Object* LockWeakBlock(WeakBlock* b) noexcept;

template<class T>
class WeakRef
{
public:
    WeakRef() noexcept = default;
    WeakRef(std::nullptr_t) noexcept {}
    WeakRef(const Ref<T>& r) : m_Ptr(r.Get()) { m_Block = m_Ptr ? AcquireWeakBlock(r.GetObject()) : nullptr; }
    WeakRef(const WeakRef& o) noexcept : m_Block(o.m_Block), m_Ptr(o.m_Ptr)
    {
        if (m_Block)
            RetainWeakBlock(m_Block);
    }
    WeakRef(WeakRef&& o) noexcept : m_Block(o.m_Block), m_Ptr(o.m_Ptr)
    {
        o.m_Block = nullptr;
        o.m_Ptr = nullptr;
    }
    ~WeakRef()
    {
        if (m_Block)
            ReleaseWeakBlock(m_Block);
    }
    WeakRef& operator=(WeakRef o) noexcept
    {
        std::swap(m_Block, o.m_Block);
        std::swap(m_Ptr, o.m_Ptr);
        return *this;
    }
    Ref<T> Lock() const noexcept
    {
        if (!m_Block || !LockWeakBlock(m_Block))
            return nullptr;
        return Ref<T>::Adopt(m_Ptr);
    }
    bool IsAlive() const noexcept { return Lock().Get() != nullptr; }

private:
    WeakBlock* m_Block = nullptr;
    T* m_Ptr = nullptr;
};

} // namespace System

// Every managed class puts this at the top of its body. It declares the class record accessor and
// the description hook that ZORVO_DEFINE_CLASS (ClassInfo.h) defines in the class's source file.
#define ZORVO_CLASS(ClassName, ParentName)                                                       \
public:                                                                                          \
    using ThisClass = ClassName;                                                                 \
    using Super = ParentName;                                                                    \
    static ::System::ClassInfo* StaticClass();                                                   \
    static void DescribeClass(::System::ClassBuilder& b);                                        \
    ::System::Object* InterfaceObject() override { return this; }                                \
                                                                                                 \
public:

// Interfaces: C++ abstract classes deriving from System::Interface (or another interface).
#define ZORVO_INTERFACE(ClassName, ParentName)                                                   \
public:                                                                                          \
    using ThisClass = ClassName;                                                                 \
    static ::System::ClassInfo* StaticClass();                                                   \
    static void DescribeClass(::System::ClassBuilder& b);                                        \
                                                                                                 \
public:

namespace System
{
class ClassBuilder;
}

// Declares the members of an X-macro field list: LIST(F) calls F(type, name, fieldSpec) per field.
#define ZORVO_FIELD_MEMBER(type, name, fieldSpec) type name;
#define ZORVO_DECLARE_FIELDS(LIST) LIST(ZORVO_FIELD_MEMBER)
