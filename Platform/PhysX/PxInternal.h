#pragma once
// What the kit's sources share: the Bullet objects behind scenes, actors, shapes and meshes. Only the
// kit's own .cpp files include this.

#include <atomic>
#include <cstdarg>
#include <map>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "Platform/PhysX/PxPhysicsAPI.h"

#define PX_CHECK_REPORT(code, ...) ::physx::PxReportError((code), __FILE__, __LINE__, __VA_ARGS__)

namespace physx
{
inline btVector3 ToBt(const PxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const PxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBt(const PxTransform& t) { return btTransform(ToBt(t.q), ToBt(t.p)); }
inline PxVec3 ToPx(const btVector3& v) { return PxVec3(v.x(), v.y(), v.z()); }
inline PxQuat ToPx(const btQuaternion& q) { return PxQuat(q.x(), q.y(), q.z(), q.w()); }
inline PxTransform ToPx(const btTransform& t) { return PxTransform(ToPx(t.getOrigin()), ToPx(t.getRotation())); }

// ---- Meshes ----------------------------------------------------------------------------------------

struct PxTriangleMesh::Data
{
    std::vector<PxVec3> vertices;
    std::vector<PxU32> indices; // three per triangle, winding as cooked (flipped meshes already swapped)
    std::vector<PxU32> remap;
    PxU32 flags = 0;
    PxBounds3 bounds;
    btTriangleIndexVertexArray* array = nullptr;
    btBvhTriangleMeshShape* bvh = nullptr;
    ~Data();
};

struct PxConvexMesh::Data
{
    std::vector<PxVec3> vertices;     // hull vertices
    std::vector<PxU32> faceTriangles; // the hull's faces as triangles (three indices each)
    PxBounds3 bounds;
};

struct PxHeightField::Data
{
    PxU32 rows = 0, columns = 0;
    std::vector<PxHeightFieldSample> samples;
    std::vector<float> heights; // the samples' heights in Bullet's order (rows, columns reversed)
    PxReal thickness = -1.0f;
    PxI16 minHeight = 0, maxHeight = 0;
};

// Hull faces of a point set (triangulated, outward); false when the points span no volume.
bool ComputeHullTriangles(const std::vector<PxVec3>& points, std::vector<PxVec3>& hullVertices,
                          std::vector<PxU32>& triangles);

// ---- Geometry on Bullet --------------------------------------------------------------------------

// The Bullet shape of a geometry, with the offset from the geometry's frame to the shape's (height
// fields are centred by Bullet). Null for an invalid geometry.
struct BulletGeometry
{
    btCollisionShape* shape = nullptr;
    btCollisionShape* inner = nullptr; // owned helper (the unscaled hull of a convex shape)
    btTransform offset = btTransform::getIdentity();
    void Release();
};
BulletGeometry CreateBulletGeometry(const PxGeometry& geometry);
bool IsGeometryValid(const PxGeometry& geometry);
// Acquire or drop the references a geometry holds on meshes.
void AcquireGeometryReferences(const PxGeometry& geometry);
void ReleaseGeometryReferences(const PxGeometry& geometry);

// Mass properties of a geometry at density 1 in its own frame: volume, centre, inertia about the
// centre (row-major 3x3). False for geometries without volume.
bool ComputeGeometryMass(const PxGeometry& geometry, PxReal& volume, PxVec3& centre, PxReal inertia[9]);

// ---- Shapes ----------------------------------------------------------------------------------------

struct PxShapeCore
{
    PxShape* owner = nullptr;
    BulletGeometry geometry;
    // The query world object; present while the actor is in a scene.
    btCollisionObject* queryObject = nullptr;
    // Position in the actor's compound, -1 when the shape does not simulate.
    int childIndex = -1;
    PxU64 id = 0;
    PxU32 filterVersion = 0;

    btTransform GeometryPoseInActor() const;
    btTransform GeometryPoseInWorld() const;
};

// ---- Actors ----------------------------------------------------------------------------------------

struct PxActorCore
{
    PxRigidActor* owner = nullptr;
    btRigidBody* body = nullptr;
    btCompoundShape* compound = nullptr;
    // The one simulation shape when it is the body's own collision shape: a convex shape whose pose
    // is the mass frame needs no compound around it (Bullet's convex pair algorithms are cheaper).
    // The compound still lists it, so that child indices stay as they are.
    PxShape* directShape = nullptr;
    bool inWorld = false;
    bool usesCompound = false; // the actor has simulation shapes

    // Bodies: what is applied at the next step.
    PxVec3 force, impulse, velocityChange, acceleration;
    PxVec3 torque, angularImpulse, angularVelocityChange, angularAcceleration;
    bool hasTarget = false;
    PxTransform target;
    PxReal wakeCounter = 0.4f;
    bool sleeping = false;
    // Moved by a step since its query objects were last placed (see PxSceneCore::FlushQueryObjects).
    bool queryStale = false;

    bool IsDynamic() const { return owner->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC; }
    bool IsKinematic() const
    {
        return IsDynamic() && (static_cast<PxRigidBody*>(owner)->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC);
    }
    // The mass frame in the actor's frame (identity for static actors).
    btTransform MassFrame() const;
    // Rebuilds the compound's child poses and the body's shape after shape or mass-frame changes.
    void RebuildCompound();
    // The body's transform from the actor's pose (and the pose from the body after a step).
    void PushPose(bool resetInterpolation);
    void PullPose();
    // PullPose when the pose comes out finite; false (the pose unchanged) otherwise.
    bool PullPoseIfFinite();
    void PushMass();
    // Drops the body's collision pairs (and their contacts), so that they are filtered again.
    void ResetPairs();
    void UpdateQueryObjects();
    PxScene* Scene() const { return owner->getScene(); }
};

// ---- Scenes ----------------------------------------------------------------------------------------

struct PairKey
{
    PxU64 a, b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
struct PairKeyHash
{
    // Mixed down to the low bits, which pick the slot of a power-of-two table.
    size_t operator()(const PairKey& k) const
    {
        PxU64 h = (k.a * 0x9E3779B97F4A7C15ull) ^ (k.b + 0x632BE59BD9B4E019ull);
        h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
        return size_t(h ^ (h >> 32));
    }
};

struct FilterEntry
{
    PxU32 version0 = 0, version1 = 0;
    PxFilterFlags filterFlags = 0;
    PxPairFlags pairFlags = 0;
};

// Filter results by shape pair: open addressing over a power-of-two table with linear probing, so
// that the lookups made for every touching pair in every step stay in one block of memory.
class PairFilterTable
{
public:
    FilterEntry& FindOrAdd(const PairKey& key);
    // Drops every entry of the shape.
    void EraseShape(PxU64 id);
    size_t Size() const { return mCount; }

private:
    struct Slot
    {
        PairKey key{0, 0};
        FilterEntry entry;
        PxU8 state = 0; // 0 empty, 1 used, 2 erased
    };
    void Rehash(size_t capacity);
    std::vector<Slot> mSlots;
    size_t mCount = 0;    // used slots
    size_t mOccupied = 0; // used and erased slots
};

// A contact point of the step on its way into a pair report.
struct FoundContact
{
    PairKey key;
    PxShape* shapes[2];
    const btManifoldPoint* point;
};

struct TouchingPair
{
    PxShape* shapes[2] = {nullptr, nullptr};
    PxRigidActor* actors[2] = {nullptr, nullptr};
    PxPairFlags pairFlags = 0;
};

struct TriggerState
{
    PxShape* trigger = nullptr;
    PxShape* other = nullptr;
    PxRigidActor* triggerActor = nullptr;
    PxRigidActor* otherActor = nullptr;
    bool seen = false;
};

// A contact pair waiting for delivery, with its points.
struct PendingContact
{
    PxContactPairHeader header;
    PxContactPair pair;
    std::vector<PxContactPairPoint> points;
};

struct PxSceneCore
{
    explicit PxSceneCore(PxScene& scene);
    ~PxSceneCore();

    PxScene* owner;
    btDefaultCollisionConfiguration* configuration = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btDbvtBroadphase* broadphase = nullptr;
    btSequentialImpulseConstraintSolver* solver = nullptr;
    btDiscreteDynamicsWorld* world = nullptr;
    btCollisionDispatcher* queryDispatcher = nullptr;
    btDbvtBroadphase* queryBroadphase = nullptr;
    btCollisionWorld* queryWorld = nullptr;

    std::vector<PxActor*> actors;
    // Cloth actors (PxCloth.h), stepped after the rigid bodies.
    std::vector<PxActor*> cloths;

    // Filter results by shape pair (written inside the step).
    PairFilterTable filterCache;
    std::atomic<PxU32> filterCalls{0};
    // The touching pairs of the last step, in key order.
    std::vector<std::pair<PairKey, TouchingPair>> touching;
    std::vector<std::pair<PairKey, TouchingPair>> nextTouching;
    std::map<PairKey, TriggerState> triggers;
    std::vector<PendingContact> pendingContacts;
    std::vector<PxTriggerPair> pendingTriggers;
    // Buffers of the step, kept between steps.
    std::vector<FoundContact> foundContacts;
    std::vector<PxActorCore*> awakeDynamics;
    // Bodies whose query objects wait for the next query or trigger pass.
    std::vector<PxActorCore*> staleQueryActors;
    std::vector<size_t> sleepGroups;
    std::vector<char> groupAwake;

    class StepTask;
    StepTask* stepTask = nullptr;
    std::atomic<int> stepState{0}; // 0 idle, 1 running, 2 finished
    PxReal stepDt = 0;
    // Bodies whose motion left the float range in the last step (reported by fetchResults).
    PxU32 overflowedBodies = 0;

    // The filter shader's answer for a pair of shapes (cached until either's filter data changes).
    FilterEntry Filter(PxShape& s0, PxShape& s1);
    void RunStep();
    void ApplyForcesAndDamping(PxReal dt);
    void UpdateSleep(PxReal dt);
    void CollectContacts();
    void CollectTriggers();
    void ForgetShape(PxShape& shape, bool wakeTouching);
    void AddShapeToQueryWorld(PxShape& shape);
    void RemoveShapeFromQueryWorld(PxShape& shape);
    void RefreshQueryObject(btCollisionObject& object);
    // Places the query objects of the bodies the steps moved: queries and trigger passes call it
    // first, so steps without queries leave the query world alone.
    void FlushQueryObjects();
    void ForgetStaleQueryActor(PxActorCore& core);
    // The ray or sweep length that reaches past everything in the query world (distance itself when
    // shorter), so that Bullet never sees an infinite segment.
    PxReal ClipQueryDistance(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxReal inflation) const;
    bool Simulating() const { return stepState.load(std::memory_order_acquire) != 0; }
    void Deliver();
};

// Steps every cloth of the scene (PxCloth.cpp).
void PxClothStepAll(PxSceneCore& scene, PxReal dt);

// Refuses changes while the actor's scene simulates (with an invalid-operation report).
bool CheckNotSimulating(const PxScene* scene, const char* operation);
// The immovable body that joints to the world are attached to. The kit owns it (it goes with the
// physics object) so that its memory comes and goes through the kit's allocator: Bullet's own static
// fixed body would keep constraint references allocated there until the process exits.
btRigidBody& KitFixedBody();
void ReleaseKitFixedBody();
} // namespace physx
