#include "ScriptingAPI/Attributes/AttributeHelperEngine.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include "Platform/Managed/Exception.h"

#include <vector>

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_ENGINE_CLASS(RequiresComponentAttribute)
{
    ZORVO_FIELDS(ZORVO_REQUIRES_COMPONENT_FIELDS)
}
ZORVO_DEFINE_ENGINE_CLASS(SingleInstanceAttribute) {}
ZORVO_DEFINE_ENGINE_CLASS(RunInEditModeAttribute) {}
ZORVO_DEFINE_ENGINE_CLASS(AttributeHelperEngine)
{
    ZORVO_METHOD(GetParentTypeDisallowingMultipleInclusion)
    ZORVO_METHOD(GetRequiredComponents)
    ZORVO_METHOD(CheckIsEditorScript)
}

namespace
{
// The class and its bases up to (not including) the behaviour base.
std::vector<const ClassInfo*> ClassChain(const Ref<Type>& type)
{
    if (!type.Get())
        ThrowNullReferenceException();
    std::vector<const ClassInfo*> chain;
    const ClassInfo* stop = MonoBehaviour::StaticClass();
    for (const ClassInfo* c = Type::ClassOf(type); c != nullptr && c != stop; c = c->parent)
        chain.push_back(c);
    return chain;
}

template<class A> bool Carries(const ClassInfo* c)
{
    for (const Ref<System::Object>& a : c->attributes)
        if (As<A>(a).Get())
            return true;
    return false;
}
} // namespace

Ref<Type> AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(const Ref<Type>& klass)
{
    const std::vector<const ClassInfo*> chain = ClassChain(klass);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (Carries<SingleInstanceAttribute>(*it))
            return Type::Of(const_cast<ClassInfo*>(*it));
    return nullptr;
}

Ref<Array<Ref<Type>>> AttributeHelperEngine::GetRequiredComponents(const Ref<Type>& klass)
{
    bool haveList = false;
    std::vector<Ref<Type>> list;
    const ClassInfo* behaviourBase = MonoBehaviour::StaticClass();
    for (const ClassInfo* c : ClassChain(klass))
    {
        std::vector<RequiresComponentAttribute*> own;
        for (const Ref<System::Object>& a : c->attributes)
            if (auto* r = As<RequiresComponentAttribute>(a).Get())
                own.push_back(r);
        for (RequiresComponentAttribute* r : own)
        {
            if (!haveList && own.size() == 1 && c->parent == behaviourBase)
            {
                auto result = Array<Ref<Type>>::New(3);
                (*result)[0] = r->m_Type0;
                (*result)[1] = r->m_Type1;
                (*result)[2] = r->m_Type2;
                return result;
            }
            haveList = true;
            for (const Ref<Type>* t : {&r->m_Type0, &r->m_Type1, &r->m_Type2})
                if (t->Get())
                    list.push_back(*t);
        }
    }
    if (!haveList)
        return nullptr;
    auto result = Array<Ref<Type>>::New(static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        (*result)[static_cast<int32_t>(i)] = list[i];
    return result;
}

bool AttributeHelperEngine::CheckIsEditorScript(const Ref<Type>& klass)
{
    for (const ClassInfo* c : ClassChain(klass))
        if (Carries<RunInEditModeAttribute>(c))
            return true;
    return false;
}

void RegisterAttributeHelperClasses()
{
    RequiresComponentAttribute::StaticClass();
    SingleInstanceAttribute::StaticClass();
    RunInEditModeAttribute::StaticClass();
    AttributeHelperEngine::StaticClass();
}
} // namespace ZorvoEngine
