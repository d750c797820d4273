// The kit's joints on their own: what each joint stores and refuses, and how the constraints move
// bodies, break and follow their actors.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Platform/PhysX/PxJoints.h"
#include "Tests/Platform/PhysX/KitEnvironment.h"
#include "Tests/Platform/PhysX/ReleaseScene.h"

using namespace physx;

namespace PhysXJointTesting
{
using namespace PhysXTestKit;

::testing::Environment* const gEnvironment = AddKitEnvironment(true);

struct Breaks : PxSimulationEventCallback
{
    std::vector<PxConstraintInfo> broken;
    void onConstraintBreak(PxConstraintInfo* infos, PxU32 count) override { broken.insert(broken.end(), infos, infos + count); }
    void onWake(PxActor**, PxU32) override {}
    void onSleep(PxActor**, PxU32) override {}
    void onContact(const PxContactPairHeader&, const PxContactPair*, PxU32) override {}
    void onTrigger(PxTriggerPair*, PxU32) override {}
};

struct Scene
{
    Breaks events;
    PxScene* scene;
    explicit Scene(const PxVec3& gravity = PxVec3(0, -9.81f, 0))
    {
        PxSceneDesc desc(gPhysics->getTolerancesScale());
        desc.gravity = gravity;
        desc.filterShader = &ContactShader;
        desc.simulationEventCallback = &events;
        scene = gPhysics->createScene(desc);
    }
    ~Scene() { ReleaseSceneWithItsActors(scene); }
    PxRigidDynamic* Box(const PxVec3& position, PxReal half = 0.25f)
    {
        PxMaterial* material = nullptr;
        gPhysics->getMaterials(&material, 1, 0);
        PxRigidDynamic* body = gPhysics->createRigidDynamic(PxTransform(position));
        body->createShape(PxBoxGeometry(half, half, half), *material);
        PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
        body->setSleepThreshold(0);
        scene->addActor(*body);
        return body;
    }
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            scene->simulate(0.02f);
            ASSERT_TRUE(scene->fetchResults(true));
        }
    }
};

const PxTransform kIdentity;
// A frame whose X axis is the world Z axis.
const PxTransform kXAlongZ(PxVec3(0), PxQuat(-PxPi / 2, PxVec3(0, 1, 0)));
} // namespace PhysXJointTesting
using namespace PhysXJointTesting;

TEST(PhysXJoints, EachJointStoresWhatItIsGivenAndAnswersItsKind)
{
    Scene s;
    PxRigidDynamic* a = s.Box(PxVec3(0, 2, 0));
    PxRigidDynamic* b = s.Box(PxVec3(1, 2, 0));
    const PxTransform f0(PxVec3(0.5f, 0, 0)), f1(PxVec3(-0.5f, 0, 0), PxQuat(0.5f, PxVec3(0, 0, 1)));

    PxRevoluteJoint* revolute = PxRevoluteJointCreate(*gPhysics, a, f0, b, f1);
    ASSERT_NE(revolute, nullptr);
    EXPECT_EQ(revolute->getConcreteType(), PxJointConcreteType::eREVOLUTE);
    EXPECT_EQ(revolute->is<PxD6Joint>(), nullptr);
    PxRigidActor *r0, *r1;
    revolute->getActors(r0, r1);
    EXPECT_EQ(r0, a);
    EXPECT_EQ(r1, b);
    EXPECT_EQ(revolute->getLocalPose(PxJointActorIndex::eACTOR1).q.z, f1.q.z);
    EXPECT_EQ(revolute->getScene(), s.scene);
    PxJointAngularLimitPair pair(-1.0471976f, 0.5235988f, 0.2f);
    pair.restitution = 0.5f;
    pair.bounceThreshold = 0.2f;
    revolute->setLimit(pair);
    revolute->setDriveVelocity(-1.5707964f);
    revolute->setDriveForceLimit(30);
    revolute->setRevoluteJointFlag(PxRevoluteJointFlag::eLIMIT_ENABLED, true);
    revolute->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_FREESPIN, true);
    revolute->setBreakForce(100, PX_MAX_F32);
    revolute->setConstraintFlag(PxConstraintFlag::eDISABLE_PREPROCESSING, true);
    revolute->getConstraint()->setMinResponseThreshold(0.00000001f);
    EXPECT_EQ(revolute->getLimit().lower, -1.0471976f);
    EXPECT_EQ(revolute->getLimit().upper, 0.5235988f);
    EXPECT_EQ(revolute->getLimit().restitution, 0.5f);
    EXPECT_EQ(revolute->getLimit().bounceThreshold, 0.2f);
    EXPECT_EQ(revolute->getDriveVelocity(), -1.5707964f);
    EXPECT_EQ(revolute->getDriveForceLimit(), 30.0f);
    EXPECT_EQ(revolute->getRevoluteJointFlags(), PxRevoluteJointFlag::eLIMIT_ENABLED | PxRevoluteJointFlag::eDRIVE_FREESPIN);
    PxReal force, torque;
    revolute->getBreakForce(force, torque);
    EXPECT_EQ(force, 100.0f);
    EXPECT_EQ(torque, PX_MAX_F32);
    EXPECT_EQ(revolute->getConstraint()->getFlags(), PxU32(PxConstraintFlag::eDISABLE_PREPROCESSING));
    EXPECT_EQ(revolute->getConstraint()->getMinResponseThreshold(), 0.00000001f);

    PxD6Joint* d6 = PxD6JointCreate(*gPhysics, a, kIdentity, nullptr, PxTransform(PxVec3(0, 3, 0)));
    ASSERT_NE(d6, nullptr);
    EXPECT_EQ(d6->getConcreteType(), PxJointConcreteType::eD6);
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(d6->getMotion(PxD6Axis::Enum(axis)), PxD6Motion::eLOCKED);
    d6->setMotion(PxD6Axis::eSWING1, PxD6Motion::eFREE);
    d6->setSwingLimit(PxJointLimitCone(1.5707964f, 0.5f, 0.2f));
    d6->setDrive(PxD6Drive::eSLERP, PxD6JointDrive(10, 2, 50));
    d6->setDrivePosition(PxTransform(PxVec3(1, 2, 3)));
    d6->setDriveVelocity(PxVec3(1, 0, 0), PxVec3(0, 0, 2));
    d6->setProjectionAngularTolerance(3.1415927f);
    EXPECT_EQ(d6->getMotion(PxD6Axis::eSWING1), PxD6Motion::eFREE);
    EXPECT_EQ(d6->getSwingLimit().yAngle, 1.5707964f);
    EXPECT_EQ(d6->getSwingLimit().contactDistance, 0.2f);
    EXPECT_EQ(d6->getDrive(PxD6Drive::eSLERP).damping, 2.0f);
    EXPECT_EQ(d6->getDrive(PxD6Drive::eX).forceLimit, PX_MAX_F32);
    EXPECT_EQ(d6->getDrivePosition().p.z, 3.0f);
    PxVec3 linear, angular;
    d6->getDriveVelocity(linear, angular);
    EXPECT_EQ(angular.z, 2.0f);

    PxDistanceJoint* distance = PxDistanceJointCreate(*gPhysics, a, kIdentity, b, kIdentity);
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->getMinDistance(), 0.0f);
    EXPECT_EQ(distance->getDistanceJointFlags(), PxDistanceJointFlags(PxDistanceJointFlag::eMAX_DISTANCE_ENABLED));
    EXPECT_EQ(distance->getTolerance(), 0.025f);
    distance->setDistanceJointFlags(distance->getDistanceJointFlags() | 0xE);
    EXPECT_EQ(distance->getDistanceJointFlags(), 0xE);
    EXPECT_NEAR(distance->getDistance(), 1.0f, 1e-6f);

    PxFixedJoint* fixed = PxFixedJointCreate(*gPhysics, nullptr, kIdentity, b, kIdentity);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->getConcreteType(), PxJointConcreteType::eFIXED);
    for (PxJoint* joint : std::initializer_list<PxJoint*>{revolute, d6, distance, fixed})
        joint->release();
}

TEST(PhysXJoints, BadValuesAreRefusedWithAReportAndChangeNothing)
{
    Scene s;
    PxRigidDynamic* a = s.Box(PxVec3(0, 2, 0));
    PxRigidStatic* ground = gPhysics->createRigidStatic(kIdentity);
    const PxReal nan = std::numeric_limits<PxReal>::quiet_NaN();
    const PxReal inf = std::numeric_limits<PxReal>::infinity();
    gErrors.reports.clear();
    // Joins that cannot be.
    EXPECT_EQ(PxRevoluteJointCreate(*gPhysics, nullptr, kIdentity, nullptr, kIdentity), nullptr);
    EXPECT_EQ(PxFixedJointCreate(*gPhysics, a, kIdentity, a, kIdentity), nullptr);
    EXPECT_EQ(PxFixedJointCreate(*gPhysics, ground, kIdentity, nullptr, kIdentity), nullptr);
    EXPECT_EQ(PxD6JointCreate(*gPhysics, a, PxTransform(PxVec3(nan, 0, 0)), nullptr, kIdentity), nullptr);
    EXPECT_EQ(PxD6JointCreate(*gPhysics, a, PxTransform(PxQuat(0, 0, 0, 0)), nullptr, kIdentity), nullptr);
    EXPECT_EQ(gErrors.reports.size(), 5u);

    PxD6Joint* d6 = PxD6JointCreate(*gPhysics, a, kIdentity, nullptr, kIdentity);
    PxDistanceJoint* distance = PxDistanceJointCreate(*gPhysics, a, kIdentity, nullptr, kIdentity);
    PxRevoluteJoint* revolute = PxRevoluteJointCreate(*gPhysics, a, kIdentity, nullptr, kIdentity);
    gErrors.reports.clear();
    d6->setLocalPose(PxJointActorIndex::eACTOR0, PxTransform(PxVec3(inf, 0, 0)));
    d6->setDrivePosition(PxTransform(PxQuat(0, 0, 0, 2)));
    d6->setDriveVelocity(PxVec3(nan), PxVec3(0));
    d6->setDrive(PxD6Drive::eX, PxD6JointDrive(-1, 0, 1));
    d6->setTwistLimit(PxJointAngularLimitPair(1, -1));
    d6->setMotion(PxD6Axis::eX, PxD6Motion::Enum(7));
    d6->setBreakForce(nan, 1);
    distance->setMaxDistance(-1);
    distance->setTolerance(inf);
    revolute->setDriveVelocity(inf);
    revolute->setLimit(PxJointAngularLimitPair(-nan, 1));
    d6->getConstraint()->setMinResponseThreshold(-1);
    EXPECT_EQ(gErrors.reports.size(), 12u);
    EXPECT_EQ(d6->getLocalPose(PxJointActorIndex::eACTOR0).p.x, 0.0f);
    EXPECT_EQ(d6->getDrivePosition().q.w, 1.0f);
    EXPECT_EQ(d6->getDrive(PxD6Drive::eX).stiffness, 0.0f);
    EXPECT_EQ(d6->getTwistLimit().upper, PxPi / 2);
    EXPECT_EQ(d6->getMotion(PxD6Axis::eX), PxD6Motion::eLOCKED);
    EXPECT_EQ(distance->getMaxDistance(), 0.0f);
    EXPECT_EQ(revolute->getDriveVelocity(), 0.0f);
    PxReal force, torque;
    d6->getBreakForce(force, torque);
    EXPECT_EQ(force, PX_MAX_F32);
    d6->release();
    distance->release();
    revolute->release();
    ground->release();
}

TEST(PhysXJoints, ARevoluteLimitHoldsTheSwingAndTheDriveTurnsInItsDirection)
{
    // A pendulum on a hinge along world Z, held out sideways: gravity swings it towards its limit.
    Scene s;
    PxRigidDynamic* bob = s.Box(PxVec3(1, 5, 0));
    PxRevoluteJoint* hinge =
        PxRevoluteJointCreate(*gPhysics, nullptr, PxTransform(PxVec3(0, 5, 0), kXAlongZ.q), bob, PxTransform(PxVec3(-1, 0, 0), kXAlongZ.q));
    ASSERT_NE(hinge, nullptr);
    hinge->setLimit(PxJointAngularLimitPair(-0.5f, 0.3f));
    hinge->setRevoluteJointFlag(PxRevoluteJointFlag::eLIMIT_ENABLED, true);
    PxReal lowest = 0, highest = 0;
    for (int i = 0; i < 100; ++i)
    {
        s.Step();
        lowest = std::min(lowest, hinge->getAngle());
        highest = std::max(highest, hinge->getAngle());
    }
    // The bob falls to the -Y side: about +Z in frame 1 relative to frame 0 that is a negative angle.
    EXPECT_NEAR(lowest, -0.5f, 0.05f);
    EXPECT_LE(highest, 0.31f);
    EXPECT_NEAR((bob->getGlobalPose().p - PxVec3(0, 5, 0)).magnitude(), 1.0f, 0.01f);

    // Without gravity or limit, the drive turns the bob at the drive velocity, either way.
    Scene free(PxVec3(0));
    PxRigidDynamic* wheel = free.Box(PxVec3(0, 0, 0));
    PxRevoluteJoint* axle = PxRevoluteJointCreate(*gPhysics, nullptr, kXAlongZ, wheel, kXAlongZ);
    axle->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_ENABLED, true);
    for (PxReal velocity : {2.0f, -1.0f})
    {
        axle->setDriveVelocity(velocity);
        free.Step(30);
        EXPECT_NEAR(axle->getVelocity(), velocity, 0.01f);
        EXPECT_NEAR(wheel->getAngularVelocity().z, velocity, 0.01f);
    }
    // A drive with a force limit of 0 holds nothing.
    axle->setDriveForceLimit(0);
    axle->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_ENABLED, true);
    wheel->setAngularVelocity(PxVec3(0, 0, 3));
    free.Step(5);
    EXPECT_NEAR(axle->getVelocity(), 3.0f, 0.05f);
    hinge->release();
    axle->release();
}

TEST(PhysXJoints, AD6TwistDriveTurnsToItsTargetAndLockedAxesHold)
{
    Scene s(PxVec3(0));
    PxRigidDynamic* body = s.Box(PxVec3(0, 1, 0));
    PxD6Joint* d6 = PxD6JointCreate(*gPhysics, nullptr, PxTransform(PxVec3(0, 1, 0)), body, kIdentity);
    d6->setMotion(PxD6Axis::eTWIST, PxD6Motion::eFREE);
    d6->setDrive(PxD6Drive::eTWIST, PxD6JointDrive(40, 4, PX_MAX_F32));
    d6->setDrivePosition(PxTransform(PxQuat(0.5f, PxVec3(1, 0, 0))));
    body->setLinearVelocity(PxVec3(3, 1, 0));
    body->setAngularVelocity(PxVec3(0, 2, 0));
    s.Step(300);
    EXPECT_NEAR(d6->getTwist(), 0.5f, 0.02f);
    EXPECT_NEAR(d6->getSwingYAngle(), 0.0f, 0.01f);
    EXPECT_NEAR((body->getGlobalPose().p - PxVec3(0, 1, 0)).magnitude(), 0.0f, 0.01f);
    d6->release();
}

TEST(PhysXJoints, ADistanceJointKeepsItsRangeAndASpringStretchesIt)
{
    Scene s;
    PxRigidDynamic* hard = s.Box(PxVec3(0, 4, 0));
    PxRigidDynamic* soft = s.Box(PxVec3(3, 4, 0));
    PxDistanceJoint* rope = PxDistanceJointCreate(*gPhysics, nullptr, PxTransform(PxVec3(0, 6, 0)), hard, kIdentity);
    PxDistanceJoint* spring = PxDistanceJointCreate(*gPhysics, nullptr, PxTransform(PxVec3(3, 6, 0)), soft, kIdentity);
    for (PxDistanceJoint* joint : {rope, spring})
    {
        joint->setMinDistance(1);
        joint->setMaxDistance(3);
        joint->setDistanceJointFlags(0xE);
        joint->setStiffness(100);
        joint->setDamping(5);
    }
    rope->setDistanceJointFlag(PxDistanceJointFlag::eSPRING_ENABLED, false);
    PxReal longest = 0;
    for (int i = 0; i < 200; ++i)
    {
        s.Step();
        longest = std::max(longest, rope->getDistance());
    }
    EXPECT_LE(longest, 3.1f);
    EXPECT_NEAR(rope->getDistance(), 3.0f, 0.05f);
    // The spring settles where it carries the weight: 9.81 / 100 beyond the range.
    EXPECT_NEAR(spring->getDistance(), 3.0f + 0.0981f, 0.03f);
    // Pushed inside the minimum, the rope pushes the body away from its anchor (down).
    hard->setGlobalPose(PxTransform(PxVec3(0, 5.5f, 0)));
    hard->setLinearVelocity(PxVec3(0));
    s.Step();
    EXPECT_LT(hard->getLinearVelocity().y, -1.0f);
    rope->release();
    spring->release();
}

TEST(PhysXJoints, AJointBrokenByForceIsReportedOnceAndLetsGo)
{
    Scene s;
    PxRigidDynamic* held = s.Box(PxVec3(0, 3, 0));
    PxRigidDynamic* strong = s.Box(PxVec3(3, 3, 0));
    PxFixedJoint* weak = PxFixedJointCreate(*gPhysics, nullptr, PxTransform(PxVec3(0, 3, 0)), held, kIdentity);
    PxFixedJoint* lasting = PxFixedJointCreate(*gPhysics, nullptr, PxTransform(PxVec3(3, 3, 0)), strong, kIdentity);
    int tag = 0;
    weak->userData = &tag;
    weak->setBreakForce(5, PX_MAX_F32);
    lasting->setBreakForce(20, PX_MAX_F32);
    s.Step();
    ASSERT_EQ(s.events.broken.size(), 1u);
    EXPECT_EQ(s.events.broken[0].externalReference, weak);
    EXPECT_EQ(s.events.broken[0].constraint, weak->getConstraint());
    EXPECT_EQ(static_cast<PxJoint*>(s.events.broken[0].externalReference)->userData, &tag);
    EXPECT_TRUE(weak->getConstraintFlags() & PxConstraintFlag::eBROKEN);
    PxVec3 force, torque;
    weak->getConstraint()->getForce(force, torque);
    EXPECT_GT(force.magnitude(), 5.0f);
    lasting->getConstraint()->getForce(force, torque);
    EXPECT_NEAR(force.magnitude(), 9.81f, 0.5f);
    EXPECT_NEAR(torque.magnitude(), 0.0f, 0.05f);
    s.Step(20);
    EXPECT_EQ(s.events.broken.size(), 1u);
    EXPECT_LT(held->getGlobalPose().p.y, 2.5f);
    EXPECT_NEAR(strong->getGlobalPose().p.y, 3.0f, 0.01f);
    weak->release();
    lasting->release();
}

TEST(PhysXJoints, JoinedBodiesDoNotCollideUnlessAskedAndAReleasedActorLeavesItsJoints)
{
    Scene s(PxVec3(0));
    PxRigidDynamic* a = s.Box(PxVec3(0, 0, 0));
    PxRigidDynamic* b = s.Box(PxVec3(0.3f, 0, 0));
    PxD6Joint* loose = PxD6JointCreate(*gPhysics, a, kIdentity, b, PxTransform(PxVec3(-0.3f, 0, 0)));
    for (int axis = 0; axis < 6; ++axis)
        loose->setMotion(PxD6Axis::Enum(axis), PxD6Motion::eFREE);
    s.Step(10);
    // Overlapping, yet nothing pushes them apart.
    EXPECT_NEAR(b->getGlobalPose().p.x, 0.3f, 1e-4f);
    loose->setConstraintFlag(PxConstraintFlag::eCOLLISION_ENABLED, true);
    s.Step(10);
    EXPECT_GT(b->getGlobalPose().p.x - a->getGlobalPose().p.x, 0.45f);

    b->release();
    PxRigidActor *a0, *a1;
    loose->getActors(a0, a1);
    EXPECT_EQ(a0, a);
    EXPECT_EQ(a1, nullptr);
    EXPECT_TRUE(loose->getConstraintFlags() & PxConstraintFlag::eBROKEN);
    s.Step(5);
    EXPECT_TRUE(s.events.broken.empty());
    loose->release();
}
