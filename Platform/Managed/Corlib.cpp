// The core classes of the class library image: Object, ValueType, Enum, the primitive value types,
// Type and FieldInfo, boxed values, and the enumeration services.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Number.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"
#include "Platform/Managed/Type.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace System
{
void RegisterCollectionClasses();
void RegisterLibraryClasses();

ClassInfo* Object::StaticClass()
{
    static ClassInfo* info = BuildObjectClass<Object>(ZORVO_CORLIB, "System", "Object");
    return info;
}
void Object::DescribeClass(ClassBuilder& b)
{
    using ThisClass = Object;
    ZORVO_METHOD(ToString)
    ZORVO_METHOD(Equals)
    ZORVO_METHOD(GetHashCode)
}

ZORVO_DEFINE_CLASS_IN(ValueType, ZORVO_CORLIB, "System", "ValueType")
{
    b.Flags(kClassAbstract);
}
ZORVO_DEFINE_CLASS_IN(Enum, ZORVO_CORLIB, "System", "Enum")
{
    b.Flags(kClassAbstract);
}
ZORVO_DEFINE_CLASS_IN(Attribute, ZORVO_CORLIB, "System", "Attribute")
{
    b.Flags(kClassAbstract);
}
ZORVO_DEFINE_CLASS_IN(FlagsAttribute, ZORVO_CORLIB, "System", "FlagsAttribute")
{
}

ClassInfo* ValueTypeClass()
{
    return ValueType::StaticClass();
}
ClassInfo* EnumBaseClass()
{
    return Enum::StaticClass();
}

// ---- Primitive value types ------------------------------------------------------------------------

namespace
{
struct PrimitiveTable
{
    ClassInfo* byCode[0x20] = {};
};

template<class T>
ClassInfo* MakePrimitive(const char* name, TypeCode code)
{
    return BuildValueClass<T>(ZORVO_CORLIB, "System", name, nullptr, 0, code);
}

PrimitiveTable& Primitives()
{
    static PrimitiveTable* table = [] {
        PrimitiveTable* t = new PrimitiveTable();
        ClassSetup voidSetup{};
        voidSetup.image = ZORVO_CORLIB;
        voidSetup.namespaze = "System";
        voidSetup.name = "Void";
        voidSetup.flags = kClassValueType;
        voidSetup.typeCode = kTypeVoid;
        voidSetup.align = 1;
        t->byCode[kTypeVoid] = BuildClass(voidSetup);
        t->byCode[kTypeBoolean] = MakePrimitive<Boolean>("Boolean", kTypeBoolean);
        t->byCode[kTypeChar] = MakePrimitive<char16_t>("Char", kTypeChar);
        t->byCode[kTypeI1] = MakePrimitive<int8_t>("SByte", kTypeI1);
        t->byCode[kTypeU1] = MakePrimitive<uint8_t>("Byte", kTypeU1);
        t->byCode[kTypeI2] = MakePrimitive<int16_t>("Int16", kTypeI2);
        t->byCode[kTypeU2] = MakePrimitive<uint16_t>("UInt16", kTypeU2);
        t->byCode[kTypeI4] = MakePrimitive<int32_t>("Int32", kTypeI4);
        t->byCode[kTypeU4] = MakePrimitive<uint32_t>("UInt32", kTypeU4);
        t->byCode[kTypeI8] = MakePrimitive<int64_t>("Int64", kTypeI8);
        t->byCode[kTypeU8] = MakePrimitive<uint64_t>("UInt64", kTypeU8);
        t->byCode[kTypeR4] = MakePrimitive<float>("Single", kTypeR4);
        t->byCode[kTypeR8] = MakePrimitive<double>("Double", kTypeR8);
        t->byCode[kTypeI] = MakePrimitive<intptr_t>("IntPtr", kTypeI);
        t->byCode[kTypeU] = MakePrimitive<uintptr_t>("UIntPtr", kTypeU);
        return t;
    }();
    return *table;
}
} // namespace

ClassInfo* PrimitiveClass(TypeCode code)
{
    if (code == kTypeString)
        return String::StaticClass();
    if (code == kTypeObject)
        return Object::StaticClass();
    return code >= 0 && code < 0x20 ? Primitives().byCode[code] : nullptr;
}

// ---- Boxed values -----------------------------------------------------------------------------------

BoxedValue::~BoxedValue()
{
    if (m_Class && m_Class->valueDestroy)
        m_Class->valueDestroy(Value());
}

namespace
{
bool PrimitiveFormatArg(const ClassInfo* k, const void* v, FormatArg& arg)
{
    switch (k->typeCode)
    {
    case kTypeBoolean: arg = FormatArg(*static_cast<const uint8_t*>(v) != 0); return true;
    case kTypeChar: arg = FormatArg(*static_cast<const char16_t*>(v)); return true;
    case kTypeI1: arg = FormatArg(*static_cast<const int8_t*>(v)); return true;
    case kTypeU1: arg = FormatArg(*static_cast<const uint8_t*>(v)); return true;
    case kTypeI2: arg = FormatArg(*static_cast<const int16_t*>(v)); return true;
    case kTypeU2: arg = FormatArg(*static_cast<const uint16_t*>(v)); return true;
    case kTypeI4: arg = FormatArg(*static_cast<const int32_t*>(v)); return true;
    case kTypeU4: arg = FormatArg(*static_cast<const uint32_t*>(v)); return true;
    case kTypeI8: arg = FormatArg(*static_cast<const int64_t*>(v)); return true;
    case kTypeU8: arg = FormatArg(*static_cast<const uint64_t*>(v)); return true;
    case kTypeI: arg = FormatArg(static_cast<int64_t>(*static_cast<const intptr_t*>(v))); return true;
    case kTypeU: arg = FormatArg(static_cast<uint64_t>(*static_cast<const uintptr_t*>(v))); return true;
    case kTypeR4: arg = FormatArg(*static_cast<const float*>(v)); return true;
    case kTypeR8: arg = FormatArg(*static_cast<const double*>(v)); return true;
    default: return false;
    }
}
} // namespace

Ref<String> BoxedValue::ToString()
{
    if (m_Class->IsEnum())
    {
        uint64_t raw = 0;
        EnumRawValue(this, raw);
        return EnumToString(m_Class, raw);
    }
    FormatArg arg;
    if (PrimitiveFormatArg(m_Class, Value(), arg))
        return ToStringOf(arg);
    return String::New(m_Class->FullName());
}

bool BoxedValue::Equals(const Ref<Object>& other)
{
    if (!other.Get() || other->GetClass() != m_Class)
        return false;
    const void* a = Value();
    const void* b = RuntimeObjectUnbox(other.Get());
    if (m_Class->typeCode == kTypeR4)
    {
        const float x = *static_cast<const float*>(a), y = *static_cast<const float*>(b);
        return x == y || (x != x && y != y);
    }
    if (m_Class->typeCode == kTypeR8)
    {
        const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
        return x == y || (x != x && y != y);
    }
    if (m_Class->valueCopy)
    {
        // Struct with references: compare field by field through their boxes.
        for (const FieldDef* f : m_Class->fields)
        {
            if (f->IsStatic())
                continue;
            const char* fa = static_cast<const char*>(a) + f->offset - kBoxedValueOffset;
            const char* fb = static_cast<const char*>(b) + f->offset - kBoxedValueOffset;
            if (f->type.IsReference())
            {
                Object* oa = *reinterpret_cast<Object* const*>(fa);
                Object* ob = *reinterpret_cast<Object* const*>(fb);
                if (oa != ob && (!oa || !oa->Equals(Ref<Object>(ob))))
                    return false;
            }
            else
            {
                ClassInfo* fk = f->type.Class();
                if (!fk || std::memcmp(fa, fb, static_cast<size_t>(fk->valueSize)) != 0)
                    return false;
            }
        }
        return true;
    }
    return std::memcmp(a, b, static_cast<size_t>(m_Class->valueSize)) == 0;
}

int32_t BoxedValue::GetHashCode()
{
    const void* v = Value();
    switch (m_Class->IsEnum() && m_Class->enumBaseType ? m_Class->enumBaseType->typeCode : m_Class->typeCode)
    {
    case kTypeBoolean: return *static_cast<const uint8_t*>(v) ? 1 : 0;
    case kTypeChar: {
        const int32_t c = *static_cast<const char16_t*>(v);
        return c | (c << 16);
    }
    case kTypeI1: return *static_cast<const int8_t*>(v);
    case kTypeU1: return *static_cast<const uint8_t*>(v);
    case kTypeI2: return *static_cast<const int16_t*>(v);
    case kTypeU2: return *static_cast<const uint16_t*>(v);
    case kTypeI4: return *static_cast<const int32_t*>(v);
    case kTypeU4: return static_cast<int32_t>(*static_cast<const uint32_t*>(v));
    case kTypeI8:
    case kTypeU8: {
        const uint64_t x = *static_cast<const uint64_t*>(v);
        return static_cast<int32_t>(static_cast<uint32_t>(x) ^ static_cast<uint32_t>(x >> 32));
    }
    case kTypeR4: {
        float f = *static_cast<const float*>(v);
        if (f == 0)
            return 0;
        int32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    }
    case kTypeR8: {
        double d = *static_cast<const double*>(v);
        if (d == 0)
            return 0;
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
    }
    default: {
        uint32_t h = 0;
        const unsigned char* p = static_cast<const unsigned char*>(v);
        for (int32_t i = 0; i < m_Class->valueSize; ++i)
            h = h * 31 + p[i];
        return static_cast<int32_t>(h);
    }
    }
}

// ---- Type and FieldInfo --------------------------------------------------------------------------------

ZORVO_DEFINE_CLASS_IN(Type, ZORVO_CORLIB, "System", "Type")
{
    b.TypeAttributes(kTypeAttrPublic | kTypeAttrSealed);
    ZORVO_METHOD(get_Name)
    ZORVO_METHOD(get_Namespace)
    ZORVO_METHOD(get_FullName)
    ZORVO_METHOD(get_BaseType)
    ZORVO_METHOD(get_IsEnum)
    ZORVO_METHOD(get_IsValueType)
    ZORVO_METHOD(IsSubclassOf)
    ZORVO_METHOD(IsAssignableFrom)
    ZORVO_METHOD(GetFields)
    ZORVO_METHOD(GetField)
}

Ref<Type> Type::Of(ClassInfo* klass)
{
    if (!klass)
        return nullptr;
    Type* existing = klass->typeObject.load(std::memory_order_acquire);
    if (existing)
        return Ref<Type>(existing);
    Ref<Type> fresh = NewUninitialized<Type>();
    fresh->m_Klass = klass;
    Type* expected = nullptr;
    if (klass->typeObject.compare_exchange_strong(expected, fresh.Get(), std::memory_order_acq_rel))
    {
        fresh->AddRef(); // kept by the class record for the life of the process
        return fresh;
    }
    return Ref<Type>(expected);
}

Ref<String> Type::get_Name() const { return String::New(K()->name); }
Ref<String> Type::get_Namespace() const { return String::New(K()->namespaze); }
Ref<String> Type::get_FullName() const { return String::New(K()->FullName()); }
Ref<Type> Type::get_BaseType() const { return Of(K()->parent); }
bool Type::get_IsEnum() const { return K()->IsEnum(); }
bool Type::get_IsValueType() const { return K()->IsValueType(); }
bool Type::get_IsClass() const { return !K()->IsValueType() && !K()->IsInterface(); }
bool Type::get_IsInterface() const { return K()->IsInterface(); }
bool Type::get_IsAbstract() const { return K()->IsAbstract(); }
bool Type::get_IsArray() const { return K()->IsArray(); }
bool Type::get_IsGenericType() const { return K()->IsGeneric(); }
bool Type::get_IsPrimitive() const
{
    return K()->IsValueType() && !K()->IsEnum() && K()->typeCode != kTypeValueType && K()->typeCode != kTypeVoid;
}
Ref<Type> Type::GetElementType() const { return Of(K()->elementClass); }
bool Type::IsSubclassOf(const Ref<Type>& other) const
{
    if (!other.Get())
        ThrowArgumentNullException("c");
    return other->m_Klass != m_Klass && K()->IsSubclassOf(other->m_Klass, false);
}
bool Type::IsAssignableFrom(const Ref<Type>& other) const
{
    return other.Get() && other->K()->IsSubclassOf(m_Klass, true);
}
bool Type::IsInstanceOfType(const Ref<Object>& o) const
{
    return o.Get() && o->GetClass()->IsSubclassOf(m_Klass, true);
}
Ref<String> Type::ToString()
{
    return get_FullName();
}

Ref<Array<Ref<Reflection::FieldInfo>>> Type::GetFields() const
{
    std::vector<const FieldDef*> found;
    for (const ClassInfo* c = m_Klass; c; c = c->parent)
        for (const FieldDef* f : c->fields)
            if (f->IsPublic() && !f->IsStatic())
                found.push_back(f);
    Ref<Array<Ref<Reflection::FieldInfo>>> result = Array<Ref<Reflection::FieldInfo>>::New(static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        result->Data()[i] = Reflection::FieldInfo::Of(found[i]);
    return result;
}

Ref<Reflection::FieldInfo> Type::GetField(const Ref<String>& name) const
{
    if (!name.Get())
        ThrowArgumentNullException("name");
    const std::string text = name->ToUtf8();
    for (const ClassInfo* c = m_Klass; c; c = c->parent)
        for (const FieldDef* f : c->fields)
            if (f->IsPublic() && text == f->name)
                return Reflection::FieldInfo::Of(f);
    return nullptr;
}

namespace Reflection
{
ZORVO_DEFINE_CLASS_IN(FieldInfo, ZORVO_CORLIB, "System.Reflection", "FieldInfo")
{
    ZORVO_METHOD(get_Name)
    ZORVO_METHOD(get_FieldType)
    ZORVO_METHOD(GetValue)
    ZORVO_METHOD(SetValue)
}

Ref<FieldInfo> FieldInfo::Of(const FieldDef* field)
{
    if (!field)
        return nullptr;
    Ref<FieldInfo> f = NewUninitialized<FieldInfo>();
    f->m_Field = field;
    return f;
}
Ref<String> FieldInfo::get_Name() const { return String::New(F()->name); }
Ref<Type> FieldInfo::get_FieldType() const { return Type::Of(F()->type.Class()); }
Ref<Type> FieldInfo::get_DeclaringType() const { return Type::Of(F()->parent); }
bool FieldInfo::get_IsPublic() const { return F()->IsPublic(); }
bool FieldInfo::get_IsStatic() const { return F()->IsStatic(); }

static void* FieldAddress(const FieldDef* f, Object* target)
{
    if (f->IsStatic())
        return f->staticAddress;
    if (!target)
        ThrowWithMessage(ImageClassByName(CorlibImage(), "System.Reflection", "TargetException"), "Non-static field requires a target");
    if (!target->GetClass()->IsSubclassOf(f->parent, false))
        ThrowArgumentException("Field not defined on the target object.", "obj");
    if (f->parent->IsValueType())
        return static_cast<char*>(RuntimeObjectUnbox(target)) + f->offset - kBoxedValueOffset;
    return reinterpret_cast<char*>(target) + f->offset;
}

Ref<Object> FieldInfo::GetValue(const Ref<Object>& target) const
{
    void* address = FieldAddress(F(), target.Get());
    if (F()->type.IsReference())
        return Ref<Object>(RuntimeLoadReference(address, F()->type.Class()));
    return RuntimeValueBox(F()->type.Class(), address);
}

void FieldInfo::SetValue(const Ref<Object>& target, const Ref<Object>& value) const
{
    void* address = FieldAddress(F(), target.Get());
    gFieldWrites.fetch_add(1, std::memory_order_relaxed);
    ClassInfo* k = F()->type.Class();
    if (F()->type.IsReference())
    {
        if (value.Get() && !detail::ObjectIsInstanceOf(value.Get(), k))
            ThrowArgumentException("Object type cannot be converted to target type.", "value");
        RuntimeStoreReference(address, k, value.Get());
        return;
    }
    if (!value.Get())
    {
        if (k->valueDestroy)
            k->valueDestroy(address);
        std::memset(address, 0, static_cast<size_t>(k->valueSize));
        return;
    }
    if (!BoxMatches(value->GetClass(), k))
        ThrowArgumentException("Object type cannot be converted to target type.", "value");
    if (k->valueCopy)
        k->valueCopy(address, RuntimeObjectUnbox(value.Get()));
    else
        std::memcpy(address, RuntimeObjectUnbox(value.Get()), static_cast<size_t>(k->valueSize));
}

Ref<Array<Ref<Object>>> FieldInfo::GetCustomAttributes(const Ref<Type>& attributeType, bool) const
{
    ClassInfo* k = Type::ClassOf(attributeType);
    if (!k)
        ThrowArgumentNullException("attributeType");
    std::vector<Object*> found;
    for (const Ref<Object>& a : F()->attributes)
        if (a.Get() && a->GetClass()->IsSubclassOf(k, true))
            found.push_back(a.Get());
    Ref<Array<Ref<Object>>> result = Array<Ref<Object>>::New(static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        result->Data()[i] = Ref<Object>(found[i]);
    return result;
}
bool FieldInfo::IsDefined(const Ref<Type>& attributeType, bool inherit) const
{
    return GetCustomAttributes(attributeType, inherit)->GetLength() > 0;
}
} // namespace Reflection

// ---- Enumerations ----------------------------------------------------------------------------------------

ClassInfo* BuildEnumClassCore(const char* image, const char* ns, const char* name, int32_t size, TypeCode underlying,
                              void (*describe)(ClassBuilder&), Object* (*arrayConstruct)(void*),
                              Object* (*array2DConstruct)(void*))
{
    ClassSetup s{};
    s.image = image;
    s.namespaze = ns;
    s.name = name;
    s.align = static_cast<size_t>(size);
    s.flags = kClassValueType | kClassEnum;
    s.typeCode = kTypeValueType;
    s.valueSize = size;
    s.describe = describe;
    s.arrayConstruct[0] = arrayConstruct;
    s.arrayConstruct[1] = array2DConstruct;
    ClassInfo* k = BuildClass(s);
    k->enumBaseType = PrimitiveClass(underlying);
    return k;
}

void ClassBuilder::EnumMemberAttribute(Ref<Object> attribute)
{
    if (m_Class->enumMembers.empty())
        ThrowInvalidOperationException("An enumeration member attribute needs a member to go on.");
    m_Class->enumMembers.back().attributes.push_back(std::move(attribute));
}

const EnumMember* FindEnumMember(const ClassInfo* enumClass, const char* name)
{
    if (!enumClass || !name)
        return nullptr;
    for (const EnumMember& m : enumClass->enumMembers)
        if (std::strcmp(m.name, name) == 0)
            return &m;
    return nullptr;
}

Ref<Array<Ref<Object>>> EnumMemberAttributes(const EnumMember& member, const ClassInfo* attributeClass)
{
    if (!attributeClass)
        ThrowArgumentNullException("attributeType");
    std::vector<Object*> found;
    for (const Ref<Object>& a : member.attributes)
        if (a.Get() && a->GetClass()->IsSubclassOf(attributeClass, true))
            found.push_back(a.Get());
    Ref<Array<Ref<Object>>> result = Array<Ref<Object>>::New(static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        result->Data()[i] = Ref<Object>(found[i]);
    return result;
}

namespace
{
uint64_t Mask(const ClassInfo* k, uint64_t v)
{
    const int32_t size = k->valueSize;
    return size >= 8 ? v : (v & ((uint64_t(1) << (size * 8)) - 1));
}
bool IsSignedBase(const ClassInfo* k)
{
    const TypeCode c = k->enumBaseType ? k->enumBaseType->typeCode : kTypeI4;
    return c == kTypeI1 || c == kTypeI2 || c == kTypeI4 || c == kTypeI8;
}
uint64_t SignExtend(const ClassInfo* k, uint64_t v)
{
    const int32_t size = k->valueSize;
    if (size >= 8 || !IsSignedBase(k))
        return Mask(k, v);
    const int shift = 64 - size * 8;
    return static_cast<uint64_t>(static_cast<int64_t>(v << shift) >> shift);
}

ClassInfo* RequireEnum(const Ref<Type>& enumType)
{
    ClassInfo* k = Type::ClassOf(enumType);
    if (!k)
        ThrowArgumentNullException("enumType");
    if (!k->IsEnum())
        ThrowArgumentException("Type provided must be an Enum.", "enumType");
    return k;
}

// Members ascending by unsigned value; equal values keep declaration order.
std::vector<EnumMember> SortedMembers(const ClassInfo* k)
{
    std::vector<EnumMember> members = k->enumMembers;
    std::stable_sort(members.begin(), members.end(),
                     [&](const EnumMember& a, const EnumMember& b) { return Mask(k, a.value) < Mask(k, b.value); });
    return members;
}
} // namespace

bool EnumRawValue(const Object* boxed, uint64_t& value)
{
    if (!boxed || !boxed->GetClass() || !boxed->GetClass()->IsValueType())
        return false;
    const ClassInfo* k = boxed->GetClass();
    const ClassInfo* base = k->IsEnum() ? k->enumBaseType : k;
    const void* v = reinterpret_cast<const char*>(boxed) + kBoxedValueOffset;
    switch (base ? base->typeCode : kTypeEnd)
    {
    case kTypeI1: value = static_cast<uint64_t>(*static_cast<const int8_t*>(v)); return true;
    case kTypeU1: value = *static_cast<const uint8_t*>(v); return true;
    case kTypeI2: value = static_cast<uint64_t>(*static_cast<const int16_t*>(v)); return true;
    case kTypeU2: value = *static_cast<const uint16_t*>(v); return true;
    case kTypeI4: value = static_cast<uint64_t>(*static_cast<const int32_t*>(v)); return true;
    case kTypeU4: value = *static_cast<const uint32_t*>(v); return true;
    case kTypeI8: value = static_cast<uint64_t>(*static_cast<const int64_t*>(v)); return true;
    case kTypeU8: value = *static_cast<const uint64_t*>(v); return true;
    default: return false;
    }
}

Ref<String> EnumToString(ClassInfo* k, uint64_t value)
{
    if (!k)
        return String::Empty();
    const uint64_t masked = Mask(k, value);
    for (const EnumMember& m : SortedMembers(k))
        if (Mask(k, m.value) == masked)
            return String::New(m.name);
    if (k->HasAttribute(FlagsAttribute::StaticClass()) && masked != 0)
    {
        std::vector<EnumMember> members = SortedMembers(k);
        uint64_t rest = masked;
        std::vector<const char*> names;
        for (auto it = members.rbegin(); it != members.rend(); ++it)
        {
            const uint64_t mv = Mask(k, it->value);
            if (mv != 0 && (rest & mv) == mv)
            {
                names.insert(names.begin(), it->name);
                rest &= ~mv;
            }
        }
        if (rest == 0)
        {
            std::string text;
            for (size_t i = 0; i < names.size(); ++i)
                text += (i ? ", " : "") + std::string(names[i]);
            return String::New(text);
        }
    }
    const uint64_t extended = SignExtend(k, value);
    return String::New(IsSignedBase(k) ? Number::FormatInt64(static_cast<int64_t>(extended), "")
                                       : Number::FormatUInt64(extended, ""));
}

Ref<ArrayBase> Enum::GetValues(const Ref<Type>& enumType)
{
    ClassInfo* k = RequireEnum(enumType);
    std::vector<EnumMember> members = SortedMembers(k);
    Ref<ArrayBase> result = NewArray(k, static_cast<int32_t>(members.size()));
    for (size_t i = 0; i < members.size(); ++i)
    {
        const uint64_t v = members[i].value;
        std::memcpy(result->ElementAddress(static_cast<int32_t>(i)), &v, static_cast<size_t>(k->valueSize));
    }
    return result;
}

Ref<Array<Ref<String>>> Enum::GetNames(const Ref<Type>& enumType)
{
    ClassInfo* k = RequireEnum(enumType);
    std::vector<EnumMember> members = SortedMembers(k);
    Ref<Array<Ref<String>>> result = Array<Ref<String>>::New(static_cast<int32_t>(members.size()));
    for (size_t i = 0; i < members.size(); ++i)
        result->Data()[i] = String::New(members[i].name);
    return result;
}

Ref<String> Enum::GetName(const Ref<Type>& enumType, const Ref<Object>& value)
{
    ClassInfo* k = RequireEnum(enumType);
    if (!value.Get())
        ThrowArgumentNullException("value");
    uint64_t raw;
    if (!EnumRawValue(value.Get(), raw))
        ThrowArgumentException("The value passed in must be an enum base or an underlying type for an enum, such as an Int32.", "value");
    for (const EnumMember& m : SortedMembers(k))
        if (Mask(k, m.value) == Mask(k, raw))
            return String::New(m.name);
    return nullptr;
}

Ref<Object> Enum::ToObject(const Ref<Type>& enumType, int64_t value)
{
    ClassInfo* k = RequireEnum(enumType);
    const uint64_t v = static_cast<uint64_t>(value);
    return RuntimeValueBox(k, &v); // little-endian: the low bytes are the value
}

bool Enum::IsDefined(const Ref<Type>& enumType, const Ref<Object>& value)
{
    ClassInfo* k = RequireEnum(enumType);
    if (!value.Get())
        ThrowArgumentNullException("value");
    if (value->GetClass() == String::StaticClass())
    {
        const std::string name = static_cast<String*>(value.Get())->ToUtf8();
        for (const EnumMember& m : k->enumMembers)
            if (name == m.name)
                return true;
        return false;
    }
    return GetName(enumType, value).Get() != nullptr;
}

Ref<Type> Enum::GetUnderlyingType(const Ref<Type>& enumType)
{
    return Type::Of(RequireEnum(enumType)->enumBaseType);
}

Ref<Object> Enum::Parse(const Ref<Type>& enumType, const Ref<String>& text, bool ignoreCase)
{
    ClassInfo* k = RequireEnum(enumType);
    if (!text.Get())
        ThrowArgumentNullException("value");
    Ref<String> trimmed = text->Trim();
    if (trimmed->Length() == 0)
        ThrowArgumentException("Must specify valid information for parsing in the string.", nullptr);
    const std::u16string_view v = trimmed->View();
    if ((v[0] >= u'0' && v[0] <= u'9') || v[0] == u'-' || v[0] == u'+')
    {
        int64_t number;
        if (Number::TryParseInt64(v, INT64_MIN, INT64_MAX, number))
            return ToObject(enumType, number);
    }
    uint64_t result = 0;
    size_t start = 0;
    while (start <= v.size())
    {
        size_t comma = v.find(u',', start);
        if (comma == std::u16string_view::npos)
            comma = v.size();
        Ref<String> part = String::New(v.substr(start, comma - start))->Trim();
        const std::string name = part->ToUtf8();
        bool found = false;
        for (const EnumMember& m : k->enumMembers)
        {
            const bool same = ignoreCase ? (name.size() == std::strlen(m.name) &&
                                            std::equal(name.begin(), name.end(), m.name, [](char a, char b) {
                                                return std::tolower(static_cast<unsigned char>(a)) ==
                                                       std::tolower(static_cast<unsigned char>(b));
                                            }))
                                         : name == m.name;
            if (same)
            {
                result |= m.value;
                found = true;
                break;
            }
        }
        if (!found)
        {
            std::string message = "Requested value '" + text->ToUtf8() + "' was not found.";
            ThrowArgumentException(message.c_str(), nullptr);
        }
        start = comma + 1;
    }
    return RuntimeValueBox(k, &result);
}

// ---- The class library image ------------------------------------------------------------------------------

void RegisterCorlibClasses()
{
    Object::StaticClass();
    ValueType::StaticClass();
    Enum::StaticClass();
    PrimitiveClass(kTypeI4);
    String::StaticClass();
    ArrayBase::StaticClass();
    Type::StaticClass();
    Reflection::FieldInfo::StaticClass();
    Attribute::StaticClass();
    FlagsAttribute::StaticClass();
    for (ClassInfo* (*get)() : {&Exception::StaticClass, &SystemException::StaticClass, &NullReferenceException::StaticClass,
                                &IndexOutOfRangeException::StaticClass, &InvalidCastException::StaticClass,
                                &InvalidOperationException::StaticClass, &ObjectDisposedException::StaticClass,
                                &NotSupportedException::StaticClass, &NotImplementedException::StaticClass,
                                &ArithmeticException::StaticClass, &OverflowException::StaticClass,
                                &DivideByZeroException::StaticClass, &FormatException::StaticClass,
                                &KeyNotFoundException::StaticClass, &IOException::StaticClass,
                                &EndOfStreamException::StaticClass, &FileNotFoundException::StaticClass,
                                &DirectoryNotFoundException::StaticClass, &MissingMethodException::StaticClass,
                                &OutOfMemoryException::StaticClass, &ArrayTypeMismatchException::StaticClass,
                                &TargetException::StaticClass, &TargetParameterCountException::StaticClass,
                                &ArgumentException::StaticClass, &ArgumentNullException::StaticClass,
                                &ArgumentOutOfRangeException::StaticClass})
        get();
    RegisterCollectionClasses();
    RegisterLibraryClasses();
}

} // namespace System
