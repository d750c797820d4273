#pragma once
// The worker threads realtime-GI solves run on ("EnlightenWorker"), and how many of them there are.

#include <cstdint>

#include "Platform/Enlighten/ThreadGroup.h"
#include "Runtime/Memory/DynamicArray.h"

class Thread;
class Semaphore;

// processors x usage / 100 (usage clamped to 0..100), truncated, at most the processors, at least 1.
int ComputeGIWorkerThreadCount(int processors, int usagePercent);

class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    struct Worker
    {
        Thread* thread;
        const Enlighten::ThreadGroupTask* task;
        Semaphore* start;
        Semaphore* done;
    };

    explicit HLRTThreadGroup(int32_t threadCount) : m_ThreadCount(threadCount) {}
    ~HLRTThreadGroup() override;
    // Made with label GI; Release destroys it.
    static HLRTThreadGroup* Create(int32_t threadCount);
    void Release() override;
    void Start() override;
    void Stop() override;
    int32_t GetNumThreads() const override { return m_ThreadCount; }
    void Execute(Enlighten::ThreadGroupTask* tasks) override;
    const dynamic_array<Thread*>& GetThreads() const { return m_Threads; }

private:
    static void* WorkerMain(void* userData);
    int32_t m_ThreadCount;
    dynamic_array<Thread*> m_Threads{kMemDynamicArray};
    dynamic_array<Worker*> m_Workers{kMemDynamicArray};
};
