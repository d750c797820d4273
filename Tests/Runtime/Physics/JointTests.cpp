// The joint components: what they hand the kit, their frames and connected anchors, their life with
// the game object, breaking, the clamp helpers, and deterministic scenes of doors and springs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Platform/PhysX/PxJoints.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace JointTesting
{
constexpr float kFloatMax = std::numeric_limits<float>::max();

template<class T>
T& AddJoint(Zorvo::GameObject& go, int classID)
{
    return *static_cast<T*>(AddComponent(go, classID));
}

// Settings changed after adding: checked and handed to the kit again, as loading does.
void Reload(Joint& joint)
{
    joint.CheckConsistency();
    joint.PostLoad(kPostLoadCreated);
}

Zorvo::GameObject& Body(const char* name, const Vector3f& position)
{
    return MakePhysicsObject(name, {ClassID_BoxCollider, ClassID_Rigidbody}, position);
}

template<class T>
T* Kit(Joint& joint)
{
    return joint.GetPxJoint() != nullptr ? joint.GetPxJoint()->is<T>() : nullptr;
}
} // namespace JointTesting
using namespace JointTesting;

TEST(Joints, HingeChoosesItsKitJointAndPassesSpringMotorAndLimits)
{
    Zorvo::GameObject& door = Body("Door", Vector3f(0, 2, 0));
    HingeJoint& hinge = AddJoint<HingeJoint>(door, ClassID_HingeJoint);
    ASSERT_NE(Kit<physx::PxRevoluteJoint>(hinge), nullptr);

    // The spring without the motor: a six-axis joint with only the twist free, driven towards
    // -target.
    hinge.SetUseSpring(true);
    hinge.SetSpring(JointSpring{20, 3, 45});
    Reload(hinge);
    physx::PxD6Joint* d6 = Kit<physx::PxD6Joint>(hinge);
    ASSERT_NE(d6, nullptr);
    EXPECT_TRUE(hinge.GetUsesD6());
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(d6->getMotion(physx::PxD6Axis::Enum(axis)), axis == physx::PxD6Axis::eTWIST ? physx::PxD6Motion::eFREE : physx::PxD6Motion::eLOCKED) << axis;
    EXPECT_EQ(d6->getDrive(physx::PxD6Drive::eTWIST).stiffness, 20.0f);
    EXPECT_EQ(d6->getDrive(physx::PxD6Drive::eTWIST).damping, 3.0f);
    EXPECT_EQ(d6->getDrive(physx::PxD6Drive::eTWIST).forceLimit, kFloatMax);
    const float h = -0.5f * JointRadians(45);
    EXPECT_EQ(d6->getDrivePosition().q.x, std::sin(h));
    EXPECT_EQ(d6->getDrivePosition().q.w, std::cos(h));
    // Limits with min = max lock the twist.
    hinge.SetUseLimits(true);
    hinge.SetLimits(JointLimits{10, 10, 0, 0.2f, 0});
    Reload(hinge);
    EXPECT_EQ(Kit<physx::PxD6Joint>(hinge)->getMotion(physx::PxD6Axis::eTWIST), physx::PxD6Motion::eLOCKED);

    // Spring and motor: a revolute joint with the drive on; the spring is not applied.
    hinge.SetUseMotor(true);
    hinge.SetMotor(JointMotor{90, 15, 1});
    hinge.SetLimits(JointLimits{-30, 60, 0, 0.2f, 0});
    Reload(hinge);
    physx::PxRevoluteJoint* revolute = Kit<physx::PxRevoluteJoint>(hinge);
    ASSERT_NE(revolute, nullptr);
    EXPECT_FALSE(hinge.GetUsesD6());
    EXPECT_EQ(revolute->getRevoluteJointFlags(), physx::PxRevoluteJointFlag::eLIMIT_ENABLED | physx::PxRevoluteJointFlag::eDRIVE_ENABLED |
                                                     physx::PxRevoluteJointFlag::eDRIVE_FREESPIN);
    EXPECT_EQ(revolute->getDriveVelocity(), -1.5707964f);
    EXPECT_EQ(revolute->getDriveForceLimit(), 15.0f);
    EXPECT_EQ(revolute->getLimit().lower, -1.0471976f);
    EXPECT_EQ(revolute->getLimit().upper, 0.5235988f);
    EXPECT_EQ(revolute->getLimit().bounceThreshold, 0.2f);
    EXPECT_EQ(revolute->getLimit().contactDistance, 0.2f);

    // Contact distances and the +-177 clamp.
    struct Case
    {
        JointLimits limits;
        float lower, upper, contactDistance;
    };
    const Case cases[] = {
        {{-30, 60, 0.5f, 0.2f, 0}, -1.0471976f, 0.5235988f, 0.00001f},
        {{-30, 60, 0, 0.2f, 20}, -1.0471976f, 0.5235988f, JointRadians(20)},
        {{-30, 60, 0, 0.2f, 1}, -1.0471976f, 0.5235988f, 0.2f},
        {{-200, 250, 0, 0.2f, 0}, JointRadians(-177), JointRadians(177), 0.2f},
    };
    hinge.SetUseSpring(false);
    for (const Case& c : cases)
    {
        hinge.SetLimits(c.limits);
        Reload(hinge);
        const physx::PxJointAngularLimitPair pair = Kit<physx::PxRevoluteJoint>(hinge)->getLimit();
        EXPECT_EQ(pair.lower, c.lower) << c.limits.min;
        EXPECT_EQ(pair.upper, c.upper) << c.limits.max;
        EXPECT_EQ(pair.contactDistance, c.contactDistance) << c.limits.contactDistance;
        EXPECT_EQ(pair.restitution, c.limits.bounciness);
    }
    DestroyPhysicsObject(door);
}

TEST(Joints, FixedAndSpringJointsPassTheirSettings)
{
    Zorvo::GameObject& a = Body("A", Vector3f(0, 2, 0));
    struct Case
    {
        float minDistance, maxDistance, kitMin, kitMax;
    };
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 3, 1, 3}, Case{2, 0, 0, 2}})
    {
        SpringJoint& spring = AddJoint<SpringJoint>(a, ClassID_SpringJoint);
        EXPECT_EQ(spring.GetSpring(), 10.0f);
        spring.SetMinDistance(c.minDistance);
        spring.SetMaxDistance(c.maxDistance);
        spring.ReleasePhysXJoint();
        Reload(spring);
        physx::PxDistanceJoint* distance = Kit<physx::PxDistanceJoint>(spring);
        ASSERT_NE(distance, nullptr);
        EXPECT_EQ(distance->getMinDistance(), c.kitMin) << c.minDistance;
        EXPECT_EQ(distance->getMaxDistance(), c.kitMax) << c.maxDistance;
        EXPECT_EQ(distance->getDistanceJointFlags(), 0xE);
        EXPECT_EQ(distance->getStiffness(), 10.0f);
        EXPECT_EQ(distance->getDamping(), 0.2f);
        EXPECT_EQ(distance->getTolerance(), 0.025f);
        DestroyObjectChecked(&spring);
    }
    SpringJoint& spring = AddJoint<SpringJoint>(a, ClassID_SpringJoint);
    spring.SetTolerance(-3);
    spring.SetSpring(-1);
    spring.CheckConsistency();
    EXPECT_EQ(spring.GetTolerance(), 1e-20f);
    EXPECT_EQ(spring.GetSpring(), 0.0f);

    FixedJoint& fixed = AddJoint<FixedJoint>(a, ClassID_FixedJoint);
    ASSERT_NE(Kit<physx::PxFixedJoint>(fixed), nullptr);
    // Anchor at the body's origin; the world frame at the same point.
    EXPECT_EQ(fixed.GetAnchor(), Vector3f(0, 0, 0));
    EXPECT_EQ(fixed.GetPxJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR0).p, physx::PxVec3(0));
    EXPECT_EQ(fixed.GetPxJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR1).p, physx::PxVec3(0, 2, 0));
    DestroyPhysicsObject(a);
}

TEST(Joints, CharacterJointLimitsAndProjectionReachTheKit)
{
    Zorvo::GameObject& arm = Body("Arm", Vector3f(0, 2, 0));
    CharacterJoint& joint = AddJoint<CharacterJoint>(arm, ClassID_CharacterJoint);
    physx::PxD6Joint* d6 = Kit<physx::PxD6Joint>(joint);
    ASSERT_NE(d6, nullptr);
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(d6->getMotion(physx::PxD6Axis::Enum(axis)), axis < 3 ? physx::PxD6Motion::eLOCKED : physx::PxD6Motion::eLIMITED) << axis;
    EXPECT_EQ(d6->getTwistLimit().lower, -0.34906587f);
    EXPECT_FLOAT_EQ(d6->getTwistLimit().upper, 1.2217305f);
    EXPECT_EQ(d6->getTwistLimit().contactDistance, 0.2f);
    EXPECT_EQ(d6->getSwingLimit().yAngle, JointRadians(40));
    EXPECT_EQ(d6->getSwingLimit().contactDistance, 0.2f);
    EXPECT_EQ(d6->getProjectionLinearTolerance(), 0.1f);
    EXPECT_EQ(d6->getProjectionAngularTolerance(), JointRadians(180));
    EXPECT_EQ(d6->getConstraintFlags() & physx::PxConstraintFlag::ePROJECTION, 0u);

    // A swing limit of 0 locks its axis and still writes pi/2.
    joint.SetSwing1Limit(SoftJointLimit{0, 0, 0});
    EXPECT_EQ(d6->getMotion(physx::PxD6Axis::eSWING1), physx::PxD6Motion::eLOCKED);
    EXPECT_EQ(d6->getSwingLimit().yAngle, 1.5707964f);
    // Clamped on the way in: 1 and -10 become 3, 200 becomes 177.
    for (float limit : {1.0f, -10.0f, 200.0f})
    {
        joint.SetSwing2Limit(SoftJointLimit{limit, 2, -1});
        EXPECT_EQ(joint.GetSwing2Limit().limit, limit > 100 ? 177.0f : 3.0f);
        EXPECT_EQ(joint.GetSwing2Limit().bounciness, 1.0f);
        EXPECT_EQ(joint.GetSwing2Limit().contactDistance, 0.0f);
    }
    joint.SetTwistLimitSpring(SoftJointLimitSpring{50, -2});
    EXPECT_EQ(d6->getTwistLimit().stiffness, 50.0f);
    EXPECT_EQ(d6->getTwistLimit().damping, 0.0f);

    // Low above high ends at the high value, and the twist locks.
    joint.SetEnableProjection(true);
    CharacterJoint& other = AddJoint<CharacterJoint>(arm, ClassID_CharacterJoint);
    other.SetHighTwistLimit(SoftJointLimit{30, 0, 0});
    other.SetLowTwistLimit(SoftJointLimit{50, 0, 0});
    EXPECT_EQ(other.GetLowTwistLimit().limit, 30.0f) << "clamped against the high limit";
    EXPECT_EQ(other.GetHighTwistLimit().limit, 30.0f);
    EXPECT_EQ(Kit<physx::PxD6Joint>(other)->getMotion(physx::PxD6Axis::eTWIST), physx::PxD6Motion::eLOCKED);
    // Twist limits both above 90 degrees reach the kit whole.
    other.SetHighTwistLimit(SoftJointLimit{150, 0, 0});
    other.SetLowTwistLimit(SoftJointLimit{120, 0, 0});
    EXPECT_EQ(Kit<physx::PxD6Joint>(other)->getTwistLimit().lower, JointRadians(120));
    EXPECT_EQ(Kit<physx::PxD6Joint>(other)->getTwistLimit().upper, JointRadians(150));
    Reload(joint);
    EXPECT_EQ(d6->getConstraintFlags() & physx::PxConstraintFlag::ePROJECTION, physx::PxU32(physx::PxConstraintFlag::ePROJECTION));
    DestroyPhysicsObject(arm);
}

TEST(Joints, ConfigurableJointWritesMotionsLimitsDrivesAndSwappedFrames)
{
    Zorvo::GameObject& own = Body("Own", Vector3f(0, 2, 0));
    Zorvo::GameObject& other = Body("Other", Vector3f(3, 2, 0));
    ConfigurableJoint& joint = AddJoint<ConfigurableJoint>(own, ClassID_ConfigurableJoint);
    physx::PxD6Joint* d6 = Kit<physx::PxD6Joint>(joint);
    ASSERT_NE(d6, nullptr);
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(d6->getMotion(physx::PxD6Axis::Enum(axis)), physx::PxD6Motion::eFREE) << axis;
    EXPECT_EQ(d6->getLinearLimit().value, physx::PX_MAX_F32) << "no linear limit written";
    EXPECT_EQ(d6->getSwingLimit().yAngle, 1.5707964f);
    EXPECT_EQ(d6->getSwingLimit().zAngle, 1.5707964f);
    EXPECT_EQ(d6->getSwingLimit().bounceThreshold, 0.5f);
    EXPECT_EQ(d6->getSwingLimit().contactDistance, 0.2f);
    EXPECT_EQ(d6->getTwistLimit().lower, 0.0f);
    EXPECT_EQ(d6->getTwistLimit().upper, 0.0f);
    EXPECT_EQ(d6->getDrive(physx::PxD6Drive::eX).forceLimit, kFloatMax);

    // Limited axes without a limit lock; equal twist limits lock the twist.
    joint.SetMotion(0, 1);
    joint.SetMotion(3, 1);
    joint.m_RotationDriveMode = 1;
    joint.m_Drives[ConfigurableJoint::kSlerpDrive] = JointDrive{2, 7, 4, 100};
    joint.m_Drives[ConfigurableJoint::kAngularXDrive] = JointDrive{3, 9, 9, 9};
    joint.m_TargetRotation = Quaternionf(0, 0, 0, 0);
    joint.m_TargetPosition = Vector3f(1, 2, 3);
    Reload(joint);
    EXPECT_EQ(d6->getMotion(physx::PxD6Axis::eX), physx::PxD6Motion::eLOCKED);
    EXPECT_EQ(d6->getMotion(physx::PxD6Axis::eTWIST), physx::PxD6Motion::eLOCKED);
    EXPECT_EQ(d6->getDrive(physx::PxD6Drive::eSLERP).stiffness, 0.0f);
    EXPECT_EQ(d6->getDrive(physx::PxD6Drive::eSLERP).damping, 4.0f);
    EXPECT_EQ(d6->getDrive(physx::PxD6Drive::eSLERP).forceLimit, 100.0f);
    EXPECT_EQ(d6->getDrive(physx::PxD6Drive::eTWIST).stiffness, 0.0f) << "the twist drive is not written in slerp mode";
    EXPECT_EQ(d6->getDrivePosition().q.w, 1.0f) << "a zero-length target rotation is the identity";
    EXPECT_EQ(d6->getDrivePosition().p, physx::PxVec3(1, 2, 3));
    joint.m_TargetRotation = Quaternionf(0, 0, 2, 0);
    Reload(joint);
    EXPECT_EQ(d6->getDrivePosition().q.z, 1.0f) << "target rotations are normalised";

    // Repairs.
    joint.m_LinearLimit.limit = -5;
    joint.m_TargetRotation = Quaternionf(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1);
    joint.CheckConsistency();
    EXPECT_EQ(joint.m_LinearLimit.limit, 0.001f);
    EXPECT_EQ(joint.m_TargetRotation.w, 1.0f);
    EXPECT_EQ(joint.m_TargetRotation.x, 0.0f);
    EXPECT_EQ(joint.m_Drives[0].maximumForce, kJointClampMax);

    // Swapped bodies: the connected body is actor 0, each frame computed from its own body.
    ConfigurableJoint& swapped = AddJoint<ConfigurableJoint>(own, ClassID_ConfigurableJoint);
    swapped.SetConnectedBody(&ComponentOf<Rigidbody>(other));
    swapped.m_SwapBodies = true;
    swapped.SetAnchor(Vector3f(0.5f, 0, 0));
    swapped.ReleasePhysXJoint();
    Reload(swapped);
    physx::PxRigidActor *a0, *a1;
    swapped.GetPxJoint()->getActors(a0, a1);
    EXPECT_EQ(a0, ComponentOf<Rigidbody>(other).GetActor());
    EXPECT_EQ(a1, ComponentOf<Rigidbody>(own).GetActor());
    EXPECT_EQ(swapped.GetPxJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR1).p, physx::PxVec3(0.5f, 0, 0));
    EXPECT_EQ(swapped.GetPxJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR0).p, physx::PxVec3(-2.5f, 0, 0));
    // A second finish keeps them where they belong.
    Reload(swapped);
    EXPECT_EQ(swapped.GetPxJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR1).p, physx::PxVec3(0.5f, 0, 0));
    DestroyPhysicsObject(own);
    DestroyPhysicsObject(other);
}

TEST(Joints, SharedSettingsConnectedAnchorsAndTheLifeOfTheKitJoint)
{
    Zorvo::GameObject& own = Body("Own", Vector3f(0, 2, 0));
    Zorvo::GameObject& other = Body("Other", Vector3f(3, 1, 0));
    TransformOf(other).SetLocalScale(Vector3f(2, 2, 2));
    HingeJoint& hinge = AddJoint<HingeJoint>(own, ClassID_HingeJoint);
    physx::PxJoint* kit = hinge.GetPxJoint();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->userData, &hinge);
    physx::PxReal force, torque;
    kit->getBreakForce(force, torque);
    EXPECT_EQ(force, kFloatMax);
    EXPECT_EQ(torque, kFloatMax);
    EXPECT_EQ(kit->getConstraintFlags() & (physx::PxConstraintFlag::eVISUALIZATION | physx::PxConstraintFlag::eCOLLISION_ENABLED |
                                           physx::PxConstraintFlag::eDISABLE_PREPROCESSING),
              0u);
    EXPECT_EQ(kit->getConstraint()->getMinResponseThreshold(), 0.0f);
    hinge.SetEnablePreprocessing(false);
    hinge.SetEnableCollision(true);
    EXPECT_EQ(kit->getConstraintFlags() & (physx::PxConstraintFlag::eCOLLISION_ENABLED | physx::PxConstraintFlag::eDISABLE_PREPROCESSING),
              physx::PxU32(physx::PxConstraintFlag::eCOLLISION_ENABLED | physx::PxConstraintFlag::eDISABLE_PREPROCESSING));
    EXPECT_EQ(kit->getConstraint()->getMinResponseThreshold(), 0.00000001f);

    // Without a connected body the connected anchor is the anchor's world point.
    hinge.SetAnchor(Vector3f(0, 1, 0));
    EXPECT_EQ(hinge.GetConnectedAnchor(), Vector3f(0, 3, 0));
    EXPECT_EQ(kit->getLocalPose(physx::PxJointActorIndex::eACTOR1).p, physx::PxVec3(0, 3, 0));
    // With one, it is that point in the connected body's space, scale included.
    FixedJoint& fixed = AddJoint<FixedJoint>(own, ClassID_FixedJoint);
    fixed.SetConnectedBody(&ComponentOf<Rigidbody>(other));
    fixed.ReleasePhysXJoint();
    Reload(fixed);
    EXPECT_EQ(fixed.GetConnectedAnchor(), TransformOf(other).InverseTransformPoint(Vector3f(0, 2, 0)));
    EXPECT_EQ(fixed.GetConnectedAnchor(), Vector3f(-1.5f, 0.5f, 0));
    physx::PxRigidActor *a0, *a1;
    fixed.GetPxJoint()->getActors(a0, a1);
    EXPECT_EQ(a1, ComponentOf<Rigidbody>(other).GetActor());
    // Offset rotated into the body frame, without scale.
    EXPECT_EQ(fixed.GetPxJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR1).p, physx::PxVec3(-3, 1, 0));

    // A connected body on an inactive game object: the world.
    other.SetActive(false);
    fixed.ReleasePhysXJoint();
    Reload(fixed);
    fixed.GetPxJoint()->getActors(a0, a1);
    EXPECT_EQ(a1, nullptr);
    other.SetActive(true);

    // Deactivation releases the kit joint; reactivation makes it again from the poses then.
    own.SetActive(false);
    EXPECT_EQ(hinge.GetPxJoint(), nullptr);
    EXPECT_EQ(fixed.GetPxJoint(), nullptr);
    TransformOf(own).SetPosition(Vector3f(0, 5, 0));
    own.SetActive(true);
    ASSERT_NE(hinge.GetPxJoint(), nullptr);
    EXPECT_EQ(hinge.GetPxJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR1).p, physx::PxVec3(0, 6, 0));

    // A joint whose body is gone gets no kit joint.
    Zorvo::GameObject& bare = Body("Bare", Vector3f(6, 2, 0));
    SpringJoint& orphan = AddJoint<SpringJoint>(bare, ClassID_SpringJoint);
    DestroyObjectChecked(&ComponentOf<Rigidbody>(bare), true);
    Reload(orphan);
    EXPECT_EQ(orphan.GetPxJoint(), nullptr);
    DestroyPhysicsObject(bare);

    // The connected body referring to the own body is cleared.
    hinge.SetConnectedBody(&ComponentOf<Rigidbody>(own));
    hinge.CheckConsistency();
    EXPECT_EQ(hinge.GetConnectedBody(), nullptr);
    DestroyPhysicsObject(own);
    DestroyPhysicsObject(other);
}

TEST(Joints, ClampHelpers)
{
    struct TwistCase
    {
        float low, high, lowOut, highOut;
    };
    for (const TwistCase& c : {TwistCase{-20, 70, -20, 70}, TwistCase{50, 30, 30, 50}, TwistCase{-300, 400, -177, 177}})
    {
        const SoftJointLimit low{c.low, 1.5f, -1}, high{c.high, -1, 5};
        const SoftJointLimit l = ClampTwistLimitPair(low, high, kLowLimitSide);
        const SoftJointLimit h = ClampTwistLimitPair(low, high, kHighLimitSide);
        EXPECT_EQ(l.limit, c.lowOut) << c.low;
        EXPECT_EQ(h.limit, c.highOut) << c.high;
        EXPECT_EQ(l.bounciness, 1.0f);
        EXPECT_EQ(l.contactDistance, 0.0f);
        EXPECT_EQ(h.bounciness, 0.0f);
        EXPECT_EQ(h.contactDistance, 5.0f);
    }
    struct Case
    {
        float in, swing, linear;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 3, 1}, Case{-10, 3, 0.001f}, Case{200, 177, 200}, Case{0.0001f, 3, 0.001f},
                          Case{std::numeric_limits<float>::infinity(), 177, kJointClampMax}})
    {
        EXPECT_EQ(ClampSwingLimit(SoftJointLimit{c.in, 0.5f, 1}).limit, c.swing) << c.in;
        EXPECT_EQ(ClampLinearLimit(SoftJointLimit{c.in, 0.5f, 1}).limit, c.linear) << c.in;
    }
    EXPECT_EQ(LimitContactDistance(0.5f, true, 0, 0.1f), 0.5f);
    EXPECT_EQ(LimitContactDistance(0.5f, false, 0, 0.1f), 0.2f);
    EXPECT_EQ(LimitContactDistance(0.5f, true, 0.1f, 0.1f), 0.00001f);
    EXPECT_EQ(JointRadians(90), 1.5707964f);
}

TEST(Joints, AJointBrokenByForceSendsOnJointBreakOnceAndIsGoneAfterTheStep)
{
    StartPhysicsTestEngine();
    ResetPhysicsSceneIfEmpty();
    PhysicsMessageRecorder::Clear();
    Zorvo::GameObject& held = Body("Held", Vector3f(0, 3, 0));
    AddRecorder(held, 0);
    FixedJoint& weak = AddJoint<FixedJoint>(held, ClassID_FixedJoint);
    weak.SetBreakForce(2);
    Reload(weak);
    Zorvo::GameObject& kept = Body("Kept", Vector3f(3, 3, 0));
    AddRecorder(kept, 0);
    FixedJoint& strong = AddJoint<FixedJoint>(kept, ClassID_FixedJoint);
    strong.SetBreakForce(1000);
    Reload(strong);
    const int weakID = weak.GetInstanceID(), strongID = strong.GetInstanceID();
    StepPhysics(1);
    ASSERT_EQ(PhysicsMessageRecorder::Count("OnJointBreak", "Held"), 1u);
    EXPECT_GT(PhysicsMessageRecorder::Messages().back().value, 2.0f);
    EXPECT_EQ(FindObjectInRegistry(weakID), nullptr);
    EXPECT_NE(FindObjectInRegistry(strongID), nullptr);
    StepPhysics(5);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnJointBreak"), 1u);
    EXPECT_LT(TransformOf(held).GetPosition().y, 3.0f);
    EXPECT_NEAR(TransformOf(kept).GetPosition().y, 3.0f, 0.01f);
    DestroyPhysicsObject(held);
    DestroyPhysicsObject(kept);
    PhysicsMessageRecorder::Clear();
}

namespace JointTesting
{

struct DoorTrace
{
    uint64_t hash = 0;
    float smallestAngle = 0, largestAngle = 0; // of the door, degrees about the hinge
    float longestSpring = 0;
    bool ballBroke = false;
};

// A door on a hinge (opening up to 75 degrees away from the pusher) pushed open by a box, a weight on a spring joint with
// the range 1 to 2, and a ball on a joint that breaks.
DoorTrace RunDoorScene()
{
    StartPhysicsTestEngine();
    ResetPhysicsSceneIfEmpty();
    ResetPhysicsTestClock();
    PhysicsMessageRecorder::Clear();
    Zorvo::GameObject& floor = MakePhysicsObject("Floor", {ClassID_BoxCollider}, Vector3f(0, -0.5f, 0));
    ComponentOf<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
    Zorvo::GameObject& door = Body("Door", Vector3f(0.5f, 1.05f, 0));
    ComponentOf<BoxCollider>(door).SetSize(Vector3f(1, 2, 0.1f));
    HingeJoint& hinge = AddJoint<HingeJoint>(door, ClassID_HingeJoint);
    hinge.SetAnchor(Vector3f(-0.5f, 0, 0));
    hinge.SetAxis(Vector3f(0, 1, 0));
    hinge.SetUseLimits(true);
    hinge.SetLimits(JointLimits{-75, 0, 0, 0.2f, 0});
    Reload(hinge);
    Zorvo::GameObject& pusher = Body("Pusher", Vector3f(0.7f, 0.3f, -1.5f));
    ComponentOf<BoxCollider>(pusher).SetSize(Vector3f(0.5f, 0.5f, 0.5f));
    Zorvo::GameObject& weight = Body("Weight", Vector3f(5, 3, 0));
    SpringJoint& spring = AddJoint<SpringJoint>(weight, ClassID_SpringJoint);
    spring.SetAnchor(Vector3f(0, 0, 0));
    spring.SetAutoConfigureConnectedAnchor(false);
    spring.SetConnectedAnchor(Vector3f(5, 4.5f, 0));
    spring.SetMinDistance(1);
    spring.SetMaxDistance(2);
    spring.SetSpring(400);
    spring.SetDamper(5);
    Reload(spring);
    Zorvo::GameObject& ball = MakePhysicsObject("Ball", {ClassID_SphereCollider, ClassID_Rigidbody}, Vector3f(-5, 3, 0));
    AddRecorder(ball, 0);
    FixedJoint& hold = AddJoint<FixedJoint>(ball, ClassID_FixedJoint);
    hold.SetBreakForce(30);
    Reload(hold);

    DoorTrace trace;
    TraceHash hash;
    const Quaternionf closed = TransformOf(door).GetRotation();
    for (int frame = 0; frame < 150; ++frame)
    {
        Rigidbody& push = ComponentOf<Rigidbody>(pusher);
        if (frame < 60)
            push.SetVelocity(Vector3f(0, push.GetVelocity().y, 2.0f));
        if (frame == 40)
            ComponentOf<Rigidbody>(ball).AddForce(Vector3f(0, 0, 5000), kForceModeForce);
        AdvancePhysicsFrame(frame % 2 == 0 ? 0.02 : 0.013);
        for (Zorvo::GameObject* go : {&door, &pusher, &weight, &ball})
        {
            Vector3f p;
            Quaternionf q;
            TransformOf(*go).GetPositionAndRotation(p, q);
            hash.Add(&p, sizeof(p));
            hash.Add(&q, sizeof(q));
        }
        // The door's turn about Y relative to its closed pose (positive: opening away from the pusher).
        const Quaternionf q = TransformOf(door).GetRotation();
        const float dot = closed.x * q.x + closed.y * q.y + closed.z * q.z + closed.w * q.w;
        const float angle = 2.0f * std::acos(std::min(1.0f, std::fabs(dot))) * 57.29578f;
        const Vector3f edge = TransformOf(door).TransformPoint(Vector3f(0.5f, 0, 0));
        const float signedAngle = edge.z >= 0 ? angle : -angle;
        trace.smallestAngle = std::min(trace.smallestAngle, signedAngle);
        trace.largestAngle = std::max(trace.largestAngle, signedAngle);
        trace.longestSpring = std::max(trace.longestSpring, Magnitude(TransformOf(weight).GetPosition() - Vector3f(5, 4.5f, 0)));
        for (const PhysicsMessage& m : PhysicsMessageRecorder::Messages())
        {
            hash.Add(m.message.data(), m.message.size());
            trace.ballBroke |= m.message == "OnJointBreak";
        }
        PhysicsMessageRecorder::Clear();
    }
    trace.hash = hash.value;
    for (Zorvo::GameObject* go : {&floor, &door, &pusher, &weight, &ball})
        DestroyPhysicsObject(*go);
    return trace;
}

DoorTrace RunDoorSceneWithWorkers(int workers)
{
    StartPhysicsTestEngine();
    DestroyJobQueue();
    SetProcessorCountOverride(workers + 1);
    CreateJobQueue();
    const DoorTrace trace = RunDoorScene();
    DestroyJobQueue();
    SetProcessorCountOverride(0);
    CreateJobQueue();
    return trace;
}
} // namespace JointTesting

TEST(JointTrace, ADoorOpensWithinItsLimitsASpringKeepsItsRangeAndTheTraceRepeats)
{
    const DoorTrace first = RunDoorScene();
    EXPECT_GT(first.largestAngle, 30.0f) << "the pusher opens the door";
    EXPECT_LE(first.largestAngle, 75.0f + 3.0f);
    EXPECT_GE(first.smallestAngle, -3.0f);
    EXPECT_LE(first.longestSpring, 2.3f);
    EXPECT_TRUE(first.ballBroke);
    EXPECT_EQ(RunDoorScene().hash, first.hash);
    EXPECT_EQ(RunDoorSceneWithWorkers(0).hash, first.hash);
    EXPECT_EQ(RunDoorSceneWithWorkers(8).hash, first.hash);
}
