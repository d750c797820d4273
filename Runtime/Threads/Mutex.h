#pragma once
// The engine's lock: one recursive POSIX mutex. Header-only and allocation-free so that the memory
// manager, which sits below the threads module, can use it too.
#include <pthread.h>

class Mutex
{
public:
    Mutex()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&m_Mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~Mutex() { pthread_mutex_destroy(&m_Mutex); }
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() { pthread_mutex_lock(&m_Mutex); }
    void Unlock() { pthread_mutex_unlock(&m_Mutex); }
    // True when the lock was acquired.
    bool TryLock() { return pthread_mutex_trylock(&m_Mutex) == 0; }

    // Scoped lock: released on every exit path of the scope.
    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

private:
    pthread_mutex_t m_Mutex;
};
