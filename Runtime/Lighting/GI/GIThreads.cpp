#include "Runtime/Lighting/GI/GIThreads.h"

#include <algorithm>
#include <new>
#include <pthread.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// Drops signals not yet taken.
void ResetSemaphore(Semaphore& semaphore)
{
    while (semaphore.TryWait())
    {
    }
}
} // namespace

int ComputeGIWorkerThreadCount(int processors, int usagePercent)
{
    const float usage = std::clamp(float(usagePercent) / 100.0f, 0.0f, 1.0f);
    int n = std::min(int(float(processors) * usage), processors);
    return n < 2 ? 1 : n;
}

HLRTThreadGroup* HLRTThreadGroup::Create(int32_t threadCount)
{
    void* memory = ZORVO_MALLOC(kMemGI, sizeof(HLRTThreadGroup));
    return new (memory) HLRTThreadGroup(threadCount);
}

void HLRTThreadGroup::Release()
{
    this->~HLRTThreadGroup();
    ZORVO_FREE(kMemGI, this);
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    Stop();
    m_Threads.clear_dealloc();
    m_Workers.clear_dealloc();
}

void* HLRTThreadGroup::WorkerMain(void* userData)
{
    Worker& worker = *static_cast<Worker*>(userData);
    Thread& thread = *worker.thread;
    thread.SetPriority(1);
    ConsolePrintf("  Thread -> id: %lx -> priority: %d \n", static_cast<unsigned long>(pthread_self()), thread.GetPriority());
    while (!thread.IsQuitSignaled())
    {
        worker.start->WaitForSignal();
        if (thread.IsQuitSignaled())
            break;
        if (const Enlighten::ThreadGroupTask* task = worker.task)
            while (task->context != nullptr && task->context->ExecuteTaskItem(task->workerIndex) &&
                   (task->stop == nullptr || !task->stop->ShouldStop()))
            {
            }
        worker.task = nullptr;
        ResetSemaphore(*worker.start);
        worker.done->Signal();
    }
    return nullptr;
}

void HLRTThreadGroup::Start()
{
    Stop();
    const size_t count = size_t(std::max(GetNumThreads(), 0));
    m_Threads.resize_initialized(count, nullptr);
    m_Workers.resize_initialized(count, nullptr);
    for (size_t i = 0; i < count; ++i)
    {
        m_Threads[i] = ZORVO_NEW(Thread, kMemGI)();
        m_Workers[i] = ZORVO_NEW(Worker, kMemGI)(Worker{nullptr, nullptr, ZORVO_NEW(Semaphore, kMemGI)(), ZORVO_NEW(Semaphore, kMemGI)()});
    }
    ConsolePrintf("Setting up %d worker threads for Enlighten.\n", int(count));
    for (size_t i = 0; i < count; ++i)
    {
        Worker& worker = *m_Workers[i];
        worker.task = nullptr;
        worker.thread = m_Threads[i];
        ResetSemaphore(*worker.start);
        worker.thread->SetName("EnlightenWorker");
        worker.thread->Run(&WorkerMain, &worker);
    }
}

void HLRTThreadGroup::Stop()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        Thread* thread = m_Threads[i];
        if (thread == nullptr)
            continue;
        SetFlagWithBarrier(*thread);
        if (i < m_Workers.size() && m_Workers[i] != nullptr)
            m_Workers[i]->start->Signal();
        thread->WaitForExit(false);
        ZORVO_DELETE(thread, kMemGI);
        m_Threads[i] = nullptr;
    }
    for (Worker*& worker : m_Workers)
    {
        if (worker == nullptr)
            continue;
        ZORVO_DELETE(worker->start, kMemGI);
        ZORVO_DELETE(worker->done, kMemGI);
        ZORVO_DELETE(worker, kMemGI);
        worker = nullptr;
    }
}

void HLRTThreadGroup::Execute(Enlighten::ThreadGroupTask* tasks)
{
    const size_t count = std::min(size_t(std::max(GetNumThreads(), 0)), m_Workers.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (m_Workers[i] == nullptr)
            continue;
        m_Workers[i]->task = tasks + i;
        ResetSemaphore(*m_Workers[i]->done);
        m_Workers[i]->start->Signal();
    }
    for (size_t i = 0; i < count; ++i)
        if (m_Workers[i] != nullptr)
            m_Workers[i]->done->WaitForSignal();
}
