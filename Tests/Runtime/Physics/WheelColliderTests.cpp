// The wheel collider: its tire curve and friction ellipse, the wheel data it writes into its body's
// vehicle, wheel slots coming and going, and carts on wheel colliders settling and rolling.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

#include "Platform/PhysX/PxVehicle.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Physics/WheelVehicles.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace WheelColliderTesting
{
// A 1,000 kg chassis with four wheel colliders on children 0.2 below it.
struct WheelCart
{
    Zorvo::GameObject* chassis;
    std::vector<Zorvo::GameObject*> wheelObjects;

    explicit WheelCart(const Vector3f& position, int wheels = 4)
    {
        chassis = &MakePhysicsObject("Chassis", {ClassID_BoxCollider, ClassID_Rigidbody}, position);
        ComponentOf<BoxCollider>(*chassis).SetSize(Vector3f(2, 0.5f, 4));
        ComponentOf<Rigidbody>(*chassis).SetMass(1000);
        for (int i = 0; i < wheels; ++i)
        {
            const Vector3f local(i % 2 == 0 ? -0.8f : 0.8f, -0.2f, (i / 2) % 2 == 0 ? 1.4f : -1.4f);
            Zorvo::GameObject& go = MakePhysicsObject("Wheel", {}, position + local, &TransformOf(*chassis));
            WheelCollider& wheel = *static_cast<WheelCollider*>(AddComponent(go, ClassID_WheelCollider));
            wheel.SetRadius(0.35f);
            wheelObjects.push_back(&go);
        }
    }
    ~WheelCart()
    {
        for (Zorvo::GameObject* go : wheelObjects)
            DestroyPhysicsObject(*go);
        DestroyPhysicsObject(*chassis);
    }
    WheelCollider& Wheel(int i) { return ComponentOf<WheelCollider>(*wheelObjects[i]); }
    Rigidbody& Body() { return ComponentOf<Rigidbody>(*chassis); }
    physx::PxVehicleNoDrive& Vehicle() { return *Body().GetVehicle(); }
};

Zorvo::GameObject& Floor()
{
    Zorvo::GameObject& go = MakePhysicsObject("Floor", {ClassID_BoxCollider}, Vector3f(0, -0.5f, 0));
    ComponentOf<BoxCollider>(go).SetSize(Vector3f(400, 1, 400));
    return go;
}
} // namespace WheelColliderTesting
using namespace WheelColliderTesting;

TEST(WheelCollider, FrictionCurveTable)
{
    const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Row
    {
        float slip, value;
    };
    const Row rows[] = {
        {0.0f, 0.0f},
        {0.2f, 1.0f * (0.5f + 0.25f - 0.125f)},
        {-0.2f, 1.0f * (0.5f + 0.25f - 0.125f)},
        {0.4f, 1.0f},             // the extremum
        {0.6f, 1.0f - 0.5f * 0.5f}, // half way: 3u^2 - 2u^3 = 0.5
        {0.8f, 0.5f},
        {5.0f, 0.5f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(EvaluateWheelFrictionCurve(c, r.slip), r.value, 1e-6f) << r.slip;
}

TEST(WheelCollider, TireForcesFollowTheCurvesInsideTheFrictionEllipse)
{
    struct Case
    {
        const char* name;
        WheelFrictionCurve curves[2];
        float longSlip, latSlip;
        float longForce, latForce;
    };
    const WheelFrictionCurve forward{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    const WheelFrictionCurve sideways{0.2f, 1.0f, 0.5f, 0.75f, 2.0f};
    const WheelFrictionCurve flat{0.0f, 0.0f, 0.0f, 0.5f, 1.0f}; // zero extremum: no ellipse term, no division
    const float s = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {"rolling", {forward, sideways}, 0.0f, 0.0f, 0.0f, 0.0f},
        {"pure longitudinal", {forward, sideways}, 0.4f, 0.0f, 1000.0f, 0.0f},
        {"braking", {forward, sideways}, -1.0f, 0.0f, -500.0f, 0.0f},
        {"pure lateral, stiffness 2", {forward, sideways}, 0.0f, 0.2f, 0.0f, -2000.0f},
        {"both at the extremum: scaled onto the ellipse", {forward, sideways}, 0.4f, -0.2f, 1000.0f * s, 2000.0f * s},
        {"flat forward curve", {flat, sideways}, 0.3f, 0.2f, 500.0f, -2000.0f},
    };
    for (const Case& c : cases)
    {
        float torque = 1, longForce = 1, latForce = 1, align = 1;
        WheelTireForceShader(c.curves, 1, c.longSlip, c.latSlip, 0, 0, 0.5f, 2, 1000, 1, 1000, 9.81f, 0.1f, torque,
                             longForce, latForce, align);
        EXPECT_NEAR(longForce, c.longForce, 0.01f) << c.name;
        EXPECT_NEAR(latForce, c.latForce, 0.01f) << c.name;
        EXPECT_NEAR(torque, -longForce * 0.5f, 0.01f) << c.name;
        EXPECT_EQ(align, 0.0f) << c.name;
    }
}

TEST(WheelCollider, WheelDataWrittenPerSlot)
{
    StartPhysicsTestEngine();
    WheelCart cart(Vector3f(0, 3, 0));
    ASSERT_NE(cart.Body().GetVehicle(), nullptr);
    physx::PxVehicleNoDrive& vehicle = cart.Vehicle();
    ASSERT_EQ(vehicle.getNbWheels(), 4u);
    EXPECT_EQ(GetVehicle(cart.Body().GetVehicleIndex()), &vehicle);
    // Each added wheel replaced the vehicle; the one left took the first's index and is retagged in the step.
    EXPECT_TRUE(IsVehicleDirty(cart.Body().GetVehicleIndex()));
    StepPhysics(1);
    float sprung = 0;
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        WheelCollider& wheel = cart.Wheel(i);
        ASSERT_EQ(wheel.GetWheelIndex(), i);
        EXPECT_EQ(wheel.GetRigidbody(), &cart.Body());
        const physx::PxVehicleWheelsSimData& sim = vehicle.mWheelsSimData;
        EXPECT_EQ(sim.getSuspensionData(i).mSpringStrength, 35000);
        EXPECT_EQ(sim.getSuspensionData(i).mSpringDamperRate, 4500);
        EXPECT_FLOAT_EQ(sim.getSuspensionData(i).mMaxCompression, 0.15f);
        EXPECT_FLOAT_EQ(sim.getSuspensionData(i).mMaxDroop, 0.15f);
        EXPECT_NEAR(sim.getSuspensionData(i).mSprungMass, 250, 0.01f);
        sprung += sim.getSuspensionData(i).mSprungMass;
        EXPECT_FLOAT_EQ(sim.getWheelData(i).mRadius, 0.35f);
        EXPECT_FLOAT_EQ(sim.getWheelData(i).mMOI, 0.5f * 20 * 0.35f * 0.35f);
        EXPECT_EQ(sim.getWheelData(i).mMaxBrakeTorque, 1500);
        EXPECT_FLOAT_EQ(sim.getTireData(i).mLatStiffY, 17.904930f);
        // Rest centre 0.15 below the wheel's centre; forces at the bottom of the tire.
        EXPECT_NEAR(sim.getWheelCentreOffset(i).y, -0.35f, 1e-5f);
        EXPECT_NEAR(sim.getSuspForceAppPointOffset(i).y, -0.7f, 1e-5f);
        EXPECT_NEAR(std::fabs(sim.getWheelCentreOffset(i).x), 0.8f, 1e-5f);
        const physx::PxFilterData data = sim.getSceneQueryFilterData(i);
        EXPECT_EQ(data.word2 >> 16, uint32_t(cart.Body().GetVehicleIndex() + 1));
        EXPECT_EQ(uint64_t(data.word1) | (uint64_t(data.word3) << 32), uint64_t(static_cast<Collider*>(&wheel)));
        EXPECT_EQ(vehicle.mWheelsDynData.getUserData(i), &wheel);
        EXPECT_EQ(vehicle.mWheelsDynData.getTireForceShaderData(i), &wheel.GetForwardFriction());
    }
    EXPECT_NEAR(sprung, 1000, 0.1f);
    EXPECT_EQ(vehicle.mWheelsSimData.getHighForwardSpeedSubStepCount(), 5u);

    // Setters reach the slot; the scale's y sizes the wheel.
    cart.Wheel(1).SetMass(-3);
    EXPECT_EQ(cart.Wheel(1).GetMass(), 0.00001f);
    cart.Wheel(1).SetWheelDampingRate(0);
    EXPECT_EQ(vehicle.mWheelsSimData.getWheelData(1).mDampingRate, 0.001f);
    TransformOf(*cart.wheelObjects[2]).SetLocalScale(Vector3f(1, 2, 1));
    EXPECT_FLOAT_EQ(vehicle.mWheelsSimData.getWheelData(2).mRadius, 0.7f);
    EXPECT_FLOAT_EQ(vehicle.mWheelsSimData.getSuspensionData(2).mMaxCompression, 0.3f);
}

TEST(WheelCollider, SlotsAreFreedReusedAndLimited)
{
    StartPhysicsTestEngine();
    {
        WheelCart cart(Vector3f(0, 3, 0));
        physx::PxVehicleNoDrive* vehicle = cart.Body().GetVehicle();
        cart.Wheel(1).SetEnabled(false);
        EXPECT_EQ(cart.Wheel(1).GetWheelIndex(), -1);
        EXPECT_TRUE(vehicle->mWheelsSimData.getIsWheelDisabled(1));
        EXPECT_EQ(vehicle->mWheelsSimData.getSceneQueryFilterData(1), physx::PxFilterData());
        cart.Wheel(1).SetEnabled(true);
        EXPECT_EQ(cart.Wheel(1).GetWheelIndex(), 1) << "the free slot is taken again";
        EXPECT_EQ(cart.Body().GetVehicle(), vehicle) << "no new vehicle";

        for (int i = 0; i < 4; ++i)
            cart.Wheel(i).SetEnabled(false);
        EXPECT_EQ(cart.Body().GetVehicle(), nullptr);
        EXPECT_EQ(cart.Body().GetVehicleIndex(), -1);
        EXPECT_EQ(GetVehicleCount(), 0);
    }
    {
        LogCapture log;
        WheelCart cart(Vector3f(0, 3, 0), 21);
        EXPECT_GE(log.Count("Could not create wheel collider.  Maximum number of wheels per actor is 20."), 1);
        EXPECT_EQ(cart.Vehicle().getNbWheels(), 20u);
        EXPECT_EQ(cart.Wheel(20).GetWheelIndex(), -1);
        EXPECT_EQ(cart.Wheel(20).GetRigidbody(), &cart.Body());
    }
    {
        LogCapture log;
        Zorvo::GameObject& loose = MakePhysicsObject("Loose", {});
        WheelCollider& wheel = *static_cast<WheelCollider*>(AddComponent(loose, ClassID_WheelCollider));
        EXPECT_EQ(wheel.GetWheelIndex(), -1);
        EXPECT_GE(log.Count("WheelCollider requires an attached Rigidbody to function."), 1);
        DestroyPhysicsObject(loose);
    }
}

namespace WheelColliderTesting
{
std::vector<float> SettleAndRoll()
{
    Zorvo::GameObject& floor = Floor();
    std::vector<float> trace;
    {
        WheelCart cart(Vector3f(0, 1.0f, 0));
        Transform& t = TransformOf(*cart.chassis);
        for (int i = 0; i < 150; ++i)
        {
            StepPhysics(1);
            trace.push_back(t.GetPosition().y);
        }
        // Rest: wheel centres one radius above the floor, the chassis 0.35 above them.
        EXPECT_NEAR(t.GetPosition().y, 0.35f + 0.15f + 0.2f, 0.02f);
        for (uint32_t w = 0; w < 4; ++w)
            EXPECT_FALSE(cart.Body().GetWheelResults()[w].isInAir);

        // Pushed forward and sideways: the free wheels roll on, the side slip is stopped.
        cart.Body().GetActor()->setLinearVelocity(physx::PxVec3(2, 0, 6));
        for (int i = 0; i < 50; ++i)
        {
            StepPhysics(1);
            trace.push_back(t.GetPosition().z);
            trace.push_back(t.GetPosition().x);
        }
        const physx::PxVec3 v = cart.Body().GetActor()->getLinearVelocity();
        EXPECT_GT(v.z, 5.0f);
        EXPECT_LT(std::fabs(v.x), 0.3f);
        EXPECT_GT(cart.Vehicle().mWheelsDynData.getWheelRotationSpeed(0) * 0.35f, 5.0f);
    }
    DestroyPhysicsObject(floor);
    return trace;
}
} // namespace WheelColliderTesting

TEST(WheelCollider, CartSettlesAtRestHeightAndRollsTheSameEveryRun)
{
    StartPhysicsTestEngine();
    const std::vector<float> first = SettleAndRoll();
    const std::vector<float> second = SettleAndRoll();
    EXPECT_EQ(first, second);
    for (int workers : {0, 8})
    {
        DestroyJobQueue();
        SetProcessorCountOverride(workers + 1);
        CreateJobQueue();
        EXPECT_EQ(SettleAndRoll(), first) << workers << " workers";
    }
    DestroyJobQueue();
    SetProcessorCountOverride(0);
    CreateJobQueue();
}

TEST(WheelCollider, BodyMassChangesReachTheSprungMasses)
{
    StartPhysicsTestEngine();
    WheelCart cart(Vector3f(0, 3, 0));
    cart.Body().SetMass(2000);
    float sum = 0;
    for (uint32_t w = 0; w < 4; ++w)
        sum += cart.Vehicle().mWheelsSimData.getSuspensionData(w).mSprungMass;
    EXPECT_NEAR(sum, 2000, 0.1f);
    // Centre of mass moved forward: the front wheels carry more.
    cart.Body().SetCenterOfMass(Vector3f(0, 0, 0.7f));
    const physx::PxVehicleWheelsSimData& sim = cart.Vehicle().mWheelsSimData;
    EXPECT_NEAR(sim.getSuspensionData(0).mSprungMass, 750, 1);
    EXPECT_NEAR(sim.getSuspensionData(2).mSprungMass, 250, 1);
    EXPECT_NEAR(sim.getWheelCentreOffset(0).z, 0.7f, 1e-4f);
}

TEST(WheelCollider, StoredFormAndDefaults)
{
    StartPhysicsTestEngine();
    auto* wheel = static_cast<WheelCollider*>(ProduceObject(ClassID_WheelCollider, 0, kMemBaseObject, kCreateObjectDefault));
    // Constructed: default curves, no spring.
    EXPECT_EQ(wheel->GetForwardFriction(), (WheelFrictionCurve{0.4f, 1.0f, 0.8f, 0.5f, 1.0f}));
    EXPECT_EQ(wheel->GetSidewaysFriction(), (WheelFrictionCurve{0.2f, 1.0f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(wheel->GetSuspensionSpring().spring, 0.0f);
    wheel->ResetToDefaults();
    EXPECT_EQ(wheel->GetSuspensionSpring().spring, 35000.0f);
    EXPECT_EQ(wheel->GetSuspensionSpring().damper, 4500.0f);
    EXPECT_EQ(wheel->GetSuspensionSpring().targetPosition, 0.5f);
    EXPECT_EQ(wheel->GetRadius(), 0.5f);
    EXPECT_EQ(wheel->GetSuspensionDistance(), 0.3f);
    EXPECT_EQ(wheel->GetMass(), 20.0f);
    EXPECT_EQ(wheel->GetWheelDampingRate(), 0.25f);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    wheel->VirtualTransferTypeTree(build);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 1);
    std::vector<std::string> fields;
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.Next())
    {
        char text[256];
        std::snprintf(text, sizeof(text), "%s %s %#x %d", i.Name(), i.Type(), i.MetaFlags() & ~0x4000u, i.ByteSize());
        fields.push_back(text);
    }
    const std::vector<std::string> expected = {
        "m_GameObject PPtr<GameObject> 0x10041 12", "m_Center Vector3f 0x200000 12",
        "m_Radius float 0x800 4",                  "m_SuspensionSpring JointSpring 0x800 12",
        "m_SuspensionDistance float 0x800 4",      "m_ForceAppPointDistance float 0x800 4",
        "m_Mass float 0x800 4",                    "m_WheelDampingRate float 0x800 4",
        "m_ForwardFriction WheelFrictionCurve 0 20", "m_SidewaysFriction WheelFrictionCurve 0 20",
        "m_Enabled bool 0x101 1",
    };
    EXPECT_EQ(fields, expected);
    DestroyObjectChecked(wheel);
}

TEST(WheelCollider, StoredFieldsRoundTrip)
{
    StartPhysicsTestEngine();
    auto* source = static_cast<WheelCollider*>(ProduceObject(ClassID_WheelCollider, 0, kMemBaseObject, kCreateObjectDefault));
    source->ResetToDefaults();
    source->SetCenter(Vector3f(1, -2, 3));
    source->SetRadius(0.4f);
    source->SetSuspensionSpring(JointSpring{20000, 3000, 0.25f});
    source->SetSuspensionDistance(0.2f);
    source->SetForceAppPointDistance(0.1f);
    source->SetMass(15);
    source->SetWheelDampingRate(0.5f);
    source->SetForwardFriction(WheelFrictionCurve{0.3f, 1.1f, 0.9f, 0.6f, 1.5f});
    source->SetSidewaysFriction(WheelFrictionCurve{0.1f, 1.2f, 0.4f, 0.7f, 0.5f});
    source->SetEnabled(false);
    const dynamic_array<uint8_t> bytes = WriteFields(*source);
    EXPECT_EQ(bytes.size(), 12u + 21u * 4u + 4u) << "game object, 21 floats, the enabled byte padded to 4";

    auto* target = static_cast<WheelCollider*>(ProduceObject(ClassID_WheelCollider, 0, kMemBaseObject, kCreateObjectDefault));
    ReadFields<ReadTransfer>(*target, bytes);
    EXPECT_EQ(target->GetCenter(), Vector3f(1, -2, 3));
    EXPECT_EQ(target->GetRadius(), 0.4f);
    EXPECT_EQ(target->GetSuspensionSpring().spring, 20000.0f);
    EXPECT_EQ(target->GetSuspensionSpring().damper, 3000.0f);
    EXPECT_EQ(target->GetSuspensionSpring().targetPosition, 0.25f);
    EXPECT_EQ(target->GetSuspensionDistance(), 0.2f);
    EXPECT_EQ(target->GetForceAppPointDistance(), 0.1f);
    EXPECT_EQ(target->GetMass(), 15.0f);
    EXPECT_EQ(target->GetWheelDampingRate(), 0.5f);
    EXPECT_EQ(target->GetForwardFriction(), (WheelFrictionCurve{0.3f, 1.1f, 0.9f, 0.6f, 1.5f}));
    EXPECT_EQ(target->GetSidewaysFriction(), (WheelFrictionCurve{0.1f, 1.2f, 0.4f, 0.7f, 0.5f}));
    EXPECT_FALSE(target->GetEnabled());
    DestroyObjectChecked(source);
    DestroyObjectChecked(target);
}

TEST(WheelCollider, CartRollsDownASlope)
{
    StartPhysicsTestEngine();
    // A ramp falling towards +z by 8 degrees.
    const float angle = 8.0f * 3.14159265f / 180.0f;
    Zorvo::GameObject& ramp = MakePhysicsObject("Ramp", {ClassID_BoxCollider}, Vector3f(0, -0.5f, 0));
    ComponentOf<BoxCollider>(ramp).SetSize(Vector3f(40, 1, 400));
    TransformOf(ramp).SetRotation(Quaternionf(std::sin(angle / 2), 0, 0, std::cos(angle / 2)));
    {
        WheelCart cart(Vector3f(0, 1.0f, 0));
        TransformOf(*cart.chassis).SetRotation(Quaternionf(std::sin(angle / 2), 0, 0, std::cos(angle / 2)));
        StepPhysics(150);
        const physx::PxVec3 v = cart.Body().GetActor()->getLinearVelocity();
        // Free wheels: it rolls on (g sin 8 degrees is about 1.4 m/s^2, less rolling losses).
        EXPECT_GT(v.z, 2.0f);
        EXPECT_LT(v.z, 1.4f * 3.0f + 0.1f);
        EXPECT_LT(std::fabs(v.x), 0.1f);
        for (uint32_t w = 0; w < 4; ++w)
            EXPECT_FALSE(cart.Body().GetWheelResults()[w].isInAir);
    }
    DestroyPhysicsObject(ramp);
}

TEST(WheelCollider, WheelsInALineShareTheMassEqually)
{
    StartPhysicsTestEngine();
    Zorvo::GameObject& body = MakePhysicsObject("Beam", {ClassID_BoxCollider, ClassID_Rigidbody}, Vector3f(0, 5, 0));
    ComponentOf<Rigidbody>(body).SetMass(900);
    std::vector<Zorvo::GameObject*> wheels;
    for (int i = 0; i < 3; ++i)
    {
        wheels.push_back(&MakePhysicsObject("Wheel", {}, Vector3f(float(i - 1), 4.8f, 0), &TransformOf(body)));
        AddComponent(*wheels.back(), ClassID_WheelCollider);
    }
    // Three wheels on one line cannot balance the body: each carries a third.
    const physx::PxVehicleWheelsSimData& sim = ComponentOf<Rigidbody>(body).GetVehicle()->mWheelsSimData;
    for (uint32_t w = 0; w < 3; ++w)
        EXPECT_NEAR(sim.getSuspensionData(w).mSprungMass, 300.0f, 0.01f) << w;
    for (Zorvo::GameObject* go : wheels)
        DestroyPhysicsObject(*go);
    DestroyPhysicsObject(body);
}
