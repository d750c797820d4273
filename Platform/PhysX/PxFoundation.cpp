#include "Platform/PhysX/PxFoundation.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>

namespace physx
{
namespace
{
PxFoundation* gFoundation = nullptr;

// Bullet allocates through the foundation's allocator while one exists (it aligns on top).
void* BulletAlloc(size_t size) { return PxAllocate(size, "Bullet"); }
void BulletFree(void* pointer) { PxDeallocate(pointer); }
} // namespace

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback)
{
    if (version != PX_PHYSICS_VERSION)
    {
        errorCallback.reportError(PxErrorCode::eINVALID_PARAMETER, "Wrong version: foundation version is 0x03030100",
                                  __FILE__, __LINE__);
        return nullptr;
    }
    if (gFoundation != nullptr)
    {
        errorCallback.reportError(PxErrorCode::eINVALID_OPERATION,
                                  "Foundation object exists already. Only one instance per process can be created.",
                                  __FILE__, __LINE__);
        return nullptr;
    }
    void* memory = allocator.allocate(sizeof(PxFoundation), "PxFoundation", __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    gFoundation = new (memory) PxFoundation(allocator, errorCallback);
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    return gFoundation;
}

PxFoundation* PxGetFoundation() { return gFoundation; }

void PxFoundation::release()
{
    if (gFoundation != this)
        return;
    btAlignedAllocSetCustom(nullptr, nullptr);
    PxAllocatorCallback* allocator = mAllocator;
    gFoundation = nullptr;
    this->~PxFoundation();
    allocator->deallocate(this);
}

void PxReportError(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
{
    PxFoundation* foundation = gFoundation;
    if (foundation == nullptr || (foundation->getErrorLevel() & PxU32(code)) == 0)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    foundation->getErrorCallback().reportError(code, text, file, line);
}

void* PxAllocate(size_t size, const char* typeName)
{
    if (gFoundation != nullptr)
        return gFoundation->getAllocatorCallback().allocate(size == 0 ? 1 : size, typeName, __FILE__, __LINE__);
    return std::aligned_alloc(16, (size + 15) & ~size_t(15));
}

void PxDeallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (gFoundation != nullptr)
        gFoundation->getAllocatorCallback().deallocate(pointer);
    else
        std::free(pointer);
}

// ---- Tasks -----------------------------------------------------------------------------------------

PxLightCpuTask::PxLightCpuTask() {}
PxLightCpuTask::~PxLightCpuTask() { mTm = nullptr; }

void PxLightCpuTask::setContinuation(PxTaskManager& tm, PxBaseTask* continuation)
{
    mTm = &tm;
    __atomic_store_n(&mRefCount, 1, __ATOMIC_RELEASE);
    mCont = continuation;
    if (mCont != nullptr)
        mCont->addReference();
}

void PxLightCpuTask::setContinuation(PxBaseTask* continuation)
{
    setContinuation(*continuation->getTaskManager(), continuation);
}

void PxLightCpuTask::addReference() { __atomic_add_fetch(&mRefCount, 1, __ATOMIC_ACQ_REL); }

void PxLightCpuTask::removeReference()
{
    if (__atomic_sub_fetch(&mRefCount, 1, __ATOMIC_ACQ_REL) == 0 && mTm != nullptr)
        mTm->dispatch(*this);
}

PxI32 PxLightCpuTask::getReference() const { return __atomic_load_n(&mRefCount, __ATOMIC_ACQUIRE); }

void PxLightCpuTask::release()
{
    PxBaseTask* continuation = mCont;
    mCont = nullptr;
    if (continuation != nullptr)
        continuation->removeReference();
}

void PxTaskManager::dispatch(PxBaseTask& task)
{
    if (mDispatcher != nullptr)
    {
        mDispatcher->submitTask(task);
        return;
    }
    // Without a dispatcher the task runs at once on this thread.
    task.run();
    task.release();
}
} // namespace physx
