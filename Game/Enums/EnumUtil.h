#pragma once
// EnumUtil: the game's generic enumeration operations. Each takes the enumeration as its type
// argument; type arguments that are not enumerations are refused by the guarded operations with a
// log message and a neutral result (0, the zero value, no, the empty string, null). Nothing is
// cached: every call starts again from the runtime's value and name lists and the members'
// attributes. The work is done on the enumeration's class record in EnumUtil.cpp.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/String.h"

#include <type_traits>

namespace Game
{
namespace EnumCore
{
// The enumeration guard: true for an enumeration; otherwise the guard message goes to the second
// log level and the answer is false.
bool Guard(System::ClassInfo* k);
// Value lists, positions and texts.
int32_t IndexOfValue(System::ClassInfo* k, uint64_t raw);
int32_t IndexOfOrderedValue(System::ClassInfo* k, uint64_t raw);
int32_t GetIndex(System::ClassInfo* k, uint64_t raw);
System::Ref<System::ArrayBase> GetOrderedValues(System::ClassInfo* k);
System::Ref<System::String> GetText(System::ClassInfo* k, uint64_t raw);
System::Ref<System::Array<System::Ref<System::String>>> GetTexts(System::ClassInfo* k);
System::Ref<System::Array<System::Ref<System::String>>> ReadTexts(System::ClassInfo* k);
// Member attributes and values by position.
bool HasValueAttribute(const System::EnumMember& member);
bool DeclaresOrder(System::ClassInfo* k);
int32_t ValueAttributeOf(System::ClassInfo* k, const System::Ref<System::String>& name);
System::Ref<System::String> TextAttributeOf(System::ClassInfo* k, const System::Ref<System::String>& name);
int32_t GetValueAt(System::ClassInfo* k, int32_t index);
int32_t ValueAtIndex(System::ClassInfo* k, int32_t index);
int32_t OrderedValueAtIndex(System::ClassInfo* k, int32_t index);
// Conversion to a member: the number itself when a member has it, else 0 after the not-a-value message.
int32_t ToEnum(System::ClassInfo* k, int32_t n);
bool IsDefined(System::ClassInfo* k, int32_t n);
System::Ref<System::String> GetName(System::ClassInfo* k, uint64_t raw);
// The checked conversion of a value to a number type (kTypeI4, kTypeU1, kTypeU2,
// kTypeU4); floats must lie within the range before they are rounded, halves to even.
int64_t ConvertChecked(const System::Ref<System::Object>& value, System::TypeCode target);
// GameUtil.NameToIndex8 (kept here so the enumeration helpers need nothing else).
int32_t NameToIndex8(const System::Ref<System::String>& name);
} // namespace EnumCore

class EnumUtil
{
    template<class N>
    static constexpr bool kWidenedToInt32 =
        std::is_integral_v<N> && !std::is_same_v<N, int32_t> && sizeof(N) <= sizeof(int32_t);

public:
    // ---- Value lists and positions --------------------------------------------------------
    template<class T>
    static int32_t IndexOfValue(T value)
    {
        return EnumCore::IndexOfValue(ClassOf<T>(), Raw(value));
    }
    template<class T>
    static int32_t IndexOfOrderedValue(T value)
    {
        return EnumCore::IndexOfOrderedValue(ClassOf<T>(), Raw(value));
    }
    template<class T>
    static int32_t GetIndex(T value)
    {
        return EnumCore::GetIndex(ClassOf<T>(), Raw(value));
    }
    // All values in declared order (a new array). Unguarded: ArgumentException for a type that is
    // not an enumeration.
    template<class T>
    static System::Ref<System::Array<T>> GetOrderedValues()
    {
        return Typed<T>(EnumCore::GetOrderedValues(ClassOf<T>()));
    }
    template<class T>
    static System::Ref<System::String> GetText(T value)
    {
        return EnumCore::GetText(ClassOf<T>(), Raw(value));
    }
    template<class T>
    static System::Ref<System::Array<System::Ref<System::String>>> GetTexts()
    {
        return EnumCore::GetTexts(ClassOf<T>());
    }
    template<class T>
    static System::Ref<System::Array<System::Ref<System::String>>> ReadTexts()
    {
        return EnumCore::ReadTexts(ClassOf<T>());
    }

    // ---- Member attributes ----------------------------------------------------------------
    static bool HasValueAttribute(const System::EnumMember& member) { return EnumCore::HasValueAttribute(member); }
    template<class T>
    static int32_t ValueAttributeOf(const System::Ref<System::String>& name)
    {
        return EnumCore::ValueAttributeOf(ClassOf<T>(), name);
    }
    template<class T>
    static System::Ref<System::String> TextAttributeOf(const System::Ref<System::String>& name)
    {
        return EnumCore::TextAttributeOf(ClassOf<T>(), name);
    }
    template<class T>
    static int32_t GetValueAt(int32_t index)
    {
        return EnumCore::GetValueAt(ClassOf<T>(), index);
    }
    template<class T>
    static int32_t ValueAtIndex(int32_t index)
    {
        return EnumCore::ValueAtIndex(ClassOf<T>(), index);
    }
    template<class T>
    static int32_t OrderedValueAtIndex(int32_t index)
    {
        return EnumCore::OrderedValueAtIndex(ClassOf<T>(), index);
    }

    // ---- Number to enumeration ------------------------------------------------------------
    template<class T>
    static T ToEnum(int32_t n)
    {
        System::ClassInfo* k = ClassOf<T>();
        const int32_t v = EnumCore::ToEnum(k, n);
        if constexpr (std::is_enum_v<T>)
            return (k && k->IsEnum()) ? static_cast<T>(v) : T{};
        else
            return T{};
    }
    template<class T>
    static bool IsDefined(int32_t n)
    {
        return EnumCore::IsDefined(ClassOf<T>(), n);
    }
    // The other integer types up to 32 bits (the unsigned ones too) only widen their argument.
    template<class T, class N>
        requires kWidenedToInt32<N>
    static T ToEnum(N n)
    {
        return ToEnum<T>(static_cast<int32_t>(n));
    }
    template<class T, class N>
        requires kWidenedToInt32<N>
    static bool IsDefined(N n)
    {
        return IsDefined<T>(static_cast<int32_t>(n));
    }
    // The member's name; null when no member has the value; the empty string for a type that is
    // not an enumeration.
    template<class T>
    static System::Ref<System::String> GetName(T value)
    {
        return EnumCore::GetName(ClassOf<T>(), Raw(value));
    }

    // ---- Enumeration to number (checked: OverflowException instead of a cut value) --------
    template<class T>
    static int32_t ToInt32(const T& value)
    {
        return static_cast<int32_t>(EnumCore::ConvertChecked(ToObject(value), System::kTypeI4));
    }
    template<class T>
    static uint8_t ToByte(const T& value)
    {
        return static_cast<uint8_t>(EnumCore::ConvertChecked(ToObject(value), System::kTypeU1));
    }
    template<class T>
    static uint16_t ToUInt16(const T& value)
    {
        return static_cast<uint16_t>(EnumCore::ConvertChecked(ToObject(value), System::kTypeU2));
    }
    template<class T>
    static uint32_t ToUInt32(const T& value)
    {
        return static_cast<uint32_t>(EnumCore::ConvertChecked(ToObject(value), System::kTypeU4));
    }
    // True when every bit of flags is set in value (flags converted first).
    template<class T>
    static bool HasFlags(const T& value, const T& flags)
    {
        const uint32_t f = ToUInt32(flags);
        const uint32_t v = ToUInt32(value);
        return (v & f) == f;
    }
    // The value at a position (declared order when the enumeration declares one).
    template<class T>
    static T FromIndex(int32_t index)
    {
        return ToEnum<T>(GetValueAt<T>(index));
    }
    // The value at the position that the tab name stands for.
    template<class T>
    static T FromIndexName(const System::Ref<System::String>& name)
    {
        return FromIndex<T>(EnumCore::NameToIndex8(name));
    }

private:
    template<class T>
    static System::ClassInfo* ClassOf()
    {
        return System::TypeTraits<T>::Class();
    }
    template<class T>
    static uint64_t Raw(const T& value)
    {
        if constexpr (std::is_enum_v<T>)
            return static_cast<uint64_t>(static_cast<std::underlying_type_t<T>>(value));
        else if constexpr (std::is_integral_v<T>)
            return static_cast<uint64_t>(value);
        else
            return 0;
    }
    template<class T>
    static System::Ref<System::Object> ToObject(const T& value)
    {
        if constexpr (requires { value.Get(); })
            return System::Ref<System::Object>(value);
        else
            return System::Box(value);
    }
    template<class T>
    static System::Ref<System::Array<T>> Typed(System::Ref<System::ArrayBase> a)
    {
        return System::Ref<System::Array<T>>::Adopt(static_cast<System::Array<T>*>(a.Detach()));
    }
};
} // namespace Game
