#pragma once
// System.Array and its typed views Array<T> (one dimension) and Array2D<T> (two dimensions).
//
// Every array is an ArrayBase: after the object header come the total length and the lengths of
// the two dimensions, then the elements, element i at i x element size from the first. Array<T>
// and Array2D<T> add no state: they give typed, bounds-checked access to the elements of an array
// whose class record says that its elements are T.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace System
{
[[noreturn]] void ThrowIndexOutOfRangeException();
[[noreturn]] void ThrowArgumentOutOfRangeException(const char* paramName);
[[noreturn]] void ThrowArgumentException(const char* message, const char* paramName);
[[noreturn]] void ThrowArgumentNullException(const char* paramName);

class ArrayBase : public Object
{
    ZORVO_CLASS(ArrayBase, Object)

    static constexpr size_t kDataOffset = 48;

    int32_t GetLength() const noexcept { return m_Length; }
    int32_t get_Length() const noexcept { return m_Length; }
    // Length of a dimension; ArgumentOutOfRange... for a dimension the array does not have,
    // reported as IndexOutOfRangeException as the class library does.
    int32_t GetLength(int32_t dimension) const;
    int32_t GetRank() const noexcept;
    ClassInfo* ElementClass() const noexcept;
    int32_t ElementSize() const noexcept;

    unsigned char* DataBytes() noexcept { return reinterpret_cast<unsigned char*>(this) + kDataOffset; }
    const unsigned char* DataBytes() const noexcept { return reinterpret_cast<const unsigned char*>(this) + kDataOffset; }
    // Address of element index; no bounds check.
    void* ElementAddress(int32_t index) noexcept { return DataBytes() + static_cast<size_t>(index) * ElementSize(); }

    ~ArrayBase() override;

    // Array.Copy: element-wise with reference counting; overlapping ranges of one array are safe.
    static void Copy(ArrayBase* source, int32_t sourceIndex, ArrayBase* destination, int32_t destinationIndex,
                     int32_t length);
    // Array.Clear: sets the elements to their zero value.
    static void Clear(ArrayBase* array, int32_t index, int32_t length);
    // Array.Reverse.
    static void Reverse(ArrayBase* array, int32_t index, int32_t length);
    // Moves count elements bitwise from one array to another and zeroes the source range.
    static void Relocate(ArrayBase* source, ArrayBase* destination, int32_t count) noexcept;
    // A shallow copy (Clone).
    Ref<ArrayBase> Clone();

    int32_t m_Length;
    int32_t m_Length0;
    int32_t m_Length1;
};
static_assert(sizeof(ArrayBase) <= ArrayBase::kDataOffset);

// The array class of an element class and rank (1 or 2), made on first request.
ClassInfo* ArrayClassOf(ClassInfo* elementClass, int32_t rank);
// New zeroed arrays; null when the memory cannot be had. Negative lengths throw OverflowException.
Ref<ArrayBase> NewArray(ClassInfo* elementClass, int32_t length);
// A new array whose first prefixCount elements are moved bitwise from source (which is left with
// them zeroed when they own something).
// construct (here and below): the typed array's own constructor, null for the class record's.
Ref<ArrayBase> NewArrayRelocating(ClassInfo* elementClass, int32_t length, ArrayBase* source, int32_t prefixCount,
                                  Object* (*construct)(void*) = nullptr);
Ref<ArrayBase> NewArray2D(ClassInfo* elementClass, int32_t length0, int32_t length1,
                          Object* (*construct)(void*) = nullptr);
// A new zeroed array of a one-dimensional array class already looked up.
Ref<ArrayBase> NewArrayOfClass(ClassInfo* arrayClass, int32_t length, Object* (*construct)(void*) = nullptr);

namespace detail
{
template<class E>
Object* ConstructArrayOf(void* memory);
template<class E>
Object* ConstructArray2DOf(void* memory);
} // namespace detail

template<class T>
class Array final : public ArrayBase
{
public:
    static_assert(!std::is_same_v<T, bool>, "managed bool arrays are Array<System::Boolean>");
    static constexpr int kArrayRank = 1;
    using value_type = T;
    using ThisClass = Array;

    static ClassInfo* StaticClass()
    {
        static ClassInfo* k = [] {
            ClassInfo* c = ArrayClassOf(TypeTraits<T>::Class(), 1);
            // Arrays of this array type (jagged arrays) are Array<Ref<Array<T>>>.
            if (!c->arrayConstruct[0])
                c->arrayConstruct[0] = &detail::ConstructArrayOf<Ref<Array>>;
            return c;
        }();
        return k;
    }
    static Ref<Array> New(int32_t length)
    {
        return Ref<Array>::Adopt(
            static_cast<Array*>(NewArrayOfClass(StaticClass(), length, &detail::ConstructArrayOf<T>).Detach()));
    }
    static Ref<Array> From(std::initializer_list<T> values)
    {
        Ref<Array> a = New(static_cast<int32_t>(values.size()));
        std::copy(values.begin(), values.end(), a->Data());
        return a;
    }

    T* Data() noexcept { return reinterpret_cast<T*>(DataBytes()); }
    const T* Data() const noexcept { return reinterpret_cast<const T*>(DataBytes()); }
    T& operator[](int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
            ThrowIndexOutOfRangeException();
        return Data()[index];
    }
    const T& operator[](int32_t index) const { return const_cast<Array&>(*this)[index]; }
    T* begin() noexcept { return Data(); }
    T* end() noexcept { return Data() + m_Length; }
    const T* begin() const noexcept { return Data(); }
    const T* end() const noexcept { return Data() + m_Length; }

    // Array.Resize: a new array of the new size holding the old elements (null stays null... and
    // becomes a new array, as the class library does).
    static void Resize(Ref<Array>& array, int32_t newSize)
    {
        if (newSize < 0)
            ThrowArgumentOutOfRangeException("newSize");
        Ref<Array> next = New(newSize);
        if (array.Get())
            Copy(array.Get(), 0, next.Get(), 0, std::min(newSize, array->m_Length));
        array = std::move(next);
    }
    static int32_t IndexOf(const Ref<Array>& array, const T& value)
    {
        Array& a = *array;
        for (int32_t i = 0; i < a.m_Length; ++i)
            if (a.Data()[i] == value)
                return i;
        return -1;
    }
    // Array.ConvertAll: a new array of every element converted.
    template<class U, class Converter>
    static Ref<Array<U>> ConvertAll(const Ref<Array>& array, Converter convert)
    {
        if (!array.Get())
            ThrowArgumentNullException("array");
        Ref<Array<U>> result = Array<U>::New(array->m_Length);
        for (int32_t i = 0; i < array->m_Length; ++i)
            result->Data()[i] = convert(array->Data()[i]);
        return result;
    }
    // Array.FindAll: a new array of the elements that match, in order.
    template<class Pred>
    static Ref<Array> FindAll(const Ref<Array>& array, Pred match)
    {
        if (!array.Get())
            ThrowArgumentNullException("array");
        int32_t count = 0;
        for (int32_t i = 0; i < array->m_Length; ++i)
            count += match(array->Data()[i]) ? 1 : 0;
        Ref<Array> result = New(count);
        for (int32_t i = 0, n = 0; i < array->m_Length; ++i)
            if (match(array->Data()[i]))
                result->Data()[n++] = array->Data()[i];
        return result;
    }
    // Array.Sort with a comparison returning <0, 0, >0 (not stable).
    template<class Comparison>
    static void Sort(const Ref<Array>& array, Comparison compare)
    {
        if (!array.Get())
            ThrowArgumentNullException("array");
        std::sort(array->begin(), array->end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
    }
    // Array.Sort(keys, items): sorts the keys and moves each item with its key (not stable).
    template<class Item>
    static void Sort(const Ref<Array>& keys, const Ref<Array<Item>>& items)
    {
        if (!keys.Get())
            ThrowArgumentNullException("keys");
        if (!items.Get())
        {
            std::sort(keys->begin(), keys->end());
            return;
        }
        if (items->m_Length < keys->m_Length)
            ThrowArgumentException("Keys length cannot be larger than items length.", nullptr);
        const int32_t n = keys->m_Length;
        Ref<Array<int32_t>> order = Array<int32_t>::New(n);
        for (int32_t i = 0; i < n; ++i)
            order->Data()[i] = i;
        T* k = keys->Data();
        std::sort(order->begin(), order->end(), [&](int32_t a, int32_t b) { return k[a] < k[b]; });
        Ref<Array> sortedKeys = New(n);
        Ref<Array<Item>> sortedItems = Array<Item>::New(n);
        for (int32_t i = 0; i < n; ++i)
        {
            sortedKeys->Data()[i] = k[order->Data()[i]];
            sortedItems->Data()[i] = items->Data()[order->Data()[i]];
        }
        for (int32_t i = 0; i < n; ++i)
        {
            k[i] = sortedKeys->Data()[i];
            items->Data()[i] = sortedItems->Data()[i];
        }
    }
};

template<class T>
class Array2D final : public ArrayBase
{
public:
    static constexpr int kArrayRank = 2;
    using value_type = T;

    static ClassInfo* StaticClass() { return ArrayClassOf(TypeTraits<T>::Class(), 2); }
    static Ref<Array2D> New(int32_t length0, int32_t length1)
    {
        return Ref<Array2D>::Adopt(static_cast<Array2D*>(
            NewArray2D(TypeTraits<T>::Class(), length0, length1, &detail::ConstructArray2DOf<T>).Detach()));
    }
    T* Data() noexcept { return reinterpret_cast<T*>(DataBytes()); }
    T& operator()(int32_t i, int32_t j)
    {
        if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(m_Length0) ||
            static_cast<uint32_t>(j) >= static_cast<uint32_t>(m_Length1))
            ThrowIndexOutOfRangeException();
        return Data()[static_cast<size_t>(i) * m_Length1 + j];
    }
};

namespace detail
{
template<class E>
Object* ConstructArrayOf(void* memory)
{
    return new (memory) Array<E>();
}
template<class E>
Object* ConstructArray2DOf(void* memory)
{
    return new (memory) Array2D<E>();
}
} // namespace detail

} // namespace System
