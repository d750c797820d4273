#include "Platform/Managed/Box.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/RuntimeInvokeBool.h"
#include "Platform/Managed/Type.h"
#include "Tests/Platform/Managed/TestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace System;
using TestGame::General;
using TestGame::Unit;

namespace
{
const bool g_RuntimeInitialized = (RuntimeInitialize("Brelun Root Domain"), true);

std::vector<std::string> g_Logged;
void CaptureLog(const char* message)
{
    g_Logged.emplace_back(message);
}

template<class E, class F>
std::string ExpectManaged(F&& f)
{
    try
    {
        f();
    }
    catch (const ManagedException& e)
    {
        EXPECT_TRUE(e.Get()->GetClass()->IsSubclassOf(E::StaticClass(), false)) << e.what();
        return e.Get()->get_Message()->ToUtf8();
    }
    ADD_FAILURE() << "no managed exception";
    return {};
}

class ManagedRuntime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_RuntimeInitialized);
        g_Logged.clear();
        RuntimeSetLogHandler(&CaptureLog);
    }
    void TearDown() override { RuntimeSetLogHandler(nullptr); }
};
} // namespace

TEST_F(ManagedRuntime, RefCountsAndFreesObjects)
{
    const int64_t before = RuntimeLiveObjectCount();
    {
        Ref<Unit> a = New<Unit>();
        EXPECT_EQ(a->GetRefCount(), 1);
        Ref<Unit> b = a;
        EXPECT_EQ(a->GetRefCount(), 2);
        Ref<Object> c = std::move(b);
        EXPECT_EQ(a->GetRefCount(), 2);
        EXPECT_TRUE(c == a);
        EXPECT_EQ(RuntimeLiveObjectCount(), before + 1);
    }
    EXPECT_EQ(RuntimeLiveObjectCount(), before);
}

TEST_F(ManagedRuntime, EngineObjectsCompareByIdentityKeyAndDieToNull)
{
    using TestGame::EngineThing;
    int native = 0;
    Ref<EngineThing> a = New<EngineThing>();
    Ref<EngineThing> b = New<EngineThing>();
    a->m_InstanceID = b->m_InstanceID = 42;
    a->m_CachedPtr = b->m_CachedPtr = &native;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == nullptr);
    EXPECT_TRUE(static_cast<bool>(a));
    EXPECT_TRUE(EngineThing::StaticClass()->flags & kClassEngineObject);
    b->m_InstanceID = 43;
    EXPECT_FALSE(a == b);
    // Destroyed: the native pointer is cleared. The reference still holds the object.
    a->m_CachedPtr = nullptr;
    a->m_InstanceID = 0;
    EXPECT_TRUE(a == nullptr);
    EXPECT_FALSE(static_cast<bool>(a));
    EXPECT_FALSE(a == b);
    b->m_CachedPtr = nullptr;
    EXPECT_TRUE(a == b); // two destroyed objects are both null
    EXPECT_NE(a.Get(), nullptr);
    // Through a plain object reference equality is identity.
    Ref<Object> plain = a;
    EXPECT_FALSE(plain == nullptr);
    EXPECT_FALSE(plain == Ref<Object>(b));
}

TEST_F(ManagedRuntime, WeakRefDoesNotKeepAliveAndLocksWhileAlive)
{
    WeakRef<Unit> weak;
    {
        Ref<Unit> u = New<Unit>();
        weak = WeakRef<Unit>(u);
        Ref<Unit> locked = weak.Lock();
        EXPECT_EQ(locked.Get(), u.Get());
    }
    EXPECT_EQ(weak.Lock().Get(), nullptr);
    EXPECT_FALSE(weak.IsAlive());
}

TEST_F(ManagedRuntime, ReferencesAreSharedAcrossThreads)
{
    const int64_t before = RuntimeLiveObjectCount();
    for (int round = 0; round < 50; ++round)
    {
        Ref<Unit> shared = New<Unit>();
        WeakRef<Unit> weak(shared);
        std::atomic<int> locked{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, copy = shared] {
                for (int i = 0; i < 200; ++i)
                {
                    Ref<Unit> local = copy;
                    if (weak.Lock().Get())
                        ++locked;
                }
            });
        // Drop the last strong reference while the weak one is being locked.
        std::thread dropper([&] { shared = nullptr; });
        for (std::thread& t : threads)
            t.join();
        dropper.join();
        EXPECT_EQ(weak.Lock().Get(), nullptr);
        EXPECT_GT(locked.load(), 0);
    }
    EXPECT_EQ(RuntimeLiveObjectCount(), before);
}

TEST_F(ManagedRuntime, TheLastOfReferencesDroppedOnSeveralThreadsAtOnceDestroysTheObjectOnce)
{
    // without a weak reference the sole owner destroys without the locked decrement: two owners
    // letting go together must still end in exactly one destruction
    const int64_t before = RuntimeLiveObjectCount();
    constexpr int kRounds = 2000;
    std::vector<Ref<Unit>> first(kRounds), second(kRounds);
    for (int i = 0; i < kRounds; ++i)
    {
        first[i] = New<Unit>();
        second[i] = first[i];
    }
    std::atomic<int> started{0};
    auto drop = [&](std::vector<Ref<Unit>>& refs) {
        started.fetch_add(1);
        while (started.load() < 2)
            std::this_thread::yield();
        for (Ref<Unit>& r : refs)
            r = nullptr;
    };
    std::thread a(drop, std::ref(first));
    std::thread b(drop, std::ref(second));
    a.join();
    b.join();
    EXPECT_EQ(RuntimeLiveObjectCount(), before);
}

TEST_F(ManagedRuntime, LiveObjectCountAddsUpEveryThreadsShare)
{
    // each thread counts its own allocations and destructions; the count is their sum, and a
    // thread's share stays in it after the thread ends
    const int64_t before = RuntimeLiveObjectCount();
    std::vector<Ref<Unit>> made;
    std::thread maker([&] {
        for (int i = 0; i < 100; ++i)
            made.push_back(New<Unit>());
    });
    maker.join();
    EXPECT_EQ(RuntimeLiveObjectCount(), before + 100);
    made.resize(50); // destroyed here, made there
    EXPECT_EQ(RuntimeLiveObjectCount(), before + 50);

    std::atomic<int> step{0};
    std::vector<Ref<Unit>> own;
    std::thread worker([&] {
        for (int i = 0; i < 30; ++i)
            own.push_back(New<Unit>());
        made.resize(25);
        step.store(1);
        while (step.load() != 2)
            std::this_thread::yield();
        own.clear();
    });
    while (step.load() != 1)
        std::this_thread::yield();
    EXPECT_EQ(RuntimeLiveObjectCount(), before + 55); // read while the worker still runs
    step.store(2);
    worker.join();
    EXPECT_EQ(RuntimeLiveObjectCount(), before + 25);
    made.clear();
    EXPECT_EQ(RuntimeLiveObjectCount(), before);
}

TEST_F(ManagedRuntime, NullDereferenceThrowsNullReferenceException)
{
    Ref<Unit> none;
    const std::string message = ExpectManaged<NullReferenceException>([&] { (void)none->hp; });
    EXPECT_EQ(message, "Object reference not set to an instance of an object");
}

TEST_F(ManagedRuntime, AllocationIsApartFromConstruction)
{
    Ref<Object> raw = RuntimeApiNewObjectSafe(Unit::StaticClass());
    Unit* u = static_cast<Unit*>(raw.Get());
    EXPECT_EQ(u->hp, 0);
    EXPECT_FALSE(u->alive);
    EXPECT_EQ(u->GetClass(), Unit::StaticClass());
    const int32_t created = Unit::s_Created;
    Ref<Exception> exception;
    EXPECT_TRUE(RuntimeObjectInit(u, &exception));
    EXPECT_EQ(exception.Get(), nullptr);
    EXPECT_EQ(u->hp, 100);
    EXPECT_EQ(Unit::s_Created, created + 1);
    // Abstract classes and interfaces give null.
    EXPECT_EQ(RuntimeApiNewObjectSafe(ArrayBase::StaticClass()).Get(), nullptr);
    EXPECT_EQ(RuntimeApiNewObjectSafe(TestGame::Counter::StaticClass()).Get(), nullptr);
    // A subclass without its own constructor runs its base's.
    Ref<Object> g = RuntimeApiNewObjectSafe(General::StaticClass());
    EXPECT_TRUE(RuntimeObjectInit(g.Get(), nullptr));
    EXPECT_EQ(static_cast<General*>(g.Get())->hp, 100);
}

TEST_F(ManagedRuntime, ClassRecordsDescribeTheClass)
{
    ClassInfo* k = Unit::StaticClass();
    EXPECT_STREQ(k->name, "Unit");
    EXPECT_STREQ(k->namespaze, "TestGame");
    EXPECT_EQ(k->parent, Object::StaticClass());
    EXPECT_STREQ(RuntimeImageName(k->image), "Assembly-CSharp");
    EXPECT_EQ(ImageClassByName(RuntimeAssemblyOpen(RuntimeGetDomain(), "Assembly-CSharp"), "TestGame", "Unit"), k);
    EXPECT_EQ(ImageClassByName(CorlibImage(), "System", "String"), String::StaticClass());
    EXPECT_EQ(ImageClassByName(CorlibImage(), "System", "Nope"), nullptr);
    EXPECT_EQ(RuntimeAssemblyOpen(RuntimeGetDomain(), "Missing"), nullptr);

    // Declared fields in declaration order, statics included.
    std::vector<std::string> names;
    for (const FieldDef* f : k->fields)
        names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"s_Created", "hp", "speed", "alive", "name", "leader", "weapon", "position",
                                               "followers", "s_Hero"}));
    const FieldDef* hp = k->FindField("hp");
    EXPECT_EQ(hp->offset, static_cast<int32_t>(kObjectHeaderSize + sizeof(void*)) /* after the interface's vptr */);
    EXPECT_EQ(hp->type.code, kTypeI4);
    EXPECT_TRUE(hp->IsPublic());
    EXPECT_EQ(k->FindField("alive")->type.code, kTypeBoolean);
    EXPECT_EQ(k->FindField("name")->type.code, kTypeString);
    EXPECT_EQ(k->FindField("name")->flags, kFieldPrivate | kFieldNotSerialized);
    EXPECT_EQ(k->FindField("leader")->type.Class(), k);
    EXPECT_EQ(k->FindField("weapon")->type.code, kTypeValueType);
    EXPECT_TRUE(k->FindField("weapon")->type.Class()->IsEnum());
    EXPECT_EQ(k->FindField("weapon")->type.Class()->enumBaseType, PrimitiveClass(kTypeI4));
    EXPECT_EQ(k->FindField("followers")->type.code, kTypeSZArray);
    EXPECT_EQ(k->FindField("followers")->type.Class()->elementClass, k);
    EXPECT_TRUE(k->FindField("s_Hero")->IsStatic());
    EXPECT_TRUE(k->FindField("s_Hero")->HasAttribute(TestGame::Marker::StaticClass()));
    EXPECT_TRUE(k->HasAttribute(TestGame::Marker::StaticClass()));
    EXPECT_TRUE(k->IsSubclassOf(TestGame::Counter::StaticClass(), true));
    EXPECT_FALSE(k->IsSubclassOf(TestGame::Counter::StaticClass(), false));
    // Base class fields are found through the subclass.
    EXPECT_EQ(General::StaticClass()->FindField("hp"), hp);
    EXPECT_GT(General::StaticClass()->FindField("rank")->offset, k->FindField("followers")->offset);

    // Value types: offsets count the object header, as in a boxed value.
    ClassInfo* point = TestGame::Point::StaticClass();
    EXPECT_TRUE(point->IsValueType());
    EXPECT_EQ(point->FindField("x")->offset, static_cast<int32_t>(kBoxedValueOffset));
    EXPECT_EQ(point->valueSize, static_cast<int32_t>(sizeof(TestGame::Point)));

    const MethodDef* damage = k->FindMethod("Damage", 2);
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->ParameterCount(), 2);
    EXPECT_EQ(damage->parameters[1].code, kTypeBoolean);
    EXPECT_EQ(damage->returnType.code, kTypeI4);
    EXPECT_FALSE(damage->IsStatic());
    EXPECT_TRUE(k->FindMethod("Twice")->IsStatic());
    EXPECT_EQ(k->FindMethod("Damage", 1), nullptr);
    EXPECT_TRUE(k->FindMethod("Rename")->parameters[0].byRef);
    EXPECT_EQ(RuntimeTypeName(k->FindField("followers")->type), "TestGame.Unit[]");
    EXPECT_EQ(RuntimeTypeName(hp->type), "System.Int32");
}

TEST_F(ManagedRuntime, InvokeWithArgumentPointersAndBoxedResults)
{
    Ref<Unit> u = New<Unit>();
    const MethodDef* damage = Unit::StaticClass()->FindMethod("Damage");
    int32_t amount = 10;
    uint8_t critical = 2; // any non-zero byte is true
    void* args[] = {&amount, &critical};
    Ref<Exception> exception;
    Ref<Object> result = RuntimeInvoke(damage, u.Get(), args, &exception);
    EXPECT_EQ(exception.Get(), nullptr);
    EXPECT_EQ(Unbox<int32_t>(result), 80);
    EXPECT_EQ(u->hp, 80);

    // A reference argument is the object itself; a reference result is the object.
    const MethodDef* setName = Unit::StaticClass()->FindMethod("SetName");
    Ref<String> name = String::New("Zhao");
    void* nameArgs[] = {name.Get()};
    EXPECT_EQ(RuntimeInvoke(setName, u.Get(), nameArgs, nullptr).Get(), nullptr);
    Ref<Object> text = RuntimeInvoke(Unit::StaticClass()->FindMethod("Describe"), u.Get(), nullptr, nullptr);
    EXPECT_EQ(Cast<String>(text)->ToUtf8(), "Zhao has 80 hp");

    // By-reference parameter: the slot receives an owned reference.
    Ref<String> slot;
    void* renameArgs[] = {&slot};
    RuntimeInvoke(Unit::StaticClass()->FindMethod("Rename"), u.Get(), renameArgs, nullptr);
    EXPECT_EQ(slot->ToUtf8(), "renamed");

    // Static method, enum and struct results.
    int32_t v = 21;
    void* twiceArgs[] = {&v};
    EXPECT_EQ(Unbox<int32_t>(RuntimeInvoke(Unit::StaticClass()->FindMethod("Twice"), nullptr, twiceArgs, nullptr)), 42);
    Ref<Object> weapon = RuntimeInvoke(Unit::StaticClass()->FindMethod("GetWeapon"), u.Get(), nullptr, nullptr);
    EXPECT_EQ(weapon->GetClass(), EnumClassOf<TestGame::Weapon>());
    EXPECT_EQ(weapon->ToString()->ToUtf8(), "Sword");
    u->position.x = 5;
    u->position.label = String::New("camp");
    Ref<Object> pos = RuntimeInvoke(Unit::StaticClass()->FindMethod("GetPosition"), u.Get(), nullptr, nullptr);
    EXPECT_EQ(Unbox<TestGame::Point>(pos).label->ToUtf8(), "camp");
}

TEST_F(ManagedRuntime, InvokeCatchesManagedExceptionsIntoTheOutArgument)
{
    Ref<Unit> u = New<Unit>();
    Ref<Exception> exception;
    Ref<Object> result = RuntimeInvoke(Unit::StaticClass()->FindMethod("Fail"), u.Get(), nullptr, &exception);
    EXPECT_EQ(result.Get(), nullptr);
    ASSERT_NE(exception.Get(), nullptr);
    EXPECT_EQ(exception->GetClass(), InvalidOperationException::StaticClass());
    EXPECT_EQ(exception->get_Message()->ToUtf8(), "unit failed");
    // Null target of an instance method, and a target of the wrong class.
    RuntimeInvoke(Unit::StaticClass()->FindMethod("Speak"), nullptr, nullptr, &exception);
    EXPECT_EQ(exception->GetClass(), NullReferenceException::StaticClass());
    Ref<String> notAUnit = String::New("x");
    RuntimeInvoke(Unit::StaticClass()->FindMethod("Speak"), notAUnit.Get(), nullptr, &exception);
    ASSERT_NE(exception.Get(), nullptr);
    EXPECT_STREQ(exception->GetClass()->name, "TargetException");
    // A wrong reference argument class.
    Ref<Unit> other = New<Unit>();
    void* wrong[] = {other.Get()};
    RuntimeInvoke(Unit::StaticClass()->FindMethod("SetName"), u.Get(), wrong, &exception);
    EXPECT_EQ(exception->GetClass(), InvalidCastException::StaticClass());
    // Missing argument pointers are refused, not read.
    RuntimeInvoke(Unit::StaticClass()->FindMethod("Damage"), u.Get(), nullptr, &exception);
    ASSERT_NE(exception.Get(), nullptr);
    EXPECT_STREQ(exception->GetClass()->name, "TargetParameterCountException");
    // No method: nothing runs, null result.
    EXPECT_EQ(RuntimeInvoke(nullptr, u.Get(), nullptr, &exception).Get(), nullptr);
    EXPECT_EQ(exception.Get(), nullptr);
}

// The call without arguments answers the exception that RuntimeInvoke would have caught, whether the
// method is called straight (parameterless, returning nothing) or not.
TEST_F(ManagedRuntime, InvokeWithoutArgumentsFailsAsInvokeDoes)
{
    Ref<Unit> u = New<Unit>();
    Ref<General> g = New<General>();
    Ref<String> notAUnit = String::New("x");
    const MethodDef* ctor = Unit::StaticClass()->FindMethod(".ctor", 0);
    const MethodDef* fail = Unit::StaticClass()->FindMethod("Fail");
    const MethodDef* speak = Unit::StaticClass()->FindMethod("Speak");
    const MethodDef* damage = Unit::StaticClass()->FindMethod("Damage");
    struct Case
    {
        const char* name;
        const MethodDef* method;
        Object* target;
        const char* exceptionClass; // null: none
    };
    const Case cases[] = {
        {"runs on its own class", ctor, u.Get(), nullptr},
        {"runs on a derived class", ctor, g.Get(), nullptr},
        {"managed exception", fail, u.Get(), "InvalidOperationException"},
        {"null target", fail, nullptr, "NullReferenceException"},
        {"wrong target class", fail, notAUnit.Get(), "TargetException"},
        {"result dropped", speak, u.Get(), nullptr},
        {"parameters missing", damage, u.Get(), "TargetParameterCountException"},
        {"no method", nullptr, u.Get(), nullptr},
    };
    u->hp = 1;
    g->hp = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<Exception> exception = RuntimeInvokeWithoutArguments(c.method, c.target);
        EXPECT_STREQ(exception.Get() != nullptr ? exception->GetClass()->name : nullptr, c.exceptionClass);
    }
    // Both parameterless constructors ran.
    EXPECT_EQ(u->hp, 100);
    EXPECT_EQ(g->hp, 100);

    // A thread that is not attached runs nothing.
    u->hp = 1;
    std::thread t([&] { EXPECT_EQ(RuntimeInvokeWithoutArguments(ctor, u.Get()).Get(), nullptr); });
    t.join();
    EXPECT_EQ(u->hp, 1);
    ASSERT_EQ(g_Logged.size(), 1u);
    EXPECT_NE(g_Logged[0].find("not attached"), std::string::npos);
}

// A caller that calls one method on one target over and over checks the target once and then calls
// the thunk without the checks: it does what the checked thunk does, for exactly the targets that pass.
TEST_F(ManagedRuntime, TargetsThatPassTheThunksChecksOnceAreCalledWithoutThem)
{
    Ref<Unit> u = New<Unit>();
    Ref<General> g = New<General>();
    Ref<String> notAUnit = String::New("x");
    const MethodDef* ctor = Unit::StaticClass()->FindMethod(".ctor", 0);
    struct Case
    {
        const char* name;
        const MethodDef* method;
        Object* target;
        bool passes;
    };
    const Case cases[] = {
        {"its own class", ctor, u.Get(), true},
        {"a derived class", ctor, g.Get(), true},
        {"another class", ctor, notAUnit.Get(), false},
        {"null target", ctor, nullptr, false},
        {"no method", nullptr, u.Get(), false},
    };
    u->hp = 1;
    g->hp = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RuntimeTargetPassesThunkChecks(c.method, c.target), c.passes);
        if (c.passes)
            c.method->knownTargetThunk(c.method, c.target, nullptr, nullptr);
    }
    EXPECT_EQ(u->hp, 100);
    EXPECT_EQ(g->hp, 100);
    EXPECT_NE(ctor->knownTargetThunk, ctor->thunk);
}

namespace
{
Ref<IEnumerator> StepThenFail()
{
    co_yield nullptr;
    ThrowInvalidOperationException("step failed");
}
} // namespace

// A Boolean result read without boxing, as coroutines are stepped: the same answers and exceptions as
// RuntimeInvoke; methods of another shape go through RuntimeInvoke itself.
TEST_F(ManagedRuntime, InvokeReturningBoolAnswersAsInvokeDoes)
{
    Ref<IEnumerator> stepsRef = StepThenFail();
    Object* steps = stepsRef->InterfaceObject();
    Ref<Unit> u = New<Unit>();
    const MethodDef* moveNext = steps->GetClass()->FindMethod("MoveNext");
    ASSERT_NE(moveNext, nullptr);
    struct Case
    {
        const char* name;
        const MethodDef* method;
        Object* target;
        bool result;
        const char* exceptionClass; // null: none
    };
    const Case cases[] = {
        {"first step", moveNext, steps, true, nullptr},
        {"the step throws", moveNext, steps, false, "InvalidOperationException"},
        {"null target", moveNext, nullptr, false, "NullReferenceException"},
        {"returns nothing", Unit::StaticClass()->FindMethod("Fail"), u.Get(), false, "InvalidOperationException"},
        {"parameters missing", Unit::StaticClass()->FindMethod("Damage"), u.Get(), false, "TargetParameterCountException"},
        {"no method", nullptr, u.Get(), false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<Exception> exception;
        EXPECT_EQ(RuntimeInvokeReturningBool(c.method, c.target, &exception), c.result);
        EXPECT_STREQ(exception.Get() != nullptr ? exception->GetClass()->name : nullptr, c.exceptionClass);
    }
    // A thread that is not attached runs nothing.
    Ref<IEnumerator> freshRef = StepThenFail();
    Object* fresh = freshRef->InterfaceObject();
    std::thread t([&] { EXPECT_FALSE(RuntimeInvokeReturningBool(moveNext, fresh, nullptr)); });
    t.join();
    ASSERT_EQ(g_Logged.size(), 1u);
    EXPECT_NE(g_Logged[0].find("not attached"), std::string::npos);
    EXPECT_TRUE(RuntimeInvokeReturningBool(moveNext, fresh, nullptr)) << "the refused call did not step it";
}

TEST_F(ManagedRuntime, InvokeConvertArgsUnboxesAndWidens)
{
    Ref<Unit> u = New<Unit>();
    const MethodDef* damage = Unit::StaticClass()->FindMethod("Damage");
    Ref<Object> amount = Box<int32_t>(7);
    Ref<Object> critical = Box(false);
    Object* args[] = {amount.Get(), critical.Get()};
    Ref<Exception> exception;
    EXPECT_EQ(Unbox<int32_t>(RuntimeInvokeConvertArgs(damage, u.Get(), args, 2, &exception)), 93);
    // Widening an int to float and double.
    Ref<Object> i = Box<int32_t>(3);
    Object* scaleArgs[] = {i.Get(), i.Get()};
    EXPECT_FLOAT_EQ(Unbox<float>(RuntimeInvokeConvertArgs(Unit::StaticClass()->FindMethod("Scale"), u.Get(), scaleArgs, 2,
                                                          &exception)),
                    9.0f);
    // Wrong count and unconvertible arguments are exceptions, not crashes.
    RuntimeInvokeConvertArgs(damage, u.Get(), args, 1, &exception);
    ASSERT_NE(exception.Get(), nullptr);
    Ref<Object> s = String::New("7");
    Object* bad[] = {s.Get(), critical.Get()};
    RuntimeInvokeConvertArgs(damage, u.Get(), bad, 2, &exception);
    ASSERT_NE(exception.Get(), nullptr);
    EXPECT_EQ(exception->GetClass(), ArgumentException::StaticClass());
}

TEST_F(ManagedRuntime, VirtualMethodLookupFindsOverridesAndInterfaceMethods)
{
    Ref<General> g = New<General>();
    const MethodDef* speak = Unit::StaticClass()->FindMethod("Speak");
    const MethodDef* over = RuntimeObjectVirtualMethod(g.Get(), speak);
    EXPECT_EQ(over->klass, General::StaticClass());
    EXPECT_EQ(Unbox<int32_t>(RuntimeInvoke(over, g.Get(), nullptr, nullptr)), 2);
    // Calling the base record dispatches virtually too.
    EXPECT_EQ(Unbox<int32_t>(RuntimeInvoke(speak, g.Get(), nullptr, nullptr)), 2);
    const MethodDef* count = TestGame::Counter::StaticClass()->FindMethod("Count");
    const MethodDef* impl = RuntimeObjectVirtualMethod(g.Get(), count);
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->klass, Unit::StaticClass());
    EXPECT_EQ(Unbox<int32_t>(RuntimeInvoke(count, g.Get(), nullptr, nullptr)), 100);
    Ref<String> s = String::New("x");
    EXPECT_EQ(RuntimeObjectVirtualMethod(s.Get(), count), nullptr);
}

TEST_F(ManagedRuntime, InternalCallTableAddsReplacesAndResolvesByPrefix)
{
    auto first = +[](int32_t) {};
    auto second = +[](int32_t v) { (void)v; };
    // The table is process-wide: each run of the test takes names of its own.
    static int run = 0;
    const std::string klass = "ZorvoEngine.Input" + std::to_string(run++);
    const std::string plain = klass + "::GetKeyInt";
    const std::string full = plain + "(System.Int32)";
    RuntimeAddInternalCall(plain.c_str(), reinterpret_cast<const void*>(first));
    RuntimeAddInternalCall(plain.c_str(), reinterpret_cast<const void*>(second));
    EXPECT_EQ(ResolveInternalCall(plain.c_str()), reinterpret_cast<const void*>(second));
    EXPECT_EQ(ResolveInternalCall(full.c_str()), reinterpret_cast<const void*>(second));
    EXPECT_EQ(ResolveInternalCall((klass + "::GetKey(System.Int32)").c_str()), nullptr);
    RuntimeAddInternalCall(full.c_str(), reinterpret_cast<const void*>(first));
    EXPECT_EQ(ResolveInternalCall(full.c_str()), reinterpret_cast<const void*>(first));

    RegisterTypedInternalCall("ZorvoEngine.Time::get_time", +[]() -> float { return 1.5f; });
    auto* fn = ResolveTypedInternalCall<float()>("ZorvoEngine.Time::get_time");
    ASSERT_NE(fn, nullptr);
    EXPECT_FLOAT_EQ(fn(), 1.5f);
    EXPECT_EQ(ResolveTypedInternalCall<int()>("ZorvoEngine.Time::get_time"), nullptr);
    EXPECT_EQ(g_Logged.size(), 1u);
}

TEST_F(ManagedRuntime, StringsConvertBetweenUtf8AndUtf16)
{
    Ref<String> s = RuntimeStringNew("Lü Bu \xF0\x9F\x90\x8E");
    EXPECT_EQ(s->Length(), 8); // the horse is a surrogate pair
    std::string out;
    EXPECT_TRUE(RuntimeStringToUtf8(s.Get(), out));
    EXPECT_EQ(out, "Lü Bu \xF0\x9F\x90\x8E");
    EXPECT_EQ(RuntimeStringNewLen("abcdef", 3)->ToUtf8(), "abc");
    // Invalid UTF-8 becomes U+FFFD; a lone surrogate fails the strict conversion.
    EXPECT_EQ(String::New("a\xFF" "b")->View(), u"a\xFFFD" "b");
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    Ref<String> bad = String::New(lone, 3);
    EXPECT_FALSE(RuntimeStringToUtf8(bad.Get(), out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(bad->ToUtf8(), "a\xEF\xBF\xBD" "b");
    EXPECT_FALSE(RuntimeStringToUtf8(nullptr, out));
    ExpectManaged<IndexOutOfRangeException>([&] { (void)(*s)[8]; });
}

TEST_F(ManagedRuntime, ArraysHaveLengthsElementsAndBoundsChecks)
{
    Ref<Array<int32_t>> a = Array<int32_t>::New(3);
    EXPECT_EQ(a->GetLength(), 3);
    EXPECT_EQ(a->GetClass(), RuntimeArrayClassOf(PrimitiveClass(kTypeI4), 1));
    EXPECT_STREQ(a->GetClass()->name, "Int32[]");
    (*a)[2] = 9;
    EXPECT_EQ(*static_cast<int32_t*>(a->ElementAddress(2)), 9);
    ExpectManaged<IndexOutOfRangeException>([&] { (*a)[3] = 1; });
    ExpectManaged<IndexOutOfRangeException>([&] { (*a)[-1] = 1; });
    EXPECT_EQ(RuntimeArrayLength(nullptr), 0);
    Ref<Array<int32_t>> small = Array<int32_t>::New(2);
    EXPECT_EQ(ExpectManaged<ArgumentException>([&] { ArrayBase::Copy(a.Get(), 0, small.Get(), 0, 3); }),
              "Destination array was not long enough. Check destIndex and length, and the array's lower bounds.");
    ExpectManaged<ArgumentOutOfRangeException>([&] { ArrayBase::Copy(a.Get(), -1, small.Get(), 0, 1); });
    ExpectManaged<ArgumentNullException>([&] { ArrayBase::Copy(nullptr, 0, small.Get(), 0, 1); });
    ExpectManaged<OverflowException>([&] { Array<int32_t>::New(-1); });

    Ref<Array2D<float>> grid = Array2D<float>::New(2, 3);
    grid->operator()(1, 2) = 4.0f;
    EXPECT_EQ(grid->GetLength(0), 2);
    EXPECT_EQ(grid->GetLength(1), 3);
    EXPECT_EQ(grid->GetRank(), 2);
    ExpectManaged<IndexOutOfRangeException>([&] { grid->operator()(2, 0) = 1; });

    // Reference elements are counted; Copy handles overlap.
    const int64_t before = RuntimeLiveObjectCount();
    {
        Ref<Array<Ref<Unit>>> units = Array<Ref<Unit>>::New(4);
        for (int i = 0; i < 3; ++i)
            (*units)[i] = New<Unit>(i);
        ArrayBase::Copy(units.Get(), 0, units.Get(), 1, 3);
        EXPECT_EQ((*units)[3]->hp, 2);
        EXPECT_EQ((*units)[1]->hp, 0);
        Ref<Array<Ref<Unit>>> resized = units;
        Array<Ref<Unit>>::Resize(resized, 2);
        EXPECT_EQ(resized->GetLength(), 2);
    }
    EXPECT_EQ(RuntimeLiveObjectCount(), before);
}

TEST_F(ManagedRuntime, ReferenceSlotsAreWrittenWithCountsAndClassChecks)
{
    Ref<Unit> u = New<Unit>();
    Ref<Unit> leader = New<Unit>();
    const FieldDef* f = Unit::StaticClass()->FindField("leader");
    void* slot = f->AddressIn(u.Get());
    RuntimeStoreReference(slot, f->type.Class(), leader.Get());
    EXPECT_EQ(u->leader.Get(), leader.Get());
    EXPECT_EQ(leader->GetRefCount(), 2);
    EXPECT_EQ(RuntimeLoadReference(slot, f->type.Class()), leader.Get());
    Ref<String> text = String::New("no");
    ExpectManaged<InvalidCastException>([&] { RuntimeStoreReference(slot, f->type.Class(), text.Get()); });
    RuntimeStoreReference(slot, f->type.Class(), nullptr);
    EXPECT_EQ(leader->GetRefCount(), 1);
    // An interface-typed slot holds the interface pointer.
    Ref<TestGame::Counter> counter;
    RuntimeStoreReference(&counter, TestGame::Counter::StaticClass(), u.Get());
    ASSERT_NE(counter.Get(), nullptr);
    EXPECT_EQ(counter->Count(), 100);
    EXPECT_EQ(RuntimeLoadReference(&counter, TestGame::Counter::StaticClass()), u.Get());
    ExpectManaged<InvalidCastException>([&] { RuntimeStoreReference(&counter, TestGame::Counter::StaticClass(), text.Get()); });
}

TEST_F(ManagedRuntime, ArrayHelpersConvertFilterAndSortWithItems)
{
    Ref<Array<int32_t>> keys = Array<int32_t>::From({5, 1, 4, 2});
    Ref<Array<Ref<String>>> items = Array<Ref<String>>::From({String::New("e"), String::New("a"), String::New("d"), String::New("b")});
    Array<int32_t>::Sort(keys, items);
    EXPECT_EQ((*keys)[0], 1);
    EXPECT_EQ((*keys)[3], 5);
    EXPECT_EQ((*items)[0]->ToUtf8(), "a");
    EXPECT_EQ((*items)[3]->ToUtf8(), "e");
    Ref<Array<double>> halves = Array<int32_t>::ConvertAll<double>(keys, [](int32_t v) { return v / 2.0; });
    EXPECT_EQ((*halves)[3], 2.5);
    Ref<Array<int32_t>> even = Array<int32_t>::FindAll(keys, [](int32_t v) { return v % 2 == 0; });
    EXPECT_EQ(even->GetLength(), 2);
    Array<int32_t>::Sort(keys, [](int32_t a, int32_t b) { return b - a; });
    EXPECT_EQ((*keys)[0], 5);
    Ref<Array<Ref<String>>> shortItems = Array<Ref<String>>::New(1);
    try
    {
        Array<int32_t>::Sort(keys, shortItems);
        ADD_FAILURE();
    }
    catch (const ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetClass(), ArgumentException::StaticClass());
    }
}

TEST_F(ManagedRuntime, BoxingKeepsTheValueClass)
{
    Ref<Object> b = Box<int32_t>(42);
    EXPECT_EQ(b->GetClass(), PrimitiveClass(kTypeI4));
    EXPECT_EQ(Unbox<int32_t>(b), 42);
    EXPECT_EQ(b->ToString()->ToUtf8(), "42");
    EXPECT_TRUE(b->Equals(Box<int32_t>(42)));
    EXPECT_FALSE(b->Equals(Box<int64_t>(42)));
    ExpectManaged<InvalidCastException>([&] { Unbox<float>(b); });
    ExpectManaged<NullReferenceException>([&] { Unbox<int32_t>(nullptr); });
    // Enumerations unbox to their underlying type.
    Ref<Object> w = Box(TestGame::Weapon::Bow);
    EXPECT_EQ(Unbox<int32_t>(w), 4);
    EXPECT_EQ(Box(true)->ToString()->ToUtf8(), "True");
    // A stored byte 2 survives in a managed bool.
    Boolean flag = Boolean::FromByte(2);
    Ref<Object> boxed = Box(flag);
    EXPECT_EQ(static_cast<const uint8_t*>(RuntimeObjectUnbox(boxed.Get()))[0], 2);
    EXPECT_TRUE(Unbox<Boolean>(boxed));
}

TEST_F(ManagedRuntime, ExceptionsByClassName)
{
    Ref<Exception> e = RuntimeExceptionFromName(CorlibImage(), "System", "ArgumentException", "bad value");
    ASSERT_NE(e.Get(), nullptr);
    EXPECT_EQ(e->get_Message()->ToUtf8(), "bad value");
    EXPECT_EQ(e->ToString()->ToUtf8(), "System.ArgumentException: bad value");
    EXPECT_EQ(RuntimeExceptionFromName(CorlibImage(), "System", "String", "x").Get(), nullptr);
    EXPECT_EQ(RuntimeExceptionFromName(CorlibImage(), "System", "NoSuchException", "x").Get(), nullptr);
    Ref<Exception> knf = RuntimeExceptionFromName(CorlibImage(), "System.Collections.Generic", "KeyNotFoundException", nullptr);
    EXPECT_EQ(knf->get_Message()->ToUtf8(), "The given key was not present in the dictionary.");
    try
    {
        RaiseManagedException(e);
        FAIL();
    }
    catch (const ManagedException& m)
    {
        EXPECT_EQ(m.Get().Get(), e.Get());
    }
}

TEST_F(ManagedRuntime, HandlesKeepObjectsAlive)
{
    const int64_t before = RuntimeLiveObjectCount();
    uint32_t handle;
    {
        Ref<Unit> u = New<Unit>();
        handle = RuntimeGCHandleNew(u.Get(), true);
    }
    EXPECT_EQ(RuntimeLiveObjectCount(), before + 1);
    EXPECT_NE(RuntimeGCHandleTarget(handle), nullptr);
    RuntimeGCHandleFree(handle);
    RuntimeGCHandleFree(handle); // a second free does nothing
    EXPECT_EQ(RuntimeGCHandleTarget(handle), nullptr);
    EXPECT_EQ(RuntimeLiveObjectCount(), before);
    EXPECT_EQ(RuntimeGCHandleTarget(0), nullptr);
    EXPECT_EQ(RuntimeGCHandleTarget(999999), nullptr);
}

TEST_F(ManagedRuntime, KeepAliveScopesHoldObjectsWhoseLastHandleIsFreed)
{
    auto held = [](WeakRef<Unit>& weak) {
        Ref<Unit> u = New<Unit>();
        weak = WeakRef<Unit>(u);
        return RuntimeGCHandleNew(u.Get(), false);
    };
    WeakRef<Unit> outerObject, innerObject, sharedObject;
    const uint32_t outerHandle = held(outerObject);
    const uint32_t innerHandle = held(innerObject);
    const uint32_t sharedHandle = held(sharedObject);
    const uint32_t sharedSecond = RuntimeGCHandleNew(RuntimeGCHandleTarget(sharedHandle), false);
    {
        RuntimeKeepAliveScope outer;
        RuntimeGCHandleFree(outerHandle);
        {
            RuntimeKeepAliveScope inner;
            RuntimeGCHandleFree(innerHandle);
            RuntimeGCHandleFree(sharedHandle); // another handle still holds it: nothing to keep
        }
        // Only the outermost scope lets go.
        EXPECT_TRUE(outerObject.IsAlive());
        EXPECT_TRUE(innerObject.IsAlive());
        EXPECT_TRUE(sharedObject.IsAlive());
    }
    EXPECT_FALSE(outerObject.IsAlive());
    EXPECT_FALSE(innerObject.IsAlive());
    EXPECT_TRUE(sharedObject.IsAlive());
    // Outside a scope the last handle's object goes at once.
    RuntimeGCHandleFree(sharedSecond);
    EXPECT_FALSE(sharedObject.IsAlive());
}

TEST_F(ManagedRuntime, RefusalsGoToTheEngineLogAsErrors)
{
    RuntimeSetLogHandler(nullptr);
    LogCapture capture;
    std::thread t([] { RuntimeThreadDetach(RuntimeCurrentThread() ? RuntimeCurrentThread() : RuntimeThreadAttach(nullptr)); });
    t.join();
    RuntimeThread* other = nullptr;
    std::thread u([&] { other = RuntimeThreadAttach(RuntimeGetDomain()); });
    u.join();
    RuntimeThreadDetach(other); // not the calling thread's record
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Thread detach refused: a thread can only detach itself from the managed runtime");
    EXPECT_EQ(capture.Entries()[0].mode & 1, 1);
}

TEST_F(ManagedRuntime, UnattachedThreadsRunNoManagedCode)
{
    Ref<Unit> u = New<Unit>();
    const MethodDef* speak = Unit::StaticClass()->FindMethod("Speak");
    std::atomic<bool> ran{false};
    std::thread t([&] {
        EXPECT_EQ(RuntimeCurrentThread(), nullptr);
        Ref<Object> r = RuntimeInvoke(speak, u.Get(), nullptr, nullptr);
        Ref<Object> fresh = RuntimeApiNewObjectSafe(Unit::StaticClass());
        ran = r.Get() != nullptr || RuntimeObjectInit(fresh.Get(), nullptr) ||
              static_cast<Unit*>(fresh.Get())->hp != 0;
        RuntimeThread* attached = RuntimeThreadAttach(RuntimeGetDomain());
        ASSERT_NE(attached, nullptr);
        EXPECT_EQ(RuntimeThreadAttach(RuntimeGetDomain()), attached);
        EXPECT_EQ(Unbox<int32_t>(RuntimeInvoke(speak, u.Get(), nullptr, nullptr)), 1);
        RuntimeThreadDetach(attached);
        EXPECT_EQ(RuntimeCurrentThread(), nullptr);
    });
    t.join();
    EXPECT_FALSE(ran);
    ASSERT_EQ(g_Logged.size(), 2u);
    EXPECT_NE(g_Logged[0].find("not attached"), std::string::npos);
    EXPECT_EQ(g_Logged[0], "Managed method 'TestGame.Unit::Speak' was not run: the calling thread is not attached to the runtime");
    EXPECT_NE(RuntimeCurrentThread(), nullptr);
}

namespace
{
void CollectLive(Object** objects, int32_t count, void* userData)
{
    auto* out = static_cast<std::vector<Object*>*>(userData);
    out->insert(out->end(), objects, objects + count);
}
} // namespace

TEST_F(ManagedRuntime, LivenessScanWalksFieldsArraysStructsAndStatics)
{
    Ref<Unit> root = New<Unit>();
    Ref<Unit> leader = New<Unit>();
    Ref<Unit> follower = New<Unit>();
    Ref<Unit> unreachable = New<Unit>();
    root->leader = leader;
    leader->followers = Array<Ref<Unit>>::From({follower, nullptr});
    follower->leader = root; // cycle
    std::vector<Object*> live;
    LivenessState* s = LivenessCalculationBegin(Unit::StaticClass(), 2, &CollectLive, &live);
    LivenessCalculationFromRoot(root.Get(), s);
    LivenessCalculationEnd(s);
    EXPECT_EQ(live.size(), 3u);
    EXPECT_EQ(std::count(live.begin(), live.end(), unreachable.Get()), 0);

    live.clear();
    Unit::s_Hero = unreachable;
    s = LivenessCalculationBegin(Unit::StaticClass(), 100, &CollectLive, &live);
    LivenessCalculationFromStatics(s);
    LivenessCalculationEnd(s);
    EXPECT_EQ(std::count(live.begin(), live.end(), unreachable.Get()), 1);
    Unit::s_Hero = nullptr;
    follower->leader = nullptr; // reference counting frees no cycles: break it
}

TEST_F(ManagedRuntime, TypeObjectsAndReflection)
{
    Ref<Type> t = Type::Of<Ref<Unit>>();
    EXPECT_EQ(t.Get(), Type::Of(Unit::StaticClass()).Get());
    EXPECT_EQ(New<Unit>()->GetType().Get(), t.Get());
    EXPECT_EQ(t->get_FullName()->ToUtf8(), "TestGame.Unit");
    Ref<Array<Ref<Reflection::FieldInfo>>> fields = t->GetFields();
    std::vector<std::string> names;
    for (auto& f : *fields)
        names.push_back(f->get_Name()->ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"hp", "speed", "alive", "leader", "weapon", "position", "followers"}));
    EXPECT_EQ(t->GetField(String::New("name")).Get(), nullptr); // private
    Ref<Unit> u = New<Unit>();
    Ref<Reflection::FieldInfo> hp = t->GetField(String::New("hp"));
    hp->SetValue(u, Box<int32_t>(5));
    EXPECT_EQ(Unbox<int32_t>(hp->GetValue(u)), 5);
    ExpectManaged<ArgumentException>([&] { hp->SetValue(u, Box(1.0f)); });
    EXPECT_TRUE(Type::Of<Ref<General>>()->IsSubclassOf(t));
    EXPECT_TRUE(Type::Of<Ref<TestGame::Counter>>()->IsAssignableFrom(t));
}

TEST_F(ManagedRuntime, EveryRegisteredClassHasSoundRecords)
{
    // Touch a few generic instances so that they are checked too.
    List<Ref<String>>::StaticClass();
    Dictionary<int32_t, Ref<Unit>>::StaticClass();
    Action<int32_t>::StaticClass();
    for (ClassInfo* k : RuntimeAllClasses())
    {
        SCOPED_TRACE(k->FullName());
        ASSERT_NE(k->name, nullptr);
        ASSERT_NE(k->image, nullptr);
        if (k != Object::StaticClass() && !k->IsInterface())
        {
            EXPECT_NE(k->parent, nullptr);
        }
        // Field names are unique within the class and its bases; instance offsets increase and lie
        // inside the instance.
        std::set<std::string> names;
        for (const ClassInfo* c = k; c; c = c->parent)
            for (const FieldDef* f : c->fields)
            {
                EXPECT_TRUE(names.insert(f->name).second) << f->name;
            }
        int32_t last = -1;
        for (const FieldDef* f : k->fields)
        {
            EXPECT_EQ(f->parent, k);
            if (f->IsStatic())
            {
                EXPECT_NE(f->staticAddress, nullptr);
                continue;
            }
            EXPECT_GT(f->offset, last) << f->name;
            last = f->offset;
            if (!(k->flags & kClassVariableSize))
            {
                EXPECT_LT(f->offset, k->instanceSize) << f->name;
            }
            EXPECT_GE(f->offset, static_cast<int32_t>(kObjectHeaderSize)) << f->name;
            EXPECT_NE(f->type.Class(), nullptr) << f->name;
        }
        if (k->parent && !k->fields.empty() && !k->IsValueType())
            for (const FieldDef* f : k->parent->fields)
                if (!f->IsStatic())
                    for (const FieldDef* own : k->fields)
                        if (!own->IsStatic())
                        {
                            EXPECT_GT(own->offset, f->offset);
                        }
        std::set<std::string> signatures;
        for (const MethodDef* m : k->methods)
        {
            EXPECT_EQ(m->klass, k);
            EXPECT_NE(m->thunk, nullptr) << m->name;
            for (const TypeRef& p : m->parameters)
            {
                EXPECT_NE(p.Class(), nullptr) << m->name;
            }
            if (m->returnType.code != kTypeVoid)
            {
                EXPECT_NE(m->returnType.Class(), nullptr) << m->name;
            }
        }
    }
}

TEST_F(ManagedRuntime, EveryMethodIsInvocableThroughItsThunk)
{
    // Each method is called on a fresh object of its class (or none for statics, interfaces and
    // abstract classes) with zero arguments: it either returns or raises a managed exception into
    // the out argument; nothing escapes and nothing crashes.
    for (ClassInfo* k : RuntimeAllClasses())
    {
        if (k->IsValueType() || k->IsArray() || k->IsAbstract() || k->IsInterface() || k == String::StaticClass())
            continue;
        for (const MethodDef* m : k->methods)
        {
            SCOPED_TRACE(k->FullName() + "::" + m->name);
            Ref<Object> target;
            if (!m->IsStatic())
            {
                target = RuntimeApiNewObjectSafe(k);
                ASSERT_NE(target.Get(), nullptr);
                RuntimeObjectInit(target.Get(), nullptr);
            }
            std::vector<std::vector<uint64_t>> storage(m->parameters.size(), std::vector<uint64_t>(8, 0));
            std::vector<void*> args;
            std::vector<Ref<Object>> refSlots(m->parameters.size());
            for (size_t i = 0; i < m->parameters.size(); ++i)
            {
                const TypeRef& p = m->parameters[i];
                if (p.byRef)
                    args.push_back(&refSlots[i]);
                else if (p.IsReference())
                    args.push_back(nullptr);
                else
                    args.push_back(storage[i].data());
            }
            Ref<Exception> exception;
            RuntimeInvoke(m, target.Get(), args.data(), &exception);
            if (std::strcmp(m->name, "Fail") != 0 && exception.Get())
            {
                EXPECT_TRUE(exception->GetClass()->IsSubclassOf(SystemException::StaticClass(), false) ||
                            exception->GetClass()->IsSubclassOf(Exception::StaticClass(), false));
            }
        }
    }
}
