#pragma once
// The 3D physics module as the rest of the engine reaches it: rigid-body state for the network layer
// and audio, gravity for particles, collision meshes for meshes and terrains, the script Collision
// of a collision message. The module installs its implementation when it starts (SetIPhysics,
// Runtime/Core/ModuleInterfaces.h); GetIPhysics answers null without it.

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

class Rigidbody;
class Collider;
class CapsuleCollider;
class Cloth;
class MeshCollider;
class Mesh;
class Matrix4x4f;
struct CollisionReport;
namespace System
{
class Object;
}
namespace physx
{
class PxHeightFieldDesc;
class PxHeightField;
class PxTriangleMesh;
class PxConvexMesh;
}

// A body's state in world space (the network layer sends it in this order).
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

class IPhysics
{
public:
    IPhysics() = default;
    IPhysics(const IPhysics&) = delete;
    IPhysics& operator=(const IPhysics&) = delete;
    virtual ~IPhysics() = default;

    // Velocities on frozen axes are zeroed.
    virtual void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) = 0;
    virtual Vector3f GetRigidbodyVelocity(Rigidbody& body) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual void SetCapsuleColliderHeight(CapsuleCollider& collider, float height) = 0;
    // A new script Collision for the receiver side the report is set to, as a reference the caller
    // owns (System::Ref<>::Adopt); null without scripting.
    virtual System::Object* ConvertCollisionToScript(CollisionReport& report) = 0;
    virtual int GetColliderMaterialID(Collider& collider) = 0;
    virtual int GetMeshColliderMeshID(MeshCollider& collider) = 0;
    // The mesh cooked (its vertices through the matrix's 3x3 part when scaleType is not 0) and made a
    // physics mesh: a PxConvexMesh when convex, else a PxTriangleMesh; null when it cannot be.
    virtual void* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int scaleType) = 0;
    // The cooked bytes for a target platform; empty on failure.
    virtual void CookCollisionMeshToBytes(Mesh& mesh, bool convex, int targetPlatform, dynamic_array<uint8_t>& bytes) = 0;
    // Hands a cloth the skinned vertices of its renderer (positions, normals or null, tangents or null,
    // at a byte stride) and, when asked, writes the cloth's result back into them at once.
    virtual void SetClothVertices(Cloth* cloth, const void* positions, const void* normals, const void* tangents, int stride,
                                  bool writeBack) = 0;
    virtual void ReleaseHeightField(physx::PxHeightField* field) = 0;
    virtual physx::PxHeightField* CreateHeightField(const physx::PxHeightFieldDesc& desc) = 0;
    virtual void ReleaseTriangleMesh(physx::PxTriangleMesh* mesh) = 0;
    virtual void ReleaseConvexMesh(physx::PxConvexMesh* mesh) = 0;
    // A physics mesh from cooked bytes (not copied); null (with an error) for bytes that are not one.
    virtual void* CreateCollisionMeshFromBytes(bool convex, const uint8_t* bytes, size_t size) = 0;
    virtual void FreeMemory(void* pointer) = 0;
};
