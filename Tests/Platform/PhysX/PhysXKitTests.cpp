// The physics kit on its own: scenes stepping through the task flow, contacts and triggers reported
// after the step, sleep, queries, cooked meshes and the refusal of bad input.

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Tests/Platform/PhysX/ReleaseScene.h"

using namespace physx;

namespace PhysXKitTesting
{
struct Allocator : PxAllocatorCallback
{
    void* allocate(size_t size, const char*, const char*, int) override { return std::aligned_alloc(16, (size + 15) & ~size_t(15)); }
    void deallocate(void* p) override { std::free(p); }
};

struct Errors : PxErrorCallback
{
    std::vector<std::pair<int, std::string>> reports;
    void reportError(PxErrorCode::Enum code, const char* message, const char*, int) override
    {
        reports.push_back({int(code), message});
    }
};

Allocator gAllocator;
Errors gErrors;
PxFoundation* gFoundation = nullptr;
PxPhysics* gPhysics = nullptr;
PxCooking* gCooking = nullptr;

// Solid contacts with reports for every pair, triggers reported.
PxFilterFlags TestShader(PxFilterObjectAttributes a0, PxFilterData d0, PxFilterObjectAttributes a1, PxFilterData d1,
                         PxPairFlags& flags, const void*, PxU32)
{
    if ((d0.word2 | d1.word2) & 0x10)
        return PxFilterFlag::eSUPPRESS;
    if ((a0 | a1) & PxFilterObjectFlag::eTRIGGER)
    {
        flags = PxPairFlag::eTRIGGER_DEFAULT;
        return PxFilterFlag::eDEFAULT;
    }
    flags = PxPairFlag::eCONTACT_DEFAULT | PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS |
            PxPairFlag::eNOTIFY_TOUCH_LOST | PxPairFlag::eNOTIFY_CONTACT_POINTS;
    return PxFilterFlag::eDEFAULT;
}

struct Events : PxSimulationEventCallback
{
    std::vector<std::string> log;
    int points = 0;
    void onConstraintBreak(PxConstraintInfo*, PxU32) override {}
    void onWake(PxActor**, PxU32) override {}
    void onSleep(PxActor**, PxU32) override {}
    void onContact(const PxContactPairHeader&, const PxContactPair* pairs, PxU32 n) override
    {
        for (PxU32 i = 0; i < n; ++i)
        {
            std::string e = "contact";
            if (pairs[i].events & PxPairFlag::eNOTIFY_TOUCH_FOUND)
                e += " found";
            if (pairs[i].events & PxPairFlag::eNOTIFY_TOUCH_PERSISTS)
                e += " persists";
            if (pairs[i].events & PxPairFlag::eNOTIFY_TOUCH_LOST)
                e += " lost";
            if (pairs[i].flags & (PxContactPairFlag::eREMOVED_SHAPE_0 | PxContactPairFlag::eREMOVED_SHAPE_1))
                e += " removed";
            points += pairs[i].contactCount;
            log.push_back(e);
        }
    }
    void onTrigger(PxTriggerPair* pairs, PxU32 n) override
    {
        for (PxU32 i = 0; i < n; ++i)
            log.push_back(std::string("trigger ") + (pairs[i].status == PxPairFlag::eNOTIFY_TOUCH_FOUND ? "found" : "lost") +
                          (pairs[i].flags ? " removed" : ""));
    }
    size_t Count(const std::string& e) const { return size_t(std::count(log.begin(), log.end(), e)); }
};

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        gFoundation = PxCreateFoundation(PX_PHYSICS_VERSION, gAllocator, gErrors);
        gPhysics = PxCreatePhysics(PX_PHYSICS_VERSION, *gFoundation, PxTolerancesScale());
        gCooking = PxCreateCooking(PX_PHYSICS_VERSION, *gFoundation, PxCookingParams(PxTolerancesScale()));
        gPhysics->createMaterial(1, 1, 0.01f);
    }
    void TearDown() override
    {
        gCooking->release();
        gPhysics->release();
        gFoundation->release();
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment());

PxMaterial* DefaultMaterial()
{
    PxMaterial* m = nullptr;
    gPhysics->getMaterials(&m, 1, 0);
    return m;
}

struct Scene
{
    Events events;
    PxScene* scene;
    explicit Scene(PxCpuDispatcher* dispatcher = nullptr)
    {
        PxSceneDesc desc(gPhysics->getTolerancesScale());
        desc.gravity = PxVec3(0, -9.81f, 0);
        desc.filterShader = &TestShader;
        desc.cpuDispatcher = dispatcher;
        desc.simulationEventCallback = &events;
        scene = gPhysics->createScene(desc);
    }
    ~Scene() { ReleaseSceneWithItsActors(scene); }
    PxRigidStatic* Ground(PxReal top = 0)
    {
        PxRigidStatic* ground = gPhysics->createRigidStatic(PxTransform(PxVec3(0, top - 0.5f, 0)));
        ground->createShape(PxBoxGeometry(10, 0.5f, 10), *DefaultMaterial());
        scene->addActor(*ground);
        return ground;
    }
    PxRigidDynamic* Box(const PxVec3& position, PxReal half = 0.5f)
    {
        PxRigidDynamic* body = gPhysics->createRigidDynamic(PxTransform(position));
        body->createShape(PxBoxGeometry(half, half, half), *DefaultMaterial());
        PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
        scene->addActor(*body);
        return body;
    }
    void Step(int n = 1, PxReal dt = 0.02f)
    {
        for (int i = 0; i < n; ++i)
        {
            scene->simulate(dt);
            ASSERT_TRUE(scene->fetchResults(true));
        }
    }
};

// Runs each task on a thread of its own, as the engine's workers do. A task's release may submit
// its continuation from the worker thread while the caller's submission is still in progress, so
// the list of threads is guarded.
struct ThreadDispatcher : PxCpuDispatcher
{
    std::mutex lock;
    std::vector<std::thread> threads;
    void submitTask(PxBaseTask& task) override
    {
        std::lock_guard<std::mutex> guard(lock);
        threads.emplace_back([&task] {
            task.run();
            task.release();
        });
    }
    PxU32 getWorkerCount() const override { return 1; }
    // A worker may still be releasing its task after the task has run.
    void Join()
    {
        for (;;)
        {
            std::vector<std::thread> running;
            {
                std::lock_guard<std::mutex> guard(lock);
                running.swap(threads);
            }
            if (running.empty())
                return;
            for (std::thread& t : running)
                if (t.joinable())
                    t.join();
        }
    }
    ~ThreadDispatcher() { Join(); }
};

struct Completion : PxLightCpuTask
{
    std::atomic<bool> done{false};
    void run() override { done.store(true); }
    const char* getName() const override { return "Completion Task"; }
};
// The sorted distances of every shape a ray meets, each one taken as a touch and handed over
// through a touch buffer of the given size.
std::vector<PxReal> TouchDistances(PxScene& scene, const PxVec3& origin, const PxVec3& dir, PxU32 bufferSize)
{
    struct All : PxRaycastCallback
    {
        std::vector<PxRaycastHit> buffer;
        std::vector<PxReal> distances;
        explicit All(PxU32 n) : PxRaycastCallback(nullptr, n), buffer(n) { touches = buffer.data(); }
        bool processTouches(const PxRaycastHit* hits, PxU32 n) override
        {
            for (PxU32 i = 0; i < n; ++i)
                distances.push_back(hits[i].distance);
            return true;
        }
    } all(bufferSize);
    struct TouchAll : PxQueryFilterCallback
    {
        PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape*, const PxRigidActor*, PxHitFlags&) override { return PxQueryHitType::eTOUCH; }
        PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eTOUCH; }
    } touch;
    scene.raycast(origin, dir, 100, all, PxHitFlag::eDEFAULT, PxQueryFilterData(PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER), &touch);
    std::sort(all.distances.begin(), all.distances.end());
    return all.distances;
}
} // namespace PhysXKitTesting
using namespace PhysXKitTesting;

TEST(PhysXKit, ABoxFallsRestsAndSleepsOnTheGround)
{
    Scene s;
    s.Ground();
    PxRigidDynamic* box = s.Box(PxVec3(0, 3, 0));
    s.Step(150);
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.03f);
    EXPECT_NEAR(box->getGlobalPose().p.x, 0.0f, 0.01f);
    EXPECT_TRUE(box->isSleeping());
    EXPECT_EQ(s.events.Count("contact found"), 1u);
    EXPECT_GE(s.events.Count("contact persists"), 5u);
    EXPECT_GT(s.events.points, 0);
    // A push wakes it.
    box->addForce(PxVec3(0, 100, 0), PxForceMode::eIMPULSE);
    EXPECT_FALSE(box->isSleeping());
    s.Step(5);
    EXPECT_GT(box->getGlobalPose().p.y, 1.0f);
    EXPECT_EQ(s.events.Count("contact lost"), 1u);
}

TEST(PhysXKit, TheStepRunsAsATaskAndReleasesTheCompletionTaskAfterIt)
{
    ThreadDispatcher dispatcher;
    Scene s(&dispatcher);
    s.Ground();
    PxRigidDynamic* box = s.Box(PxVec3(0, 2, 0));
    Completion completion;
    completion.setContinuation(*s.scene->getTaskManager(), nullptr);
    s.scene->simulate(0.02f, &completion);
    completion.removeReference();
    EXPECT_TRUE(s.scene->isSimulating());
    // Changes while the scene simulates are refused.
    const size_t before = gErrors.reports.size();
    box->setGlobalPose(PxTransform(PxVec3(5, 5, 5)));
    ASSERT_EQ(gErrors.reports.size(), before + 1);
    EXPECT_EQ(gErrors.reports.back().first, PxErrorCode::eINVALID_OPERATION);
    while (!completion.done.load())
        std::this_thread::yield();
    dispatcher.Join(); // the completion task outlives its release, not the test's scope
    EXPECT_TRUE(s.scene->fetchResults(true));
    EXPECT_LT(box->getGlobalPose().p.y, 2.0f);
    EXPECT_EQ(box->getGlobalPose().p.x, 0.0f);
    EXPECT_FALSE(s.scene->fetchResults(true)) << "nothing runs any more";
}

TEST(PhysXKit, TriggersReportFoundAndLostAndRemovedShapes)
{
    Scene s;
    PxRigidStatic* zone = gPhysics->createRigidStatic(PxTransform(PxVec3(0, 0, 0)));
    PxShape* trigger = zone->createShape(PxBoxGeometry(1, 1, 1), *DefaultMaterial(),
                                         PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    ASSERT_NE(trigger, nullptr);
    s.scene->addActor(*zone);
    PxRigidDynamic* ball = gPhysics->createRigidDynamic(PxTransform(PxVec3(0, 3, 0)));
    ball->createShape(PxSphereGeometry(0.25f), *DefaultMaterial());
    s.scene->addActor(*ball);
    s.Step(60);
    EXPECT_EQ(s.events.Count("trigger found"), 1u);
    EXPECT_EQ(s.events.Count("trigger lost"), 1u);
    EXPECT_EQ(s.events.Count("contact found"), 0u) << "triggers do not collide";
    EXPECT_LT(ball->getGlobalPose().p.y, -2.0f);

    // A shape removed inside the trigger is reported as removed.
    ball->setGlobalPose(PxTransform(PxVec3(0, 0, 0)));
    ball->setLinearVelocity(PxVec3(0));
    ball->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
    s.Step(1);
    EXPECT_EQ(s.events.Count("trigger found"), 2u);
    PxShape* shape;
    ball->getShapes(&shape, 1);
    shape->release();
    s.Step(1);
    EXPECT_EQ(s.events.Count("trigger lost removed"), 1u);
}

TEST(PhysXKit, TheFilterShaderRunsOncePerPairUntilFilterDataChanges)
{
    Scene s;
    s.Ground();
    PxRigidDynamic* box = s.Box(PxVec3(0, 0.5f, 0));
    s.Step(10);
    const PxU32 calls = s.scene->getFilterShaderCallCount();
    EXPECT_GE(calls, 1u);
    s.Step(10);
    EXPECT_EQ(s.scene->getFilterShaderCallCount(), calls);
    PxShape* shape;
    box->getShapes(&shape, 1);
    // Excluded from contacts: it falls through.
    shape->setSimulationFilterData(PxFilterData(0, 0, 0x10, 0));
    box->wakeUp();
    s.Step(30);
    EXPECT_GT(s.scene->getFilterShaderCallCount(), calls);
    EXPECT_LT(box->getGlobalPose().p.y, -0.5f);
}

TEST(PhysXKit, SingleShapesOnAndOffTheMassFrameCollideWhereTheyAreAndMeetTheFilter)
{
    // The ground is one actor of two shapes; each box stands on one of them.
    Scene s;
    PxRigidStatic* ground = gPhysics->createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
    PxShape* left = ground->createShape(PxBoxGeometry(2, 0.5f, 2), *DefaultMaterial());
    PxShape* right = ground->createShape(PxBoxGeometry(2, 0.5f, 2), *DefaultMaterial());
    left->setLocalPose(PxTransform(PxVec3(-3, 0, 0)));
    right->setLocalPose(PxTransform(PxVec3(3, 0, 0)));
    s.scene->addActor(*ground);
    // A box whose shape sits 1 above the body's mass frame, one in its mass frame, and one the filter
    // keeps out of contacts.
    PxRigidDynamic* offset = s.Box(PxVec3(-3, 2, 0));
    PxShape* offsetShape;
    offset->getShapes(&offsetShape, 1);
    offsetShape->setLocalPose(PxTransform(PxVec3(0, 1, 0)));
    PxRigidDynamic* plain = s.Box(PxVec3(3, 2, 0));
    PxRigidDynamic* ghost = s.Box(PxVec3(3, 4, 1.2f));
    PxShape* ghostShape;
    ghost->getShapes(&ghostShape, 1);
    ghostShape->setSimulationFilterData(PxFilterData(0, 0, 0x10, 0));
    s.Step(100);
    // The offset shape rests on the left half, the body's pose 1 below it.
    EXPECT_NEAR(offset->getGlobalPose().p.x, -3.0f, 0.05f);
    EXPECT_NEAR(offset->getGlobalPose().p.y, -0.5f, 0.05f);
    EXPECT_NEAR(plain->getGlobalPose().p.y, 0.5f, 0.05f);
    EXPECT_LT(ghost->getGlobalPose().p.y, -1.0f);
    EXPECT_GE(s.events.Count("contact found"), 2u);
    EXPECT_GT(s.events.points, 0);

    // Moved onto the mass frame, the shape rests with the body's pose in it; moved off again, 1 below.
    for (const PxReal above : {0.0f, 1.0f})
    {
        offset->setGlobalPose(PxTransform(PxVec3(-3, 2, 0)));
        offsetShape->setLocalPose(PxTransform(PxVec3(0, above, 0)));
        offset->wakeUp();
        s.Step(100);
        EXPECT_NEAR(offset->getGlobalPose().p.y, 0.5f - above, 0.05f) << above;
    }
}

TEST(PhysXKit, TheFilterResultsOfManyPairsSurviveGrowthAndRemovals)
{
    // 150 boxes apart from each other on the ground: 150 pairs, more than the result table first holds.
    Scene s;
    s.Ground();
    std::vector<PxRigidDynamic*> boxes;
    for (int i = 0; i < 150; ++i)
        boxes.push_back(s.Box(PxVec3(PxReal(i % 15) * 1.25f - 9.0f, 0.5f, PxReal(i / 15) * 1.25f - 9.0f)));
    s.Step(5);
    EXPECT_EQ(s.scene->getFilterShaderCallCount(), 150u);
    s.Step(5);
    EXPECT_EQ(s.scene->getFilterShaderCallCount(), 150u) << "each pair is filtered once";
    // A third of them go; the others keep their results, a new box is filtered once.
    for (int i = 0; i < 150; i += 3)
        boxes[size_t(i)]->release();
    s.Step(5);
    EXPECT_EQ(s.scene->getFilterShaderCallCount(), 150u);
    s.Box(PxVec3(-9.0f, 0.5f, -9.0f)); // where the first box stood
    s.Step(5);
    EXPECT_EQ(s.scene->getFilterShaderCallCount(), 151u);
}

TEST(PhysXKit, RaycastsHitTheNearestAcceptedShapeAndSkipStartingOverlapsOfPrimitivesAtZero)
{
    Scene s;
    for (int i = 0; i < 3; ++i)
    {
        PxRigidStatic* wall = gPhysics->createRigidStatic(PxTransform(PxVec3(0, 0, 5.0f + 5.0f * PxReal(i))));
        wall->createShape(PxBoxGeometry(1, 1, 0.5f), *DefaultMaterial());
        s.scene->addActor(*wall);
    }
    PxRaycastBuffer hit;
    ASSERT_TRUE(s.scene->raycast(PxVec3(0, 0, 0), PxVec3(0, 0, 1), PX_MAX_F32, hit));
    EXPECT_FLOAT_EQ(hit.block.distance, 4.5f);
    EXPECT_FLOAT_EQ(hit.block.position.z, 4.5f);
    EXPECT_FLOAT_EQ(hit.block.normal.z, -1.0f);
    // Starting inside the first wall: a hit at distance 0.
    ASSERT_TRUE(s.scene->raycast(PxVec3(0, 0, 5), PxVec3(0, 0, 1), 100, hit));
    EXPECT_EQ(hit.block.distance, 0.0f);
    // Too short to reach.
    EXPECT_FALSE(s.scene->raycast(PxVec3(0, 0, 0), PxVec3(0, 0, 1), 4.0f, hit));
    // Every wall as a touch, through a buffer of 2.
    EXPECT_EQ(TouchDistances(*s.scene, PxVec3(0, 0, 0), PxVec3(0, 0, 1), 2), (std::vector<PxReal>{4.5f, 9.5f, 14.5f}));
    // A direction that is not unit length is refused.
    const size_t before = gErrors.reports.size();
    EXPECT_FALSE(s.scene->raycast(PxVec3(0, 0, 0), PxVec3(0, 0, 2), 100, hit));
    EXPECT_EQ(gErrors.reports.size(), before + 1);
}

TEST(PhysXKit, SceneRaysAnswerTheNearestOfTheSingleShapeRays)
{
    // A bumpy 9 x 9 height field with a sphere, a box and a capsule standing on it.
    std::vector<PxHeightFieldSample> samples(81);
    for (PxU32 r = 0; r < 9; ++r)
        for (PxU32 c = 0; c < 9; ++c)
            samples[r * 9 + c].height = PxI16(100 * ((r * 7 + c * 3) % 5) + 40 * PxI16(c));
    PxHeightFieldDesc desc;
    desc.nbRows = desc.nbColumns = 9;
    desc.samples = PxBoundedData{81, sizeof(PxHeightFieldSample), samples.data()};
    PxHeightField* field = gPhysics->createHeightField(desc);
    ASSERT_NE(field, nullptr);
    Scene s;
    std::vector<std::pair<PxRigidStatic*, PxShape*>> shapes;
    const auto add = [&](const PxGeometry& geometry, const PxTransform& pose) {
        PxRigidStatic* actor = gPhysics->createRigidStatic(pose);
        shapes.push_back({actor, actor->createShape(geometry, *DefaultMaterial())});
        s.scene->addActor(*actor);
    };
    add(PxHeightFieldGeometry(field, 0, 0.01f, 2.0f, 1.5f), PxTransform(PxVec3(-8, -1, -6)));
    field->release(); // the shape keeps it
    add(PxSphereGeometry(1.0f), PxTransform(PxVec3(2, 9, 1)));
    add(PxBoxGeometry(1, 0.5f, 2), PxTransform(PxVec3(-4, 9, -2), PxQuat(0.3f, PxVec3(0, 1, 0))));
    add(PxCapsuleGeometry(0.5f, 1.5f), PxTransform(PxVec3(5, 11, 4)));

    struct Ray
    {
        PxVec3 origin, dir;
        PxReal distance;
    };
    const Ray rays[] = {
        {{0.3f, 20, 0.7f}, {0, -1, 0}, 100},       // onto the field
        {{-7.9f, 20, -5.9f}, {0, -1, 0}, 100},     // its first corner
        {{7.9f, 20, 5.9f}, {0, -1, 0}, 100},       // its last corner
        {{-3.25f, 20, 2.5f}, {0, -1, 0}, 100},     // a cell's diagonal
        {{2, 20, 1}, {0, -1, 0}, 100},             // the sphere over the field
        {{-4, 20, -2}, {0, -1, 0}, 100},           // the box over the field
        {{5, 20, 4}, {0, -1, 0}, 100},             // the capsule's side
        {{2, 20, 1}, {0, -1, 0}, 10.5f},           // short of the sphere
        {{-4, 9, -2}, {0, -1, 0}, 100},            // from inside the box
        {{-20, 12, 0}, PxVec3(1, -0.4f, 0.1f).getNormalized(), 100}, // slanting in from outside
        {{0, 3, 0}, PxVec3(0.6f, -0.1f, 0.5f).getNormalized(), 100}, // grazing along the field
        {{1, -5, 1}, {0, 1, 0}, 100},              // from below: the field's back is not hit
        {{30, 20, 30}, {0, -1, 0}, 100},           // beside everything
    };
    for (const Ray& ray : rays)
    {
        PxRaycastHit nearest;
        bool any = false;
        for (const auto& [actor, shape] : shapes)
        {
            PxRaycastHit hit;
            if (PxGeometryQuery::raycast(ray.origin, ray.dir, shape->getGeometry().any(), actor->getGlobalPose(),
                                         ray.distance, PxHitFlag::eDEFAULT, 1, &hit) == 1 &&
                (!any || hit.distance < nearest.distance))
            {
                nearest = hit;
                nearest.shape = shape;
                any = true;
            }
        }
        PxRaycastBuffer buffer;
        const bool hit = s.scene->raycast(ray.origin, ray.dir, ray.distance, buffer);
        ASSERT_EQ(hit, any) << ray.origin.x << "," << ray.origin.z;
        if (!hit)
            continue;
        EXPECT_EQ(buffer.block.shape, nearest.shape) << ray.origin.x << "," << ray.origin.z;
        EXPECT_NEAR(buffer.block.distance, nearest.distance, 1e-4f) << ray.origin.x << "," << ray.origin.z;
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(buffer.block.position[unsigned(a)], nearest.position[unsigned(a)], 1e-4f);
            EXPECT_NEAR(buffer.block.normal[unsigned(a)], nearest.normal[unsigned(a)], 1e-4f);
        }
    }
}

TEST(PhysXKit, RaysTouchingManyShapesDeliverThemAll)
{
    // Twelve walls in a row: more touches than a query keeps in place, through a buffer of 5.
    Scene s;
    for (int i = 0; i < 12; ++i)
    {
        PxRigidStatic* wall = gPhysics->createRigidStatic(PxTransform(PxVec3(0, 0, 2.0f + 2.0f * PxReal(i))));
        wall->createShape(PxBoxGeometry(1, 1, 0.5f), *DefaultMaterial());
        s.scene->addActor(*wall);
    }
    std::vector<PxReal> expected;
    for (int i = 0; i < 12; ++i)
        expected.push_back(1.5f + 2.0f * PxReal(i));
    EXPECT_EQ(TouchDistances(*s.scene, PxVec3(0, 0, 0), PxVec3(0, 0, 1), 5), expected);
    // The same walls blocking: the nearest.
    PxRaycastBuffer block;
    ASSERT_TRUE(s.scene->raycast(PxVec3(0, 0, 30), PxVec3(0, 0, -1), 100, block));
    EXPECT_FLOAT_EQ(block.block.distance, 30.0f - 24.5f);
}

TEST(PhysXKit, SweepsAndOverlaps)
{
    Scene s;
    s.Ground();
    PxSweepBuffer sweep;
    ASSERT_TRUE(s.scene->sweep(PxSphereGeometry(0.5f), PxTransform(PxVec3(0, 5, 0)), PxVec3(0, -1, 0), 100, sweep));
    EXPECT_NEAR(sweep.block.distance, 4.5f, 0.02f);
    EXPECT_NEAR(sweep.block.normal.y, 1.0f, 0.01f);
    // Starting in the ground: a hit at distance 0.
    ASSERT_TRUE(s.scene->sweep(PxSphereGeometry(0.5f), PxTransform(PxVec3(0, 0, 0)), PxVec3(0, 1, 0), 100, sweep));
    EXPECT_EQ(sweep.block.distance, 0.0f);
    PxOverlapBuffer overlap;
    const PxQueryFilterData anyHit(PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::eANY_HIT | PxQueryFlag::eNO_BLOCK);
    EXPECT_TRUE(s.scene->overlap(PxSphereGeometry(0.5f), PxTransform(PxVec3(0, 0.2f, 0)), overlap, anyHit));
    EXPECT_FALSE(s.scene->overlap(PxSphereGeometry(0.5f), PxTransform(PxVec3(0, 0.6f, 0)), overlap, anyHit));
    EXPECT_TRUE(s.scene->overlap(PxCapsuleGeometry(0.2f, 1.0f), PxTransform(PxVec3(0, -0.3f, 0)), overlap, anyHit));
}

TEST(PhysXKit, QueriesSeeTheBodiesWhereTheLastStepLeftThem)
{
    Scene s;
    s.scene->setGravity(PxVec3(0));
    PxRigidDynamic* box = s.Box(PxVec3(0, 0, 0));
    box->setLinearVelocity(PxVec3(10, 0, 0));
    PxRaycastBuffer hit;
    PxOverlapBuffer overlap;
    PxSweepBuffer sweep;
    for (int step = 1; step <= 3; ++step)
    {
        s.Step(5, 0.02f);
        const PxReal x = box->getGlobalPose().p.x;
        ASSERT_NEAR(x, PxReal(step), 0.01f);
        ASSERT_TRUE(s.scene->raycast(PxVec3(x, 5, 0), PxVec3(0, -1, 0), 10, hit)) << step;
        EXPECT_EQ(hit.block.actor, box);
        EXPECT_FALSE(s.scene->raycast(PxVec3(x - 1, 5, 0), PxVec3(0, -1, 0), 10, hit)) << "nothing where it was";
        EXPECT_TRUE(s.scene->overlap(PxSphereGeometry(0.1f), PxTransform(PxVec3(x, 0, 0)), overlap));
        ASSERT_TRUE(s.scene->sweep(PxSphereGeometry(0.1f), PxTransform(PxVec3(x, 5, 0)), PxVec3(0, -1, 0), 10, sweep));
        EXPECT_NEAR(sweep.block.distance, 4.4f, 0.02f);
    }
    // Moved and removed before any query: the next queries still answer.
    s.Step(1);
    box->release();
    s.Step(1);
    EXPECT_FALSE(s.scene->raycast(PxVec3(3.2f, 5, 0), PxVec3(0, -1, 0), 10, hit));
}

TEST(PhysXKit, NonFiniteValuesAreRefusedAndChangeNothing)
{
    Scene s;
    PxRigidDynamic* box = s.Box(PxVec3(1, 2, 3));
    const PxReal nan = std::numeric_limits<PxReal>::quiet_NaN();
    const size_t before = gErrors.reports.size();
    box->setGlobalPose(PxTransform(PxVec3(nan, 0, 0)));
    box->setLinearVelocity(PxVec3(0, nan, 0));
    box->addForce(PxVec3(0, 0, std::numeric_limits<PxReal>::infinity()));
    box->setMass(nan);
    box->setMassSpaceInertiaTensor(PxVec3(nan));
    PxShape* shape;
    box->getShapes(&shape, 1);
    shape->setGeometry(PxBoxGeometry(nan, 1, 1));
    shape->setLocalPose(PxTransform(PxVec3(0), PxQuat(nan, 0, 0, 1)));
    EXPECT_EQ(gErrors.reports.size(), before + 7);
    for (size_t i = before; i < gErrors.reports.size(); ++i)
        EXPECT_EQ(gErrors.reports[i].first, PxErrorCode::eINVALID_PARAMETER);
    EXPECT_EQ(box->getGlobalPose().p, PxVec3(1, 2, 3));
    EXPECT_EQ(box->getLinearVelocity(), PxVec3(0));
    PxBoxGeometry geometry;
    shape->getBoxGeometry(geometry);
    EXPECT_EQ(geometry.halfExtents, PxVec3(0.5f));
    s.Step(1);
    EXPECT_TRUE(box->getGlobalPose().isFinite());
}

TEST(PhysXKit, ABodyWhoseMotionOverflowsStopsAtItsLastFinitePose)
{
    // A gravity near the float limit is finite, yet its velocity overflows within a second.
    Scene s;
    s.scene->setGravity(PxVec3(-3.3e38f, 0, 0));
    PxRigidDynamic* box = s.Box(PxVec3(0, 2, 0));
    const size_t before = gErrors.reports.size();
    PxTransform last = box->getGlobalPose();
    for (int step = 0; step < 80; ++step)
    {
        s.Step(1);
        ASSERT_TRUE(box->getGlobalPose().isFinite()) << step;
        ASSERT_TRUE(box->getLinearVelocity().isFinite()) << step;
        last = box->getGlobalPose();
    }
    EXPECT_LT(last.p.x, -1e37f);
    ASSERT_GT(gErrors.reports.size(), before);
    EXPECT_EQ(gErrors.reports.back().first, PxErrorCode::eINTERNAL_ERROR);
    PxRaycastBuffer hit;
    EXPECT_FALSE(s.scene->raycast(PxVec3(0, 10, 0), PxVec3(0, -1, 0), 100, hit)) << "the query world moved with it";

    // A mass frame near the float limit: turning the body swings its actor pose past it.
    Scene spinning;
    PxRigidDynamic* far = spinning.Box(PxVec3(0, 2, 0));
    far->setCMassLocalPose(PxTransform(PxVec3(-1.8e38f, 0, 0)));
    far->setAngularVelocity(PxVec3(0, 3, 0));
    const size_t beforeSpin = gErrors.reports.size();
    for (int step = 0; step < 60; ++step)
    {
        spinning.Step(1);
        ASSERT_TRUE(far->getGlobalPose().isFinite()) << step;
    }
    EXPECT_GT(gErrors.reports.size(), beforeSpin) << "the pose overflowed at least once";
}

namespace PhysXKitTesting
{
struct Bytes : PxOutputStream, PxInputStream
{
    std::vector<PxU8> data;
    size_t at = 0;
    PxU32 write(const void* src, PxU32 count) override
    {
        data.insert(data.end(), static_cast<const PxU8*>(src), static_cast<const PxU8*>(src) + count);
        return count;
    }
    PxU32 read(void* dest, PxU32 count) override
    {
        const PxU32 n = PxU32(std::min<size_t>(count, data.size() - at));
        std::memcpy(dest, data.data() + at, n);
        at += n;
        return n;
    }
};

bool CookQuad(Bytes& out, const std::vector<PxU16>& indices)
{
    const PxVec3 points[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    PxTriangleMeshDesc desc;
    desc.points.count = 4;
    desc.points.stride = sizeof(PxVec3);
    desc.points.data = points;
    desc.triangles.count = PxU32(indices.size() / 3);
    desc.triangles.stride = 6;
    desc.triangles.data = indices.data();
    desc.flags = PxMeshFlag::e16_BIT_INDICES;
    return gCooking->cookTriangleMesh(desc, out);
}
} // namespace PhysXKitTesting

TEST(PhysXKit, CookedTriangleMeshesKeepTheSourceTriangleIndices)
{
    Bytes bytes;
    // The middle triangle has no area and is dropped; the remap keeps the others' source indices.
    ASSERT_TRUE(CookQuad(bytes, {0, 2, 1, 0, 0, 1, 0, 3, 2}));
    PxTriangleMesh* mesh = gPhysics->createTriangleMesh(bytes);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getNbTriangles(), 2u);
    EXPECT_EQ(mesh->getTrianglesRemap()[0], 0u);
    EXPECT_EQ(mesh->getTrianglesRemap()[1], 2u);

    Scene s;
    PxRigidStatic* floor = gPhysics->createRigidStatic(PxTransform(PxVec3(0)));
    floor->createShape(PxTriangleMeshGeometry(mesh, PxMeshScale(PxVec3(4, 1, 4), PxQuat())), *DefaultMaterial());
    s.scene->addActor(*floor);
    mesh->release(); // the shape keeps it
    PxRaycastBuffer hit;
    ASSERT_TRUE(s.scene->raycast(PxVec3(3, 2, 1), PxVec3(0, -1, 0), 10, hit, PxHitFlag::eDEFAULT | PxHitFlag::eUV));
    EXPECT_FLOAT_EQ(hit.block.distance, 2.0f);
    EXPECT_EQ(hit.block.faceIndex, 0u);
    EXPECT_NEAR(hit.block.u + hit.block.v, 1.0f - 0.25f, 1e-5f);
    ASSERT_TRUE(s.scene->raycast(PxVec3(1, 2, 3), PxVec3(0, -1, 0), 10, hit));
    EXPECT_EQ(hit.block.faceIndex, 1u);
    // From below the (one-sided) surface nothing is hit.
    EXPECT_FALSE(s.scene->raycast(PxVec3(1, -2, 3), PxVec3(0, 1, 0), 10, hit));
}

TEST(PhysXKit, CookingRefusesIndicesBeyondTheVerticesAndReadingChecksTheBytes)
{
    Bytes bad;
    EXPECT_FALSE(CookQuad(bad, {0, 1, 7}));
    Bytes good;
    ASSERT_TRUE(CookQuad(good, {0, 2, 1}));
    const std::vector<PxU8> original = good.data;
    struct Case
    {
        const char* name;
        size_t offset;
        PxU32 value;
    };
    const Case cases[] = {
        {"tag", 0, 0x12345678}, {"version", 4, 99}, {"vertex count", 12, 1u << 30},
        {"triangle count", 16, 0}, {"index beyond vertices", 24 + 4 * 12, 4},
    };
    for (const Case& c : cases)
    {
        Bytes b;
        b.data = original;
        std::memcpy(b.data.data() + c.offset, &c.value, 4);
        const size_t before = gErrors.reports.size();
        EXPECT_EQ(gPhysics->createTriangleMesh(b), nullptr) << c.name;
        EXPECT_EQ(gErrors.reports.size(), before + 1) << c.name;
    }
    Bytes truncated;
    truncated.data.assign(original.begin(), original.end() - 3);
    EXPECT_EQ(gPhysics->createTriangleMesh(truncated), nullptr);

    // The largest counts allowed, over a few bytes: the reader stops when the bytes run out, having
    // taken no more memory than one block of values (the stream looks while it is read).
    struct Watched : Bytes
    {
        size_t mostMapped = 0;
        PxU32 read(void* dest, PxU32 count) override
        {
            mostMapped = std::max(mostMapped, size_t(mallinfo2().hblkhd));
            return Bytes::read(dest, count);
        }
    } huge;
    huge.data = original;
    const PxU32 counts[2] = {1u << 24, 1u << 24};
    std::memcpy(huge.data.data() + 12, counts, sizeof(counts));
    std::memset(huge.data.data() + 20, 0, 4);
    const size_t mappedBefore = mallinfo2().hblkhd;
    EXPECT_EQ(gPhysics->createTriangleMesh(huge), nullptr);
    EXPECT_LT(huge.mostMapped, mappedBefore + (16u << 20)) << "a 2^24 vertex array was allocated up front";
}

TEST(PhysXKit, ConvexHullsCookWithinTheVertexLimitAndCarryMass)
{
    std::vector<PxVec3> points;
    for (int i = 0; i < 400; ++i)
    {
        const PxReal a = PxReal(i) * 0.7f, b = PxReal(i) * 1.3f;
        points.push_back(PxVec3(std::cos(a) * std::sin(b), std::cos(b), std::sin(a) * std::sin(b)));
    }
    PxConvexMeshDesc desc;
    desc.points.count = PxU32(points.size());
    desc.points.stride = sizeof(PxVec3);
    desc.points.data = points.data();
    desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
    desc.vertexLimit = 64;
    Bytes bytes;
    ASSERT_TRUE(gCooking->cookConvexMesh(desc, bytes));
    PxConvexMesh* hull = gPhysics->createConvexMesh(bytes);
    ASSERT_NE(hull, nullptr);
    EXPECT_LE(hull->getNbVertices(), 64u);
    PxReal mass;
    PxVec3 inertia[3], centre;
    hull->getMassInformation(mass, inertia, centre);
    EXPECT_GT(mass, 3.0f);
    EXPECT_LT(mass, 4.2f) << "close to the unit ball's volume";
    EXPECT_NEAR(centre.magnitude(), 0.0f, 0.1f);
    hull->release();
}

TEST(PhysXKit, MassPropertiesComeFromTheShapes)
{
    Scene s;
    PxRigidDynamic* body = gPhysics->createRigidDynamic(PxTransform(PxVec3(0)));
    PxShape* a = body->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *DefaultMaterial());
    PxShape* b = body->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *DefaultMaterial());
    b->setLocalPose(PxTransform(PxVec3(2, 0, 0)));
    (void)a;
    ASSERT_TRUE(PxRigidBodyExt::setMassAndUpdateInertia(*body, 4.0f));
    EXPECT_FLOAT_EQ(body->getMass(), 4.0f);
    EXPECT_NEAR(body->getCMassLocalPose().p.x, 1.0f, 1e-5f);
    const PxVec3 inertia = body->getMassSpaceInertiaTensor();
    // Two unit cubes of 2 each, 1 from the centre: about x 2 x (2/6); across 2 x (2/6 + 2 x 1).
    std::vector<PxReal> sorted = {inertia.x, inertia.y, inertia.z};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 4.0f / 6.0f, 1e-4f);
    EXPECT_NEAR(sorted[1], 4.0f / 6.0f + 4.0f, 1e-4f);
    EXPECT_NEAR(sorted[2], 4.0f / 6.0f + 4.0f, 1e-4f);
    body->release();
}
