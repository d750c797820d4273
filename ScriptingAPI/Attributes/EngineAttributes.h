#pragma once
// Attribute classes of the engine API. Their constructors only store their arguments; the script
// serializer reads FormerlySerializedAsAttribute by name, the rest are for tools and carry no
// behaviour in the player. SetupCoroutine invokes script methods by name for the engine.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"
#include "Platform/Managed/Type.h"

namespace ZorvoEngine
{
#define ZORVO_ONE_STRING_FIELD(F) F(System::Ref<System::String>, m_Text, ::System::Fields::Private)

class FormerlySerializedAsAttribute : public System::Attribute
{
    ZORVO_CLASS(FormerlySerializedAsAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_ONE_STRING_FIELD)
    void Ctor(const System::Ref<System::String>& oldName) { m_Text = oldName; }
    System::Ref<System::String> get_oldName() const { return m_Text; }
};

#define ZORVO_MENU_PATH_FIELDS(F)                                                                \
    F(System::Ref<System::String>, m_Path, ::System::Fields::Private)                            \
    F(int32_t, m_Order, ::System::Fields::Private)
class MenuPathAttribute : public System::Attribute
{
    ZORVO_CLASS(MenuPathAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_MENU_PATH_FIELDS)
    void Ctor(const System::Ref<System::String>& path) { m_Path = path; m_Order = 0; }
    void Ctor(const System::Ref<System::String>& path, int32_t order) { m_Path = path; m_Order = order; }
};

class ContextActionAttribute : public System::Attribute
{
    ZORVO_CLASS(ContextActionAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_ONE_STRING_FIELD)
    void Ctor(const System::Ref<System::String>& itemName) { m_Text = itemName; }
};

class FieldTooltipAttribute : public System::Attribute
{
    ZORVO_CLASS(FieldTooltipAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_ONE_STRING_FIELD)
    void Ctor(const System::Ref<System::String>& text) { m_Text = text; }
};

class FieldHeadingAttribute : public System::Attribute
{
    ZORVO_CLASS(FieldHeadingAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_ONE_STRING_FIELD)
    void Ctor(const System::Ref<System::String>& text) { m_Text = text; }
};

#define ZORVO_FLOAT_VALUE_FIELDS(F) F(float, m_Value, ::System::Fields::Private)
class FloatValueAttribute : public System::Attribute
{
    ZORVO_CLASS(FloatValueAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_FLOAT_VALUE_FIELDS)
    void Ctor() { m_Value = 8.0f; }
    void Ctor(float value) { m_Value = value; }
};

#define ZORVO_FLOAT_RANGE_FIELDS(F)                                                              \
    F(float, m_Min, ::System::Fields::Private)                                                   \
    F(float, m_Max, ::System::Fields::Private)
class FloatRangeAttribute : public System::Attribute
{
    ZORVO_CLASS(FloatRangeAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_FLOAT_RANGE_FIELDS)
    void Ctor(float min, float max) { m_Min = min; m_Max = max; }
};

#define ZORVO_INT_PAIR_FIELDS(F)                                                                 \
    F(int32_t, m_First, ::System::Fields::Private)                                               \
    F(int32_t, m_Second, ::System::Fields::Private)
class IntPairAttribute : public System::Attribute
{
    ZORVO_CLASS(IntPairAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_INT_PAIR_FIELDS)
    void Ctor(int32_t first, int32_t second) { m_First = first; m_Second = second; }
};

#define ZORVO_INT_VALUE_FIELDS(F) F(int32_t, m_Value, ::System::Fields::Private)
class IntValueAttribute : public System::Attribute
{
    ZORVO_CLASS(IntValueAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_INT_VALUE_FIELDS)
    void Ctor() { m_Value = 1; }
};

#define ZORVO_DEFAULT_ARGUMENT_FIELDS(F) F(System::Ref<System::Object>, m_Value, ::System::Fields::Private)
class DefaultArgumentAttribute : public System::Attribute
{
    ZORVO_CLASS(DefaultArgumentAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_DEFAULT_ARGUMENT_FIELDS)
    void Ctor(const System::Ref<System::String>& value) { m_Value = value; }
    // Equal when the values are (two null values included); a null value hashes as the attribute.
    bool Equals(const System::Ref<System::Object>& other) override;
    int32_t GetHashCode() override;
};

class NoDocsAttribute : public System::Attribute
{
    ZORVO_CLASS(NoDocsAttribute, System::Attribute)
};

// How a generic API member's result type follows from its arguments.
enum class TypeInferenceRules : int32_t
{
    TypeReferencedByFirstArgument = 0,
    TypeReferencedBySecondArgument = 1,
    ArrayOfTypeReferencedByFirstArgument = 2,
    TypeOfFirstArgument = 3,
};

class TypeInferenceAttribute : public System::Attribute
{
    ZORVO_CLASS(TypeInferenceAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_ONE_STRING_FIELD)
    void Ctor(const System::Ref<System::String>& rule) { m_Text = rule; }
    // Stores the rule's name.
    void Ctor(TypeInferenceRules rule);
    System::Ref<System::String> ToString() override { return m_Text; }
};

class SetupCoroutine : public System::Object
{
    ZORVO_CLASS(SetupCoroutine, System::Object)
    // Calls the target's instance method (public or not) of that name, with no argument when the
    // argument is null, else with it; exceptions reach the caller unchanged.
    static System::Ref<System::Object> InvokeMember(const System::Ref<System::Object>& target,
                                                    const System::Ref<System::String>& methodName,
                                                    const System::Ref<System::Object>& argument);
    // The same with a static method of the class.
    static System::Ref<System::Object> InvokeStatic(const System::Ref<System::Type>& klass,
                                                    const System::Ref<System::String>& methodName,
                                                    const System::Ref<System::Object>& argument);
};

void RegisterEngineAttributeClasses();
} // namespace ZorvoEngine

ZORVO_DECLARE_ENUM(ZorvoEngine::TypeInferenceRules)
