// An update made of phases on the job workers, as a crowd's: seven for-each groups of nine jobs of
// 20 us each, scheduled one after another, with 100 us of the caller's own work after the first,
// with and without a polling scope held for the update. Updates follow one another at once
// (range(1) = 0) or once every 16.7 ms (range(1) = 1, the thread sleeping in between). Figures:
// microseconds per update and per phase after the gap, when the last of a phase's jobs started
// (mean), and the process's processor time per update.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <time.h>

#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"

namespace
{
using Clock = std::chrono::steady_clock;

void BusyMicroseconds(double microseconds)
{
    const auto until = Clock::now() + std::chrono::duration<double, std::micro>(microseconds);
    while (Clock::now() < until)
    {
    }
}

struct PhaseData
{
    Clock::time_point scheduled;
    std::atomic<int64_t> lastStartNs{0};
};

void PhaseJob(void* userData, unsigned)
{
    auto* d = static_cast<PhaseData*>(userData);
    const int64_t start = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - d->scheduled).count();
    int64_t seen = d->lastStartNs.load(std::memory_order_relaxed);
    while (start > seen && !d->lastStartNs.compare_exchange_weak(seen, start))
    {
    }
    BusyMicroseconds(20);
}

double ProcessSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_PhasedUpdate(benchmark::State& state)
{
    const int workers = 8;
    const bool scope = state.range(0) != 0;
    const bool sixtyFramesASecond = state.range(1) != 0;
    DestroyJobQueue(); // the program's queue, made again afterwards
    SetProcessorCountOverride(workers + 1);
    CreateJobQueue();
    SetProcessorCountOverride(0);
    constexpr int kPhases = 7;
    double updateUs = 0, afterGapUs = 0, lastStartUs = 0, processor = 0;
    int64_t updates = 0;
    auto next = Clock::now();
    for (auto _ : state)
    {
        const double processorBefore = ProcessSeconds();
        const auto t0 = Clock::now();
        {
            JobWorkerPollingScope polling(scope ? workers : 0);
            for (int phase = 0; phase < kPhases; ++phase)
            {
                if (phase == 1)
                    BusyMicroseconds(100);
                PhaseData data;
                data.scheduled = Clock::now();
                JobFence fence;
                ScheduleJobForEach(fence, PhaseJob, &data, workers + 1);
                CompleteJob(fence);
                if (phase == 1)
                    afterGapUs += std::chrono::duration<double, std::micro>(Clock::now() - data.scheduled).count();
                lastStartUs += double(data.lastStartNs.load()) * 1e-3;
            }
        }
        updateUs += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        ++updates;
        if (sixtyFramesASecond)
        {
            next += std::chrono::microseconds(16667);
            if (next < Clock::now())
                next = Clock::now();
            while (Clock::now() < next)
                ThreadSleep(std::chrono::duration<double>(next - Clock::now()).count());
        }
        processor += ProcessSeconds() - processorBefore;
    }
    DestroyJobQueue();
    CreateJobQueue();
    state.counters["update_us"] = updateUs / double(updates);
    state.counters["phase_after_gap_us"] = afterGapUs / double(updates);
    state.counters["last_start_us"] = lastStartUs / double(updates * kPhases);
    state.counters["processor_us"] = processor / double(updates) * 1e6;
}
BENCHMARK(BM_PhasedUpdate)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"scope", "at60"})->Iterations(300)->UseRealTime();
} // namespace
