#pragma once
// The thread-temporary allocator: forwards to the calling thread's StackAllocator and keeps a table
// of the registered stacks for statistics. Only one instance may exist.
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/StackAllocator.h"

template<class UnderlyingAllocator>
class TLSAllocator : public BaseAllocator
{
public:
    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    DECLARE_ALLOCATOR_OPERATIONS()
    bool IsAvailable() override;
    size_t GetUsedBytes() override;
    size_t GetReservedBytes() override;
    size_t GetOverheadBytes() override;
    void ThreadInitialize(StackAllocator* stack) override;
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    // The calling thread's stack, or null.
    UnderlyingAllocator* GetCurrentAllocator();

    static constexpr int kMaxThreads = 128;
};

extern template class TLSAllocator<StackAllocator>;
