// The animation script classes share one managed runtime with every internal call registered.
#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class AnimationScriptingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        LogCapture capture;
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterMonoClasses, &RegisterAnimationClasses};
        startup.managerContext = false;
        startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
        StartEngine(startup);
        ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
        tags->ResetToDefaults();
        SetManagerInSlot(kTagManager, tags);
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new AnimationScriptingEnvironment());
} // namespace
