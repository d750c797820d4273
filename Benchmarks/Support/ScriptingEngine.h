#pragma once
// The engine of the benchmarks over script objects: transforms and the scripting classes, the
// engine's script-side classes and the bridge's internal calls, then the scripting runtime.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Attributes/StackTraceUtility.h"
#include "ScriptingAPI/Bindings/MonoBehaviourBindings.h"
#include "ScriptingAPI/Bindings/ScriptingObjectBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"

// True for the call that started it; the engine starts once per process.
inline bool StartScriptingEngineOnce()
{
    static bool started = false;
    if (started)
        return false;
    started = true;
    EngineStartup startup;
    startup.registerClasses = {&RegisterTransformClass, &RegisterMonoClasses};
    startup.managerContext = false;
    startup.started = {&ZorvoEngine::RegisterScriptingCoreClasses, &ZorvoEngine::RegisterScriptingAttributeClasses,
                       &RegisterMonoBehaviourInternalCalls, &RegisterScriptingObjectInternalCalls,
                       [] { InitializeScriptingRuntime(); }};
    StartEngine(startup);
    return true;
}
