#include "Runtime/Core/MainThreadTasks.h"

#include <deque>

#include "Runtime/Threads/Mutex.h"

namespace
{
struct MainThreadTaskQueue
{
    Mutex mutex;
    std::deque<MainThreadTask*> tasks;
};

MainThreadTaskQueue& GetQueue()
{
    // Constructed on first use (tasks may be queued from static initialisers), destroyed at exit.
    static MainThreadTaskQueue queue;
    return queue;
}
}

void QueueMainThreadTask(MainThreadTask* task)
{
    if (task == nullptr)
        return;
    MainThreadTaskQueue& queue = GetQueue();
    Mutex::AutoLock lock(queue.mutex);
    queue.tasks.push_back(task);
}

void RunMainThreadTasks()
{
    MainThreadTaskQueue& queue = GetQueue();
    std::deque<MainThreadTask*> batch;
    {
        Mutex::AutoLock lock(queue.mutex);
        batch.swap(queue.tasks);
    }
    while (!batch.empty())
    {
        MainThreadTask* task = batch.front();
        batch.pop_front();
        task->Run();
        delete task;
    }
}
