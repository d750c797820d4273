// The animation tests: the object model with transforms, game objects and the animation classes.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class AnimationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        LogCapture capture;
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterAnimationClipClasses};
        startup.managerContext = false;
        StartEngine(startup);
        ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
        tags->ResetToDefaults();
        SetManagerInSlot(kTagManager, tags);
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new AnimationEnvironment());
} // namespace
