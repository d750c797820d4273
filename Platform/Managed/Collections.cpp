#include "Platform/Managed/Collections.h"

#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/List.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"

namespace System
{

Ref<ArrayBase> GrowBackingArray(ArrayBase* old, ClassInfo* elementClass, int32_t count, int32_t minCapacity,
                                Object* (*construct)(void*))
{
    int32_t capacity = old ? old->GetLength() : 0;
    capacity = capacity < 4 ? 4 : capacity;
    while (capacity < minCapacity)
    {
        if (capacity > INT32_MAX / 2)
        {
            capacity = minCapacity;
            break;
        }
        capacity *= 2;
    }
    return NewArrayRelocating(elementClass, capacity, old, count, construct);
}

bool ObjectsEqual(Object* a, Object* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->Equals(Ref<Object>(b));
}

int32_t ObjectHash(Object* a)
{
    return a ? a->GetHashCode() : 0;
}

int32_t HashDouble(double d)
{
    if (d == 0)
        return 0;
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
}

int32_t HashFloat(float f)
{
    if (f == 0)
        return 0;
    int32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

void RegisterCollectionClasses()
{
    Delegate::StaticClass();
    MulticastDelegate::StaticClass();
    IDisposable::StaticClass();
    IEnumerator::StaticClass();
    IEnumerable::StaticClass();
    CoroutineEnumerator::StaticClass();
    List<int32_t>::StaticClass();
    List<Ref<Object>>::StaticClass();
    Dictionary<Ref<String>, Ref<Object>>::StaticClass();
}

} // namespace System
