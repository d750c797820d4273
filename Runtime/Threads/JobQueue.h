#pragma once
// The job queue: parallel work scheduled as job groups on the "ZorvoWorker" threads. Scheduling
// answers a JobFence; completing a fence makes the waiting thread run jobs of that group itself
// until it is done. Groups and jobs move through lock-free stacks and queues; completion is a
// version number in each group record, so fences stay valid after their record is reused.
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"

struct JobGroup;

typedef void (*JobFunc)(void* userData);
typedef void (*JobForEachFunc)(void* userData, unsigned index);
typedef void (*JobForEachCombineFunc)(void* userData);

struct JobFence
{
    JobGroup* group = nullptr;
    uint64_t tag = 0;

    void Clear()
    {
        group = nullptr;
        tag = 0;
    }
    bool IsEmpty() const { return group == nullptr; }
};

// Schedule types (flags without bit 1) and the flag that drops the implicit dependency.
enum JobScheduleFlags
{
    kJobScheduleGroupQueue = 0,   // the group waits in the group queue for a worker to expand it
    kJobScheduleReadyNow = 1,     // its jobs go straight onto the ready stack
    kJobScheduleNoImplicitDependency = 2,
    kJobScheduleMainThread = 4,   // only the main thread expands it
};

struct JobFuncAndData
{
    JobFunc func;
    void* userData;
};

struct JobRange
{
    size_t start;
    size_t count;
    size_t rangeCount;
};

void CreateJobQueue();
void DestroyJobQueue();
bool JobQueueExists();
int GetJobWorkerThreadCount();

// Up to count idle workers ("lookouts") keep polling for new work for pollSeconds after the queue
// runs dry, the others poll briefly and sleep: work scheduled after a quiet spell starts on a
// lookout at once, which wakes the sleepers. 0 lookouts: every idle worker sleeps after the brief
// poll. Takes effect for the next idle spell; kept across queue re-creation. The polling seconds
// are clamped to 0-1. By default (until set, or after a reset) there are up to
// kJobLookoutDefaultCount lookouts but never more than the workers after the first, so that on two
// or three processors idle workers sleep after the brief poll.
constexpr int kJobLookoutDefaultCount = 2;
constexpr double kJobLookoutDefaultPollSeconds = 0.002;
void SetJobLookoutWorkers(int count, double pollSeconds);
void ResetJobLookoutWorkers();
// The setting (kJobLookoutDefaultCount by default), and the lookouts the queue allows now.
int GetJobLookoutWorkerCount();
int GetJobLookoutLimit();
double GetJobLookoutPollSeconds();

// While a scope lives, up to its count of idle workers keep polling for work instead of going to
// sleep, and sleepers are woken to make up the count when it opens: a caller that schedules several
// groups one after another with a little work of its own in between (the phases of one update)
// opens it for the length of that update, so that each group after the first starts on every
// worker at once. Closing it returns the workers to the lookout policy above. Scopes may be open on
// several threads at once; their counts add up, to at most the worker count. Held workers poll (and
// use a processor each) for as long as the scope is open, so keep it to the stretch that schedules.
class JobWorkerPollingScope
{
public:
    explicit JobWorkerPollingScope(int workers);
    ~JobWorkerPollingScope();
    JobWorkerPollingScope(const JobWorkerPollingScope&) = delete;
    JobWorkerPollingScope& operator=(const JobWorkerPollingScope&) = delete;

private:
    int m_Count;
    uint64_t m_QueueGeneration;
};
// Workers now polling for a scope (for tests and figures).
int GetJobWorkersHeldPolling();
// Scopes opened while this is off hold no worker (for measuring what they gain); on by default.
void SetJobWorkerPollingScopesEnabled(bool enabled);
// Workers asleep or on their way to sleep that no waker has counted as woken yet (for tests).
int GetJobWorkersSleeping();
// For tests: called on a worker as its poll for work ends, while it still counts as polling, with
// whether work (or a quit request) turned up; nullptr for none.
void SetJobWorkerPollEndHook(void (*hook)(bool found));

int ComputeJobCount(int itemCount, int batchSize);
int ComputeJobRanges(JobRange* ranges, size_t itemCount, int jobCount);
int ComputeJobRangesForBatch(JobRange* ranges, size_t itemCount, int batchSize);

void ScheduleJob(JobFence& fence, JobFunc func, void* userData, const JobFence& dependency, int flags = 0);
void ScheduleJobNoExplicitDependency(JobFence& fence, JobFunc func, void* userData, int flags = 0);
void ScheduleJobForEach(JobFence& fence, JobForEachFunc func, void* userData, int iterationCount, JobForEachCombineFunc combine = nullptr, int flags = 0);
void ScheduleJobForEachAfter(JobFence& fence, JobForEachFunc func, void* userData, int iterationCount, JobForEachCombineFunc combine,
                             const JobFence& dependency, int flags = 0);
void ScheduleJobGroup(JobFence& fence, const JobFuncAndData* jobs, int count, const JobFence& dependency, int flags = 0);
void ScheduleJobGroupNoDepend(JobFence& fence, const JobFuncAndData* jobs, int count, int flags = 0);

// Waits for the group (running its jobs on this thread meanwhile) and clears the fence.
void CompleteJob(JobFence& fence);
// True when the fence is empty or its group has finished.
bool IsFenceDone(const JobFence& fence);

// Expands and runs at most one group of the main-thread queue.
bool ExecuteMainThreadJobs();
// Runs one ready job or expands one queued group on the calling thread.
bool HelpJobQueueOnce();

// Collects one-job groups and hands them to the workers together.
class JobBatcher
{
public:
    // maximumPending: -2 the worker count (1 when there are none), -1 no maximum.
    JobBatcher(int flags = 0, int maximumPending = -2);
    ~JobBatcher();
    JobBatcher(const JobBatcher&) = delete;
    JobBatcher& operator=(const JobBatcher&) = delete;

    void Schedule(JobFence& fence, JobFunc func, void* userData, const JobFence& dependency = JobFence());
    void Kick();
    int GetPendingCount() const { return m_PendingCount; }

private:
    JobFence m_DefaultDependency;
    int m_MaximumPending;
    int m_PendingCount;
    JobGroup* m_First;
    JobGroup* m_Last;
};

// Turns several fences into one.
class JobFenceSet
{
public:
    JobFenceSet() = default;
    JobFenceSet(const JobFenceSet&) = delete;
    JobFenceSet& operator=(const JobFenceSet&) = delete;
    ~JobFenceSet();

    // Completes the fence's old group and makes room for capacity fences.
    void Begin(JobFence& fence, int capacity);
    // Schedules a for-each group and keeps its fence; false when the set is full.
    bool Add(JobForEachFunc func, void* userData, int iterationCount, JobForEachCombineFunc combine, const JobFence& dependency, int flags = 0);
    // Schedules one job that completes every kept fence in order; the fence refers to it.
    void End(JobFence& fence, int flags = 0);

private:
    struct Record;
    Record* m_Record = nullptr;
};

// Packs the items of many small lists into ranges so that no block of ranges holds more than the
// block capacity of items.
class JobRangePacker
{
public:
    explicit JobRangePacker(size_t blockCapacity, MemLabelIdentifier label = kMemTempAlloc);

    struct Range
    {
        size_t start; // first item within its list
        size_t count;
    };

    // Adds the ranges of one list of itemCount items; answers the index of its first range and the
    // number of ranges added.
    void AddList(size_t itemCount, size_t* firstRange, size_t* rangeCount);

    const dynamic_array<Range>& GetRanges() const { return m_Ranges; }
    const dynamic_array<int>& GetRangeListIndices() const { return m_RangeList; }
    const dynamic_array<size_t>& GetBlockFirstRanges() const { return m_BlockFirstRange; }

private:
    size_t m_BlockCapacity;
    size_t m_BlockItems;
    int m_ListCount;
    dynamic_array<Range> m_Ranges;
    dynamic_array<int> m_RangeList;
    dynamic_array<size_t> m_BlockFirstRange;
};
