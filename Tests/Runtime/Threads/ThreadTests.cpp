#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/AtomicContainers.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct ThreadProbe
{
    std::string systemName;
    std::string tempOwner;
    std::atomic<int> polls{0};
    Thread* self = nullptr;
};

void* ProbeEntry(void* data)
{
    ThreadProbe* probe = static_cast<ThreadProbe*>(data);
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    probe->systemName = name;
    void* temp = ZORVO_MALLOC(kMemTempAlloc, 64);
    BaseAllocator* owner = GetMemoryManager().FindOwner(temp);
    probe->tempOwner = owner ? owner->GetName() : "none";
    ZORVO_FREE(kMemTempAlloc, temp);
    return (void*)0x1234;
}

void* PollUntilQuit(void* data)
{
    ThreadProbe* probe = static_cast<ThreadProbe*>(data);
    while (!probe->self->IsQuitSignaled())
    {
        ++probe->polls;
        ThreadSleep(0.0005);
    }
    return nullptr;
}
}

TEST(Thread, StartRoutineNamesTheThreadAndGivesItATemporaryStack)
{
    struct Case
    {
        const char* name;
        const char* systemName;
    };
    for (Case c : {Case{"ZorvoWorker", "ZorvoWorker"}, Case{"ZorvoSubstanceThread", "ZorvoSubstanceT"}})
    {
        ThreadProbe probe;
        Thread thread;
        EXPECT_EQ(thread.GetPriority(), kNormalPriority);
        thread.SetName(c.name);
        thread.Run(ProbeEntry, &probe);
        thread.WaitForExit(false);
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_EQ(probe.systemName, c.systemName);
        EXPECT_EQ(probe.tempOwner, "ALLOC_TEMP_THREAD");
    }
}

TEST(Thread, QuitRequestAndRunningFlag)
{
    ThreadProbe probe;
    Thread thread;
    probe.self = &thread;
    thread.Run(PollUntilQuit, &probe, 256 * 1024);
    EXPECT_TRUE(thread.IsRunning());
    while (probe.polls.load() < 2)
        ThreadSleep(0.001);
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitSignaled());
}

TEST(Thread, JoiningItselfIsLoggedAndRefusedBySystem)
{
    struct Data
    {
        Thread thread;
        std::atomic<bool> started{false};
        std::atomic<bool> finished{false};
    };
    // Kept to the end of the program, one per run of this test: the detached thread still touches its
    // Thread object after its entry function returns, and a repeated run must start with fresh flags.
    static std::vector<std::unique_ptr<Data>> runs;
    runs.push_back(std::make_unique<Data>());
    Data& data = *runs.back();
    LogCapture capture;
    data.thread.SetName("SelfJoin");
    data.thread.Run([](void* d) -> void* {
        Data* self = static_cast<Data*>(d);
        while (!self->started.load())
            ThreadSleep(0.0005);
        self->thread.WaitForExit(false);
        self->finished.store(true);
        return nullptr;
    }, &data);
    data.started.store(true); // Run has returned: the handle is complete
    while (!data.finished.load())
        ThreadSleep(0.001);
    EXPECT_TRUE(capture.Contains("***Thread 'SelfJoin' tried to join itself!***"));
    EXPECT_TRUE(capture.Contains("Error joining threads: 35")); // EDEADLK
}

TEST(Thread, PriorityMapsOntoThePolicyRange)
{
    ThreadProbe probe;
    Thread thread;
    probe.self = &thread;
    thread.Run(PollUntilQuit, &probe);
    int policy;
    sched_param parameters;
    pthread_getschedparam(pthread_self(), &policy, &parameters);
    thread.SetPriority(3); // any other value: the minimum
    EXPECT_EQ(thread.GetSchedulingPriority(), sched_get_priority_min(policy));
    thread.SetPriority(kNormalPriority);
    EXPECT_EQ(thread.GetSchedulingPriority(), thread.GetDefaultSchedulingPriority());
    thread.WaitForExit(true);
}

TEST(Thread, AThreadAskingAboutItselfAtOnceFindsItsHandleSet)
{
    // The creator records the handle after the system call returns, which can be after the new thread
    // has run: the thread must still find it (the realtime-GI workers set their own priority first thing).
    struct Data
    {
        Thread thread;
        std::atomic<int> current{-1};
    };
    std::vector<std::unique_ptr<Data>> threads;
    for (int i = 0; i < 32; ++i)
    {
        threads.push_back(std::make_unique<Data>());
        Data& data = *threads.back();
        data.thread.Run([](void* d) -> void* {
            Data* self = static_cast<Data*>(d);
            self->thread.SetPriority(kBelowNormalPriority);
            self->current.store(self->thread.IsCurrentThread() ? 1 : 0);
            return nullptr;
        }, &data);
    }
    for (auto& data : threads)
    {
        data->thread.WaitForExit(false);
        EXPECT_EQ(data->current.load(), 1);
    }
}

TEST(Thread, SleepSplitsSecondsAndMicroseconds)
{
    struct Case
    {
        double seconds;
        long whole;
        long micro;
    };
    for (Case c : {Case{0.0015, 0, 1500}, Case{2.25, 2, 250000}, Case{0.0, 0, 0}, Case{1.0, 1, 0}})
    {
        long whole, micro;
        ThreadSleepSplit(c.seconds, &whole, &micro);
        EXPECT_EQ(whole, c.whole) << c.seconds;
        EXPECT_EQ(micro, c.micro) << c.seconds;
    }
}

TEST(Mutex, RecursiveAndTryLockFromAnotherThread)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock()); // recursive
    bool otherGot = true;
    std::thread other([&] { otherGot = mutex.TryLock(); });
    other.join();
    EXPECT_FALSE(otherGot);
    mutex.Unlock();
    mutex.Unlock();
    std::thread again([&] {
        Mutex::AutoLock lock(mutex);
        otherGot = true;
    });
    again.join();
    EXPECT_TRUE(otherGot);
}

TEST(AtomicStack, LifoPushAllAndPopAll)
{
    AtomicStack* stack = CreateAtomicStack();
    AtomicNode nodes[4] = {};
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->Pop(), nullptr);
    stack->Push(&nodes[0]);
    nodes[1].SetNext(&nodes[2]);
    stack->PushAll(&nodes[1], &nodes[2]);
    EXPECT_EQ(stack->Pop(), &nodes[1]);
    EXPECT_EQ(stack->Pop(), &nodes[2]);
    stack->Push(&nodes[3]);
    AtomicNode* chain = stack->PopAll();
    EXPECT_EQ(chain, &nodes[3]);
    EXPECT_EQ(chain->Next(), &nodes[0]);
    EXPECT_TRUE(stack->IsEmpty());
    DestroyAtomicStack(stack);
}

TEST(AtomicQueue, DequeueHandsBackTheDummyWithThePayload)
{
    AtomicQueue* queue = CreateAtomicQueue();
    AtomicNode element = {};
    element.SetData(0, (void*)11);
    element.SetData(1, (void*)22);
    element.SetData(2, (void*)33);
    queue->Enqueue(&element);
    AtomicNode* out = queue->Dequeue();
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out, &element); // the former dummy
    EXPECT_EQ(out->GetData(0), (void*)11);
    EXPECT_EQ(out->GetData(2), (void*)33);
    EXPECT_EQ(queue->Dequeue(), nullptr); // element is the new dummy
    EXPECT_TRUE(queue->IsEmpty());

    // FIFO over a chain; the returned nodes are reused as elements
    AtomicNode more[3] = {};
    for (int i = 0; i < 3; ++i)
        more[i].SetData(0, (void*)(intptr_t)(i + 1));
    more[0].SetNext(&more[1]);
    more[1].SetNext(&more[2]);
    queue->EnqueueAll(&more[0], &more[2]);
    out->SetData(0, (void*)4);
    queue->Enqueue(out); // the queue's own first dummy goes back in and ends up as the dummy again
    std::vector<intptr_t> order;
    while (AtomicNode* node = queue->Dequeue())
        order.push_back((intptr_t)node->GetData(0));
    EXPECT_EQ(order, (std::vector<intptr_t>{1, 2, 3, 4}));
    DestroyAtomicQueue(queue);
}

TEST(AtomicContainers, ConcurrentProducersAndConsumersLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    AtomicStack* stack = CreateAtomicStack();
    AtomicQueue* queue = CreateAtomicQueue();
    std::vector<AtomicNode> nodes(kThreads * kPerThread * 2);
    // A dequeue hands back the node in front, so the first one out is the queue's own dummy, not
    // one of these: that one is the consumer's to free.
    auto FreeIfQueueDummy = [&](AtomicNode* node) {
        if (node < nodes.data() || node >= nodes.data() + nodes.size())
            ZORVO_FREE(kMemThread, node);
    };
    std::atomic<long> stackSum{0}, queueSum{0};
    std::atomic<int> stackTaken{0}, queueTaken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
            {
                AtomicNode* a = &nodes[(size_t)(t * kPerThread + i) * 2];
                AtomicNode* b = a + 1;
                long value = t * kPerThread + i + 1;
                a->SetData(0, (void*)value);
                b->SetData(0, (void*)value);
                stack->Push(a);
                queue->Enqueue(b);
                if (AtomicNode* popped = stack->Pop())
                {
                    stackSum += (long)popped->GetData(0);
                    ++stackTaken;
                }
                if (AtomicNode* dequeued = queue->Dequeue())
                {
                    queueSum += (long)dequeued->GetData(0);
                    ++queueTaken;
                    FreeIfQueueDummy(dequeued);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    while (AtomicNode* popped = stack->Pop())
    {
        stackSum += (long)popped->GetData(0);
        ++stackTaken;
    }
    while (AtomicNode* dequeued = queue->Dequeue())
    {
        queueSum += (long)dequeued->GetData(0);
        ++queueTaken;
        FreeIfQueueDummy(dequeued);
    }
    long n = kThreads * kPerThread;
    EXPECT_EQ(stackTaken.load(), n);
    EXPECT_EQ(queueTaken.load(), n);
    EXPECT_EQ(stackSum.load(), n * (n + 1) / 2);
    EXPECT_EQ(queueSum.load(), n * (n + 1) / 2);
    DestroyAtomicStack(stack);
    // the dummy is one of the vector's nodes now: swap a labelled node in before destroying
    AtomicNode* last = static_cast<AtomicNode*>(ZORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16));
    queue->Enqueue(last);
    EXPECT_NE(queue->Dequeue(), nullptr);
    DestroyAtomicQueue(queue);
}

// A thread held to some processors counts those only; its own mask is given back after.
TEST(Thread, UsableProcessorsFollowTheAffinityMask)
{
    std::thread([] {
        cpu_set_t all;
        CPU_ZERO(&all);
        ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
        const int allowed = CPU_COUNT(&all);
        EXPECT_EQ(CountUsableProcessors(), allowed);
        int first = 0;
        while (!CPU_ISSET(first, &all))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        EXPECT_EQ(CountUsableProcessors(), 1);
        ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
    }).join();
}
