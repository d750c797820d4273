#pragma once
// The terrain harnesses' engine: the object model, transforms, meshes, cameras, the time manager, the
// 3D physics module and the terrain module, started once per process.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Tests/Fuzz/Physics/PhysicsFuzzEngine.h"

inline void StartTerrainFuzzEngine()
{
    static bool started = [] {
        StartPhysicsFuzzEngine({&RegisterCameraClass, &RegisterTerrainClasses, &RegisterTerrainColliderClass},
                               {&TerrainModuleStartup, &TerrainPhysicsModuleStartup});
        return true;
    }();
    (void)started;
}
