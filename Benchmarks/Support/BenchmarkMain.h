#pragma once
// The main of a benchmark program that does not start the engine: it puts the memory manager in
// service on the main thread first, as the player does, so what the benchmarks allocate through the
// engine's allocators (managed objects included) comes from the pools the player uses, not from the
// bootstrap heap that serves only start-up and shutdown.

#include "Runtime/Memory/MemoryManager.h"

#include <benchmark/benchmark.h>

inline int RunBenchmarksWithMemoryManager(int argc, char** argv)
{
    GetMemoryManager().ThreadInitialize(0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#define ZORVO_BENCHMARK_MAIN()                                                                                         \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return RunBenchmarksWithMemoryManager(argc, argv);                                                             \
    }
