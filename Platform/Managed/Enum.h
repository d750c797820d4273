#pragma once
// System.ValueType, System.Enum with the enumeration services, System.Attribute, and the macros
// that describe a C++ enumeration to the runtime.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"

#include <type_traits>

namespace System
{
class String;
class Type;
template<class T> class Array;

class ValueType : public Object
{
    ZORVO_CLASS(ValueType, Object)
};

class Enum : public ValueType
{
    ZORVO_CLASS(Enum, ValueType)

    // Values of an enumeration as an array of the enumeration, one per member, ascending by the
    // underlying value read as unsigned; a new array on every call. ArgumentException when the
    // type is not an enumeration.
    static Ref<ArrayBase> GetValues(const Ref<Type>& enumType);
    // Member names in the same order.
    static Ref<Array<Ref<String>>> GetNames(const Ref<Type>& enumType);
    // The member name of a value (boxed enumeration or integer); null when no member has it.
    static Ref<String> GetName(const Ref<Type>& enumType, const Ref<Object>& value);
    // A boxed enumeration value made from a number.
    static Ref<Object> ToObject(const Ref<Type>& enumType, int64_t value);
    // Names (comma separated for flags) or a number; ArgumentException when a name is unknown.
    static Ref<Object> Parse(const Ref<Type>& enumType, const Ref<String>& text, bool ignoreCase = false);
    static bool IsDefined(const Ref<Type>& enumType, const Ref<Object>& value);
    static Ref<Type> GetUnderlyingType(const Ref<Type>& enumType);
};

// The underlying value of a boxed enumeration or integer, widened; false when it is neither.
bool EnumRawValue(const Object* boxed, uint64_t& value);
// Name of a value, "A, B" for a combination of a flags enumeration, else the number.
Ref<String> EnumToString(ClassInfo* enumClass, uint64_t value);

// The member of an enumeration with exactly this name; null when there is none.
const EnumMember* FindEnumMember(const ClassInfo* enumClass, const char* name);
// The attribute objects of attributeClass (or a subclass) declared on the member itself, in the
// order they were attached; a new array on every call.
Ref<Array<Ref<Object>>> EnumMemberAttributes(const EnumMember& member, const ClassInfo* attributeClass);

template<class E>
Ref<String> EnumName(E value)
{
    return EnumToString(EnumClassOf<E>(), static_cast<uint64_t>(static_cast<std::underlying_type_t<E>>(value)));
}

class Attribute : public Object
{
    ZORVO_CLASS(Attribute, Object)
};
class FlagsAttribute final : public Attribute
{
    ZORVO_CLASS(FlagsAttribute, Attribute)
};

template<class E>
struct EnumDescriber;

ClassInfo* BuildEnumClassCore(const char* image, const char* ns, const char* name, int32_t size, TypeCode underlying,
                              void (*describe)(ClassBuilder&), Object* (*arrayConstruct)(void*),
                              Object* (*array2DConstruct)(void*));

template<class E>
ClassInfo* BuildEnumClass(const char* image, const char* ns, const char* name, void (*describe)(ClassBuilder&))
{
    using U = std::underlying_type_t<E>;
    return BuildEnumClassCore(image, ns, name, static_cast<int32_t>(sizeof(E)), TypeTraits<U>::code, describe,
                              &detail::ConstructArrayOf<E>, &detail::ConstructArray2DOf<E>);
}

} // namespace System

// In a header: makes the enumeration's class known to code that uses it.
#define ZORVO_DECLARE_ENUM(EnumType)                                                             \
    template<>                                                                                   \
    ::System::ClassInfo* System::EnumClassOf<EnumType>();

// In a source file, at global scope: describes an enumeration; the body lists its members with
// ZORVO_ENUM_VALUE (declaration order) and may add b.Attribute(New<System::FlagsAttribute>()).
#define ZORVO_DEFINE_ENUM(EnumType, ImageName, Namespace, Name)                                  \
    template<>                                                                                   \
    struct System::EnumDescriber<EnumType>                                                       \
    {                                                                                            \
        using ThisEnum = EnumType;                                                               \
        static void Describe(::System::ClassBuilder& b);                                         \
    };                                                                                           \
    template<>                                                                                   \
    ::System::ClassInfo* System::EnumClassOf<EnumType>()                                         \
    {                                                                                            \
        static ::System::ClassInfo* info = ::System::BuildEnumClass<EnumType>(                   \
            ImageName, Namespace, Name, &::System::EnumDescriber<EnumType>::Describe);           \
        return info;                                                                             \
    }                                                                                            \
    static ::System::ClassRegistrar ZORVO_CONCAT(zorvoEnumRegistrar, __COUNTER__)(&::System::EnumClassOf<EnumType>); \
    void System::EnumDescriber<EnumType>::Describe([[maybe_unused]] ::System::ClassBuilder& b)

#define ZORVO_ENUM_VALUE(Member)                                                                 \
    b.EnumValue(#Member, static_cast<uint64_t>(static_cast<std::underlying_type_t<ThisEnum>>(ThisEnum::Member)));

// A member with attribute objects declared on it (Ref<Object> expressions).
#define ZORVO_ENUM_VALUE_WITH(Member, ...)                                                       \
    ZORVO_ENUM_VALUE(Member)                                                                     \
    for (const ::System::Ref<::System::Object>& zorvoAttr : {__VA_ARGS__})                      \
        b.EnumMemberAttribute(zorvoAttr);
