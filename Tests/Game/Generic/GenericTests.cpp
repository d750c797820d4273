#include "Game/Generic/CollectionUtil.h"
#include "Game/Generic/EnumKeyedTable.h"
#include "Game/Generic/PendingAction.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/String.h"
#include "Tests/Support/ThrownClass.h"

#include <gtest/gtest.h>

#include <string>

namespace GenericTest
{
enum class Kind : int32_t { A = 0, B = 1, C = 2 };
enum class Twin : int32_t { X = 1, Y = 1 };
enum class Nothing : int32_t {};
enum class Byte : uint8_t { P = 0, Q = 200 };

class Thing : public System::Object
{
    ZORVO_CLASS(Thing, System::Object)
    static int s_Made;
    void Ctor() { ++s_Made; }
};
int Thing::s_Made = 0;
} // namespace GenericTest

using namespace GenericTest;
using System::Array;
using System::Ref;
using System::String;

ZORVO_DEFINE_ENUM(Kind, "Assembly-CSharp.dll", "GenericTest", "Kind")
{
    ZORVO_ENUM_VALUE(A)
    ZORVO_ENUM_VALUE(B)
    ZORVO_ENUM_VALUE(C)
}
ZORVO_DEFINE_ENUM(Twin, "Assembly-CSharp.dll", "GenericTest", "Twin")
{
    ZORVO_ENUM_VALUE(X)
    ZORVO_ENUM_VALUE(Y)
}
ZORVO_DEFINE_ENUM(Nothing, "Assembly-CSharp.dll", "GenericTest", "Nothing") {}
ZORVO_DEFINE_ENUM(Byte, "Assembly-CSharp.dll", "GenericTest", "Byte")
{
    ZORVO_ENUM_VALUE(P)
    ZORVO_ENUM_VALUE(Q)
}
namespace GenericTest
{
ZORVO_DEFINE_CLASS_IN(Thing, "Assembly-CSharp.dll", "GenericTest", "Thing")
{
    ZORVO_CTOR()
}
} // namespace GenericTest

namespace
{
using Handler = Game::CallbackDelegate0;
using Table = Game::EnumKeyedTable<Kind, Ref<Handler>>;

Ref<Array<Ref<Handler>>> Handlers(int count, std::string& trace)
{
    Ref<Array<Ref<Handler>>> a = Array<Ref<Handler>>::New(count);
    for (int i = 0; i < count; ++i)
        a->Data()[i] = Handler::New([&trace, i] { trace += std::to_string(i); });
    return a;
}
} // namespace

TEST(EnumKeyedTable, EachKeyGetsTheEntryAtItsValueListPosition)
{
    std::string trace;
    Ref<Table> t = System::New<Table>(Handlers(4, trace)); // the fourth is ignored
    t->Get(Kind::A)->Invoke();
    t->Get(Kind::B)->Invoke();
    t->Get(Kind::C)->Invoke();
    EXPECT_EQ(trace, "012");
    EXPECT_EQ(t->GetCurrent(), Kind::A);
    t->SetCurrent(Kind::B);
    trace.clear();
    t->Get(Kind::A)->Invoke(); // Get ignores the current key
    EXPECT_EQ(trace, "0");
    EXPECT_EQ(ManagedTest::ThrownClass([&] { t->Get(static_cast<Kind>(7)); }), "KeyNotFoundException");

    Ref<Table> byNumber = System::New<Table>(1, Handlers(3, trace));
    EXPECT_EQ(byNumber->GetCurrent(), Kind::B);
}

TEST(EnumKeyedTable, ConstructionFailures)
{
    std::string trace;
    EXPECT_EQ(ManagedTest::ThrownClass([&] { System::New<Table>(Handlers(2, trace)); }), "IndexOutOfRangeException");
    EXPECT_EQ(ManagedTest::ThrownClass([&] { System::New<Table>(Ref<Array<Ref<Handler>>>()); }), "NullReferenceException");
    using TwinTable = Game::EnumKeyedTable<Twin, Ref<Handler>>;
    EXPECT_EQ(ManagedTest::ThrownClass([&] { System::New<TwinTable>(Handlers(2, trace)); }), "ArgumentException");
    using EmptyTable = Game::EnumKeyedTable<Nothing, Ref<Handler>>;
    EXPECT_EQ(ManagedTest::ThrownClass([&] { System::New<EmptyTable>(Handlers(1, trace)); }), "IndexOutOfRangeException");
    EXPECT_EQ(ManagedTest::ThrownClass([&] { System::New<EmptyTable>(0, Ref<Array<Ref<Handler>>>()); }), "");
    using ByteTable = Game::EnumKeyedTable<Byte, Ref<Handler>>;
    Ref<ByteTable> b = System::New<ByteTable>(Handlers(2, trace));
    trace.clear();
    b->Get(Byte::Q)->Invoke();
    EXPECT_EQ(trace, "1");
}

TEST(PendingAction, FiresOnceUntilReset)
{
    using Action = Game::PendingAction<int32_t>;
    std::string trace;
    Ref<Action::Callback> cb = Action::Callback::New([&trace](int32_t v, Ref<Handler> then) {
        trace += std::to_string(v) + (then.Get() ? "+" : "-");
        if (then.Get())
            then->Invoke();
    });
    Ref<Action> a = System::New<Action>(cb, 7);
    EXPECT_EQ(a->GetValue(), 7);
    a->Fire(Handler::New([&trace] { trace += "then"; }));
    a->Fire(nullptr);
    EXPECT_EQ(trace, "7+then");
    a->Reset();
    a->Fire(nullptr);
    EXPECT_EQ(trace, "7+then7-");

    Ref<Action> empty = System::New<Action>(Ref<Action::Callback>(), 1);
    EXPECT_EQ(ManagedTest::ThrownClass([&] { empty->Fire(nullptr); }), "NullReferenceException");
    EXPECT_EQ(ManagedTest::ThrownClass([&] { empty->Fire(nullptr); }), "");
}

TEST(CollectionUtil, BoundsChecksAndTryGets)
{
    Ref<Array<int32_t>> none;
    Ref<Array<int32_t>> empty = Array<int32_t>::New(0);
    Ref<Array<int32_t>> three = Array<int32_t>::From({4, 5, 6});
    for (int32_t i : {-1, 0, 1})
        EXPECT_FALSE(Game::ArrayUtil::IsValidIndex(empty, i));
    EXPECT_FALSE(Game::ArrayUtil::IsValidIndex(none, -1));
    EXPECT_EQ(ManagedTest::ThrownClass([&] { Game::ArrayUtil::IsValidIndex(none, 0); }), "NullReferenceException");
    for (int32_t i : {-1, 0, 3})
        EXPECT_FALSE(Game::ArrayUtil::IsValidIndexB(none, i));
    EXPECT_TRUE(Game::ArrayUtil::IsValidIndexB(three, 2));
    EXPECT_FALSE(Game::ArrayUtil::IsValidIndexAny(Ref<System::ArrayBase>(three), 3));

    int32_t out = 99;
    EXPECT_FALSE(Game::ArrayUtil::TryGetAt(three, 3, out));
    EXPECT_EQ(out, 99);
    EXPECT_FALSE(Game::ArrayUtil::TryGetAt(none, -1, out));
    EXPECT_TRUE(Game::ArrayUtil::TryGetAt(three, 1, out));
    EXPECT_EQ(out, 5);

    Ref<System::List<int32_t>> list = System::List<int32_t>::New();
    list->Add(8);
    EXPECT_TRUE(Game::ListUtil::IsValidIndex(list, 0));
    EXPECT_FALSE(Game::ListUtil::TryGetAt(list, 1, out));
    EXPECT_TRUE(Game::ListUtil::TryGetAt(list, 0, out));
    EXPECT_EQ(out, 8);
    EXPECT_EQ(ManagedTest::ThrownClass([&] { Game::ListUtil::IsValidIndex(Ref<System::List<int32_t>>(), 0); }), "NullReferenceException");

    Ref<Array<Ref<String>>> texts = Array<Ref<String>>::From({String::New("a"), nullptr});
    Ref<String> text;
    EXPECT_TRUE(Game::ArrayUtil::TryGetAtAny(Ref<System::ArrayBase>(texts), 0, text));
    EXPECT_EQ(text->ToUtf8(), "a");
    EXPECT_TRUE(Game::ArrayUtil::TryGetAtAny(Ref<System::ArrayBase>(texts), 1, text));
    EXPECT_EQ(text.Get(), nullptr);
    Ref<GenericTest::Thing> thing;
    EXPECT_EQ(ManagedTest::ThrownClass([&] { Game::ArrayUtil::TryGetAtAny(Ref<System::ArrayBase>(texts), 0, thing); }),
              "InvalidCastException");
}

TEST(CollectionUtil, GrowthMembershipAndStores)
{
    Ref<Array<int32_t>> empty = Array<int32_t>::New(0);
    Ref<Array<int32_t>> one = Game::ArrayUtil::Append(empty, 3);
    EXPECT_EQ(one->GetLength(), 1);
    EXPECT_EQ(empty->GetLength(), 0);
    EXPECT_EQ(ManagedTest::ThrownClass([] { Game::ArrayUtil::Append(Ref<Array<int32_t>>(), 1); }), "NullReferenceException");
    Ref<System::List<int32_t>> more = System::List<int32_t>::New();
    more->Add(4);
    more->Add(5);
    Ref<Array<int32_t>> three = Game::ArrayUtil::AppendRange(one, more);
    EXPECT_EQ(std::vector<int32_t>(three->begin(), three->end()), (std::vector<int32_t>{3, 4, 5}));

    EXPECT_TRUE(Game::ArrayUtil::Contains(4, three));
    EXPECT_FALSE(Game::ArrayUtil::Contains(9, three));
    Ref<Array<Ref<String>>> texts = Array<Ref<String>>::From({String::New("a"), nullptr});
    EXPECT_TRUE(Game::ArrayUtil::Contains(String::New("a"), texts)); // a match before the null ends the walk
    EXPECT_EQ(ManagedTest::ThrownClass([&] { Game::ArrayUtil::Contains(String::New("b"), texts); }), "NullReferenceException");

    auto dict = System::Dictionary<int32_t, int32_t>::New();
    Game::DictionaryUtil::AddOrReplace(dict, 1, 10);
    Game::DictionaryUtil::AddOrReplace(dict, 2, 20);
    Game::DictionaryUtil::AddOrReplace(dict, 1, 11);
    EXPECT_EQ(dict->Count(), 2);
    EXPECT_EQ(dict->get_Item(1), 11);
    EXPECT_EQ(dict->get_Item(2), 20);

    Ref<GenericTest::Thing> field;
    const int before = GenericTest::Thing::s_Made;
    Ref<GenericTest::Thing> first = Game::GameGeneric::GetOrCreate(field);
    Ref<GenericTest::Thing> second = Game::GameGeneric::GetOrCreate(field);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(GenericTest::Thing::s_Made, before + 1);
}
