#include "ScriptingAPI/Attributes/EngineAttributes.h"

#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace SetupCoroutineTestClasses
{
using namespace System;

class Target : public System::Object
{
    ZORVO_CLASS(Target, System::Object)
    int32_t Step() { return 10; }
    int32_t Step(int32_t by) { return 10 + by; }
    void Fail() { ThrowInvalidOperationException("failed inside"); }
    static Ref<String> Describe(Ref<String> s) { return String::Concat(s, String::New("!")); }
};
ZORVO_DEFINE_CLASS_IN(Target, "SetupCoroutineTests.dll", "Tests", "Target")
{
    ZORVO_METHOD_SIG(Step, int32_t())
    ZORVO_METHOD_SIG(Step, int32_t(int32_t))
    ZORVO_METHOD(Fail)
    ZORVO_METHOD(Describe)
}
} // namespace SetupCoroutineTestClasses

namespace
{
using namespace System;
using namespace SetupCoroutineTestClasses;
using ZorvoEngine::SetupCoroutine;
const bool g_SetupCoroutineRuntimeReady = (RuntimeIsInitialized() || (RuntimeInitialize("Brelun Root Domain"), true));

std::string ClassOfRaised(const std::function<void()>& f)
{
    try
    {
        f();
        return "none";
    }
    catch (const ManagedException& e)
    {
        return e.Get()->GetClass()->name;
    }
}

TEST(SetupCoroutine, InvokeByNameChoosesByArgumentPresence)
{
    Ref<Target> t = New<Target>();
    EXPECT_EQ(Unbox<int32_t>(SetupCoroutine::InvokeMember(t, String::New("Step"), nullptr)), 10);
    EXPECT_EQ(Unbox<int32_t>(SetupCoroutine::InvokeMember(t, String::New("Step"), Box(int32_t(5)))), 15);
    Ref<System::Object> r =
        SetupCoroutine::InvokeStatic(Type::Of(Target::StaticClass()), String::New("Describe"), String::New("a"));
    EXPECT_EQ(std::u16string(Cast<String>(r)->View()), u"a!");
}

TEST(SetupCoroutine, ErrorsReachTheCaller)
{
    Ref<Target> t = New<Target>();
    EXPECT_EQ(ClassOfRaised([&] { SetupCoroutine::InvokeMember(t, String::New("Fail"), nullptr); }),
              "InvalidOperationException");
    EXPECT_EQ(ClassOfRaised([&] { SetupCoroutine::InvokeMember(nullptr, String::New("Step"), nullptr); }),
              "NullReferenceException");
    EXPECT_EQ(ClassOfRaised([&] { SetupCoroutine::InvokeMember(t, String::New("Missing"), nullptr); }),
              "MissingMethodException");
    // A static method is not an instance member.
    EXPECT_EQ(ClassOfRaised([&] { SetupCoroutine::InvokeMember(t, String::New("Describe"), String::New("a")); }),
              "MissingMethodException");
}

TEST(EngineAttributes, DefaultArgumentEqualityFollowsTheValue)
{
    using ZorvoEngine::DefaultArgumentAttribute;
    auto a = New<DefaultArgumentAttribute>(String::New("Mathf.Infinity"));
    auto b = New<DefaultArgumentAttribute>(String::New("Mathf.Infinity"));
    auto c = New<DefaultArgumentAttribute>(String::New("0"));
    auto n1 = New<DefaultArgumentAttribute>(Ref<String>());
    auto n2 = New<DefaultArgumentAttribute>(Ref<String>());
    EXPECT_TRUE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(a->Equals(c));
    EXPECT_TRUE(n1->Equals(n2));
    EXPECT_FALSE(n1->Equals(a));
    EXPECT_EQ(New<ZorvoEngine::FloatValueAttribute>()->m_Value, 8.0f);
    EXPECT_EQ(New<ZorvoEngine::IntValueAttribute>()->m_Value, 1);
}
} // namespace

TEST(EngineAttributes, TypeInferenceRuleIsKeptAsItsName)
{
    using ZorvoEngine::TypeInferenceAttribute;
    using ZorvoEngine::TypeInferenceRules;
    struct Case
    {
        TypeInferenceRules rule;
        const char* text;
    };
    for (Case c : {Case{TypeInferenceRules::TypeReferencedByFirstArgument, "TypeReferencedByFirstArgument"},
                   Case{TypeInferenceRules::ArrayOfTypeReferencedByFirstArgument, "ArrayOfTypeReferencedByFirstArgument"},
                   Case{TypeInferenceRules::TypeOfFirstArgument, "TypeOfFirstArgument"}})
        EXPECT_EQ(System::New<TypeInferenceAttribute>(c.rule)->ToString()->ToUtf8(), c.text);
    EXPECT_EQ(System::New<TypeInferenceAttribute>(System::String::New("Custom"))->ToString()->ToUtf8(), "Custom");
}
