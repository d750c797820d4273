// How long a thread that waits for work takes to run after it is told, when both it and the
// telling thread have been idle for a millisecond (their processors halted): the sleep kinds a job
// worker can wait in (a semaphore, a condition variable, a bare futex) against a thread that keeps
// polling (pause instructions, or pause with a yield now and then). Medians and 90th percentiles
// in microseconds, and the time the telling thread spends in its signalling call.
#include <benchmark/benchmark.h>

#include <linux/futex.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

#include "Runtime/Threads/Thread.h"

namespace
{
enum WakeKind
{
    kWakeSemaphore,
    kWakeConditionVariable,
    kWakeFutex,
    kWakePolling,
    kWakePollingWithYield,
};

int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

struct WakeProbe
{
    WakeKind kind;
    sem_t semaphore;
    std::mutex mutex;
    std::condition_variable condition;
    bool conditionFlag = false;
    std::atomic<uint32_t> futexWord{0};
    std::atomic<uint32_t> polledWord{0};
    std::atomic<int64_t> signalledAt{0};
    std::atomic<int64_t> ranAt{0};
    std::atomic<bool> quit{false};

    explicit WakeProbe(WakeKind k) : kind(k) { sem_init(&semaphore, 0, 0); }
    ~WakeProbe() { sem_destroy(&semaphore); }

    void WaitOnce()
    {
        switch (kind)
        {
        case kWakeSemaphore:
            while (sem_wait(&semaphore) != 0)
            {
            }
            break;
        case kWakeConditionVariable:
        {
            std::unique_lock<std::mutex> lock(mutex);
            condition.wait(lock, [this] { return conditionFlag; });
            conditionFlag = false;
            break;
        }
        case kWakeFutex:
            while (futexWord.exchange(0) == 0)
                syscall(SYS_futex, reinterpret_cast<uint32_t*>(&futexWord), FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
            break;
        case kWakePolling:
        case kWakePollingWithYield:
        {
            unsigned spins = 0;
            while (polledWord.exchange(0) == 0)
            {
                Pause();
                if (kind == kWakePollingWithYield && (++spins & 255) == 0)
                    sched_yield();
            }
            break;
        }
        }
    }

    void Signal()
    {
        switch (kind)
        {
        case kWakeSemaphore:
            sem_post(&semaphore);
            break;
        case kWakeConditionVariable:
        {
            std::lock_guard<std::mutex> lock(mutex);
            conditionFlag = true;
            condition.notify_one();
            break;
        }
        case kWakeFutex:
            futexWord.store(1);
            syscall(SYS_futex, reinterpret_cast<uint32_t*>(&futexWord), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
            break;
        case kWakePolling:
        case kWakePollingWithYield:
            polledWord.store(1);
            break;
        }
    }
};

double Percentile(std::vector<double> values, double fraction)
{
    const size_t at = std::min(values.size() - 1, size_t(double(values.size()) * fraction));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end());
    return values[at];
}

void BM_WakeLatencyAfterIdle(benchmark::State& state)
{
    WakeProbe probe(WakeKind(state.range(0)));
    std::thread responder([&probe] {
        for (;;)
        {
            probe.WaitOnce();
            probe.ranAt.store(NowNanoseconds());
            if (probe.quit.load())
                return;
        }
    });
    std::vector<double> wakeUs, signalUs;
    for (auto _ : state)
    {
        state.PauseTiming();
        ThreadSleep(0.001);
        state.ResumeTiming();
        probe.ranAt.store(0);
        const int64_t start = NowNanoseconds();
        probe.Signal();
        const int64_t signalled = NowNanoseconds();
        int64_t ran;
        while ((ran = probe.ranAt.load()) == 0)
            Pause();
        wakeUs.push_back(double(ran - start) / 1000.0);
        signalUs.push_back(double(signalled - start) / 1000.0);
    }
    probe.quit.store(true);
    probe.Signal();
    responder.join();
    state.counters["wakeUs"] = Percentile(wakeUs, 0.5);
    state.counters["wakeP90Us"] = Percentile(wakeUs, 0.9);
    state.counters["signalUs"] = Percentile(signalUs, 0.5);
}
// 0 semaphore, 1 condition variable, 2 futex, 3 polling, 4 polling with yields.
BENCHMARK(BM_WakeLatencyAfterIdle)->DenseRange(0, 4)->Iterations(400)->UseRealTime();
} // namespace
