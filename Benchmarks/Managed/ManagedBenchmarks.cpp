// Performance of the managed runtime's hot paths against the standard library doing the same work.

#include "Platform/Managed/Box.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"

#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

using namespace System;

namespace
{
const bool g_Initialized = (RuntimeInitialize("Brelun Root Domain"), true);

class Target final : public Object
{
    ZORVO_CLASS(Target, Object)
    int32_t Add(int32_t a, int32_t b) { return a + b + m_Bias; }
    int32_t m_Bias;
};
} // namespace

ZORVO_DEFINE_CLASS_IN(Target, "Benchmarks.dll", "Bench", "Target")
{
    ZORVO_METHOD(Add)
}

static void BM_RefCopyAndDrop(benchmark::State& state)
{
    Ref<Object> source = New<Target>();
    for (auto _ : state)
    {
        Ref<Object> copy = source;
        benchmark::DoNotOptimize(copy.Get());
    }
}
BENCHMARK(BM_RefCopyAndDrop);

static void BM_InvokeThroughThunk(benchmark::State& state)
{
    Ref<Target> target = New<Target>();
    const MethodDef* method = Target::StaticClass()->FindMethod("Add");
    int32_t a = 1, b = 2, result = 0;
    void* args[] = {&a, &b};
    for (auto _ : state)
    {
        method->thunk(method, target.Get(), args, &result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvokeThroughThunk);

static void BM_RuntimeInvokeBoxedResult(benchmark::State& state)
{
    Ref<Target> target = New<Target>();
    const MethodDef* method = Target::StaticClass()->FindMethod("Add");
    int32_t a = 1, b = 2;
    void* args[] = {&a, &b};
    Ref<Exception> exception;
    for (auto _ : state)
    {
        Ref<Object> r = RuntimeInvoke(method, target.Get(), args, &exception);
        benchmark::DoNotOptimize(r.Get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RuntimeInvokeBoxedResult);

constexpr int32_t kListCount = 10000000;

static void BM_ListAdd(benchmark::State& state)
{
    for (auto _ : state)
    {
        Ref<List<int32_t>> list = List<int32_t>::New();
        for (int32_t i = 0; i < kListCount; ++i)
            list->Add(i);
        benchmark::DoNotOptimize(list->Count());
    }
    state.SetItemsProcessed(state.iterations() * kListCount);
}
BENCHMARK(BM_ListAdd)->Unit(benchmark::kMillisecond);

static void BM_VectorPushBack(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < kListCount; ++i)
            v.push_back(i);
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * kListCount);
}
BENCHMARK(BM_VectorPushBack)->Unit(benchmark::kMillisecond);

constexpr int32_t kMapCount = 1000000;

static int32_t Key(int32_t i)
{
    return static_cast<int32_t>(static_cast<uint32_t>(i) * 2654435761u >> 1);
}

static void BM_DictionaryInsertLookup(benchmark::State& state)
{
    for (auto _ : state)
    {
        Ref<Dictionary<int32_t, int32_t>> d = Dictionary<int32_t, int32_t>::New();
        for (int32_t i = 0; i < kMapCount; ++i)
            d->set_Item(Key(i), i);
        int64_t sum = 0;
        int32_t v = 0;
        for (int32_t i = 0; i < kMapCount; ++i)
            if (d->TryGetValue(Key(i), v))
                sum += v;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMapCount);
}
BENCHMARK(BM_DictionaryInsertLookup)->Unit(benchmark::kMillisecond);

static void BM_UnorderedMapInsertLookup(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unordered_map<int32_t, int32_t> m;
        for (int32_t i = 0; i < kMapCount; ++i)
            m[Key(i)] = i;
        int64_t sum = 0;
        for (int32_t i = 0; i < kMapCount; ++i)
        {
            auto it = m.find(Key(i));
            if (it != m.end())
                sum += it->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMapCount);
}
BENCHMARK(BM_UnorderedMapInsertLookup)->Unit(benchmark::kMillisecond);

static void BM_FormatTwoInts(benchmark::State& state)
{
    int32_t i = 0;
    for (auto _ : state)
    {
        Ref<String> s = String::Format(u"{0} of {1}", i, 100);
        benchmark::DoNotOptimize(s.Get());
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatTwoInts);

ZORVO_BENCHMARK_MAIN()
