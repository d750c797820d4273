#include "ScriptingAPI/Attributes/EngineAttributes.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"

#include <string>

namespace ZorvoEngine
{
using namespace System;

// In the engine's own namespace, where the scripting manager looks it up.
ZORVO_DEFINE_ENGINE_CLASS(FormerlySerializedAsAttribute)
{
    ZORVO_FIELDS(ZORVO_ONE_STRING_FIELD)
    ZORVO_METHOD(get_oldName)
}
ZORVO_DEFINE_ENGINE_CLASS(MenuPathAttribute)
{
    ZORVO_FIELDS(ZORVO_MENU_PATH_FIELDS)
}
ZORVO_DEFINE_ENGINE_CLASS(ContextActionAttribute)
{
    ZORVO_FIELDS(ZORVO_ONE_STRING_FIELD)
}
ZORVO_DEFINE_ENGINE_CLASS(FieldTooltipAttribute)
{
    ZORVO_FIELDS(ZORVO_ONE_STRING_FIELD)
}
ZORVO_DEFINE_ENGINE_CLASS(FieldHeadingAttribute)
{
    ZORVO_FIELDS(ZORVO_ONE_STRING_FIELD)
}
ZORVO_DEFINE_ENGINE_CLASS(FloatValueAttribute)
{
    ZORVO_FIELDS(ZORVO_FLOAT_VALUE_FIELDS)
    ZORVO_CTOR()
}
ZORVO_DEFINE_ENGINE_CLASS(FloatRangeAttribute)
{
    ZORVO_FIELDS(ZORVO_FLOAT_RANGE_FIELDS)
}
ZORVO_DEFINE_ENGINE_CLASS(IntPairAttribute)
{
    ZORVO_FIELDS(ZORVO_INT_PAIR_FIELDS)
}
ZORVO_DEFINE_ENGINE_CLASS(IntValueAttribute)
{
    ZORVO_FIELDS(ZORVO_INT_VALUE_FIELDS)
    ZORVO_CTOR()
}
ZORVO_DEFINE_ENGINE_CLASS(DefaultArgumentAttribute)
{
    ZORVO_FIELDS(ZORVO_DEFAULT_ARGUMENT_FIELDS)
}
ZORVO_DEFINE_ENGINE_CLASS(NoDocsAttribute) {}
ZORVO_DEFINE_ENGINE_CLASS(TypeInferenceAttribute)
{
    ZORVO_FIELDS(ZORVO_ONE_STRING_FIELD)
}
void TypeInferenceAttribute::Ctor(TypeInferenceRules rule) { m_Text = System::EnumName(rule); }

ZORVO_DEFINE_ENGINE_CLASS(SetupCoroutine)
{
    ZORVO_METHOD(InvokeMember)
    ZORVO_METHOD(InvokeStatic)
}

bool DefaultArgumentAttribute::Equals(const Ref<System::Object>& other)
{
    auto* o = dynamic_cast<DefaultArgumentAttribute*>(other.Get());
    if (o == nullptr)
        return false;
    if (!m_Value.Get())
        return !o->m_Value.Get();
    return m_Value->Equals(o->m_Value);
}

int32_t DefaultArgumentAttribute::GetHashCode()
{
    return m_Value.Get() ? m_Value->GetHashCode() : System::Object::GetHashCode();
}

namespace
{
Ref<System::Object> InvokeByName(const ClassInfo* klass, System::Object* target, const Ref<String>& name,
                                 const Ref<System::Object>& argument, bool wantStatic)
{
    if (klass == nullptr || !name.Get())
        ThrowNullReferenceException();
    const int32_t count = argument.Get() ? 1 : 0;
    std::string utf8;
    for (char16_t c : name->View())
        utf8.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    for (const ClassInfo* c = klass; c != nullptr; c = c->parent)
        for (const MethodDef* m : c->methods)
        {
            if (m->IsStatic() != wantStatic || m->ParameterCount() != count || utf8 != m->name)
                continue;
            System::Object* args[1] = {argument.Get()};
            Ref<Exception> raised;
            Ref<System::Object> result = RuntimeInvokeConvertArgs(m, target, args, count, &raised);
            if (raised.Get())
                Throw(raised);
            return result;
        }
    ThrowWithMessage(MissingMethodException::StaticClass(), ("Method '" + utf8 + "' not found.").c_str());
}
} // namespace

Ref<System::Object> SetupCoroutine::InvokeMember(const Ref<System::Object>& target, const Ref<String>& methodName,
                                                 const Ref<System::Object>& argument)
{
    if (!target.Get())
        ThrowNullReferenceException();
    return InvokeByName(target->GetClass(), target.Get(), methodName, argument, false);
}

Ref<System::Object> SetupCoroutine::InvokeStatic(const Ref<Type>& klass, const Ref<String>& methodName,
                                                 const Ref<System::Object>& argument)
{
    if (!klass.Get())
        ThrowNullReferenceException();
    return InvokeByName(Type::ClassOf(klass), nullptr, methodName, argument, true);
}

void RegisterEngineAttributeClasses()
{
    FormerlySerializedAsAttribute::StaticClass();
    MenuPathAttribute::StaticClass();
    ContextActionAttribute::StaticClass();
    FieldTooltipAttribute::StaticClass();
    FieldHeadingAttribute::StaticClass();
    FloatValueAttribute::StaticClass();
    FloatRangeAttribute::StaticClass();
    IntPairAttribute::StaticClass();
    IntValueAttribute::StaticClass();
    DefaultArgumentAttribute::StaticClass();
    NoDocsAttribute::StaticClass();
    TypeInferenceAttribute::StaticClass();
    SetupCoroutine::StaticClass();
}
} // namespace ZorvoEngine

ZORVO_DEFINE_ENUM(ZorvoEngine::TypeInferenceRules, ZORVO_ENGINE_IMAGE, "ZorvoEngine", "TypeInferenceRules")
{
    ZORVO_ENUM_VALUE(TypeReferencedByFirstArgument)
    ZORVO_ENUM_VALUE(TypeReferencedBySecondArgument)
    ZORVO_ENUM_VALUE(ArrayOfTypeReferencedByFirstArgument)
    ZORVO_ENUM_VALUE(TypeOfFirstArgument)
}
