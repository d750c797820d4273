// The module's vehicle list: wheel totals, moving the last vehicle into a freed index, the tags its
// shapes and wheel rays carry, the wheel raycast filter, and carts stepped by the physics step.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/PhysX/PxVehicle.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelVehicles.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace WheelVehicleTesting
{
// A 1,000 kg box carried by kit wheels (rest position 0.5 below its centre), registered with the
// module. The wheel rays start inside the box: only the tag keeps them off it.
struct KitCart
{
    Zorvo::GameObject* go;
    physx::PxVehicleNoDrive* vehicle = nullptr;
    std::vector<physx::PxWheelQueryResult> wheels;

    KitCart(const char* name, const Vector3f& position, uint32_t wheelCount)
    {
        go = &MakePhysicsObject(name, {ClassID_BoxCollider, ClassID_Rigidbody}, position);
        ComponentOf<BoxCollider>(*go).SetSize(Vector3f(2, 0.8f, 4));
        Rigidbody& body = ComponentOf<Rigidbody>(*go);
        body.SetMass(1000);
        physx::PxRigidDynamic* actor = body.GetActor();
        const physx::PxFilterData chassis = ComponentOf<BoxCollider>(*go).GetShape()->getQueryFilterData();

        physx::PxVehicleWheelsSimData* sim = physx::PxVehicleWheelsSimData::allocate(wheelCount);
        std::vector<physx::PxVec3> offsets;
        for (uint32_t i = 0; i < wheelCount; ++i)
            offsets.emplace_back(i % 2 == 0 ? -0.8f : 0.8f, -0.5f, 1.4f - 2.8f * float(i / 2) / float(std::max(1u, (wheelCount - 1) / 2)));
        std::vector<physx::PxReal> sprung(wheelCount, 1000.0f / float(wheelCount));
        physx::PxVehicleComputeSprungMasses(wheelCount, offsets.data(), physx::PxVec3(0), 1000, 1, sprung.data());
        for (uint32_t i = 0; i < wheelCount; ++i)
        {
            physx::PxVehicleSuspensionData susp;
            susp.mSpringStrength = 35000;
            susp.mSpringDamperRate = 4500;
            susp.mMaxCompression = 0.15f;
            susp.mMaxDroop = 0.15f;
            susp.mSprungMass = sprung[i];
            sim->setSuspensionData(i, susp);
            physx::PxVehicleWheelData wheel;
            wheel.mRadius = 0.35f;
            wheel.mMOI = 0.5f * 20 * 0.35f * 0.35f;
            sim->setWheelData(i, wheel);
            sim->setWheelCentreOffset(i, offsets[i]);
            sim->setSuspForceAppPointOffset(i, offsets[i] + physx::PxVec3(0, -0.35f, 0));
            sim->setTireForceAppPointOffset(i, offsets[i] + physx::PxVec3(0, -0.35f, 0));
            // The chassis collider stands in for the wheel's own collider in words 1 and 3.
            sim->setSceneQueryFilterData(i, physx::PxFilterData(0, chassis.word1, 0, chassis.word3));
        }
        vehicle = physx::PxVehicleNoDrive::allocate(wheelCount);
        vehicle->setup(nullptr, actor, *sim);
        vehicle->setToRestState();
        sim->free();
        wheels.resize(wheelCount);
        body.SetVehicleIndex(AddVehicle(vehicle, wheels.data(), wheelCount));
    }
    Rigidbody& Body() { return ComponentOf<Rigidbody>(*go); }
    uint32_t ShapeTag() { return ComponentOf<BoxCollider>(*go).GetShape()->getQueryFilterData().word2 >> 16; }
    uint32_t WheelTag(uint32_t w) { return vehicle->mWheelsSimData.getSceneQueryFilterData(w).word2 >> 16; }
    void Remove()
    {
        RemoveVehicle(vehicle, Body().GetVehicleIndex());
        Body().SetVehicleIndex(-1);
        vehicle->release();
        vehicle = nullptr;
        DestroyPhysicsObject(*go);
    }
};

Zorvo::GameObject& Ground(const char* name, const Vector3f& centre, const Vector3f& size)
{
    Zorvo::GameObject& go = MakePhysicsObject(name, {ClassID_BoxCollider}, centre);
    ComponentOf<BoxCollider>(go).SetSize(size);
    return go;
}

// Every test starts from an empty list (a scene made afresh).
void FreshScene()
{
    StartPhysicsTestEngine();
    ReleaseVehicleRegistry();
    CreateVehicleRegistry(*GetPxScene());
}
} // namespace WheelVehicleTesting
using namespace WheelVehicleTesting;

TEST(WheelVehicles, WheelTotalsRoundUpToFourAndIndicesMoveDown)
{
    FreshScene();
    Zorvo::GameObject& floor = Ground("Floor", Vector3f(0, -0.5f, 0), Vector3f(100, 1, 100));
    auto a = std::make_unique<KitCart>("A", Vector3f(-10, 0.85f, 0), 3);
    EXPECT_EQ(GetVehicleWheelTotal(), 4);
    auto b = std::make_unique<KitCart>("B", Vector3f(0, 0.85f, 0), 6);
    EXPECT_EQ(GetVehicleWheelTotal(), 12);
    auto c = std::make_unique<KitCart>("C", Vector3f(10, 0.85f, 0), 4);
    EXPECT_EQ(GetVehicleWheelTotal(), 16);
    EXPECT_EQ(c->Body().GetVehicleIndex(), 2);
    EXPECT_TRUE(IsVehicleDirty(2));

    StepPhysics(1);
    EXPECT_FALSE(IsVehicleDirty(2));
    EXPECT_EQ(a->ShapeTag(), 1u);
    EXPECT_EQ(b->ShapeTag(), 2u);
    EXPECT_EQ(c->ShapeTag(), 3u);
    EXPECT_EQ(c->WheelTag(3), 3u);

    a->Remove();
    EXPECT_EQ(GetVehicleWheelTotal(), 12);
    EXPECT_EQ(GetVehicleCount(), 2);
    EXPECT_EQ(GetVehicle(0), c->vehicle);
    EXPECT_EQ(c->Body().GetVehicleIndex(), 0);
    EXPECT_TRUE(IsVehicleDirty(0));
    EXPECT_EQ(c->ShapeTag(), 3u) << "tags change in the next step";
    StepPhysics(1);
    EXPECT_EQ(c->ShapeTag(), 1u);
    for (uint32_t w = 0; w < 4; ++w)
        EXPECT_EQ(c->WheelTag(w), 1u);
    EXPECT_EQ(b->ShapeTag(), 2u);

    c->Remove();
    b->Remove();
    EXPECT_EQ(GetVehicleCount(), 0);
    EXPECT_EQ(GetVehicleWheelTotal(), 0);
    DestroyPhysicsObject(floor);
}

TEST(WheelVehicles, TheBatchGrowsWithAMarginWhenTheWheelsOutgrowIt)
{
    FreshScene();
    EXPECT_EQ(GetVehicleRaycastCapacity(), 128u);
    std::vector<std::unique_ptr<KitCart>> carts;
    for (int i = 0; i < 7; ++i)
        carts.push_back(std::make_unique<KitCart>("KitCart", Vector3f(float(i) * 5, 3, 0), 20));
    EXPECT_EQ(GetVehicleWheelTotal(), 140);
    StepPhysics(1);
    EXPECT_EQ(GetVehicleRaycastCapacity(), 172u);
    for (auto it = carts.rbegin(); it != carts.rend(); ++it)
        (*it)->Remove();
}

TEST(WheelVehicles, WheelRaysSkipTheirChassisTriggersAndIgnoredLayers)
{
    FreshScene();
    Zorvo::GameObject& floor = Ground("Floor", Vector3f(0, -0.5f, 0), Vector3f(100, 1, 100));
    // A trigger plate and a plate on a layer the wheels ignore, both in the way of the rays.
    Zorvo::GameObject& trigger = Ground("Trigger", Vector3f(0, 0.2f, 0), Vector3f(4, 0.05f, 6));
    ComponentOf<BoxCollider>(trigger).SetIsTrigger(true);
    Zorvo::GameObject& ghost = Ground("Ghost", Vector3f(0, 0.1f, 0), Vector3f(4, 0.05f, 6));
    ghost.SetLayer(9);
    GetPhysicsManager().IgnoreLayerCollision(0, 9, true);
    {
        KitCart cart("KitCart", Vector3f(0, 1.2f, 0), 4);
        StepPhysics(100);
        for (const physx::PxWheelQueryResult& wheel : cart.wheels)
        {
            EXPECT_FALSE(wheel.isInAir);
            EXPECT_EQ(wheel.tireContactShape, ComponentOf<BoxCollider>(floor).GetShape());
        }
        EXPECT_NEAR(TransformOf(*cart.go).GetPosition().y, 0.85f, 0.03f) << "settles at its rest height";

        // The ground goes: its wheels are in the air before the next update.
        DestroyPhysicsObject(floor);
        for (const physx::PxWheelQueryResult& wheel : cart.wheels)
        {
            EXPECT_TRUE(wheel.isInAir);
            EXPECT_EQ(wheel.tireContactShape, nullptr);
            EXPECT_EQ(wheel.tireContactActor, nullptr);
        }
        GetPhysicsManager().IgnoreLayerCollision(0, 9, false);
        StepPhysics(1);
        EXPECT_EQ(cart.wheels[0].tireContactShape, ComponentOf<BoxCollider>(ghost).GetShape());
        cart.Remove();
    }
    DestroyPhysicsObject(trigger);
    DestroyPhysicsObject(ghost);
}

TEST(WheelVehicles, PreFilterTable)
{
    StartPhysicsTestEngine();
    Zorvo::GameObject& a = Ground("A", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const physx::PxFilterData shape = ComponentOf<BoxCollider>(a).GetShape()->getQueryFilterData();
    physx::PxHitFlags flags = 0;
    struct Case
    {
        const char* name;
        physx::PxFilterData q, s;
        physx::PxQueryHitType::Enum expected;
    };
    const physx::PxFilterData wheel(0, shape.word1, 3u << 16, shape.word3);
    const Case cases[] = {
        {"other vehicle", wheel, physx::PxFilterData(0, 0, 4u << 16, 0), physx::PxQueryHitType::eBLOCK},
        {"own vehicle", wheel, physx::PxFilterData(0, 0, 3u << 16, 0), physx::PxQueryHitType::eNONE},
        {"no wheel collider", physx::PxFilterData(0, 0, 3u << 16, 0), physx::PxFilterData(), physx::PxQueryHitType::eNONE},
        {"suppressed shape", wheel, physx::PxFilterData(0, 0, 0x10, 0), physx::PxQueryHitType::eNONE},
        {"plain shape", wheel, physx::PxFilterData(), physx::PxQueryHitType::eBLOCK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VehicleRaycastPreFilter(c.q, c.s, nullptr, 0, flags), c.expected) << c.name;
    DestroyPhysicsObject(a);
}
