#pragma once
// The kit's cloth fabric: the constraint structure of a cloth, cooked from a triangle mesh.
//
// Where the kit is its own:
// - Every distinct mesh edge is one stretch constraint; an edge whose direction lies within 45 degrees
//   of the gravity direction is vertical, any other horizontal. Quad diagonals are shearing
//   constraints. Every edge shared by two faces adds a bending constraint between the two vertices
//   opposite it. Constraints between two fixed particles (inverse mass 0) are dropped.
// - Phases come in the order vertical, horizontal, shearing, bending, one set each, only for kinds
//   that have constraints. Within a set, constraints are sorted by their particle pair (lower index
//   first); the rest value of each is the distance between its particles in the mesh.
// - Tethers (only when some particle is fixed): one per particle, anchored at the nearest fixed
//   particle - along the mesh edges when geodesic, in a straight line otherwise (ties: the lower
//   index); its length is that distance. A particle that no fixed particle reaches along the edges
//   gets its straight-line anchor.
// - A mesh with non-finite points, indices out of range or an inverse-mass count that does not match
//   the points creates nothing (invalid-parameter report).
//
// The kit's cloth: particles on a fabric in the cloth's own frame (its global pose), stepped by the
// scene after the rigid bodies (position-based):
// - per step, solver frequency x time step iterations (at least 1); per iteration: Verlet
//   integration of free particles (inverse weight above 0) with gravity (unless the actor flag
//   eDISABLE_GRAVITY is set),
//   the external acceleration and damping; each phase's distance constraints at the phase's stretch
//   stiffness; tethers (only beyond length x stretch limit, at the tether stiffness); motion
//   constraints (radius 0 or less pins the particle to the position); separation constraints (kept
//   outside); collision spheres and the capsules between sphere pairs, for particles and the
//   virtual particles, with friction against the previous position;
// - a moving target pose carries the particles by (1 - linear inertia scale) of the frame's motion;
//   the angular inertia scale, compression and stretch limits of phases and the collision mass scale
//   are stored only; swept contact flag is stored only (collisions are resolved per iteration);
// - the cloth falls asleep when no particle moved faster than the sleep velocity for 0.4 s;
//   setParticles, a new pose or wakeUp wake it;
// - non-finite particles, constraints and values are refused (invalid-parameter report).

#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"

namespace physx
{
struct PxMeshFlagExt
{
    enum Enum
    {
        e16_BIT_INDICES = 1 << 1,
    };
};

class PxClothMeshDesc
{
public:
    PxBoundedData points;
    PxBoundedData invMasses; // optional: one float per point
    PxBoundedData triangles;
    PxBoundedData quads;
    PxU16 flags = 0;
    bool isValid() const;
};

struct PxClothFabricPhaseType
{
    enum Enum
    {
        eINVALID = 0,
        eVERTICAL = 1,
        eHORIZONTAL = 2,
        eBENDING = 3,
        eSHEARING = 4,
        eCOUNT = 5,
    };
};

struct PxClothFabricPhase
{
    PxClothFabricPhaseType::Enum phaseType = PxClothFabricPhaseType::eINVALID;
    PxU32 setIndex = 0;
};

class PxClothFabric : public PxUserAllocated
{
public:
    void release();
    PxConcreteType::Enum getConcreteType() const { return PxConcreteType::eCLOTH_FABRIC; }
    PxU32 getNbParticles() const { return mNbParticles; }
    PxU32 getNbPhases() const { return PxU32(mPhases.size()); }
    PxU32 getNbSets() const { return PxU32(mSets.size()); }
    PxU32 getNbParticleIndices() const { return PxU32(mIndices.size()); }
    PxU32 getNbRestvalues() const { return PxU32(mRestvalues.size()); }
    PxU32 getNbTethers() const { return PxU32(mTetherAnchors.size()); }
    // Copies at most bufferSize entries; the number copied (0 when the buffer is too small).
    PxU32 getPhases(PxClothFabricPhase* buffer, PxU32 bufferSize) const;
    PxU32 getSets(PxU32* buffer, PxU32 bufferSize) const; // end offset (in constraints) of each set
    PxU32 getParticleIndices(PxU32* buffer, PxU32 bufferSize) const;
    PxU32 getRestvalues(PxReal* buffer, PxU32 bufferSize) const;
    PxU32 getTetherAnchors(PxU32* buffer, PxU32 bufferSize) const;
    PxU32 getTetherLengths(PxReal* buffer, PxU32 bufferSize) const;

private:
    friend PxClothFabric* PxClothFabricCreate(PxPhysics&, const PxClothMeshDesc&, const PxVec3&, bool);
    PxClothFabric() {}
    PxU32 mNbParticles = 0;
    std::vector<PxClothFabricPhase> mPhases;
    std::vector<PxU32> mSets, mIndices, mTetherAnchors;
    std::vector<PxReal> mRestvalues, mTetherLengths;
};

PxClothFabric* PxClothFabricCreate(PxPhysics& physics, const PxClothMeshDesc& desc, const PxVec3& gravity,
                                   bool useGeodesicTether = true);

struct PxClothParticle
{
    PxClothParticle() {}
    PxClothParticle(const PxVec3& p, PxReal w) : pos(p), invWeight(w) {}
    PxVec3 pos;
    PxReal invWeight = 0;
};

struct PxClothParticleMotionConstraint
{
    PxVec3 pos;
    PxReal radius = 0;
};
typedef PxClothParticleMotionConstraint PxClothParticleSeparationConstraint;

struct PxClothCollisionSphere
{
    PxVec3 pos;
    PxReal radius = 0;
};

struct PxClothStretchConfig
{
    PxReal stiffness = 1, stiffnessMultiplier = 1, compressionLimit = 1, stretchLimit = 1;
};

struct PxClothTetherConfig
{
    PxReal stiffness = 1, stretchLimit = 1;
};

struct PxClothFlag
{
    enum Enum
    {
        eCUDA = 1 << 0,
        eGPU = eCUDA,
        eSWEPT_CONTACT = 1 << 1,
        eSCENE_COLLISION = 1 << 2,
    };
};

class PxCloth;

struct PxClothParticleData
{
    PxClothParticle* particles = nullptr;
    PxClothParticle* previousParticles = nullptr;
    void unlock() {}
};

class PxCloth : public PxActor
{
public:
    static PxCloth* create(const PxTransform& globalPose, PxClothFabric& fabric, const PxClothParticle* particles, PxU32 flags);
    PxClothFabric* getFabric() const { return mFabric; }
    PxU32 getNbParticles() const { return PxU32(mParticles.size()); }

    void setParticles(const PxClothParticle* currentParticles, const PxClothParticle* previousParticles);
    PxClothParticleData* lockParticleData();
    void setGlobalPose(const PxTransform& pose);
    PxTransform getGlobalPose() const { return mPose; }
    void setTargetPose(const PxTransform& pose);
    void clearInterpolation() {}

    void setMotionConstraints(const PxClothParticleMotionConstraint* motionConstraints);
    bool getMotionConstraints(PxClothParticleMotionConstraint* buffer) const;
    PxU32 getNbMotionConstraints() const { return PxU32(mMotion.size()); }
    void setSeparationConstraints(const PxClothParticleSeparationConstraint* constraints);
    PxU32 getNbSeparationConstraints() const { return PxU32(mSeparation.size()); }
    void setCollisionSpheres(const PxClothCollisionSphere* spheres, PxU32 count);
    PxU32 getNbCollisionSpheres() const { return PxU32(mSpheres.size()); }
    void getCollisionData(PxClothCollisionSphere* spheres, PxU32* capsules) const;
    bool addCollisionCapsule(PxU32 first, PxU32 second);
    PxU32 getNbCollisionCapsules() const { return PxU32(mCapsules.size() / 2); }
    // Each virtual particle: three particle indices and the index of its weight triple.
    void setVirtualParticles(PxU32 numParticles, const PxU32* triangleVertexAndWeightIndices, PxU32 numWeights,
                             const PxVec3* triangleVertexWeightTable);
    PxU32 getNbVirtualParticles() const { return PxU32(mVirtual.size() / 4); }
    PxU32 getNbVirtualParticleWeights() const { return PxU32(mVirtualWeights.size()); }

    void setStretchConfig(PxClothFabricPhaseType::Enum type, const PxClothStretchConfig& config);
    PxClothStretchConfig getStretchConfig(PxClothFabricPhaseType::Enum type) const;
    void setTetherConfig(const PxClothTetherConfig& config);
    PxClothTetherConfig getTetherConfig() const { return mTether; }
    void setDampingCoefficient(const PxVec3& damping);
    PxVec3 getDampingCoefficient() const { return mDamping; }
    void setFrictionCoefficient(PxReal friction);
    PxReal getFrictionCoefficient() const { return mFriction; }
    void setCollisionMassScale(PxReal scale);
    PxReal getCollisionMassScale() const { return mCollisionMassScale; }
    void setLinearInertiaScale(const PxVec3& scale);
    PxVec3 getLinearInertiaScale() const { return mLinearInertia; }
    void setAngularInertiaScale(const PxVec3& scale);
    PxVec3 getAngularInertiaScale() const { return mAngularInertia; }
    void setExternalAcceleration(const PxVec3& acceleration);
    PxVec3 getExternalAcceleration() const { return mExternalAcceleration; }
    void setSolverFrequency(PxReal frequency);
    PxReal getSolverFrequency() const { return mSolverFrequency; }
    void setSleepLinearVelocity(PxReal threshold);
    PxReal getSleepLinearVelocity() const { return mSleepVelocity; }
    void setClothFlag(PxClothFlag::Enum flag, bool value);
    PxU32 getClothFlags() const { return mFlags; }

    void wakeUp();
    void putToSleep();
    bool isSleeping() const { return mSleeping; }
    PxBounds3 getWorldBounds(float inflation = 1.01f) const;

    // Kit-internal: one step of the cloth.
    void step(PxReal dt, const PxVec3& gravity);

private:
    PxCloth() : PxActor(PxConcreteType::eCLOTH) {}
    ~PxCloth() override {}
    void Collide(PxVec3& x, const PxVec3& previous, const std::vector<PxClothCollisionSphere>& spheres);

    PxClothFabric* mFabric = nullptr;
    PxTransform mPose, mTargetPose;
    bool mHasTarget = false;
    std::vector<PxClothParticle> mParticles, mPrevious;
    std::vector<PxClothParticleMotionConstraint> mMotion, mSeparation;
    std::vector<PxClothCollisionSphere> mSpheres;
    std::vector<PxU32> mCapsules, mVirtual;
    std::vector<PxVec3> mVirtualWeights;
    PxClothStretchConfig mStretch[PxClothFabricPhaseType::eCOUNT];
    PxClothTetherConfig mTether;
    PxVec3 mDamping = PxVec3(0), mLinearInertia = PxVec3(1), mAngularInertia = PxVec3(1), mExternalAcceleration = PxVec3(0);
    PxReal mFriction = 0, mCollisionMassScale = 0, mSolverFrequency = 60, mSleepVelocity = 0, mStillTime = 0;
    PxU32 mFlags = 0;
    bool mSleeping = false;
    PxClothParticleData mLock;
};
} // namespace physx
