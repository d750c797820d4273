#pragma once
// The engine of the harnesses over 3D physics objects: one worker thread, the player, transform,
// tag-manager, mesh and physics classes (then those of `classes`), the physics module's start (then
// `hooks`), and the tag, time and physics managers in their slots.
#include <initializer_list>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

inline void StartPhysicsFuzzEngine(std::initializer_list<EngineStartStep> classes = {}, std::initializer_list<EngineStartStep> hooks = {})
{
    SetProcessorCountOverride(1);
    CreateJobQueue();
    EngineStartup startup;
    startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterTransformClass, &RegisterTagManagerClass,
                               &RegisterMeshClass, &RegisterPhysicsClasses};
    startup.registerClasses.insert(startup.registerClasses.end(), classes);
    startup.beforeInitHooks = {&PhysicsModuleStartup};
    startup.beforeInitHooks.insert(startup.beforeInitHooks.end(), hooks);
    startup.started = {[] {
        SetManagerInSlot(kTagManager, CreateGameManagerFromCode(ClassID_TagManager));
        SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
        SetManagerInSlot(kPhysicsManager, CreateGameManagerFromCode(ClassID_PhysicsManager));
    }};
    StartEngine(startup);
}
