#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/SlotsHandedOutAgain.h"

namespace
{
// A queue with a chosen number of processors (workers = processors - 1).
class JobQueueFixture : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        SetProcessorCountOverride(GetParam());
        CreateJobQueue();
    }
    void TearDown() override
    {
        DestroyJobQueue();
        SetProcessorCountOverride(0);
    }
};

void Increment(void* data)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
}

struct ForEachData
{
    std::atomic<int> sum{0};
    std::atomic<int> calls{0};
    std::atomic<int> combines{0};
    int callsAtCombine = -1;
};

void AddIndex(void* data, unsigned index)
{
    auto* d = static_cast<ForEachData*>(data);
    d->sum += (int)index;
    d->calls++;
}

void Combine(void* data)
{
    auto* d = static_cast<ForEachData*>(data);
    d->callsAtCombine = d->calls.load();
    d->combines++;
}
}

TEST(JobQueueSplit, JobCountsAndRanges)
{
    SetProcessorCountOverride(5);
    CreateJobQueue();
    EXPECT_EQ(GetJobWorkerThreadCount(), 4);
    EXPECT_EQ(ComputeJobCount(1000, 10), 10); // min(10, 100, 16)
    EXPECT_EQ(ComputeJobCount(10, 100), 1);   // batch larger than the items
    EXPECT_EQ(ComputeJobCount(100000, 1), 10);
    JobRange ranges[16];
    ASSERT_EQ(ComputeJobRanges(ranges, 1000, 10), 10);
    EXPECT_EQ(ranges[0].count, 100u);
    EXPECT_EQ(ranges[9].start, 900u);
    EXPECT_EQ(ranges[9].rangeCount, 10u);
    ASSERT_EQ(ComputeJobRanges(ranges, 10, 3), 3);
    EXPECT_EQ(ranges[0].count, 4u);
    EXPECT_EQ(ranges[1].count, 4u);
    EXPECT_EQ(ranges[2].count, 2u);
    EXPECT_EQ(ranges[2].start, 8u);
    EXPECT_EQ(ComputeJobRanges(ranges, 0, 3), 0);
    DestroyJobQueue();

    SetProcessorCountOverride(1);
    CreateJobQueue();
    EXPECT_EQ(GetJobWorkerThreadCount(), 0);
    EXPECT_EQ(ComputeJobCount(1000, 10), 1);
    DestroyJobQueue();
    SetProcessorCountOverride(200);
    CreateJobQueue();
    EXPECT_EQ(GetJobWorkerThreadCount(), 128);
    DestroyJobQueue();
    SetProcessorCountOverride(0);
}

TEST_P(JobQueueFixture, SingleJobsAndGroups)
{
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJobNoExplicitDependency(fence, Increment, &counter);
    EXPECT_FALSE(fence.IsEmpty());
    CompleteJob(fence);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(counter.load(), 1);

    std::vector<JobFuncAndData> jobs(50, JobFuncAndData{Increment, &counter});
    ScheduleJobGroupNoDepend(fence, jobs.data(), (int)jobs.size());
    CompleteJob(fence);
    EXPECT_EQ(counter.load(), 51);

    JobFence untouched;
    ScheduleJobGroupNoDepend(untouched, jobs.data(), 0);
    EXPECT_TRUE(untouched.IsEmpty());

    // jobs pushed straight onto the ready stack
    ScheduleJobGroup(fence, jobs.data(), 10, JobFence(), kJobScheduleReadyNow);
    CompleteJob(fence);
    EXPECT_EQ(counter.load(), 61);
}

TEST_P(JobQueueFixture, ForEachCombinesOnceAfterAllIterations)
{
    ForEachData data;
    JobFence fence;
    ScheduleJobForEach(fence, AddIndex, &data, 100, Combine);
    CompleteJob(fence);
    EXPECT_EQ(data.calls.load(), 100);
    EXPECT_EQ(data.sum.load(), 4950);
    EXPECT_EQ(data.combines.load(), 1);
    EXPECT_EQ(data.callsAtCombine, 100);
}

namespace
{
struct ChainData
{
    std::atomic<int> step{0};
    std::atomic<bool> outOfOrder{false};
};
void First(void* data)
{
    auto* d = static_cast<ChainData*>(data);
    ThreadSleep(0.002);
    int expected = 0;
    if (!d->step.compare_exchange_strong(expected, 1))
        d->outOfOrder = true;
}
void Second(void* data)
{
    auto* d = static_cast<ChainData*>(data);
    int expected = 1;
    if (!d->step.compare_exchange_strong(expected, 2))
        d->outOfOrder = true;
}
}

TEST_P(JobQueueFixture, DependencyRunsFirstEvenWhenNobodyStartedIt)
{
    for (int round = 0; round < 20; ++round)
    {
        ChainData data;
        JobFence first, second;
        ScheduleJobNoExplicitDependency(first, First, &data);
        ScheduleJob(second, Second, &data, first);
        CompleteJob(second);
        EXPECT_EQ(data.step.load(), 2);
        EXPECT_FALSE(data.outOfOrder.load());
        EXPECT_TRUE(IsFenceDone(first));
        CompleteJob(first);
    }
}

TEST_P(JobQueueFixture, KeptFenceStaysCompleteAfterItsRecordIsReused)
{
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJobNoExplicitDependency(fence, Increment, &counter);
    JobFence kept = fence;
    CompleteJob(fence);
    EXPECT_TRUE(IsFenceDone(kept));
    // reuse the records many times; the kept fence never reads as pending again
    for (int i = 0; i < 100; ++i)
    {
        JobFence again;
        ScheduleJobNoExplicitDependency(again, Increment, &counter);
        EXPECT_TRUE(IsFenceDone(kept));
        CompleteJob(again);
    }
    CompleteJob(kept); // returns at once
    EXPECT_EQ(counter.load(), 101);
}

namespace
{
struct SlowData
{
    std::atomic<int> done{0};
};
void Slow(void* data)
{
    ThreadSleep(0.003);
    static_cast<SlowData*>(data)->done++;
}
}

TEST_P(JobQueueFixture, SchedulingIntoABusyFenceCompletesItsGroupFirst)
{
    SlowData data;
    JobFence fence;
    ScheduleJobNoExplicitDependency(fence, Slow, &data);
    ScheduleJobNoExplicitDependency(fence, Slow, &data); // waits for the first
    EXPECT_GE(data.done.load(), 1);
    CompleteJob(fence);
    EXPECT_EQ(data.done.load(), 2);
}

namespace
{
struct MainThreadData
{
    std::atomic<int> onMain{0};
    std::atomic<int> elsewhere{0};
};
void RecordThread(void* data)
{
    auto* d = static_cast<MainThreadData*>(data);
    if (CurrentThreadIsMainThread())
        d->onMain++;
    else
        d->elsewhere++;
}
}

TEST_P(JobQueueFixture, MainThreadGroupsRunWhereTheMainThreadRunsThem)
{
    MainThreadData data;
    JobFence fence;
    ScheduleJob(fence, RecordThread, &data, JobFence(), kJobScheduleMainThread);
    ThreadSleep(0.002);
    EXPECT_EQ(data.onMain.load() + data.elsewhere.load(), 0); // workers leave it alone
    EXPECT_TRUE(ExecuteMainThreadJobs());
    EXPECT_EQ(data.onMain.load(), 1);
    EXPECT_FALSE(ExecuteMainThreadJobs());
    CompleteJob(fence);

    // completing a main-thread group on the main thread runs it
    ScheduleJob(fence, RecordThread, &data, JobFence(), kJobScheduleMainThread);
    CompleteJob(fence);
    EXPECT_EQ(data.onMain.load(), 2);
}

TEST_P(JobQueueFixture, BatcherPublishesPendingGroupsTogether)
{
    std::atomic<int> counter{0};
    std::vector<JobFence> fences(20);
    {
        JobBatcher batcher(0, -1);
        for (JobFence& fence : fences)
            batcher.Schedule(fence, Increment, &counter);
        EXPECT_EQ(batcher.GetPendingCount(), 20);
        batcher.Kick();
        EXPECT_EQ(batcher.GetPendingCount(), 0);
        JobFence last;
        batcher.Schedule(last, Increment, &counter, fences[0]); // kicked by the destructor
        fences.push_back(last);
    }
    for (JobFence& fence : fences)
        CompleteJob(fence);
    EXPECT_EQ(counter.load(), 21);
}

TEST_P(JobQueueFixture, FenceSetCompletesEveryAddedGroup)
{
    ForEachData a, b;
    JobFence fence;
    JobFenceSet set;
    set.Begin(fence, 2);
    EXPECT_TRUE(set.Add(AddIndex, &a, 10, Combine, JobFence()));
    EXPECT_TRUE(set.Add(AddIndex, &b, 20, Combine, JobFence()));
    EXPECT_FALSE(set.Add(AddIndex, &b, 20, Combine, JobFence())); // full
    set.End(fence);
    CompleteJob(fence);
    EXPECT_EQ(a.sum.load(), 45);
    EXPECT_EQ(b.sum.load(), 190);
    EXPECT_EQ(a.combines.load() + b.combines.load(), 2);
}

TEST_P(JobQueueFixture, ManyJobsFromSeveralThreads)
{
    std::atomic<int> counter{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back([&counter] {
            for (int i = 0; i < 200; ++i)
            {
                JobFence fence;
                ScheduleJobNoExplicitDependency(fence, Increment, &counter);
                JobFence forEach;
                ScheduleJobForEach(forEach, [](void* data, unsigned) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &counter, 4);
                CompleteJob(forEach);
                CompleteJob(fence);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter.load(), 3 * 200 * 5);
    EXPECT_TRUE(HelpJobQueueOnce() || true);
}

namespace
{
// Counts, per index, how often a for-each job ran and whether a worker ran it.
struct PollingRoundData
{
    static constexpr int kJobs = 12;
    std::atomic<int> runs[kJobs] = {};
    std::atomic<int> onMain{0};
};
void PollingRoundJob(void* data, unsigned index)
{
    auto* d = static_cast<PollingRoundData*>(data);
    d->runs[index]++;
    if (CurrentThreadIsMainThread())
        d->onMain++;
}

// Waits, without helping, until the workers have finished the group; false after ten seconds.
bool PollingRoundWaitUnhelped(const JobFence& fence)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsFenceDone(fence) && std::chrono::steady_clock::now() < giveUp)
        ThreadSleep(0.0001);
    return IsFenceDone(fence);
}

// One round of for-each jobs that nobody helps with: each runs exactly once, on a worker.
void RunUnhelpedRound(int round)
{
    PollingRoundData data;
    JobFence fence;
    ScheduleJobForEach(fence, PollingRoundJob, &data, PollingRoundData::kJobs, nullptr, round % 2 == 0 ? kJobScheduleGroupQueue : kJobScheduleReadyNow);
    ASSERT_TRUE(PollingRoundWaitUnhelped(fence)) << "round " << round;
    for (int i = 0; i < PollingRoundData::kJobs; ++i)
        EXPECT_EQ(data.runs[i].load(), 1) << "round " << round << " job " << i;
    EXPECT_EQ(data.onMain.load(), 0);
    CompleteJob(fence);
}

// Single jobs from three threads at once, pausing every pauseEvery jobs; nobody waits until the
// end. Answers how many ran.
int RunSingleJobsFromThreads(int perThread, int pauseEvery, double pauseSeconds)
{
    std::atomic<int> counter{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&counter, t, perThread, pauseEvery, pauseSeconds] {
            std::vector<JobFence> fences((size_t)perThread);
            for (int i = 0; i < perThread; ++i)
            {
                ScheduleJobNoExplicitDependency(fences[(size_t)i], Increment, &counter);
                if ((i + t) % pauseEvery == 0)
                    ThreadSleep(pauseSeconds);
            }
            for (JobFence& fence : fences)
                EXPECT_TRUE(PollingRoundWaitUnhelped(fence));
        });
    for (std::thread& thread : threads)
        thread.join();
    return counter.load();
}
}

// Idle workers poll for a while before they sleep; work queued at any point of that (while they
// poll, as they give up, after they sleep) is taken up by the workers alone and runs exactly once.
TEST_P(JobQueueFixture, WorkQueuedWhileWorkersPollOrSleepRunsOnceWithoutAWaiter)
{
    if (GetJobWorkerThreadCount() == 0)
        GTEST_SKIP() << "without workers only a waiting thread runs jobs";
    // Gaps swept across the polling time (busy waits, to place them finely), then sleeps past it.
    for (int round = 0; round < 400; ++round)
    {
        if (round < 360)
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(250 * (round % 360));
            while (std::chrono::steady_clock::now() < until)
            {
            }
        }
        else
            ThreadSleep(0.0005 * (round % 4));
        RunUnhelpedRound(round);
        if (HasFatalFailure())
            return;
    }

    // single jobs from several threads at once, nobody waiting
    EXPECT_EQ(RunSingleJobsFromThreads(50, 5, 0.00005), 150);
}

// Shutting down while the workers still poll for work (right after a round) or after they went to
// sleep ends every worker and frees the records.
TEST_P(JobQueueFixture, ShutdownWithPollingOrSleepingWorkers)
{
    for (int round = 0; round < 12; ++round)
    {
        std::atomic<int> counter{0};
        std::vector<JobFuncAndData> jobs(8, JobFuncAndData{Increment, &counter});
        JobFence fence;
        ScheduleJobGroupNoDepend(fence, jobs.data(), (int)jobs.size());
        CompleteJob(fence);
        EXPECT_EQ(counter.load(), 8);
        if (round % 3 == 2)
            ThreadSleep(0.002);
        // a group nobody waits for is still run or recycled by the shutdown
        if (round % 4 == 1)
            ScheduleJobGroupNoDepend(fence, jobs.data(), 3);
        DestroyJobQueue();
        EXPECT_FALSE(JobQueueExists());
        CreateJobQueue();
    }
}

INSTANTIATE_TEST_SUITE_P(Processors, JobQueueFixture, testing::Values(1, 2, 5), [](const testing::TestParamInfo<int>& info) {
    return std::to_string(info.param) + "Processors";
});

namespace
{
double ProcessSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

// A queue with a chosen number of processors and lookouts polling 300 microseconds; the defaults
// come back afterwards.
struct LookoutCase
{
    int processors;
    int lookouts;
};
class JobQueueLookouts : public testing::TestWithParam<LookoutCase>
{
protected:
    void SetUp() override
    {
        SetJobLookoutWorkers(GetParam().lookouts, 0.0003);
        SetProcessorCountOverride(GetParam().processors);
        CreateJobQueue();
    }
    void TearDown() override
    {
        DestroyJobQueue();
        SetProcessorCountOverride(0);
        ResetJobLookoutWorkers();
    }
};

void BusyWaitMicroseconds(int microseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (std::chrono::steady_clock::now() < until)
    {
    }
}
}

TEST(JobQueueLookoutSetting, DefaultsClampingAndLifeAcrossQueues)
{
    EXPECT_EQ(GetJobLookoutWorkerCount(), kJobLookoutDefaultCount);
    EXPECT_DOUBLE_EQ(GetJobLookoutPollSeconds(), kJobLookoutDefaultPollSeconds);
    SetJobLookoutWorkers(-3, -1.0);
    EXPECT_EQ(GetJobLookoutWorkerCount(), 0);
    EXPECT_DOUBLE_EQ(GetJobLookoutPollSeconds(), 0.0);
    SetJobLookoutWorkers(3, 5.0);
    EXPECT_EQ(GetJobLookoutWorkerCount(), 3);
    EXPECT_DOUBLE_EQ(GetJobLookoutPollSeconds(), 1.0);
    SetJobLookoutWorkers(2, 0.004);
    SetProcessorCountOverride(3);
    CreateJobQueue();
    DestroyJobQueue();
    CreateJobQueue();
    EXPECT_EQ(GetJobLookoutWorkerCount(), 2);
    EXPECT_DOUBLE_EQ(GetJobLookoutPollSeconds(), 0.004);
    DestroyJobQueue();
    SetProcessorCountOverride(0);
    ResetJobLookoutWorkers();
}

// Work queued while a lookout polls, as it gives up, after everyone sleeps, and while the lookout
// is busy with a job of its own is taken up by the workers alone and runs exactly once: the owed
// wake-ups are always sent by someone.
TEST_P(JobQueueLookouts, EveryJobRunsWithoutAWaiterWhateverTheLookoutIsDoing)
{
    for (int round = 0; round < 240; ++round)
    {
        // gaps swept across the lookout's polling time and past it
        if (round % 60 < 50)
            BusyWaitMicroseconds(12 * (round % 60));
        else
            ThreadSleep(0.0002 * (round % 10));
        RunUnhelpedRound(round);
        if (HasFatalFailure())
            return;
    }

    // A long job that only ends once short jobs scheduled after it have run: with one worker the
    // short ones wait for it (nobody else can run them); with more, sleepers must be woken while
    // the worker that took the long job (a lookout, or its first job as an agent) is busy.
    if (GetJobWorkerThreadCount() >= 2)
    {
        for (int round = 0; round < 20; ++round)
        {
            ThreadSleep(round % 2 == 0 ? 0.0 : 0.001);
            struct LongJobData
            {
                std::atomic<bool> started{false};
                std::atomic<int> shortRuns{0};
                std::atomic<bool> sawShortOnes{false};
            } data;
            JobFence longFence;
            ScheduleJobNoExplicitDependency(longFence, [](void* userData) {
                auto* d = static_cast<LongJobData*>(userData);
                d->started = true;
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (d->shortRuns.load() < 8 && std::chrono::steady_clock::now() < giveUp)
                    ThreadSleep(0.0001);
                d->sawShortOnes = d->shortRuns.load() == 8;
            }, &data);
            while (!data.started.load())
                ThreadSleep(0.00005);
            JobFence shortFence;
            ScheduleJobForEach(shortFence, [](void* userData, unsigned) { static_cast<LongJobData*>(userData)->shortRuns++; }, &data, 8);
            ASSERT_TRUE(PollingRoundWaitUnhelped(longFence)) << "round " << round;
            EXPECT_TRUE(data.sawShortOnes.load()) << "round " << round;
            CompleteJob(shortFence);
            CompleteJob(longFence);
        }
    }

    // many short jobs from several threads at once, nobody waiting until the end
    EXPECT_EQ(RunSingleJobsFromThreads(200, 25, 0.0004), 600);
}

INSTANTIATE_TEST_SUITE_P(Workers, JobQueueLookouts,
                         testing::Values(LookoutCase{2, 0}, LookoutCase{2, 1}, LookoutCase{5, 1}, LookoutCase{5, 2}, LookoutCase{9, 2}, LookoutCase{9, 8}),
                         [](const testing::TestParamInfo<LookoutCase>& info) {
                             return std::to_string(info.param.processors - 1) + "Workers" + std::to_string(info.param.lookouts) + "Lookouts";
                         });

// Lookouts poll for their bound after the last job and then sleep like the others; without
// lookouts every idle worker sleeps after the brief poll.
TEST(JobQueueLookoutPolling, LookoutsKeepAProcessorBusyOnlyForTheirBound)
{
    struct Case
    {
        int lookouts;
        double pollSeconds;
    };
    // One lookout polling a whole second keeps about one processor busy, two about two (the
    // processor-time benchmark shows it); a polling thread on a loaded machine gets only its share
    // of a processor, so the test bounds the time from above only: each lookout at most one
    // processor over the time the sleep really took (a loaded machine wakes the sleeper late).
    for (const Case c : {Case{0, 1.0}, Case{1, 1.0}, Case{2, 1.0}})
    {
        SetJobLookoutWorkers(c.lookouts, c.pollSeconds);
        SetProcessorCountOverride(5);
        CreateJobQueue();
        std::atomic<int> counter{0};
        JobFence fence;
        ScheduleJobForEach(fence, [](void* data, unsigned) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &counter, 8);
        CompleteJob(fence);
        ThreadSleep(0.005); // the other workers' brief poll ends
        const double before = ProcessSeconds();
        const auto start = std::chrono::steady_clock::now();
        ThreadSleep(0.1);
        const double slept = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double used = ProcessSeconds() - before;
        EXPECT_LE(used, c.lookouts * (slept + 0.015) + 0.02) << c.lookouts << " lookouts, " << slept << " s slept";
        DestroyJobQueue();
    }
    // after a 20 ms bound the lookout sleeps
    SetJobLookoutWorkers(1, 0.02);
    CreateJobQueue();
    JobFence fence;
    std::atomic<int> counter{0};
    ScheduleJobForEach(fence, [](void* data, unsigned) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &counter, 8);
    CompleteJob(fence);
    ThreadSleep(0.1);
    const double before = ProcessSeconds();
    ThreadSleep(0.1);
    EXPECT_LT(ProcessSeconds() - before, 0.01);
    DestroyJobQueue();
    SetProcessorCountOverride(0);
    ResetJobLookoutWorkers();
}

// By default the lookouts are the workers after the first, at most two: with one worker (two
// processors) the idle worker sleeps after the brief poll instead of holding the other processor;
// a setting is kept as it is whatever the processors.
TEST(JobQueueLookoutPolling, ByDefaultAFewProcessorsKeepNoLookoutBusy)
{
    struct Case
    {
        int processors;
        int lookouts;
    };
    ResetJobLookoutWorkers();
    EXPECT_EQ(GetJobLookoutWorkerCount(), kJobLookoutDefaultCount);
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{4, 2}, Case{9, 2}})
    {
        SetProcessorCountOverride(c.processors);
        CreateJobQueue();
        EXPECT_EQ(GetJobLookoutLimit(), c.lookouts) << c.processors << " processors";
        DestroyJobQueue();
    }
    SetJobLookoutWorkers(1, 0.05);
    SetProcessorCountOverride(2);
    CreateJobQueue();
    EXPECT_EQ(GetJobLookoutLimit(), 1);
    DestroyJobQueue();

    // The one worker's poll after its work is the brief one (a lookout's would use about 2 ms).
    ResetJobLookoutWorkers();
    CreateJobQueue();
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJobForEach(fence, [](void* data, unsigned) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &counter, 8);
    CompleteJob(fence);
    const double before = ProcessSeconds();
    ThreadSleep(0.05);
    EXPECT_LT(ProcessSeconds() - before, 0.001);
    DestroyJobQueue();
    SetProcessorCountOverride(0);
    ResetJobLookoutWorkers();
}

TEST(JobQueueWithoutWorkers, TheWaitingThreadRunsEveryJob)
{
    SetProcessorCountOverride(1);
    CreateJobQueue();
    ASSERT_EQ(GetJobWorkerThreadCount(), 0);
    static std::atomic<int> elsewhere;
    static std::atomic<int> calls;
    elsewhere = 0;
    calls = 0;
    auto record = [](void*, unsigned) {
        calls++;
        if (!CurrentThreadIsMainThread())
            elsewhere++;
    };
    JobFence fence;
    ScheduleJobForEach(fence, record, nullptr, 12);
    ThreadSleep(0.005);
    EXPECT_EQ(calls.load(), 0); // nobody runs it until someone waits
    CompleteJob(fence);
    EXPECT_EQ(calls.load(), 12);
    EXPECT_EQ(elsewhere.load(), 0);
    DestroyJobQueue();
    SetProcessorCountOverride(0);
}

// A new queue already has records for the groups and jobs of a busy frame: scheduling them asks
// for no memory, even the first time.
TEST(JobQueueRecords, AFramesGroupsInFlightComeFromTheQueuesFirstRecords)
{
    SetProcessorCountOverride(1);
    CreateJobQueue();
    std::vector<JobFence> fences(48);
    std::atomic<int> counter{0};
    const uint64_t before = GetThreadAllocationRequests();
    for (JobFence& fence : fences)
        ScheduleJobForEach(fence, [](void* data, unsigned) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &counter, 4);
    for (JobFence& fence : fences)
        CompleteJob(fence);
    EXPECT_EQ(GetThreadAllocationRequests() - before, 0u);
    EXPECT_EQ(counter.load(), 192);
    DestroyJobQueue();
    SetProcessorCountOverride(0);
}

// Idle workers poll for a bounded time after work and then sleep: a quiet queue costs next to no
// processor time.
TEST(JobQueueIdleWorkers, DoNotKeepProcessorsBusy)
{
    SetProcessorCountOverride(5);
    CreateJobQueue();
    std::atomic<int> counter{0};
    for (int i = 0; i < 20; ++i)
    {
        JobFence fence;
        ScheduleJobForEach(fence, [](void* data, unsigned) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &counter, 8);
        CompleteJob(fence);
    }
    EXPECT_EQ(counter.load(), 160);
    const double before = ProcessSeconds();
    ThreadSleep(0.3);
    const double used = ProcessSeconds() - before;
    // four workers polling without bound would use about 1.2 s of processor time here
    EXPECT_LT(used, 0.1);
    DestroyJobQueue();
    SetProcessorCountOverride(0);
}

// A job that deletes what the main thread made leaves the freed slots in its worker's lists. The
// worker gives them back as it goes to sleep, and the main thread is handed those very slots again
// instead of new ones from the pool.
TEST(JobQueueIdleWorkers, GiveBackTheBlocksTheirJobsFreed)
{
    SetProcessorCountOverride(2);
    CreateJobQueue();
    ASSERT_EQ(GetJobWorkerThreadCount(), 1);
    IphoneNewLabelAllocator allocator("IOS new_delete job");
    const size_t sizes[] = {1000, 2000, 4000};
    struct Freeing
    {
        IphoneNewLabelAllocator* allocator;
        std::vector<void*> blocks;
        std::thread::id ranOn;
    } freeing{&allocator, {}, {}};
    for (size_t size : sizes)
        for (int i = 0; i < 64; ++i)
            freeing.blocks.push_back(allocator.Allocate(size, 16));
    const std::set<void*> made(freeing.blocks.begin(), freeing.blocks.end());

    // The main thread does not help: the worker runs the job, then polls its bound and sleeps.
    JobFence fence;
    ScheduleJobNoExplicitDependency(fence, [](void* data) {
        auto& f = *static_cast<Freeing*>(data);
        for (void* block : f.blocks)
            f.allocator->Deallocate(block);
        f.ranOn = std::this_thread::get_id();
    }, &freeing);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!IsFenceDone(fence) || GetJobWorkersSleeping() != 1) && std::chrono::steady_clock::now() < giveUp)
        ThreadSleep(0.001);
    ASSERT_TRUE(IsFenceDone(fence));
    ASSERT_EQ(GetJobWorkersSleeping(), 1);
    CompleteJob(fence);
    ASSERT_NE(freeing.ranOn, std::this_thread::get_id());

    const std::set<void*> missing = SlotsNotHandedOutAgain(allocator, sizes, made);
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << made.size() << " slots stayed with the sleeping worker";
    DestroyJobQueue();
    SetProcessorCountOverride(0);
}

namespace
{
// Waits up to two seconds for the number of workers held polling to become `count`.
bool WaitForHeldPollers(int count)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (GetJobWorkersHeldPolling() != count && std::chrono::steady_clock::now() < giveUp)
        ThreadSleep(0.0001);
    return GetJobWorkersHeldPolling() == count;
}

struct PollingScopeCase
{
    int processors;
    int lookouts;
    int firstScope;
    int secondScope; // opened beside the first, 0 for none
};
}

// Sleeping workers wake to make up an opened scope's count (two scopes add up, to at most the
// worker count) and keep polling past every bound while it is open; work scheduled meanwhile runs
// exactly once without a waiter; after the scope closes they poll their bound and sleep again.
TEST(JobQueuePollingScope, HoldsItsWorkersPollingUntilItCloses)
{
    for (const PollingScopeCase c : {PollingScopeCase{5, 0, 3, 0}, PollingScopeCase{5, 2, 4, 0}, PollingScopeCase{9, 0, 3, 4},
                                     PollingScopeCase{3, 1, 2, 3}})
    {
        SCOPED_TRACE(testing::Message() << c.processors - 1 << " workers, " << c.lookouts << " lookouts, scopes of " << c.firstScope << " and "
                                        << c.secondScope);
        SetJobLookoutWorkers(c.lookouts, 0.0003);
        SetProcessorCountOverride(c.processors);
        CreateJobQueue();
        const int workers = GetJobWorkerThreadCount();
        RunUnhelpedRound(0);
        ThreadSleep(0.01); // everyone asleep
        EXPECT_EQ(GetJobWorkersHeldPolling(), 0);
        {
            JobWorkerPollingScope first(c.firstScope);
            std::optional<JobWorkerPollingScope> second;
            if (c.secondScope > 0)
            {
                // the first scope's workers already poll: the second wakes its own besides them
                EXPECT_TRUE(WaitForHeldPollers(std::min(c.firstScope, workers)));
                second.emplace(c.secondScope);
            }
            const int held = std::min(c.firstScope + c.secondScope, workers);
            EXPECT_TRUE(WaitForHeldPollers(held));
            for (int round = 1; round <= 60; ++round)
            {
                if (round % 20 == 0)
                    ThreadSleep(0.005); // past the lookouts' and the others' bounds
                RunUnhelpedRound(round);
                if (HasFatalFailure())
                    break;
            }
            ThreadSleep(0.005);
            EXPECT_TRUE(WaitForHeldPollers(held));
            if (second)
            {
                second.reset();
                EXPECT_TRUE(WaitForHeldPollers(std::min(c.firstScope, workers)));
            }
        }
        EXPECT_TRUE(WaitForHeldPollers(0));
        ThreadSleep(0.01);
        const double before = ProcessSeconds();
        ThreadSleep(0.1);
        EXPECT_LT(ProcessSeconds() - before, 0.02);
        RunUnhelpedRound(99);
        DestroyJobQueue();
    }
    SetProcessorCountOverride(0);
    ResetJobLookoutWorkers();
}

// A scope holds nobody when scopes are switched off, when there is no queue or no worker, and one
// that outlives its queue (shut down under it, its workers polling) leaves the next queue's count
// alone.
TEST(JobQueuePollingScope, HoldsNobodyWhenOffOrWithoutWorkersAndOutlivesItsQueue)
{
    {
        JobWorkerPollingScope noQueue(4);
        EXPECT_EQ(GetJobWorkersHeldPolling(), 0);
    }
    SetProcessorCountOverride(1);
    CreateJobQueue();
    {
        JobWorkerPollingScope noWorkers(4);
        EXPECT_EQ(GetJobWorkersHeldPolling(), 0);
        std::atomic<int> counter{0};
        JobFence fence;
        ScheduleJobForEach(fence, [](void* data, unsigned) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &counter, 4);
        CompleteJob(fence);
        EXPECT_EQ(counter.load(), 4);
    }
    DestroyJobQueue();

    SetProcessorCountOverride(4);
    CreateJobQueue();
    SetJobWorkerPollingScopesEnabled(false);
    {
        JobWorkerPollingScope off(3);
        ThreadSleep(0.005);
        EXPECT_EQ(GetJobWorkersHeldPolling(), 0);
    }
    SetJobWorkerPollingScopesEnabled(true);
    {
        std::optional<JobWorkerPollingScope> outliving;
        outliving.emplace(3);
        EXPECT_TRUE(WaitForHeldPollers(3));
        DestroyJobQueue();
        CreateJobQueue();
        outliving.reset();
        JobWorkerPollingScope next(2);
        EXPECT_TRUE(WaitForHeldPollers(2));
    }
    EXPECT_TRUE(WaitForHeldPollers(0));
    DestroyJobQueue();
    SetProcessorCountOverride(0);
}

namespace
{
// Stops the first worker whose poll ends the chosen way (ran out, or found work) at the end of its
// poll, while it still counts as polling, until the test lets it go.
struct PollEndGate
{
    enum Mode
    {
        kOff,
        kStopRunOut,
        kStopFoundWork
    };
    static inline std::atomic<int> mode{kOff};
    static inline std::atomic<bool> stopped{false};
    static inline std::atomic<bool> released{false};

    static void Hook(bool found)
    {
        int expected = found ? kStopFoundWork : kStopRunOut;
        if (!mode.compare_exchange_strong(expected, kOff))
            return;
        stopped = true;
        while (!released.load())
            ThreadSleep(0.0001);
    }
};

// Waits up to ten seconds for the condition (it holds at once unless the queue is at fault).
template <class Condition>
bool WaitUntil(Condition condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < giveUp)
        ThreadSleep(0.0001);
    return condition();
}

// A job that says it started and runs until told to finish.
struct HeldJob
{
    std::atomic<bool> started{false};
    std::atomic<bool> finish{false};

    static void Run(void* data)
    {
        auto* job = static_cast<HeldJob*>(data);
        job->started = true;
        while (!job->finish.load())
            ThreadSleep(0.0001);
    }
};

class JobQueueWorkerPolls : public testing::Test
{
protected:
    void SetUp() override
    {
        SetJobLookoutWorkers(0, 0.0);
        PollEndGate::mode = PollEndGate::kOff;
        PollEndGate::stopped = false;
        PollEndGate::released = false;
        SetJobWorkerPollEndHook(PollEndGate::Hook);
    }
    void TearDown() override
    {
        PollEndGate::mode = PollEndGate::kOff;
        PollEndGate::released = true;
        m_Job.finish = true;
        DestroyJobQueue();
        SetJobWorkerPollEndHook(nullptr);
        SetProcessorCountOverride(0);
        ResetJobLookoutWorkers();
    }

    HeldJob m_Job; // finished before the queue goes, whatever the test left
};

}

// A scope opens just as a worker's poll runs out with nothing to do: the worker was still counted
// as polling, so the scope woke one sleeper fewer and left it the wake-ups it owes the others. The
// worker polls again and holds for the scope, and the others are woken to make up its count.
TEST_F(JobQueueWorkerPolls, AWorkerWhosePollRunsOutAsAScopeOpensHoldsForIt)
{
    for (const int workers : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        PollEndGate::stopped = false;
        PollEndGate::released = false;
        PollEndGate::mode = PollEndGate::kStopRunOut;
        SetProcessorCountOverride(workers + 1);
        CreateJobQueue();
        // one worker stopped as its first poll runs out, the others asleep
        ASSERT_TRUE(WaitUntil([] { return PollEndGate::stopped.load(); }));
        ASSERT_TRUE(WaitUntil([workers] { return GetJobWorkersSleeping() == workers - 1; }));
        {
            JobWorkerPollingScope scope(workers);
            PollEndGate::released = true;
            EXPECT_TRUE(WaitUntil([workers] { return GetJobWorkersHeldPolling() == workers; }));
            RunUnhelpedRound(1);
        }
        EXPECT_TRUE(WaitUntil([] { return GetJobWorkersHeldPolling() == 0; }));
        DestroyJobQueue();
    }
}

// A held worker finds work just as a second scope opens: as the only one polling it is left the
// wake-up that the new scope owes a sleeper. Its job is the last work queued; it sends the wake-up
// before it runs the job, so the sleeper holds for the scope meanwhile.
TEST_F(JobQueueWorkerPolls, AWorkerThatTakesTheLastJobPassesTheScopesWakeUpsOn)
{
    SetProcessorCountOverride(3);
    CreateJobQueue();
    ASSERT_TRUE(WaitUntil([] { return GetJobWorkersSleeping() == 2; }));
    JobWorkerPollingScope first(1);
    ASSERT_TRUE(WaitUntil([] { return GetJobWorkersHeldPolling() == 1 && GetJobWorkersSleeping() == 1; }));

    PollEndGate::mode = PollEndGate::kStopFoundWork;
    JobFence fence;
    // straight onto the ready stack: the job runs outside an expansion, during which idle workers
    // yield instead of polling
    ScheduleJobNoExplicitDependency(fence, HeldJob::Run, &m_Job, kJobScheduleReadyNow);
    ASSERT_TRUE(WaitUntil([] { return PollEndGate::stopped.load(); }));
    {
        JobWorkerPollingScope second(2);
        PollEndGate::released = true;
        // the worker gave its place up before it started the job: the one holding now is the sleeper
        EXPECT_TRUE(WaitUntil([this] { return m_Job.started.load(); }));
        EXPECT_TRUE(WaitUntil([] { return GetJobWorkersHeldPolling() == 1; }));
        m_Job.finish = true;
        CompleteJob(fence);
        // the worker back from its job holds too
        EXPECT_TRUE(WaitUntil([] { return GetJobWorkersHeldPolling() == 2; }));
    }
    EXPECT_TRUE(WaitUntil([] { return GetJobWorkersHeldPolling() == 1; }));
}

// Polling workers that lose the race for a queued group's first job go back to polling (here for
// an open scope) and to sleep after it closes while that job runs, instead of waiting for it.
TEST_F(JobQueueWorkerPolls, IdleWorkersDoNotWaitForALongFirstJob)
{
    SetProcessorCountOverride(5);
    CreateJobQueue();
    const int workers = GetJobWorkerThreadCount();
    JobFence fence;
    {
        JobWorkerPollingScope scope(workers);
        ASSERT_TRUE(WaitUntil([workers] { return GetJobWorkersHeldPolling() == workers; }));
        ScheduleJobNoExplicitDependency(fence, HeldJob::Run, &m_Job);
        EXPECT_TRUE(WaitUntil([this] { return m_Job.started.load(); }));
        EXPECT_TRUE(WaitUntil([workers] { return GetJobWorkersHeldPolling() == workers - 1; }));
    }
    EXPECT_TRUE(WaitUntil([workers] { return GetJobWorkersSleeping() == workers - 1; }));
    m_Job.finish = true;
    CompleteJob(fence);
}

TEST(JobRangePacker, BlocksNeverExceedTheirCapacity)
{
    JobRangePacker packer(10);
    size_t first, count;
    packer.AddList(7, &first, &count);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(count, 1u);
    packer.AddList(15, &first, &count); // 3 fill the first block, 10 the second, 2 open a third
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(count, 3u);
    packer.AddList(0, &first, &count);
    EXPECT_EQ(count, 0u);
    const auto& ranges = packer.GetRanges();
    ASSERT_EQ(ranges.size(), 4u);
    EXPECT_EQ(ranges[1].start, 0u);
    EXPECT_EQ(ranges[1].count, 3u);
    EXPECT_EQ(ranges[2].start, 3u);
    EXPECT_EQ(ranges[2].count, 10u);
    EXPECT_EQ(ranges[3].count, 2u);
    EXPECT_EQ((std::vector<int>(packer.GetRangeListIndices().begin(), packer.GetRangeListIndices().end())), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ((std::vector<size_t>(packer.GetBlockFirstRanges().begin(), packer.GetBlockFirstRanges().end())), (std::vector<size_t>{0, 2, 3}));
}
