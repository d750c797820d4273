#pragma once
// Boxing of value types: a boxed value is an object of the value type's class whose value lies at
// kBoxedValueOffset.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/Runtime.h"

#include <type_traits>

namespace System
{
// Unboxing checks: the box's class must be the value's class; an enumeration and its underlying
// integer type unbox to each other.
bool BoxMatches(const ClassInfo* boxClass, const ClassInfo* valueClass) noexcept;

template<class T>
Ref<Object> Box(const T& value)
{
    using D = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_same_v<D, bool>)
    {
        const uint8_t b = value ? 1 : 0;
        return RuntimeValueBox(TypeTraits<bool>::Class(), &b);
    }
    else
        return RuntimeValueBox(TypeTraits<D>::Class(), &value);
}

template<class T>
T Unbox(const Ref<Object>& boxed)
{
    Object* o = boxed.Get();
    if (!o)
        ThrowNullReferenceException();
    if (!BoxMatches(o->GetClass(), TypeTraits<T>::Class()))
        ThrowInvalidCastException();
    if constexpr (std::is_same_v<T, bool>)
        return *static_cast<const uint8_t*>(RuntimeObjectUnbox(o)) != 0;
    else
        return *static_cast<const T*>(RuntimeObjectUnbox(o));
}

// The boxed object of a value type.
class BoxedValue final : public Object
{
public:
    ~BoxedValue() override;
    void* Value() noexcept { return reinterpret_cast<char*>(this) + kBoxedValueOffset; }
    Ref<String> ToString() override;
    bool Equals(const Ref<Object>& other) override;
    int32_t GetHashCode() override;
};
static_assert(sizeof(BoxedValue) <= kBoxedValueOffset);

} // namespace System
