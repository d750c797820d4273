#pragma once
// How the kit spreads a solve over threads the engine supplies: it hands the group one task record
// per worker; each worker asks the record's context for task items until none is left or the stop
// query says so.

#include <cstdint>

namespace Enlighten
{
// The kit's worker-side object that hands out task items.
class IThreadContext
{
public:
    virtual ~IThreadContext() = default;
    // Runs the next item for the worker; false when there was none.
    virtual bool ExecuteTaskItem(int32_t workerIndex) = 0;
};

class IStopQuery
{
public:
    virtual ~IStopQuery() = default;
    virtual bool ShouldStop() = 0;
};

struct ThreadGroupTask
{
    IThreadContext* context;
    IStopQuery* stop; // may be null
    int32_t workerIndex;
};
static_assert(sizeof(void*) != 8 || sizeof(ThreadGroupTask) == 24, "task records are 24 bytes");

class IThreadGroup
{
public:
    // Destroys and frees the group.
    virtual void Release() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual int32_t GetNumThreads() const = 0;
    // One record per worker, back to back; returns when every worker has finished its record.
    virtual void Execute(ThreadGroupTask* tasks) = 0;

protected:
    virtual ~IThreadGroup() = default;
};
} // namespace Enlighten
