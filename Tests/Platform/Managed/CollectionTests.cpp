#include "Platform/Managed/Box.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Queue.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Platform/Managed/TestClasses.h"
#include "Tests/Platform/Managed/ExpectManagedException.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace System;
using TestGame::Unit;

namespace
{
const bool g_CollectionInitialized = (RuntimeInitialize("Brelun Root Domain"), true);

std::string Utf8(const Ref<String>& s)
{
    return s.Get() ? s->ToUtf8() : std::string("<null>");
}
} // namespace

TEST(ManagedList, AddInsertRemoveAndIndexer)
{
    ASSERT_TRUE(g_CollectionInitialized);
    Ref<List<int32_t>> list = List<int32_t>::New();
    for (int32_t i = 0; i < 10; ++i)
        list->Add(i);
    EXPECT_EQ(list->Count(), 10);
    EXPECT_GE(list->get_Capacity(), 10);
    list->Insert(0, -1);
    list->RemoveAt(5);
    EXPECT_TRUE(list->Remove(9));
    EXPECT_FALSE(list->Remove(42));
    std::vector<int32_t> seen;
    for (int32_t v : *list)
        seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<int32_t>{-1, 0, 1, 2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(list->IndexOf(5), 5);
    EXPECT_TRUE(list->Contains(8));
    const std::string message = ExpectManagedException<ArgumentOutOfRangeException>([&] { (*list)[9] = 1; });
    EXPECT_EQ(message, "Argument is out of range.\nParameter name: index");
    ExpectManagedException<ArgumentOutOfRangeException>([&] { list->Insert(11, 0); });
    list->Sort([](int32_t a, int32_t b) { return b - a; });
    EXPECT_EQ((*list)[0], 8);
    EXPECT_EQ(list->RemoveAll([](int32_t v) { return v % 2 == 0; }), 4);
    EXPECT_EQ(list->Count(), 5);
    Ref<Array<int32_t>> array = list->ToArray();
    EXPECT_EQ(array->GetLength(), 5);
    EXPECT_EQ((*array)[4], -1);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
}

TEST(ManagedList, ModificationDuringEnumerationThrows)
{
    Ref<List<Ref<String>>> list = List<Ref<String>>::New();
    list->Add(String::New("a"));
    list->Add(String::New("b"));
    ExpectManagedException<InvalidOperationException>([&] {
        for (Ref<String>& s : *list)
            list->Add(s);
    });
    // An item of the list itself survives the growth of the backing array.
    Ref<List<Ref<String>>> self = List<Ref<String>>::New();
    self->Add(String::New("x"));
    for (int i = 0; i < 10; ++i)
        self->Add((*self)[0]);
    EXPECT_EQ(Utf8((*self)[10]), "x");
}

TEST(ManagedList, RecordsExposeItemsAsSecondDeclaredField)
{
    ClassInfo* k = List<float>::StaticClass();
    EXPECT_STREQ(k->name, "List`1");
    EXPECT_EQ(k->image, CorlibImage());
    ASSERT_GE(k->fields.size(), 3u);
    EXPECT_STREQ(k->fields[1]->name, "_items");
    EXPECT_EQ(k->fields[1]->type.code, kTypeSZArray);
    EXPECT_EQ(k->fields[1]->type.Class()->elementClass, PrimitiveClass(kTypeR4));
    Ref<List<float>> l = List<float>::New();
    l->Add(2.5f);
    Ref<Object> count = RuntimeInvoke(k->FindMethod("get_Count"), l.Get(), nullptr, nullptr);
    EXPECT_EQ(Unbox<int32_t>(count), 1);
    // A list made without its constructor (as the serializer makes it) still works.
    Ref<List<float>> raw = NewUninitialized<List<float>>();
    raw->Add(1.0f);
    EXPECT_EQ(raw->Count(), 1);
}

TEST(ManagedDictionary, AddLookupAndErrors)
{
    Ref<Dictionary<Ref<String>, int32_t>> d = Dictionary<Ref<String>, int32_t>::New();
    d->Add(String::New("wei"), 1);
    d->Add(String::New("shu"), 2);
    d->set_Item(String::New("wu"), 3);
    d->set_Item(String::New("wei"), 10);
    EXPECT_EQ(d->Count(), 3);
    EXPECT_EQ(d->get_Item(String::New("wei")), 10);
    EXPECT_EQ(ExpectManagedException<ArgumentException>([&] { d->Add(String::New("shu"), 5); }),
              "An element with the same key already exists in the dictionary.");
    EXPECT_EQ(ExpectManagedException<KeyNotFoundException>([&] { d->get_Item(String::New("jin")); }),
              "The given key was not present in the dictionary.");
    ExpectManagedException<ArgumentNullException>([&] { d->ContainsKey(nullptr); });
    int32_t value = -1;
    EXPECT_FALSE(d->TryGetValue(String::New("jin"), value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(d->TryGetValue(String::New("wu"), value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(d->ContainsValue(2));
}

TEST(ManagedDictionary, EnumeratesInInsertionOrderAcrossRemovalsAndGrowth)
{
    Ref<Dictionary<int32_t, int32_t>> d = Dictionary<int32_t, int32_t>::New();
    for (int32_t i = 0; i < 100; ++i)
        d->Add(i * 7919 % 1000, i);
    for (int32_t i = 0; i < 100; i += 2)
        EXPECT_TRUE(d->Remove(i * 7919 % 1000));
    EXPECT_FALSE(d->Remove(-5));
    for (int32_t i = 100; i < 300; ++i)
        d->Add(100000 + i, i);
    std::vector<int32_t> values;
    for (auto kv : *d)
    {
        EXPECT_EQ(d->get_Item(kv.Key), kv.Value);
        values.push_back(kv.Value);
    }
    std::vector<int32_t> expected;
    for (int32_t i = 1; i < 100; i += 2)
        expected.push_back(i);
    for (int32_t i = 100; i < 300; ++i)
        expected.push_back(i);
    EXPECT_EQ(values, expected);
    ExpectManagedException<InvalidOperationException>([&] {
        for (auto kv : *d)
            d->Remove(kv.Key);
    });
    d->Clear();
    EXPECT_EQ(d->Count(), 0);
    d->Add(1, 1);
    EXPECT_EQ(d->get_Item(1), 1);
}

TEST(ManagedDictionary, EntriesComingAndGoingCloseTheirHolesInPlaceKeepingOrderAndReferences)
{
    // A set of objects, as a table of live graphics is: one comes, the oldest goes, over and over.
    Ref<Dictionary<Ref<Unit>, int32_t>> d = Dictionary<Ref<Unit>, int32_t>::New();
    std::vector<Ref<Unit>> units;
    for (int32_t i = 0; i < 40; ++i)
        units.push_back(New<Unit>());
    for (int32_t i = 0; i < 6; ++i)
        d->Add(units[static_cast<size_t>(i)], i);
    auto step = [&](int32_t i) {
        d->Add(units[static_cast<size_t>(i % 40)], i);
        EXPECT_TRUE(d->Remove(units[static_cast<size_t>((i - 6) % 40)]));
    };
    for (int32_t i = 6; i < 20; ++i)
        step(i);
    const uint64_t before = GetThreadAllocationRequests();
    for (int32_t i = 20; i < 60; ++i)
        step(i);
    EXPECT_EQ(GetThreadAllocationRequests() - before, 0u);
    std::vector<int32_t> values;
    for (auto kv : *d)
    {
        EXPECT_EQ(kv.Key.Get(), units[static_cast<size_t>(kv.Value % 40)].Get());
        EXPECT_EQ(d->get_Item(kv.Key), kv.Value);
        values.push_back(kv.Value);
    }
    EXPECT_EQ(values, (std::vector<int32_t>{54, 55, 56, 57, 58, 59}));
    // Removed keys are let go: the table holds only the six live ones.
    for (int32_t i = 0; i < 40; ++i)
        EXPECT_EQ(units[static_cast<size_t>(i)]->GetRefCount(), (i >= 14 && i < 20) ? 2 : 1) << i;
}

TEST(ManagedCollections, HashSetQueueStack)
{
    Ref<HashSet<int32_t>> set = HashSet<int32_t>::New();
    EXPECT_TRUE(set->Add(3));
    EXPECT_FALSE(set->Add(3));
    EXPECT_TRUE(set->Add(1));
    EXPECT_TRUE(set->Contains(1));
    EXPECT_TRUE(set->Remove(3));
    EXPECT_EQ(set->Count(), 1);

    Ref<Queue<Ref<String>>> q = Queue<Ref<String>>::New();
    for (int i = 0; i < 6; ++i)
    {
        q->Enqueue(String::Format(u"q{0}", i));
        if (i % 2)
            q->Dequeue();
    }
    EXPECT_EQ(q->Count(), 3);
    EXPECT_EQ(Utf8(q->Peek()), "q3");
    EXPECT_EQ(Utf8(q->ToArray()->operator[](2)), "q5");
    q->Clear();
    EXPECT_EQ(ExpectManagedException<InvalidOperationException>([&] { q->Dequeue(); }), "Queue empty.");

    Ref<Stack<int32_t>> s = Stack<int32_t>::New();
    s->Push(1);
    s->Push(2);
    s->Push(3);
    EXPECT_EQ(s->ToArray()->operator[](0), 3);
    EXPECT_EQ(s->Pop(), 3);
    EXPECT_EQ(s->Peek(), 2);
    s->Clear();
    EXPECT_EQ(ExpectManagedException<InvalidOperationException>([&] { s->Pop(); }), "Stack empty.");
}

namespace
{
struct Recorder
{
    static std::vector<std::string> calls;
};
std::vector<std::string> Recorder::calls;
void StaticHandler(int32_t v)
{
    Recorder::calls.push_back("static" + std::to_string(v));
}
} // namespace

TEST(ManagedDelegate, CombineInvokeInOrderAndRemoveByTargetAndMethod)
{
    Recorder::calls.clear();
    Ref<Unit> a = New<Unit>();
    Ref<Unit> b = New<Unit>();
    Ref<Action<int32_t>> damageA = Action<int32_t>::New(a, &Unit::Damage2);
    Ref<Action<int32_t>> damageB = Action<int32_t>::New(b, &Unit::Damage2);
    Ref<Action<int32_t>> fn = Action<int32_t>::New(&StaticHandler);
    Ref<Action<int32_t>> lambda = Action<int32_t>::New([](int32_t v) { Recorder::calls.push_back("lambda" + std::to_string(v)); });

    Ref<Action<int32_t>> all = Delegate::Combine(Delegate::Combine(damageA, fn), Delegate::Combine(lambda, damageB));
    all->Invoke(5);
    EXPECT_EQ(a->hp, 95);
    EXPECT_EQ(b->hp, 95);
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"static5", "lambda5"}));

    // Removal by target and method: a fresh delegate naming the same target and method matches.
    Ref<Action<int32_t>> less = Delegate::Remove(all, Action<int32_t>::New(a, &Unit::Damage2));
    EXPECT_EQ(less->InvocationCount(), 3);
    less->Invoke(1);
    EXPECT_EQ(a->hp, 95);
    EXPECT_EQ(b->hp, 94);
    // Removing what is not there changes nothing; removing everything gives null.
    EXPECT_EQ(Delegate::Remove(less, Action<int32_t>::New(a, &Unit::Damage2)).Get(), less.Get());
    Ref<Action<int32_t>> one = Delegate::Remove(Delegate::Remove(less, fn), lambda);
    EXPECT_EQ(one->InvocationCount(), 1);
    EXPECT_EQ(Delegate::Remove(one, damageB).Get(), nullptr);
    EXPECT_TRUE(damageA->Equals(Action<int32_t>::New(a, &Unit::Damage2)));
    EXPECT_FALSE(damageA->Equals(damageB));

    // The last occurrence goes first.
    Recorder::calls.clear();
    Ref<Action<int32_t>> twice = Delegate::Combine(Delegate::Combine(fn, lambda), fn);
    Ref<Action<int32_t>> once = Delegate::Remove(twice, fn);
    once->Invoke(2);
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"static2", "lambda2"}));

    // Func returns the last result; classes must match to combine.
    Ref<Func<int32_t, int32_t>> f1 = Func<int32_t, int32_t>::New([](int32_t v) { return v + 1; });
    Ref<Func<int32_t, int32_t>> f2 = Func<int32_t, int32_t>::New([](int32_t v) { return v * 10; });
    EXPECT_EQ(Delegate::Combine(f1, f2)->Invoke(3), 30);
    ExpectManagedException<ArgumentException>([&] { Delegate::Combine(Ref<Delegate>(f1), Ref<Delegate>(fn)); });
    ExpectManagedException<NullReferenceException>([&] { NewUninitialized<Action<int32_t>>()->Invoke(1); });
}

// A reference argument reaches every call of an invocation list (the last one takes it over), the
// caller keeps its own reference, and the count is back where it was once the calls are done.
TEST(ManagedDelegate, ALambdaDelegateIsOneBlockThatHoldsItsCapturesUntilItDies)
{
    Ref<Unit> held = New<Unit>();
    std::string text = "a capture longer than any small-string buffer";
    int32_t calls = 0;
    Action<>::New([] {}); // the class's record is made on first use
    const uint64_t before = GetThreadAllocationRequests();
    Ref<Action<>> a = Action<>::New([held, &calls] { calls += held.Get() ? 1 : 0; });
    EXPECT_EQ(GetThreadAllocationRequests() - before, 1u);
    EXPECT_EQ(held->GetRefCount(), 2);
    Ref<Func<size_t>> f = Func<size_t>::New([text] { return text.size(); }); // a capture with a heap block
    Ref<Action<>> both = Delegate::Combine(a, a);
    both->Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(f->Invoke(), text.size());
    EXPECT_FALSE(a->Equals(Action<>::New([held, &calls] { calls += held.Get() ? 1 : 0; }))); // each lambda its own
    a = nullptr;
    EXPECT_EQ(held->GetRefCount(), 2); // the combined one still calls it
    both = nullptr;
    EXPECT_EQ(held->GetRefCount(), 1);
    f = nullptr;
}

TEST(ManagedDelegate, ReferenceArgumentsReachEveryCallAndCountsComeBack)
{
    Ref<Unit> unit = New<Unit>();
    const int32_t countBefore = unit->GetRefCount();
    std::vector<Unit*> seen;
    auto record = [&seen](Ref<Unit> u, const Ref<Unit>& same) {
        seen.push_back(u.Get());
        seen.push_back(same.Get());
    };
    struct Case
    {
        int listeners;
    };
    for (const Case& c : {Case{1}, Case{3}})
    {
        seen.clear();
        Ref<Action<Ref<Unit>, Ref<Unit>>> all;
        for (int i = 0; i < c.listeners; ++i)
            all = Delegate::Combine(all, Action<Ref<Unit>, Ref<Unit>>::New(record));
        all->Invoke(unit, unit);
        EXPECT_EQ(seen, std::vector<Unit*>(size_t(2 * c.listeners), unit.Get())) << c.listeners;
        EXPECT_EQ(unit->GetRefCount(), countBefore) << c.listeners;

        // A func's result is the last call's, which sees its argument whole too.
        Ref<Func<int32_t, Ref<Unit>>> pass = Func<int32_t, Ref<Unit>>::New([](Ref<Unit> u) { return u ? u->hp : -1; });
        Ref<Func<int32_t, Ref<Unit>>> funcs = pass;
        for (int i = 1; i < c.listeners; ++i)
            funcs = Delegate::Combine(funcs, pass);
        EXPECT_EQ(funcs->Invoke(unit), unit->hp) << c.listeners;
        EXPECT_EQ(unit->GetRefCount(), countBefore) << c.listeners;
    }
}

TEST(ManagedDelegate, FromMethodRecordAndInvokeThunk)
{
    Ref<Unit> u = New<Unit>();
    Ref<Action<Ref<String>>> setName =
        ActionFromMethod<Ref<String>>(u, Unit::StaticClass()->FindMethod("SetName"));
    setName->Invoke(String::New("Guan"));
    EXPECT_EQ(Utf8(u->Describe()), "Guan has 100 hp");
    // The delegate's Invoke record is callable through the runtime.
    const MethodDef* invoke = Action<Ref<String>>::StaticClass()->FindMethod("Invoke");
    Ref<String> arg = String::New("Zhang");
    void* args[] = {arg.Get()};
    Ref<Exception> e;
    RuntimeInvoke(invoke, setName.Get(), args, &e);
    EXPECT_EQ(e.Get(), nullptr);
    EXPECT_EQ(Utf8(u->Describe()), "Zhang has 100 hp");
}

namespace
{
Ref<IEnumerator> CountTo(int32_t n, bool fail)
{
    for (int32_t i = 1; i <= n; ++i)
        co_yield i;
    if (fail)
        ThrowKeyNotFoundException();
}

Ref<IEnumerator> Outer()
{
    co_yield String::New("start");
    co_yield CountTo(2, false);
}
} // namespace

TEST(ManagedCoroutine, YieldsStepByStepLazily)
{
    Ref<Unit> u = New<Unit>();
    u->SetName(String::New("Ma"));
    Ref<IEnumerator> e = u->March(2);
    EXPECT_EQ(u->hp, 100); // nothing runs before the first MoveNext
    EXPECT_TRUE(e->MoveNext());
    EXPECT_EQ(Unbox<int32_t>(e->get_Current()), 0);
    EXPECT_EQ(u->hp, 99);
    EXPECT_TRUE(e->MoveNext());
    EXPECT_TRUE(e->MoveNext());
    EXPECT_EQ(e->get_Current().Get(), nullptr);
    EXPECT_TRUE(e->MoveNext());
    EXPECT_EQ(Utf8(Cast<String>(e->get_Current())), "Ma");
    EXPECT_FALSE(e->MoveNext());
    EXPECT_FALSE(e->MoveNext());
    ExpectManagedException<NotSupportedException>([&] { e->Reset(); });
}

TEST(ManagedCoroutine, KeepsItsObjectAliveAndPropagatesExceptions)
{
    Ref<IEnumerator> e;
    WeakRef<Unit> weak;
    {
        Ref<Unit> u = New<Unit>();
        weak = WeakRef<Unit>(u);
        e = u->March(1);
    }
    EXPECT_TRUE(weak.IsAlive());
    EXPECT_TRUE(e->MoveNext());
    e = nullptr;
    EXPECT_FALSE(weak.IsAlive());

    Ref<IEnumerator> failing = CountTo(1, true);
    EXPECT_TRUE(failing->MoveNext());
    ExpectManagedException<KeyNotFoundException>([&] { failing->MoveNext(); });
    EXPECT_FALSE(failing->MoveNext());

    // Nested enumerators are handed out as Current.
    Ref<IEnumerator> outer = Outer();
    EXPECT_TRUE(outer->MoveNext());
    EXPECT_TRUE(outer->MoveNext());
    Ref<IEnumerator> inner = As<IEnumerator>(outer->get_Current());
    ASSERT_NE(inner.Get(), nullptr);
    EXPECT_TRUE(inner->MoveNext());
    EXPECT_EQ(Unbox<int32_t>(inner->get_Current()), 1);
}

TEST(ManagedCoroutine, StepsThroughTheRuntimeLikeTheScheduler)
{
    Ref<IEnumerator> e = CountTo(2, false);
    Object* o = e.GetObject();
    const MethodDef* moveNext = RuntimeObjectVirtualMethod(o, IEnumerator::StaticClass()->FindMethod("MoveNext"));
    const MethodDef* current = RuntimeObjectVirtualMethod(o, IEnumerator::StaticClass()->FindMethod("get_Current"));
    ASSERT_NE(moveNext, nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(moveNext->klass, CoroutineEnumerator::StaticClass());
    std::vector<int32_t> seen;
    Ref<Exception> ex;
    while (Unbox<bool>(RuntimeInvoke(moveNext, o, nullptr, &ex)))
        seen.push_back(Unbox<int32_t>(RuntimeInvoke(current, o, nullptr, &ex)));
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2}));
    Ref<IEnumerator> failing = CountTo(0, true);
    EXPECT_EQ(RuntimeInvoke(moveNext, failing.GetObject(), nullptr, &ex).Get(), nullptr);
    ASSERT_NE(ex.Get(), nullptr);
    EXPECT_EQ(ex->GetClass(), KeyNotFoundException::StaticClass());
}

TEST(ManagedEnum, ValuesNamesParseAndToString)
{
    Ref<Type> weapon = Type::Of<TestGame::Weapon>();
    Ref<ArrayBase> values = Enum::GetValues(weapon);
    ASSERT_EQ(values->GetLength(), 4);
    // Ascending by the underlying value read as unsigned: -1 comes last.
    const int32_t* v = static_cast<const int32_t*>(values->ElementAddress(0));
    EXPECT_EQ(std::vector<int32_t>(v, v + 4), (std::vector<int32_t>{1, 2, 4, -1}));
    Ref<Array<Ref<String>>> names = Enum::GetNames(weapon);
    EXPECT_EQ(Utf8((*names)[3]), "Negative");
    EXPECT_NE(Enum::GetNames(weapon).Get(), names.Get()); // a fresh copy each time
    EXPECT_EQ(Utf8(Enum::GetName(weapon, Box<int32_t>(2))), "Spear");
    EXPECT_EQ(Enum::GetName(weapon, Box<int32_t>(3)).Get(), nullptr);
    EXPECT_EQ(Unbox<TestGame::Weapon>(Enum::ToObject(weapon, 4)), TestGame::Weapon::Bow);
    EXPECT_EQ(Unbox<TestGame::Weapon>(Enum::Parse(weapon, String::New(" Bow "))), TestGame::Weapon::Bow);
    EXPECT_EQ(Unbox<TestGame::Weapon>(Enum::Parse(weapon, String::New("spear"), true)), TestGame::Weapon::Spear);
    EXPECT_EQ(Unbox<int32_t>(Enum::Parse(weapon, String::New("7"))), 7);
    EXPECT_EQ(ExpectManagedException<ArgumentException>([&] { Enum::Parse(weapon, String::New("Axe")); }),
              "Requested value 'Axe' was not found.");
    EXPECT_EQ(ExpectManagedException<ArgumentException>([&] { Enum::GetValues(Type::Of<int32_t>()); }),
              "Type provided must be an Enum.\nParameter name: enumType");
    EXPECT_EQ(Utf8(EnumName(TestGame::Weapon::Negative)), "Negative");
    EXPECT_EQ(Utf8(EnumName(static_cast<TestGame::Weapon>(12))), "12");
    EXPECT_EQ(Utf8(EnumName(static_cast<TestGame::Element>(5))), "Fire, Wind");
    EXPECT_EQ(Utf8(String::Format(u"{0}", TestGame::Element::Water)), "Water");
    EXPECT_TRUE(Enum::IsDefined(weapon, String::New("Bow")));
    EXPECT_EQ(Type::ClassOf(Enum::GetUnderlyingType(Type::Of<TestGame::Element>())), PrimitiveClass(kTypeU1));
}

// Two C++ element types that share one array class (native pointers of either kind travel as
// IntPtr): each typed array is an object of its own C++ type, however it was made or grown.
TEST(ArrayTypes, ArraysOfElementTypesSharingAClassAreOfTheirOwnType)
{
    Ref<Array<void*>> plain = Array<void*>::New(2);
    Ref<Array<intptr_t*>> typed = Array<intptr_t*>::New(2);
    EXPECT_EQ(plain->GetClass(), typed->GetClass());
    // typeid of a named object: its dynamic type, with no call inside the operand.
    const Object& plainObject = *plain.Get();
    const Object& typedObject = *typed.Get();
    EXPECT_TRUE(typeid(plainObject) == typeid(Array<void*>));
    EXPECT_TRUE(typeid(typedObject) == typeid(Array<intptr_t*>));
    Ref<Array2D<void*>> grid = Array2D<void*>::New(2, 3);
    const Object& gridObject = *grid.Get();
    EXPECT_TRUE(typeid(gridObject) == typeid(Array2D<void*>));

    Ref<List<intptr_t*>> list = List<intptr_t*>::New();
    Ref<List<void*>> other = List<void*>::New();
    for (int i = 0; i < 40; ++i)
    {
        list->Add(nullptr);
        other->Add(nullptr);
    }
    const Object& listItems = *list->_items.Get();
    const Object& otherItems = *other->_items.Get();
    EXPECT_TRUE(typeid(listItems) == typeid(Array<intptr_t*>));
    EXPECT_TRUE(typeid(otherItems) == typeid(Array<void*>));
}
