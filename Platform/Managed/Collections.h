#pragma once
// What the generic collections share: the default equality, hash and order of element types, and
// the non-template growth of backing arrays.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"

#include <cstring>
#include <type_traits>

namespace System
{
[[noreturn]] void ThrowCollectionModified();
[[noreturn]] void ThrowInvalidOperationException(const char* message);
[[noreturn]] void ThrowKeyNotFoundException();
[[noreturn]] void ThrowArgumentNullException(const char* paramName);

// A new backing array of at least minCapacity elements (growing by doubling from 4) holding the
// first count elements of the old one, which moves them out.
Ref<ArrayBase> GrowBackingArray(ArrayBase* old, ClassInfo* elementClass, int32_t count, int32_t minCapacity,
                                Object* (*construct)(void*) = nullptr);

bool ObjectsEqual(Object* a, Object* b);
int32_t ObjectHash(Object* a);
int32_t HashDouble(double d);
int32_t HashFloat(float f);

// EqualityComparer<T>.Default and Comparer<T>.Default of the class library.
template<class T>
struct DefaultComparer
{
    static bool Equals(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (a != a && b != b);
        else if constexpr (requires { a == b; })
            return a == b;
        else
            return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    static int32_t Hash(const T& v)
    {
        if constexpr (std::is_same_v<T, double>)
            return HashDouble(v);
        else if constexpr (std::is_same_v<T, float>)
            return HashFloat(v);
        else if constexpr (std::is_same_v<T, bool>)
            return v ? 1 : 0;
        else if constexpr (std::is_enum_v<T>)
            return DefaultComparer<std::underlying_type_t<T>>::Hash(static_cast<std::underlying_type_t<T>>(v));
        else if constexpr (std::is_integral_v<T> && sizeof(T) == 8)
            return static_cast<int32_t>(static_cast<uint32_t>(v) ^ static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
        else if constexpr (std::is_same_v<T, char16_t>)
            return static_cast<int32_t>(v) | (static_cast<int32_t>(v) << 16);
        else if constexpr (std::is_integral_v<T>)
            return static_cast<int32_t>(v);
        else if constexpr (requires { v.GetHashCode(); })
            return v.GetHashCode();
        else
        {
            uint32_t h = 0;
            const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
            for (size_t i = 0; i < sizeof(T); ++i)
                h = h * 31 + p[i];
            return static_cast<int32_t>(h);
        }
    }
    static int32_t Compare(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }
};

template<class T>
struct DefaultComparer<Ref<T>>
{
    static bool Equals(const Ref<T>& a, const Ref<T>& b) { return ObjectsEqual(a.GetObject(), b.GetObject()); }
    static int32_t Hash(const Ref<T>& v) { return ObjectHash(v.GetObject()); }
    static int32_t Compare(const Ref<T>& a, const Ref<T>& b)
    {
        if constexpr (std::is_same_v<T, String>)
            return String::CompareOrdinal(a, b);
        else if constexpr (requires { a->CompareTo(b); })
        {
            if (!a.Get())
                return b.Get() ? -1 : 0;
            return a->CompareTo(b);
        }
        else
        {
            ThrowInvalidOperationException("Failed to compare two elements in the array.");
        }
    }
};

// Strings compare and hash by text without going through the object's virtuals.
template<>
struct DefaultComparer<Ref<String>>
{
    static bool Equals(const Ref<String>& a, const Ref<String>& b) { return String::Equals(a, b); }
    static int32_t Hash(const Ref<String>& v) { return v.Get() ? v.Get()->GetHashCode() : 0; }
    static int32_t Compare(const Ref<String>& a, const Ref<String>& b) { return String::CompareOrdinal(a, b); }
};

} // namespace System
