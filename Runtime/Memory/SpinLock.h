#pragma once
// A small lock for the allocators' bookkeeping: the sections it guards are a few dozen
// instructions, where a kernel-backed mutex costs more than the work. Spins briefly, then yields.
#include <atomic>
#include <sched.h>

class AllocatorLock
{
public:
    void Lock()
    {
        for (;;)
        {
            if (!m_Locked.exchange(true, std::memory_order_acquire))
                return;
            for (int spin = 0; m_Locked.load(std::memory_order_relaxed); ++spin)
            {
                if (spin < 64)
                    __builtin_ia32_pause();
                else
                    sched_yield();
            }
        }
    }
    void Unlock() { m_Locked.store(false, std::memory_order_release); }

    class AutoLock
    {
    public:
        explicit AutoLock(AllocatorLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        AllocatorLock& m_Lock;
    };

private:
    std::atomic<bool> m_Locked{false};
};
