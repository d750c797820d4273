// Labelled allocation through the memory manager against the C library's malloc, and the
// temporary-memory paths.
#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "Runtime/Memory/MemoryManager.h"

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
