#pragma once
// The physics engine with the scripting runtime and every internal call bound, for the tests and
// benchmarks whose script objects query the physics scene (rays, taps, drags, character motors).
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

// Once per process; workers as StartPhysicsTestEngine takes them (0: no job workers, -1: the machine's).
inline void StartPhysicsScriptingEngine(int workers)
{
    StartPhysicsTestEngine(workers, &RegisterMonoClasses, [] {
        ZorvoEngine::RegisterAllInternalCalls();
        InitializeScriptingRuntime();
    });
}
