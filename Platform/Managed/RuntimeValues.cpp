// Strings, arrays and boxed values.
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/RuntimeInternal.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/String.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace System
{
using namespace internal;

// ---- Strings and arrays ---------------------------------------------------------------------------------

Ref<String> RuntimeStringNew(const char* utf8)
{
    return String::New(utf8 ? utf8 : "");
}
Ref<String> RuntimeStringNewLen(const char* utf8, int32_t byteLength)
{
    if (!utf8 || byteLength <= 0)
        return String::Empty();
    return String::New(std::string_view(utf8, static_cast<size_t>(byteLength)));
}
int32_t RuntimeStringLength(const String* s) noexcept
{
    return s ? s->Length() : 0;
}
const char16_t* RuntimeStringChars(const String* s) noexcept
{
    return s ? s->Chars() : nullptr;
}
bool RuntimeStringToUtf8(const String* s, std::string& out)
{
    out.clear();
    if (!s)
        return false;
    bool ok = true;
    std::string text = Utf16ToUtf8(s->View(), &ok);
    if (!ok)
        return false;
    out = std::move(text);
    return true;
}

int32_t RuntimeArrayLength(const ArrayBase* a) noexcept
{
    return a ? a->GetLength() : 0;
}
ClassInfo* RuntimeArrayClassOf(ClassInfo* elementClass, int32_t rank)
{
    return ArrayClassOf(elementClass, rank);
}
Ref<ArrayBase> RuntimeArrayNew(ClassInfo* elementClass, int32_t length)
{
    return NewArray(elementClass, length);
}
Ref<ArrayBase> RuntimeArrayNew2D(ClassInfo* elementClass, int32_t length0, int32_t length1)
{
    return NewArray2D(elementClass, length0, length1);
}
int32_t RuntimeClassArrayElementSize(const ClassInfo* arrayClass) noexcept
{
    return arrayClass ? arrayClass->elementSize : 0;
}

std::string RuntimeTypeName(const TypeRef& type)
{
    ClassInfo* k = type.Class();
    if (!k)
        return std::string();
    return type.byRef ? k->FullName() + "&" : k->FullName();
}

std::string RuntimeShortTypeName(const TypeRef& type)
{
    std::string name = RuntimeTypeName(type);
    const size_t generic = name.find('`');
    const size_t dot = name.rfind('.', generic);
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// ---- Boxing -------------------------------------------------------------------------------------------

Ref<Object> RuntimeValueBox(ClassInfo* valueClass, const void* value)
{
    if (!valueClass || !valueClass->IsValueType())
        return nullptr;
    Object* o = AllocateObject(valueClass);
    if (!o)
        return nullptr;
    o->AddRef();
    Ref<Object> box = Ref<Object>::Adopt(o);
    void* dst = reinterpret_cast<char*>(o) + kBoxedValueOffset;
    if (value)
    {
        if (valueClass->valueCopy)
            valueClass->valueCopy(dst, value);
        else
            std::memcpy(dst, value, static_cast<size_t>(valueClass->valueSize));
    }
    return box;
}

void* RuntimeObjectUnbox(Object* o) noexcept
{
    if (!o || !o->m_Class || !o->m_Class->IsValueType())
        return nullptr;
    return reinterpret_cast<char*>(o) + kBoxedValueOffset;
}

bool BoxMatches(const ClassInfo* boxClass, const ClassInfo* valueClass) noexcept
{
    if (!boxClass || !valueClass)
        return false;
    if (boxClass == valueClass)
        return true;
    const ClassInfo* a = boxClass->IsEnum() ? boxClass->enumBaseType : boxClass;
    const ClassInfo* b = valueClass->IsEnum() ? valueClass->enumBaseType : valueClass;
    return a && a == b;
}
} // namespace System
