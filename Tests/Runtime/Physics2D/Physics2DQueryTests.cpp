// The 2D queries: segments and rays with their order, start-inside and depth rules, circle casts,
// point and circle overlaps, and the camera's ray through depth.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Math/Plane.h"
#include "Runtime/Physics2D/ColliderShapes2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Physics2D/Physics2DTestSupport.h"

namespace Physics2DQueryTesting
{
constexpr float kInf = std::numeric_limits<float>::infinity();

Zorvo::GameObject& Box(const char* name, const Vector3f& position, const Vector2f& size = Vector2f(1, 1))
{
    Zorvo::GameObject& go = Make2DObject(name, {ClassID_BoxCollider2D}, position);
    Component2D<BoxCollider2D>(go).SetSize(size);
    return go;
}

std::string NameOf(const RaycastHit2D& hit) { return hit.collider->GetGameObject().GetName(); }

Physics2DManager& Manager() { return *GetPhysics2DManagerPtr(); }

// Restores the query switches a case changed.
struct SwitchesGuard
{
    ~SwitchesGuard()
    {
        GetPhysics2DSettingsPtr()->SetQueriesHitTriggers(true);
        GetPhysics2DSettingsPtr()->SetQueriesStartInColliders(true);
    }
};
} // namespace Physics2DQueryTesting
using namespace Physics2DQueryTesting;

TEST(Physics2DQueries, RaysReportEachColliderOnceNearestFirst)
{
    Zorvo::GameObject& far = Box("Far", Vector3f(6, 0, 0));
    Zorvo::GameObject& near = Box("Near", Vector3f(3, 0, 0));
    // Three pieces of one polygon along the ray: one hit, at its nearest crossing.
    Zorvo::GameObject& comb = Make2DObject("Comb", {ClassID_PolygonCollider2D}, Vector3f(0, 0, 0));
    PolygonCollider2D& polygon = Component2D<PolygonCollider2D>(comb);
    polygon.GetPolygon().SetPathCount(1);
    polygon.GetPolygon().SetPath(0, {Vector2f(9, -1), Vector2f(14, -1), Vector2f(14, 1), Vector2f(13, 1), Vector2f(13, 0),
                                     Vector2f(12, 0), Vector2f(12, 1), Vector2f(11, 1), Vector2f(11, 0), Vector2f(10, 0),
                                     Vector2f(10, 1), Vector2f(9, 1)});
    polygon.PathsChanged();
    ASSERT_GE(polygon.GetFixtures().size(), 3u);
    std::vector<RaycastHit2D> hits;
    Manager().RaycastAll(Vector2f(0, 0.5f), Vector2f(1, 0), -1, false, hits, 20, -kInf, kInf);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(NameOf(hits[0]), "Near");
    EXPECT_EQ(NameOf(hits[1]), "Far");
    EXPECT_EQ(NameOf(hits[2]), "Comb");
    EXPECT_NEAR(hits[2].point.x, 9.0f, 1e-4f);
    EXPECT_NEAR(hits[0].fraction, 2.5f / 20.0f, 1e-5f);
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
    EXPECT_EQ(hits[0].normal, Vector2f(-1, 0));
    RaycastHit2D one[1];
    EXPECT_EQ(Manager().Raycast(Vector2f(0, 0.5f), Vector2f(1, 0), -1, false, one, 1, 20, -kInf, kInf), 1);
    EXPECT_EQ(NameOf(one[0]), "Near");
    EXPECT_EQ(Manager().Raycast(Vector2f(0, 0.5f), Vector2f(1, 0), -1, false, one, 0, 20, -kInf, kInf), 0);
    for (Zorvo::GameObject* go : {&far, &near, &comb})
        Destroy2DObject(*go);
}

TEST(Physics2DQueries, AnInfiniteDistanceCastsFarAndScalesTheFraction)
{
    Zorvo::GameObject& box = Box("Box", Vector3f(10.5f, 0, 0));
    RaycastHit2D hit[1];
    ASSERT_EQ(Manager().Raycast(Vector2f(0, 0), Vector2f(1, 0), -1, false, hit, 1, kInf, -kInf, kInf), 1);
    EXPECT_NEAR(hit[0].fraction, 10.0f, 1e-3f);
    Destroy2DObject(box);
}

TEST(Physics2DQueries, StartInsideFollowsTheSwitchOrTheFlag)
{
    SwitchesGuard guard;
    Zorvo::GameObject& box = Box("Box", Vector3f(0, 0, 0), Vector2f(2, 2));
    std::vector<RaycastHit2D> hits;
    Manager().LinecastAll(Vector2f(0, 0), Vector2f(5, 0), -1, false, hits, -kInf, kInf);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].point, Vector2f(0, 0));
    EXPECT_EQ(hits[0].centroid, Vector2f(0, 0));
    EXPECT_EQ(hits[0].normal, Vector2f(-1, 0));
    GetPhysics2DSettingsPtr()->SetQueriesStartInColliders(false);
    hits.clear();
    Manager().LinecastAll(Vector2f(0, 0), Vector2f(5, 0), -1, false, hits, -kInf, kInf);
    EXPECT_TRUE(hits.empty());
    Manager().LinecastAll(Vector2f(0, 0), Vector2f(5, 0), -1, true, hits, -kInf, kInf);
    EXPECT_EQ(hits.size(), 1u);
    Destroy2DObject(box);
}

TEST(Physics2DQueries, TriggersLayersAndDepthRangesFilterHits)
{
    SwitchesGuard guard;
    Zorvo::GameObject& trigger = Box("Trigger", Vector3f(3, 0, 0));
    Component2D<BoxCollider2D>(trigger).SetIsTrigger(true);
    Zorvo::GameObject& deep = Box("Deep", Vector3f(6, 0, 3));
    Zorvo::GameObject& layered = Box("Layered", Vector3f(9, 0, 0));
    layered.SetLayer(5);
    struct Case
    {
        const char* name;
        bool hitTriggers;
        int32_t mask;
        float minDepth, maxDepth;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"all", true, -1, -kInf, kInf, {"Trigger", "Deep", "Layered"}},
        {"no triggers", false, -1, -kInf, kInf, {"Deep", "Layered"}},
        {"layer 5 masked out", true, ~(1 << 5), -kInf, kInf, {"Trigger", "Deep"}},
        {"depth 0..2", true, -1, 0, 2, {"Trigger", "Layered"}},
        {"depth 2..0 swapped", true, -1, 2, 0, {"Trigger", "Layered"}},
        {"depth 2..4", true, -1, 2, 4, {"Deep"}},
    };
    for (const Case& c : cases)
    {
        GetPhysics2DSettingsPtr()->SetQueriesHitTriggers(c.hitTriggers);
        std::vector<RaycastHit2D> hits;
        Manager().LinecastAll(Vector2f(0, 0), Vector2f(20, 0), c.mask, false, hits, c.minDepth, c.maxDepth);
        std::vector<std::string> names;
        for (const RaycastHit2D& hit : hits)
            names.push_back(NameOf(hit));
        EXPECT_EQ(names, c.expected) << c.name;
    }
    for (Zorvo::GameObject* go : {&trigger, &deep, &layered})
        Destroy2DObject(*go);
}

TEST(Physics2DQueries, CircleCastsStopAtTheSurfaceFacingTheCircle)
{
    SwitchesGuard guard;
    Zorvo::GameObject& box = Box("Box", Vector3f(5.5f, 0, 0));
    RaycastHit2D hit[2];
    ASSERT_EQ(Manager().CircleCast(Vector2f(0, 0), Vector2f(1, 0), -1, hit, 2, 0.5f, 20, -kInf, kInf), 1);
    EXPECT_NEAR(hit[0].point.x, 5.0f, 0.02f);
    EXPECT_NEAR(hit[0].normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit[0].normal.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit[0].centroid.x, 4.5f, 0.02f);
    EXPECT_NEAR(hit[0].distance, 4.5f, 0.02f);
    EXPECT_NEAR(hit[0].fraction, 4.5f / 20.0f, 1e-3f);
    EXPECT_EQ(Manager().CircleCast(Vector2f(0, 0), Vector2f(1, 0), -1, hit, 2, 1e-4f, 20, -kInf, kInf), 0);
    // Starting inside: fraction 0 while the switch is on, nothing when it is off.
    ASSERT_EQ(Manager().CircleCast(Vector2f(5.5f, 0), Vector2f(1, 0), -1, hit, 2, 0.25f, 20, -kInf, kInf), 1);
    EXPECT_EQ(hit[0].fraction, 0.0f);
    GetPhysics2DSettingsPtr()->SetQueriesStartInColliders(false);
    EXPECT_EQ(Manager().CircleCast(Vector2f(5.5f, 0), Vector2f(1, 0), -1, hit, 2, 0.25f, 20, -kInf, kInf), 0);
    Destroy2DObject(box);
}

TEST(Physics2DQueries, OverlapsAnswerTheLowestDepthFirst)
{
    Zorvo::GameObject& front = Box("Front", Vector3f(0, 0, -2));
    Zorvo::GameObject& back = Box("Back", Vector3f(0.5f, 0, 1));
    Zorvo::GameObject& edge = Make2DObject("Edge", {ClassID_EdgeCollider2D}, Vector3f(0, 3, 0));
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.25f, 0), -1, -kInf, kInf), &Component2D<BoxCollider2D>(front));
    EXPECT_EQ(Manager().OverlapCircle(Vector2f(0.25f, 0), 0, -1, -kInf, kInf), &Component2D<BoxCollider2D>(front));
    std::vector<Collider2D*> all;
    EXPECT_EQ(Manager().OverlapPointAll(Vector2f(0.25f, 0), -1, all, -kInf, kInf), 2);
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0, 3), -1, -kInf, kInf), nullptr) << "an edge contains no point";
    EXPECT_EQ(Manager().OverlapCircle(Vector2f(0, 3.2f), 0.2f + 1e-5f, -1, -kInf, kInf), &Component2D<EdgeCollider2D>(edge));
    EXPECT_EQ(Manager().OverlapCircle(Vector2f(0, 3.5f), 0.2f, -1, -kInf, kInf), nullptr);
    for (Zorvo::GameObject* go : {&front, &back, &edge})
        Destroy2DObject(*go);
}

TEST(Physics2DQueries, TheCameraRayMeetsCollidersInDepthOrderAlongItsDirection)
{
    Zorvo::GameObject& nearer = Box("AtZero", Vector3f(0, 0, 0));
    Zorvo::GameObject& farther = Box("AtOne", Vector3f(0, 0, 1));
    Zorvo::GameObject& body = Make2DObject("Body", {ClassID_Rigidbody2D}, Vector3f(5, 5, 0));
    Component2D<Rigidbody2D>(body).SetGravityScale(0);
    Zorvo::GameObject& child = Box("Child", Vector3f(5, 5, 0));
    TransformOf2D(child).SetParent(&TransformOf2D(body), kTransformWorldPositionStays);
    Component2D<BoxCollider2D>(child).RecreateFixtures(false, nullptr);
    RaycastHit2D hit;
    ASSERT_TRUE(Manager().GetRayIntersection(Ray(Vector3f(0.1f, 0.1f, -10), Vector3f(0, 0, 1)), -1, hit, kInf));
    EXPECT_EQ(NameOf(hit), "AtZero");
    EXPECT_NEAR(hit.fraction, 10.0f, 1e-4f);
    ASSERT_TRUE(Manager().GetRayIntersection(Ray(Vector3f(0.1f, 0.1f, 10), Vector3f(0, 0, -1)), -1, hit, kInf));
    EXPECT_EQ(NameOf(hit), "AtOne");
    EXPECT_FALSE(Manager().GetRayIntersection(Ray(Vector3f(0.1f, 0.1f, -10), Vector3f(1, 0, 0)), -1, hit, kInf))
        << "a ray that does not cross depth finds nothing";
    ASSERT_TRUE(Manager().GetRayIntersection(Ray(Vector3f(5, 5, -10), Vector3f(0, 0, 1)), -1, hit, 20));
    EXPECT_NEAR(hit.fraction, 0.5f, 1e-5f);
    EXPECT_EQ(Manager().GetHitGameObject(hit), &body) << "the rigidbody's game object";
    EXPECT_EQ(Manager().GetHitGameObject(RaycastHit2D()), nullptr);
    for (Zorvo::GameObject* go : {&nearer, &farther, &body})
        Destroy2DObject(*go);
}
