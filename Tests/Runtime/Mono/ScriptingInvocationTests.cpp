// Finding managed methods with the search flags and calling them through invocation records: argument
// kinds, conversion, argument-count checks, exceptions kept and logged.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Managed/Box.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Tests/Support/LogCapture.h"

namespace InvocationScripts
{
using System::Ref;

class Caller : public System::Object
{
    ZORVO_CLASS(Caller, System::Object)
public:
    void Ping() { last = "Base.Ping()"; }
    static std::string last;
};
std::string Caller::last;

class Callee : public Caller
{
    ZORVO_CLASS(Callee, Caller)
public:
    void Ping(int32_t value) { last = "Callee.Ping(" + std::to_string(value) + ")"; }
    static void Shout() { last = "Shout()"; }
    void Mix(bool b, int32_t i, float f, Ref<System::String> s, int64_t p)
    {
        last = std::string(b ? "true" : "false") + " " + std::to_string(i) + " " + std::to_string(int(f * 10)) + " " +
               (s.Get() != nullptr ? s->ToUtf8() : "null") + " " + (p != 0 ? "pointer" : "null");
    }
    bool Answer(bool value) { return value; }
    bool Raise() { System::ThrowInvalidOperationException("raised on purpose"); }
    void Generic() {}
};
} // namespace InvocationScripts

ZORVO_DEFINE_CLASS_IN(InvocationScripts::Caller, "Assembly-CSharp.dll", "Invoke", "Caller") { ZORVO_METHOD(Ping) }
ZORVO_DEFINE_CLASS_IN(InvocationScripts::Callee, "Assembly-CSharp.dll", "Invoke", "Callee")
{
    b.Method<&ThisClass::Generic>("Mix")->isGeneric = true; // an open generic method of the same name comes first
    ZORVO_METHOD_SIG(Ping, void(int32_t))
    ZORVO_METHOD(Shout)
    ZORVO_METHOD(Mix)
    ZORVO_METHOD(Answer)
    ZORVO_METHOD(Raise)
}

using InvocationScripts::Callee;
using InvocationScripts::Caller;
using System::Ref;

// The flags pass methods over; flag 8 keeps the search in the class; open generic methods never match.
TEST(ScriptingInvocation, MethodSearchFlags)
{
    ScriptingClass callee = Callee::StaticClass();
    ScriptingMethod ping = ScriptingFindMethod(callee, "Ping", -1, 0);
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->klass, callee);
    ScriptingMethod parameterless = ScriptingFindMethod(callee, "Ping", -1, kScriptingSearchParameterless);
    ASSERT_NE(parameterless, nullptr);
    EXPECT_EQ(parameterless->klass, Caller::StaticClass());
    EXPECT_EQ(ScriptingFindMethod(callee, "Ping", -1, kScriptingSearchParameterless | kScriptingSearchThisClassOnly), nullptr);
    EXPECT_EQ(ScriptingFindMethod(callee, "Shout", -1, kScriptingSearchInstanceOnly), nullptr);
    EXPECT_NE(ScriptingFindMethod(callee, "Shout", -1, kScriptingSearchStaticOnly), nullptr);
    EXPECT_EQ(ScriptingFindMethod(callee, "Ping", -1, kScriptingSearchStaticOnly), nullptr);
    EXPECT_EQ(ScriptingFindMethodAny(callee, "Ping", 0)->klass, Caller::StaticClass());
    EXPECT_EQ(ScriptingFindMethodAny(callee, "Mix", -1)->ParameterCount(), 5);
    EXPECT_EQ(ScriptingFindMethodInHierarchy(nullptr, "Ping", 0), nullptr);
    EXPECT_EQ(ScriptingFindMethodBelow("Ping", callee, callee), nullptr);
    EXPECT_EQ(ScriptingFindMethodBelow("Ping", callee, Caller::StaticClass())->klass, callee);
    EXPECT_EQ(ScriptingFindMethodBelow("Shout", Caller::StaticClass(), callee), nullptr);
    EXPECT_EQ(ScriptingSkipGenericClasses(callee, nullptr), callee);
}

// Every argument kind arrives; conversion boxes values; extra arguments can be dropped; a checked
// call with the wrong count runs nothing; no method calls nothing.
TEST(ScriptingInvocation, ArgumentKindsCountsAndChecks)
{
    Ref<Callee> target = System::New<Callee>();
    for (bool convert : {false, true})
    {
        ScriptingInvocation mix(target.Get(), "Mix");
        mix.AddBoolean(true);
        mix.AddInt(-7);
        mix.AddFloat(2.5f);
        mix.AddString("text");
        mix.AddNativePointer(&mix);
        Caller::last.clear();
        mix.Invoke(nullptr, convert);
        EXPECT_EQ(Caller::last, "true -7 25 text pointer") << convert;
    }

    ScriptingInvocation ping(Callee::StaticClass(), "Ping");
    ping.target = target.Get();
    ping.AddInt(1);
    ping.AddInt(2);
    ping.AddInt(3);
    Caller::last.clear();
    EXPECT_EQ(ScriptingInvokeChecked(ping).Get(), nullptr);
    EXPECT_TRUE(Caller::last.empty());
    ping.AdjustArgumentCount(ping.method);
    EXPECT_EQ(ping.argCount, 1);
    ScriptingInvokeChecked(ping);
    EXPECT_EQ(Caller::last, "Callee.Ping(1)");

    ScriptingInvocation shout("Assembly-CSharp.dll", "Invoke", "Callee", "Shout");
    ScriptingInvokeDiscardingException(shout);
    EXPECT_EQ(Caller::last, "Shout()");

    ScriptingInvocation none;
    EXPECT_EQ(none.Invoke().Get(), nullptr);
    EXPECT_FALSE(none.CheckArguments());
}

// A raising method: null result, the exception kept in the record and handed out, one log entry with
// the record's context (none with logging off); a false or raising bool method answers false.
TEST(ScriptingInvocation, ExceptionsAreKeptAndLoggedOnce)
{
    Ref<Callee> target = System::New<Callee>();
    {
        LogCapture log;
        ScriptingInvocation raise(target.Get(), "Raise");
        raise.logContextInstanceID = 4242;
        Ref<System::Exception> exception;
        EXPECT_EQ(raise.Invoke(&exception).Get(), nullptr);
        ASSERT_NE(exception.Get(), nullptr);
        EXPECT_EQ(raise.exception.Get(), exception.Get());
        ASSERT_EQ(log.Size(), 1u);
        EXPECT_EQ(log.Entries()[0].instanceID, 4242);
        EXPECT_FALSE(ScriptingInvokeReturningBool(raise, nullptr, false));
    }
    {
        LogCapture log;
        ScriptingInvocation quiet(target.Get(), "Raise");
        quiet.logException = false;
        quiet.Invoke();
        EXPECT_NE(quiet.exception.Get(), nullptr);
        EXPECT_EQ(log.Size(), 0u);
    }
    ScriptingInvocation answer(target.Get(), "Answer");
    answer.AddBoolean(false);
    EXPECT_FALSE(answer.InvokeReturningBool());
    answer.argCount = 0;
    answer.AddBoolean(true);
    EXPECT_TRUE(answer.InvokeReturningBool());
}
