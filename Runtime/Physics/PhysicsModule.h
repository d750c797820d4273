#pragma once
// The 3D physics module's joining of the engine: its class registrations (in ascending class ID) and
// the module hooks that create and destroy its IPhysics, and the cooking of engine meshes.

#include <vector>
#include <cstdint>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

class Mesh;
class Matrix4x4f;
namespace physx
{
class PxOutputStream;
}

// Adds the module's class and callback registrations to the engine's module lists (once).
void RegisterPhysicsModule();
// The module's classes, for start-up lists that register classes directly.
void RegisterPhysicsClasses();
// The IPhysics, mesh builder and network provider of the module: installed and removed.
void PhysicsModuleStartup();
void PhysicsModuleShutdown();

// The mesh's positions and triangle indices (strips converted, vertices welded); false (with the
// error the mesh calls for) when the mesh cannot give collision data. remap, when given, receives the
// welded index of every mesh vertex.
bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                              std::vector<int>* remap = nullptr);
// The mesh cooked into the stream (its vertices through the matrix's 3x3 part when scaleType is not 0).
bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int scaleType, physx::PxOutputStream& stream);
