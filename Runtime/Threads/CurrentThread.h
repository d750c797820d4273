#pragma once
// Thread identity helpers. Header-only and allocation-free: the memory manager needs them before
// anything else exists.
#include <pthread.h>
#include <atomic>

typedef pthread_t ThreadId;

inline ThreadId CurrentThreadID()
{
    return pthread_self();
}

namespace ThreadDetail
{
inline std::atomic<ThreadId> g_MainThreadID{0};
inline std::atomic<bool> g_MainThreadRecorded{false};
}

// Stores the calling thread as the main thread. Runs during static initialisation (the thread that
// runs static initialisers is the main thread); the player's start-up stores it again.
inline void RecordMainThread()
{
    ThreadDetail::g_MainThreadID.store(CurrentThreadID());
    ThreadDetail::g_MainThreadRecorded.store(true);
}

// Records the calling thread unless a main thread is known already.
inline void RecordMainThreadIfUnset()
{
    if (!ThreadDetail::g_MainThreadRecorded.load(std::memory_order_acquire))
        RecordMainThread();
}

inline ThreadId GetMainThreadID()
{
    return ThreadDetail::g_MainThreadID.load();
}

inline bool CurrentThreadIsMainThread()
{
    return ThreadDetail::g_MainThreadRecorded.load(std::memory_order_acquire) &&
           pthread_equal(CurrentThreadID(), GetMainThreadID());
}
