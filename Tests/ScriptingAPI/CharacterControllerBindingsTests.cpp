// The character controller through its script class: stored values against the scaled capsule, moves
// made by script, and the hit records of "OnControllerColliderHit".
#include "ScriptingAPI/Bindings/CharacterControllerBindings.h"

#include <gtest/gtest.h>

#include "Platform/PhysX/PxCharacter.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/Support/Physics/PhysicsScriptingEngine.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace CharacterControllerBindingsTesting
{
void Start() { StartPhysicsScriptingEngine(-1); }
} // namespace CharacterControllerBindingsTesting

TEST(CharacterControllerBindings, ScriptMembersReadStoredValuesMoveAndDeliverHitRecords)
{
    CharacterControllerBindingsTesting::Start();
    ResetPhysicsSceneIfEmpty();
    Zorvo::GameObject& floor = MakePhysicsObject("Floor", {ClassID_BoxCollider}, Vector3f(0, -0.5f, 0));
    ComponentOf<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));
    Zorvo::GameObject& go = MakePhysicsObject("Walker", {ClassID_CharacterController}, Vector3f(0, 3, 0));
    TransformOf(go).SetLocalScale(Vector3f(2, 2, 2));
    CharacterController& native = ComponentOf<CharacterController>(go);
    System::Ref<ZorvoEngine::CharacterController> script =
        ZorvoEngine::CheckedCast<ZorvoEngine::CharacterController>(System::Ref<System::Object>(GetScriptingObjectOf(&native)));
    ASSERT_NE(script, nullptr);
    script->set_radius(1);
    EXPECT_EQ(script->get_radius(), 1.0f) << "the stored value";
    EXPECT_FLOAT_EQ(static_cast<physx::PxCapsuleController*>(native.GetController())->getRadius(), 2.0f) << "the scaled capsule";
    script->set_height(2.5f);
    EXPECT_EQ(script->get_height(), 2.5f);
    script->set_center(ZorvoEngine::Vector3{0, 0.1f, 0});
    EXPECT_EQ(script->get_center().y, 0.1f);
    EXPECT_EQ(script->get_stepOffset(), 0.3f);

    AddRecorder(go, 0);
    PhysicsMessageRecorder::Clear();
    const int flags = script->Move(ZorvoEngine::Vector3{0.5f, -1.0f, 0});
    EXPECT_TRUE(flags & 4);
    EXPECT_TRUE(script->get_isGrounded());
    EXPECT_GT(PhysicsMessageRecorder::Count("OnControllerColliderHit", "Walker"), 0u) << "the hit record was made and sent";
    EXPECT_NE(script->get_velocity().x, 0.0f);
    EXPECT_TRUE(script->SimpleMove(ZorvoEngine::Vector3{1, 5, 0}));
    DestroyPhysicsObject(go);
    DestroyPhysicsObject(floor);
    PhysicsMessageRecorder::Clear();
}
