// Labelled allocation through the memory manager against the C library's malloc, and the
// temporary-memory paths.
#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "Platform/Managed/List.h"
#include "Runtime/Memory/MemoryManager.h"

#include <cstring>
#include <vector>

namespace
{
constexpr int kBatch = 64;

void BM_Malloc(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = malloc(size);
        benchmark::DoNotOptimize(blocks);
        for (void* block : blocks)
            free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void LabelledAllocation(benchmark::State& state, MemLabelIdentifier label)
{
    size_t size = (size_t)state.range(0);
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = ZORVO_MALLOC(label, size);
        benchmark::DoNotOptimize(blocks);
        for (void* block : blocks)
            ZORVO_FREE(label, block);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_LabelDefault(benchmark::State& state) { LabelledAllocation(state, kMemDefault); }
void BM_LabelNewDelete(benchmark::State& state) { LabelledAllocation(state, kMemNewDelete); }
void BM_LabelTempAlloc(benchmark::State& state) { LabelledAllocation(state, kMemTempAlloc); }
void BM_LabelTempJobAlloc(benchmark::State& state) { LabelledAllocation(state, kMemTempJobAlloc); }

// Sizes from 8 to 1,024 bytes in a fixed scattered order, the same for both sides.
struct MixedSizes
{
    size_t sizes[kBatch];
    MixedSizes()
    {
        uint32_t seed = 12345;
        for (size_t& size : sizes)
        {
            seed = seed * 1664525u + 1013904223u;
            size = 8 + (seed >> 8) % 1017;
        }
    }
};
const MixedSizes g_Mixed;

void BM_MallocMixed(benchmark::State& state)
{
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = malloc(g_Mixed.sizes[i]);
        benchmark::DoNotOptimize(blocks);
        for (void* block : blocks)
            free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_LabelDefaultMixed(benchmark::State& state)
{
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = ZORVO_MALLOC(kMemDefault, g_Mixed.sizes[i]);
        benchmark::DoNotOptimize(blocks);
        for (void* block : blocks)
            ZORVO_FREE(kMemDefault, block);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MallocSingle(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    for (auto _ : state)
    {
        void* block = malloc(size);
        benchmark::DoNotOptimize(block);
        free(block);
    }
}

void BM_LabelDefaultSingle(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    for (auto _ : state)
    {
        void* block = ZORVO_MALLOC(kMemDefault, size);
        benchmark::DoNotOptimize(block);
        ZORVO_FREE(kMemDefault, block);
    }
}
}

namespace
{
// A growing collection's storage: each step takes a zeroed block twice the size, copies the old
// contents over and frees the old block, from 16 bytes to 4 MB.
template<class Alloc, class Free>
void Growth(benchmark::State& state, Alloc alloc, Free release)
{
    for (auto _ : state)
    {
        char* old = nullptr;
        size_t oldSize = 0;
        for (size_t size = 16; size <= (size_t(4) << 20); size *= 2)
        {
            char* block = static_cast<char*>(alloc(size));
            std::memset(block + oldSize, 0, size - oldSize);
            if (old != nullptr)
                std::memcpy(block, old, oldSize);
            benchmark::DoNotOptimize(block);
            benchmark::ClobberMemory();
            release(old);
            old = block;
            oldSize = size;
        }
        benchmark::DoNotOptimize(old);
        release(old);
    }
}

void BM_GrowthMalloc(benchmark::State& state)
{
    Growth(state, [](size_t n) { return malloc(n); }, [](void* p) { free(p); });
}
void BM_GrowthLabelMono(benchmark::State& state)
{
    Growth(state, [](size_t n) { return ZORVO_MALLOC(kMemMono, n); }, [](void* p) { ZORVO_FREE(kMemMono, p); });
}

// One million adds to a managed list (its arrays come from the memory manager) against a vector
// whose storage comes from malloc.
template<class T>
struct MallocAllocator
{
    using value_type = T;
    MallocAllocator() = default;
    template<class U>
    MallocAllocator(const MallocAllocator<U>&)
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(malloc(n * sizeof(T))); }
    void deallocate(T* p, size_t) { free(p); }
    bool operator==(const MallocAllocator&) const { return true; }
};

void BM_VectorAddMalloc(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<int32_t, MallocAllocator<int32_t>> v;
        for (int32_t i = 0; i < 1000000; ++i)
            v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
}

void BM_ManagedListAdd(benchmark::State& state)
{
    for (auto _ : state)
    {
        System::Ref<System::List<int32_t>> list = System::List<int32_t>::New();
        for (int32_t i = 0; i < 1000000; ++i)
            list->Add(i);
        benchmark::DoNotOptimize(list.Get());
    }
}
} // namespace

BENCHMARK(BM_GrowthMalloc);
BENCHMARK(BM_GrowthLabelMono);
BENCHMARK(BM_VectorAddMalloc);
BENCHMARK(BM_ManagedListAdd);
BENCHMARK(BM_Malloc)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_LabelDefault)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_LabelNewDelete)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_LabelTempAlloc)->Arg(64);
BENCHMARK(BM_LabelTempJobAlloc)->Arg(64);
BENCHMARK(BM_MallocMixed);
BENCHMARK(BM_LabelDefaultMixed);
BENCHMARK(BM_MallocSingle)->Arg(16)->Arg(256);
BENCHMARK(BM_LabelDefaultSingle)->Arg(16)->Arg(256);

ZORVO_BENCHMARK_MAIN()
