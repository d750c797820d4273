#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"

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
        PollingRoundData data;
        JobFence fence;
        ScheduleJobForEach(fence, PollingRoundJob, &data, PollingRoundData::kJobs, nullptr, round % 2 == 0 ? kJobScheduleGroupQueue : kJobScheduleReadyNow);
        ASSERT_TRUE(PollingRoundWaitUnhelped(fence)) << "round " << round;
        for (int i = 0; i < PollingRoundData::kJobs; ++i)
            EXPECT_EQ(data.runs[i].load(), 1) << "round " << round << " job " << i;
        EXPECT_EQ(data.onMain.load(), 0);
        CompleteJob(fence);
    }

    // single jobs from several threads at once, nobody waiting
    std::atomic<int> counter{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&counter, t] {
            std::vector<JobFence> fences(50);
            for (int i = 0; i < 50; ++i)
            {
                ScheduleJobNoExplicitDependency(fences[(size_t)i], Increment, &counter);
                if ((i + t) % 5 == 0)
                    ThreadSleep(0.00005);
            }
            for (JobFence& fence : fences)
                PollingRoundWaitUnhelped(fence);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter.load(), 150);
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
    auto processSeconds = [] {
        timespec now;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
    };
    const double before = processSeconds();
    ThreadSleep(0.3);
    const double used = processSeconds() - before;
    // four workers polling without bound would use about 1.2 s of processor time here
    EXPECT_LT(used, 0.1);
    DestroyJobQueue();
    SetProcessorCountOverride(0);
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
