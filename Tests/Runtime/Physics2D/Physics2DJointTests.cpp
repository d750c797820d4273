// 2D joints and constant forces: the joint definitions built from the components, their rebuild
// rules, the kept reference angles, stored forms of older versions, and the forces of each step.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <limits>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/ColliderShapes2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics2D/Physics2DTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/Serialization/OldLayout.h"

namespace Physics2DJointTesting
{
template<class T>
T& AddJoint(Zorvo::GameObject& go, int classID)
{
    return *static_cast<T*>(AddComponent(go, classID));
}

using TestLayouts::OldLayout;
// The suspension of version 1, with its axis.
struct OldSuspension
{
    Vector2f axis;
    DECLARE_SERIALIZE_NO_PPTR(JointSuspension2D)
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(1);
        float damping = 0.5f, frequency = 3.0f;
        transfer.Transfer(damping, "m_DampingRatio");
        transfer.Transfer(frequency, "m_Frequency");
        transfer.Transfer(axis, "m_LocalAxis");
    }
};

template<class T>
T* Fresh(int classID)
{
    StartPhysics2DTestEngine();
    T* object = static_cast<T*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
    object->ResetToDefaults();
    return object;
}
} // namespace Physics2DJointTesting

using namespace Physics2DJointTesting;

TEST(Physics2DJoints, AJointAddsItsRigidbodyAndBuildsScaledAnchors)
{
    Zorvo::GameObject& go = Make2DObject("Go", {}, Vector3f(0, 0, 0));
    TransformOf2D(go).SetLocalScale(Vector3f(2, 3, 1));
    DistanceJoint2D& joint = AddJoint<DistanceJoint2D>(go, ClassID_DistanceJoint2D);
    ASSERT_NE(go.GetComponentExactClassID(ClassID_Rigidbody2D), nullptr) << "the rigidbody comes first";
    ASSERT_NE(joint.GetJoint(), nullptr);
    EXPECT_EQ(joint.GetJoint()->GetBodyB(), GetGroundBody());
    EXPECT_EQ(joint.GetJoint()->GetUserData().joint, &joint);
    joint.SetAnchor(Vector2f(1, 1));
    joint.SetConnectedAnchor(Vector2f(4, 5));
    const b2DistanceJoint* d = static_cast<b2DistanceJoint*>(joint.GetJoint());
    EXPECT_EQ(d->GetLocalAnchorA(), b2Vec2(2, 3));
    EXPECT_EQ(d->GetLocalAnchorB(), b2Vec2(4, 5)) << "the ground end is unscaled";
    EXPECT_EQ(d->GetMinLength(), d->GetMaxLength()) << "a rigid distance";
    joint.SetDistance(0);
    EXPECT_FLOAT_EQ(joint.GetDistance(), 0.005f);
    joint.SetDistance(3);
    joint.SetMaxDistanceOnly(true);
    d = static_cast<b2DistanceJoint*>(joint.GetJoint());
    EXPECT_EQ(d->GetMaxLength(), 3.0f);
    EXPECT_LT(d->GetMinLength(), 0.01f) << "only a maximum";
    // Disabling drops the joint; destroying the rigidbody's body drops it too.
    joint.SetEnabled(false);
    EXPECT_EQ(joint.GetJoint(), nullptr);
    joint.SetEnabled(true);
    ASSERT_NE(joint.GetJoint(), nullptr);
    go.SetActive(false);
    EXPECT_EQ(joint.GetJoint(), nullptr);
    Destroy2DObject(go);
}

TEST(Physics2DJoints, AJointConnectedToItselfWarnsAndMakesNothing)
{
    Zorvo::GameObject& go = Make2DObject("Self", {ClassID_Rigidbody2D}, Vector3f(0, 0, 0));
    LogCapture log;
    HingeJoint2D& hinge = AddJoint<HingeJoint2D>(go, ClassID_HingeJoint2D);
    hinge.SetConnectedRigidbodyInstanceID(go.GetComponentExactClassID(ClassID_Rigidbody2D)->GetInstanceID());
    EXPECT_EQ(hinge.GetJoint(), nullptr);
    EXPECT_TRUE(log.Contains("Cannot create 2D joint on 'Self' as it connects to itself.\n"));
    Destroy2DObject(go);
}

TEST(Physics2DJoints, HingeLimitsMotorAndTheKeptReferenceAngle)
{
    Zorvo::GameObject& base = Make2DObject("Base", {ClassID_Rigidbody2D}, Vector3f(0, 0, 0));
    Zorvo::GameObject& arm = Make2DObject("Arm", {ClassID_Rigidbody2D}, Vector3f(1, 0, 0));
    HingeJoint2D& hinge = AddJoint<HingeJoint2D>(arm, ClassID_HingeJoint2D);
    hinge.SetConnectedRigidbodyInstanceID(Component2D<Rigidbody2D>(base).GetInstanceID());
    JointAngleLimits2D limits;
    limits.m_LowerAngle = 30;
    limits.m_UpperAngle = -30;
    hinge.SetLimits(limits);
    JointMotor2D motor;
    motor.m_MotorSpeed = 90;
    hinge.SetMotor(motor);
    hinge.SetUseLimits(true);
    const b2RevoluteJoint* revolute = static_cast<b2RevoluteJoint*>(hinge.GetJoint());
    EXPECT_FLOAT_EQ(revolute->GetLowerLimit(), -30 * Physics2DMath::kDegToRad);
    EXPECT_FLOAT_EQ(revolute->GetUpperLimit(), 30 * Physics2DMath::kDegToRad);
    EXPECT_FLOAT_EQ(revolute->GetMotorSpeed(), 1.5707963f);
    EXPECT_EQ(hinge.GetLimits().m_LowerAngle, 30.0f) << "the fields keep their order";
    EXPECT_EQ(revolute->GetReferenceAngle(), 0.0f);
    // Turned by 45 degrees and rebuilt: the first reference angle stays.
    Component2D<Rigidbody2D>(arm).SetRotation(45);
    hinge.SetEnabled(false);
    hinge.SetEnabled(true);
    EXPECT_EQ(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetReferenceAngle(), 0.0f);
    // A new connection forgets it.
    hinge.SetConnectedRigidbodyInstanceID(0);
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetReferenceAngle(), -45 * Physics2DMath::kDegToRad, 1e-5f);
    // The connected body going away drops the joint first.
    hinge.SetConnectedRigidbodyInstanceID(Component2D<Rigidbody2D>(base).GetInstanceID());
    ASSERT_NE(hinge.GetJoint(), nullptr);
    Destroy2DObject(base);
    EXPECT_EQ(hinge.GetJoint(), nullptr);
    Destroy2DObject(arm);
}

TEST(Physics2DJoints, WheelsNeedAConnectedRigidbodyAndSpringsSpring)
{
    Zorvo::GameObject& car = Make2DObject("Car", {ClassID_Rigidbody2D}, Vector3f(0, 0, 0));
    Zorvo::GameObject& wheel = Make2DObject("Wheel", {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, Vector3f(0, -1, 0));
    WheelJoint2D& joint = AddJoint<WheelJoint2D>(car, ClassID_WheelJoint2D);
    EXPECT_EQ(joint.GetJoint(), nullptr) << "never on the ground body";
    joint.SetConnectedRigidbodyInstanceID(Component2D<Rigidbody2D>(wheel).GetInstanceID());
    ASSERT_NE(joint.GetJoint(), nullptr);
    const b2WheelJoint* w = static_cast<b2WheelJoint*>(joint.GetJoint());
    EXPECT_NEAR(w->GetLocalAxisA().x, 0.0f, 1e-6f);
    EXPECT_NEAR(w->GetLocalAxisA().y, 1.0f, 1e-6f);
    EXPECT_GT(w->GetStiffness(), 0.0f);
    wheel.SetActive(false);
    EXPECT_EQ(joint.GetJoint(), nullptr);
    Destroy2DObject(wheel);

    Zorvo::GameObject& weight = Make2DObject("Weight", {ClassID_CircleCollider2D}, Vector3f(0, -1, 0));
    SpringJoint2D& spring = AddJoint<SpringJoint2D>(weight, ClassID_SpringJoint2D);
    spring.SetConnectedAnchor(Vector2f(0, 0));
    spring.SetFrequency(2);
    spring.SetDampingRatio(0.5f);
    const b2DistanceJoint* s = static_cast<b2DistanceJoint*>(spring.GetJoint());
    EXPECT_GT(s->GetStiffness(), 0.0f);
    StepPhysics2D(200);
    EXPECT_LT(TransformOf2D(weight).GetPosition().y, -1.0f) << "it hangs below its length";
    spring.SetFrequency(0);
    EXPECT_EQ(static_cast<b2DistanceJoint*>(spring.GetJoint())->GetMinLength(), 1.0f) << "without a spring it is a rod";
    Destroy2DObject(weight);
    Destroy2DObject(car);
}

TEST(Physics2DJoints, ConsistencyChecksAndOlderStoredForms)
{
    SliderJoint2D* slider = Fresh<SliderJoint2D>(ClassID_SliderJoint2D);
    JointTranslationLimits2D limits;
    limits.m_LowerTranslation = 1;
    limits.m_UpperTranslation = -2;
    slider->SetLimits(limits);
    EXPECT_EQ(slider->GetLimits().m_UpperTranslation, 1.0f);

    auto v1 = TestLayouts::Old("SliderJoint2D", 1, [](auto& t) {
        float angle = 90;
        JointMotor2D motor;
        motor.m_MotorSpeed = 57.29578f;
        t.Transfer(angle, "m_Angle");
        t.Transfer(motor, "m_Motor");
    });
    ReadFieldsTolerant(*slider, StoreFields(v1));
    EXPECT_NEAR(slider->GetAngle(), 0.0f, 1e-5f);
    EXPECT_NEAR(slider->GetMotor().m_MotorSpeed, 1.0f, 1e-5f);
    auto v3 = TestLayouts::Old("SliderJoint2D", 3, [](auto& t) {
        float angle = 90;
        t.Transfer(angle, "m_Angle");
    });
    ReadFieldsTolerant(*slider, StoreFields(v3));
    EXPECT_EQ(slider->GetAngle(), 90.0f) << "today's data is read as stored";

    struct AxisCase
    {
        Vector2f axis;
        float angle;
    };
    for (const AxisCase& c : {AxisCase{Vector2f(0, 1), 90}, AxisCase{Vector2f(1, 0), 0}, AxisCase{Vector2f(std::nanf(""), 1), 90}})
    {
        WheelJoint2D* wheel = Fresh<WheelJoint2D>(ClassID_WheelJoint2D);
        auto data = TestLayouts::Old("WheelJoint2D", 3, [&c](auto& t) {
            OldSuspension suspension{c.axis};
            t.Transfer(suspension, "m_Suspension");
        });
        ReadFieldsTolerant(*wheel, StoreFields(data));
        EXPECT_NEAR(wheel->GetSuspension().m_Angle, c.angle, 1e-4f);
        EXPECT_EQ(wheel->GetSuspension().m_Frequency, 3.0f);
        DestroyObjectChecked(wheel);
    }

    DistanceJoint2D* distance = Fresh<DistanceJoint2D>(ClassID_DistanceJoint2D);
    auto renamed = TestLayouts::Old("DistanceJoint2D", 3, [](auto& t) {
        bool collide = true;
        Vector2f anchor(std::nanf(""), 0), connected(2, 3);
        float length = 0;
        t.Transfer(collide, "m_CollideConnected");
        t.Align();
        t.Transfer(anchor, "m_Anchor");
        t.Transfer(connected, "m_ConnectedAnchor");
        t.Transfer(length, "m_Distance");
    });
    ReadFieldsTolerant(*distance, StoreFields(renamed));
    distance->CheckConsistency();
    EXPECT_TRUE(distance->GetEnableCollision());
    EXPECT_EQ(distance->GetAnchor(), Vector2f(0, 0));
    EXPECT_EQ(distance->GetConnectedAnchor(), Vector2f(2, 3));
    EXPECT_FLOAT_EQ(distance->GetDistance(), 0.005f);
    DestroyObjectChecked(slider);
    DestroyObjectChecked(distance);
}

TEST(Physics2DJoints, ConstantForcesPushEveryFixedStep)
{
    StartPhysics2DTestEngine();
    GetTimeManager().SetFixedDeltaTime(0.02f);
    Zorvo::GameObject& go = Make2DObject("Pushed", {ClassID_CircleCollider2D}, Vector3f(0, 0, 0));
    ConstantForce2D& force = *static_cast<ConstantForce2D*>(AddComponent(go, ClassID_ConstantForce2D));
    Rigidbody2D& body = Component2D<Rigidbody2D>(go);
    body.SetGravityScale(0);
    body.SetRotation(90);
    force.SetRelativeForce(Vector2f(1, 0));
    body.GetBody()->SetAwake(false);
    GetFixedBehaviourManager().Update();
    StepPhysics2D(1);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_NEAR(body.GetVelocity().x, 0.0f, 1e-5f);
    EXPECT_GT(body.GetVelocity().y, 0.0f) << "the body's x axis points along world +y";
    force.SetRelativeForce(Vector2f(0, 0));
    force.SetTorque(180);
    body.SetAngularVelocity(0);
    GetFixedBehaviourManager().Update();
    StepPhysics2D(1);
    const float inertia = body.GetBody()->GetInertia() - body.GetBody()->GetMass() * b2Dot(body.GetBody()->GetLocalCenter(), body.GetBody()->GetLocalCenter());
    EXPECT_NEAR(body.GetBody()->GetAngularVelocity(), 3.1415927f / inertia * 0.02f, 1e-3f);
    force.SetForce(Vector2f(std::numeric_limits<float>::infinity(), 0));
    EXPECT_EQ(force.GetForce(), Vector2f(0, 0)) << "non-finite forces are refused";
    body.SetIsKinematic(true);
    GetFixedBehaviourManager().Update();
    EXPECT_EQ(body.GetBody()->GetAngularVelocity(), 0.0f);
    Destroy2DObject(go);
}
