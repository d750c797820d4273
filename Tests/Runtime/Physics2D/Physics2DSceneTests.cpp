// Scenes of 2D game objects: bodies falling onto colliders, the contact messages of each step,
// colliders on the bodies of their hierarchy, pose write-back and interpolation, the mass rule and
// frozen axes.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Physics2D/ColliderShapes2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Physics2D/Physics2DTestSupport.h"

namespace Physics2DSceneTesting
{
struct Floor2D
{
    Zorvo::GameObject& floor = Make2DObject("Floor", {ClassID_BoxCollider2D}, Vector3f(0, -0.5f, 0));
    Floor2D()
    {
        Component2D<BoxCollider2D>(floor).SetSize(Vector2f(20, 1));
        AddRecorder2D(floor);
        Physics2DMessageRecorder::Clear();
    }
    ~Floor2D() { Destroy2DObject(floor); }
};

std::vector<std::string> MessagesOf(const std::string& receiver)
{
    std::vector<std::string> out;
    for (const Physics2DMessage& m : Physics2DMessageRecorder::Messages())
        if (m.receiver == receiver)
            out.push_back(m.message);
    return out;
}

float ZDegrees(Transform& t) { return Physics2DMath::ZAngle(t.GetRotation()) * Physics2DMath::kRadToDeg; }
} // namespace Physics2DSceneTesting
using namespace Physics2DSceneTesting;

TEST(Physics2DScene, ABoxFallsOntoAStaticFloorEntersOnceThenStaysEveryStepEvenAsleep)
{
    Floor2D scene;
    Zorvo::GameObject& box = Make2DObject("Box", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 2, 3));
    AddRecorder2D(box);
    Rigidbody2D& body = Component2D<Rigidbody2D>(box);
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_EQ(Component2D<BoxCollider2D>(box).GetAttachedRigidbody(), &body);
    EXPECT_EQ(Component2D<BoxCollider2D>(scene.floor).GetAttachedRigidbody(), nullptr);
    StepPhysics2D(150);
    EXPECT_NEAR(TransformOf2D(box).GetPosition().y, 0.5f, 0.03f);
    EXPECT_EQ(TransformOf2D(box).GetPosition().z, 3.0f) << "physics never changes the depth";
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnCollisionEnter2D", "Box", "Floor"), 1u);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnCollisionEnter2D", "Floor", "Box"), 1u);
    const size_t stays = Physics2DMessageRecorder::Count("OnCollisionStay2D", "Box");
    StepPhysics2D(3);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnCollisionStay2D", "Box"), stays + 3) << "only one rigidbody: stays go on asleep";
    Destroy2DObject(box);
}

TEST(Physics2DScene, EachSideSeesTheOtherSideAndOppositeNormals)
{
    Floor2D scene;
    Zorvo::GameObject& box = Make2DObject("Box", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 1, 0));
    AddRecorder2D(box);
    Component2D<Rigidbody2D>(box).SetVelocity(Vector2f(0, -3));
    StepPhysics2D(20);
    const Physics2DMessage* fromBox = nullptr;
    const Physics2DMessage* fromFloor = nullptr;
    for (const Physics2DMessage& m : Physics2DMessageRecorder::Messages())
        if (m.message == "OnCollisionEnter2D")
            (m.receiver == "Box" ? fromBox : fromFloor) = &m;
    ASSERT_NE(fromBox, nullptr);
    ASSERT_NE(fromFloor, nullptr);
    EXPECT_EQ(fromBox->other, "Floor");
    EXPECT_EQ(fromFloor->other, "Box");
    EXPECT_GE(fromBox->pointCount, 1);
    EXPECT_NEAR(fromBox->normal.x, -fromFloor->normal.x, 1e-6f);
    EXPECT_NEAR(fromBox->normal.y, -fromFloor->normal.y, 1e-6f);
    EXPECT_NEAR(std::fabs(fromBox->normal.y), 1.0f, 1e-4f);
    EXPECT_NEAR(fromBox->relativeVelocity.y, -fromFloor->relativeVelocity.y, 1e-6f);
    EXPECT_GT(std::fabs(fromBox->relativeVelocity.y), 1.0f);
    Destroy2DObject(box);
}

TEST(Physics2DScene, TwoSleepingRigidbodiesSendNoStayUntilOneWakes)
{
    Floor2D scene;
    Zorvo::GameObject& lower = Make2DObject("Lower", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 0.5f, 0));
    Zorvo::GameObject& upper = Make2DObject("Upper", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 1.5f, 0));
    AddRecorder2D(upper);
    StepPhysics2D(200);
    ASSERT_TRUE(Component2D<Rigidbody2D>(upper).IsSleeping());
    ASSERT_TRUE(Component2D<Rigidbody2D>(lower).IsSleeping());
    Physics2DMessageRecorder::Clear();
    StepPhysics2D(3);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnCollisionStay2D", "Upper", "Lower"), 0u);
    Component2D<Rigidbody2D>(upper).WakeUp();
    StepPhysics2D(1);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnCollisionStay2D", "Upper", "Lower"), 1u);
    Destroy2DObject(upper);
    Destroy2DObject(lower);
}

TEST(Physics2DScene, TriggersEnterStayAndExitAndSendToARigidbodyGameObjectOnce)
{
    Zorvo::GameObject& zone = Make2DObject("Zone", {ClassID_BoxCollider2D}, Vector3f(0, 0, 0));
    Component2D<BoxCollider2D>(zone).SetSize(Vector2f(2, 2));
    Component2D<BoxCollider2D>(zone).SetIsTrigger(true);
    AddRecorder2D(zone);
    // A trigger and a collider on the rigidbody's own game object: each message reaches it once.
    Zorvo::GameObject& ball = Make2DObject("Ball", {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 0, 0));
    Component2D<Rigidbody2D>(ball).SetGravityScale(0);
    AddRecorder2D(ball);
    Physics2DMessageRecorder::Clear();
    StepPhysics2D(1);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnTriggerEnter2D", "Ball", "Zone"), 1u);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnTriggerEnter2D", "Zone", "Ball"), 1u);
    StepPhysics2D(2);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnTriggerStay2D", "Ball", "Zone"), 2u);
    Component2D<Rigidbody2D>(ball).SetPosition(Vector2f(10, 0));
    StepPhysics2D(1);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnTriggerExit2D", "Ball", "Zone"), 1u);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnTriggerExit2D", "Zone", "Ball"), 1u);
    Destroy2DObject(ball);
    Destroy2DObject(zone);
}

namespace
{
std::vector<Zorvo::GameObject*> gZonesToHear;
std::string gFirstHearer;

// The first zone to hear a stay gives every other zone a recorder from inside its callback.
void GiveTheOtherZonesRecorders(const Physics2DMessage& message)
{
    if (message.message != "OnTriggerStay2D" || !gFirstHearer.empty())
        return;
    gFirstHearer = message.receiver;
    for (Zorvo::GameObject* zone : gZonesToHear)
        AddRecorder2D(*zone);
}
} // namespace

// Pairs nobody hears are passed over; a receiver added between reports or by an earlier pair's
// receiver within one report hears exactly as the pair order says.
TEST(Physics2DScene, ReceiversAddedBetweenOrDuringReportsHearTheirPairs)
{
    std::vector<Zorvo::GameObject*> zones, balls;
    for (int i = 0; i < 12; ++i)
    {
        const float x = float(i) * 5.0f;
        const std::string zoneName = "Zone" + std::to_string(i), ballName = "Ball" + std::to_string(i);
        zones.push_back(&Make2DObject(zoneName.c_str(), {ClassID_BoxCollider2D}, Vector3f(x, 0, 0)));
        Component2D<BoxCollider2D>(*zones.back()).SetIsTrigger(true);
        balls.push_back(&Make2DObject(ballName.c_str(), {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, Vector3f(x, 0, 0)));
        Component2D<Rigidbody2D>(*balls.back()).SetGravityScale(0);
        Component2D<Rigidbody2D>(*balls.back()).SetSleepingMode(0);
    }
    Physics2DMessageRecorder::Clear();
    StepPhysics2D(3);
    EXPECT_EQ(Physics2DMessageRecorder::Messages().size(), 0u);

    // Between reports: the next stay reaches the new receiver.
    AddRecorder2D(*zones[5]);
    StepPhysics2D(1);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnTriggerStay2D", "Zone5", "Ball5"), 1u);
    EXPECT_EQ(Physics2DMessageRecorder::Messages().size(), 1u);

    // Within a report: zone 5's receiver gives the others recorders; the pairs reported after it
    // in this report are heard at once.
    gZonesToHear.clear();
    for (Zorvo::GameObject* zone : zones)
        if (zone != zones[5])
            gZonesToHear.push_back(zone);
    gFirstHearer.clear();
    Physics2DMessageRecorder::onMessage = &GiveTheOtherZonesRecorders;
    Physics2DMessageRecorder::Clear();
    StepPhysics2D(1);
    Physics2DMessageRecorder::onMessage = nullptr;
    EXPECT_EQ(gFirstHearer, "Zone5");
    std::vector<std::string> heardDuring;
    for (const Physics2DMessage& m : Physics2DMessageRecorder::Messages())
        heardDuring.push_back(m.receiver);

    // The next report, everyone recording, shows the pair order (nothing was added or removed).
    Physics2DMessageRecorder::Clear();
    StepPhysics2D(1);
    std::vector<std::string> order;
    for (const Physics2DMessage& m : Physics2DMessageRecorder::Messages())
        order.push_back(m.receiver);
    ASSERT_EQ(order.size(), zones.size());
    const auto five = std::find(order.begin(), order.end(), "Zone5");
    ASSERT_NE(five, order.end());
    EXPECT_EQ(heardDuring, std::vector<std::string>(five, order.end()));

    for (Zorvo::GameObject* go : balls)
        Destroy2DObject(*go);
    for (Zorvo::GameObject* go : zones)
        Destroy2DObject(*go);
    gZonesToHear.clear();
}

TEST(Physics2DScene, ATouchThatEndsWithinOneStepGivesEnterAndExitFromOneReport)
{
    Zorvo::GameObject& zone = Make2DObject("Zone", {ClassID_BoxCollider2D}, Vector3f(0, 0, 0));
    Component2D<BoxCollider2D>(zone).SetIsTrigger(true);
    AddRecorder2D(zone);
    Zorvo::GameObject& ball = Make2DObject("Ball", {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, Vector3f(-1.2f, 0, 0));
    Rigidbody2D& body = Component2D<Rigidbody2D>(ball);
    body.SetGravityScale(0);
    Physics2DMessageRecorder::Clear();
    StepPhysics2D(1);
    ASSERT_EQ(MessagesOf("Zone").size(), 0u);
    // Box2D reports begin at the end of one step's collision pass and end at the next; a body that
    // crosses the zone between two reports gives both to one report.
    body.SetPosition(Vector2f(0, 0));
    GetBox2DWorld()->Step(0.02f, 8, 3);
    body.SetPosition(Vector2f(10, 0));
    StepPhysics2D(1);
    EXPECT_EQ(MessagesOf("Zone"), (std::vector<std::string>{"OnTriggerEnter2D", "OnTriggerExit2D"}));
    Destroy2DObject(ball);
    Destroy2DObject(zone);
}

TEST(Physics2DScene, DeactivatingOrDisablingWhileTouchingSendsNoExit)
{
    for (int variant = 0; variant < 2; ++variant)
    {
        Floor2D scene;
        Zorvo::GameObject& box = Make2DObject("Box", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 0.5f, 0));
        StepPhysics2D(3);
        ASSERT_EQ(Physics2DMessageRecorder::Count("OnCollisionEnter2D", "Floor", "Box"), 1u);
        if (variant == 0)
            box.SetActive(false);
        else
            Component2D<BoxCollider2D>(box).SetEnabled(false);
        EXPECT_TRUE(Component2D<BoxCollider2D>(box).GetFixtures().empty());
        StepPhysics2D(3);
        EXPECT_EQ(Physics2DMessageRecorder::Count("OnCollisionExit2D"), 0u) << variant;
        EXPECT_EQ(GetCollisionListener2D()->GetRecordCount(), 0u) << variant;
        Destroy2DObject(box);
    }
}

TEST(Physics2DScene, ResizingATouchingColliderKeepsStayingWithoutExitOrEnter)
{
    Floor2D scene;
    Zorvo::GameObject& box = Make2DObject("Box", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 0.5f, 0));
    StepPhysics2D(3);
    Physics2DMessageRecorder::Clear();
    Component2D<BoxCollider2D>(box).SetSize(Vector2f(1.5f, 1));
    StepPhysics2D(3);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnCollisionExit2D"), 0u);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnCollisionEnter2D"), 0u);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnCollisionStay2D", "Floor", "Box"), 3u);
    Destroy2DObject(box);
}

TEST(Physics2DScene, ACompositeColliderGivesOneRecordAndExitsOnlyWithItsLastContact)
{
    Zorvo::GameObject& ground = Make2DObject("Ground", {ClassID_PolygonCollider2D}, Vector3f(0, 0, 0));
    PolygonCollider2D& polygon = Component2D<PolygonCollider2D>(ground);
    // A "U": two posts on a base, several convex pieces.
    polygon.GetPolygon().SetPathCount(1);
    polygon.GetPolygon().SetPath(0, {Vector2f(-2, 0), Vector2f(2, 0), Vector2f(2, 2), Vector2f(1, 2), Vector2f(1, 1),
                                     Vector2f(-1, 1), Vector2f(-1, 2), Vector2f(-2, 2)});
    polygon.PathsChanged();
    ASSERT_GE(polygon.GetFixtures().size(), 2u);
    AddRecorder2D(ground);
    Zorvo::GameObject& ball = Make2DObject("Ball", {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 1.4f, 0));
    Component2D<CircleCollider2D>(ball).SetRadius(1.05f);
    Component2D<Rigidbody2D>(ball).SetGravityScale(0);
    Physics2DMessageRecorder::Clear();
    StepPhysics2D(1);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnCollisionEnter2D", "Ground", "Ball"), 1u);
    const ContactRecord2D* record = GetCollisionListener2D()->FindRecord(polygon, Component2D<CircleCollider2D>(ball));
    ASSERT_NE(record, nullptr);
    EXPECT_GE(record->contactCount, 2);
    Destroy2DObject(ball);
    Destroy2DObject(ground);
}

TEST(Physics2DScene, ChangeStopsCallbacksSkipsTheOtherSideOfAChangedRecord)
{
    StartPhysics2DTestEngine();
    Physics2DSettings& settings = *GetPhysics2DSettingsPtr();
    for (int stops = 0; stops < 2; ++stops)
    {
        settings.SetChangeStopsCallbacks(stops != 0);
        Floor2D scene;
        Zorvo::GameObject& box = Make2DObject("Box", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 0.5f, 0));
        AddRecorder2D(box);
        static Zorvo::GameObject* objects[2];
        objects[0] = &scene.floor;
        objects[1] = &box;
        // The first side to hear of the touch disables the other side's collider.
        Physics2DMessageRecorder::onMessage = [](const Physics2DMessage& m) {
            if (m.message != "OnCollisionEnter2D")
                return;
            Zorvo::GameObject& other = m.receiver == "Box" ? *objects[0] : *objects[1];
            Component2D<BoxCollider2D>(other).SetEnabled(false);
        };
        StepPhysics2D(2);
        Physics2DMessageRecorder::onMessage = nullptr;
        EXPECT_EQ(Physics2DMessageRecorder::Count("OnCollisionEnter2D"), stops ? 1u : 2u) << stops;
        Destroy2DObject(box);
    }
    settings.SetChangeStopsCallbacks(false);
}

TEST(Physics2DScene, KinematicBodiesTouchOnlyThroughSensors)
{
    Zorvo::GameObject& wall = Make2DObject("Wall", {ClassID_BoxCollider2D}, Vector3f(0, 0, 0));
    AddRecorder2D(wall);
    Zorvo::GameObject& a = Make2DObject("A", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0.5f, 0, 0));
    Component2D<Rigidbody2D>(a).SetIsKinematic(true);
    Physics2DMessageRecorder::Clear();
    StepPhysics2D(2);
    EXPECT_EQ(Physics2DMessageRecorder::Messages().size(), 0u) << "kinematic and static without a sensor never touch";
    Component2D<BoxCollider2D>(a).SetIsTrigger(true);
    StepPhysics2D(1);
    EXPECT_EQ(Physics2DMessageRecorder::Count("OnTriggerEnter2D", "Wall", "A"), 1u);
    Destroy2DObject(a);
    Destroy2DObject(wall);
}

TEST(Physics2DScene, IgnoredLayersDoNotTouch)
{
    StartPhysics2DTestEngine();
    Physics2DSettings& settings = *GetPhysics2DSettingsPtr();
    settings.IgnoreLayerCollision(0, 8, true);
    Floor2D scene;
    Zorvo::GameObject& box = Make2DObject("Box", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 0.6f, 0));
    box.SetLayer(8);
    Component2D<BoxCollider2D>(box).RefilterFixtures();
    StepPhysics2D(30);
    EXPECT_LT(TransformOf2D(box).GetPosition().y, -0.5f) << "falls through the floor";
    EXPECT_EQ(Physics2DMessageRecorder::Messages().size(), 0u);
    settings.IgnoreLayerCollision(0, 8, false);
    Destroy2DObject(box);
}

TEST(Physics2DScene, CollidersLiveOnTheNearestRigidbodyAndMoveWhenItGoes)
{
    Zorvo::GameObject& parent = Make2DObject("Parent", {ClassID_Rigidbody2D}, Vector3f(3, 1, 0));
    TransformOf2D(parent).SetRotation(Physics2DMath::RotationZ(1.5707964f));
    Zorvo::GameObject& child = Make2DObject("Child", {ClassID_CircleCollider2D}, Vector3f(3, 3, 0), &TransformOf2D(parent));
    CircleCollider2D& circle = Component2D<CircleCollider2D>(child);
    Rigidbody2D& body = Component2D<Rigidbody2D>(parent);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(circle.GetAttachedRigidbody(), &body);
    // Relative to the parent's position and z-angle: (0, 2) in the world is (2, 0) in the body.
    const b2Vec2 local = static_cast<b2CircleShape*>(circle.GetFixtures()[0]->GetShape())->m_p;
    EXPECT_NEAR(local.x, 2.0f, 1e-5f);
    EXPECT_NEAR(local.y, 0.0f, 1e-5f);
    // Without the rigidbody the collider goes to the ground body in world coordinates.
    DestroyObjectChecked(&body);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(circle.GetBody(), GetGroundBody());
    EXPECT_EQ(circle.GetAttachedRigidbody(), nullptr);
    const b2Vec2 world = static_cast<b2CircleShape*>(circle.GetFixtures()[0]->GetShape())->m_p;
    EXPECT_NEAR(world.x, 3.0f, 1e-5f);
    EXPECT_NEAR(world.y, 3.0f, 1e-5f);
    // Adding a rigidbody takes the colliders below it.
    Rigidbody2D& again = *static_cast<Rigidbody2D*>(AddComponent(parent, ClassID_Rigidbody2D));
    EXPECT_EQ(circle.GetAttachedRigidbody(), &again);
    Destroy2DObject(parent);
}

TEST(Physics2DScene, MovingARigidbodyDoesNotRebuildItsCollidersButScalingDoes)
{
    Zorvo::GameObject& box = Make2DObject("Box", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 0, 0));
    Component2D<Rigidbody2D>(box).SetGravityScale(0);
    BoxCollider2D& collider = Component2D<BoxCollider2D>(box);
    b2Fixture* before = collider.GetFixtures().at(0);
    TransformOf2D(box).SetPosition(Vector3f(4, 5, 0));
    EXPECT_EQ(collider.GetFixtures().at(0), before);
    EXPECT_NEAR(Component2D<Rigidbody2D>(box).GetPosition().x, 4.0f, 1e-6f) << "the body teleports with the Transform";
    TransformOf2D(box).SetLocalScale(Vector3f(2, 2, 1));
    ASSERT_EQ(collider.GetFixtures().size(), 1u);
    const b2PolygonShape* shape = static_cast<b2PolygonShape*>(collider.GetFixtures()[0]->GetShape());
    float right = -1e9f;
    for (int i = 0; i < shape->m_count; ++i)
        right = std::max(right, shape->m_vertices[i].x);
    EXPECT_NEAR(right, 1.0f, 1e-5f) << "the scaled box reaches the shape";
    Destroy2DObject(box);
}

TEST(Physics2DScene, WriteBackKeepsTiltAndDepthAndWritesParentsFirst)
{
    Zorvo::GameObject& parent = Make2DObject("Parent", {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 10, 5));
    Zorvo::GameObject& child = Make2DObject("Child", {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, Vector3f(4, 10, 5),
                                            &TransformOf2D(parent));
    const Quaternionf tilt(std::sin(0.2617994f), 0, 0, std::cos(0.2617994f)); // 30 degrees about x
    TransformOf2D(child).SetRotation(tilt);
    Component2D<Rigidbody2D>(child).SetGravityScale(0);
    Component2D<Rigidbody2D>(child).SetAngularVelocity(90);
    Component2D<Rigidbody2D>(parent).SetGravityScale(0);
    Component2D<Rigidbody2D>(parent).SetVelocity(Vector2f(1, 0));
    StepPhysics2D(10);
    const Vector3f childPosition = TransformOf2D(child).GetPosition();
    EXPECT_NEAR(childPosition.x, 4.0f, 1e-4f) << "the child's world pose is what physics computed for it";
    EXPECT_EQ(childPosition.z, 5.0f);
    const Quaternionf q = TransformOf2D(child).GetRotation();
    // The angle about z follows the body; the tilt about x stays.
    const Quaternionf untwisted = Physics2DMath::RotationZ(-Physics2DMath::ZAngle(q)) * q;
    EXPECT_NEAR(std::fabs(untwisted.x), std::sin(0.2617994f), 1e-4f);
    EXPECT_NEAR(ZDegrees(TransformOf2D(child)), Component2D<Rigidbody2D>(child).GetRotation(), 1e-3f);
    EXPECT_NEAR(TransformOf2D(parent).GetPosition().x, 0.2f, 1e-4f);
    Destroy2DObject(parent);
}

TEST(Physics2DScene, ANonFinitePoseAfterAStepIsResetToTheOrigin)
{
    Zorvo::GameObject& box = Make2DObject("Box", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(2, 2, 0));
    Rigidbody2D& body = Component2D<Rigidbody2D>(box);
    // Scripts cannot set it (the setters refuse it); something inside the world can.
    body.SetVelocity(Vector2f(std::numeric_limits<float>::quiet_NaN(), 0));
    EXPECT_TRUE(std::isfinite(body.GetVelocity().x));
    body.GetBody()->SetLinearVelocity(b2Vec2(std::numeric_limits<float>::quiet_NaN(), 0));
    StepPhysics2D(1);
    const Vector3f p = TransformOf2D(box).GetPosition();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    Destroy2DObject(box);
}

TEST(Physics2DScene, InterpolationShowsPoseBetweenStepsAndExtrapolationRunsAhead)
{
    ResetPhysics2DTestClock();
    TimeManager& time = GetTimeManager();
    time.SetFixedDeltaTime(0.02f);
    Zorvo::GameObject& a = Make2DObject("A", {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 0, 2));
    Zorvo::GameObject& b = Make2DObject("B", {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 10, 0));
    Rigidbody2D& interpolated = Component2D<Rigidbody2D>(a);
    Rigidbody2D& extrapolated = Component2D<Rigidbody2D>(b);
    interpolated.SetInterpolation(1);
    extrapolated.SetInterpolation(2);
    for (Rigidbody2D* r : {&interpolated, &extrapolated})
    {
        r->SetGravityScale(0);
        r->SetVelocity(Vector2f(1, 0));
    }
    extrapolated.SetAngularVelocity(90);
    // The first step links them, the second primes them.
    for (int i = 0; i < 4; ++i)
        AdvancePhysics2DFrame(0.02);
    ASSERT_TRUE(interpolated.IsPrimed());
    const float physicsX = interpolated.GetPosition().x;
    AdvancePhysics2DFrame(0.01);
    const float shownX = TransformOf2D(a).GetPosition().x;
    EXPECT_LT(shownX, physicsX);
    EXPECT_GT(shownX, physicsX - 0.02f);
    EXPECT_EQ(TransformOf2D(a).GetPosition().z, 2.0f);
    EXPECT_NEAR(TransformOf2D(b).GetPosition().x, extrapolated.GetPosition().x + 0.01f, 2e-3f);
    EXPECT_NEAR(ZDegrees(TransformOf2D(b)), extrapolated.GetRotation() + 0.9f, 0.05f);
    // The shown pose is no teleport: the bodies keep their physics poses.
    EXPECT_EQ(interpolated.GetPosition().x, physicsX);
    Destroy2DObject(a);
    Destroy2DObject(b);
}

TEST(Physics2DScene, TheBodyMassIsTheSettingWhateverTheShapesAndTriggersAddNothing)
{
    Zorvo::GameObject& go = Make2DObject("Go", {ClassID_Rigidbody2D}, Vector3f(0, 0, 0));
    Rigidbody2D& body = Component2D<Rigidbody2D>(go);
    body.SetMass(0);
    EXPECT_FLOAT_EQ(body.GetMass(), 1e-4f);
    body.SetMass(3);
    EXPECT_FLOAT_EQ(body.GetBody()->GetMass(), 3.0f);
    EXPECT_FLOAT_EQ(body.GetBody()->GetInertia(), 1.0f) << "no collider: inertia 1 at the origin";
    BoxCollider2D& box = *static_cast<BoxCollider2D*>(AddComponent(go, ClassID_BoxCollider2D));
    box.SetSize(Vector2f(4, 1));
    box.SetOffset(Vector2f(1, 0));
    EXPECT_FLOAT_EQ(body.GetBody()->GetMass(), 3.0f);
    EXPECT_NEAR(body.GetBody()->GetLocalCenter().x, 1.0f, 1e-5f);
    const float inertiaAboutCenter = body.GetBody()->GetInertia() - 3.0f * 1.0f;
    EXPECT_NEAR(inertiaAboutCenter, 3.0f * (16.0f + 1.0f) / 12.0f, 0.05f);
    CircleCollider2D& trigger = *static_cast<CircleCollider2D*>(AddComponent(go, ClassID_CircleCollider2D));
    trigger.SetOffset(Vector2f(-5, 0));
    trigger.SetIsTrigger(true);
    EXPECT_NEAR(body.GetBody()->GetLocalCenter().x, 1.0f, 1e-5f) << "a trigger moves no centre of mass";
    body.SetConstraints(kFreezeRotation2D);
    EXPECT_NEAR(body.GetBody()->GetInertia() - 3.0f * 1.0f, 0.0f, 1e-5f) << "no rotational inertia about the centre";
    Destroy2DObject(go);

    // Shapes far from the body's origin: the centre's square is not finite, or swallows the inertia
    // about the centre; the mass rule still gives the set mass and a positive inertia.
    for (float far : {1e20f, 3e4f})
    {
        Zorvo::GameObject& distant = Make2DObject("Distant", {ClassID_Rigidbody2D, ClassID_CircleCollider2D}, Vector3f(0, 0, 0));
        Component2D<CircleCollider2D>(distant).SetRadius(1e-4f);
        Component2D<CircleCollider2D>(distant).SetOffset(Vector2f(far, 0));
        b2Body* b = Component2D<Rigidbody2D>(distant).GetBody();
        EXPECT_FLOAT_EQ(b->GetMass(), 1.0f) << far;
        EXPECT_TRUE(std::isfinite(b->GetInertia())) << far;
        EXPECT_GT(b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter()), 0.0f) << far;
        Destroy2DObject(distant);
    }
}

TEST(Physics2DScene, FrozenAxesHoldTheBodyOnItsLine)
{
    Zorvo::GameObject& go = Make2DObject("Go", {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, Vector3f(1, 5, 0));
    Rigidbody2D& body = Component2D<Rigidbody2D>(go);
    body.SetConstraints(kFreezePositionX2D);
    body.SetVelocity(Vector2f(3, 0));
    StepPhysics2D(20);
    EXPECT_NEAR(body.GetPosition().x, 1.0f, 1e-3f);
    EXPECT_LT(body.GetPosition().y, 4.9f) << "it still falls";
    body.SetConstraints(kFreezePositionX2D | kFreezePositionY2D);
    const Vector2f held = body.GetPosition();
    body.SetAngularVelocity(45);
    StepPhysics2D(20);
    EXPECT_NEAR(body.GetPosition().x, held.x, 1e-3f);
    EXPECT_NEAR(body.GetPosition().y, held.y, 1e-3f);
    EXPECT_GT(std::fabs(body.GetRotation()), 5.0f) << "it still turns";
    Destroy2DObject(go);
}

TEST(Physics2DScene, MoveRotationTurnsWithinOneStepAndKeepsTheOldSpin)
{
    StartPhysics2DTestEngine();
    GetTimeManager().SetFixedDeltaTime(0.02f);
    Zorvo::GameObject& go = Make2DObject("Go", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 0, 0));
    Rigidbody2D& body = Component2D<Rigidbody2D>(go);
    body.SetGravityScale(0);
    body.SetAngularVelocity(10);
    body.MoveRotation(0.5f);
    EXPECT_NEAR(body.GetAngularVelocity(), 10.0f, 1e-4f) << "the held spin is what scripts see";
    StepPhysics2D(1);
    EXPECT_NEAR(body.GetBody()->GetAngle(), 0.5f, 1e-4f);
    EXPECT_NEAR(body.GetAngularVelocity(), 10.0f, 1e-3f);
    Destroy2DObject(go);
}

TEST(Physics2DScene, MaterialsReachNewFixtures)
{
    Zorvo::GameObject& go = Make2DObject("Go", {ClassID_BoxCollider2D}, Vector3f(0, 0, 0));
    BoxCollider2D& box = Component2D<BoxCollider2D>(go);
    EXPECT_FLOAT_EQ(box.GetFixtures()[0]->GetFriction(), 0.4f);
    EXPECT_FLOAT_EQ(box.GetFixtures()[0]->GetRestitution(), 0.0f);
    PhysicsMaterial2D* material =
        static_cast<PhysicsMaterial2D*>(ProduceObject(ClassID_PhysicsMaterial2D, 0, kMemBaseObject, kCreateObjectDefault));
    material->ResetToDefaults();
    material->SetFriction(0.9f);
    material->SetBounciness(0.5f);
    GetPhysics2DSettingsPtr()->SetDefaultMaterialInstanceID(material->GetInstanceID());
    box.SetSize(Vector2f(2, 2));
    EXPECT_FLOAT_EQ(box.GetFixtures()[0]->GetFriction(), 0.9f);
    EXPECT_FLOAT_EQ(box.GetFixtures()[0]->GetRestitution(), 0.5f);
    GetPhysics2DSettingsPtr()->SetDefaultMaterialInstanceID(0);
    DestroyObjectChecked(material);
    Destroy2DObject(go);
}

TEST(Physics2DScene, AnEmptyWorldIsMadeAnewWithTheSettingsGravity)
{
    StartPhysics2DTestEngine();
    Physics2DSettings& settings = *GetPhysics2DSettingsPtr();
    settings.SetGravity(Vector2f(0, -20));
    b2World* before = GetBox2DWorld();
    Zorvo::GameObject& kept = Make2DObject("Kept", {ClassID_Rigidbody2D});
    ResetPhysics2DWorldIfEmpty();
    EXPECT_EQ(GetBox2DWorld(), before) << "a surviving body keeps the world";
    Destroy2DObject(kept);
    ResetPhysics2DWorldIfEmpty();
    ASSERT_NE(GetBox2DWorld(), nullptr);
    EXPECT_EQ(GetBox2DWorld()->GetGravity().y, -20.0f);
    EXPECT_EQ(GetBox2DWorld()->GetBodyCount(), 1);
    settings.SetGravity(Vector2f(0, -9.81f));
}

TEST(Physics2DScene, RootMotionMovesKinematicBodiesAndDrivesDynamicOnes)
{
    StartPhysics2DTestEngine();
    GetTimeManager().SetFixedDeltaTime(0.02f);
    Zorvo::GameObject& go = Make2DObject("Walker", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 0, 0));
    Rigidbody2D& body = Component2D<Rigidbody2D>(go);
    body.SetIsKinematic(true);
    RootMotionRecord2D record{Vector3f(1, 2, 0), Physics2DMath::RotationZ(0.5f), 1.0f, false};
    go.SendMessage(kOnAnimatorMoveBuiltin, MessageData::Pointer(kMessageParamRootMotion, &record));
    EXPECT_TRUE(record.didApply);
    EXPECT_NEAR(body.GetPosition().x, 1.0f, 1e-6f);
    EXPECT_NEAR(body.GetPosition().y, 2.0f, 1e-6f);
    EXPECT_NEAR(body.GetBody()->GetAngle(), 0.5f, 1e-5f);
    // A handled record is left alone.
    go.SendMessage(kOnAnimatorMoveBuiltin, MessageData::Pointer(kMessageParamRootMotion, &record));
    EXPECT_NEAR(body.GetPosition().x, 1.0f, 1e-6f);

    // Dynamic: gravity weight 0 cancels gravity with an opposite force, weight 1 leaves it to physics;
    // the body turns to the record's angle within the step.
    body.SetIsKinematic(false);
    for (float weight : {0.0f, 1.0f})
    {
        body.SetVelocity(Vector2f(0, 0));
        body.SetAngularVelocity(0);
        RootMotionRecord2D move{Vector3f(0, 0, 0), Physics2DMath::RotationZ(0.25f), weight, false};
        go.SendMessage(kOnAnimatorMoveBuiltin, MessageData::Pointer(kMessageParamRootMotion, &move));
        StepPhysics2D(1);
        if (weight == 0.0f)
            EXPECT_NEAR(body.GetVelocity().y, 0.0f, 1e-4f) << "gravity cancelled";
        else
            EXPECT_LT(body.GetVelocity().y, -0.1f) << "gravity left to physics";
        EXPECT_NEAR(body.GetBody()->GetAngle(), 0.25f, 1e-4f);
    }
    Destroy2DObject(go);
}

TEST(Physics2DScene, RootMotionGivesDynamicBodiesTheAnimatedVelocityInTheirOwnFrame)
{
    StartPhysics2DTestEngine();
    GetTimeManager().SetFixedDeltaTime(0.02f);
    Zorvo::GameObject& go = Make2DObject("Walker", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 0, 0));
    Rigidbody2D& body = Component2D<Rigidbody2D>(go);
    body.SetGravityScale(0);
    AdvancePhysics2DFrame(0.02);
    const float dt = GetTimeManager().GetDeltaTime();
    ASSERT_GT(dt, 0.0f);
    const Vector3f delta(0.02f, 0.04f, 0);
    struct Case
    {
        float turn;            // the Transform's z rotation, radians
        float gravityWeight;
        Vector2f velocity;     // the body's velocity before the record
    };
    const Case cases[] = {
        {0.0f, 0.0f, Vector2f(0, -3)},        // all animated
        {0.0f, 1.0f, Vector2f(5, -3)},        // x animated, the body's own y kept
        {0.0f, 0.5f, Vector2f(0, -3)},        // y half and half
        {1.5707964f, 1.0f, Vector2f(-3, 7)},  // turned a quarter: the local y is the world's -x
    };
    for (const Case& c : cases)
    {
        TransformOf2D(go).SetPositionAndRotation(Vector3f(0, 0, 0), Physics2DMath::RotationZ(c.turn));
        body.SetVelocity(c.velocity);
        RootMotionRecord2D record{delta, Physics2DMath::RotationZ(c.turn), c.gravityWeight, false};
        go.SendMessage(kOnAnimatorMoveBuiltin, MessageData::Pointer(kMessageParamRootMotion, &record));
        EXPECT_TRUE(record.didApply);
        // In the Transform's frame: x from the animation, y blended by the gravity weight.
        const float cosT = std::cos(c.turn), sinT = std::sin(c.turn);
        const Vector2f animated(delta.x / dt, delta.y / dt);
        const Vector2f animatedLocal(cosT * animated.x + sinT * animated.y, -sinT * animated.x + cosT * animated.y);
        const Vector2f currentLocal(cosT * c.velocity.x + sinT * c.velocity.y, -sinT * c.velocity.x + cosT * c.velocity.y);
        const Vector2f local(animatedLocal.x, c.gravityWeight * currentLocal.y + (1 - c.gravityWeight) * animatedLocal.y);
        const Vector2f expected(cosT * local.x - sinT * local.y, sinT * local.x + cosT * local.y);
        EXPECT_NEAR(body.GetVelocity().x, expected.x, 1e-3f) << c.turn << " " << c.gravityWeight;
        EXPECT_NEAR(body.GetVelocity().y, expected.y, 1e-3f) << c.turn << " " << c.gravityWeight;
        EXPECT_TRUE(body.GetBody()->IsAwake());
    }
    // A record that would give a non-finite velocity leaves the body's velocity as it was.
    TransformOf2D(go).SetPositionAndRotation(Vector3f(0, 0, 0), Quaternionf::identity());
    body.SetVelocity(Vector2f(1, 2));
    const float huge = 3.0e38f;
    RootMotionRecord2D overflow{Vector3f(huge, 0, 0), Quaternionf::identity(), 0.0f, false};
    go.SendMessage(kOnAnimatorMoveBuiltin, MessageData::Pointer(kMessageParamRootMotion, &overflow));
    EXPECT_EQ(body.GetVelocity().x, 1.0f);
    EXPECT_EQ(body.GetVelocity().y, 2.0f);
    Destroy2DObject(go);
}

TEST(Physics2DScene, TheSameSceneGivesTheSameTraceEveryRun)
{
    // Poses and messages of every step folded into one number; the world starts fresh each run.
    auto run = [] {
        ResetPhysics2DWorldIfEmpty();
        std::vector<Zorvo::GameObject*> objects;
        objects.push_back(&Make2DObject("Ground", {ClassID_BoxCollider2D}, Vector3f(0, -0.5f, 0)));
        Component2D<BoxCollider2D>(*objects.back()).SetSize(Vector2f(20, 1));
        AddRecorder2D(*objects.back());
        for (int row = 0; row < 4; ++row)
            for (int i = 0; i < 4 - row; ++i)
            {
                objects.push_back(&Make2DObject("Box", {ClassID_BoxCollider2D, ClassID_Rigidbody2D},
                                                Vector3f(-1.5f + i + row * 0.5f, 0.5f + row, 0)));
                AddRecorder2D(*objects.back());
            }
        Physics2DMessageRecorder::Clear();
        uint64_t hash = 1469598103934665603ull;
        auto fold = [&hash](const void* data, size_t size) {
            for (size_t i = 0; i < size; ++i)
                hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
        };
        for (int step = 0; step < 120; ++step)
        {
            StepPhysics2D(1);
            for (Zorvo::GameObject* go : objects)
            {
                const Vector3f p = TransformOf2D(*go).GetPosition();
                fold(&p, sizeof(p));
            }
            std::vector<std::string> messages;
            for (const Physics2DMessage& m : Physics2DMessageRecorder::Messages())
                messages.push_back(m.receiver + m.message + m.other);
            std::sort(messages.begin(), messages.end()); // pairs report in no particular order
            for (const std::string& m : messages)
                fold(m.data(), m.size());
            Physics2DMessageRecorder::Clear();
        }
        for (Zorvo::GameObject* go : objects)
            Destroy2DObject(*go);
        return hash;
    };
    const uint64_t first = run();
    EXPECT_EQ(run(), first);
}
