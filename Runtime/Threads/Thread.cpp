#include "Runtime/Threads/Thread.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <mutex>
#include <sched.h>
#include <unistd.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Utilities/Log.h"

void Semaphore::WaitForSignal()
{
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

Thread::Thread()
    : m_Thread(), m_HasThread(false), m_DefaultSchedulingPriority(0), m_ProcessorMask(-1), m_UserData(nullptr), m_Entry(nullptr),
      m_Running(0), m_QuitRequested(0), m_Priority(kNormalPriority), m_Name(nullptr)
{
}

void Thread::SystemThreadName(const char* name, char (&out)[kMaxSystemNameLength + 1])
{
    // Longer names are refused by the system: keep their first characters.
    size_t length = strlen(name);
    if (length > kMaxSystemNameLength)
        length = kMaxSystemNameLength;
    memcpy(out, name, length);
    out[length] = 0;
}

namespace
{
// Held by the creating thread from the system call until the thread object records its handle, its
// default priority and the priority asked for; a new thread takes it once before it runs anything, so
// a thread that asks about itself at once (its priority, whether it is the current one) reads them set.
std::mutex& StartLock()
{
    static std::mutex lock;
    return lock;
}
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    {
        std::lock_guard<std::mutex> started(StartLock());
    }
    GetMemoryManager().ThreadInitialize(0);

    if (thread->m_Name != nullptr)
    {
        typedef int (*SetNameFunction)(pthread_t, const char*);
        SetNameFunction setName = (SetNameFunction)dlsym(RTLD_DEFAULT, "pthread_setname_np");
        if (setName != nullptr)
        {
            char name[kMaxSystemNameLength + 1];
            SystemThreadName(thread->m_Name, name);
            setName(pthread_self(), name);
        }
    }

    void* result = thread->m_Entry(thread->m_UserData);

    thread->m_Running.store(0, std::memory_order_seq_cst); // a full barrier on this platform
    GetMemoryManager().ThreadCleanup();
    return result;
}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processorMask)
{
    m_QuitRequested.store(0);
    m_Entry = entry;
    m_UserData = userData;
    m_ProcessorMask = processorMask;
    m_Running.store(1);

    pthread_attr_t attributes;
    pthread_attr_t* attributesPtr = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, stackSize);
        attributesPtr = &attributes;
    }
    std::unique_lock<std::mutex> starting(StartLock());
    m_HasThread = pthread_create(&m_Thread, attributesPtr, RunThreadWrapper, this) == 0;
    if (attributesPtr != nullptr)
        pthread_attr_destroy(&attributes);
    if (!m_HasThread)
    {
        // The thread never started: nothing will clear the flag for it.
        m_Running.store(0);
        return;
    }
    m_DefaultSchedulingPriority = GetSchedulingPriority();
    if (m_Priority != kNormalPriority)
        ApplyPriority();
}

void Thread::SignalQuit()
{
    m_QuitRequested.store(1, std::memory_order_seq_cst); // a full barrier on this platform
}

void SetFlagWithBarrier(Thread& thread)
{
    thread.SignalQuit();
}

bool Thread::IsCurrentThread() const
{
    return m_HasThread && pthread_equal(m_Thread, pthread_self());
}

void Thread::WaitForExit(bool requestQuit)
{
    if (m_HasThread)
    {
        if (IsRunning() && requestQuit)
            SignalQuit();
        bool self = IsCurrentThread();
        if (self)
            LogMessage(FormatString("***Thread '%s' tried to join itself!***", m_Name ? m_Name : "").c_str(), 0, "", 0, kModeError, 0);
        // The system refuses a join of the calling thread with EDEADLK; answer that without the call
        // (some thread checkers lose track of a thread that joined itself).
        int error = self ? EDEADLK : pthread_join(m_Thread, nullptr);
        if (error != 0)
            LogMessage(FormatString("Error joining threads: %d", error).c_str(), 0, "", 0, kModeError, 0);
        // Nobody will join a thread that tried to join itself: let the system reclaim it.
        if (self)
            pthread_detach(m_Thread);
    }
    m_HasThread = false;
    m_Thread = pthread_t();
    m_Running.store(0);
}

int Thread::GetSchedulingPriority() const
{
    if (!m_HasThread)
        return 0;
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Thread, &policy, &parameters) != 0)
        return 0;
    return parameters.sched_priority;
}

void Thread::SetPriority(int priority)
{
    m_Priority = priority;
    if (m_HasThread && IsRunning())
        ApplyPriority();
}

void Thread::ApplyPriority()
{
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Thread, &policy, &parameters) != 0)
        return;
    int minimum = sched_get_priority_min(policy);
    int maximum = sched_get_priority_max(policy);
    int value;
    switch (m_Priority)
    {
    case kHighPriority: value = maximum; break;
    case kNormalPriority: value = m_DefaultSchedulingPriority; break;
    case kBelowNormalPriority: value = minimum + (m_DefaultSchedulingPriority - minimum) / 2; break;
    default: value = minimum; break;
    }
    if (value != parameters.sched_priority)
    {
        parameters.sched_priority = value;
        pthread_setschedparam(m_Thread, policy, &parameters);
    }
}

void ThreadSleepSplit(double seconds, long* wholeSeconds, long* microseconds)
{
    float whole = floorf((float)seconds);
    *wholeSeconds = (long)whole;
    *microseconds = (long)((seconds - (double)whole) * 1000000.0);
    if (*microseconds >= 1000000)
    {
        *wholeSeconds += 1;
        *microseconds -= 1000000;
    }
    if (*wholeSeconds < 0 || *microseconds < 0)
        *wholeSeconds = *microseconds = 0;
}

void ThreadSleep(double seconds)
{
    long wholeSeconds, microseconds;
    ThreadSleepSplit(seconds, &wholeSeconds, &microseconds);
    timespec request{(time_t)wholeSeconds, microseconds * 1000};
    while (nanosleep(&request, &request) != 0 && errno == EINTR)
    {
    }
}

namespace
{
std::atomic<int> g_ProcessorCount{0};
std::atomic<int> g_ProcessorCountOverride{0};
}

int64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

int QueryProcessorCount()
{
    int overrideCount = g_ProcessorCountOverride.load();
    if (overrideCount > 0)
        return overrideCount;
    int count = g_ProcessorCount.load();
    if (count == 0)
    {
        count = CountUsableProcessors();
        g_ProcessorCount.store(count);
    }
    return count;
}

int CountUsableProcessors()
{
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    int count = online > 0 ? (int)online : 1;
    // A process held to some processors (an affinity mask, a container's processor set) runs on
    // those only: a worker for each of the others would only take turns with the rest.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        const int allowed = CPU_COUNT(&set);
        if (allowed > 0 && allowed < count)
            count = allowed;
    }
    return count;
}

void SetProcessorCountOverride(int count)
{
    g_ProcessorCountOverride.store(count);
}
