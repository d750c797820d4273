// The character controller component: what it hands the kit's controller, its validation messages,
// moving, walking with gravity, steps and ledges, hit messages and its stored form.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Managed/String.h"
#include "Platform/PhysX/PxCharacter.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace CharacterControllerTesting
{
CharacterController& AddController(Zorvo::GameObject& go)
{
    return *static_cast<CharacterController*>(AddComponent(go, ClassID_CharacterController));
}

physx::PxCapsuleController& Kit(CharacterController& c) { return *static_cast<physx::PxCapsuleController*>(c.GetController()); }

// A floor, a low step (0.2) and a high step (0.6) along +x, a ledge at z = 10.
std::vector<Zorvo::GameObject*> MakeCourse()
{
    std::vector<Zorvo::GameObject*> made;
    auto box = [&](const char* name, const Vector3f& centre, const Vector3f& size) {
        Zorvo::GameObject& go = MakePhysicsObject(name, {ClassID_BoxCollider}, centre);
        ComponentOf<BoxCollider>(go).SetSize(size);
        made.push_back(&go);
    };
    box("Floor", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 20));
    box("LowStep", Vector3f(4, 0.1f, 0), Vector3f(2, 0.2f, 2));
    box("HighStep", Vector3f(4, 0.3f, 4), Vector3f(2, 0.6f, 2));
    return made;
}

int gHitObjects = 0;
bool gMakeHitObjects = true;
System::Object* HitToScript(CharacterController&, const ControllerHitRecord&)
{
    ++gHitObjects;
    return gMakeHitObjects ? System::String::New("hit").Detach() : nullptr;
}

// One frame of walking: the time manager's delta is the fixed step in these tests.
void Frames(CharacterController& c, const Vector3f& speed, int n)
{
    for (int i = 0; i < n; ++i)
        c.SimpleMove(speed);
}
} // namespace CharacterControllerTesting
using namespace CharacterControllerTesting;

TEST(CharacterController, TheKitControllerGetsTheScaledCapsuleAndTheSlopeCosine)
{
    StartPhysicsTestEngine();
    Zorvo::GameObject& go = MakePhysicsObject("Walker", {}, Vector3f(0, 1, 0));
    TransformOf(go).SetLocalScale(Vector3f(2, 1, 3));
    CharacterController& c = AddController(go);
    EXPECT_EQ(c.GetRadius(), 0.5f) << "reset from context without a renderer";
    c.SetRadius(0.3f);
    c.SetSlopeLimit(50);
    c.SetCenter(Vector3f(0, 0.5f, 0));
    ASSERT_NE(c.GetController(), nullptr);
    physx::PxCapsuleController& kit = Kit(c);
    EXPECT_FLOAT_EQ(kit.getSlopeLimit(), 0.64278764f);
    EXPECT_FLOAT_EQ(kit.getRadius(), 0.9f) << "radius times the larger of |x| and |z| scale";
    EXPECT_FLOAT_EQ(kit.getHeight(), 2.0f - 2.0f * (0.3f * 3.0f));
    EXPECT_EQ(kit.getContactOffset(), 0.08f);
    EXPECT_EQ(kit.getStepOffset(), 0.3f);
    EXPECT_EQ(kit.getDesc().density, 10.0f);
    EXPECT_EQ(kit.getClimbingMode(), physx::PxCapsuleClimbingMode::eCONSTRAINED);
    EXPECT_EQ(kit.getPosition().y, 1.5);
    EXPECT_EQ(kit.userData, &c);
    EXPECT_EQ(c.GetShape()->userData, static_cast<Collider*>(&c));
    // Radius and height changes resize it; a trigger is refused.
    c.SetRadius(0.2f);
    EXPECT_FLOAT_EQ(Kit(c).getRadius(), 0.6f);
    EXPECT_EQ(c.GetRadius(), 0.2f);
    LogCapture log;
    c.SetIsTrigger(true);
    EXPECT_FALSE(c.GetIsTrigger());
    EXPECT_TRUE(log.Contains("A Character Controller cannot be a trigger."));
    // A slope limit above 90 degrees gives 0.
    c.SetSlopeLimit(100);
    c.SetCenter(Vector3f(0, 0.5f, 0));
    EXPECT_EQ(Kit(c).getSlopeLimit(), 0.0f);
    EXPECT_FALSE(log.Contains("Slope Limit must be smaller than 90 degrees.")) << "created: no validation ran";
    DestroyPhysicsObject(go);
}

TEST(CharacterController, InvalidSettingsMakeNoControllerAndSayWhy)
{
    StartPhysicsTestEngine();
    Zorvo::GameObject& go = MakePhysicsObject("Walker", {}, Vector3f(0, 1, 0));
    CharacterController& c = AddController(go);
    c.SetRadius(0.3f);
    LogCapture log;
    c.SetStepOffset(5);
    c.SetCenter(Vector3f(0, 0, 0.1f));
    EXPECT_EQ(c.GetController(), nullptr);
    EXPECT_TRUE(log.Contains("Step Offset must be less or equal to 1.4 + 0.3 * 2"));
    EXPECT_EQ(c.Move(Vector3f(1, 0, 0)), 0);
    // Without a controller SimpleMove still gathers the fall speed.
    c.SimpleMove(Vector3f(1, 0, 0));
    EXPECT_LT(c.GetFallSpeed(), 0.0f);
    c.SetStepOffset(0.3f);
    c.SetSkinWidth(0);
    c.PostLoad(kPostLoadCreated);
    EXPECT_EQ(c.GetController(), nullptr);
    EXPECT_TRUE(log.Contains("Skin Width must be positive."));
    EXPECT_FALSE(log.Contains("Uncaught error"));
    DestroyPhysicsObject(go);
}

TEST(CharacterController, WalkingFallsLandsClimbsLowStepsStopsAtHighOnesAndKeepsSpeedOffALedge)
{
    StartPhysicsTestEngine();
    ResetPhysicsSceneIfEmpty();
    std::vector<Zorvo::GameObject*> course = MakeCourse();
    Zorvo::GameObject& go = MakePhysicsObject("Walker", {}, Vector3f(0, 2, 0));
    CharacterController& c = AddController(go);
    ASSERT_NE(c.GetController(), nullptr);
    ASSERT_GT(GetTimeManager().GetDeltaTime(), 0.0f);
    c.SetRadius(0.3f);
    // Not yet grounded: the speed is ignored and it falls straight down.
    Frames(c, Vector3f(2, 0, 0), 1);
    EXPECT_EQ(Kit(c).getLastElapsedTime(), 0.0f) << "the first move passes no elapsed time";
    Frames(c, Vector3f(2, 0, 0), 5);
    EXPECT_FALSE(c.IsGrounded());
    EXPECT_NEAR(TransformOf(go).GetPosition().x, 0.0f, 1e-4f);
    Frames(c, Vector3f(0, 0, 0), 60);
    EXPECT_TRUE(c.IsGrounded());
    EXPECT_EQ(c.GetFallSpeed(), 0.0f) << "landing clears the fall speed";
    // Grounded: walks onto the low step.
    float highest = 0;
    while (TransformOf(go).GetPosition().x < 4.0f)
    {
        Frames(c, Vector3f(2, 0, 0), 1);
        highest = std::max(highest, TransformOf(go).GetPosition().y);
    }
    EXPECT_NEAR(highest, 0.2f + 1.0f + 0.08f, 0.03f);
    EXPECT_NEAR(c.GetVelocity().x, 2.0f, 0.05f);
    // The high step stops it.
    TransformOf(go).SetPosition(Vector3f(0, 1.1f, 4));
    Frames(c, Vector3f(0, 0, 0), 10);
    Frames(c, Vector3f(2, 0, 0), 120);
    EXPECT_LT(TransformOf(go).GetPosition().x, 2.71f);
    EXPECT_TRUE(c.GetCollisionFlags() & 1);
    // Off the ledge at z = 10 it keeps its grounded speed while falling.
    TransformOf(go).SetPosition(Vector3f(-5, 1.1f, 8));
    Frames(c, Vector3f(0, 0, 0), 10);
    Frames(c, Vector3f(0, 0, 3), 60);
    EXPECT_FALSE(c.IsGrounded());
    const float z = TransformOf(go).GetPosition().z;
    Frames(c, Vector3f(0, 0, 0), 5);
    EXPECT_GT(TransformOf(go).GetPosition().z, z + 0.2f) << "the input is ignored in the air";
    DestroyPhysicsObject(go);
    EXPECT_EQ(GetPxControllerManager()->getNbControllers(), 0u) << "destroying the component releases its controller";
    for (Zorvo::GameObject* made : course)
        DestroyPhysicsObject(*made);
}

TEST(CharacterController, HitsAreSentOnlyWhenAReceiverExistsAndNotForOwnColliders)
{
    StartPhysicsTestEngine();
    ResetPhysicsSceneIfEmpty();
    SetControllerHitToScriptFunction(&HitToScript);
    std::vector<Zorvo::GameObject*> course = MakeCourse();
    Zorvo::GameObject& go = MakePhysicsObject("Walker", {}, Vector3f(0, 1.1f, 0));
    CharacterController& c = AddController(go);
    // A collider of its own hierarchy is never hit.
    Zorvo::GameObject& hand = MakePhysicsObject("Hand", {ClassID_BoxCollider}, Vector3f(0.6f, 1.1f, 0), &TransformOf(go));
    gHitObjects = 0;
    PhysicsMessageRecorder::Clear();
    c.Move(Vector3f(0, -0.5f, 0));
    EXPECT_EQ(gHitObjects, 0) << "no receiver: nothing queued";
    AddRecorder(go, 0);
    c.Move(Vector3f(0.3f, -0.5f, 0));
    EXPECT_GT(gHitObjects, 0);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnControllerColliderHit", "Walker"), size_t(gHitObjects));
    // A hit whose script object cannot be made is dropped.
    gMakeHitObjects = false;
    PhysicsMessageRecorder::Clear();
    c.Move(Vector3f(0, -0.5f, 0));
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnControllerColliderHit"), 0u);
    gMakeHitObjects = true;
    // A motion that is not finite moves nothing.
    const Vector3f before = TransformOf(go).GetPosition();
    EXPECT_EQ(c.Move(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0)), 0);
    EXPECT_EQ(TransformOf(go).GetPosition(), before);
    SetControllerHitToScriptFunction(nullptr);
    (void)hand;
    DestroyPhysicsObject(go);
    for (Zorvo::GameObject* made : course)
        DestroyPhysicsObject(*made);
}

TEST(CharacterController, ControllersOnLayersThatDoNotCollidePassThroughEachOther)
{
    StartPhysicsTestEngine();
    ResetPhysicsSceneIfEmpty();
    std::vector<Zorvo::GameObject*> course = MakeCourse();
    Zorvo::GameObject& a = MakePhysicsObject("A", {}, Vector3f(-6, 1.1f, -4));
    Zorvo::GameObject& b = MakePhysicsObject("B", {}, Vector3f(-4, 1.1f, -4));
    CharacterController& ca = AddController(a);
    AddController(b);
    for (int i = 0; i < 40; ++i)
        ca.Move(Vector3f(0.1f, -0.1f, 0));
    EXPECT_LT(TransformOf(a).GetPosition().x, -4.0f - 0.6f + 0.01f) << "same layer: blocked";
    TransformOf(a).SetPosition(Vector3f(-6, 1.1f, -4));
    GetPhysicsManager().IgnoreLayerCollision(8, 9, true);
    a.SetLayer(8);
    b.SetLayer(9);
    for (int i = 0; i < 40; ++i)
        ca.Move(Vector3f(0.1f, -0.1f, 0));
    EXPECT_GT(TransformOf(a).GetPosition().x, -3.0f);
    GetPhysicsManager().IgnoreLayerCollision(8, 9, false);
    DestroyPhysicsObject(a);
    DestroyPhysicsObject(b);
    for (Zorvo::GameObject* made : course)
        DestroyPhysicsObject(*made);
}

namespace CharacterControllerTesting
{
// A walker that falls onto the floor, climbs the low step, is stopped by the high one and walks off
// the ledge, beside a box it pushes; positions and flags of every frame hashed.
uint64_t RunWalkTrace()
{
    StartPhysicsTestEngine();
    ResetPhysicsSceneIfEmpty();
    ResetPhysicsTestClock();
    std::vector<Zorvo::GameObject*> course = MakeCourse();
    Zorvo::GameObject& go = MakePhysicsObject("Walker", {}, Vector3f(0, 2, 0));
    CharacterController& c = AddController(go);
    c.SetRadius(0.3f);
    Zorvo::GameObject& crate = MakePhysicsObject("Crate", {ClassID_BoxCollider, ClassID_Rigidbody}, Vector3f(2, 0.5f, 2));
    uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const void* data, size_t size) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (int frame = 0; frame < 240; ++frame)
    {
        const Vector3f speed = frame < 100 ? Vector3f(2, 0, 0) : frame < 140 ? Vector3f(0, 0, 2) : Vector3f(-1, 0, 3);
        c.SimpleMove(speed);
        AdvancePhysicsFrame(frame % 2 == 0 ? 0.02 : 0.013);
        const Vector3f p = TransformOf(go).GetPosition();
        const Vector3f q = TransformOf(crate).GetPosition();
        const int flags = c.GetCollisionFlags();
        add(&p, sizeof(p));
        add(&q, sizeof(q));
        add(&flags, sizeof(flags));
    }
    DestroyPhysicsObject(go);
    DestroyPhysicsObject(crate);
    for (Zorvo::GameObject* made : course)
        DestroyPhysicsObject(*made);
    return hash;
}
} // namespace CharacterControllerTesting

TEST(CharacterController, AWalkTraceIsTheSameEveryRunAndWithAnyWorkerCount)
{
    const uint64_t first = RunWalkTrace();
    EXPECT_EQ(RunWalkTrace(), first);
    for (int workers : {0, 8})
    {
        DestroyJobQueue();
        SetProcessorCountOverride(workers + 1);
        CreateJobQueue();
        EXPECT_EQ(RunWalkTrace(), first) << workers;
        DestroyJobQueue();
        SetProcessorCountOverride(0);
        CreateJobQueue();
    }
}
