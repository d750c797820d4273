#pragma once
// What the physics kit asks of its host: a CPU dispatcher that runs its tasks as engine jobs, an
// allocator over the engine's memory manager and an error callback into the engine's log. One
// instance of each serves the process; every simulated scene has one completion task.

#include <atomic>

#include "Platform/PhysX/PxFoundation.h"

namespace physx
{
class PxScene;
}

class PhysxJobDispatcher final : public physx::PxCpuDispatcher
{
public:
    // One engine job per task: run, then release.
    void submitTask(physx::PxBaseTask& task) override;
    physx::PxU32 getWorkerCount() const override;
};

// Becomes runnable when a scene's step has finished. The done flag is set by its release, the last
// thing the thread that ran it does with it: the next step's Prepare may follow at once.
class CompletionTask final : public physx::PxLightCpuTask
{
public:
    void Prepare(physx::PxScene& scene);
    void run() override {}
    void release() override;
    const char* getName() const override { return "Completion Task"; }
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    physx::PxScene* GetScene() const { return m_Scene; }

private:
    std::atomic<bool> m_Done{false};
    physx::PxScene* m_Scene = nullptr;
};

class NovodexAllocator final : public physx::PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* filename, int line) override;
    void deallocate(void* ptr) override;
};

class ErrorStream final : public physx::PxErrorCallback
{
public:
    void reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line) override;
};

PhysxJobDispatcher& GetPhysxJobDispatcher();
NovodexAllocator& GetNovodexAllocator();
ErrorStream& GetPhysXErrorStream();

// Simulates the scene one step of dt: the step runs on the job workers while this thread runs
// queued jobs itself until the completion task has run; then the results are fetched (and the
// reports delivered) on this thread.
void SimulateAndFetch(physx::PxScene& scene, CompletionTask& completion, float dt);
