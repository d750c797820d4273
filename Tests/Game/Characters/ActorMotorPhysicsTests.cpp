// The actor model's controller motor over a physics character controller: it falls onto a floor,
// reports the ground, walks along it and stops reporting once the controller is gone.
#include "Game/Characters/ActorModel.h"
#include "ScriptingAPI/Bindings/CharacterControllerBindings.h"

#include <gtest/gtest.h>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace ActorMotorTesting
{
void StartScripting()
{
    ZorvoEngine::RegisterAllInternalCalls();
    InitializeScriptingRuntime();
}
} // namespace ActorMotorTesting

TEST(ActorControllerMotor, FallsOntoTheFloorWalksAndIgnoresADestroyedController)
{
    StartPhysicsTestEngine(-1, &RegisterMonoClasses, &ActorMotorTesting::StartScripting);
    ResetPhysicsSceneIfEmpty();
    Zorvo::GameObject& floor = MakePhysicsObject("Floor", {ClassID_BoxCollider}, Vector3f(0, -0.5f, 0));
    ComponentOf<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
    Zorvo::GameObject& go = MakePhysicsObject("Walker", {ClassID_CharacterController}, Vector3f(0, 2, 0));
    CharacterController& native = ComponentOf<CharacterController>(go);
    System::Ref<ZorvoEngine::CharacterController> script =
        ZorvoEngine::CheckedCast<ZorvoEngine::CharacterController>(System::Ref<System::Object>(GetScriptingObjectOf(&native)));
    ASSERT_NE(script, nullptr);
    Game::ControllerMotor motor(script);
    EXPECT_TRUE(motor.IsAlive());
    EXPECT_TRUE(motor.IsEnabled());
    EXPECT_EQ(motor.Radius(), script->get_radius());

    for (int i = 0; i < 60 && !motor.IsGrounded(); ++i)
        motor.Move(ZorvoEngine::Vector3{0, -0.2f, 0});
    EXPECT_TRUE(motor.IsGrounded());
    const float restY = TransformOf(go).GetPosition().y;
    EXPECT_GT(restY, 0.0f) << "stands on the floor";
    motor.Move(ZorvoEngine::Vector3{1, -0.01f, 0});
    EXPECT_NEAR(TransformOf(go).GetPosition().x, 1.0f, 0.05f);
    EXPECT_NEAR(TransformOf(go).GetPosition().y, restY, 0.05f);

    DestroyPhysicsObject(go);
    EXPECT_FALSE(motor.IsAlive());
    EXPECT_FALSE(motor.IsGrounded());
    motor.Move(ZorvoEngine::Vector3{1, 0, 0}); // nothing to move
    DestroyPhysicsObject(floor);
}
