#include "Runtime/Threads/JobQueue.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/SmallBlockPool.h"
#include "Runtime/Threads/AtomicContainers.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

// A job node. The first word is the link used by the lock-free stacks.
struct JobInfo
{
    AtomicNode* next;
    void* func;
    void* userData;
    uint32_t index; // bit 31: a for-each job, the index in bits 0-30
    JobGroup* group;

    AtomicNode* AsNode() { return reinterpret_cast<AtomicNode*>(this); }
    static JobInfo* FromNode(AtomicNode* node) { return reinterpret_cast<JobInfo*>(node); }
    JobInfo* NextJob() const { return FromNode(__atomic_load_n(&next, __ATOMIC_ACQUIRE)); }
    void SetNextJob(JobInfo* job) { __atomic_store_n(&next, job ? job->AsNode() : nullptr, __ATOMIC_RELEASE); }
};
static_assert(sizeof(JobInfo) == 40, "job nodes are 40 bytes");

struct JobGroup
{
    AtomicHead state; // first job of the list (null once taken) and the version
    std::atomic<uint32_t> jobCount; // bits 0-30 jobs not finished; bit 31 held by a queue or batch
    JobForEachCombineFunc combine;
    void* combineData;
    JobInfo* lastJob;
    AtomicNode* queueNode;
    JobGroup* dependencyGroup;
    uint64_t dependencyTag;
    std::atomic<int> scheduleType;

    uint64_t Version() const { return AtomicLoadHeadTag(&state); }
};

namespace
{
constexpr uint32_t kQueueReference = 0x80000000u;
constexpr uint32_t kJobCountMask = 0x7FFFFFFFu;
constexpr uint32_t kForEachBit = 0x80000000u;
constexpr int kMaxWorkers = 128;

struct JobQueue
{
    AtomicStack* readyStack;
    AtomicQueue* groupQueue;
    AtomicQueue* mainThreadQueue;
    JobGroup* idleGroup;
    uint64_t idleTag;
    int workerCount;
    Thread* workers;
    std::atomic<int32_t> wakeCount;
    Semaphore wakeSemaphore;
    std::atomic<int> quitMode;
    std::atomic<int> expandingCount;
    // Workers that found nothing to do and are polling for work before they go to sleep.
    std::atomic<int> spinningCount;
    // Polling workers in the lookout role (polling for the long bound).
    std::atomic<int> lookoutCount;
    // Signals of the wake semaphore owed to sleepers that a waker counted as woken but left to
    // other workers to send (see WakeWorkers).
    std::atomic<int32_t> handOnCount;
    // Polling workers and workers that left polling for work and have not run their first job.
    std::atomic<int> handOnAgents;
    // Signals sent whose sleepers have not woken yet.
    std::atomic<int32_t> wakesUnderWay;
    // Workers asked to keep polling by the open polling scopes (their counts added up), and the
    // polling workers that hold for them.
    std::atomic<int> pollHolds;
    std::atomic<int> heldPollers;
};

JobQueue* g_Queue = nullptr;
// Counts the queues made, so that a polling scope outliving its queue leaves the next one alone.
std::atomic<uint64_t> g_QueueGeneration{0};
AtomicStack* g_FreeGroups = nullptr;
AtomicStack* g_FreeJobs = nullptr;

void Yield()
{
    sched_yield();
}

// How long an idle worker polls for new work before it sleeps on the wake semaphore. Waking a
// sleeping thread costs system calls and takes microseconds (tens on a virtual machine) before it
// runs; jobs scheduled in quick succession (one frame's culling, sorting and batching) find the
// workers still polling. The bound keeps idle workers from holding a core; while polling, a worker
// gives its processor away now and then in case other threads wait for it.
constexpr int64_t kWorkerSpinNanoseconds = 50000;
constexpr int64_t kWorkerSpinYieldNanoseconds = 10000;

// Lookouts: up to this many idle workers poll for the longer bound, so that work scheduled after a
// quiet spell of a frame (a millisecond or two between the frame's stages) starts at once on a
// lookout instead of waiting for a sleeper's wake-up; the lookout passes the wake-ups on. The
// settings outlive the queue.
// A negative limit is the default's: see LookoutLimit.
std::atomic<int> g_LookoutLimit{-1};
std::atomic<int64_t> g_LookoutPollNanoseconds{(int64_t)(kJobLookoutDefaultPollSeconds * 1e9)};

std::atomic<void (*)(bool)> g_PollEndHook{nullptr};

// A thread waiting for other threads' jobs to finish polls with pause instructions for a while
// before it gives its time slice away: the jobs it waits for are usually microseconds from done,
// and a yield on a busy machine may not come back for a whole slice.
class WaitBackoff
{
public:
    void Wait()
    {
        if (m_Start == 0)
            m_Start = MonotonicNanoseconds();
        else if (MonotonicNanoseconds() - m_Start >= kWaitSpinNanoseconds)
        {
            Yield();
            return;
        }
        for (int i = 0; i < 16; ++i)
            CpuPause();
    }
    void Reset() { m_Start = 0; }

private:
    static constexpr int64_t kWaitSpinNanoseconds = 50000;
    int64_t m_Start = 0;
};

// --- records

// The queue starts with this many group and job records on its free lists, so that frames whose
// groups in flight stay within them never ask for memory, not even the first time a few more are in
// flight at once than before (a worker late to drop a finished group).
constexpr int kFirstFreeGroups = 64;
constexpr int kFirstFreeJobs = 256;

JobGroup* NewGroupRecord()
{
    AtomicNode* node = static_cast<AtomicNode*>(ZORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16));
    JobGroup* group = static_cast<JobGroup*>(ZORVO_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), 16));
    new (group) JobGroup();
    group->state = AtomicHead{nullptr, 0};
    node->SetData(0, group);
    node->SetData(1, nullptr);
    node->SetData(2, nullptr);
    group->queueNode = node;
    return group;
}

JobGroup* AllocateGroup()
{
    AtomicNode* node = g_FreeGroups->Pop();
    JobGroup* group;
    if (node != nullptr)
        group = static_cast<JobGroup*>(node->GetData(0));
    else
    {
        group = NewGroupRecord();
        node = group->queueNode;
    }
    node->SetNext(nullptr);
    group->queueNode = node;
    return group;
}

void FreeGroupNode(JobGroup* group)
{
    AtomicNode* node = group->queueNode;
    node->SetData(0, group);
    g_FreeGroups->Push(node);
}

JobInfo* NewJobRecord()
{
    return static_cast<JobInfo*>(ZORVO_MALLOC_ALIGNED(kMemThread, sizeof(JobInfo), 16));
}

JobInfo* AllocateJob()
{
    AtomicNode* node = g_FreeJobs->Pop();
    if (node != nullptr)
        return JobInfo::FromNode(node);
    return NewJobRecord();
}

void FreeJob(JobInfo* job)
{
    g_FreeJobs->Push(job->AsNode());
}

// Adds the job at the end of the chain from first to last.
void AppendJob(JobInfo*& first, JobInfo*& last, JobInfo* job)
{
    job->SetNextJob(nullptr);
    if (last)
        last->SetNextJob(job);
    else
        first = job;
    last = job;
}

// Creates a group of count jobs for the caller to fill. Nothing is visible to other threads until
// PublishGroup: until then the state still reads as the finished previous use.
JobGroup* CreateGroup(int count, JobGroup* dependencyGroup, uint64_t dependencyTag, JobInfo** firstOut)
{
    JobGroup* group = AllocateGroup();
    group->combine = nullptr;
    group->combineData = nullptr;
    group->dependencyGroup = dependencyGroup;
    group->dependencyTag = dependencyTag;
    group->scheduleType.store(0, std::memory_order_relaxed);
    group->jobCount.store(0);
    group->lastJob = nullptr;
    JobInfo* first = nullptr;
    JobInfo* previous = nullptr;
    for (int i = 0; i < count; ++i)
    {
        JobInfo* job = AllocateJob();
        job->group = group;
        AppendJob(first, previous, job);
    }
    group->lastJob = previous;
    *firstOut = first;
    return group;
}

// Makes a filled group claimable (or already running, for jobs that go straight to the ready
// stack). The job count, with the queue's reference when a queue will hold the group, is set
// before the state so that nobody can finish and recycle the group under the scheduler.
uint64_t PublishGroup(JobGroup* group, JobInfo* first, int count, int type, bool queueReference)
{
    uint64_t version = group->Version();
    group->scheduleType.store(type, std::memory_order_relaxed);
    group->jobCount.store((uint32_t)count | (queueReference ? kQueueReference : 0));
    if (type == kJobScheduleReadyNow)
        AtomicStoreHead(&group->state, AtomicHead{nullptr, version + 1});
    else
        AtomicStoreHead(&group->state, AtomicHead{first, version});
    return version;
}

void ResolveDependency(const JobFence& dependency, int flags, JobGroup** group, uint64_t* tag)
{
    if (!dependency.IsEmpty())
    {
        *group = dependency.group;
        *tag = dependency.tag;
    }
    else if (flags & kJobScheduleNoImplicitDependency)
    {
        *group = nullptr;
        *tag = 0;
    }
    else
    {
        *group = g_Queue->idleGroup;
        *tag = g_Queue->idleTag;
    }
}

bool HasQueuedWork()
{
    JobQueue& queue = *g_Queue;
    return !queue.readyStack->IsEmpty() || !queue.groupQueue->IsEmpty();
}

// --- waking

// Polling workers take new work without a wake-up: only the rest are woken. The fence orders the
// caller's publication of the work before the read of the polling count; a worker that stops
// polling leaves the count before it looks at the queues a last time (SpinForWork), so either it
// sees the work or the waker sees it gone and wakes a sleeper.
//
// A sleeper's wake-up costs the signalling thread a system call of 6-17 us, and the woken thread
// may run only 30-150 us later on a virtual machine whose idle processors halt; a polling worker
// takes new work within a microsecond. So the wake-ups a waker owes sleepers are counted
// (handOnCount) rather than sent, and they spread as a tree: a woken worker sends on up to
// kHandOnWakes of them before it looks for work. Who starts the tree:
// - a hand-on agent, when there is one: a polling worker, or one that left polling for work and
//   has not finished its first job yet. After that first job it sends one wake-up if work remains,
//   so a short round is done by the pollers and the waker alone, with no system call on the way;
// - otherwise, when no wake-up is on its way either, the waker itself (up to kHandOnWakes).
// Either side publishes first and reads the other's count after a fence (the waker the owed count,
// then the agents and wake-ups under way; an agent or a woken worker leaves its count, then reads
// the owed count), so one of them always sends.
constexpr int32_t kHandOnWakes = 2;

void HandOnWakes(int32_t most)
{
    JobQueue& queue = *g_Queue;
    int32_t owed = queue.handOnCount.load();
    int32_t take;
    do
    {
        if (owed <= 0)
            return;
        take = std::min(owed, most);
    } while (!queue.handOnCount.compare_exchange_weak(owed, owed - take));
    queue.wakesUnderWay.fetch_add(take);
    for (int32_t i = 0; i < take; ++i)
        queue.wakeSemaphore.Signal();
}

void WakeWorkers(int count)
{
    JobQueue& queue = *g_Queue;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    count -= queue.spinningCount.load(std::memory_order_seq_cst);
    if (count <= 0)
        return;
    int32_t current = queue.wakeCount.load();
    int32_t raised;
    do
    {
        raised = std::min(current + count, (int32_t)queue.workerCount);
        if (raised <= current)
            break;
    } while (!queue.wakeCount.compare_exchange_weak(current, raised));
    // every step of the count below zero stands for a sleeping worker
    const int32_t sleepers = raised > current && current < 0 ? std::min(raised, 0) - current : 0;
    if (sleepers > 0)
        queue.handOnCount.fetch_add(sleepers);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (queue.handOnAgents.load(std::memory_order_seq_cst) == 0 && queue.wakesUnderWay.load(std::memory_order_seq_cst) == 0)
        HandOnWakes(kHandOnWakes);
}

bool ScopesWantPollers();

// A hand-on agent's part once it has taken its first job, before it runs it (the job may be
// long), or found none to take: it sends the first owed wake-up if no wake-up is under way already
// (the woken worker passes the rest on) and work remains or the open polling scopes want more
// workers polling than hold for them (the wake-ups a scope owes have no work to go with them).
void ReleaseHandOnAgent(bool* agent)
{
    if (agent == nullptr || !*agent)
        return;
    *agent = false;
    JobQueue& queue = *g_Queue;
    queue.handOnAgents.fetch_sub(1, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (queue.handOnCount.load() > 0 && queue.wakesUnderWay.load(std::memory_order_seq_cst) == 0 && (HasQueuedWork() || ScopesWantPollers()))
        HandOnWakes(1);
}

// Takes one of `limit` places that `count` counts; false when all are taken.
bool TryTakePlace(std::atomic<int>& count, int limit)
{
    int current = count.load();
    while (current < limit)
        if (count.compare_exchange_weak(current, current + 1))
            return true;
    return false;
}

// The lookouts allowed. By default up to kJobLookoutDefaultCount, and never more than the workers
// after the first: a lookout keeps a processor busy to spare a sleeper's wake-up, which pays only
// where a processor is free for it. With the main thread and one or two workers on two or three
// processors the one it holds is the one the rest of the process (or the machine) is waiting for.
int LookoutLimit()
{
    const int limit = g_LookoutLimit.load(std::memory_order_relaxed);
    return limit >= 0 ? limit : std::clamp(g_Queue->workerCount - 1, 0, kJobLookoutDefaultCount);
}

// Takes the lookout role when fewer than the allowed number of workers hold it.
bool TryBecomeLookout()
{
    return TryTakePlace(g_Queue->lookoutCount, LookoutLimit());
}

// The workers the open scopes ask to hold polling, to at most the worker count.
int ScopeHoldLimit()
{
    JobQueue& queue = *g_Queue;
    return std::min(queue.pollHolds.load(std::memory_order_relaxed), queue.workerCount);
}

// Takes a place among the workers held polling by the open scopes, when one is free.
bool TryHoldForScope()
{
    return TryTakePlace(g_Queue->heldPollers, ScopeHoldLimit());
}

// Whether the open scopes ask for more workers than hold places for them.
bool ScopesWantPollers()
{
    return g_Queue->heldPollers.load() < ScopeHoldLimit();
}

// Gives the place up when the scopes now ask for fewer workers than hold places.
bool TryLeaveScopeHold()
{
    JobQueue& queue = *g_Queue;
    const int holds = ScopeHoldLimit();
    int current = queue.heldPollers.load();
    while (current > holds)
        if (queue.heldPollers.compare_exchange_weak(current, current - 1))
            return true;
    return false;
}

// Polls for work for a bounded time, the long bound as a lookout, without bound while it holds
// for a polling scope; answers whether work (or a quit request) turned up, or a scope wants the
// worker polling again. When work did, the worker is still a hand-on agent (*agent set) unless it
// saw the work only after it had left.
bool SpinForWork(bool* agent)
{
    JobQueue& queue = *g_Queue;
    const bool lookout = TryBecomeLookout();
    const int64_t bound = lookout ? g_LookoutPollNanoseconds.load(std::memory_order_relaxed) : kWorkerSpinNanoseconds;
    bool held = TryHoldForScope();
    queue.handOnAgents.fetch_add(1, std::memory_order_seq_cst);
    queue.spinningCount.fetch_add(1, std::memory_order_seq_cst);
    const int64_t start = MonotonicNanoseconds();
    int64_t deadline = start + bound;
    int64_t nextYield = start + kWorkerSpinYieldNanoseconds;
    bool found = false;
    for (unsigned i = 1;; ++i)
    {
        if (HasQueuedWork() || queue.quitMode.load(std::memory_order_relaxed) != 0)
        {
            found = true;
            break;
        }
        CpuPause();
        if ((i & 31) == 0)
        {
            const int64_t now = MonotonicNanoseconds();
            if (!held && queue.pollHolds.load(std::memory_order_relaxed) > 0)
                held = TryHoldForScope();
            if (held)
            {
                // The scope's sleepers are woken by those already up; the normal bound starts
                // over once the scopes let this worker go.
                if (queue.handOnCount.load(std::memory_order_relaxed) > 0)
                    HandOnWakes(kHandOnWakes);
                if (TryLeaveScopeHold())
                {
                    held = false;
                    deadline = now + bound;
                }
            }
            else if (now >= deadline)
                break;
            // on a busy machine other threads may be waiting for this processor
            if (now >= nextYield)
            {
                Yield();
                nextYield = now + kWorkerSpinYieldNanoseconds;
            }
        }
    }
    if (void (*hook)(bool) = g_PollEndHook.load(std::memory_order_relaxed))
        hook(found);
    queue.spinningCount.fetch_sub(1, std::memory_order_seq_cst);
    if (lookout)
        queue.lookoutCount.fetch_sub(1);
    if (held)
        queue.heldPollers.fetch_sub(1);
    if (found)
    {
        *agent = true;
        return true;
    }
    // A waker that still counted this worker as polling did not wake anyone for its work, and one
    // that still counted it as an agent left it the owed wake-ups.
    queue.handOnAgents.fetch_sub(1, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    *agent = false;
    if (HasQueuedWork())
    {
        HandOnWakes(1);
        return true;
    }
    // A scope that opened as the poll ran out still counted this worker as polling: it woke one
    // sleeper fewer and may have left this worker the wake-ups it owes. Either the worker sees the
    // scope here or the scope saw it gone; when a place is free it polls again and holds for it.
    return ScopesWantPollers();
}

void SleepWorker()
{
    JobQueue& queue = *g_Queue;
    // Blocks this worker freed for jobs that others allocated would wait here with it. They go back
    // before the worker counts as sleeping, so that a sleeping worker holds none.
    SmallBlockPool::GiveBackIdleCache();
    if (queue.wakeCount.fetch_sub(1) <= 0)
    {
        queue.wakeSemaphore.WaitForSignal();
        queue.wakesUnderWay.fetch_sub(1, std::memory_order_seq_cst);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        HandOnWakes(kHandOnWakes);
    }
}

// --- execution

bool ExecuteJob(JobInfo* job, uint64_t completionVersion, uint32_t decrement);

bool IsGroupPending(JobGroup* group, uint64_t tag)
{
    uint64_t version = group->Version();
    return version == tag - 2 || version == tag - 1;
}

// Claims a group that nobody started: the claimer pushes the other jobs on the ready stack and
// runs the first. Answers whether the claim succeeded; *completed whether the group finished here.
// An expanding worker (*expanding set) stops counting as one once the other jobs are out, before
// the first runs: idle workers wait for an expansion without sleeping, not for a long first job.
bool ClaimAndRunFirst(JobGroup* group, uint32_t decrement, bool* completed, bool* agent = nullptr, bool* expanding = nullptr)
{
    AtomicHead state = AtomicLoadHead(&group->state);
    JobInfo* first = static_cast<JobInfo*>(state.pointer);
    if (first == nullptr || (state.tag & 1) != 0)
        return false;
    if (!AtomicCompareExchangeHead(&group->state, state, AtomicHead{nullptr, state.tag + 1}))
        return false;
    JobInfo* second = first->NextJob();
    if (second != nullptr)
    {
        // No job of the group has run yet: its count still holds all of them.
        const int rest = (int)(group->jobCount.load() & kJobCountMask) - 1;
        g_Queue->readyStack->PushAll(second->AsNode(), group->lastJob->AsNode());
        WakeWorkers(std::min(rest, g_Queue->workerCount));
    }
    if (expanding != nullptr && *expanding)
    {
        *expanding = false;
        g_Queue->expandingCount.fetch_sub(1);
    }
    ReleaseHandOnAgent(agent);
    bool done = ExecuteJob(first, state.tag + 2, decrement);
    if (completed)
        *completed = done;
    return true;
}

// Pops ready jobs until one of the group turns up; the others are put back and workers woken.
JobInfo* TakeReadyJobOf(JobGroup* group)
{
    JobQueue& queue = *g_Queue;
    JobInfo* setAsideFirst = nullptr;
    JobInfo* setAsideLast = nullptr;
    int setAside = 0;
    JobInfo* found = nullptr;
    while (AtomicNode* node = queue.readyStack->Pop())
    {
        JobInfo* job = JobInfo::FromNode(node);
        if (job->group == group)
        {
            found = job;
            break;
        }
        AppendJob(setAsideFirst, setAsideLast, job);
        ++setAside;
    }
    if (setAsideFirst != nullptr)
    {
        queue.readyStack->PushAll(setAsideFirst->AsNode(), setAsideLast->AsNode());
        WakeWorkers(std::min(setAside, queue.workerCount));
    }
    return found;
}

// Helps with the group's jobs until it is complete.
void HelpUntilComplete(JobGroup* group, uint64_t tag, bool runMainThreadGroups)
{
    WaitBackoff backoff;
    for (;;)
    {
        uint64_t version = group->Version();
        bool notStarted = version == tag - 2;
        bool running = version == tag - 1;
        if (!notStarted && !running)
            return;
        if (runMainThreadGroups && ExecuteMainThreadJobs())
            continue;
        if (notStarted)
        {
            if (group->scheduleType.load(std::memory_order_relaxed) != kJobScheduleMainThread && ClaimAndRunFirst(group, 1, nullptr))
            {
                backoff.Reset();
                continue;
            }
            backoff.Wait();
            continue;
        }
        if (JobInfo* job = TakeReadyJobOf(group))
        {
            if (ExecuteJob(job, group->Version() + 1, 1))
                return;
            backoff.Reset();
            continue;
        }
        backoff.Wait();
    }
}

void WaitForDependency(JobGroup* group, uint64_t tag)
{
    HelpUntilComplete(group, tag, false);
}

bool ExecuteJob(JobInfo* job, uint64_t completionVersion, uint32_t decrement)
{
    JobGroup* group = job->group;
    if (group->dependencyGroup != nullptr && group->dependencyGroup != g_Queue->idleGroup)
        WaitForDependency(group->dependencyGroup, group->dependencyTag);

    if (job->index & kForEachBit)
        reinterpret_cast<JobForEachFunc>(job->func)(job->userData, job->index & ~kForEachBit);
    else
        reinterpret_cast<JobFunc>(job->func)(job->userData);

    uint32_t count = group->jobCount.fetch_sub(decrement) - decrement;
    bool completed = false;
    if ((count & kJobCountMask) == 0)
    {
        if (group->combine)
            group->combine(group->combineData);
        AtomicStoreHead(&group->state, AtomicHead{nullptr, completionVersion});
        if (count == 0)
            FreeGroupNode(group);
        completed = true;
    }
    FreeJob(job);
    return completed;
}

// Drops the reference a queue held on the group; the last one out recycles the record.
void DropQueueReference(JobGroup* group)
{
    uint32_t count = group->jobCount.fetch_sub(kQueueReference) - kQueueReference;
    if (count == 0)
    {
        // the last job may still be storing the completed state
        while ((group->Version() & 1) != 0)
            Yield();
        FreeGroupNode(group);
    }
}

// Takes one group from the group queue and expands it on this thread.
bool ExpandQueuedGroup(bool* agent)
{
    JobQueue& queue = *g_Queue;
    queue.expandingCount.fetch_add(1);
    bool expanding = true;
    AtomicNode* node = queue.groupQueue->Dequeue();
    if (node != nullptr)
    {
        JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
        group->queueNode = node;
        if (!ClaimAndRunFirst(group, 1 + kQueueReference, nullptr, agent, &expanding))
            DropQueueReference(group);
    }
    if (expanding)
        queue.expandingCount.fetch_sub(1);
    return node != nullptr;
}

bool RunOneReadyJob(bool* agent)
{
    AtomicNode* node = g_Queue->readyStack->Pop();
    if (node == nullptr)
        return false;
    ReleaseHandOnAgent(agent);
    JobInfo* job = JobInfo::FromNode(node);
    ExecuteJob(job, job->group->Version() + 1, 1);
    return true;
}

void* WorkerLoop(void*)
{
    // Workers are throughput threads: a woken worker does not preempt the thread that woke it (the
    // scheduling thread has its own share of the jobs to run), and otherwise shares processors as
    // a normal thread does.
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
    JobQueue& queue = *g_Queue;
    // Set while this worker is a hand-on agent that left polling for work (see WakeWorkers).
    bool agent = false;
    while (queue.quitMode.load() != 1)
    {
        const bool ran = RunOneReadyJob(&agent) || ExpandQueuedGroup(&agent);
        // (an agent that found nothing to run after all)
        ReleaseHandOnAgent(&agent);
        if (ran)
            continue;
        if (queue.expandingCount.load() == 0)
        {
            if (queue.quitMode.load() == 2)
                break;
            if (SpinForWork(&agent))
                continue;
            SleepWorker();
        }
        else
            Yield();
    }
    if (agent)
        queue.handOnAgents.fetch_sub(1);
    return nullptr;
}

// Publishes a created and filled group and hands it over; answers its fence.
void ScheduleGroup(JobFence& fence, JobGroup* group, JobInfo* first, int count, int flags)
{
    int type = flags & ~kJobScheduleNoImplicitDependency;
    bool queued = type != kJobScheduleReadyNow;
    uint64_t version = PublishGroup(group, first, count, type, queued);
    fence.group = group;
    fence.tag = version + 2;
    if (type == kJobScheduleReadyNow)
    {
        g_Queue->readyStack->PushAll(first->AsNode(), group->lastJob->AsNode());
        WakeWorkers(std::min(count, g_Queue->workerCount));
    }
    else if (type == kJobScheduleMainThread)
        g_Queue->mainThreadQueue->Enqueue(group->queueNode);
    else
    {
        g_Queue->groupQueue->Enqueue(group->queueNode);
        WakeWorkers(std::min(count, g_Queue->workerCount));
    }
}

void FillJob(JobInfo* job, void* func, void* userData, uint32_t index)
{
    job->func = func;
    job->userData = userData;
    job->index = index;
}
}

// --- queue life

void CreateJobQueue()
{
    if (g_Queue != nullptr)
        return;
    g_FreeGroups = CreateAtomicStack();
    g_FreeJobs = CreateAtomicStack();
    for (int i = 0; i < kFirstFreeGroups; ++i)
        FreeGroupNode(NewGroupRecord());
    for (int i = 0; i < kFirstFreeJobs; ++i)
        FreeJob(NewJobRecord());
    JobQueue* queue = ZORVO_NEW(JobQueue, kMemThread)();
    queue->readyStack = CreateAtomicStack();
    queue->groupQueue = CreateAtomicQueue();
    queue->mainThreadQueue = CreateAtomicQueue();
    queue->workerCount = std::min(QueryProcessorCount() - 1, kMaxWorkers);
    if (queue->workerCount < 0)
        queue->workerCount = 0;
    queue->wakeCount.store(0);
    queue->quitMode.store(0);
    queue->expandingCount.store(0);
    queue->spinningCount.store(0);
    queue->lookoutCount.store(0);
    queue->handOnCount.store(0);
    queue->handOnAgents.store(0);
    queue->wakesUnderWay.store(0);
    queue->pollHolds.store(0);
    queue->heldPollers.store(0);
    g_QueueGeneration.fetch_add(1);
    g_Queue = queue;

    JobInfo* none;
    queue->idleGroup = CreateGroup(0, nullptr, 0, &none);
    // the idle fence reads as complete: its version is neither tag - 2 nor tag - 1
    queue->idleTag = queue->idleGroup->Version();

    queue->workers = nullptr;
    if (queue->workerCount > 0)
    {
        queue->workers = static_cast<Thread*>(ZORVO_MALLOC(kMemThread, sizeof(Thread) * (size_t)queue->workerCount));
        for (int i = 0; i < queue->workerCount; ++i)
        {
            Thread* worker = new (&queue->workers[i]) Thread();
            worker->SetName("ZorvoWorker");
            worker->Run(WorkerLoop, nullptr);
        }
    }
}

void DestroyJobQueue()
{
    JobQueue* queue = g_Queue;
    if (queue == nullptr)
        return;
    int expected = 0;
    if (!queue->quitMode.compare_exchange_strong(expected, 1) && expected == 1)
        return; // a second request is ignored
    queue->quitMode.store(1);
    queue->wakesUnderWay.fetch_add(queue->workerCount);
    for (int i = 0; i < queue->workerCount; ++i)
        queue->wakeSemaphore.Signal();
    for (int i = 0; i < queue->workerCount; ++i)
    {
        queue->workers[i].WaitForExit(true);
        queue->workers[i].~Thread();
    }
    ZORVO_FREE(kMemThread, queue->workers);

    // Everything still queued runs and lets go of its queue reference: a group left in a queue
    // (its jobs already run by helpers, or never waited for) would otherwise never be recycled.
    while (ExecuteMainThreadJobs() || ExpandQueuedGroup(nullptr) || RunOneReadyJob(nullptr))
    {
    }

    FreeGroupNode(queue->idleGroup);
    for (AtomicStack* freeList : {g_FreeGroups, g_FreeJobs})
    {
        AtomicNode* node = freeList->PopAll();
        while (node != nullptr)
        {
            AtomicNode* next = node->Next();
            if (freeList == g_FreeGroups)
                ZORVO_FREE(kMemThread, node->GetData(0));
            ZORVO_FREE(kMemThread, node);
            node = next;
        }
    }
    DestroyAtomicStack(queue->readyStack);
    DestroyAtomicQueue(queue->groupQueue);
    DestroyAtomicQueue(queue->mainThreadQueue);
    DestroyAtomicStack(g_FreeGroups);
    DestroyAtomicStack(g_FreeJobs);
    g_FreeGroups = g_FreeJobs = nullptr;
    g_Queue = nullptr;
    ZORVO_DELETE(queue, kMemThread);
}

void SetJobLookoutWorkers(int count, double pollSeconds)
{
    g_LookoutLimit.store(std::max(count, 0));
    g_LookoutPollNanoseconds.store((int64_t)(std::clamp(pollSeconds, 0.0, 1.0) * 1e9));
}

void ResetJobLookoutWorkers()
{
    g_LookoutLimit.store(-1);
    g_LookoutPollNanoseconds.store((int64_t)(kJobLookoutDefaultPollSeconds * 1e9));
}

int GetJobLookoutWorkerCount()
{
    const int limit = g_LookoutLimit.load();
    return limit >= 0 ? limit : kJobLookoutDefaultCount;
}

int GetJobLookoutLimit()
{
    return g_Queue != nullptr ? LookoutLimit() : GetJobLookoutWorkerCount();
}

double GetJobLookoutPollSeconds()
{
    return (double)g_LookoutPollNanoseconds.load() * 1e-9;
}

namespace
{
std::atomic<bool> g_PollingScopesEnabled{true};
}

void SetJobWorkerPollingScopesEnabled(bool enabled)
{
    g_PollingScopesEnabled.store(enabled);
}

JobWorkerPollingScope::JobWorkerPollingScope(int workers) : m_Count(0), m_QueueGeneration(g_QueueGeneration.load())
{
    if (g_Queue == nullptr || workers <= 0 || g_Queue->workerCount == 0 || !g_PollingScopesEnabled.load(std::memory_order_relaxed))
        return;
    m_Count = std::min(workers, g_Queue->workerCount);
    const int holds = g_Queue->pollHolds.fetch_add(m_Count) + m_Count;
    // Sleepers wake to make up the polling workers every open scope asks for (those polling for
    // other scopes already count), with no work for them yet: the woken pass the wake-ups on. A
    // worker woken but not yet polling may be woken for twice; it sleeps again after its poll.
    WakeWorkers(std::min(holds, g_Queue->workerCount));
}

JobWorkerPollingScope::~JobWorkerPollingScope()
{
    if (m_Count > 0 && g_Queue != nullptr && g_QueueGeneration.load() == m_QueueGeneration)
        g_Queue->pollHolds.fetch_sub(m_Count);
}

int GetJobWorkersHeldPolling()
{
    return g_Queue ? g_Queue->heldPollers.load() : 0;
}

int GetJobWorkersSleeping()
{
    return g_Queue ? std::max(-g_Queue->wakeCount.load(), 0) : 0;
}

void SetJobWorkerPollEndHook(void (*hook)(bool found))
{
    g_PollEndHook.store(hook);
}

bool JobQueueExists()
{
    return g_Queue != nullptr;
}

int GetJobWorkerThreadCount()
{
    return g_Queue ? g_Queue->workerCount : 0;
}

// --- splitting work

int ComputeJobCount(int itemCount, int batchSize)
{
    int workers = GetJobWorkerThreadCount();
    if (workers <= 0)
        return 1;
    if (batchSize <= 0)
        batchSize = 1;
    int byBatch = (itemCount + batchSize - 1) / batchSize;
    return std::min(std::min(2 * workers + 2, byBatch), 16);
}

int ComputeJobRanges(JobRange* ranges, size_t itemCount, int jobCount)
{
    if (jobCount <= 0 || itemCount == 0)
        return 0;
    size_t perJob = (itemCount + (size_t)jobCount - 1) / (size_t)jobCount;
    size_t rangeCount = (itemCount + perJob - 1) / perJob;
    for (size_t i = 0; i < rangeCount; ++i)
    {
        ranges[i].start = i * perJob;
        ranges[i].count = i + 1 == rangeCount ? itemCount - i * perJob : perJob;
        ranges[i].rangeCount = rangeCount;
    }
    return (int)rangeCount;
}

int ComputeJobRangesForBatch(JobRange* ranges, size_t itemCount, int batchSize)
{
    return ComputeJobRanges(ranges, itemCount, ComputeJobCount((int)itemCount, batchSize));
}

// --- scheduling

namespace
{
// A group of count jobs that waits for the dependency.
JobGroup* CreateGroupAfter(int count, const JobFence& dependency, int flags, JobInfo** firstOut)
{
    JobGroup* dependencyGroup;
    uint64_t dependencyTag;
    ResolveDependency(dependency, flags, &dependencyGroup, &dependencyTag);
    return CreateGroup(count, dependencyGroup, dependencyTag, firstOut);
}
} // namespace

void ScheduleJob(JobFence& fence, JobFunc func, void* userData, const JobFence& dependency, int flags)
{
    if (!fence.IsEmpty())
        CompleteJob(fence);
    JobInfo* first;
    JobGroup* group = CreateGroupAfter(1, dependency, flags, &first);
    FillJob(first, (void*)func, userData, 0);
    ScheduleGroup(fence, group, first, 1, flags);
}

void ScheduleJobNoExplicitDependency(JobFence& fence, JobFunc func, void* userData, int flags)
{
    ScheduleJob(fence, func, userData, JobFence(), flags);
}

void ScheduleJobForEachAfter(JobFence& fence, JobForEachFunc func, void* userData, int iterationCount, JobForEachCombineFunc combine,
                             const JobFence& dependency, int flags)
{
    if (!fence.IsEmpty())
        CompleteJob(fence);
    if (iterationCount <= 0)
    {
        // nothing to iterate: the combine step still runs, as for an empty group
        if (combine)
            combine(userData);
        return;
    }
    JobInfo* first;
    JobGroup* group = CreateGroupAfter(iterationCount, dependency, flags, &first);
    group->combine = combine;
    group->combineData = userData;
    unsigned index = 0;
    for (JobInfo* job = first; job != nullptr; job = job->NextJob())
        FillJob(job, (void*)func, userData, kForEachBit | index++);
    ScheduleGroup(fence, group, first, iterationCount, flags);
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunc func, void* userData, int iterationCount, JobForEachCombineFunc combine, int flags)
{
    ScheduleJobForEachAfter(fence, func, userData, iterationCount, combine, JobFence(), flags);
}

void ScheduleJobGroup(JobFence& fence, const JobFuncAndData* jobs, int count, const JobFence& dependency, int flags)
{
    if (count <= 0)
        return;
    if (!fence.IsEmpty())
        CompleteJob(fence);
    JobInfo* first;
    JobGroup* group = CreateGroupAfter(count, dependency, flags, &first);
    int i = 0;
    for (JobInfo* job = first; job != nullptr; job = job->NextJob(), ++i)
        FillJob(job, (void*)jobs[i].func, jobs[i].userData, 0);
    ScheduleGroup(fence, group, first, count, flags);
}

void ScheduleJobGroupNoDepend(JobFence& fence, const JobFuncAndData* jobs, int count, int flags)
{
    ScheduleJobGroup(fence, jobs, count, JobFence(), flags);
}

// --- waiting

bool IsFenceDone(const JobFence& fence)
{
    return fence.IsEmpty() || !IsGroupPending(fence.group, fence.tag);
}

void CompleteJob(JobFence& fence)
{
    if (g_Queue == nullptr)
    {
        fence.Clear();
        return;
    }
    if (!fence.IsEmpty())
        HelpUntilComplete(fence.group, fence.tag, CurrentThreadIsMainThread());
    if (g_Queue->workerCount == 0)
    {
        // Nobody else expands queued groups: take one and leave its jobs ready for the next wait.
        if (AtomicNode* node = g_Queue->groupQueue->Dequeue())
        {
            JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
            group->queueNode = node;
            AtomicHead state = AtomicLoadHead(&group->state);
            JobInfo* first = static_cast<JobInfo*>(state.pointer);
            if (first != nullptr && (state.tag & 1) == 0 &&
                AtomicCompareExchangeHead(&group->state, state, AtomicHead{nullptr, state.tag + 1}))
                g_Queue->readyStack->PushAll(first->AsNode(), group->lastJob->AsNode());
            DropQueueReference(group);
        }
    }
    fence.Clear();
}

bool ExecuteMainThreadJobs()
{
    if (g_Queue == nullptr)
        return false;
    AtomicNode* node = g_Queue->mainThreadQueue->Dequeue();
    if (node == nullptr)
        return false;
    JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
    group->queueNode = node;
    if (!ClaimAndRunFirst(group, 1 + kQueueReference, nullptr))
        DropQueueReference(group);
    return true;
}

bool HelpJobQueueOnce()
{
    if (g_Queue == nullptr)
        return false;
    return RunOneReadyJob(nullptr) || ExpandQueuedGroup(nullptr);
}

// --- batches

JobBatcher::JobBatcher(int flags, int maximumPending) : m_MaximumPending(maximumPending), m_PendingCount(0), m_First(nullptr), m_Last(nullptr)
{
    if ((flags & kJobScheduleNoImplicitDependency) == 0 && g_Queue != nullptr)
    {
        m_DefaultDependency.group = g_Queue->idleGroup;
        m_DefaultDependency.tag = g_Queue->idleTag;
    }
    if (m_MaximumPending == -2)
    {
        int workers = GetJobWorkerThreadCount();
        m_MaximumPending = workers > 0 ? workers : 1;
    }
}

JobBatcher::~JobBatcher()
{
    Kick();
}

void JobBatcher::Schedule(JobFence& fence, JobFunc func, void* userData, const JobFence& dependency)
{
    if (!fence.IsEmpty())
        CompleteJob(fence);
    const JobFence& effective = dependency.IsEmpty() ? m_DefaultDependency : dependency;
    JobInfo* first;
    JobGroup* group = CreateGroup(1, effective.group, effective.tag, &first);
    FillJob(first, (void*)func, userData, 0);
    uint64_t version = PublishGroup(group, first, 1, kJobScheduleGroupQueue, true);
    fence.group = group;
    fence.tag = version + 2;
    group->queueNode->SetNext(nullptr);
    if (m_Last != nullptr)
        m_Last->queueNode->SetNext(group->queueNode);
    else
        m_First = group;
    m_Last = group;
    ++m_PendingCount;
    if (m_MaximumPending > 0 && m_PendingCount >= m_MaximumPending)
        Kick();
}

void JobBatcher::Kick()
{
    if (m_First == nullptr || g_Queue == nullptr)
        return;
    int pending = m_PendingCount;
    g_Queue->groupQueue->EnqueueAll(m_First->queueNode, m_Last->queueNode);
    m_First = m_Last = nullptr;
    m_PendingCount = 0;
    WakeWorkers(std::min(pending, g_Queue->workerCount));
}

// --- fence sets

struct JobFenceSet::Record
{
    int capacity;
    int count;
    int finished;
    int padding;
    JobFence fences[1];
};

JobFenceSet::~JobFenceSet()
{
    // Begin without End: nothing was handed to a job, so the record is still ours.
    if (m_Record != nullptr)
    {
        for (int i = 0; i < m_Record->count; ++i)
            CompleteJob(m_Record->fences[i]);
        ZORVO_FREE(kMemTempJobAlloc, m_Record);
    }
}

void JobFenceSet::Begin(JobFence& fence, int capacity)
{
    if (!fence.IsEmpty())
        CompleteJob(fence);
    if (m_Record != nullptr)
    {
        for (int i = 0; i < m_Record->count; ++i)
            CompleteJob(m_Record->fences[i]);
        ZORVO_FREE(kMemTempJobAlloc, m_Record);
    }
    if (capacity < 0)
        capacity = 0;
    m_Record = static_cast<Record*>(ZORVO_MALLOC_ALIGNED(kMemTempJobAlloc, (size_t)capacity * 16 + 32, 16));
    if (m_Record != nullptr)
    {
        m_Record->capacity = capacity;
        m_Record->count = 0;
        m_Record->finished = 0;
        for (int i = 0; i < capacity; ++i)
            new (&m_Record->fences[i]) JobFence();
    }
}

bool JobFenceSet::Add(JobForEachFunc func, void* userData, int iterationCount, JobForEachCombineFunc combine, const JobFence& dependency, int flags)
{
    if (m_Record == nullptr || m_Record->count >= m_Record->capacity)
        return false;
    JobFence& slot = m_Record->fences[m_Record->count++];
    ScheduleJobForEachAfter(slot, func, userData, iterationCount, combine, dependency, flags);
    return true;
}

void JobFenceSet::End(JobFence& fence, int flags)
{
    Record* record = m_Record;
    m_Record = nullptr;
    if (record == nullptr)
        return;
    struct Completer
    {
        static void Run(void* data)
        {
            Record* r = static_cast<Record*>(data);
            for (int i = 0; i < r->count; ++i)
                CompleteJob(r->fences[i]);
            r->finished = 1;
            ZORVO_FREE(kMemTempJobAlloc, r);
        }
    };
    ScheduleJob(fence, Completer::Run, record, JobFence(), flags);
}

// --- range packing

JobRangePacker::JobRangePacker(size_t blockCapacity, MemLabelIdentifier label)
    : m_BlockCapacity(blockCapacity ? blockCapacity : 1), m_BlockItems(0), m_ListCount(0), m_Ranges(label), m_RangeList(label),
      m_BlockFirstRange(label)
{
}

void JobRangePacker::AddList(size_t itemCount, size_t* firstRange, size_t* rangeCount)
{
    int list = m_ListCount++;
    *firstRange = m_Ranges.size();
    size_t start = 0;
    while (itemCount > 0)
    {
        if (m_BlockFirstRange.empty() || m_BlockItems == m_BlockCapacity)
        {
            m_BlockFirstRange.push_back(m_Ranges.size());
            m_BlockItems = 0;
        }
        size_t take = std::min(itemCount, m_BlockCapacity - m_BlockItems);
        m_Ranges.push_back(Range{start, take});
        m_RangeList.push_back(list);
        m_BlockItems += take;
        start += take;
        itemCount -= take;
    }
    *rangeCount = m_Ranges.size() - *firstRange;
}
