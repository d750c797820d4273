// Reads any bytes as cooked mesh data of the physics kit (the first byte picks triangles or a hull),
// and when a mesh comes out, places it in the scene and casts a ray at it.
#include <cstddef>
#include <cstdint>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] {
        EngineStartup startup;
        startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterTransformClass, &RegisterTagManagerClass,
                                   &RegisterPhysicsClasses};
        startup.beforeInitHooks = {&PhysicsModuleStartup};
        startup.started = {[] { SetManagerInSlot(kPhysicsManager, CreateGameManagerFromCode(ClassID_PhysicsManager)); }};
        StartEngine(startup);
    });
    if (size < 1)
        return 0;
    const bool convex = (data[0] & 1) != 0;
    void* mesh = GetIPhysics()->CreateCollisionMeshFromBytes(convex, data + 1, size - 1);
    if (mesh == nullptr)
        return 0;
    physx::PxRigidStatic* actor = GetPxPhysics()->createRigidStatic(physx::PxTransform());
    physx::PxMaterial* material = GetDefaultPxMaterial();
    physx::PxShape* shape = nullptr;
    if (convex)
        shape = actor->createShape(physx::PxConvexMeshGeometry(static_cast<physx::PxConvexMesh*>(mesh)), &material, 1);
    else
        shape = actor->createShape(physx::PxTriangleMeshGeometry(static_cast<physx::PxTriangleMesh*>(mesh)), &material, 1);
    (void)shape;
    GetPxScene()->addActor(*actor);
    physx::PxRaycastBuffer hit;
    GetPxScene()->raycast(physx::PxVec3(0.1f, 100, 0.2f), physx::PxVec3(0, -1, 0), 1000, hit);
    physx::PxOverlapBuffer overlap;
    GetPxScene()->overlap(physx::PxSphereGeometry(1), physx::PxTransform(physx::PxVec3(0)), overlap);
    actor->release();
    if (convex)
        static_cast<physx::PxConvexMesh*>(mesh)->release();
    else
        static_cast<physx::PxTriangleMesh*>(mesh)->release();
    return 0;
}
