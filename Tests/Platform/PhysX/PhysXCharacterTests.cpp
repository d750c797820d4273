// The kit's character controllers on their own: what a controller stores, walking, steps, slopes,
// ledges, filters between controllers and hit reports.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Platform/PhysX/PxCharacter.h"
#include "Tests/Platform/PhysX/KitEnvironment.h"
#include "Tests/Platform/PhysX/ReleaseScene.h"

namespace PhysXCharacterTesting
{
using namespace PhysXTestKit;

::testing::Environment* const gEnvironment = AddKitEnvironment(true);

physx::PxMaterial* Material()
{
    physx::PxMaterial* material = nullptr;
    gPhysics->getMaterials(&material, 1, 0);
    return material;
}

struct Hits : physx::PxUserControllerHitReport
{
    std::vector<std::string> log;
    void onShapeHit(const physx::PxControllerShapeHit& hit) override
    {
        log.push_back(hit.actor != nullptr && hit.actor->userData != nullptr ? static_cast<const char*>(hit.actor->userData) : "shape");
    }
    void onControllerHit(const physx::PxControllersHit&) override { log.push_back("controller"); }
    void onObstacleHit(const physx::PxControllerObstacleHit&) override {}
};

struct Refuse : physx::PxControllerFilterCallback
{
    bool answer = false;
    int calls = 0;
    bool filter(const physx::PxController&, const physx::PxController&) override
    {
        ++calls;
        return answer;
    }
};

// A floor, a low step (0.2 high) and a high step (0.6 high) along +x, a gentle ramp (20 degrees) and
// a steep one (60 degrees) along -x, and a ledge along +z.
struct World
{
    physx::PxScene* scene;
    physx::PxControllerManager* manager;
    Hits hits;
    explicit World()
    {
        physx::PxSceneDesc desc(gPhysics->getTolerancesScale());
        desc.gravity = physx::PxVec3(0, -9.81f, 0);
        desc.filterShader = &ContactShader;
        scene = gPhysics->createScene(desc);
        Box("floor", physx::PxVec3(0, -0.5f, 0), physx::PxVec3(20, 0.5f, 10), physx::PxQuat());
        Box("lowStep", physx::PxVec3(4, 0.1f, 0), physx::PxVec3(1, 0.1f, 1), physx::PxQuat());
        Box("highStep", physx::PxVec3(4, 0.3f, 4), physx::PxVec3(1, 0.3f, 1), physx::PxQuat());
        Ramp("gentle", 20, physx::PxVec3(-5, 0, 0));
        Ramp("steep", 60, physx::PxVec3(-5, 0, 5));
        manager = physx::PxCreateControllerManager(*scene);
    }
    ~World()
    {
        manager->release();
        ReleaseSceneWithItsActors(scene);
    }
    void Box(const char* name, const physx::PxVec3& centre, const physx::PxVec3& half, const physx::PxQuat& q)
    {
        physx::PxRigidStatic* box = gPhysics->createRigidStatic(physx::PxTransform(centre, q));
        box->createShape(physx::PxBoxGeometry(half.x, half.y, half.z), *Material());
        box->userData = const_cast<char*>(name);
        scene->addActor(*box);
    }
    // A plank rising towards -x from the floor at x0, angle in degrees.
    void Ramp(const char* name, float degrees, const physx::PxVec3& foot)
    {
        const float a = degrees * 3.14159265f / 180.0f;
        const float half = 3.0f;
        const physx::PxQuat q(-a, physx::PxVec3(0, 0, 1));
        const physx::PxVec3 along = q.rotate(physx::PxVec3(-1, 0, 0));
        const physx::PxVec3 normalUp = q.rotate(physx::PxVec3(0, 1, 0));
        Box(name, foot + along * half - normalUp * 0.05f, physx::PxVec3(half, 0.05f, 1), q);
    }
    physx::PxCapsuleController* Controller(const physx::PxVec3& at)
    {
        physx::PxCapsuleControllerDesc desc;
        desc.position = physx::PxExtendedVec3(at.x, at.y, at.z);
        desc.radius = 0.3f;
        desc.height = 1.4f;
        desc.stepOffset = 0.3f;
        desc.contactOffset = 0.08f;
        desc.slopeLimit = std::cos(45.0f * 3.14159265f / 180.0f);
        desc.material = Material();
        desc.reportCallback = &hits;
        return static_cast<physx::PxCapsuleController*>(manager->createController(desc));
    }
};

// Moves the controller n times by the displacement (with gravity's fall), answering the last flags.
physx::PxControllerCollisionFlags Walk(physx::PxController& c, const physx::PxVec3& perMove, int n,
                                       physx::PxControllerFilterCallback* cct = nullptr)
{
    physx::PxControllerCollisionFlags flags = 0;
    physx::PxControllerFilters filters(nullptr, nullptr, cct);
    for (int i = 0; i < n; ++i)
        flags = c.move(perMove + physx::PxVec3(0, -0.2f, 0), 0.0001f, 1.0f / 60.0f, filters);
    return flags;
}

float FootY(const physx::PxController& c) { return float(c.getFootPosition().y); }
} // namespace PhysXCharacterTesting
using namespace PhysXCharacterTesting;

TEST(PhysXCharacter, AControllerStoresItsDescriptorAndRefusesBadValues)
{
    World w;
    physx::PxCapsuleController* c = w.Controller(physx::PxVec3(0, 1.08f, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(w.manager->getNbControllers(), 1u);
    EXPECT_EQ(c->getRadius(), 0.3f);
    EXPECT_EQ(c->getHeight(), 1.4f);
    EXPECT_EQ(c->getStepOffset(), 0.3f);
    EXPECT_EQ(c->getContactOffset(), 0.08f);
    EXPECT_EQ(c->getDesc().density, 10.0f);
    EXPECT_EQ(w.manager->findControllerOfActor(c->getActor()), c);
    EXPECT_TRUE(c->getActor()->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC);
    EXPECT_NEAR(FootY(*c), 0.0f, 1e-5f);
    c->invalidateCache();
    EXPECT_EQ(c->getCacheInvalidationCount(), 1u);

    gErrors.reports.clear();
    physx::PxCapsuleControllerDesc bad;
    bad.radius = 0.3f;
    bad.height = 1;
    bad.material = Material();
    bad.stepOffset = 2; // above height + 2 radius
    EXPECT_FALSE(bad.isValid());
    EXPECT_EQ(w.manager->createController(bad), nullptr);
    bad.stepOffset = 0.3f;
    bad.contactOffset = 0;
    EXPECT_EQ(w.manager->createController(bad), nullptr);
    EXPECT_EQ(c->move(physx::PxVec3(std::numeric_limits<float>::quiet_NaN(), 0, 0), 0, 0, physx::PxControllerFilters()), 0);
    EXPECT_FALSE(c->setPosition(physx::PxExtendedVec3(0, std::numeric_limits<double>::infinity(), 0)));
    EXPECT_FALSE(c->setRadius(-1));
    EXPECT_EQ(gErrors.reports.size(), 5u);
    EXPECT_EQ(c->getRadius(), 0.3f);

    // Moves shorter than the minimum distance do nothing.
    EXPECT_EQ(c->move(physx::PxVec3(0.0005f, 0, 0), 0.001f, 0.5f, physx::PxControllerFilters()), 0);
    EXPECT_EQ(c->getPosition().x, 0.0);
    EXPECT_EQ(c->getLastElapsedTime(), 0.5f);
    // Resizing keeps the foot where it is; teleporting moves the actor too.
    c->resize(2.0f);
    EXPECT_NEAR(FootY(*c), 0.0f, 1e-5f);
    EXPECT_TRUE(c->setPosition(physx::PxExtendedVec3(1, 3, 2)));
    EXPECT_EQ(c->getActor()->getGlobalPose().p, physx::PxVec3(1, 3, 2));
}

TEST(PhysXCharacter, AControllerWalksClimbsLowStepsAndStopsAtHighOnes)
{
    World w;
    physx::PxCapsuleController* c = w.Controller(physx::PxVec3(0, 1.5f, 0));
    // Falls to the floor and stands on it.
    EXPECT_TRUE(Walk(*c, physx::PxVec3(0), 30) & physx::PxControllerCollisionFlag::eCOLLISION_DOWN);
    EXPECT_NEAR(FootY(*c), 0.0f, 0.01f);
    // Walks along +x onto the low step.
    Walk(*c, physx::PxVec3(0.05f, 0, 0), 80);
    EXPECT_NEAR(FootY(*c), 0.2f, 0.02f);
    EXPECT_GT(c->getPosition().x, 3.5);
    EXPECT_NE(std::find(w.hits.log.begin(), w.hits.log.end(), "lowStep"), w.hits.log.end());
    // The high step stops it.
    c->setPosition(physx::PxExtendedVec3(0, 1.08, 4));
    const physx::PxControllerCollisionFlags flags = Walk(*c, physx::PxVec3(0.05f, 0, 0), 80);
    EXPECT_TRUE(flags & physx::PxControllerCollisionFlag::eCOLLISION_SIDES);
    EXPECT_TRUE(flags & physx::PxControllerCollisionFlag::eCOLLISION_DOWN);
    EXPECT_NEAR(FootY(*c), 0.0f, 0.02f);
    EXPECT_LT(c->getPosition().x, 3.0 - 0.3 + 0.01);
}

// A controller put down with its capsule right on the floor (its contact offset reaching into it)
// walks along it and lifts off it; touching the side of the high step, it cannot walk into the step
// but walks away from it.
TEST(PhysXCharacter, AControllerPutDownOnASurfaceMovesAlongAndAwayFromItButNotIntoIt)
{
    World w;
    const physx::PxControllerFilters none;
    physx::PxCapsuleController* c = w.Controller(physx::PxVec3(0, 1.0f, -5));
    // The step's lift leaves the floor, the way back down lands on it as after any walk.
    EXPECT_EQ(c->move(physx::PxVec3(0.2f, 0, 0), 0.0001f, 1.0f / 60.0f, none), physx::PxControllerCollisionFlag::eCOLLISION_DOWN);
    EXPECT_NEAR(c->getPosition().x, 0.2, 1e-4);
    EXPECT_NEAR(FootY(*c), 0.0f, 1e-4f);
    c->setPosition(physx::PxExtendedVec3(0, 1.0, -5));
    c->move(physx::PxVec3(0, 0.5f, 0), 0.0001f, 1.0f / 60.0f, none);
    EXPECT_NEAR(c->getPosition().y, 1.5, 1e-4);
    c->setPosition(physx::PxExtendedVec3(0, 1.0, -5));
    EXPECT_EQ(c->move(physx::PxVec3(0, -0.5f, 0), 0.0001f, 1.0f / 60.0f, none), physx::PxControllerCollisionFlag::eCOLLISION_DOWN);
    EXPECT_NEAR(c->getPosition().y, 1.0, 1e-4);

    // The high step's side at x = 3, the capsule's side on it.
    c->setPosition(physx::PxExtendedVec3(2.7, 1.08, 4));
    EXPECT_TRUE(c->move(physx::PxVec3(0.2f, 0, 0), 0.0001f, 1.0f / 60.0f, none) & physx::PxControllerCollisionFlag::eCOLLISION_SIDES);
    EXPECT_LT(c->getPosition().x, 2.7 + 1e-4);
    c->move(physx::PxVec3(-0.2f, 0, 0), 0.0001f, 1.0f / 60.0f, none);
    EXPECT_NEAR(c->getPosition().x, 2.5, 1e-4);
}

TEST(PhysXCharacter, AControllerClimbsAGentleRampButNotASteepOne)
{
    World w;
    physx::PxCapsuleController* gentle = w.Controller(physx::PxVec3(-3, 1.1f, 0));
    Walk(*gentle, physx::PxVec3(0), 10);
    Walk(*gentle, physx::PxVec3(-0.05f, 0, 0), 120);
    EXPECT_GT(FootY(*gentle), 1.2f) << "walked up the 20 degree ramp";
    physx::PxCapsuleController* steep = w.Controller(physx::PxVec3(-3, 1.1f, 5));
    Walk(*steep, physx::PxVec3(0), 10);
    Walk(*steep, physx::PxVec3(-0.05f, 0, 0), 120);
    EXPECT_LT(FootY(*steep), 0.35f) << "no higher than a step on the 60 degree ramp";
}

TEST(PhysXCharacter, ControllersMeetOrPassThroughByTheirFilter)
{
    World w;
    physx::PxCapsuleController* a = w.Controller(physx::PxVec3(0, 1.08f, -3));
    physx::PxCapsuleController* b = w.Controller(physx::PxVec3(2, 1.08f, -3));
    Refuse refuse;
    Walk(*a, physx::PxVec3(0.05f, 0, 0), 60, &refuse);
    EXPECT_GT(refuse.calls, 0);
    EXPECT_GT(a->getPosition().x, 2.5) << "passed through the other controller";
    a->setPosition(physx::PxExtendedVec3(0, 1.08, -3));
    refuse.answer = true;
    w.hits.log.clear();
    Walk(*a, physx::PxVec3(0.05f, 0, 0), 60, &refuse);
    EXPECT_LT(a->getPosition().x, 2.0 - 0.6 + 0.01);
    EXPECT_NE(std::find(w.hits.log.begin(), w.hits.log.end(), "controller"), w.hits.log.end());
    (void)b;
}

// A controller whose capsule touches another's where it starts walking slides along it instead of
// sticking to it, and never walks into it.
TEST(PhysXCharacter, AControllerTouchingAnotherSlidesAlongIt)
{
    World w;
    physx::PxCapsuleController* a = w.Controller(physx::PxVec3(1.4f, 1.08f, -3));
    physx::PxCapsuleController* b = w.Controller(physx::PxVec3(2, 1.08f, -3));
    for (int i = 0; i < 40; ++i)
    {
        Walk(*a, physx::PxVec3(0.03f, 0, 0.03f), 1);
        const double dx = a->getPosition().x - b->getPosition().x, dz = a->getPosition().z - b->getPosition().z;
        ASSERT_GE(std::sqrt(dx * dx + dz * dz), 0.6 - 1e-3) << "move " << i;
    }
    EXPECT_GT(a->getPosition().z, -2.2) << "slid round the other controller";
}

TEST(PhysXCharacter, AControllerWalkingOffALedgeFalls)
{
    World w;
    physx::PxCapsuleController* c = w.Controller(physx::PxVec3(0, 1.08f, 8));
    Walk(*c, physx::PxVec3(0, 0, 0.05f), 80);
    EXPECT_GT(c->getPosition().z, 11.0);
    EXPECT_LT(FootY(*c), -0.5f);
    EXPECT_FALSE(c->getCollisionFlags() & physx::PxControllerCollisionFlag::eCOLLISION_DOWN);
}
