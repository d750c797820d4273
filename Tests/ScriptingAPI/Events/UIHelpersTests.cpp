#include "ScriptingAPI/UI/UIHelpers.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using namespace System;
using namespace ZorvoEngine::UI;
const bool g_UIHelpersRuntimeReady = (RuntimeIsInitialized() || (RuntimeInitialize("Brelun Root Domain"), true));

std::vector<int32_t> Items(const IndexedUniqueList<int32_t>& l)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < l.Count(); ++i)
    {
        out.push_back(l.Get(i));
        EXPECT_EQ(l.IndexOf(l.Get(i)), i);
    }
    return out;
}

TEST(IndexedUniqueList, RemovalMovesTheLastIntoTheGap)
{
    IndexedUniqueList<int32_t> l;
    for (int32_t v : {1, 2, 3, 4, 1})
        l.Add(v);
    EXPECT_EQ(Items(l), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(l.Remove(2));
    EXPECT_FALSE(l.Remove(2));
    EXPECT_EQ(Items(l), (std::vector<int32_t>{1, 4, 3}));
    l.RemoveAll([](int32_t v) { return v != 3; });
    EXPECT_EQ(Items(l), (std::vector<int32_t>{3}));
    for (int32_t v : {9, 5, 7})
        l.Add(v);
    l.Sort([](int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; });
    EXPECT_EQ(Items(l), (std::vector<int32_t>{3, 5, 7, 9}));
    l.Set(0, 8);
    EXPECT_FALSE(l.Contains(3));
    EXPECT_EQ(l.IndexOf(8), 0);
    EXPECT_THROW(l.Insert(0, 1), ManagedException);
    EXPECT_THROW(l.Set(1, 8), ManagedException); // already held at another index
}

class Pooled : public System::Object
{
    ZORVO_CLASS(Pooled, System::Object)
};
ZORVO_DEFINE_CLASS_IN(Pooled, "UIHelpersTests.dll", "Tests", "Pooled") {}

TEST(InstancePool, CountsAndTopOnlyDoubleRelease)
{
    int gets = 0;
    InstancePool<Pooled> pool(Action<Ref<Pooled>>::New([&gets](Ref<Pooled>) { ++gets; }), nullptr);
    EXPECT_EQ(pool.CountAll(), 0);
    EXPECT_EQ(pool.CountActive(), 0);
    Ref<Pooled> a = pool.Get();
    Ref<Pooled> b = pool.Get();
    pool.Release(a);
    EXPECT_EQ(pool.CountAll(), 2);
    EXPECT_EQ(pool.CountActive(), 1);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(gets, 2);
    EXPECT_EQ(pool.Get().Get(), a.Get()); // last in, first out

    LogCapture log;
    pool.Release(a);
    pool.Release(a); // on top: logged, and not pushed again
    EXPECT_EQ(log.Size(), 1u);
    EXPECT_EQ(pool.CountInactive(), 1);
    pool.Release(b);
    pool.Release(a); // not on top: not noticed
    EXPECT_EQ(log.Size(), 1u);
    EXPECT_EQ(pool.CountInactive(), 3);
    // Two Gets never hand out one instance twice.
    Ref<Pooled> first = pool.Get();
    Ref<Pooled> second = pool.Get();
    EXPECT_NE(first.Get(), second.Get());
}

TEST(TempLists, ListsComeBackEmpty)
{
    Ref<List<int32_t>> l = TempLists<int32_t>::Get();
    l->Add(3);
    TempLists<int32_t>::Release(l);
    Ref<List<int32_t>> again = TempLists<int32_t>::Get();
    EXPECT_EQ(again.Get(), l.Get());
    EXPECT_EQ(again->get_Count(), 0);
    TempLists<int32_t>::Release(again);
}

TEST(ChangeSetter, ValuesAndReferences)
{
    float f = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(ChangeSetter::SetValueIfChanged(f, std::numeric_limits<float>::quiet_NaN()));
    f = 0.0f;
    EXPECT_FALSE(ChangeSetter::SetValueIfChanged(f, -0.0f));
    EXPECT_TRUE(ChangeSetter::SetValueIfChanged(f, 1.0f));
    EXPECT_EQ(f, 1.0f);

    Ref<System::Object> field;
    Ref<System::Object> x = String::New("x");
    EXPECT_FALSE(ChangeSetter::SetReferenceIfChanged(field, Ref<System::Object>()));
    EXPECT_TRUE(ChangeSetter::SetReferenceIfChanged(field, x));
    EXPECT_FALSE(ChangeSetter::SetReferenceIfChanged(field, x));
    EXPECT_TRUE(ChangeSetter::SetReferenceIfChanged(field, Ref<System::Object>()));

    // A destroyed engine object equals null: setting null over it changes nothing.
    Ref<ZorvoEngine::Object> engineField = New<ZorvoEngine::ScriptableObject>();
    ZorvoEngine::Object* kept = engineField.Get();
    EXPECT_FALSE(ChangeSetter::SetReferenceIfChanged(engineField, Ref<ZorvoEngine::Object>()));
    EXPECT_EQ(engineField.Get(), kept);
}
} // namespace
