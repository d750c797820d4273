// Engine meshes made physics meshes: extraction and its errors, shared and privately cooked meshes,
// the rules for triangle meshes, and the memory stream of the cooking.

#include <gtest/gtest.h>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace MeshColliderTesting
{
// A unit cube's corners with its twelve triangles.
Mesh& MakeCube(const char* name = "Cube")
{
    StartPhysicsTestEngine();
    Mesh& mesh = *static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(Vector3f((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f));
    const std::vector<int32_t> t = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    mesh.SetVertices(v.data(), uint32_t(v.size()));
    mesh.SetTriangles(t.data(), uint32_t(t.size()), 0, kPrimitiveTriangles);
    mesh.SetName(name);
    return mesh;
}

MeshCollider& AddMeshCollider(Zorvo::GameObject& go, Mesh& mesh, bool convex)
{
    MeshCollider& collider = *static_cast<MeshCollider*>(AddComponent(go, ClassID_MeshCollider));
    collider.SetConvex(convex);
    collider.SetSharedMesh(&mesh);
    return collider;
}

void* ShapeMesh(MeshCollider& collider)
{
    physx::PxConvexMeshGeometry convex;
    physx::PxTriangleMeshGeometry triangles;
    if (collider.GetShape()->getConvexMeshGeometry(convex))
        return convex.convexMesh;
    collider.GetShape()->getTriangleMeshGeometry(triangles);
    return triangles.triangleMesh;
}
} // namespace MeshColliderTesting
using namespace MeshColliderTesting;

TEST(MeshCollider, ExtractionConvertsStripsAndRefusesOtherTopologies)
{
    Mesh& mesh = MakeCube();
    const std::vector<int32_t> strip = {0, 1, 2, 3, 4};
    mesh.SetTriangles(strip.data(), 5, 0, kPrimitiveTriangleStrip);
    dynamic_array<Vector3f> vertices;
    dynamic_array<uint16_t> indices;
    ASSERT_TRUE(ExtractCollisionMeshData(mesh, vertices, indices));
    EXPECT_EQ(indices.size(), 9u) << "a strip of five indices is three triangles";

    const std::vector<int32_t> quads = {0, 1, 3, 2};
    mesh.SetTriangles(quads.data(), 4, 0, kPrimitiveQuads);
    LogCapture log;
    EXPECT_FALSE(ExtractCollisionMeshData(mesh, vertices, indices));
    EXPECT_EQ(log.Count("Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Quads\". Please use either "
                        "\"TriangleStrip\" or \"Triangles\". Please make sure you have unchecked \"Keep Quads\" on your model's "
                        "Import Settings. , Mesh asset path \"\" Mesh name \"Cube\""),
              1);
    mesh.SetIsReadable(false);
    EXPECT_FALSE(ExtractCollisionMeshData(mesh, vertices, indices));
    EXPECT_EQ(log.Count("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. , Mesh asset "
                        "path \"\" Mesh name \"Cube\""),
              1);
    DestroyObjectChecked(&mesh);
}

TEST(MeshCollider, SharedMeshesUnderPlainScalesAndOwnMeshesOtherwise)
{
    Mesh& mesh = MakeCube();
    Zorvo::GameObject& a = MakePhysicsObject("A", {});
    Zorvo::GameObject& b = MakePhysicsObject("B", {}, Vector3f(3, 0, 0));
    TransformOf(b).SetLocalScale(Vector3f(2, 3, 4));
    MeshCollider& ca = AddMeshCollider(a, mesh, true);
    MeshCollider& cb = AddMeshCollider(b, mesh, true);
    ASSERT_NE(ca.GetShape(), nullptr);
    ASSERT_NE(cb.GetShape(), nullptr);
    EXPECT_TRUE(ca.UsesSharedMesh());
    EXPECT_TRUE(cb.UsesSharedMesh());
    EXPECT_EQ(ShapeMesh(ca), ShapeMesh(cb)) << "one physics mesh for both";
    physx::PxConvexMeshGeometry geometry;
    cb.GetShape()->getConvexMeshGeometry(geometry);
    EXPECT_EQ(geometry.scale.scale, physx::PxVec3(2, 3, 4));
    // Releasing one leaves the other's geometry.
    ca.SetEnabled(false);
    EXPECT_NE(static_cast<physx::PxConvexMesh*>(ShapeMesh(cb))->getNbVertices(), 0u);
    ca.SetEnabled(true);

    // Under a rotated parent with a non-uniform scale the collider cooks its own scaled mesh.
    Zorvo::GameObject& parent = MakePhysicsObject("Parent", {});
    TransformOf(parent).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f / 4));
    TransformOf(parent).SetLocalScale(Vector3f(1, 1, 3));
    Zorvo::GameObject& child = MakePhysicsObject("Child", {}, Vector3f(0, 0, 0), &TransformOf(parent));
    TransformOf(child).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), -3.14159265f / 4));
    MeshCollider& cc = AddMeshCollider(child, mesh, true);
    EXPECT_FALSE(cc.UsesSharedMesh());
    cc.GetShape()->getConvexMeshGeometry(geometry);
    EXPECT_EQ(geometry.scale.scale, physx::PxVec3(1));
    // A negative scale on one axis always cooks a private, flipped mesh.
    Zorvo::GameObject& mirrored = MakePhysicsObject("Mirrored", {});
    TransformOf(mirrored).SetLocalScale(Vector3f(-1, 1, 1));
    MeshCollider& cm = AddMeshCollider(mirrored, mesh, false);
    ASSERT_NE(cm.GetShape(), nullptr);
    EXPECT_FALSE(cm.UsesSharedMesh());

    // The same mesh again does nothing; the mesh going away takes the shapes with it.
    physx::PxShape* before = ca.GetShape();
    ca.SetSharedMesh(&mesh);
    EXPECT_EQ(ca.GetShape(), before);
    DestroyObjectChecked(&mesh);
    EXPECT_EQ(ca.GetShape(), nullptr);
    EXPECT_EQ(cb.GetShape(), nullptr);
    for (Zorvo::GameObject* go : {&a, &b, &parent, &mirrored})
        DestroyPhysicsObject(*go);
}

TEST(MeshCollider, TriangleMeshesOnMovingBodiesOrAsTriggersWaitWithAnErrorAtTheNextStep)
{
    Mesh& mesh = MakeCube("Rock");
    Zorvo::GameObject& go = MakePhysicsObject("Rock", {ClassID_Rigidbody});
    MeshCollider& collider = AddMeshCollider(go, mesh, false);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_TRUE(collider.HasPendingError());
    LogCapture log;
    StepPhysics(2);
    EXPECT_EQ(log.Count(std::string(MeshCollider::kBodyError) + " Scene hierarchy path \"Rock\", Mesh asset path \"\" Mesh name \"Rock\""), 1);
    // A kinematic body takes the triangle mesh.
    ComponentOf<Rigidbody>(go).SetIsKinematic(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->getFlags() & physx::PxShapeFlag::eSIMULATION_SHAPE, physx::PxShapeFlag::eSIMULATION_SHAPE);
    EXPECT_FALSE(collider.HasPendingError());
    // Concave triggers are refused.
    collider.SetIsTrigger(true);
    EXPECT_EQ(log.Count("Triggers on concave MeshColliders are not supported"), 1);
    EXPECT_FALSE(collider.GetIsTrigger());
    DestroyPhysicsObject(go);
    DestroyObjectChecked(&mesh);
}

TEST(MeshCollider, CookedBytesRoundTripAndBadBytesAreRefused)
{
    Mesh& mesh = MakeCube();
    IPhysics& physics = *GetIPhysics();
    dynamic_array<uint8_t> bytes;
    physics.CookCollisionMeshToBytes(mesh, false, physx::PxPlatform::ePC, bytes);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(GetPxCooking()->getParams().targetPlatform, physx::PxPlatform::eARM) << "the parameters are restored";
    physx::PxTriangleMesh* triangles = static_cast<physx::PxTriangleMesh*>(physics.CreateCollisionMeshFromBytes(false, bytes.data(), bytes.size()));
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->getNbTriangles(), 12u);
    physics.ReleaseTriangleMesh(triangles);
    LogCapture log;
    EXPECT_EQ(physics.CreateCollisionMeshFromBytes(false, bytes.data(), bytes.size() / 2), nullptr);
    EXPECT_EQ(physics.CreateCollisionMeshFromBytes(true, bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(log.Entries().size(), 2u);
    DestroyObjectChecked(&mesh);
}

TEST(MeshCollider, TheMemoryStreamReadsWhatItHoldsAndGrowsInSteps)
{
    uint8_t buffer[60] = {};
    uint8_t out[100];
    MemoryStream wrapped(buffer, 60);
    EXPECT_EQ(wrapped.read(out, 100), 60u);
    EXPECT_EQ(wrapped.write(out, 4), 0u) << "a wrapped buffer is not written";
    MemoryStream owned(nullptr, 0);
    std::vector<uint8_t> data(5000, 7);
    EXPECT_EQ(owned.write(data.data(), 5000), 5000u);
    EXPECT_EQ(owned.GetCapacity(), 10000u);
    EXPECT_EQ(owned.write(data.data(), 10), 10u);
    EXPECT_EQ(owned.GetCapacity(), 10000u);
    std::vector<uint8_t> back(20000);
    EXPECT_EQ(owned.read(back.data(), 20000), 5010u) << "an owned stream stops at what was written";
}
