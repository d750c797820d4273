// Scenes built of game objects: bodies falling onto colliders, the messages of the step, and the
// colliders following their hierarchy.

#include <gtest/gtest.h>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace PhysicsSceneTesting
{
struct FloorScene
{
    Zorvo::GameObject& floor = MakePhysicsObject("Floor", {ClassID_BoxCollider}, Vector3f(0, -0.5f, 0));
    FloorScene()
    {
        ComponentOf<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));
        PhysicsMessageRecorder::Clear();
    }
    ~FloorScene() { DestroyPhysicsObject(floor); }
};
} // namespace PhysicsSceneTesting
using namespace PhysicsSceneTesting;

TEST(PhysicsScene, ABoxFallsOntoTheFloorAndRests)
{
    FloorScene scene;
    Zorvo::GameObject& box = MakePhysicsObject("Box", {ClassID_BoxCollider, ClassID_Rigidbody}, Vector3f(0, 3, 0));
    AddRecorder(box, 0x2);
    Rigidbody& body = ComponentOf<Rigidbody>(box);
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_EQ(ComponentOf<BoxCollider>(box).GetRigidbody(), &body);
    StepPhysics(150);
    EXPECT_NEAR(TransformOf(box).GetPosition().y, 0.5f, 0.03f);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnCollisionEnter", "Box", "Floor"), 1u);
    DestroyPhysicsObject(box);
}
