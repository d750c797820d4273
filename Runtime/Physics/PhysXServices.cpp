#include "Runtime/Physics/PhysXServices.h"

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Utilities/Log.h"

namespace
{
PhysxJobDispatcher gDispatcher;
NovodexAllocator gAllocator;
ErrorStream gErrorStream;

void RunPhysXTask(void* userData)
{
    physx::PxBaseTask* task = static_cast<physx::PxBaseTask*>(userData);
    task->run();
    task->release();
}
} // namespace

PhysxJobDispatcher& GetPhysxJobDispatcher() { return gDispatcher; }
NovodexAllocator& GetNovodexAllocator() { return gAllocator; }
ErrorStream& GetPhysXErrorStream() { return gErrorStream; }

void PhysxJobDispatcher::submitTask(physx::PxBaseTask& task)
{
    if (!JobQueueExists())
    {
        // Without a job queue the task runs at once.
        RunPhysXTask(&task);
        return;
    }
    JobFence fence;
    ScheduleJobNoExplicitDependency(fence, &RunPhysXTask, &task, kJobScheduleReadyNow);
    fence.Clear();
}

physx::PxU32 PhysxJobDispatcher::getWorkerCount() const
{
    return physx::PxU32(JobQueueExists() ? GetJobWorkerThreadCount() : 0);
}

void CompletionTask::Prepare(physx::PxScene& scene)
{
    m_Done.store(false, std::memory_order_relaxed);
    m_Scene = &scene;
    setContinuation(*scene.getTaskManager(), nullptr);
}

void CompletionTask::release()
{
    physx::PxLightCpuTask::release();
    m_Done.store(true, std::memory_order_release);
}

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    return ZORVO_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void NovodexAllocator::deallocate(void* ptr)
{
    ZORVO_FREE(kMemPhysics, ptr);
}

void ErrorStream::reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line)
{
    switch (code)
    {
    case physx::PxErrorCode::eDEBUG_INFO: LogMessage(message, 0, "", 0, kModeLog, 0); break;
    case physx::PxErrorCode::eDEBUG_WARNING:
    case physx::PxErrorCode::ePERF_WARNING: break;
    default: LogMessage(message, 0, file, line, kModeError, 0); break;
    }
}

void SimulateAndFetch(physx::PxScene& scene, CompletionTask& completion, float dt)
{
    completion.Prepare(scene);
    scene.simulate(dt, &completion, nullptr, 0, true);
    completion.removeReference();
    // The main thread does not idle: it runs queued jobs (the step among them) until it is done.
    while (!completion.IsDone())
        HelpJobQueueOnce();
    scene.fetchResults(true);
}
