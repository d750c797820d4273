#pragma once
// The physics kit: physics object, scenes, rigid actors, shapes, geometries, materials, meshes,
// cooking, scene queries and simulation events, with the kit's own names and values. It simulates
// with Bullet underneath; everything of Bullet stays inside the kit's sources.
//
// Where the kit is its own:
// - Every value set is stored as given and every getter answers it exactly; simulated state (poses,
//   velocities) is read back from the simulation after each step.
// - One simulation world per scene. An actor is one Bullet rigid body whose collision shape is a
//   compound of the actor's simulation shapes, placed in the body's mass frame. Every shape (query,
//   trigger and simulation) also has an object of its own in the scene's query world, which answers
//   raycasts, sweeps, overlaps and trigger overlaps.
// - The scene's filter shader runs once for each new pair of simulation shapes (and again after either
//   shape's filter data changes); its answer decides whether the pair is solved and which of its
//   events are reported. Trigger pairs are found after the step against the query world and filtered
//   the same way.
// - Damping: each step multiplies the linear velocity by 1 / (1 + dt x linear damping) and the angular
//   velocity by 1 / (1 + dt x angular damping); angular speed is then limited to the body's maximum
//   angular velocity (7 by default).
// - Solver: Bullet's sequential impulse solver with the largest position iteration count of the
//   scene's awake bodies; friction is the combined dynamic friction and restitution the combined
//   restitution of the two shapes' first materials (average, min, multiply or max; the higher mode of
//   the two materials wins). Restitution applies only above the scene's bounce threshold velocity.
// - Sleep: a body's wake counter starts at the scene's reset value (0.4 s) and runs down while its
//   mass-normalised kinetic energy stays below the body's sleep threshold; a group of touching bodies
//   falls asleep together once all their counters reached 0. A body touched by an awake body wakes.
// - A scene's step runs as one task on the scene's CPU dispatcher (the simulation library is not
//   thread-safe); the completion task given to simulate becomes runnable after it. Reports are built
//   by fetchResults and delivered there, on the caller's thread.
// - Non-finite forces, velocities, poses and sizes are refused with an invalid-parameter report and
//   change nothing. Changes to a scene or its actors while it simulates are refused as invalid
//   operations.

#include <string>
#include <type_traits>
#include <vector>

#include "Platform/PhysX/PxFoundation.h"

namespace physx
{
class PxPhysics;
class PxScene;
class PxActor;
class PxRigidActor;
class PxRigidStatic;
class PxRigidBody;
class PxRigidDynamic;
class PxShape;
class PxMaterial;
class PxTriangleMesh;
class PxConvexMesh;
class PxHeightField;
class PxCooking;
class PxGeometry;
class PxSimulationEventCallback;
class PxQueryFilterCallback;
class PxBatchQuery;
class PxCloth;
class PxClothFabric;
struct PxClothParticle;
class PxBatchQueryDesc;
struct PxSceneCore;
struct PxActorCore;
struct PxShapeCore;

// ---- Enumerations ---------------------------------------------------------------------------------

struct PxConcreteType
{
    enum Enum
    {
        eUNDEFINED = 0,
        eHEIGHTFIELD = 1,
        eCONVEX_MESH = 2,
        eTRIANGLE_MESH = 3,
        eCLOTH_FABRIC = 4,
        eRIGID_DYNAMIC = 5,
        eRIGID_STATIC = 6,
        eSHAPE = 7,
        eMATERIAL = 8,
        eCLOTH = 9,
    };
};

struct PxActorType
{
    enum Enum
    {
        eRIGID_STATIC = 0,
        eRIGID_DYNAMIC = 1,
        eCLOTH = 5,
    };
};

struct PxActorTypeSelectionFlag
{
    enum Enum
    {
        eRIGID_STATIC = 1 << 0,
        eRIGID_DYNAMIC = 1 << 1,
        ePARTICLE_SYSTEM = 1 << 2,
        ePARTICLE_FLUID = 1 << 3,
        eCLOTH = 1 << 5,
    };
};

struct PxActorFlag
{
    enum Enum
    {
        eVISUALIZATION = 1 << 0,
        eDISABLE_GRAVITY = 1 << 1,
        eSEND_SLEEP_NOTIFIES = 1 << 2,
        eDISABLE_SIMULATION = 1 << 3,
    };
};

struct PxRigidBodyFlag
{
    enum Enum
    {
        eKINEMATIC = 1 << 0,
        eUSE_KINEMATIC_TARGET_FOR_SCENE_QUERIES = 1 << 1,
        eENABLE_CCD = 1 << 2,
        eENABLE_CCD_FRICTION = 1 << 3,
    };
};

struct PxForceMode
{
    enum Enum
    {
        eFORCE = 0,
        eIMPULSE = 1,
        eVELOCITY_CHANGE = 2,
        eACCELERATION = 3,
    };
};

struct PxShapeFlag
{
    enum Enum
    {
        eSIMULATION_SHAPE = 1 << 0,
        eSCENE_QUERY_SHAPE = 1 << 1,
        eTRIGGER_SHAPE = 1 << 2,
        eVISUALIZATION = 1 << 3,
        ePARTICLE_DRAIN = 1 << 4,
    };
};

struct PxGeometryType
{
    enum Enum
    {
        eSPHERE = 0,
        ePLANE = 1,
        eCAPSULE = 2,
        eBOX = 3,
        eCONVEXMESH = 4,
        eTRIANGLEMESH = 5,
        eHEIGHTFIELD = 6,
        eINVALID = -1,
    };
};

struct PxCombineMode
{
    // Any stored mode reaches the setters, which refuse those outside the list.
    enum Enum : int
    {
        eAVERAGE = 0,
        eMIN = 1,
        eMULTIPLY = 2,
        eMAX = 3,
    };
};

struct PxSceneFlag
{
    enum Enum
    {
        eENABLE_ACTIVETRANSFORMS = 1 << 1,
        eENABLE_CCD = 1 << 2,
        eDISABLE_CCD_RESWEEP = 1 << 3,
        eADAPTIVE_FORCE = 1 << 4,
        eENABLE_KINEMATIC_STATIC_PAIRS = 1 << 5,
        eENABLE_KINEMATIC_PAIRS = 1 << 6,
    };
};

struct PxPairFlag
{
    enum Enum
    {
        eSOLVE_CONTACT = 1 << 0,
        eMODIFY_CONTACTS = 1 << 1,
        eNOTIFY_TOUCH_FOUND = 1 << 2,
        eNOTIFY_TOUCH_PERSISTS = 1 << 3,
        eNOTIFY_TOUCH_LOST = 1 << 4,
        eNOTIFY_TOUCH_CCD = 1 << 5,
        eNOTIFY_THRESHOLD_FORCE_FOUND = 1 << 6,
        eNOTIFY_THRESHOLD_FORCE_PERSISTS = 1 << 7,
        eNOTIFY_THRESHOLD_FORCE_LOST = 1 << 8,
        eNOTIFY_CONTACT_POINTS = 1 << 9,
        eDETECT_DISCRETE_CONTACT = 1 << 10,
        eDETECT_CCD_CONTACT = 1 << 11,
        eCONTACT_DEFAULT = eSOLVE_CONTACT | eDETECT_DISCRETE_CONTACT,
        eTRIGGER_DEFAULT = eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_LOST | eDETECT_DISCRETE_CONTACT,
    };
};
typedef PxU16 PxPairFlags;

struct PxFilterFlag
{
    enum Enum
    {
        eDEFAULT = 0,
        eKILL = 1 << 0,
        eSUPPRESS = 1 << 1,
        eCALLBACK = 1 << 2,
        eNOTIFY = (1 << 3) | eCALLBACK,
    };
};
typedef PxU16 PxFilterFlags;

// Object attributes handed to the filter shader: the actor kind in the low bits, then these flags.
struct PxFilterObjectType
{
    enum Enum
    {
        eRIGID_STATIC = 0,
        eRIGID_DYNAMIC = 1,
    };
};
struct PxFilterObjectFlag
{
    enum Enum
    {
        eKINEMATIC = 1 << 4,
        eTRIGGER = 1 << 5,
    };
};
typedef PxU32 PxFilterObjectAttributes;

typedef PxFilterFlags (*PxSimulationFilterShader)(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                                  PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                                  PxPairFlags& pairFlags, const void* constantBlock,
                                                  PxU32 constantBlockSize);

// ---- Tolerances, materials ------------------------------------------------------------------------

class PxTolerancesScale
{
public:
    PxReal length = 1.0f;
    PxReal mass = 1000.0f;
    PxReal speed = 10.0f;
    bool isValid() const { return length > 0 && mass > 0 && speed > 0; }
};

class PxMaterial : public PxUserAllocated
{
public:
    void release();
    void setDynamicFriction(PxReal coefficient);
    PxReal getDynamicFriction() const { return mDynamicFriction; }
    void setStaticFriction(PxReal coefficient);
    PxReal getStaticFriction() const { return mStaticFriction; }
    // [0, 1]; other values are refused.
    void setRestitution(PxReal restitution);
    PxReal getRestitution() const { return mRestitution; }
    void setFrictionCombineMode(PxCombineMode::Enum mode);
    PxCombineMode::Enum getFrictionCombineMode() const { return mFrictionCombine; }
    void setRestitutionCombineMode(PxCombineMode::Enum mode);
    PxCombineMode::Enum getRestitutionCombineMode() const { return mRestitutionCombine; }
    PxU16 getIndex() const { return mIndex; }
    PxConcreteType::Enum getConcreteType() const { return PxConcreteType::eMATERIAL; }

    void* userData = nullptr;

private:
    friend class PxPhysics;
    PxMaterial() {}
    PxPhysics* mPhysics = nullptr;
    PxU16 mIndex = 0;
    PxReal mDynamicFriction = 0, mStaticFriction = 0, mRestitution = 0;
    PxCombineMode::Enum mFrictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode::Enum mRestitutionCombine = PxCombineMode::eAVERAGE;
};

// ---- Meshes and streams ---------------------------------------------------------------------------

class PxInputStream
{
public:
    virtual ~PxInputStream() {}
    virtual PxU32 read(void* dest, PxU32 count) = 0;
};

class PxOutputStream
{
public:
    virtual ~PxOutputStream() {}
    virtual PxU32 write(const void* src, PxU32 count) = 0;
};

struct PxMeshFlag
{
    enum Enum
    {
        eFLIPNORMALS = 1 << 0,
        e16_BIT_INDICES = 1 << 1,
    };
};

struct PxConvexFlag
{
    enum Enum
    {
        eFLIPNORMALS = 1 << 0,
        e16_BIT_INDICES = 1 << 1,
        eCOMPUTE_CONVEX = 1 << 2,
        eINFLATE_CONVEX = 1 << 3,
    };
};

struct PxTriangleMeshFlag
{
    enum Enum
    {
        eHAS_16BIT_TRIANGLE_INDICES = 1 << 1,
        eHAS_ADJACENCY_INFO = 1 << 2,
    };
};

struct PxBoundedData
{
    PxU32 count = 0;
    PxU32 stride = 0;
    const void* data = nullptr;
};

class PxTriangleMeshDesc
{
public:
    PxBoundedData points;
    PxBoundedData triangles;
    PxU32 flags = 0;
    PxBoundedData materialIndices;
    PxReal convexEdgeThreshold = 0.001f;
    bool isValid() const;
};

class PxConvexMeshDesc
{
public:
    PxBoundedData points;
    PxBoundedData polygons;
    PxBoundedData indices;
    PxU32 flags = 0;
    PxU16 vertexLimit = 256;
    bool isValid() const;
};

struct PxHeightFieldSample
{
    PxI16 height = 0;
    PxU8 materialIndex0 = 0; // bit 7: the tessellation flag
    PxU8 materialIndex1 = 0;
};

struct PxHeightFieldFormat
{
    enum Enum
    {
        eS16_TM = 1 << 0,
    };
};

class PxHeightFieldDesc
{
public:
    PxU32 nbRows = 0;
    PxU32 nbColumns = 0;
    PxHeightFieldFormat::Enum format = PxHeightFieldFormat::eS16_TM;
    PxBoundedData samples;
    PxReal thickness = -1.0f;
    PxReal convexEdgeThreshold = 0.0f;
    PxU32 flags = 0;
    bool isValid() const;
};

class PxTriangleMesh : public PxUserAllocated
{
public:
    void release();
    PxU32 getNbVertices() const;
    const PxVec3* getVertices() const;
    PxU32 getNbTriangles() const;
    // Always 32-bit indices, three per triangle.
    const void* getTriangles() const;
    PxU32 getTriangleMeshFlags() const;
    // Index of each triangle in the description it was cooked from.
    const PxU32* getTrianglesRemap() const;
    PxBounds3 getLocalBounds() const;
    PxU32 getReferenceCount() const { return mRefCount; }
    PxConcreteType::Enum getConcreteType() const { return PxConcreteType::eTRIANGLE_MESH; }
    struct Data;
    Data* mData = nullptr;
    void acquireReference() { ++mRefCount; }
    void releaseReference();

private:
    PxU32 mRefCount = 1;
};

class PxConvexMesh : public PxUserAllocated
{
public:
    void release();
    PxU32 getNbVertices() const;
    const PxVec3* getVertices() const;
    PxBounds3 getLocalBounds() const;
    // Mass, inertia about the centre of mass and the centre of mass of the hull at density 1.
    void getMassInformation(PxReal& mass, PxVec3 localInertia[3], PxVec3& localCenterOfMass) const;
    PxU32 getReferenceCount() const { return mRefCount; }
    PxConcreteType::Enum getConcreteType() const { return PxConcreteType::eCONVEX_MESH; }
    struct Data;
    Data* mData = nullptr;
    void acquireReference() { ++mRefCount; }
    void releaseReference();

private:
    PxU32 mRefCount = 1;
};

class PxHeightField : public PxUserAllocated
{
public:
    void release();
    PxU32 getNbRows() const;
    PxU32 getNbColumns() const;
    PxReal getHeight(PxReal x, PxReal z) const;
    PxHeightFieldSample getSample(PxU32 row, PxU32 column) const;
    PxReal getThickness() const;
    PxU32 getReferenceCount() const { return mRefCount; }
    PxConcreteType::Enum getConcreteType() const { return PxConcreteType::eHEIGHTFIELD; }
    struct Data;
    Data* mData = nullptr;
    void acquireReference() { ++mRefCount; }
    void releaseReference();

private:
    PxU32 mRefCount = 1;
};

// ---- Geometries -----------------------------------------------------------------------------------

class PxGeometry
{
public:
    PxGeometryType::Enum getType() const { return mType; }

protected:
    explicit PxGeometry(PxGeometryType::Enum type) : mType(type) {}
    PxGeometryType::Enum mType;
};

class PxBoxGeometry : public PxGeometry
{
public:
    PxBoxGeometry() : PxGeometry(PxGeometryType::eBOX), halfExtents(0, 0, 0) {}
    PxBoxGeometry(PxReal hx, PxReal hy, PxReal hz) : PxGeometry(PxGeometryType::eBOX), halfExtents(hx, hy, hz) {}
    explicit PxBoxGeometry(const PxVec3& h) : PxGeometry(PxGeometryType::eBOX), halfExtents(h) {}
    bool isValid() const { return halfExtents.isFinite() && halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0; }
    PxVec3 halfExtents;
};

class PxSphereGeometry : public PxGeometry
{
public:
    PxSphereGeometry() : PxGeometry(PxGeometryType::eSPHERE), radius(0) {}
    explicit PxSphereGeometry(PxReal r) : PxGeometry(PxGeometryType::eSPHERE), radius(r) {}
    bool isValid() const { return PxIsFinite(radius) && radius > 0; }
    PxReal radius;
};

// A capsule along its local x axis.
class PxCapsuleGeometry : public PxGeometry
{
public:
    PxCapsuleGeometry() : PxGeometry(PxGeometryType::eCAPSULE), radius(0), halfHeight(0) {}
    PxCapsuleGeometry(PxReal r, PxReal hh) : PxGeometry(PxGeometryType::eCAPSULE), radius(r), halfHeight(hh) {}
    bool isValid() const { return PxIsFinite(radius) && PxIsFinite(halfHeight) && radius > 0 && halfHeight >= 0; }
    PxReal radius;
    PxReal halfHeight;
};

class PxPlaneGeometry : public PxGeometry
{
public:
    PxPlaneGeometry() : PxGeometry(PxGeometryType::ePLANE) {}
    bool isValid() const { return true; }
};

class PxMeshScale
{
public:
    PxMeshScale() : scale(1.0f) {}
    explicit PxMeshScale(PxReal r) : scale(r) {}
    PxMeshScale(const PxVec3& s, const PxQuat& r) : scale(s), rotation(r) {}
    bool isIdentity() const { return scale == PxVec3(1.0f) && rotation.isIdentity(); }
    PxVec3 scale;
    PxQuat rotation;
};

class PxConvexMeshGeometry : public PxGeometry
{
public:
    PxConvexMeshGeometry() : PxGeometry(PxGeometryType::eCONVEXMESH) {}
    PxConvexMeshGeometry(PxConvexMesh* mesh, const PxMeshScale& s = PxMeshScale())
        : PxGeometry(PxGeometryType::eCONVEXMESH), scale(s), convexMesh(mesh)
    {
    }
    bool isValid() const;
    PxMeshScale scale;
    PxConvexMesh* convexMesh = nullptr;
};

class PxTriangleMeshGeometry : public PxGeometry
{
public:
    PxTriangleMeshGeometry() : PxGeometry(PxGeometryType::eTRIANGLEMESH) {}
    PxTriangleMeshGeometry(PxTriangleMesh* mesh, const PxMeshScale& s = PxMeshScale(), PxU32 flags = 0)
        : PxGeometry(PxGeometryType::eTRIANGLEMESH), scale(s), meshFlags(flags), triangleMesh(mesh)
    {
    }
    bool isValid() const;
    PxMeshScale scale;
    PxU32 meshFlags = 0;
    PxTriangleMesh* triangleMesh = nullptr;
};

class PxHeightFieldGeometry : public PxGeometry
{
public:
    PxHeightFieldGeometry() : PxGeometry(PxGeometryType::eHEIGHTFIELD) {}
    PxHeightFieldGeometry(PxHeightField* field, PxU32 flags, PxReal heightScale_, PxReal rowScale_, PxReal columnScale_)
        : PxGeometry(PxGeometryType::eHEIGHTFIELD), heightField(field), heightScale(heightScale_), rowScale(rowScale_),
          columnScale(columnScale_), heightFieldFlags(flags)
    {
    }
    bool isValid() const;
    PxHeightField* heightField = nullptr;
    PxReal heightScale = 1.0f;
    PxReal rowScale = 1.0f;
    PxReal columnScale = 1.0f;
    PxU32 heightFieldFlags = 0;
};

// Any one geometry by value.
class PxGeometryHolder
{
public:
    PxGeometryHolder() : mType(PxGeometryType::eINVALID) {}
    explicit PxGeometryHolder(const PxGeometry& geometry) { storeAny(geometry); }
    PxGeometryType::Enum getType() const { return mType; }
    const PxGeometry& any() const { return *reinterpret_cast<const PxGeometry*>(&mStorage); }
    const PxBoxGeometry& box() const { return mStorage.box; }
    const PxSphereGeometry& sphere() const { return mStorage.sphere; }
    const PxCapsuleGeometry& capsule() const { return mStorage.capsule; }
    const PxPlaneGeometry& plane() const { return mStorage.plane; }
    const PxConvexMeshGeometry& convexMesh() const { return mStorage.convex; }
    const PxTriangleMeshGeometry& triangleMesh() const { return mStorage.triangles; }
    const PxHeightFieldGeometry& heightField() const { return mStorage.heightField; }
    void storeAny(const PxGeometry& geometry);

private:
    union Storage
    {
        Storage() {}
        PxBoxGeometry box;
        PxSphereGeometry sphere;
        PxCapsuleGeometry capsule;
        PxPlaneGeometry plane;
        PxConvexMeshGeometry convex;
        PxTriangleMeshGeometry triangles;
        PxHeightFieldGeometry heightField;
    } mStorage;
    PxGeometryType::Enum mType;
};

// ---- Actors and shapes ----------------------------------------------------------------------------

class PxShape : public PxUserAllocated
{
public:
    // Detaches the shape from its actor and frees it.
    void release();
    PxRigidActor* getActor() const { return mActor; }

    PxGeometryType::Enum getGeometryType() const { return mGeometry.getType(); }
    PxGeometryHolder getGeometry() const { return mGeometry; }
    void setGeometry(const PxGeometry& geometry);
    bool getBoxGeometry(PxBoxGeometry& geometry) const;
    bool getSphereGeometry(PxSphereGeometry& geometry) const;
    bool getCapsuleGeometry(PxCapsuleGeometry& geometry) const;
    bool getConvexMeshGeometry(PxConvexMeshGeometry& geometry) const;
    bool getTriangleMeshGeometry(PxTriangleMeshGeometry& geometry) const;
    bool getHeightFieldGeometry(PxHeightFieldGeometry& geometry) const;

    void setLocalPose(const PxTransform& pose);
    PxTransform getLocalPose() const { return mLocalPose; }

    void setSimulationFilterData(const PxFilterData& data);
    PxFilterData getSimulationFilterData() const { return mSimulationFilterData; }
    void setQueryFilterData(const PxFilterData& data);
    PxFilterData getQueryFilterData() const { return mQueryFilterData; }

    void setMaterials(PxMaterial* const* materials, PxU16 materialCount);
    PxU16 getNbMaterials() const { return PxU16(mMaterials.size()); }
    PxU32 getMaterials(PxMaterial** buffer, PxU32 bufferSize) const;

    void setFlag(PxShapeFlag::Enum flag, bool value);
    void setFlags(PxU8 flags);
    PxU8 getFlags() const { return mFlags; }

    void setContactOffset(PxReal offset);
    PxReal getContactOffset() const { return mContactOffset; }
    void setRestOffset(PxReal offset);
    PxReal getRestOffset() const { return mRestOffset; }

    PxConcreteType::Enum getConcreteType() const { return PxConcreteType::eSHAPE; }

    void* userData = nullptr;

    // Kit-internal.
    PxShapeCore* core() const { return mCore; }

private:
    friend class PxRigidActor;
    friend struct PxSceneCore;
    friend struct PxShapeCore;
    PxShape() {}
    ~PxShape();

    PxRigidActor* mActor = nullptr;
    PxGeometryHolder mGeometry;
    PxTransform mLocalPose;
    PxFilterData mSimulationFilterData;
    PxFilterData mQueryFilterData;
    std::vector<PxMaterial*> mMaterials;
    PxU8 mFlags = 0;
    PxReal mContactOffset = 0.02f;
    PxReal mRestOffset = 0.0f;
    PxShapeCore* mCore = nullptr;
};

class PxActor : public PxUserAllocated
{
public:
    // Removes the actor from its scene (and releases its shapes) and frees it.
    void release();
    PxActorType::Enum getType() const;
    PxConcreteType::Enum getConcreteType() const { return mConcreteType; }
    PxScene* getScene() const { return mScene; }
    void setActorFlag(PxActorFlag::Enum flag, bool value);
    void setActorFlags(PxU8 flags);
    PxU8 getActorFlags() const { return mActorFlags; }
    template<class T>
    T* is();

    void* userData = nullptr;

    // Kit-internal.
    PxActorCore* core() const { return mCore; }

protected:
    friend class PxPhysics;
    friend class PxScene;
    friend struct PxSceneCore;
    explicit PxActor(PxConcreteType::Enum type) : mConcreteType(type) {}
    virtual ~PxActor();

    PxConcreteType::Enum mConcreteType;
    PxScene* mScene = nullptr;
    PxPhysics* mPhysics = nullptr;
    PxU8 mActorFlags = PxActorFlag::eVISUALIZATION;
    PxActorCore* mCore = nullptr;
};

class PxRigidActor : public PxActor
{
public:
    PxTransform getGlobalPose() const { return mGlobalPose; }
    void setGlobalPose(const PxTransform& pose, bool autowake = true);

    PxShape* createShape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 materialCount,
                         PxU8 shapeFlags = PxShapeFlag::eVISUALIZATION | PxShapeFlag::eSCENE_QUERY_SHAPE |
                                           PxShapeFlag::eSIMULATION_SHAPE);
    PxShape* createShape(const PxGeometry& geometry, const PxMaterial& material,
                         PxU8 shapeFlags = PxShapeFlag::eVISUALIZATION | PxShapeFlag::eSCENE_QUERY_SHAPE |
                                           PxShapeFlag::eSIMULATION_SHAPE);
    // Detaches and frees the shape (shapes are never shared here).
    void detachShape(PxShape& shape, bool wakeOnLostTouch = true);
    PxU32 getNbShapes() const { return PxU32(mShapes.size()); }
    PxU32 getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;

protected:
    friend class PxShape;
    friend struct PxSceneCore;
    friend struct PxActorCore;
    explicit PxRigidActor(PxConcreteType::Enum type) : PxActor(type) {}
    ~PxRigidActor() override;

    PxTransform mGlobalPose;
    std::vector<PxShape*> mShapes;
};

class PxRigidStatic : public PxRigidActor
{
private:
    friend class PxPhysics;
    PxRigidStatic() : PxRigidActor(PxConcreteType::eRIGID_STATIC) {}
};

class PxRigidBody : public PxRigidActor
{
public:
    void setCMassLocalPose(const PxTransform& pose);
    PxTransform getCMassLocalPose() const { return mCMassLocalPose; }
    void setMass(PxReal mass);
    PxReal getMass() const { return mMass; }
    PxReal getInvMass() const { return mMass > 0 ? 1.0f / mMass : 0.0f; }
    // A zero component is infinite inertia about that axis.
    void setMassSpaceInertiaTensor(const PxVec3& m);
    PxVec3 getMassSpaceInertiaTensor() const { return mInertia; }

    PxVec3 getLinearVelocity() const;
    void setLinearVelocity(const PxVec3& v, bool autowake = true);
    PxVec3 getAngularVelocity() const;
    void setAngularVelocity(const PxVec3& w, bool autowake = true);

    void addForce(const PxVec3& force, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void addTorque(const PxVec3& torque, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void clearForce(PxForceMode::Enum mode = PxForceMode::eFORCE);
    void clearTorque(PxForceMode::Enum mode = PxForceMode::eFORCE);

    void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value);
    void setRigidBodyFlags(PxU8 flags);
    PxU8 getRigidBodyFlags() const { return mBodyFlags; }

protected:
    friend struct PxSceneCore;
    friend struct PxActorCore;
    explicit PxRigidBody(PxConcreteType::Enum type) : PxRigidActor(type) {}

    PxTransform mCMassLocalPose;
    PxReal mMass = 1.0f;
    PxVec3 mInertia = PxVec3(1.0f);
    PxU8 mBodyFlags = 0;
};

class PxRigidDynamic : public PxRigidBody
{
public:
    void setKinematicTarget(const PxTransform& destination);
    bool getKinematicTarget(PxTransform& target) const;

    void setLinearDamping(PxReal damping);
    PxReal getLinearDamping() const { return mLinearDamping; }
    void setAngularDamping(PxReal damping);
    PxReal getAngularDamping() const { return mAngularDamping; }
    void setMaxAngularVelocity(PxReal velocity);
    PxReal getMaxAngularVelocity() const { return mMaxAngularVelocity; }

    bool isSleeping() const;
    void setSleepThreshold(PxReal threshold);
    PxReal getSleepThreshold() const { return mSleepThreshold; }
    void setWakeCounter(PxReal wakeCounterValue);
    PxReal getWakeCounter() const;
    void wakeUp();
    void putToSleep();

    void setSolverIterationCounts(PxU32 minPositionIters, PxU32 minVelocityIters = 1);
    void getSolverIterationCounts(PxU32& minPositionIters, PxU32& minVelocityIters) const;

private:
    friend class PxPhysics;
    friend struct PxSceneCore;
    friend struct PxActorCore;
    PxRigidDynamic() : PxRigidBody(PxConcreteType::eRIGID_DYNAMIC) {}

    PxReal mLinearDamping = 0.0f;
    PxReal mAngularDamping = 0.05f;
    PxReal mMaxAngularVelocity = 7.0f;
    PxReal mSleepThreshold = 0.005f;
    PxU32 mPositionIterations = 4;
    PxU32 mVelocityIterations = 1;
};

template<class T>
T* PxActor::is()
{
    if constexpr (std::is_same_v<T, PxRigidDynamic> || std::is_same_v<T, PxRigidBody>)
        return mConcreteType == PxConcreteType::eRIGID_DYNAMIC ? static_cast<T*>(this) : nullptr;
    else if constexpr (std::is_same_v<T, PxRigidStatic>)
        return mConcreteType == PxConcreteType::eRIGID_STATIC ? static_cast<T*>(this) : nullptr;
    else
        return static_cast<T*>(this);
}

struct PxRigidBodyExt
{
    // Centre of mass, mass frame and principal inertia from the body's shapes (uniform density) for
    // the given total mass. Triangle meshes, height fields and planes carry no mass; without any shape
    // that does, the mass is set with a unit inertia at the body origin.
    static bool setMassAndUpdateInertia(PxRigidBody& body, PxReal mass, const PxVec3* massLocalPose = nullptr,
                                        bool includeNonSimShapes = false);
    static bool updateMassAndInertia(PxRigidBody& body, PxReal density, const PxVec3* massLocalPose = nullptr,
                                     bool includeNonSimShapes = false);
    // A force at a point, both in the body's frame.
    static void addLocalForceAtLocalPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                                        PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
    static void addForceAtPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                              PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
    static PxVec3 getVelocityAtPos(const PxRigidBody& body, const PxVec3& pos);
};

// ---- Queries --------------------------------------------------------------------------------------

struct PxHitFlag
{
    enum Enum
    {
        ePOSITION = 1 << 0,
        eIMPACT = ePOSITION,
        eNORMAL = 1 << 1,
        eDISTANCE = 1 << 2,
        eUV = 1 << 3,
        eASSUME_NO_INITIAL_OVERLAP = 1 << 4,
        eMESH_MULTIPLE = 1 << 5,
        eMESH_ANY = 1 << 6,
        eMESH_BOTH_SIDES = 1 << 7,
        ePRECISE_SWEEP = 1 << 8,
        eMTD = 1 << 9,
        eDEFAULT = ePOSITION | eNORMAL | eDISTANCE,
    };
};
typedef PxU16 PxHitFlags;

struct PxQueryFlag
{
    enum Enum
    {
        eSTATIC = 1 << 0,
        eDYNAMIC = 1 << 1,
        ePREFILTER = 1 << 2,
        ePOSTFILTER = 1 << 3,
        eANY_HIT = 1 << 4,
        eNO_BLOCK = 1 << 5,
    };
};
typedef PxU16 PxQueryFlags;

struct PxQueryHitType
{
    enum Enum
    {
        eNONE = 0,
        eTOUCH = 1,
        eBLOCK = 2,
    };
};

struct PxActorShape
{
    PxRigidActor* actor = nullptr;
    PxShape* shape = nullptr;
};

struct PxQueryHit : PxActorShape
{
    PxU32 faceIndex = 0xFFFFFFFF;
};

struct PxLocationHit : PxQueryHit
{
    PxHitFlags flags = 0;
    PxVec3 position;
    PxVec3 normal;
    PxF32 distance = PX_MAX_F32;
};

struct PxRaycastHit : PxLocationHit
{
    PxReal u = 0, v = 0;
};

struct PxSweepHit : PxLocationHit
{
};

struct PxOverlapHit : PxQueryHit
{
};

struct PxQueryFilterData
{
    PxQueryFilterData() : flags(PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC) {}
    PxQueryFilterData(const PxFilterData& fd, PxQueryFlags f) : data(fd), flags(f) {}
    explicit PxQueryFilterData(PxQueryFlags f) : flags(f) {}
    PxFilterData data;
    PxQueryFlags flags;
};

class PxQueryFilterCallback
{
public:
    virtual ~PxQueryFilterCallback() {}
    virtual PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape,
                                           const PxRigidActor* actor, PxHitFlags& queryFlags) = 0;
    virtual PxQueryHitType::Enum postFilter(const PxFilterData& filterData, const PxQueryHit& hit) = 0;
};

template<class HitType>
class PxHitCallback
{
public:
    HitType block;
    bool hasBlock;
    HitType* touches;
    PxU32 maxNbTouches;
    PxU32 nbTouches;

    PxHitCallback(HitType* touchBuffer, PxU32 touchCount)
        : hasBlock(false), touches(touchBuffer), maxNbTouches(touchCount), nbTouches(0)
    {
    }
    virtual ~PxHitCallback() {}
    // The touch buffer is full (or the query ended with touches in it); false stops the query.
    virtual bool processTouches(const HitType* buffer, PxU32 nbHits) = 0;
    virtual void finalizeQuery() {}
    bool hasAnyHits() const { return hasBlock || nbTouches > 0; }
};

template<class HitType>
class PxHitBuffer : public PxHitCallback<HitType>
{
public:
    PxHitBuffer(HitType* touchBuffer = nullptr, PxU32 touchCount = 0) : PxHitCallback<HitType>(touchBuffer, touchCount) {}
    bool processTouches(const HitType*, PxU32) override { return false; }
};

typedef PxHitCallback<PxRaycastHit> PxRaycastCallback;
typedef PxHitCallback<PxSweepHit> PxSweepCallback;
typedef PxHitCallback<PxOverlapHit> PxOverlapCallback;
typedef PxHitBuffer<PxRaycastHit> PxRaycastBuffer;
typedef PxHitBuffer<PxSweepHit> PxSweepBuffer;
typedef PxHitBuffer<PxOverlapHit> PxOverlapBuffer;

struct PxGeometryQuery
{
    static PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation = 1.01f);
    // Hits of a ray against one geometry at a pose (at most maxHits, here 1); the number written.
    static PxU32 raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry, const PxTransform& pose,
                         PxReal maxDist, PxHitFlags hitFlags, PxU32 maxHits, PxRaycastHit* rayHits, bool anyHit = false);
    static bool overlap(const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1,
                        const PxTransform& pose1);
    static bool sweep(const PxVec3& unitDir, const PxReal maxDist, const PxGeometry& geometry0, const PxTransform& pose0,
                      const PxGeometry& geometry1, const PxTransform& pose1, PxSweepHit& sweepHit,
                      PxHitFlags hitFlags = PxHitFlag::eDEFAULT, const PxReal inflation = 0.0f);
};

// ---- Simulation events ----------------------------------------------------------------------------

struct PxContactPairHeaderFlag
{
    enum Enum
    {
        eREMOVED_ACTOR_0 = 1 << 0,
        eREMOVED_ACTOR_1 = 1 << 1,
    };
};

struct PxContactPairHeader
{
    PxRigidActor* actors[2] = {nullptr, nullptr};
    PxU16 flags = 0;
};

struct PxContactPairFlag
{
    enum Enum
    {
        eREMOVED_SHAPE_0 = 1 << 0,
        eREMOVED_SHAPE_1 = 1 << 1,
        eACTOR_PAIR_HAS_FIRST_TOUCH = 1 << 2,
        eACTOR_PAIR_LOST_TOUCH = 1 << 3,
        eINTERNAL_CONTACTS_ARE_FLIPPED = 1 << 4,
        eINTERNAL_HAS_IMPULSES = 1 << 5,
    };
};

struct PxContactPairPoint
{
    PxVec3 position;
    PxReal separation = 0;
    PxVec3 normal;
    PxU32 internalFaceIndex0 = 0xFFFFFFFF;
    PxVec3 impulse;
    PxU32 internalFaceIndex1 = 0xFFFFFFFF;
};

// One touching (or no longer touching) pair of shapes. Its points are the kit's own contact stream.
struct PxContactPair
{
    PxShape* shapes[2] = {nullptr, nullptr};
    const PxContactPairPoint* contactStream = nullptr;
    PxU32 requiredBufferSize = 0;
    PxU16 contactCount = 0;
    PxU16 flags = 0;
    PxPairFlags events = 0;
    // Copies up to bufferSize points; the number copied.
    PxU32 extractContacts(PxContactPairPoint* userBuffer, PxU32 bufferSize) const;
};

struct PxTriggerPairFlag
{
    enum Enum
    {
        eREMOVED_SHAPE_TRIGGER = 1 << 0,
        eREMOVED_SHAPE_OTHER = 1 << 1,
    };
};

struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxRigidActor* triggerActor = nullptr;
    PxShape* otherShape = nullptr;
    PxRigidActor* otherActor = nullptr;
    PxPairFlag::Enum status = PxPairFlag::eNOTIFY_TOUCH_FOUND;
    PxU8 flags = 0;
};

struct PxConstraintInfo
{
    void* constraint = nullptr;
    void* externalReference = nullptr;
    PxU32 type = 0;
};

class PxSimulationEventCallback
{
public:
    virtual ~PxSimulationEventCallback() {}
    virtual void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) = 0;
    virtual void onWake(PxActor** actors, PxU32 count) = 0;
    virtual void onSleep(PxActor** actors, PxU32 count) = 0;
    virtual void onContact(const PxContactPairHeader& pairHeader, const PxContactPair* pairs, PxU32 nbPairs) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, PxU32 count) = 0;
};

// ---- Scenes ---------------------------------------------------------------------------------------

struct PxBroadPhaseType
{
    enum Enum
    {
        eSAP = 0,
        eMBP = 1,
    };
};

struct PxFrictionType
{
    enum Enum
    {
        ePATCH = 0,
        eONE_DIRECTIONAL = 1,
        eTWO_DIRECTIONAL = 2,
    };
};

struct PxPruningStructure
{
    enum Enum
    {
        eNONE = 0,
        eDYNAMIC_AABB_TREE = 1,
        eSTATIC_AABB_TREE = 2,
    };
};

class PxSceneLimits
{
public:
    PxU32 maxNbActors = 0, maxNbBodies = 0, maxNbStaticShapes = 0, maxNbDynamicShapes = 0, maxNbAggregates = 0,
          maxNbConstraints = 0, maxNbRegions = 0, maxNbObjectsPerRegion = 0;
};

class PxSceneDesc
{
public:
    explicit PxSceneDesc(const PxTolerancesScale& scale);
    bool isValid() const;

    PxVec3 gravity;
    PxSimulationEventCallback* simulationEventCallback = nullptr;
    void* contactModifyCallback = nullptr;
    void* ccdContactModifyCallback = nullptr;
    const void* filterShaderData = nullptr;
    PxU32 filterShaderDataSize = 0;
    PxSimulationFilterShader filterShader = nullptr;
    void* filterCallback = nullptr;
    PxBroadPhaseType::Enum broadPhaseType = PxBroadPhaseType::eSAP;
    void* broadPhaseCallback = nullptr;
    PxSceneLimits limits;
    PxReal meshContactMargin;
    PxFrictionType::Enum frictionType = PxFrictionType::ePATCH;
    PxReal contactCorrelationDistance;
    PxReal bounceThresholdVelocity;
    PxReal frictionOffsetThreshold;
    PxU32 flags = PxSceneFlag::eENABLE_ACTIVETRANSFORMS;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    void* gpuDispatcher = nullptr;
    void* spuDispatcher = nullptr;
    PxPruningStructure::Enum staticStructure = PxPruningStructure::eDYNAMIC_AABB_TREE;
    PxPruningStructure::Enum dynamicStructure = PxPruningStructure::eDYNAMIC_AABB_TREE;
    PxU32 dynamicTreeRebuildRateHint = 100;
    void* userData = nullptr;
    PxU32 solverBatchSize = 128;
    PxU32 nbContactDataBlocks = 0;
    PxU32 maxNbContactDataBlocks = 65536;
    PxU32 contactReportStreamBufferSize = 8192;
    PxU32 ccdMaxPasses = 1;
    PxReal wakeCounterResetValue = 0.4f;
};

class PxScene : public PxUserAllocated
{
public:
    void release();
    PxPhysics& getPhysics() { return *mPhysics; }
    // The descriptor the scene was created with (gravity, callback and threshold as set since).
    const PxSceneDesc& getDesc() const { return mDesc; }
    PxU32 getFlags() const { return mDesc.flags; }
    PxTaskManager* getTaskManager() { return &mTaskManager; }
    PxCpuDispatcher* getCpuDispatcher() const { return mDesc.cpuDispatcher; }
    PxSimulationFilterShader getFilterShader() const { return mDesc.filterShader; }

    void addActor(PxActor& actor);
    void removeActor(PxActor& actor, bool wakeOnLostTouch = true);
    PxU32 getNbActors(PxU32 types) const;
    PxU32 getActors(PxU32 types, PxActor** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;

    void setGravity(const PxVec3& vec);
    PxVec3 getGravity() const { return mDesc.gravity; }
    void setBounceThresholdVelocity(PxReal t);
    PxReal getBounceThresholdVelocity() const { return mDesc.bounceThresholdVelocity; }
    void setSimulationEventCallback(PxSimulationEventCallback* callback);
    PxSimulationEventCallback* getSimulationEventCallback() const { return mDesc.simulationEventCallback; }

    // Starts one step. The step runs as one task on the CPU dispatcher; completionTask (optional)
    // becomes runnable when it has finished.
    void simulate(PxReal elapsedTime, PxBaseTask* completionTask = nullptr, void* scratchMemBlock = nullptr,
                  PxU32 scratchMemBlockSize = 0, bool controlSimulation = true);
    // Whether the step has finished (block: waits for it).
    bool checkResults(bool block = false);
    // Finishes the step: poses and velocities become visible, then the reports are delivered to the
    // simulation event callback on this thread. False (nothing done) when no step runs or it has not
    // finished and block is false.
    bool fetchResults(bool block = false, PxU32* errorState = nullptr);
    bool isSimulating() const;

    bool raycast(const PxVec3& origin, const PxVec3& unitDir, const PxReal distance, PxRaycastCallback& hitCall,
                 PxHitFlags hitFlags = PxHitFlag::eDEFAULT, const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr, const void* cache = nullptr) const;
    bool sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, const PxReal distance,
               PxSweepCallback& hitCall, PxHitFlags hitFlags = PxHitFlag::eDEFAULT,
               const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr,
               const void* cache = nullptr, const PxReal inflation = 0.0f) const;
    bool overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hitCall,
                 const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr) const;
    // Raycasts run together through a pre-filter shader (PxVehicle.h); null for a descriptor that is
    // not valid.
    PxBatchQuery* createBatchQuery(const PxBatchQueryDesc& desc);

    // The kit's record of the calls made on the scene's actors and shapes (for checking what a host
    // handed over): one text per call, oldest first. Off until enabled; enabling empties it.
    void setCallLogEnabled(bool enabled);
    const std::vector<std::string>& getCallLog() const { return mCallLog; }
    bool isCallLogEnabled() const { return mCallLogEnabled; }
    void logCall(const std::string& text);
    // How often the filter shader has run so far.
    PxU32 getFilterShaderCallCount() const;

    void* userData = nullptr;
    PxSceneCore* core() const { return mCore; }

private:
    friend class PxPhysics;
    PxScene(PxPhysics& physics, const PxSceneDesc& desc);
    ~PxScene();

    PxPhysics* mPhysics;
    PxSceneDesc mDesc;
    PxTaskManager mTaskManager;
    PxSceneCore* mCore;
    std::vector<std::string> mCallLog;
    bool mCallLogEnabled = false;
};

// ---- Physics object and cooking -------------------------------------------------------------------

class PxPhysics : public PxUserAllocated
{
public:
    void release();
    PxFoundation& getFoundation() { return *mFoundation; }
    const PxTolerancesScale& getTolerancesScale() const { return mScale; }

    PxScene* createScene(const PxSceneDesc& desc);
    PxU32 getNbScenes() const { return PxU32(mScenes.size()); }
    PxRigidStatic* createRigidStatic(const PxTransform& pose);
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose);
    // A cloth on a fabric (PxCloth.h); null for an invalid pose or particles.
    PxCloth* createCloth(const PxTransform& globalPose, PxClothFabric& fabric, const PxClothParticle* particles, PxU32 flags);

    // Null (with a report) when 65535 materials exist.
    PxMaterial* createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution);
    PxU32 getNbMaterials() const;
    PxU32 getMaterials(PxMaterial** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;

    // Meshes read from cooked bytes; null (with a report) when the bytes are not a valid mesh.
    PxTriangleMesh* createTriangleMesh(PxInputStream& stream);
    PxConvexMesh* createConvexMesh(PxInputStream& stream);
    PxHeightField* createHeightField(const PxHeightFieldDesc& desc);

    // Kit-internal.
    void removeMaterial(PxMaterial& material);
    void removeScene(PxScene& scene);

private:
    friend PxPhysics* PxCreatePhysics(PxU32, PxFoundation&, const PxTolerancesScale&, bool, void*);
    PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale) : mFoundation(&foundation), mScale(scale) {}
    ~PxPhysics() = default;

    PxFoundation* mFoundation;
    PxTolerancesScale mScale;
    std::vector<PxScene*> mScenes;
    std::vector<PxMaterial*> mMaterials; // by index; null in freed slots
};

PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale,
                           bool trackOutstandingAllocations = false, void* profileZoneManager = nullptr);
// The extensions (mass properties, local forces) need nothing set up; true while a physics object
// exists.
bool PxInitExtensions(PxPhysics& physics);
void PxCloseExtensions();

// The extensions' filter shader: a 32 x 32 table of collision groups (all pairs collide at first),
// the group of an object being its filter data's word0 (low five bits). Triggers touch (found and
// lost), pairs whose groups do not collide are suppressed, every other pair gets default contacts.
PxFilterFlags PxDefaultSimulationFilterShader(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                              PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                              PxPairFlags& pairFlags, const void* constantBlock, PxU32 constantBlockSize);
void PxSetGroupCollisionFlag(PxU16 group1, PxU16 group2, bool enable);
bool PxGetGroupCollisionFlag(PxU16 group1, PxU16 group2);

struct PxPlatform
{
    enum Enum
    {
        ePC = 0,
        eXENON = 1,
        ePLAYSTATION3 = 2,
        eARM = 3,
        eWIIU = 4,
    };
};

struct PxMeshPreprocessingFlag
{
    enum Enum
    {
        eWELD_VERTICES = 1 << 0,
        eREMOVE_UNREFERENCED_VERTICES = 1 << 1,
        eREMOVE_DUPLICATED_TRIANGLES = 1 << 2,
    };
};

struct PxMeshCookingHint
{
    enum Enum
    {
        eSIM_PERFORMANCE = 0,
        eCOOKING_PERFORMANCE = 1,
    };
};

class PxCookingParams
{
public:
    explicit PxCookingParams(const PxTolerancesScale& sc)
        : skinWidth(0.025f * sc.length), areaTestEpsilon(0.06f * sc.length * sc.length), scale(sc)
    {
    }
    PxPlatform::Enum targetPlatform = PxPlatform::ePC;
    PxReal skinWidth;
    PxReal areaTestEpsilon;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    PxTolerancesScale scale;
    PxU32 meshPreprocessParams = 0;
    PxReal meshWeldTolerance = 0.0f;
    PxMeshCookingHint::Enum meshCookingHint = PxMeshCookingHint::eSIM_PERFORMANCE;
    PxReal meshSizePerformanceTradeOff = 0.55f;
};

// Writes meshes in the kit's cooked form: a tag, a version, counts and the data, little-endian.
class PxCooking : public PxUserAllocated
{
public:
    void release();
    void setParams(const PxCookingParams& params) { mParams = params; }
    const PxCookingParams& getParams() const { return mParams; }
    // False (with a report) for an invalid description, an index beyond the points, or a write error.
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream);
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream);

private:
    friend PxCooking* PxCreateCooking(PxU32, PxFoundation&, const PxCookingParams&);
    explicit PxCooking(const PxCookingParams& params) : mParams(params) {}
    PxCookingParams mParams;
};

PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);

// The cooked form's tags and version.
constexpr PxU32 kPxCookedTriangleMeshTag = 0x54585A43; // "CZXT"
constexpr PxU32 kPxCookedConvexMeshTag = 0x43585A43;   // "CZXC"
constexpr PxU32 kPxCookedVersion = 1;
} // namespace physx
