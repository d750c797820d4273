// The animation tests: the object model with transforms, game objects, the player's managers (the
// time manager on a virtual clock) and the animation classes.
#include <gtest/gtest.h>

#include "Runtime/Renderers/Renderer.h"
#include "Tests/Runtime/Animation/AnimationTestClock.h"

void RegisterDirectorTestClasses();       // DirectorTests.cpp
void RegisterGenericBindingTestClasses(); // GenericBindingCacheTests.cpp

namespace
{
class AnimationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        StartAnimationTestEngine({&RegisterDirectorTestClasses, &RegisterGenericBindingTestClasses, &RegisterRendererClasses});
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new AnimationEnvironment());
} // namespace
