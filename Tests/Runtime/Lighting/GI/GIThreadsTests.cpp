// The realtime-GI worker threads: how many there are, and a group that runs one task record per
// worker, each until its items run out or its stop query says so.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Runtime/Lighting/GI/GIThreads.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class CountingContext : public Enlighten::IThreadContext
{
public:
    explicit CountingContext(int items) : left(items) {}
    bool ExecuteTaskItem(int32_t workerIndex) override
    {
        if (left.fetch_sub(1) <= 0)
            return false;
        ++ran;
        lastWorker = workerIndex;
        return true;
    }
    std::atomic<int> left;
    std::atomic<int> ran{0};
    std::atomic<int> lastWorker{-1};
};

class StopAfter : public Enlighten::IStopQuery
{
public:
    explicit StopAfter(const CountingContext& context, int items) : m_Context(context), m_Items(items) {}
    bool ShouldStop() override { return m_Context.ran.load() >= m_Items; }

private:
    const CountingContext& m_Context;
    int m_Items;
};
} // namespace

TEST(GIWorkerThreads, CountFromProcessorsAndUsage)
{
    const struct
    {
        int processors, usage, threads;
    } cases[] = {{2, 25, 1}, {8, 50, 4}, {4, 150, 4}, {4, -10, 1}, {8, 25, 2}, {16, 100, 16}, {3, 60, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ComputeGIWorkerThreadCount(c.processors, c.usage), c.threads) << c.processors << " x " << c.usage << "%";
}

TEST(GIWorkerThreads, EachWorkerRunsItsTaskRecord)
{
    HLRTThreadGroup* group = HLRTThreadGroup::Create(3);
    group->Stop(); // never started: nothing
    LogCapture log;
    group->Start();
    group->Start(); // the first set of threads is stopped before the second is made
    EXPECT_NE(log.ConsoleText().find("Setting up 3 worker threads for Enlighten.\n"), std::string::npos);
    ASSERT_EQ(group->GetThreads().size(), 3u);
    for (Thread* thread : group->GetThreads())
    {
        ASSERT_NE(thread, nullptr);
        EXPECT_STREQ(thread->GetName(), "EnlightenWorker");
    }

    for (int round = 0; round < 3; ++round)
    {
        CountingContext contexts[3] = {CountingContext(5), CountingContext(0), CountingContext(40)};
        StopAfter stop(contexts[2], 10);
        Enlighten::ThreadGroupTask tasks[3] = {{&contexts[0], nullptr, 7}, {&contexts[1], nullptr, 8}, {&contexts[2], &stop, 9}};
        group->Execute(tasks);
        EXPECT_EQ(contexts[0].ran.load(), 5) << round;
        EXPECT_EQ(contexts[0].lastWorker.load(), 7);
        EXPECT_EQ(contexts[1].ran.load(), 0);
        EXPECT_EQ(contexts[2].ran.load(), 10) << "the stop query ends the task after the item in progress";
    }
    group->Release();
}
