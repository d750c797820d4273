#pragma once
// The physics kit on its own for benchmarks: one foundation and physics object per process on the C
// library's aligned allocator, errors dropped, and a filter shader that gives every pair contacts.

#include <cstdlib>

#include "Platform/PhysX/PxPhysicsAPI.h"

namespace KitBenchmark
{
struct Allocator : physx::PxAllocatorCallback
{
    void* allocate(size_t size, const char*, const char*, int) override { return std::aligned_alloc(16, (size + 15) & ~size_t(15)); }
    void deallocate(void* p) override { std::free(p); }
};
struct Errors : physx::PxErrorCallback
{
    void reportError(physx::PxErrorCode::Enum, const char*, const char*, int) override {}
};

inline physx::PxPhysics& Physics()
{
    static Allocator allocator;
    static Errors errors;
    static physx::PxFoundation* foundation = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, allocator, errors);
    static physx::PxPhysics* physics = physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, *foundation, physx::PxTolerancesScale());
    return *physics;
}

inline physx::PxFilterFlags Shader(physx::PxFilterObjectAttributes, physx::PxFilterData, physx::PxFilterObjectAttributes,
                                   physx::PxFilterData, physx::PxPairFlags& flags, const void*, physx::PxU32)
{
    flags = physx::PxPairFlag::eCONTACT_DEFAULT;
    return physx::PxFilterFlag::eDEFAULT;
}
} // namespace KitBenchmark
