#pragma once
// Base of objects shared between threads by reference count: the count starts at 1 and the last
// Release destroys the object and frees its memory with the label it was allocated with.

#include <atomic>
#include <cstdint>

#include "Runtime/Memory/MemoryManager.h"

class ThreadSharedObject
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    virtual ~ThreadSharedObject() {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void AddRef() { Retain(); }
    void Release(MemLabelIdentifier label)
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            ZORVO_DELETE(this, label);
    }
    int32_t RefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    int GetRefCount() const { return RefCount(); }

private:
    std::atomic<int32_t> m_RefCount;
};

// The control block shared by a weak pointer and its target: one 32-bit value given at construction.
// Each pointee type derives its own block.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(uint32_t value) : m_Value(value) {}

    uint32_t GetValue() const { return m_Value.load(std::memory_order_acquire); }
    void SetValue(uint32_t value) { m_Value.store(value, std::memory_order_release); }

private:
    std::atomic<uint32_t> m_Value;
};
