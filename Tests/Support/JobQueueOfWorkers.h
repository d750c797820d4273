#pragma once
// For tests whose work must be split over worker threads: a job queue with a chosen number of
// workers, whatever the number of processors the test runs on.
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"

// Makes the job queue afresh with `workers` workers while it lives, and on going puts back the queue
// there was before (made for the machine's processors) or none. The test may destroy the queue on
// the way (to compare with the work done without one).
class JobQueueOfWorkers
{
public:
    explicit JobQueueOfWorkers(int workers) : m_HadQueue(JobQueueExists())
    {
        if (m_HadQueue)
            DestroyJobQueue();
        SetProcessorCountOverride(workers + 1);
        CreateJobQueue();
    }
    ~JobQueueOfWorkers()
    {
        if (JobQueueExists())
            DestroyJobQueue();
        SetProcessorCountOverride(0);
        if (m_HadQueue)
            CreateJobQueue();
    }
    JobQueueOfWorkers(const JobQueueOfWorkers&) = delete;
    JobQueueOfWorkers& operator=(const JobQueueOfWorkers&) = delete;

private:
    bool m_HadQueue;
};

// The job queue made afresh with `workers` workers (0: none left), for the rest of the program.
inline void RemakeJobQueue(int workers)
{
    if (JobQueueExists())
        DestroyJobQueue();
    if (workers > 0)
    {
        SetProcessorCountOverride(workers + 1);
        CreateJobQueue();
        SetProcessorCountOverride(0);
    }
}
