#pragma once
// The terrain harnesses' engine: the object model, transforms, meshes, cameras, the time manager, the
// 3D physics module and the terrain module, started once per process.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

inline void StartTerrainFuzzEngine()
{
    static bool started = [] {
        SetProcessorCountOverride(1);
        CreateJobQueue();
        EngineStartup startup;
        startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterTransformClass, &RegisterTagManagerClass,
                                   &RegisterMeshClass, &RegisterPhysicsClasses, &RegisterCameraClass,
                                   &RegisterTerrainClasses, &RegisterTerrainColliderClass};
        startup.beforeInitHooks = {&PhysicsModuleStartup, &TerrainModuleStartup, &TerrainPhysicsModuleStartup};
        startup.started = {[] {
            SetManagerInSlot(kTagManager, CreateGameManagerFromCode(ClassID_TagManager));
            SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
            SetManagerInSlot(kPhysicsManager, CreateGameManagerFromCode(ClassID_PhysicsManager));
        }};
        StartEngine(startup);
        return true;
    }();
    (void)started;
}
