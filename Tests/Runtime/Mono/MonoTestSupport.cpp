#include "Tests/Runtime/Mono/MonoTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Attributes/StackTraceUtility.h"
#include "ScriptingAPI/Bindings/MonoBehaviourBindings.h"
#include "ScriptingAPI/Bindings/ScriptingObjectBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModel/BehaviourFrame.h"

std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

std::vector<std::string> TakeTrace() { return std::exchange(Trace(), {}); }

TestClock& Clock()
{
    static TestClock clock;
    return clock;
}

void Frame(int fixedSteps)
{
    const double dt = 0.02;
    TestClock& clock = Clock();
    clock.frame += 1;
    clock.frameTime += dt;
    BehaviourFrame::Run(fixedSteps, [&] { clock.fixedTime += dt / fixedSteps; });
    Trace().push_back("-");
}

namespace
{
class MonoEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        LogCapture capture;
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterMonoClasses};
        startup.managerContext = false;
        // The engine's script-side classes and the bridge's own internal calls, then the runtime.
        startup.started = {&ZorvoEngine::RegisterScriptingCoreClasses, &ZorvoEngine::RegisterScriptingAttributeClasses,
                           &RegisterMonoBehaviourInternalCalls, &RegisterScriptingObjectInternalCalls,
                           [] { InitializeScriptingRuntime(); }};
        StartEngine(startup);
        SetFrameTimeSource(&Clock());
        Object* manager = ProduceObject(ClassID_DelayedCallManager, 0, kMemBaseObject, 0);
        SetManagerInSlot(kDelayedCallManager, manager);
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MonoEnvironment());
} // namespace
