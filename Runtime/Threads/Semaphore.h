#pragma once
// Counting semaphore: created with count 0; Wait blocks until signalled, Signal wakes one waiter
// or lets the next Wait pass.
#include <semaphore.h>

class Semaphore
{
public:
    Semaphore() { sem_init(&m_Semaphore, 0, 0); }
    ~Semaphore() { sem_destroy(&m_Semaphore); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void WaitForSignal();
    void Signal() { sem_post(&m_Semaphore); }
    // True when a signal was taken without blocking.
    bool TryWait() { return sem_trywait(&m_Semaphore) == 0; }

private:
    sem_t m_Semaphore;
};

// The platform-layer names of the same operations.
inline void SemaphoreWait(Semaphore& semaphore) { semaphore.WaitForSignal(); }
inline void SemaphoreSignal(Semaphore& semaphore) { semaphore.Signal(); }
