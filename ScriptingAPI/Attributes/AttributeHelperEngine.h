#pragma once
// What the engine asks about the attributes of script classes: the components a behaviour needs,
// the class that allows one instance per game object, and whether a script runs in edit mode.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/Type.h"

namespace ZorvoEngine
{
#define ZORVO_REQUIRES_COMPONENT_FIELDS(F)                                                       \
    F(System::Ref<System::Type>, m_Type0, ::System::Fields::Internal)                            \
    F(System::Ref<System::Type>, m_Type1, ::System::Fields::Internal)                            \
    F(System::Ref<System::Type>, m_Type2, ::System::Fields::Internal)

class RequiresComponentAttribute : public System::Attribute
{
    ZORVO_CLASS(RequiresComponentAttribute, System::Attribute)
    ZORVO_DECLARE_FIELDS(ZORVO_REQUIRES_COMPONENT_FIELDS)
    void Ctor(const System::Ref<System::Type>& first) { m_Type0 = first; }
    void Ctor(const System::Ref<System::Type>& first, const System::Ref<System::Type>& second)
    {
        m_Type0 = first;
        m_Type1 = second;
    }
    void Ctor(const System::Ref<System::Type>& first, const System::Ref<System::Type>& second,
              const System::Ref<System::Type>& third)
    {
        m_Type0 = first;
        m_Type1 = second;
        m_Type2 = third;
    }
};

class SingleInstanceAttribute : public System::Attribute
{
    ZORVO_CLASS(SingleInstanceAttribute, System::Attribute)
};

class RunInEditModeAttribute : public System::Attribute
{
    ZORVO_CLASS(RunInEditModeAttribute, System::Attribute)
};

class AttributeHelperEngine : public System::Object
{
    ZORVO_CLASS(AttributeHelperEngine, System::Object)
    static System::Ref<System::Type> GetParentTypeDisallowingMultipleInclusion(const System::Ref<System::Type>& klass);
    static System::Ref<System::Array<System::Ref<System::Type>>> GetRequiredComponents(
        const System::Ref<System::Type>& klass);
    static bool CheckIsEditorScript(const System::Ref<System::Type>& klass);
};

void RegisterAttributeHelperClasses();
} // namespace ZorvoEngine
