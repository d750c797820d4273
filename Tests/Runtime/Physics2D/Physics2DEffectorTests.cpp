// 2D effectors: the contacts they record, their collider mask, the area and point force fields, the
// one-way platform and the conveyor surface, and their stored forms.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/ColliderShapes2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Physics2D/Physics2DTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/Serialization/OldLayout.h"

namespace Physics2DEffectorTesting
{
// A static box used by an effector of the given class.
template<class T>
T& MakeEffector(Zorvo::GameObject*& go, int classID, const Vector3f& position, const Vector2f& size, bool trigger)
{
    go = &Make2DObject("Effector", {ClassID_BoxCollider2D}, position);
    BoxCollider2D& box = Component2D<BoxCollider2D>(*go);
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    T& effector = *static_cast<T*>(AddComponent(*go, classID));
    box.SetUsedByEffector(true);
    return effector;
}

Rigidbody2D& Ball(Zorvo::GameObject*& go, const Vector3f& position, float gravityScale = 0.0f)
{
    go = &Make2DObject("Ball", {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, position);
    Component2D<CircleCollider2D>(*go).SetRadius(0.25f);
    Rigidbody2D& body = Component2D<Rigidbody2D>(*go);
    body.SetGravityScale(gravityScale);
    return body;
}

using TestLayouts::OldLayout;
} // namespace Physics2DEffectorTesting

using namespace Physics2DEffectorTesting;

TEST(Physics2DEffectors, AreaEffectorsPushAlongTheirAngle)
{
    StartPhysics2DTestEngine();
    GetTimeManager().SetFixedDeltaTime(0.02f);
    for (bool global : {false, true})
    {
        Zorvo::GameObject* area = nullptr;
        AreaEffector2D& effector = MakeEffector<AreaEffector2D>(area, ClassID_AreaEffector2D, Vector3f(0, 0, 0), Vector2f(10, 10), true);
        TransformOf2D(*area).SetRotation(Physics2DMath::RotationZ(1.5707964f));
        effector.SetUseGlobalAngle(global);
        Zorvo::GameObject* ball = nullptr;
        Rigidbody2D& body = Ball(ball, Vector3f(0, 0, 0));
        StepPhysics2D(1);
        ASSERT_EQ(effector.GetContacts().size(), 1u) << global;
        StepPhysics2D(1);
        const Vector2f v = body.GetVelocity();
        if (global)
        {
            EXPECT_GT(v.x, 0.0f);
            EXPECT_NEAR(v.y, 0.0f, 1e-4f);
        }
        else
        {
            EXPECT_NEAR(v.x, 0.0f, 1e-4f) << "rotated by 90 degrees: world +y";
            EXPECT_GT(v.y, 0.0f);
        }
        Destroy2DObject(*ball);
        Destroy2DObject(*area);
    }
}

TEST(Physics2DEffectors, AreaDragSlowsKinematicBodiesWithoutPushingThem)
{
    Zorvo::GameObject* area = nullptr;
    AreaEffector2D& effector = MakeEffector<AreaEffector2D>(area, ClassID_AreaEffector2D, Vector3f(0, 0, 0), Vector2f(10, 10), true);
    effector.SetDrag(1);
    Zorvo::GameObject* ball = nullptr;
    Rigidbody2D& body = Ball(ball, Vector3f(0, 0, 0));
    body.SetIsKinematic(true);
    body.SetVelocity(Vector2f(0, -1));
    StepPhysics2D(2);
    EXPECT_NEAR(body.GetVelocity().x, 0.0f, 1e-6f);
    EXPECT_GT(body.GetVelocity().y, -1.0f);
    Destroy2DObject(*ball);
    Destroy2DObject(*area);
}

TEST(Physics2DEffectors, PointEffectorsPullTowardsTheSourceAndFallOffWithDistance)
{
    float pulls[2];
    const float distances[2] = {0.5f, 4.0f};
    for (int i = 0; i < 2; ++i)
    {
        Zorvo::GameObject* point = nullptr;
        PointEffector2D& effector = MakeEffector<PointEffector2D>(point, ClassID_PointEffector2D, Vector3f(0, 0, 0), Vector2f(20, 20), true);
        effector.SetForceMode(2);
        Zorvo::GameObject* ball = nullptr;
        Rigidbody2D& body = Ball(ball, Vector3f(distances[i], 0, 0));
        StepPhysics2D(2);
        pulls[i] = body.GetVelocity().x;
        EXPECT_LT(pulls[i], 0.0f) << "the default magnitude pulls";
        Destroy2DObject(*ball);
        Destroy2DObject(*point);
    }
    EXPECT_NEAR(pulls[1] / pulls[0], 1.0f / 16.0f, 1e-3f) << "inverse squared, never stronger than at distance 1";
}

TEST(Physics2DEffectors, OneWayPlatformsHoldFromAboveAndLetThroughFromBelow)
{
    Zorvo::GameObject* platform = nullptr;
    MakeEffector<PlatformEffector2D>(platform, ClassID_PlatformEffector2D, Vector3f(0, 0, 0), Vector2f(6, 0.2f), false);
    Zorvo::GameObject* above = nullptr;
    Rigidbody2D& falling = Ball(above, Vector3f(-2, 1, 0), 1.0f);
    Zorvo::GameObject* below = nullptr;
    Rigidbody2D& rising = Ball(below, Vector3f(2, -1, 0), 0.0f);
    rising.SetVelocity(Vector2f(0, 5));
    StepPhysics2D(60);
    EXPECT_NEAR(falling.GetPosition().y, 0.35f, 0.05f) << "resting on the platform";
    EXPECT_GT(rising.GetPosition().y, 1.0f) << "passed through";
    Destroy2DObject(*above);
    Destroy2DObject(*below);
    Destroy2DObject(*platform);
}

TEST(Physics2DEffectors, SurfaceEffectorsDriveRestingBodiesTowardsTheirSpeed)
{
    Zorvo::GameObject* belt = nullptr;
    SurfaceEffector2D& effector = MakeEffector<SurfaceEffector2D>(belt, ClassID_SurfaceEffector2D, Vector3f(0, 0, 0), Vector2f(50, 1), false);
    effector.SetSpeed(2);
    effector.SetUseFriction(false);
    Zorvo::GameObject* box = &Make2DObject("Box", {ClassID_BoxCollider2D, ClassID_Rigidbody2D}, Vector3f(0, 1, 0));
    Rigidbody2D& body = Component2D<Rigidbody2D>(*box);
    StepPhysics2D(200);
    EXPECT_NEAR(body.GetVelocity().x, 2.0f, 0.05f);
    ASSERT_FALSE(effector.GetContacts().empty());
    EXPECT_EQ(effector.GetContacts()[0].contact->GetFriction(), 0.0f) << "friction removed from the start";
    Destroy2DObject(*box);
    Destroy2DObject(*belt);
}

TEST(Physics2DEffectors, TheColliderMaskAndStaticCollidersDecideWhoTouches)
{
    Zorvo::GameObject* area = nullptr;
    AreaEffector2D& effector = MakeEffector<AreaEffector2D>(area, ClassID_AreaEffector2D, Vector3f(0, 0, 0), Vector2f(10, 10), true);
    effector.SetColliderMask(~(1u << 8));
    Zorvo::GameObject* masked = nullptr;
    Ball(masked, Vector3f(1, 0, 0));
    masked->SetLayer(8);
    Zorvo::GameObject* wall = &Make2DObject("Wall", {ClassID_BoxCollider2D}, Vector3f(-1, 0, 0));
    Zorvo::GameObject* ball = nullptr;
    Ball(ball, Vector3f(0, 0, 0));
    StepPhysics2D(1);
    ASSERT_EQ(effector.GetContacts().size(), 1u) << "neither the masked layer nor a static collider";
    EXPECT_EQ(effector.GetContacts()[0].otherCollider, &Component2D<CircleCollider2D>(*ball));
    // A disabled effector keeps its records; they go when the contact ends.
    effector.SetEnabled(false);
    StepPhysics2D(1);
    EXPECT_EQ(effector.GetContacts().size(), 1u);
    Component2D<Rigidbody2D>(*ball).SetPosition(Vector2f(30, 0));
    StepPhysics2D(1);
    EXPECT_TRUE(effector.GetContacts().empty());
    for (Zorvo::GameObject* go : {masked, wall, ball, area})
        Destroy2DObject(*go);
}

TEST(Physics2DEffectors, StoredFormsAndRepairs)
{
    StartPhysics2DTestEngine();
    auto make = [](int classID) {
        Object* o = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
        o->ResetToDefaults();
        return o;
    };
    AreaEffector2D* area = static_cast<AreaEffector2D*>(make(ClassID_AreaEffector2D));
    auto v1 = TestLayouts::Old("AreaEffector2D", 1, [](auto& t) {
        float direction = 45;
        t.Transfer(direction, "m_ForceDirection");
    });
    ReadFieldsTolerant(*area, StoreFields(v1));
    EXPECT_TRUE(area->GetUseGlobalAngle());
    EXPECT_EQ(area->GetForceAngle(), 45.0f);

    PlatformEffector2D* platform = static_cast<PlatformEffector2D*>(make(ClassID_PlatformEffector2D));
    auto old = TestLayouts::Old("PlatformEffector2D", 1, [](auto& t) {
        bool oneWay = false;
        float variance = 500;
        t.Transfer(oneWay, "m_OneWay");
        t.Align();
        t.Transfer(variance, "m_SideAngleVariance");
    });
    ReadFieldsTolerant(*platform, StoreFields(old));
    platform->CheckConsistency();
    EXPECT_FALSE(platform->GetUseOneWay());
    EXPECT_EQ(platform->GetSideArc(), 180.0f);

    PointEffector2D* point = static_cast<PointEffector2D*>(make(ClassID_PointEffector2D));
    point->SetForceMode(3);
    EXPECT_EQ(point->GetForceMode(), 2);

    EffectorRandom2D random;
    const float first = random.Draw();
    EXPECT_GE(first, 0.0f);
    EXPECT_LE(first, 1.0f);
    EffectorRandom2D again;
    EXPECT_EQ(again.Draw(), first) << "a fixed seed";
    for (Object* o : std::initializer_list<Object*>{area, platform, point})
        DestroyObjectChecked(o);
}
