// Labelled allocation through the memory manager against the C library's malloc, and the
// temporary-memory paths.
#include <benchmark/benchmark.h>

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
BENCHMARK(BM_MallocSingle)->Arg(16)->Arg(256);
BENCHMARK(BM_LabelDefaultSingle)->Arg(16)->Arg(256);

int main(int argc, char** argv)
{
    GetMemoryManager().ThreadInitialize(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
