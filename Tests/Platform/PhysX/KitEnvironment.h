#pragma once
// The kit as a test program starts it: an aligned allocator, an error callback that keeps the messages,
// the foundation and physics made before the first test and released after the last.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"

namespace PhysXTestKit
{
struct Allocator : physx::PxAllocatorCallback
{
    void* allocate(size_t size, const char*, const char*, int) override { return std::aligned_alloc(16, (size + 15) & ~size_t(15)); }
    void deallocate(void* p) override { std::free(p); }
};

struct Errors : physx::PxErrorCallback
{
    std::vector<std::string> reports;
    void reportError(physx::PxErrorCode::Enum, const char* message, const char*, int) override { reports.push_back(message); }
};

inline Allocator gAllocator;
inline Errors gErrors;
inline physx::PxFoundation* gFoundation = nullptr;
inline physx::PxPhysics* gPhysics = nullptr;
// The physics' first material (friction 0.5, no bounce), when the program asked for one.
inline physx::PxMaterial* gMaterial = nullptr;

class KitEnvironment : public ::testing::Environment
{
public:
    explicit KitEnvironment(bool material) : m_Material(material) {}
    void SetUp() override
    {
        gFoundation = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, gAllocator, gErrors);
        gPhysics = physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, *gFoundation, physx::PxTolerancesScale());
        if (m_Material)
            gMaterial = gPhysics->createMaterial(0.5f, 0.5f, 0.0f);
    }
    void TearDown() override
    {
        gPhysics->release();
        gFoundation->release();
    }

private:
    bool m_Material;
};

inline ::testing::Environment* AddKitEnvironment(bool material)
{
    return ::testing::AddGlobalTestEnvironment(new KitEnvironment(material));
}

// Solid contacts between every pair, nothing reported.
inline physx::PxFilterFlags ContactShader(physx::PxFilterObjectAttributes, physx::PxFilterData, physx::PxFilterObjectAttributes,
                                          physx::PxFilterData, physx::PxPairFlags& flags, const void*, physx::PxU32)
{
    flags = physx::PxPairFlag::eCONTACT_DEFAULT;
    return physx::PxFilterFlag::eDEFAULT;
}
}
