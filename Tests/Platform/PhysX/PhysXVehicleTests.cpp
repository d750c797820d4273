// The kit's wheeled vehicles on their own: wheel data read back, sprung masses, the raycast batch and
// its pre-filter, and a four-wheeled car settling, driving and braking on a floor.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Platform/PhysX/PxVehicle.h"
#include "Tests/Platform/PhysX/KitEnvironment.h"
#include "Tests/Platform/PhysX/ReleaseScene.h"

namespace PhysXVehicleTesting
{
using namespace physx;

using namespace PhysXTestKit;

::testing::Environment* const gEnvironment = AddKitEnvironment(true);

// Drops shapes whose tag (high half of word 2) is the query's own.
int gPreFilterCalls = 0;
PxQueryHitType::Enum OwnTagFilter(PxFilterData q, PxFilterData s, const void*, PxU32, PxHitFlags&)
{
    ++gPreFilterCalls;
    if ((q.word2 >> 16) != 0 && (q.word2 >> 16) == (s.word2 >> 16))
        return PxQueryHitType::eNONE;
    return PxQueryHitType::eBLOCK;
}

TEST(PhysXVehicle, SprungMassesBalanceTheCentreOfMass)
{
    struct Case
    {
        const char* name;
        std::vector<PxVec3> wheels;
        PxVec3 com;
        std::vector<float> expected; // empty: not solvable
    };
    const std::vector<Case> cases = {
        {"one", {PxVec3(0, -1, 0)}, PxVec3(0), {1000}},
        {"two, centre at a quarter", {PxVec3(0, 0, 0), PxVec3(0, 0, 4)}, PxVec3(0, 0, 1), {750, 250}},
        {"four, symmetric", {PxVec3(-1, 0, 2), PxVec3(1, 0, 2), PxVec3(-1, 0, -2), PxVec3(1, 0, -2)}, PxVec3(0), {250, 250, 250, 250}},
        {"four, centre forward", {PxVec3(-1, 0, 2), PxVec3(1, 0, 2), PxVec3(-1, 0, -2), PxVec3(1, 0, -2)}, PxVec3(0, 0, 1), {375, 375, 125, 125}},
        {"three in a line", {PxVec3(0, 0, -1), PxVec3(0, 0, 0), PxVec3(0, 0, 1)}, PxVec3(0), {}},
        {"two at one point", {PxVec3(1, 0, 1), PxVec3(1, 0, 1)}, PxVec3(0), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<PxReal> masses(c.wheels.size(), -7.0f);
        const bool solved = PxVehicleComputeSprungMasses(PxU32(c.wheels.size()), c.wheels.data(), c.com, 1000, 1, masses.data());
        ASSERT_EQ(solved, !c.expected.empty());
        if (!solved)
        {
            for (PxReal m : masses)
                EXPECT_EQ(m, -7.0f); // left unwritten
            continue;
        }
        for (size_t i = 0; i < masses.size(); ++i)
            EXPECT_NEAR(masses[i], c.expected[i], 0.01f) << i;
    }
}

TEST(PhysXVehicle, WheelDataReadsBackAndRefusesBadValues)
{
    EXPECT_EQ(PxVehicleNoDrive::allocate(21), nullptr);
    EXPECT_EQ(PxVehicleNoDrive::allocate(0), nullptr);
    PxVehicleWheelsSimData* sim = PxVehicleWheelsSimData::allocate(3);
    ASSERT_EQ(sim->getNbWheels(), 3u);
    PxVehicleSuspensionData susp;
    susp.mSpringStrength = 35000;
    susp.mSpringDamperRate = 4500;
    susp.mMaxCompression = 0.15f;
    susp.mMaxDroop = 0.15f;
    susp.mSprungMass = 250;
    sim->setSuspensionData(1, susp);
    PxVehicleWheelData wheel;
    wheel.mRadius = 0.35f;
    wheel.mMOI = 0.5f * 20 * 0.35f * 0.35f;
    sim->setWheelData(1, wheel);
    sim->setWheelCentreOffset(1, PxVec3(1, -0.5f, 2));
    sim->setSuspForceAppPointOffset(1, PxVec3(1, -0.8f, 2));
    sim->setTireForceAppPointOffset(1, PxVec3(1, -0.7f, 2));
    sim->setSceneQueryFilterData(1, PxFilterData(3, 4, 5 << 16, 6));
    sim->setWheelShapeMapping(1, -1);
    sim->setSubStepCount(5.0f, 1, 5);
    sim->setMinLongSlipDenominator(4.0f);
    sim->disableWheel(2);

    const size_t before = gErrors.reports.size();
    PxVehicleSuspensionData bad = susp;
    bad.mSprungMass = std::nanf("");
    sim->setSuspensionData(1, bad);
    sim->setWheelCentreOffset(1, PxVec3(INFINITY, 0, 0));
    sim->setSuspTravelDirection(1, PxVec3(0, -2, 0));
    EXPECT_EQ(gErrors.reports.size(), before + 3);

    PxVehicleNoDrive* vehicle = PxVehicleNoDrive::allocate(3);
    PxRigidDynamic* body = gPhysics->createRigidDynamic(PxTransform(PxVec3(0)));
    vehicle->setup(gPhysics, body, *sim);
    const PxVehicleWheelsSimData& v = vehicle->mWheelsSimData;
    EXPECT_EQ(v.getSuspensionData(1).mSpringStrength, 35000);
    EXPECT_EQ(v.getSuspensionData(1).mSprungMass, 250);
    EXPECT_EQ(v.getWheelData(1).mRadius, 0.35f);
    EXPECT_EQ(v.getWheelCentreOffset(1).z, 2.0f);
    EXPECT_EQ(v.getSuspForceAppPointOffset(1).y, -0.8f);
    EXPECT_EQ(v.getTireForceAppPointOffset(1).y, -0.7f);
    EXPECT_EQ(v.getSceneQueryFilterData(1), PxFilterData(3, 4, 5 << 16, 6));
    EXPECT_EQ(v.getSuspTravelDirection(1).y, -1.0f);
    EXPECT_EQ(v.getHighForwardSpeedSubStepCount(), 5u);
    EXPECT_EQ(v.getMinLongSlipDenominator(), 4.0f);
    EXPECT_FALSE(v.getIsWheelDisabled(1));
    EXPECT_TRUE(v.getIsWheelDisabled(2));
    vehicle->mWheelsDynData.setWheelRotationSpeed(1, 3);
    vehicle->mWheelsDynData.setWheelRotationAngle(1, 1);
    vehicle->setToRestState();
    EXPECT_EQ(vehicle->mWheelsDynData.getWheelRotationSpeed(1), 0.0f);
    EXPECT_EQ(vehicle->mWheelsDynData.getWheelRotationAngle(1), 0.0f);
    vehicle->release();
    body->release();
    sim->free();
}

struct World
{
    PxScene* scene;
    explicit World()
    {
        PxSceneDesc desc(gPhysics->getTolerancesScale());
        desc.gravity = PxVec3(0, -9.81f, 0);
        desc.filterShader = &ContactShader;
        scene = gPhysics->createScene(desc);
        PxRigidStatic* floor = gPhysics->createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
        floor->createShape(PxBoxGeometry(200, 0.5f, 200), *gMaterial);
        scene->addActor(*floor);
    }
    ~World() { ReleaseSceneWithItsActors(scene); }
};

TEST(PhysXVehicle, BatchRaycastsRunThroughThePreFilterShader)
{
    World world;
    // A plank tagged 7 above the floor.
    PxRigidStatic* plank = gPhysics->createRigidStatic(PxTransform(PxVec3(0, 1, 0)));
    PxShape* shape = plank->createShape(PxBoxGeometry(1, 0.05f, 1), *gMaterial);
    shape->setQueryFilterData(PxFilterData(0, 0, 7 << 16, 0));
    world.scene->addActor(*plank);

    std::vector<PxRaycastQueryResult> results(4);
    PxBatchQueryDesc desc(4, 0, 0);
    desc.queryMemory.userRaycastResultBuffer = results.data();
    desc.preFilterShader = &OwnTagFilter;
    PxBatchQuery* batch = world.scene->createBatchQuery(desc);
    ASSERT_NE(batch, nullptr);
    gPreFilterCalls = 0;
    batch->raycast(PxVec3(0, 3, 0), PxVec3(0, -1, 0), 10, 0, PxHitFlag::eDEFAULT, PxQueryFilterData(PxFilterData(0, 0, 7 << 16, 0), PxQueryFlag::eSTATIC));
    batch->raycast(PxVec3(0, 3, 0), PxVec3(0, -1, 0), 10, 0, PxHitFlag::eDEFAULT, PxQueryFilterData(PxFilterData(0, 0, 8 << 16, 0), PxQueryFlag::eSTATIC));
    batch->raycast(PxVec3(50, 3, 0), PxVec3(0, -1, 0), 1, 0, PxHitFlag::eDEFAULT, PxQueryFilterData(PxFilterData(), PxQueryFlag::eSTATIC));
    batch->execute();
    EXPECT_GT(gPreFilterCalls, 0);
    ASSERT_TRUE(results[0].hasBlock);
    EXPECT_NEAR(results[0].block.distance, 3.0f, 1e-3f); // own tag: through the plank to the floor
    ASSERT_TRUE(results[1].hasBlock);
    EXPECT_NEAR(results[1].block.distance, 1.95f, 1e-3f);
    EXPECT_FALSE(results[2].hasBlock); // too short
    EXPECT_EQ(batch->getNbPendingRaycasts(), 0u);
    batch->release();

    PxBatchQueryDesc noMemory(4, 0, 0);
    EXPECT_EQ(world.scene->createBatchQuery(noMemory), nullptr);
}

// A 1,000 kg box on four wheels; rest position of each wheel 0.5 below the centre of mass.
struct Car
{
    PxRigidDynamic* body;
    PxVehicleNoDrive* vehicle;
    std::vector<PxRaycastQueryResult> sqResults = std::vector<PxRaycastQueryResult>(8);
    std::vector<PxWheelQueryResult> wheels = std::vector<PxWheelQueryResult>(4);
    PxBatchQuery* batch;
    PxVehicleDrivableSurfaceToTireFrictionPairs* pairs;

    Car(PxScene& scene, PxVehicleComputeTireForce tireShader = nullptr)
    {
        body = gPhysics->createRigidDynamic(PxTransform(PxVec3(0, 1.0f, 0)));
        // Tall enough that the wheel rays start inside it: only the tag keeps them off it.
        PxShape* chassis = body->createShape(PxBoxGeometry(1, 0.4f, 2), *gMaterial);
        chassis->setQueryFilterData(PxFilterData(0, 0, 1 << 16, 0));
        body->setMass(1000);
        body->setMassSpaceInertiaTensor(PxVec3(1000 * (0.25f + 4) / 3, 1000 * (1 + 4) / 3, 1000 * (1 + 0.25f) / 3));
        body->setCMassLocalPose(PxTransform(PxVec3(0)));
        scene.addActor(*body);

        PxVehicleWheelsSimData* sim = PxVehicleWheelsSimData::allocate(4);
        const PxVec3 offsets[4] = {PxVec3(-0.8f, -0.5f, 1.4f), PxVec3(0.8f, -0.5f, 1.4f), PxVec3(-0.8f, -0.5f, -1.4f),
                                   PxVec3(0.8f, -0.5f, -1.4f)};
        PxReal sprung[4];
        EXPECT_TRUE(PxVehicleComputeSprungMasses(4, offsets, PxVec3(0), 1000, 1, sprung));
        for (PxU32 i = 0; i < 4; ++i)
        {
            PxVehicleSuspensionData susp;
            susp.mSpringStrength = 35000;
            susp.mSpringDamperRate = 4500;
            susp.mMaxCompression = 0.15f;
            susp.mMaxDroop = 0.15f;
            susp.mSprungMass = sprung[i];
            sim->setSuspensionData(i, susp);
            PxVehicleWheelData wheel;
            wheel.mRadius = 0.35f;
            wheel.mMass = 20;
            wheel.mMOI = 0.5f * 20 * 0.35f * 0.35f;
            sim->setWheelData(i, wheel);
            sim->setWheelCentreOffset(i, offsets[i]);
            sim->setSuspForceAppPointOffset(i, offsets[i] + PxVec3(0, -0.3f, 0));
            sim->setTireForceAppPointOffset(i, offsets[i] + PxVec3(0, -0.3f, 0));
            sim->setSceneQueryFilterData(i, PxFilterData(0, 0, 1 << 16, 0));
        }
        sim->setSubStepCount(5.0f, 1, 5);
        vehicle = PxVehicleNoDrive::allocate(4);
        vehicle->setup(gPhysics, body, *sim);
        vehicle->setToRestState();
        sim->free();
        if (tireShader != nullptr)
            vehicle->mWheelsDynData.setTireForceShaderFunction(tireShader);

        PxBatchQueryDesc desc(8, 0, 0);
        desc.queryMemory.userRaycastResultBuffer = sqResults.data();
        desc.preFilterShader = &OwnTagFilter;
        batch = scene.createBatchQuery(desc);
        pairs = PxVehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 1);
        const PxMaterial* none = nullptr;
        PxVehicleDrivableSurfaceType type;
        pairs->setup(1, 1, &none, &type);
    }
    ~Car()
    {
        pairs->release();
        batch->release();
        vehicle->release();
    }
    void Step(PxScene& scene, float dt = 0.02f)
    {
        PxVehicleWheels* vehicles[1] = {vehicle};
        PxVehicleSuspensionRaycasts(batch, 1, vehicles, PxU32(sqResults.size()), sqResults.data());
        PxVehicleWheelQueryResult query{wheels.data(), 4};
        PxVehicleUpdates(dt, scene.getGravity(), *pairs, 1, vehicles, &query);
        scene.simulate(dt);
        ASSERT_TRUE(scene.fetchResults(true));
    }
};

struct Trace
{
    std::vector<float> values;
    void Add(const Car& car)
    {
        const PxTransform pose = car.body->getGlobalPose();
        values.insert(values.end(), {pose.p.x, pose.p.y, pose.p.z, car.vehicle->mWheelsDynData.getWheelRotationSpeed(0)});
    }
};

// Settles, drives forward under drive torque, then brakes to a stop.
Trace SettleDriveBrake()
{
    World world;
    Car car(*world.scene);
    Trace trace;
    for (int i = 0; i < 150; ++i)
    {
        car.Step(*world.scene);
        trace.Add(car);
    }
    // At rest every wheel carries its sprung mass with the spring near its rest position.
    EXPECT_NEAR(car.body->getGlobalPose().p.y, 0.35f + 0.5f, 0.02f);
    for (const PxWheelQueryResult& wheel : car.wheels)
    {
        EXPECT_FALSE(wheel.isInAir);
        EXPECT_NEAR(wheel.suspJounce, 0.0f, 0.02f);
        EXPECT_NEAR(wheel.suspSpringForce, 250 * 9.81f, 100.0f);
        EXPECT_EQ(wheel.tireContactShape != nullptr, true);
    }
    EXPECT_NEAR(car.body->getLinearVelocity().magnitude(), 0.0f, 0.01f);

    for (PxU32 w = 0; w < 4; ++w)
        car.vehicle->setDriveTorque(w, 400);
    for (int i = 0; i < 100; ++i)
    {
        car.Step(*world.scene);
        trace.Add(car);
    }
    const float driven = car.vehicle->computeForwardSpeed();
    EXPECT_GT(driven, 1.0f);
    EXPECT_GT(car.body->getGlobalPose().p.z, 0.5f);
    EXPECT_NEAR(car.vehicle->computeSidewaysSpeed(), 0.0f, 0.05f);
    // Rolling: wheel speed matches the ground speed.
    EXPECT_NEAR(car.vehicle->mWheelsDynData.getWheelRotationSpeed(0) * 0.35f, driven, 0.2f * driven);

    for (PxU32 w = 0; w < 4; ++w)
    {
        car.vehicle->setDriveTorque(w, 0);
        car.vehicle->setBrakeTorque(w, 1500);
    }
    int stoppedAfter = -1;
    for (int i = 0; i < 200; ++i)
    {
        car.Step(*world.scene);
        trace.Add(car);
        if (stoppedAfter < 0 && std::fabs(car.vehicle->computeForwardSpeed()) < 0.05f)
            stoppedAfter = i;
    }
    EXPECT_GE(stoppedAfter, 0);
    EXPECT_LT(stoppedAfter, 150);
    EXPECT_EQ(car.vehicle->mWheelsDynData.getWheelRotationSpeed(0), 0.0f);
    return trace;
}

TEST(PhysXVehicle, CarSettlesAtRestHeightDrivesAndBrakesTheSameEveryRun)
{
    const Trace first = SettleDriveBrake();
    const Trace second = SettleDriveBrake();
    EXPECT_EQ(first.values, second.values);
}

std::vector<const void*> gShaderData;
// A tire that never grips.
void SlickTire(const void* data, PxF32, PxF32, PxF32, PxF32, PxF32, PxF32, PxF32, PxF32, PxF32, PxF32, PxF32, PxF32,
               PxF32& torque, PxF32& longForce, PxF32& latForce, PxF32& align)
{
    gShaderData.push_back(data);
    torque = longForce = latForce = align = 0;
}

TEST(PhysXVehicle, ReplacedTireFunctionDecidesTheTireForces)
{
    World world;
    Car car(*world.scene, &SlickTire);
    int tags[4];
    for (PxU32 w = 0; w < 4; ++w)
        car.vehicle->mWheelsDynData.setTireForceShaderData(w, &tags[w]);
    gShaderData.clear();
    for (int i = 0; i < 100; ++i)
        car.Step(*world.scene);
    for (PxU32 w = 0; w < 4; ++w)
        car.vehicle->setDriveTorque(w, 400);
    for (int i = 0; i < 50; ++i)
        car.Step(*world.scene);
    // The suspension still carries the car, the spinning wheels do not move it.
    EXPECT_NEAR(car.body->getGlobalPose().p.y, 0.85f, 0.02f);
    EXPECT_NEAR(car.body->getGlobalPose().p.z, 0.0f, 0.01f);
    EXPECT_GT(car.vehicle->mWheelsDynData.getWheelRotationSpeed(0), 10.0f);
    const std::set<const void*> seen(gShaderData.begin(), gShaderData.end());
    EXPECT_EQ(seen, (std::set<const void*>{&tags[0], &tags[1], &tags[2], &tags[3]}));
}

TEST(PhysXVehicle, WheelsOffTheGroundAreInTheAir)
{
    World world;
    Car car(*world.scene);
    car.body->setGlobalPose(PxTransform(PxVec3(0, 20, 0)));
    car.Step(*world.scene);
    for (const PxWheelQueryResult& wheel : car.wheels)
    {
        EXPECT_TRUE(wheel.isInAir);
        EXPECT_EQ(wheel.suspJounce, -0.15f);
        EXPECT_EQ(wheel.tireContactShape, nullptr);
    }
    // Too few results for the vehicle's rays: it gets none and is in the air.
    std::vector<PxRaycastQueryResult> small(2);
    PxBatchQueryDesc desc(2, 0, 0);
    desc.queryMemory.userRaycastResultBuffer = small.data();
    PxBatchQuery* batch = world.scene->createBatchQuery(desc);
    car.body->setGlobalPose(PxTransform(PxVec3(0, 0.85f, 0)));
    PxVehicleWheels* vehicles[1] = {car.vehicle};
    PxVehicleSuspensionRaycasts(batch, 1, vehicles, 2, small.data());
    PxVehicleWheelQueryResult query{car.wheels.data(), 4};
    PxVehicleUpdates(0.02f, world.scene->getGravity(), *car.pairs, 1, vehicles, &query);
    EXPECT_TRUE(car.wheels[0].isInAir);
    batch->release();

    // A kinematic carrier: contacts are reported, no force is pushed (which the kit would refuse).
    car.body->setGlobalPose(PxTransform(PxVec3(0, 0.85f, 0)));
    car.body->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    const size_t reports = gErrors.reports.size();
    car.Step(*world.scene);
    EXPECT_FALSE(car.wheels[0].isInAir);
    EXPECT_EQ(gErrors.reports.size(), reports);
}
} // namespace PhysXVehicleTesting
