#pragma once
// Engine threads over POSIX threads: names, priorities and a common start routine that gives each
// thread its temporary memory stack.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <pthread.h>

#include "Runtime/Threads/CurrentThread.h"

enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

class Thread
{
public:
    typedef void* (*EntryFunction)(void* userData);

    Thread();
    // Nothing happens here: callers call WaitForExit first.
    ~Thread() {}
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // stackSize 0: the system default. The processor mask is kept, not applied on this platform.
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processorMask = -1);
    void WaitForExit(bool requestQuit = true);

    bool IsRunning() const { return m_Running.load() != 0; }
    bool IsQuitSignaled() const { return m_QuitRequested.load() != 0; }
    void SignalQuit();

    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    // The name is not copied: it must outlive the thread (engine names are literals).
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    int GetProcessorMask() const { return m_ProcessorMask; }

    // The POSIX scheduling priority the thread runs at now, and the one it had when created.
    int GetSchedulingPriority() const;
    int GetDefaultSchedulingPriority() const { return m_DefaultSchedulingPriority; }
    bool IsCurrentThread() const;

    // The system's limit for a thread name, and the name given to it for an engine name.
    static constexpr size_t kMaxSystemNameLength = 15;
    static void SystemThreadName(const char* name, char (&out)[kMaxSystemNameLength + 1]);

private:
    static void* RunThreadWrapper(void* thread);
    void ApplyPriority();

    pthread_t m_Thread;
    bool m_HasThread;
    int m_DefaultSchedulingPriority;
    int m_ProcessorMask;
    void* m_UserData;
    EntryFunction m_Entry;
    std::atomic<unsigned char> m_Running;
    std::atomic<unsigned char> m_QuitRequested;
    int m_Priority;
    const char* m_Name;
};

// Sets the thread's quit-requested flag with a full barrier, without waiting.
void SetFlagWithBarrier(Thread& thread);

// Sleeps: the whole seconds are the floor of the value in single precision, the fraction is
// converted to whole microseconds.
void ThreadSleep(double seconds);
void ThreadSleepSplit(double seconds, long* wholeSeconds, long* microseconds);

// A spinning thread's hint to the processor between two polls.
inline void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}
// The monotonic clock in nanoseconds.
int64_t MonotonicNanoseconds();

// Number of processors, cached after the first query. A non-zero override (tests) replaces it.
int QueryProcessorCount();
// The processors this thread may run on (the online ones, fewer under an affinity mask), not cached.
int CountUsableProcessors();
void SetProcessorCountOverride(int count);
