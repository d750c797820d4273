#include "Platform/Managed/Array.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace System
{

ZORVO_DEFINE_CLASS_IN(ArrayBase, ZORVO_CORLIB, "System", "Array")
{
    b.Flags(kClassAbstract | kClassVariableSize);
    ZORVO_METHOD(get_Length)
    ZORVO_METHOD(GetRank)
}

namespace
{
std::mutex g_ArrayClassMutex;
// Names of the array classes, which live as long as the process does (guarded by the mutex above).
// Never destroyed, so no class is left with a dangling name at exit.
std::deque<std::string>& ArrayClassNames()
{
    static std::deque<std::string>* names = new std::deque<std::string>();
    return *names;
}

bool IsReferenceElement(const ClassInfo* e)
{
    return !e->IsValueType();
}

Object* ElementObject(void* slot, const ClassInfo* e)
{
    void* p = *static_cast<void**>(slot);
    if (!p)
        return nullptr;
    return e->IsInterface() ? static_cast<Interface*>(p)->InterfaceObject() : static_cast<Object*>(p);
}

void CheckRange(const ArrayBase* a, int32_t index, int32_t length, const char* indexName)
{
    if (!a)
        ThrowArgumentNullException("array");
    if (index < 0)
        ThrowArgumentOutOfRangeException(indexName, "Value has to be >= 0.");
    if (length < 0)
        ThrowArgumentOutOfRangeException("length", "Value has to be >= 0.");
    if (index > a->GetLength() - length)
    {
        if (std::strcmp(indexName, "sourceIndex") == 0)
            ThrowArgumentException("Source array was not long enough. Check srcIndex and length, and the array's lower bounds.", nullptr);
        if (std::strcmp(indexName, "destinationIndex") == 0)
            ThrowArgumentException("Destination array was not long enough. Check destIndex and length, and the array's lower bounds.", nullptr);
        ThrowArgumentException("Offset and length were out of bounds for the array or count is greater than the number of "
                               "elements from index to the end of the source collection.",
                               nullptr);
    }
}
} // namespace

ClassInfo* ArrayClassOf(ClassInfo* elementClass, int32_t rank)
{
    if (!elementClass || rank < 1 || rank > 2)
        return nullptr;
    ClassInfo* existing = elementClass->arrayClasses[rank - 1].load(std::memory_order_acquire);
    if (existing)
        return existing;
    std::lock_guard<std::mutex> lock(g_ArrayClassMutex);
    existing = elementClass->arrayClasses[rank - 1].load(std::memory_order_acquire);
    if (existing)
        return existing;
    const std::string& name = ArrayClassNames().emplace_back(std::string(elementClass->name) + (rank == 1 ? "[]" : "[,]"));
    ClassSetup s{};
    s.image = elementClass->image ? elementClass->image->name.c_str() : ZORVO_CORLIB;
    s.namespaze = elementClass->namespaze;
    s.name = name.c_str();
    s.parent = ArrayBase::StaticClass();
    s.size = ArrayBase::kDataOffset;
    s.align = 16;
    s.flags = kClassArray | kClassVariableSize;
    s.typeCode = rank == 1 ? kTypeSZArray : kTypeArray;
    s.construct = elementClass->arrayConstruct[rank - 1];
    if (!s.construct)
        s.construct = [](void* memory) -> Object* { return new (memory) ArrayBase(); };
    ClassInfo* k = BuildClass(s);
    k->elementClass = elementClass;
    k->rank = rank;
    k->elementSize = elementClass->IsValueType() ? elementClass->valueSize : static_cast<int32_t>(sizeof(void*));
    k->typeAttributes = kTypeAttrPublic | kTypeAttrSealed | kTypeAttrSerializable;
    elementClass->arrayClasses[rank - 1].store(k, std::memory_order_release);
    return k;
}

static Ref<ArrayBase> NewArrayOf(ClassInfo* arrayClass, int64_t total, int32_t length0, int32_t length1,
                                 size_t skipBytes = 0, Object* (*construct)(void*) = nullptr)
{
    if (!arrayClass)
        ThrowArgumentNullException("elementType");
    const int64_t bytes = total * arrayClass->elementSize;
    if (bytes > (int64_t(1) << 40))
        throw std::bad_alloc();
    Object* raw = AllocateObjectPartlyZeroed(arrayClass, static_cast<size_t>(bytes), ArrayBase::kDataOffset,
                                             ArrayBase::kDataOffset + skipBytes, construct);
    if (!raw)
        throw std::bad_alloc();
    raw->TakeFirstReference();
    Ref<ArrayBase> a = Ref<ArrayBase>::Adopt(static_cast<ArrayBase*>(raw));
    a->m_Length = static_cast<int32_t>(total);
    a->m_Length0 = length0;
    a->m_Length1 = length1;
    return a;
}

Ref<ArrayBase> NewArray(ClassInfo* elementClass, int32_t length)
{
    if (length < 0)
        ThrowOverflowException("Arithmetic operation resulted in an overflow.");
    return NewArrayOf(ArrayClassOf(elementClass, 1), length, length, 0);
}

Ref<ArrayBase> NewArrayOfClass(ClassInfo* arrayClass, int32_t length, Object* (*construct)(void*))
{
    if (length < 0)
        ThrowOverflowException("Arithmetic operation resulted in an overflow.");
    return NewArrayOf(arrayClass, length, length, 0, 0, construct);
}

Ref<ArrayBase> NewArrayRelocating(ClassInfo* elementClass, int32_t length, ArrayBase* source, int32_t prefixCount,
                                  Object* (*construct)(void*))
{
    if (length < 0)
        ThrowOverflowException("Arithmetic operation resulted in an overflow.");
    ClassInfo* arrayClass = ArrayClassOf(elementClass, 1);
    if (!source || prefixCount <= 0 || source->GetClass() != arrayClass || prefixCount > source->GetLength() ||
        prefixCount > length)
    {
        Ref<ArrayBase> fresh = NewArrayOf(arrayClass, length, length, 0, 0, construct);
        if (source && prefixCount > 0)
            ArrayBase::Relocate(source, fresh.Get(), std::min(prefixCount, std::min(length, source->GetLength())));
        return fresh;
    }
    const size_t prefixBytes = static_cast<size_t>(prefixCount) * static_cast<size_t>(arrayClass->elementSize);
    Ref<ArrayBase> next = NewArrayOf(arrayClass, length, length, 0, prefixBytes, construct);
    ArrayBase::Relocate(source, next.Get(), prefixCount);
    return next;
}

Ref<ArrayBase> NewArray2D(ClassInfo* elementClass, int32_t length0, int32_t length1, Object* (*construct)(void*))
{
    if (length0 < 0 || length1 < 0)
        ThrowOverflowException("Arithmetic operation resulted in an overflow.");
    const int64_t total = static_cast<int64_t>(length0) * length1;
    if (total > INT32_MAX)
        ThrowOverflowException("Arithmetic operation resulted in an overflow.");
    return NewArrayOf(ArrayClassOf(elementClass, 2), total, length0, length1, 0, construct);
}

int32_t ArrayBase::GetLength(int32_t dimension) const
{
    if (dimension < 0 || dimension >= GetRank())
        ThrowIndexOutOfRangeException();
    if (GetRank() == 1)
        return m_Length;
    return dimension == 0 ? m_Length0 : m_Length1;
}
int32_t ArrayBase::GetRank() const noexcept
{
    return m_Class ? m_Class->rank : 1;
}
ClassInfo* ArrayBase::ElementClass() const noexcept
{
    return m_Class ? m_Class->elementClass : nullptr;
}
int32_t ArrayBase::ElementSize() const noexcept
{
    return m_Class ? m_Class->elementSize : 0;
}

ArrayBase::~ArrayBase()
{
    const ClassInfo* e = ElementClass();
    if (!e)
        return;
    if (IsReferenceElement(e))
    {
        for (int32_t i = 0; i < m_Length; ++i)
            if (Object* o = ElementObject(ElementAddress(i), e))
                o->Release();
    }
    else if (e->valueDestroy)
    {
        for (int32_t i = 0; i < m_Length; ++i)
            e->valueDestroy(ElementAddress(i));
    }
}

void ArrayBase::Copy(ArrayBase* source, int32_t sourceIndex, ArrayBase* destination, int32_t destinationIndex,
                     int32_t length)
{
    if (!source)
        ThrowArgumentNullException("sourceArray");
    if (!destination)
        ThrowArgumentNullException("destinationArray");
    CheckRange(source, sourceIndex, length, "sourceIndex");
    CheckRange(destination, destinationIndex, length, "destinationIndex");
    const ClassInfo* se = source->ElementClass();
    const ClassInfo* de = destination->ElementClass();
    if (se != de)
    {
        // Reference elements may go to an array of a base class when each element fits.
        if (!IsReferenceElement(se) || !IsReferenceElement(de))
            ThrowWithMessage(ImageClassByName(CorlibImage(), "System", "ArrayTypeMismatchException"),
                             "Source array type cannot be assigned to destination array type.");
        for (int32_t i = 0; i < length; ++i)
        {
            Object* o = ElementObject(source->ElementAddress(sourceIndex + i), se);
            if (o && !o->GetClass()->IsSubclassOf(de, true))
                ThrowInvalidCastException();
        }
        if (se->IsInterface() || de->IsInterface())
            ThrowNotSupportedException("Copying between arrays of interface and class elements is not supported.");
    }
    if (length == 0)
        return;
    const bool backwards = source == destination && sourceIndex < destinationIndex;
    if (IsReferenceElement(de))
    {
        auto copyOne = [&](int32_t i) {
            void** from = static_cast<void**>(source->ElementAddress(sourceIndex + i));
            void** to = static_cast<void**>(destination->ElementAddress(destinationIndex + i));
            Object* incoming = ElementObject(from, se);
            Object* outgoing = ElementObject(to, de);
            if (incoming)
                incoming->AddRef();
            *to = *from;
            if (outgoing)
                outgoing->Release();
        };
        if (backwards)
            for (int32_t i = length - 1; i >= 0; --i)
                copyOne(i);
        else
            for (int32_t i = 0; i < length; ++i)
                copyOne(i);
        return;
    }
    if (de->valueCopy)
    {
        if (backwards)
            for (int32_t i = length - 1; i >= 0; --i)
                de->valueCopy(destination->ElementAddress(destinationIndex + i), source->ElementAddress(sourceIndex + i));
        else
            for (int32_t i = 0; i < length; ++i)
                de->valueCopy(destination->ElementAddress(destinationIndex + i), source->ElementAddress(sourceIndex + i));
        return;
    }
    std::memmove(destination->ElementAddress(destinationIndex), source->ElementAddress(sourceIndex),
                 static_cast<size_t>(length) * static_cast<size_t>(de->elementSize ? de->elementSize : destination->ElementSize()));
}

void ArrayBase::Clear(ArrayBase* array, int32_t index, int32_t length)
{
    CheckRange(array, index, length, "index");
    const ClassInfo* e = array->ElementClass();
    for (int32_t i = 0; i < length; ++i)
    {
        void* slot = array->ElementAddress(index + i);
        if (IsReferenceElement(e))
        {
            Object* o = ElementObject(slot, e);
            *static_cast<void**>(slot) = nullptr;
            if (o)
                o->Release();
        }
        else if (e->valueDestroy)
        {
            e->valueDestroy(slot);
            std::memset(slot, 0, static_cast<size_t>(array->ElementSize()));
        }
    }
    if (!IsReferenceElement(e) && !e->valueDestroy)
        std::memset(array->ElementAddress(index), 0, static_cast<size_t>(length) * static_cast<size_t>(array->ElementSize()));
}

void ArrayBase::Reverse(ArrayBase* array, int32_t index, int32_t length)
{
    CheckRange(array, index, length, "index");
    const size_t size = static_cast<size_t>(array->ElementSize());
    unsigned char temp[256];
    if (size > sizeof temp)
        ThrowNotSupportedException();
    for (int32_t i = index, j = index + length - 1; i < j; ++i, --j)
    {
        // Elements move bitwise: their owned references move with them.
        std::memcpy(temp, array->ElementAddress(i), size);
        std::memcpy(array->ElementAddress(i), array->ElementAddress(j), size);
        std::memcpy(array->ElementAddress(j), temp, size);
    }
}

void ArrayBase::Relocate(ArrayBase* source, ArrayBase* destination, int32_t count) noexcept
{
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(source->ElementSize());
    std::memcpy(destination->DataBytes(), source->DataBytes(), bytes);
    // Only elements that own something must leave the source empty (they moved).
    const ClassInfo* e = source->ElementClass();
    if (e && (IsReferenceElement(e) || e->valueDestroy))
        std::memset(source->DataBytes(), 0, bytes);
}

Ref<ArrayBase> ArrayBase::Clone()
{
    Ref<ArrayBase> copy = GetRank() == 1 ? NewArray(ElementClass(), m_Length) : NewArray2D(ElementClass(), m_Length0, m_Length1);
    if (GetRank() == 1)
        Copy(this, 0, copy.Get(), 0, m_Length);
    else
    {
        // Same element class: a flat copy of all elements.
        const ClassInfo* e = ElementClass();
        for (int32_t i = 0; i < m_Length; ++i)
        {
            void* from = ElementAddress(i);
            void* to = copy->ElementAddress(i);
            if (IsReferenceElement(e))
            {
                if (Object* o = ElementObject(from, e))
                    o->AddRef();
                *static_cast<void**>(to) = *static_cast<void**>(from);
            }
            else if (e->valueCopy)
                e->valueCopy(to, from);
            else
                std::memcpy(to, from, static_cast<size_t>(ElementSize()));
        }
    }
    return copy;
}

} // namespace System
