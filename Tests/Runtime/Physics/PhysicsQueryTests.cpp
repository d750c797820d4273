// The scene queries and the engine's raycast interface: filters by layer, trigger policy and bodies,
// hits at distance 0, many hits, mesh triangles and batches of segments.

#include <gtest/gtest.h>

#include <set>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/IRaycast.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace PhysicsQueryTesting
{
const Ray kAlongZ(Vector3f(0, 0, -10), Vector3f(0, 0, 1));

struct Row
{
    std::vector<Zorvo::GameObject*> objects;
    // Boxes of depth 0.2 at z = 0, 1, 2, ...
    explicit Row(int count, int classID = ClassID_BoxCollider)
    {
        for (int i = 0; i < count; ++i)
        {
            Zorvo::GameObject& go = MakePhysicsObject(("Wall" + std::to_string(i)).c_str(), {classID}, Vector3f(0, 0, float(i)));
            if (classID == ClassID_BoxCollider)
                ComponentOf<BoxCollider>(go).SetSize(Vector3f(1, 1, 0.2f));
            objects.push_back(&go);
        }
    }
    ~Row()
    {
        for (Zorvo::GameObject* go : objects)
            DestroyPhysicsObject(*go);
    }
    Collider& ColliderAt(int i) { return *static_cast<Collider*>(objects[size_t(i)]->GetComponentDerivedFrom(ClassID_Collider)); }
};

Mesh& MakeMesh(const std::vector<Vector3f>& vertices, const std::vector<int32_t>& indices, int topology = 0)
{
    Mesh& mesh = *static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    mesh.SetVertices(vertices.data(), uint32_t(vertices.size()));
    mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0, topology);
    mesh.SetName("Grid");
    return mesh;
}
} // namespace PhysicsQueryTesting
using namespace PhysicsQueryTesting;

TEST(PhysicsQueries, TriggerInteractionLayersAndBodiesDecideWhatIsHit)
{
    Row row(3);
    PhysicsManager& manager = GetPhysicsManager();
    RaycastHit hit;
    ComponentOf<BoxCollider>(*row.objects[0]).SetIsTrigger(true);
    struct Case
    {
        bool queriesHitTriggers;
        int interaction;
        int expected; // index of the first wall hit
    };
    const Case cases[] = {{true, 0, 0}, {false, 0, 1}, {true, 1, 1}, {false, 2, 0}};
    for (const Case& c : cases)
    {
        manager.SetQueriesHitTriggers(c.queriesHitTriggers);
        ASSERT_TRUE(manager.Raycast(kAlongZ, hit, 100, -1, c.interaction));
        EXPECT_EQ(hit.collider, &row.ColliderAt(c.expected)) << c.queriesHitTriggers << " " << c.interaction;
    }
    manager.SetQueriesHitTriggers(true);
    ComponentOf<BoxCollider>(*row.objects[0]).SetIsTrigger(false);

    // Layer 2 ("Ignore Raycast") is skipped by the default mask and hit by all layers.
    row.objects[0]->SetLayer(2);
    ASSERT_TRUE(manager.Raycast(kAlongZ, hit, 100, kDefaultRaycastLayers, 0));
    EXPECT_EQ(hit.collider, &row.ColliderAt(1));
    ASSERT_TRUE(manager.Raycast(kAlongZ, hit, 100, -1, 0));
    EXPECT_EQ(hit.collider, &row.ColliderAt(0));
    row.objects[0]->SetLayer(0);

    // The colliders of a body that detects no collisions are never hit.
    Rigidbody& body = *static_cast<Rigidbody*>(AddComponent(*row.objects[0], ClassID_Rigidbody));
    body.SetIsKinematic(true);
    body.SetDetectCollisions(false);
    ASSERT_TRUE(manager.Raycast(kAlongZ, hit, 100, -1, 0));
    EXPECT_EQ(hit.collider, &row.ColliderAt(1));
    EXPECT_FALSE(manager.RaycastTest(kAlongZ, 9.85f, -1, 0)) << "the second wall is too far";
    EXPECT_TRUE(manager.RaycastTest(kAlongZ, 11.0f, -1, 0));
}

TEST(PhysicsQueries, RaysAndSweepsStartingInsideSkipThatColliderAndHitTheNext)
{
    Row row(2);
    PhysicsManager& manager = GetPhysicsManager();
    RaycastHit hit;
    const Ray inside(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    ASSERT_TRUE(manager.Raycast(inside, hit, 100, -1, 0));
    EXPECT_EQ(hit.collider, &row.ColliderAt(1));
    EXPECT_FLOAT_EQ(hit.distance, 0.9f);
    EXPECT_EQ(hit.faceID, 0xFFFFFFFFu);
    ASSERT_TRUE(manager.CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.05f, Vector3f(0, 0, 1), hit, 100, -1, 0));
    EXPECT_EQ(hit.collider, &row.ColliderAt(1));
    EXPECT_NEAR(hit.distance, 0.85f, 0.01f);
    EXPECT_EQ(hit.uv, Vector2f(0, 0));
    // Overlaps have no distance: a shape inside a collider overlaps it.
    EXPECT_TRUE(manager.CheckSphere(Vector3f(0, 0, 0), 0.01f, -1, 0));
    EXPECT_FALSE(manager.CheckSphere(Vector3f(0, 0, 0.5f), 0.2f, -1, 0));
    EXPECT_TRUE(manager.CheckCapsule(Vector3f(0, 0, 0.5f), Vector3f(0, 0, 0.5f), 0.45f, -1, 0)) << "a sphere of the radius";
    EXPECT_TRUE(manager.CheckCapsule(Vector3f(0, 2, 0.5f), Vector3f(0, -2, 0.5f), 0.45f, -1, 0));
    // A miss leaves the record as it was.
    hit.distance = 123;
    EXPECT_FALSE(manager.Raycast(Ray(Vector3f(5, 5, 5), Vector3f(1, 0, 0)), hit, 100, -1, 0));
    EXPECT_EQ(hit.distance, 123.0f);
}

TEST(PhysicsQueries, RaycastAllReturnsEveryHitBeyondTheTouchBuffer)
{
    Row row(200);
    PhysicsManager& manager = GetPhysicsManager();
    const dynamic_array<RaycastHit>& hits = manager.RaycastAll(kAlongZ, std::numeric_limits<float>::infinity(), -1, 0);
    EXPECT_EQ(hits.size(), 200u);
    std::set<Collider*> distinct;
    for (const RaycastHit& h : hits)
        distinct.insert(h.collider);
    EXPECT_EQ(distinct.size(), 200u);
    // The engine interface appends to what the caller has.
    dynamic_array<RaycastHit> mine;
    mine.push_back(RaycastHit{});
    GetIRaycast()->RaycastAll(Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), 10.5f, -1, 0, mine);
    EXPECT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].collider, nullptr);
    EXPECT_EQ(mine[1].collider, &row.ColliderAt(0));
    // A second call overwrites the manager's list.
    EXPECT_EQ(manager.RaycastAll(Ray(Vector3f(5, 5, 5), Vector3f(1, 0, 0)), 10, -1, 0).size(), 0u);
}

TEST(PhysicsQueries, MeshCollidersReportTheSourceTriangle)
{
    // Four triangles over [0, 2] x [0, 2] at y = 0, with a degenerate one at index 1.
    Mesh& mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}},
                          {0, 3, 1, 0, 0, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5});
    Zorvo::GameObject& ground = MakePhysicsObject("Ground", {});
    MeshCollider& collider = *static_cast<MeshCollider*>(AddComponent(ground, ClassID_MeshCollider));
    collider.SetSharedMesh(&mesh);
    ASSERT_NE(collider.GetShape(), nullptr);
    PhysicsManager& manager = GetPhysicsManager();
    RaycastHit hit;
    const struct
    {
        float x, z;
        uint32_t triangle;
    } cases[] = {{0.2f, 0.5f, 0}, {0.8f, 0.6f, 2}, {1.2f, 0.2f, 3}, {1.8f, 0.9f, 4}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(manager.Raycast(Ray(Vector3f(c.x, 1, c.z), Vector3f(0, -1, 0)), hit, 10, -1, 0)) << c.x;
        EXPECT_EQ(hit.faceID, c.triangle) << c.x;
        EXPECT_EQ(hit.collider, &collider);
        EXPECT_FLOAT_EQ(hit.distance, 1.0f);
    }
    DestroyPhysicsObject(ground);
    DestroyObjectChecked(&mesh);
}

TEST(PhysicsQueries, SegmentsAreCutAgainstTheShapesAroundThem)
{
    Zorvo::GameObject& box = MakePhysicsObject("Box", {ClassID_BoxCollider}, Vector3f(0, 0, 0));
    Zorvo::GameObject& parent = MakePhysicsObject("Parent", {ClassID_Rigidbody}, Vector3f(5, 0, 0));
    ComponentOf<Rigidbody>(parent).SetIsKinematic(true);
    Zorvo::GameObject& child = MakePhysicsObject("Child", {ClassID_SphereCollider}, Vector3f(5, 0, 0), &TransformOf(parent));
    Zorvo::GameObject& trigger = MakePhysicsObject("Trigger", {ClassID_BoxCollider}, Vector3f(10, 0, 0));
    ComponentOf<BoxCollider>(trigger).SetIsTrigger(true);
    IRaycast& raycast = *GetIRaycast();
    dynamic_array<RaycastSegment> segments;
    SegmentHit results[8];
    EXPECT_EQ(raycast.IntersectSegments(segments, results, 8, -1, false, 2), 0u);
    segments.push_back({7, Vector3f(0, 2, 0), Vector3f(0, -2, 0)});        // through the box
    segments.push_back({8, Vector3f(5, 2, 0), Vector3f(5, -2, 0)});        // through the child
    segments.push_back({9, Vector3f(10, 2, 0), Vector3f(10, -2, 0)});      // through the trigger
    segments.push_back({10, Vector3f(0, 0.5f, 0), Vector3f(0, 2, 0)});     // starts on the box's top
    segments.push_back({11, Vector3f(0, 0, 0), Vector3f(0, 0, 0.0000001f)}); // too short
    ASSERT_EQ(raycast.IntersectSegments(segments, results, 8, -1, false, 2), 2u);
    EXPECT_EQ(results[0].segmentIndex, 0u);
    EXPECT_FLOAT_EQ(results[0].point.y, 0.5f);
    EXPECT_EQ(results[0].normal, Vector3f(0, 1, 0));
    EXPECT_EQ(results[0].colliderInstanceID, ComponentOf<BoxCollider>(box).GetInstanceID());
    EXPECT_EQ(results[0].bodyInstanceID, results[0].colliderInstanceID) << "without a body: the collider twice";
    EXPECT_EQ(results[1].segmentIndex, 1u);
    EXPECT_EQ(results[1].bodyInstanceID, ComponentOf<Rigidbody>(parent).GetInstanceID());
    // Static only leaves the kinematic body's collider out; the capacity is never passed.
    EXPECT_EQ(raycast.IntersectSegments(segments, results, 8, -1, true, 2), 1u);
    EXPECT_EQ(raycast.IntersectSegments(segments, results, 1, -1, false, 2), 1u);
    // The hit's game object: the body's.
    RaycastHit hit;
    ASSERT_TRUE(raycast.Raycast(Ray(Vector3f(5, 5, 0), Vector3f(0, -1, 0)), 10, -1, 0, hit));
    EXPECT_EQ(raycast.GetHitGameObject(hit), &parent);
    hit.collider = nullptr;
    EXPECT_EQ(raycast.GetHitGameObject(hit), nullptr);
    DestroyPhysicsObject(trigger);
    DestroyPhysicsObject(parent);
    DestroyPhysicsObject(box);
    (void)child;
}

TEST(PhysicsQueries, OnlyTheFirstCandidatesOfABusyBatchAreCut)
{
    // 300 small boxes in a line; one segment runs along all of them.
    std::vector<Zorvo::GameObject*> boxes;
    for (int i = 0; i < 300; ++i)
    {
        Zorvo::GameObject& go = MakePhysicsObject("Small", {ClassID_BoxCollider}, Vector3f(float(i), 0, 0));
        ComponentOf<BoxCollider>(go).SetSize(Vector3f(0.1f, 0.1f, 0.1f));
        boxes.push_back(&go);
    }
    dynamic_array<RaycastSegment> segments;
    for (int i = 0; i < 300; ++i)
        segments.push_back({uint32_t(i), Vector3f(float(i), 1, 0), Vector3f(float(i), -1, 0)});
    std::vector<SegmentHit> results(300);
    const size_t hits = GetIRaycast()->IntersectSegments(segments, results.data(), results.size(), -1, false, 0);
    EXPECT_EQ(hits, 256u) << "at most 256 candidate shapes";
    for (Zorvo::GameObject* go : boxes)
        DestroyPhysicsObject(*go);
}
