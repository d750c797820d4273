#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Core/MainThreadTasks.h"
#include "Runtime/Core/StringJoin.h"
#include "Runtime/Core/ThreadSharedObject.h"

namespace
{
int gDestroyed = 0;

class CountedBlock : public WeakPtrSharedData
{
public:
    CountedBlock() : WeakPtrSharedData(7) {}
    ~CountedBlock() override { ++gDestroyed; }
};

std::vector<int> gRan;

class RecordingTask : public MainThreadTask
{
public:
    RecordingTask(int id, bool queueAnother) : m_Id(id), m_QueueAnother(queueAnother) {}
    ~RecordingTask() override { ++gDestroyed; }
    void Run() override
    {
        gRan.push_back(m_Id);
        if (m_QueueAnother)
            QueueMainThreadTask(new RecordingTask(m_Id + 100, false));
    }

private:
    int m_Id;
    bool m_QueueAnother;
};
}

TEST(ThreadSharedObject, LastReleaseDestroys)
{
    gDestroyed = 0;
    CountedBlock* block = ZORVO_NEW(CountedBlock, kMemUtility)();
    EXPECT_EQ(block->GetValue(), 7u);
    EXPECT_EQ(block->RefCount(), 1);
    block->Retain();
    std::thread other([block] { block->Release(kMemUtility); });
    other.join();
    EXPECT_EQ(gDestroyed, 0);
    block->Release(kMemUtility);
    EXPECT_EQ(gDestroyed, 1);
}

TEST(MainThreadTasks, RunInOrderAndTasksQueuedMeanwhileWait)
{
    gRan.clear();
    gDestroyed = 0;
    QueueMainThreadTask(new RecordingTask(1, true));
    std::thread other([] { QueueMainThreadTask(new RecordingTask(2, false)); });
    other.join();

    RunMainThreadTasks();
    EXPECT_EQ(gRan, (std::vector<int>{1, 2}));
    EXPECT_EQ(gDestroyed, 2);

    RunMainThreadTasks();
    EXPECT_EQ(gRan, (std::vector<int>{1, 2, 101}));
    EXPECT_EQ(gDestroyed, 3);
}

TEST(StringJoin, SeparatorOnlyBetweenNonEmptyParts)
{
    EXPECT_EQ(JoinWithSeparator("a", ", ", "b").str(), "a, b");
    EXPECT_EQ(JoinWithSeparator("", ", ", "b").str(), "b");
    EXPECT_EQ(JoinWithSeparator("a", ", ", "").str(), "a");
}
