#pragma once
// Class records of the managed runtime: classes, fields, methods and the images that hold them,
// the type codes that describe a field or parameter, and the builder with which a class describes
// itself once (ZORVO_DEFINE_CLASS in the class's source file).

#include "Platform/Managed/Object.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace System
{
class ArrayBase;

// A managed bool: one byte that keeps whatever byte was stored (a stored 2 reads back as 2) and
// is true when non-zero.
struct Boolean
{
    uint8_t m_Value;

    Boolean() = default;
    constexpr Boolean(bool b) : m_Value(b ? 1 : 0) {}
    constexpr operator bool() const { return m_Value != 0; }
    static constexpr Boolean FromByte(uint8_t raw)
    {
        Boolean b(false);
        b.m_Value = raw;
        return b;
    }
};

// Element-type codes as the runtime reports them for a type.
enum TypeCode : int32_t
{
    kTypeEnd = 0x00,
    kTypeVoid = 0x01,
    kTypeBoolean = 0x02,
    kTypeChar = 0x03,
    kTypeI1 = 0x04,
    kTypeU1 = 0x05,
    kTypeI2 = 0x06,
    kTypeU2 = 0x07,
    kTypeI4 = 0x08,
    kTypeU4 = 0x09,
    kTypeI8 = 0x0a,
    kTypeU8 = 0x0b,
    kTypeR4 = 0x0c,
    kTypeR8 = 0x0d,
    kTypeString = 0x0e,
    kTypePtr = 0x0f,
    kTypeByRef = 0x10,
    kTypeValueType = 0x11,
    kTypeClass = 0x12,
    kTypeArray = 0x14,
    kTypeGenericInst = 0x15,
    kTypeI = 0x18,
    kTypeU = 0x19,
    kTypeObject = 0x1c,
    kTypeSZArray = 0x1d,
};

// Field attribute flags (the low three bits are the access).
enum : uint32_t
{
    kFieldPrivate = 0x0001,
    kFieldFamANDAssem = 0x0002,
    kFieldAssembly = 0x0003,
    kFieldFamily = 0x0004,
    kFieldFamORAssem = 0x0005,
    kFieldPublic = 0x0006,
    kFieldAccessMask = 0x0007,
    kFieldStatic = 0x0010,
    kFieldInitOnly = 0x0020,
    kFieldLiteral = 0x0040,
    kFieldNotSerialized = 0x0080,
};

// Method attribute flags.
enum : uint32_t
{
    kMethodPrivate = 0x0001,
    kMethodPublic = 0x0006,
    kMethodStatic = 0x0010,
    kMethodVirtual = 0x0040,
    kMethodAbstract = 0x0400,
    kMethodSpecialName = 0x0800,
};

// Type attribute flags.
enum : uint32_t
{
    kTypeAttrPublic = 0x00000001,
    kTypeAttrNestedPublic = 0x00000002,
    kTypeAttrInterface = 0x00000020,
    kTypeAttrAbstract = 0x00000080,
    kTypeAttrSealed = 0x00000100,
    kTypeAttrSerializable = 0x00002000,
};

// Class flags of the runtime.
enum : uint32_t
{
    kClassValueType = 1u << 0,
    kClassEnum = 1u << 1,
    kClassInterface = 1u << 2,
    kClassAbstract = 1u << 3,
    kClassGeneric = 1u << 4,
    kClassInflated = 1u << 5,
    kClassArray = 1u << 6,
    kClassVariableSize = 1u << 7, // strings and arrays: size known per instance
    kClassEngineObject = 1u << 8, // equality by identity key and liveness (see Object.h)
};

struct ClassInfo;
struct MethodDef;

using ClassGetter = ClassInfo* (*)();

// A field, parameter or return type: its code, its class (looked up on demand, so that classes that
// refer to each other can be described in any order) and whether it is passed by reference.
struct TypeRef
{
    TypeCode code = kTypeVoid;
    ClassGetter getClass = nullptr;
    bool byRef = false;

    ClassInfo* Class() const { return getClass ? getClass() : nullptr; }
    bool IsReference() const;
};

struct FieldDef
{
    const char* name = nullptr;
    uint32_t flags = 0;
    int32_t offset = -1; // from the start of the object, header included; -1 for statics
    void* staticAddress = nullptr;
    TypeRef type;
    ClassInfo* parent = nullptr;
    std::vector<Ref<Object>> attributes;

    bool IsStatic() const { return (flags & kFieldStatic) != 0; }
    bool IsPublic() const { return (flags & kFieldAccessMask) == kFieldPublic; }
    bool HasAttribute(const ClassInfo* attributeClass) const;
    // Address of the field in an object (or of the static).
    void* AddressIn(Object* o) const
    {
        return IsStatic() ? staticAddress : reinterpret_cast<char*>(o) + offset;
    }
};

// The invoker of a method: calls it with argument pointers (a value argument as the address of its
// value, a reference argument as the object itself, a by-reference argument as the address of its
// slot) and stores the result at ret: a value type's value constructed in place, or an owning
// Object* for a reference result.
using MethodThunk = void (*)(const MethodDef* method, Object* self, void** args, void* ret);

struct MethodDef
{
    const char* name = nullptr;
    ClassInfo* klass = nullptr;
    uint32_t flags = kMethodPublic;
    TypeRef returnType;
    std::vector<TypeRef> parameters;
    MethodThunk thunk = nullptr;
    // The call for a target already known to pass the thunk's null and class checks (a target's class
    // never changes, so a caller that calls one method on one target over and over checks it once,
    // with targetCheck): the thunk without them. targetCheck null: the thunk itself, no checks skipped.
    MethodThunk knownTargetThunk = nullptr;
    bool (*targetCheck)(const Object* target) = nullptr;
    bool isGeneric = false;  // an open generic method: never invoked
    bool isInflated = false; // an instantiated generic method
    std::vector<Ref<Object>> attributes;

    bool IsStatic() const { return (flags & kMethodStatic) != 0; }
    int32_t ParameterCount() const { return static_cast<int32_t>(parameters.size()); }
    bool HasAttribute(const ClassInfo* attributeClass) const;
};

struct Image;

struct EnumMember
{
    const char* name;
    uint64_t value; // the underlying value, widened (signed types sign-extended)
    // Attribute objects declared on the member itself (the member's public static field).
    std::vector<Ref<Object>> attributes = {};
};

struct ClassInfo
{
    const char* name = nullptr;
    const char* namespaze = "";
    ClassInfo* parent = nullptr;
    ClassInfo* declaringClass = nullptr;
    Image* image = nullptr;
    uint32_t typeAttributes = kTypeAttrPublic;
    uint32_t flags = 0;
    TypeCode typeCode = kTypeClass; // the code of this class's own type
    int32_t instanceSize = 0;       // boxed or object size, header included
    int32_t instanceAlign = 8;
    int32_t valueSize = 0;          // value types: size of the value
    ClassInfo* enumBaseType = nullptr;
    ClassInfo* elementClass = nullptr; // arrays
    int32_t rank = 0;                  // arrays
    int32_t elementSize = 0;           // arrays: size of one element

    std::vector<Ref<Object>> attributes;
    std::vector<FieldDef*> fields;   // declared by this class, in declaration order
    std::vector<MethodDef*> methods; // declared by this class, in declaration order
    std::vector<ClassInfo*> interfaces;
    std::vector<EnumMember> enumMembers; // in declaration order

    // Places the C++ object in zeroed memory (no managed constructor runs). Null for abstract
    // classes and interfaces.
    Object* (*construct)(void* memory) = nullptr;
    // Value types: destroy and copy a value in place (null when plain bytes).
    void (*valueDestroy)(void* value) = nullptr;
    void (*valueCopy)(void* dst, const void* src) = nullptr;

    // Places the C++ object of an array of this class (rank 1 and 2), so that typed views of
    // arrays made from class records alone are the objects' real types.
    Object* (*arrayConstruct[2])(void* memory) = {nullptr, nullptr};
    // Interfaces: the interface pointer of an object that implements it (null otherwise).
    void* (*fromObject)(Object* o) = nullptr;

    std::atomic<Type*> typeObject{nullptr};
    std::atomic<ClassInfo*> arrayClasses[2] = {nullptr, nullptr};

    bool IsValueType() const { return (flags & kClassValueType) != 0; }
    bool IsEnum() const { return (flags & kClassEnum) != 0; }
    bool IsInterface() const { return (flags & kClassInterface) != 0; }
    bool IsAbstract() const { return (flags & kClassAbstract) != 0; }
    bool IsGeneric() const { return (flags & kClassGeneric) != 0; }
    bool IsArray() const { return (flags & kClassArray) != 0; }

    // True when this class is base, derives from it, or (includeInterfaces) implements it.
    bool IsSubclassOf(const ClassInfo* base, bool includeInterfaces = true) const;
    bool HasAttribute(const ClassInfo* attributeClass) const;
    // A field by name, this class first, then its bases.
    const FieldDef* FindField(const char* fieldName) const;
    // The first method of that name declared here or in a base; paramCount -1 matches any.
    const MethodDef* FindMethod(const char* methodName, int32_t paramCount = -1) const;
    // "Namespace.Name" (or "Name" without a namespace), nested classes with "/".
    std::string FullName() const;
};

// Images: "mscorlib.dll" holds the class library; every assembly of script code has its own.
struct Image
{
    std::string name;     // file name, e.g. "mscorlib.dll"
    std::string assembly; // assembly name, e.g. "mscorlib"
    std::vector<ClassInfo*> classes;
};

// ---- Mapping of C++ types to managed types -----------------------------------------------------

ClassInfo* PrimitiveClass(TypeCode code);

template<class T, class Enable = void>
struct TypeTraits; // left undefined: a C++ type without a managed meaning cannot be a field

template<class T>
struct PrimitiveTraits
{
    static ClassInfo* Class();
};

#define ZORVO_PRIMITIVE_TRAITS(CppType, Code)                                                    \
    template<>                                                                                   \
    struct TypeTraits<CppType>                                                                   \
    {                                                                                            \
        static constexpr TypeCode code = Code;                                                   \
        static ClassInfo* Class() { return PrimitiveClass(Code); }                               \
    };
ZORVO_PRIMITIVE_TRAITS(void, kTypeVoid)
ZORVO_PRIMITIVE_TRAITS(bool, kTypeBoolean)
ZORVO_PRIMITIVE_TRAITS(Boolean, kTypeBoolean)
ZORVO_PRIMITIVE_TRAITS(char16_t, kTypeChar)
ZORVO_PRIMITIVE_TRAITS(int8_t, kTypeI1)
ZORVO_PRIMITIVE_TRAITS(uint8_t, kTypeU1)
ZORVO_PRIMITIVE_TRAITS(int16_t, kTypeI2)
ZORVO_PRIMITIVE_TRAITS(uint16_t, kTypeU2)
ZORVO_PRIMITIVE_TRAITS(int32_t, kTypeI4)
ZORVO_PRIMITIVE_TRAITS(uint32_t, kTypeU4)
ZORVO_PRIMITIVE_TRAITS(int64_t, kTypeI8)
ZORVO_PRIMITIVE_TRAITS(uint64_t, kTypeU8)
ZORVO_PRIMITIVE_TRAITS(float, kTypeR4)
ZORVO_PRIMITIVE_TRAITS(double, kTypeR8)
ZORVO_PRIMITIVE_TRAITS(intptr_t*, kTypeI) // native pointers travel as IntPtr
ZORVO_PRIMITIVE_TRAITS(void*, kTypeI)
#undef ZORVO_PRIMITIVE_TRAITS

// Enumerations: each C++ enum used by managed code is described with ZORVO_DEFINE_ENUM, which
// specialises EnumClassOf.
template<class E>
ClassInfo* EnumClassOf();

template<class E>
struct TypeTraits<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static constexpr TypeCode code = kTypeValueType;
    static ClassInfo* Class() { return EnumClassOf<E>(); }
};

// Structs described as managed value types (ZORVO_VALUE_TYPE / ZORVO_DEFINE_CLASS).
template<class T>
struct TypeTraits<T, std::enable_if_t<std::is_class_v<T> && requires { T::StaticClass(); } &&
                                      !std::is_base_of_v<Object, T> && !std::is_base_of_v<Interface, T>>>
{
    static constexpr TypeCode code = kTypeValueType;
    static ClassInfo* Class() { return T::StaticClass(); }
};

template<class T>
constexpr TypeCode RefTypeCode()
{
    if constexpr (std::is_same_v<T, String>)
        return kTypeString;
    else if constexpr (std::is_same_v<T, Object>)
        return kTypeObject;
    else if constexpr (requires { T::kArrayRank; })
        return T::kArrayRank == 1 ? kTypeSZArray : kTypeArray;
    else
        return kTypeClass;
}

template<class T>
struct TypeTraits<Ref<T>, void>
{
    static constexpr TypeCode code = RefTypeCode<T>();
    static ClassInfo* Class() { return T::StaticClass(); }
};

template<class T>
constexpr TypeRef TypeRefOf()
{
    using D = std::remove_cv_t<std::remove_reference_t<T>>;
    TypeRef r;
    r.code = TypeTraits<D>::code;
    r.getClass = &TypeTraits<D>::Class;
    r.byRef = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;
    return r;
}

// The parameter types of a signature as one constant table (an unused last entry keeps it from
// being empty), so that describing a method passes a pointer instead of building a list in place.
template<class... A>
inline constexpr TypeRef kParameterTypes[sizeof...(A) + 1] = {TypeRefOf<A>()..., TypeRef{}};
template<class T>
inline constexpr TypeRef kTypeRefOf = TypeRefOf<T>();

// The object as its C++ interface T (not a managed class), or null: dynamic_cast's answer, with the
// answer for each dynamic type remembered. The interface's place inside an object depends only on
// the object's most derived type, which the object's virtual table names, so the hierarchy walk runs
// once per type and thread. No reference is taken.
template<class T>
T* InterfacePtr(Object* o)
{
    static_assert(!std::is_base_of_v<Object, T>, "managed classes are checked by their class records");
    if (o == nullptr)
        return nullptr;
    constexpr std::ptrdiff_t kNotAnInterface = PTRDIFF_MIN;
    struct Entry
    {
        const void* vtable = nullptr;
        std::ptrdiff_t offset = kNotAnInterface;
    };
    // Two ways a set: two classes whose tables fall in one set (it happens, depending on where the
    // linker put them) are both kept instead of evicting each other on every call.
    thread_local Entry cache[32][2];
    const void* vtable = *reinterpret_cast<const void* const*>(o);
    const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(vtable) >> 3;
    Entry* set = cache[(bits ^ (bits >> 5)) & 31];
    if (set[0].vtable != vtable)
    {
        if (set[1].vtable == vtable)
            std::swap(set[0], set[1]);
        else
        {
            set[1] = set[0];
            T* found = dynamic_cast<T*>(o);
            set[0].offset =
                found != nullptr ? reinterpret_cast<char*>(found) - reinterpret_cast<char*>(o) : kNotAnInterface;
            set[0].vtable = vtable;
        }
    }
    const Entry& entry = set[0];
    if (entry.offset == kNotAnInterface)
        return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(o) + entry.offset);
}

// ---- Method thunks ------------------------------------------------------------------------------

namespace detail
{
[[noreturn]] void ThrowTargetMismatch(const MethodDef* method);
bool ObjectIsInstanceOf(const Object* o, const ClassInfo* k) noexcept;

// The class record of C once it is built, so that a call reaches it with one load.
template<class C>
inline std::atomic<const ClassInfo*> gBuiltClass{nullptr};

template<class C>
__attribute__((noinline)) C* SelfAsChecked(const MethodDef* method, Object* self)
{
    if (!self)
        ThrowNullReferenceException();
    const ClassInfo* klass = gBuiltClass<C>.load(std::memory_order_acquire);
    if (klass == nullptr)
        klass = C::StaticClass();
    if (self->GetClass() != klass && !ObjectIsInstanceOf(self, klass))
        ThrowTargetMismatch(method);
    return static_cast<C*>(self);
}

// What SelfAs accepts without raising, for objects of managed classes.
template<class C>
bool TargetIsA(const Object* target)
{
    return target != nullptr && ObjectIsInstanceOf(target, C::StaticClass());
}

template<class C>
inline C* SelfAs(const MethodDef* method, Object* self)
{
    if constexpr (std::is_base_of_v<Object, C>)
    {
        // An object of the method's own class, the common case, needs no walk up the bases; the
        // rest is out of line, so that the common case makes no frame of its own.
        const ClassInfo* klass = gBuiltClass<C>.load(std::memory_order_acquire);
        if (__builtin_expect(self != nullptr && klass != nullptr && self->GetClass() == klass, 1))
            return static_cast<C*>(self);
        return SelfAsChecked<C>(method, self);
    }
    else
    {
        if (!self)
            ThrowNullReferenceException();
        C* c = InterfacePtr<C>(self);
        if (!c)
            ThrowTargetMismatch(method);
        return c;
    }
}

template<class P>
struct ArgFrom
{
    using D = std::remove_cv_t<std::remove_reference_t<P>>;
    static decltype(auto) Get(void* arg)
    {
        if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)
            return *static_cast<D*>(arg); // by-reference: the address of the caller's slot
        else if constexpr (std::is_same_v<D, bool>)
            return *static_cast<const uint8_t*>(arg) != 0;
        else
            return *static_cast<const D*>(arg);
    }
};

template<class T>
struct ArgFrom<Ref<T>>
{
    static Ref<T> Get(void* arg)
    {
        Object* o = static_cast<Object*>(arg);
        if (!o)
            return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
        {
            if (!ObjectIsInstanceOf(o, T::StaticClass()))
                ThrowInvalidCastException();
            return Ref<T>(static_cast<T*>(o));
        }
        else
        {
            T* t = dynamic_cast<T*>(o);
            if (!t)
                ThrowInvalidCastException();
            return Ref<T>(t);
        }
    }
};
template<class T>
struct ArgFrom<const Ref<T>&> : ArgFrom<Ref<T>>
{
};
template<class T>
struct ArgFrom<const Ref<T>> : ArgFrom<Ref<T>>
{
};

template<class T>
struct IsRef : std::false_type
{
};
template<class T>
struct IsRef<Ref<T>> : std::true_type
{
};

template<class R>
inline void StoreResult(void* ret, R&& value)
{
    using D = std::remove_cv_t<std::remove_reference_t<R>>;
    if constexpr (IsRef<D>::value)
    {
        D owned(std::forward<R>(value));
        Object* o = owned.GetObject();
        owned.Detach();
        *static_cast<Object**>(ret) = o;
    }
    else if constexpr (std::is_same_v<D, bool>)
        *static_cast<uint8_t*>(ret) = value ? 1 : 0;
    else
        new (ret) D(std::forward<R>(value));
}

template<class Sig>
struct FnTraits;
template<class R, class... A>
struct FnTraits<R (*)(A...)>
{
    using Class = void;
    using Return = R;
    static constexpr bool kStatic = true;
    static constexpr const TypeRef* kParams = kParameterTypes<A...>;
    static constexpr int32_t kParamCount = static_cast<int32_t>(sizeof...(A));
};
template<class R, class C, class... A>
struct FnTraits<R (C::*)(A...)>
{
    using Class = C;
    using Return = R;
    static constexpr bool kStatic = false;
    static constexpr const TypeRef* kParams = kParameterTypes<A...>;
    static constexpr int32_t kParamCount = static_cast<int32_t>(sizeof...(A));
};
template<class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)>
{
};
template<class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)>
{
};
template<class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)>
{
};
template<class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)>
{
};

template<class Sig>
struct StripNoexcept
{
    using type = Sig;
};
template<class R, class... A>
struct StripNoexcept<R (*)(A...) noexcept>
{
    using type = R (*)(A...);
};
template<class R, class C, class... A>
struct StripNoexcept<R (C::*)(A...) noexcept>
{
    using type = R (C::*)(A...);
};
template<class R, class C, class... A>
struct StripNoexcept<R (C::*)(A...) const noexcept>
{
    using type = R (C::*)(A...) const;
};

template<auto F, class Sig = typename StripNoexcept<decltype(F)>::type>
struct Thunk;

template<auto F, class R, class... A>
struct Thunk<F, R (*)(A...)>
{
    template<size_t... I>
    static void Call(void** args, void* ret, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
            F(ArgFrom<A>::Get(args[I])...);
        else
            StoreResult(ret, F(ArgFrom<A>::Get(args[I])...));
    }
    static void Invoke(const MethodDef*, Object*, void** args, void* ret)
    {
        Call(args, ret, std::index_sequence_for<A...>{});
    }
};

template<auto F, class R, class C, class... A>
struct Thunk<F, R (C::*)(A...)>
{
    template<size_t... I>
    static void Call(C* self, void** args, void* ret, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
            (self->*F)(ArgFrom<A>::Get(args[I])...);
        else
            StoreResult(ret, (self->*F)(ArgFrom<A>::Get(args[I])...));
    }
    static void Invoke(const MethodDef* m, Object* self, void** args, void* ret)
    {
        // A managed class's method checks its target, then makes the unchecked call: one body of
        // the call per method instead of two.
        if constexpr (std::is_base_of_v<Object, C>)
        {
            SelfAs<C>(m, self);
            InvokeKnownTarget(m, self, args, ret);
        }
        else
            Call(SelfAs<C>(m, self), args, ret, std::index_sequence_for<A...>{});
    }
    static void InvokeKnownTarget(const MethodDef*, Object* self, void** args, void* ret)
    {
        Call(static_cast<C*>(self), args, ret, std::index_sequence_for<A...>{});
    }
};
template<auto F, class R, class C, class... A>
struct Thunk<F, R (C::*)(A...) const>
{
    template<size_t... I>
    static void Call(const C* self, void** args, void* ret, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
            (self->*F)(ArgFrom<A>::Get(args[I])...);
        else
            StoreResult(ret, (self->*F)(ArgFrom<A>::Get(args[I])...));
    }
    static void Invoke(const MethodDef* m, Object* self, void** args, void* ret)
    {
        // A managed class's method checks its target, then makes the unchecked call: one body of
        // the call per method instead of two.
        if constexpr (std::is_base_of_v<Object, C>)
        {
            SelfAs<C>(m, self);
            InvokeKnownTarget(m, self, args, ret);
        }
        else
            Call(SelfAs<C>(m, self), args, ret, std::index_sequence_for<A...>{});
    }
    static void InvokeKnownTarget(const MethodDef*, Object* self, void** args, void* ret)
    {
        Call(static_cast<C*>(self), args, ret, std::index_sequence_for<A...>{});
    }
};

template<class T>
Object* ConstructObject(void* memory)
{
    return new (memory) T();
}
// Defined in Array.h (included at the end of this header).
template<class E>
Object* ConstructArrayOf(void* memory);
template<class E>
Object* ConstructArray2DOf(void* memory);
template<class T>
void DestroyValue(void* v)
{
    static_cast<T*>(v)->~T();
}
template<class T>
void CopyValue(void* dst, const void* src)
{
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
}
} // namespace detail

// ---- Describing a class -------------------------------------------------------------------------

// What the third entry of an X-macro field list gives: attribute flags and attribute objects.
struct FieldSpec
{
    uint32_t flags = 0;
    std::vector<Ref<Object>> attributes;

    FieldSpec() = default;
    FieldSpec(uint32_t f) : flags(f) {}
};
inline FieldSpec operator|(FieldSpec a, const FieldSpec& b)
{
    a.flags |= b.flags;
    a.attributes.insert(a.attributes.end(), b.attributes.begin(), b.attributes.end());
    return a;
}

// Names usable in the third entry of a field list.
namespace Fields
{
inline constexpr uint32_t Public = kFieldPublic;
inline constexpr uint32_t Private = kFieldPrivate;
inline constexpr uint32_t Protected = kFieldFamily;
inline constexpr uint32_t Internal = kFieldAssembly;
inline constexpr uint32_t InitOnly = kFieldInitOnly;
inline constexpr uint32_t NotSerialized = kFieldNotSerialized;
// An attribute object on a field.
inline FieldSpec WithAttribute(Ref<Object> attribute)
{
    FieldSpec s;
    s.attributes.push_back(std::move(attribute));
    return s;
}
} // namespace Fields

class ClassBuilder
{
public:
    explicit ClassBuilder(ClassInfo* k) : m_Class(k) {}
    ClassInfo* Class() const { return m_Class; }

    FieldDef* AddField(const char* name, size_t offset, TypeRef type, const FieldSpec& fieldSpec);
    FieldDef* AddStaticField(const char* name, void* address, TypeRef type, const FieldSpec& fieldSpec);
    // The same for a field with flags only (no attribute objects).
    FieldDef* AddField(const char* name, size_t offset, TypeRef type, uint32_t flags);
    FieldDef* AddStaticField(const char* name, void* address, TypeRef type, uint32_t flags);
    MethodDef* AddMethodRecord(const char* name, MethodThunk thunk, TypeRef ret, std::vector<TypeRef> params,
                               uint32_t flags);
    // A method record over a constant table of its parameter types. knownTargetThunk and
    // targetCheck as in MethodDef (null: the thunk itself, no checks skipped).
    MethodDef* AddMethodRecord(const char* name, MethodThunk thunk, MethodThunk knownTargetThunk,
                               bool (*targetCheck)(const Object* target), const TypeRef& ret, const TypeRef* params,
                               int32_t paramCount, uint32_t flags);

    template<auto F>
    MethodDef* Method(const char* name, uint32_t extraFlags = 0)
    {
        using Tr = detail::FnTraits<decltype(F)>;
        constexpr uint32_t flags = kMethodPublic | (Tr::kStatic ? uint32_t(kMethodStatic) : 0u);
        if constexpr (!Tr::kStatic && std::is_base_of_v<Object, typename Tr::Class>)
            return AddMethodRecord(name, &detail::Thunk<F>::Invoke, &detail::Thunk<F>::InvokeKnownTarget,
                                   &detail::TargetIsA<typename Tr::Class>, kTypeRefOf<typename Tr::Return>, Tr::kParams,
                                   Tr::kParamCount, flags | extraFlags);
        else
            return AddMethodRecord(name, &detail::Thunk<F>::Invoke, nullptr, nullptr, kTypeRefOf<typename Tr::Return>,
                                   Tr::kParams, Tr::kParamCount, flags | extraFlags);
    }

    void Interface(ClassInfo* iface) { m_Class->interfaces.push_back(iface); }
    void Attribute(Ref<Object> attribute) { m_Class->attributes.push_back(std::move(attribute)); }
    void Flags(uint32_t f) { m_Class->flags |= f; }
    void TypeAttributes(uint32_t a) { m_Class->typeAttributes = a; }
    void DeclaringClass(ClassInfo* k) { m_Class->declaringClass = k; }
    void EnumValue(const char* name, uint64_t value) { m_Class->enumMembers.push_back({name, value}); }
    // An attribute object on the member described last.
    void EnumMemberAttribute(Ref<Object> attribute);

private:
    ClassInfo* m_Class;
};

struct ClassSetup
{
    const char* image;
    const char* namespaze;
    const char* name;
    ClassInfo* parent;
    size_t size;
    size_t align;
    uint32_t flags;
    TypeCode typeCode;
    int32_t valueSize;
    Object* (*construct)(void*);
    void (*valueDestroy)(void*);
    void (*valueCopy)(void*, const void*);
    void (*describe)(ClassBuilder&);
    Object* (*arrayConstruct[2])(void*);
};
// Makes the record, runs the description and adds the class to its image.
ClassInfo* BuildClass(const ClassSetup& setup);

template<class T>
ClassInfo* BuildObjectClass(const char* image, const char* ns, const char* name, uint32_t flags = 0)
{
    ClassSetup s{};
    s.image = image;
    s.namespaze = ns;
    s.name = name;
    if constexpr (requires { typename T::Super; })
        s.parent = T::Super::StaticClass();
    s.size = sizeof(T);
    s.align = alignof(T);
    s.flags = flags | (std::is_abstract_v<T> ? uint32_t(kClassAbstract) : 0u) |
              (detail::UsesEngineEquality<T>() ? uint32_t(kClassEngineObject) : 0u);
    s.typeCode = kTypeClass;
    if constexpr (!std::is_abstract_v<T>)
        s.construct = &detail::ConstructObject<T>;
    s.arrayConstruct[0] = &detail::ConstructArrayOf<Ref<T>>;
    s.arrayConstruct[1] = &detail::ConstructArray2DOf<Ref<T>>;
    s.describe = &T::DescribeClass;
    ClassInfo* k = BuildClass(s);
    detail::gBuiltClass<T>.store(k, std::memory_order_release);
    return k;
}

template<class T>
ClassInfo* BuildInterfaceClass(const char* image, const char* ns, const char* name)
{
    ClassSetup s{};
    s.image = image;
    s.namespaze = ns;
    s.name = name;
    s.flags = kClassInterface | kClassAbstract;
    s.typeCode = kTypeClass;
    s.arrayConstruct[0] = &detail::ConstructArrayOf<Ref<T>>;
    s.arrayConstruct[1] = &detail::ConstructArray2DOf<Ref<T>>;
    s.describe = &T::DescribeClass;
    ClassInfo* k = BuildClass(s);
    k->fromObject = [](Object* o) -> void* { return static_cast<Interface*>(dynamic_cast<T*>(o)); };
    return k;
}

template<class T>
ClassInfo* BuildValueClass(const char* image, const char* ns, const char* name, void (*describe)(ClassBuilder&),
                           uint32_t flags = 0, TypeCode code = kTypeValueType)
{
    static_assert(!std::is_same_v<T, bool>, "managed bool values are System::Boolean");
    ClassSetup s{};
    s.image = image;
    s.namespaze = ns;
    s.name = name;
    s.arrayConstruct[0] = &detail::ConstructArrayOf<T>;
    s.arrayConstruct[1] = &detail::ConstructArray2DOf<T>;
    s.size = 0; // boxed size computed by BuildClass from the value size
    s.align = alignof(T);
    s.flags = flags | kClassValueType;
    s.typeCode = code;
    s.valueSize = static_cast<int32_t>(sizeof(T));
    if constexpr (!std::is_trivially_destructible_v<T>)
        s.valueDestroy = &detail::DestroyValue<T>;
    if constexpr (!std::is_trivially_copyable_v<T>)
        s.valueCopy = &detail::CopyValue<T>;
    s.describe = describe;
    return BuildClass(s);
}

// Keeps a class described at start-up when its object file is linked.
struct ClassRegistrar
{
    explicit ClassRegistrar(ClassInfo* (*get)());
};

} // namespace System

#define ZORVO_CONCAT_INNER(a, b) a##b
#define ZORVO_CONCAT(a, b) ZORVO_CONCAT_INNER(a, b)

// In the class's source file: defines StaticClass and opens the description body, in which the
// class lists its fields (ZORVO_FIELDS), methods (ZORVO_METHOD), constructor (ZORVO_CTOR),
// statics (ZORVO_STATIC_FIELD), interfaces and attributes.
#define ZORVO_DEFINE_CLASS_IN(ClassName, ImageName, Namespace, Name)                             \
    ::System::ClassInfo* ClassName::StaticClass()                                                \
    {                                                                                            \
        static ::System::ClassInfo* info = ::System::BuildObjectClass<ClassName>(ImageName, Namespace, Name); \
        return info;                                                                             \
    }                                                                                            \
    static ::System::ClassRegistrar ZORVO_CONCAT(zorvoClassRegistrar, __COUNTER__)(&ClassName::StaticClass); \
    void ClassName::DescribeClass([[maybe_unused]] ::System::ClassBuilder& b)

#define ZORVO_DEFINE_INTERFACE_IN(ClassName, ImageName, Namespace, Name)                         \
    ::System::ClassInfo* ClassName::StaticClass()                                                \
    {                                                                                            \
        static ::System::ClassInfo* info = ::System::BuildInterfaceClass<ClassName>(ImageName, Namespace, Name); \
        return info;                                                                             \
    }                                                                                            \
    static ::System::ClassRegistrar ZORVO_CONCAT(zorvoClassRegistrar, __COUNTER__)(&ClassName::StaticClass); \
    void ClassName::DescribeClass([[maybe_unused]] ::System::ClassBuilder& b)

#define ZORVO_CORLIB "mscorlib.dll"

// A field list entry whose attributes are flags alone is passed as flags, without an attribute list.
#define ZORVO_REGISTER_FIELD(type, name, fieldSpec)                                                   \
    b.AddField(#name, offsetof(ThisClass, name), ::System::TypeRefOf<type>(), [&] {              \
        using namespace ::System::Fields;                                                        \
        return fieldSpec;                                                                        \
    }());
// The fields of a list in one block that sees the attribute names, with no function per field.
#define ZORVO_REGISTER_FIELD_IN_FIELDS_SCOPE(type, name, fieldSpec)                              \
    b.AddField(#name, offsetof(ThisClass, name), ::System::kTypeRefOf<type>, (fieldSpec));
#define ZORVO_FIELDS(LIST)                                                                       \
    {                                                                                            \
        using namespace ::System::Fields;                                                        \
        LIST(ZORVO_REGISTER_FIELD_IN_FIELDS_SCOPE)                                               \
    }
#define ZORVO_STATIC_FIELD(name, fieldSpec)                                                           \
    b.AddStaticField(#name, &ThisClass::name, ::System::TypeRefOf<decltype(ThisClass::name)>(), [&] { \
        using namespace ::System::Fields;                                                        \
        return fieldSpec;                                                                        \
    }());
#define ZORVO_METHOD(name) b.Method<&ThisClass::name>(#name);
// An overloaded method: give its C++ signature, e.g. ZORVO_METHOD_SIG(Add, void(int32_t)).
#define ZORVO_METHOD_SIG(name, ...)                                                              \
    b.Method<static_cast<::System::detail::MemberSig<ThisClass, __VA_ARGS__>::type>(&ThisClass::name)>(#name);
#define ZORVO_STATIC_METHOD_SIG(name, ...) b.Method<static_cast<std::add_pointer_t<__VA_ARGS__>>(&ThisClass::name)>(#name);
#define ZORVO_METHOD_NAMED(name, managedName) b.Method<&ThisClass::name>(managedName);
// The parameterless constructor: the class's Ctor() member.
#define ZORVO_CTOR()                                                                             \
    b.Method<static_cast<void (ThisClass::*)()>(&ThisClass::Ctor)>(".ctor", ::System::kMethodSpecialName);

namespace System::detail
{
template<class C, class Sig>
struct MemberSig;
template<class C, class R, class... A>
struct MemberSig<C, R(A...)>
{
    using type = R (C::*)(A...);
};
template<class C, class R, class... A>
struct MemberSig<C, R(A...) const>
{
    using type = R (C::*)(A...) const;
};
} // namespace System::detail

// Value types (structs): ZORVO_VALUE_TYPE in the struct, ZORVO_DEFINE_VALUE_TYPE_IN in its source
// file with the field list in the body. The struct's zero bytes are its default value.
#define ZORVO_VALUE_TYPE(StructName)                                                             \
public:                                                                                          \
    using ThisClass = StructName;                                                                \
    static ::System::ClassInfo* StaticClass();                                                   \
    static void DescribeClass(::System::ClassBuilder& b);

#define ZORVO_DEFINE_VALUE_TYPE_IN(StructName, ImageName, Namespace, Name)                       \
    ::System::ClassInfo* StructName::StaticClass()                                               \
    {                                                                                            \
        static ::System::ClassInfo* info =                                                       \
            ::System::BuildValueClass<StructName>(ImageName, Namespace, Name, &StructName::DescribeClass); \
        return info;                                                                             \
    }                                                                                            \
    static ::System::ClassRegistrar ZORVO_CONCAT(zorvoClassRegistrar, __COUNTER__)(&StructName::StaticClass); \
    void StructName::DescribeClass([[maybe_unused]] ::System::ClassBuilder& b)

#include "Platform/Managed/Array.h"
