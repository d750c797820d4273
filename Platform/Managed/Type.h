#pragma once
// System.Type: the reflection object of a class, one per class, and the reflection field record.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"

#include <atomic>
#include <cstdint>

namespace System
{
template<class T> class Array;

namespace Reflection
{
class FieldInfo;
}

class Type final : public Object
{
    ZORVO_CLASS(Type, Object)

    // The one type object of a class (null for null).
    static Ref<Type> Of(ClassInfo* klass);
    template<class T>
    static Ref<Type> Of()
    {
        return Of(TypeTraits<T>::Class());
    }
    // The class a type object describes; null for null.
    static ClassInfo* ClassOf(const Ref<Type>& type) noexcept { return type.Get() ? type->m_Klass : nullptr; }

    ClassInfo* GetClassInfo() const noexcept { return m_Klass; }
    Ref<String> get_Name() const;
    Ref<String> get_Namespace() const;
    Ref<String> get_FullName() const;
    Ref<Type> get_BaseType() const;
    bool get_IsEnum() const;
    bool get_IsValueType() const;
    bool get_IsClass() const;
    bool get_IsInterface() const;
    bool get_IsAbstract() const;
    bool get_IsArray() const;
    bool get_IsGenericType() const;
    bool get_IsPrimitive() const;
    Ref<Type> GetElementType() const;
    bool IsSubclassOf(const Ref<Type>& other) const;
    bool IsAssignableFrom(const Ref<Type>& other) const;
    bool IsInstanceOfType(const Ref<Object>& o) const;
    // Public instance fields, bases included (derived class first, as the library lists them).
    Ref<Array<Ref<Reflection::FieldInfo>>> GetFields() const;
    // A public field by exact name; null when there is none.
    Ref<Reflection::FieldInfo> GetField(const Ref<String>& name) const;
    Ref<String> ToString() override;

    ClassInfo* m_Klass;

private:
    // The described class; a type object made without one (allocated raw) throws.
    ClassInfo* K() const
    {
        if (!m_Klass)
            ThrowNullReferenceException();
        return m_Klass;
    }
};

namespace Reflection
{
// Moves on at every field write through a FieldInfo: what was copied out of objects' fields holds
// while it stands.
inline std::atomic<uint32_t> gFieldWrites{0};
inline uint32_t GetFieldWriteCount()
{
    return gFieldWrites.load(std::memory_order_relaxed);
}

class FieldInfo final : public Object
{
    ZORVO_CLASS(FieldInfo, Object)
    static Ref<FieldInfo> Of(const FieldDef* field);

    Ref<String> get_Name() const;
    Ref<Type> get_FieldType() const;
    Ref<Type> get_DeclaringType() const;
    bool get_IsPublic() const;
    bool get_IsStatic() const;
    // The value of the field in an object (boxed for value types).
    Ref<Object> GetValue(const Ref<Object>& target) const;
    void SetValue(const Ref<Object>& target, const Ref<Object>& value) const;
    // Attribute objects of the attribute class (or a subclass) declared on the field itself.
    Ref<Array<Ref<Object>>> GetCustomAttributes(const Ref<Type>& attributeType, bool inherit) const;
    bool IsDefined(const Ref<Type>& attributeType, bool inherit) const;

    const FieldDef* m_Field;

private:
    const FieldDef* F() const
    {
        if (!m_Field)
            ThrowNullReferenceException();
        return m_Field;
    }
};
} // namespace Reflection

} // namespace System
