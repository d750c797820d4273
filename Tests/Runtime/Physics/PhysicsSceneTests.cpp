// Scenes built of game objects: bodies falling onto colliders, the messages of the step, colliders
// following their hierarchy and bodies, kinematic moves, frozen axes and interpolation.

#include <gtest/gtest.h>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"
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

physx::PxRigidActor* ActorOf(Collider& collider)
{
    return collider.GetShape() != nullptr ? collider.GetShape()->getActor() : nullptr;
}

std::vector<std::string> MessagesOf(const std::string& receiver)
{
    std::vector<std::string> out;
    for (const PhysicsMessage& m : PhysicsMessageRecorder::Messages())
        if (m.receiver == receiver)
            out.push_back(m.message);
    return out;
}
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
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnCollisionStay", "Box"), 0u) << "no stay receiver, no stay reports";
    DestroyPhysicsObject(box);
}

TEST(PhysicsScene, TriggersSendEnterAndExitAndStaysOnlyToPairsWithAStayReceiver)
{
    FloorScene scene;
    Zorvo::GameObject& zone = MakePhysicsObject("Zone", {ClassID_BoxCollider}, Vector3f(0, 2, 0));
    ComponentOf<BoxCollider>(zone).SetIsTrigger(true);
    ComponentOf<BoxCollider>(zone).SetSize(Vector3f(4, 1, 4));
    AddRecorder(zone, 0);
    Zorvo::GameObject& ball = MakePhysicsObject("Ball", {ClassID_SphereCollider, ClassID_Rigidbody}, Vector3f(0, 2, 0));
    AddRecorder(ball, 0);
    ComponentOf<Rigidbody>(ball).SetUseGravity(false);
    StepPhysics(3);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerEnter", "Zone", "Ball"), 1u);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerEnter", "Ball", "Zone"), 1u);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerStay"), 0u);
    // A script with OnTriggerStay on a side promotes the touching pair.
    AddRecorder(ball, 0x200);
    StepPhysics(2);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerStay", "Zone", "Ball"), 2u);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerStay", "Ball", "Zone"), 2u);
    ComponentOf<Rigidbody>(ball).SetUseGravity(true);
    StepPhysics(40);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerExit", "Zone", "Ball"), 1u);
    DestroyPhysicsObject(ball);
    DestroyPhysicsObject(zone);
}

TEST(PhysicsScene, AColliderThatGoesAwayInsideATriggerSendsNoExit)
{
    Zorvo::GameObject& zone = MakePhysicsObject("Zone", {ClassID_BoxCollider});
    ComponentOf<BoxCollider>(zone).SetIsTrigger(true);
    AddRecorder(zone, 0x200);
    Zorvo::GameObject& ball = MakePhysicsObject("Ball", {ClassID_SphereCollider, ClassID_Rigidbody});
    ComponentOf<Rigidbody>(ball).SetUseGravity(false);
    PhysicsMessageRecorder::Clear();
    StepPhysics(2);
    ASSERT_EQ(PhysicsMessageRecorder::Count("OnTriggerEnter", "Zone"), 1u);
    ComponentOf<SphereCollider>(ball).SetEnabled(false);
    StepPhysics(3);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerExit"), 0u);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerStay", "Zone"), 2u) << "the stay of the step of entering and one more";
    EXPECT_TRUE(GetPhysicsManager().GetTriggerStayPairs().empty());
    DestroyPhysicsObject(ball);
    DestroyPhysicsObject(zone);
}

TEST(PhysicsScene, ABodyOnAParentGetsATriggerChildsMessagesOnceAndTheChildOnce)
{
    Zorvo::GameObject& parent = MakePhysicsObject("Parent", {ClassID_Rigidbody});
    ComponentOf<Rigidbody>(parent).SetUseGravity(false);
    AddRecorder(parent, 0);
    Zorvo::GameObject& child = MakePhysicsObject("Child", {ClassID_SphereCollider}, Vector3f(0, 0, 0), &TransformOf(parent));
    ComponentOf<SphereCollider>(child).SetIsTrigger(true);
    AddRecorder(child, 0);
    Zorvo::GameObject& block = MakePhysicsObject("Block", {ClassID_BoxCollider});
    AddRecorder(block, 0);
    EXPECT_EQ(ComponentOf<SphereCollider>(child).GetRigidbody(), &ComponentOf<Rigidbody>(parent));
    PhysicsMessageRecorder::Clear();
    StepPhysics(1);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerEnter", "Child", "Block"), 1u);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerEnter", "Parent", "Block"), 1u);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerEnter", "Block", "Child"), 1u);
    DestroyPhysicsObject(block);
    DestroyPhysicsObject(parent);
}

TEST(PhysicsScene, CollidersMoveBetweenStaticActorsAndBodiesAsBodiesComeAndGo)
{
    Zorvo::GameObject& root = MakePhysicsObject("Root", {});
    Zorvo::GameObject& parent = MakePhysicsObject("Parent", {ClassID_BoxCollider}, Vector3f(0, 0, 0), &TransformOf(root));
    Zorvo::GameObject& child = MakePhysicsObject("Child", {ClassID_SphereCollider}, Vector3f(2, 0, 0), &TransformOf(parent));
    Collider& box = ComponentOf<BoxCollider>(parent);
    Collider& sphere = ComponentOf<SphereCollider>(child);
    EXPECT_EQ(ActorOf(box)->getConcreteType(), physx::PxConcreteType::eRIGID_STATIC);
    EXPECT_NE(ActorOf(box), ActorOf(sphere));

    // A body added later takes both shapes; the child's local pose is its pose relative to the body.
    Rigidbody& body = *static_cast<Rigidbody*>(AddComponent(parent, ClassID_Rigidbody));
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_EQ(ActorOf(box), body.GetActor());
    EXPECT_EQ(ActorOf(sphere), body.GetActor());
    EXPECT_EQ(body.GetActor()->getNbShapes(), 2u);
    EXPECT_NEAR(sphere.GetShape()->getLocalPose().p.x, 2.0f, 1e-6f);
    // A unit box at 0 and a sphere of radius 0.5 at x = 2, of equal density.
    const float sphereVolume = 4.0f / 3.0f * 3.14159265f * 0.125f;
    EXPECT_NEAR(body.GetCenterOfMass().x, 2.0f * sphereVolume / (1.0f + sphereVolume), 1e-4f) << "the centre of mass follows the shapes";

    // Moving the child moves its shape on the body.
    TransformOf(child).SetLocalPosition(Vector3f(3, 0, 0));
    EXPECT_NEAR(sphere.GetShape()->getLocalPose().p.x, 3.0f, 1e-6f);

    // A body further up takes over when the nearer one goes.
    Rigidbody& top = *static_cast<Rigidbody*>(AddComponent(root, ClassID_Rigidbody));
    DestroyObjectChecked(&body);
    EXPECT_EQ(ActorOf(box), top.GetActor());
    EXPECT_EQ(ActorOf(sphere), top.GetActor());
    DestroyObjectChecked(&top);
    EXPECT_EQ(ActorOf(box)->getConcreteType(), physx::PxConcreteType::eRIGID_STATIC);
    EXPECT_EQ(ActorOf(sphere)->getConcreteType(), physx::PxConcreteType::eRIGID_STATIC);

    // Disabled or inactive: no shape and no actor; a static actor goes with its shape.
    const physx::PxU32 statics = GetPxScene()->getNbActors(physx::PxActorTypeSelectionFlag::eRIGID_STATIC);
    sphere.SetEnabled(false);
    EXPECT_EQ(sphere.GetShape(), nullptr);
    EXPECT_EQ(GetPxScene()->getNbActors(physx::PxActorTypeSelectionFlag::eRIGID_STATIC), statics - 1);
    EXPECT_EQ(sphere.GetBounds().m_Extent, Vector3f(0, 0, 0));
    sphere.SetEnabled(true);
    EXPECT_NE(sphere.GetShape(), nullptr);
    parent.SetActive(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(sphere.GetShape(), nullptr);
    parent.SetActive(true);
    EXPECT_NE(box.GetShape(), nullptr);
    DestroyPhysicsObject(root);
}

TEST(PhysicsScene, CollisionReportsAreDeliveredEnterBeforeStayToBothSidesWithAScriptCollision)
{
    Zorvo::GameObject& a = MakePhysicsObject("A", {ClassID_BoxCollider, ClassID_Rigidbody});
    Zorvo::GameObject& b = MakePhysicsObject("B", {ClassID_BoxCollider}, Vector3f(5, 0, 0));
    AddRecorder(a, 0x3);
    AddRecorder(b, 0x3);
    PhysicsMessageRecorder::Clear();
    PhysicsManager& manager = GetPhysicsManager();
    CollisionReport report;
    report.events = physx::PxPairFlag::eNOTIFY_TOUCH_FOUND | physx::PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
    report.bodies[0] = &ComponentOf<Rigidbody>(a);
    report.colliders[0] = &ComponentOf<BoxCollider>(a);
    report.colliders[1] = &ComponentOf<BoxCollider>(b);
    manager.GetCollisionReports().push_back(report);
    manager.ProcessReports();
    EXPECT_EQ(MessagesOf("A"), (std::vector<std::string>{"OnCollisionEnter", "OnCollisionStay"}));
    EXPECT_EQ(MessagesOf("B"), (std::vector<std::string>{"OnCollisionEnter", "OnCollisionStay"}));
    std::vector<int> sides;
    for (const PhysicsMessage& m : PhysicsMessageRecorder::Messages())
        sides.push_back(m.receiverSide);
    EXPECT_EQ(sides, (std::vector<int>{0, 1, 0, 1}));
    DestroyPhysicsObject(a);
    DestroyPhysicsObject(b);
}

TEST(PhysicsScene, AReportKeepsSixteenOfMoreContactPointsAndDropsRemovedShapes)
{
    Zorvo::GameObject& a = MakePhysicsObject("A", {ClassID_BoxCollider, ClassID_Rigidbody});
    Zorvo::GameObject& b = MakePhysicsObject("B", {ClassID_BoxCollider}, Vector3f(5, 0, 0));
    PhysicsManager& manager = GetPhysicsManager();
    physx::PxContactPairPoint points[20];
    for (int i = 0; i < 20; ++i)
    {
        points[i].position = physx::PxVec3(float(i), 0, 0);
        points[i].normal = physx::PxVec3(0, 1, 0);
        points[i].impulse = physx::PxVec3(0, 0.5f, 0);
    }
    physx::PxContactPairHeader header;
    header.actors[0] = ComponentOf<BoxCollider>(a).GetShape()->getActor();
    header.actors[1] = ComponentOf<BoxCollider>(b).GetShape()->getActor();
    physx::PxContactPair pairs[2];
    for (physx::PxContactPair& pair : pairs)
    {
        pair.shapes[0] = ComponentOf<BoxCollider>(a).GetShape();
        pair.shapes[1] = ComponentOf<BoxCollider>(b).GetShape();
        pair.contactStream = points;
        pair.contactCount = 20;
        pair.events = physx::PxPairFlag::eNOTIFY_TOUCH_FOUND;
        pair.flags = physx::PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
    }
    pairs[1].flags |= physx::PxContactPairFlag::eREMOVED_SHAPE_1;
    manager.onContact(header, pairs, 2);
    ASSERT_EQ(manager.GetCollisionReports().size(), 1u);
    const CollisionReport& report = manager.GetCollisionReports()[0];
    EXPECT_EQ(report.contactCount, 16);
    EXPECT_EQ(report.contacts[15].point.x, 15.0f);
    EXPECT_FLOAT_EQ(report.impulse.y, 8.0f);
    EXPECT_EQ(report.bodies[0], &ComponentOf<Rigidbody>(a));
    EXPECT_EQ(report.bodies[1], nullptr);
    // A header with a removed actor yields nothing.
    header.flags = physx::PxContactPairHeaderFlag::eREMOVED_ACTOR_1;
    manager.onContact(header, pairs, 1);
    EXPECT_EQ(manager.GetCollisionReports().size(), 1u);
    manager.GetCollisionReports().clear();
    DestroyPhysicsObject(a);
    DestroyPhysicsObject(b);
}

TEST(PhysicsScene, KinematicBodiesFollowTheirTransformWithoutBeingOverwritten)
{
    Zorvo::GameObject& mover = MakePhysicsObject("Mover", {ClassID_BoxCollider, ClassID_Rigidbody});
    Rigidbody& body = ComponentOf<Rigidbody>(mover);
    body.SetIsKinematic(true);
    ASSERT_TRUE(body.GetIsKinematic());
    GetPxScene()->setCallLogEnabled(true);
    // By script: a target and a teleport.
    TransformOf(mover).SetPosition(Vector3f(1, 0, 0));
    physx::PxTransform target;
    ASSERT_TRUE(body.GetActor()->getKinematicTarget(target));
    EXPECT_EQ(target.p.x, 1.0f);
    EXPECT_EQ(body.GetTransformDrivenFlags() & 1u, 1u);
    StepPhysics(1);
    EXPECT_EQ(TransformOf(mover).GetPosition().x, 1.0f);
    EXPECT_NEAR(body.GetActor()->getGlobalPose().p.x, 1.0f, 1e-6f);
    // By the animation system (mask 0x10): only a target, no teleport.
    const size_t before = GetPxScene()->getCallLog().size();
    TransformOf(mover).SetPositionWithoutNotification(Vector3f(2, 0, 0));
    mover.SendMessage(kOnTransformChanged, MessageData::Int(0x11));
    const std::vector<std::string> calls(GetPxScene()->getCallLog().begin() + long(before), GetPxScene()->getCallLog().end());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("setGlobalPose", 0) == 0; }), 0);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("setKinematicTarget", 0) == 0; }), 1);
    StepPhysics(1);
    EXPECT_NEAR(body.GetActor()->getGlobalPose().p.x, 2.0f, 1e-6f);
    GetPxScene()->setCallLogEnabled(false);
    DestroyPhysicsObject(mover);
}

TEST(PhysicsScene, RootMotionMovesKinematicBodiesAndSetsTheVelocityOfOthersOnce)
{
    // The animation system's record, made by hand: a step of movement and the rotation to reach.
    Zorvo::GameObject& walker = MakePhysicsObject("Walker", {ClassID_CapsuleCollider, ClassID_Rigidbody}, Vector3f(0, 5, 0));
    Rigidbody& body = ComponentOf<Rigidbody>(walker);
    body.SetIsKinematic(true);
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f);
    RootMotionData motion{Vector3f(0.5f, 0, 0.25f), turned, 1.0f, false};
    walker.SendMessage(kOnAnimatorMoveBuiltin, MessageData::Pointer(kMessageParamRootMotion, &motion));
    EXPECT_TRUE(motion.didApply);
    physx::PxTransform target;
    ASSERT_TRUE(body.GetActor()->getKinematicTarget(target));
    EXPECT_FLOAT_EQ(target.p.x, 0.5f);
    EXPECT_FLOAT_EQ(target.p.z, 0.25f);
    EXPECT_NEAR(target.q.y, turned.y, 1e-6f);
    // A record already applied by another receiver moves nothing.
    walker.SendMessage(kOnAnimatorMoveBuiltin, MessageData::Pointer(kMessageParamRootMotion, &motion));
    ASSERT_TRUE(body.GetActor()->getKinematicTarget(target));
    EXPECT_FLOAT_EQ(target.p.x, 0.5f);

    // A dynamic body gets the movement as velocity; with gravity weight 0 also upwards.
    body.SetIsKinematic(false);
    body.SetUseGravity(false);
    TransformOf(walker).SetPositionAndRotation(Vector3f(0, 5, 0), Quaternionf::identity());
    AdvancePhysicsFrame(0.02);
    const float inverseDelta = GetTimeManager().GetActiveTime().inverseDeltaTime;
    ASSERT_GT(inverseDelta, 0.0f);
    RootMotionData flying{Vector3f(0.02f, 0.04f, 0), Quaternionf::identity(), 0.0f, false};
    walker.SendMessage(kOnAnimatorMoveBuiltin, MessageData::Pointer(kMessageParamRootMotion, &flying));
    EXPECT_TRUE(flying.didApply);
    EXPECT_NEAR(body.GetVelocity().x, 0.02f * inverseDelta, 1e-4f);
    EXPECT_NEAR(body.GetVelocity().y, 0.04f * inverseDelta, 1e-4f);
    // Gravity weight 1 keeps the body's own vertical velocity.
    body.SetVelocity(Vector3f(0, -3, 0));
    RootMotionData walking{Vector3f(0.02f, 0.04f, 0), Quaternionf::identity(), 1.0f, false};
    walker.SendMessage(kOnAnimatorMoveBuiltin, MessageData::Pointer(kMessageParamRootMotion, &walking));
    EXPECT_NEAR(body.GetVelocity().y, -3.0f, 1e-4f);
    EXPECT_NEAR(body.GetVelocity().x, 0.02f * inverseDelta, 1e-4f);
    DestroyPhysicsObject(walker);
}

TEST(PhysicsScene, FrozenAxesHoldTheBodyWhereItsTransformIs)
{
    FloorScene scene;
    Zorvo::GameObject& box = MakePhysicsObject("Box", {ClassID_BoxCollider, ClassID_Rigidbody}, Vector3f(0, 3, 0));
    Rigidbody& body = ComponentOf<Rigidbody>(box);
    body.SetConstraints(kFreezePositionY | kFreezeRotationX);
    StepPhysics(20);
    EXPECT_FLOAT_EQ(TransformOf(box).GetPosition().y, 3.0f);
    EXPECT_EQ(body.GetVelocity().y, 0.0f);
    const Vector3f inertia = body.GetInertiaTensor();
    EXPECT_EQ(std::min(inertia.x, std::min(inertia.y, inertia.z)), 0.0f) << "one principal axis cannot turn";
    // Lifting the freeze: it falls.
    body.SetConstraints(0);
    StepPhysics(20);
    EXPECT_LT(TransformOf(box).GetPosition().y, 3.0f);
    EXPECT_GT(std::min(body.GetInertiaTensor().x, body.GetInertiaTensor().z), 0.0f);
    DestroyPhysicsObject(box);
}

TEST(PhysicsScene, InterpolationShowsPosesBetweenStepsAndExtrapolationAhead)
{
    Zorvo::GameObject& a = MakePhysicsObject("Interpolated", {ClassID_SphereCollider, ClassID_Rigidbody}, Vector3f(0, 100, 0));
    Zorvo::GameObject& b = MakePhysicsObject("Extrapolated", {ClassID_SphereCollider, ClassID_Rigidbody}, Vector3f(10, 100, 0));
    for (Zorvo::GameObject* go : {&a, &b})
    {
        Rigidbody& body = ComponentOf<Rigidbody>(*go);
        body.SetUseGravity(false);
        body.SetDrag(0);
        body.SetVelocity(Vector3f(1, 0, 0));
    }
    ComponentOf<Rigidbody>(a).SetInterpolation(kInterpolate);
    ComponentOf<Rigidbody>(b).SetInterpolation(kExtrapolate);
    AdvancePhysicsFrame(0.1);
    const float simulatedA = ComponentOf<Rigidbody>(a).GetPosition().x;
    // Half a fixed step after the last one.
    AdvancePhysicsFrame(0.01);
    const float shownA = TransformOf(a).GetPosition().x;
    EXPECT_LT(shownA, ComponentOf<Rigidbody>(a).GetPosition().x + 1e-6f);
    EXPECT_GT(shownA, simulatedA - 0.03f);
    const float shownB = TransformOf(b).GetPosition().x;
    EXPECT_GE(shownB, ComponentOf<Rigidbody>(b).GetPosition().x) << "extrapolated ahead of the simulated pose";
    DestroyPhysicsObject(a);
    DestroyPhysicsObject(b);
}

// The steps (and the interpolated frames) switch the colliders' and bodies' transform messages off
// and on again: the dispatch they leave is the one they found, so the receivers that game objects
// kept under it hold over the step.
TEST(PhysicsScene, StepsLeaveTheMessageDispatchAsTheyFoundIt)
{
    FloorScene scene;
    Zorvo::GameObject& box = MakePhysicsObject("Box", {ClassID_BoxCollider, ClassID_Rigidbody}, Vector3f(0, 3, 0));
    ComponentOf<Rigidbody>(box).SetInterpolation(kInterpolate);
    StepPhysics(1);
    const uint32_t epoch = MessageHandler::GetDispatchEpoch();
    StepPhysics(3);
    EXPECT_EQ(MessageHandler::GetDispatchEpoch(), epoch);
    AdvancePhysicsFrame(0.01);
    EXPECT_EQ(MessageHandler::GetDispatchEpoch(), epoch);
    EXPECT_LT(TransformOf(box).GetPosition().y, 3.0f) << "the box fell meanwhile";
    DestroyPhysicsObject(box);
}

TEST(PhysicsScene, ConstantForcesPushTheirBodyInItsOwnFrameOrLogWithoutOne)
{
    Zorvo::GameObject& go = MakePhysicsObject("Pushed", {ClassID_Rigidbody, ClassID_ConstantForce}, Vector3f(0, 50, 0));
    Rigidbody& body = ComponentOf<Rigidbody>(go);
    body.SetUseGravity(false);
    TransformOf(go).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f / 2));
    ComponentOf<ConstantForce>(go).SetRelativeForce(Vector3f(0, 0, 10));
    StepPhysics(5);
    EXPECT_GT(body.GetVelocity().x, 0.5f);
    EXPECT_NEAR(body.GetVelocity().z, 0.0f, 1e-3f);
    // A body required when the force was added and taken away since.
    Zorvo::GameObject& lonely = MakePhysicsObject("Lonely", {ClassID_ConstantForce});
    DestroyObjectChecked(lonely.GetComponentExactClassID(ClassID_Rigidbody), true);
    LogCapture log;
    StepPhysics(2);
    EXPECT_EQ(log.Count("ConstantForce requires a Rigidbody component, but non is present."), 2);
    ComponentOf<ConstantForce>(lonely).SetEnabled(false);
    StepPhysics(1);
    EXPECT_EQ(log.Count("ConstantForce requires a Rigidbody component, but non is present."), 2);
    DestroyPhysicsObject(lonely);
    DestroyPhysicsObject(go);
}
