// Overhead of the job queue: scheduling and completing 10,000 empty jobs.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/JobQueue.h"

namespace
{
constexpr int kJobs = 10000;

void EmptyJob(void*) {}
void EmptyForEach(void*, unsigned) {}

// Each job its own group and fence, completed afterwards in order.
void BM_SingleJobGroups(benchmark::State& state)
{
    std::vector<JobFence> fences(kJobs);
    for (auto _ : state)
    {
        for (JobFence& fence : fences)
            ScheduleJobNoExplicitDependency(fence, EmptyJob, nullptr);
        for (JobFence& fence : fences)
            CompleteJob(fence);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

// One group of 10,000 plain jobs.
void BM_OneGroupOfJobs(benchmark::State& state)
{
    std::vector<JobFuncAndData> jobs(kJobs, JobFuncAndData{EmptyJob, nullptr});
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobGroupNoDepend(fence, jobs.data(), kJobs);
        CompleteJob(fence);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

// One for-each group of 10,000 iterations.
void BM_ForEach(benchmark::State& state)
{
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, EmptyForEach, nullptr, kJobs);
        CompleteJob(fence);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

// Single-job groups handed over in batches.
void BM_Batched(benchmark::State& state)
{
    std::vector<JobFence> fences(kJobs);
    for (auto _ : state)
    {
        {
            JobBatcher batcher(0, 64);
            for (JobFence& fence : fences)
                batcher.Schedule(fence, EmptyJob, nullptr);
        }
        for (JobFence& fence : fences)
            CompleteJob(fence);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
}

BENCHMARK(BM_SingleJobGroups)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneGroupOfJobs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ForEach)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Batched)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    GetMemoryManager().ThreadInitialize(0);
    CreateJobQueue();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyJobQueue();
    return 0;
}
