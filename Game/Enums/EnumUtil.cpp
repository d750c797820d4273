#include "Game/Enums/EnumUtil.h"

#include "Game/Enums/EnumAttributes.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Generic/CollectionUtil.h"
#include "Game/Log/GameLog.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/MathLib.h"
#include "Platform/Managed/Number.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/Type.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(EnumValueAttribute)
{
    ZORVO_FIELDS(GAME_ENUM_VALUE_ATTRIBUTE_FIELDS)
    ZORVO_METHOD(get_Value)
    ZORVO_METHOD(set_Value)
}
Ref<Object> EnumValueAttribute::Make(int32_t value)
{
    Ref<EnumValueAttribute> a = New<EnumValueAttribute>();
    a->set_Value(value);
    return a;
}

GAME_DEFINE_CLASS(EnumTextAttribute)
{
    ZORVO_FIELDS(GAME_ENUM_TEXT_ATTRIBUTE_FIELDS)
    ZORVO_METHOD(get_Text)
    ZORVO_METHOD(set_Text)
}
Ref<Object> EnumTextAttribute::Make(const char* text)
{
    Ref<EnumTextAttribute> a = New<EnumTextAttribute>();
    a->set_Text(String::New(text));
    return a;
}

namespace EnumCore
{
namespace
{
const char* const kGuardText = " is not an enumeration type";
const char* const kNotValuePrefix = "No member of the enumeration has the value ";
const char* const kNotValueSuffix = ".";
const char* const kPositionText = "The position lies outside the enumeration's values.";

uint64_t Mask(const ClassInfo* k, uint64_t v)
{
    const int32_t size = k->valueSize;
    return size >= 8 ? v : (v & ((uint64_t(1) << (size * 8)) - 1));
}

uint64_t ElementRaw(ArrayBase* values, const ClassInfo* k, int32_t i)
{
    uint64_t raw = 0;
    std::memcpy(&raw, values->ElementAddress(i), static_cast<size_t>(k->valueSize));
    return raw;
}

Ref<ArrayBase> ValueList(ClassInfo* k) { return Enum::GetValues(Type::Of(k)); }

// A value of the list read as a signed 32-bit integer, as the conversions compare them.
int32_t ElementAsInt32(ArrayBase* values, const ClassInfo* k, int32_t i)
{
    if (!k->enumBaseType || k->enumBaseType->typeCode != kTypeI4)
        ThrowInvalidCastException();
    int32_t v;
    std::memcpy(&v, values->ElementAddress(i), sizeof v);
    return v;
}

void LogNotAValue(int32_t n)
{
    GAME_LOG2(String::Concat(String::New(kNotValuePrefix), String::New(std::to_string(n)), String::New(kNotValueSuffix)));
}

const char* ConvertTypeName(TypeCode target)
{
    switch (target)
    {
    case kTypeI4: return "an Int32";
    case kTypeU1: return "an unsigned byte";
    case kTypeU2: return "a UInt16";
    default: return "a UInt32";
    }
}
} // namespace

bool Guard(ClassInfo* k)
{
    if (k && k->IsEnum())
        return true;
    GAME_LOG2(String::Concat(String::New(k ? k->name : "?"), String::New(kGuardText)));
    return false;
}

int32_t IndexOfValue(ClassInfo* k, uint64_t raw)
{
    if (!Guard(k))
        return 0;
    Ref<ArrayBase> values = ValueList(k);
    const uint64_t wanted = Mask(k, raw);
    for (int32_t i = 0; i < values->GetLength(); ++i)
        if (ElementRaw(values.Get(), k, i) == wanted)
            return i;
    return 0;
}

Ref<ArrayBase> GetOrderedValues(ClassInfo* k)
{
    Ref<ArrayBase> values = ValueList(k);
    Ref<Array<Ref<String>>> names = Enum::GetNames(Type::Of(k));
    const int32_t count = values->GetLength();
    std::vector<int32_t> keys(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        keys[static_cast<size_t>(i)] = ValueAttributeOf(k, names->Data()[i]);
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Like the library's sort of a key array with its items: not stable.
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
    Ref<ArrayBase> sorted = NewArray(k, count);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(sorted->ElementAddress(i), values->ElementAddress(order[size_t(i)]), static_cast<size_t>(k->valueSize));
    return sorted;
}

int32_t IndexOfOrderedValue(ClassInfo* k, uint64_t raw)
{
    if (!Guard(k))
        return 0;
    Ref<ArrayBase> values = GetOrderedValues(k);
    const uint64_t wanted = Mask(k, raw);
    for (int32_t i = 0; i < values->GetLength(); ++i)
        if (ElementRaw(values.Get(), k, i) == wanted)
            return i;
    return 0;
}

bool HasValueAttribute(const EnumMember& member)
{
    return EnumMemberAttributes(member, EnumValueAttribute::StaticClass())->GetLength() > 0;
}

bool DeclaresOrder(ClassInfo* k)
{
    // Every member is examined; the test does not stop at the first hit.
    int32_t selected = 0;
    if (k)
        for (const EnumMember& m : k->enumMembers)
            if (HasValueAttribute(m))
                ++selected;
    return selected > 0;
}

int32_t GetIndex(ClassInfo* k, uint64_t raw)
{
    return DeclaresOrder(k) ? IndexOfOrderedValue(k, raw) : IndexOfValue(k, raw);
}

namespace
{
const EnumMember& MemberNamed(ClassInfo* k, const Ref<String>& name)
{
    if (!name.Get())
        ThrowNullReferenceException();
    const EnumMember* m = FindEnumMember(k, name->ToUtf8().c_str());
    if (!m)
        ThrowNullReferenceException();
    return *m;
}
// The first attribute of the class on the member; IndexOutOfRange when it has none.
Object* FirstAttribute(ClassInfo* k, const Ref<String>& name, ClassInfo* attributeClass)
{
    Ref<Array<Ref<Object>>> found = EnumMemberAttributes(MemberNamed(k, name), attributeClass);
    Object* first = (*found)[0].Get();
    if (!first || !first->GetClass()->IsSubclassOf(attributeClass, false))
        ThrowInvalidCastException();
    found = nullptr;
    return first; // still held by the member
}
} // namespace

int32_t ValueAttributeOf(ClassInfo* k, const Ref<String>& name)
{
    return static_cast<EnumValueAttribute*>(FirstAttribute(k, name, EnumValueAttribute::StaticClass()))->get_Value();
}

Ref<String> TextAttributeOf(ClassInfo* k, const Ref<String>& name)
{
    return static_cast<EnumTextAttribute*>(FirstAttribute(k, name, EnumTextAttribute::StaticClass()))->get_Text();
}

Ref<Array<Ref<String>>> ReadTexts(ClassInfo* k)
{
    Ref<Array<Ref<String>>> names = Enum::GetNames(Type::Of(k));
    Ref<Array<Ref<String>>> texts = Array<Ref<String>>::New(names->GetLength());
    for (int32_t i = 0; i < names->GetLength(); ++i)
        texts->Data()[i] = TextAttributeOf(k, names->Data()[i]);
    return texts;
}

Ref<Array<Ref<String>>> GetTexts(ClassInfo* k)
{
    if (!Guard(k))
        return nullptr;
    return ReadTexts(k);
}

Ref<String> GetText(ClassInfo* k, uint64_t raw)
{
    if (!Guard(k))
        return String::Empty();
    Ref<Array<Ref<String>>> texts = GetTexts(k);
    // Texts are in value-list order, so the value-list position keeps text and member together.
    const int32_t position = IndexOfValue(k, raw);
    if (ArrayUtil::IsValidIndex(texts, position))
        return texts->Data()[position];
    return String::Empty();
}

namespace
{
int32_t NumberAt(ClassInfo* k, ArrayBase* values, int32_t index)
{
    return Convert::ToInt32(RuntimeValueBox(k, values->ElementAddress(index)));
}
} // namespace

int32_t ValueAtIndex(ClassInfo* k, int32_t index)
{
    if (!Guard(k))
        return 0;
    Ref<ArrayBase> values = ValueList(k);
    if (!ArrayUtil::IsValidIndexAny(values, index))
    {
        GAME_LOG3(String::New(kPositionText));
        return 0;
    }
    return NumberAt(k, values.Get(), index);
}

int32_t OrderedValueAtIndex(ClassInfo* k, int32_t index)
{
    if (!Guard(k))
        return 0;
    Ref<ArrayBase> values = GetOrderedValues(k);
    if (index < 0 || index >= values->GetLength())
    {
        GAME_LOG3(String::New(kPositionText));
        return 0;
    }
    return NumberAt(k, values.Get(), index);
}

int32_t GetValueAt(ClassInfo* k, int32_t index)
{
    return DeclaresOrder(k) ? OrderedValueAtIndex(k, index) : ValueAtIndex(k, index);
}

int32_t ToEnum(ClassInfo* k, int32_t n)
{
    if (!Guard(k))
        return 0;
    Ref<ArrayBase> values = ValueList(k);
    for (int32_t i = 0; i < values->GetLength(); ++i)
        if (ElementAsInt32(values.Get(), k, i) == n)
            return n;
    LogNotAValue(n);
    return 0;
}

bool IsDefined(ClassInfo* k, int32_t n)
{
    if (!Guard(k))
        return false;
    Ref<ArrayBase> values = ValueList(k);
    for (int32_t i = 0; i < values->GetLength(); ++i)
        if (ElementAsInt32(values.Get(), k, i) == n)
            return true;
    LogNotAValue(n);
    return false;
}

Ref<String> GetName(ClassInfo* k, uint64_t raw)
{
    if (!Guard(k))
        return String::Empty();
    const uint64_t v = Mask(k, raw);
    return Enum::GetName(Type::Of(k), RuntimeValueBox(k, &v));
}

int64_t ConvertChecked(const Ref<Object>& value, TypeCode target)
{
    ClassInfo* targetClass = PrimitiveClass(target);
    if (value.Get())
    {
        // Floats must lie within the target's range before rounding (bounds included).
        const ClassInfo* vk = value->GetClass();
        if (!vk->IsEnum() && (vk->typeCode == kTypeR4 || vk->typeCode == kTypeR8))
        {
            const double d = vk->typeCode == kTypeR4 ? static_cast<double>(Unbox<float>(value)) : Unbox<double>(value);
            double lo = 0, hi = 0;
            switch (target)
            {
            case kTypeI4: lo = -2147483648.0; hi = 2147483647.0; break;
            case kTypeU1: hi = 255.0; break;
            case kTypeU2: hi = 65535.0; break;
            default: hi = 4294967295.0; break;
            }
            if (!(d >= lo && d <= hi))
            {
                const std::string text = std::string("Value was either too large or too small for ") + ConvertTypeName(target) + ".";
                ThrowOverflowException(text.c_str());
            }
        }
    }
    Ref<Object> result = Convert::ChangeType(value, targetClass);
    if (!result.Get() || result->GetClass() != targetClass)
    {
        const std::string text = std::string("Unable to cast object of type '") + (result.Get() ? result->GetClass()->name : "null") +
                                 "' to type '" + targetClass->name + "'.";
        ThrowWithMessage(InvalidCastException::StaticClass(), text.c_str());
    }
    const void* p = RuntimeObjectUnbox(result.Get());
    switch (target)
    {
    case kTypeI4: return *static_cast<const int32_t*>(p);
    case kTypeU1: return *static_cast<const uint8_t*>(p);
    case kTypeU2: return *static_cast<const uint16_t*>(p);
    default: return *static_cast<const uint32_t*>(p);
    }
}

int32_t NameToIndex8(const Ref<String>& name)
{
    // The names of the eight tab (or page) objects, in the order of their positions.
    static const std::unordered_map<std::string, int32_t> table = [] {
        std::unordered_map<std::string, int32_t> t;
        const char* const names[8] = {"Tab0", "Tab1", "Tab2", "Tab3", "Tab4", "Tab5", "Tab6", "Tab7"};
        for (int32_t i = 0; i < 8; ++i)
            t.emplace(names[i], i);
        return t;
    }();
    if (!name.Get())
        return 0;
    auto it = table.find(name->ToUtf8());
    return it == table.end() ? 0 : it->second;
}
} // namespace EnumCore
} // namespace Game
